// The colour and convolution filters, the filter module's start-up and every filter's name.

#include "chart/canvas/vex_standard_filters.h"

#include <cmath>
#include <vector>

#include "chart/canvas/vex_filters_p.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_messages.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"

using namespace vex_filters;

// ---- invert, gray scale -----------------------------------------------------------------------

void TInvertFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x)
            line[x] ^= 0x00FFFFFFu;
    }
}

namespace {
const TTypeInfo& TypeInfoGrayMethod() {
    static const TTypeInfo& type = DefineEnumType("TGrayMethod", {"gmSimple", "gmEye", "gmEye2"});
    return type;
}
} // namespace

void TGrayScaleFilter::RegisterProperties(TClassBuilder<TGrayScaleFilter>& b) {
    using F = TGrayScaleFilter;
    b.Add("Method", TypeInfoGrayMethod(), &F::Method, &F::SetMethod).Default(gmSimple);
}

VEX_FILTER_SETTER(TGrayScaleFilter, Method, TGrayMethod, method_)

void TGrayScaleFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TGrayScaleFilter*>(source)) method_ = f->method_;
    TVexFilter::Assign(source);
}

void TGrayScaleFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const std::uint32_t p = line[x];
            const int red = RedOf(p), green = GreenOf(p), blue = BlueOf(p);
            int gray;
            switch (method_) {
            case gmEye:
                gray = RoundToInt(0.3 * red + 0.59 * green + 0.11 * blue);
                break;
            case gmEye2:
                gray = (11 * red + 16 * green + 5 * blue) >> 5;
                break;
            default:
                gray = (red + green + blue) / 3;
            }
            line[x] = Pixel(gray, gray, gray);
        }
    }
}

// ---- amount filters ---------------------------------------------------------------------------

void TAmountFilter::RegisterProperties(TClassBuilder<TAmountFilter>& b) {
    using F = TAmountFilter;
    b.Add("Amount", &F::Amount, &F::SetAmount).Default(5);
    b.Add("Percent", &F::Percent, &F::SetPercent).Default(true);
}

VEX_FILTER_SETTER(TAmountFilter, Amount, int, amount_)
VEX_FILTER_SETTER(TAmountFilter, Percent, bool, percent_)

void TAmountFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TAmountFilter*>(source)) {
        amount_ = f->amount_;
        percent_ = f->percent_;
    }
    TVexFilter::Assign(source);
}

TMosaicFilter::TMosaicFilter(TCollection* collection) : TAmountFilter(collection) {
    InitAmount(8);
}

void TMosaicFilter::RegisterProperties(TClassBuilder<TMosaicFilter>& b) {
    // The published default of the amount filters (5) is not this filter's starting value,
    // so a mosaic of 5 would be left out and read back as 8.
    b.Publish("Amount").NoDefault();
}

namespace {

// The bands [start, end] of size amount cut from first..last; the last band takes what is left
// once fewer than two lines would remain below a full one.
std::vector<std::pair<int, int>> mosaicBands(int first, int last, int amount) {
    std::vector<std::pair<int, int>> bands;
    int start = first;
    while (static_cast<long long>(start) + amount < last) {
        bands.emplace_back(start, start + amount - 1);
        start += amount;
    }
    bands.emplace_back(start, last);
    return bands;
}

} // namespace

void TMosaicFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (Amount() < 1 || !ClipToBitmap(bitmap, r)) return;
    const auto rows = mosaicBands(r.Top, r.Bottom, Amount());
    const auto columns = mosaicBands(r.Left, r.Right, Amount());
    for (const auto& [top, bottom] : rows)
        for (const auto& [left, right] : columns) {
            long long red = 0, green = 0, blue = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) {
                    const std::uint32_t p = Line(y)[x];
                    red += RedOf(p);
                    green += GreenOf(p);
                    blue += BlueOf(p);
                }
            const double scale =
                1.0 / ((static_cast<double>(bottom) - top + 1) * (right - left + 1));
            const std::uint32_t average = Pixel(RoundToInt(static_cast<double>(red) * scale),
                                                RoundToInt(static_cast<double>(green) * scale),
                                                RoundToInt(static_cast<double>(blue) * scale));
            for (int y = top; y <= bottom; ++y)
                std::fill(Line(y) + left, Line(y) + right + 1, average);
        }
}

void TBrightnessFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (Amount() == 0 || !ClipToBitmap(bitmap, r)) return;
    const int delta = Percent() ? RoundToInt(255.0 * Amount() / 100) : Amount();
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const std::uint32_t p = line[x];
            line[x] = Pixel(Clamp255(RedOf(p) + delta), Clamp255(GreenOf(p) + delta),
                            Clamp255(BlueOf(p) + delta));
        }
    }
}

void TContrastFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    const int amount = Amount();
    const bool percent = Percent();
    auto apply = [amount, percent](int c) {
        const long long factor =
            percent ? RoundToInt(c * static_cast<double>(amount) / 100) : amount;
        return static_cast<int>(std::clamp<long long>(c + factor * (c - 128) / 256, 0, 255));
    };
    int table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = apply(c);
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const std::uint32_t p = line[x];
            line[x] = Pixel(table[RedOf(p)], table[GreenOf(p)], table[BlueOf(p)]);
        }
    }
}

TGammaCorrectionFilter::TGammaCorrectionFilter(TCollection* collection)
    : TAmountFilter(collection) {
    InitAmount(70);
}

void TGammaCorrectionFilter::RegisterProperties(TClassBuilder<TGammaCorrectionFilter>& b) {
    // Its own starting value is its default, so every other amount is stored.
    b.Publish("Amount").Default(70);
}

void TGammaCorrectionFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    const double gamma = std::max(std::abs(Amount()) / 100.0, 0.001);
    int table[256];
    table[0] = 0;
    for (int i = 1; i < 256; ++i)
        table[i] = RoundToInt(255 * std::pow(i / 255.0, 1 / gamma));
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const std::uint32_t p = line[x];
            line[x] = Pixel(table[RedOf(p)], table[GreenOf(p)], table[BlueOf(p)]);
        }
    }
}

// ---- colour, hue / luminance / saturation -----------------------------------------------------

void TColorFilter::RegisterProperties(TClassBuilder<TColorFilter>& b) {
    using F = TColorFilter;
    b.Add("Blue", &F::Blue, &F::SetBlue).Default(0);
    b.Add("Green", &F::Green, &F::SetGreen).Default(0);
    b.Add("Red", &F::Red, &F::SetRed).Default(0);
}

VEX_FILTER_SETTER(TColorFilter, Red, int, red_)
VEX_FILTER_SETTER(TColorFilter, Green, int, green_)
VEX_FILTER_SETTER(TColorFilter, Blue, int, blue_)

void TColorFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TColorFilter*>(source)) {
        red_ = f->red_;
        green_ = f->green_;
        blue_ = f->blue_;
    }
    TVexFilter::Assign(source);
}

void TColorFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if ((red_ == 0 && green_ == 0 && blue_ == 0) || !ClipToBitmap(bitmap, r)) return;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const std::uint32_t p = line[x];
            line[x] = Pixel(Clamp255(RedOf(p) + red_), Clamp255(GreenOf(p) + green_),
                            Clamp255(BlueOf(p) + blue_));
        }
    }
}

void THueLumSatFilter::RegisterProperties(TClassBuilder<THueLumSatFilter>& b) {
    using F = THueLumSatFilter;
    b.Add("Hue", &F::Hue, &F::SetHue).Default(0);
    b.Add("Luminance", &F::Luminance, &F::SetLuminance).Default(0);
    b.Add("Saturation", &F::Saturation, &F::SetSaturation).Default(0);
}

VEX_FILTER_SETTER(THueLumSatFilter, Hue, int, hue_)
VEX_FILTER_SETTER(THueLumSatFilter, Luminance, int, luminance_)
VEX_FILTER_SETTER(THueLumSatFilter, Saturation, int, saturation_)

void THueLumSatFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const THueLumSatFilter*>(source)) {
        hue_ = f->hue_;
        luminance_ = f->luminance_;
        saturation_ = f->saturation_;
    }
    TVexFilter::Assign(source);
}

namespace {

constexpr double kHlsMax = 240;
constexpr double kRgbMax = 255;
constexpr double kUndefinedHue = kHlsMax * 2 / 3;

struct THls {
    int H, L, S;
};

THls rgbToHls(int red, int green, int blue) {
    const int cMax = std::max({red, green, blue});
    const int cMin = std::min({red, green, blue});
    const double sum = cMax + cMin;
    const double lum = sum * kHlsMax / (2 * kRgbMax);
    if (cMax == cMin) return {static_cast<int>(kUndefinedHue), RoundToInt(lum), 0};
    const double delta = cMax - cMin;
    const double sat =
        lum <= kHlsMax / 2 ? delta * kHlsMax / sum : delta * kHlsMax / (2 * kRgbMax - sum);
    const double rDelta = (cMax - red) * (kHlsMax / 6) / delta;
    const double gDelta = (cMax - green) * (kHlsMax / 6) / delta;
    const double bDelta = (cMax - blue) * (kHlsMax / 6) / delta;
    double hue;
    if (red == cMax)
        hue = bDelta - gDelta;
    else if (green == cMax)
        hue = kHlsMax / 3 + rDelta - bDelta;
    else
        hue = 2 * kHlsMax / 3 + gDelta - rDelta;
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    return {RoundToInt(hue), RoundToInt(lum), RoundToInt(sat)};
}

double hueToRgb(double n1, double n2, double hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return n1 + (n2 - n1) * hue / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return n2;
    if (hue < kHlsMax * 2 / 3) return n1 + (n2 - n1) * (kHlsMax * 2 / 3 - hue) / (kHlsMax / 6);
    return n1;
}

std::uint32_t hlsToPixel(int hue, int lum, int sat) {
    if (sat == 0) {
        const int v = Clamp255(RoundToInt(lum * kRgbMax / kHlsMax));
        return Pixel(v, v, v);
    }
    const double m2 = lum <= kHlsMax / 2 ? lum * (kHlsMax + sat) / kHlsMax
                                         : lum + sat - lum * static_cast<double>(sat) / kHlsMax;
    const double m1 = 2.0 * lum - m2;
    auto channel = [&](double h) {
        return Clamp255(RoundToInt(hueToRgb(m1, m2, h) * kRgbMax / kHlsMax));
    };
    return Pixel(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}

} // namespace

void THueLumSatFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if ((hue_ == 0 && luminance_ == 0 && saturation_ == 0) || !ClipToBitmap(bitmap, r)) return;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        std::uint32_t* line = Line(y);
        for (int x = r.Left; x <= r.Right; ++x) {
            const std::uint32_t p = line[x];
            THls hls = rgbToHls(RedOf(p), GreenOf(p), BlueOf(p));
            if (hue_ != 0) hls.H = Clamp255(hls.H + hue_);
            if (luminance_ != 0) hls.L = Clamp255(hls.L + luminance_);
            if (saturation_ != 0) hls.S = Clamp255(hls.S + saturation_);
            line[x] = hlsToPixel(hls.H, hls.L, hls.S);
        }
    }
}

// ---- convolution ------------------------------------------------------------------------------

void TConvolveFilter::SetWeights(double around, double centre) {
    std::fill(std::begin(Weights), std::end(Weights), around);
    Weights[4] = centre;
}

void TConvolveFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r) || r.Right - r.Left < 2 || r.Bottom - r.Top < 2) return;
    double sum = 0;
    for (double w : Weights)
        sum += w;
    // Weights that cancel out are taken as they stand rather than divided by zero.
    const double inverse = sum == 0 ? 1 : 1 / sum;
    const int width = r.Right - r.Left - 1;
    std::vector<std::uint32_t> result(static_cast<std::size_t>(width) * (r.Bottom - r.Top - 1));
    std::uint32_t* out = result.data();
    for (int y = r.Top + 1; y < r.Bottom; ++y) {
        const std::uint32_t* rows[3] = {Line(y - 1), Line(y), Line(y + 1)};
        for (int x = r.Left + 1; x < r.Right; ++x) {
            double red = 0, green = 0, blue = 0;
            for (int k = 0; k < 9; ++k) {
                const double w = Weights[k];
                if (w == 0) continue;
                const std::uint32_t p = rows[k / 3][x + k % 3 - 1];
                red += w * RedOf(p);
                green += w * GreenOf(p);
                blue += w * BlueOf(p);
            }
            *out++ =
                Pixel(Clamp255(RoundToInt(red * inverse)), Clamp255(RoundToInt(green * inverse)),
                      Clamp255(RoundToInt(blue * inverse)));
        }
    }
    out = result.data();
    for (int y = r.Top + 1; y < r.Bottom; ++y, out += width)
        std::copy(out, out + width, Line(y) + r.Left + 1);
}

void TBlurFilter::RegisterProperties(TClassBuilder<TBlurFilter>& b) {
    using F = TBlurFilter;
    b.Add("Amount", &F::Amount, &F::SetAmount).Default(1);
    b.Add("Steps", &F::Steps, &F::SetSteps).Default(1);
}

VEX_FILTER_SETTER(TBlurFilter, Amount, int, amount_)
VEX_FILTER_SETTER(TBlurFilter, Steps, int, steps_)

void TBlurFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TBlurFilter*>(source)) {
        amount_ = f->amount_;
        steps_ = f->steps_;
    }
    TVexFilter::Assign(source);
}

void TBlurFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    SetWeights(1, amount_);
    // Each step reads what the last one wrote, through the same rows.
    for (int step = 0; step < steps_; ++step) {
        TConvolveFilter::ApplyToRect(bitmap, rect);
        SetReuseLines(true);
    }
    SetReuseLines(false);
}

TSharpenFilter::TSharpenFilter(TCollection* collection) : TConvolveFilter(collection) {
    SetWeights(-0.125, 2);
}

TEmbossFilter::TEmbossFilter(TCollection* collection) : TConvolveFilter(collection) {
    const double weights[9] = {0, -1, 0, -1, 1, 1, 0, -1, 0};
    std::copy(std::begin(weights), std::end(weights), Weights);
}

TSoftenFilter::TSoftenFilter(TCollection* collection) : TConvolveFilter(collection) {
    const double weights[9] = {0, 0, 0, 0, 1, 1, 0, 1, 1};
    std::copy(std::begin(weights), std::end(weights), Weights);
}

// ---- bevel ------------------------------------------------------------------------------------

void TBevelFilter::RegisterProperties(TClassBuilder<TBevelFilter>& b) {
    using F = TBevelFilter;
    b.Add("Bright", &F::Bright, &F::SetBright).Default(64);
    b.Add("Size", &F::Size, &F::SetSize).Default(15);
}

VEX_FILTER_SETTER(TBevelFilter, Bright, int, bright_)
VEX_FILTER_SETTER(TBevelFilter, Size, int, size_)

void TBevelFilter::Assign(const TPersistent* source) {
    if (const auto* f = dynamic_cast<const TBevelFilter*>(source)) {
        bright_ = f->bright_;
        size_ = f->size_;
    }
    TVexFilter::Assign(source);
}

