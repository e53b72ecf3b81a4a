// Thin lines written straight into an image must be the painter's own pixels, line for line,
// or a chart drawn one way would differ from the same chart drawn the other.

#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <optional>
#include <random>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gui_application.h"
#include "platform/graphics/thin_line_p.h"

namespace {

QPen ThinPen() {
    QPen pen(QColor(10, 20, 30));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

TEST(ThinLine, DrawsThePaintersPixelsForEveryDirectionLengthAndClipping) {
    EnsureGuiApplication();
    std::mt19937 random(2026);
    // Short lines inside, lines across the edges, and lines from far away; unclipped, clipped to
    // a rectangle inside the image and to one reaching past it.
    const int spans[][2] = {{80, 8}, {120, 30}, {4000, 2000}};
    const std::optional<QRect> clips[] = {std::nullopt, QRect(7, 5, 40, 30), QRect(-5, 20, 90, 9)};
    int differing = 0;
    for (int i = 0; i < 9000; ++i) {
        const auto [range, offset] = spans[i % 3];
        const std::optional<QRect>& clip = clips[i / 3 % 3];
        std::uniform_int_distribution<int> coordinate(-offset, range - offset - 1);
        const int x1 = coordinate(random), y1 = coordinate(random);
        const int x2 = coordinate(random), y2 = coordinate(random);
        QImage painted(64, 48, QImage::Format_RGB32), direct(64, 48, QImage::Format_RGB32);
        painted.fill(Qt::white);
        direct.fill(Qt::white);
        {
            QPainter p(&painted);
            p.setPen(ThinPen());
            if (clip) p.setClipRect(*clip);
            const QPoint line[2] = {{x1, y1}, {x2, y2}};
            p.drawPolyline(line, 2);
        }
        {
            QPainter p(&direct);
            p.setPen(ThinPen());
            const QRegion region = clip ? QRegion(*clip) : QRegion();
            if (clip) p.setClipRegion(region);
            const TDirectTarget target = DirectTarget(p, clip ? &region : nullptr);
            ASSERT_TRUE(target);
            DrawThinLine(target, x1, y1, x2, y2, QColor(10, 20, 30).rgba());
        }
        if (painted != direct) {
            ADD_FAILURE() << x1 << "," << y1 << " -> " << x2 << "," << y2 << " clipped "
                          << (clip ? clip->x() : -1);
            if (++differing == 5) break;
        }
    }
}

TEST(ThinLine, FillsAndThinRectanglesOnABitmapAreThePaintersPixels) {
    EnsureGuiApplication();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-6, 45);
    int differing = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool clipped = i % 2 == 1;
        const int x1 = coordinate(random), y1 = coordinate(random);
        const TRect r{x1, y1, x1 + 1 + coordinate(random) % 9 + 6,
                      y1 + 1 + coordinate(random) % 9 + 6};
        const TRect clip{5, 4, 30, 33};
        TBitmap bitmap(40, 40);
        TCanvas& c = bitmap.Canvas();
        c.Brush().SetColor(clWhite);
        c.FillRect({0, 0, 40, 40});
        if (clipped) c.IntersectClipRect(clip);
        c.Brush().SetColor(RGB(200, 100, 50));
        c.Pen().SetColor(RGB(10, 20, 30));
        if (i % 3 == 0)
            c.FillRect(r);
        else
            c.Rectangle(r);

        QImage painted(40, 40, QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            QPainter p(&painted);
            if (clipped) p.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 100, 50));
            const QRect q(r.Left, r.Top, r.Width(), r.Height());
            p.drawRect(q);
            if (i % 3 != 0) {
                p.setPen(ThinPen());
                p.setBrush(Qt::NoBrush);
                p.drawRect(q.adjusted(0, 0, -1, -1));
            }
        }
        bool same = true;
        for (int y = 0; y < 40 && same; ++y)
            for (int x = 0; x < 40 && same; ++x)
                same = (bitmap.ScanLine(y)[x] & 0xFFFFFF) == (painted.pixel(x, y) & 0xFFFFFF);
        if (!same) {
            ADD_FAILURE() << (i % 3 == 0 ? "fill " : "rectangle ") << r.Left << "," << r.Top << ","
                          << r.Right << "," << r.Bottom << (clipped ? " clipped" : "");
            if (++differing == 5) break;
        }
    }
}

TEST(ThinLine, OnlyAnUnsharedImageWithoutTransformOrOpacityIsDrawnStraight) {
    EnsureGuiApplication();
    struct Case {
        const char* name;
        QImage::Format format;
        std::function<void(QPainter&)> set;
        bool direct;
    };
    const Case cases[] = {
        {"plain", QImage::Format_RGB32, [](QPainter&) {}, true},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, true},
        {"other format", QImage::Format_ARGB32, [](QPainter&) {}, false},
        // A clip the caller did not name is left to the painter.
        {"clipped", QImage::Format_RGB32, [](QPainter& p) { p.setClipRect(0, 0, 5, 5); }, false},
        {"moved", QImage::Format_RGB32, [](QPainter& p) { p.translate(1, 0); }, false},
        {"translucent", QImage::Format_RGB32, [](QPainter& p) { p.setOpacity(0.5); }, false},
    };
    for (const Case& c : cases) {
        QImage image(8, 8, c.format);
        QPainter p(&image);
        c.set(p);
        EXPECT_EQ(static_cast<bool>(DirectTarget(p)), c.direct) << c.name;
    }
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter p(&image);
    const QRegion one(1, 1, 4, 4), two = one.united(QRect(6, 6, 2, 2));
    p.setClipRegion(one);
    EXPECT_EQ(DirectTarget(p, &one).bounds, QRect(1, 1, 4, 4));
    p.setClipRegion(two);
    EXPECT_FALSE(DirectTarget(p, &two));
}

} // namespace
