#pragma once
// TBrush: how areas are filled.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/persistent.h"
#include "platform/graphics/color.h"
#include "platform/graphics/raster_image.h"

class TBitmap;

enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// An 8 x 8 pattern tiled from the device origin, row by row from the top. A pixel of clNone
// leaves what is below it.
struct TBrushPattern {
    std::array<TColor, 64> Pixels{};

    TColor At(int x, int y) const {
        return Pixels[static_cast<std::size_t>((y & 7) * 8 + (x & 7))];
    }
    TColor& At(int x, int y) { return Pixels[static_cast<std::size_t>((y & 7) * 8 + (x & 7))]; }
    // One byte a row, the leftmost pixel in the high bit: set bits in set, clear bits in clear.
    static TBrushPattern FromBits(const std::array<std::uint8_t, 8>& rows, TColor set,
                                  TColor clear);
    // a everywhere, b where the row and the column have the same parity.
    static TBrushPattern Checker(TColor a, TColor b);
    friend bool operator==(const TBrushPattern&, const TBrushPattern&) = default;
};

struct TBrushData {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // When set, the brush fills with the pattern instead of Color (unless bsClear).
    std::shared_ptr<const TBrushPattern> Pattern = nullptr;
    // When set, the brush paints this picture tiled from the device origin, in its own
    // colours (unless bsClear); it goes before Pattern.
    std::shared_ptr<const TRasterImage> Bitmap = nullptr;
    friend bool operator==(const TBrushData& a, const TBrushData& b) {
        return a.Color == b.Color && a.Style == b.Style &&
               (a.Pattern == b.Pattern || (a.Pattern && b.Pattern && *a.Pattern == *b.Pattern)) &&
               (a.Bitmap == b.Bitmap ||
                (a.Bitmap && b.Bitmap && a.Bitmap->Width == b.Bitmap->Width &&
                 a.Bitmap->Height == b.Bitmap->Height && a.Bitmap->Pixels == b.Bitmap->Pixels));
    }
};

class TBrush : public TPersistent {
    LUMETRA_CLASS(TBrush, TPersistent)
public:
    TBrush();
    TBrush(const TBrush& other);
    TBrush& operator=(const TBrush& other);
    ~TBrush() override;

    void Assign(const TBrush& source);
    void Assign(const TPersistent* source) override;
    // Color, Style.
    static void RegisterProperties(TClassBuilder<TBrush>& b);

    TColor Color() const { return data_.Color; }
    // Setting a colour on a clear brush makes it solid.
    virtual void SetColor(TColor color);
    TBrushStyle Style() const { return data_.Style; }
    void SetStyle(TBrushStyle style);
    // The 8 x 8 pattern the brush fills with (null: none). Setting one makes the brush solid.
    const TBrushPattern* Pattern() const { return data_.Pattern.get(); }
    void SetPattern(const TBrushPattern& pattern);
    void ClearPattern();
    // A pattern brush: the picture tiled (its pixels are copied; an empty one clears the
    // bitmap). Setting one makes the brush solid and drops the 8 x 8 pattern.
    const TRasterImage* Bitmap() const { return data_.Bitmap.get(); }
    void SetBitmap(const TBitmap& bitmap);
    void SetBitmap(std::shared_ptr<const TRasterImage> image);
    void ClearBitmap();

    const TBrushData& Data() const { return data_; }
    void SetData(const TBrushData& data);

    std::function<void(TBrush&)> OnChange;

protected:
    virtual void Changed();

private:
    TBrushData data_;
};
