// The in-place text editor of the design surface.

#include "designer/surface/inplace_memo.h"

#include <algorithm>
#include <string>

#include "designer/surface/design_workspace.h"
#include "designer/surface/surface_p.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "report/memo_view.h"

namespace {

// The control holds lines separated by LF; the memo by CR LF.
std::string ToEditor(std::string text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::string ToMemo(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

} // namespace

TInplaceMemo::TInplaceMemo(TpgwDesignerWorkspace* surface)
    : TUnicodeMemo(surface), surface_(surface) {
    SetVisible(false);
    SetWordWrap(false);
    SetBorderStyle(bsNone);
    SetParent(surface);
}

void TInplaceMemo::BeginEdit(TpgwCustomMemoView* memo) {
    if (!memo) return;
    forgetMemo();
    memo_ = memo;
    memo_->FreeNotification(this);
    const double s = surface_->Scale();
    loading_ = true;
    SetText(ToEditor(memo->Text()));
    loading_ = false;
    modified_ = false;
    startWidth_ = RoundInt(memo->Width() * s + 1);
    startHeight_ = RoundInt(memo->Height() * s + 1);
    SetBounds(RoundInt(memo->AbsLeft() * s), RoundInt(memo->AbsTop() * s), startWidth_,
              startHeight_);
    TFont font;
    font.Assign(*memo->Font());
    font.SetHeight(RoundInt(memo->Font()->Height() * s));
    SetFont(&font);
    SetColor(memo->Color() == clNone ? clWhite : memo->Color());
    Show();
    if (CanFocus()) SetFocus();
    SelectAll();
}

void TInplaceMemo::Change() {
    TUnicodeMemo::Change();
    if (loading_ || !memo_) return;
    modified_ = true;
    const int fontHeight = Font()->Height();
    const int lines = std::max(1, Lines().Count());
    const int height = lines * (3 - fontHeight) + 4;
    if (height > Height() - fontHeight) SetBounds(Left(), Top(), Width(), height);
    TBitmap measure(1, 1);
    measure.Canvas().Font().Assign(*Font());
    int widest = 0;
    for (int i = 0; i < Lines().Count(); ++i)
        widest = std::max(widest, measure.Canvas().TextWidth(Lines().Strings(i)));
    if (widest + 6 > Width()) SetBounds(Left(), Top(), widest + 6, Height());
}

void TInplaceMemo::forgetMemo() {
    if (memo_) memo_->RemoveFreeNotification(this);
    memo_ = nullptr;
}

void TInplaceMemo::CancelEdit() {
    forgetMemo();
    modified_ = false;
    if (Visible()) Hide();
}

void TInplaceMemo::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == memo_) {
        memo_ = nullptr;
        modified_ = false;
        if (Visible() && !HasState(csDestroying)) Hide();
    }
    TUnicodeMemo::Notification(component, operation);
}

void TInplaceMemo::EndEdit() {
    TpgwCustomMemoView* memo = memo_;
    forgetMemo();
    if (memo && modified_) {
        const double s = surface_->Scale();
        memo->SetText(ToMemo(Text()));
        if (Width() != startWidth_) memo->SetWidth((Width() + 5) / s);
        if (Height() != startHeight_) memo->SetHeight((Height() + 5) / s);
        surface_->SetModified(true);
        surface_->FlushChange();
    }
    modified_ = false;
    Hide();
    surface_->Invalidate();
    surface_->SetCursor(crDefault);
}

void TInplaceMemo::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
        modified_ = false;
        EndEdit();
        key = 0;
        return;
    }
    TUnicodeMemo::KeyDown(key, shift);
}

void TInplaceMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TUnicodeMemo::MouseDown(button, shift, x, y);
    EndEdit();
}
