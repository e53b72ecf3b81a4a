#include "controls/lx_tab_paint.h"

#include <algorithm>
#include <memory>

#include "controls/lx_grafx.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/region.h"
#include "platform/ui/image_list.h"
#include "platform/ui/overlay.h"

namespace {

constexpr int kCloseButtonRoom = 20;

bool HorizontalStrip(TLxTabOrientation o) {
    return o == toTop || o == toBottom;
}


TLxPointMapper Mapper(const TLxTabLayout& layout) {
    return [&layout](TPoint p) { return layout.LogicalToClient(p); };
}

bool TabShown(const TLxTabLayout& layout, int index) {
    return index >= 0 && index < static_cast<int>(layout.Tabs.size()) &&
           layout.Tabs[index].Visible && index >= layout.FirstShownTab() &&
           layout.IsTabFullyShown(index);
}

// The shadow's parent image covers the control.
TSize ControlSizeOf(const TLxTabPaintContext& ctx) {
    if (ctx.ControlSize.cx > 0 && ctx.ControlSize.cy > 0) return ctx.ControlSize;
    return {ctx.Layout->Options.Width, ctx.Layout->Options.Height};
}

bool HasItem(const TLxTabPaintContext& ctx, int index) {
    return index >= 0 && index < static_cast<int>(ctx.Tabs.size());
}

TSize ImageSizeOf(const TLxTabPaintContext& ctx, int index) {
    if (!ctx.Images || ctx.Tabs[index].ImageIndex == -1) return {};
    return {ctx.Images->Width(), ctx.Images->Height()};
}

// Offset of something of size within room, by alignment.
int Aligned(int room, int size, TLxHorizontalAlignment a) {
    const int slack = room - size;
    return a == TLxHorizontalAlignment::haCenter  ? slack / 2
           : a == TLxHorizontalAlignment::haRight ? slack
                                                  : 0;
}

int AlignedV(int room, int size, TLxVerticalAlignment a) {
    const int slack = room - size;
    return a == TLxVerticalAlignment::vaCenter   ? slack / 2
           : a == TLxVerticalAlignment::vaBottom ? slack
                                                 : 0;
}

// The caption's lines as written (accelerator marks kept) and as measured (marks removed).
std::vector<std::string> RawLines(const std::string& caption) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = caption.find("\r\n", start);
        lines.push_back(caption.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    return lines;
}

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

TRect ActiveTabCloseButtonBounds(const TLxTabPaintContext& ctx, const TRect& content) {
    const TLxTabLayoutOptions& o = ctx.Layout->Options;
    const bool alongX = HorizontalStrip(o.TabOrientation);
    const bool big = alongX ? content.Height() > 12 : content.Width() > 14;
    const int w = big ? 15 : 10;
    const int h = big ? 13 : 9;
    const bool standard = o.TabSequence == tsStandard;
    if (alongX) {
        const int top = content.Top + content.Height() / 2 - (big ? 6 : 4);
        const int left = standard ? content.Right - w : content.Left;
        return Bounds(left, top, w, h);
    }
    const int left = content.Left + content.Width() / 2 - (big ? 7 : 5);
    const bool atTop = (o.TabOrientation == toLeft) == standard;
    const int top = atTop ? content.Top : content.Bottom - h;
    return Bounds(left, top, w, h);
}

} // namespace

// ---- Order -----------------------------------------------------------------------------------

