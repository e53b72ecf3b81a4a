#include "chart/engine/vex_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_panel.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"

namespace {

TRect offsetRect(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

} // namespace

const TTypeInfo& TypeInfoChartObjectShapeStyle() {
    static const TTypeInfo& type = DefineEnumType(
        "TChartObjectShapeStyle", {"fosRectangle", "fosRoundRectangle", "fosEllipse"});
    return type;
}

const TTypeInfo& TypeInfoTextFormat() {
    static const TTypeInfo& type = DefineEnumType("TTextFormat", {"ttfNormal", "ttfHtml"});
    return type;
}

std::array<TPoint, 4> RotateRectCorners(const TRect& rect, double angle) {
    int cx = 0, cy = 0;
    RectMiddle(rect, cx, cy);
    const double a = angle * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const TPoint corners[4] = {{rect.Left, rect.Top},
                               {rect.Right, rect.Top},
                               {rect.Right, rect.Bottom},
                               {rect.Left, rect.Bottom}};
    std::array<TPoint, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].X - cx, dy = corners[i].Y - cy;
        out[static_cast<std::size_t>(i)] = {static_cast<int>(Round(dx * c + dy * s)) + cx,
                                            static_cast<int>(Round(-dx * s + dy * c)) + cy};
    }
    return out;
}

// ---- brush and pen ------------------------------------------------------------------------------

TVexCustomShapeBrushPen::TVexCustomShapeBrushPen(TCustomVexPanel* panel)
    : TVexCustomShapeBrushPen(panel, TVexShapeTraits{}) {}

TVexCustomShapeBrushPen::TVexCustomShapeBrushPen(TCustomVexPanel* panel,
                                                 const TVexShapeTraits& traits)
    : panel_(panel) {
    brush_ = traits.CreateBrush ? traits.CreateBrush(ChangeHandler(), this)
                                : std::make_unique<TChartBrush>(ChangeHandler(), this);
    pen_ = std::make_unique<TChartPen>(ChangeHandler(), this);
}

TVexCustomShapeBrushPen::~TVexCustomShapeBrushPen() = default;

TPersistent* TVexCustomShapeBrushPen::GetOwner() const {
    return panel_;
}

void TVexCustomShapeBrushPen::Assign(const TPersistent* source) {
    const auto* shape = dynamic_cast<const TVexCustomShapeBrushPen*>(source);
    if (!shape) return TPersistent::Assign(source);
    if (shape == this) return;
    SetBrush(shape->brush_.get());
    SetPen(shape->pen_.get());
    SetVisible(shape->visible_);
}

void TVexCustomShapeBrushPen::SetBrush(const TChartBrush* value) {
    if (value && value != brush_.get()) brush_->Assign(value);
}

void TVexCustomShapeBrushPen::SetPen(const TChartPen* value) {
    if (value && value != pen_.get()) pen_->Assign(value);
}

void TVexCustomShapeBrushPen::SetVisible(bool value) {
    if (panel_)
        panel_->UpdateBooleanProperty(visible_, value);
    else
        visible_ = value;
}

void TVexCustomShapeBrushPen::SetParentPanel(TCustomVexPanel* panel) {
    panel_ = panel;
}

void TVexCustomShapeBrushPen::Repaint() {
    if (panel_) panel_->Invalidate();
}

// ---- the framed shape ---------------------------------------------------------------------------

TVexCustomShape::TVexCustomShape(TCustomVexPanel* panel)
    : TVexCustomShape(panel, TVexShapeTraits{}) {}

TVexCustomShape::TVexCustomShape(TCustomVexPanel* panel, const TVexShapeTraits& traits)
    : TVexCustomShapeBrushPen(panel, traits), createGradient_(traits.CreateGradient),
      transparent_(traits.DefaultTransparent), defaultTransparent_(traits.DefaultTransparent) {
    shadow_ = std::make_unique<TVexShadow>(ChangeHandler(), this);
    shadow_->SetDefaults(traits.ShadowColor, traits.ShadowSize);
    font_ = std::make_unique<TVexFont>(ChangeHandler(), this);
}

TVexCustomShape::~TVexCustomShape() = default;

