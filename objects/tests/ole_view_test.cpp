// OLE views: the stored object kept byte for byte through templates and data fields, damaged
// objects refused with a clear error, the cached picture drawn clipped or scaled to the pixel,
// the placeholder for objects without a picture, and what scripts see.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "objects/gradient_view.h"
#include "objects/ole_view.h"
#include "objects/tests/cross_fixture.h"
#include "objects/tests/object_images.h"
#include "platform/core/files.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ole/ole_container.h"
#include "platform/ui/image_list.h"
#include "report/preview_images.h"
#include "testing/golden_image.h"

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

// A fixture object in its template form: "BDOC", aspect, N, the compound document.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    return ReadFileByteVector(std::string(LUMETRA_SOURCE_DIR) + "/platform/ole/tests/testdata/" + name);
}

std::vector<std::uint8_t> DocumentOf(const std::vector<std::uint8_t>& stored) {
    return {stored.begin() + 12, stored.end()};
}

void LoadObject(TOleContainer& container, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    container.LoadFromStream(stream);
}

// The report of CrossFixture gives the objects module, a page and a SQLite database.
class OleView : public CrossFixture {
protected:
    void SetUp() override {
        CrossFixture::SetUp();
        page = NewPage();
        band = NewBand(page, "Band", 0, 300);
        InstallObjectImages();
    }
    void TearDown() override {
        GetObjectImages().Clear();
        CrossFixture::TearDown();
    }
    TpgwOLEView* NewView(const std::string& name, double left, double top, double width,
                         double height, const std::string& fixture = {}) {
        auto* view = new TpgwOLEView(band);
        view->SetName(name);
        view->SetBounds(left, top, width, height);
        if (!fixture.empty()) LoadObject(view->OleContainer(), Fixture(fixture));
        return view;
    }

    TpgwReportPage* page = nullptr;
    TpgwMasterData* band = nullptr;
};

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(OleView, AnEmptyViewShowsBackgroundImageAndFrame) {
    TpgwOLEView* view = NewView("OLE1", 10, 10, 60, 40);
    view->SetColor(clYellow);
    view->Frame()->SetTyp(ftAll);
    TRasterCanvas canvas(100, 80);
    view->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(canvas.Pixel(10 + 1 + 8, 10 + 2 + 8), TileColor(22));
    EXPECT_EQ(canvas.Pixel(50, 40), clYellow);
    EXPECT_EQ(canvas.Pixel(10, 30), clBlack);
    EXPECT_EQ(canvas.Pixel(70, 30), clBlack);

    // Without width or height the image is left out; background and frame are as always.
    for (auto [width, height] : {std::pair{0.0, 40.0}, std::pair{60.0, 0.0}}) {
        SCOPED_TRACE(width);
        view->SetBounds(10, 10, width, height);
        TRasterCanvas flat(100, 80);
        view->Draw(flat, 1, 1, 0, 0);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_NE(flat.Pixel(x, y), TileColor(22)) << x << "," << y;
    }
}

TEST_F(OleView, TheCachedPictureFillsTheRectangleOrIsScaledAndCentred) {
    // A 40 x 20 picture, left half red, right half blue, in a 100-pixel square.
    TpgwOLEView* view = NewView("OLE1", 0, 0, 100, 100, "dib.ole");
    view->SetColor(clWhite);
    TRasterCanvas clip(100, 100, 96, clLime);
    view->Draw(clip, 1, 1, 0, 0);
    EXPECT_EQ(clip.Pixel(0, 0), kRed);
    EXPECT_EQ(clip.Pixel(49, 99), kRed);
    EXPECT_EQ(clip.Pixel(50, 0), kBlue);
    EXPECT_EQ(clip.Pixel(99, 99), kBlue);

    // Scaled: full width, half the height, centred: rows 25 to 74.
    view->SetSizeMode(fsmScale);
    TRasterCanvas scaled(100, 100, 96, clLime);
    view->Draw(scaled, 1, 1, 0, 0);
    for (int x : {0, 49}) {
        EXPECT_EQ(scaled.Pixel(x, 24), clWhite) << x;
        EXPECT_EQ(scaled.Pixel(x, 25), kRed) << x;
        EXPECT_EQ(scaled.Pixel(x, 74), kRed) << x;
        EXPECT_EQ(scaled.Pixel(x, 75), clWhite) << x;
    }
    EXPECT_EQ(scaled.Pixel(99, 50), kBlue);
    // The container took the view's pixel size.
    EXPECT_EQ(view->OleContainer().Width(), 100);
    EXPECT_EQ(view->OleContainer().Height(), 100);

    // A tall rectangle: full height, centred across.
    view->SetBounds(0, 0, 20, 100);
    TRasterCanvas tall(20, 100, 96, clLime);
    view->Draw(tall, 1, 1, 0, 0);
    EXPECT_EQ(tall.Pixel(0, 44), clWhite);
    EXPECT_EQ(tall.Pixel(0, 45), kRed);
    EXPECT_EQ(tall.Pixel(19, 54), kBlue);
    EXPECT_EQ(tall.Pixel(19, 55), clWhite);
}

