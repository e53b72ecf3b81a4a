#pragma once
// TpgwGradientView: a rectangle filled with a colour gradient from BeginColor to EndColor in
// one of six patterns, with the frame drawn over it. The colours are plain RGB values (red in
// the low byte); system colour constants are taken by their low bytes, not converted.

#include "report/view.h"

enum TpgwGradientStyle : std::uint8_t {
    gsHorizontal,
    gsVertical,
    gsElliptic,
    gsRectangle,
    gsVertCenter,
    gsHorizCenter
};

class TpgwGradientView : public TpgwView {
    LUMETRA_CLASS(TpgwGradientView, TpgwView)
public:
    explicit TpgwGradientView(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TpgwGradientView>& b);

    std::string ClassDescription() const override;
    // The gradient over the whole pixel rectangle, then the frame; no background.
    void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
              double offsetY) override;

    TColor BeginColor() const { return beginColor_; }
    void SetBeginColor(TColor value) { beginColor_ = value; }
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor value) { endColor_ = value; }
    TpgwGradientStyle Style() const { return style_; }
    void SetStyle(TpgwGradientStyle value) { style_ = value; }

private:
    TColor beginColor_ = 0xFFFFFF;
    TColor endColor_ = 0x808080;
    TpgwGradientStyle style_ = gsHorizontal;
};

// An empty component a form holds so that the gradient module is linked in.
class TpgwGradientObject : public TComponent {
    LUMETRA_CLASS(TpgwGradientObject, TComponent)
public:
    explicit TpgwGradientObject(TComponent* owner);
    ~TpgwGradientObject() override;
};

// Module "pgwGradient": enters the view in the object registry and its class by name, and
// takes it out of the registry again at shutdown.
void RegisterGradientViewClasses();
void UnregisterGradientViewClasses();
// Enters and removes the script binding ("pgwGradientRTTI").
void RegisterGradientViewBinding();
void UnregisterGradientViewBinding();
