// The design surface's keys: Tab, Enter, Delete and the arrows (move, size, walk, dock).

#include <algorithm>
#include <cmath>
#include <exception>

#include "designer/surface/design_gestures.h"
#include "designer/surface/design_workspace.h"
#include "platform/ui/application.h"
#include "report/band.h"
#include "report/component.h"
#include "report/dmp_class.h"
#include "report/view.h"

namespace {

constexpr double kFar = 1e10;

struct Box {
    double l, t, r, b;
};

Box AbsBox(const TpgwComponent* o) {
    const double l = o->AbsLeft(), t = o->AbsTop();
    return Box{std::min(l, l + o->Width()), std::min(t, t + o->Height()),
               std::max(l, l + o->Width()), std::max(t, t + o->Height())};
}

// Overlap of two closed intervals; a point-thin interval overlaps what it touches, two
// intervals that only share an end point do not.
bool Overlap(double a1, double a2, double b1, double b2) {
    const double lo = std::max(a1, b1), hi = std::min(a2, b2);
    return a1 == a2 || b1 == b2 ? lo <= hi : lo < hi;
}

bool Intersects(const Box& a, const Box& b) {
    return Overlap(a.l, a.r, b.l, b.r) && Overlap(a.t, a.b, b.t, b.b);
}

// c's own band of space extended in the direction, and the half-plane on that side.
Box Corridor(const Box& c, int dx, int dy) {
    if (dx > 0) return Box{c.l, c.t, kFar, c.b};
    if (dx < 0) return Box{-kFar, c.t, c.r, c.b};
    if (dy > 0) return Box{c.l, c.t, c.r, kFar};
    return Box{c.l, -kFar, c.r, c.b};
}

Box HalfPlane(const Box& c, int dx, int dy) {
    if (dx > 0) return Box{c.l, 0, kFar, kFar};
    if (dx < 0) return Box{0, 0, c.r, kFar};
    if (dy > 0) return Box{0, c.t, kFar, kFar};
    return Box{0, 0, kFar, c.b};
}

// How far the matching edges of a corridor candidate lie from c's.
double EdgeDistance(const Box& c, const Box& o, int dx, int dy) {
    if (dx > 0) return o.l - c.l;
    if (dx < 0) return c.r - o.r;
    if (dy > 0) return o.t - c.t;
    return c.b - o.b;
}

bool IsCandidate(const TpgwComponent* o, const TpgwComponent* c) {
    return o != c && dynamic_cast<const TpgwReportComponent*>(o) &&
           !dynamic_cast<const TpgwBand*>(o);
}

bool HasLine(const TpgwComponent* o, TpgwFrameType side) {
    auto* v = dynamic_cast<const TpgwView*>(o);
    return v && v->Frame() && (v->Frame()->Typ() & FrameSide(side)) != 0;
}

bool Has(TShiftState shift, TShiftKind k) {
    return (shift & ShiftBit(k)) != 0;
}

bool InRange(double y, const TpgwComponent* band) {
    return y >= band->Top() - 0.0001 && y < band->Top() + band->Height() + 0.0001;
}

// The vertical step of a key move for a view in a horizontal band. Re-stacking gives a view to
// the band whose range holds its top; a top left in a caption strip (or past the last band)
// would leave it loose on the page, over the next band's caption. Such a step carries on to the
// next band that way instead, or stays put when there is none.
double StepWithinBands(const TpgwComponent* o, double dy, const TpgwObjectList& objects) {
    auto* band = dynamic_cast<const TpgwBand*>(o->Parent());
    if (dy == 0 || !dynamic_cast<const TpgwView*>(o) || !band || band->Vertical()) return dy;
    const double top = o->AbsTop();
    const double to = top + dy;
    const TpgwBand* next = nullptr;
    for (const TpgwComponent* c : objects) {
        auto* b = dynamic_cast<const TpgwBand*>(c);
        if (!b || b->Vertical() || b->Parent() != band->Parent()) continue;
        if (InRange(to, b)) return dy;
        if (dy > 0 && b->Top() > to && (!next || b->Top() < next->Top())) next = b;
        if (dy < 0 && b->Top() + b->Height() <= to &&
            (!next || b->Top() + b->Height() > next->Top() + next->Height()))
            next = b;
    }
    if (!next) return 0;
    if (dy > 0) return next->Top() - top;
    // Coming up into a band, the view lands whole at its foot where it fits.
    return std::max(next->Top(), next->Top() + next->Height() - std::max(o->Height(), -dy)) - top;
}

} // namespace

void TpgwDesignGestures::SelectNextObject() {
    if (ws_.SelectionCount() != 1) return;
    TpgwComponent* c = ws_.Selection()->front();
    TpgwComponent* next = nullptr;
    if (dynamic_cast<TpgwBand*>(c)) {
        if (!c->Objects().empty()) next = c->Objects().front();
    } else if (dynamic_cast<TpgwView*>(c) && c->Parent()) {
        const auto& siblings = c->Parent()->Objects();
        auto it = std::find(siblings.begin(), siblings.end(), c);
        if (it != siblings.end()) next = ++it == siblings.end() ? siblings.front() : *it;
    }
    if (!next) return;
    selectOnly(next);
    showPosition(ws_.SelectionBounds());
    ws_.NotifySelection();
}