TEST_F(OleView, ViewsOfEveryKindOfObjectMatchTheReference) {
    // Columns: clipped, scaled; rows: a DIB, a metafile, an enhanced metafile, an object
    // without picture, no object.
    const char* fixtures[] = {"dib.ole", "wmf.ole", "emf.ole", "nopres.ole", ""};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 2; ++column) {
            TpgwOLEView* view = NewView("OLE" + std::to_string(row * 2 + column), 10 + column * 130,
                                        10 + row * 70, 120, 60, fixtures[row]);
            view->SetSizeMode(column ? fsmScale : fsmClip);
            view->SetColor(0xF0F0F0);
            view->Frame()->SetTyp(ftAll);
        }
    TRasterCanvas canvas(270, 370);
    for (TpgwComponent* object : band->Objects())
        static_cast<TpgwView*>(object)->Draw(canvas, 1, 1, 0, 0);
    EXPECT_TRUE(golden::MatchesGolden(canvas.ToImage(), "ole_views"));
}

// ---- the stored object --------------------------------------------------------------------------

TEST_F(OleView, TheObjectRoundTripsByteForByteThroughTemplates) {
    const std::vector<std::uint8_t> stored = Fixture("big.ole");
    NewView("Filled", 0, 0, 100, 50, "big.ole");
    NewView("Empty", 0, 60, 100, 50);
    ASSERT_EQ(NewView("Icon", 0, 120, 100, 50)->OleContainer().State(), osEmpty);

    const std::string file = dir / "ole.pg3";
    report->SaveToFile(file);
    const std::string xml = TempDir::ReadAll(file);
    TpgwReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(file, false)) << loaded.Errors().Text();
    auto* filled = dynamic_cast<TpgwOLEView*>(loaded.FindObject("Filled"));
    auto* empty = dynamic_cast<TpgwOLEView*>(loaded.FindObject("Empty"));
    ASSERT_TRUE(filled && empty);
    EXPECT_EQ(filled->OleContainer().Document(), DocumentOf(stored));
    EXPECT_EQ(filled->OleContainer().DrawAspect(), 1u);
    EXPECT_EQ(empty->OleContainer().State(), osEmpty);

    // Saved again, the bytes are the same; only the filled view has the property.
    TMemoryStream again;
    filled->OleContainer().SaveToStream(again);
    EXPECT_EQ(std::vector<std::uint8_t>(again.Memory(), again.Memory() + again.Size()), stored);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = xml.find("034F4C45", at)) != std::string::npos; ++at)
        ++count; // the property's name "OLE" in the hex of PropData
    EXPECT_EQ(count, 1u);

    // The designer's copy between containers, and from an empty one.
    TOleContainer copy(nullptr);
    CopyOleObject(filled->OleContainer(), copy);
    EXPECT_EQ(copy.Document(), DocumentOf(stored));
    CopyOleObject(empty->OleContainer(), copy);
    EXPECT_EQ(copy.State(), osEmpty);
}

TEST_F(OleView, DamagedObjectsAreRefusedWithoutHarm) {
    const std::vector<std::uint8_t> good = Fixture("dib.ole");
    auto u32 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
        return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 |
               std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 3]} << 24;
    };
    auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Places in the document (after the 12-byte header): the first sector of the allocation
    // table and the first directory sector, and that sector's entry in the table.
    const std::size_t doc = 12;
    const std::uint32_t fatSector = u32(good, doc + 0x4C);
    const std::uint32_t dirSector = u32(good, doc + 0x30);
    const std::size_t dirEntry = doc + (fatSector + 1) * 512 + dirSector * 4;

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"signature", [](auto& b) { b[0] = 'X'; }},
        {"count past the end", [&](auto& b) { put(b, 8, u32(b, 8) + 1); }},
        {"huge count", [&](auto& b) { put(b, 8, 0xFFFFFFF0); }},
        {"header only", [](auto& b) { b.resize(12); }},
        {"cut in the header",
         [&](auto& b) {
             b.resize(100);
             put(b, 8, 88);
         }},
        {"document signature", [&](auto& b) { b[doc] ^= 0xFF; }},
        {"directory chain loops", [&](auto& b) { put(b, dirEntry, dirSector); }},
        {"directory chain leaves the file", [&](auto& b) { put(b, dirEntry, 0x00FFFFF0); }},
        {"truncated directory",
         [&](auto& b) {
             b.resize(doc + (dirSector + 1) * 512 + 200);
             put(b, 8, static_cast<std::uint32_t>(b.size() - doc));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        TOleContainer container(nullptr);
        LoadObject(container, good);
        try {
            LoadObject(container, bytes);
            ADD_FAILURE() << "no error";
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), "Invalid stream format");
        }
        EXPECT_EQ(container.State(), osEmpty);
    }
}

