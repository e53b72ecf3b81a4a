// The designer window's settings in the report's settings store, the built-in layout used when
// the store holds none, the captions from the designer string table and the language submenu.

#include "designer/designer_form.h"

#include <algorithm>
#include <cstring>

#include "designer/data_tree.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/watch_form.h"
#include "designer/report_tree.h"
#include "designer/surface/report_workspace.h"
#include "engine/dock_layout.h"
#include "engine/dock_site.h"
#include "platform/core/files.h"
#include "platform/core/ini_file.h"
#include "platform/core/settings_store.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/font.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/utils.h"

namespace {

constexpr const char* kSection = "Form4.TpgwDesignerForm";
constexpr const char* kInspectorSection = "Form4.TpgwObjectInspector";
constexpr const char* kLanguageKey = "\\Software\\Quillmark\\Resources";

// The tool windows' resource names: the dock sites' records find their clients by them, so
// only the designer that holds them saves its dock layout.
constexpr const char* kInspectorName = "pgwObjectInspector";
constexpr const char* kDataTreeName = "pgwDataTreeForm";
constexpr const char* kReportTreeName = "pgwReportTreeForm";
constexpr const char* kWatchName = "pgwWatchForm";

std::string idText(int id) {
    return GetResources().GetTextById(id);
}

// Which designer holds the resource names; cleared when it goes.
class TToolNamesHolder : public TComponent {
public:
    TToolNamesHolder() : TComponent(nullptr) {}
    TComponent* holder = nullptr;
    void Take(TComponent* form) {
        holder = form;
        form->FreeNotification(this);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == TOperation::opRemove && component == holder) holder = nullptr;
        TComponent::Notification(component, operation);
    }
};

TToolNamesHolder& toolNames() {
    static TToolNamesHolder holder;
    return holder;
}

double positiveOr(double value, double fallback) {
    return value > 0 ? value : fallback;
}

bool registryStore(TCustomIniFile& store) {
    return dynamic_cast<TRegistryIniFile*>(&store) != nullptr;
}

// A list as comma text; in an INI file wrapped in quotes, as INI readers elsewhere strip one
// pair of them. A list of lines goes to the registry-style store as lines, but an INI line
// cannot hold a line break, so there it is comma text as well.
void writeList(TCustomIniFile& store, const char* key, const std::vector<std::string>& list,
               bool lines) {
    TStringList strings;
    for (const std::string& item : list)
        strings.Add(item);
    if (!registryStore(store))
        store.WriteString(kSection, key, "\"" + strings.CommaText() + "\"");
    else
        store.WriteString(kSection, key, lines ? strings.Text() : strings.CommaText());
}

std::vector<std::string> readList(TCustomIniFile& store, const char* key, bool lines) {
    std::string text = store.ReadString(kSection, key, "");
    TStringList strings;
    if (registryStore(store) && lines) {
        strings.SetText(text);
    } else {
        if (!registryStore(store) && text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        strings.SetCommaText(text);
    }
    std::vector<std::string> list;
    for (int i = 0; i < strings.Count(); ++i)
        if (!strings.Strings(i).empty()) list.push_back(strings.Strings(i));
    return list;
}

} // namespace

// ---- the built-in layout -----------------------------------------------------------------------

const std::string& TpgwDesignerForm::BuiltInLayout() {
    // The dock sites' own records are left out: the tool windows' Dock4 keys put them into
    // their sites, and RestoreSettings stacks the report tree above the inspector.
    static const std::string layout =
        "[Form4.TpgwObjectInspector];Width=159;SplitPos=75;Split1Pos=65;Dock4=LeftDockSite2;"
        "[Form4.TpgwDesignerForm];EditAfterInsert=1;Maximized=1;"
        "[Form4.TpgwDataTreeForm];Width=143;Dock4=RightDockSite;"
        "[Form4.TpgwReportTreeForm];Width=159;Dock4=LeftDockSite2;"
        "[Form4.TpgwWatchForm];Height=100;Dock4=CodeDockSite;"
        "[ToolBar4.StandardTB];Float=0;Visible=1;Left=0;Top=0;Width=576;Height=27;Dock4=DockTop;"
        "[ToolBar4.TextTB];Float=0;Visible=1;Left=0;Top=27;Width=651;Height=27;Dock4=DockTop;"
        "[ToolBar4.FrameTB];Float=0;Visible=1;Left=651;Top=27;Width=305;Height=27;Dock4=DockTop;"
        "[ToolBar4.AlignTB];Visible=0;"
        "[ToolBar4.ExtraToolsTB];Visible=0;"
        "[Dock4.LeftDockSite2];Width=160;"
        "[Dock4.RightDockSite];Width=160";
    return layout;
}

