#pragma once
// TCanvas: the drawing surface every report object, preview and export paints on. The public
// operations keep the class library's semantics (GDI geometry: rectangles exclude their right
// and bottom edges, text is placed by the top-left of its character cell); the backends
// implement a small set of primitives: a raster image, a printer page, or a recording.

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/path.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/raster_image.h"
#include "platform/graphics/region.h"

class QImage;
class TBitmap;
class TGraphic;
class TRecording;

enum TBackgroundMode : std::uint8_t { bmTransparent, bmOpaque };

// Options of ExtTextOut.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;
inline constexpr unsigned ETO_RTLREADING = 128;

// Text alignment: which point of the text (x, y) names. Horizontal: left, right or centre of
// the advance; vertical: top of the cell, baseline or bottom of the cell. With TA_UPDATECP the
// text starts at the pen position, which then moves past it.
inline constexpr unsigned TA_NOUPDATECP = 0;
inline constexpr unsigned TA_UPDATECP = 1;
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// Everything a primitive draws with.
struct TCanvasState {
    TPenData Pen;
    TBrushData Brush;
    TFontData Font;
    TBackgroundMode BackgroundMode = bmOpaque;
    std::uint8_t PolyFillMode = ALTERNATE; // how Polygon fills: ALTERNATE or WINDING
    // What opaque text cells, dash gaps and hatch gaps are filled with; clNone: derived from
    // the brush (its colour when solid).
    TColor BackgroundColor = clNone;
    friend bool operator==(const TCanvasState&, const TCanvasState&) = default;
};

enum class TShapeKind : std::uint8_t { Rectangle, RoundRect, Ellipse, Arc, Pie, Chord };
// Replace makes the region the clip; Reset removes the clip (the whole device).
// Xor and Unite combine with the current clip (the whole device when there is none).
enum class TClipOp : std::uint8_t { Save, Restore, Intersect, Exclude, Replace, Reset, Xor, Unite };

