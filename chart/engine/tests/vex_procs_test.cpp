// The engine's shared routines: palette, fields, names, editor settings, class pictures, the
// check-box glyph and the module's start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_procs.h"
#include "platform/core/component.h"
#include "platform/core/format.h"
#include "testing/scoped_env.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

class VexProcsTest : public testing::Test {
protected:
    void SetUp() override { InitializeChartLibrary(); }
    void TearDown() override { FinalizeChartLibrary(); }
};

TEST_F(VexProcsTest, StartUpFillsThePaletteAndInstallsTheHandCursor) {
    ASSERT_EQ(DefaultPaletteCount(), 20);
    const TColor expected[] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF,
                               0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xC0C0C0,
                               0xFFFF00, 0x000000, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(DefaultSeriesColor(i), expected[i]) << i;
    EXPECT_EQ(DefaultSeriesColor(21), expected[1]);
    EXPECT_EQ(DefaultSeriesColor(-1), expected[19]);

    TRasterImage image;
    TPoint hotSpot;
    ASSERT_TRUE(Screen().CursorImage(crVexHand, image, hotSpot));
    EXPECT_FALSE(image.IsEmpty());

    FinalizeChartLibrary();
    EXPECT_EQ(DefaultPaletteCount(), 0);
    EXPECT_EQ(DefaultSeriesColor(3), clNone);
    EXPECT_FALSE(Screen().CursorImage(crVexHand, image, hotSpot));
    EXPECT_TRUE(ChartMessages()[msgAxisTitle].empty());
    InitializeChartLibrary();
    EXPECT_EQ(ChartMessages()[msgAxisTitle], "Axis Title");
}

TEST_F(VexProcsTest, PaletteReplacedAndRestored) {
    const TColor mine[] = {clRed, clBlue, clGreen};
    SetDefaultPalette(mine, 1);
    EXPECT_EQ(DefaultPaletteCount(), 2);
    EXPECT_EQ(DefaultSeriesColor(3), clBlue);
    SetDefaultPalette(mine, 0);
    EXPECT_EQ(DefaultPaletteCount(), 20);
}

TEST(VexText, FieldsAndSeparators) {
    struct Case {
        const char* text;
        const char* separator;
        int count;
        int index;
        const char* field;
    };
    const Case cases[] = {
        {"a;b;c", ";", 3, 2, "b"},    {"a;b", ";", 2, 5, "b"},  {"", ";", 0, 1, ""},
        {"a;;b", ";", 3, 2, ""},      {"a;;b", ";", 3, 3, "b"}, {"abc", ";", 1, 1, "abc"},
        {"abc", ";", 1, 4, "abc"},    {"a;b;c", ";", 3, 0, ""}, {"a;b;c", ";", 3, -2, ""},
        {"x, y, z", ", ", 3, 3, "z"}, {"a;b", "", 1, 2, "a;b"}, {";", ";", 2, 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountFields(c.text, c.separator), c.count) << c.text;
        EXPECT_EQ(FieldOf(c.text, c.index, c.separator), c.field) << c.text << " #" << c.index;
    }
    EXPECT_EQ(FieldOf("p;q", 2), "q");
}

TEST(VexText, ReplaceCharNamesAndNumbers) {
    EXPECT_EQ(ReplaceOrDropChar("one two three", ' ', '\r'), "one\rtwo\rthree");
    EXPECT_EQ(ReplaceOrDropChar("one\rtwo", '\r', ' '), "one two");
    EXPECT_EQ(ReplaceOrDropChar("a-b-c", '-', '\0'), "abc");
    // The same character on both sides changes nothing and returns.
    EXPECT_EQ(ReplaceOrDropChar("a a", ' ', ' '), "a a");
    EXPECT_EQ(ReplaceOrDropChar("", 'x', 'y'), "");

    EXPECT_EQ(IntegerText(-42), "-42");

    EXPECT_EQ(UniqueComponentName(nullptr, "Series"), "Series1");
    TComponent owner(nullptr);
    for (const char* name : {"Series1", "series2", "Series4"}) {
        auto* c = new TComponent(&owner);
        c->SetName(name);
    }
    EXPECT_EQ(UniqueComponentName(&owner, "Series"), "Series3");
    EXPECT_EQ(UniqueComponentName(&owner, "Chart"), "Chart1");
}

TEST(VexText, DateTimeFormatBySpan) {
    EXPECT_EQ(DefaultDateTimeFormat(1.5), FormatSettings().ShortDateFormat);
    EXPECT_EQ(DefaultDateTimeFormat(1), FormatSettings().ShortTimeFormat);
    EXPECT_EQ(DefaultDateTimeFormat(0.01), FormatSettings().ShortTimeFormat);
}

