#pragma once
// The report designer's main window: the one designer a report opens on itself (or, as the
// preview designer, on one prepared page). It owns the design surface, the code editor, the page
// tabs and the tool windows, and every change, selection and page switch passes through it:
// a change ends in NotifyChanged (a whole-report undo snapshot), a selection in
// PropagateSelection.
//
// Left out on purpose: the design state of the hosting application (there is no form designer
// here to put a report into it), minimising the whole application from a modal designer and
// the topmost juggling of tool windows: the window manager keeps owned tool windows above the
// designer, which is all those branches were for.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/designer_component.h"
#include "designer/editors/code_host.h"
#include "designer/surface/design_lists.h"
#include "designer/surface/designer_host.h"
#include "platform/ui/menus.h"
#include "report/abstract_bases.h"
#include "report/utils.h"

class TAction;
class TCanvas;
class TCustomIniFile;
class TComboBox;
class TLabel;
class TToolButton;
class TControlBar;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStatusBar;
class TTabControl;
class TTimer;
class TToolBar;
class TToolButton;
class TComboBox;
class TpgwSearchDialog;
class TDesignerWorkspace;
class TpgwClipboard;
class TpgwDataTreeForm;
class TpgwEvaluateForm;
class TpgwDialogForm;
class TpgwDockSite;
class TpgwObjectInspector;
class TpgwPictureCache;
class TpgwReportTreeForm;
class TpgwRuler;
class TpgwScrollBox;
class TpgwSyntaxMemo;
class TpgwUndoBuffer;
class TpgwWatchForm;
class TpgwMemoView;
class TpgwHighlight;

class TpgwDesignerForm : public TpgwCustomDesigner, public TpgwDesignerHost, public TpgwCodeHost {
    LUMETRA_CLASS(TpgwDesignerForm, TpgwCustomDesigner)
public:
    // Builds the window's controls; the start-up proper runs when it is first shown.
    TpgwDesignerForm(TComponent* owner, TpgwReport* report, bool previewPageMode = false);
    ~TpgwDesignerForm() override;

    // ---- the designer interface
    void NotifyChanged(bool modified) override;
    void ShowPage(TpgwComponent* page) override;
    TStrings* GetCodeLines() override;
    // The expression editor comes with the editor dialogs; until then nothing is edited.
    std::string EditExpressionDialog(const std::string& expression) override;
    void ResetSelection() override;
    // Rebuilds the tabs on the page shown now.
    void RebuildPageTabs() override;
    // -1 the code page, -2 the first page that is not the data page, an index below the page
    // count that page, any other index the first page.
    void RebuildPageTabs(int index) override;
    void RebuildFromReport() override;
    void RefreshDataTree() override;
    void RepaintPage() override;
    // The start message: the host's startup screen.
    void FinishStartup() override;

    // ---- the surface's host
    bool Allowed(TpgwDesignerRestriction restriction) const override;
    bool DropFields() const override { return dropFields_; }
    TpgwObjectSize DefaultObjectSize() const override;
    void ApplySampleFormat(TpgwCustomMemoView& memo) override;
    void ObjectInserted(TpgwComponent* object) override;
    void SetScale(double scale) override;

    // ---- the event editor's host
    void ShowCodeAt(int column, int line) override;

    // ---- notification and selection
    // Records source as the cause of the change and notifies.
    void NoteChange(TObject* source);
    void PropagateSelection(TObject* source);
    // The enabled state of the commands that follow the selection and the undo lists.
    void SyncCommandStates();
    void UndoCmdExecute(TObject* sender = nullptr);
    void RedoCmdExecute(TObject* sender = nullptr);

    // ---- pages and tabs
    void FillPageObjects();
    // Hands the current page's size and margins to the surface (a report page in pixels of
    // its paper, a data page its own size) and scrolls to the top.
    void UpdatePageSize();
    void AttachDialogForm(bool attach);
    void SaveTabScroll();
    void RestoreTabScroll();
    void TabChanging(TObject* sender, bool& allowChange);
    void TabChange(TObject* sender);
    void TabMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void TabMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void TabMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void TabDragOver(TObject* sender, TObject* source, int x, int y, TDragState state,
                     bool& accept);
    void TabDragDrop(TObject* sender, TObject* source, int x, int y);
    // The tab texts in tab order (code tab first).
    std::vector<std::string> TabTexts() const;
    int TabIndex() const;
    // The text of a tab's stored scroll position ("h:v"; empty when none).
    const std::string& TabScroll(int index) const { return tabScroll_.at(index); }
    // The designed dialog page's window while a dialog page is shown.
    TpgwDialogForm* DialogForm() const { return dialogForm_; }

