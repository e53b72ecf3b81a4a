// The image exports: sizes by resolution, crop, separate and joined files, the height cap,
// failures by the silent mode, the options dialog, and images equal to the page as drawn.

#include "export/image_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tests/engine_fixture.h"
#include "export/export_formats.h"
#include "export/export_module.h"
#include "export/tests/export_test_helpers.h"
#include "export/tests/page_export_fixture.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/options.h"
#include "report/utils.h"
#include "tools/pgwprep/tests/run_pgwprep.h"

namespace {

// Width and height from a BMP's header, without decoding it.
std::pair<int, int> BmpSize(const std::string& bmp) {
    auto u32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::uint8_t>(bmp[at]) |
                                static_cast<std::uint8_t>(bmp[at + 1]) << 8 |
                                static_cast<std::uint8_t>(bmp[at + 2]) << 16 |
                                static_cast<std::uint8_t>(bmp[at + 3]) << 24);
    };
    if (bmp.size() < 26 || bmp.compare(0, 2, "BM") != 0) return {0, 0};
    return {u32(18), std::abs(u32(22))};
}

// ---- pages built in the test -------------------------------------------------------------------

using ImagePages = PageExportFixture;

TEST_F(ImagePages, TheResolutionSetsThePixelSizeAndMonochromeTheDepth) {
    struct Case {
        int resolution;
        bool mono;
        int width, height, bits;
    };
    for (const Case c : {Case{96, false, 800, 1123, 24}, Case{300, false, 2500, 3509, 24},
                         Case{96, true, 800, 1123, 1}}) {
        SCOPED_TRACE(c.resolution);
        pages.clear();
        TpgwReportPage* page = NewPage();
        page->SetWidth(800);
        Memo(page, 10, 10, 100, 20, "text");
        TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
        bmp.SetResolution(c.resolution);
        bmp.SetMonochrome(c.mono);
        const std::string bytes = Run(bmp);
        EXPECT_EQ(BmpSize(bytes), std::make_pair(c.width, c.height));
        ASSERT_GT(bytes.size(), 30u);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[28]), c.bits);
    }
}

TEST_F(ImagePages, ACropHugsTheObjectsNotThePageBackground) {
    TpgwReportPage* page = NewPage();
    TpgwMemoView* background = Memo(page, 0, 0, 794, 1123, "");
    background->SetName("_pagebackground");
    background->SetColor(clYellow);
    TpgwMemoView* memo = Memo(page, 100, 100, 200, 50, "");
    memo->SetColor(clBlue);
    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    bmp.SetCropImages(true);
    TBitmap image;
    image.LoadFromBytes(ToBytes(Run(bmp)));
    ASSERT_EQ(image.Width(), 201);
    ASSERT_EQ(image.Height(), 51);
    EXPECT_EQ(image.Canvas().Pixel(100, 25), clBlue);
}

// The fixture's pages through the export protocol; listing the objects of page `failing` runs
// `fail` first.
class FailingSource : public TpgwExportSource {
public:
    FailingSource(std::vector<TpgwReportPage*>& pages, int failing, std::function<void()> fail)
        : pages_(pages), failing_(failing), fail_(std::move(fail)) {}
    TpgwComponent* ExportPage(int index) override {
        return pages_[static_cast<std::size_t>(index)];
    }
    void ExportObjects(TpgwComponent* page, int index,
                       std::vector<TpgwComponent*>& objects) override {
        if (index == failing_) fail_();
        objects = page->AllObjects();
    }

private:
    std::vector<TpgwReportPage*>& pages_;
    int failing_;
    std::function<void()> fail_;
};

