#include "controls/lx_tab_buttons.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/lx_grafx.h"
#include "controls/lx_tab_layout.h"
#include "controls/lx_tabs.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/menus.h"

// ---- Sizes and places ----------------------------------------------------------------------

TRect StripButtonBounds(const TLxTabLayout& layout, TLxStripButton button) {
    const TLxTabLayoutOptions& o = layout.Options;
    const bool hasTabs = !layout.Tabs.empty();
    const bool closeShown = o.ShowCloseButton && hasTabs;
    const bool menuShown = o.ShowMenuButton && hasTabs;
    if ((button == sbCloseButton && !closeShown) || (button == sbMenuButton && !menuShown))
        return {};
    const int length = layout.ButtonLength();
    const int along = button == sbScroller ? 2 * length - 1 : length;
    const int across = layout.ButtonThickness();
    const bool vertical = layout.VerticalStrip();
    const int w = vertical ? across : along;
    const int h = vertical ? along : across;
    int k = 0;
    if (button > sbCloseButton && closeShown) k += length + 2;
    if (button > sbMenuButton && menuShown) k += length + 2;

    const TRect a = layout.TabArea();
    const int m = o.Margin;
    const bool standard = o.TabSequence == tsStandard;
    int left = 0;
    int top = 0;
    switch (o.TabOrientation) {
    case toTop:
        left = standard ? a.Right - w - m - k + (o.ShowShadow ? -1 : 1) : a.Left + m + k;
        top = a.Bottom - h - 2;
        break;
    case toBottom:
        left = standard ? a.Right - w - m + 1 - k : a.Left + m + k;
        top = a.Top + 2;
        break;
    case toLeft:
        left = a.Right - w - 2;
        top = standard ? a.Top + m + k : a.Bottom - h - m + 1 - k;
        break;
    case toRight:
        left = a.Left + 2;
        top = standard ? a.Bottom - h - m + 1 - k : a.Top + m + k;
        break;
    }
    return Bounds(left, top, w, h);
}

void PlaceTabStripButtons(TLxCustomTabControl& control, const TLxTabLayout& layout) {
    if (control.HasState(csLoading)) return;
    const auto place = [](TControl* button, const TRect& r) {
        button->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    };
    if (TControl* b = control.CloseButton()) place(b, StripButtonBounds(layout, sbCloseButton));
    if (TControl* b = control.MenuButton()) place(b, StripButtonBounds(layout, sbMenuButton));
    if (TLxTabScroller* s = control.Scroller()) {
        s->SetOrientation(layout.VerticalStrip() ? orVertical : orHorizontal);
        TRect r = StripButtonBounds(layout, sbScroller);
        // Out of sight rather than hidden, so that its size stays.
        if (!layout.ScrollingNeeded())
            r = Bounds(-r.Width() - 1, -r.Height() - 1, r.Width(), r.Height());
        place(s, r);
    }
}

void DrawStripButtonFace(TCanvas& canvas, const TRect& rect, TColor buttonColor, bool useGradients,
                         bool enabled, bool pressed, bool hot, TColor frameColor) {
    canvas.Pen().SetColor(frameColor);
    if (enabled && useGradients) {
        TColor light = LightenColor(buttonColor, 20);
        TColor dark = DarkenColor(buttonColor, 20);
        if (pressed) {
            light = DarkenColor(light, 30);
            dark = DarkenColor(dark, 30);
        } else if (hot) {
            light = LightenColor(light, 30);
            dark = LightenColor(dark, 30);
        }
        FillGradient(canvas, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1},
                     gdHorizontalEnd, light, dark);
        canvas.Brush().SetStyle(bsClear);
    } else {
        TColor fill = clBtnShadow;
        if (!enabled)
            fill = LightenColor(clBtnShadow, 30);
        else if (pressed)
            fill = DarkenColor(buttonColor, 30);
        else if (hot)
            fill = LightenColor(buttonColor, 30);
        else
            fill = buttonColor;
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(fill);
    }
    canvas.Rectangle(rect);
    canvas.Brush().SetStyle(bsSolid);
}

