// The report designer's surface: tools, guides, alignment lines, the field drop-down, floating
// pastes and drops.

#include "designer/surface/report_workspace.h"

#include <algorithm>
#include <cmath>

#include "designer/surface/design_gestures.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/designer_host.h"
#include "designer/surface/inplace_memo.h"
#include "designer/surface/surface_p.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/utils.h"

namespace {

std::vector<double> GuideValues(const TStrings* list) {
    std::vector<double> values;
    if (list)
        for (int i = 0; i < list->Count(); ++i)
            values.push_back(ParseFloatValue(list->Strings(i)));
    return values;
}

// The dataset of the data band a memo sits on, when it has fields to offer.
TpgwDataSet* FieldSource(const TpgwComponent* memo) {
    auto* band = dynamic_cast<TpgwDataBand*>(memo->Parent());
    if (!band || !band->DataSet()) return nullptr;
    TStringList fields;
    try {
        band->DataSet()->GetFieldList(fields);
    } catch (...) {
        return nullptr;
    }
    return fields.Count() > 0 ? band->DataSet() : nullptr;
}

bool TouchesRect(const TpgwComponent* o, double l, double t, double r, double b) {
    const double ol = o->AbsLeft(), ot = o->AbsTop();
    return ol <= r && l <= ol + o->Width() && ot <= b && t <= ot + o->Height();
}

} // namespace

TDesignerWorkspace::TDesignerWorkspace(TComponent* owner, TpgwDesignerHost& host)
    : TpgwDesignerWorkspace(owner), host_(host), drop_(*this, host) {
    drop_.ShowGuides = showGuides_;
}

TDesignerWorkspace::~TDesignerWorkspace() = default;

TpgwReportPage* TDesignerWorkspace::reportPage() const {
    return dynamic_cast<TpgwReportPage*>(Page());
}

void TDesignerWorkspace::SetShowGuides(bool value) {
    showGuides_ = value;
    drop_.ShowGuides = value;
    Invalidate();
}

void TDesignerWorkspace::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == fieldPopup_) {
        fieldPopup_ = nullptr;
        fieldList_ = nullptr;
    }
    if (operation == TOperation::opRemove && component && component == fieldMemo_)
        fieldMemo_ = nullptr;
    TpgwDesignerWorkspace::Notification(component, operation);
}

void TDesignerWorkspace::takeSnapshot() {
    snapshot_ = PageObjects() ? *PageObjects() : TpgwObjectList{};
}

void TDesignerWorkspace::ArmInsertTool(const TClassInfo* objectClass, double width, double height,
                                       std::uint16_t flags) {
    TpgwDesignerWorkspace::ArmInsertTool(objectClass, width, height, flags);
    takeSnapshot();
}

void TDesignerWorkspace::DeleteSelection() {
    // Subreports go by themselves or inside what holds them (a band, a select-all).
    std::vector<TpgwReportPage*> pages;
    bool subreport = false;
    if (Selection()) {
        pages = SubreportPages(*Selection());
        for (const TpgwComponent* o : *Selection())
            if (dynamic_cast<const TpgwSubreport*>(o)) subreport = true;
    }
    fieldMemo_ = nullptr;
    // A page that no subreport prints any more would print on its own: it goes too, before the
    // change is recorded (one undo step brings both back, its redo takes both away).
    const bool held = holding_;
    holding_ = true;
    try {
        TpgwDesignerWorkspace::DeleteSelection();
    } catch (...) {
        holding_ = held;
        throw;
    }
    holding_ = held;
    const bool pagesFreed = !pages.empty() && FreeUnprintedPages(pages, Page()) > 0;
    FlushChange();
    // An armed tool aligns with what is left on the page.
    if (!snapshot_.empty()) takeSnapshot();
    if (!subreport && !pagesFreed) return;
    // The subreport's page went with it: the designer's tabs must follow.
    int index = 0;
    if (TpgwComponent* report = Page() ? Page()->Report() : nullptr) {
        int i = 0;
        for (const TpgwComponent* o : report->Objects()) {
            if (!dynamic_cast<const TpgwPage*>(o)) continue;
            if (o == Page()) index = i;
            ++i;
        }
    }
    host_.RebuildPageTabs(index);
}