// A run that fails on its second page, by an error that ends it or one it goes on after (a
// file that cannot be written), leaves none of its files: not the first page's, not the
// failing page's half drawn one, and an earlier file of the same name stays as it was.
TEST_F(ImagePages, AFailedRunLeavesNoneOfItsFiles) {
    report->EngineOptions()->SetNewSilentMode(simSilent);
    for (int i = 0; i < 3; ++i)
        Memo(NewPage(), 10, 10, 100, 20, "page " + std::to_string(i + 1));
    const std::vector<int> all = {0, 1, 2};
    struct Failure {
        const char* name;
        std::function<void()> fail;
    };
    const Failure failures[] = {
        {"raised", [] { throw EConvertError("'$zz' is not a valid integer value"); }},
        {"disk full", [] { SetSafeFileFailureForTesting(ENOSPC); }},
    };
    for (const std::string format : {"bmp", "tiff", "jpeg", "gif"}) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(format + " " + failure.name);
            TempDir dir;
            std::unique_ptr<TpgwCustomExportFilter> filter = MakeExportFilter(format);
            filter->SetReport(report.get());
            filter->SetShowDialog(false);
            filter->SetFileName(dir / "r" + filter->FileExtension());
            const std::string first = dir / "r.1" + filter->FileExtension();
            TempDir::WriteAll(first, "earlier");
            FailingSource source(pages, 1, failure.fail);
            bool done = false;
            try {
                done = RunExportProtocol(*filter, source, all) && !filter->OutputFailed();
            } catch (const std::exception&) {
            }
            SetSafeFileFailureForTesting(0);
            EXPECT_FALSE(done);
            EXPECT_EQ(TempDir::ReadAll(first), "earlier");
            EXPECT_EQ(dir.EntryCount(), 1u);

            FailingSource fine(pages, -1, [] {});
            ASSERT_TRUE(RunExportProtocol(*filter, fine, all));
            EXPECT_FALSE(filter->OutputFailed());
            EXPECT_NE(TempDir::ReadAll(first), "earlier");
            EXPECT_EQ(dir.EntryCount(), 3u);
        }
    }
}

// Pages of the largest height the report keeps, more than an int's worth of pixels together:
// the joined image still stops at its cap and names every page cut.
TEST_F(ImagePages, AJoinedRunOfHugePagesStopsAtTheCap) {
    report->EngineOptions()->SetNewSilentMode(simSilent);
    for (int i = 0; i < 2200; ++i)
        NewPage()->SetHeight(kMaxReportLength);
    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    bmp.SetReport(report.get());
    bmp.SetSeparateFiles(false);
    EXPECT_EQ(BmpSize(Run(bmp)), std::make_pair(794, TpgwCustomImageExport::kMaxHeight));
    EXPECT_NE(report->Errors().Text().find("Pages 1-2200 "), std::string::npos)
        << report->Errors().Text();
}

// ---- prepared reports --------------------------------------------------------------------------

class ImageExports : public PreparedExportFixture {
protected:
    // done: what the export is to answer; an image missing pages is no whole export.
    std::string ToMemory(TpgwCustomExportFilter& filter, bool done = true) {
        TMemoryStream stream;
        filter.SetTargetStream(&stream);
        filter.SetShowDialog(false);
        EXPECT_EQ(report->ExportTo(&filter), done) << report->Errors().Text();
        filter.SetTargetStream(nullptr);
        return std::string(reinterpret_cast<const char*>(stream.Memory()),
                           static_cast<std::size_t>(stream.Size()));
    }
    TempDir dir;
};

TEST_F(ImageExports, SeparateFilesAreNumberedInExportOrderAndSlaveModeJoins) {
    Fixture(5);
    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    bmp.SetShowDialog(false);
    bmp.SetFileName(dir / "r.bmp");
    bmp.SetPageNumbers("3-5");
    ASSERT_TRUE(report->ExportTo(&bmp)) << report->Errors().Text();
    for (const char* name : {"r.1.bmp", "r.2.bmp", "r.3.bmp"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.4.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "r.bmp"));

    // On behalf of another exporter: one image of all pages, in the temporary folder.
    report->SetFileName("C:\\reports\\exam.pg3");
    bmp.SetPageNumbers("");
    bmp.SetFileName("");
    bmp.SetSlaveMode(true);
    ASSERT_TRUE(report->ExportTo(&bmp)) << report->Errors().Text();
    const std::string joined = IncludeTrailingPathDelimiter(GetTempDir()) + "exam.bmp";
    EXPECT_EQ(bmp.FileName(), joined);
    EXPECT_EQ(BmpSize(TempDir::ReadAll(joined)), std::make_pair(794, 5 * 1123));
    std::filesystem::remove(joined);
}

TEST_F(ImageExports, AJoinedImageStopsAtTheCapAndNamesThePagesCut) {
    Fixture(40);
    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    bmp.SetSeparateFiles(false);
    EXPECT_EQ(BmpSize(ToMemory(bmp, false)), std::make_pair(794, 30000));
    // 26 pages of 1123 pixels fit whole; the 27th is cut short and the rest left out.
    EXPECT_NE(report->Errors().Text().find("Pages 27-40"), std::string::npos)
        << report->Errors().Text();
}