namespace {

TLxCustomTabControl* tabControlOf(TComponent* owner) {
    return dynamic_cast<TLxCustomTabControl*>(owner);
}

void faceOf(TCanvas& canvas, const TRect& rect, const TLxCustomTabControl* tc, bool enabled,
            bool pressed, bool hot, TColor frameColor) {
    DrawStripButtonFace(canvas, rect, tc ? tc->ButtonColor() : clBtnFace,
                        tc ? tc->UseGradients() : true, enabled, pressed, hot, frameColor);
}

} // namespace

// ---- TLxTabStripButton ---------------------------------------------------------------------

TLxTabStripButton::TLxTabStripButton(TComponent* owner)
    : TCustomControl(owner), tabControl_(tabControlOf(owner)) {
    SetTabStop(false);
}

void TLxTabStripButton::SetFrameColor(TColor value) {
    frameColor_ = value;
    Invalidate();
}

bool TLxTabStripButton::InsidePress(int x, int y) const {
    return RectContains(ClientRect(), x, y);
}

void TLxTabStripButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    pressing_ = true;
    inside_ = true;
    Invalidate();
    SetMouseCapture(true);
    Pressed(x, y);
}

void TLxTabStripButton::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (pressing_) {
        const bool now = InsidePress(x, y);
        if (now != inside_) {
            inside_ = now;
            Invalidate();
        }
    } else if (!mouseOver_) {
        // The window system's enter notice can be missed while another control held the mouse.
        if (RectContains(ClientRect(), x, y))
            MouseEnter();
        else
            MouseLeave();
    }
}

void TLxTabStripButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    SetMouseCapture(false);
    pressing_ = false;
    Released();
    if (inside_) {
        inside_ = false;
        Action();
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TLxTabStripButton::MouseEnter() {
    if (!HasState(csDesigning)) {
        mouseOver_ = true;
        Invalidate();
    }
    TCustomControl::MouseEnter();
}

void TLxTabStripButton::MouseLeave() {
    if (!HasState(csDesigning)) {
        mouseOver_ = false;
        Invalidate();
    }
    TCustomControl::MouseLeave();
}

// ---- TLxTabScroller ------------------------------------------------------------------------

TLxTabScroller::TLxTabScroller(TComponent* owner) : TLxTabStripButton(owner) {}

TLxTabScroller::~TLxTabScroller() = default;

void TLxTabScroller::SetOrientation(TOrientation value) {
    if (value == orientation_) return;
    orientation_ = value;
    Invalidate();
}

int TLxTabScroller::HalfAt(int x, int y) const {
    if (orientation_ == orHorizontal) return x >= Width() / 2 ? 1 : 0;
    return y <= Height() / 2 ? 1 : 0;
}

bool TLxTabScroller::InsidePress(int x, int y) const {
    return RectContains(ClientRect(), x, y) && HalfAt(x, y) == pressedHalf_;
}

void TLxTabScroller::MouseMove(TShiftState shift, int x, int y) {
    TLxTabStripButton::MouseMove(shift, x, y);
    const int hot = !pressing_ && RectContains(ClientRect(), x, y) ? HalfAt(x, y) : -1;
    if (hot != hotHalf_) {
        hotHalf_ = hot;
        Invalidate();
    }
}

void TLxTabScroller::Pressed(int x, int y) {
    pressedHalf_ = HalfAt(x, y);
    if (!timer_) timer_ = std::make_unique<TTickTimer>();
    timer_->Start(initialDelay_, false, [this] { Tick(); });
}

void TLxTabScroller::Tick() {
    timer_->Start(repeatInterval_, false, [this] { Tick(); });
    if (!inside_ || !MouseCapture()) return;
    try {
        Fire();
    } catch (...) {
        timer_->Stop();
        throw;
    }
}

void TLxTabScroller::Fire() {
    const TNotifyEvent& event = pressedHalf_ == 1 ? OnUpRightClick : OnDownLeftClick;
    if (event) event(this);
}

void TLxTabScroller::Released() {
    if (timer_) timer_->Stop();
}

void TLxTabScroller::Action() {
    Fire();
}

void TLxTabScroller::Paint() {
    TCanvas& canvas = *Canvas();
    const int w = Width();
    const int h = Height();
    TRect halves[2];
    if (orientation_ == orHorizontal) {
        halves[0] = {0, 0, w / 2 + 1, h};
        halves[1] = {w - w / 2 - 1, 0, w, h};
    } else {
        halves[0] = {0, h - h / 2 - 1, w, h};
        halves[1] = {0, 0, w, h / 2 + 1};
    }
    // Which half moves forward depends on the way the tabs run.
    bool downLeftForward = true;
    bool backEnabled = true;
    bool forwardEnabled = true;
    if (tabControl_) {
        downLeftForward = (tabControl_->TabOrientation() == toRight) ==
                          (tabControl_->TabSequence() == tsStandard);
        backEnabled = tabControl_->FirstShownTab() > 0;
        forwardEnabled = !tabControl_->IsTabFullyShown(tabControl_->LastVisibleTab());
    }
    const TColor frame = LightenColor(frameColor_, 30);
    for (int half = 0; half < 2; ++half) {
        const bool forward = (half == 0) == downLeftForward;
        const bool enabled = forward ? forwardEnabled : backEnabled;
        const bool pressed = pressing_ && inside_ && pressedHalf_ == half;
        const bool hot = mouseOver_ && hotHalf_ == half;
        faceOf(canvas, halves[half], tabControl_, enabled, pressed, hot, frame);
        const int direction =
            orientation_ == orHorizontal ? (half == 0 ? 2 : 3) : (half == 0 ? 1 : 0);
        DrawArrow(canvas, halves[half], 0, enabled, direction);
    }
}

// ---- TLxTabControlCloseButton --------------------------------------------------------------

TLxTabControlCloseButton::TLxTabControlCloseButton(TComponent* owner) : TLxTabStripButton(owner) {}

void TLxTabControlCloseButton::Action() {
    if (OnClose) OnClose(this);
}

void TLxTabControlCloseButton::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    const bool pressed = pressing_ && inside_;
    faceOf(canvas, r, tabControl_, true, pressed, mouseOver_, LightenColor(frameColor_, 30));
    TRect glyph = r;
    if (pressed) glyph = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    DrawCloseGlyph(canvas, glyph, 0, true);
}

// ---- TLxTabMenuButton ----------------------------------------------------------------------

TLxTabMenuButton::TLxTabMenuButton(TComponent* owner)
    : TLxTabStripButton(owner), menu_(new TPopupMenu(this)) {}

TLxTabMenuButton::~TLxTabMenuButton() = default;