void TDesignerWorkspace::FloatSelection() {
    // The pasted objects follow the pointer now: no memo under it offers its field list.
    if (fieldMemo_) {
        fieldMemo_->RemoveFreeNotification(this);
        fieldMemo_ = nullptr;
        Invalidate();
    }
    SetMode(mdMove);
    const TpgwRect b = SelectionBounds();
    floatAt_ = TPoint{RoundInt(b.Left * Scale()) + 20, RoundInt(b.Top * Scale()) + 20};
    MouseDown(mbLeft, ShiftBit(ssLeft), floatAt_.X, floatAt_.Y);
    floating_ = true;
    // Pasted with the pointer over the page: the copy comes to the pointer at once, not only
    // with the next move.
    if (!Showing() || !Parent()) return;
    // In the part of the page the scroll box shows.
    const TPoint inView = Parent()->ScreenToClient(MouseCursorPos());
    const TPoint p = ScreenToClient(MouseCursorPos());
    if (inView.X >= 0 && inView.Y >= 0 && inView.X < Parent()->ClientWidth() &&
        inView.Y < Parent()->ClientHeight() && p.X >= 0 && p.Y >= 0 && p.X < ClientWidth() &&
        p.Y < ClientHeight()) {
        MouseMove(0, p.X, p.Y);
        floatAt_ = p;
    }
}

void TDesignerWorkspace::FinishFloat() {
    FinishTextEdit();
    // Where the copy floats now is where it stays, in the band it lies on.
    if (floating_) MouseUp(mbLeft, 0, floatAt_.X, floatAt_.Y);
}

void TDesignerWorkspace::Suspend() {
    TpgwDesignerWorkspace::Suspend();
    // A later click must not land whatever it selects as if it had been pasted.
    floating_ = false;
    snapshot_.clear();
}

// ---- drawing

void TDesignerWorkspace::PaintObjects(TCanvas& canvas) {
    const double s = Scale();
    TpgwReportPage* page = reportPage();
    if (page && page->Columns() > 1 && page->ColumnPositions()) {
        canvas.Pen().SetColor(RGB(192, 192, 192));
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetMode(pmCopy);
        for (double value : GuideValues(page->ColumnPositions())) {
            const int x = RoundInt(value * 3.77953 * s);
            if (x == 0) continue;
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, Height());
        }
    }
    if (showGuides_ && page) {
        canvas.Pen().SetColor(kGuideColor);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetMode(pmCopy);
        for (double g : GuideValues(page->HGuides())) {
            canvas.MoveTo(0, RoundInt(g * s));
            canvas.LineTo(Width(), RoundInt(g * s));
        }
        for (double g : GuideValues(page->VGuides())) {
            canvas.MoveTo(RoundInt(g * s), 0);
            canvas.LineTo(RoundInt(g * s), Height());
        }
    }
    TpgwDesignerWorkspace::PaintObjects(canvas);
    if (fieldMemo_ && host_.DropFields()) {
        const int l = RoundInt((fieldMemo_->Left() + fieldMemo_->Width()) * s) - 16;
        const int t = RoundInt(fieldMemo_->AbsTop() * s) + 2;
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetMode(pmCopy);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(TRect{l, t, l + 16, t + 16});
        canvas.Pen().SetColor(clBtnHighlight);
        canvas.MoveTo(l, t + 15);
        canvas.LineTo(l, t);
        canvas.LineTo(l + 15, t);
        canvas.Pen().SetColor(clBtnShadow);
        canvas.LineTo(l + 15, t + 15);
        canvas.LineTo(l, t + 15);
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clBlack);
        canvas.Polygon({{l + 4, t + 6}, {l + 7, t + 9}, {l + 10, t + 6}});
    }
    const std::uint8_t mode = Mode();
    if (!virtualGuides_.empty() &&
        (MouseDownFlag() || mode == mdInsertObject || mode == mdInsertLine)) {
        canvas.Pen().SetColor(kGuideColor);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetMode(pmCopy);
        for (const TpgwGuideItem& g : virtualGuides_) {
            canvas.MoveTo(RoundInt(g.X1 * s), RoundInt(g.Y1 * s));
            canvas.LineTo(RoundInt(g.X2 * s), RoundInt(g.Y2 * s));
        }
    }
    virtualGuides_.clear();
    drop_.DrawFeedback(canvas);
}

// ---- snapping to guides and alignment lines