void TVexCustomShape::Assign(const TPersistent* source) {
    if (const auto* shape = dynamic_cast<const TVexCustomShape*>(source); shape && shape != this) {
        bevel_ = shape->bevel_;
        bevelWidth_ = shape->bevelWidth_;
        color_ = shape->color_;
        SetFont(shape->font_.get());
        SetGradient(shape->gradient_.get());
        shapeStyle_ = shape->shapeStyle_;
        SetPicture(shape->picture_.get());
        roundSize_ = shape->roundSize_;
        SetShadow(shape->shadow_.get());
        textFormat_ = shape->textFormat_;
        transparent_ = shape->transparent_;
        transparency_ = shape->transparency_;
    }
    TVexCustomShapeBrushPen::Assign(source);
}

void TVexCustomShape::DefineProperties(TFiler& filer) {
    TVexCustomShapeBrushPen::DefineProperties(filer);
    // Older charts kept the shadow's colour and size on the shape itself.
    filer.DefineProperty(
        "ShadowColor",
        [this](TReader& r) {
            const TColor color = r.NextValue() == TValueType::vaIdent
                                     ? StringToColor(r.ReadIdent())
                                     : static_cast<TColor>(r.ReadInteger());
            if (shadow_) shadow_->SetColor(color);
        },
        {}, false);
    filer.DefineProperty(
        "ShadowSize",
        [this](TReader& r) {
            const int size = r.ReadInteger();
            if (shadow_) shadow_->SetShadowSize(size);
        },
        {}, false);
}

void TVexCustomShape::SetBevel(TBevelCut value) {
    if (bevel_ == value) return;
    bevel_ = value;
    Repaint();
}

void TVexCustomShape::SetBevelWidth(int value) {
    if (bevelWidth_ == value) return;
    bevelWidth_ = value;
    Repaint();
}

void TVexCustomShape::SetColor(TColor value) {
    if (ParentPanel())
        ParentPanel()->UpdateColorProperty(color_, value);
    else
        color_ = value;
}

void TVexCustomShape::SetFont(const TVexFont* value) {
    if (value && value != font_.get()) font_->Assign(value);
}

TVexGradient* TVexCustomShape::Gradient() {
    if (!gradient_)
        gradient_ = createGradient_ ? createGradient_(ChangeHandler(), this)
                                    : std::make_unique<TVexGradient>(ChangeHandler(), this);
    return gradient_.get();
}

void TVexCustomShape::SetGradient(const TVexGradient* value) {
    if (!value) {
        if (!gradient_) return;
        gradient_.reset();
        Repaint();
    } else if (value != gradient_.get()) {
        Gradient()->Assign(value);
    }
}

TBackImage* TVexCustomShape::Picture() {
    if (!picture_) picture_ = std::make_unique<TBackImage>(ChangeHandler(), this);
    return picture_.get();
}

void TVexCustomShape::SetPicture(const TBackImage* value) {
    if (!value)
        picture_.reset();
    else if (value != picture_.get())
        Picture()->Assign(value);
    Repaint();
}

void TVexCustomShape::SetRoundSize(int value) {
    if (roundSize_ == value) return;
    roundSize_ = value;
    Repaint();
}

void TVexCustomShape::SetShadow(const TVexShadow* value) {
    if (!value) {
        if (!shadow_) return;
        shadow_.reset();
        Repaint();
        return;
    }
    if (value == shadow_.get()) return;
    if (!shadow_) shadow_ = std::make_unique<TVexShadow>(ChangeHandler(), this);
    shadow_->Assign(value);
}

void TVexCustomShape::SetShapeStyle(TChartObjectShapeStyle value) {
    if (shapeStyle_ == value) return;
    shapeStyle_ = value;
    Repaint();
}

void TVexCustomShape::SetTextFormat(TTextFormat value) {
    if (textFormat_ == value) return;
    textFormat_ = value;
    Repaint();
}

void TVexCustomShape::SetTransparency(TVexTransparency value) {
    if (transparency_ == value) return;
    transparency_ = value;
    Repaint();
}

