#include "platform/graphics/painter_canvas.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/font_engine_p.h"
#include "platform/graphics/painter_canvas_p.h"
#include "platform/graphics/path_p.h"
#include "platform/graphics/region_p.h"
#include "platform/graphics/thin_line_p.h"

namespace {

QColor qcolor(TColor c) {
    c = ColorToRGB(c);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRect qrect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

QPainter::CompositionMode compositionFor(TPenMode mode) {
    switch (mode) {
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmBlack:
    case pmWhite:
    case pmNop:
    case pmCopy:
        return QPainter::CompositionMode_SourceOver;
    }
    return QPainter::CompositionMode_SourceOver;
}

// The dash patterns of one-pixel pens, in pixels.
QList<qreal> dashPattern(const TPenData& d) {
    switch (d.Style) {
    case psDash:
    case psDot:
    case psDashDot:
    case psDashDotDot: {
        QList<qreal> pattern;
        for (int v : StockPenDashes(d.Style))
            pattern.push_back(v);
        return pattern;
    }
    case psAlternate:
        return {1, 1};
    case psUserStyle: {
        QList<qreal> pattern;
        // The stroker draws nothing for an empty dash; a sliver still gets its two end caps.
        for (int v : d.Dashes)
            pattern.push_back(std::max<qreal>(v, 0.01) / std::max(1, d.Width));
        if (pattern.size() % 2) pattern.append(pattern);
        return pattern;
    }
    default:
        return {};
    }
}

bool hasPen(const TPenData& d) {
    return d.Style != psClear && d.Mode != pmNop;
}

QPen makePen(const TPenData& d) {
    if (!hasPen(d)) return QPen(Qt::NoPen);
    const QColor color = d.Mode == pmBlack   ? QColor(Qt::black)
                         : d.Mode == pmWhite ? QColor(Qt::white)
                                             : qcolor(d.Color);
    QPen pen(color);
    const int width = std::max(1, d.Width);
    pen.setWidth(width);
    const auto pattern = dashPattern(d);
    // Wide pens draw the stock dash styles solid; only user patterns stay dashed.
    if (!pattern.isEmpty() && (width == 1 || d.Style == psUserStyle)) pen.setDashPattern(pattern);
    const bool hasDots =
        d.Style == psUserStyle && std::find(d.Dashes.begin(), d.Dashes.end(), 0) != d.Dashes.end();
    if (width == 1 && !hasDots) {
        pen.setCapStyle(Qt::FlatCap); // thin lines leave out their last pixel
    } else {
        pen.setCapStyle(d.EndCap == pecRound    ? Qt::RoundCap
                        : d.EndCap == pecSquare ? Qt::SquareCap
                                                : Qt::FlatCap);
    }
    pen.setJoinStyle(d.JoinStyle == pjsRound   ? Qt::RoundJoin
                     : d.JoinStyle == pjsBevel ? Qt::BevelJoin
                                               : Qt::MiterJoin);
    return pen;
}

// The pattern as a texture the painter tiles from the device origin; clNone pixels stay clear.
QBrush patternBrush(const TBrushPattern& pattern) {
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const TColor c = pattern.At(x, y);
            if (c == clNone) {
                tile.setPixel(x, y, 0);
            } else {
                const TColor rgb = ColorToRGB(c);
                tile.setPixel(x, y, qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
            }
        }
    return QBrush(tile);
}

// The picture as a texture the painter tiles from the device origin.
QBrush bitmapBrush(const TRasterImage& image) {
    const QImage view(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width,
                      image.Height, image.Width * 4,
                      image.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return QBrush(view.copy());
}

QBrush makeBrush(const TBrushData& b) {
    if (b.Bitmap && b.Style != bsClear) return bitmapBrush(*b.Bitmap);
    if (b.Pattern && b.Style != bsClear) return patternBrush(*b.Pattern);
    const QColor color = qcolor(b.Color);
    switch (b.Style) {
    case bsSolid:
        return QBrush(color, Qt::SolidPattern);
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(color, Qt::HorPattern);
    case bsVertical:
        return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case bsCross:
        return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(color, Qt::DiagCrossPattern);
    }
    return QBrush(Qt::NoBrush);
}

// The colour that fills text cells, dash gaps and hatch backgrounds in opaque mode.
QColor backgroundColor(const TCanvasState& s) {
    if (s.BackgroundColor != clNone) return qcolor(s.BackgroundColor);
    const TBrushData& b = s.Brush;
    const TColor rgb = ColorToRGB(b.Color);
    return qcolor(b.Style == bsSolid ? rgb : (~rgb & 0xFFFFFF));
}

void applyState(TPainterCanvas::Painter& painter, const TCanvasState& s, bool withPen,
                bool withBrush) {
    QPainter& p = *painter.painter;
    // Records in a row mostly share their pen and brush: each is made once for the run, and
    // the painter skips a pen or brush it already has.
    if (p.testRenderHint(QPainter::Antialiasing)) p.setRenderHint(QPainter::Antialiasing, false);
    if (!withPen) {
        p.setPen(Qt::NoPen);
    } else {
        if (!painter.pen || !(*painter.pen == s.Pen)) {
            painter.pen = s.Pen;
            painter.qpen = makePen(s.Pen);
        }
        p.setPen(painter.qpen);
    }
    if (!withBrush) {
        p.setBrush(Qt::NoBrush);
    } else {
        if (!painter.brush || !(*painter.brush == s.Brush)) {
            painter.brush = s.Brush;
            painter.qbrush = makeBrush(s.Brush);
        }
        p.setBrush(painter.qbrush);
    }
    // Pattern brushes carry their own colours; only hatches fill their gaps in opaque mode.
    const bool opaque =
        s.BackgroundMode == bmOpaque && !(withBrush && (s.Brush.Pattern || s.Brush.Bitmap));
    const Qt::BGMode mode = opaque ? Qt::OpaqueMode : Qt::TransparentMode;
    if (p.backgroundMode() != mode) p.setBackgroundMode(mode);
    const QColor background = backgroundColor(s);
    if (p.background().style() != Qt::SolidPattern || p.background().color() != background)
        p.setBackground(QBrush(background));
    const QPainter::CompositionMode composition = compositionFor(s.Pen.Mode);
    if (p.compositionMode() != composition) p.setCompositionMode(composition);
}

// What may be drawn straight into the image: a solid one-pixel line put over what is there, and
// a fill in one colour.
bool thinSolid(const TPenData& d) {
    return d.Style == psSolid && d.Width <= 1 && d.Mode == pmCopy;
}
bool solidBrush(const TBrushData& b) {
    return b.Style == bsSolid && !b.Pattern && !b.Bitmap;
}

double radialAngle(const TRect& b, TPoint p) {
    const double cx = (b.Left + b.Right) / 2.0, cy = (b.Top + b.Bottom) / 2.0;
    return std::atan2(cy - p.Y, p.X - cx) * 180.0 / std::numbers::pi;
}

} // namespace

void TPainterCanvas::Painter::ApplyClip() {
    if (!painter) return;
    if (clip)
        painter->setClipRegion(*clip);
    else
        painter->setClipping(false);
}

const QRawFont& TPainterCanvas::Painter::RawFont(const FontFace* face, int em) {
    auto& slot = rawFonts[{face, em}];
    if (!slot.isValid()) {
        std::lock_guard lock(face->mutex);
        slot = face->raw;
        slot.setPixelSize(em);
    }
    return slot;
}

TPainterCanvas::TPainterCanvas(int dpiX, int dpiY)
    : TCanvas(dpiX, dpiY), p_(std::make_unique<Painter>()) {}
TPainterCanvas::~TPainterCanvas() = default;

TSize TPainterCanvas::PhysicalSizeMm() const {
    if (!p_->painter) return {};
    return PixelsToMm(p_->width, p_->height);
}

void TPainterCanvas::BindPainter(void* qpainter, int deviceWidth, int deviceHeight) {
    p_->painter = static_cast<QPainter*>(qpainter);
    p_->width = deviceWidth;
    p_->height = deviceHeight;
    p_->clip.reset();
    p_->clipStack.clear();
    p_->rawFonts.clear();
    p_->ApplyClip();
}

void TPainterCanvas::DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) {
    QPainter* p = p_->painter;
    if (!p || !hasPen(state.Pen)) return;
    if (points.size() == 2 && thinSolid(state.Pen)) {
        if (const TDirectTarget target = DirectTarget(*p, p_->ClipRegion())) {
            DrawThinLine(target, points[0].X, points[0].Y, points[1].X, points[1].Y,
                         qcolor(state.Pen.Color).rgba());
            return;
        }
    }
    applyState(*p_, state, true, false);
    QPolygon poly;
    for (const auto& pt : points)
        poly << QPoint(pt.X, pt.Y);
    p->drawPolyline(poly);
}

void TPainterCanvas::DrawLineRun(const TCanvasState& state, const std::vector<TPoint>& points) {
    QPainter* p = p_->painter;
    if (!p || !hasPen(state.Pen)) return;
    if (thinSolid(state.Pen)) {
        if (const TDirectTarget target = DirectTarget(*p, p_->ClipRegion())) {
            const QRgb color = qcolor(state.Pen.Color).rgba();
            for (std::size_t i = 1; i < points.size(); ++i)
                DrawThinLine(target, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y,
                             color);
            return;
        }
    }
    applyState(*p_, state, true, false);
    // Each line on its own, as DrawPolyline draws it: the painter's multi-line call leaves out
    // other end pixels. Only the state is applied once.
    QPoint line[2];
    line[1] = QPoint(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        line[0] = line[1];
        line[1] = QPoint(points[i].X, points[i].Y);
        p->drawPolyline(line, 2);
    }
}

void TPainterCanvas::DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) {
    QPainter* p = p_->painter;
    if (!p) return;
    applyState(*p_, state, true, true);
    QPolygon poly;
    for (const auto& pt : points)
        poly << QPoint(pt.X, pt.Y);
    p->drawPolygon(poly, state.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

void TPainterCanvas::DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds,
                               TPoint p3, TPoint p4) {
    QPainter* p = p_->painter;
    if (!p || bounds.IsEmpty()) return;
    TRect b = bounds;
    if (state.Pen.Style == psInsideFrame && state.Pen.Width > 1) {
        const int inset = state.Pen.Width / 2;
        b = {b.Left + inset, b.Top + inset, b.Right - inset, b.Bottom - inset};
        if (b.IsEmpty()) return;
    }
    // An outline drawn along the rectangle one pixel in from its right and bottom edges
    // covers exactly the pixels of the half-open rectangle.
    const QRect outline(b.Left, b.Top, b.Width() - 1, b.Height() - 1);
    switch (kind) {
    case TShapeKind::Rectangle:
        if (thinSolid(state.Pen) || !hasPen(state.Pen)) {
            // Over the image directly: the brush's fill, then a thin outline as the rectangle's
            // four edge strips. The painter leaves out a corner of an outline that starts
            // outside the image, so such a one stays with it.
            const QRect r = qrect(b);
            const TDirectTarget target = DirectTarget(*p, p_->ClipRegion());
            const bool outline = hasPen(state.Pen);
            if (target && state.Pen.Mode == pmCopy &&
                (state.Brush.Style == bsClear || solidBrush(state.Brush)) &&
                (!outline || target.image->rect().contains(r))) {
                if (state.Brush.Style != bsClear)
                    FillDirect(target, r, qcolor(state.Brush.Color).rgba());
                if (outline) {
                    const QRgb color = qcolor(state.Pen.Color).rgba();
                    FillDirect(target, {r.left(), r.top(), r.width(), 1}, color);
                    FillDirect(target, {r.left(), r.bottom(), r.width(), 1}, color);
                    FillDirect(target, {r.left(), r.top(), 1, r.height()}, color);
                    FillDirect(target, {r.right(), r.top(), 1, r.height()}, color);
                }
                break;
            }
        }
        applyState(*p_, state, false, true);
        if (p->brush().style() != Qt::NoBrush) p->drawRect(qrect(b));
        if (hasPen(state.Pen)) {
            applyState(*p_, state, true, false);
            p->drawRect(outline);
        }
        break;
    case TShapeKind::RoundRect:
        applyState(*p_, state, true, true);
        p->drawRoundedRect(outline, p3.X / 2.0, p3.Y / 2.0, Qt::AbsoluteSize);
        break;
    case TShapeKind::Ellipse:
        applyState(*p_, state, true, true);
        p->drawEllipse(outline);
        break;
    case TShapeKind::Arc:
    case TShapeKind::Pie:
    case TShapeKind::Chord: {
        const double start = radialAngle(b, p3);
        double span = radialAngle(b, p4) - start;
        while (span <= 0)
            span += 360.0;
        const int a = static_cast<int>(std::lround(start * 16)),
                  s = static_cast<int>(std::lround(span * 16));
        applyState(*p_, state, true, kind != TShapeKind::Arc);
        if (kind == TShapeKind::Arc)
            p->drawArc(outline, a, s);
        else if (kind == TShapeKind::Pie)
            p->drawPie(outline, a, s);
        else
            p->drawChord(outline, a, s);
        break;
    }
    }
}

void TPainterCanvas::DrawPath(const TCanvasState& state, const TPath& path, TPathDraw how) {
    QPainter* p = p_->painter;
    if (!p) return;
    const bool stroke = how != TPathDraw::Fill && hasPen(state.Pen);
    const bool fill = how != TPathDraw::Stroke;
    if (!stroke && !fill) return;
    applyState(*p_, state, stroke, fill);
    p->drawPath(ToPainterPath(path, state.PolyFillMode));
}

void TPainterCanvas::DrawFill(const TCanvasState& state, const TRect& r) {
    QPainter* p = p_->painter;
    if (!p || state.Brush.Style == bsClear) return;
    if (!r.IsEmpty() && solidBrush(state.Brush)) {
        if (const TDirectTarget target = DirectTarget(*p, p_->ClipRegion())) {
            FillDirect(target, qrect(r), qcolor(state.Brush.Color).rgba());
            return;
        }
    }
    applyState(*p_, state, false, true);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawRect(qrect(r));
}

void TPainterCanvas::DrawText(const TCanvasState& state, int x, int y, unsigned options,
                              const TRect* rect, std::u16string_view text, const int* advances) {
    QPainter* p = p_->painter;
    if (!p) return;
    auto measurer = TFontMeasurer::ForFont(state.Font);
    const auto& impl = measurer->Internals();
    const TTextMetric& m = measurer->Metrics();
    const QColor bk = backgroundColor(state);

    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The background is filled here; an opaque mode left by an earlier fill would have the
    // painter fill the run's box again over the glyphs.
    p->setBackgroundMode(Qt::TransparentMode);
    if (rect && (options & ETO_OPAQUE)) p->fillRect(qrect(*rect), bk);
    if (rect && (options & ETO_CLIPPED)) p->setClipRect(qrect(*rect), Qt::IntersectClip);

    int total = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        total += advances[i];
    // Unrotated text keeps the painter's transform and is placed through the drawing positions:
    // the raster engine's glyph cache draws runs at the device origin when a translation was
    // added to the painter after a fill.
    QPoint origin(x, y);
    if (state.Font.Orientation % 3600 != 0) {
        p->translate(x, y);
        p->rotate(-state.Font.Orientation / 10.0);
        origin = QPoint(0, 0);
    }
    if (state.BackgroundMode == bmOpaque && !(rect && (options & ETO_OPAQUE)))
        p->fillRect(QRect(0, 0, total, m.Height).translated(origin), bk);

    // Consecutive glyphs of one face go out as one run, each at its own whole-pixel position.
    const QColor color = qcolor(state.Font.Color);
    p->setPen(color);
    const FontFace* runFace = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    auto flush = [&] {
        if (!runFace || glyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(p_->RawFont(runFace, impl.em));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p->drawGlyphRun(QPointF(origin), run);
        // A face without a bold one is emboldened by drawing it again further along the line,
        // over an eighteenth of the em (a pixel at least, as at the screen's sizes): as much
        // heavier on a zoomed page, a printer or a finer bitmap as the glyphs grow. A fixed
        // pixel would leave bold text ever thinner the finer the device. The last copy, a
        // pixel's part, is drawn that transparent.
        if (runFace->synthesizeBold) {
            const double spread = std::max(1.0, impl.em / 18.0);
            const int whole = static_cast<int>(spread);
            for (int k = 1; k <= whole; ++k)
                p->drawGlyphRun(QPointF(origin) + QPointF(k, 0), run);
            if (const double part = spread - whole; part >= 0.1) {
                p->setOpacity(part);
                p->drawGlyphRun(QPointF(origin) + QPointF(whole + 1, 0), run);
                p->setOpacity(1);
            }
        }
        glyphs.clear();
        positions.clear();
    };
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const int at = pen;
        pen += advances[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            pen += advances[++i];
        }
        if (c < 0x20) continue;
        const auto glyph = impl.Resolve(c);
        if (glyph.index == 0) continue;
        if (glyph.face != runFace) {
            flush();
            runFace = glyph.face;
        }
        glyphs.push_back(glyph.index);
        positions.push_back(QPointF(at, m.Ascent));
    }
    flush();

    const FontFace& face = *impl.primary;
    if (state.Font.Style.Contains(fsUnderline)) {
        const int thickness = std::max(1, face.Scale(face.underlineThickness, impl.em));
        const int top = m.Ascent - face.Scale(face.underlinePosition, impl.em) - thickness / 2;
        p->fillRect(QRect(0, top, total, thickness).translated(origin), color);
    }
    if (state.Font.Style.Contains(fsStrikeOut)) {
        const int thickness = std::max(1, face.Scale(face.strikeoutSize, impl.em));
        const int top = m.Ascent - face.Scale(face.strikeoutPosition, impl.em) - thickness / 2;
        p->fillRect(QRect(0, top, total, thickness).translated(origin), color);
    }
    p->restore();
}

void TPainterCanvas::DrawRaster(const TRect& r, std::shared_ptr<const TRasterImage> image) {
    QPainter* p = p_->painter;
    if (!p) return;
    const QImage source(reinterpret_cast<const uchar*>(image->Pixels.data()), image->Width,
                        image->Height, image->Width * 4,
                        image->HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(qrect(r), source);
}

bool TPainterCanvas::DrawImageDirect(const TRect& dest, const QImage& image, const TRect& src) {
    QPainter* p = p_->painter;
    if (!p || image.format() != QImage::Format_RGB32) return false;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(qrect(dest), image, qrect(src));
    return true;
}

void TPainterCanvas::Clip(TClipOp op, const TRegion& region) {
    const QRegion& r = region.Internals().region;
    switch (op) {
    case TClipOp::Save:
        p_->clipStack.push_back(p_->clip);
        break;
    case TClipOp::Restore:
        if (p_->clipStack.empty()) return;
        p_->clip = p_->clipStack.back();
        p_->clipStack.pop_back();
        break;
    case TClipOp::Intersect:
        p_->clip = p_->clip ? p_->clip->intersected(r) : r;
        break;
    case TClipOp::Exclude: {
        const QRegion base = p_->clip ? *p_->clip : QRegion(0, 0, p_->width, p_->height);
        p_->clip = base.subtracted(r);
        break;
    }
    case TClipOp::Xor:
    case TClipOp::Unite: {
        const QRegion base = p_->clip ? *p_->clip : QRegion(0, 0, p_->width, p_->height);
        p_->clip = op == TClipOp::Xor ? base.xored(r) : base.united(r);
        break;
    }
    case TClipOp::Replace:
        p_->clip = r;
        break;
    case TClipOp::Reset:
        p_->clip.reset();
        break;
    }
    p_->ApplyClip();
}

bool TPainterCanvas::GetClipRegion(TRegion& out) const {
    if (!p_->clip) return false;
    out.Internals().region = *p_->clip;
    return true;
}