void PaintTabsAndCards(TCanvas& canvas, const TLxTabPaintContext& ctx) {
    const TLxTabLayout& layout = *ctx.Layout;
    const int count = static_cast<int>(layout.Tabs.size());
    int card = layout.RowCount() - 1;
    if (count > 0) {
        int firstOfRow0 = -1;
        for (int i = 0; i < count && firstOfRow0 < 0; ++i)
            if (layout.Tabs[i].Visible && layout.Tabs[i].Row == 0) firstOfRow0 = i;
        const int start = firstOfRow0 <= 0 ? count - 1 : firstOfRow0 - 1;
        for (int step = 0, i = start; step < count; ++step, i = (i + count - 1) % count) {
            if (i == ctx.TabIndex || !TabShown(layout, i)) continue;
            const int row = layout.Tabs[i].Row;
            if (card > 0 && row < card) {
                PaintCard(canvas, ctx, card);
                card = row;
            }
            PaintTab(canvas, ctx, i);
        }
        if (card == 1) PaintCard(canvas, ctx, 1);
        if (TabShown(layout, ctx.TabIndex)) PaintTab(canvas, ctx, ctx.TabIndex);
    }
    PaintCard(canvas, ctx, 0);
}

void PaintTab(TCanvas& canvas, const TLxTabPaintContext& ctx, int index) {
    const TLxTabLayout& layout = *ctx.Layout;
    const TRect rect = layout.GetTabRect(index, ctx.TabIndex);
    TRegion clip;
    if (canvas.GetClipRegion(clip) && !clip.Intersects(rect)) return;
    if (rect.IsEmpty()) return;

    if (const TRegion* region =
            GetTabRegion(*ctx.RegionCache, layout, index, ctx.TabIndex, ctx.SoftCorners)) {
        canvas.SaveClip();
        canvas.SelectClipRegion(region);
        try {
            PaintTabBackground(canvas, ctx, index, rect);
            PaintTabContent(canvas, ctx, index, rect);
        } catch (...) {
            canvas.RestoreClip();
            throw;
        }
        canvas.RestoreClip();
    }

    TLxLineCommands commands;
    commands.Add(lcBeginOutline, {lcOutlineTab, index});
    BuildTabOutline(commands, TabClientPolygon(layout, index, ctx.TabIndex, ctx.SoftCorners),
                    TabShapePointCount(layout.Options.TabStyle, ctx.SoftCorners));
    RunLineCommands(canvas, commands, TabLineColor(ctx), ctx.PaintParentImage, ControlSizeOf(ctx));
}

void PaintCard(TCanvas& canvas, const TLxTabPaintContext& ctx, int row) {
    const TLxTabLayout& layout = *ctx.Layout;
    const TRect card = layout.CardRect(row);
    if (card.IsEmpty()) return;
    const TRect filled{card.Left, card.Top, card.Right + 1, card.Bottom + 1};
    if (!ctx.PaintCardBackgroundHook || !ctx.PaintCardBackgroundHook(canvas, row, filled)) {
        const bool tabColor = ctx.UseColoredTabs && HasItem(ctx, ctx.TabIndex);
        FillSolid(canvas, filled, tabColor ? ctx.Tabs[ctx.TabIndex].Color : ctx.Color);
    }
    if (!layout.Options.ShowCardFrame) return;

    TLxCardOutline outline;
    outline.Orientation = layout.Options.TabOrientation;
    outline.Sequence = layout.Options.TabSequence;
    outline.Style = layout.Options.TabStyle;
    outline.Card = card;
    outline.Gap = row == 0 && TabShown(layout, ctx.TabIndex);
    if (outline.Gap)
        CardGapPoints(TabLogicalShape(layout, ctx.TabIndex, ctx.TabIndex, ctx.SoftCorners),
                      Mapper(layout), outline.G1, outline.G2);
    outline.ShowFullFrame = layout.Options.ShowFullFrame;
    outline.ShowShadow = layout.Options.ShowShadow;
    outline.HotTrackRepaint = ctx.HotTrackRepaint;

    TLxLineCommands commands;
    commands.Add(lcBeginOutline, {lcOutlineCard, row});
    BuildCardOutline(commands, outline);
    RunLineCommands(canvas, commands, TabLineColor(ctx), ctx.PaintParentImage, ControlSizeOf(ctx));
}

// ---- A tab's background and content -----------------------------------------------------

