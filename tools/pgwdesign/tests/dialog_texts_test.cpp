// Every dialog the programs open shows its texts whole: each label, check box, radio button and
// button is measured against its caption in its own font, inside what its parent shows of it;
// and no control of any kind reaches past its parent.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/editors/vex_gallery.h"
#include "chart/report/pgw_chart_view.h"
#include "data/data_module.h"
#include "data/wyn_link_form.h"
#include "designer/chart/chart_editor.h"
#include "designer/data/aliases_editor.h"
#include "designer/data/conn_editor.h"
#include "designer/data/conn_wizard.h"
#include "designer/data/data_link_dialog.h"
#include "designer/data/designer_data_module.h"
#include "designer/data/md_editor.h"
#include "designer/data/params_editor.h"
#include "designer/data/sql_editor.h"
#include "designer/editors/cross_editor.h"
#include "designer/editors/evaluate_form.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/frame_editor.h"
#include "designer/editors/new_item_form.h"
#include "designer/editors/ole_editor.h"
#include "designer/editors/options_editor.h"
#include "designer/editors/page_dialogs.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/report_data_form.h"
#include "designer/editors/report_editor.h"
#include "designer/editors/rich_editor.h"
#include "designer/editors/std_wizard.h"
#include "designer/editors/style_editor.h"
#include "designer/editors/tab_order_editor.h"
#include "designer/editors/text_editors.h"
#include "designer/editors/watch_form.h"
#include "designer/tests/designer_test_support.h"
#include "engine/page_settings_form.h"
#include "engine/preview_form.h"
#include "engine/print_dialog.h"
#include "engine/printer_properties_dialog.h"
#include "engine/search_dialog.h"
#include "export/csv_export.h"
#include "export/export_module.h"
#include "export/html_export.h"
#include "export/image_export.h"
#include "export/mail_export.h"
#include "export/odf_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/txt_export.h"
#include "export/txt_export_dialog.h"
#include "export/txt_printer_init.h"
#include "export/xls_export.h"
#include "export/xml_export.h"
#include "objects/objects_module.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/containers.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/small_windows.h"

namespace {

// Room the toolkit's drawing takes from a control before its text: a push button's frame, and
// the mark and its gap in front of a check box's or radio button's text.
constexpr int kButtonFrame = 3;
constexpr int kMarkRoom = 20;

// The size text takes drawn with font in a box width wide (wrapped when wrap is set).
TSize DialogTextSize(const TFont& font, const std::string& text, int width, bool wrap,
                     bool prefix) {
    static TRasterCanvas canvas(1, 1);
    canvas.SetFont(font);
    TRect r{0, 0, wrap ? std::max(width, 1) : 0, 0};
    DrawText(canvas, text, r,
             DT_CALCRECT | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : 0u) | (prefix ? 0u : DT_NOPREFIX));
    return {r.Width(), r.Height()};
}

// What of a control its parent shows, in the control's own coordinates.
TRect ShownPart(const TControl& c) {
    TRect shown{0, 0, c.Width(), c.Height()};
    if (const TWinControl* parent = c.Parent()) {
        const TRect client = parent->ClientRect();
        shown.Left = std::max(shown.Left, client.Left - c.Left());
        shown.Top = std::max(shown.Top, client.Top - c.Top());
        shown.Right = std::min(shown.Right, client.Right - c.Left());
        shown.Bottom = std::min(shown.Bottom, client.Bottom - c.Top());
    }
    return shown;
}

// Whether text of a size drawn into the box at left (or aligned within it) lies in shown.
bool TextFits(TSize text, TRect box, TAlignment alignment, const TRect& shown) {
    int left = box.Left;
    if (alignment == taRightJustify) left = box.Right - text.cx;
    if (alignment == taCenter) left = box.Left + (box.Width() - text.cx) / 2;
    const int right = left + text.cx;
    return left >= std::max(box.Left, shown.Left) && right <= std::min(box.Right, shown.Right) &&
           box.Top + text.cy <= std::min(box.Bottom, shown.Bottom);
}

std::string ControlName(const TControl& c) {
    return (c.Name().empty() ? std::string(c.ClassName()) : c.Name()) + " \"" + c.Caption() + "\"";
}