void TDesignerWorkspace::SnapMovement(double& dx, double& dy, bool& /*skip*/) {
    if (!showGuides_) return;
    virtualGuides_.clear();
    TpgwReportPage* page = reportPage();
    if (!page) return;
    const std::vector<double> vg = GuideValues(page->VGuides());
    const std::vector<double> hg = GuideValues(page->HGuides());
    auto snapTo = [](const std::vector<double>& guides, double p, double& d) {
        for (double g : guides)
            if (std::fabs(p + d - g) < kGuideSnapDistance) {
                d = g - p;
                return;
            }
    };
    auto others = [this](const TpgwComponent* c, auto&& each) {
        for (TpgwComponent* o : snapshot_)
            if (o != c && dynamic_cast<TpgwReportComponent*>(o)) each(o);
    };
    // A vertical edge at x (top y) lines up with another object's left or right edge.
    auto vLines = [&](const TpgwComponent* c, double x, double y) {
        others(c, [&](const TpgwComponent* o) {
            for (double ox : {o->AbsLeft(), o->AbsLeft() + o->Width()})
                if (std::fabs(ox - (x + dx)) < 0.001) {
                    virtualGuides_.push_back({ox, o->AbsTop(), ox, y});
                    return;
                }
        });
    };
    auto hLines = [&](const TpgwComponent* c, double y, double x) {
        others(c, [&](const TpgwComponent* o) {
            for (double oy : {o->AbsTop(), o->AbsTop() + o->Height()})
                if (std::fabs(oy - (y + dy)) < 0.001) {
                    virtualGuides_.push_back({x, oy, o->AbsLeft(), oy});
                    return;
                }
        });
    };
    const auto mode = static_cast<TpgwSurfaceMode>(Mode());
    const bool down = MouseDownFlag();
    if (mode == mdBandSize && down) {
        if (TpgwComponent* band = Gestures().SizedBand())
            snapTo(hg, band->Top() + band->Height(), dy);
    } else if ((mode == mdInsertObject || mode == mdInsertLine) && InsertionState() != 0) {
        const TpgwInsertInfo& in = InsertInfo;
        // A line being drawn is measured from its end, an object frame from its corner.
        const bool lineEnd = down && mode == mdInsertLine;
        const double l = lineEnd ? in.Left + in.Width : in.Left;
        const double t = lineEnd ? in.Top + in.Height : in.Top;
        snapTo(vg, l, dx);
        snapTo(hg, t, dy);
        vLines(nullptr, l, t);
        hLines(nullptr, t, l);
        if (!down) {
            snapTo(vg, in.Left + in.Width, dx);
            snapTo(hg, in.Top + in.Height, dy);
            vLines(nullptr, in.Left + in.Width, in.Top);
            hLines(nullptr, in.Top + in.Height, in.Left);
        }
    } else if (mode == mdMove && down && Selection()) {
        for (TpgwComponent* c : *Selection()) {
            if (!dynamic_cast<TpgwReportComponent*>(c)) continue;
            snapTo(vg, c->Left(), dx);
            vLines(c, c->AbsLeft(), c->AbsTop());
            hLines(c, c->AbsTop(), c->AbsLeft());
            snapTo(hg, c->AbsTop(), dy);
            snapTo(hg, c->Top(), dy);
            snapTo(vg, c->Left() + c->Width(), dx);
            vLines(c, c->AbsLeft() + c->Width(), c->AbsTop());
            hLines(c, c->AbsTop() + c->Height(), c->AbsLeft());
            snapTo(hg, c->AbsTop() + c->Height(), dy);
        }
    } else if (mode == mdSize && down && SelectionCount() == 1) {
        TpgwComponent* c = Selection()->front();
        const TpgwHandleKind k = Gestures().HandleKind();
        if (k == hkTopLeft || k == hkBottomLeft || k == hkLeft) {
            snapTo(vg, c->Left(), dx);
            vLines(c, c->AbsLeft(), c->AbsTop());
        }
        if (k == hkTopLeft || k == hkTopRight || k == hkTop) {
            snapTo(hg, c->AbsTop(), dy);
            hLines(c, c->AbsTop(), c->AbsLeft());
        }
        if (k == hkBottomRight || k == hkTopRight || k == hkRight) {
            snapTo(vg, c->Left() + c->Width(), dx);
            vLines(c, c->AbsLeft() + c->Width(), c->AbsTop());
        }
        if (k == hkBottomRight || k == hkBottomLeft || k == hkBottom) {
            snapTo(hg, c->AbsTop() + c->Height(), dy);
            hLines(c, c->AbsTop() + c->Height(), c->AbsLeft());
        }
    }
}

