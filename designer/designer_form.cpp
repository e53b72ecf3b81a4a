// The designer window: its controls, start-up, keyboard routing, the close question and
// shut-down. Page tabs are in designer_form_tabs.cpp, change notification and undo in
// designer_form_notify.cpp.

#include "designer/designer_form.h"

#include <algorithm>
#include <filesystem>

#include "designer/data_tree.h"
#include "designer/designer_clipboard.h"
#include "designer/designer_form_p.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/watch_form.h"
#include "designer/report_tree.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "designer/undo_buffer.h"
#include "engine/dock_site.h"
#include "engine/picture_cache.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/dmp_class.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/resources.h"

using dialog_build::text;

namespace {

// The restrictions the preview designer adds to those of the host's component: a prepared page
// is edited, not the report.
constexpr TpgwDesignerRestrictions kPreviewRestrictions =
    RestrictionBit(drDontDeletePage) | RestrictionBit(drDontCreatePage) |
    RestrictionBit(drDontCreateReport) | RestrictionBit(drDontLoadReport) |
    RestrictionBit(drDontPreviewReport) | RestrictionBit(drDontEditVariables) |
    RestrictionBit(drDontChangeReportOptions);

} // namespace

// ---- creation ----------------------------------------------------------------------------------

TpgwDesignerForm::TpgwDesignerForm(TComponent* owner, TpgwReport* report, bool previewPageMode)
    : TpgwCustomDesigner(owner, report, previewPageMode) {
    SetName("pgwDesignerForm");
    SetBounds(0, 0, 800, 600);
    SetKeyPreview(true);
    createControls();
    OnShow = [this](TObject*) {
        if (!startupDone_) DoShow();
    };
    OnKeyDown = [this](TObject* sender, std::uint16_t& key, TShiftState shift) {
        FormKeyDown(sender, key, shift);
    };
    // Turning to this window while the program is minimised brings the program back.
    OnActivate = [this](TObject*) {
        TForm* main = Application()->MainForm();
        if (!main || main == this || main->WindowState() != wsMinimized) return;
        Application()->Restore();
        ActivateWindow();
    };

    // The form's create event.
    for (TpgwDockSite* site : {LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite})
        site->SetForm(this);
    if (TpgwDesigner* component = ProcessDesigner()) {
        component->TrimTemplatesExt();
        defaultExt_ = component->TemplatesExt();
    } else {
        defaultExt_ = std::string(DefaultTemplatesExt);
    }
    DoCreate();
}

TpgwDesignerForm::~TpgwDesignerForm() {
    OnActivate = nullptr;
    // The controls outlive this part of the window and still resize and paint while the
    // form's base frees them.
    ScrollBox->OnResize = nullptr;
    ScrollBox->OnScroll = nullptr;
    StatusBar->OnDrawPanel = nullptr;
    if (hintHooked_ && Application()) Application()->OnHint = previousOnHint_;
    releaseInitialState();
    if (Report() && Report()->Designer() == this) Report()->SetDesigner(nullptr);
    // The surface and the tool windows hold the lists and the page; they go before them.
    delete Workspace;
    Workspace = nullptr;
    delete Inspector;
    Inspector = nullptr;
    delete ReportTree;
    ReportTree = nullptr;
    delete DataTree;
    DataTree = nullptr;
    delete WatchList;
    WatchList = nullptr;
}

TAction* TpgwDesignerForm::newAction(const char* name, const char* caption, TShortCut shortCut) {
    auto* action = new TAction(this);
    action->SetName(name);
    action->SetCaption(caption);
    ActionList.push_back(action);
    if (shortCut) shortCuts_.emplace_back(shortCut, action);
    return action;
}

