#pragma once
// TRegion: an area of whole device pixels, for clips, hit tests and window shapes. Built from
// rectangles, ellipses and polygons and combined like the window system's regions; a pixel
// belongs to a region when its centre does. A region made from one shape (ellipse, round
// rectangle, polygon, path) remembers it until it is combined, so a recording keeps the shape.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/graphics/path.h"

// Polygon fill modes: alternate fills what an odd number of edges encloses, winding what a
// non-zero winding number does.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Region combination.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// What a combination leaves.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

class TRegion {
public:
    TRegion(); // empty
    explicit TRegion(const TRect& r);
    static TRegion FromRect(const TRect& r) { return TRegion(r); }
    // The pixels of the ellipse inscribed in r.
    static TRegion FromEllipse(const TRect& r);
    // The rectangle with its corners rounded by quarter ellipses of cornerWidth x cornerHeight
    // (held to the rectangle's size); the corners are the pixels of those ellipses.
    static TRegion FromRoundRect(const TRect& r, int cornerWidth, int cornerHeight);
    // fillMode: ALTERNATE or WINDING (anything else is taken as ALTERNATE).
    static TRegion FromPolygon(const std::vector<TPoint>& points, int fillMode = ALTERNATE);
    static TRegion FromRects(const std::vector<TRect>& rects);
    // The pixels a fill of the path covers (ALTERNATE or WINDING), the same pixels a canvas's
    // path fill paints.
    static TRegion FromPath(const TPath& path, int fillMode = ALTERNATE);

    TRegion(const TRegion& other);
    TRegion& operator=(const TRegion& other);
    TRegion(TRegion&& other) noexcept;
    TRegion& operator=(TRegion&& other) noexcept;
    ~TRegion();

    bool IsEmpty() const;
    // The smallest rectangle holding the region (empty for an empty region).
    TRect Bounds() const;
    bool Contains(int x, int y) const;
    bool Contains(TPoint p) const { return Contains(p.X, p.Y); }
    // True when every pixel of r lies in the region (false for an empty r).
    bool ContainsRect(const TRect& r) const;
    bool Intersects(const TRect& r) const;
    // Disjoint rectangles that make up the region, in bands from top to bottom.
    std::vector<TRect> Rects() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Kind() const;

    // Replaces this region with (this op other); RGN_COPY takes other. Returns Kind().
    int Combine(const TRegion& other, int op);
    TRegion Combined(const TRegion& other, int op) const;
    TRegion Intersected(const TRegion& other) const { return Combined(other, RGN_AND); }
    TRegion United(const TRegion& other) const { return Combined(other, RGN_OR); }
    TRegion Subtracted(const TRegion& other) const { return Combined(other, RGN_DIFF); }
    TRegion Xored(const TRegion& other) const { return Combined(other, RGN_XOR); }
    void Offset(int dx, int dy);

    friend bool operator==(const TRegion& a, const TRegion& b);

    struct Impl; // private to platform/graphics
    const Impl& Internals() const { return *d_; }
    Impl& Internals() { return *d_; }

private:
    std::unique_ptr<Impl> d_;
};