void TVexCustomShape::SetTransparent(bool value) {
    if (ParentPanel())
        ParentPanel()->UpdateBooleanProperty(transparent_, value);
    else
        transparent_ = value;
}

void TVexCustomShape::Draw() {
    DrawShape(bounds_, 0, 0);
}

void TVexCustomShape::drawOutline(TCanvas3D& canvas, const TRect& rect, double angle, int z,
                                  const std::array<TPoint, 4>& corners) {
    if (angle != 0) {
        canvas.PolygonAtDepth(corners.data(), 3, z);
    } else if (canvas.HandlesFullRotation()) {
        if (shapeStyle_ == fosEllipse)
            canvas.EllipseAtDepthR(rect, z);
        else
            canvas.RectangleAtDepth(rect, z);
    } else if (shapeStyle_ == fosEllipse) {
        canvas.EllipseR(rect);
    } else if (shapeStyle_ == fosRoundRectangle) {
        canvas.RoundRectR(rect, roundSize_, roundSize_);
    } else {
        canvas.RectangleR(rect);
    }
}

void TVexCustomShape::drawShadow(TCanvas3D& canvas, const TRect& rect, double angle, int z,
                                 const std::array<TPoint, 4>& corners) {
    TVexShadow& shadow = *shadow_;
    const TRect r = angle != 0 ? FillBoundsOfPoints(corners.data(), 4) : rect;
    if (shapeStyle_ == fosEllipse) {
        shadow.DrawEllipse(canvas, r, z);
    } else {
        const bool suspend = !canvas.HandlesFullRotation();
        if (suspend) canvas.DisableRotation();
        shadow.DrawRoundRect(canvas, r, shapeStyle_ == fosRoundRectangle ? roundSize_ : 0, z);
        if (suspend) canvas.EnableRotation();
    }
    if (transparency_ <= 0) return;
    // A see-through shape would show its shadow's outline through itself: the shadow gets a
    // solid silhouette of the shape.
    int dx = shadow.HorizSize(), dy = shadow.VertSize();
    if (std::max(dx, dy) > 0 && Pen()->Visible()) {
        dx += Pen()->Width();
        dy += Pen()->Width();
    }
    const TRect silhouette = offsetRect(rect, dx, dy);
    std::array<TPoint, 4> moved = corners;
    for (TPoint& p : moved)
        p = {p.X + dx, p.Y + dy};
    std::unique_ptr<TVexBlend> blend;
    if (shadow.Transparency() > 0)
        blend = canvas.BeginTransparency(
            angle != 0 ? FillBoundsOfPoints(moved.data(), 4) : silhouette, shadow.Transparency());
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(ColorToRGB(shadow.Color()));
    canvas.Pen().SetStyle(psClear);
    drawOutline(canvas, silhouette, angle, z, moved);
    if (blend) canvas.EndTransparency(std::move(blend));
}

void TVexCustomShape::drawGradient(TCanvas3D& canvas, const TRect& rect, double angle, int z,
                                   const std::array<TPoint, 4>& corners) {
    if (angle != 0) {
        if (canvas.HandlesFullRotation())
            gradient_->DrawQuadAtDepth(canvas, corners.data(), z);
        else
            gradient_->DrawQuad(canvas, corners.data());
    } else if (canvas.HandlesFullRotation()) {
        gradient_->Draw(canvas, rect);
    } else {
        gradient_->Draw(canvas, rect, shapeStyle_ == fosRoundRectangle ? roundSize_ : 0);
    }
}

