// The gradient view: the colours and geometry of its six patterns, the frame over them, its
// registration, its stored properties and its script binding.

#include "objects/gradient_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/tests/engine_fixture.h"
#include "objects/objects_module.h"
#include "platform/core/numbers.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"
#include "testing/golden_image.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kGrey = 0x808080;
// A canvas colour no gradient below produces.
constexpr TColor kUntouched = 0x00FF00;

// Step i of n between two plain colours, channel by channel, each wrapped to its byte.
TColor Ramp(TColor from, TColor to, int i, int n) {
    TColor color = 0;
    for (int shift : {0, 8, 16}) {
        const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        color |= ((a + MulDiv(i, b - a, n)) & 0xFF) << shift;
    }
    return color;
}

class GradientViews : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterObjectsModule();
        StartModules();
        page = new TpgwReportPage(report.get());
        page->SetName("Page1");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        StopModules();
    }
    TpgwGradientView* NewView(TpgwGradientStyle style, int width, int height) {
        auto* view = new TpgwGradientView(page);
        view->SetParent(page);
        view->SetName("Gradient" + std::to_string(++views));
        view->SetBounds(0, 0, width, height);
        view->SetStyle(style);
        return view;
    }
    // The view drawn at scale 1 onto a canvas with room for the right and bottom frame lines,
    // which lie just past the view's pixels.
    static std::unique_ptr<TRasterCanvas> Drawn(TpgwGradientView* view) {
        auto canvas =
            std::make_unique<TRasterCanvas>(static_cast<int>(view->Width()) + 2,
                                            static_cast<int>(view->Height()) + 2, 96, kUntouched);
        view->Draw(*canvas, 1, 1, 0, 0);
        return canvas;
    }

    TpgwReportPage* page = nullptr;
    int views = 0;
};

TEST_F(GradientViews, DefaultColoursRunFromWhiteToGrey) {
    // Sizes on which the first and the last step each have pixels of their own; the ellipses'
    // corners are checked on their own below.
    struct Case {
        TpgwGradientStyle style;
        int width, height;
        TPoint start, end;
    };
    const Case cases[] = {
        {gsHorizontal, 256, 10, {0, 5}, {255, 5}},
        {gsVertical, 10, 256, {5, 0}, {5, 255}},
        // One step is one pixel: the outermost band starts one pixel in, and the last band's
        // edges have crossed, which fills the two middle rows and columns.
        {gsRectangle, 510, 510, {1, 1}, {255, 254}},
        {gsElliptic, 310, 310, {0, 0}, {154, 154}},
        {gsVertCenter, 10, 60, {5, 59}, {5, 30}},
        {gsHorizCenter, 100, 10, {99, 5}, {50, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TpgwGradientView* view = NewView(c.style, c.width, c.height);
        auto canvas = Drawn(view);
        if (c.style != gsElliptic) {
            EXPECT_EQ(canvas->Pixel(c.start.X, c.start.Y), kWhite);
        }
        EXPECT_EQ(canvas->Pixel(c.end.X, c.end.Y), kGrey);
    }
}

TEST_F(GradientViews, StraightBandsFollowTheRampColumnByColumn) {
    const TColor begin = 0x10F020, end = 0xF01040;
    for (TpgwGradientStyle style : {gsHorizontal, gsVertical}) {
        SCOPED_TRACE(static_cast<int>(style));
        const bool across = style == gsHorizontal;
        for (int length : {100, 256}) {
            SCOPED_TRACE(length);
            TpgwGradientView* view = NewView(style, across ? length : 3, across ? 3 : length);
            view->SetBeginColor(begin);
            view->SetEndColor(end);
            auto canvas = Drawn(view);
            // Band i covers MulDiv(i, length, 256) up to MulDiv(i + 1, length, 256); many are
            // empty on a short length, and a later band is the one that shows. On 256 pixels
            // every band has one, the last exactly the end colour.
            int band = 0;
            for (int at = 0; at < length; ++at) {
                while (MulDiv(band + 1, length, 256) <= at)
                    ++band;
                const TColor expected = Ramp(begin, end, band, 255);
                ASSERT_EQ(canvas->Pixel(across ? at : 1, across ? 1 : at), expected) << at;
            }
        }
    }
}

TEST_F(GradientViews, CentredStylesMirrorTheirRowsAndOneRowDrawsNothing) {
    const TColor begin = 0x2040E0, end = 0xE04020;
    struct Case {
        int size;
        // Steps of the rows from the edge, top (or left) first; -1: left untouched.
        std::vector<int> steps;
    };
    const Case cases[] = {
        {1, {-1}},
        {2, {1, 1}},
        // M = 3: the end colour lands in both middle rows, the second through the band whose
        // edges come in reverse order.
        {6, {0, 1, 3, 3, 1, 0}},
        {7, {0, 1, 2, 3, 2, 1, 0}},
    };
    for (TpgwGradientStyle style : {gsVertCenter, gsHorizCenter}) {
        SCOPED_TRACE(static_cast<int>(style));
        const bool rows = style == gsVertCenter;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.size);
            TpgwGradientView* view = NewView(style, rows ? 4 : c.size, rows ? c.size : 4);
            view->SetBeginColor(begin);
            view->SetEndColor(end);
            auto canvas = Drawn(view);
            const int m = c.size / 2;
            for (int at = 0; at < c.size; ++at) {
                const int step = c.steps[static_cast<std::size_t>(at)];
                const TColor expected = step < 0 ? kUntouched : Ramp(begin, end, step, m);
                for (int across = 0; across < 4; ++across)
                    EXPECT_EQ(canvas->Pixel(rows ? across : at, rows ? at : across), expected)
                        << at << ", " << across;
            }
        }
    }
}

