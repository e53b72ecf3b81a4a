#include "designer/designer_component.h"

#include "platform/core/properties.h"
#include "platform/graphics/font.h"

namespace {

TpgwDesigner*& processDesigner() {
    static TpgwDesigner* designer = nullptr;
    return designer;
}

} // namespace

const TTypeInfo& TpgwDesignerRestrictionType() {
    static const TTypeInfo& t = DefineEnumType(
        "TpgwDesignerRestriction",
        {"drDontInsertObject", "drDontDeletePage", "drDontCreatePage", "drDontChangePageOptions",
         "drDontCreateReport", "drDontLoadReport", "drDontSaveReport", "drDontPreviewReport",
         "drDontEditVariables", "drDontChangeReportOptions", "drDontEditReportData",
         "drDontShowRecentFiles", "drDontEditReportScript", "drDontEditInternalDatasets"});
    return t;
}

const TTypeInfo& TpgwDesignerRestrictionsType() {
    static const TTypeInfo& t =
        DefineSetType("TpgwDesignerRestrictions", TpgwDesignerRestrictionType());
    return t;
}

TpgwDesigner* ProcessDesigner() {
    return processDesigner();
}

void SetProcessDesigner(TpgwDesigner* designer) {
    processDesigner() = designer;
}

std::string TrimExtensionPoint(std::string_view ext) {
    if (ext.size() > 1 && ext.front() == '.') ext.remove_prefix(1);
    return std::string(ext);
}

void TpgwDesigner::RegisterProperties(TClassBuilder<TpgwDesigner>& b) {
    using D = TpgwDesigner;
    b.Add("CloseQuery", TypeInfoBoolean(), &D::CloseQuery, &D::SetCloseQuery).Default(1);
    b.Add("DefaultScriptLanguage", TypeInfoString(), &D::DefaultScriptLanguage,
          &D::SetDefaultScriptLanguage);
    b.Add("DefaultFont", TypeInfoOfClass(TFont::StaticClass()), &D::DefaultFont,
          &D::SetDefaultFont);
    b.Add("DefaultLeftMargin", TypeInfoExtended(), &D::DefaultLeftMargin, &D::SetDefaultLeftMargin);
    b.Add("DefaultRightMargin", TypeInfoExtended(), &D::DefaultRightMargin,
          &D::SetDefaultRightMargin);
    b.Add("DefaultTopMargin", TypeInfoExtended(), &D::DefaultTopMargin, &D::SetDefaultTopMargin);
    b.Add("DefaultBottomMargin", TypeInfoExtended(), &D::DefaultBottomMargin,
          &D::SetDefaultBottomMargin);
    b.Add("DefaultPaperSize", TypeInfoInteger(), &D::DefaultPaperSize, &D::SetDefaultPaperSize)
        .Default(9);
    b.Add("DefaultOrientation", TypeInfoPrinterOrientation(), &D::DefaultOrientation,
          &D::SetDefaultOrientation)
        .Default(poPortrait);
    b.Add("OpenDir", TypeInfoString(), &D::OpenDir, &D::SetOpenDir);
    b.Add("SaveDir", TypeInfoString(), &D::SaveDir, &D::SetSaveDir);
    b.Add("TemplatesExt", TypeInfoString(), &D::TemplatesExt, &D::SetTemplatesExt);
    b.Add("TemplateDir", TypeInfoString(), &D::TemplateDir, &D::SetTemplateDir);
    b.Add("Standalone", TypeInfoBoolean(), &D::Standalone, &D::SetStandalone).Default(0);
    b.Add("Restrictions", TpgwDesignerRestrictionsType(), &D::Restrictions, &D::SetRestrictions)
        .Default(0);
    b.Add("RTLLanguage", TypeInfoBoolean(), &D::RTLLanguage, &D::SetRTLLanguage).Default(0);
    b.Add("MemoParentFont", TypeInfoBoolean(), &D::MemoParentFont, &D::SetMemoParentFont)
        .Default(0);
    b.AddMethod("OnLoadReport", "TpgwLoadReportEvent");
    b.AddMethod("OnLoadRecentReport", "TpgwLoadRecentReportEvent");
    b.AddMethod("OnSaveReport", "TpgwSaveReportEvent");
    b.AddMethod("OnShow", "TNotifyEvent");
    b.AddMethod("OnInsertObject", "TNotifyEvent");
    b.AddMethod("OnShowStartupScreen", "TNotifyEvent");
    b.AddMethod("OnGetTemplateList", "TpgwGetTemplateListEvent");
}

TpgwDesigner::TpgwDesigner(TComponent* owner)
    : TComponent(owner), defaultFont_(std::make_unique<TFont>()) {
    defaultFont_->SetName("Arial");
    defaultFont_->SetSize(10);
    processDesigner() = this;
}

TpgwDesigner::~TpgwDesigner() {
    // Cleared even when a later component took over: the host's last word was to drop one.
    processDesigner() = nullptr;
}

bool TpgwDesigner::Allowed(int restriction) {
    const TpgwDesigner* d = processDesigner();
    if (!d) return true;
    if (restriction < 0 || restriction >= DesignerRestrictionCount) return true;
    return (d->restrictions_ & (TpgwDesignerRestrictions(1) << restriction)) == 0;
}

void TpgwDesigner::SetDefaultFont(TFont* value) {
    if (value) defaultFont_->Assign(*value);
}

void TpgwDesigner::TrimTemplatesExt() {
    templatesExt_ = TrimExtensionPoint(templatesExt_);
}