TEST_F(OleView, ADamagedObjectInATemplateIsListedAndTheRestLoads) {
    NewView("OLE1", 0, 0, 100, 50, "dib.ole");
    NewView("OLE2", 0, 60, 100, 50, "wmf.ole");
    const std::string file = dir / "damaged.pg3";
    report->SaveToFile(file);
    std::string xml = TempDir::ReadAll(file);
    // The first object's signature "BDOC" becomes "BDOD".
    const std::size_t at = xml.find("42444F43");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 8, "42444F44");
    TempDir::WriteAll(file, xml);

    TpgwReport loaded(nullptr);
    loaded.EngineOptions()->SetNewSilentMode(simSilent);
    loaded.LoadFromFile(file, false);
    ASSERT_EQ(loaded.Errors().Count(), 1) << loaded.Errors().Text();
    EXPECT_EQ(loaded.Errors().Strings(0), "OLE1: Invalid stream format");
    auto* first = dynamic_cast<TpgwOLEView*>(loaded.FindObject("OLE1"));
    auto* second = dynamic_cast<TpgwOLEView*>(loaded.FindObject("OLE2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->OleContainer().State(), osEmpty);
    EXPECT_EQ(second->OleContainer().Document(), DocumentOf(Fixture("wmf.ole")));
}

TEST_F(OleView, TheObjectComesFromABlobFieldAndStaysAfterOutput) {
    const std::vector<std::uint8_t> stored = Fixture("dib.ole");
    std::string hex;
    for (std::uint8_t b : stored) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    SqliteData({"CREATE TABLE Exams (Id INTEGER, Obj BLOB)",
                "INSERT INTO Exams VALUES (1, X'" + hex + "')"},
               "SELECT * FROM Exams");
    band->SetDataSetName("Data");
    TpgwOLEView* view = NewView("OLE1", 0, 0, 100, 100);
    view->SetDataSetName("Data");
    view->SetDataField("Obj");
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    auto* printed = dynamic_cast<TpgwOLEView*>(Store().GetPage(0)->FindObject("OLE1"));
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->OleContainer().Document(), DocumentOf(stored));

    // The prepared page shows the picture.
    TRasterCanvas canvas(120, 120);
    Store().DrawPage(0, canvas, 1, 1, 0, 0);
    EXPECT_EQ(canvas.Pixel(10, 10), kRed);
    EXPECT_EQ(canvas.Pixel(90, 90), kBlue);
}

TEST_F(OleView, AnEmptyFieldLeavesNoObjectAndDamagedBytesFailTheOutput) {
    struct Case {
        const char* value;
        bool prepares;
    };
    for (const Case c : {Case{"NULL", true}, Case{"X'42444F4301'", false}}) {
        SCOPED_TRACE(c.value);
        // Preparing reloads the template: the band is found again.
        band = Find<TpgwMasterData>("Band");
        SqliteData({"CREATE TABLE Exams (Id INTEGER, Obj BLOB)",
                    std::string("INSERT INTO Exams VALUES (1, ") + c.value + ")"},
                   "SELECT * FROM Exams");
        band->SetDataSetName("Data");
        TpgwOLEView* view = NewView("OLE1", 0, 0, 100, 100, "dib.ole");
        view->SetDataSetName("Data");
        view->SetDataField("Obj");
        ASSERT_EQ(Prepare(), c.prepares) << report->Errors().Text();
        if (c.prepares) {
            auto* printed = dynamic_cast<TpgwOLEView*>(Store().GetPage(0)->FindObject("OLE1"));
            ASSERT_NE(printed, nullptr);
            EXPECT_EQ(printed->OleContainer().State(), osEmpty);
        } else {
            EXPECT_TRUE(HasError("Invalid stream format")) << report->Errors().Text();
        }
        delete report->FindObject("OLE1");
        report->DataSets()->Clear();
        dataSet.reset();
    }
}

// ---- scripts
// --------------------------------------------------------------------------------------

TEST_F(OleView, ScriptsSeeTheSizeModesTheContainerAndTheStretchedLimit) {
    NewView("OLE1", 0, 0, 100, 100, "dib.ole");
    NewView("OLE2", 0, 0, 100, 100);
    ASSERT_TRUE(report->SetUpScript()) << report->Errors().Text();
    EXPECT_EQ(report->Calc("fsmScale").AsInteger(), fsmScale);
    EXPECT_EQ(report->Calc("gsElliptic").AsInteger(), gsElliptic);
    EXPECT_TRUE(report->Calc("OLE1.OleContainer <> nil").AsBool());
    EXPECT_TRUE(report->Calc("OLE1 is TpgwOLEView").AsBool());

    report->ScriptText()->SetText(
        "begin\r\n  OLE2.Stretched := False;\r\n  OLE1.Stretched := True;\r\n"
        "  OLE1.Stretched := False;\r\nend.");
    EXPECT_FALSE(Prepare());
    EXPECT_TRUE(HasError(kOleNotAvailable)) << report->Errors().Text();

    // The value is stored before the failure.
    auto* view = Find<TpgwOLEView>("OLE1");
    view->SetStretched(true);
    EXPECT_THROW(view->SetStretched(false), EOleError);
    EXPECT_FALSE(view->Stretched());
}

} // namespace