void TpgwDesignerForm::createControls() {
    auto menuItem = [this](TMenuItem* parent, const char* name, const std::string& caption) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    };
    MainMenu = new TMainMenu(this);
    FileMenu = menuItem(MainMenu->Items(), "FileMenu", "&File");
    EditMenu = menuItem(MainMenu->Items(), "EditMenu", "&Edit");
    ReportMenu = menuItem(MainMenu->Items(), "ReportMenu", "&Report");
    ViewMenu = menuItem(MainMenu->Items(), "ViewMenu", "&View");
    HelpMenu = menuItem(MainMenu->Items(), "HelpMenu", "&Help");
    ConnectionsMI = menuItem(ViewMenu, "ConnectionsMI", "Connections...");
    SetMenu(MainMenu);

    // The commands of this window; the later command sets add theirs to the same list.
    UndoCmd = newAction("UndoCmd", "Undo", scCtrl | 'Z');
    RedoCmd = newAction("RedoCmd", "Redo");
    SaveCmd = newAction("SaveCmd", "Save", scCtrl | 'S');
    SaveAsCmd = newAction("SaveAsCmd", "Save As...");
    NewReportCmd = newAction("NewReportCmd", "New Report");
    NewItemCmd = newAction("NewItemCmd", "New...");
    NewPageCmd = newAction("NewPageCmd", "New Page");
    NewDialogCmd = newAction("NewDialogCmd", "New Dialog");
    DeletePageCmd = newAction("DeletePageCmd", "Delete Page");
    OpenCmd = newAction("OpenCmd", "Open...", scCtrl | 'O');
    ReportOptionsCmd = newAction("ReportOptionsCmd", "Options...");
    ReportStylesCmd = newAction("ReportStylesCmd", "Styles...");
    ReportDataCmd = newAction("ReportDataCmd", "Data...");
    VariablesCmd = newAction("VariablesCmd", "Variables...");
    PreviewCmd = newAction("PreviewCmd", "Preview", scCtrl | 'P');
    InspectorTBCmd = newAction("InspectorTBCmd", "Object Inspector", kKeyF11);
    UndoCmd->OnExecute = [this](TObject* s) { UndoCmdExecute(s); };
    RedoCmd->OnExecute = [this](TObject* s) { RedoCmdExecute(s); };
    UndoMI = menuItem(EditMenu, "UndoMI", UndoCmd->Caption());
    UndoMI->SetShortCut(scCtrl | 'Z');
    UndoMI->OnClick = [this](TObject*) { UndoCmd->Execute(); };
    RedoMI = menuItem(EditMenu, "RedoMI", RedoCmd->Caption());
    RedoMI->OnClick = [this](TObject*) { RedoCmd->Execute(); };
    // They follow their commands' captions (the language) and pictures like the other items.
    commandItems_.emplace_back(UndoCmd, UndoMI);
    commandItems_.emplace_back(RedoCmd, RedoMI);

    StatusBar = new TStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    // Position, size (drawn by the view settings) and the selection's description.
    const bool highDpi = Screen().PixelsPerInch() > 96;
    for (int width : {highDpi ? 100 : 75, highDpi ? 280 : 230, 50})
        StatusBar->Panels()->Add()->SetWidth(width);
    if (highDpi) StatusBar->SetHeight(24);

    auto controlBar = [this](const char* name, TAlign align) {
        auto* bar = new TControlBar(this);
        bar->SetName(name);
        bar->SetParent(this);
        bar->SetAlign(align);
        bar->SetRowSize(27);
        bar->SetAutoSize(true);
        return bar;
    };
    DockTop = controlBar("DockTop", alTop);
    DockBottom = controlBar("DockBottom", alBottom);
    auto toolBar = [this](const char* name, TWinControl* parent) {
        auto* bar = new TToolBar(this);
        bar->SetName(name);
        bar->SetShowHint(true);
        bar->SetParent(parent);
        // On a control bar a toolbar is a band: placed by its position, as wide as its buttons.
        if (dynamic_cast<TControlBar*>(parent)) {
            bar->SetAlign(alNone);
            bar->SetAutoSize(true);
        }
        return bar;
    };
    StandardTB = toolBar("StandardTB", DockTop);
    TextTB = toolBar("TextTB", DockTop);
    FrameTB = toolBar("FrameTB", DockTop);
    AlignTB = toolBar("AlignTB", DockBottom);
    ExtraToolsTB = toolBar("ExtraToolsTB", DockBottom);
    ObjectsTB1 = toolBar("ObjectsTB1", this);
    ObjectsTB1->SetAlign(alLeft);
    ObjectsTB1->SetWidth(27);
    ObjectsTB1->SetWrapable(true);

    auto dockSite = [this](const char* name, TAlign align) {
        auto* site = new TpgwDockSite(this);
        site->SetName(name);
        site->SetParent(this);
        site->SetAlign(align);
        return site;
    };
    LeftDockSite1 = dockSite("LeftDockSite1", alLeft);
    LeftDockSite2 = dockSite("LeftDockSite2", alLeft);
    RightDockSite = dockSite("RightDockSite", alRight);

    auto panel = [this](const char* name, TWinControl* parent, TAlign align) {
        auto* p = new TPanel(this);
        p->SetName(name);
        p->SetCaption("");
        p->SetParent(parent);
        p->SetAlign(align);
        p->SetBevelOuter(bvNone);
        return p;
    };
    BackPanel = panel("BackPanel", this, alClient);
    TabPanel = panel("TabPanel", BackPanel, alTop);
    TabPanel->SetHeight(23);
    ScrollBoxPanel = panel("ScrollBoxPanel", BackPanel, alClient);
    CodePanel = panel("CodePanel", BackPanel, alClient);
    CodePanel->SetVisible(false);
    CodeDockSite = dockSite("CodeDockSite", alBottom);
    CodeDockSite->SetParent(CodePanel);
    CodeDockSite->Constraints()->SetMaxHeight(350);
    CodeTB = toolBar("CodeTB", CodePanel);
    CodeTB->SetAlign(alTop);

    TopRuler = new TpgwRuler(this);
    TopRuler->SetName("TopRuler");
    TopRuler->SetParent(ScrollBoxPanel);
    TopRuler->SetAlign(alTop);
    TopRuler->SetHeight(16);
    LeftRuler = new TpgwRuler(this);
    LeftRuler->SetName("LeftRuler");
    LeftRuler->SetParent(ScrollBoxPanel);
    LeftRuler->SetAlign(alLeft);
    LeftRuler->SetWidth(16);
    ScrollBox = new TpgwScrollBox(this);
    ScrollBox->SetName("ScrollBox");
    ScrollBox->SetParent(ScrollBoxPanel);
    ScrollBox->SetAlign(alClient);
    ScrollBox->SetColor(clGray);

    auto popup = [this](const char* name) {
        auto* menu = new TPopupMenu(this);
        menu->SetName(name);
        return menu;
    };
    PagePopup = popup("PagePopup");
    TabPopup = popup("TabPopup");
    BandsPopup = popup("BandsPopup");
    RotationPopup = popup("RotationPopup");
    ObjectsPopup = popup("ObjectsPopup");
    DMPPopup = popup("DMPPopup");

    // The tab menu's commands are the page commands' (their handlers come with them).
    PageSettingsCmd = newAction("PageSettingsCmd", "Page Settings...");
    for (TAction* action : {NewPageCmd, NewDialogCmd, DeletePageCmd, PageSettingsCmd}) {
        auto* item = new TMenuItem(this);
        item->SetCaption(action->Caption());
        item->OnClick = [action](TObject*) { action->Execute(); };
        commandItems_.emplace_back(action, item);
        TabPopup->Items()->Add(item);
    }

    Timer = new TTimer(this);
    Timer->SetName("Timer");
    Timer->SetEnabled(false);
    Timer->SetInterval(1000);
    createEditControls();
    createViewControls();
    createFileControls();
    createFormatControls();
    createCodeControls();
    createStandardToolbar();
}