TEST_F(GradientViews, EllipsesKeepTheCornersAndShrinkToTheCentre) {
    const TColor begin = 0x3060C0, end = 0xC06030;
    TpgwGradientView* view = NewView(gsElliptic, 310, 210);
    view->SetBeginColor(begin);
    view->SetEndColor(end);
    auto canvas = Drawn(view);
    // The first few ellipses all reach over the corners, so the corners keep the last of
    // them: a colour a few steps from the beginning, the same in all four.
    const TColor corner = canvas->Pixel(0, 0);
    int cornerStep = 0;
    while (cornerStep < 155 && Ramp(begin, end, cornerStep, 155) != corner)
        ++cornerStep;
    EXPECT_LE(cornerStep, 9);
    EXPECT_EQ(canvas->Pixel(309, 0), corner);
    EXPECT_EQ(canvas->Pixel(0, 209), corner);
    EXPECT_EQ(canvas->Pixel(309, 209), corner);
    // The end colour appears, and only close to the middle.
    int found = 0;
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 310; ++x)
            if (canvas->Pixel(x, y) == end) {
                ++found;
                EXPECT_LE(std::abs(x - 155), 3) << x << ", " << y;
                EXPECT_LE(std::abs(y - 105), 3) << x << ", " << y;
            }
    EXPECT_GT(found, 0);
    // Along the middle row the colour only ever moves toward the end colour (red falls).
    for (int x = 1; x <= 155; ++x)
        EXPECT_LE(canvas->Pixel(x, 105) & 0xFF, canvas->Pixel(x - 1, 105) & 0xFF) << x;
}

TEST_F(GradientViews, ColoursAreTakenAsPlainValues) {
    // A system colour constant is not converted: its low bytes are the channels.
    TpgwGradientView* view = NewView(gsHorizontal, 256, 2);
    view->SetBeginColor(clBtnFace);
    view->SetEndColor(0x0000FF);
    auto canvas = Drawn(view);
    EXPECT_EQ(canvas->Pixel(0, 0), 0x00000F);
    EXPECT_EQ(canvas->Pixel(128, 0), Ramp(0x00000F, 0x0000FF, 128, 255));
    EXPECT_EQ(canvas->Pixel(255, 0), 0x0000FF);
}

