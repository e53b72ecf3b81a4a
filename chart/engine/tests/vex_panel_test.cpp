#include <gtest/gtest.h>

#include <vector>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_panel.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/form.h"

namespace {

// An empty chart: the chart with axes draws its frame first and then its contents.
class FramedPanel : public TCustomVexPanelExtended {
public:
    using TCustomVexPanelExtended::TCustomVexPanelExtended;
    void PaintChartBody(const TRect& rect) override { DrawPanelFrame(rect); }
};

// Keeps what the border and bevels leave inside the chart bounds.
class InsetPanel : public TCustomVexPanelExtended {
public:
    using TCustomVexPanelExtended::TCustomVexPanelExtended;
    void PaintChartBody(const TRect& rect) override {
        inside = rect;
        DrawBorderAndBevels(inside);
    }
    TRect inside;
};

std::unique_ptr<TBitmap> Render(TCustomVexPanel& panel) {
    return panel.RenderChartToBitmap(clWhite, {0, 0, panel.Width(), panel.Height()}, pf32bit);
}

TEST(VexPanelLayout, PlotRectTakesMarginsFrameAndShadow) {
    struct Case {
        const char* name;
        TVexUnits units;
        int shadowH, shadowV;
        TRect expected;
    };
    const Case cases[] = {
        {"percent", muPercent, 0, 0, {12, 10, 388, 240}},
        {"pixels", muPixels, 0, 0, {3, 4, 397, 246}},
        {"shadow right and down", muPercent, 3, 3, {12, 10, 382, 234}},
        {"shadow left and up", muPercent, -3, -3, {18, 16, 388, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCustomVexPanel panel(nullptr);
        EXPECT_EQ(panel.Width(), 400);
        EXPECT_EQ(panel.Height(), 250);
        panel.SetBevelOuter(bvNone);
        panel.SetMarginUnits(c.units);
        panel.Shadow()->SetHorizSize(c.shadowH);
        panel.Shadow()->SetVertSize(c.shadowV);
        Render(panel);
        EXPECT_EQ(panel.PlotRect(), c.expected);
        EXPECT_EQ(panel.ChartWidth(), c.expected.Right - c.expected.Left);
        EXPECT_EQ(panel.ChartHeight(), c.expected.Bottom - c.expected.Top);
        EXPECT_EQ(panel.ChartXCenter(), (c.expected.Left + c.expected.Right) / 2);
    }
}

TEST(VexPanelLayout, FrameWidthAddsBorderWidthBevelsAndBorderPen) {
    TCustomVexPanel panel(nullptr);
    panel.SetBorderWidth(1);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelInner(bvLowered);
    panel.SetBevelWidth(2);
    panel.Border()->SetVisible(true);
    panel.Border()->SetWidth(3);
    Render(panel);
    EXPECT_EQ(panel.PlotRect(), (TRect{20, 18, 380, 232}));

    // A custom chart rectangle stays as it is set.
    panel.SetCustomChartRect(true);
    panel.SetPlotRect({50, 60, 70, 80});
    Render(panel);
    EXPECT_EQ(panel.PlotRect(), (TRect{50, 60, 70, 80}));
    EXPECT_EQ(panel.ChartWidth(), 20);
}

TEST(VexPanelLayout, MarginsLargerThanThePanelStillLeaveARectangle) {
    TCustomVexPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetMarginUnits(muPixels);
    panel.SetMarginLeft(300);
    panel.SetMarginRight(300);
    Render(panel);
    EXPECT_EQ(panel.PlotRect().Left, 300);
    EXPECT_EQ(panel.PlotRect().Right, 301);
    EXPECT_GT(panel.ChartWidth(), 0);
}

TEST(VexPanelFrame, BorderPenInsets) {
    struct Case {
        int width;
        bool smallDots;
        TRect inside;
    };
    // Width 4: the frame moves in by 2 at the left and top and by 1 at the right and bottom,
    // and the inside by 2 more on every side.
    const Case cases[] = {
        {4, false, {4, 4, 397, 247}}, {1, false, {1, 1, 399, 249}}, {3, true, {1, 1, 399, 249}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        InsetPanel panel(nullptr);
        panel.SetBevelOuter(bvNone);
        panel.Border()->SetVisible(true);
        panel.Border()->SetWidth(c.width);
        panel.Border()->SetSmallDots(c.smallDots);
        Render(panel);
        EXPECT_EQ(panel.inside, c.inside);
    }
}

TEST(VexPanelFrame, BevelsAndBorderWidthShrinkTheInside) {
    InsetPanel panel(nullptr);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelInner(bvLowered);
    panel.SetBevelWidth(2);
    panel.SetBorderWidth(3);
    Render(panel);
    EXPECT_EQ(panel.inside, (TRect{7, 7, 393, 243}));
}

TEST(VexPanelPixels, RaisedOuterAndLoweredInnerBevel) {
    FramedPanel panel(nullptr);
    panel.SetColor(clYellow);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelInner(bvLowered);
    panel.SetBevelWidth(2);
    const auto bitmap = Render(panel);
    const TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    EXPECT_EQ(At(*bitmap, 0, 100), highlight);
    EXPECT_EQ(At(*bitmap, 1, 0), highlight);
    EXPECT_EQ(At(*bitmap, 399, 100), shadow);
    EXPECT_EQ(At(*bitmap, 200, 248), shadow);
    // The inner bevel is sunk: shadow at the top left, highlight at the bottom right.
    EXPECT_EQ(At(*bitmap, 2, 100), shadow);
    EXPECT_EQ(At(*bitmap, 200, 3), shadow);
    EXPECT_EQ(At(*bitmap, 396, 100), highlight);
    EXPECT_EQ(At(*bitmap, 200, 125), clYellow);
    EXPECT_EQ(At(*bitmap, 4, 4), clYellow);
}

TEST(VexPanelPixels, GradientBackgroundRunsTopToBottom) {
    FramedPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.Gradient()->SetVisible(true);
    panel.Gradient()->SetStartColor(clRed);
    panel.Gradient()->SetEndColor(clBlue);
    panel.Gradient()->SetDirection(gdTopBottom);
    const auto bitmap = Render(panel);
    const TColor top = At(*bitmap, 200, 0), bottom = At(*bitmap, 200, 249);
    EXPECT_EQ(top, At(*bitmap, 5, 0));
    EXPECT_TRUE((top == clBlue && bottom == clRed) || (top == clRed && bottom == clBlue))
        << std::hex << top << " " << bottom;
    const TColor middle = At(*bitmap, 200, 125);
    EXPECT_GT(GetRValue(middle), 0x40);
    EXPECT_GT(GetBValue(middle), 0x40);
    EXPECT_EQ(GetGValue(middle), 0);

    // Without the gradient, the panel colour.
    panel.SetGradient(nullptr);
    panel.SetColor(clLime);
    EXPECT_EQ(At(*Render(panel), 200, 125), clLime);
}

TEST(VexPanelPixels, RoundedBorderLeavesTheCornersOut) {
    FramedPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clYellow);
    panel.SetBorderRound(40);
    panel.Border()->SetVisible(true);
    panel.Border()->SetColor(clRed);
    const auto bitmap = Render(panel);
    EXPECT_EQ(At(*bitmap, 0, 0), clWhite);
    EXPECT_EQ(At(*bitmap, 3, 3), clWhite);
    EXPECT_EQ(At(*bitmap, 398, 248), clWhite);
    EXPECT_EQ(At(*bitmap, 200, 0), clRed);
    EXPECT_EQ(At(*bitmap, 0, 125), clRed);
    EXPECT_EQ(At(*bitmap, 200, 125), clYellow);
    EXPECT_EQ(At(*bitmap, 20, 20), clYellow);
}

TEST(VexPanelPixels, PanelShadowFallsOutsideTheBody) {
    FramedPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clYellow);
    panel.Shadow()->SetColor(clBlack);
    panel.Shadow()->SetSmooth(false);
    panel.Shadow()->SetShadowSize(4);
    const auto bitmap = Render(panel);
    EXPECT_EQ(At(*bitmap, 200, 125), clYellow);
    // The body gives up 2 x 4 + 1 pixels and takes one back; the shadow, 4 pixels off, shows
    // in the 4 pixels next to it.
    EXPECT_EQ(At(*bitmap, 391, 125), clYellow);
    for (int x : {392, 394})
        EXPECT_EQ(At(*bitmap, x, 125), clBlack) << x;
    EXPECT_EQ(At(*bitmap, 200, 243), clBlack);
    // No parent: the space the shadow leaves takes the panel's own colour.
    EXPECT_EQ(At(*bitmap, 397, 125), clYellow);
    EXPECT_EQ(At(*bitmap, 1, 247), clYellow);
}

TEST(VexPanelRender, MetafileIsAtLeastOnePixel) {
    FramedPanel panel(nullptr);
    for (const TRect& r : {TRect{0, 0, 0, 0}, TRect{10, 10, 5, 2}}) {
        const auto metafile = panel.RenderChartToMetafile(true, r);
        ASSERT_TRUE(metafile);
        EXPECT_EQ(metafile->Width(), 1);
        EXPECT_EQ(metafile->Height(), 1);
    }
    const auto metafile = panel.RenderChartToMetafile(false, {0, 0, 400, 250});
    EXPECT_EQ(metafile->Width(), 400);
    EXPECT_EQ(metafile->Height(), 250);
    EXPECT_FALSE(metafile->Recording().IsEmpty());
    // The off-screen picture is back in use afterwards, and the canvas no longer records.
    EXPECT_TRUE(panel.IsBufferedDisplay());
    EXPECT_FALSE(panel.Canvas()->Metafiling());
}

TEST(VexPanelRender, BitmapBackColourAndFailingBodyRestoresBuffering) {
    TCustomVexPanel empty(nullptr);
    const auto bitmap = empty.RenderChartToBitmap(clRed, {0, 0, 40, 30}, pf32bit);
    EXPECT_EQ(bitmap->Width(), 40);
    EXPECT_EQ(bitmap->Height(), 30);
    EXPECT_EQ(At(*bitmap, 20, 15), clRed);

    class Failing : public TCustomVexPanel {
    public:
        using TCustomVexPanel::TCustomVexPanel;
        void PaintChartBody(const TRect&) override { throw Exception("draw failed"); }
    } failing(nullptr);
    EXPECT_THROW(failing.RenderChartToBitmap(clWhite, {0, 0, 40, 30}, pf32bit), Exception);
    EXPECT_TRUE(failing.IsBufferedDisplay());
    // The chart canvas is usable again.
    EXPECT_GT(failing.Canvas()->TextWidth("W"), 0);
}

TEST(VexPanelRender, DeviceAspectRatioFromThePhysicalSize) {
    TRasterCanvas wide(400, 200, 96);
    EXPECT_DOUBLE_EQ(TCustomVexPanel::DeviceAspectRatio(wide), 2.0);
    TRasterCanvas fine(300, 300, 300);
    EXPECT_DOUBLE_EQ(TCustomVexPanel::DeviceAspectRatio(fine), 1.0);
    TRecordingCanvas recorder(300, 100);
    EXPECT_DOUBLE_EQ(TCustomVexPanel::DeviceAspectRatio(recorder), 79.0 / 26.0);
    TRasterCanvas flat(100, 0, 96);
    EXPECT_EQ(TCustomVexPanel::DeviceAspectRatio(flat), 0);
}

TEST(VexPanelWindow, NoWidgetUntilPlacedInAWindow) {
    TCustomVexPanelExtended panel(nullptr);
    EXPECT_EQ(panel.Widget(), nullptr);
    Render(panel);
    panel.RenderChartToMetafile(true, {0, 0, 400, 250});
    panel.Invalidate();
    EXPECT_EQ(panel.Widget(), nullptr);
    EXPECT_EQ(panel.PanelRectangle(), (TRect{0, 0, 400, 250}));

    TForm form(nullptr);
    auto* placed = new TCustomVexPanelExtended(&form);
    EXPECT_EQ(placed->Widget(), nullptr);
    placed->SetParent(&form);
    EXPECT_NE(placed->Widget(), nullptr);
}

TEST(VexPanelWindow, PaintsItsWindowThroughTheOffScreenPicture) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    auto* panel = new FramedPanel(&form);
    panel->SetParent(&form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clLime);
    const auto pixel = [&](const TRasterImage& image, int x, int y) {
        return image.At(x, y) & 0xFFFFFF;
    };
    const TRasterImage first = panel->GrabImage();
    ASSERT_EQ(first.Width, 400);
    EXPECT_EQ(pixel(first, 200, 125), 0x00FF00u);
    auto& canvas = static_cast<TVexCanvas3D&>(*panel->Canvas());
    EXPECT_FALSE(canvas.IsDirty());
    ASSERT_NE(canvas.BufferBitmap(), nullptr);
    EXPECT_EQ(canvas.BufferBitmap()->Width(), 400);

    // A clean picture is copied as it is; a change draws the chart again.
    EXPECT_EQ(pixel(panel->GrabImage(), 200, 125), 0x00FF00u);
    panel->SetColor(clRed);
    EXPECT_TRUE(canvas.IsDirty());
    EXPECT_EQ(pixel(panel->GrabImage(), 200, 125), 0xFF0000u);
    panel->SetBevelOuter(bvRaised);
    EXPECT_TRUE(canvas.IsDirty());
    panel->SetBounds(0, 0, 300, 200);
    const TRasterImage resized = panel->GrabImage();
    EXPECT_EQ(resized.Width, 300);
    EXPECT_EQ(canvas.BufferBitmap()->Width(), 300);
    EXPECT_EQ(pixel(resized, 150, 100), 0xFF0000u);
}

// ---- stored form --------------------------------------------------------------------------------

TEST(VexPanelStream, ObsoleteZoomAndBorderStyleLoad) {
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("AllowZoom");
        w.WriteBoolean(false);
        w.WriteStr("AnimatedZoom");
        w.WriteBoolean(true);
        w.WriteStr("AnimatedZoomSteps");
        w.WriteInteger(12);
        w.WriteStr("BorderStyle");
        w.WriteIdent("bsSingle");
    }
    TCustomVexPanelExtended panel(nullptr);
    ReadFromStream(stream, panel);
    EXPECT_FALSE(panel.Zoom()->Allow());
    EXPECT_TRUE(panel.Zoom()->Animated());
    EXPECT_EQ(panel.Zoom()->AnimatedSteps(), 12);
    EXPECT_TRUE(panel.Border()->Visible());