TEST_F(ImageExports, AnUnwritableFolderGoesThroughTheSilentModeExceptForBmp) {
    Fixture(2);
    const std::string missing = dir / "missing/r.tif";
    TpgwTIFFExport tiff(TpgwCustomExportFilter::UnlistedTag{});
    tiff.SetShowDialog(false);
    tiff.SetFileName(missing);
    EXPECT_FALSE(report->ExportTo(&tiff));
    EXPECT_EQ(report->Errors().Count(), 2) << report->Errors().Text();

    report->Errors().Clear();
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    EXPECT_ANY_THROW(report->ExportTo(&tiff));

    // A BMP that cannot be written ends the export.
    report->EngineOptions()->SetNewSilentMode(simSilent);
    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    bmp.SetShowDialog(false);
    bmp.SetFileName(dir / "missing/r.bmp");
    EXPECT_FALSE(report->ExportTo(&bmp));
}

TEST_F(ImageExports, AResolutionBelowOneDotPerInchIsRefusedBeforeAnythingIsWritten) {
    // Each format, joined and page by page: without the check each wrote images of 0 pixels and
    // reported them as done.
    Fixture(2);
    struct Case {
        int resolution;
        bool separate;
    };
    const auto check = [&](TpgwCustomImageExport& filter, const std::string& extension) {
        for (const Case c : {Case{0, true}, Case{0, false}, Case{-96, true}}) {
            SCOPED_TRACE(filter.FilterCaption() + " at " + std::to_string(c.resolution));
            report->Errors().Clear();
            filter.SetShowDialog(false);
            filter.SetSeparateFiles(c.separate);
            filter.SetResolution(c.resolution);
            filter.SetFileName(dir / ("r" + extension));
            EXPECT_FALSE(report->ExportTo(&filter));
            EXPECT_NE(report->Errors().Text().find("at least 1 dpi"), std::string::npos)
                << report->Errors().Text();
            EXPECT_EQ(dir.EntryCount(), 0u);
            EXPECT_TRUE(ToMemory(filter, false).empty());
        }
    };
    TpgwBMPExport bmp(TpgwCustomExportFilter::UnlistedTag{});
    check(bmp, ".bmp");
    TpgwTIFFExport tiff(TpgwCustomExportFilter::UnlistedTag{});
    check(tiff, ".tif");
    TpgwJPEGExport jpeg(TpgwCustomExportFilter::UnlistedTag{});
    check(jpeg, ".jpg");
    TpgwGIFExport gif(TpgwCustomExportFilter::UnlistedTag{});
    check(gif, ".gif");
}

// A filter that keeps the dialog it shows.
template <class F> class Shown : public F {
public:
    Shown() : F(nullptr) {}
    TpgwIMGExportDialog* Dialog = nullptr;

protected:
    std::unique_ptr<TpgwExportDialog> CreateDialog() override {
        auto dialog = F::CreateDialog();
        Dialog = dynamic_cast<TpgwIMGExportDialog*>(dialog.get());
        return dialog;
    }
};

TEST_F(ImageExports, TheDialogShowsWhatEachFormatTakes) {
    Fixture(1);
    auto check = [&](auto& filter, bool quality, bool mono) {
        SCOPED_TRACE(filter.FilterCaption());
        filter.SetReport(report.get());
        filter.SetSlaveMode(true);
        Application()->QueueCall([&] {
            auto* d = filter.Dialog;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Quality->Enabled(), quality);
            EXPECT_EQ(d->Mono->Enabled(), mono);
            EXPECT_FALSE(d->SeparateCB->Visible());
            EXPECT_FALSE(d->OpenCB->Visible());
            d->Resolution->SetText("300");
            d->OkB->Click();
        });
        EXPECT_EQ(filter.AskOptions(), 1);
        EXPECT_EQ(filter.Resolution(), 300);
        EXPECT_TRUE(boxes->Dialogs.empty()) << "no save dialog in slave mode";
    };
    Shown<TpgwBMPExport> bmp;
    check(bmp, false, true);
    Shown<TpgwJPEGExport> jpeg;
    check(jpeg, true, true);
    Shown<TpgwGIFExport> gif;
    check(gif, false, false);

    // A resolution that is no number fails on OK and changes nothing.
    Shown<TpgwTIFFExport> tiff;
    tiff.SetSlaveMode(true);
    Application()->QueueCall([&] {
        ASSERT_NE(tiff.Dialog, nullptr);
        tiff.Dialog->Resolution->SetText("many");
        tiff.Dialog->OkB->Click();
    });
    EXPECT_ANY_THROW(tiff.AskOptions());
    EXPECT_EQ(tiff.Resolution(), 96);

    // Nor is a resolution below one dot per inch taken, whatever the quality says.
    for (const char* typed : {"0", "-300"}) {
        SCOPED_TRACE(typed);
        Shown<TpgwJPEGExport> refused;
        refused.SetSlaveMode(true);
        Application()->QueueCall([&] {
            ASSERT_NE(refused.Dialog, nullptr);
            refused.Dialog->Quality->SetText("50");
            refused.Dialog->Resolution->SetText(typed);
            refused.Dialog->OkB->Click();
        });
        EXPECT_THROW(refused.AskOptions(), EConvertError);
        EXPECT_EQ(refused.Resolution(), 96);
        EXPECT_EQ(refused.JPEGQuality(), 90);
    }
}