void TLxTabMenuButton::DisplayMenu() {
    TMenuItem* root = menu_->Items();
    while (root->Count() > 0)
        delete root->Items(root->Count() - 1);
    TLxCustomTabControl* tc = tabControl_;
    if (!tc) return;
    // The items' image indexes point into the tabs' own list.
    menu_->SetImages(tc->Images());

    struct Entry {
        std::string caption;
        int index;
    };
    std::vector<Entry> entries;
    const TLxTabDataList& tabs = tc->Tabs();
    for (int i = 0; i < tabs.Count(); ++i)
        if (tabs[i]->Visible) entries.push_back({tabs[i]->Caption, i});
    if (tc->SortTabMenu())
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return AnsiCompareText(a.caption, b.caption) < 0;
        });

    for (const Entry& e : entries) {
        const TLxTabData& tab = *tabs[e.index];
        auto* item = new TMenuItem(nullptr); // the menu's item tree frees it
        item->SetCaption(e.caption);
        item->SetEnabled(tab.Enabled);
        item->SetChecked(e.index == tc->TabIndex());
        item->SetImageIndex(!tab.Enabled && tab.DisabledIndex != -1 ? tab.DisabledIndex
                                                                    : tab.ImageIndex);
        item->SetTag(e.index);
        item->OnClick = [tc](TObject* sender) {
            tc->SetTabIndex(static_cast<TMenuItem*>(sender)->Tag());
        };
        root->Add(item);
    }

    const bool standard = tc->TabSequence() == tsStandard;
    TPoint corner;
    TPopupAlignment alignment = paLeft;
    switch (tc->TabOrientation()) {
    case toTop:
        corner = standard ? TPoint{Width() - 1, Height()} : TPoint{0, Height()};
        alignment = standard ? paRight : paLeft;
        break;
    case toLeft:
        corner = {Width(), 0};
        break;
    case toBottom:
        corner = standard ? TPoint{Width(), 0} : TPoint{0, 0};
        alignment = standard ? paRight : paLeft;
        break;
    case toRight:
        alignment = paRight;
        break;
    }
    const TPoint p = ClientToScreen(corner);
    menu_->SetAlignment(alignment);
    menu_->SetPopupComponent(this);
    menu_->Popup(p.X, p.Y);
}

void TLxTabMenuButton::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    faceOf(canvas, r, tabControl_, true, pressing_ && inside_, mouseOver_,
           LightenColor(frameColor_, 30));
    int direction = 1;
    if (tabControl_) {
        switch (tabControl_->TabOrientation()) {
        case toTop:
            direction = 1;
            break;
        case toLeft:
            direction = 3;
            break;
        case toBottom:
            direction = 0;
            break;
        case toRight:
            direction = 2;
            break;
        }
    }
    DrawArrow(canvas, r, 0, true, direction);
}

// ---- TLxActiveTabCloseButton ---------------------------------------------------------------

TLxActiveTabCloseButton::TLxActiveTabCloseButton(TComponent* owner)
    : TCustomLabel(owner), tabControl_(tabControlOf(owner)) {
    SetAutoSize(false);
    SetShowAccelChar(false);
    SetTransparent(true);
    SetBounds(0, 0, 0, 0);
}

void TLxActiveTabCloseButton::SetFrameColor(TColor value) {
    frameColor_ = value;
    Invalidate();
}

void TLxActiveTabCloseButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomLabel::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    pressing_ = true;
    inside_ = true;
    Invalidate();
}

void TLxActiveTabCloseButton::MouseMove(TShiftState shift, int x, int y) {
    TCustomLabel::MouseMove(shift, x, y);
    if (pressing_) {
        const bool now = RectContains(ClientRect(), x, y);
        if (now != inside_) {
            inside_ = now;
            Invalidate();
        }
    } else if (!mouseOver_) {
        if (RectContains(ClientRect(), x, y))
            MouseEnter();
        else
            MouseLeave();
    }
}

void TLxActiveTabCloseButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    pressing_ = false;
    if (inside_) {
        inside_ = false;
        if (OnClose) OnClose(this);
        Invalidate();
        // Closing may have moved the tab and with it this button.
        if (mouseOver_ && !RectContains(ClientRect(), x, y)) MouseLeave();
    }
    TCustomLabel::MouseUp(button, shift, x, y);
}

void TLxActiveTabCloseButton::MouseEnter() {
    if (!HasState(csDesigning)) {
        mouseOver_ = true;
        Invalidate();
    }
    TCustomLabel::MouseEnter();
}

void TLxActiveTabCloseButton::MouseLeave() {
    if (!HasState(csDesigning)) {
        mouseOver_ = false;
        Invalidate();
    }
    TCustomLabel::MouseLeave();
}

void TLxActiveTabCloseButton::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    if (mouseOver_) faceOf(canvas, r, tabControl_, true, pressing_ && inside_, true, frameColor_);
    const TColor glyph =
        mouseOver_ && tabControl_ ? tabControl_->TabColors()->HighlightBar() : frameColor_;
    DrawXGlyph(canvas, r, glyph);
}
