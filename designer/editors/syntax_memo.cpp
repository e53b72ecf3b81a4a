#include "designer/editors/syntax_memo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "designer/surface/designer_controls.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/std_controls.h"

namespace {

TFont markFont(int size, bool bold) {
    TFont f;
    f.SetName("Tahoma");
    f.SetSize(size);
    f.SetColor(clWhite);
    if (bold) f.SetStyle({fsBold});
    return f;
}

bool isWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           c == U'_';
}

// The part of a completion entry that is inserted: its first character (whole, when it takes
// several bytes) and the word characters after it.
std::size_t leadingWordLength(std::string_view entry) {
    if (entry.empty()) return 0;
    std::size_t n = 1;
    while (n < entry.size() && (static_cast<unsigned char>(entry[n]) & 0xC0) == 0x80)
        ++n;
    while (n < entry.size() && isWordChar(static_cast<unsigned char>(entry[n])))
        ++n;
    return n;
}

} // namespace

// The buffer's clipboard is the desktop's plain text.
class TpgwSyntaxMemo::TClipboardLink : public TpgwSyntaxClipboard {
public:
    std::string Text() const override { return Clipboard().AsText(); }
    void SetText(std::string_view utf8) override { Clipboard().SetAsText(utf8); }
};

TpgwSyntaxMemo::TpgwSyntaxMemo(TComponent* owner)
    : TpgwScrollWin(owner), clipboard_(std::make_unique<TClipboardLink>()) {
    buffer_.SetClipboard(clipboard_.get());
    buffer_.OnInvalidate = [this](int from) { highlighter_.Invalidate(from + 1); };
    buffer_.OnChange = [this] { BufferChanged(); };
    buffer_.OnChangePos = [this] { CaretMoved(); };
    buffer_.OnCompletionRequest = [this](const std::string& name) {
        if (OnCodeCompletion) OpenCompletion(name);
    };
    SetCursor(crIBeam);
    SetTabStop(true);
    SetColor(clWindow);
    TFont font;
    font.SetName("Courier New");
    font.SetSize(10);
    SetFont(&font);
    Measure();
    SetHorzExtent(TpgwSyntaxBuffer::kMaxLineLength);
    SetBounds(Left(), Top(), 300, 200);
    UpdateView();
}

TpgwSyntaxMemo::~TpgwSyntaxMemo() {
    buffer_.OnInvalidate = nullptr;
    buffer_.OnChange = nullptr;
    buffer_.OnChangePos = nullptr;
    buffer_.OnCompletionRequest = nullptr;
    // The popup's handlers reach back into the editor.
    if (TpgwPopupForm* form = popup_) {
        popup_ = nullptr;
        popupList_ = nullptr;
        form->OnClose = nullptr;
        delete form;
    }
}

// ---- Text ---------------------------------------------------------------------------------------

TStrings* TpgwSyntaxMemo::Lines() {
    if (!linesList_) {
        linesList_ = std::make_unique<TStringList>();
        linesList_->OnChange = [this](TObject*) {
            if (linesSyncing_ || !linesArmed_) return;
            SetLines(linesList_.get());
            // The editor holds the list now, so its next change follows too (code inserted line
            // by line); typing in the editor disarms it again.
            linesArmed_ = true;
        };
    }
    linesSyncing_ = true;
    linesList_->BeginUpdate();
    linesList_->Clear();
    for (int i = 0; i < buffer_.LineCount(); ++i)
        linesList_->AddObject(buffer_.Line(i),
                              reinterpret_cast<TObject*>(
                                  static_cast<std::intptr_t>(buffer_.IsRunLine(i + 1) ? 1 : 0)));
    linesList_->EndUpdate();
    linesSyncing_ = false;
    linesArmed_ = true;
    return linesList_.get();
}

void TpgwSyntaxMemo::SetLines(const TStrings* lines) {
    std::vector<std::string> v;
    if (lines) {
        v.reserve(static_cast<std::size_t>(lines->Count()));
        for (int i = 0; i < lines->Count(); ++i)
            v.push_back(lines->Strings(i));
    }
    buffer_.SetLines(v);
    // The object slots carry the executable-line marks.
    if (lines)
        for (int i = 0; i < lines->Count(); ++i)
            if (reinterpret_cast<std::intptr_t>(lines->Objects(i)) == 1)
                buffer_.SetRunLine(i + 1, true);
    if (linesList_ && lines != linesList_.get()) linesArmed_ = false;
    highlighter_.Clear();
    UpdateView();
    Invalidate();
}

