#include "tools/pgwdesign/screen_places.h"

#include <algorithm>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"

namespace {

// A control's part of the screen, clipped by every parent: what a pointer can reach.
TRect VisibleScreenRect(const TControl& control, const TRect& local) {
    const TPoint origin = control.ClientToScreen(TPoint{0, 0});
    TRect r = Rect(origin.X + local.Left, origin.Y + local.Top, origin.X + local.Right,
                   origin.Y + local.Bottom);
    for (const TControl* c = &control; c; c = c->Parent()) {
        const TPoint o = c->ClientToScreen(TPoint{0, 0});
        r.Left = std::max(r.Left, o.X);
        r.Top = std::max(r.Top, o.Y);
        r.Right = std::min(r.Right, o.X + c->ClientWidth());
        r.Bottom = std::min(r.Bottom, o.Y + c->ClientHeight());
    }
    return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{};
}

std::string Line(const char* kind, const TRect& r, const std::string& path) {
    return std::string(kind) + " " + std::to_string(r.Left) + " " + std::to_string(r.Top) + " " +
           std::to_string(r.Width()) + " " + std::to_string(r.Height()) + " " + path + "\n";
}

std::string Label(const TControl& control) {
    if (!control.Name().empty()) return control.Name();
    const std::string caption = control.Caption();
    if (!caption.empty() && caption.find('\n') == std::string::npos) return caption;
    return control.ClassName();
}

// The rows of a tree in view, found row by row as the pointer would.
void TreeItems(TTreeView& tree, const std::string& path, std::string& out) {
    TTreeNode* last = nullptr;
    int top = 0;
    for (int y = 0; y <= tree.ClientHeight(); ++y) {
        TTreeNode* node =
            y < tree.ClientHeight() ? tree.GetNodeAt(tree.ClientWidth() / 2, y) : nullptr;
        if (node == last) continue;
        if (last) {
            std::string text = last->Text();
            for (TTreeNode* p = last->Parent(); p; p = p->Parent())
                text = p->Text() + "/" + text;
            const TRect r = VisibleScreenRect(tree, Rect(0, top, tree.ClientWidth(), y));
            if (r.Width() > 0) out += Line("item", r, path + "/" + text);
        }
        last = node;
        top = y;
    }
}

void Walk(TControl& control, std::string path, std::string& out) {
    if (!control.Visible() || !control.Showing()) return;
    const TRect whole = VisibleScreenRect(control, Rect(0, 0, control.ClientWidth(),
                                                        control.ClientHeight()));
    if (whole.Width() == 0) return;
    out += Line("control", whole, path);
    if (auto* list = dynamic_cast<TCustomListBox*>(&control)) {
        TStrings& items = list->Items();
        for (int i = 0; i < items.Count(); ++i) {
            const TRect r = VisibleScreenRect(control, list->ItemRect(i));
            if (r.Width() > 0) out += Line("item", r, path + "/" + items.Strings(i));
        }
    }
    if (auto* tree = dynamic_cast<TTreeView*>(&control)) TreeItems(*tree, path, out);
    if (auto* view = dynamic_cast<TListView*>(&control)) {
        for (int i = 0; i < view->Items().Count(); ++i) {
            const TRect r = VisibleScreenRect(control, view->ItemDisplayRect(i, drBounds));
            if (r.Width() > 0) out += Line("item", r, path + "/" + view->Items()[i]->Caption());
        }
    }
    if (auto* bar = dynamic_cast<TToolBar*>(&control)) {
        const TPoint o = bar->ChildOrigin();
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            TToolButton* b = bar->Buttons(i);
            if (!b->Visible() || b->Style() == tbsSeparator || b->Style() == tbsDivider) continue;
            TRect local = b->BoundsRect();
            local = Rect(local.Left + o.X, local.Top + o.Y, local.Right + o.X, local.Bottom + o.Y);
            const TRect r = VisibleScreenRect(control, local);
            const std::string name =
                !b->Name().empty() ? b->Name() : !b->Caption().empty() ? b->Caption() : b->Hint();
            if (r.Width() > 0) out += Line("button", r, path + "/" + name);
        }
    }
    if (auto* tabs = dynamic_cast<TTabControl*>(&control)) {
        for (int i = 0; i < tabs->Tabs().Count(); ++i) {
            const TRect r = VisibleScreenRect(control, tabs->TabRect(i));
            if (r.Width() > 0) out += Line("tab", r, path + "/" + tabs->Tabs().Strings(i));
        }
    }
    auto* parent = dynamic_cast<TWinControl*>(&control);
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        Walk(*child, path + "." + Label(*child), out);
    }
}

} // namespace

std::string PlacePath(const TControl& control) {
    std::string path = Label(control);
    for (const TControl* c = control.Parent(); c; c = c->Parent())
        path = Label(*c) + "." + path;
    return path;
}

std::string ScreenPlaces() {
    std::string out;
    std::vector<TCustomForm*> seen;
    for (TCustomForm* form : Screen().Forms()) {
        // A window with a frame of ours is two top-level widgets of one form.
        if (std::find(seen.begin(), seen.end(), form) != seen.end()) continue;
        seen.push_back(form);
        // A window goes by its name or class; its caption follows the "|".
        const std::string path = form->Name().empty() ? form->ClassName() : form->Name();
        const TPoint o = form->ClientToScreen(TPoint{0, 0});
        out += Line("form", Rect(o.X, o.Y, o.X + form->ClientWidth(), o.Y + form->ClientHeight()),
                    path + "|" + form->Caption());
        for (int i = 0; i < form->ControlCount(); ++i) {
            TControl* child = form->Controls(i);
            Walk(*child, path + "." + Label(*child), out);
        }
    }
    return out;
}
