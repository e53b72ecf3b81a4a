#include "chart/engine/vex_chart.h"

#include <algorithm>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_types.h"
#include "chart/engine/vex_walls.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/graphics/canvas.h"

// ---- titles
// ---------------------------------------------------------------------------------------

TChartTitle::TChartTitle(TCustomVexPanel* panel)
    : TVexCustomShapePosition(panel, TransparentShapeTraits()),
      text_(std::make_unique<TStringList>()) {
    text_->OnChange = [this](TObject*) { Repaint(); };
    Font()->SetColor(clBlue);
    Font()->SetDefaultColor(clBlue);
}

TChartTitle::~TChartTitle() = default;

void TChartTitle::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TChartTitle*>(source)) {
        adjustFrame_ = other->adjustFrame_;
        alignment_ = other->alignment_;
        text_->Assign(*other->text_);
        vertMargin_ = other->vertMargin_;
    }
    TVexCustomShapePosition::Assign(source);
}

void TChartTitle::SetText(const TStrings* value) {
    if (value) text_->Assign(*value);
}

void TChartTitle::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Repaint();
}

void TChartTitle::SetAdjustFrame(bool value) {
    if (ParentPanel())
        ParentPanel()->UpdateBooleanProperty(adjustFrame_, value);
    else
        adjustFrame_ = value;
}

void TChartTitle::SetVertMargin(int value) {
    if (ParentPanel())
        ParentPanel()->UpdateIntegerProperty(vertMargin_, value);
    else
        vertMargin_ = value;
}

bool TChartTitle::Clicked(int x, int y) const {
    const TRect& r = ShapeBounds();
    // A title without text is not drawn: its rectangle is left over from an earlier drawing.
    return Visible() && text_->Count() > 0 && x >= r.Left && x <= r.Right && y >= r.Top &&
           y <= r.Bottom;
}

void TChartTitle::Draw() {
    auto* chart = dynamic_cast<TCustomVexPanel*>(ParentPanel());
    const int n = text_->Count();
    if (!chart || !Visible() || n == 0) return;
    TCanvas3D& canvas = *chart->Canvas();
    TCanvasGroup group(canvas, "title");

    int f = 0;
    if (Pen()->Visible() && Pen()->Color() != clDefault) f = Pen()->Width();
    if (Bevel() != bvNone) f = BevelWidth();

    const bool custom = CustomPosition();
    TRect r = ShapeBounds();
    if (!custom) {
        r = chart->PlotRect();
        if (onTop_) r.Top += f;
    }
    canvas.AssignFont(*Font());
    canvas.SetTextAlignment(TA_LEFT | TA_TOP);
    const int h = canvas.FontHeight();
    if (onTop_ || custom)
        r.Bottom = r.Top + n * h;
    else
        r.Top = r.Bottom - n * h;
    if (!custom) r = {r.Left - f, r.Top - f, r.Right + f, r.Bottom + f};

    const int w = canvas.TextWidth("W");
    std::vector<int> widths(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        widths[std::size_t(i)] = canvas.TextWidth(text_->Strings(i));
    if (adjustFrame_) {
        const int width = w + f + *std::max_element(widths.begin(), widths.end());
        if (alignment_ == taLeftJustify) {
            r.Right = r.Left + width;
        } else if (alignment_ == taRightJustify) {
            r.Left = r.Right - width;
        } else {
            if (custom) r.Right = r.Left + width;
            const int c = (r.Left + r.Right) / 2;
            const int half = width / 2;
            r.Left = c - half;
            r.Right = c + half;
        }
    }
    SetShapeBounds(r);
    DrawShape(r);
    canvas.SetBackgroundMode(kBackTransparent);
    canvas.AssignFont(*Font());
    canvas.SetTextAlignment(TA_LEFT | TA_TOP);

    if (TextFormat() == ttfHtml) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += (i ? "\r\n" : "") + text_->Strings(i);
        canvas.TextOutMarkup(r.Left + w / 2, onTop_ ? r.Top + f : r.Bottom - h - f, true, all);
    } else {
        for (int i = 0; i < n; ++i) {
            const int tw = widths[std::size_t(i)];
            const int y = onTop_ ? r.Top + f + i * h : r.Bottom - h - (f + (n - i - 1) * h);
            int x;
            if (alignment_ == taLeftJustify)
                x = r.Left + w / 2;
            else if (alignment_ == taRightJustify)
                x = r.Right - tw - w / 2;
            else
                x = (r.Left + r.Right) / 2 - tw / 2;
            canvas.TextOut(x, y, text_->Strings(i));
        }
    }

    if (custom) return;
    int g = vertMargin_ + f;
    if (!Transparent() && Shadow() && Shadow()->Visible()) g += Shadow()->VertSize();
    TRect plot = chart->PlotRect();
    if (onTop_)
        plot.Top = r.Bottom + g;
    else
        plot.Bottom = r.Bottom - g - n * h;
    chart->SetPlotRect(plot);
    chart->RecalcChartSize();
}

