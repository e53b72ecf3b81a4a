#include "platform/graphics/region.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "platform/graphics/path_p.h"
#include "platform/graphics/region_p.h"

namespace {
// Regions hold whole pixels well inside int, so any rectangle's width and height can be taken.
constexpr long long kLimit = 1 << 29;
int held(long long v) {
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
QRect clampedQRect(const TRect& r) {
    const int left = held(r.Left), top = held(r.Top);
    return QRect(left, top, held(r.Right) - left, held(r.Bottom) - top);
}
} // namespace

TRegion::TRegion() : d_(std::make_unique<Impl>()) {}

TRegion::TRegion(const TRect& r) : TRegion() {
    if (!r.IsEmpty()) d_->region = QRegion(clampedQRect(r));
}

TRegion TRegion::FromEllipse(const TRect& r) {
    TRegion out;
    if (!r.IsEmpty()) out.d_->region = QRegion(clampedQRect(r), QRegion::Ellipse);
    out.d_->shape = std::make_shared<TRegionShape>(
        TRegionShape{TRegionShape::Kind::Ellipse, r, {}, ALTERNATE, {}});
    return out;
}

TRegion TRegion::FromRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
    TRegion out;
    if (!r.IsEmpty()) {
        const QRect box = clampedQRect(r);
        const int cw = std::clamp(cornerWidth, 0, box.width());
        const int ch = std::clamp(cornerHeight, 0, box.height());
        const int rx = cw / 2, ry = ch / 2;
        QRegion region(box.adjusted(rx, 0, -rx, 0));
        region += QRegion(box.adjusted(0, ry, 0, -ry));
        if (cw > 0 && ch > 0) {
            // Each corner is the matching quarter of a cw x ch ellipse in that corner.
            const QRect corners[4] = {QRect(box.left(), box.top(), cw, ch),
                                      QRect(box.right() + 1 - cw, box.top(), cw, ch),
                                      QRect(box.left(), box.bottom() + 1 - ch, cw, ch),
                                      QRect(box.right() + 1 - cw, box.bottom() + 1 - ch, cw, ch)};
            for (const QRect& c : corners)
                region += QRegion(c, QRegion::Ellipse);
        }
        out.d_->region = region;
    }
    out.d_->shape = std::make_shared<TRegionShape>(
        TRegionShape{TRegionShape::Kind::RoundRect, r, {cornerWidth, cornerHeight}, ALTERNATE, {}});
    return out;
}

TRegion TRegion::FromPolygon(const std::vector<TPoint>& points, int fillMode) {
    TRegion out;
    if (points.size() < 3) return out;
    QPolygon poly;
    for (const auto& p : points)
        poly << QPoint(p.X, p.Y);
    out.d_->region = QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    TPath outline;
    outline.Figures.emplace_back();
    for (const auto& p : points)
        outline.Figures.back().push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
    out.d_->shape = std::make_shared<TRegionShape>(TRegionShape{
        TRegionShape::Kind::Polygon, {}, {}, fillMode == WINDING ? WINDING : ALTERNATE, outline});
    return out;
}

TRegion TRegion::FromPath(const TPath& path, int fillMode) {
    TRegion out;
    fillMode = fillMode == WINDING ? WINDING : ALTERNATE;
    out.d_->shape = std::make_shared<TRegionShape>(
        TRegionShape{TRegionShape::Kind::Path, {}, {}, fillMode, path});
    const TRect b = path.Bounds();
    if (b.IsEmpty()) return out;
    const QRect box = clampedQRect(b);
    // Rasterised as the canvas fills the path, so a clip to text covers its painted pixels;
    // paths beyond any device size fall back to the polygons' own regions.
    if (static_cast<long long>(box.width()) * box.height() > (1LL << 26)) {
        for (const auto& figure : path.Figures) {
            QPolygon poly;
            for (const TPointF& p : figure)
                poly << QPoint(static_cast<int>(std::lround(p.X)),
                               static_cast<int>(std::lround(p.Y)));
            const QRegion part(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            out.d_->region =
                fillMode == WINDING ? out.d_->region.united(part) : out.d_->region.xored(part);
        }
        return out;
    }
    QImage mask(box.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-box.left(), -box.top());
        painter.fillPath(ToPainterPath(path, fillMode), Qt::white);
    }
    std::vector<QRect> runs;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && row[x])
                ++x;
            runs.emplace_back(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    // Row runs are already banded as the region wants them.
    if (!runs.empty()) out.d_->region.setRects(runs.data(), static_cast<int>(runs.size()));
    return out;
}

