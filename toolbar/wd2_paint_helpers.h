#pragma once
// Small drawing pieces of the classic toolbar and menu look: the dither pattern of checked
// buttons, drop-down triangles, the menu check mark and the submenu arrow. Each glyph is put
// down as whole-pixel spans (FillRect), so every canvas, raster or recording, gets the same
// pixels and none depends on how a backend rasterises diagonal lines.

#include "platform/graphics/brush.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

namespace wdpaint {

// Runs body with a solid brush of color, putting the caller's brush back afterwards.
template <class Body> void WithSolidBrush(TCanvas& canvas, TColor color, Body body) {
    const TBrushData saved = canvas.Brush().Data();
    TBrushData solid;
    solid.Color = color;
    solid.Style = bsSolid;
    canvas.Brush().SetData(solid);
    body();
    canvas.Brush().SetData(saved);
}

// Fills r in color; the canvas keeps the solid brush afterwards.
inline void FillSolid(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(color);
    canvas.FillRect(r);
}

// The system's menu check glyph size: it sizes menu check cells and the submenu arrow.
inline constexpr int kMenuCheckWidth = 13;
inline constexpr int kMenuCheckHeight = 13;

// The 8 x 8 checker of clBtnFace and clBtnHighlight (highlight where row and column parities
// agree); phase (1, 0) or (0, 1) swaps the two, for a pattern that must start at an odd pixel.
TBrushPattern DitherPattern(int phaseX = 0, int phaseY = 0);
// Fills r with the dither pattern; the canvas's brush is left as it was.
void FillDithered(TCanvas& canvas, const TRect& r, int phaseX = 0, int phaseY = 0);

// The drop-down triangle of a toolbar button centred in area: downward (5, 3, 1 pixels wide)
// or, pointsLeft, a left-pointing one 3 pixels deep and 5 high.
void DrawArrowTriangle(TCanvas& canvas, const TRect& area, bool pointsLeft, TColor color);

// The menu check mark in its cell: the outline in shape, the lower-left shadow line in
// highlight.
void DrawCheckMark(TCanvas& canvas, const TRect& cell, TColor shape, TColor highlight);

// The submenu arrow glyph of a width x height cell whose top-left is (x, y): a right-pointing
// triangle centred in the cell.
void DrawMenuArrowGlyph(TCanvas& canvas, int x, int y, int width, int height, TColor color);

// Colours compared by their RGB value, system colours resolved.
bool SameRGB(TColor a, TColor b);

} // namespace wdpaint