    const auto values = WrittenValues(panel);
    for (const char* name : {"AllowZoom", "AnimatedZoom", "AnimatedZoomSteps", "BorderStyle"})
        EXPECT_FALSE(values.count(name)) << name;
    EXPECT_EQ(values.at("Zoom.Allow").Type, TValueType::vaFalse);

    TMemoryStream none;
    {
        TWriter w(none);
        w.WriteStr("BorderStyle");
        w.WriteIdent("bsNone");
    }
    ReadFromStream(none, panel);
    EXPECT_FALSE(panel.Border()->Visible());
}

TEST(VexPanelStream, PrintMarginsOnlyWhenOneDiffersFrom15) {
    TCustomVexPanel panel(nullptr);
    EXPECT_FALSE(WrittenValues(panel).count("PrintMargins"));
    panel.SetPrintMargins({15, 15, 15, 20});
    auto values = WrittenValues(panel);
    ASSERT_TRUE(values.count("PrintMargins"));
    EXPECT_EQ(values.at("PrintMargins").List.size(), 4u);

    TMemoryStream stream = WriteToStream(panel);
    TCustomVexPanel loaded(nullptr);
    ReadFromStream(stream, loaded);
    EXPECT_EQ(loaded.PrintMargins(), (TRect{15, 15, 15, 20}));
}