void DescribeMiss(std::vector<std::string>& misses, const TControl& c, TSize text,
                  const TRect& box) {
    std::ostringstream out;
    out << ControlName(c) << ": text " << text.cx << "x" << text.cy << ", room " << box.Width()
        << "x" << box.Height() << " at " << c.Left() << "," << c.Top();
    misses.push_back(out.str());
}

void CheckControlText(const TControl& c, std::vector<std::string>& misses) {
    const std::string caption = c.Caption();
    if (caption.empty()) return;
    const TRect shown = ShownPart(c);
    if (const auto* label = dynamic_cast<const TCustomLabel*>(&c)) {
        const TRect box{0, 0, c.Width(), c.Height()};
        const TSize text = DialogTextSize(*c.Font(), caption, std::min(box.Right, shown.Right),
                                          label->WordWrap(), label->ShowAccelChar());
        if (!TextFits(text, box, label->Alignment(), shown)) DescribeMiss(misses, c, text, box);
        return;
    }
    TRect box{0, 0, c.Width(), c.Height()};
    TAlignment alignment = taLeftJustify;
    if (dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c)) {
        box.Left = kMarkRoom;
    } else if (const auto* button = dynamic_cast<const TButton*>(&c)) {
        box = {kButtonFrame, 0, c.Width() - kButtonFrame, c.Height()};
        alignment = taCenter;
        if (auto* bit = const_cast<TBitBtn*>(dynamic_cast<const TBitBtn*>(button));
            bit && !bit->Glyph().Empty())
            box.Left += bit->Glyph().Width() / std::max(1, bit->NumGlyphs()) + 4;
    } else if (auto* speed = const_cast<TSpeedButton*>(dynamic_cast<const TSpeedButton*>(&c))) {
        box = {kButtonFrame, 0, c.Width() - kButtonFrame, c.Height()};
        alignment = taCenter;
        if (!speed->Glyph().Empty())
            box.Left += speed->Glyph().Width() / std::max(1, speed->NumGlyphs()) + 4;
    } else {
        return;
    }
    const TSize text = DialogTextSize(*c.Font(), caption, 0, false, true);
    // The toolkit centres one line in the control's height.
    const int top = std::max(0, (box.Height() - text.cy) / 2);
    const TRect line{box.Left, top, box.Right, top + text.cy};
    if (!TextFits(text, line, alignment, shown)) DescribeMiss(misses, c, text, box);
}

// A list view's item captions, where the view shows them.
void CheckItemCaptions(const TListView& view, std::vector<std::string>& misses) {
    if (view.ViewStyle() == vsReport) return;
    for (int i = 0; i < view.Items().Count(); ++i) {
        const TListItem* item = view.Items()[i];
        const TRect label = item->DisplayRect(drLabel);
        const TSize text = DialogTextSize(*view.Font(), item->Caption(), label.Width(),
                                          view.ViewStyle() == vsIcon, false);
        if (text.cx > label.Width() || text.cy > label.Height()) {
            std::ostringstream out;
            out << view.Name() << " item \"" << item->Caption() << "\": text " << text.cx << "x"
                << text.cy << ", room " << label.Width() << "x" << label.Height();
            misses.push_back(out.str());
        }
    }
}

// A control its parent cuts off, text or not (an edit past a group's edge is as lost). Pages
// of a page control take their size when chosen, and what a scrolling box holds may be larger
// than it.
void CheckInsideParent(const TControl& c, std::vector<std::string>& misses) {
    if (dynamic_cast<const TTabSheet*>(&c)) return;
    for (const TWinControl* p = c.Parent(); p; p = p->Parent()) {
        if (const auto* sheet = dynamic_cast<const TTabSheet*>(p); sheet && !sheet->Visible())
            return;
        if (dynamic_cast<const TScrollingWinControl*>(p) && !dynamic_cast<const TForm*>(p))
            return;
    }
    const TRect shown = ShownPart(c);
    if (shown.Left <= 0 && shown.Top <= 0 && shown.Right >= c.Width() &&
        shown.Bottom >= c.Height())
        return;
    std::ostringstream out;
    out << ControlName(c) << ": " << c.Width() << "x" << c.Height() << " at " << c.Left() << ","
        << c.Top() << " is cut off by its parent";
    misses.push_back(out.str());
}