// ---- start-up ----------------------------------------------------------------------------------

void TpgwDesignerForm::DoShow() {
    startupDone_ = true;
    // What the pointer is over speaks in the status bar while the window is open.
    if (!hintHooked_ && Application()) {
        hintHooked_ = true;
        previousOnHint_ = Application()->OnHint;
        Application()->OnHint = [this](TObject* sender) {
            const std::string& hint = Application()->Hint();
            StatusBar->SetSimpleText(hint);
            StatusBar->SetSimplePanel(!hint.empty());
            if (previousOnHint_) previousOnHint_(sender);
        };
    }
    // The toolbars' images.
    for (TToolBar* bar : {StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB, CodeTB}) {
        bar->SetImages(&GetMainButtonImages());
        bar->SetDisabledImages(&GetDisabledButtonImages());
    }
    ObjectsTB1->SetImages(&GetDesignerObjectImages());
    // Menu items show their command's picture, as the toolbar buttons do.
    for (TMenu* menu : std::initializer_list<TMenu*>{MainMenu, PagePopup, TabPopup})
        menu->SetImages(&GetMainButtonImages());
    for (auto [action, item] : commandItems_)
        if (action->ImageIndex() >= 0) item->SetImageIndex(action->ImageIndex());
    // An opening menu shows which of its commands can run now; so do the page and tab menus.
    for (TMenuItem* top : {FileMenu, EditMenu, ReportMenu, ViewMenu}) {
        TNotifyEvent opening = top->OnClick;
        top->OnClick = [this, opening](TObject* sender) {
            syncCommandItems();
            if (opening) opening(sender);
        };
    }
    for (TPopupMenu* menu : {PagePopup, TabPopup}) {
        TNotifyEvent opening = menu->OnPopup;
        menu->OnPopup = [this, opening](TObject* sender) {
            syncCommandItems();
            if (opening) opening(sender);
        };
    }
    createSurfaceEditorTabs();
    CreateObjectButtons();
    createToolWindows();
    connectCodeWindow();
    initialState();
    FillExtraTools();
    // Wizards, captions, the language menu and the zoom list come with their commands; the
    // settings are those an empty store yields.
    Workspace->BandGap = bandsGap_;
    Workspace->SetColor(workspaceColor_);
    applyViewSettings();
    RestoreSettings(false, false);
    LocalizeCaptions();
    CreateLanguageMenu();
    // Above 96 dpi the toolbars' boxes take a smaller font, so they keep to their bars' height.
    if (Screen().PixelsPerInch() > 96)
        for (TControl* box : std::initializer_list<TControl*>{StyleCB, FontNameCB, FontSizeCB,
                                                              ScaleCB, FrameWidthCB, LangL, LangCB})
            box->Font()->SetHeight(-11);
    const bool extraTools = ExtraToolsTB->ButtonCount() > 0;
    ToolsMI->SetVisible(extraTools);
    ExtraToolsTB->SetVisible(extraTools);
    RebuildFromReport();
    ConnectionsMI->SetVisible(false);
    if (TpgwDesigner* component = ProcessDesigner()) {
        ConnectionsMI->SetVisible(component->Standalone());
        templateDir_ = component->TemplateDir();
        if (component->OnShow) component->OnShow(this);
    }
    if (templateDir_.empty() && Report()) templateDir_ = Report()->HomeFolder();
    RestoreSettings(false, true);
}

