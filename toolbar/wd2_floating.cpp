#include "toolbar/wd2_floating.h"

#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/overlay.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_dockable.h"
#include "toolbar/wd2_theme_utils.h"

int WdFloatingSizingHitTest(int x, int y, TSize windowSize, TPoint border, int captionHeight,
                            bool eightCorners) {
    const int w = windowSize.cx, h = windowSize.cy;
    if (x < 0 || y < 0 || x >= w || y >= h) return HTNOWHERE;
    const bool left = x < border.X;
    const bool right = x >= w - border.X - 1;
    const bool top = y < border.Y;
    const bool bottom = y >= h - border.Y - 1;
    if (!eightCorners) {
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        return HTNOWHERE;
    }
    // Within this many pixels of a strip's end, the strip sizes the corner.
    const int n = captionHeight + border.X - 1;
    auto along = [&](int v, int extent, int start, int end, int middle) {
        if (v < n) return start;
        if (v >= extent - n) return end;
        return middle;
    };
    if (left) return along(y, h, HTTOPLEFT, HTBOTTOMLEFT, HTLEFT);
    if (right) return along(y, h, HTTOPRIGHT, HTBOTTOMRIGHT, HTRIGHT);
    if (top) return along(x, w, HTTOPLEFT, HTTOPRIGHT, HTTOP);
    if (bottom) return along(x, w, HTBOTTOMLEFT, HTBOTTOMRIGHT, HTBOTTOM);
    return HTNOWHERE;
}

TRect WdSizeTrackRect(const TRect& start, int side, TPoint travel, TPoint minSize, TPoint maxSize) {
    TRect r = start;
    const bool horizontal = side != 2 && side != 5;
    const bool leftEdge = side == 0 || side == 3 || side == 6;
    const bool vertical = side >= 2;
    const bool topEdge = side == 2 || side == 3 || side == 4;
    if (horizontal) {
        int& edge = leftEdge ? r.Left : r.Right;
        edge += travel.X;
        auto fit = [&](int width) {
            if (leftEdge)
                r.Left = r.Right - width;
            else
                r.Right = r.Left + width;
        };
        if (r.Width() < minSize.X) fit(minSize.X);
        if (maxSize.X > 0 && r.Width() > maxSize.X) fit(maxSize.X);
    }
    if (vertical) {
        int& edge = topEdge ? r.Top : r.Bottom;
        edge += travel.Y;
        auto fit = [&](int height) {
            if (topEdge)
                r.Top = r.Bottom - height;
            else
                r.Bottom = r.Top + height;
        };
        if (r.Height() < minSize.Y) fit(minSize.Y);
        if (maxSize.Y > 0 && r.Height() > maxSize.Y) fit(maxSize.Y);
    }
    return r;
}

// ---- TWdFloatingWindowParent
// ----------------------------------------------------------------------

TWdFloatingWindowParent::TWdFloatingWindowParent(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    // Declining the focus stands for the answer "no activation" to a click.
    SetNoActivate(true);
    SetShowHint(true);
}

TWdFloatingWindowParent::~TWdFloatingWindowParent() {
    if (dockableWindow_ && dockableWindow_->FloatParent() == this)
        dockableWindow_->RemoveFreeNotification(this);
}

void TWdFloatingWindowParent::SetParentForm(TCustomForm* value) {
    if (value == parentForm_) return;
    if (parentForm_) parentForm_->RemoveFreeNotification(this);
    parentForm_ = value;
    if (parentForm_) parentForm_->FreeNotification(this);
}

void TWdFloatingWindowParent::SetDockableWindow(TWdCustomDockableWindow* value) {
    dockableWindow_ = value;
    RecalcFrame();
}

void TWdFloatingWindowParent::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == parentForm_) parentForm_ = nullptr;
    TForm::Notification(component, operation);
}

void TWdFloatingWindowParent::SetBounds(int left, int top, int width, int height) {
    const TPoint before{Left(), Top()};
    TForm::SetBounds(left, top, width, height);
    if (dockableWindow_ && (Left() != before.X || Top() != before.Y))
        dockableWindow_->WindowMoved(true);
}

void TWdFloatingWindowParent::MouseActivate() {
    if (HasState(csDesigning)) return;
    BringToFront();
    if (!dockableWindow_ || dockableWindow_->FloatingMode() != fmOnTopOfParentForm ||
        !dockableWindow_->ActivateParent() || Active())
        return;
    if (TCustomForm* top = dockableWindow_->TopForm()) top->ActivateWindow();
}

// ---- Geometry

TPoint TWdFloatingWindowParent::BorderSize() const {
    TPoint size;
    if (dockableWindow_) dockableWindow_->FloatingBorderSizeOf(size);
    return size;
}

int TWdFloatingWindowParent::CaptionHeight() const {
    return SystemProfile().SmallCaptionHeight;
}

TPoint TWdFloatingWindowParent::FloatingNCSize() const {
    if (!dockableWindow_) return {0, 0};
    return dockableWindow_->FloatingNCSizeOf();
}

