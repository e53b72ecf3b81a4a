#pragma once
// TpgwSyntaxMemo: the code page's script editor control. The text, caret, marks, undo and key
// handling live in TpgwSyntaxBuffer and the token colours in TpgwSyntaxHighlighter; the control
// measures the grid, paints lines, gutter, error bar and its own caret, keeps the scroll bars
// in step and runs the completion popup.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "designer/editors/syntax_buffer.h"
#include "designer/editors/syntax_highlight.h"
#include "engine/scroll_window.h"
#include "platform/graphics/font.h"

class TStrings;
class TStringList;
class TListBox;
class TpgwPopupForm;

// Kinds of a completion entry, carried in its list's object slot.
enum TpgwCompletionKind : std::intptr_t {
    ckVariable = 0,
    ckProperty = 1,
    ckProcedure = 2,
    ckFunction = 3,
};

class TpgwSyntaxMemo : public TpgwScrollWin {
    LUMETRA_CLASS(TpgwSyntaxMemo, TpgwScrollWin)
public:
    static constexpr int kGutterWidth = 30;

    explicit TpgwSyntaxMemo(TComponent* owner);
    ~TpgwSyntaxMemo() override;

    TpgwSyntaxBuffer& Buffer() { return buffer_; }
    const TpgwSyntaxBuffer& Buffer() const { return buffer_; }
    const TpgwSyntaxHighlighter& Highlighter() const { return highlighter_; }

    // The text as a list. A change made to the returned list resets the editor to it (read it
    // again after the user has typed: it is filled when read).
    TStrings* Lines();
    void SetLines(const TStrings* lines);
    std::string Text() const { return buffer_.Text(); }
    void SetText(std::string_view utf8);

    void SetSyntax(std::string_view name);
    const std::string& Syntax() const { return highlighter_.Syntax(); }

    void SetPos(int x, int y) { buffer_.SetPos(x, y); }
    TpgwSyntaxPoint GetTextPos() const { return buffer_.GetTextPos(); }
    int CaretOffset() const { return buffer_.CaretOffset(); }
    std::string SelText() const { return buffer_.SelText(); }
    void InsertText(std::string_view utf8) { buffer_.InsertText(utf8); }
    void CopyToClipboard() { buffer_.CopyToClipboard(); }
    void CutToClipboard() { buffer_.CutToClipboard(); }
    void PasteFromClipboard() { buffer_.PasteFromClipboard(); }
    void SelectAll();
    void Undo() { buffer_.Undo(); }
    bool Find(std::string_view text, bool matchCase, int& from);
    bool Modified() const { return buffer_.Modified(); }
    void SetModified(bool value) { buffer_.SetModified(value); }

    void SetErrorText(std::string text);
    void SetActiveLine(int line);
    void SetRunLine(int line, bool flag);
    bool IsRunLine(int line) const { return buffer_.IsRunLine(line); }
    void AddBreakpoint(int line, std::string condition);
    void ToggleBreakpoint(int line, std::string condition);
    void DeleteBreakpoint(int line);
    bool IsBreakpoint(int line) const { return buffer_.IsBreakpoint(line); }
    std::string GetBreakpointCondition(int line) const {
        return buffer_.GetBreakpointCondition(line);
    }
    void DeleteF4Breakpoints();
    int GetBookmark(int lineIndex) const { return buffer_.GetBookmark(lineIndex); }
    void AddBookmark(int lineIndex, int slot);
    void DeleteBookmark(int slot);
    void GotoBookmark(int slot) { buffer_.GotoBookmark(slot); }

    bool ShowGutter() const { return gutterWidth_ > 0; }
    // Shows the gutter at its usual width, or hides it.
    void SetShowGutter(bool value);
    int GutterWidth() const { return gutterWidth_; }
    // 0 hides the gutter.
    void SetGutterWidth(int value);
    int CharWidth() const { return charWidth_; }
    int CharHeight() const { return charHeight_; }
    // The top-left pixel of a cell (column and line from 1) in client coordinates.
    TPoint CellOrigin(int x, int y) const;

    // The completion popup while it is open, and its list.
    TpgwPopupForm* CompletionPopup() const { return popup_; }
    TListBox* CompletionList() const { return popupList_; }
    // Inserts the list's selected entry and closes the popup.
    void PickCompletion();

    TNotifyEvent OnChange;
    TNotifyEvent OnChangePos;
    // Fills the list with the entries for a dotted name; each entry's object slot holds its
    // TpgwCompletionKind.
    std::function<void(const std::string& name, TStrings& list)> OnCodeCompletion;

protected:
    void Paint() override;
    void HorzPositionChanged() override;
    void VertPositionChanged() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    void DblClick() override;
    void Resize() override;
    void FontChanged() override;
    void DoEnter() override;
    void DoExit() override;
    TCursor CursorAt(int hitCode, int x, int y) override;
    TColor DefaultColor() const override { return clWindow; }

private:
    class TClipboardLink;

    void Measure();
    void UpdateView();
    void SyncScrollBars();
    void BufferChanged();
    void CaretMoved();
    void OpenCompletion(const std::string& name);
    void DrawCompletionEntry(int index, const TRect& rect, bool selected);
    void PaintLine(TCanvas& c, int lineIndex, int y, int right);
    void PaintGutterMarks(TCanvas& c, int lineIndex, int y);
    int ColumnAt(int x) const;
    int RowAt(int y) const;

    TpgwSyntaxBuffer buffer_;
    TpgwSyntaxHighlighter highlighter_;
    std::unique_ptr<TClipboardLink> clipboard_;
    std::unique_ptr<TFont> styleFonts_[7];
    std::unique_ptr<TStringList> linesList_;
    bool linesArmed_ = false;
    bool linesSyncing_ = false;
    bool scrollSyncing_ = false;
    int gutterWidth_ = kGutterWidth;
    int charWidth_ = 8;
    int charHeight_ = 16;
    bool fixedPitch_ = true;
    TShiftState keyShift_ = 0;
    char16_t pendingHigh_ = 0;
    TpgwPopupForm* popup_ = nullptr;
    TListBox* popupList_ = nullptr;
};