void TChartTitle::RegisterProperties(TClassBuilder<TChartTitle>& b) {
    using S = TChartTitle;
    b.Add("AdjustFrame", &S::AdjustFrame, &S::SetAdjustFrame).Default(true);
    b.Add("Alignment", TypeInfoAlignment(), &S::Alignment, &S::SetAlignment).Default(taCenter);
    b.Add("Bevel", TypeInfoBevelCut(), &S::Bevel, &S::SetBevel).Default(bvNone);
    b.Add("BevelWidth", &S::BevelWidth, &S::SetBevelWidth).Default(2);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](S& s) { return s.Brush(); },
        [](S& s, TChartBrush* value) { s.SetBrush(value); });
    b.Add("Color", TypeInfoColor(), &S::Color, &S::SetColor).Default(clWhite);
    b.Add("CustomPosition", &S::CustomPosition, &S::SetCustomPosition).Default(false);
    b.Add(
        "Font", TypeInfoOfClass(TVexFont::StaticClass()), [](S& s) { return s.Font(); },
        [](S& s, TVexFont* value) { s.SetFont(value); });
    b.Add(
        "Frame", TypeInfoOfClass(TChartPen::StaticClass()), [](S& s) { return s.Pen(); },
        [](S& s, TChartPen* value) { s.SetPen(value); });
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](S& s) { return s.Gradient(); }, [](S& s, TVexGradient* value) { s.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasGradient(); });
    b.Add("Left", &S::Left, &S::SetLeft).NoDefault().Stored([](TObject& o) {
        return PropertyInstance<S>(o).CustomPosition();
    });
    b.Add(
         "Picture", TypeInfoOfClass(TBackImage::StaticClass()), [](S& s) { return s.Picture(); },
         [](S& s, TBackImage* value) { s.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasPicture(); });
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](S& s) { return s.Shadow(); },
        [](S& s, TVexShadow* value) { s.SetShadow(value); });
    b.Add("ShapeStyle", TypeInfoChartObjectShapeStyle(), &S::ShapeStyle, &S::SetShapeStyle)
        .Default(fosRectangle);
    b.Add(
        "Text", TypeInfoOfClass(TStrings::StaticClass()),
        [](S& s) { return static_cast<TStrings*>(&s.Text()); },
        [](S& s, TStrings* value) { s.SetText(value); });
    b.Add("TextFormat", TypeInfoTextFormat(), &S::TextFormat, &S::SetTextFormat).Default(ttfNormal);
    b.Add("Top", &S::Top, &S::SetTop).NoDefault().Stored([](TObject& o) {
        return PropertyInstance<S>(o).CustomPosition();
    });
    b.Add("Transparency", TypeInfoVexTransparency(), &S::Transparency, &S::SetTransparency)
        .Default(0);
    b.Add("Transparent", &S::Transparent, &S::SetTransparent)
        .NoDefault()
        .Stored(&S::IsTransparentStored);
    b.Add("VertMargin", &S::VertMargin, &S::SetVertMargin).Default(5);
    b.Add("Visible", &S::Visible, &S::SetVisible).Default(true);
}

TChartFootTitle::TChartFootTitle(TCustomVexPanel* panel) : TChartTitle(panel) {
    setOnTop(false);
    Font()->SetColor(clRed);
    Font()->SetDefaultColor(clRed);
    Font()->SetStyle({fsItalic});
    Font()->SetDefaultStyle({fsItalic});
}

// ---- the chart
// --------------------------------------------------------------------------------------

