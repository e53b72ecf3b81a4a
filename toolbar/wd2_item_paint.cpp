// How a view paints its viewers and how each viewer paints its item in the classic look:
// button frames, menu highlights, check cells, images, captions, shortcuts and arrows.

#include <string>

#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/control.h"
#include "platform/ui/image_list.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_paint_helpers.h"
#include "toolbar/wd2_view.h"

namespace {

using namespace wdpaint;

// A viewer paints at (0, 0). Painted straight onto the view's canvas it is replayed at its
// bounds, and the dither must start where the item starts, as if the origin had moved there:
// DrawItem sets the phase for the duration of Paint.
thread_local TPoint gDitherPhase;

class TDitherPhaseScope {
public:
    explicit TDitherPhaseScope(TPoint phase) : previous_(gDitherPhase) { gDitherPhase = phase; }
    ~TDitherPhaseScope() { gDitherPhase = previous_; }
    TDitherPhaseScope(const TDitherPhaseScope&) = delete;
    TDitherPhaseScope& operator=(const TDitherPhaseScope&) = delete;

private:
    TPoint previous_;
};

void fillDither(TCanvas& canvas, const TRect& r) {
    FillDithered(canvas, r, gDitherPhase.X, gDitherPhase.Y);
}

TColor windowColor(const TWdView& view) {
    return view.Window() ? view.Window()->Color() : clBtnFace;
}

void drawEdge(TCanvas& canvas, TRect r, unsigned edge, unsigned flags) {
    DrawEdge(canvas, r, edge, flags);
}

bool hasOption(const TWdCustomItem& item, TWdItemOption option) {
    return (item.EffectiveOptions() & OptionBit(option)) != 0;
}

// The caption and shortcut rectangle of a menu item: a cell exactly 4 taller than the text
// loses its bottom pixel so the text sits as the system's menus place it.
TRect menuTextRect(TRect r, const TTextMetric& tm) {
    if (r.Height() - (tm.Height + tm.ExternalLeading) == 4) r.Bottom -= 1;
    r.Top += tm.ExternalLeading;
    return r;
}

} // namespace

// ---- View

void TWdView::DrawAll(TCanvas& canvas) {
    EnsurePositions();
    TWdItemViewer* last = (State & vfPaintInOrder) ? nullptr : selected_;
    for (int i = 0; i < ViewerCount(); ++i) {
        TWdItemViewer* viewer = Viewers(i);
        if (viewer != last) DrawItem(viewer, canvas, false);
    }
    if (last) DrawItem(last, canvas, false);
    State &= static_cast<std::uint8_t>(~vfPaintInOrder);
}

void TWdView::DrawItem(TWdItemViewer* viewer, TCanvas& canvas, bool offScreen) {
    EnsurePositions();
    if (viewer->State & vsRepaintOffScreen) {
        viewer->State &= static_cast<std::uint8_t>(~vsRepaintOffScreen);
        offScreen = true;
    }
    const TRect r = viewer->BoundsRect;
    if (!viewer->Show || r.IsEmpty() || dynamic_cast<TWdControlItem*>(viewer->Item())) return;

    const bool isSelected = viewer == selected_;
    const bool isPushed = isSelected && (viewer == openViewer_ || (HoverOnSelected && Pressing));
    const bool ts = viewer->HasToolbarStyle();
    const bool selectedMenuItem = isSelected && !ts;

    TRegion clip;
    if (canvas.GetClipRegion(clip) && !clip.Intersects(r)) return;

    // The viewer draws at (0, 0) on a surface of its own size: a bitmap holding the background
    // under the item, or a recording replayed at the item's place, clipped to it.
    std::unique_ptr<TBitmap> bitmap;
    std::unique_ptr<TRecordingCanvas> recording;
    TCanvas* target;
    if (offScreen) {
        bitmap = std::make_unique<TBitmap>(r.Width(), r.Height());
        target = &bitmap->Canvas();
        // What the window shows under the item: its own background, patterns included.
        if (TWinControl* window = Window()) {
            window->PaintBackground(*target, r);
        } else {
            target->Brush().SetColor(windowColor(*this));
            target->FillRect({0, 0, r.Width(), r.Height()});
        }
    } else {
        recording = std::make_unique<TRecordingCanvas>(
            r.Width(), r.Height(), canvas.PixelsPerInchX(), canvas.PixelsPerInchY());
        target = recording.get();
    }
    TCanvas& dc = *target;

    if (selectedMenuItem)
        dc.Brush().SetColor(FlatMenusOn() ? clMenuHighlight : clHighlight);
    else
        dc.Brush().SetStyle(bsClear);
    dc.SetFont(GetFont());

    bool embossed = false;
    TWdCustomItem* item = viewer->Item();
    if (item->Enabled()) {
        dc.Font().SetColor(selectedMenuItem ? clHighlightText : ts ? clBtnText : clMenuText);
    } else {
        dc.Font().SetColor(clGrayText);
        const TColor background = windowColor(*this);
        if (ts)
            embossed = true;
        else if (isSelected)
            embossed = SameRGB(background, clGrayText);
        else
            embossed = SameRGB(background, clBtnFace) || SameRGB(background, clGrayText);
    }

    {
        const TDitherPhaseScope phase(offScreen ? TPoint{0, 0} : TPoint{r.Left & 1, r.Top & 1});
        viewer->Paint(dc, {0, 0, r.Width(), r.Height()}, isSelected, isPushed, embossed);
    }
    if (offScreen)
        canvas.Draw(r.Left, r.Top, *bitmap);
    else
        recording->Recording().Play(canvas, r);
}

