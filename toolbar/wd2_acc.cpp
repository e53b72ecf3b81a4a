// Accessible objects of views and item viewers.

#include "toolbar/wd2_acc.h"

#include <mutex>

#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

using R = TAccResult;

namespace {

// Objects can be released from any thread that holds a reference.
std::mutex gListLock;
TWdCustomAccObject* gListHead = nullptr;

// Runs one operation: a client never sees an exception, only E_UNEXPECTED.
template <class F> TAccResult GuardedAccCall(F&& f) {
    try {
        return f();
    } catch (...) {
        return R::E_UNEXPECTED;
    }
}

TRect ViewerScreenRect(TWdItemViewer* viewer) {
    TRect r = viewer->BoundsRect;
    if (TWinControl* w = viewer->View()->Window()) {
        const TPoint o = w->ClientToScreen({0, 0});
        r = {r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
    }
    return r;
}

void SetLocation(const TRect& r, int& left, int& top, int& width, int& height) {
    left = r.Left;
    top = r.Top;
    width = r.Width();
    height = r.Height();
}

bool InModalLoop(const TWdView* view) {
    return (view->State & vfModalLoop) != 0;
}

// The viewers a view object counts as its children, in viewer order.
std::vector<TWdItemViewer*> CountedViewers(TWdView* view) {
    std::vector<TWdItemViewer*> out;
    for (int i = 0; i < view->ViewerCount(); ++i)
        if (view->Viewers(i)->IsShownOrClipped()) out.push_back(view->Viewers(i));
    return out;
}

std::string LowerChar(char16_t ch) {
    return AnsiLowerCase(Utf16ToUtf8(std::u16string(1, ch)));
}

} // namespace

// ---- Availability tests

bool WdItemActionable(TWdItemViewer* viewer) {
    TWdCustomItem* item = viewer->Item();
    return item->Enabled() && (item->ItemStyle() & stySelectable);
}

bool WdViewReachable(TWdView* view) {
    TWinControl* window = view->Window();
    if (!window || window->HasState(csDesigning) || !window->Showing()) return false;
    for (TControl* c = window; c; c = c->Parent())
        if (!c->Enabled()) return false;
    if (InModalLoop(view)) return true;
    const TForm* active = Screen().ActiveForm();
    if (!active) return false;
    for (TControl* c = window; c; c = c->Parent())
        if (c == active) return true;
    return false;
}

bool WdCanDoAction(TWdItemViewer* viewer) {
    return viewer->IsShownOrClipped() && WdItemActionable(viewer) &&
           WdViewReachable(viewer->View());
}

// ---- Base objects and the live list

TAccResult TWdBaseAccObject::GetTypeInfoCount(int& count) {
    count = 0;
    return R::E_NOTIMPL;
}
TAccResult TWdBaseAccObject::GetTypeInfo() {
    return R::E_NOTIMPL;
}
TAccResult TWdBaseAccObject::GetIDsOfNames() {
    return R::E_NOTIMPL;
}
TAccResult TWdBaseAccObject::Invoke() {
    return R::E_NOTIMPL;
}

TWdCustomAccObject::TWdCustomAccObject() {
    std::lock_guard lock(gListLock);
    prev_ = gListHead;
    if (gListHead) gListHead->next_ = this;
    gListHead = this;
}

TWdCustomAccObject::~TWdCustomAccObject() {
    std::lock_guard lock(gListLock);
    if (next_) next_->prev_ = prev_;
    if (prev_) prev_->next_ = next_;
    if (gListHead == this) gListHead = prev_;
}

namespace {
TAccResult EmptyText(std::string& text) {
    text.clear();
    return R::S_FALSE;
}
} // namespace

TAccResult TWdCustomAccObject::SelfCheck(const Variant& child) const {
    if (!Attached()) return R::E_FAIL;
    return IsChildSelf(child) ? R::S_OK : R::E_INVALIDARG;
}

TAccResult TWdCustomAccObject::get_accDescription(const Variant& child, std::string& text) {
    text.clear();
    if (const TAccResult r = SelfCheck(child); r != R::S_OK) return r;
    return EmptyText(text);
}

TAccResult TWdCustomAccObject::get_accHelp(const Variant& child, std::string& text) {
    text.clear();
    if (const TAccResult r = SelfCheck(child); r != R::S_OK) return r;
    return EmptyText(text);
}

TAccResult TWdCustomAccObject::get_accHelpTopic(std::string& helpFile, const Variant& child,
                                                int& topic) {
    helpFile.clear();
    topic = 0;
    if (const TAccResult r = SelfCheck(child); r != R::S_OK) return r;
    return R::S_FALSE;
}

TAccResult TWdCustomAccObject::get_accSelection(TAccTarget& selection) {
    selection = {};
    return Attached() ? R::S_FALSE : R::E_FAIL;
}

TAccResult TWdCustomAccObject::put_accName(const Variant& child, const std::string&) {
    if (const TAccResult r = SelfCheck(child); r != R::S_OK) return r;
    return R::S_FALSE;
}

TAccResult TWdCustomAccObject::put_accValue(const Variant& child, const std::string&) {
    if (const TAccResult r = SelfCheck(child); r != R::S_OK) return r;
    return R::S_FALSE;
}

TWdCustomAccObject* WdAccObjectListHead() {
    std::lock_guard lock(gListLock);
    return gListHead;
}

void DisconnectAllAccObjects() {
    // Detaching frees nothing, so the list stays as it is while walked.
    std::lock_guard lock(gListLock);
    for (TWdCustomAccObject* o = gListHead; o; o = o->PrevAccObject())
        o->DetachClient();
}

// ---- View object

TWdViewAccObject::TWdViewAccObject(TWdView* view) : view_(view) {}

TWdViewAccObject::~TWdViewAccObject() {
    if (view_ && view_->accObject_ == this) view_->accObject_ = nullptr;
}

void TWdViewAccObject::DetachClient() {
    view_ = nullptr;
}

// The checks every operation with a child argument starts with.
#define SELF_CHECK(child)                                                                          \
    if (const TAccResult check = SelfCheck(child); check != R::S_OK) return check

TAccResult TWdViewAccObject::get_accParent(TAccRef& parent) {
    parent.Reset();
    if (!view_) return R::E_FAIL;
    return GuardedAccCall([&] {
        TWdView* pv = view_->ParentView();
        if (pv && pv->OpenViewer()) {
            parent = pv->OpenViewer()->GetAccObject();
            return R::S_OK;
        }
        return WindowAccessible(view_->Window(), parent) ? R::S_OK : R::E_UNEXPECTED;
    });
}

TAccResult TWdViewAccObject::get_accChildCount(int& count) {
    count = 0;
    if (!view_) return R::E_FAIL;
    return GuardedAccCall([&] {
        count = static_cast<int>(CountedViewers(view_).size());
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::get_accChild(const Variant& child, TAccRef& object) {
    object.Reset();
    if (!view_) return R::E_FAIL;
    if (child.Kind() != VariantKind::Int32) return R::E_INVALIDARG;
    return GuardedAccCall([&] {
        const int n = child.Int32Value();
        if (n == CHILDID_SELF) {
            object = TAccRef(this);
            return R::S_OK;
        }
        const std::vector<TWdItemViewer*> viewers = CountedViewers(view_);
        if (n < 1 || n > static_cast<int>(viewers.size())) return R::E_INVALIDARG;
        TWdItemViewer* v = viewers[static_cast<size_t>(n - 1)];
        if (auto* ci = dynamic_cast<TWdControlItem*>(v->Item()))
            if (auto* wc = dynamic_cast<TWinControl*>(ci->Control()))
                if (WindowAccessible(wc, object)) return R::S_OK;
        object = v->GetAccObject();
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::get_accName(const Variant& child, std::string& name) {
    name.clear();
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        TWdView* pv = view_->ParentView();
        if (pv && pv->OpenViewer()) name = RemoveAccelMarkers(pv->OpenViewer()->CaptionText());
        if (name.empty() && view_->Window()) name = view_->Window()->Text();
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::get_accValue(const Variant& child, std::string& value) {
    value.clear();
    SELF_CHECK(child);
    return EmptyText(value);
}

TAccResult TWdViewAccObject::get_accRole(const Variant& child, int& role) {
    role = 0;
    SELF_CHECK(child);
    if (view_->IsPopup())
        role = ROLE_SYSTEM_MENUPOPUP;
    else if (view_->Style & vopMenuBar)
        role = ROLE_SYSTEM_MENUBAR;
    else
        role = ROLE_SYSTEM_TOOLBAR;
    return R::S_OK;
}

TAccResult TWdViewAccObject::get_accState(const Variant& child, std::uint32_t& state) {
    state = 0;
    SELF_CHECK(child);
    return R::S_OK;
}

TAccResult TWdViewAccObject::get_accKeyboardShortcut(const Variant& child, std::string& shortcut) {
    shortcut.clear();
    SELF_CHECK(child);
    if (!(view_->Style & vopMenuBar)) return R::S_FALSE;
    return GuardedAccCall([&] {
        shortcut = AltKeyName();
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::get_accFocus(TAccTarget& focus) {
    focus = {};
    return view_ ? R::S_FALSE : R::E_FAIL;
}

TAccResult TWdViewAccObject::get_accDefaultAction(const Variant& child, std::string& action) {
    action.clear();
    SELF_CHECK(child);
    return EmptyText(action);
}

TAccResult TWdViewAccObject::accSelect(int, const Variant& child) {
    SELF_CHECK(child);
    return R::DISP_E_MEMBERNOTFOUND;
}

TAccResult TWdViewAccObject::accLocation(int& left, int& top, int& width, int& height,
                                         const Variant& child) {
    left = top = width = height = 0;
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        if (TWinControl* w = view_->Window())
            SetLocation(WindowScreenRect(*w), left, top, width, height);
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::accNavigate(int direction, const Variant& start, TAccTarget& end) {
    end = {};
    SELF_CHECK(start);
    return GuardedAccCall([&] {
        if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD) return R::S_FALSE;
        const std::vector<TWdItemViewer*> viewers = CountedViewers(view_);
        if (viewers.empty()) return R::S_FALSE;
        TWdItemViewer* v = direction == NAVDIR_FIRSTCHILD ? viewers.front() : viewers.back();
        end = TAccTarget::OfObject(v->GetAccObject());
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::accHitTest(int x, int y, TAccTarget& hit) {
    hit = {};
    if (!view_) return R::E_FAIL;
    return GuardedAccCall([&] {
        TWinControl* w = view_->Window();
        if (!w || !RectContains(WindowScreenRect(*w), x, y)) return R::S_FALSE;
        for (int i = w->ControlCount() - 1; i >= 0; --i) {
            auto* c = dynamic_cast<TWinControl*>(w->Controls(i));
            if (!c || !c->Visible() || !RectContains(WindowScreenRect(*c), x, y)) continue;
            TAccRef object;
            if (!WindowAccessible(c, object)) return R::E_UNEXPECTED;
            hit = TAccTarget::OfObject(object);
            return R::S_OK;
        }
        if (TWdItemViewer* v = view_->ViewerAtPoint(w->ScreenToClient({x, y}))) {
            hit = TAccTarget::OfObject(v->GetAccObject());
            return R::S_OK;
        }
        hit = TAccTarget::Child(CHILDID_SELF);
        return R::S_OK;
    });
}

TAccResult TWdViewAccObject::accDoDefaultAction(const Variant& child) {
    SELF_CHECK(child);
    return R::S_FALSE;
}

// ---- Viewer object

TWdItemViewerAccObject::TWdItemViewerAccObject(TWdItemViewer* viewer) : viewer_(viewer) {}

TWdItemViewerAccObject::~TWdItemViewerAccObject() {
    if (viewer_ && viewer_->accObject_ == this) viewer_->accObject_ = nullptr;
}

void TWdItemViewerAccObject::DetachClient() {
    // The viewer keeps no reference: once detached from it (at shutdown, too) it must not keep
    // pointing here, or it would reach a freed object when the last client lets go.
    if (viewer_ && viewer_->accObject_ == this) viewer_->accObject_ = nullptr;
    viewer_ = nullptr;
}

void TWdItemViewerAccObject::PerformQueuedAction(bool execute) {
    PerformQueuedAccAction(viewer_, execute);
}

void PerformQueuedAccAction(TWdItemViewer* viewer, bool execute) {
    if (!viewer) return;
    TWdView* view = viewer->View();
    if (execute ? !WdCanDoAction(viewer) : !WdViewReachable(view)) return;
    view->Select(viewer, false);
    view->ScrollIntoView();
    if (InModalLoop(view)) {
        if (execute) view->RunSelected(false);
    } else if (!view->ParentView() && !CaptureControl()) {
        view->RunModalLoop(execute ? 6 : 4);
    }
}

TAccResult TWdItemViewerAccObject::get_accParent(TAccRef& parent) {
    parent.Reset();
    if (!viewer_) return R::E_FAIL;
    return GuardedAccCall([&] {
        parent = viewer_->View()->GetAccObject();
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::get_accChildCount(int& count) {
    count = 0;
    if (!viewer_) return R::E_FAIL;
    count = viewer_->View()->OpenViewer() == viewer_ ? 1 : 0;
    return R::S_OK;
}

TAccResult TWdItemViewerAccObject::get_accChild(const Variant& child, TAccRef& object) {
    object.Reset();
    if (!viewer_) return R::E_FAIL;
    if (child.Kind() != VariantKind::Int32) return R::E_INVALIDARG;
    return GuardedAccCall([&] {
        const int n = child.Int32Value();
        if (n == CHILDID_SELF) {
            object = TAccRef(this);
            return R::S_OK;
        }
        TWdView* view = viewer_->View();
        if (n == 1 && view->OpenViewer() == viewer_ && view->OpenPopupView()) {
            object = view->OpenPopupView()->GetAccObject();
            return R::S_OK;
        }
        return R::E_INVALIDARG;
    });
}

TAccResult TWdItemViewerAccObject::get_accName(const Variant& child, std::string& name) {
    name.clear();
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        name = RemoveAccelMarkers(viewer_->CaptionText());
        if (!viewer_->HasToolbarStyle()) {
            const std::string shortcut = viewer_->Item()->ShortCutText();
            if (!shortcut.empty()) name += "\t" + shortcut;
        }
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::get_accValue(const Variant& child, std::string& value) {
    value.clear();
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        if (viewer_->GetAccessibleValue(value)) return R::S_OK;
        return EmptyText(value);
    });
}

TAccResult TWdItemViewerAccObject::get_accRole(const Variant& child, int& role) {
    role = 0;
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        role = viewer_->GetAccessibleRole();
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::get_accState(const Variant& child, std::uint32_t& state) {
    state = 0;
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        TWdView* view = viewer_->View();
        TWdCustomItem* item = viewer_->Item();
        std::uint32_t s = 0;
        if (view->Selected() == viewer_) {
            s |= STATE_SYSTEM_HOTTRACKED;
            if (InModalLoop(view)) s |= STATE_SYSTEM_FOCUSED;
            if (view->HoverOnSelected && view->Pressing) s |= STATE_SYSTEM_PRESSED;
        }
        if (item->ItemStyle() & styHasSubmenu) s |= STATE_SYSTEM_HASPOPUP;
        // A viewer moved off the edge is out of sight, like one in an unreachable window.
        if ((viewer_->Show || viewer_->Clipped) && WdViewReachable(view))
            s |= STATE_SYSTEM_FOCUSABLE;
        else
            s |= STATE_SYSTEM_INVISIBLE;
        if (!WdItemActionable(viewer_)) s |= STATE_SYSTEM_UNAVAILABLE;
        if (item->Checked()) s |= STATE_SYSTEM_CHECKED;
        state = s;
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::get_accKeyboardShortcut(const Variant& child,
                                                           std::string& shortcut) {
    shortcut.clear();
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        const char16_t accel =
            viewer_->CaptionVisible() ? AccelCharOf(viewer_->Item()->Caption()) : char16_t{0};
        if (accel == 0) return R::S_FALSE;
        const std::string ch = LowerChar(accel);
        shortcut = viewer_->View()->IsPopup() ? ch : AltKeyName() + "+" + ch;
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::get_accFocus(TAccTarget& focus) {
    focus = {};
    if (!viewer_) return R::E_FAIL;
    TWdView* view = viewer_->View();
    if (!InModalLoop(view) || view->Selected() != viewer_) return R::S_FALSE;
    focus = TAccTarget::Child(CHILDID_SELF);
    return R::S_OK;
}

TAccResult TWdItemViewerAccObject::get_accDefaultAction(const Variant& child, std::string& action) {
    action.clear();
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        if (!WdCanDoAction(viewer_)) return R::S_FALSE;
        TWdView* view = viewer_->View();
        if (view->OpenViewer() == viewer_)
            action = "Close";
        else if (viewer_->Item()->ItemStyle() & styHasSubmenu)
            action = "Open";
        else if (view->IsPopup() || (view->Style & vopMenuBar))
            action = "Execute";
        else
            action = "Press";
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::accSelect(int flags, const Variant& child) {
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        if (flags != SELFLAG_TAKEFOCUS) return R::E_INVALIDARG;
        TWdView* view = viewer_->View();
        if (!WdViewReachable(view)) return R::E_FAIL;
        if (!viewer_->Show && !viewer_->Clipped) return R::E_FAIL;
        view->Select(viewer_, false);
        view->ScrollIntoView();
        if (!InModalLoop(view) && !view->ParentView()) viewer_->QueueAccEvent(0);
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::accLocation(int& left, int& top, int& width, int& height,
                                               const Variant& child) {
    left = top = width = height = 0;
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        SetLocation(ViewerScreenRect(viewer_), left, top, width, height);
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::accNavigate(int direction, const Variant& start,
                                               TAccTarget& end) {
    end = {};
    SELF_CHECK(start);
    return GuardedAccCall([&] {
        TWdView* view = viewer_->View();
        switch (direction) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
            if (view->OpenViewer() != viewer_ || !view->OpenPopupView()) return R::S_FALSE;
            end = TAccTarget::OfObject(view->OpenPopupView()->GetAccObject());
            return R::S_OK;
        case NAVDIR_UP:
        case NAVDIR_LEFT:
        case NAVDIR_PREVIOUS:
            for (int i = view->ViewerIndex(viewer_) - 1; i >= 0; --i)
                if (view->Viewers(i)->IsShownOrClipped()) {
                    end = TAccTarget::OfObject(view->Viewers(i)->GetAccObject());
                    return R::S_OK;
                }
            return R::S_FALSE;
        case NAVDIR_DOWN:
        case NAVDIR_RIGHT:
        case NAVDIR_NEXT:
            for (int i = view->ViewerIndex(viewer_) + 1; i < view->ViewerCount(); ++i)
                if (view->Viewers(i)->IsShownOrClipped()) {
                    end = TAccTarget::OfObject(view->Viewers(i)->GetAccObject());
                    return R::S_OK;
                }
            return R::S_FALSE;
        default:
            return R::S_FALSE;
        }
    });
}

TAccResult TWdItemViewerAccObject::accHitTest(int x, int y, TAccTarget& hit) {
    hit = {};
    if (!viewer_) return R::E_FAIL;
    return GuardedAccCall([&] {
        TWinControl* w = viewer_->View()->Window();
        const TPoint p = w ? w->ScreenToClient({x, y}) : TPoint{x, y};
        if (!RectContains(viewer_->BoundsRect, p.X, p.Y)) return R::S_FALSE;
        hit = TAccTarget::Child(CHILDID_SELF);
        return R::S_OK;
    });
}

TAccResult TWdItemViewerAccObject::accDoDefaultAction(const Variant& child) {
    SELF_CHECK(child);
    return GuardedAccCall([&] {
        if (!WdCanDoAction(viewer_)) return R::E_FAIL;
        TWdView* view = viewer_->View();
        if (view->OpenViewer() == viewer_) {
            view->DismissChildPopups();
            if (InModalLoop(view) && !view->IsPopup()) view->FinishModal();
        } else {
            view->Select(viewer_, false);
            view->ScrollIntoView();
            viewer_->QueueAccEvent(1);
        }
        return R::S_OK;
    });
}

#undef SELF_CHECK