void CheckTexts(const TControl& c, std::vector<std::string>& misses) {
    CheckControlText(c, misses);
    if (c.Parent() && !dynamic_cast<const TForm*>(&c)) CheckInsideParent(c, misses);
    if (const auto* view = dynamic_cast<const TListView*>(&c)) CheckItemCaptions(*view, misses);
    const auto* parent = dynamic_cast<const TWinControl*>(&c);
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* child = parent->Controls(i);
        // A page of a page control is hidden until chosen; what it holds still shows then.
        if (child->Visible() || dynamic_cast<const TTabSheet*>(child)) CheckTexts(*child, misses);
    }
}

// The dialogs' texts that do not fit, one line each.
std::vector<std::string> ClippedTexts(TForm& dialog) {
    if (!dialog.Visible()) dialog.Show();
    Application()->ProcessMessages();
    std::vector<std::string> misses;
    CheckTexts(dialog, misses);
    return misses;
}

// Each filter's own dialog, as it asks before exporting.
template <class Filter> class TDialogOf : public Filter {
public:
    TDialogOf() : Filter(typename Filter::UnlistedTag{}) {}
    using Filter::CreateDialog;
};
template <class Filter> std::unique_ptr<TForm> ExportDialog() {
    TDialogOf<Filter> filter;
    return filter.CreateDialog();
}

class DialogTexts : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        RegisterObjectsModule();
        RegisterExportModule();
        RegisterChartModule();
        RegisterChartEditorModule();
        RegisterDataModule();
        RegisterDesignerDataModule();
        StartModules();
        OpenWindow();
        auto* page = Named<TpgwReportPage>(&report, "TextsPage");
        band = Named<TpgwMasterData>(page, "TextsBand", 0, 20, 700, 300);
        memo = Named<TpgwMemoView>(band, "TextsMemo", 10, 10, 100, 20);
    }
    TpgwMasterData* band = nullptr;
    TpgwMemoView* memo = nullptr;
};