void TpgwDesignGestures::SelectNearest(int dx, int dy) {
    if (ws_.SelectionCount() != 1 || !ws_.PageObjects()) return;
    const TpgwComponent* c = ws_.Selection()->front();
    const Box cb = AbsBox(c);
    const Box corridor = Corridor(cb, dx, dy);
    const Box half = HalfPlane(cb, dx, dy);
    // Candidates only beside the corridor come after every one inside it.
    const double far = ws_.Width() + ws_.Height();
    TpgwComponent* best = nullptr;
    double bestDistance = kFar;
    for (TpgwComponent* o : *ws_.PageObjects()) {
        if (!IsCandidate(o, c)) continue;
        const Box ob = AbsBox(o);
        double distance;
        if (Intersects(ob, corridor)) {
            distance = EdgeDistance(cb, ob, dx, dy);
        } else if (Intersects(ob, half)) {
            double along, across;
            if (dx != 0) {
                along = dx > 0 ? ob.l - cb.r : cb.l - ob.r;
                across = std::max(ob.t - cb.b, cb.t - ob.b);
            } else {
                along = dy > 0 ? ob.t - cb.b : cb.t - ob.b;
                across = std::max(ob.l - cb.r, cb.l - ob.r);
            }
            if (across > along || (across == 0 && along == 0)) continue;
            distance = std::sqrt(along * along + across * across) * far;
        } else {
            continue;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = o;
        }
    }
    if (!best) return;
    selectOnly(best);
    showPosition(ws_.SelectionBounds());
    ws_.NotifySelection();
}

void TpgwDesignGestures::Dock(int dx, int dy) {
    if (ws_.SelectionCount() != 1 || !ws_.PageObjects()) return;
    TpgwComponent* c = ws_.Selection()->front();
    const Box cb = AbsBox(c);
    const Box corridor = Corridor(cb, dx, dy);
    TpgwComponent* n = nullptr;
    double bestDistance = kFar;
    for (TpgwComponent* o : *ws_.PageObjects()) {
        if (!IsCandidate(o, c) || !Intersects(AbsBox(o), corridor)) continue;
        const double d = EdgeDistance(cb, AbsBox(o), dx, dy);
        if (d < bestDistance) {
            bestDistance = d;
            n = o;
        }
    }
    if (!n) return;
    // Dot-matrix memos keep a character cell between frame lines that would otherwise meet.
    const bool dmp = dynamic_cast<TpgwDMPMemoView*>(c) && dynamic_cast<TpgwDMPMemoView*>(n);
    double gap = 0;
    if (dx < 0 && dmp && (HasLine(c, ftLeft) || HasLine(n, ftRight))) gap = 9.6;
    if (dx > 0 && dmp && (HasLine(c, ftRight) || HasLine(n, ftLeft))) gap = 9.6;
    if (dy < 0 && dmp && (HasLine(c, ftTop) || HasLine(n, ftBottom))) gap = 17;
    if (dy > 0 && dmp && (HasLine(c, ftBottom) || HasLine(n, ftTop))) gap = 17;
    if (dx > 0) c->SetLeft(n->Left() - c->Width() - gap);
    if (dx < 0) c->SetLeft(n->Left() + n->Width() + gap);
    if (dy > 0) c->SetTop(n->Top() - c->Height() - gap);
    if (dy < 0) c->SetTop(n->Top() + n->Height() + gap);
    ws_.SetModified(true);
    showPosition(ws_.SelectionBounds());
    ws_.Invalidate();
}

void TpgwDesignGestures::KeyDown(std::uint16_t key, TShiftState shift) {
    if (idle()) return;
    if (Has(shift, ssAlt) && ws_.Widget()) {
        // Alt-hover takes effect without the mouse moving; the move goes through the widget so
        // that a descendant surface (tools, guides) and the mouse events see it as well.
        const TPoint p = ws_.ScreenToClient(MouseCursorPos());
        ws_.MouseMove(shift, p.X, p.Y);
    }
    int dx = 0, dy = 0;
    switch (key) {
    case VK_TAB:
        SelectNextObject();
        return;
    case VK_RETURN:
        ws_.EditSelection();
        return;
    case VK_DELETE:
        // A refused deletion (an object of the ancestor report) is told to the user here
        // instead of escaping the key handler; the page stays as it was.
        try {
            ws_.DeleteSelection();
        } catch (const std::exception& e) {
            Application()->ShowException(e);
        }
        return;
    case VK_LEFT:
        dx = -1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    default:
        return;
    }
    const bool ctrl = Has(shift, ssCtrl), shiftKey = Has(shift, ssShift), alt = Has(shift, ssAlt);
    if (ctrl) {
        if (ws_.SelectionCount() > 0) {
            const bool byGrid = shiftKey || ws_.GridKind() == gtChar;
            const double mx = dx * (byGrid ? ws_.GridStepX : 1);
            const double my = dy * (byGrid ? ws_.GridStepY : 1);
            for (TpgwComponent* o : *ws_.Selection()) {
                const double step = ws_.PageObjects() ? StepWithinBands(o, my, *ws_.PageObjects())
                                                      : my;
                o->SetLeft(o->Left() + mx);
                o->SetTop(o->Top() + step);
            }
            ws_.SetModified(true);
            showPosition(ws_.SelectionBounds());
            ws_.Invalidate();
        }
    } else if (shiftKey) {
        if (ws_.SelectionCount() > 0) {
            for (TpgwComponent* o : *ws_.Selection()) {
                const double w = o->Width() + dx * ws_.GridStepX;
                const double h = o->Height() + dy * ws_.GridStepY;
                if (w >= 0) o->SetWidth(w);
                if (h >= 0) o->SetHeight(h);
            }
            ws_.SetModified(true);
            showPosition(ws_.SelectionBounds());
            ws_.Invalidate();
        }
    } else if (alt) {
        Dock(dx, dy);
    } else {
        SelectNearest(dx, dy);
    }
    ws_.StackBands(true);
}

void TpgwDesignGestures::KeyUp() {
    if (!ws_.Locked()) ws_.FlushChange();
}