void TpgwDesignerForm::createSurfaceEditorTabs() {
    Workspace = new TDesignerWorkspace(this, *this);
    Workspace->SetParent(ScrollBox);
    // The band captions' data-set mark, the field list's field mark, the inherited mark.
    Workspace->SetButtonImages(&GetMainButtonImages());
    Workspace->SetPageObjects(&pageObjects_);
    Workspace->SetSelection(&selection_);
    Workspace->OnObjectsChanged = [this](TObject*) { NoteChange(Workspace); };
    Workspace->OnSelectionChanged = [this](TObject*) { PropagateSelection(Workspace); };
    Workspace->OnInsertRequest = [this](TObject* s) { ObjectInserted(s); };
    Workspace->OnEditRequest = [this](TObject*) { EditSelected(); };
    // A right click on the page opens the page menu.
    Workspace->SetPopupMenu(PagePopup);

    CodeWindow = new TpgwSyntaxMemo(this);
    CodeWindow->SetParent(CodePanel);
    CodeWindow->SetAlign(alClient);
    CodeWindow->SetColor(clWindow);
    if (Report()) CodeWindow->SetLines(Report()->ScriptText());

    PageTabs = new TTabControl(this);
    PageTabs->SetName("PageTabs");
    PageTabs->SetParent(TabPanel);
    PageTabs->SetAlign(alTop);
    PageTabs->SetHeight(Screen().PixelsPerInch() > 96 ? 25 : 21);
    TabPanel->SetHeight(PageTabs->Height() + 2);
    PageTabs->OnChanging = [this](TObject* s, bool& allow) { TabChanging(s, allow); };
    PageTabs->OnChange = [this](TObject* s) { TabChange(s); };
    PageTabs->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        TabMouseDown(s, b, sh, x, y);
    };
    PageTabs->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        TabMouseMove(s, sh, x, y);
    };
    PageTabs->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        TabMouseUp(s, b, sh, x, y);
    };
    PageTabs->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st,
                                  bool& accept) { TabDragOver(s, src, x, y, st, accept); };
    PageTabs->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) {
        TabDragDrop(s, src, x, y);
    };
}