TCustomChart::TCustomChart(TComponent* owner) : TCustomAxisPanel(owner) {
    TNoRepaint noRepaint(*this);
    title_ = std::make_unique<TChartTitle>(this);
    subTitle_ = std::make_unique<TChartTitle>(this);
    foot_ = std::make_unique<TChartFootTitle>(this);
    subFoot_ = std::make_unique<TChartFootTitle>(this);
    walls_ = std::make_unique<TChartWalls>(this);
    legend_ = std::make_unique<TChartLegend>(this);
}

TCustomChart::~TCustomChart() {
    SetAutoRepaint(false);
}

void TCustomChart::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TCustomChart*>(source)) {
        SetColorPaletteIndex(other->colorPaletteIndex_);
        foot_->Assign(other->foot_.get());
        legend_->Assign(other->legend_.get());
        scrollMouseButton_ = other->scrollMouseButton_;
        subFoot_->Assign(other->subFoot_.get());
        subTitle_->Assign(other->subTitle_.get());
        title_->Assign(other->title_.get());
        walls_->Assign(other->walls_.get());
    }
    TCustomAxisPanel::Assign(source);
}

void TCustomChart::SeriesUp(TChartSeries* series) {
    const int index = SeriesList().IndexOf(series);
    if (index > 0) ExchangeSeries(index, index - 1);
}

void TCustomChart::SeriesDown(TChartSeries* series) {
    const int index = SeriesList().IndexOf(series);
    if (index >= 0 && index < SeriesCount() - 1) ExchangeSeries(index, index + 1);
}

void TCustomChart::SetLegend(const TChartLegend* value) {
    legend_->Assign(value);
}

void TCustomChart::SetColorPaletteIndex(int value) {
    if (colorPaletteIndex_ == value) return;
    colorPaletteIndex_ = value;
    ApplyPalette(*this, value);
}

TColor TCustomChart::BackColor() const {
    TChartWall* back = walls_->Back();
    return back->Transparent() ? PanelColor() : back->Color();
}

void TCustomChart::SetBackColor(TColor value) {
    TChartWall* back = walls_->Back();
    back->SetColor(value);
    if (Parent() && !(ComponentState() & csLoading)) back->Brush()->SetStyle(bsSolid);
}

bool TCustomChart::IsFreeSeriesColor(TColor color, bool checkBackground,
                                     const TChartSeries* series) const {
    for (int i = 0; i < SeriesCount(); ++i) {
        const TChartSeries* other = SeriesAt(i);
        if (other != series && other->SeriesColor() == color) return false;
    }
    return !checkBackground || (color != Color() && color != walls_->Back()->Color());
}

void TCustomChart::DrawLegendSymbol(const TRect& rect) {
    TLegendSymbol& symbol = *legend_->Symbol();
    if (!symbol.HasGradient() || !symbol.Gradient()->Visible()) {
        TCustomAxisPanel::DrawLegendSymbol(rect);
        return;
    }
    // The gradient runs from the item's colour, which the brush holds now.
    TVexGradient& gradient = *symbol.Gradient();
    const TColor saved = gradient.StartColor();
    gradient.SetStartColor(Canvas()->Brush().Color());
    gradient.Draw(*Canvas(), rect);
    gradient.SetStartColor(saved);
}

void TCustomChart::LegendItemText(const TChartSeries* series, int index, std::string& text) const {
    text.clear();
    if (!series || index == -1) return;
    const TCustomChartLegend& legend = drawingLegend_ ? *drawingLegend_ : *legend_;
    text = ReplaceOrDropChar(series->ValueLegendText(index, legend.TextStyle()), '\r', ' ');
}

void TCustomChart::CalcChartRectangle() {
    CalcSize3D();
    const TView3DOptions& view = *View3DOptions();
    if (View3D() && view.Orthogonal()) {
        TRect r = PlotRect();
        const int w = ActiveSeriesAllUseAxes() ? walls_->Back()->Size() : 0;
        const int depth = std::abs(TotalDepth()) + w;
        if (view.OrthoAngle() <= 90) {
            r.Right -= depth;
            if (walls_->Right()->Visible()) r.Right -= walls_->Right()->Size() + 1;
        } else {
            r.Left += depth;
            if (walls_->Left()->Visible()) r.Left += walls_->Left()->Size() + 1;
        }
        r.Top += std::abs(TotalDepthVert()) + w;
        SetPlotRect(r);
    }
    RecalcChartSize();
}

