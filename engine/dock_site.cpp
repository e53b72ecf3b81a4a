#include "engine/dock_site.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/canvas.h"
#include "platform/ui/dock_tree.h"
#include "platform/ui/form.h"
#include "report/utils.h"

namespace {

constexpr int kSplitterSize = 6;
// Distance from the middle within which the splitter shows the grip's hand.
constexpr int kGripReach = 20;

} // namespace

// ---- TDockSplitter

TDockSplitter::TDockSplitter(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, kSplitterSize, kSplitterSize);
}

TpgwDockSite* TDockSplitter::Site() const {
    return dynamic_cast<TpgwDockSite*>(Owner());
}

bool TDockSplitter::Horizontal() const {
    const TpgwDockSite* s = Site();
    return s && s->Across();
}

TRect TDockSplitter::GripRect() const {
    const int w = Width(), h = Height();
    return Horizontal() ? TRect{w / 2 - 14, 0, w / 2 + 15, 6} : TRect{0, h / 2 - 14, 6, h / 2 + 15};
}

bool TDockSplitter::OverGrip(int x, int y) const {
    return Horizontal() ? std::abs(x - Width() / 2) <= kGripReach
                        : std::abs(y - Height() / 2) <= kGripReach;
}

void TDockSplitter::Paint() {
    TCustomControl::Paint();
    TCanvas& c = *Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(kDockGripColor);
    c.FillRect(GripRect());
    // Seven dots three pixels apart: white, shadowed right, below and diagonally below.
    const bool across = Horizontal();
    TPoint p = across ? TPoint{Width() / 2 - 9, 2} : TPoint{2, Height() / 2 - 9};
    for (int i = 0; i < 7; ++i) {
        c.Brush().SetColor(kDockGripShadow);
        c.FillRect({p.X, p.Y, p.X + 2, p.Y + 2});
        c.Brush().SetColor(clWhite);
        c.FillRect({p.X, p.Y, p.X + 1, p.Y + 1});
        (across ? p.X : p.Y) += 3;
    }
}

void TDockSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    TpgwDockSite* site = Site();
    if (button != mbLeft || !site) return;
    dragging_ = true;
    pressed_ = {x, y};
    // The press on the grip is the click: the panel folds or unfolds at once and no drag
    // follows.
    if (OverGrip(x, y)) {
        ToggleCollapsed();
        dragging_ = false;
    }
}

void TDockSplitter::ToggleCollapsed() {
    TpgwDockSite* site = Site();
    if (!site) return;
    if (site->Extent() != 0) {
        site->SetSize(site->Extent());
        site->SetExtent(0);
        return;
    }
    site->SetExtent(site->Size());
    // Just outside the panel again: after a top or left one, before a bottom or right one.
    switch (site->Align()) {
    case alTop:
        SetTop(site->Top() + site->Height());
        break;
    case alBottom:
        SetTop(site->Top() - Height());
        break;
    case alLeft:
        SetLeft(site->Left() + site->Width());
        break;
    case alRight:
        SetLeft(site->Left() - Width());
        break;
    default:
        break;
    }
    site->SetAutoSize(true);
}

void TDockSplitter::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    SetCursor(OverGrip(x, y) ? crHandPoint : Horizontal() ? crVSplit : crHSplit);
    TpgwDockSite* site = Site();
    if (!dragging_ || !site) return;
    // By how far the pointer moved from where it was pressed: the splitter moves with the
    // panel, so the press point stays under the pointer.
    const int dx = x - pressed_.X, dy = y - pressed_.Y;
    site->SetAutoSize(false);
    switch (site->Align()) {
    case alTop:
        site->SetHeight(std::max(0, site->Height() + dy));
        break;
    case alBottom:
        site->SetHeight(std::max(0, site->Height() - dy));
        break;
    case alLeft:
        site->SetWidth(std::max(0, site->Width() + dx));
        break;
    case alRight:
        site->SetWidth(std::max(0, site->Width() - dx));
        break;
    default:
        break;
    }
    site->SetAutoSize(true);
}

void TDockSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    dragging_ = false;
}

// ---- TpgwDockSite

TpgwDockSite::TpgwDockSite(TComponent* owner) : TPanel(owner) {
    SetAlign(alLeft);
    SetCaption(" ");
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetBounds(0, 0, 10, 10);
    SetDockSite(true);
    SetUseDockManager(true);
    splitter_ = new TDockSplitter(this);
    splitter_->Hide();
}

TpgwDockSite::~TpgwDockSite() {
    SetForm(nullptr);
}

void TpgwDockSite::SetForm(TCustomForm* form) {
    if (form_ == form) return;
    if (form_) form_->RemoveFreeNotification(this);
    form_ = form;
    if (form_) form_->FreeNotification(this);
}

