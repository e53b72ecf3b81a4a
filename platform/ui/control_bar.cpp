#include "platform/ui/control_bar.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"

TControlBar::TControlBar(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 100, 50);
    SetDockSite(true);
}

void TControlBar::RegisterProperties(TClassBuilder<TControlBar>& b) {
    b.Add("RowSize", &TControlBar::RowSize, &TControlBar::SetRowSize).Default(26);
    b.Add("AutoSize", &TControlBar::AutoSize, &TControlBar::SetAutoSize).Default(0);
}

void TControlBar::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    Realign();
}

void TControlBar::SetRowSize(int value) {
    value = std::max(1, value);
    if (value == rowSize_) return;
    rowSize_ = value;
    Realign();
}

int TControlBar::RowOf(const TControl* band) const {
    return std::max(0, (band->Top() + rowSize_ / 2) / rowSize_);
}

int TControlBar::RowCount() const {
    int rows = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Visible()) rows = std::max(rows, RowOf(Controls(i)) + 1);
    return rows;
}

void TControlBar::ChildBoundsChanged(TControl* child) {
    TCustomControl::ChildBoundsChanged(child);
    if (arranging_) return;
    lastPlaced_ = child;
    Realign();
}

void TControlBar::ControlsAligned() {
    TCustomControl::ControlsAligned();
    arranging_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{arranging_};
    std::map<int, std::vector<TControl*>> rows;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Visible() && c->Align() == alNone) rows[RowOf(c)].push_back(c);
    }
    for (auto& [row, bands] : rows) {
        std::stable_sort(bands.begin(), bands.end(),
                         [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
        // The band placed last goes first, then the others take the gaps left.
        std::stable_partition(bands.begin(), bands.end(),
                              [this](TControl* c) { return c == lastPlaced_; });
        std::vector<std::pair<int, int>> taken;
        for (TControl* c : bands) {
            int x = std::max(0, c->Left());
            for (bool moved = true; moved;) {
                moved = false;
                for (auto [l, r] : taken)
                    if (x < r && x + c->Width() > l) {
                        x = r;
                        moved = true;
                    }
            }
            taken.emplace_back(x, x + c->Width());
            if (x != c->Left() || c->Top() != row * rowSize_)
                c->SetBounds(x, row * rowSize_, c->Width(), c->Height());
        }
    }
    // A bar along the top or bottom takes the height of its rows, so every toolbar shows.
    if (autoSize_ && (Align() == alTop || Align() == alBottom)) {
        const int height = RowCount() * rowSize_;
        if (height != Height()) SetHeight(height);
    }
}

void TControlBar::DoAddDockClient(TControl* client, const TRect& rect) {
    client->SetParent(this);
    client->SetAlign(alNone);
    lastPlaced_ = client;
    client->SetBounds(dropAt_.X, dropAt_.Y, rect.Width(), rect.Height());
    dropAt_ = {};
}

void TControlBar::DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) {
    TCustomControl::DockOver(source, x, y, state, accept);
    if (!source.Control) return;
    // The band would take the pointer's row, from where it was grabbed.
    const int row = std::max(0, y / rowSize_);
    const int left = std::max(0, x - source.GrabOffset.X);
    const TPoint tl = ClientToScreen({left, row * rowSize_});
    source.DockRect = Bounds(tl.X, tl.Y, source.Control->Width(), source.Control->Height());
}

void TControlBar::DockDrop(TDragDockObject& source, int x, int y) {
    const TPoint p = ScreenToClient({source.DockRect.Left, source.DockRect.Top});
    dropAt_ = p;
    if (source.Control && source.Control->HostDockSite() == this) {
        lastPlaced_ = source.Control;
        source.Control->SetBounds(p.X, p.Y, source.Control->Width(), source.Control->Height());
        if (OnDockDrop) OnDockDrop(this, &source, x, y);
        return;
    }
    TCustomControl::DockDrop(source, x, y);
}

void TControlBar::Paint() {
    TCustomControl::Paint();
    // A grab line in front of each band.
    TCanvas& c = *Canvas();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* b = Controls(i);
        if (!b->Visible() || b->Left() < 3) continue;
        c.Pen().SetColor(clBtnShadow);
        c.MoveTo(b->Left() - 3, b->Top() + 2);
        c.LineTo(b->Left() - 3, b->Top() + b->Height() - 2);
    }
}
