#pragma once
// The script editor's text and editing, without a window: lines, caret, scroll origin, selection,
// bookmarks, breakpoints, executable-line marks, bounded undo and the key and mouse handling.
// The code page's editor control measures, paints and hands its events to it.
//
// Text is UTF-8 outside and held as code points inside. Columns (caret, selection, Tab stops,
// the 1,024 limit) count screen cells: one per character, two for a wide (CJK) character, so the
// fixed grid holds. Offsets into the whole text count characters, a line break counting 2.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/ui_types.h"

// What the editor needs of the clipboard: plain text. The control binds it to Clipboard().
class TpgwSyntaxClipboard {
public:
    virtual ~TpgwSyntaxClipboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view utf8) = 0;
};

// The screen cells a code point takes in the editor's grid.
int SyntaxCellWidth(char32_t ch);
// The caret cell column of the script engine's column (bytes of the UTF-8 line, from 1). A column
// inside a character gives that character's column; one past the end lies in virtual space.
int ScriptColumnToCell(std::string_view lineUtf8, int byteColumn);

struct TpgwSyntaxPoint {
    int X = 0; // cell column from 1; 0 = none
    int Y = 0; // line from 1
    friend bool operator==(const TpgwSyntaxPoint&, const TpgwSyntaxPoint&) = default;
};

class TpgwSyntaxBuffer {
public:
    static constexpr int kMaxLineLength = 1024;
    static constexpr int kUndoLimit = 32;
    static constexpr int kBookmarkCount = 10;

    TpgwSyntaxBuffer();

