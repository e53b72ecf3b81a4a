#include "platform/graphics/brush.h"

#include "platform/graphics/bitmap.h"

TBrush::TBrush() = default;
TBrush::TBrush(const TBrush& other) : TPersistent(), data_(other.data_) {}
TBrush& TBrush::operator=(const TBrush& other) {
    Assign(other);
    return *this;
}
TBrush::~TBrush() = default;

void TBrush::Changed() {
    if (OnChange) OnChange(*this);
}

void TBrush::Assign(const TBrush& source) {
    if (&source != this) SetData(source.data_);
}

void TBrush::SetData(const TBrushData& data) {
    if (data == data_) return;
    data_ = data;
    Changed();
}

void TBrush::SetColor(TColor color) {
    TBrushData data = data_;
    data.Color = color;
    if (data.Style == bsClear) data.Style = bsSolid;
    SetData(data);
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == data_.Style) return;
    data_.Style = style;
    Changed();
}

void TBrush::SetPattern(const TBrushPattern& pattern) {
    TBrushData data = data_;
    data.Pattern = std::make_shared<const TBrushPattern>(pattern);
    data.Bitmap.reset();
    data.Style = bsSolid;
    SetData(data);
}

void TBrush::ClearPattern() {
    if (!data_.Pattern) return;
    data_.Pattern.reset();
    Changed();
}

void TBrush::SetBitmap(const TBitmap& bitmap) {
    if (bitmap.Empty()) {
        ClearBitmap();
        return;
    }
    SetBitmap(std::make_shared<const TRasterImage>(bitmap.ToImage()));
}

void TBrush::SetBitmap(std::shared_ptr<const TRasterImage> image) {
    if (!image || image->IsEmpty()) {
        ClearBitmap();
        return;
    }
    TBrushData data = data_;
    data.Bitmap = std::move(image);
    data.Pattern.reset();
    data.Style = bsSolid;
    SetData(data);
}

void TBrush::ClearBitmap() {
    if (!data_.Bitmap) return;
    data_.Bitmap.reset();
    Changed();
}

TBrushPattern TBrushPattern::FromBits(const std::array<std::uint8_t, 8>& rows, TColor set,
                                      TColor clear) {
    TBrushPattern p;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.At(x, y) = (rows[static_cast<std::size_t>(y)] & (0x80 >> x)) ? set : clear;
    return p;
}

TBrushPattern TBrushPattern::Checker(TColor a, TColor b) {
    TBrushPattern p;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.At(x, y) = (x % 2 == y % 2) ? b : a;
    return p;
}
