#pragma once
// Colour arithmetic, drawing shortcuts, image effects and the gradient fill the themes paint
// with, plus the shared resources they keep (the caption font). Colours are TColor values:
// system colours are resolved before any arithmetic, and clNone means "nothing".

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"

// ---- Colour arithmetic
// ----------------------------------------------------------------------------

// In a namespace of their own: the preview has a MixColors by percent.
namespace wdtheme {
// Per channel (c1 * weight + c2 * (255 - weight)) shr 8; weight must be 0..255. Weight 255 keeps
// a trace of c2 (white over black gives 0xFEFEFE), as the themes' colours expect.
TColor MixColors(TColor c1, TColor c2, int weight);
// MixColors, then the nearest colour the screen shows; our surfaces are all true colour, so
// that is the mix itself.
TColor MixColorsNearest(TColor c1, TColor c2, int weight);
} // namespace wdtheme
// Adds amount to each channel, clamped to 0..255.
TColor ShiftColor(TColor color, int amount);
// 76 red + 150 green + 30 blue below threshold * 256.
bool IsDarkColor(TColor color, int threshold = 128);
// Exchanges the red and blue bytes (colour value <-> 32-bit pixel order).
TColor SwapRedBlue(TColor color);

// ---- Drawing shortcuts
// ----------------------------------------------------------------------------

// The canvas pen: none for clNone, else solid and 1 pixel wide.
void SelectPenColor(TCanvas& canvas, TColor color);
// The canvas brush: hollow for clNone, else solid.
void SelectBrushColor(TCanvas& canvas, TColor color);
// Fills r; false (nothing drawn) for clNone. The canvas's brush is left as it was.
bool FillRectColor(TCanvas& canvas, const TRect& r, TColor color);
// A 1-pixel frame around r (nothing for clNone); with shrink, r then loses a pixel on each side.
bool FrameRectColor(TCanvas& canvas, TRect& r, TColor color, bool shrink);
// A 1-pixel line from (x1, y1) up to, not including, (x2, y2).
void LineColor(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color);
void PolylineColor(TCanvas& canvas, const std::vector<TPoint>& points, TColor color);
// Edge with the pen, inside with the brush; nothing when both are clNone.
void PolygonColor(TCanvas& canvas, const std::vector<TPoint>& points, TColor edge, TColor fill);
// Fills r with the 8 x 8 checker of c1 (where row and column parities agree) and c2.
void DitherRect(TCanvas& canvas, const TRect& r, TColor c1, TColor c2);
// r loses its last row and column; the top and left edges in topLeft, the bottom and right in
// bottomRight; then r shrinks at the top-left (insetTopLeft: the inside of the frame) or stays
// shrunk at the bottom-right.
void Frame3D(TCanvas& canvas, TRect& r, TColor topLeft, TColor bottomRight, bool insetTopLeft);

// Monochrome glyphs: one byte-wide row per entry, the most significant bit leftmost.
using TWdxGlyphPattern = std::vector<std::uint16_t>;
const TWdxGlyphPattern& CloseGlyphPattern();       // 7 x 6
const TWdxGlyphPattern& HorzChevronGlyphPattern(); // 8 x 5
const TWdxGlyphPattern& VertChevronGlyphPattern(); // 5 x 8
// Centres a width x height glyph in r at ((Left + Right - width + 1) div 2, (Top + Bottom -
// height + 1) div 2) and paints its set bits in color.
void DrawGlyph(TCanvas& canvas, const TRect& r, int width, int height,
               const TWdxGlyphPattern& pattern, TColor color);

// ---- Gradient
// ---------------------------------------------------------------------------------------

enum TWdxGradientDirection : std::uint8_t {
    gdHorizontal = 0, // the colour changes from left to right
    gdVertical = 1,   // from top to bottom
};

// The last sixteen colour ramps, so a repeated gradient reuses its ramp; a new one replaces the
// slots in turn (0, 1, ..., 15, 0, ...).
class TWdxRampCache {
public:
    static constexpr int kSlots = 16;
    // The ramp of length n (at least 1) from start to finish (plain colours); slot, when
    // given, receives the slot it lies in.
    const std::vector<TColor>& Ramp(int n, TColor start, TColor finish, int* slot = nullptr);
    void Clear();

private:
    std::array<std::vector<TColor>, kSlots> slots_;
    int next_ = 0;
};

// The ramp cache gradients use.
TWdxRampCache& WdxRampCache();

// Fills r from start to finish in one-pixel bands along direction; bands outside the canvas's
// clip are skipped, and nothing is drawn when r lies outside it. The system has no gradient
// primitive of its own, so the bands always run.
void GradientRect(TCanvas& canvas, const TRect& r, TColor start, TColor finish,
                  TWdxGradientDirection direction);

// ---- Image effects
// ----------------------------------------------------------------------------------

// The colour that marks work-image pixels the image left alone.
inline constexpr TColor kWdxImageKeyColor = 0x203241;

enum TWdxImageEffect : std::uint8_t {
    ieContrast, // high contrast: near-white to black, dark to white, then lightened by 32
    ieTinted,   // blended with a tint colour by a weight
    ieShaded,   // the background darkened under the image by its luminance (kinds 0..2)
};

struct TWdxEffectParams {
    TWdxImageEffect Effect = ieShaded;
    int Kind = 0;           // ieShaded: 0 (disabled images), 1 or 2
    int Weight = 178;       // ieTinted: weight of the image pixel
    TColor Tint = clWindow; // ieTinted
};

// Applies an effect: work is the image drawn over kWdxImageKeyColor (ieShaded: over a copy of
// background), background the pixels under it; every work pixel that the image set changes
// background. Sizes are clipped to the smaller of the two.
void ApplyImageEffect(TRasterImage& background, const TRasterImage& work,
                      const TWdxEffectParams& params);

// ---- Shared resources
// -------------------------------------------------------------------------------

// The small-caption font of the system's metrics (the menu font here).
const TFont& WdxCaptionFont();
// Frees and creates the shared resources again after a system change; counted for tests.
void RecreateWdxResources();
int WdxResourceGeneration();