namespace {

std::unique_ptr<TCustomIniFile> builtInStore() {
    auto store = std::make_unique<TMemIniFile>("");
    std::vector<std::string> lines;
    const std::string& text = TpgwDesignerForm::BuiltInLayout();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    store->SetStrings(lines);
    return store;
}

} // namespace

// ---- saving ------------------------------------------------------------------------------------

bool TpgwDesignerForm::nameToolWindows() {
    TToolNamesHolder& names = toolNames();
    if (names.holder && names.holder != this) return false;
    if (!names.holder) names.Take(this);
    Inspector->SetName(kInspectorName);
    DataTree->SetName(kDataTreeName);
    ReportTree->SetName(kReportTreeName);
    WatchList->SetName(kWatchName);
    return true;
}

void TpgwDesignerForm::SaveSettings() {
    // A black workspace is a colour like any other and is saved.
    if (PreviewPageMode() || !Report() || !Inspector) return;
    std::unique_ptr<TCustomIniFile> store;
    try {
        if (!Report()->IniFile().starts_with("\\Software\\")) {
            const std::string folder = ExtractFilePath(ToNativePath(Report()->IniFile()));
            if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder)) return;
        }
        store = Report()->OpenIniFile();
        writeSettings(*store);
        store->UpdateFile();
    } catch (const std::exception&) {
        // Settings that cannot be written are not worth stopping the close for.
    }
}

void TpgwDesignerForm::writeSettings(TCustomIniFile& store) {
    store.WriteInteger(kInspectorSection, "SplitPos", Inspector->SplitterPos());
    store.WriteInteger(kInspectorSection, "Split1Pos", Inspector->HintPanelHeight());

    const char* s = kSection;
    store.WriteFloat(s, "Scale", scale_);
    store.WriteBool(s, "ShowGrid", showGrid_);
    store.WriteBool(s, "GridAlign", gridAlign_);
    store.WriteBool(s, "ShowRulers", showRulers_);
    store.WriteBool(s, "ShowGuides", showGuides_);
    store.WriteFloat(s, "Grid1", gridSizeCM_);
    store.WriteFloat(s, "Grid2", gridSizeInch_);
    store.WriteFloat(s, "Grid3", gridSizePixels_);
    store.WriteFloat(s, "Grid4", gridSizeDialog_);
    store.WriteInteger(s, "Units", savedUnits_);
    units_ = savedUnits_;
    store.WriteString(s, "ScriptFontName", CodeWindow->Font()->Name());
    store.WriteInteger(s, "ScriptFontSize", CodeWindow->Font()->Size());
    store.WriteString(s, "MemoFontName", memoFontName_);
    store.WriteInteger(s, "MemoFontSize", memoFontSize_);
    store.WriteBool(s, "UseObjectFont", useObjectFont_);
    store.WriteInteger(s, "WorkspaceColor", workspaceColor_);
    store.WriteInteger(s, "ToolsColor", toolsColor_);
    store.WriteBool(s, "GridLCD", Workspace->GridLCD);
    store.WriteBool(s, "EditAfterInsert", editAfterInsert_);
    store.WriteBool(s, "LocalizedOI", localizedOI_);
    writeList(store, "RecentFiles", recentFiles_, false);
    store.WriteBool(s, "FreeBands", Workspace->FreeBands);
    store.WriteInteger(s, "BandsGap", Workspace->BandGap);
    store.WriteBool(s, "ShowBandCaptions", Workspace->ShowBandCaptions());
    store.WriteBool(s, "DropFields", dropFields_);
    store.WriteBool(s, "ShowStartup", showStartup_);
    std::vector<std::string> watches;
    for (const TpgwWatch& watch : WatchList->Watches())
        watches.push_back(watch.Expression);
    writeList(store, "WatchList", watches, true);

    SaveFormPosition(store, *this);
    for (TCustomForm* tool :
         std::initializer_list<TCustomForm*>{Inspector, DataTree, ReportTree, WatchList})
        SaveFormPosition(store, *tool);
    for (TToolBar* bar : {StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB})
        SaveToolbarPosition(store, *bar);
    if (Inspector->Name() == kInspectorName && DataTree->Name() == kDataTreeName &&
        ReportTree->Name() == kReportTreeName && WatchList->Name() == kWatchName)
        for (TpgwDockSite* site : {LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite})
            SaveDockSitePosition(store, *site);
}

