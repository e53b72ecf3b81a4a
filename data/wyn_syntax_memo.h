#pragma once
// The query builder's text editor: a painted control with syntax colouring (the Pascal dialect,
// the C-like language, SQL or plain text), a gutter with bookmarks, a footer with the caret
// position or a message, undo, clipboard keys, block indenting and a search dialog.
//
// The editing itself lives in TwynSynEditModel, plain code with no window: lines, caret,
// selection, undo, bookmarks, scrolling and the key table. The control only measures, paints
// and hands keys and mouse events to it.
//
// Lines are Unicode (UTF-16 code units; one unit is one column). Every character is drawn in a
// cell of fixed width; an East Asian wide or full-width character, and a character outside the
// basic plane (a surrogate pair), takes two cells on screen, so CJK text stays readable and what
// stands right of it shifts. The model's columns (caret, Tab alignment, selection) count code
// units.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/string_list.h"
#include "platform/graphics/font.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"

class TPopupMenu;
class TLabel;
class TEdit;
class TButton;

enum TSyntaxType : std::uint8_t { stPascal, stCpp, stSQL, stText };
const TTypeInfo& TypeInfoSyntaxType();

// Attribute codes of a character.
inline constexpr char kSynText = 1;
inline constexpr char kSynComment = 3;
inline constexpr char kSynKeyword = 4;
inline constexpr char kSynString = 5;

// The comma-framed, lower-case keyword list of a language (",and,array,...,"); empty for text.
const std::string& SynKeywordList(TSyntaxType type);
// One string of attribute codes per line, same length as the line, plus one extra line of one
// code (the row below the text).
std::vector<std::string> SynHighlight(const std::vector<std::u16string>& lines, TSyntaxType type);

struct TSynPos {
    int Col = 0;  // from 1
    int Line = 0; // from 1
    friend bool operator==(const TSynPos&, const TSynPos&) = default;
};
inline bool SynBefore(const TSynPos& a, const TSynPos& b) {
    return a.Line < b.Line || (a.Line == b.Line && a.Col < b.Col);
}

class TwynSynEditModel {
public:
    static constexpr int kMaxLineLength = 1024;
    static constexpr int kUndoLimit = 32;

    TwynSynEditModel();

    // The lines (at least one). Setting them resets caret, scroll, selection and undo.
    const std::vector<std::u16string>& Lines() const { return lines_; }
    void SetLines(std::vector<std::u16string> lines);
    std::string Text() const; // UTF-8, lines joined by CR LF
    void SetText(std::string_view utf8);
    const std::vector<std::string>& Attributes() const { return attrs_; }
    // Removes blanks at line ends; caret, history and scrolling stay.
    void TrimTrailingBlanks();

    TSyntaxType SyntaxType() const { return syntax_; }
    void SetSyntaxType(TSyntaxType type);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    TSynPos Caret() const { return caret_; }
    // Clamps the position, scrolls it into view and clears a footer message.
    void SetCaret(int col, int line);
    bool HasSelection() const { return selStart_.Col != 0; }
    TSynPos SelStart() const { return selStart_; }
    TSynPos SelEnd() const { return selEnd_; }
    void SetSelection(TSynPos start, TSynPos end);
    void ClearSelection() {
        selStart_ = {};
        selEnd_ = {};
    }
    bool InSelection(int col, int line) const;
    std::u16string SelectedText() const;
    void SelectAll();
    void SelectWord();

    // Replaces the selection (or nothing, at the caret) by text; the basis of every edit.
    void InsertText(std::u16string_view text);
    void Undo();
    int UndoCount() const { return static_cast<int>(undo_.size()); }

    void Enter();
    void Tab();
    void IndentSelection();
    void UnindentSelection();
    void DeleteKey();
    void Backspace();
    void DeleteLine();
    void TypeChar(char16_t ch);
    void Copy();
    void Cut();
    void Paste();