void TVexCustomShape::DrawShape(const TRect& rect, double angle, int z) {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel || transparent_) return;
    TCanvas3D& canvas = *panel->Canvas();
    const bool rotated = angle != 0;
    std::array<TPoint, 4> corners{};
    if (rotated) corners = RotateRectCorners(rect, angle);

    std::unique_ptr<TVexBlend> blend;
    if (transparency_ > 0)
        blend = canvas.BeginTransparency(rotated ? FillBoundsOfPoints(corners.data(), 4) : rect,
                                         transparency_);

    if (shadow_ && shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0) &&
        Brush()->Style() != bsClear)
        drawShadow(canvas, rect, angle, z, corners);

    if (PictureHasGraphic(picture_.get())) {
        bool clipped = true;
        if (shapeStyle_ == fosEllipse)
            canvas.ClipEllipse(rect);
        else if (shapeStyle_ == fosRoundRectangle)
            canvas.ClipRoundRectangle(rect, roundSize_);
        else
            clipped = false;
        DrawBackImage(*panel, *picture_, rect, 0);
        if (clipped) canvas.ResetClip();
        canvas.Brush().SetStyle(bsClear);
    } else if (gradient_ && gradient_->Visible()) {
        drawGradient(canvas, rect, angle, z, corners);
        canvas.Brush().SetStyle(bsClear);
    } else {
        canvas.AssignBrush(*Brush(), color_);
    }

    canvas.AssignVisiblePen(*Pen());
    drawOutline(canvas, rect, angle, z, corners);

    // A bevel follows the box's edges, which a turned box no longer has.
    if (!rotated) {
        TRect inside = rect;
        DrawBevel(canvas, bevel_, inside, bevelWidth_);
    }
    if (blend) {
        // Filters without a picture work on what shows through the shape.
        if (picture_ && picture_->HasFilters() && !PictureHasGraphic(picture_.get()))
            blend->ApplyFilters(*picture_->Filters());
        canvas.EndTransparency(std::move(blend));
    }
}

// ---- the published shape ------------------------------------------------------------------------

void TVexShape::RegisterProperties(TClassBuilder<TVexShape>& b) {
    using S = TVexShape;
    b.Add("Bevel", TypeInfoBevelCut(), &S::Bevel, &S::SetBevel).Default(bvNone);
    b.Add("BevelWidth", &S::BevelWidth, &S::SetBevelWidth).Default(2);
    b.Add("Color", TypeInfoColor(), &S::Color, &S::SetColor).Default(clWhite);
    b.Add(
        "Font", TypeInfoOfClass(TVexFont::StaticClass()), [](S& s) { return s.Font(); },
        [](S& s, TVexFont* value) { s.SetFont(value); });
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](S& s) { return s.Gradient(); }, [](S& s, TVexGradient* value) { s.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasGradient(); });
    b.Add(
         "Picture", TypeInfoOfClass(TBackImage::StaticClass()), [](S& s) { return s.Picture(); },
         [](S& s, TBackImage* value) { s.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasPicture(); });
    b.Add("RoundSize", &S::RoundSize, &S::SetRoundSize).Default(16);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](S& s) { return s.Shadow(); },
        [](S& s, TVexShadow* value) { s.SetShadow(value); });
    b.Add("ShapeStyle", TypeInfoChartObjectShapeStyle(), &S::ShapeStyle, &S::SetShapeStyle)
        .Default(fosRectangle);
    b.Add("Transparent", &S::Transparent, &S::SetTransparent)
        .NoDefault()
        .Stored(&S::IsTransparentStored);
    b.Add("Visible", &S::Visible, &S::SetVisible).Default(true);
}

// ---- positioned shapes --------------------------------------------------------------------------

void TVexCustomShapePosition::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TVexCustomShapePosition*>(source)) {
        customPosition_ = other->customPosition_;
        if (customPosition_) {
            // Moved as a whole: the owner sizes the box when it draws.
            const TRect& b = other->ShapeBounds();
            SetShapeBounds({b.Left, b.Top, b.Left + ShapeWidth() - 1, b.Top + ShapeHeight() - 1});
        }
    }
    TVexCustomShape::Assign(source);
}

void TVexCustomShapePosition::SetCustomPosition(bool value) {
    if (ParentPanel())
        ParentPanel()->UpdateBooleanProperty(customPosition_, value);
    else
        customPosition_ = value;
}

void TVexCustomShapePosition::SetLeft(int value) {
    TRect& b = ShapeBounds();
    b = offsetRect(b, value - b.Left, 0);
    SetCustomPosition(true);
    Repaint();
}

void TVexCustomShapePosition::SetTop(int value) {
    TRect& b = ShapeBounds();
    b = offsetRect(b, 0, value - b.Top);
    SetCustomPosition(true);
    Repaint();
}