void PaintTabBackground(TCanvas& canvas, const TLxTabPaintContext& ctx, int index,
                        const TRect& rect) {
    if (!HasItem(ctx, index)) return;
    if (ctx.PaintTabBackgroundHook && ctx.PaintTabBackgroundHook(canvas, index, rect)) return;
    const TLxTabPaintItem& tab = ctx.Tabs[index];
    const TColor base = ctx.UseColoredTabs ? tab.Color : ctx.Color;
    TColor light;
    TColor dark;
    if (ctx.UseColoredTabs) {
        light = LightenColor(base, 20);
        dark = ColorsNearlyEqual(light, clWhite) ? clBtnFace : DarkenColor(base, 40);
    } else {
        light = ctx.TabColors.Unselected;
        dark = ctx.TabColors.Shadow;
    }
    if (index == ctx.HotIndex && ctx.HotTrack && ctx.HotTrackStyle == htsTab) {
        if (ctx.HotTrackColorSource == htcsTabColor) {
            dark = DarkenColor(dark, 30);
        } else if (ctx.HotTrackColorType == htctActual) {
            light = LightenColor(ctx.HotTrackColor, 60);
            dark = ctx.HotTrackColor;
        } else {
            dark = OppositeHueColor(ctx.HotTrackColor, 140);
            light = LightenColor(dark, 60);
        }
    }
    if (index == ctx.TabIndex) {
        FillSolid(canvas, rect, base);
        return;
    }
    if (ctx.UseGradients && FullColorSupported()) {
        const TLxTabOrientation o = ctx.Layout->Options.TabOrientation;
        const TGradientDirection direction = HorizontalStrip(o) ? gdHorizontalEnd : gdVerticalEnd;
        if (o == toTop || o == toLeft)
            FillGradient(canvas, rect, direction, light, dark);
        else
            FillGradient(canvas, rect, direction, dark, light);
        return;
    }
    FillSolid(canvas, rect, light);
}

TRect TabContentRect(const TLxTabPaintContext& ctx, const TRect& tabRect) {
    const TLxTabLayout& layout = *ctx.Layout;
    const TLxTabLayoutOptions& o = layout.Options;
    const TLxTabOrientation orient = o.TabOrientation;
    const bool alongX = HorizontalStrip(orient);
    const int C = o.CutCornerSize;
    const int ovH = layout.GetStyleOverlap(tabRect.Height());
    const int ovW = layout.GetStyleOverlap(tabRect.Width());
    TRect r = tabRect;
    int shift = 0;
    bool shifted = false;
    switch (o.TabStyle) {
    case tsSingleSlant:
        r = InflatedRect(r, -1, -1);
        if (alongX) {
            r.Right -= 2 * ovH + 2;
            r = OffsetRect(r, 2, 0);
        } else if (orient == toLeft) {
            r.Top += 2 * ovW + 2;
            r = OffsetRect(r, 0, -2);
        } else {
            r.Bottom -= 2 * ovW + 2;
            r = OffsetRect(r, 0, 2);
        }
        shift = 1;
        shifted = true;
        break;
    case tsDoubleSlant:
        if (alongX) {
            r = InflatedRect(r, 1, -1);
            r = InflatedRect(r, -ovH, 0);
        } else {
            r = InflatedRect(r, -1, 1);
            r = InflatedRect(r, 0, -ovW);
            r.Bottom += 2;
        }
        shift = 1;
        shifted = true;
        break;
    case tsCutCorner:
        if (layout.VerticalText()) {
            if (alongX) {
                r = InflatedRect(r, -4, -1);
                if (orient == toTop)
                    r.Top += C + 3;
                else
                    r = OffsetRect({r.Left, r.Top, r.Right, r.Bottom - (C + 3)}, 0, 1);
            } else {
                r = InflatedRect(r, -1, -C - 3);
                if (orient == toLeft)
                    r.Left += 5;
                else
                    r = OffsetRect({r.Left, r.Top, r.Right - 5, r.Bottom}, 1, 0);
            }
        } else if (alongX) {
            r = InflatedRect(r, -C - 3, -1);
            if (orient == toTop)
                r.Top += 3;
            else
                r = OffsetRect({r.Left, r.Top, r.Right, r.Bottom - 3}, 0, 1);
        } else {
            r = InflatedRect(r, -1, -4);
            if (orient == toLeft)
                r.Left += C + 5;
            else
                r = OffsetRect({r.Left, r.Top, r.Right - (C + 5), r.Bottom}, 1, 0);
        }
        break;
    case tsBackSlant:
        r = InflatedRect(r, -1, -1);
        if (alongX) {
            r.Left += 2 * ovH + 2;
            r = OffsetRect(r, -2, 0);
        } else if (orient == toLeft) {
            r.Bottom -= 2 * ovW + 2;
            r = OffsetRect(r, 0, 2);
        } else {
            r.Top += 2 * ovW + 2;
            r = OffsetRect(r, 0, -2);
        }
        shift = -1;
        shifted = true;
        break;
    case tsRoundCorners:
    case tsSquareCorners:
        r = layout.VerticalText() ? InflatedRect(r, -2, -4) : InflatedRect(r, -4, -2);
        break;
    }
    if (shifted) {
        if (alongX) {
            r = OffsetRect(r, shift, 0);
            if (orient == toTop)
                r.Top += 2;
            else
                r.Bottom -= 2;
            if (orient == toBottom) r = OffsetRect(r, 0, shift);
        } else {
            r = OffsetRect(r, 0, shift);
            if (orient == toLeft)
                r.Left += 2;
            else
                r.Right -= 2;
            if (orient == toRight) r = OffsetRect(r, 1, 0);
        }
    }
    if (ctx.ShowFocusRect) r = InflatedRect(r, -1, -1);
    return r;
}