class TCanvas : public TObject {
public:
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return font_; }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    const TFont& Font() const { return font_; }
    const TPen& Pen() const { return pen_; }
    const TBrush& Brush() const { return brush_; }
    void SetFont(const TFont& font) { font_.Assign(font); }
    void SetPen(const TPen& pen) { pen_.Assign(pen); }
    void SetBrush(const TBrush& brush) { brush_.Assign(brush); }

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }

    // Opaque: text cells and dash gaps are filled with the brush colour. A brush change makes
    // the mode opaque for a solid brush and transparent for any other, as the class library does.
    TBackgroundMode BackgroundMode() const { return bkMode_; }
    void SetBackgroundMode(TBackgroundMode mode) { bkMode_ = mode; }
    // The colour opaque backgrounds are filled with. A brush change makes it follow the brush
    // again (its colour when solid); setting clNone does the same.
    TColor BackgroundColor() const;
    void SetBackgroundColor(TColor color) { bkColor_ = color; }

    // Extra pixels after every character of text drawn or measured with the font's own
    // advances (not when the caller gives the advances). Returns the previous value.
    int TextCharacterExtra() const { return charExtra_; }
    int SetTextCharacterExtra(int extra);

    // TA_* bits; SetTextAlign returns the previous ones. Default TA_LEFT | TA_TOP.
    unsigned TextAlign() const { return textAlign_; }
    unsigned SetTextAlign(unsigned align);
    // ALTERNATE (default) or WINDING; returns the previous mode (0 for an invalid mode, which
    // is ignored).
    int PolyFillMode() const { return polyFillMode_; }
    int SetPolyFillMode(int mode);

    int PixelsPerInchX() const { return dpiX_; }
    int PixelsPerInchY() const { return dpiY_; }
    // The drawing surface's physical size in whole millimetres, from its pixels and resolution
    // (a printer's printable area); {0, 0} for a canvas with no surface.
    virtual TSize PhysicalSizeMm() const { return {}; }

    // Serialises drawing from several threads (the text layout locks its measuring canvas).
    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    bool TryLock() { return lock_.try_lock(); }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Draws from the pen position to (x, y), excluding the end point, and moves the pen there.
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    // The lines LineTo would draw from points[0] through each following point, with the same
    // pixels, in one call: for long runs of one pen. The pen ends at the last point.
    void LineRun(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Counter-clockwise from the radial through (x3, y3) to the radial through (x4, y4).
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Fills with the brush, no outline.
    void FillRect(const TRect& r);
    // A one-pixel border inside r in the brush colour.
    void FrameRect(const TRect& r);

    void TextOut(int x, int y, std::string_view utf8);
    void TextOutW(int x, int y, std::u16string_view text);
    // Text clipped to r, placed at (x, y).
    void TextRect(const TRect& r, int x, int y, std::string_view utf8);
    // The general text call: options of ETO_*, an optional rectangle (clip and/or opaque
    // fill), and optional advances, one per UTF-16 unit (null: the font's own advances).
    void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::u16string_view text,
                    const int* advances);

    TSize TextExtent(std::string_view utf8) const;
    TSize TextExtentW(std::u16string_view text) const;
    int TextWidth(std::string_view utf8) const { return TextExtent(utf8).cx; }
    int TextHeight(std::string_view utf8) const { return TextExtent(utf8).cy; }
    // Partial extents: cumulative[i] = width of text[0..i]; returns the whole width.
    int TextExtents(std::u16string_view text, int* cumulative) const;
    TTextMetric TextMetrics() const;
    // The measurer of the current font at this canvas's resolution.
    std::shared_ptr<const TFontMeasurer> Measurer() const;

    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& r, const TGraphic& graphic);
    // Draws an image scaled into r (alpha-blended when it has alpha).
    void DrawImage(const TRect& r, const TRasterImage& image);
    void DrawImage(const TRect& r, std::shared_ptr<const TRasterImage> image);
    // Draws src of image (opaque: its alpha is ignored) scaled into dest, without copying its
    // pixels where the canvas allows; for the platform's own images.
    void DrawImagePixels(const TRect& dest, const QImage& image, const TRect& src);
    // Copies the bitmap to (x, y) leaving out its pixels of colour key (RGB compared).
    void DrawTransparent(int x, int y, const TBitmap& bitmap, TColor key);
    // Stretches src of the bitmap into dest (nearest pixel), leaving out the pixels of key.
    void StretchDrawTransparent(const TRect& dest, const TBitmap& bitmap, const TRect& src,
                                TColor key);

    // Pixel access exists on raster canvases; the others raise ENotSupported.
    virtual TColor Pixel(int x, int y) const;
    virtual void SetPixel(int x, int y, TColor color);
    // The pixels of r (parts outside the canvas are white); raster canvases only.
    virtual TRasterImage CopyPixels(const TRect& r) const;
    // Copies src of source (a raster canvas, possibly this one) scaled into dest.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& src);

    // The clip region: Save pushes it, Restore pops it (unbalanced Restore is ignored).
    void SaveClip();
    void RestoreClip();
    void IntersectClipRect(const TRect& r);
    void ExcludeClipRect(const TRect& r);
    // The region becomes the clip; null removes the clip.
    void SelectClipRegion(const TRegion* region);
    void IntersectClipRegion(const TRegion& region);
    void ExcludeClipRegion(const TRegion& region);
    void XorClipRegion(const TRegion& region);
    // The region combined with the clip by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY;
    // an unknown mode raises EInvalidArgument.
    void CombineClipRegion(const TRegion& region, int mode);
    // The current clip region; false when there is none (the whole device is drawn on). Canvases
    // that do not track their clip (recordings) report none.
    virtual bool GetClipRegion(TRegion& out) const;

    // Text as outlines: the figures of the glyphs TextOut(x, y, text) would draw, with the
    // font, the alignment (TA_UPDATECP moves the pen as TextOut does), the rotation, the
    // character extra, and the underline and strike-out bars.
    TPath TextPath(int x, int y, std::string_view utf8);
    TPath TextPathW(int x, int y, std::u16string_view text);
    // The pen's outline along the path, as a path to fill or clip to.
    TPath WidenPath(const TPath& path) const { return ::WidenPath(path, pen_.Data()); }
    // The path's figures outlined with the pen, filled with the brush (by the polygon fill
    // mode), or both. A clip to a path is a region: CombineClipRegion(TRegion::FromPath(...)).
    void StrokePath(const TPath& path);
    void FillPath(const TPath& path);
    void StrokeAndFillPath(const TPath& path);

    // The state primitives draw with.
    TCanvasState State() const;

    // Around every drawing call: before it and after it.
    std::function<void(TCanvas&)> OnChanging;
    std::function<void(TCanvas&)> OnChange;