void TpgwDesignerForm::createToolWindows() {
    Inspector = new TpgwObjectInspector(this);
    Inspector->OnModify = [this](TObject*) { NoteChange(Inspector); };
    Inspector->OnSelectionChanged = [this](TObject*) { PropagateSelection(Inspector); };
    DataTree = new TpgwDataTreeForm(this);
    DataTree->SetReport(Report());
    DataTree->ShowCheckBoxes(true);
    RefreshDataTree();
    ReportTree = new TpgwReportTreeForm(this);
    ReportTree->OnSelectionChanged = [this](TObject*) { PropagateSelection(ReportTree); };
    WatchList = new TpgwWatchForm(this);
    if (Report()) WatchList->SetScript(Report()->Script());
    // While a tool window is dragged the toolbar rows take no dock.
    for (TCustomForm* tool : std::initializer_list<TCustomForm*>{Inspector, DataTree, ReportTree}) {
        tool->OnStartDock = [this](TObject*, TDragDockObject*&) {
            DockTop->SetDockSite(false);
            DockBottom->SetDockSite(false);
        };
        tool->OnEndDock = [this](TObject*, TObject*, int, int) {
            DockTop->SetDockSite(true);
            DockBottom->SetDockSite(true);
        };
    }
    // Tool windows go with the designer window and stay above it.
    for (TCustomForm* tool :
         std::initializer_list<TCustomForm*>{Inspector, DataTree, ReportTree, WatchList})
        tool->SetWindowOwner(this);
}

void TpgwDesignerForm::initialState() {
    pictureCache_ = std::make_unique<TpgwPictureCache>();
    scale_ = 1;
    undoBuffer_ = std::make_unique<TpgwUndoBuffer>();
    undoBuffer_->SetPictureCache(pictureCache_.get());
    clipboard_ = std::make_unique<TpgwClipboard>(this);
    clipboard_->SetPictureCache(pictureCache_.get());
    Timer->SetEnabled(true);
    tabScroll_.fill(std::string());
    if (PreviewPageMode()) {
        rememberedComponent_ = ProcessDesigner();
        if (rememberedComponent_) rememberedComponent_->FreeNotification(this);
        const TpgwDesignerRestrictions kept =
            rememberedComponent_ ? rememberedComponent_->Restrictions() : 0;
        previewComponent_ = std::make_unique<TpgwDesigner>(nullptr);
        previewComponent_->SetRestrictions(kPreviewRestrictions | kept);
        // A prepared page holds what its bands printed; it has no bands to add to.
        if (ObjectBandB) ObjectBandB->SetEnabled(false);
    }
    if (Report()) Report()->UsePrintOptionsPrinter();
    enableByRestrictions();
}