    // Searches from the line after the caret; shows a footer message when nothing matches.
    bool FindText(const std::u16string& text);
    const std::u16string& LastSearch() const { return lastSearch_; }
    void SetLastSearch(std::u16string text) { lastSearch_ = std::move(text); }

    // Keys as the control receives them; true when handled. shift holds TShiftKind bits.
    bool KeyDown(std::uint16_t key, TShiftState shift);
    bool KeyPress(char16_t ch);

    // Bookmarks 0..9: line index from 0, -1 unset.
    int Bookmark(int digit) const { return bookmarks_[digit]; }
    void ToggleBookmark(int digit);
    void GotoBookmark(int digit);

    // The view: offsets and the size in cells and lines, set by the control.
    int LeftOffset() const { return left_; }
    int TopOffset() const { return top_; }
    void SetTopOffset(int value);
    int VisibleColumns() const { return visCols_; }
    int VisibleLines() const { return visLines_; }
    void SetViewSize(int columns, int lines);
    // Screen cell (from 0, relative to the left offset) where a column of a line starts.
    int CellOf(int col, int line) const;
    // The column under a screen cell of a visible row.
    int ColumnAtCell(int cell, int line) const;

    const std::string& FooterMessage() const { return message_; }
    void ShowMessageText(std::string text) {
        message_ = std::move(text);
        Changed();
    }

    // Mouse: press at a cell, drag, release (double-click selects the word).
    void MousePress(int cell, int row);
    void MouseDrag(int cell, int row);
    void MouseRelease() { mouseSelecting_ = false; }
    bool MouseSelecting() const { return mouseSelecting_; }

    // Clipboard, search dialog and repaint: hooks the control fills in (tests too).
    std::function<std::u16string()> GetClipboardText;
    std::function<void(const std::u16string&)> SetClipboardText;
    // Asks for a search text; true on OK.
    std::function<bool(std::u16string&)> AskSearchText;
    std::function<void()> OnChange;

private:
    // Deleting keys in read-only mode, or over a selection (which they delete): nothing more to
    // do.
    bool DeletedSelection();
    struct Snapshot {
        TSynPos caret;
        std::vector<std::u16string> lines;
    };
    int MaxColumn(int line) const;
    void SaveUndo();
    void Rehighlight();
    void Changed();
    void ExtendTo(TSynPos previous, bool extend);
    void MoveBookmarks(int afterLine, int delta);
    void ReplaceRange(TSynPos from, TSynPos to, std::u16string_view text);
    void WordLeft();
    void WordRight();
    void PageUp();
    void PageDown();
    std::u16string& Line(int line) { return lines_[static_cast<std::size_t>(line - 1)]; }
    const std::u16string& Line(int line) const {
        return lines_[static_cast<std::size_t>(line - 1)];
    }
    int LineLen(int line) const { return static_cast<int>(Line(line).size()); }
    int LineCount() const { return static_cast<int>(lines_.size()); }

    std::vector<std::u16string> lines_;
    std::vector<std::string> attrs_;
    TSyntaxType syntax_ = stPascal;
    bool readOnly_ = false;
    TSynPos caret_{1, 1};
    TSynPos selStart_{};
    TSynPos selEnd_{};
    std::vector<Snapshot> undo_;
    std::array<int, 10> bookmarks_{};
    int left_ = 0;
    int top_ = 0;
    int visCols_ = 20;
    int visLines_ = 10;
    std::string message_;
    std::u16string lastSearch_;
    bool mouseSelecting_ = false;
};

class TwynSyntaxMemo : public TCustomControl {
    LUMETRA_CLASS(TwynSyntaxMemo, TCustomControl)
public:
    explicit TwynSyntaxMemo(TComponent* owner);
    ~TwynSyntaxMemo() override;
    static void RegisterProperties(TClassBuilder<TwynSyntaxMemo>& b);

    TwynSynEditModel& Editor() { return model_; }
    const TwynSynEditModel& Editor() const { return model_; }