void TpgwSyntaxMemo::SetText(std::string_view utf8) {
    buffer_.SetText(utf8);
    linesArmed_ = false;
    highlighter_.Clear();
    UpdateView();
    Invalidate();
}

void TpgwSyntaxMemo::SetSyntax(std::string_view name) {
    highlighter_.SetSyntax(name);
    Invalidate();
}

void TpgwSyntaxMemo::SelectAll() {
    buffer_.SelectAll();
    Invalidate();
}

bool TpgwSyntaxMemo::Find(std::string_view text, bool matchCase, int& from) {
    const bool found = buffer_.Find(text, matchCase, from);
    Invalidate();
    return found;
}

// ---- Marks --------------------------------------------------------------------------------------

void TpgwSyntaxMemo::SetErrorText(std::string text) {
    buffer_.SetErrorText(std::move(text));
    Invalidate();
}

void TpgwSyntaxMemo::SetActiveLine(int line) {
    buffer_.SetActiveLine(line);
    Invalidate();
}

void TpgwSyntaxMemo::SetRunLine(int line, bool flag) {
    buffer_.SetRunLine(line, flag);
    Invalidate();
}

void TpgwSyntaxMemo::AddBreakpoint(int line, std::string condition) {
    buffer_.AddBreakpoint(line, std::move(condition));
    Invalidate();
}

void TpgwSyntaxMemo::ToggleBreakpoint(int line, std::string condition) {
    buffer_.ToggleBreakpoint(line, std::move(condition));
    Invalidate();
}

void TpgwSyntaxMemo::DeleteBreakpoint(int line) {
    buffer_.DeleteBreakpoint(line);
    Invalidate();
}

void TpgwSyntaxMemo::DeleteF4Breakpoints() {
    buffer_.DeleteF4Breakpoints();
    Invalidate();
}

void TpgwSyntaxMemo::AddBookmark(int lineIndex, int slot) {
    buffer_.AddBookmark(lineIndex, slot);
    Invalidate();
}

void TpgwSyntaxMemo::DeleteBookmark(int slot) {
    buffer_.DeleteBookmark(slot);
    Invalidate();
}

// ---- Geometry -----------------------------------------------------------------------------------

void TpgwSyntaxMemo::SetShowGutter(bool value) {
    SetGutterWidth(value ? kGutterWidth : 0);
}

void TpgwSyntaxMemo::SetGutterWidth(int value) {
    gutterWidth_ = std::max(0, value);
    UpdateView();
    Invalidate();
}

TPoint TpgwSyntaxMemo::CellOrigin(int x, int y) const {
    return {(x - buffer_.LeftCol() - 1) * charWidth_ + gutterWidth_,
            (y - buffer_.TopLine() - 1) * charHeight_};
}

int TpgwSyntaxMemo::ColumnAt(int x) const {
    return (x - gutterWidth_) / charWidth_;
}

int TpgwSyntaxMemo::RowAt(int y) const {
    return y / charHeight_;
}

void TpgwSyntaxMemo::Measure() {
    TCanvas* c = Canvas();
    TFont bold;
    bold.Assign(*Font());
    bold.SetStyle({fsBold});
    c->SetFont(bold);
    charHeight_ = std::max(1, c->TextHeight("Wg") + 1);
    charWidth_ = std::max(1, c->TextWidth("W"));
    fixedPitch_ = UpperCase(Font()->Name()).find("COURIER NEW") != std::string::npos;
    for (int attribute : {saPlain, saComment, saKeyword, saNumber, saString}) {
        const TpgwTokenStyle& style = SyntaxTokenStyle(attribute);
        auto f = std::make_unique<TFont>();
        f->Assign(*Font());
        f->SetColor(style.Color);
        TFontStyles styles;
        if (style.Bold) styles.Include(fsBold);
        if (style.Italic) styles.Include(fsItalic);
        f->SetStyle(styles);
        styleFonts_[attribute] = std::move(f);
    }
}