// ---- mouse

bool TDesignerWorkspace::onDropDownButton(double x, double y) const {
    if (!fieldMemo_ || !host_.DropFields()) return false;
    const double right = fieldMemo_->Left() + fieldMemo_->Width();
    const double top = fieldMemo_->AbsTop();
    return right - 16 <= x && x <= right && top <= y && y <= top + 16;
}

void TDesignerWorkspace::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (Locked()) return;
    // Another button puts a floating paste down where it is: the menu it opens takes the
    // release, and the paste must not stay afloat behind it.
    if (floating_ && button != mbLeft) FinishFloat();
    switch (activeTool_) {
    case toolHand:
        SetMode(mdIdle);
        SetMouseDownFlag(true);
        handLast_ = TPoint{x, y};
        return;
    case toolFormat:
        SetMode(mdIdle);
        return;
    case toolZoom:
    case toolText:
        SetMode(mdRubberBand);
        Gestures().BeginToolRubberBand(x, y);
        break;
    default:
        break;
    }
    // While a paste floats the press puts it down, wherever a field button was shown before.
    if (InsertionState() == 0 && !floating_ && onDropDownButton(x / Scale(), y / Scale())) {
        openFieldDropDown();
        SetMode(mdIdle);
        SetMouseDownFlag(false);
        return;
    }
    if (activeTool_ == toolZoom && button == mbRight) {
        // A right click zooms out on release; it neither selects nor opens the menu.
    } else {
        TpgwDesignerWorkspace::MouseDown(button, shift, x, y);
    }
    guideLast_ = TpgwPoint{x / Scale(), y / Scale()};
    takeSnapshot();
}

void TDesignerWorkspace::hoverGuidesAndMemos(double x, double y) {
    TpgwReportPage* page = reportPage();
    if (page) {
        const std::vector<double> hg = GuideValues(page->HGuides());
        for (std::size_t i = 0; i < hg.size(); ++i)
            if (hg[i] - 5 < y && y < hg[i] + 5) {
                SetMode(mdGuideDrag);
                SetCursor(crVSplit);
                guideIndex_ = static_cast<int>(i);
                guideVertical_ = false;
            }
        const std::vector<double> vg = GuideValues(page->VGuides());
        for (std::size_t i = 0; i < vg.size(); ++i)
            if (vg[i] - 5 < x && x < vg[i] + 5) {
                SetMode(mdGuideDrag);
                SetCursor(crHSplit);
                guideIndex_ = static_cast<int>(i);
                guideVertical_ = true;
            }
    }
    // Over a guide the drop-down's memo stays what it was.
    if (Mode() != mdIdle) return;
    TpgwCustomMemoView* found = nullptr;
    if (PageObjects()) {
        const TpgwObjectList& objects = *PageObjects();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            auto* memo = dynamic_cast<TpgwMemoView*>(*it);
            if (!memo) continue;
            if (memo->Left() <= x && x <= memo->Left() + memo->Width() - 4 && memo->AbsTop() <= y &&
                y <= memo->AbsTop() + memo->Height() && FieldSource(memo)) {
                found = memo;
                break;
            }
        }
    }
    if (found != fieldMemo_) {
        // An undo or a reload frees the memo under the button: the workspace must hear of it.
        if (fieldMemo_) fieldMemo_->RemoveFreeNotification(this);
        fieldMemo_ = found;
        if (fieldMemo_) fieldMemo_->FreeNotification(this);
        Invalidate();
    }
}

void TDesignerWorkspace::dragGuide(double x, double y) {
    TpgwReportPage* page = reportPage();
    if (!page || guideIndex_ < 0) return;
    TStrings* list = guideVertical_ ? page->VGuides() : page->HGuides();
    if (!list || guideIndex_ >= list->Count()) return;
    double delta = guideVertical_ ? x - guideLast_.X : y - guideLast_.Y;
    const double step = guideVertical_ ? GridStepX : GridStepY;
    if (GridAlign && step > 0) {
        if (std::fabs(delta) < step) return;
        delta = std::trunc(delta / step) * step;
    }
    if (delta == 0) return;
    SetModified(true);
    const double value = RoundTo8(ParseFloatValue(list->Strings(guideIndex_)) + delta);
    if (guideVertical_)
        guideLast_.X += delta;
    else
        guideLast_.Y += delta;
    list->SetStrings(guideIndex_, FloatToStr(value));
    Invalidate();
}