void TpgwDesignerForm::enableByRestrictions() {
    NewReportCmd->SetEnabled(Allowed(drDontCreateReport));
    NewItemCmd->SetEnabled(Allowed(drDontCreateReport));
    NewPageCmd->SetEnabled(Allowed(drDontCreatePage));
    NewDialogCmd->SetEnabled(NewDialogCmd->Enabled() && Allowed(drDontCreatePage));
    SaveAsCmd->SetEnabled(Allowed(drDontSaveReport));
    OpenCmd->SetEnabled(Allowed(drDontLoadReport));
    ReportOptionsCmd->SetEnabled(Allowed(drDontChangeReportOptions));
    ReportStylesCmd->SetEnabled(Allowed(drDontChangeReportOptions));
    ReportDataCmd->SetEnabled(Allowed(drDontEditReportData));
    VariablesCmd->SetEnabled(Allowed(drDontEditVariables));
    PreviewCmd->SetEnabled(Allowed(drDontPreviewReport));
}

void TpgwDesignerForm::FinishStartup() {
    // The start message: the host's startup screen.
    TpgwDesigner* component = ProcessDesigner();
    if (showStartup_ && component && component->OnShowStartupScreen)
        component->OnShowStartupScreen(this);
}

void TpgwDesignerForm::RebuildFromReport() {
    TpgwReport* report = Report();
    if (!report) return;
    if (report->Objects().empty()) {
        auto* data = new TpgwDataPage(report);
        data->SetName("Data");
        TpgwReportPage* page =
            report->DotMatrixReport() ? new TpgwDMPPage(report) : new TpgwReportPage(report);
        page->SetName("Page1");
        page->ApplyDefaults();
    }
    if (!PreviewPageMode()) report->EnsureDataPage();
    if (CodeWindow) {
        CodeWindow->SetLines(report->ScriptText());
        CodeWindow->SetSyntax(report->ScriptLanguage());
    }
    RebuildPageTabs(-2);
    AddRecentFile(report->FileName());
    ShowWindowTitle();
    pictureCache_->Clear();
    for (TpgwPictureView* view : PictureViewsOf(report))
        pictureCache_->AddPicture(view);
    FillStyleList();
    undoBuffer_->DropUndo();
    NotifyChanged(false);
}

void TpgwDesignerForm::RefreshDataTree() {
    if (DataTree) DataTree->RebuildDataTree();
}

void TpgwDesignerForm::RepaintPage() {
    if (Workspace) Workspace->Invalidate();
}

TStrings* TpgwDesignerForm::GetCodeLines() {
    return CodeWindow ? CodeWindow->Lines() : nullptr;
}

void TpgwDesignerForm::ResetSelection() {
    pageObjects_.clear();
    selection_.clear();
    syncBaseLists();
    AttachDialogForm(false);
    if (Workspace) {
        Workspace->Suspend();
        Workspace->SetPage(nullptr);
    }
    if (Inspector) {
        // The inspector lets go of the objects a restore is about to free.
        Inspector->SetSelection({});
        Inspector->SetObjectList({});
        Inspector->LockUpdates();
    }
}

// ---- the surface's and the event editor's host -------------------------------------------------

bool TpgwDesignerForm::Allowed(TpgwDesignerRestriction restriction) const {
    return TpgwDesigner::Allowed(restriction);
}

void TpgwDesignerForm::ObjectInserted(TpgwComponent* object) {
    TpgwDesigner* component = ProcessDesigner();
    if (component && component->OnInsertObject) component->OnInsertObject(object);
}