void TBevelFilter::ApplyToRect(TBitmap& bitmap, const TRect& rect) {
    TVexFilter::ApplyToRect(bitmap, rect);
    TRect r = rect;
    if (!ClipToBitmap(bitmap, r)) return;
    auto shift = [](std::uint32_t& p, int delta) {
        p = Pixel(Clamp255(RedOf(p) + delta), Clamp255(GreenOf(p) + delta),
                  Clamp255(BlueOf(p) + delta));
    };
    const int halfHeight = (r.Bottom - r.Top) / 2, halfWidth = (r.Right - r.Left) / 2;
    const int steps = std::min(size_, std::max(halfHeight, halfWidth));
    for (int k = 0; k < steps; ++k) {
        if (k < halfHeight)
            for (int x = r.Left + k; x <= r.Right - k; ++x) {
                shift(Line(r.Top + k)[x], bright_);
                shift(Line(r.Bottom - k)[x], -bright_);
            }
        if (k < halfWidth)
            for (int y = r.Top + k + 1; y <= r.Bottom - k; ++y) {
                shift(Line(y)[r.Left + k], bright_);
                shift(Line(y)[r.Right - k], -bright_);
            }
    }
}

// ---- names ------------------------------------------------------------------------------------

#define VEX_FILTER_NAME(Class, message)                                                            \
    std::string Class::DisplayName() const {                                                       \
        return ChartMessages()[message];                                                           \
    }

VEX_FILTER_NAME(TInvertFilter, msgInvert)
VEX_FILTER_NAME(TGrayScaleFilter, msgGrayScale)
VEX_FILTER_NAME(TMosaicFilter, msgMosaic)
VEX_FILTER_NAME(TFlipFilter, msgFlip)
VEX_FILTER_NAME(TReverseFilter, msgReverse)
VEX_FILTER_NAME(TBrightnessFilter, msgBrightness)
VEX_FILTER_NAME(TContrastFilter, msgContrast)
VEX_FILTER_NAME(TColorFilter, msgColor)
VEX_FILTER_NAME(THueLumSatFilter, msgHueLumSat)
VEX_FILTER_NAME(TBlurFilter, msgBlur)
VEX_FILTER_NAME(TSharpenFilter, msgSharpen)
VEX_FILTER_NAME(TGammaCorrectionFilter, msgGammaCorrection)
VEX_FILTER_NAME(TEmbossFilter, msgEmboss)
VEX_FILTER_NAME(TSoftenFilter, msgAntialias)
VEX_FILTER_NAME(TCropFilter, msgCrop)
VEX_FILTER_NAME(TResizeFilter, msgResize)
VEX_FILTER_NAME(TRotateFilter, msgRotate)
VEX_FILTER_NAME(TMirrorFilter, msgMirror)
VEX_FILTER_NAME(TTileFilter, msgTile)
VEX_FILTER_NAME(TBevelFilter, msgBevel)
VEX_FILTER_NAME(TZoomFilter, msgZoom)

// ---- module start-up --------------------------------------------------------------------------

namespace {

void rotateGradientBitmap(TBitmap& bitmap, int angle) {
    TRotateFilter rotate(nullptr);
    rotate.SetAngle(angle);
    rotate.ApplyToBitmap(bitmap);
}

} // namespace

void InitializeFilterModule() {
    for (const TClassInfo* cls : {
             &TInvertFilter::StaticClass(),    &TGrayScaleFilter::StaticClass(),
             &TMosaicFilter::StaticClass(),    &TFlipFilter::StaticClass(),
             &TReverseFilter::StaticClass(),   &TBrightnessFilter::StaticClass(),
             &TContrastFilter::StaticClass(),  &TColorFilter::StaticClass(),
             &THueLumSatFilter::StaticClass(), &TBlurFilter::StaticClass(),
             &TSharpenFilter::StaticClass(),   &TGammaCorrectionFilter::StaticClass(),
             &TEmbossFilter::StaticClass(),    &TSoftenFilter::StaticClass(),
             &TCropFilter::StaticClass(),      &TResizeFilter::StaticClass(),
             &TRotateFilter::StaticClass(),    &TMirrorFilter::StaticClass(),
             &TTileFilter::StaticClass(),      &TBevelFilter::StaticClass(),
             &TZoomFilter::StaticClass(),
         })
        RegisterFilterClass(*cls);
    SetGradientRotateHook(rotateGradientBitmap);
}

void FinalizeFilterModule() {
    SetGradientRotateHook(nullptr);
    ClearFilterClasses();
}