void TCustomChart::drawTitles(bool customPositioned) {
    for (TChartTitle* t : std::initializer_list<TChartTitle*>{title_.get(), subTitle_.get(),
                                                              foot_.get(), subFoot_.get()})
        if (t->CustomPosition() == customPositioned) t->Draw();
}

void TCustomChart::drawLegend() {
    legend_->DrawLegend();
}

void TCustomChart::DrawTitlesAndLegend(bool beforeSeries) {
    TCanvas3D& canvas = *Canvas();
    const TRotationDisabled flat(canvas);

    const bool legendShown = legend_->ShouldDrawLegend();
    if (beforeSeries) {
        if (legendShown && !legend_->CustomPosition()) {
            const bool side = legend_->Alignment() == laLeft || legend_->Alignment() == laRight;
            if (side) drawLegend();
            drawTitles(false);
            if (!side) drawLegend();
        } else {
            drawTitles(false);
        }
        return;
    }
    if (legendShown && legend_->CustomPosition()) drawLegend();
    drawTitles(true);
    if (View3D() && ActiveSeriesAllUseAxes()) DrawFrontWalls();
}

// ---- the published component
// ------------------------------------------------------------------------

void TChart::RegisterProperties(TClassBuilder<TChart>& b) {
    using S = TChart;
    b.Add("AxisBehind", &S::AxisBehind, &S::SetAxisBehind).Default(true);
    b.Add("AxisVisible", &S::AxisVisible, &S::SetAxisVisible).Default(true);
    const auto wall = [&b](const char* name, auto get, auto set) {
        b.Add(
            name, TypeInfoOfClass(TChartWall::StaticClass()),
            [get](S& s) { return static_cast<TChartWall*>((s.Walls().*get)()); },
            [set](S& s, TChartWall* value) { (s.Walls().*set)(value); });
    };
    const auto axis = [&b](const char* name, TChartAxis* (TCustomAxisPanel::*get)() const,
                           void (TCustomAxisPanel::*set)(const TChartAxis*)) {
        b.Add(
            name, TypeInfoOfClass(TChartAxis::StaticClass()), [get](S& s) { return (s.*get)(); },
            [set](S& s, TChartAxis* value) { (s.*set)(value); });
    };
    const auto depthAxis = [&b](const char* name, TChartDepthAxis* (TCustomAxisPanel::*get)() const,
                                void (TCustomAxisPanel::*set)(const TChartAxis*)) {
        b.Add(
            name, TypeInfoOfClass(TChartDepthAxis::StaticClass()),
            [get](S& s) { return (s.*get)(); },
            [set](S& s, TChartDepthAxis* value) { (s.*set)(value); });
    };
    wall("BackWall", &TChartWalls::Back, &TChartWalls::SetBack);
    axis("BottomAxis", &S::BottomAxis, &S::SetBottomAxis);
    wall("BottomWall", &TChartWalls::Bottom, &TChartWalls::SetBottom);
    b.Add("Chart3DPercent", &S::Chart3DPercent, &S::SetChart3DPercent).Default(15);
    // The back wall's pen under the chart's own name: programs, scripts and older charts reach
    // it so; it is written once, with the back wall.
    b.Add(
         "Frame", TypeInfoOfClass(TChartPen::StaticClass()),
         [](S& s) { return s.Walls().Back()->Pen(); },
         [](S& s, TChartPen* value) { s.Walls().Back()->Pen()->Assign(value); })
        .Stored(false);
    b.Add("ClipPoints", &S::ClipPoints, &S::SetClipPoints).Default(true);
    b.Add(
         "CustomAxes", TypeInfoOfClass(TChartCustomAxes::StaticClass()),
         [](S& s) { return &s.CustomAxes(); },
         [](S& s, TChartCustomAxes* value) { s.SetCustomAxes(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).CustomAxes().Count() > 0; });
    depthAxis("DepthAxis", &S::DepthAxis, &S::SetDepthAxis);
    depthAxis("DepthTopAxis", &S::DepthTopAxis, &S::SetDepthTopAxis);
    axis("LeftAxis", &S::LeftAxis, &S::SetLeftAxis);
    wall("LeftWall", &TChartWalls::Left, &TChartWalls::SetLeft);
    b.Add(
        "Legend", TypeInfoOfClass(TChartLegend::StaticClass()), [](S& s) { return &s.Legend(); },
        [](S& s, TChartLegend* value) { s.SetLegend(value); });
    b.Add(
        "Pages", TypeInfoOfClass(TChartPage::StaticClass()), [](S& s) { return &s.Pages(); },
        [](S& s, TChartPage* value) { s.SetPages(value); });
    axis("RightAxis", &S::RightAxis, &S::SetRightAxis);
    wall("RightWall", &TChartWalls::Right, &TChartWalls::SetRight);
    b.Add("ScrollMouseButton", TypeInfoMouseButton(), &S::ScrollMouseButton,
          &S::SetScrollMouseButton)
        .Default(mbRight);
    b.Add(
         "SeriesGroups", TypeInfoOfClass(TSeriesGroups::StaticClass()),
         [](S& s) { return &s.SeriesGroups(); },
         [](S& s, TSeriesGroups* value) { s.SetSeriesGroups(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).SeriesGroups().Count() > 0; });
    axis("TopAxis", &S::TopAxis, &S::SetTopAxis);
    b.Add("View3DWalls", &S::View3DWalls, &S::SetView3DWalls).Default(true);
    b.Add(
        "Foot", TypeInfoOfClass(TChartTitle::StaticClass()),
        [](S& s) { return static_cast<TChartTitle*>(&s.Foot()); },
        [](S& s, TChartTitle* value) { s.SetFoot(value); });
    b.Add(
        "SubFoot", TypeInfoOfClass(TChartTitle::StaticClass()),
        [](S& s) { return static_cast<TChartTitle*>(&s.SubFoot()); },
        [](S& s, TChartTitle* value) { s.SetSubFoot(value); });
    b.Add(
        "SubTitle", TypeInfoOfClass(TChartTitle::StaticClass()), [](S& s) { return &s.SubTitle(); },
        [](S& s, TChartTitle* value) { s.SetSubTitle(value); });
    b.Add(
        "Title", TypeInfoOfClass(TChartTitle::StaticClass()), [](S& s) { return &s.Title(); },
        [](S& s, TChartTitle* value) { s.SetTitle(value); });

    // The chart's own events; the panel publishes its drawing, zoom, scroll and print ones.
    const auto event = [&b]<class Owner, class Handler>(const char* name, const char* type,
                                                        Handler Owner::*member) {
        b.Add(
            name, DefineMethodType(type), [member](S& s) { return s.*member; },
            [member](S& s, Handler handler) { s.*member = std::move(handler); });
    };
    event("OnAddSeries", "TSeriesNotifyEvent", &TCustomAxisPanel::OnAddSeries);
    event("OnAllowScroll", "TChartAllowScrollEvent", &TCustomChart::OnAllowScroll);
    event("OnBeforeDrawAxes", "TNotifyEvent", &TCustomAxisPanel::OnBeforeDrawAxes);
    event("OnBeforeDrawChart", "TNotifyEvent", &TCustomAxisPanel::OnBeforeDrawChart);
    event("OnBeforeDrawSeries", "TNotifyEvent", &TCustomAxisPanel::OnBeforeDrawSeries);
    event("OnClickAxis", "TChartClickAxis", &TCustomChart::OnClickAxis);
    event("OnClickBackground", "TChartClick", &TCustomChart::OnClickBackground);
    event("OnClickLegend", "TChartClick", &TCustomChart::OnClickLegend);
    event("OnClickSeries", "TChartClickSeries", &TCustomChart::OnClickSeries);
    event("OnClickTitle", "TChartClickTitle", &TCustomChart::OnClickTitle);
    event("OnGetAxisLabel", "TAxisOnGetLabel", &TCustomAxisPanel::OnGetAxisLabel);
    event("OnGetLegendPos", "TOnGetLegendPos", &TCustomChart::OnGetLegendPos);
    event("OnGetLegendRect", "TOnGetLegendRect", &TCustomChart::OnGetLegendRect);
    event("OnGetLegendText", "TOnGetLegendText", &TCustomChart::OnGetLegendText);
    event("OnGetNextAxisLabel", "TAxisOnGetNextLabel", &TCustomAxisPanel::OnGetNextAxisLabel);
    event("OnPageChange", "TNotifyEvent", &TCustomAxisPanel::OnPageChange);
    event("OnRemoveSeries", "TSeriesNotifyEvent", &TCustomAxisPanel::OnRemoveSeries);
}
