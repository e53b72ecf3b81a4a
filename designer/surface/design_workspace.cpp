// The design surface's state, geometry and selection model.

#include "designer/surface/design_workspace.h"

#include "designer/surface/band_landing.h"
#include "designer/surface/design_gestures.h"
#include "designer/surface/inplace_memo.h"

#include <algorithm>
#include <unordered_set>

#include "designer/surface/surface_p.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "report/component.h"
#include "report/line_view.h"
#include "report/page.h"

namespace {

// The page or the report stand for "nothing selected"; they are never deleted or marked.
bool IsRoot(const TpgwComponent* object) {
    return dynamic_cast<const TpgwPage*>(object) || dynamic_cast<const TpgwCustomReport*>(object);
}

bool HasRestriction(const TpgwComponent* object, TpgwRestriction r) {
    return (object->Restrictions() & (1u << r)) != 0;
}

void EraseAll(TpgwObjectList* list, const std::unordered_set<TpgwComponent*>& gone) {
    if (!list) return;
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](TpgwComponent* o) { return gone.count(o) != 0; }),
                list->end());
}

// The pencil shown while a line is drawn: a diagonal shaft with its tip at the bottom left.
TRasterImage PencilCursorImage() {
    static const char* const kRows[] = {
        "            XXX ", "           X..XX", "          X..X.X", "         X..X.X ",
        "        X..X.X  ", "       X..X.X   ", "      X..X.X    ", "     X..X.X     ",
        "    X..X.X      ", "   X..X.X       ", "  XX.X.X        ", "  X.XXX         ",
        " X..XX          ", " XXX            ", "XX              ", "X               ",
    };
    TRasterImage image(16, 16, 0x00000000u);
    image.HasAlpha = true;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 && kRows[y][x]; ++x) {
            if (kRows[y][x] == 'X') image.At(x, y) = 0xFF000000u;
            if (kRows[y][x] == '.') image.At(x, y) = 0xFFFFFFFFu;
        }
    return image;
}

} // namespace

// ---- TMarginsPanel

TMarginsPanel::TMarginsPanel(TComponent* owner, TpgwDesignerWorkspace* workspace)
    : TCustomControl(owner, TWidgetCreation::WhenPlaced), workspace_(workspace) {
    SetColor(clWindow);
}

TMarginsPanel::~TMarginsPanel() {
    if (workspace_) workspace_->marginsPanel_ = nullptr;
}

void TMarginsPanel::Paint() {
    if (TCanvas* canvas = Canvas()) PaintTo(*canvas);
}

void TMarginsPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (!workspace_) return;
    workspace_->MouseDown(button, shift, x - (workspace_->Left() - Left()),
                          y - (workspace_->Top() - Top()));
    SetCursor(workspace_->Cursor());
}

void TMarginsPanel::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!workspace_) return;
    if (workspace_->InsertionState() != 0)
        workspace_->HideInsertFeedback();
    else
        workspace_->MouseMove(shift, x - (workspace_->Left() - Left()),
                              y - (workspace_->Top() - Top()));
    SetCursor(workspace_->Cursor());
}

void TMarginsPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (!workspace_) return;
    workspace_->MouseUp(button, shift, x - (workspace_->Left() - Left()),
                        y - (workspace_->Top() - Top()));
    SetCursor(workspace_->Cursor());
}

// ---- TpgwDesignerWorkspace

TpgwDesignerWorkspace::TpgwDesignerWorkspace(TComponent* owner)
    : TCustomControl(owner, TWidgetCreation::WhenPlaced),
      gestures_(std::make_unique<TpgwDesignGestures>(*this)) {
    // The panel belongs to the surface's owner so that it outlives re-parenting; without an
    // owner the surface keeps it.
    marginsPanel_ = new TMarginsPanel(owner ? owner : this, this);
    Screen().SetCursorImage(crPencil, PencilCursorImage(), TPoint{0, 15});
    SetColor(clWhite);
    recalcCaptionHeight();
}

TpgwDesignerWorkspace::~TpgwDesignerWorkspace() {
    if (marginsPanel_) marginsPanel_->workspace_ = nullptr;
}

void TpgwDesignerWorkspace::SetPage(TpgwComponent* page) {
    if (page != page_ && gestures_) gestures_->ForgetHover();
    page_ = page;
}

