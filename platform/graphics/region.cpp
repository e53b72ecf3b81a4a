#include "platform/graphics/region.h"

#include <QPolygon>
#include <algorithm>

#include "platform/graphics/region_p.h"

namespace {
// Regions hold whole pixels well inside int, so any rectangle's width and height can be taken.
constexpr long long kLimit = 1 << 29;
int held(long long v) {
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
QRect qrect(const TRect& r) {
    const int left = held(r.Left), top = held(r.Top);
    return QRect(left, top, held(r.Right) - left, held(r.Bottom) - top);
}
} // namespace

TRegion::TRegion() : d_(std::make_unique<Impl>()) {}

TRegion::TRegion(const TRect& r) : TRegion() {
    if (!r.IsEmpty()) d_->region = QRegion(qrect(r));
}

TRegion TRegion::FromEllipse(const TRect& r) {
    TRegion out;
    if (!r.IsEmpty()) out.d_->region = QRegion(qrect(r), QRegion::Ellipse);
    return out;
}

TRegion TRegion::FromPolygon(const std::vector<TPoint>& points, int fillMode) {
    TRegion out;
    if (points.size() < 3) return out;
    QPolygon poly;
    for (const auto& p : points)
        poly << QPoint(p.X, p.Y);
    out.d_->region = QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return out;
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
    // United pairwise, so many rectangles (a damaged file's) cost n log n, not n squared.
    std::vector<QRegion> parts;
    parts.reserve(rects.size());
    for (const auto& r : rects)
        if (!r.IsEmpty()) parts.emplace_back(qrect(r));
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
}
TRegion& TRegion::operator=(TRegion&& other) noexcept {
    if (this != &other) {
        d_->region = QRegion();
        std::swap(d_->region, other.d_->region);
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
    return QRegion(qrect(r)).subtracted(d_->region).isEmpty();
}

bool TRegion::Intersects(const TRect& r) const {
    return !r.IsEmpty() && d_->region.intersects(qrect(r));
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
}

bool operator==(const TRegion& a, const TRegion& b) {
    return a.d_->region == b.d_->region;
}