    // Every key of the window comes here first (key preview); so do the keys the inspector
    // and the report tree pass on.
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    // The inspector's edit box has the focus: typing and its clipboard keys are its own.
    bool InspectorEditing() const;
    // An edit, memo or combo box of the window's toolbars or tool windows has the focus.
    bool TextBoxFocused() const;
    // Tab, Enter and Escape do not navigate the window like a dialog.
    bool DialogKey(std::uint16_t, TShiftState) override { return false; }

    // ---- closing
    // Whether the window may close; asks about unsaved changes.
    bool CloseQuery() override;
    // The close question: mrYes, mrNo or mrCancel.
    TModalResult AskSaveChanges();
    // The report file's name without folder, or "Untitled." and the default extension.
    std::string ShowFileTitle() const;
    // Saves to the report's file name, else through the save dialog (also with saveAs); false
    // when nothing was saved.
    bool SaveReport(bool saveAs);
    const std::string& DefaultExtension() const { return defaultExt_; }

    // ---- state
    TpgwObjectList& PageObjects() { return pageObjects_; }
    TpgwObjectList& Selection() { return selection_; }
    // Makes objects the selection, in the surface's list and in the designer's base list.
    void SetSelection(const TpgwObjectList& objects);
    // The tool windows and the designer clipboard write the lists of TpgwCustomDesigner
    // (Objects, SelectedObjects); the surface works on the lists above. This takes both of the
    // former into the latter (after a paste, for instance); PropagateSelection takes the
    // selection by itself when a tool window is the source.
    void TakeBaseLists();
    double Scale() const { return scale_; }
    bool ScriptRunning() const { return scriptRunning_; }
    void SetScriptRunning(bool value) { scriptRunning_ = value; }
    bool SelectionLocked() const { return selectionLock_ != 0; }
    TpgwUndoBuffer& UndoBuffer() const { return *undoBuffer_; }
    TpgwClipboard& Clipboard() const { return *clipboard_; }
    TpgwPictureCache& PictureCache() const { return *pictureCache_; }
    // In the preview designer: the designer component it made for its lifetime.
    TpgwDesigner* PreviewDesignerComponent() const { return previewComponent_.get(); }
    // The directory templates are listed from.
    const std::string& TemplateDir() const { return templateDir_; }
    bool StartupDone() const { return startupDone_; }
    bool ShowStartup() const { return showStartup_; }
    void SetShowStartup(bool value) { showStartup_ = value; }
    TColor WorkspaceColor() const { return workspaceColor_; }
    double GridSizeDialog() const { return gridSizeDialog_; }

    // ---- edit commands, command states, context menu and find/replace
    void CutCmdExecute(TObject* sender = nullptr);
    void CopyCmdExecute(TObject* sender = nullptr);
    void PasteCmdExecute(TObject* sender = nullptr);
    void DeleteCmdExecute(TObject* sender = nullptr);
    void SelectAllCmdExecute(TObject* sender = nullptr);
    void EditCmdExecute(TObject* sender = nullptr);
    void GroupCmdExecute(TObject* sender = nullptr);
    void UngroupCmdExecute(TObject* sender = nullptr);
    void BringToFrontCmdExecute(TObject* sender = nullptr);
    void SendToBackCmdExecute(TObject* sender = nullptr);
    void FindCmdExecute(TObject* sender = nullptr);
    void ReplaceCmdExecute(TObject* sender = nullptr);
    void FindNextCmdExecute(TObject* sender = nullptr);
    void TabOrderMIClick(TObject* sender = nullptr);
    // PagePopup's popup event: adapts the menu to the first selected object.
    void PagePopupPopup(TObject* sender = nullptr);
    // Paste is offered while the clipboard holds designer objects, and on the code page.
    void UpdatePasteState();
    // Shows the search dialog modally; tests answer it here instead.
    std::function<TModalResult(TpgwSearchDialog&)> SearchDialogHook;
    const std::string& SearchText() const { return searchText_; }
    // Set while SyncCommandStates writes the controls: their own events ignore the writes.
    bool ControlsUpdating() const { return controlsUpdating_; }
    int SearchPosition() const { return searchPos_; }