TEST_F(GradientViews, TheFrameLiesOverTheGradientAndNoBackgroundShows) {
    const TColor frameColor = 0x0000FF;
    for (TpgwGradientStyle style :
         {gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter}) {
        SCOPED_TRACE(static_cast<int>(style));
        TpgwGradientView* view = NewView(style, 40, 30);
        view->SetColor(0x00FFFF);
        view->Frame()->SetTyp(ftAll);
        view->Frame()->SetColor(frameColor);
        auto drawn = Drawn(view);
        const TRasterCanvas& canvas = *drawn;
        // The left and top sides lie on the gradient's first column and row; the right and
        // bottom ones on the lines just past it.
        for (int x = 0; x <= 40; ++x) {
            EXPECT_EQ(canvas.Pixel(x, 0), frameColor) << x;
            EXPECT_EQ(canvas.Pixel(x, 30), frameColor) << x;
        }
        for (int y = 0; y <= 30; ++y) {
            EXPECT_EQ(canvas.Pixel(0, y), frameColor) << y;
            EXPECT_EQ(canvas.Pixel(40, y), frameColor) << y;
        }
        for (int y = 1; y < 30; ++y)
            for (int x = 1; x < 40; ++x) {
                const TColor pixel = canvas.Pixel(x, y);
                ASSERT_NE(pixel, 0x00FFFF) << x << ", " << y;
                ASSERT_NE(pixel, frameColor) << x << ", " << y;
                // The nested rectangles start a fraction of a pixel inside, which leaves the
                // last column and row to what was there before.
                if (style != gsRectangle || (x < 39 && y < 29)) {
                    ASSERT_NE(pixel, kUntouched) << x << ", " << y;
                }
            }
    }
}

TEST_F(GradientViews, AnEmptyRectangleDrawsNoGradient) {
    for (TpgwGradientStyle style :
         {gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter})
        for (auto [width, height] : {std::pair{0, 20}, std::pair{20, 0}}) {
            SCOPED_TRACE(::testing::Message()
                         << static_cast<int>(style) << " " << width << " x " << height);
            TpgwGradientView* view = NewView(style, width, height);
            TRasterCanvas canvas(20, 20, 96, kUntouched);
            view->Draw(canvas, 1, 1, 0, 0);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(canvas.Pixel(x, y), kUntouched) << x << ", " << y;
        }
}

TEST_F(GradientViews, EachStyleMatchesItsPicture) {
    const struct {
        TpgwGradientStyle style;
        const char* name;
    } cases[] = {
        {gsHorizontal, "gradient_horizontal"},  {gsVertical, "gradient_vertical"},
        {gsElliptic, "gradient_elliptic"},      {gsRectangle, "gradient_rectangle"},
        {gsVertCenter, "gradient_vert_center"}, {gsHorizCenter, "gradient_horiz_center"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TpgwGradientView* view = NewView(c.style, 120, 80);
        view->SetBeginColor(0x20C0F0);
        view->SetEndColor(0x802010);
        view->Frame()->SetTyp(ftAll);
        view->Frame()->SetWidth(2);
        view->Frame()->SetColor(0x202020);
        EXPECT_TRUE(golden::MatchesGolden(Drawn(view)->ToImage(), c.name));
    }
}

TEST_F(GradientViews, IsRegisteredDescribedAndRemovedAgain) {
    auto entry = []() -> const TpgwObjectItem* {
        const TpgwObjectCollection& objects = GetRegisteredObjects();
        for (int i = 0; i < objects.Count(); ++i)
            if (objects.Items(i).ObjectClass == &TpgwGradientView::StaticClass())
                return &objects.Items(i);
        return nullptr;
    };
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->ImageIndex, 50);
    EXPECT_EQ(NewView(gsHorizontal, 10, 10)->ClassDescription(), "渐进色对象");
    UnregisterGradientViewClasses();
    EXPECT_EQ(entry(), nullptr);
    RegisterGradientViewClasses();
    EXPECT_NE(entry(), nullptr);
}

