// A zoom drag in a window: the steps that only move the rectangle are painted from the picture
// of the chart kept at its last drawing, and must look exactly like the chart drawn again with
// the rectangle; anything else that changes during the drag is drawn in full.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/form.h"

namespace {

class ZoomDragPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 460, 360);
        chart = new TChart(form.get());
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 400, 300);
        for (int s = 0; s < 3; ++s) {
            auto* series = new TLineSeries(form.get());
            chart->AddSeries(series);
            for (int i = 0; i < 40; ++i)
                series->AddXY(i, (i * (7 + s * 3)) % 23 + s * 5);
        }
        chart->OnBeforeDrawChart = [this](TObject*) { ++draws; };
        form->Show();
    }
    void TearDown() override {
        form.reset();
        FinalizeChartLibrary();
    }

    // The window as it paints now, then as it paints after a full drawing of the same state.
    void expectSameAsFullDrawing(const std::string& what) {
        const TRasterImage painted = chart->GrabImage();
        chart->Invalidate();
        const TRasterImage full = chart->GrabImage();
        ASSERT_EQ(painted.Width, full.Width) << what;
        ASSERT_EQ(painted.Height, full.Height) << what;
        int differing = 0;
        for (std::size_t i = 0; i < full.Pixels.size(); ++i)
            if ((painted.Pixels[i] & 0xFFFFFF) != (full.Pixels[i] & 0xFFFFFF)) ++differing;
        EXPECT_EQ(differing, 0) << what;
    }

    TPoint inside(int dx, int dy) const {
        return {chart->PlotRect().Left + dx, chart->PlotRect().Top + dy};
    }

    std::unique_ptr<TForm> form;
    TChart* chart = nullptr;
    int draws = 0;
};

TEST_F(ZoomDragPaintTest, StepsFromThePictureMatchAFullDrawing) {
    struct Case {
        const char* name;
        bool view3D;
        std::function<void(TVexZoom&)> style;
    };
    const Case cases[] = {
        {"2-D, default rectangle", false, [](TVexZoom&) {}},
        {"3-D, default rectangle", true, [](TVexZoom&) {}},
        {"3-D, solid brush and wide pen", true,
         [](TVexZoom& z) {
             z.Brush()->SetStyle(bsSolid);
             z.Brush()->SetColor(clYellow);
             z.Pen()->SetWidth(3);
         }},
        {"2-D, hatched brush", false,
         [](TVexZoom& z) {
             z.Brush()->SetStyle(bsFDiagonal);
             z.Brush()->SetColor(clRed);
         }},
    };
    for (const Case& c : cases) {
        chart->SetView3D(c.view3D);
        c.style(*chart->Zoom());
        chart->GrabImage();
        const TPoint from = inside(10, 10);
        chart->MouseDown(mbLeft, 0, from.X, from.Y);
        chart->GrabImage();
        EXPECT_TRUE(chart->HasZoomPicture()) << c.name;
        for (int step = 1; step <= 3; ++step) {
            chart->MouseMove(0, from.X + 90 * step, from.Y + 70 * step);
            const int before = draws;
            // The step itself: painted without drawing the chart.
            const TRasterImage painted = chart->GrabImage();
            EXPECT_EQ(draws, before) << c.name << " step " << step;
            chart->Invalidate();
            const TRasterImage full = chart->GrabImage();
            EXPECT_EQ(draws, before + 1) << c.name;
            ASSERT_EQ(painted.Pixels.size(), full.Pixels.size());
            int differing = 0;
            for (std::size_t i = 0; i < full.Pixels.size(); ++i)
                if ((painted.Pixels[i] & 0xFFFFFF) != (full.Pixels[i] & 0xFFFFFF)) ++differing;
            EXPECT_EQ(differing, 0) << c.name << " step " << step;
        }
        // A drag back onto its start neither zooms nor leaves anything behind.
        chart->MouseUp(mbLeft, 0, from.X, from.Y);
        EXPECT_FALSE(chart->HasZoomPicture()) << c.name;
        expectSameAsFullDrawing(std::string(c.name) + ", after the drag");
        chart->Zoom()->SetBrush(nullptr);
        chart->Zoom()->Pen()->SetWidth(1);
    }
}

TEST_F(ZoomDragPaintTest, ChangesDuringTheDragAreDrawnInFull) {
    struct Case {
        const char* name;
        std::function<void(TChart&)> change;
    };
    const Case cases[] = {
        {"a series value", [](TChart& c) { c.SeriesAt(0)->AddXY(40, 60); }},
        {"a chart property", [](TChart& c) { c.SetColor(clAqua); }},
        {"a change while auto-repaint is off",
         [](TChart& c) {
             c.SetAutoRepaint(false);
             c.SeriesAt(1)->Clear();
             c.SetAutoRepaint(true);
         }},
        {"a resize", [](TChart& c) { c.SetBounds(0, 0, 360, 280); }},
    };
    for (const Case& c : cases) {
        chart->GrabImage();
        const TPoint from = inside(10, 10);
        chart->MouseDown(mbLeft, 0, from.X, from.Y);
        chart->MouseMove(0, from.X + 30, from.Y + 30);
        chart->GrabImage();
        chart->MouseMove(0, from.X + 60, from.Y + 50);
        const TRasterImage before = chart->GrabImage();
        c.change(*chart);
        // The next rectangle step must show the change, not the kept picture.
        chart->MouseMove(0, from.X + 80, from.Y + 70);
        const int drawn = draws;
        const TRasterImage after = chart->GrabImage();
        EXPECT_EQ(draws, drawn + 1) << c.name;
        EXPECT_NE(after.Pixels, before.Pixels) << c.name;
        expectSameAsFullDrawing(c.name);
        // The picture is taken again: the next step is cheap once more.
        chart->MouseMove(0, from.X + 90, from.Y + 80);
        const int redrawn = draws;
        chart->GrabImage();
        EXPECT_EQ(draws, redrawn) << c.name;
        chart->MouseUp(mbLeft, 0, from.X, from.Y);
    }
}

TEST_F(ZoomDragPaintTest, AnAfterDrawHandlerKeepsEveryStepAFullDrawing) {
    chart->OnAfterDraw = [this](TObject*) {
        chart->Canvas()->Brush().SetColor(clRed);
        chart->Canvas()->FillRect({0, 0, 20, 20});
    };
    chart->GrabImage();
    const TPoint from = inside(10, 10);
    chart->MouseDown(mbLeft, 0, from.X, from.Y);
    chart->GrabImage();
    EXPECT_FALSE(chart->HasZoomPicture());
    chart->MouseMove(0, from.X + 50, from.Y + 50);
    const int before = draws;
    chart->GrabImage();
    EXPECT_EQ(draws, before + 1);
    chart->MouseUp(mbLeft, 0, from.X, from.Y);
}

} // namespace