TEST(VexPanelStream, DefaultsAreNotWritten) {
    TCustomVexPanelExtended panel(nullptr);
    auto values = WrittenValues(panel);
    for (const char* name :
         {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom", "MarginUnits", "View3D",
          "BorderRound", "AllowPanning", "PrintProportional", "Gradient", "BackImage",
          "Border.Visible", "Border.EndStyle", "BackImageInside", "BackImageMode"})
        EXPECT_FALSE(values.count(name)) << name;
    panel.SetMarginTop(9);
    panel.SetMarginUnits(muPixels);
    panel.Border()->SetVisible(true);
    values = WrittenValues(panel);
    EXPECT_EQ(values.at("MarginTop").Integer, 9);
    EXPECT_TRUE(values.count("MarginUnits"));
    EXPECT_TRUE(values.count("Border.Visible"));
}

TEST(VexZoomSettings, PenIsWhiteAndWhiteIsNotStored) {
    TCustomVexPanelExtended panel(nullptr);
    EXPECT_FALSE(panel.Zoom()->HasPen());
    EXPECT_EQ(panel.Zoom()->Pen()->Color(), clWhite);
    EXPECT_FALSE(WrittenValues(panel).count("Zoom.Pen.Color"));
    panel.Zoom()->Pen()->SetColor(clRed);
    EXPECT_TRUE(WrittenValues(panel).count("Zoom.Pen.Color"));

    EXPECT_EQ(panel.Zoom()->Brush()->Style(), bsClear);
    panel.Zoom()->SetBrush(nullptr);
    EXPECT_FALSE(panel.Zoom()->HasBrush());

    // Assign leaves MinimumPixels and UpLeftZooms alone.
    TVexZoom other;
    other.SetAllow(false);
    other.SetMinimumPixels(40);
    other.SetUpLeftZooms(true);
    other.SetDirection(tzdVertical);
    panel.SetZoom(&other);
    EXPECT_FALSE(panel.Zoom()->Allow());
    EXPECT_EQ(panel.Zoom()->Direction(), tzdVertical);
    EXPECT_EQ(panel.Zoom()->MinimumPixels(), 16);
    EXPECT_FALSE(panel.Zoom()->UpLeftZooms());
    EXPECT_EQ(panel.Zoom()->Pen()->Color(), clWhite);
}