TRect TWdFloatingWindowParent::CaptionRect(bool lessCloseButton) const {
    const TPoint b = BorderSize();
    const int ch = CaptionHeight();
    TRect r{b.X, b.Y, b.X + ClientWidth(), b.Y + ch - 1};
    if (lessCloseButton && dockableWindow_ && dockableWindow_->CloseButton()) r.Right -= ch - 1;
    return r;
}

TRect TWdFloatingWindowParent::CloseButtonRect() const {
    TRect r = CaptionRect(false);
    r.Left = r.Right - CaptionHeight() + 1;
    return r;
}

void TWdFloatingWindowParent::RecalcFrame() {
    const TPoint b = BorderSize();
    const int ch = dockableWindow_ && dockableWindow_->ShowCaption() ? CaptionHeight() : 0;
    SetNonClientBorders({b.X, b.Y + ch, b.X, b.Y});
}

// ---- Painting

void TWdFloatingWindowParent::PaintNonClient(TCanvas& canvas) {
    PaintFrameParts(canvas, wdfpAll);
}

void TWdFloatingWindowParent::PaintFrameParts(TCanvas& canvas, unsigned parts) {
    const TRect whole{0, 0, Width(), Height()};
    if (parts & wdfpFrame) {
        TRect e = whole;
        DrawEdge(canvas, e, EDGE_RAISED, BF_RECT);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(InflatedRect(whole, -2, -2));
    }
    if (!dockableWindow_ || !dockableWindow_->ShowCaption()) return;
    const bool closeButton = dockableWindow_->CloseButton();
    const bool active = !dockableWindow_->InactiveCaption;
    const bool gradient = SystemProfile().GradientCaptions;
    const TColor captionColor = active ? clActiveCaption : clInactiveCaption;
    const TColor gradientColor = active ? clGradientActiveCaption : clGradientInactiveCaption;
    if (parts & wdfpCaption) {
        const TRect r = CaptionRect(true);
        if (gradient)
            GradientRect(canvas, r, captionColor, gradientColor, gdHorizontal);
        else {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(captionColor);
            canvas.FillRect(r);
        }
        TRect text{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
        const TFontData keep = canvas.Font().Data();
        canvas.Font().SetColor(active ? clCaptionText : clInactiveCaptionText);
        TFontStyles bold = canvas.Font().Style();
        bold.Include(fsBold);
        canvas.Font().SetStyle(bold);
        canvas.Brush().SetStyle(bsClear);
        DrawText(canvas, dockableWindow_->Caption(), text,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        canvas.Font().SetData(keep);
        // The line between the caption and the client area.
        const TRect full = CaptionRect(false);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect({full.Left, full.Bottom, full.Right, full.Bottom + 1});
    }
    if (closeButton && (parts & wdfpCloseButton)) {
        const TRect close = CloseButtonRect();
        const TRect button{close.Left, close.Top + 2, close.Right - 2, close.Bottom - 2};
        canvas.SaveClip();
        canvas.ExcludeClipRect(button);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(gradient ? gradientColor : captionColor);
        canvas.FillRect(close);
        canvas.RestoreClip();
        DrawFrameControl(canvas, button, DFC_CAPTION,
                         DFCS_CAPTIONCLOSE | (CloseButtonDown ? DFCS_PUSHED : 0));
    }
}

// ---- Hit testing and the mouse

int TWdFloatingWindowParent::NonClientHitTest(int x, int y) const {
    const int base = TForm::NonClientHitTest(x, y);
    if (base == HTCLIENT || base == HTNOWHERE || !dockableWindow_) return base;
    if (dockableWindow_->ShowCaption() && RectContains(CaptionRect(false), x, y)) {
        if (dockableWindow_->CloseButton() && RectContains(CloseButtonRect(), x, y))
            return HitFloatingCloseButton;
        return HitCaption;
    }
    if (!dockableWindow_->Resizable()) return HTNOWHERE;
    return WdFloatingSizingHitTest(x, y, {Width(), Height()}, BorderSize(), CaptionHeight(),
                                   dockableWindow_->ResizeStyles & wdrsEightCornerSizing);
}

void TWdFloatingWindowParent::NonClientMouseMove(int hitCode, TShiftState, int, int) {
    if (!MouseCapture()) return;
    const bool down = hitCode == HitFloatingCloseButton;
    if (down != CloseButtonDown) {
        CloseButtonDown = down;
        InvalidateNonClient();
    }
}

void TWdFloatingWindowParent::NonClientMouseDown(TMouseButton button, int hitCode,
                                                 TShiftState shift, int x, int y) {
    MouseActivate();
    if (button != mbLeft || !dockableWindow_) return;
    if (hitCode >= HTLEFT && hitCode <= HTBOTTOMRIGHT) {
        if (dockableWindow_->Resizable()) RunSizeLoop(hitCode - HTLEFT);
    } else if (hitCode == HitFloatingCloseButton) {
        CloseButtonDown = true;
        SetMouseCapture(true);
        InvalidateNonClient();
    } else if (hitCode == HitCaption) {
        if (shift & ShiftBit(ssDouble)) {
            dockableWindow_->DoubleClick();
            return;
        }
        const TBorderWidths b = NonClientBorders();
        dockableWindow_->BeginMoving({x - b.Left, y - b.Top});
    }
}

void TWdFloatingWindowParent::NonClientMouseUp(TMouseButton button, int hitCode, TShiftState, int x,
                                               int y) {
    if (!dockableWindow_) return;
    if (button == mbRight) {
        const TBorderWidths b = NonClientBorders();
        dockableWindow_->ContextMenuAt(ClientToScreen({x - b.Left, y - b.Top}));
        return;
    }
    if (button != mbLeft || !MouseCapture()) return;
    SetMouseCapture(false);
    const bool wasDown = CloseButtonDown;
    CloseButtonDown = false;
    InvalidateNonClient();
    if (wasDown && hitCode == HitFloatingCloseButton) dockableWindow_->Close();
}

TCursor TWdFloatingWindowParent::CursorAt(int hitCode, int x, int y) {
    switch (hitCode) {
    case HTLEFT:
    case HTRIGHT:
        return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
        return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return crSizeNESW;
    default:
        return TForm::CursorAt(hitCode, x, y);
    }
}

bool TWdFloatingWindowParent::DialogKey(std::uint16_t key, TShiftState shift) {
    const TShiftState keys = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    if (key == VK_ESCAPE && !(shift & keys) && parentForm_) {
        if (parentForm_->CanFocus()) parentForm_->SetFocus();
        return true;
    }
    return TForm::DialogKey(key, shift);
}

void TWdFloatingWindowParent::WindowCloseRequested() {
    TCustomForm* top = dockableWindow_ ? dockableWindow_->TopForm() : parentForm_;
    if (top && top != this) top->Close();
}

// ---- Floating resize

void TWdFloatingWindowParent::RunSizeLoop(int side) {
    TWdCustomDockableWindow* w = dockableWindow_;
    if (!w || !w->Floating() || w->Parent() != this) return;
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    w->SizeLimits(minW, minH, maxW, maxH);
    const TPoint nc{Width() - w->Width(), Height() - w->Height()};
    const TPoint minSize{minW + nc.X, minH + nc.Y};
    const TPoint maxSize{maxW > 0 ? maxW + nc.X : 0, maxH > 0 ? maxH + nc.Y : 0};

    w->SizingStarted(side);
    struct Ended {
        TWdCustomDockableWindow* w;
        TWdFreeWatch life;
        ~Ended() {
            if (!life.Freed()) w->SizingEnded();
        }
    } ended{w, TWdFreeWatch(w)};

    FlushPaintMessages();
    const bool smooth = w->SmoothDrag();
    std::unique_ptr<TOverlay> overlay;
    const TPoint b = BorderSize();
    const TSize frame{b.X, b.Y};
    const TRect start = BoundsRect();
    TRect current = start;
    if (!smooth) {
        overlay = std::make_unique<TOverlay>();
        XorHalftoneFrame(*overlay, &start, nullptr, frame, frame);
    }
    const TWdFreeWatch life(this);
    auto apply = [&](const TRect& r) {
        w->BeginArrange();
        struct Unlock {
            TWdCustomDockableWindow* w;
            ~Unlock() { w->EndArrange(); }
        } unlock{w};
        w->SizingAccept();
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
        w->SetBounds(0, 0, ClientWidth(), ClientHeight());
    };
    const TPoint startCursor = GetCursorPos();
    TPoint previous = startCursor;
    bool accepted = false;
    TTrackingLoop loop(this);
    loop.Run([&](const TTrackEvent& e) -> TTrackResult {
        switch (e.Kind) {
        case teKeyDown:
            if (e.Key == VK_ESCAPE) loop.End();
            return trEat;
        case teKeyUp:
        case teChar:
            return trEat;
        case teMouseMove: {
            if (e.ScreenPos == previous) return trEat;
            previous = e.ScreenPos;
            TRect r = WdSizeTrackRect(
                start, side, {e.ScreenPos.X - startCursor.X, e.ScreenPos.Y - startCursor.Y},
                minSize, maxSize);
            w->SizingTrack(r, start);
            if (smooth)
                apply(r);
            else
                XorHalftoneFrame(*overlay, &r, &current, frame, frame);
            current = r;
            return trEat;
        }
        case teMouseDown:
            if (e.Button == mbLeft) loop.End();
            return trEat;
        case teMouseUp:
            if (e.Button == mbLeft) {
                accepted = true;
                loop.End();
            }
            return trEat;
        default:
            return trDispatch;
        }
    });
    if (life.Freed()) return;
    if (!smooth) {
        overlay->Clear();
        if (accepted) apply(current);
    }
    w->MoveOnScreen(true);
}