void TpgwSyntaxMemo::FontChanged() {
    TpgwScrollWin::FontChanged();
    Measure();
    UpdateView();
    Invalidate();
}

void TpgwSyntaxMemo::Resize() {
    TpgwScrollWin::Resize();
    UpdateView();
}

void TpgwSyntaxMemo::UpdateView() {
    const TRect r = ClientRect();
    buffer_.SetVisibleSize((r.Width() - gutterWidth_) / charWidth_, r.Height() / charHeight_);
    SetLargeChange(buffer_.VisibleLines());
    SyncScrollBars();
}

void TpgwSyntaxMemo::SyncScrollBars() {
    // The buffer owns the scroll origin; the bars only show it here.
    scrollSyncing_ = true;
    SetVertExtent(buffer_.LineCount());
    SetVertPageSize(buffer_.VisibleLines());
    SetHorzExtent(TpgwSyntaxBuffer::kMaxLineLength);
    SetHorzPageSize(buffer_.VisibleColumns());
    SetVertPosition(buffer_.TopLine());
    SetHorzPosition(buffer_.LeftCol());
    scrollSyncing_ = false;
}

void TpgwSyntaxMemo::HorzPositionChanged() {
    if (scrollSyncing_) return;
    buffer_.SetLeftCol(HorzPosition());
    Invalidate();
}

void TpgwSyntaxMemo::VertPositionChanged() {
    if (scrollSyncing_) return;
    buffer_.SetTopLine(VertPosition());
    Invalidate();
}

void TpgwSyntaxMemo::BufferChanged() {
    // An edit replaces the list's contents: an outside change to a list read earlier must not
    // reset the editor over the user's typing.
    linesArmed_ = false;
    SyncScrollBars();
    Invalidate();
    if (OnChange) OnChange(this);
}

void TpgwSyntaxMemo::CaretMoved() {
    SyncScrollBars();
    Invalidate();
    if (OnChangePos) OnChangePos(this);
}

// ---- Input --------------------------------------------------------------------------------------

void TpgwSyntaxMemo::KeyDown(std::uint16_t& key, TShiftState shift) {
    TpgwScrollWin::KeyDown(key, shift);
    keyShift_ = shift;
    if (!key) return;
    if (buffer_.KeyDown(key, shift)) {
        key = 0;
        // Selection and mark changes move no caret and change no text; show them as well.
        Invalidate();
    }
}

void TpgwSyntaxMemo::KeyPress(char16_t& key) {
    TpgwScrollWin::KeyPress(key);
    if (!key) return;
    char32_t ch = key;
    if (key >= 0xD800 && key <= 0xDBFF) {
        pendingHigh_ = key;
        key = 0;
        return;
    }
    if (key >= 0xDC00 && key <= 0xDFFF) {
        if (!pendingHigh_) return;
        ch = 0x10000 + ((char32_t(pendingHigh_) - 0xD800) << 10) + (char32_t(key) - 0xDC00);
    }
    pendingHigh_ = 0;
    buffer_.KeyPress(ch, keyShift_);
    key = 0;
}

void TpgwSyntaxMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TpgwScrollWin::MouseDown(button, shift, x, y);
    // The second press of a double click would undo the word it selects.
    if (button != mbLeft || (shift & ShiftBit(ssDouble))) return;
    if (CanFocus()) SetFocus();
    buffer_.MouseDown(ColumnAt(x), RowAt(y), x < gutterWidth_, shift);
    Invalidate();
}

void TpgwSyntaxMemo::MouseMove(TShiftState shift, int x, int y) {
    TpgwScrollWin::MouseMove(shift, x, y);
    if (!(shift & ShiftBit(ssLeft))) return;
    buffer_.MouseMove(ColumnAt(x), RowAt(y));
    Invalidate();
}

void TpgwSyntaxMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TpgwScrollWin::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    buffer_.MouseUp(x < gutterWidth_);
    Invalidate();
}