// ---- restoring ---------------------------------------------------------------------------------

void TpgwDesignerForm::RestoreSettings(bool forceDefaults, bool positionOnly) {
    if (!Report() || !Inspector) return;
    nameToolWindows();
    std::unique_ptr<TCustomIniFile> store;
    bool builtIn = false;
    try {
        store = Report()->OpenIniFile();
        // Only a missing scale means nothing was stored; a black workspace is a colour.
        if (forceDefaults || store->ReadFloat(kSection, "Scale", 0) == 0) {
            store = builtInStore();
            builtIn = true;
        }
        readSettings(*store, positionOnly);
    } catch (const std::exception&) {
        // An unreadable or partial store: the built-in layout, read from the start.
        store = builtInStore();
        builtIn = true;
        readSettings(*store, positionOnly);
    }
    // The built-in layout has no dock records: the report tree goes above the inspector here.
    if (builtIn && !positionOnly && !PreviewPageMode() &&
        Inspector->HostDockSite() == LeftDockSite2 && ReportTree->HostDockSite() == LeftDockSite2)
        ReportTree->ManualDock(LeftDockSite2, Inspector, alTop);
}

void TpgwDesignerForm::readSettings(TCustomIniFile& store, bool positionOnly) {
    if (positionOnly) {
        RestoreFormPosition(store, *this);
        return;
    }
    const int half = Inspector->Width() / 2;
    int split = store.ReadInteger(kInspectorSection, "SplitPos", half);
    if (split > Inspector->Width() - 10) split = half;
    Inspector->SetSplitterPos(split);
    int split1 = store.ReadInteger(kInspectorSection, "Split1Pos", 65);
    if (split1 < 10) split1 = 65;
    Inspector->SetHintPanelHeight(split1);

    const char* s = kSection;
    SetScale(store.ReadFloat(s, "Scale", 1));
    SetShowGrid(store.ReadBool(s, "ShowGrid", true));
    SetGridAlign(store.ReadBool(s, "GridAlign", true));
    SetShowRulers(store.ReadBool(s, "ShowRulers", true));
    SetShowGuides(store.ReadBool(s, "ShowGuides", true));
    SetGridSizeCM(positiveOr(store.ReadFloat(s, "Grid1", 0.1), 0.1));
    SetGridSizeInch(positiveOr(store.ReadFloat(s, "Grid2", 0.1), 0.1));
    SetGridSizePixels(positiveOr(store.ReadFloat(s, "Grid3", 4), 4));
    SetGridSizeDialog(positiveOr(store.ReadFloat(s, "Grid4", 4), 4));
    SetUnits(store.ReadInteger(s, "Units", 0));
    savedUnits_ = units_;
    CodeWindow->Font()->SetName(store.ReadString(s, "ScriptFontName", "Courier New"));
    CodeWindow->Font()->SetSize(store.ReadInteger(s, "ScriptFontSize", 10));
    memoFontName_ = store.ReadString(s, "MemoFontName", "Arial");
    memoFontSize_ = store.ReadInteger(s, "MemoFontSize", 10);
    useObjectFont_ = store.ReadBool(s, "UseObjectFont", true);
    SetWorkspaceColor(static_cast<TColor>(store.ReadInteger(s, "WorkspaceColor", clWindow)));
    SetToolsColor(static_cast<TColor>(store.ReadInteger(s, "ToolsColor", clWindow)));
    Workspace->GridLCD = store.ReadBool(s, "GridLCD", false);
    editAfterInsert_ = store.ReadBool(s, "EditAfterInsert", false);
    // A list written before the names were made canonical may hold one file twice.
    recentFiles_.clear();
    for (const std::string& name : readList(store, "RecentFiles", false))
        rememberRecentFile(name);
    AddRecentFile(""); // the File menu shows the list read
    Workspace->FreeBands = store.ReadBool(s, "FreeBands", false);
    bandsGap_ = store.ReadInteger(s, "BandsGap", 4);
    Workspace->BandGap = bandsGap_;
    Workspace->SetShowBandCaptions(store.ReadBool(s, "ShowBandCaptions", true));
    dropFields_ = store.ReadBool(s, "DropFields", true);
    showStartup_ = store.ReadBool(s, "ShowStartup", true);
    std::vector<TpgwWatch>& watches = WatchList->Watches();
    watches.clear();
    for (const std::string& expression : readList(store, "WatchList", true))
        watches.push_back(TpgwWatch{expression, true});
    WatchList->RefreshWatches();

    RestoreFormPosition(store, *Inspector);
    // The preview designer leaves its dock sites as they are: a site with no room takes the
    // inspector at the width it is stored with, as a window dropped there makes it.
    if (auto* site = dynamic_cast<TpgwDockSite*>(Inspector->HostDockSite());
        site && PreviewPageMode() && !site->Across()) {
        const int width = store.ReadInteger(kInspectorSection, "Width", 0);
        if (site->Width() < width) site->SetExtent(width);
    }
    if (!PreviewPageMode())
        for (TCustomForm* tool :
             std::initializer_list<TCustomForm*>{DataTree, ReportTree, WatchList})
            RestoreFormPosition(store, *tool);
    for (TToolBar* bar : {StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB})
        RestoreToolbarPosition(store, *bar);
    if (!PreviewPageMode())
        for (TpgwDockSite* site : {LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite})
            RestoreDockSitePosition(store, *site);
    WatchList->Show();
    // A window never docked floats as much as one dragged out: the preview designer restores
    // no place for it.
    if (WatchList->Floating() || !WatchList->HostDockSite()) WatchList->ManualDock(CodeDockSite);
}