TEST(VexBackImageSettings, InsideNeedsAGraphic) {
    TCustomVexPanelExtended panel(nullptr);
    panel.SetBackImageInside(true);
    EXPECT_FALSE(panel.BackImageInside());
    EXPECT_TRUE(panel.BackImage()->Inside());
    EXPECT_FALSE(panel.BackImageTransp());
    panel.SetBackImageTransp(true);
    EXPECT_FALSE(panel.BackImageTransp());
    panel.BackImage()->SetGraphic(std::make_unique<TBitmap>(4, 4, pf32bit));
    EXPECT_TRUE(panel.BackImageInside());
    panel.SetBackImage(nullptr);
    EXPECT_FALSE(panel.HasBackImage());
}

TEST(VexPanelBackImage, TiledPictureCoversThePanel) {
    FramedPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    auto tile = std::make_unique<TBitmap>(30, 20, pf32bit);
    tile->Canvas().Brush().SetColor(clBlue);
    tile->Canvas().FillRect({0, 0, 30, 20});
    panel.BackImage()->SetGraphic(std::move(tile));
    panel.SetBackImageMode(pbmTile);
    const auto bitmap = Render(panel);
    EXPECT_EQ(At(*bitmap, 0, 0), clBlue);
    EXPECT_EQ(At(*bitmap, 399, 249), clBlue);
    EXPECT_EQ(At(*bitmap, 215, 125), clBlue);

    // Centred: the panel colour around the picture.
    panel.SetColor(clYellow);
    panel.SetBackImageMode(pbmCenter);
    const auto centred = Render(panel);
    EXPECT_EQ(At(*centred, 200, 125), clBlue);
    EXPECT_EQ(At(*centred, 10, 10), clYellow);
}

