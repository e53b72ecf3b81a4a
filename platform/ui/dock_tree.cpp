#include "platform/ui/dock_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"

namespace {

constexpr int kMaxChildren = 4096;
constexpr int kMaxDepth = 64;

TDockOrientation orientationFor(TAlign align) {
    if (align == alTop || align == alBottom) return doVertical;
    if (align == alLeft || align == alRight) return doHorizontal;
    return doNoOrient;
}

int extentAlong(const TControl& control, TDockOrientation orientation) {
    return orientation == doVertical ? control.Height() : control.Width();
}

void put(TStream& s, const void* p, int n) {
    s.WriteBuffer(p, n);
}
void putU8(TStream& s, std::uint8_t v) {
    put(s, &v, 1);
}
void putU16(TStream& s, std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    put(s, b, 2);
}
void putI32(TStream& s, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    put(s, b, 4);
}

[[noreturn]] void bad(const std::string& why) {
    throw EDockLayoutError("Invalid dock layout: " + why);
}

// Reads the stream with every short read an error of the layout.
struct Reader {
    TStream& s;
    void get(void* p, int n) {
        if (s.Read(p, n) != n) bad("the data ends early");
    }
    std::uint8_t u8() {
        std::uint8_t v = 0;
        get(&v, 1);
        return v;
    }
    std::uint16_t u16() {
        std::uint8_t b[2];
        get(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::int32_t i32() {
        std::uint8_t b[4];
        get(b, 4);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (b[1] << 8) |
                                         (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }
    int extent(int limit) {
        const std::int32_t v = i32();
        if (v < 0 || v > limit) bad("a size beyond the screen");
        return v;
    }
};

} // namespace

TDockTree::TDockTree(TWinControl& site) : site_(site), root_(std::make_unique<TDockZone>()) {}

TDockTree::~TDockTree() = default;

TDockZone* TDockTree::findZone(TDockZone& zone, const TControl* control) const {
    if (zone.Control == control && control) return &zone;
    for (auto& child : zone.Children)
        if (TDockZone* z = findZone(*child, control)) return z;
    return nullptr;
}

const TDockZone* TDockTree::FindZone(const TControl* control) const {
    return findZone(*root_, control);
}

void TDockTree::InsertControl(TControl* control, TAlign align, TControl* dropControl) {
    if (loading_ || !control || findZone(*root_, control)) return;
    auto leaf = std::make_unique<TDockZone>();
    leaf->Control = control;
    const bool before = align == alLeft || align == alTop;
    TDockZone* target = dropControl ? findZone(*root_, dropControl) : nullptr;
    TDockOrientation want = orientationFor(align);
    if (!target) {
        TDockZone& root = *root_;
        if (want == doNoOrient)
            want = root.Orientation == doNoOrient ? doVertical : root.Orientation;
        if (root.Orientation != want && root.Children.size() >= 2) {
            // The root turns: what it held becomes one zone across the new axis.
            auto inner = std::make_unique<TDockZone>();
            inner->Orientation = root.Orientation;
            inner->Children = std::move(root.Children);
            for (auto& c : inner->Children)
                c->Parent = inner.get();
            inner->Size = want == doHorizontal ? site_.ClientWidth() : site_.ClientHeight();
            inner->Parent = &root;
            root.Children.clear();
            root.Children.push_back(std::move(inner));
        }
        root.Orientation = want;
        leaf->Size = extentAlong(*control, want);
        leaf->Parent = &root;
        root.Children.insert(before ? root.Children.begin() : root.Children.end(), std::move(leaf));
        return;
    }
    TDockZone* parent = target->Parent;
    if (want == doNoOrient)
        want = parent->Orientation == doNoOrient ? doVertical : parent->Orientation;
    auto& kids = parent->Children;
    auto at = std::find_if(kids.begin(), kids.end(), [&](auto& z) { return z.get() == target; });
    if (parent->Orientation == want || kids.size() == 1) {
        parent->Orientation = want;
        leaf->Size = extentAlong(*control, want);
        leaf->Parent = parent;
        kids.insert(before ? at : at + 1, std::move(leaf));
        return;
    }
    // Across the parent's axis: the target's place becomes a zone holding both.
    auto inner = std::make_unique<TDockZone>();
    inner->Orientation = want;
    inner->Size = target->Size;
    inner->Parent = parent;
    std::unique_ptr<TDockZone> old = std::move(*at);
    old->Size = extentAlong(*old->Control, want) / 2;
    old->Parent = inner.get();
    leaf->Size = old->Size;
    leaf->Parent = inner.get();
    inner->Children.push_back(before ? std::move(leaf) : std::move(old));
    inner->Children.push_back(before ? std::move(old) : std::move(leaf));
    *at = std::move(inner);
}

void TDockTree::RemoveControl(TControl* control) {
    TDockZone* leaf = control ? findZone(*root_, control) : nullptr;
    if (!leaf) return;
    TDockZone* parent = leaf->Parent;
    auto& kids = parent->Children;
    kids.erase(std::find_if(kids.begin(), kids.end(), [&](auto& z) { return z.get() == leaf; }));
    if (kids.size() != 1) return;
    TDockZone* only = kids.front().get();
    if (parent == root_.get()) {
        if (only->Control) return;
        // The root takes over a lone inner zone.
        std::unique_ptr<TDockZone> held = std::move(kids.front());
        parent->Orientation = held->Orientation;
        parent->Children = std::move(held->Children);
        for (auto& c : parent->Children)
            c->Parent = parent;
        return;
    }
    // An inner zone with one child left gives its place to that child.
    TDockZone* grand = parent->Parent;
    auto& gk = grand->Children;
    auto at = std::find_if(gk.begin(), gk.end(), [&](auto& z) { return z.get() == parent; });
    std::unique_ptr<TDockZone> child = std::move(kids.front());
    child->Size = parent->Size;
    child->Parent = grand;
    *at = std::move(child);
}

void TDockTree::ResetBounds(const TRect& rect) {
    LayoutZone(*root_, rect);
}

void TDockTree::LayoutZone(TDockZone& zone, const TRect& rect) {
    zone.Bounds = rect;
    if (zone.Control) {
        TRect r = rect;
        AdjustDockRect(zone.Control, r);
        zone.Control->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
        return;
    }
    const bool horizontal = zone.Orientation == doHorizontal;
    int pos = horizontal ? rect.Left : rect.Top;
    const int end = horizontal ? rect.Right : rect.Bottom;
    for (std::size_t i = 0; i < zone.Children.size(); ++i) {
        TDockZone& child = *zone.Children[i];
        const int rest = std::max(0, end - pos);
        const int size = i + 1 == zone.Children.size() ? rest : std::min(child.Size, rest);
        const TRect r = horizontal ? TRect{pos, rect.Top, pos + size, rect.Bottom}
                                   : TRect{rect.Left, pos, rect.Right, pos + size};
        LayoutZone(child, r);
        pos += size;
    }
}

void TDockTree::PositionDockRect(TControl* /*client*/, TControl* dropControl, TAlign dropAlign,
                                 TRect& dockRect) {
    const TDockZone* zone = dropControl ? FindZone(dropControl) : nullptr;
    TRect r = zone ? zone->Bounds : site_.ClientRect();
    switch (zone ? dropAlign : alNone) {
    case alLeft:
        r.Right = r.Left + r.Width() / 2;
        break;
    case alRight:
        r.Left = r.Right - r.Width() / 2;
        break;
    case alTop:
        r.Bottom = r.Top + r.Height() / 2;
        break;
    case alBottom:
        r.Top = r.Bottom - r.Height() / 2;
        break;
    default:
        break;
    }
    const TPoint tl = site_.ClientToScreen({r.Left, r.Top});
    dockRect = Bounds(tl.X, tl.Y, r.Width(), r.Height());
}

namespace {

void saveZone(TStream& s, const TDockZone& zone) {
    putU8(s, zone.Control ? 0 : 1);
    putU8(s, zone.Orientation);
    putI32(s, zone.Size);
    if (zone.Control) {
        const std::string& name = zone.Control->Name();
        putU16(s, static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF)));
        put(s, name.data(), static_cast<int>(std::min<std::size_t>(name.size(), 0xFFFF)));
        return;
    }
    putU16(s, static_cast<std::uint16_t>(zone.Children.size()));
    for (const auto& c : zone.Children)
        saveZone(s, *c);
}

} // namespace

void TDockTree::SaveToStream(TStream& stream) const {
    put(stream, kMagic, 4);
    putU16(stream, kVersion);
    putI32(stream, site_.ClientWidth());
    putI32(stream, site_.ClientHeight());
    saveZone(stream, *root_);
}

int TDockTree::MaxExtent() {
    TRect all;
    for (const TScreen::TMonitor& m : Screen().Monitors()) {
        all.Left = std::min(all.Left, m.Bounds.Left);
        all.Top = std::min(all.Top, m.Bounds.Top);
        all.Right = std::max(all.Right, m.Bounds.Right);
        all.Bottom = std::max(all.Bottom, m.Bounds.Bottom);
    }
    return std::max({all.Width(), all.Height(), Screen().Width(), Screen().Height()});
}

void TDockTree::LoadFromStream(TStream& stream) {
    Reader in{stream};
    const int limit = MaxExtent();
    char magic[4];
    in.get(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0) bad("not a dock layout");
    if (const std::uint16_t v = in.u16(); v != kVersion)
        bad("version " + std::to_string(v) + " is not " + std::to_string(kVersion));
    in.extent(limit);
    in.extent(limit);
    std::set<TControl*> seen;
    std::function<std::unique_ptr<TDockZone>(TDockZone*, int)> readZone = [&](TDockZone* parent,
                                                                              int depth) {
        if (depth > kMaxDepth) bad("zones nested too deep");
        auto zone = std::make_unique<TDockZone>();
        zone->Parent = parent;
        const std::uint8_t kind = in.u8();
        const std::uint8_t orientation = in.u8();
        if (kind > 1 || orientation > doVertical) bad("an unknown zone");
        zone->Orientation = static_cast<TDockOrientation>(orientation);
        zone->Size = in.extent(limit);
        if (kind == 0) {
            const std::uint16_t length = in.u16();
            if (length == 0) bad("a zone without a control");
            std::string name(length, '\0');
            in.get(name.data(), length);
            TControl* control = site_.ReloadDockedControl(name);
            if (!control) bad("no control named " + name);
            for (TControl* p = &site_; p; p = p->Parent())
                if (p == control) bad(name + " holds the site");
            if (!seen.insert(control).second) bad(name + " is named twice");
            zone->Control = control;
            return zone;
        }
        const std::uint16_t count = in.u16();
        if (count > kMaxChildren) bad("too many zones");
        for (int i = 0; i < count; ++i)
            zone->Children.push_back(readZone(zone.get(), depth + 1));
        return zone;
    };
    std::unique_ptr<TDockZone> root = readZone(nullptr, 0);
    if (root->Control) bad("a control at the root");
    std::uint8_t extra = 0;
    if (stream.Read(&extra, 1) != 0) bad("data after the layout");

    // Everything checked: the controls come in, then the tree replaces the old one.
    loading_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{loading_};
    std::vector<TControl*> stay;
    for (int i = 0; i < site_.DockClientCount(); ++i)
        if (!seen.count(site_.DockClients(i))) stay.push_back(site_.DockClients(i));
    // Docked while the old tree still lays the site out, so nothing moves a control that is
    // still elsewhere; then the loaded tree takes over.
    for (TControl* c : seen)
        if (c->HostDockSite() != &site_) c->ManualDock(&site_);
    root_ = std::move(root);
    // A control that would not leave its old site has no zone here.
    std::function<void(TDockZone&)> prune = [&](TDockZone& zone) {
        auto& kids = zone.Children;
        kids.erase(std::remove_if(
                       kids.begin(), kids.end(),
                       [&](auto& z) { return z->Control && z->Control->HostDockSite() != &site_; }),
                   kids.end());
        for (auto& k : kids)
            prune(*k);
    };
    prune(*root_);
    loading_ = false;
    for (TControl* c : stay)
        InsertControl(c, alNone, nullptr);
    site_.Realign();
}