void TpgwDesignerForm::ShowCodeAt(int column, int line) {
    if (PageTabs && PageTabs->TabIndex() != 0) showTab(0);
    if (!CodeWindow) return;
    if (CodeWindow->CanFocus()) CodeWindow->SetFocus();
    CodeWindow->Buffer().SetPos(column, line);
}

// ---- keyboard ----------------------------------------------------------------------------------

void TpgwDesignerForm::syncCommandItems() {
    for (auto [action, item] : commandItems_)
        item->SetEnabled(action->Enabled());
}

bool TpgwDesignerForm::runShortCut(std::uint16_t key, TShiftState shift) {
    const TShortCut pressed = ::ShortCut(key, shift);
    for (auto& [shortCut, action] : shortCuts_)
        if (shortCut == pressed && action->Enabled()) {
            action->Execute();
            return true;
        }
    return false;
}

void TpgwDesignerForm::FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift) {
    constexpr TShiftState kMods = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    const TShiftState mods = shift & kMods;
    if (Inspector && sender == Inspector && ::ShortCut(key, shift) == kKeyF11) {
        InspectorTBCmd->Execute();
        key = 0;
        return;
    }
    const bool inspectorEditing = InspectorEditing();
    // The edit box's clipboard keys (those of the inspector's edit menu) come before the
    // designer's commands, so Ctrl+C there copies the text, not the selected objects.
    if (inspectorEditing) {
        TEdit& edit = *Inspector->Edit1;
        const bool shifted = mods == ShiftBit(ssShift), ctrl = mods == ShiftBit(ssCtrl);
        bool done = true;
        if ((ctrl && key == 'X') || (shifted && key == VK_DELETE))
            edit.CutToClipboard();
        else if ((ctrl && key == 'V') || (shifted && key == VK_INSERT))
            edit.PasteFromClipboard();
        else if (ctrl && (key == 'C' || key == VK_INSERT))
            edit.CopyToClipboard();
        else
            done = false;
        if (done) {
            key = 0;
            return;
        }
    }
    // Any other box that takes typing (a toolbar's font name, size or scale, the inspector's
    // object list) keeps its editing keys too: the designer's commands would act on the objects.
    if (!inspectorEditing && TextBoxFocused() && IsTextEditingKey(key, shift)) return;
    const bool dataPage = dynamic_cast<TpgwDataPage*>(Page()) != nullptr;
    // The report tree passes on Delete, which belongs to the surface.
    const bool fromTree = ReportTree && (sender == ReportTree || sender == ReportTree->Tree());
    if (((dialogForm_ || dataPage) && !inspectorEditing) || (fromTree && key == VK_DELETE)) {
        if (Workspace && sender != Workspace) Workspace->KeyDown(key, shift);
        if (key == 0) return;
    }
    if (debugKeyDown(key, shift)) {
        key = 0;
        return;
    }
    if (editKeyDown(key, shift)) {
        key = 0;
        return;
    }
    if (key == 'E' && mods == ShiftBit(ssCtrl)) {
        showTab(0);
        key = 0;
        return;
    }
    if (runShortCut(key, shift)) key = 0;
}

bool TpgwDesignerForm::TextBoxFocused() const {
    TWinControl* focused = FocusedControl();
    return dynamic_cast<TEdit*>(focused) || dynamic_cast<TMemo*>(focused) ||
           dynamic_cast<TCustomComboBox*>(focused);
}

bool IsTextEditingKey(std::uint16_t key, TShiftState shift) {
    constexpr TShiftState kMods = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    const TShiftState mods = shift & kMods;
    if (mods & ShiftBit(ssAlt)) return false;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE:
    case VK_BACK:
    case VK_INSERT:
        return true;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Y':
    case 'Z':
        return (mods & ShiftBit(ssCtrl)) != 0;
    default:
        return false;
    }
}