void TDesignerWorkspace::scrollParentTo(int h, int v) {
    auto* box = dynamic_cast<TScrollBox*>(Parent());
    if (!box) return;
    if (TControlScrollBar* bar = box->HorzScrollBar()) bar->SetPosition(h);
    if (TControlScrollBar* bar = box->VertScrollBar()) bar->SetPosition(v);
}

void TDesignerWorkspace::MouseMove(TShiftState shift, int x, int y) {
    if (Locked()) return;
    if (floating_) floatAt_ = TPoint{x, y};
    TpgwDesignerWorkspace::MouseMove(shift, x, y);
    const double rx = x / Scale(), ry = y / Scale();
    switch (activeTool_) {
    case toolHand:
        SetCursor(crPanHand);
        if (MouseDownFlag())
            if (auto* box = dynamic_cast<TScrollBox*>(Parent())) {
                // The page follows the mouse while it can scroll; at an edge the offset
                // starts afresh.
                if (TControlScrollBar* h = box->HorzScrollBar()) {
                    const int before = h->Position();
                    h->SetPosition(before - (x - handLast_.X));
                    if (h->Position() == before) handLast_.X = x;
                }
                if (TControlScrollBar* v = box->VertScrollBar()) {
                    const int before = v->Position();
                    v->SetPosition(before - (y - handLast_.Y));
                    if (v->Position() == before) handLast_.Y = y;
                }
            }
        break;
    case toolZoom:
        SetCursor(crMagnifier);
        break;
    case toolText:
        SetCursor(crIBeam);
        break;
    case toolFormat:
        SetCursor(crFormatBrush);
        break;
    default:
        break;
    }
    const std::uint8_t mode = Mode();
    if (!MouseDownFlag() && InsertionState() == 0 && (mode == mdIdle || mode == mdGuideDrag) &&
        !fieldPopup_)
        hoverGuidesAndMemos(rx, ry);
    else if (MouseDownFlag() && mode == mdGuideDrag)
        dragGuide(rx, ry);
}

void TDesignerWorkspace::releaseGuide() {
    TpgwReportPage* page = reportPage();
    if (!page || guideIndex_ < 0) return;
    TStrings* list = guideVertical_ ? page->VGuides() : page->HGuides();
    if (!list || guideIndex_ >= list->Count()) return;
    const double value = ParseFloatValue(list->Strings(guideIndex_));
    const double extent = (guideVertical_ ? Width() : Height()) / Scale();
    // Dragged back onto its ruler (or off the far edge): the guide goes.
    if (value < 3 || value > extent - 3) {
        list->Delete(guideIndex_);
        guideIndex_ = -1;
        SetModified(true);
    }
    Invalidate();
}

void TDesignerWorkspace::zoomRelease(TMouseButton button) {
    SetMode(mdIdle);
    const TRect band = Gestures().RubberBand();
    const int l = std::min(band.Left, band.Right), r = std::max(band.Left, band.Right);
    const int t = std::min(band.Top, band.Bottom), b = std::max(band.Top, band.Bottom);
    const TControl* frame = Parent() ? static_cast<const TControl*>(Parent()) : this;
    const double w = frame->ClientWidth(), h = frame->ClientHeight();
    const double old = Scale();
    double scale = old;
    const bool rectangle = r - l > 5 && b - t > 5;
    if (rectangle && w > 16 && h > 16) {
        if ((r - l) / (w - 16) >= (b - t) / (h - 16))
            scale = (w - 16) / (r - l) * old;
        else
            scale = (h - 16) / (b - t) * old;
    } else if (button == mbLeft) {
        scale = old >= 1 ? old + 1 : old + 0.25;
    } else if (old >= 2) {
        scale = old - 1;
    } else if (old > 0.4) {
        scale = old - 0.25;
    }
    host_.SetScale(scale);
    const double now = Scale();
    const TpgwReportPage* page = reportPage();
    const double ml = page ? page->LeftMargin() * 3.77953 : 0;
    const double mt = page ? page->TopMargin() * 3.77953 : 0;
    if (rectangle)
        scrollParentTo(RoundInt((l / old + ml) * now), RoundInt((t / old + mt) * now));
    else
        scrollParentTo(RoundInt((l / old + ml) * now - w * 0.5),
                       RoundInt((t / old + mt) * now - h * 0.5));
}