void TpgwDesignerWorkspace::SetParent(TWinControl* parent) {
    TCustomControl::SetParent(parent);
    if (marginsPanel_ && !HasState(csDestroying)) {
        marginsPanel_->SetParent(parent);
        // The paper lies behind the surface: the pointer over the printable area is the
        // surface's, for clicks and drops alike.
        if (parent) marginsPanel_->SendToBack();
    }
}

void TpgwDesignerWorkspace::SetColor(TColor value) {
    TCustomControl::SetColor(value);
    if (marginsPanel_) marginsPanel_->SetColor(value);
}

void TpgwDesignerWorkspace::SetScale(double value) {
    scale_ = value;
    applyScale();
}

void TpgwDesignerWorkspace::applyScale() {
    const double s = scale_;
    int left = 0, top = 0, width = RoundInt(pageWidth_ * s), height = RoundInt(pageHeight_ * s);
    if (marginsPanel_) {
        left = marginsPanel_->Left();
        top = marginsPanel_->Top();
        marginsPanel_->SetBounds(left, top, width, height);
    }
    // One scaled unit wider and taller than the printable area.
    SetBounds(left + RoundInt(margins_.Left * s), top + RoundInt(margins_.Top * s),
              width - RoundInt((margins_.Left + margins_.Right - 1) * s),
              height - RoundInt((margins_.Top + margins_.Bottom - 1) * s));
    if (marginsPanel_) marginsPanel_->Invalidate();
    Invalidate();
}

void TpgwDesignerWorkspace::SetPageSize(int width, int height, const TRect& margins) {
    pageWidth_ = width;
    pageHeight_ = height;
    margins_ = margins;
    applyScale();
    StackBands(true);
}

void TpgwDesignerWorkspace::PlacePage(TPoint p) {
    if (!marginsPanel_) return;
    marginsPanel_->SetBounds(p.X, p.Y, marginsPanel_->Width(), marginsPanel_->Height());
    applyScale();
}

void TpgwDesignerWorkspace::recalcCaptionHeight() {
    if (!showBandCaptions_) {
        bandCaptionHeight_ = 0;
        return;
    }
    switch (gridKind_) {
    case gtCm:
        bandCaptionHeight_ = 5 * 3.77953;
        break;
    case gtInch:
        bandCaptionHeight_ = 2 * 9.6;
        break;
    case gtChar:
        bandCaptionHeight_ = 17;
        break;
    default:
        bandCaptionHeight_ = 16;
        break;
    }
}

void TpgwDesignerWorkspace::SetGridKind(TpgwGridKind value) {
    gridKind_ = value;
    recalcCaptionHeight();
    // Refreshes the hover state for the new captions.
    if (selection_ && !selection_->empty()) MouseMove(TShiftState{}, 0, 0);
    StackBands(true);
    Invalidate();
}

void TpgwDesignerWorkspace::SetShowGrid(bool value) {
    showGrid_ = value;
    Invalidate();
}

void TpgwDesignerWorkspace::SetShowBandCaptions(bool value) {
    showBandCaptions_ = value;
    recalcCaptionHeight();
    StackBands(true);
    Invalidate();
}

void TpgwDesignerWorkspace::StackBands(bool captureObjects) {
    if (!pageObjects_) return;
    TBandStackingSettings settings;
    settings.Page = page_;
    settings.GridKind = gridKind_;
    settings.GridStepY = GridStepY;
    settings.BandCaptionHeight = bandCaptionHeight_;
    settings.BandGap = BandGap;
    settings.FreeBands = FreeBands;
    settings.Surface = this;
    StackBandsOn(*pageObjects_, settings, captureObjects);
}

void TpgwDesignerWorkspace::LandNewObjects(const std::vector<TpgwComponent*>& placed,
                                           const TpgwComponent* reference, double y,
                                           bool fit) {
    if (!pageObjects_ || !dynamic_cast<TpgwReportPage*>(page_)) return;
    TBandLandingSettings settings;
    settings.BandCaptionHeight = bandCaptionHeight_;
    settings.FreeBands = FreeBands;
    LandInBand(*pageObjects_, page_, placed, reference, y, settings, fit);
}