TEST_F(GradientViews, ATemplateKeepsColoursAndStyleAndOmitsDefaultColours) {
    NewView(gsVertical, 50, 40);
    TpgwGradientView* coloured = NewView(gsHorizontal, 60, 30);
    coloured->SetBeginColor(0x123456);
    coloured->SetEndColor(clBtnFace);
    coloured->Frame()->SetTyp(ftAll);

    TStringStream out;
    report->SaveToStream(out);
    const std::string xml = out.DataString();
    const std::size_t plainAt = xml.find("Name=\"Gradient1\"");
    const std::size_t colouredAt = xml.find("Name=\"Gradient2\"");
    ASSERT_NE(plainAt, std::string::npos) << xml;
    ASSERT_NE(colouredAt, std::string::npos) << xml;
    // Each view's element: from its name to the end of the element's start tag.
    const std::string plainXml = xml.substr(plainAt, xml.find('>', plainAt) - plainAt);
    const std::string colouredXml = xml.substr(colouredAt, xml.find('>', colouredAt) - colouredAt);
    EXPECT_EQ(plainXml.find("BeginColor"), std::string::npos) << plainXml;
    EXPECT_EQ(plainXml.find("EndColor"), std::string::npos) << plainXml;
    EXPECT_NE(plainXml.find("Style=\"gsVertical\""), std::string::npos) << plainXml;
    // The first style is stored too.
    EXPECT_NE(colouredXml.find("Style=\"gsHorizontal\""), std::string::npos) << colouredXml;

    TpgwReport loaded(nullptr);
    loaded.EngineOptions()->SetNewSilentMode(simSilent);
    TStringStream in(xml);
    loaded.LoadFromStream(in);
    EXPECT_EQ(loaded.Errors().Count(), 0) << loaded.Errors().Text();
    auto* plainBack = dynamic_cast<TpgwGradientView*>(loaded.FindObject("Gradient1"));
    auto* colouredBack = dynamic_cast<TpgwGradientView*>(loaded.FindObject("Gradient2"));
    ASSERT_NE(plainBack, nullptr);
    ASSERT_NE(colouredBack, nullptr);
    EXPECT_EQ(plainBack->BeginColor(), kWhite);
    EXPECT_EQ(plainBack->EndColor(), kGrey);
    EXPECT_EQ(plainBack->Style(), gsVertical);
    EXPECT_EQ(colouredBack->BeginColor(), 0x123456);
    EXPECT_EQ(colouredBack->EndColor(), clBtnFace);
    EXPECT_EQ(colouredBack->Style(), gsHorizontal);
    EXPECT_EQ(colouredBack->Frame()->Typ(), ftAll);
}

TEST_F(GradientViews, ScriptsKnowTheStylesByName) {
    TpgwGradientView* view = NewView(gsHorizontal, 50, 40);
    report->ScriptText()->SetText("procedure Setup(Sender: TObject);\r\n"
                                  "begin\r\n"
                                  "  Gradient1.Style := gsElliptic;\r\n"
                                  "  Gradient1.BeginColor := $0000FF;\r\n"
                                  "end;\r\n"
                                  "\r\n"
                                  "begin\r\n"
                                  "end.");
    ASSERT_TRUE(report->SetUpScript()) << report->Errors().Text();
    report->CallScriptEvent("Setup", view, true);
    EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
    EXPECT_EQ(view->Style(), gsElliptic);
    EXPECT_EQ(view->BeginColor(), 0x0000FF);
    EXPECT_EQ(report->Calc("gsHorizCenter").AsInteger(), gsHorizCenter);
    EXPECT_TRUE(report->Calc("Gradient1 is TpgwGradientView").AsBool());
    EXPECT_TRUE(report->Calc("Gradient1.Style = gsElliptic").AsBool());
}

} // namespace
