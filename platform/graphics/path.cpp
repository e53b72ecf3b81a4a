#include "platform/graphics/path.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/graphics/path_p.h"
#include "platform/graphics/pen.h"

TRect TPath::Bounds() const {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const auto& figure : Figures)
        for (const TPointF& p : figure) {
            if (!any) left = right = p.X, top = bottom = p.Y, any = true;
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
    if (!any) return {};
    return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
            static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1};
}

void TPath::Offset(double dx, double dy) {
    for (auto& figure : Figures)
        for (TPointF& p : figure)
            p.X += dx, p.Y += dy;
}

QPainterPath ToPainterPath(const TPath& path, int fillMode) {
    QPainterPath out;
    out.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& figure : path.Figures) {
        if (figure.empty()) continue;
        out.moveTo(figure[0].X, figure[0].Y);
        for (std::size_t i = 1; i < figure.size(); ++i)
            out.lineTo(figure[i].X, figure[i].Y);
        out.closeSubpath();
    }
    return out;
}

TPath FromPainterPath(const QPainterPath& path) {
    TPath out;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        std::vector<TPointF> figure;
        figure.reserve(static_cast<std::size_t>(polygon.size()));
        for (const QPointF& p : polygon)
            figure.push_back({p.x(), p.y()});
        // The closing point repeats the first; figures close by themselves.
        if (figure.size() > 1 && figure.front() == figure.back()) figure.pop_back();
        if (figure.size() >= 2) out.Figures.push_back(std::move(figure));
    }
    return out;
}

TPath WidenPath(const TPath& path, const TPenData& pen) {
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1, pen.Width));
    stroker.setCapStyle(pen.EndCap == pecRound    ? Qt::RoundCap
                        : pen.EndCap == pecSquare ? Qt::SquareCap
                                                  : Qt::FlatCap);
    stroker.setJoinStyle(pen.JoinStyle == pjsRound   ? Qt::RoundJoin
                         : pen.JoinStyle == pjsBevel ? Qt::BevelJoin
                                                     : Qt::MiterJoin);
    // Simplified, the outline has no overlaps left, so either fill mode fills it whole.
    return FromPainterPath(stroker.createStroke(ToPainterPath(path, WINDING)).simplified());
}
