#include "designer/editors/designer_registrations.h"

#include "designer/editors/component_editors.h"
#include "designer/editors/cross_editor.h"
#include "designer/editors/event_property.h"
#include "designer/editors/ole_editor.h"
#include "designer/editors/property_editors_std.h"
#include "designer/editors/rich_editor.h"
#include "designer/editors/std_wizard.h"
#include "objects/cross_view.h"
#include "objects/ole_view.h"
#include "objects/rich_view.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture_class.h"
#include "report/band.h"
#include "report/component.h"
#include "report/data_set.h"
#include "report/dialog_control.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/view.h"
#include "report/wide_strings.h"

namespace {

void registerComponentEditors() {
    TpgwComponentEditorCollection& editors = GetComponentEditors();
    editors.Register<TpgwPageEditor>(TpgwReportPage::StaticClass());
    editors.Register<TpgwViewEditor>(TpgwView::StaticClass());
    editors.Register<TpgwMemoEditor>(TpgwMemoView::StaticClass());
    editors.Register<TpgwSysMemoEditor>(TpgwSysMemoView::StaticClass());
    editors.Register<TpgwMemoEditor>(TpgwDMPMemoView::StaticClass());
    editors.Register<TpgwLineEditor>(TpgwLineView::StaticClass());
    editors.Register<TpgwLineEditor>(TpgwDMPLineView::StaticClass());
    editors.Register<TpgwPictureEditor>(TpgwPictureView::StaticClass());
    editors.Register<TpgwBandEditor>(TpgwBand::StaticClass());
    editors.Register<TpgwDataBandEditor>(TpgwDataBand::StaticClass());
    editors.Register<TpgwHeaderEditor>(TpgwHeader::StaticClass());
    editors.Register<TpgwPageHeaderEditor>(TpgwPageHeader::StaticClass());
    editors.Register<TpgwPageFooterEditor>(TpgwPageFooter::StaticClass());
    editors.Register<TpgwGroupHeaderEditor>(TpgwGroupHeader::StaticClass());
    editors.Register<TpgwColumnHeaderEditor>(TpgwColumnHeader::StaticClass());
    editors.Register<TpgwColumnFooterEditor>(TpgwColumnFooter::StaticClass());
    editors.Register<TpgwOverlayEditor>(TpgwOverlay::StaticClass());
    editors.Register<TpgwDialogControlEditor>(TpgwDialogControl::StaticClass());
    editors.Register<TpgwSubreportEditor>(TpgwSubreport::StaticClass());
}

void registerPropertyEditors() {
    TpgwPropertyEditorCollection& r = GetPropertyEditors();
    const TTypeInfo* extended = &TypeInfoExtended();
    const TTypeInfo* string = &TypeInfoString();
    const TClassInfo* component = &TpgwComponent::StaticClass();
    const TClassInfo* page = &TpgwReportPage::StaticClass();
    const TClassInfo* locX = &TpgwLocSizeXProperty::StaticClass();
    const TClassInfo* locY = &TpgwLocSizeYProperty::StaticClass();
    const TClassInfo* paperX = &TpgwPaperXProperty::StaticClass();
    const TClassInfo* paperY = &TpgwPaperYProperty::StaticClass();
    const auto typeOf = [](const TClassInfo& cls) { return &TypeInfoOfClass(cls); };

    r.Register(extended, component, "Left", locX);
    r.Register(extended, component, "Top", locY);
    r.Register(extended, component, "Width", locX);
    r.Register(extended, component, "Height", locY);
    r.Register(extended, page, "PaperWidth", paperX);
    r.Register(extended, page, "PaperHeight", paperY);
    r.Register(extended, page, "LeftMargin", paperX);
    r.Register(extended, page, "RightMargin", paperX);
    r.Register(extended, page, "TopMargin", paperY);
    r.Register(extended, page, "BottomMargin", paperY);
    r.Register(&TypeInfoInteger(), page, "PaperSize", &TpgwPaperProperty::StaticClass());
    // Twelfth, as the other modules expect.
    r.RegisterEventEditor(TpgwEventProperty::StaticClass());
    r.Register(&TypeInfoBoolean(), nullptr, {}, &TpgwBooleanProperty::StaticClass());
    r.Register(typeOf(TpgwFrame::StaticClass()), nullptr, {}, &TpgwFrameProperty::StaticClass());
    r.Register(&TypeInfoOfClass(TPictureClassInfo()), nullptr, {},
               &TpgwPictureProperty::StaticClass());
    r.Register(&TypeInfoOfClass(TBitmapClassInfo()), nullptr, {},
               &TpgwBitmapProperty::StaticClass());
    r.Register(typeOf(TpgwDataSet::StaticClass()), nullptr, {},
               &TpgwDataSetProperty::StaticClass());
    r.Register(string, &TpgwView::StaticClass(), "DataField",
               &TpgwDataFieldProperty::StaticClass());
    r.Register(typeOf(TStrings::StaticClass()), nullptr, {}, &TpgwStringsProperty::StaticClass());
    r.Register(typeOf(TWideStrings::StaticClass()), &TpgwCustomMemoView::StaticClass(), "Memo",
               &TpgwMemoProperty::StaticClass());
    r.Register(&TBrushStyleType(), nullptr, {}, &TpgwBrushProperty::StaticClass());
    r.Register(&TpgwFrameStyleType(), nullptr, {}, &TpgwFrameStyleProperty::StaticClass());
    // Registered as strings, they still serve the memos' format objects: class and name decide.
    r.Register(string, &TpgwMemoView::StaticClass(), "DisplayFormat",
               &TpgwDisplayFormatProperty::StaticClass());
    r.Register(string, &TpgwDMPMemoView::StaticClass(), "DisplayFormat",
               &TpgwDisplayFormatProperty::StaticClass());
    r.Register(string, &TpgwMemoView::StaticClass(), "Style", &TpgwStyleProperty::StaticClass());
    r.Register(extended, &TpgwDataBand::StaticClass(), "ColumnWidth", locX);
    r.Register(extended, &TpgwDataBand::StaticClass(), "ColumnGap", locX);
    r.Register(string, &TpgwPrintOptions::StaticClass(), "Printer",
               &TpgwPrinterProperty::StaticClass());
    r.Register(&TypeInfoInteger(), &TpgwPrintOptions::StaticClass(), "PrintOnSheet",
               &TpgwPaperProperty::StaticClass());
    r.Register(extended, nullptr, "NextCrossGap", locX);
    r.Register(extended, nullptr, "AddWidth", locX);
    r.Register(extended, nullptr, "AddHeight", locY);
}

void hideProperties() {
    HideProperties(TpgwReport::StaticClass(),
                   "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;"
                   "DataSetName;DotMatrixReport;OldStyleProgress;ShowProgress;StoreInDFM;"
                   "ParentReport");
    HideProperties(TpgwEngineOptions::StaticClass(),
                   "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache");
    HideProperties(TpgwPreviewOptions::StaticClass(),
                   "AllowEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;"
                   "ZoomMode");
    HideProperties(TpgwReportOptions::StaticClass(), "CreateDate;LastChange;Compressed;Password");
    HideProperties(TpgwReportPage::StaticClass(),
                   "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides");
    HideProperties(TpgwDMPPage::StaticClass(), "BackPicture;Color;Font;Frame");
    HideProperties(TpgwReportComponent::StaticClass(), "GroupIndex");
    HideProperties(TpgwView::StaticClass(), "DataSetName");
    HideProperties(TpgwBand::StaticClass(), "Vertical");
    HideProperties(TpgwDataBand::StaticClass(), "DataSetName");
    HideProperties(TpgwGroupHeader::StaticClass(), "DrillName");
    HideProperties(TFont::StaticClass(), "Height;Pitch");
    HideProperties(TpgwHighlight::StaticClass(), "Active");
    HideProperties(TpgwPictureView::StaticClass(), "ImageIndex");
    HideProperties(TpgwSubreport::StaticClass(), "Page");
    HideProperties(TpgwDataPage::StaticClass(), "Left;Tag;Top;Visible");
    HideProperties(TpgwCustomMemoView::StaticClass(), "FirstParaBreak;LastParaBreak");
}

} // namespace

void FillDesignerRegistries() {
    registerComponentEditors();
    registerPropertyEditors();
    hideProperties();
}

void RegisterDesignerEditors() {
    RegisterModule(TpgwModuleStage::DesignerEditors, "pgwDesgnEditors", FillDesignerRegistries);
    RegisterStdWizards();
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwRichEditor", [] {
        GetComponentEditors().Register<TpgwRichEditor>(TpgwRichView::StaticClass());
    });
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwOLEEditor", [] {
        GetComponentEditors().Register<TpgwOLEEditor>(TpgwOLEView::StaticClass());
    });
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwCrossEditor", [] {
        GetComponentEditors().Register<TpgwCrossEditor>(TpgwCrossView::StaticClass());
        GetComponentEditors().Register<TpgwCrossEditor>(TpgwDBCrossView::StaticClass());
    });
}
