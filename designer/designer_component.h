#pragma once
// The designer component: what a host sets for the report designer (defaults for new reports,
// folders, the template extension, commands it switches off, and hooks that take over loading,
// saving, the template list and the startup screen). The most recently created one is in
// effect for the whole process; without one the designer runs on its built-in defaults.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/print/papers.h"

class TFont;
class TStrings;
class TpgwReport;

enum TpgwDesignerRestriction : int {
    drDontInsertObject,
    drDontDeletePage,
    drDontCreatePage,
    drDontChangePageOptions,
    drDontCreateReport,
    drDontLoadReport,
    drDontSaveReport,
    drDontPreviewReport,
    drDontEditVariables,
    drDontChangeReportOptions,
    drDontEditReportData,
    drDontShowRecentFiles,
    drDontEditReportScript,
    drDontEditInternalDatasets,
};
inline constexpr int DesignerRestrictionCount = 14;

// A set of restrictions: bit n holds the restriction of ordinal n.
using TpgwDesignerRestrictions = std::uint32_t;
constexpr TpgwDesignerRestrictions RestrictionBit(TpgwDesignerRestriction r) {
    return TpgwDesignerRestrictions(1) << r;
}
const TTypeInfo& TpgwDesignerRestrictionType();
const TTypeInfo& TpgwDesignerRestrictionsType();

using TpgwLoadReportEvent = std::function<bool(TpgwReport* report)>;
using TpgwLoadRecentReportEvent =
    std::function<bool(TpgwReport* report, const std::string& fileName)>;
using TpgwSaveReportEvent = std::function<bool(TpgwReport* report, bool saveAs)>;
using TpgwGetTemplateListEvent = std::function<void(TStrings* list)>;

inline constexpr std::string_view DefaultTemplatesExt = "pg3";
inline constexpr std::string_view DefaultDesignerScriptLanguage = "PascalScript";

class TpgwDesigner : public TComponent {
    LUMETRA_CLASS(TpgwDesigner, TComponent)
public:
    // Takes over as the process's designer component (an earlier one stays alive, unused).
    explicit TpgwDesigner(TComponent* owner);
    // Leaves the process without a designer component, whichever one was in effect.
    ~TpgwDesigner() override;
    static void RegisterProperties(TClassBuilder<TpgwDesigner>& b);

    // True without a designer component and for a value outside the enumeration; otherwise
    // true unless the component in effect holds the restriction.
    static bool Allowed(int restriction);

    bool CloseQuery() const { return closeQuery_; }
    void SetCloseQuery(bool value) { closeQuery_ = value; }
    const std::string& DefaultScriptLanguage() const { return defaultScriptLanguage_; }
    void SetDefaultScriptLanguage(const std::string& value) { defaultScriptLanguage_ = value; }
    TFont* DefaultFont() const { return defaultFont_.get(); }
    // Copies the font; nil changes nothing.
    void SetDefaultFont(TFont* value);
    double DefaultLeftMargin() const { return defaultLeftMargin_; }
    void SetDefaultLeftMargin(double value) { defaultLeftMargin_ = value; }
    double DefaultRightMargin() const { return defaultRightMargin_; }
    void SetDefaultRightMargin(double value) { defaultRightMargin_ = value; }
    double DefaultTopMargin() const { return defaultTopMargin_; }
    void SetDefaultTopMargin(double value) { defaultTopMargin_ = value; }
    double DefaultBottomMargin() const { return defaultBottomMargin_; }
    void SetDefaultBottomMargin(double value) { defaultBottomMargin_ = value; }
    int DefaultPaperSize() const { return defaultPaperSize_; }
    void SetDefaultPaperSize(int value) { defaultPaperSize_ = value; }
    TPrinterOrientation DefaultOrientation() const { return defaultOrientation_; }
    void SetDefaultOrientation(TPrinterOrientation value) { defaultOrientation_ = value; }
    const std::string& OpenDir() const { return openDir_; }
    void SetOpenDir(const std::string& value) { openDir_ = value; }
    const std::string& SaveDir() const { return saveDir_; }
    void SetSaveDir(const std::string& value) { saveDir_ = value; }
    const std::string& TemplatesExt() const { return templatesExt_; }
    void SetTemplatesExt(const std::string& value) { templatesExt_ = value; }
    const std::string& TemplateDir() const { return templateDir_; }
    void SetTemplateDir(const std::string& value) { templateDir_ = value; }
    bool Standalone() const { return standalone_; }
    void SetStandalone(bool value) { standalone_ = value; }
    TpgwDesignerRestrictions Restrictions() const { return restrictions_; }
    void SetRestrictions(TpgwDesignerRestrictions value) { restrictions_ = value; }
    bool RTLLanguage() const { return rtlLanguage_; }
    void SetRTLLanguage(bool value) { rtlLanguage_ = value; }
    bool MemoParentFont() const { return memoParentFont_; }
    void SetMemoParentFont(bool value) { memoParentFont_ = value; }

    // What a starting designer window does to TemplatesExt: ".pgx" becomes "pgx"; a lone "."
    // and anything without a leading point stay.
    void TrimTemplatesExt();

    TpgwLoadReportEvent OnLoadReport;
    TpgwLoadRecentReportEvent OnLoadRecentReport;
    TpgwSaveReportEvent OnSaveReport;
    TNotifyEvent OnShow;              // sender: the designer window
    TNotifyEvent OnInsertObject;      // sender: the inserted object
    TNotifyEvent OnShowStartupScreen; // sender: the designer window
    TpgwGetTemplateListEvent OnGetTemplateList;

private:
    bool closeQuery_ = true;
    std::string defaultScriptLanguage_{DefaultDesignerScriptLanguage};
    std::unique_ptr<TFont> defaultFont_;
    double defaultLeftMargin_ = 10;
    double defaultRightMargin_ = 10;
    double defaultTopMargin_ = 10;
    double defaultBottomMargin_ = 10;
    int defaultPaperSize_ = 9; // A4
    TPrinterOrientation defaultOrientation_ = poPortrait;
    std::string openDir_;
    std::string saveDir_;
    std::string templatesExt_{DefaultTemplatesExt};
    std::string templateDir_;
    bool standalone_ = false;
    TpgwDesignerRestrictions restrictions_ = 0;
    bool rtlLanguage_ = false;
    bool memoParentFont_ = false;
};

// The designer component in effect, or nil.
TpgwDesigner* ProcessDesigner();
// Makes designer the one in effect (nil for none); the preview designer uses it to put the
// earlier component back when its temporary one goes.
void SetProcessDesigner(TpgwDesigner* designer);

// The extension without a leading point when the text is longer than one character.
std::string TrimExtensionPoint(std::string_view ext);