// ---- listeners ----------------------------------------------------------------------------------

struct Listener : IVexEventListener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool cancel = false;
    void VexEvent(TVexEvent& event) override {
        std::string kind = "event";
        if (auto* m = dynamic_cast<TVexMouseEvent*>(&event))
            kind = "mouse" + std::to_string(m->Kind) + "@" + std::to_string(m->X);
        else if (dynamic_cast<TVexView3DEvent*>(&event))
            kind = "view3d";
        log->push_back(name + ":" + kind + (event.Sender ? "" : " no sender"));
        if (cancel) event.Sender->SetCancelMouse(true);
    }
};

TEST(VexPanelListeners, AddedOnceHeardInOrderMouseCancelStops) {
    TCustomVexPanel panel(nullptr);
    std::vector<std::string> log;
    Listener a, b;
    a.log = b.log = &log;
    a.name = "a";
    b.name = "b";
    EXPECT_EQ(panel.AddListener(&a), 0);
    EXPECT_EQ(panel.AddListener(&b), 1);
    EXPECT_EQ(panel.AddListener(&a), 0);

    panel.SetView3D(false);
    panel.SetView3D(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:view3d", "b:view3d"}));

    log.clear();
    a.cancel = true;
    panel.BroadcastMouse(meUp, mbLeft, 0, 7, 8);
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouse1@7"}));
    // A cancelled mouse event stops the loop; other events go to everyone.
    log.clear();
    TVexEvent plain;
    panel.BroadcastEvent(plain);
    EXPECT_EQ(log, (std::vector<std::string>{"a:event", "b:event"}));
    EXPECT_EQ(plain.Sender, &panel);

    // The control's own mouse handling broadcasts, and clears the cancel flag first.
    log.clear();
    a.cancel = false;
    panel.MouseDown(mbLeft, 0, 3, 4);
    panel.MouseMove(0, 5, 4);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:mouse0@3", "b:mouse0@3", "a:mouse2@5", "b:mouse2@5"}));

    EXPECT_EQ(panel.RemoveListener(&a), 0);
    EXPECT_EQ(panel.RemoveListener(&a), -1);
    EXPECT_EQ(panel.Listeners().Count(), 1);
}

TEST(VexPanelSettings, SelectBrushWithBackKeepsHatchesVisible) {
    TCustomVexPanel panel(nullptr);
    TBitmap bitmap(8, 8, pf32bit);
    panel.Canvas()->AttachCanvas(bitmap.Canvas());
    TChartBrush hatch;
    hatch.SetStyle(bsCross);
    panel.SelectBrushWithBack(hatch, clRed, clRed);
    EXPECT_EQ(panel.Canvas()->Brush().Color(), clBlack);
    panel.SelectBrushWithBack(hatch, clBlack, clBlack);
    EXPECT_EQ(panel.Canvas()->Brush().Color(), clWhite);
    TChartBrush solid;
    solid.SetStyle(bsSolid);
    panel.SelectBrushWithBack(solid, clRed, clRed);
    EXPECT_EQ(panel.Canvas()->Brush().Color(), clRed);
}

TEST(VexPanelSettings, ZoomRectangleInvertsAgainstThePanelColour) {
    TCustomVexPanelExtended panel(nullptr);
    panel.SetColor(clYellow);
    TBitmap bitmap(60, 50, pf32bit);
    bitmap.Canvas().Brush().SetColor(clYellow);
    bitmap.Canvas().FillRect({0, 0, 60, 50});
    panel.Canvas()->AttachCanvas(bitmap.Canvas());
    panel.Zoom()->Activate(40, 30);
    panel.Zoom()->X0 = 10;
    panel.Zoom()->Y0 = 10;
    panel.DrawZoomRectangle();
    EXPECT_EQ(At(bitmap, 10, 20), clWhite);
    EXPECT_EQ(At(bitmap, 25, 20), clYellow);
    // Drawn twice, it is gone.
    panel.DrawZoomRectangle();
    EXPECT_EQ(At(bitmap, 10, 20), clYellow);
}

TEST(VexPanelSettings, DoubleClickCancelledByAHandlerEndsSilently) {
    TCustomVexPanel panel(nullptr);
    int clicks = 0;
    panel.OnDblClick = [&](TObject*) { ++clicks; };
    EXPECT_NO_THROW(panel.DblClick());
    panel.OnDblClick = [&](TObject*) { panel.SetCancelMouse(true); };
    EXPECT_THROW(panel.DblClick(), EAbort);
    EXPECT_EQ(clicks, 1);
}

TEST(VexPanelSettings, AssignCopiesPanelSettings) {
    TCustomVexPanelExtended source(nullptr), target(nullptr);
    source.SetMarginLeft(7);
    source.SetMarginUnits(muPixels);
    source.SetBorderRound(5);
    source.SetView3D(false);
    source.SetPrintMargins({1, 2, 3, 4});
    source.Shadow()->SetHorizSize(2);
    source.SetColor(clLime);
    source.Gradient()->SetVisible(true);
    source.SetAllowPanning(pmNone);
    target.Assign(&source);
    EXPECT_EQ(target.MarginLeft(), 7);
    EXPECT_EQ(target.MarginUnits(), muPixels);
    EXPECT_EQ(target.BorderRound(), 5);
    EXPECT_FALSE(target.View3D());
    EXPECT_EQ(target.PrintMargins(), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(target.Shadow()->HorizSize(), 2);
    EXPECT_EQ(target.Color(), clLime);
    EXPECT_TRUE(target.Gradient()->Visible());
    EXPECT_EQ(target.AllowPanning(), pmNone);
}

} // namespace