void TpgwDockSite::Notification(TComponent* component, TOperation operation) {
    TPanel::Notification(component, operation);
    if (operation == TOperation::opRemove && component == form_) form_ = nullptr;
    if (operation == TOperation::opRemove && component == splitter_) splitter_ = nullptr;
}

void TpgwDockSite::SetExtent(int value) {
    if (Across())
        SetHeight(value);
    else
        SetWidth(value);
}

void TpgwDockSite::SetParent(TWinControl* parent) {
    TPanel::SetParent(parent);
    if (splitter_) splitter_->SetParent(parent);
}

void TpgwDockSite::SetBounds(int left, int top, int width, int height) {
    TPanel::SetBounds(left, top, width, height);
    PlaceSplitter();
}

void TpgwDockSite::PlaceSplitter() {
    if (!splitter_ || splitter_->Align() == Align()) return;
    switch (Align()) {
    case alTop:
        splitter_->SetBounds(splitter_->Left(), Top() + Height() + kSplitterSize,
                             splitter_->Width(), kSplitterSize);
        break;
    case alBottom:
        splitter_->SetBounds(splitter_->Left(), Top() - kSplitterSize, splitter_->Width(),
                             kSplitterSize);
        break;
    case alLeft:
        splitter_->SetBounds(Left() + Width() + kSplitterSize, splitter_->Top(), kSplitterSize,
                             splitter_->Height());
        break;
    case alRight:
        splitter_->SetBounds(Left() - kSplitterSize, splitter_->Top(), kSplitterSize,
                             splitter_->Height());
        break;
    default:
        break;
    }
    splitter_->SetAlign(Align());
}

bool TpgwDockSite::FromForm(const TControl* control) const {
    if (!form_ || !control) return true;
    const TComponent* owner = control->Owner();
    return owner && owner->Name() == form_->Name();
}

void TpgwDockSite::DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) {
    if (!FromForm(source.Control)) {
        accept = false;
        return;
    }
    TPanel::DockOver(source, x, y, state, accept);
    if (source.Control) dropSize_ = Across() ? source.Control->Height() : source.Control->Width();
}

void TpgwDockSite::DockDrop(TDragDockObject& source, int x, int y) {
    if (!FromForm(source.Control)) return;
    TPanel::DockDrop(source, x, y);
    // The clients fill the site: it grows to the size the control had.
    if (source.Control && source.Control->HostDockSite() == this && Extent() < dropSize_)
        SetExtent(dropSize_);
    if (splitter_) splitter_->Show();
}

bool TpgwDockSite::DoUnDock(TWinControl* newTarget, TControl* client) {
    if (newTarget && newTarget->Owner() != Owner()) return false;
    const int before = DockClientCount();
    if (!TPanel::DoUnDock(newTarget, client)) return false;
    if (before <= 1 && splitter_) splitter_->Hide();
    return true;
}

void TpgwDockSite::DoRemoveDockClient(TControl* client) {
    TPanel::DoRemoveDockClient(client);
    if (!autoSize_) return;
    for (int i = 0; i < DockClientCount(); ++i)
        if (DockClients(i)->Visible()) return;
    SetExtent(0);
}

TControl* TpgwDockSite::ReloadDockedControl(const std::string& name) {
    TComponent* found = nullptr;
    if (!name.empty() && form_ && form_->ComponentCount() > 0) {
        // An exact name wins over one that merely contains it ("Inspector2" for "Inspector").
        found = form_->FindComponent(name);
        for (int i = 0; !found && i < form_->ComponentCount(); ++i)
            if (form_->Components(i)->Name().find(name) != std::string::npos)
                found = form_->Components(i);
    } else if (!name.empty()) {
        found = FindGlobalComponent(name);
        if (!found && Owner()) found = Owner()->FindComponent(name);
    }
    return dynamic_cast<TControl*>(found);
}

// ---- TpgwTBPanel

TpgwTBPanel::TpgwTBPanel(TComponent* owner) : TPanel(owner) {
    SetAlign(alLeft);
    SetBounds(0, 0, 8, 8);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetColor(clBtnFace);
}

void TpgwTBPanel::Paint(TCanvas& canvas) {
    TPanel::Paint(canvas);
    if (!HasState(csDesigning)) return;
    canvas.Pen().SetColor(clBtnShadow);
    canvas.Pen().SetStyle(psDot);
    canvas.Brush().SetStyle(bsClear);
    canvas.Rectangle(0, 0, Width() - 1, Height() - 1);
}

void TpgwTBPanel::SetParent(TWinControl* parent) {
    TPanel::SetParent(parent);
    if (!dynamic_cast<TPanel*>(parent)) return;
    const TWinControl* area = parent->Parent();
    const bool vertical = area && (area->Align() == alLeft || area->Align() == alRight);
    SetAlign(vertical ? alTop : alLeft);
}
