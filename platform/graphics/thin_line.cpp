#include "platform/graphics/thin_line_p.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

TDirectTarget DirectTarget(QPainter& painter, const QRegion* clip) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    // An image being painted is never shared (a copy takes its own pixels), but be sure.
    if (!image->isDetached()) return {};
    if (painter.opacity() != 1.0 || painter.worldTransform().type() != QTransform::TxNone ||
        (painter.viewTransformEnabled() &&
         painter.combinedTransform().type() != QTransform::TxNone))
        return {};
    QRect bounds = image->rect();
    if (painter.hasClipping()) {
        if (!clip || clip->rectCount() > 1) return {};
        bounds &= clip->boundingRect();
    }
    return {image, bounds};
}

void FillDirect(const TDirectTarget& target, const QRect& r, QRgb color) {
    const QRect area = r & target.bounds;
    if (area.isEmpty()) return;
    QImage& image = *target.image;
    auto* row = reinterpret_cast<std::uint32_t*>(image.bits()) +
                static_cast<qsizetype>(area.top()) * (image.bytesPerLine() / 4) + area.left();
    for (int y = 0; y < area.height(); ++y, row += image.bytesPerLine() / 4)
        std::fill_n(row, area.width(), color);
}

// The stroker works in 26.6 fixed point along the major axis, from the lower end to the higher
// one, sampling the minor axis in 16.16 at each pixel; the same arithmetic gives the same
// pixels whichever way the line was drawn.
void DrawThinLine(const TDirectTarget& target, int ix1, int iy1, int ix2, int iy2, QRgb color) {
    QImage& image = *target.image;
    const int w = image.width(), h = image.height();
    // The pixels that may be set; the line's course is worked out against the whole image, as
    // the painter does, so a clip only drops pixels.
    const int left = target.bounds.left(), right = target.bounds.right() + 1;
    const int top = target.bounds.top(), bottom = target.bounds.bottom() + 1;
    if (left >= right || top >= bottom) return;
    double rx1 = ix1, ry1 = iy1, rx2 = ix2, ry2 = iy2;
    // Rough clipping in floating point, a pixel outside the image, keeps the fixed point in range.
    const double xmin = -1, xmax = w + 1, ymin = -1, ymax = h + 1;
    if (rx1 < xmin) {
        if (rx2 <= xmin) return;
        ry1 += (ry2 - ry1) / (rx2 - rx1) * (xmin - rx1);
        rx1 = xmin;
    } else if (rx1 > xmax) {
        if (rx2 >= xmax) return;
        ry1 += (ry2 - ry1) / (rx2 - rx1) * (xmax - rx1);
        rx1 = xmax;
    }
    if (rx2 < xmin) {
        ry2 += (ry2 - ry1) / (rx2 - rx1) * (xmin - rx2);
        rx2 = xmin;
    } else if (rx2 > xmax) {
        ry2 += (ry2 - ry1) / (rx2 - rx1) * (xmax - rx2);
        rx2 = xmax;
    }
    if (ry1 < ymin) {
        if (ry2 <= ymin) return;
        rx1 += (rx2 - rx1) / (ry2 - ry1) * (ymin - ry1);
        ry1 = ymin;
    } else if (ry1 > ymax) {
        if (ry2 >= ymax) return;
        rx1 += (rx2 - rx1) / (ry2 - ry1) * (ymax - ry1);
        ry1 = ymax;
    }
    if (ry2 < ymin) {
        rx2 += (rx2 - rx1) / (ry2 - ry1) * (ymin - ry2);
        ry2 = ymin;
    } else if (ry2 > ymax) {
        rx2 += (rx2 - rx1) / (ry2 - ry1) * (ymax - ry2);
        ry2 = ymax;
    }
    int x1 = static_cast<int>(rx1 * 64.), y1 = static_cast<int>(ry1 * 64.);
    int x2 = static_cast<int>(rx2 * 64.), y2 = static_cast<int>(ry2 * 64.);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    auto put = [&](int x, int y) {
        if (x >= left && x < right && y >= top && y < bottom) pixels[x + stride * y] = color;
    };
    if (dx < dy) {
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
        }
        const std::int64_t xinc = std::int64_t(x2 - x1) * (1 << 16) / (y2 - y1);
        std::int64_t x = std::int64_t(x1) * (1 << 10);
        int y = (y1 + 32) >> 6;
        const int ys = (y2 + 32) >> 6;
        if (y == ys) return;
        const int round = xinc > 0 ? 32 : 0;
        x += ((y * (1 << 6)) + round - y1) * xinc >> 6;
        const std::int64_t lastX = x + (ys - y - 1) * xinc;
        if (y >= top && ys <= bottom && (std::min(x, lastX) >> 16) >= left &&
            (std::max(x, lastX) >> 16) < right) {
            // Wholly inside: a fast line series draws millions of these.
            std::uint32_t* row = pixels + stride * y;
            do {
                row[x >> 16] = color;
                row += stride;
                x += xinc;
            } while (++y < ys);
            return;
        }
        do {
            put(static_cast<int>(x >> 16), y);
            x += xinc;
        } while (++y < ys);
    } else {
        if (!dx) return;
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t yinc = std::int64_t(y2 - y1) * (1 << 16) / (x2 - x1);
        std::int64_t y = std::int64_t(y1) * (1 << 10);
        int x = (x1 + 32) >> 6;
        const int xs = (x2 + 32) >> 6;
        if (x == xs) return;
        const int round = yinc > 0 ? 32 : 0;
        y += ((x * (1 << 6)) + round - x1) * yinc >> 6;
        const std::int64_t lastY = y + (xs - x - 1) * yinc;
        if (x >= left && xs <= right && (std::min(y, lastY) >> 16) >= top &&
            (std::max(y, lastY) >> 16) < bottom) {
            do {
                pixels[x + stride * (y >> 16)] = color;
                y += yinc;
            } while (++x < xs);
            return;
        }
        do {
            put(x, static_cast<int>(y >> 16));
            y += yinc;
        } while (++x < xs);
    }
}