void TDesignerWorkspace::textRelease() {
    SetMode(mdIdle);
    SetMouseDownFlag(false);
    const TRect band = Gestures().RubberBand();
    const int l = std::min(band.Left, band.Right), r = std::max(band.Left, band.Right);
    const int t = std::min(band.Top, band.Bottom), b = std::max(band.Top, band.Bottom);
    if (TInplaceMemo* editor = InplaceEditor(); editor && editor->Visible()) editor->EndEdit();
    TpgwCustomMemoView* edit = nullptr;
    const double s = Scale();
    if (r - l >= 5 && b - t >= 5) {
        double rl = l / s, rt = t / s, rr = r / s, rb = b / s;
        if (GridAlign && GridStepX > 0 && GridStepY > 0) {
            rl = std::trunc(rl / GridStepX) * GridStepX;
            rr = std::trunc(rr / GridStepX) * GridStepX;
            rt = std::trunc(rt / GridStepY) * GridStepY;
            rb = std::trunc(rb / GridStepY) * GridStepY;
        }
        const TpgwReportPage* page = reportPage();
        const TClassInfo* previous = InsertInfo.ObjectClass;
        InsertInfo.ObjectClass = page && page->IsDotMatrix() ? &TpgwDMPMemoView::StaticClass()
                                                             : &TpgwMemoView::StaticClass();
        InsertInfo.Left = rl;
        InsertInfo.Top = rt;
        InsertInfo.Width = rr - rl;
        InsertInfo.Height = rb - rt;
        if (OnInsertRequest) OnInsertRequest(this);
        // The text tool stays a text tool: no insertion class is left armed behind it.
        InsertInfo.ObjectClass = previous;
        StackBands(true);
        if (SelectionCount() > 0) edit = dynamic_cast<TpgwCustomMemoView*>(Selection()->front());
    } else if (PageObjects()) {
        const double px = l / s, py = t / s;
        for (TpgwComponent* o : *PageObjects())
            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(o);
                memo && TouchesRect(memo, px, py, px, py))
                edit = memo;
    }
    if (!edit || !Selection()) return;
    Selection()->clear();
    Selection()->push_back(edit);
    NotifySelection();
    if (TInplaceMemo* editor = InplaceEditor(true)) editor->BeginEdit(edit);
}

void TDesignerWorkspace::formatRelease(int x, int y) {
    if (SelectionCount() == 0 || !PageObjects()) return;
    // Only a memo has every property the tool copies; a band or picture as source changes
    // nothing.
    auto* source = dynamic_cast<TpgwCustomMemoView*>(Selection()->front());
    if (!source) return;
    const double s = Scale();
    const double l = x / s, t = y / s, r = (x + 1) / s, b = (y + 1) / s;
    TpgwMemoView* target = nullptr;
    const TpgwObjectList& objects = *PageObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto* memo = dynamic_cast<TpgwMemoView*>(*it);
        if (!memo || memo == source || (memo->Restrictions() & (1u << rfDontModify)) ||
            !TouchesRect(memo, l, t, r, b))
            continue;
        target = memo;
        break;
    }
    if (!target) return;
    target->SetColor(source->Color());
    target->SetFont(source->Font());
    if (target->Frame() && source->Frame()) target->Frame()->Assign(source->Frame());
    target->SetBrushStyle(source->BrushStyle());
    target->SetHAlign(source->HAlign());
    target->SetVAlign(source->VAlign());
    SetModified(true);
    Invalidate();
}

void TDesignerWorkspace::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (Locked()) return;
    if (floating_) {
        // Placing pasted objects is a change, also where they did not move.
        SetModified(true);
        // They float up-left of the pointer: the band under the pointer gets them, also where
        // their corner lies over its caption or above it.
        if (button == mbLeft && Selection() && Scale() > 0) {
            const TpgwObjectList placed = *Selection();
            LandNewObjects(placed, nullptr, y / Scale());
        }
    }
    floating_ = false;
    snapshot_.clear();
    switch (activeTool_) {
    case toolZoom:
        zoomRelease(button);
        break;
    case toolText:
        if (MouseDownFlag()) {
            textRelease();
            return;
        }
        break;
    case toolFormat:
        // A right release does nothing, as everywhere on the surface.
        if (button == mbLeft) formatRelease(x, y);
        break;
    default:
        break;
    }
    if (Mode() == mdGuideDrag) releaseGuide();
    TpgwDesignerWorkspace::MouseUp(button, shift, x, y);
    // The tool's own release leaves the flag behind when the base ignores the button.
    if (activeTool_ != toolSelect) SetMouseDownFlag(false);
}