protected:
    // Called before every drawing call (a printer canvas adjusts its font here).
    virtual void Changing();
    virtual void Changed();
    struct ChangeScope {
        TCanvas& c;
        explicit ChangeScope(TCanvas& canvas) : c(canvas) { c.Changing(); }
        ~ChangeScope() { c.Changed(); }
    };

    TCanvas(int dpiX, int dpiY);
    void SetPixelsPerInch(int dpiX, int dpiY);
    // width x height pixels in whole millimetres at this canvas's resolution.
    TSize PixelsToMm(int width, int height) const;

    // Backend primitives. `state` is the complete state the primitive draws with.
    virtual void DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) = 0;
    virtual void DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) = 0;
    // Each pair of neighbouring points as one line; by default one DrawPolyline per line.
    virtual void DrawLineRun(const TCanvasState& state, const std::vector<TPoint>& points);
    // bounds; for RoundRect p3.X/p3.Y = corner width/height; for arcs p3 and p4 the radials.
    virtual void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds,
                           TPoint p3, TPoint p4) = 0;
    virtual void DrawFill(const TCanvasState& state, const TRect& r) = 0;
    // advances: one per UTF-16 unit, always given.
    virtual void DrawText(const TCanvasState& state, int x, int y, unsigned options,
                          const TRect* rect, std::u16string_view text, const int* advances) = 0;
    virtual void DrawRaster(const TRect& r, std::shared_ptr<const TRasterImage> image) = 0;
    virtual void DrawPath(const TCanvasState& state, const TPath& path, TPathDraw how) = 0;
    // region: for Intersect, Exclude, Replace, Xor and Unite; empty for the others.
    virtual void Clip(TClipOp op, const TRegion& region) = 0;
    // Draws src of an opaque 32-bit image scaled into dest straight from its pixels; false
    // where this canvas cannot (DrawImagePixels then goes through a copy).
    virtual bool DrawImageDirect(const TRect&, const QImage&, const TRect&) { return false; }

    friend class TRecording;

private:
    // The font's advances per UTF-16 unit with the character extra added.
    std::vector<int> OwnAdvances(std::u16string_view text) const;

    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_;
    TBackgroundMode bkMode_ = bmOpaque;
    TColor bkColor_ = clNone;
    int charExtra_ = 0;
    unsigned textAlign_ = TA_LEFT | TA_TOP;
    int polyFillMode_ = ALTERNATE;
    int dpiX_;
    int dpiY_;
    std::recursive_mutex lock_;
};

// Moves (x, y) from the point the TA_* alignment names to the top-left of a text cell of the
// given width, turned with the font; with TA_UPDATECP the text starts at penPos, which moves
// past it.
void AlignTextOrigin(unsigned align, TPoint& penPos, int& x, int& y, int width,
                     const TFontData& font);

// Draws a shape of the given kind with the canvas's pen and brush: bounds, and for the round
// rectangle the corner size in p3, for arcs, pies and chords the start and end points.
void DrawShapeKind(TCanvas& canvas, TShapeKind kind, const TRect& bounds, TPoint p3, TPoint p4);