void TpgwDesignerWorkspace::Suspend() {
    locked_ = true;
    insertionState_ = 0;
    mode_ = 0;
    // What a gesture changed so far goes with the objects the rebuild frees.
    mouseDown_ = false;
    modified_ = false;
    if (inplaceEditor_) inplaceEditor_->CancelEdit();
    if (gestures_) gestures_->ForgetHover();
}

void TpgwDesignerWorkspace::Resume() {
    locked_ = false;
}

void TpgwDesignerWorkspace::RefreshView() {
    Invalidate();
    if (OnShowPosition) OnShowPosition(SelectionBounds());
}

int TpgwDesignerWorkspace::SelectionCount() const {
    if (!selection_) return 0;
    if (selection_->size() == 1 && IsRoot(selection_->front())) return 0;
    return static_cast<int>(selection_->size());
}

TpgwRect TpgwDesignerWorkspace::SelectionBounds() const {
    TpgwRect r;
    const int count = SelectionCount();
    if (count == 0) return r;
    if (count == 1) {
        const TpgwComponent* o = selection_->front();
        return TpgwRect{o->Left(), o->Top(), o->Width(), o->Height()};
    }
    bool first = true;
    double right = 0, bottom = 0;
    for (const TpgwComponent* o : *selection_) {
        const double l = o->AbsLeft(), t = o->AbsTop();
        if (first || l < r.Left) r.Left = l;
        if (first || t < r.Top) r.Top = t;
        if (first || l + o->Width() > right) right = l + o->Width();
        if (first || t + o->Height() > bottom) bottom = t + o->Height();
        first = false;
    }
    r.Right = right - r.Left;
    r.Bottom = bottom - r.Top;
    return r;
}

TpgwComponent* TpgwDesignerWorkspace::BottomRightObject() const {
    if (SelectionCount() == 0) return nullptr;
    TpgwComponent* best = nullptr;
    double bestRight = 0, bestBottom = 0;
    for (TpgwComponent* o : *selection_) {
        const double right = o->AbsLeft() + o->Width();
        const double bottom = o->AbsTop() + o->Height();
        if (!best || right > bestRight || (right == bestRight && bottom > bestBottom)) {
            best = o;
            bestRight = right;
            bestBottom = bottom;
        }
    }
    return best;
}

void TpgwDesignerWorkspace::NotifySelection() {
    if (selection_ && pageObjects_) {
        // The list grows while it is walked; the added members share the index already seen.
        for (std::size_t i = 0; i < selection_->size(); ++i) {
            auto* rc = dynamic_cast<TpgwReportComponent*>((*selection_)[i]);
            if (!rc || rc->GroupIndex() == 0) continue;
            for (TpgwComponent* o : *pageObjects_) {
                if (!dynamic_cast<TpgwReportComponent*>(o) || o->GroupIndex() != rc->GroupIndex())
                    continue;
                if (std::find(selection_->begin(), selection_->end(), o) == selection_->end())
                    selection_->push_back(o);
            }
        }
    }
    if (OnSelectionChanged) OnSelectionChanged(this);
    Invalidate();
}

void TpgwDesignerWorkspace::FlushChange() {
    if (HoldsChange()) return;
    if (modified_ && OnObjectsChanged) OnObjectsChanged(this);
    modified_ = false;
}

void TpgwDesignerWorkspace::GroupSelection() {
    if (SelectionCount() == 0) return;
    for (TpgwComponent* o : *selection_)
        o->SetGroupIndex(0);
    std::unordered_set<int> used;
    if (pageObjects_)
        for (const TpgwComponent* o : *pageObjects_)
            used.insert(o->GroupIndex());
    int index = 1;
    while (used.count(index))
        ++index;
    for (TpgwComponent* o : *selection_)
        o->SetGroupIndex(index);
}

void TpgwDesignerWorkspace::UngroupSelection() {
    if (SelectionCount() == 0) return;
    for (TpgwComponent* o : *selection_)
        o->SetGroupIndex(0);
}

void TpgwDesignerWorkspace::SnapMovement(double& /*dx*/, double& /*dy*/, bool& /*skip*/) {}

