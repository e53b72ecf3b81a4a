// Our drawings of the numbered cursors: 32 x 32, black strokes with a white rim so they show
// on any background, transparent elsewhere.

#include <cmath>
#include <cstdlib>

#include "platform/ui/application.h"

namespace {

constexpr std::uint32_t kInk = 0xFF000000u;
constexpr std::uint32_t kRim = 0xFFFFFFFFu;

struct Sketch {
    TRasterImage image{32, 32, 0x00000000u};
    Sketch() { image.HasAlpha = true; }
    void Dot(int x, int y, std::uint32_t c = kInk) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) image.At(x, y) = c;
    }
    void Line(int x0, int y0, int x1, int y1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            Dot(x0, y0);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void Box(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            Line(x0, y, x1, y);
    }
    void Ring(int cx, int cy, int r) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                const double d = std::sqrt(double(x * x + y * y));
                if (d > r - 1.5 && d <= r + 0.5) Dot(cx + x, cy + y);
            }
    }
    // The white rim around every stroke.
    TRasterImage Rimmed() const {
        TRasterImage out = image;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (image.At(x, y) != 0) continue;
                for (int n = 0; n < 9; ++n) {
                    const int nx = x + n % 3 - 1, ny = y + n / 3 - 1;
                    if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && image.At(nx, ny) == kInk) {
                        out.At(x, y) = kRim;
                        break;
                    }
                }
            }
        return out;
    }
};

// An open hand: four fingers, the thumb and the palm, outlined, with a white inside.
TRasterImage PanHand() {
    Sketch s;
    const int tips[4] = {3, 1, 2, 4};
    for (int f = 0; f < 4; ++f) {
        const int x = 8 + f * 4;
        s.Line(x, tips[f] + 1, x, 14);
        s.Line(x + 3, tips[f] + 1, x + 3, 12);
        s.Line(x + 1, tips[f], x + 2, tips[f]);
    }
    s.Line(5, 12, 8, 15); // thumb
    s.Line(3, 13, 7, 19);
    s.Line(4, 12, 5, 12);
    s.Line(7, 19, 9, 24); // palm
    s.Line(23, 12, 22, 22);
    s.Line(9, 24, 21, 24);
    s.Line(21, 24, 22, 22);
    TRasterImage out = s.Rimmed();
    // Fill the hand white from inside the palm.
    for (int y = 13; y < 24; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < 32; ++x)
            if (s.image.At(x, y) == kInk) {
                if (first < 0) first = x;
                last = x;
            }
        for (int x = first + 1; first >= 0 && x < last; ++x)
            if (s.image.At(x, y) == 0) out.At(x, y) = kRim;
    }
    return out;
}

// A magnifier: a lens with a plus in it and a handle to the lower right.
TRasterImage Magnifier() {
    Sketch s;
    s.Ring(10, 10, 8);
    s.Line(7, 10, 13, 10);
    s.Line(10, 7, 10, 13);
    for (int w = 0; w < 3; ++w)
        s.Line(16 + w, 17, 24 + w, 25);
    return s.Rimmed();
}

// The format brush, upright: a handle, a hollow ferrule and the bristles, whose tips are the
// active point.
TRasterImage FormatBrush() {
    Sketch s;
    s.Line(14, 1, 14, 11);
    s.Line(17, 1, 17, 11);
    s.Line(15, 0, 16, 0);
    s.Line(11, 12, 20, 12);
    s.Line(11, 12, 11, 17);
    s.Line(20, 12, 20, 17);
    s.Line(11, 17, 20, 17);
    s.Box(11, 18, 20, 25);
    for (int x = 11; x <= 20; x += 2)
        s.Line(x, 26, x, 28);
    TRasterImage out = s.Rimmed();
    for (int y = 1; y <= 11; ++y)
        for (int x = 15; x <= 16; ++x)
            if (s.image.At(x, y) == 0) out.At(x, y) = kRim;
    for (int y = 13; y <= 16; ++y)
        for (int x = 12; x <= 19; ++x)
            out.At(x, y) = kRim;
    return out;
}

// Two bars with arrows pointing away: a vertical split (crHSplit, moved sideways) or a
// horizontal one (crVSplit, moved up and down).
TRasterImage Split(bool sideways) {
    Sketch s;
    auto set = [&](int along, int across) {
        if (sideways)
            s.Dot(along, across);
        else
            s.Dot(across, along);
    };
    for (int i = 8; i <= 23; ++i) {
        set(14, i);
        set(17, i);
    }
    for (int i = 5; i <= 12; ++i) {
        set(i, 15);
        set(31 - i, 15);
        set(i, 16);
        set(31 - i, 16);
    }
    for (int d = 1; d <= 4; ++d) {
        set(5 + d, 15 - d);
        set(5 + d, 16 + d);
        set(26 - d, 15 - d);
        set(26 - d, 16 + d);
    }
    return s.Rimmed();
}

} // namespace

bool StockCursorImage(TCursor cursor, TRasterImage& image, TPoint& hotSpot) {
    switch (cursor) {
    case crPanHand:
        image = PanHand();
        hotSpot = {15, 14};
        return true;
    case crMagnifier:
        image = Magnifier();
        hotSpot = {10, 10};
        return true;
    case crFormatBrush:
        image = FormatBrush();
        hotSpot = {15, 28};
        return true;
    case crHSplit:
    case crVSplit:
        image = Split(cursor == crHSplit);
        hotSpot = {15, 15};
        return true;
    default:
        return false;
    }
}