bool ActiveCloseButtonApplies(const TLxTabPaintContext& ctx, int index) {
    const TLxTabLayoutOptions& o = ctx.Layout->Options;
    if (index != ctx.TabIndex || index < 0 || !o.ShowCloseButtonOnActiveTab) return false;
    return HorizontalStrip(o.TabOrientation) ? !ctx.Layout->VerticalText()
                                             : ctx.Layout->VerticalText();
}

void PaintTabContent(TCanvas& canvas, const TLxTabPaintContext& ctx, int index, const TRect& rect) {
    if (!HasItem(ctx, index)) return;
    const TLxTabLayout& layout = *ctx.Layout;
    const TLxTabLayoutOptions& o = layout.Options;
    const TLxTabPaintItem& tab = ctx.Tabs[index];
    const TLxTabOrientation orient = o.TabOrientation;
    const bool standard = o.TabSequence == tsStandard;
    const bool alongX = HorizontalStrip(orient);
    const bool vertical = layout.VerticalText();
    const bool closeButton = ActiveCloseButtonApplies(ctx, index);

    // 1. to 3.: content, text and image rectangles.
    const TRect content = TabContentRect(ctx, rect);
    const TSize image = ImageSizeOf(ctx, index);
    const int margin = tab.ImageIndex != -1 ? o.ImageMargin : 0;
    TRect text = content;
    TRect imageRect = content;
    switch (o.ImagePosition) {
    case ipLeft:
        text.Left += image.cx + margin;
        imageRect.Right = imageRect.Left + image.cx;
        break;
    case ipTop:
        text.Top += image.cy + margin;
        imageRect.Bottom = imageRect.Top + image.cy;
        break;
    case ipRight:
        text.Right -= image.cx + margin;
        imageRect.Left = imageRect.Right - image.cx;
        break;
    case ipBottom:
        text.Bottom -= image.cy + margin;
        imageRect.Top = imageRect.Bottom - image.cy;
        break;
    case ipBack:
    case ipStretch:
        break;
    }
    if (closeButton) {
        switch (orient) {
        case toTop:
        case toBottom:
            if (standard)
                text.Right -= kCloseButtonRoom;
            else
                text.Left += kCloseButtonRoom;
            break;
        case toLeft:
            if (standard)
                text.Top += kCloseButtonRoom;
            else
                text.Bottom -= kCloseButtonRoom;
            break;
        case toRight:
            if (standard)
                text.Bottom -= kCloseButtonRoom;
            else
                text.Top += kCloseButtonRoom;
            break;
        }
        if (image.cx != 0 || image.cy != 0) {
            const int away = kCloseButtonRoom;
            switch (o.ImagePosition) {
            case ipLeft:
                if (alongX && !standard) imageRect = OffsetRect(imageRect, away, 0);
                break;
            case ipTop:
                if ((orient == toLeft && standard) || (orient == toRight && !standard))
                    imageRect = OffsetRect(imageRect, 0, away);
                break;
            case ipRight:
                if (alongX && standard) imageRect = OffsetRect(imageRect, -away, 0);
                break;
            case ipBottom:
                if ((orient == toLeft && !standard) || (orient == toRight && standard))
                    imageRect = OffsetRect(imageRect, 0, -away);
                break;
            default:
                break;
            }
        }
    }

    // 4. The image.
    if (ctx.Images && tab.ImageIndex != -1) {
        int x = imageRect.Left;
        int y = imageRect.Top;
        if (o.ImagePosition != ipStretch) {
            x += Aligned(imageRect.Width(), image.cx, ctx.ImageAlignment);
            y += AlignedV(imageRect.Height(), image.cy, ctx.ImageAlignmentVertical);
        }
        if (tab.DisabledIndex == -1)
            ctx.Images->Draw(canvas, x, y, tab.ImageIndex, tab.Enabled);
        else
            ctx.Images->Draw(canvas, x, y, tab.Enabled ? tab.ImageIndex : tab.DisabledIndex, true);
    }

    // 5. Text colour and the bar.
    TLxTextStyle style;
    TColor color;
    bool bar = false;
    TColor barColor = ctx.TabColors.HighlightBar;
    const TColor complement = OppositeHueColor(ctx.HotTrackColor, 140);
    if (tab.Enabled && index == ctx.HotIndex && ctx.HotTrack) {
        style = tsHotTrack;
        color = ctx.TextColors.Selected;
        if (ctx.HotTrackStyle == htsText)
            color = ctx.HotTrackColorType == htctActual ? ctx.HotTrackColor : complement;
        if (ctx.HotTrackStyle == htsTabBar) {
            bar = true;
            barColor = ctx.HotTrackColorSource == htcsTabColor ? DarkenColor(tab.Color, 40)
                       : ctx.HotTrackColorType == htctActual   ? ctx.HotTrackColor
                                                               : complement;
        }
    } else if (tab.Enabled && index == ctx.TabIndex) {
        style = tsSelected;
        color = ctx.TextColors.Selected;
        bar = ctx.HotTrack && ctx.HotTrackStyle == htsTabBar;
    } else if (tab.Enabled) {
        style = tsUnselected;
        color = ctx.TextColors.Unselected;
    } else {
        style = tsDisabled;
        color = ctx.TextColors.Disabled;
    }
    if (ctx.GetTextColorHook) {
        TColor own = color;
        if (ctx.GetTextColorHook(index, style, own)) color = own;
    }
    if (bar) {
        TRect b = InflatedRect(rect, 1, 1);
        switch (orient) {
        case toTop:
            b.Bottom = b.Top + 6;
            break;
        case toLeft:
            b.Right = b.Left + 6;
            break;
        case toBottom:
            b.Top = b.Bottom - 4;
            break;
        case toRight:
            b.Left = b.Right - 4;
            break;
        }
        FillSolid(canvas, b, barColor);
    }

    // 6. The caption.
    if (!tab.Caption.empty()) {
        TFont saved;
        saved.Assign(canvas.Font());
        TFont font;
        font.Assign(ctx.TabFont ? *ctx.TabFont : canvas.Font());
        if (index == ctx.TabIndex && o.BoldCurrentTab) {
            TFontStyles s = font.Style();
            s.Include(fsBold);
            font.SetStyle(s);
        }
        const std::vector<std::string> raw = RawLines(tab.Caption);
        const std::vector<std::string> shown = TabCaptionLines(tab.Caption);
        // Extents as drawn horizontally; vertical text swaps them.
        canvas.Font().Assign(font);
        std::vector<TSize> sizes;
        int widest = 0;
        int total = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const TSize s = canvas.TextExtent(i < shown.size() ? shown[i] : raw[i]);
            sizes.push_back(s);
            widest = std::max(widest, s.cx);
            total += s.cy;
        }
        if (vertical) {
            canvas.Font().Assign(*MakeRotatedFont(font, orient == toRight ? 270 : 90));
            // Across the text runs x, along it y.
            const int across = total;
            if (orient == toRight) {
                if (ctx.TextAlignment == TLxHorizontalAlignment::haLeft)
                    text.Right = text.Left + across;
                else if (ctx.TextAlignment == TLxHorizontalAlignment::haCenter) {
                    text.Left += (text.Width() - across) / 2;
                    text.Right = text.Left + across;
                }
            } else if (ctx.TextAlignment == TLxHorizontalAlignment::haCenter) {
                text.Left += (text.Width() - across) / 2;
                text.Right = text.Left + across;
            } else if (ctx.TextAlignment == TLxHorizontalAlignment::haRight) {
                text.Left = text.Right - across;
            }
            int before = 0;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                const int slack = text.Height() - sizes[i].cx;
                int x;
                int y;
                if (orient == toRight) {
                    x = text.Right - before;
                    y = text.Top + AlignedV(text.Height(), sizes[i].cx, ctx.TextAlignmentVertical);
                } else {
                    x = text.Left + before;
                    const int rest =
                        ctx.TextAlignmentVertical == TLxVerticalAlignment::vaTop      ? slack
                        : ctx.TextAlignmentVertical == TLxVerticalAlignment::vaCenter ? slack / 2
                                                                                      : 0;
                    y = text.Bottom - rest;
                }
                DrawCaptionLine(canvas, raw[i], x, y, true, orient, color);
                before += sizes[i].cy;
            }
        } else {
            const int slack = text.Height() - total;
            if (ctx.TextAlignmentVertical == TLxVerticalAlignment::vaCenter)
                text.Top += slack / 2;
            else if (ctx.TextAlignmentVertical == TLxVerticalAlignment::vaBottom)
                text.Top += slack;
            text.Bottom = text.Top + total;
            int y = text.Top;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                const int x = text.Left + Aligned(text.Width(), sizes[i].cx, ctx.TextAlignment);
                DrawCaptionLine(canvas, raw[i], x, y, false, orient, color);
                y += sizes[i].cy;
            }
        }
        canvas.Font().Assign(saved);
    }

    // 7. The selected tab's close button.
    if (closeButton && ctx.PlaceActiveCloseButton)
        ctx.PlaceActiveCloseButton(ActiveTabCloseButtonBounds(ctx, content));

    // 8. The focus rectangle.
    if (index == ctx.TabIndex && ctx.ShowFocusRect && ctx.Focused) {
        TRect f = alongX ? InflatedRect(text, 1, 0) : InflatedRect(text, 0, 1);
        if (alongX) f.Bottom += 1;
        if (layout.SquareStyle()) {
            switch (orient) {
            case toTop:
                f.Top += 1;
                break;
            case toBottom:
                f.Bottom -= 1;
                break;
            case toLeft:
                f.Left += 2;
                break;
            case toRight:
                f.Right -= 2;
                break;
            }
        }
        PaintDottedFocusBorder(canvas, f);
    }
}