void TpgwDesignerWorkspace::DeleteSelection() {
    if (SelectionCount() == 0) return;
    // The whole selection is checked before anything goes, so an inherited object leaves the
    // page exactly as it was.
    for (const TpgwComponent* o : *selection_) {
        if (IsRoot(o) || HasRestriction(o, rfDontDelete)) continue;
        if (o->IsInherited())
            throw Exception("Could not delete " + o->Name() +
                            ", it was introduced in the ancestor report");
    }
    std::unordered_set<TpgwComponent*> kept;
    for (;;) {
        auto it = std::find_if(selection_->begin(), selection_->end(),
                               [&](TpgwComponent* o) { return !kept.count(o); });
        if (it == selection_->end()) break;
        TpgwComponent* victim = *it;
        if (IsRoot(victim) || HasRestriction(victim, rfDontDelete)) {
            kept.insert(victim);
            continue;
        }
        // Every descendant goes with it (grandchildren too), so neither list keeps a pointer
        // into the freed tree.
        std::unordered_set<TpgwComponent*> gone;
        gone.insert(victim);
        for (TpgwComponent* d : victim->AllObjects())
            gone.insert(d);
        EraseAll(selection_, gone);
        EraseAll(pageObjects_, gone);
        delete victim;
    }
    if (selection_->empty() && page_) selection_->push_back(page_);
    gestures_->ForgetHover();
    StackBands(true);
    modified_ = true;
    FlushChange();
    NotifySelection();
}

void TpgwDesignerWorkspace::EditSelection() {
    if (selection_ && selection_->size() == 1 && OnEditRequest) OnEditRequest(this);
}

void TpgwDesignerWorkspace::ArmInsertTool(const TClassInfo* objectClass, double width,
                                          double height, std::uint16_t flags) {
    if (!objectClass) {
        InsertInfo.ObjectClass = nullptr;
        insertionState_ = 0;
        mode_ = mdIdle;
        return;
    }
    InsertInfo.ObjectClass = objectClass;
    InsertInfo.Width = width;
    InsertInfo.Height = height;
    InsertInfo.DefaultWidth = width;
    InsertInfo.DefaultHeight = height;
    InsertInfo.Flags = flags;
    insertionState_ = 1;
    if (objectClass->InheritsFrom(TpgwCustomLineView::StaticClass())) {
        SetCursor(crPencil);
        mode_ = mdInsertLine;
        const bool half = gridKind_ == gtChar;
        InsertInfo.Left = half ? -GridStepX / 2 : -GridStepX;
        InsertInfo.Top = half ? -GridStepY / 2 : -GridStepY;
    } else {
        SetCursor(crCross);
        mode_ = mdInsertObject;
        // Out of sight until the mouse moves.
        InsertInfo.Left = -1000 * GridStepX;
        InsertInfo.Top = -1000 * GridStepY;
    }
}

TInplaceMemo* TpgwDesignerWorkspace::InplaceEditor(bool create) {
    if (!inplaceEditor_ && create) inplaceEditor_ = new TInplaceMemo(this);
    return inplaceEditor_;
}

void TpgwDesignerWorkspace::FinishTextEdit() {
    if (inplaceEditor_ && inplaceEditor_->Visible()) inplaceEditor_->EndEdit();
}

void TpgwDesignerWorkspace::HideInsertFeedback() {
    gestures_->HideInsertFeedback();
}

void TpgwDesignerWorkspace::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    gestures_->MouseDown(button, shift, x, y);
}

void TpgwDesignerWorkspace::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    gestures_->MouseMove(shift, x, y);
}

void TpgwDesignerWorkspace::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    gestures_->MouseUp(button, shift, x, y);
}

void TpgwDesignerWorkspace::DblClick() {
    TCustomControl::DblClick();
    gestures_->DblClick();
}

void TpgwDesignerWorkspace::MouseLeave() {
    TCustomControl::MouseLeave();
    gestures_->HideInsertFeedback();
}

void TpgwDesignerWorkspace::KeyDown(std::uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    gestures_->KeyDown(key, shift);
}

void TpgwDesignerWorkspace::KeyUp(std::uint16_t& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    gestures_->KeyUp();
}

void TpgwDesignerWorkspace::SetBounds(int left, int top, int width, int height) {
    const bool moved = left != Left() || top != Top();
    TCustomControl::SetBounds(left, top, width, height);
    if (moved && OnSurfaceMoved) OnSurfaceMoved(this);
}