    TAction *CutCmd = nullptr, *CopyCmd = nullptr, *PasteCmd = nullptr, *DeleteCmd = nullptr,
            *SelectAllCmd = nullptr, *EditCmd = nullptr, *GroupCmd = nullptr, *UngroupCmd = nullptr,
            *BringToFrontCmd = nullptr, *SendToBackCmd = nullptr, *FindCmd = nullptr,
            *ReplaceCmd = nullptr, *FindNextCmd = nullptr;
    // The formatting controls whose state follows the selection (their own commands are the
    // formatting toolbars').
    TComboBox *FontNameCB = nullptr, *FontSizeCB = nullptr, *StyleCB = nullptr,
              *FrameWidthCB = nullptr;
    TToolButton *BoldB = nullptr, *ItalicB = nullptr, *UnderlineB = nullptr, *FontColorB = nullptr,
                *FontB = nullptr, *TextAlignLeftB = nullptr, *TextAlignCenterB = nullptr,
                *TextAlignRightB = nullptr, *TextAlignBlockB = nullptr, *TextAlignTopB = nullptr,
                *TextAlignMiddleB = nullptr, *TextAlignBottomB = nullptr, *HighlightB = nullptr,
                *RotateB = nullptr, *FrameTopB = nullptr, *FrameBottomB = nullptr,
                *FrameLeftB = nullptr, *FrameRightB = nullptr, *FrameAllB = nullptr,
                *FrameNoB = nullptr, *ShadowB = nullptr, *FrameColorB = nullptr,
                *FrameStyleB = nullptr, *FillColorB = nullptr, *SetToGridB = nullptr;
    TMenuItem *BoldMI = nullptr, *ItalicMI = nullptr, *UnderlineMI = nullptr,
              *SuperScriptMI = nullptr, *SubScriptMI = nullptr, *CondensedMI = nullptr,
              *WideMI = nullptr, *N12cpiMI = nullptr, *N15cpiMI = nullptr;
    TMenuItem *EditMI1 = nullptr, *AddChildMI = nullptr, *SepMI12 = nullptr, *SepMI8 = nullptr,
              *TabOrderMI = nullptr;
    // ---- view settings, status bar and tool-window toggles
    // Units: 0 centimetres, 1 inches, 2 pixels, 3 characters.
    int Units() const { return units_; }
    void SetUnits(int units);
    // The units the user chose; report pages show them (a dot-matrix page characters).
    int SavedUnits() const { return savedUnits_; }
    void SetSavedUnits(int units) { savedUnits_ = units; }
    // Grid steps in their own units; values not above 0 are ignored.
    double GridSizeCM() const { return gridSizeCM_; }
    void SetGridSizeCM(double value);
    double GridSizeInch() const { return gridSizeInch_; }
    void SetGridSizeInch(double value);
    double GridSizePixels() const { return gridSizePixels_; }
    void SetGridSizePixels(double value);
    void SetGridSizeDialog(double value);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    bool GridAlign() const { return gridAlign_; }
    void SetGridAlign(bool value);
    bool ShowRulers() const { return showRulers_; }
    void SetShowRulers(bool value);
    bool ShowGuides() const { return showGuides_; }
    void SetShowGuides(bool value);
    void SetWorkspaceColor(TColor color);
    TColor ToolsColor() const { return toolsColor_; }
    void SetToolsColor(TColor color);
    // Millimetres in the current units and back (characters are whole cells).
    double MillimetresToUnits(double value, bool horizontal) const;
    double UnitsToMillimetres(double value, bool horizontal) const;
    // The surface's position report: left, top, then a size (or, while a group is scaled, two
    // ratios) in report units.
    void ShowSurfacePosition(const TpgwRect& bounds);
    const std::string& PositionText() const { return positionText_; }
    const std::string& SizeText() const { return sizeText_; }
    const std::string& ScaleText() const { return scaleText_; }
    // Paints the second status panel.
    void DrawStatusPanel(TCanvas& canvas, const TRect& rect);
    // ScaleCB picked or Enter pressed in it.
    void ScaleCBApply();
    void FormMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, int x, int y,
                        bool& handled);
    void ScrollBoxMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, int x, int y,
                             bool& handled);
    // The rulers follow the surface's place in the scroll box.
    void PlaceRulers();
    void StatusBarMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void StatusBarDblClick(TObject* sender);
    // The Toolbars submenu opens: the toggles' check marks follow the visibility.
    void SyncToolbarChecks();
    // After the designer options dialog: units chosen there become the saved ones.
    void ApplyOptions(int unitsBefore);
    TComboBox* ScaleCB = nullptr;
    TToolButton *ShowGridB = nullptr, *AlignToGridB = nullptr;
    // The standard toolbar's command buttons; each shows its command's state.
    TToolButton *NewB = nullptr, *OpenB = nullptr, *SaveB = nullptr, *PreviewB = nullptr,
                *NewPageB = nullptr, *NewDialogB = nullptr, *DeletePageB = nullptr,
                *PageSettingsB = nullptr, *VariablesB = nullptr, *CutB = nullptr,
                *CopyB = nullptr, *PasteB = nullptr, *UndoB = nullptr, *RedoB = nullptr,
                *GroupB = nullptr, *UngroupB = nullptr;
    TMenuItem* ToolbarsCmd = nullptr;
    TAction *ShowRulersCmd = nullptr, *ShowGuidesCmd = nullptr, *DeleteGuidesCmd = nullptr,
            *StandardTBCmd = nullptr, *TextTBCmd = nullptr, *FrameTBCmd = nullptr,
            *AlignTBCmd = nullptr, *ExtraTBCmd = nullptr, *DataTreeTBCmd = nullptr,
            *ReportTreeTBCmd = nullptr, *OptionsCmd = nullptr;

    // ---- object palette, object and band insertion
    // The palette's entries: memo, picture, subreport, system memo, the Draw and Other
    // categories, the line kinds and the shapes (once per process).
    static void RegisterPaletteObjects();
    // Builds the palette from the object registry and the band menu (start-up).
    void CreateObjectButtons();
    // Shows the palette entries the current page kind takes.
    void UpdateObjectButtons();
    // The surface tool of the tool button that is down; disarms the insertion tool.
    void SelectToolBClick(TObject* sender = nullptr);
    // A registry button or a category menu item (its tag is the registry index).
    void ObjectsButtonClick(TObject* sender);
    void ObjectBandBClick(TObject* sender = nullptr);
    // A band menu item: its tag is the band kind, plus 100 for a vertical band.
    void InsertBandClick(TObject* sender);
    void BandsPopupPopup(TObject* sender = nullptr);
    void AddChildMIClick(TObject* sender = nullptr);
    // The surface's insertion request: creates the object of the rectangle in its InsertInfo.
    void ObjectInserted(TObject* sender);
    // The height of a new band (a vertical band's width) in the current units.
    double DefaultBandHeight() const;
    // Where a new band goes while bands are placed freely: below the lowest one, on the grid.
    double NextBandTop() const;
    // Palette buttons in palette order; their tag is the registry index, 1000 for the tools.
    const std::vector<TToolButton*>& PaletteButtons() const { return paletteButtons_; }
    TToolButton *SelectToolB = nullptr, *HandToolB = nullptr, *ZoomToolB = nullptr,
                *TextToolB = nullptr, *FormatToolB = nullptr, *ObjectBandB = nullptr;
    TMenuItem* VerticalbandsMI = nullptr;
    // ---- Extra Tools
    // One button on ExtraToolsTB per wizard registered as a toolbar wizard, tagged with its
    // registry index (start-up; again it replaces the buttons it made before).
    void FillExtraTools();
    // Runs the wizard of the button's registry entry; what it made is one change.
    void ExtraToolClick(TObject* sender);
    // ---- editing the selected object
    // Opens the component editor registered for the first selected object (the surface's edit
    // request, the Edit command, after an insertion with EditAfterInsert); a change it reports
    // is recorded, and the surface takes the page's size again when the page was edited.
    void EditSelected();
    // ---- file, page and report commands
    // Opens a template; without a name through the host's OnLoadReport (useEvents) or the open
    // dialog. Every failure to read ends in a usable empty report.
    void OpenReport(const std::string& fileName, bool useEvents);
    // False when nothing was saved: dialog cancelled, host refused, the write failed (shown).
    bool SaveReport(bool saveAs, bool useEvents);
    // Newest last; at most 8, each under its absolute, canonical name, compared without regard
    // to case.
    void AddRecentFile(const std::string& fileName);
    const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
    // The window caption "Pagewright - " and the file title.
    void ShowWindowTitle();
    void MakeEmptyReport();
    // New Report's own part: the built-in template in place of the report, the window left
    // without a page (the command rebuilds it, and the surface then stacks the bands).
    void MakeNewReport();
    void ApplyNewReportDefaults();
    // The full names of the template files (or the host's list).
    void ListTemplates(TStrings& list);
    void NewReportCmdExecute(TObject* sender = nullptr);
    // The new-item dialog: a wizard or a template, after the question about unsaved changes.
    void NewItemCmdExecute(TObject* sender = nullptr);
    void OpenCmdExecute(TObject* sender = nullptr);
    void SaveCmdExecute(TObject* sender = nullptr);
    void SaveAsCmdExecute(TObject* sender = nullptr);
    void NewPageCmdExecute(TObject* sender = nullptr);
    void NewDialogCmdExecute(TObject* sender = nullptr);
    void DeletePageCmdExecute(TObject* sender = nullptr);
    void PreviewCmdExecute(TObject* sender = nullptr);
    void HelpContentsCmdExecute(TObject* sender = nullptr);
    void AboutCmdExecute(TObject* sender = nullptr);
    void RecentFileClick(TObject* sender);
    // The help topic HelpContentsCmd opened last (tests read it; the help viewer shows it).
    const std::string& LastHelpTopic() const { return lastHelpTopic_; }
    // The about box, shown modally; tests answer it here instead.
    std::function<void(TForm&)> AboutBoxHook;
    // Opens the about box's web and mail links; none: the desktop's handler.
    std::function<bool(const std::string&)> LinkOpener;
    TAction *ExitCmd = nullptr, *HelpContentsCmd = nullptr, *AboutCmd = nullptr;
    TMenuItem *SepMI11 = nullptr, *SepMI4 = nullptr;
    // ---- formatting toolbars, sample format and alignment palette
    // The text format new text objects take: that of the text object formatted last.
    class TSampleFormat {
    public:
        TSampleFormat();
        ~TSampleFormat();
        TSampleFormat(const TSampleFormat&) = delete;
        TSampleFormat& operator=(const TSampleFormat&) = delete;
        // A fresh sample; the designer component in effect gives its default font,
        // right-to-left reading and parent-font choice.
        void Reset();
        void ApplyTo(TpgwCustomMemoView& memo) const;
        void TakeFrom(const TpgwCustomMemoView& memo);
        TpgwMemoView& Memo() const { return *memo_; }

    private:
        std::unique_ptr<TpgwMemoView> memo_;
    };
    TSampleFormat& SampleFormat() const { return *sampleFormat_; }
    // The formatting command of the sender's tag, on every selected object that may be
    // modified; ends in one change notification.
    void ToolButtonClick(TObject* sender);
    // Open the colour and line selectors under their buttons.
    void FontColorBClick(TObject* sender);
    void FrameStyleBClick(TObject* sender);
    void HighlightBClick(TObject* sender = nullptr);
    void ColorSelected(TObject* selector);
    void FrameStyleSelected(TObject* selector);
    TColor LastColor() const { return lastColor_; }
    int LastFrameStyle() const { return lastFrameStyle_; }
    // StyleCB: "no style", then the report's styles in order.
    void FillStyleList();
    void AlignLeftsBClick(TObject* sender = nullptr);
    void AlignHorzCentersBClick(TObject* sender = nullptr);
    void AlignRightsBClick(TObject* sender = nullptr);
    void AlignTopsBClick(TObject* sender = nullptr);
    void AlignVertCentersBClick(TObject* sender = nullptr);
    void AlignBottomsBClick(TObject* sender = nullptr);
    void SpaceHorzBClick(TObject* sender = nullptr);
    void SpaceVertBClick(TObject* sender = nullptr);
    void CenterHorzBClick(TObject* sender = nullptr);
    void CenterVertBClick(TObject* sender = nullptr);
    void SameWidthBClick(TObject* sender = nullptr);
    void SameHeightBClick(TObject* sender = nullptr);
    // Stands in for the highlight editor, shown modally on the first object's highlight; true
    // on OK. Unset: the highlight dialog opens on the first object.
    std::function<bool(TpgwHighlight&)> HighlightEditorHook;
    TToolButton *AlignLeftsB = nullptr, *AlignHorzCentersB = nullptr, *AlignRightsB = nullptr,
                *AlignTopsB = nullptr, *AlignVertCentersB = nullptr, *AlignBottomsB = nullptr,
                *SpaceHorzB = nullptr, *SpaceVertB = nullptr, *CenterHorzB = nullptr,
                *CenterVertB = nullptr, *SameWidthB = nullptr, *SameHeightB = nullptr;
    TMenuItem *R0MI = nullptr, *R45MI = nullptr, *R90MI = nullptr, *R180MI = nullptr,
              *R270MI = nullptr;
    // ---- settings, layout, captions and language
    // Writes the settings to the report's settings store (never from the preview designer).
    void SaveSettings();
    // Reads them back; forceDefaults takes the built-in layout, positionOnly restores only
    // the window's own position.
    void RestoreSettings(bool forceDefaults, bool positionOnly);
    // Captions, hints and dialog filters from the designer string table.
    void LocalizeCaptions();
    // The View menu's language submenu, when language files exist.
    void CreateLanguageMenu();
    void LangSelectClick(TObject* sender);
    // The layout used when the store holds no settings: INI lines joined by ";".
    static const std::string& BuiltInLayout();
    const std::string& MemoFontName() const { return memoFontName_; }
    void SetMemoFontName(const std::string& value) { memoFontName_ = value; }
    int MemoFontSize() const { return memoFontSize_; }
    void SetMemoFontSize(int value) { memoFontSize_ = value; }
    bool UseObjectFont() const { return useObjectFont_; }
    void SetUseObjectFont(bool value) { useObjectFont_ = value; }
    bool EditAfterInsert() const { return editAfterInsert_; }
    void SetEditAfterInsert(bool value) { editAfterInsert_ = value; }
    bool LocalizedOI() const { return localizedOI_; }
    // The recent files as stored, oldest first (the menu shows them newest first).
    std::vector<std::string>& RecentFileList() { return recentFiles_; }
    TMenuItem* LanguageMenu = nullptr;
    // ---- script page and debugger
    void LangCBClick(TObject* sender = nullptr);
    void OpenScriptBClick(TObject* sender = nullptr);
    void SaveScriptBClick(TObject* sender = nullptr);
    // Runs the report under the debugger, or continues a paused run; the sender says which
    // button (StepScriptB steps, RunScriptB without breakpoints runs freely, none runs to a
    // temporary breakpoint).
    void RunScriptBClick(TObject* sender);
    void StepScriptBClick(TObject* sender = nullptr);
    void RunToCursorBClick(TObject* sender = nullptr);
    void StopScriptBClick(TObject* sender = nullptr);
    void EvaluateBClick(TObject* sender = nullptr);
    void BreakPointBClick(TObject* sender = nullptr);
    void UpdateCodeSyntax();
    void CodeChanged(TObject* sender = nullptr);
    void ShowCaretPosition(TObject* sender = nullptr);
    // Fills list with the completion entries of a dotted name (object slot: the entry's kind);
    // an unresolved name leaves list as it was.
    void CompleteCode(const std::string& text, TStrings& list);
    void CodeDragOver(TObject* sender, TObject* source, int x, int y, TDragState state,
                      bool& accept);
    void CodeDragDrop(TObject* sender, TObject* source, int x, int y);
    void DataTreeDblClick(TObject* sender = nullptr);
    // The script's hook before each statement: pauses at breakpoints and while stepping.
    void ScriptRunLine(const std::string& position);
    void MarkExecutableLines();
    void RefreshWatches();
    bool ScriptPaused() const { return scriptPaused_; }
    bool ScriptStepping() const { return scriptStepping_; }
    // The debugger's preview of the report; the default is the preview command's run, which
    // puts the report back as it was. Tests put their own run here.
    std::function<void()> DebugPreviewHook;
    // Shows the evaluate window modally; tests look at it here instead.
    std::function<void(TpgwEvaluateForm&)> EvaluateDialogHook;
    // The script dialogs' filter index and default extension for the report's language.
    int ScriptFilterIndex() const { return scriptFilterIndex_; }
    const std::string& ScriptDefaultExt() const { return scriptDefaultExt_; }
    TLabel* LangL = nullptr;
    TComboBox* LangCB = nullptr;
    TToolButton *OpenScriptB = nullptr, *SaveScriptB = nullptr, *RunScriptB = nullptr,
                *StepScriptB = nullptr, *RunToCursorB = nullptr, *StopScriptB = nullptr,
                *EvaluateB = nullptr, *BreakPointB = nullptr;
    // ---- page settings
    // Opens the page options on the current report page; OK is one undo step and the surface
    // takes the page's new size.
    void PageSettingsCmdExecute(TObject* sender = nullptr);

    // ---- report data dialog (designer_form_reportdata.cpp)
    // The report's data sets (or its connection) through the report-data dialog; OK records
    // the change and refreshes the data tree.
    void ReportDataCmdExecute(TObject* sender = nullptr);

    // ---- designer options and report settings
    void SetDropFields(bool value) { dropFields_ = value; }
    void SetTemplateDir(const std::string& value) { templateDir_ = value; }
    // The options dialog; OK applies its settings and writes them to the settings store.
    void OptionsCmdExecute(TObject* sender = nullptr);
    // The report settings dialog; OK is one undo step.
    void ReportOptionsCmdExecute(TObject* sender = nullptr);

    // ---- expression, variables and style editors
    void VariablesCmdExecute(TObject* sender = nullptr);
    void ReportStylesCmdExecute(TObject* sender = nullptr);
    // Runs in place of the modal loop of the expression, variables and style editors (the
    // dialog's ModalResult is the answer); tests drive the dialogs here.
    std::function<void(TForm&)> EditorDialogHook;
    TModalResult RunEditorDialog(TForm& dialog);

    // ---- the form's controls (names of the form resource)
    TMainMenu* MainMenu = nullptr;
    TMenuItem *FileMenu = nullptr, *EditMenu = nullptr, *ReportMenu = nullptr, *ViewMenu = nullptr,
              *HelpMenu = nullptr, *ToolsMI = nullptr, *ConnectionsMI = nullptr, *UndoMI = nullptr,
              *RedoMI = nullptr;
    TStatusBar* StatusBar = nullptr;
    TControlBar *DockTop = nullptr, *DockBottom = nullptr;
    TToolBar *StandardTB = nullptr, *TextTB = nullptr, *FrameTB = nullptr, *AlignTB = nullptr,
             *ExtraToolsTB = nullptr, *ObjectsTB1 = nullptr, *CodeTB = nullptr;
    TpgwDockSite *LeftDockSite1 = nullptr, *LeftDockSite2 = nullptr, *RightDockSite = nullptr,
                 *CodeDockSite = nullptr;
    TPanel *BackPanel = nullptr, *TabPanel = nullptr, *ScrollBoxPanel = nullptr,
           *CodePanel = nullptr;
    TpgwScrollBox* ScrollBox = nullptr;
    TpgwRuler *LeftRuler = nullptr, *TopRuler = nullptr;
    TTabControl* PageTabs = nullptr;
    TpgwSyntaxMemo* CodeWindow = nullptr;
    TDesignerWorkspace* Workspace = nullptr;
    TpgwObjectInspector* Inspector = nullptr;
    TpgwDataTreeForm* DataTree = nullptr;
    TpgwReportTreeForm* ReportTree = nullptr;
    TpgwWatchForm* WatchList = nullptr;
    TPopupMenu *PagePopup = nullptr, *TabPopup = nullptr, *BandsPopup = nullptr,
               *RotationPopup = nullptr, *ObjectsPopup = nullptr, *DMPPopup = nullptr;
    TTimer* Timer = nullptr;
    // The commands this window runs itself; the edit, file, view and report commands of the
    // later steps join the same owner.
    TAction *UndoCmd = nullptr, *RedoCmd = nullptr, *SaveCmd = nullptr, *SaveAsCmd = nullptr,
            *NewReportCmd = nullptr, *NewItemCmd = nullptr, *NewPageCmd = nullptr,
            *NewDialogCmd = nullptr, *DeletePageCmd = nullptr, *OpenCmd = nullptr,
            *ReportOptionsCmd = nullptr, *ReportStylesCmd = nullptr, *ReportDataCmd = nullptr,
            *VariablesCmd = nullptr, *PreviewCmd = nullptr, *InspectorTBCmd = nullptr,
            *PageSettingsCmd = nullptr;
    std::vector<TAction*> ActionList;