void TDesignerWorkspace::DblClick() {
    if (activeTool_ == toolSelect) TpgwDesignerWorkspace::DblClick();
}

void TDesignerWorkspace::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE && floating_) {
        // Objects that were just pasted and still float are taken back, placed nowhere: their
        // drag ends unrecorded, and the delete leaves the report as it was before the paste.
        floating_ = false;
        takingBack_ = true;
        holding_ = true;
        MouseUp(mbLeft, 0, 0, 0);
        holding_ = false;
        SetModified(false);
        key = VK_DELETE;
        TpgwDesignerWorkspace::KeyDown(key, shift);
        takingBack_ = false;
        return;
    } else if (floating_ && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) {
        // Any other key places them first: arrows then move placed objects.
        FinishFloat();
    }
    TpgwDesignerWorkspace::KeyDown(key, shift);
}

// ---- the field drop-down

void TDesignerWorkspace::openFieldDropDown() {
    TpgwCustomMemoView* memo = fieldMemo_;
    TpgwDataSet* ds = memo ? FieldSource(memo) : nullptr;
    if (!ds) return;
    fieldPopup_ = new TpgwPopupForm(this);
    fieldList_ = new TListBox(fieldPopup_);
    fieldList_->SetParent(fieldPopup_);
    fieldList_->SetAlign(alClient);
    fieldList_->SetStyle(lbOwnerDrawFixed);
    fieldList_->SetItemHeight(16);
    fieldList_->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        TCanvas* canvas = fieldList_ ? fieldList_->Canvas() : nullptr;
        if (!canvas) return;
        canvas->FillRect(rect);
        if (ButtonImages()) ButtonImages()->Draw(*canvas, rect.Left, rect.Top, 54);
        canvas->TextOut(rect.Left + 20, rect.Top + 1, fieldList_->Items().Strings(index));
    };
    fieldList_->OnClick = [this](TObject*) {
        if (fieldList_) ChooseField(fieldList_->ItemIndex());
    };
    try {
        ds->GetFieldList(fieldList_->Items());
    } catch (...) {
    }
    fieldList_->SetItemIndex(fieldList_->Items().IndexOf(memo->DataField()));
    const double s = Scale();
    int right = RoundInt((memo->Left() + memo->Width()) * s);
    const int top = RoundInt(memo->AbsTop() * s) + 18;
    if (right - 140 < 0) right = 140;
    const TPoint at =
        Widget() ? ClientToScreen(TPoint{right - 140, top}) : TPoint{right - 140, top};
    fieldPopup_->SetBounds(at.X, at.Y, 140, 162);
    fieldPopup_->Show();
}

void TDesignerWorkspace::ChooseField(int index) {
    if (!fieldList_ || !fieldMemo_ || index < 0 || index >= fieldList_->Items().Count()) return;
    TpgwCustomMemoView* memo = fieldMemo_;
    if (auto* band = dynamic_cast<TpgwDataBand*>(memo->Parent())) memo->SetDataSet(band->DataSet());
    memo->SetDataField(fieldList_->Items().Strings(index));
    TpgwPopupForm* popup = fieldPopup_;
    popup->Hide();
    popup->Close();
    SetModified(true);
    FlushChange();
    Invalidate();
}

// ---- drops from the rulers and the data tree

void TDesignerWorkspace::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    auto* drag = dynamic_cast<TpgwDesignDrag*>(source);
    if (!drag) {
        TpgwDesignerWorkspace::DragOver(source, x, y, state, accept);
        return;
    }
    if (state == dsDragLeave) {
        drop_.Leave();
        accept = false;
        return;
    }
    accept = drop_.Over(*drag, x, y);
}

void TDesignerWorkspace::DragDrop(TObject* source, int x, int y) {
    auto* drag = dynamic_cast<TpgwDesignDrag*>(source);
    if (!drag) {
        TpgwDesignerWorkspace::DragDrop(source, x, y);
        return;
    }
    drop_.Drop(*drag, x, y);
}