void DrawCaptionLine(TCanvas& canvas, const std::string& line, int x, int y, bool vertical,
                     TLxTabOrientation orientation, TColor color) {
    std::string before = line;
    std::string accel;
    std::string after;
    bool underline = false;
    const std::size_t amp = line.find('&');
    if (amp != std::string::npos && amp + 1 < line.size()) {
        before = line.substr(0, amp);
        if (line[amp + 1] == '&') {
            accel = "&";
            after = line.substr(amp + 2);
        } else {
            const std::size_t n = Utf8Length(static_cast<unsigned char>(line[amp + 1]));
            accel = line.substr(amp + 1, n);
            after = line.substr(amp + 1 + n);
            underline = true;
        }
    }
    TFont base;
    base.Assign(canvas.Font());
    auto part = [&](const std::string& s, bool underlined) {
        if (s.empty()) return;
        canvas.Font().Assign(base);
        if (underlined && !base.Style().Contains(fsUnderline)) {
            TFontStyles st = base.Style();
            st.Include(fsUnderline);
            canvas.Font().SetStyle(st);
        }
        canvas.Font().SetColor(color);
        canvas.SetBackgroundMode(bmTransparent);
        canvas.TextOut(x, y, s);
        // Advance by the part's extent along the text, measured upright.
        TFont drawn;
        drawn.Assign(canvas.Font());
        canvas.Font().SetOrientation(0);
        const int advance = canvas.TextWidth(s);
        canvas.Font().Assign(drawn);
        if (!vertical)
            x += advance;
        else if (orientation == toRight)
            y += advance;
        else
            y -= advance;
    };
    part(before, false);
    part(accel, underline);
    part(after, false);
    canvas.Font().Assign(base);
}