TRegion TRegionShape::Build() const {
    switch (kind) {
    case Kind::RoundRect:
        return TRegion::FromRoundRect(rect, corner.cx, corner.cy);
    case Kind::Ellipse:
        return TRegion::FromEllipse(rect);
    case Kind::Polygon: {
        std::vector<TPoint> points;
        if (!path.Figures.empty())
            for (const TPointF& p : path.Figures.front())
                points.push_back(
                    {static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y))});
        return TRegion::FromPolygon(points, fillMode);
    }
    case Kind::Path:
        return TRegion::FromPath(path, fillMode);
    }
    return TRegion();
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
    // United pairwise, so many rectangles (a damaged file's) cost n log n, not n squared.
    std::vector<QRegion> parts;
    parts.reserve(rects.size());
    for (const auto& r : rects)
        if (!r.IsEmpty()) parts.emplace_back(clampedQRect(r));
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    TRegion out;
    if (!parts.empty()) out.d_->region = std::move(parts.front());
    return out;
}

TRegion::TRegion(const TRegion& other) : d_(std::make_unique<Impl>(*other.d_)) {}
TRegion& TRegion::operator=(const TRegion& other) {
    if (this != &other) *d_ = *other.d_;
    return *this;
}
TRegion::TRegion(TRegion&& other) noexcept : d_(std::make_unique<Impl>()) {
    std::swap(d_->region, other.d_->region);
    std::swap(d_->shape, other.d_->shape);
}
TRegion& TRegion::operator=(TRegion&& other) noexcept {
    if (this != &other) {
        d_->region = QRegion();
        d_->shape.reset();
        std::swap(d_->region, other.d_->region);
        std::swap(d_->shape, other.d_->shape);
    }
    return *this;
}
TRegion::~TRegion() = default;

bool TRegion::IsEmpty() const {
    return d_->region.isEmpty();
}

TRect TRegion::Bounds() const {
    if (d_->region.isEmpty()) return {};
    const QRect b = d_->region.boundingRect();
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

bool TRegion::Contains(int x, int y) const {
    return d_->region.contains(QPoint(x, y));
}

bool TRegion::ContainsRect(const TRect& r) const {
    if (r.IsEmpty()) return false;
    return QRegion(clampedQRect(r)).subtracted(d_->region).isEmpty();
}

bool TRegion::Intersects(const TRect& r) const {
    return !r.IsEmpty() && d_->region.intersects(clampedQRect(r));
}

std::vector<TRect> TRegion::Rects() const {
    std::vector<TRect> out;
    for (const QRect& r : d_->region)
        out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

int TRegion::Kind() const {
    if (d_->region.isEmpty()) return NULLREGION;
    return d_->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int TRegion::Combine(const TRegion& other, int op) {
    const QRegion& o = other.d_->region;
    d_->shape = op == RGN_COPY ? other.d_->shape : nullptr;
    switch (op) {
    case RGN_AND:
        d_->region = d_->region.intersected(o);
        break;
    case RGN_OR:
        d_->region = d_->region.united(o);
        break;
    case RGN_XOR:
        d_->region = d_->region.xored(o);
        break;
    case RGN_DIFF:
        d_->region = d_->region.subtracted(o);
        break;
    case RGN_COPY:
        d_->region = o;
        break;
    default:
        break;
    }
    return Kind();
}

TRegion TRegion::Combined(const TRegion& other, int op) const {
    TRegion out(*this);
    out.Combine(other, op);
    return out;
}

void TRegion::Offset(int dx, int dy) {
    d_->region.translate(dx, dy);
    if (!d_->shape) return;
    auto moved = std::make_shared<TRegionShape>(*d_->shape);
    moved->rect = OffsetRect(moved->rect, dx, dy);
    moved->path.Offset(dx, dy);
    d_->shape = std::move(moved);
}

bool operator==(const TRegion& a, const TRegion& b) {
    return a.d_->region == b.d_->region;
}
