#include "platform/ui/docking.h"

#include <algorithm>
#include <memory>

#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/dock_tree.h"

const TTypeInfo& TypeInfoDragKind() {
    static const TTypeInfo& t = DefineEnumType("TDragKind", {"dkDrag", "dkDock"});
    return t;
}

// The dock bookkeeping the control classes share: client lists, hosts, the dock drag.
struct DockMachine {
    // The drag object made for a source that gave none, and the site asked last.
    std::unique_ptr<TDragDockObject> owned;
    TWinControl* site = nullptr;

    static DockMachine& Get() {
        static DockMachine m;
        return m;
    }

    static void AddClient(TWinControl* site, TControl* control, TControl* dropControl,
                          TAlign align) {
        site->d_->dockClients.push_back(control);
        control->d_->hostDockSite = site;
        const TRect r = Bounds(0, 0, control->Width(), control->Height());
        site->DoAddDockClient(control, r);
        if (site->d_->useDockManager && site->d_->dockManager) {
            control->SetAlign(alNone);
            site->d_->dockManager->InsertControl(control, align, dropControl);
        } else if (align != alNone) {
            control->SetAlign(align);
        }
        site->Realign();
    }

    // The client leaves the site's books; Removed tells the site once the client has its new
    // place (a site may free what held it).
    static void Detach(TWinControl* site, TControl* control) {
        auto& list = site->d_->dockClients;
        list.erase(std::remove(list.begin(), list.end(), control), list.end());
        control->d_->hostDockSite = nullptr;
        if (site->d_->dockManager) site->d_->dockManager->RemoveControl(control);
    }
    static void Removed(TWinControl* site, TControl* control) {
        if (site->ComponentState() & csDestroying) return;
        site->DoRemoveDockClient(control);
        site->Realign();
    }
};