protected:
    void DoShow();
    void DoClose(TCloseAction& action) override;
    // A modal window minimised by the window manager takes the whole program down with it.
    void SystemWindowStateChanged(TWindowState before) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void createControls();
    void createSurfaceEditorTabs();
    void createToolWindows();
    void initialState();
    void releaseInitialState();
    void enableByRestrictions();
    TAction* newAction(const char* name, const char* caption, TShortCut shortCut = 0);
    bool runShortCut(std::uint16_t key, TShiftState shift);
    void showTab(int tab);
    // The tabs' captions, one per page, leaving the page shown and its selection alone.
    void fillPageTabs();
    void syncBaseLists();
    void takeBaseSelection();
    void dialogKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void dialogBoundsChanged();
    void rememberScroll(int& h, int& v) const;
    void restoreScroll(int h, int v);
    void alignReportPages();
    TpgwComponent* snapshotRoot() const;
    // AddRecentFile's list part, without the menu and the cut to 8 (a stored list is read whole).
    void rememberRecentFile(const std::string& fileName);

    TpgwObjectList pageObjects_;
    TpgwObjectList selection_;
    std::unique_ptr<TpgwPictureCache> pictureCache_;
    std::unique_ptr<TpgwUndoBuffer> undoBuffer_;
    std::unique_ptr<TpgwClipboard> clipboard_;
    std::unique_ptr<TpgwDesigner> previewComponent_;
    // The designer component in effect before the preview designer made its own, watched so
    // that it is put back only while it exists.
    TpgwDesigner* rememberedComponent_ = nullptr;
    std::array<std::string, 256> tabScroll_{};
    std::vector<std::pair<TShortCut, TAction*>> shortCuts_;
    TpgwDialogForm* dialogForm_ = nullptr;
    TObject* notificationSource_ = nullptr;
    int selectionLock_ = 0;
    double scale_ = 1;
    std::string defaultExt_;
    std::string templateDir_;
    // The settings' read defaults; reading and writing the settings store joins later.
    bool dropFields_ = true;
    bool showStartup_ = true;
    TColor workspaceColor_ = clWindow;
    double gridSizeDialog_ = 4;
    int bandsGap_ = 4;
    bool scriptRunning_ = false;
    bool tabDragArmed_ = false;
    bool copyingDialogBounds_ = false;
    // Set while a step made of several commands runs: the commands' own records are no steps
    // of their own; the step records once when it is done.
    bool holdingSnapshots_ = false;
    // After a save: the window shows the report unmodified, recording no step.
    void noteSaved();
    bool startupDone_ = false;
    bool released_ = false;

    // ---- edit commands, command states, context menu and find/replace
    void createEditControls();
    bool editKeyDown(std::uint16_t key, TShiftState shift);
    // Ctrl+C, V, X and A in a designed dialog window, which has no menu.
    TAction* dialogEditAction(std::uint16_t key) const;
    void syncFormatControls();
    void syncStatusText();
    void runSearch();
    bool searchPage(bool& replaceAll);
    bool searchCode(bool& replaceAll);
    bool confirmReplace(bool& replaceAll);
    void showSearchDialog(bool replace);
    std::string searchText_;
    std::string replaceText_;
    bool searchCase_ = false;
    bool searchReplace_ = false;
    int searchPos_ = 0;
    bool controlsUpdating_ = false;
    // ---- view settings, status bar and tool-window toggles
    void createViewControls();
    // The standard toolbar in its order: file and page commands, clipboard, undo, grouping,
    // grid, zoom.
    void createStandardToolbar();
    void applyViewSettings();
    void toggleToolWindow(TCustomForm* tool, TAction* command);
    void toggleToolBar(TToolBar* bar, TAction* command);
    void deleteGuides();
    void syncMenuChecks();
    int units_ = 0;
    int savedUnits_ = 0;
    double gridSizeCM_ = 0.1;
    double gridSizeInch_ = 0.1;
    double gridSizePixels_ = 4;
    bool showGrid_ = true;
    bool gridAlign_ = true;
    bool showRulers_ = true;
    bool showGuides_ = true;
    TColor toolsColor_ = clWindow;
    std::string positionText_, sizeText_, scaleText_;
    bool unitsPanelPressed_ = false;
    // The View menu's items and the commands they run.
    std::vector<std::pair<TAction*, TMenuItem*>> viewItems_;
    // Every menu item that runs a command: items hold no link to it, so they take its caption
    // again when the captions change (a language switch).
    std::vector<std::pair<TAction*, TMenuItem*>> commandItems_;
    // Shows on every command item whether its command can run now (menus call it as they open).
    void syncCommandItems();
    // The application's hint handler before the window took it; given back when it goes.
    TNotifyEvent previousOnHint_;
    bool hintHooked_ = false;

    // ---- object palette, object and band insertion
    TToolButton* paletteButton(int tag, int imageIndex, const std::string& hint);
    void raiseOtherPaletteSide(TObject* sender);
    void pressSelectTool();
    TpgwComponent* insertBand(int tag);
    std::vector<TToolButton*> paletteButtons_;
    // Image indexes given to registry entries that brought their own bitmap, by registry index.
    std::vector<int> paletteImages_;
    std::vector<TToolButton*> extraToolButtons_;
    // ---- file, page and report commands
    void createFileControls();
    bool confirmDiscard(bool useEvents);
    // LangCB, the editor's syntax and the script dialogs follow the report's language.
    void showScriptLanguage();
    // The preview run from inside the designer, the debugger's too: afterwards the report is as
    // before and the tabs are rebuilt on the page of returnIndex (-1 the code page).
    void previewReport(int returnIndex);
    std::vector<std::string> recentFiles_;
    std::string lastHelpTopic_;
    // ---- formatting toolbars, sample format and alignment palette
    void createFormatControls();
    void formatObject(TpgwComponent* c, int tag, TObject* sender, const TFont* chosenFont,
                      int fontSize, double frameWidth);
    // Runs step(reference, object) on the selected objects after the first that the restriction
    // leaves alone, then notifies; nothing with fewer than two selected.
    using TAlignStep = std::function<void(TpgwComponent&, TpgwComponent&)>;
    void alignEach(int restriction, const TAlignStep& step);
    void spaceEvenly(bool horizontal);
    // NotifyChanged with the window as the source, which leaves the command states alone (a
    // multiple selection would pop the toggles up); the undo commands still follow.
    void noteFormatted();
    void centerInParent(bool horizontal);
    std::unique_ptr<TSampleFormat> sampleFormat_;
    TColor lastColor_ = 0;
    int lastFrameStyle_ = 0;
    // ---- settings, layout, captions and language
    void readSettings(TCustomIniFile& store, bool positionOnly);
    void writeSettings(TCustomIniFile& store);
    // Gives the tool windows their resource names unless another designer holds them.
    bool nameToolWindows();
    std::string memoFontName_ = "Arial";
    int memoFontSize_ = 10;
    bool useObjectFont_ = true;
    bool editAfterInsert_ = false;
    bool localizedOI_ = false;
    // ---- script page and debugger
    void createCodeControls();
    // The code editor's and the data tree's events, once they exist.
    void connectCodeWindow();
    bool debugKeyDown(std::uint16_t key, TShiftState shift);
    // While a run is in progress the commands that would free what it uses are off.
    void syncRunCommands();
    void insertIntoCode(const std::string& text);
    bool scriptPaused_ = false;
    bool scriptStepping_ = false;
    bool scriptFirstStop_ = false;
    int scriptFilterIndex_ = 5;
    std::string scriptDefaultExt_;
};

// ---- file, page and report commands
// A further format the designer's save dialog offers, as its last entry; none by default and
// nothing in the designer sets one. The report's own file name is left as it was.
struct TpgwSaveFormat {
    // "Description|mask" as a file dialog takes it.
    std::string Filter;
    std::function<void(TpgwReport* report, const std::string& fileName)> Save;
};
TpgwSaveFormat*& SaveFormatHook();

// The list of named connections the Connections... command opens on the designer's report,
// owned by the window. The database dialogs install it (the designer does not stand on the
// database layer); without it the command stays off.
using TpgwConnectionsEditor = std::function<void(TpgwReport& report, TComponent* owner)>;
TpgwConnectionsEditor& ConnectionsEditorHook();

// The keys an edit box acts on with its text: caret moves, deleting, and the clipboard, select
// all and undo chords. They belong to a focused box rather than to the designer's commands.
bool IsTextEditingKey(std::uint16_t key, TShiftState shift);

// Installs TpgwDesignerForm as the window reports open their designer in (once per process).
void RegisterDesignerForm();