// ---- captions ----------------------------------------------------------------------------------

namespace {

// Sets what the id labels on the control of that name: hints for buttons and boxes, captions
// for toolbars, menu items, commands and labels. Controls other pieces have not made yet are
// left out quietly.
void labelControl(TComponent* c, const std::string& text, bool hint) {
    if (!c) return;
    if (auto* button = dynamic_cast<TToolButton*>(c)) {
        hint ? button->SetHint(text) : button->SetCaption(text);
    } else if (auto* action = dynamic_cast<TAction*>(c)) {
        hint ? action->SetHint(text) : action->SetCaption(text);
    } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        hint ? item->SetHint(text) : item->SetCaption(text);
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
        hint ? control->SetHint(text) : control->SetCaption(text);
    }
}

struct Labels {
    int firstId;
    bool hint;
    std::vector<const char*> names;
};

const std::vector<Labels>& captionTable() {
    static const std::vector<Labels> table = {
        {2300,
         true,
         {"OpenScriptB", "SaveScriptB", "RunScriptB", "StepScriptB", "StopScriptB", "EvaluateB"}},
        {2306, false, {"LangL", "AlignTB"}},
        {2308,
         true,
         {"AlignLeftsB", "AlignHorzCentersB", "AlignRightsB", "AlignTopsB", "AlignVertCentersB",
          "AlignBottomsB", "SpaceHorzB", "SpaceVertB", "CenterHorzB", "CenterVertB", "SameWidthB",
          "SameHeightB"}},
        {2320, false, {"TextTB"}},
        {2321,
         true,
         {"StyleCB", "FontNameCB", "FontSizeCB", "BoldB", "ItalicB", "UnderlineB", "FontColorB",
          "HighlightB", "RotateB", "TextAlignLeftB", "TextAlignCenterB", "TextAlignRightB",
          "TextAlignBlockB", "TextAlignTopB", "TextAlignMiddleB", "TextAlignBottomB"}},
        {2337, false, {"FrameTB"}},
        {2338,
         true,
         {"FrameTopB", "FrameBottomB", "FrameLeftB", "FrameRightB", "FrameAllB", "FrameNoB",
          "ShadowB", "FillColorB", "FrameColorB", "FrameStyleB", "FrameWidthCB"}},
        {2349, false, {"StandardTB"}},
        {2350,
         true,
         {"NewB", "OpenB", "SaveB", "PreviewB", "NewPageB", "NewDialogB", "DeletePageB",
          "PageSettingsB", "VariablesB", "CutB", "CopyB", "PasteB"}},
        {2363,
         true,
         {"UndoB", "RedoB", "GroupB", "UngroupB", "ShowGridB", "AlignToGridB", "SetToGridB",
          "ScaleCB"}},
        {2371, false, {"ExtraToolsTB"}},
        {2372,
         true,
         {"SelectToolB", "HandToolB", "ZoomToolB", "TextToolB", "FormatToolB", "ObjectBandB"}},
        {2378, false, {"FileMenu",        "EditMenu",        "FindCmd",         "FindNextCmd",
                       "ReplaceCmd",      "ReportMenu",      "ReportDataCmd",   "ReportOptionsCmd",
                       "ReportStylesCmd", "ViewMenu",        "ToolbarsCmd",     "StandardTBCmd",
                       "TextTBCmd",       "FrameTBCmd",      "AlignTBCmd",      "ExtraTBCmd",
                       "InspectorTBCmd",  "DataTreeTBCmd",   "ReportTreeTBCmd", "ShowRulersCmd",
                       "ShowGuidesCmd",   "DeleteGuidesCmd", "OptionsCmd",      "HelpMenu",
                       "HelpContentsCmd", "AboutCmd",        "TabOrderMI",      "UndoCmd",
                       "RedoCmd",         "CutCmd",          "CopyCmd",         "PasteCmd",
                       "GroupCmd",        "UngroupCmd",      "DeleteCmd",       "DeletePageCmd",
                       "SelectAllCmd",    "EditCmd",         "BringToFrontCmd", "SendToBackCmd",
                       "NewItemCmd",      "NewReportCmd",    "NewPageCmd",      "NewDialogCmd",
                       "OpenCmd",         "SaveCmd",         "SaveAsCmd",       "VariablesCmd",
                       "PageSettingsCmd", "PreviewCmd",      "ExitCmd"}},
        {2461, true, {"FontB"}},
        {2462,
         false,
         {"BoldMI", "ItalicMI", "UnderlineMI", "SuperScriptMI", "SubScriptMI", "CondensedMI",
          "WideMI", "N12cpiMI", "N15cpiMI"}},
        {2474, false, {"ConnectionsMI"}},
        {2476, true, {"BreakPointB", "RunToCursorB"}},
        {2478, false, {"AddChildMI"}},
    };
    return table;
}