// ---- Viewer

void TWdItemViewer::DrawCaption(TCanvas& canvas, const TRect& r, unsigned format, bool embossed,
                                const std::string& text) {
    auto draw = [&](TRect box) {
        if (IsRotated())
            PaintRotatedText(canvas, text, box, format);
        else
            DrawText(canvas, text, box, format);
    };
    if (!embossed) {
        draw(r);
        return;
    }
    const TColor saved = canvas.Font().Color();
    canvas.Font().SetColor(clBtnHighlight);
    draw(OffsetRect(r, 1, 1));
    canvas.Font().SetColor(clBtnShadow);
    draw(r);
    canvas.Font().SetColor(saved);
}

void TWdItemViewer::Paint(TCanvas& canvas, const TRect& clientRect, bool isSelected, bool isPushed,
                          bool embossed) {
    TWdCustomItem& item = *Item();
    TWdView& view = *View();
    TRect r = clientRect;
    const bool ts = HasToolbarStyle();
    const bool enabled = item.Enabled() || view.Customizing();
    const bool selectedEnabled = isSelected && enabled;
    const bool submenu = (item.ItemStyle() & styHasSubmenu) != 0;
    const bool combo = submenu && (item.ItemStyle() & stySplitButton) != 0;
    const bool dropdownArrow = submenu && !combo && hasOption(item, wdoDropdownArrow);
    const bool checked = item.Checked();
    const bool designing = (item.ComponentState() & csDesigning) != 0;
    const bool vertical = view.Orientation() == vorVertical;
    const int cw = kMenuCheckWidth, ch = kMenuCheckHeight;
    TImageList* list = ImageList();
    const bool showImage = ImageVisible() && list;
    const bool imageAbove = IsRotated() || hasOption(item, wdoImageAboveCaption);
    const int imageColumn =
        !ts && list ? MulDiv(list->Width() + 3, r.Height(), list->Height() + 3) : r.Height();
    const TColor fontColor = canvas.Font().Color();

    if (ts) {
        TRect arrow{0, 0, 0, 0};
        if (combo) {
            arrow = {r.Right - 11, r.Top, r.Right - 2, r.Bottom};
            r.Right -= 11;
        } else if (dropdownArrow) {
            arrow = vertical ? TRect{0, r.Bottom - 11, r.Right, r.Bottom - 3}
                             : TRect{r.Right - 11, 0, r.Right - 3, r.Bottom};
        }
        if (selectedEnabled || checked || designing) {
            if (combo) {
                drawEdge(canvas, r,
                         (isPushed && view.Pressing) || checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                         BF_RECT);
                if (selectedEnabled || designing)
                    drawEdge(canvas, arrow,
                             isPushed && !view.Pressing ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                             BF_RECT);
            } else {
                drawEdge(canvas, r, isPushed || checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                         BF_RECT);
            }
        }
        if (combo || dropdownArrow) {
            if (isPushed && !combo) arrow = OffsetRect(arrow, 1, 1);
            const bool pointsLeft = vertical && !combo;
            if (embossed) {
                DrawArrowTriangle(canvas, OffsetRect(arrow, 1, 1), pointsLeft, clBtnHighlight);
                DrawArrowTriangle(canvas, arrow, pointsLeft, clBtnShadow);
            } else {
                DrawArrowTriangle(canvas, arrow, pointsLeft, fontColor);
            }
        }
        r = InflatedRect(r, -1, -1);
        if (checked && !selectedEnabled) fillDither(canvas, r);
        r = InflatedRect(r, -1, -1);
        if (checked || (isSelected && isPushed && (!combo || view.Pressing)))
            r = OffsetRect(r, 1, 1);
        if (dropdownArrow) (vertical ? r.Bottom : r.Right) -= 8;
    } else if (isSelected) {
        TRect highlight = r;
        if (showImage || checked) highlight.Left = r.Left + imageColumn + 1;
        if (combo && selectedEnabled) highlight.Right -= cw;
        canvas.FillRect(highlight);
    }

    canvas.Brush().SetStyle(bsClear);
    if (hasOption(item, wdoDefault)) {
        TFontStyles style = canvas.Font().Style();
        style.Include(fsBold);
        canvas.Font().SetStyle(style);
    }
    const TTextMetric tm = canvas.TextMetrics();

    if (CaptionVisible()) {
        unsigned format = 0;
        if (!KeyboardCuesAlwaysOn() && (view.Style & vopHiddenAccels) &&
            !(view.State & vfAccelsShown))
            format |= DT_HIDEPREFIX;
        TRect t = r;
        if (!ts) {
            t = menuTextRect(r, tm);
            t.Left += imageColumn + 3;
            DrawCaption(canvas, t, format | DT_SINGLELINE | DT_VCENTER, embossed, CaptionText());
        } else {
            if (showImage) {
                if (imageAbove)
                    t.Top += list->Height() + 1;
                else
                    t.Left += list->Width() + 1;
            }
            DrawCaption(canvas, t, format | DT_CENTER | DT_SINGLELINE | DT_VCENTER, embossed,
                        CaptionText());
        }
    }

    if (!ts) {
        const std::string shortCut = item.ShortCutText();
        if (!shortCut.empty()) {
            TRect t = menuTextRect(r, tm);
            t.Right -= r.Height();
            DrawCaption(canvas, t, DT_RIGHT | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER, embossed,
                        shortCut);
        }
        if (submenu) {
            if (combo) {
                TRect part{r.Right - cw, r.Top, r.Right, r.Bottom};
                if (selectedEnabled) {
                    drawEdge(canvas, part, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
                } else {
                    part.Left -= 1;
                    drawEdge(canvas, part, isSelected ? BDR_SUNKENOUTER : EDGE_ETCHED, BF_LEFT);
                }
            }
            const int x = r.Right - cw, y = r.Top + (r.Height() - ch) / 2;
            if (embossed) {
                DrawMenuArrowGlyph(canvas, x + 1, y + 1, cw, ch, clBtnHighlight);
                DrawMenuArrowGlyph(canvas, x, y, cw, ch, clBtnShadow);
            } else if (combo && selectedEnabled) {
                DrawMenuArrowGlyph(canvas, x + 1, y + 1, cw, ch, clBtnText);
            } else {
                DrawMenuArrowGlyph(canvas, x, y, cw, ch, fontColor);
            }
        }
    }

    if (showImage || (!ts && checked)) {
        TRect cell = r;
        if (ts) {
            if (imageAbove)
                cell.Bottom = cell.Top + list->Height() + 2;
            else
                cell.Right = cell.Left + list->Width() + 2;
        } else {
            cell.Right = cell.Left + imageColumn;
            if (selectedEnabled || checked)
                drawEdge(canvas, cell, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                         BF_RECT | BF_MIDDLE);
            if (checked && !isSelected) fillDither(canvas, InflatedRect(cell, -1, -1));
            if (checked) cell = OffsetRect(cell, 1, 1);
        }
        if (showImage)
            list->Draw(canvas, cell.Left + (cell.Width() - list->Width()) / 2,
                       cell.Top + (cell.Height() - list->Height()) / 2, item.ImageIndex(), enabled);
        else
            DrawCheckMark(canvas, cell, clBtnText, clBtnHighlight);
    }
}

// ---- Separator viewer

void TWdSeparatorItemViewer::Paint(TCanvas& canvas, const TRect& r, bool, bool, bool) {
    const auto* separator = dynamic_cast<const TWdSeparatorItem*>(Item());
    if (separator && separator->Blank()) return;
    const bool ts = HasToolbarStyle();
    const TWdViewOrientation orientation = View()->Orientation();
    const bool lineBreak = (State & vsLineBreak) != 0;
    TRect line = r;
    if ((!ts || orientation == vorVertical) != lineBreak) {
        line.Top = r.Top + r.Height() / 2 - 1;
        const int inset = !ts ? 12 : lineBreak ? (orientation == vorFloating ? 1 : 4) : 0;
        line.Left += inset;
        line.Right -= inset;
        drawEdge(canvas, line, EDGE_ETCHED, BF_TOP);
    } else {
        line.Left = r.Left + r.Width() / 2 - 1;
        if (lineBreak) {
            line.Top += 4;
            line.Bottom -= 4;
        }
        drawEdge(canvas, line, EDGE_ETCHED, BF_LEFT);
    }
}