TEST_F(DialogTexts, EveryDialogShowsItsTextsWhole) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TForm>()> make;
    };
    TpgwTXTExport txt(TpgwTXTExport::UnlistedTag{});
    txt.SetReport(&report);
    const std::vector<Case> cases = {
        // Export filters.
        {"RTF export", ExportDialog<TpgwRTFExport>},
        {"PDF export", ExportDialog<TpgwPDFExport>},
        {"HTML export", ExportDialog<TpgwHTMLExport>},
        {"XLS export", ExportDialog<TpgwXLSExport>},
        {"XML export", ExportDialog<TpgwXMLExport>},
        {"ODS export", ExportDialog<TpgwODSExport>},
        {"ODT export", ExportDialog<TpgwODTExport>},
        {"CSV export", ExportDialog<TpgwCSVExport>},
        {"text export", ExportDialog<TpgwSimpleTextExport>},
        {"BMP export", ExportDialog<TpgwBMPExport>},
        {"TIFF export", ExportDialog<TpgwTIFFExport>},
        {"JPEG export", ExportDialog<TpgwJPEGExport>},
        {"GIF export", ExportDialog<TpgwGIFExport>},
        {"mail export", [] { return std::make_unique<TpgwMailExportDialog>(nullptr); }},
        {"TXT export",
         [&] { return std::make_unique<TpgwTXTExportDialog>(nullptr, txt, &report); }},
        {"TXT printer setup", [&] { return std::make_unique<TpgwPrnInit>(&txt); }},
        // Preview and printing.
        {"preview", [] { return std::make_unique<TpgwPreviewForm>(nullptr); }},
        {"page settings", [] { return std::make_unique<TpgwPageSettingsForm>(nullptr); }},
        {"print", [] { return std::make_unique<TpgwPrintDialog>(nullptr); }},
        {"printer properties",
         [] {
             TpgwPrinterPropertiesRequest request;
             request.PrinterName = "Laser";
             return std::make_unique<TpgwPrinterPropertiesForm>(nullptr, request);
         }},
        {"search", [] { return std::make_unique<TpgwSearchDialog>(nullptr); }},
        {"progress", [] { return std::make_unique<TpgwProgress>(nullptr); }},
        {"password", [] { return std::make_unique<TpgwPasswordForm>(nullptr); }},
        {"inherit error", [] { return std::make_unique<TpgwInheritErrorForm>(nullptr); }},
        // The designer's editors.
        {"new item", [&] { return std::make_unique<TpgwNewItemForm>(form); }},
        {"cross-tab editor", [] { return std::make_unique<TpgwCrossEditorForm>(nullptr); }},
        {"evaluate", [] { return std::make_unique<TpgwEvaluateForm>(nullptr); }},
        {"expression editor",
         [&] { return std::make_unique<TpgwExprEditorForm>(nullptr, &report); }},
        {"variables editor",
         [&] { return std::make_unique<TpgwVarEditorForm>(nullptr, &report); }},
        {"frame editor", [] { return std::make_unique<TpgwFrameEditorForm>(nullptr); }},
        {"OLE editor", [] { return std::make_unique<TpgwOleEditorForm>(nullptr); }},
        {"designer options", [&] { return std::make_unique<TpgwOptionsEditor>(nullptr, form); }},
        {"page editor", [&] { return std::make_unique<TpgwPageEditorForm>(form); }},
        {"data band editor", [] { return std::make_unique<TpgwDataBandEditorForm>(nullptr); }},
        {"group editor", [&] { return std::make_unique<TpgwGroupEditorForm>(nullptr, form); }},
        {"strings editor", [] { return std::make_unique<TpgwStringsEditorForm>(nullptr); }},
        {"picture editor", [] { return std::make_unique<TpgwPictureEditorForm>(nullptr); }},
        {"report data", [] { return std::make_unique<TpgwReportDataForm>(nullptr); }},
        {"report settings",
         [&] { return std::make_unique<TpgwReportEditorForm>(nullptr, &report, form); }},
        {"rich text editor", [] { return std::make_unique<TpgwRichEditorForm>(nullptr); }},
        {"standard wizard", [] { return std::make_unique<TpgwStdWizardForm>(nullptr); }},
        {"style editor", [&] { return std::make_unique<TpgwStyleEditorForm>(nullptr, &report); }},
        {"tab order", [] { return std::make_unique<TpgwTabOrderEditorForm>(nullptr); }},
        {"format editor", [] { return std::make_unique<TpgwFormatEditorForm>(nullptr); }},
        {"highlight editor", [] { return std::make_unique<TpgwHighlightEditorForm>(nullptr); }},
        {"system memo editor",
         [&] { return std::make_unique<TpgwSysMemoEditorForm>(nullptr, form); }},
        {"memo editor", [&] { return std::make_unique<TpgwMemoEditorForm>(nullptr, memo, form); }},
        {"watches", [] { return std::make_unique<TpgwWatchForm>(nullptr); }},
        {"chart editor",
         [&] { return std::make_unique<TpgwChartEditorForm>(nullptr, form, &report); }},
        {"series gallery", [] { return std::make_unique<TVexGalleryForm>(nullptr); }},
        {"chart gallery", [] { return std::make_unique<TVexGallery>(nullptr); }},
        // The data dialogs.
        {"aliases editor", [] { return std::make_unique<TpgwAliasesEditorForm>(nullptr); }},
        {"connection item", [] { return std::make_unique<TpgwConnectionItemEdit>(nullptr); }},
        {"connections editor", [] { return std::make_unique<TpgwConnEditorForm>(nullptr); }},
        {"connection wizard", [] { return std::make_unique<TpgwConnectionWizardForm>(nullptr); }},
        {"data link", [] { return std::make_unique<TpgwDataLinkForm>(nullptr); }},
        {"master-detail editor", [] { return std::make_unique<TpgwMDEditorForm>(nullptr); }},
        {"parameters editor", [] { return std::make_unique<TpgwParamsEditorForm>(nullptr); }},
        {"SQL editor", [] { return std::make_unique<TpgwSQLEditorForm>(nullptr); }},
        {"query link", [] { return std::make_unique<TwynLinkForm>(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TForm> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        for (const std::string& miss : ClippedTexts(*dialog))
            ADD_FAILURE() << c.name << ": " << miss;
        dialog.reset();
        Application()->ProcessMessages();
    }

    // The designer's About box.
    std::vector<std::string> about;
    form->AboutBoxHook = [&](TForm& box) { about = ClippedTexts(box); };
    form->AboutCmdExecute();
    for (const std::string& miss : about)
        ADD_FAILURE() << "about: " << miss;
}

} // namespace