// The image a file holds, read back by an independent decoder (BMP by our own).
TRasterImage Decode(const std::string& file, bool ours) {
    if (ours) {
        TBitmap b;
        b.LoadFromBytes(ToBytes(TempDir::ReadAll(file)));
        return b.ToImage();
    }
    int status = 0;
    // Readers' warnings (the TIFF's unterminated software name) stay out of the pixels.
    const std::string rgb = RunTool("(convert '" + file + "' -depth 8 rgb:- 2>/dev/null)", &status);
    const std::string size = RunTool("(identify -format '%w %h' '" + file + "' 2>/dev/null)");
    TRasterImage image;
    if (status != 0 || std::sscanf(size.c_str(), "%d %d", &image.Width, &image.Height) != 2 ||
        rgb.size() != static_cast<std::size_t>(image.Width) * image.Height * 3)
        return {};
    image.Pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i)
        image.Pixels[i] = 0xFF000000u | static_cast<std::uint8_t>(rgb[3 * i]) << 16 |
                          static_cast<std::uint8_t>(rgb[3 * i + 1]) << 8 |
                          static_cast<std::uint8_t>(rgb[3 * i + 2]);
    return image;
}

TEST_F(ImageExports, EachFormatHoldsThePageAsDrawnAtItsScale) {
    if (!HaveTool("convert") || !HaveTool("identify"))
        LUMETRA_MISSING_TOOL() << "ImageMagick is not installed (scripts/setup installs it)";
    Fixture(1);
    struct Case {
        const char* format;
        const char* file; // the first page's
        bool ours, reduced;
    };
    for (const Case c :
         {Case{"bmp", "page.1.bmp", true, false}, Case{"tiff", "page.1.tif", false, false},
          Case{"gif", "page.1.gif", false, true}}) {
        SCOPED_TRACE(c.format);
        std::unique_ptr<TpgwCustomExportFilter> made = MakeExportFilter(c.format);
        auto* filter = dynamic_cast<TpgwCustomImageExport*>(made.get());
        ASSERT_NE(filter, nullptr);
        filter->SetShowDialog(false);
        filter->SetResolution(144);
        filter->SetFileName(dir / "page");
        ASSERT_TRUE(report->ExportTo(filter)) << report->Errors().Text();
        const TRasterImage image = Decode(dir / c.file, c.ours);
        ASSERT_EQ(image.Width, 1191);  // 794 × 1.5
        ASSERT_EQ(image.Height, 1684); // 1123 × 1.5, the half to even

        TBitmap drawn(image.Width, image.Height, pf24bit);
        report->PreviewPages()->DrawPage(0, drawn.Canvas(), 1.5, 1.5, 0, 0);
        if (c.reduced) drawn.SetPixelFormat(pf8bit);
        int differing = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                if ((image.At(x, y) & 0xFFFFFF) != (drawn.ScanLine(y)[x] & 0xFFFFFF)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// Every format of this family from the command line, in one run.
TEST(ExportFormatsThroughPgwprep, EachFormatWritesItsFiles) {
    const TempDir dir;
    const std::string data = std::string(LUMETRA_TESTDATA_DIR) + "/export_fixture.pg3";
    const PgwprepRun r =
        RunPgwprep({data, "--export", "bmp", dir / "f.bmp", "--export", "tiff", dir / "f.tif",
                    "--export", "jpeg", dir / "f.jpg", "--export", "gif", dir / "f.gif", "--export",
                    "html", dir / "f.html", "--export", "rtf", dir / "f.rtf"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    struct Case {
        const char* file;
        std::string head;
    };
    for (const Case& c :
         {Case{"f.1.bmp", "BM"}, Case{"f.1.tif", "II*"}, Case{"f.1.jpg", "\xFF\xD8\xFF"},
          Case{"f.1.gif", "GIF89a"}, Case{"f.html", "<!DOCTYPE HTML"}, Case{"f.rtf", "{\\rtf1"}}) {
        SCOPED_TRACE(c.file);
        const std::string bytes = TempDir::ReadAll(dir / c.file);
        EXPECT_EQ(bytes.substr(0, c.head.size()), c.head);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "f.files")) << "the HTML pictures' folder";
}

} // namespace