bool TpgwDesignerForm::InspectorEditing() const {
    return Inspector && Inspector->Edit1 && Inspector->Edit1->Visible() &&
           Inspector->Edit1->Focused();
}

// ---- closing -----------------------------------------------------------------------------------

std::string TpgwDesignerForm::ShowFileTitle() const {
    const std::string& name = Report() ? Report()->FileName() : std::string();
    if (name.empty()) return "Untitled." + defaultExt_;
    return std::filesystem::path(name).filename().string();
}

TModalResult TpgwDesignerForm::AskSaveChanges() {
    const std::string question = PreviewPageMode()
                                     ? text("dsSavePreviewChanges")
                                     : text("dsSaveChangesTo") + " " + ShowFileTitle() + "?";
    return MessageDlg(question, mtConfirmation, mbYesNoCancel);
}

bool TpgwDesignerForm::SaveReport(bool saveAs) {
    return SaveReport(saveAs, true);
}

bool TpgwDesignerForm::CloseQuery() {
    // Text typed in place and a paste still floating are changes the question must know of.
    if (Workspace) Workspace->FinishFloat();
    if (Inspector) Inspector->FormDeactivate();
    if (scriptRunning_) return false;
    if (Report() && CodeWindow) Report()->SetScriptText(CodeWindow->Lines());
    TpgwDesigner* component = ProcessDesigner();
    const bool ask =
        !(component && !component->CloseQuery()) && Modified() && Allowed(drDontSaveReport);
    if (ask) {
        const TModalResult answer = AskSaveChanges();
        // Cancel changes nothing: no snapshot is taken and redo stays.
        if (answer == mrCancel) return false;
        if (PreviewPageMode()) {
            if (answer == mrNo) NotifyChanged(false);
        } else if (answer == mrNo) {
            NotifyChanged(false);
        } else if (!SaveReport(false)) {
            // A failed or refused save keeps the designer open and its changes marked.
            return false;
        } else {
            // The caller learns from the report's flag that the designer changed it.
            NotifyChanged(true);
        }
    }
    return TpgwCustomDesigner::CloseQuery();
}

void TpgwDesignerForm::SystemWindowStateChanged(TWindowState) {
    // Nothing else can be used while it runs modally: the whole program goes down with it.
    if (WindowState() == wsMinimized && Modal()) Application()->Minimize();
}

void TpgwDesignerForm::DoClose(TCloseAction& action) {
    TpgwCustomDesigner::DoClose(action);
    if (action == caNone) return;
    SaveSettings();
    releaseInitialState();
    if (TpgwReport* report = Report()) {
        report->SetModified(Modified());
        if (report->Designer() == this) report->SetDesigner(nullptr);
    }
    action = caFree;
}

void TpgwDesignerForm::releaseInitialState() {
    if (released_) return;
    released_ = true;
    AttachDialogForm(false);
    if (previewComponent_) {
        previewComponent_.reset();
        // Only a component that still exists takes over again.
        if (rememberedComponent_) {
            SetProcessDesigner(rememberedComponent_);
            rememberedComponent_->RemoveFreeNotification(this);
            rememberedComponent_ = nullptr;
        }
    }
    if (Timer) Timer->SetEnabled(false);
    clipboard_.reset();
    undoBuffer_.reset();
    pictureCache_.reset();
}

void TpgwDesignerForm::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == rememberedComponent_)
        rememberedComponent_ = nullptr;
    TpgwCustomDesigner::Notification(component, operation);
}

// ---- the process-wide designer window ----------------------------------------------------------

void RegisterDesignerForm() {
    static bool done = false;
    if (done) return;
    done = true;
    DesignerClass() = [](TComponent* owner, TpgwReport* report, bool previewPageMode) {
        auto* form = new TpgwDesignerForm(owner, report, previewPageMode);
        if (report) report->SetDesigner(form);
        return static_cast<TpgwCustomDesigner*>(form);
    };
}