bool TpgwSyntaxMemo::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    if (TpgwScrollWin::MouseWheel(shift, wheelDelta, x, y)) return true;
    const int notches = wheelDelta / 120;
    if (notches) SetVertPosition(VertPosition() - notches * SmallChange());
    return true;
}

void TpgwSyntaxMemo::DblClick() {
    TpgwScrollWin::DblClick();
    buffer_.DoubleClick();
    Invalidate();
}

void TpgwSyntaxMemo::DoEnter() {
    TpgwScrollWin::DoEnter();
    Invalidate();
}

void TpgwSyntaxMemo::DoExit() {
    TpgwScrollWin::DoExit();
    Invalidate();
}

TCursor TpgwSyntaxMemo::CursorAt(int hitCode, int x, int y) {
    if (hitCode == HTCLIENT && x < gutterWidth_) return crArrow;
    return TpgwScrollWin::CursorAt(hitCode, x, y);
}

// ---- Code completion ----------------------------------------------------------------------------

void TpgwSyntaxMemo::OpenCompletion(const std::string& name) {
    if (popup_) popup_->Close();
    auto* form = new TpgwPopupForm(nullptr);
    popup_ = form;
    form->OnClose = [this, form](TObject*, TCloseAction&) {
        if (popup_ != form) return;
        popup_ = nullptr;
        popupList_ = nullptr;
    };
    auto* list = new TListBox(form);
    popupList_ = list;
    list->SetParent(form);
    list->SetAlign(alClient);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetSorted(true);
    list->SetItemHeight(list->Canvas()->TextHeight("Wg") + 2);
    list->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState state) {
        DrawCompletionEntry(index, rect, (state & odSelected) != 0);
    };
    list->OnDblClick = [this](TObject*) { PickCompletion(); };
    list->OnKeyDown = [this, form](TObject*, std::uint16_t& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            PickCompletion();
        } else if (key == VK_ESCAPE) {
            key = 0;
            form->Close();
        }
    };
    try {
        OnCodeCompletion(name, list->Items());
    } catch (...) {
        // No half-filled list stays open over the editor.
        popup_ = nullptr;
        popupList_ = nullptr;
        form->OnClose = nullptr;
        delete form;
        throw;
    }
    if (list->Items().Count() > 0) list->SetItemIndex(0);

    // Under the caret's line, so the list does not hide what is typed; above it near the
    // screen's bottom.
    const TpgwSyntaxPoint caret = buffer_.GetTextPos();
    TPoint at = ClientToScreen(CellOrigin(caret.X, caret.Y + 1));
    if (at.Y + 100 > Screen().Height()) at.Y = std::max(0, at.Y - charHeight_ - 100);
    at.X = std::clamp(at.X, 0, std::max(0, Screen().Width() - 300));
    form->SetBounds(at.X, at.Y, 300, 100);
    form->Show();
    if (popup_ == form && list->CanFocus()) list->SetFocus();
}

void TpgwSyntaxMemo::DrawCompletionEntry(int index, const TRect& rect, bool selected) {
    if (!popupList_ || index < 0 || index >= popupList_->Items().Count()) return;
    TCanvas& c = *popupList_->Canvas();
    const std::string entry = popupList_->Items().Strings(index);
    const auto kind = reinterpret_cast<std::intptr_t>(popupList_->Items().Objects(index));
    c.FillRect(rect);
    c.SetBackgroundMode(bmTransparent);

    std::string word;
    TColor color = clBlue;
    if (entry.find("Constructor") != std::string::npos) {
        word = "constructor";
        color = clFuchsia;
    } else {
        switch (kind) {
        case ckVariable:
            word = "var";
            break;
        case ckProperty:
            word = "property";
            break;
        case ckProcedure:
            word = "procedure";
            color = clFuchsia;
            break;
        case ckFunction:
            word = "function";
            color = clFuchsia;
            break;
        default:
            break;
        }
    }
    TFont font;
    font.Assign(*popupList_->Font());
    font.SetColor(selected ? clWhite : color);
    c.SetFont(font);
    c.TextOut(rect.Left + 2, rect.Top + 2, word);
    const int column = rect.Left + c.TextWidth("constructor") + 6;

    const std::size_t lead = leadingWordLength(entry);
    std::string rest = entry.substr(lead);
    const std::string ctorTail = ": Constructor";
    if (rest.size() >= ctorTail.size() &&
        rest.compare(rest.size() - ctorTail.size(), ctorTail.size(), ctorTail) == 0)
        rest.erase(rest.size() - ctorTail.size());
    font.SetColor(selected ? clWhite : clBlack);
    font.SetStyle({fsBold});
    c.SetFont(font);
    const std::string head = entry.substr(0, lead);
    c.TextOut(column, rect.Top + 2, head);
    const int restX = column + c.TextWidth(head);
    font.SetStyle({});
    c.SetFont(font);
    c.TextOut(restX, rect.Top + 2, rest);
    c.SetBackgroundMode(bmOpaque);
}