    // Reading gives the lines with trailing blanks removed; changing that list from outside
    // resets the editor at the next change.
    TStrings* Lines();
    void SetLines(const TStrings* lines);

    TColor BlockColor() const { return blockColor_; }
    void SetBlockColor(TColor value) {
        blockColor_ = value;
        Invalidate();
    }
    TColor BlockFontColor() const { return blockFontColor_; }
    void SetBlockFontColor(TColor value) {
        blockFontColor_ = value;
        Invalidate();
    }
    TFont* CommentAttr() const { return attrFonts_[0].get(); }
    TFont* KeywordAttr() const { return attrFonts_[1].get(); }
    TFont* StringAttr() const { return attrFonts_[2].get(); }
    TFont* TextAttr() const { return attrFonts_[3].get(); }
    void SetCommentAttr(const TFont* font) { SetAttr(0, font); }
    void SetKeywordAttr(const TFont* font) { SetAttr(1, font); }
    void SetStringAttr(const TFont* font) { SetAttr(2, font); }
    void SetTextAttr(const TFont* font) { SetAttr(3, font); }

    bool ReadOnly() const { return model_.ReadOnly(); }
    void SetReadOnly(bool value) { model_.SetReadOnly(value); }
    TSyntaxType SyntaxType() const { return model_.SyntaxType(); }
    void SetSyntaxType(TSyntaxType value);
    bool ShowGutter() const { return gutterWidth_ > 0; }
    void SetShowGutter(bool value);
    bool ShowFooter() const { return footerHeight_ > 0; }
    void SetShowFooter(bool value);

    int GutterWidth() const { return gutterWidth_; }
    int FooterHeight() const { return footerHeight_; }
    int LineHeight() const { return lineHeight_; }
    int CharWidth() const { return charWidth_; }

    void CopyToClipboard() { model_.Copy(); }
    void CutToClipboard() { model_.Cut(); }
    void PasteFromClipboard() { model_.Paste(); }
    void InsertText(const std::string& utf8);
    void SetCaret(int col, int line) { model_.SetCaret(col, line); }
    std::string SelectedText() const;
    void Undo() { model_.Undo(); }
    void FindText(const std::string& utf8);
    void ShowMessageText(const std::string& text) { model_.ShowMessageText(text); }

    void SetParent(TWinControl* parent) override;
    TPopupMenu* ContextPopupMenu() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    void DblClick() override;
    // A tree view's node may be dragged in: it is taken anywhere, and its selected node's text
    // goes in at the cell under the pointer. OnDragOver and OnDragDrop, when assigned, decide
    // instead.
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;

protected:
    void Paint() override;
    void Scroll(TScrollBarKind kind, TScrollCode code, int& pos) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void Resize() override;
    void FontChanged() override;
    TColor DefaultColor() const override { return clWindow; }

private:
    void SetAttr(int index, const TFont* font);
    void Measure();
    void UpdateView();
    void SyncFromLinesList();
    void ModelChanged();
    const TFont& FontOf(char code) const;

    TwynSynEditModel model_;
    std::unique_ptr<TFont> attrFonts_[4];
    TColor blockColor_ = clHighlight;
    TColor blockFontColor_ = clHighlightText;
    std::unique_ptr<TStringList> linesList_;
    bool linesDirty_ = false;
    bool syncing_ = false;
    int gutterWidth_ = 0;
    int footerHeight_ = 0;
    int lineHeight_ = 16;
    int charWidth_ = 8;
    bool fixedPitch_ = false;
    TPopupMenu* builtInMenu_ = nullptr;
};

// The search dialog: "Text to find", Search and Cancel; Enter closes it with OK.
class TwynSynMemoSearch : public TForm {
    LUMETRA_CLASS(TwynSynMemoSearch, TForm)
public:
    explicit TwynSynMemoSearch(TComponent* owner);
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    void FormKeyPress(TObject* sender, char16_t& key);
};
