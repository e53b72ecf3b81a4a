#pragma once
// The standard bitmap filters of chart pictures, in their registration order, and the filter
// module's start-up. Every filter works in place on a 24-bit bitmap (blue, green, red in the
// low three bytes of each pixel).

#include <string>

#include "chart/canvas/vex_filters.h"
#include "platform/graphics/color.h"

class TInvertFilter : public TVexFilter {
    LUMETRA_CLASS(TInvertFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;
};

enum TGrayMethod { gmSimple, gmEye, gmEye2 };

class TGrayScaleFilter : public TVexFilter {
    LUMETRA_CLASS(TGrayScaleFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    TGrayMethod Method() const { return method_; }
    void SetMethod(TGrayMethod value);

private:
    static void RegisterProperties(TClassBuilder<TGrayScaleFilter>& b);
    TGrayMethod method_ = gmSimple;
};

// An amount that is a percentage or an absolute value.
class TAmountFilter : public TVexFilter {
    LUMETRA_CLASS(TAmountFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;

    int Amount() const { return amount_; }
    void SetAmount(int value);
    bool Percent() const { return percent_; }
    void SetPercent(bool value);

protected:
    // The constructor's own amount where it is not the published default.
    void InitAmount(int value) { amount_ = value; }

private:
    static void RegisterProperties(TClassBuilder<TAmountFilter>& b);
    int amount_ = 5;
    bool percent_ = true;
};

// Blocks of Amount x Amount pixels take their average colour. It starts at 8, so Amount is
// always stored.
class TMosaicFilter : public TAmountFilter {
    LUMETRA_CLASS(TMosaicFilter, TAmountFilter)
public:
    explicit TMosaicFilter(TCollection* collection);
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

private:
    static void RegisterProperties(TClassBuilder<TMosaicFilter>& b);
};

// Upside down.
class TFlipFilter : public TVexFilter {
    LUMETRA_CLASS(TFlipFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;
};

// Left to right.
class TReverseFilter : public TVexFilter {
    LUMETRA_CLASS(TReverseFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;
};

class TBrightnessFilter : public TAmountFilter {
    LUMETRA_CLASS(TBrightnessFilter, TAmountFilter)
public:
    using TAmountFilter::TAmountFilter;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;
};

class TContrastFilter : public TAmountFilter {
    LUMETRA_CLASS(TContrastFilter, TAmountFilter)
public:
    using TAmountFilter::TAmountFilter;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;
};

// Adds an amount (-255..255) to each channel.
class TColorFilter : public TVexFilter {
    LUMETRA_CLASS(TColorFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int Red() const { return red_; }
    void SetRed(int value);
    int Green() const { return green_; }
    void SetGreen(int value);
    int Blue() const { return blue_; }
    void SetBlue(int value);

private:
    static void RegisterProperties(TClassBuilder<TColorFilter>& b);
    int red_ = 0, green_ = 0, blue_ = 0;
};

// Adds amounts to hue, luminance and saturation on the 0..240 scale.
class THueLumSatFilter : public TVexFilter {
    LUMETRA_CLASS(THueLumSatFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int Hue() const { return hue_; }
    void SetHue(int value);
    int Luminance() const { return luminance_; }
    void SetLuminance(int value);
    int Saturation() const { return saturation_; }
    void SetSaturation(int value);

private:
    static void RegisterProperties(TClassBuilder<THueLumSatFilter>& b);
    int hue_ = 0, luminance_ = 0, saturation_ = 0;
};

// A 3 x 3 convolution with weights W1..W9 (top-left to bottom-right); the outermost rows and
// columns of the rectangle stay as they are.
class TConvolveFilter : public TVexFilter {
    LUMETRA_CLASS(TConvolveFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;

protected:
    void SetWeights(double around, double centre);
    double Weights[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
};

class TBlurFilter : public TConvolveFilter {
    LUMETRA_CLASS(TBlurFilter, TConvolveFilter)
public:
    using TConvolveFilter::TConvolveFilter;
    void Assign(const TPersistent* source) override;
    // Steps convolutions, with 1 around and Amount in the centre.
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int Amount() const { return amount_; }
    void SetAmount(int value);
    int Steps() const { return steps_; }
    void SetSteps(int value);

private:
    static void RegisterProperties(TClassBuilder<TBlurFilter>& b);
    int amount_ = 1;
    int steps_ = 1;
};

class TSharpenFilter : public TConvolveFilter {
    LUMETRA_CLASS(TSharpenFilter, TConvolveFilter)
public:
    explicit TSharpenFilter(TCollection* collection);
    std::string DisplayName() const override;
};

// Each channel through the curve (i / 255)^(1 / g) with g = Amount / 100.
class TGammaCorrectionFilter : public TAmountFilter {
    LUMETRA_CLASS(TGammaCorrectionFilter, TAmountFilter)
public:
    explicit TGammaCorrectionFilter(TCollection* collection);
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

private:
    static void RegisterProperties(TClassBuilder<TGammaCorrectionFilter>& b);
};

class TEmbossFilter : public TConvolveFilter {
    LUMETRA_CLASS(TEmbossFilter, TConvolveFilter)
public:
    explicit TEmbossFilter(TCollection* collection);
    std::string DisplayName() const override;
};

class TSoftenFilter : public TConvolveFilter {
    LUMETRA_CLASS(TSoftenFilter, TConvolveFilter)
public:
    explicit TSoftenFilter(TCollection* collection);
    std::string DisplayName() const override;
};

// The bitmap becomes Width x Height, its picture resampled; the rectangle plays no part.
class TResizeFilter : public TVexFilter {
    LUMETRA_CLASS(TResizeFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int Width() const { return width_; }
    void SetWidth(int value);
    int Height() const { return height_; }
    void SetHeight(int value);

private:
    static void RegisterProperties(TClassBuilder<TResizeFilter>& b);
    int width_ = 0, height_ = 0;
};

// The Width x Height part at (Left, Top) enlarged over the whole bitmap, which keeps its size.
class TCropFilter : public TResizeFilter {
    LUMETRA_CLASS(TCropFilter, TResizeFilter)
public:
    using TResizeFilter::TResizeFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int Left() const { return left_; }
    void SetLeft(int value);
    int Top() const { return top_; }
    void SetTop(int value);
    // Resampled rather than stretched pixel for pixel.
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);

private:
    static void RegisterProperties(TClassBuilder<TCropFilter>& b);
    int left_ = 0, top_ = 0;
    bool smooth_ = false;
};

// Turns the whole bitmap clockwise by Angle degrees.
class TRotateFilter : public TVexFilter {
    LUMETRA_CLASS(TRotateFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    double Angle() const { return angle_; }
    void SetAngle(double value);
    // The bitmap grows to hold the turned picture; otherwise it keeps its size.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // What the corners show; clNone leaves them transparent.
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor value);

private:
    static void RegisterProperties(TClassBuilder<TRotateFilter>& b);
    double angle_ = 0;
    bool autoSize_ = true;
    TColor backColor_ = clWhite;
};

enum TMirrorDirection { mdDown, mdUp, mdRight, mdLeft };

// Doubles the bitmap with a mirrored copy beside it.
class TMirrorFilter : public TVexFilter {
    LUMETRA_CLASS(TMirrorFilter, TVexFilter)
public:
    explicit TMirrorFilter(TCollection* collection);
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    TMirrorDirection Direction() const { return direction_; }
    void SetDirection(TMirrorDirection value);

private:
    static void RegisterProperties(TClassBuilder<TMirrorFilter>& b);
    TMirrorDirection direction_ = mdDown;
};

// The picture shrunk to one cell and repeated NumCols x NumRows times.
class TTileFilter : public TVexFilter {
    LUMETRA_CLASS(TTileFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int NumCols() const { return numCols_; }
    void SetNumCols(int value);
    int NumRows() const { return numRows_; }
    void SetNumRows(int value);

private:
    static void RegisterProperties(TClassBuilder<TTileFilter>& b);
    int numCols_ = 3, numRows_ = 3;
};

// Lightened top and left edges, darkened bottom and right ones, Size pixels deep.
class TBevelFilter : public TVexFilter {
    LUMETRA_CLASS(TBevelFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    int Bright() const { return bright_; }
    void SetBright(int value);
    int Size() const { return size_; }
    void SetSize(int value);

private:
    static void RegisterProperties(TClassBuilder<TBevelFilter>& b);
    int bright_ = 64, size_ = 15;
};

// Enlarges the middle of the rectangle, leaving out Percent / 2 % on every side.
class TZoomFilter : public TVexFilter {
    LUMETRA_CLASS(TZoomFilter, TVexFilter)
public:
    using TVexFilter::TVexFilter;
    void Assign(const TPersistent* source) override;
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override;
    std::string DisplayName() const override;

    double Percent() const { return percent_; }
    void SetPercent(double value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);

private:
    static void RegisterProperties(TClassBuilder<TZoomFilter>& b);
    double percent_ = 10;
    bool smooth_ = false;
};

// The largest width or height a filter makes a bitmap; larger results raise
// EInvalidGraphicOperation before anything is allocated.
inline constexpr int kMaxFilterBitmapSize = 16384;

// Start-up of the filter module: registers the standard filters in the order above and
// installs the gradient rotation hook. The chart canvas module runs both.
void InitializeFilterModule();
// Clears the hook and the filter class list.
void FinalizeFilterModule();