// ---- Outlines --------------------------------------------------------------------------------

TColor TabLineColor(const TLxTabPaintContext& ctx) {
    return ShiftColorLuminance(ctx.FlatColor, ctx.FlatColorAdjustment);
}

void RunLineCommands(TCanvas& canvas, const TLxLineCommands& commands, TColor lineColor,
                     const std::function<void(TCanvas&)>& paintParentImage, TSize size) {
    std::unique_ptr<TRasterCanvas> parent;
    if (commands.HasShadedLine() && paintParentImage && size.cx > 0 && size.cy > 0) {
        parent = std::make_unique<TRasterCanvas>(size.cx, size.cy);
        paintParentImage(*parent);
    }
    TColor current = lineColor;
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(current);
    const std::vector<int>& w = commands.Words();
    for (std::size_t i = 0; i < w.size();) {
        const int command = w[i];
        if (command < lcBeginOutline) {
            if (command == lcPenToLineColor) canvas.Pen().SetColor(current);
            ++i;
            continue;
        }
        if (i + 2 >= w.size()) break;
        const TPoint p{w[i + 1], w[i + 2]};
        i += 3;
        switch (command) {
        case lcBeginOutline:
            current = lineColor;
            canvas.Pen().SetColor(current);
            break;
        case lcMoveTo:
            canvas.MoveTo(p.X, p.Y);
            break;
        case lcLineTo:
            canvas.LineTo(p.X, p.Y);
            break;
        case lcShade30:
        case lcShade15: {
            const int alpha = command == lcShade30 ? 30 : 15;
            TPoint at = canvas.PenPos();
            const int dx = p.X > at.X ? 1 : p.X < at.X ? -1 : 0;
            const int dy = p.Y > at.Y ? 1 : p.Y < at.Y ? -1 : 0;
            for (;;) {
                const TColor back = parent ? parent->Pixel(at.X, at.Y) : canvas.Pixel(at.X, at.Y);
                canvas.SetPixel(at.X, at.Y, BlendColorPair(clBlack, back, alpha));
                if (at == p || (dx == 0 && dy == 0)) break;
                // Shaded lines run along one axis; a slanted one steps both until it arrives.
                if (at.X != p.X) at.X += dx;
                if (at.Y != p.Y) at.Y += dy;
            }
            canvas.MoveTo(p.X, p.Y);
            break;
        }
        default:
            break;
        }
    }
}

// ---- Drop marker -----------------------------------------------------------------------------

void DrawDragIndicator(TOverlay& overlay, TLxTabOrientation orientation, const TRect& rect,
                       TColor color) {
    TRegion shape = DragIndicatorShape(orientation, rect);
    shape.Offset(rect.Left, rect.Top);
    overlay.Toggle(shape, color);
}
