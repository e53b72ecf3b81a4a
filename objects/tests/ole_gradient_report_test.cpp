// A template with gradient and OLE views: it loads, prepares, draws its page as the preview
// does, prints to a PDF file through the printer layer and exports to PDF; independent renders
// of both files look like the screen drawing.

#include <gtest/gtest.h>

#include <string>

#include "engine/printers.h"
#include "export/export_module.h"
#include "export/pdf_export.h"
#include "objects/gradient_view.h"
#include "objects/ole_view.h"
#include "objects/tests/cross_fixture.h"
#include "platform/core/files.h"
#include "platform/core/stream.h"
#include "testing/run_tool.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ole/ole_container.h"
#include "platform/print/recording_print_backend.h"
#include "report/options.h"
#include "report/tests/pdf_render.h"

namespace {

class OleGradientReport : public CrossFixture {
protected:
    void SetUp() override {
        CrossFixture::SetUp();
        // Entered after the start, the export module starts at once.
        RegisterExportModule();
        TpgwReportPage* page = NewPage();
        TpgwMasterData* band = NewBand(page, "Band", 20, 400);
        const TpgwGradientStyle styles[] = {gsHorizontal, gsVertical,   gsElliptic,
                                            gsRectangle,  gsVertCenter, gsHorizCenter};
        for (int i = 0; i < 6; ++i) {
            auto* view = new TpgwGradientView(band);
            view->SetName("Gradient" + std::to_string(i + 1));
            view->SetBounds(20 + (i % 3) * 250, 10 + (i / 3) * 130, 230, 120);
            view->SetStyle(styles[i]);
            view->SetBeginColor(i % 2 ? 0x00FFFF : 0xFF8000);
            view->SetEndColor(0x400040);
            view->Frame()->SetTyp(ftAll);
        }
        const char* fixtures[] = {"dib.ole", "wmf.ole", "emf.ole"};
        for (int i = 0; i < 3; ++i) {
            auto* view = new TpgwOLEView(band);
            view->SetName("OLE" + std::to_string(i + 1));
            view->SetBounds(20 + i * 250, 270, 230, 120);
            view->SetSizeMode(i == 2 ? fsmScale : fsmClip);
            view->Frame()->SetTyp(ftAll);
            const std::string bytes = ReadFileBytesAsString(fixtures[i]);
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
            stream.SetPosition(0);
            view->OleContainer().LoadFromStream(stream);
        }
    }
    static std::string ReadFileBytesAsString(const std::string& name) {
        const auto bytes =
            ReadFileBytes(std::string(LUMETRA_SOURCE_DIR) + "/platform/ole/tests/testdata/" + name);
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(OleGradientReport, PreparesDrawsPrintsAndExportsAlike) {
    ASSERT_TRUE(HaveTool("pdftoppm")) << "poppler-utils is not installed";
    // Through a saved template, as the program opens it.
    const std::string file = dir / "views.pg3";
    report->SaveToFile(file);
    report->Clear();
    ASSERT_TRUE(report->LoadFromFile(file, false)) << report->Errors().Text();
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    ASSERT_EQ(PageCount(), 1);

    // A4 at 96 pixels per inch, as the preview draws it at 100 %.
    TRasterCanvas canvas(794, 1123);
    Store().DrawPage(0, canvas, 1, 1, 0, 0);
    const TRasterImage screen = canvas.ToImage();
    // The views are there: a horizontal gradient's last column, the DIB's red half.
    EXPECT_EQ(canvas.Pixel(20 + 229, 30 + 60), 0x400040);
    EXPECT_EQ(canvas.Pixel(60, 20 + 270 + 60), clRed);

    TpgwScopedPrinters printers({"Office"});
    printers.Recorder()->SetWriteFiles(true);
    const std::string printed = dir / "printed.pdf";
    report->PrintOptions()->SetShowDialog(false);
    report->PrintOptions()->SetOutputFileName(printed);
    ASSERT_TRUE(Store().Print());

    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    pdf.SetShowDialog(false);
    pdf.SetFileName(dir / "export.pdf");
    ASSERT_TRUE(report->ExportTo(&pdf)) << report->Errors().Text();

    for (const std::string& name : {printed, dir / "export.pdf"}) {
        SCOPED_TRACE(name);
        const TRasterImage render = pdf_render::RenderPage(name, dir);
        ASSERT_FALSE(render.IsEmpty());
        // The band's area; the rest of the page is blank in both.
        const pdf_render::BlockDifference d =
            pdf_render::CompareBlocks(screen, render, TRect{0, 0, 794, 440}, 8, 40);
        EXPECT_LT(d.Mean, 3.0);
        // Lines and edges may fall a pixel apart, and a printed picture is scaled by the
        // reader, which may smooth its edges: a few blocks along them differ.
        EXPECT_LT(d.Outliers, 0.005) << d.Worst;
    }
}

} // namespace