    // ---- Text. Assigning resets caret, scroll origin, selection, undo and the cache notice.
    int LineCount() const { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const; // index from 0; empty outside the text
    // The characters of a line, as the control paints them; empty outside the text.
    const std::u32string& LineChars(int index) const;
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    std::string Text() const; // lines joined by CR LF
    void SetText(std::string_view utf8);
    // The cells of a line (index from 0).
    int LineCells(int index) const;

    // ---- Caret and view.
    TpgwSyntaxPoint GetTextPos() const { return caret_; }
    // Clamps to 1..1024 and 1..line count (a column inside a wide character goes to its start),
    // clears the error text and scrolls the caret into view.
    void SetPos(int x, int y);
    // Puts the caret at the script engine's "line:col" (byte column); false when unreadable.
    bool SetScriptPos(std::string_view lineCol);
    int CaretOffset() const;
    int PosToOffset(TpgwSyntaxPoint p) const;
    TpgwSyntaxPoint OffsetToPos(int offset) const;
    int LeftCol() const { return leftCol_; }
    int TopLine() const { return topLine_; }
    void SetLeftCol(int value); // the scroll window's horizontal position
    void SetTopLine(int value); // the vertical one
    void SetVisibleSize(int columns, int lines);
    int VisibleColumns() const { return visCols_; }
    int VisibleLines() const { return visLines_; }

    // ---- Selection (anchor X 0 = none).
    bool HasSelection() const { return anchor_.X > 0; }
    TpgwSyntaxPoint SelAnchor() const { return anchor_; }
    TpgwSyntaxPoint SelEnd() const { return selEnd_; }
    void SetSelection(TpgwSyntaxPoint anchor, TpgwSyntaxPoint end);
    void ClearSelection();
    // Whether the cell (x, y) lies in the selection.
    bool IsSelected(int x, int y) const;
    std::string SelText() const;
    void InsertText(std::string_view utf8);
    void SelectAll();
    void SelectWordAt(TpgwSyntaxPoint p);

    // ---- Clipboard (nothing happens without one).
    void SetClipboard(TpgwSyntaxClipboard* clipboard) { clipboard_ = clipboard; }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // ---- Undo.
    void Undo();
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    // Searches from offset `from` (1 when 0); on success selects the match, puts the caret at its
    // start and moves `from` past it.
    bool Find(std::string_view text, bool matchCase, int& from);

    // ---- Debugger and error marks.
    const std::string& ErrorText() const { return errorText_; }
    void SetErrorText(std::string text) { errorText_ = std::move(text); }
    int ActiveLine() const { return activeLine_; }
    void SetActiveLine(int line) { activeLine_ = line; }
    void SetRunLine(int line, bool flag);
    bool IsRunLine(int line) const;
    void AddBreakpoint(int line, std::string condition);
    void ToggleBreakpoint(int line, std::string condition);
    void DeleteBreakpoint(int line);
    bool IsBreakpoint(int line) const;
    std::string GetBreakpointCondition(int line) const;
    void DeleteF4Breakpoints();
    int BreakpointCount() const { return static_cast<int>(breakpoints_.size()); }

    // ---- Bookmarks: line indexes from 0; slots outside 0..9 are ignored.
    int GetBookmark(int lineIndex) const;
    int BookmarkLine(int slot) const;
    void AddBookmark(int lineIndex, int slot);
    void DeleteBookmark(int slot);
    void GotoBookmark(int slot);
    // Bookmarks on line indexes >= line and breakpoints on line numbers >= line move by delta.
    void ShiftMarks(int line, int delta);

    // ---- Input. KeyDown answers whether it handled the key.
    bool KeyDown(std::uint16_t key, TShiftState shift);
    void KeyPress(char32_t ch, TShiftState shift = 0);
    // Mouse at a cell of the view: column and row from 0 counted from the scroll origin.
    void MouseDown(int column, int row, bool inGutter, TShiftState shift);
    void MouseMove(int column, int row);
    void MouseUp(bool inGutter);
    void DoubleClick();

    // ---- Code completion.
    // The dotted name whose members completion lists: the text before the caret, less trailing
    // blanks and then its last character ("Memo1.Font" for "x := Memo1.Font.|"), quoted and
    // bracketed parts left out.
    std::string CompletionName() const;
    // Inserts an entry's leading word, with "()" and the caret between for a method.
    void InsertCompletion(std::string_view entry);

    // ---- Notifications.
    std::function<void()> OnChange;
    std::function<void()> OnChangePos;
    // Ctrl+Space with CompletionName(); the control opens its list (and binds this only when
    // someone supplies the entries).
    std::function<void(const std::string&)> OnCompletionRequest;
    // The highlighter drops its cache from this line index downward.
    std::function<void(int)> OnInvalidate;
    // The smallest line index dropped since the last ResetInvalid (LineCount() when none).
    int InvalidFrom() const { return invalidFrom_; }
    void ResetInvalid() { invalidFrom_ = LineCount(); }

private:
    using Line32 = std::u32string;
    // The caret and the whole text before an edit.
    struct Snapshot {
        int X = 1;
        int Y = 1;
        std::string Text;
    };

    int Cells(const Line32& s) const;
    int CellOfIndex(const Line32& s, int index) const; // index may lie beyond the end
    int IndexOfCell(const Line32& s, int cell) const;  // rounds down into a wide character
    int SnapX(int x, int y) const;
    void PlaceCaret(int x, int y, bool scroll = true);
    void ScrollIntoView();
    void Reset();
    void Changed(int firstLine);
    void TakeSnapshot();
    void SnapshotIfNeeded();
    std::pair<TpgwSyntaxPoint, TpgwSyntaxPoint> OrderedSelection() const;
    // Replaces the cells [from, to) with text; marks on lines after `from` follow.
    void Replace(TpgwSyntaxPoint from, TpgwSyntaxPoint to, const std::u32string& text);
    void RemapMarksAfterDelete(int first, int last);
    void RemapMarksAfterInsert(int line, int count, bool lineMoves);
    void DeleteRange(TpgwSyntaxPoint from, TpgwSyntaxPoint to);
    void Navigate(std::uint16_t key, TShiftState shift);
    void WordLeft();
    void WordRight();
    void Enter();
    void Backspace();
    void DeleteKey();
    void DeleteLine();
    void IndentSelection(bool indent);
    void ToggleBookmarkKey(int slot);

    std::vector<Line32> lines_;
    std::vector<std::uint8_t> runLines_;
    TpgwSyntaxPoint caret_{1, 1};
    TpgwSyntaxPoint anchor_{0, 0};
    TpgwSyntaxPoint selEnd_{0, 0};
    int leftCol_ = 0;
    int topLine_ = 0;
    int visCols_ = 80;
    int visLines_ = 25;
    std::array<int, kBookmarkCount> bookmarks_{};
    std::vector<std::pair<int, std::string>> breakpoints_;
    int activeLine_ = -1;
    std::string errorText_;
    std::vector<Snapshot> undo_;
    bool needSnapshot_ = true;
    bool modified_ = false;
    bool dragging_ = false;
    bool pressInGutter_ = false;
    int invalidFrom_ = 0;
    TpgwSyntaxClipboard* clipboard_ = nullptr;
};
