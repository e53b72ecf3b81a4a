#include "objects/gradient_view.h"

#include <algorithm>
#include <memory>

#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "report/registries.h"
#include "report/resources.h"
#include "script/runtime.h"
#include "script/script.h"

namespace {

constexpr const char* kBindingModuleName = "pgwGradientRTTI";

const TTypeInfo& GradientStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TpgwGradientStyle", {"gsHorizontal", "gsVertical", "gsElliptic",
                                             "gsRectangle", "gsVertCenter", "gsHorizCenter"});
    return t;
}

// The colours of the ramp: channel arithmetic on the plain values, a system colour constant
// included, each channel wrapped to its byte.
class TColorRamp {
public:
    TColorRamp(TColor begin, TColor end, int steps) : steps_(steps) {
        for (int c = 0; c < 3; ++c) {
            start_[c] = (begin >> (8 * c)) & 0xFF;
            delta_[c] = ((end >> (8 * c)) & 0xFF) - start_[c];
        }
    }
    TColor operator()(int i) const {
        TColor color = 0;
        for (int c = 0; c < 3; ++c)
            color |= ((start_[c] + MulDiv(i, delta_[c], steps_)) & 0xFF) << (8 * c);
        return color;
    }

private:
    int start_[3] = {};
    int delta_[3] = {};
    int steps_;
};

// A band whose edges come in either order fills the pixels between them.
void FillBand(TCanvas& canvas, TColor color, int left, int top, int right, int bottom) {
    canvas.Brush().SetColor(color);
    canvas.FillRect({std::min(left, right), std::min(top, bottom), std::max(left, right),
                     std::max(top, bottom)});
}

class TGradientViewModule : public TksRTTIModule {
public:
    explicit TGradientViewModule(TksScript* script) : TksRTTIModule(script) {
        script->AddEnum("TpgwGradientStyle",
                        "gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, "
                        "gsHorizCenter");
        script->AddClass(TpgwGradientView::StaticClass(), "TpgwView");
    }
};

} // namespace

TpgwGradientView::TpgwGradientView(TComponent* owner) : TpgwView(owner) {}

void TpgwGradientView::RegisterProperties(TClassBuilder<TpgwGradientView>& b) {
    using G = TpgwGradientView;
    b.Add("BeginColor", TypeInfoColor(), &G::BeginColor, &G::SetBeginColor).Default(0xFFFFFF);
    b.Add("EndColor", TypeInfoColor(), &G::EndColor, &G::SetEndColor).Default(0x808080);
    b.Add("Style", GradientStyleType(), &G::Style, &G::SetStyle).NoDefault();
    PublishViewProperties(b, {"Frame"});
}

std::string TpgwGradientView::ClassDescription() const {
    return GetResources().GetText("obGrad");
}

void TpgwGradientView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                            double offsetY) {
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    const int x = X(), y = Y();
    const int w = X1() - x, h = Y1() - y;

    switch (style_) {
    case gsHorizontal: {
        const TColorRamp ramp(beginColor_, endColor_, 255);
        for (int i = 0; i <= 255; ++i)
            FillBand(canvas, ramp(i), x + MulDiv(i, w, 256), y, x + MulDiv(i + 1, w, 256), y + h);
        break;
    }
    case gsVertical: {
        const TColorRamp ramp(beginColor_, endColor_, 255);
        for (int i = 0; i <= 255; ++i)
            FillBand(canvas, ramp(i), x, y + MulDiv(i, h, 256), x + w, y + MulDiv(i + 1, h, 256));
        break;
    }
    case gsRectangle: {
        const TColorRamp ramp(beginColor_, endColor_, 255);
        canvas.Pen().SetStyle(psClear);
        canvas.Pen().SetMode(pmCopy);
        double left = x, top = y, right = x + w, bottom = y + h;
        const double sx = w / 2.0 / 255, sy = h / 2.0 / 255;
        for (int i = 0; i <= 255; ++i) {
            left += sx;
            right -= sx;
            top += sy;
            bottom -= sy;
            FillBand(canvas, ramp(i), static_cast<int>(left), static_cast<int>(top),
                     static_cast<int>(right), static_cast<int>(bottom));
        }
        canvas.Pen().SetStyle(psSolid);
        break;
    }
    case gsElliptic: {
        if (w <= 0 || h <= 0) break;
        const TColorRamp ramp(beginColor_, endColor_, 155);
        // The first ellipses reach past the rectangle; the bitmap clips them to it.
        TBitmap bitmap(w, h);
        TCanvas& target = bitmap.Canvas();
        target.Pen().SetStyle(psClear);
        double x1 = -w / 4.0, x2 = w + w / 4.0, y1 = -h / 4.0, y2 = h + h / 4.0;
        const double dx = (w / 4.0 + w / 2.0) / 155, dy = (h / 4.0 + h / 2.0) / 155;
        for (int i = 0; i <= 155; ++i) {
            x1 += dx;
            x2 -= dx;
            y1 += dy;
            y2 -= dy;
            target.Brush().SetColor(ramp(i));
            target.Ellipse(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                           static_cast<int>(y2));
        }
        canvas.Draw(x, y, bitmap);
        break;
    }
    case gsVertCenter: {
        const int m = h / 2;
        const TColorRamp ramp(beginColor_, endColor_, m);
        for (int i = 0; i <= m; ++i) {
            const TColor color = ramp(i);
            FillBand(canvas, color, x, y + MulDiv(i, m, m), x + w, y + MulDiv(i + 1, m, m));
            FillBand(canvas, color, x, y + h - MulDiv(i, m, m), x + w, y + h - MulDiv(i + 1, m, m));
        }
        break;
    }
    case gsHorizCenter: {
        const int m = w / 2;
        const TColorRamp ramp(beginColor_, endColor_, m);
        for (int i = 0; i <= m; ++i) {
            const TColor color = ramp(i);
            FillBand(canvas, color, x + MulDiv(i, m, m), y, x + MulDiv(i + 1, m, m), y + h);
            FillBand(canvas, color, x + w - MulDiv(i, m, m), y, x + w - MulDiv(i + 1, m, m), y + h);
        }
        break;
    }
    }
    DrawFrame();
}

void RegisterGradientViewClasses() {
    RegisterClasses<TpgwGradientView, TpgwGradientObject>();
    GetRegisteredObjects().RegisterObject(TpgwGradientView::StaticClass(), nullptr, 0, 50);
}

void UnregisterGradientViewClasses() {
    GetRegisteredObjects().Unregister(TpgwGradientView::StaticClass());
}

void RegisterGradientViewBinding() {
    ksRegisterHostModule(kBindingModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TGradientViewModule(script));
    });
}

void UnregisterGradientViewBinding() {
    ksUnregisterHostModule(kBindingModuleName);
}

TpgwGradientObject::TpgwGradientObject(TComponent* owner) : TComponent(owner) {}

TpgwGradientObject::~TpgwGradientObject() = default;
