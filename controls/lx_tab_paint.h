#pragma once
// Painting of the tab strip: the order of cards and tabs, a tab's background, image, caption,
// highlight bar and focus rectangle, card fills, outline playback with the blended shadow, and
// the drop marker. The control fills a TLxTabPaintContext with what these need, so they depend
// on none of its private state; everything is drawn on the canvas given (the control's
// off-screen bitmap).

#include <functional>
#include <string>
#include <vector>

#include "controls/lx_common.h"
#include "controls/lx_tab_layout.h"
#include "controls/lx_tab_shapes.h"
#include "controls/lx_tab_types.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

class TImageList;
class TOverlay;

// What the painter reads of one tab record (its geometry comes from the layout).
struct TLxTabPaintItem {
    std::string Caption; // "\r\n" separates lines; "&" marks the accelerator
    TColor Color = clBtnFace;
    int ImageIndex = -1;
    int DisabledIndex = -1;
    bool Enabled = true;
};

struct TLxTabPaintColors {
    TColor HighlightBar = clHighlight;
    TColor Shadow = clBtnFace;
    TColor Unselected = clWindow;
};

struct TLxTextPaintColors {
    TColor Disabled = clGrayText;
    TColor Selected = clBtnText;
    TColor Unselected = clBtnText;
};

// The inputs of one paint. Style, orientation, sequence, text orientation, margins, the card
// options and all geometry are the layout's (its Options and computed rectangles).
struct TLxTabPaintContext {
    const TLxTabLayout* Layout = nullptr; // required, prepared
    bool SoftCorners = false;

    TColor Color = clBtnFace; // the control's
    bool UseColoredTabs = false;
    bool UseGradients = true;
    TLxTabPaintColors TabColors;
    TLxTextPaintColors TextColors;
    TColor FlatColor = clBtnShadow;
    int FlatColorAdjustment = 0;
    bool HotTrack = true;
    TLxTabHotTrackStyle HotTrackStyle = htsTab;
    TLxTabHotTrackColorSource HotTrackColorSource = htcsTabColor;
    TLxHotTrackColorType HotTrackColorType = htctActual;
    TColor HotTrackColor = 0x149BF0;

    bool ShowFocusRect = true;
    bool Focused = false; // the control has the focus

    const TImageList* Images = nullptr;
    TLxHorizontalAlignment ImageAlignment = TLxHorizontalAlignment::haCenter;
    TLxVerticalAlignment ImageAlignmentVertical = TLxVerticalAlignment::vaCenter;
    TLxHorizontalAlignment TextAlignment = TLxHorizontalAlignment::haCenter;
    TLxVerticalAlignment TextAlignmentVertical = TLxVerticalAlignment::vaCenter;
    const TFont* TabFont = nullptr; // the control's copy of Font (null: the canvas's font)

    std::vector<TLxTabPaintItem> Tabs; // as many as Layout->Tabs
    int TabIndex = -1;                 // the selected tab
    int HotIndex = -1;                 // the hot-tracked tab
    bool HotTrackRepaint = false;      // a hot-tracking repaint: no shadow is recorded
    TSize ControlSize; // the shadow's parent image; empty: the layout's Width x Height
    TLxTabRegionCache* RegionCache = nullptr; // required

    // Hooks; each returns true when it painted (handled). Null: not handled.
    std::function<bool(TCanvas& canvas, int index, const TRect& rect)> PaintTabBackgroundHook;
    std::function<bool(TCanvas& canvas, int row, const TRect& rect)> PaintCardBackgroundHook;
    std::function<bool(int index, TLxTextStyle style, TColor& color)> GetTextColorHook;
    // Draws the parent's image under the control onto a control-sized canvas (the shadow).
    std::function<void(TCanvas& canvas)> PaintParentImage;
    // The selected tab's close button goes here (client coordinates).
    std::function<void(const TRect& bounds)> PlaceActiveCloseButton;
};

// The whole strip: the back cards and tabs from the last to the first shown, then the
// selected tab, then the front card.
void PaintTabsAndCards(TCanvas& canvas, const TLxTabPaintContext& ctx);
// One tab: background and content clipped to its shape, then its outline.
void PaintTab(TCanvas& canvas, const TLxTabPaintContext& ctx, int index);
// The card of row: its fill, then its outline with ShowCardFrame.
void PaintCard(TCanvas& canvas, const TLxTabPaintContext& ctx, int row);

void PaintTabBackground(TCanvas& canvas, const TLxTabPaintContext& ctx, int index,
                        const TRect& rect);
void PaintTabContent(TCanvas& canvas, const TLxTabPaintContext& ctx, int index, const TRect& rect);

// Where a tab's content goes (client coordinates), by style and orientation, before the image
// and the close button take their share.
TRect TabContentRect(const TLxTabPaintContext& ctx, const TRect& tabRect);
// Whether the selected tab's close button stands in tab index.
bool ActiveCloseButtonApplies(const TLxTabPaintContext& ctx, int index);

// The line colour outlines start with: FlatColor adjusted by FlatColorAdjustment.
TColor TabLineColor(const TLxTabPaintContext& ctx);
// Plays commands onto canvas (a raster canvas when they hold shaded lines). Shaded lines blend
// black over the parent's image, which paintParentImage draws into a canvas of size (the
// control's); without it they blend over the canvas's own pixels.
void RunLineCommands(TCanvas& canvas, const TLxLineCommands& commands, TColor lineColor,
                     const std::function<void(TCanvas&)>& paintParentImage, TSize size);

// Draws one caption line at (x, y): the text before the accelerator, the accelerator
// underlined (unless the font already is), the rest; "&&" is one "&". Horizontal text
// advances right; vertical text down on toRight and up otherwise.
void DrawCaptionLine(TCanvas& canvas, const std::string& line, int x, int y, bool vertical,
                     TLxTabOrientation orientation, TColor color);

// Shows the drop marker over rect (the overlay's host coordinates) in color, or takes it
// away when it is already showing there: drawing it twice leaves the window as it was.
void DrawDragIndicator(TOverlay& overlay, TLxTabOrientation orientation, const TRect& rect,
                       TColor color);