void TpgwSyntaxMemo::PickCompletion() {
    if (!popupList_ || !popup_) return;
    const int index = popupList_->ItemIndex();
    const std::string entry = index >= 0 ? popupList_->Items().Strings(index) : std::string();
    TpgwPopupForm* form = popup_;
    form->Close();
    if (!entry.empty()) buffer_.InsertCompletion(entry);
    if (CanFocus()) SetFocus();
}

// ---- Painting -----------------------------------------------------------------------------------

void TpgwSyntaxMemo::Paint() {
    TCanvas& c = *Canvas();
    const TRect client = ClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const int top = buffer_.TopLine();
    const int lastVisible = top + buffer_.VisibleLines();
    highlighter_.Update(
        buffer_.LineCount(), [this](int i) { return buffer_.Line(i); }, lastVisible);

    c.Brush().SetColor(Color());
    // From the gutter's end on: nothing else paints the two columns between gutter and text.
    c.FillRect({std::max(0, gutterWidth_ - 2), 0, w, h});
    if (gutterWidth_) {
        c.Brush().SetColor(clBtnFace);
        c.FillRect({0, 0, gutterWidth_ - 2, h});
        c.Pen().SetColor(clBtnHighlight);
        c.MoveTo(gutterWidth_ - 4, 0);
        c.LineTo(gutterWidth_ - 4, h);
    }

    const int rows = std::min(buffer_.LineCount() - top, (h + charHeight_ - 1) / charHeight_);
    c.SaveClip();
    c.IntersectClipRect({gutterWidth_, 0, w, h});
    for (int row = 0; row < rows; ++row)
        PaintLine(c, top + row, row * charHeight_, w);
    c.RestoreClip();
    if (gutterWidth_)
        for (int row = 0; row < rows; ++row)
            PaintGutterMarks(c, top + row, row * charHeight_);

    const std::string& error = buffer_.ErrorText();
    if (!error.empty()) {
        const TFont font = markFont(8, true);
        c.SetFont(font);
        const int th = c.TextHeight("|");
        c.Brush().SetColor(clMaroon);
        c.FillRect({0, h - th - 6, w, h});
        c.SetBackgroundMode(bmTransparent);
        c.TextOut(6, h - th - 5, error);
        c.SetBackgroundMode(bmOpaque);
    }

    // The caret is ours: a bar two pixels wide while the editor has the focus.
    const TpgwSyntaxPoint caret = buffer_.GetTextPos();
    if (Focused() && caret.X > buffer_.LeftCol()) {
        const TPoint p = CellOrigin(caret.X, caret.Y);
        if (p.Y + charHeight_ > 0 && p.Y < h) {
            c.Brush().SetColor(clWindowText);
            c.FillRect({p.X, p.Y, p.X + 2, p.Y + charHeight_});
        }
    }
}