namespace {

bool inside(const TControl* control, const TControl* container) {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

// The dock site under the pointer that takes client: up from the control there.
TWinControl* siteAt(TControl* client, TPoint screen) {
    for (TControl* c = FindDragTarget(screen); c; c = c->Parent()) {
        auto* wc = dynamic_cast<TWinControl*>(c);
        if (!wc || !wc->DockSite() || inside(wc, client)) continue;
        // A floating control's own host is no place to dock into.
        if (wc == client->HostDockSite() && client->Floating()) continue;
        const TPoint tl = wc->ClientToScreen({0, 0});
        TRect influence = InflatedRect(Bounds(tl.X, tl.Y, wc->Width(), wc->Height()), 10, 10);
        bool canDock = true;
        wc->GetSiteInfo(client, influence, screen, canDock);
        if (canDock && RectContains(influence, screen.X, screen.Y)) return wc;
    }
    return nullptr;
}

// The docked client of site under the pointer and the side of it nearest the pointer.
void dropPlace(TWinControl* site, TPoint screen, TDragDockObject& d) {
    d.DropOnControl = nullptr;
    d.DropAlign = alNone;
    for (int i = 0; i < site->DockClientCount(); ++i) {
        TControl* c = site->DockClients(i);
        if (c == d.Control || !c->Visible()) continue;
        const TPoint p = c->ScreenToClient(screen);
        if (p.X < 0 || p.Y < 0 || p.X >= c->Width() || p.Y >= c->Height()) continue;
        d.DropOnControl = c;
        const int left = p.X, right = c->Width() - p.X, top = p.Y, bottom = c->Height() - p.Y;
        const int nearest = std::min({left, right, top, bottom});
        d.DropAlign = nearest == left    ? alLeft
                      : nearest == right ? alRight
                      : nearest == top   ? alTop
                                         : alBottom;
        return;
    }
}

void floatRect(TDragDockObject& d, TPoint screen) {
    d.Floating = true;
    d.DockRect = Bounds(screen.X - d.GrabOffset.X, screen.Y - d.GrabOffset.Y, d.Control->Width(),
                        d.Control->Height());
}

} // namespace

void DockControlDestroyed(TControl* control) {
    DockMachine& m = DockMachine::Get();
    if (m.site == control) m.site = nullptr;
    if (m.owned && m.owned->Control == control) m.owned->Control = nullptr;
    TControl::Impl& d = control->Internals();
    if (TWinControl* host = d.hostDockSite) {
        DockMachine::Detach(host, control);
        DockMachine::Removed(host, control);
        if (auto* form = dynamic_cast<TCustomDockForm*>(host);
            form && form->DockClientCount() == 0 && !(form->ComponentState() & csDestroying))
            form->Release();
    }
    for (TControl* c : d.dockClients)
        c->Internals().hostDockSite = nullptr;
    d.dockClients.clear();
    d.dockManager.reset();
}

// ---- TControl

TDragKind TControl::DragKind() const {
    return d_->dragKind;
}
void TControl::SetDragKind(TDragKind kind) {
    d_->dragKind = kind;
}
TWinControl* TControl::HostDockSite() const {
    return d_->hostDockSite;
}
bool TControl::Floating() const {
    return dynamic_cast<TCustomDockForm*>(d_->hostDockSite) != nullptr;
}

bool TControl::ManualDock(TWinControl* site, TControl* dropControl, TAlign align) {
    // The toolkit's focus, move and size notices of the re-parenting come after our own.
    TEventHold hold;
    TWinControl* old = d_->hostDockSite;
    if (site && inside(site, this)) throw EInvalidOperation("Control cannot dock into itself");
    if (old && old == site) {
        if (TDockTree* m = site->DockManager()) {
            m->RemoveControl(this);
            m->InsertControl(this, align, dropControl);
        }
        site->Realign();
        return true;
    }
    if (old) {
        if (!old->DoUnDock(site, this)) return false;
        DockMachine::Detach(old, this);
        // How the old site aligned it does not come along.
        SetAlign(alNone);
    }
    if (site) {
        DockMachine::AddClient(site, this, dropControl, align);
    } else {
        SetAlign(alNone);
        SetParent(nullptr);
    }
    if (old) DockMachine::Removed(old, this);
    if (auto* form = dynamic_cast<TCustomDockForm*>(old); form && form->DockClientCount() == 0) {
        form->Hide();
        form->Release();
    }
    return true;
}

bool TControl::ManualFloat(const TRect& screenRect) {
    if (auto* host = dynamic_cast<TCustomDockForm*>(d_->hostDockSite)) {
        host->SetBounds(screenRect.Left, screenRect.Top, screenRect.Width(), screenRect.Height());
        return true;
    }
    auto* form = new TCustomDockForm(Owner());
    form->SetBounds(screenRect.Left, screenRect.Top, screenRect.Width(), screenRect.Height());
    if (!ManualDock(form, nullptr, alClient)) {
        delete form;
        return false;
    }
    form->SetVisible(Visible());
    return true;
}

// ---- TWinControl

bool TWinControl::DockSite() const {
    return d_->dockSite;
}
void TWinControl::SetDockSite(bool value) {
    d_->dockSite = value;
    if (value && d_->useDockManager && !d_->dockManager) d_->dockManager = CreateDockManager();
}
bool TWinControl::UseDockManager() const {
    return d_->useDockManager;
}
void TWinControl::SetUseDockManager(bool value) {
    d_->useDockManager = value;
    if (value && d_->dockSite && !d_->dockManager) d_->dockManager = CreateDockManager();
}
TDockTree* TWinControl::DockManager() const {
    return d_->dockManager.get();
}
int TWinControl::DockClientCount() const {
    return static_cast<int>(d_->dockClients.size());
}
TControl* TWinControl::DockClients(int index) const {
    if (index < 0 || index >= DockClientCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return d_->dockClients[static_cast<std::size_t>(index)];
}

std::unique_ptr<TDockTree> TWinControl::CreateDockManager() {
    return std::make_unique<TDockTree>(*this);
}

void TWinControl::DoAddDockClient(TControl* client, const TRect& rect) {
    client->SetParent(this);
    client->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TWinControl::GetSiteInfo(TControl* client, TRect& influenceRect, TPoint mousePos,
                              bool& canDock) {
    if (OnGetSiteInfo)
        SafeCall([&] { OnGetSiteInfo(this, client, influenceRect, mousePos, canDock); });
}

void TWinControl::DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) {
    if (TDockTree* m = DockManager()) {
        m->PositionDockRect(source.Control, source.DropOnControl, source.DropAlign,
                            source.DockRect);
    } else {
        const TPoint tl = ClientToScreen({0, 0});
        source.DockRect = Bounds(tl.X, tl.Y, Width(), Height());
    }
    if (OnDockOver) SafeCall([&] { OnDockOver(this, &source, x, y, state, accept); });
}

void TWinControl::DockDrop(TDragDockObject& source, int x, int y) {
    if (!source.Control ||
        !source.Control->ManualDock(this, source.DropOnControl, source.DropAlign))
        return;
    if (OnDockDrop) SafeCall([&] { OnDockDrop(this, &source, x, y); });
}

bool TWinControl::DoUnDock(TWinControl* newTarget, TControl* client) {
    bool allow = true;
    if (OnUnDock) SafeCall([&] { OnUnDock(this, client, newTarget, allow); });
    return allow;
}

TControl* TWinControl::ReloadDockedControl(const std::string& name) {
    TComponent* root = Owner() ? Owner() : this;
    return dynamic_cast<TControl*>(root->FindComponent(name));
}

// ---- Floating host form

TCustomDockForm::TCustomDockForm(TComponent* owner) : TCustomForm(owner) {
    SetBorderStyle(bsSizeToolWin);
    SetDockSite(true);
}

void TCustomDockForm::DoAddDockClient(TControl* client, const TRect& rect) {
    TCustomForm::DoAddDockClient(client, rect);
    SetCaption(client->Caption());
}

void TCustomDockForm::DoClose(TCloseAction& action) {
    // Closing hides the client with its window; the client keeps floating.
    if (TControl* c = Client()) c->Hide();
    action = caHide;
    TCustomForm::DoClose(action);
}

// ---- The dock drag

TWinControl* DockDragTarget() {
    return DockMachine::Get().site;
}

TDragObject* DockDragStart(TControl* source, TPoint screenGrab) {
    DockMachine& m = DockMachine::Get();
    m.site = nullptr;
    TDragDockObject* given = nullptr;
    if (source->OnStartDock) SafeCall([&] { source->OnStartDock(source, given); });
    if (!given) {
        m.owned = std::make_unique<TDragDockObject>(source);
        given = m.owned.get();
    }
    given->Control = source;
    const TPoint tl = source->ClientToScreen({0, 0});
    given->GrabOffset = {screenGrab.X - tl.X, screenGrab.Y - tl.Y};
    floatRect(*given, screenGrab);
    return given;
}

bool DockDragMove(TDragObject* object, TPoint screen, TControl*& target) {
    auto* d = dynamic_cast<TDragDockObject*>(object);
    if (!d || !d->Control) return false;
    DockMachine& m = DockMachine::Get();
    TWinControl* site = siteAt(d->Control, screen);
    bool accept = true;
    auto ask = [&](TWinControl* s, TDragState state) {
        const TPoint p = s->ScreenToClient(screen);
        accept = true;
        SafeCall([&] { s->DockOver(*d, p.X, p.Y, state, accept); });
    };
    if (site != m.site) {
        if (m.site) ask(m.site, dsDragLeave);
        m.site = site;
        if (site) {
            dropPlace(site, screen, *d);
            ask(site, dsDragEnter);
        }
    } else if (site) {
        dropPlace(site, screen, *d);
        ask(site, dsDragMove);
    }
    target = m.site;
    if (!m.site || !accept) {
        floatRect(*d, screen);
        return false;
    }
    d->Floating = false;
    return true;
}

void DockDragDone(TControl* source, TDragObject* object, bool drop, bool taken, TControl* target,
                  TPoint screen) {
    DockMachine& m = DockMachine::Get();
    auto* d = dynamic_cast<TDragDockObject*>(object);
    auto* site = dynamic_cast<TWinControl*>(target);
    m.site = nullptr;
    const std::weak_ptr<int> life = LifeOf(source);
    if (d && site) {
        bool ignored = true;
        const TPoint p = site->ScreenToClient(screen);
        SafeCall([&] { site->DockOver(*d, p.X, p.Y, dsDragLeave, ignored); });
    }
    TControl* endTarget = nullptr;
    if (drop && d && d->Control && !life.expired()) {
        if (taken && site) {
            const TPoint p = site->ScreenToClient(screen);
            SafeCall([&] { site->DockDrop(*d, p.X, p.Y); });
            endTarget = site;
        } else {
            SafeCall([&] { d->Control->ManualFloat(d->DockRect); });
        }
    }
    if (!life.expired()) {
        const TPoint p = source->ScreenToClient(screen);
        if (source->OnEndDock) SafeCall([&] { source->OnEndDock(source, endTarget, p.X, p.Y); });
    }
    if (m.owned.get() == object) m.owned.reset();
}