// After the commands: the 18 band items, the vertical bands' submenu with its 8, the rotations.
constexpr int kBandIds = 2429;
constexpr int kVerticalBandsId = kBandIds + 18;
constexpr int kRotationIds = kVerticalBandsId + 9;

// The band items of a menu in tag order; submenus stay out.
std::vector<TMenuItem*> bandItems(TMenuItem* menu, int firstTag, int lastTag) {
    std::vector<TMenuItem*> items;
    if (!menu) return items;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (item->Count() == 0 && item->Tag() >= firstTag && item->Tag() <= lastTag)
            items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](TMenuItem* a, TMenuItem* b) { return a->Tag() < b->Tag(); });
    return items;
}

} // namespace

void TpgwDesignerForm::LocalizeCaptions() {
    for (const Labels& labels : captionTable()) {
        int id = labels.firstId;
        for (const char* name : labels.names)
            labelControl(FindComponent(name), idText(id++), labels.hint);
    }
    // The band items by their tags; the vertical ones in tag order.
    if (BandsPopup)
        for (TMenuItem* item : bandItems(BandsPopup->Items(), 0, 17))
            item->SetCaption(idText(kBandIds + item->Tag()));
    auto* vertical = dynamic_cast<TMenuItem*>(FindComponent("VerticalbandsMI"));
    labelControl(vertical, idText(kVerticalBandsId), false);
    int id = kVerticalBandsId + 1;
    for (TMenuItem* item : bandItems(vertical, 100, 117))
        item->SetCaption(idText(id++));
    id = kRotationIds;
    for (const char* rotation : {"R0MI", "R45MI", "R90MI", "R180MI", "R270MI"})
        labelControl(FindComponent(rotation), idText(id++), false);
    // The file dialogs keep the current folder as it is.
    const int filterIds[] = {2471, 2472, 2473};
    const char* dialogs[] = {"OpenDialog", "OpenScriptDialog", "SaveScriptDialog"};
    for (int i = 0; i < 3; ++i)
        if (auto* dialog = dynamic_cast<TOpenDialog*>(FindComponent(dialogs[i]))) {
            dialog->SetFilter(idText(filterIds[i]));
            dialog->SetOptions(dialog->Options() | (1u << ofNoChangeDir));
        }
    if (auto* dialog = dynamic_cast<TOpenDialog*>(FindComponent("SaveDialog")))
        dialog->SetOptions(dialog->Options() | (1u << ofNoChangeDir));
    if (LanguageMenu) LanguageMenu->SetCaption(idText(2475));
    for (auto [action, item] : commandItems_)
        item->SetCaption(action->Caption());
}