TEST(VexEditorSettings, ReadDefaultsWriteAndReadBack) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vex_editor_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ScopedEnv config("LUMETRA_CONFIG_DIR", dir.string());
    ScopedEnv machine("LUMETRA_SYSTEM_CONFIG_DIR", (dir / "machine").string());

    EXPECT_TRUE(ReadEditorBool("GalleryRemember", true));
    EXPECT_EQ(ReadEditorInteger("GalleryWidth", 414), 414);
    WriteEditorBool("GalleryRemember", false);
    EXPECT_FALSE(ReadEditorBool("GalleryRemember", true));
    // A value of another type reads as the default.
    EXPECT_EQ(ReadEditorInteger("Missing", 7), 7);
    std::filesystem::remove_all(dir);

    // A store that cannot be created: reads give defaults and the write does nothing.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    ScopedEnv broken("LUMETRA_CONFIG_DIR", (dir / "file" / "config").string());
    EXPECT_NO_THROW(WriteEditorBool("GalleryRemember", true));
    EXPECT_TRUE(ReadEditorBool("GalleryRemember", true));
    std::filesystem::remove_all(dir);
}

namespace {

// A series class and its parent, to look pictures up by class name.
class TVexTestSeries : public TComponent {
    LUMETRA_CLASS(TVexTestSeries, TComponent)
public:
    using TComponent::TComponent;
};
class TVexTestLineSeries : public TVexTestSeries {
    LUMETRA_CLASS(TVexTestLineSeries, TVexTestSeries)
public:
    using TVexTestSeries::TVexTestSeries;
};

// A module that holds one picture of the given size under a name, in any letter case.
TBitmapResourceModule PictureModule(std::string name, int width, bool damaged = false) {
    return [name, width, damaged](std::string_view wanted, TBitmap& bitmap) {
        if (CompareText(wanted, name) != 0) return false;
        if (damaged) throw EInvalidGraphic("Bitmap image is not valid");
        bitmap.SetSize(width, 4);
        return true;
    };
}

} // namespace

TEST(VexClassBitmaps, FirstModuleWithTheClassOrItsParentWins) {
    TBitmap bitmap;
    // No module holds anything: the bitmap stays as it was.
    LoadClassBitmap(TVexTestLineSeries::StaticClass(), bitmap);
    EXPECT_TRUE(bitmap.Empty());

    const int damaged = AddBitmapResourceModule(PictureModule("TVexTestLineSeries", 1, true));
    const int parent = AddBitmapResourceModule(PictureModule("tvextestseries", 2));
    const int own = AddBitmapResourceModule(PictureModule("TVEXTESTLINESERIES", 3));
    // The damaged picture is passed over; the next module has the parent's picture.
    LoadClassBitmap(TVexTestLineSeries::StaticClass(), bitmap);
    EXPECT_EQ(bitmap.Width(), 2);
    RemoveBitmapResourceModule(parent);
    LoadClassBitmap(TVexTestLineSeries::StaticClass(), bitmap);
    EXPECT_EQ(bitmap.Width(), 3);

    // Other failures are not load errors and pass on.
    const int failing = AddBitmapResourceModule(
        [](std::string_view, TBitmap&) -> bool { throw EConvertError("broken module"); });
    RemoveBitmapResourceModule(damaged);
    RemoveBitmapResourceModule(own);
    EXPECT_THROW(LoadClassBitmap(TVexTestLineSeries::StaticClass(), bitmap), EConvertError);
    RemoveBitmapResourceModule(failing);
}

TEST(VexCheckBox, GlyphAtItsCornerCheckedOrNot) {
    auto draw = [](bool checked, bool checkBox) {
        TRasterCanvas canvas(40, 40, 96, clFuchsia);
        DrawCheckBox(10, 20, canvas, checked, clFuchsia, checkBox);
        return canvas.ToImage();
    };
    const TRasterImage box = draw(false, true), ticked = draw(true, true);
    const TRasterImage radio = draw(false, false), dotted = draw(true, false);
    auto drawnArea = [](const TRasterImage& image) {
        TRect r{99, 99, -1, -1};
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                if ((image.At(x, y) & 0xFFFFFF) != 0xFF00FF) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    };
    EXPECT_EQ(drawnArea(box), (TRect{10, 20, 23, 33}));
    EXPECT_NE(box.Pixels, ticked.Pixels);
    EXPECT_EQ(box.At(10, 20), ticked.At(10, 20)) << "the frame is the same, checked or not";
    EXPECT_NE(radio.Pixels, box.Pixels);
    EXPECT_NE(radio.Pixels, dotted.Pixels);
}

TEST(VexFormHook, CalledOnlyWhenInstalled) {
    TForm form(nullptr);
    CallFormHook(form); // none installed: nothing happens
    int calls = 0;
    int flags = 0;
    SetFormHook([&](TForm& f, int, int hookFlags) {
        EXPECT_EQ(&f, &form);
        ++calls;
        flags = hookFlags;
    });
    CallFormHook(form);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(flags, -1);
    SetFormHook(nullptr);
    CallFormHook(form);
    EXPECT_EQ(calls, 1);
}