void TpgwSyntaxMemo::PaintLine(TCanvas& c, int index, int y, int right) {
    const std::u32string& chars = buffer_.LineChars(index);
    const std::string_view attrs = highlighter_.LineAttributes(index);
    const int line = index + 1;
    const bool active = line == buffer_.ActiveLine();
    const int leftCol = buffer_.LeftCol();
    const int visCols = buffer_.VisibleColumns() + 1; // a partly visible column is drawn too
    const int n = static_cast<int>(chars.size());

    // The first character that starts inside the view.
    int i = 0;
    int cell = 1;
    while (i < n && cell <= leftCol) {
        cell += SyntaxCellWidth(chars[static_cast<std::size_t>(i)]);
        ++i;
    }
    int x = gutterWidth_ + (cell - leftCol - 1) * charWidth_;
    int attribute = saPlain;
    bool selected = false;
    std::u16string run;
    std::vector<int> advances;
    while (i < n && cell - leftCol <= visCols) {
        attribute = i < static_cast<int>(attrs.size())
                        ? static_cast<int>(attrs[static_cast<std::size_t>(i)])
                        : static_cast<int>(saPlain);
        selected = active || buffer_.IsSelected(cell, line);
        run.clear();
        advances.clear();
        int runCells = 0;
        while (i < n && cell - leftCol <= visCols) {
            const int a = i < static_cast<int>(attrs.size())
                              ? static_cast<int>(attrs[static_cast<std::size_t>(i)])
                              : static_cast<int>(saPlain);
            if (a != attribute || (active || buffer_.IsSelected(cell, line)) != selected) break;
            const char32_t ch = chars[static_cast<std::size_t>(i)];
            const int cw = SyntaxCellWidth(ch);
            if (ch >= 0x10000) {
                run += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
                run += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
                advances.push_back(cw * charWidth_);
                advances.push_back(0);
            } else {
                run += static_cast<char16_t>(ch);
                advances.push_back(cw * charWidth_);
            }
            runCells += cw;
            cell += cw;
            ++i;
        }
        const TFont* font =
            styleFonts_[attribute] ? styleFonts_[attribute].get() : styleFonts_[saPlain].get();
        if (selected) {
            TFont f;
            f.Assign(*font);
            f.SetColor(clHighlightText);
            c.SetFont(f);
            c.Brush().SetColor(clHighlight);
        } else {
            c.SetFont(*font);
            c.Brush().SetColor(Color());
        }
        const TRect box{x, y, x + runCells * charWidth_, y + charHeight_};
        if (fixedPitch_) {
            c.ExtTextOut(x, y, ETO_OPAQUE, &box, run, advances.data());
        } else {
            // A proportional font still keeps the grid: each character in its own cell.
            c.FillRect(box);
            int cx = x;
            for (std::size_t k = 0; k < run.size(); ++k) {
                const bool pair = run[k] >= 0xD800 && run[k] <= 0xDBFF && k + 1 < run.size();
                c.ExtTextOut(cx, y, 0, nullptr, std::u16string_view(run).substr(k, pair ? 2 : 1),
                             nullptr);
                cx += advances[k];
                if (pair) ++k;
            }
        }
        x = box.Right;
    }
    // A selection running over the line's end, or the debugger's line, fills the row.
    const int endCell = std::max(buffer_.LineCells(index), leftCol) + 1;
    if (active || buffer_.IsSelected(endCell, line)) {
        c.Brush().SetColor(clHighlight);
        c.FillRect({std::max(x, gutterWidth_), y, right, y + charHeight_});
    }
}

void TpgwSyntaxMemo::PaintGutterMarks(TCanvas& c, int index, int y) {
    const int line = index + 1;
    const int slot = buffer_.GetBookmark(index);
    if (slot >= 0) {
        c.Brush().SetColor(clBlack);
        c.FillRect({13, y + 3, 23, y + 14});
        c.Brush().SetColor(clGreen);
        c.FillRect({12, y + 4, 22, y + 15});
        c.SetFont(markFont(7, true));
        c.SetBackgroundMode(bmTransparent);
        c.TextOut(14, y + 4, std::string(1, static_cast<char>('0' + slot)));
        c.SetBackgroundMode(bmOpaque);
    }
    if (buffer_.IsRunLine(line)) {
        c.Brush().SetColor(clBlue);
        c.Pen().SetColor(clBlue);
        c.Ellipse(4, y + 7, 8, y + 11);
        c.SetPixel(5, y + 7, clAqua);
        c.SetPixel(4, y + 8, clAqua);
    }
    if (buffer_.IsBreakpoint(line)) {
        c.Brush().SetColor(clRed);
        c.Pen().SetColor(clRed);
        c.Ellipse(2, y + 4, 13, y + 15);
    }
}