// ---- language ----------------------------------------------------------------------------------

void TpgwDesignerForm::CreateLanguageMenu() {
    std::string language;
    try {
        TRegistry registry;
        if (registry.OpenKeyReadOnly(kLanguageKey)) language = registry.ReadString("Language");
    } catch (const std::exception&) {
    }
    TpgwResources& resources = GetResources();
    if (resources.Languages().empty() || LanguageMenu) return;
    auto* separator = new TMenuItem(this);
    separator->SetCaption("-");
    ViewMenu->Add(separator);
    LanguageMenu = new TMenuItem(this);
    LanguageMenu->SetName("LanguageMenu");
    LanguageMenu->SetCaption(idText(2475));
    ViewMenu->Add(LanguageMenu);
    for (const std::string& name : resources.Languages()) {
        auto* item = new TMenuItem(this);
        item->SetCaption(name);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->SetChecked(SameText(name, language));
        item->OnClick = [this](TObject* sender) { LangSelectClick(sender); };
        LanguageMenu->Add(item);
    }
}

void TpgwDesignerForm::LangSelectClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    item->SetChecked(true);
    const std::string name = item->Caption();
    // The list shows "Chinese" for CHINESE.PGQ: the file is found ignoring case.
    for (const std::string& file : FindFiles(GetAppFolder(), "*"))
        if (SameText(file, name + ".pgq")) GetResources().LoadFromFile(GetAppFolder() + file);
    LocalizeCaptions();
    try {
        TRegistry registry;
        if (registry.OpenKey(kLanguageKey, false)) registry.WriteString("Language", name);
    } catch (const std::exception&) {
        // A store that cannot be written keeps the language for this run only.
    }
}
