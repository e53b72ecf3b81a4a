// The designer window's Edit menu: clipboard, delete, select all, group, z-order, the page's
// context menu, find and replace, and the states of the commands and formatting controls that
// follow the selection.

#include <algorithm>
#include <memory>

#include "designer/designer_clipboard.h"
#include "designer/designer_form.h"
#include "designer/designer_form_p.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/tab_order_editor.h"
#include "designer/surface/report_workspace.h"
#include "designer/undo_buffer.h"
#include "engine/search_dialog.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"

using dialog_build::text;

namespace {

constexpr std::uint16_t kKeyF3 = 114;
constexpr std::size_t kStatusTextLength = 128;

class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = old_; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

// The dot-matrix font style of a dot-matrix text object, line or page; none for others.
TpgwDMPFontStyles dotMatrixStyle(const TpgwComponent* c) {
    if (auto* memo = dynamic_cast<const TpgwDMPMemoView*>(c)) return memo->FontStyle();
    if (auto* line = dynamic_cast<const TpgwDMPLineView*>(c)) return line->FontStyle();
    if (auto* page = dynamic_cast<const TpgwDMPPage*>(c)) return page->FontStyle();
    return 0;
}

// A tool button that is off is also up.
void enableButton(TToolButton* button, bool enabled) {
    button->SetEnabled(enabled);
    if (!enabled) button->SetDown(false);
}

// Byte offsets of a UTF-8 text's code points.
bool charStart(std::string_view s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

std::size_t findText(std::string_view haystack, std::string_view needle, bool matchCase,
                     std::size_t from) {
    if (needle.empty()) return std::string_view::npos;
    if (matchCase) return haystack.find(needle, from);
    const std::string upper = AnsiUpperCase(needle);
    for (std::size_t i = from; i < haystack.size(); ++i) {
        if (!charStart(haystack, i)) continue;
        // Upper-casing may change a text's byte length: the candidate grows code point by code
        // point until its upper case is as long as the needle's.
        for (std::size_t end = i + 1; end <= haystack.size(); ++end) {
            if (end < haystack.size() && !charStart(haystack, end)) continue;
            const std::string candidate = AnsiUpperCase(haystack.substr(i, end - i));
            if (candidate.size() > upper.size()) break;
            if (candidate == upper) return i;
            if (candidate.size() == upper.size()) break;
        }
    }
    return std::string_view::npos;
}

// The length of the match findText found at pos.
std::size_t matchLength(std::string_view haystack, std::string_view needle, bool matchCase,
                        std::size_t pos) {
    if (matchCase) return needle.size();
    const std::string upper = AnsiUpperCase(needle);
    for (std::size_t end = pos + 1; end <= haystack.size(); ++end) {
        if (end < haystack.size() && !charStart(haystack, end)) continue;
        if (AnsiUpperCase(haystack.substr(pos, end - pos)) == upper) return end - pos;
    }
    return needle.size();
}

// Replaces every occurrence; the search goes on after each inserted text, so a replacement that
// contains the search text is not searched again.
std::string ReplaceAllText(std::string_view source, std::string_view search,
                           std::string_view replacement, bool matchCase) {
    std::string result;
    std::size_t from = 0;
    while (true) {
        const std::size_t pos = findText(source, search, matchCase, from);
        if (pos == std::string_view::npos) break;
        result.append(source.substr(from, pos - from));
        result.append(replacement);
        from = pos + matchLength(source, search, matchCase, pos);
    }
    result.append(source.substr(std::min(from, source.size())));
    return result;
}

bool ContainsText(std::string_view source, std::string_view search, bool matchCase) {
    return findText(source, search, matchCase, 0) != std::string_view::npos;
}

} // namespace

// ---- controls ----------------------------------------------------------------------------------

void TpgwDesignerForm::createEditControls() {
    CutCmd = newAction("CutCmd", "Cut", scCtrl | 'X');
    CopyCmd = newAction("CopyCmd", "Copy", scCtrl | 'C');
    PasteCmd = newAction("PasteCmd", "Paste", scCtrl | 'V');
    PasteCmd->SetEnabled(false);
    DeleteCmd = newAction("DeleteCmd", "Delete");
    SelectAllCmd = newAction("SelectAllCmd", "Select All", scCtrl | 'A');
    EditCmd = newAction("EditCmd", "Edit...");
    GroupCmd = newAction("GroupCmd", "Group");
    UngroupCmd = newAction("UngroupCmd", "Ungroup");
    BringToFrontCmd = newAction("BringToFrontCmd", "Bring to Front");
    SendToBackCmd = newAction("SendToBackCmd", "Send to Back");
    FindCmd = newAction("FindCmd", "Find...", scCtrl | 'F');
    ReplaceCmd = newAction("ReplaceCmd", "Replace...", scCtrl | 'R');
    FindNextCmd = newAction("FindNextCmd", "Find Next", kKeyF3);
    FindNextCmd->SetEnabled(false);
    CutCmd->OnExecute = [this](TObject* s) { CutCmdExecute(s); };
    CopyCmd->OnExecute = [this](TObject* s) { CopyCmdExecute(s); };
    PasteCmd->OnExecute = [this](TObject* s) { PasteCmdExecute(s); };
    DeleteCmd->OnExecute = [this](TObject* s) { DeleteCmdExecute(s); };
    SelectAllCmd->OnExecute = [this](TObject* s) { SelectAllCmdExecute(s); };
    EditCmd->OnExecute = [this](TObject* s) { EditCmdExecute(s); };
    GroupCmd->OnExecute = [this](TObject* s) { GroupCmdExecute(s); };
    UngroupCmd->OnExecute = [this](TObject* s) { UngroupCmdExecute(s); };
    BringToFrontCmd->OnExecute = [this](TObject* s) { BringToFrontCmdExecute(s); };
    SendToBackCmd->OnExecute = [this](TObject* s) { SendToBackCmdExecute(s); };
    FindCmd->OnExecute = [this](TObject* s) { FindCmdExecute(s); };
    ReplaceCmd->OnExecute = [this](TObject* s) { ReplaceCmdExecute(s); };
    FindNextCmd->OnExecute = [this](TObject* s) { FindNextCmdExecute(s); };

    auto menuItem = [this](TMenuItem* parent, const char* name, const std::string& caption,
                           TAction* action) {
        auto* item = new TMenuItem(this);
        if (name) item->SetName(name);
        item->SetCaption(caption);
        if (action) {
            item->OnClick = [action](TObject*) {
                if (action->Enabled()) action->Execute();
            };
            commandItems_.emplace_back(action, item);
        }
        parent->Add(item);
        return item;
    };
    menuItem(EditMenu, nullptr, "-", nullptr);
    for (TAction* action : {CutCmd, CopyCmd, PasteCmd, DeleteCmd, SelectAllCmd})
        menuItem(EditMenu, nullptr, action->Caption(), action);
    menuItem(EditMenu, nullptr, "-", nullptr);
    for (TAction* action : {EditCmd, GroupCmd, UngroupCmd, BringToFrontCmd, SendToBackCmd})
        menuItem(EditMenu, nullptr, action->Caption(), action);
    menuItem(EditMenu, nullptr, "-", nullptr);
    for (TAction* action : {FindCmd, ReplaceCmd, FindNextCmd})
        menuItem(EditMenu, nullptr, action->Caption(), action);

    // The page's context menu; the component editor's items go between SepMI12 and SepMI8.
    TMenuItem* items = PagePopup->Items();
    EditMI1 = menuItem(items, "EditMI1", "Edit...", EditCmd);
    AddChildMI = menuItem(items, "AddChildMI", "Add child band", nullptr);
    SepMI12 = menuItem(items, "SepMI12", "-", nullptr);
    SepMI8 = menuItem(items, "SepMI8", "-", nullptr);
    for (TAction* action : {CutCmd, CopyCmd, PasteCmd, DeleteCmd, SelectAllCmd})
        menuItem(items, nullptr, action->Caption(), action);
    menuItem(items, nullptr, "-", nullptr);
    menuItem(items, nullptr, BringToFrontCmd->Caption(), BringToFrontCmd);
    menuItem(items, nullptr, SendToBackCmd->Caption(), SendToBackCmd);
    TabOrderMI = menuItem(items, "TabOrderMI", "Tab Order...", nullptr);
    TabOrderMI->OnClick = [this](TObject* s) { TabOrderMIClick(s); };
    PagePopup->OnPopup = [this](TObject* s) { PagePopupPopup(s); };

    // The dot-matrix font menu of FontB.
    TMenuItem** dmp[] = {&BoldMI,      &ItalicMI, &UnderlineMI, &SuperScriptMI, &SubScriptMI,
                         &CondensedMI, &WideMI,   &N12cpiMI,    &N15cpiMI};
    const char* dmpNames[] = {"BoldMI",        "ItalicMI",    "UnderlineMI",
                              "SuperScriptMI", "SubScriptMI", "CondensedMI",
                              "WideMI",        "N12cpiMI",    "N15cpiMI"};
    for (std::size_t i = 0; i < std::size(dmp); ++i)
        *dmp[i] = menuItem(DMPPopup->Items(), dmpNames[i], dmpNames[i], nullptr);

    // The formatting controls; the formatting toolbars give them their commands.
    auto combo = [this](const char* name, TToolBar* bar, int width) {
        auto* box = new TComboBox(this);
        box->SetName(name);
        box->SetWidth(width);
        bar->AddControl(box);
        return box;
    };
    auto button = [this](const char* name, TToolBar* bar, TToolButtonStyle style = tbsCheck) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetStyle(style);
        if (style == tbsCheck) b->SetAllowAllUp(true);
        bar->AddButton(b);
        return b;
    };
    StyleCB = combo("StyleCB", TextTB, 120);
    StyleCB->Items().Add(text("dsNoStyle"));
    FontNameCB = combo("FontNameCB", TextTB, 120);
    FontSizeCB = combo("FontSizeCB", TextTB, 40);
    BoldB = button("BoldB", TextTB);
    ItalicB = button("ItalicB", TextTB);
    UnderlineB = button("UnderlineB", TextTB);
    FontColorB = button("FontColorB", TextTB, tbsDropDown);
    FontB = button("FontB", TextTB, tbsDropDown);
    HighlightB = button("HighlightB", TextTB, tbsButton);
    RotateB = button("RotateB", TextTB, tbsDropDown);
    TextAlignLeftB = button("TextAlignLeftB", TextTB);
    TextAlignCenterB = button("TextAlignCenterB", TextTB);
    TextAlignRightB = button("TextAlignRightB", TextTB);
    TextAlignBlockB = button("TextAlignBlockB", TextTB);
    TextAlignTopB = button("TextAlignTopB", TextTB);
    TextAlignMiddleB = button("TextAlignMiddleB", TextTB);
    TextAlignBottomB = button("TextAlignBottomB", TextTB);
    FrameTopB = button("FrameTopB", FrameTB);
    FrameBottomB = button("FrameBottomB", FrameTB);
    FrameLeftB = button("FrameLeftB", FrameTB);
    FrameRightB = button("FrameRightB", FrameTB);
    FrameAllB = button("FrameAllB", FrameTB, tbsButton);
    FrameNoB = button("FrameNoB", FrameTB, tbsButton);
    ShadowB = button("ShadowB", FrameTB);
    FillColorB = button("FillColorB", FrameTB, tbsDropDown);
    FrameColorB = button("FrameColorB", FrameTB, tbsDropDown);
    FrameStyleB = button("FrameStyleB", FrameTB, tbsDropDown);
    FrameWidthCB = combo("FrameWidthCB", FrameTB, 40);
    SetToGridB = button("SetToGridB", AlignTB, tbsButton);
    for (const auto& [b, image] : std::initializer_list<std::pair<TToolButton*, int>>{
             {BoldB, diBold},
             {ItalicB, diItalic},
             {UnderlineB, diUnderline},
             {FontColorB, diFontColor},
             {FontB, diFont},
             {HighlightB, diHighlight},
             {RotateB, diRotate},
             {TextAlignLeftB, diTextAlignLeft},
             {TextAlignCenterB, diTextAlignCenter},
             {TextAlignRightB, diTextAlignRight},
             {TextAlignBlockB, diTextAlignBlock},
             {TextAlignTopB, diTextAlignTop},
             {TextAlignMiddleB, diTextAlignMiddle},
             {TextAlignBottomB, diTextAlignBottom},
             {FrameTopB, diFrameTop},
             {FrameBottomB, diFrameBottom},
             {FrameLeftB, diFrameLeft},
             {FrameRightB, diFrameRight},
             {FrameAllB, diFrameAll},
             {FrameNoB, diFrameNo},
             {ShadowB, diShadow},
             {FillColorB, diFillColor},
             {FrameColorB, diFrameColor},
             {FrameStyleB, diFrameStyle},
             {SetToGridB, diSetToGrid}})
        b->SetImageIndex(image);
    // The commands' pictures go to the buttons and menu items made from them.
    for (const auto& [action, image] : std::initializer_list<std::pair<TAction*, int>>{
             {NewReportCmd, diNew},
             {OpenCmd, diOpen},
             {SaveCmd, diSave},
             {PreviewCmd, diPreview},
             {NewPageCmd, diNewPage},
             {NewDialogCmd, diNewDialog},
             {DeletePageCmd, diDeletePage},
             {PageSettingsCmd, diPageSettings},
             {VariablesCmd, diVariable},
             {CutCmd, diCut},
             {CopyCmd, diCopy},
             {PasteCmd, diPaste},
             {UndoCmd, diUndo},
             {RedoCmd, diRedo},
             {GroupCmd, diGroup},
             {UngroupCmd, diUngroup},
             {DeleteCmd, diDelete},
             {SelectAllCmd, diSelectAll},
             {EditCmd, diEdit},
             {BringToFrontCmd, diBringToFront},
             {SendToBackCmd, diSendToBack},
             {FindCmd, diFind},
             {ReplaceCmd, diReplace}})
        if (action) action->SetImageIndex(image);

    Timer->SetOnTimer([this](TObject*) { UpdatePasteState(); });
}

bool TpgwDesignerForm::editKeyDown(std::uint16_t key, TShiftState shift) {
    constexpr TShiftState kMods = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    const TShiftState mods = shift & kMods;
    if (InspectorEditing()) {
        // The inspector's edit box keeps its own editing keys: the designer's Select All or
        // Undo would act on the objects, and the next Enter would set the value on all of them.
        if (mods != ShiftBit(ssCtrl) || (key != 'A' && key != 'Z')) return false;
        TEdit& edit = *Inspector->Edit1;
        if (key == 'A')
            edit.SelectAll();
        else
            edit.Undo();
        return true;
    }
    if (!Page()) return false;
    TAction* action = nullptr;
    if (key == VK_INSERT && mods == ShiftBit(ssShift)) action = PasteCmd;
    if (key == VK_INSERT && mods == ShiftBit(ssCtrl)) action = CopyCmd;
    if (key == VK_DELETE && mods == ShiftBit(ssShift)) action = CutCmd;
    if (!action) return false;
    if (action->Enabled()) action->Execute();
    return true;
}

TAction* TpgwDesignerForm::dialogEditAction(std::uint16_t key) const {
    switch (key) {
    case 'C':
        return CopyCmd;
    case 'V':
        return PasteCmd;
    case 'X':
        return CutCmd;
    case 'A':
        return SelectAllCmd;
    default:
        return nullptr;
    }
}

// ---- command states ----------------------------------------------------------------------------

void TpgwDesignerForm::syncFormatControls() {
    const std::size_t n = selection_.size();
    TpgwComponent* first = n > 0 ? selection_.front() : nullptr;
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(first);
    const std::vector<TToolButton*> toggles = {
        BoldB,           ItalicB,         UnderlineB,    TextAlignLeftB,   TextAlignCenterB,
        TextAlignRightB, TextAlignBlockB, TextAlignTopB, TextAlignMiddleB, TextAlignBottomB,
        FrameTopB,       FrameBottomB,    FrameLeftB,    FrameRightB,      ShadowB};
    if (n == 1) {
        if (TFont* font = first->Font()) {
            FontNameCB->SetText(font->Name());
            FontSizeCB->SetText(std::to_string(font->Size()));
            BoldB->SetDown(font->Style().Contains(fsBold));
            ItalicB->SetDown(font->Style().Contains(fsItalic));
            UnderlineB->SetDown(font->Style().Contains(fsUnderline));
        }
        if (memo) {
            TextAlignLeftB->SetDown(memo->HAlign() == haLeft);
            TextAlignCenterB->SetDown(memo->HAlign() == haCenter);
            TextAlignRightB->SetDown(memo->HAlign() == haRight);
            TextAlignBlockB->SetDown(memo->HAlign() == haBlock);
            TextAlignTopB->SetDown(memo->VAlign() == vaTop);
            TextAlignMiddleB->SetDown(memo->VAlign() == vaCenter);
            TextAlignBottomB->SetDown(memo->VAlign() == vaBottom);
            if (!isDotMatrixText(memo)) {
                if (memo->Style().empty())
                    StyleCB->SetItemIndex(0);
                else
                    StyleCB->SetText(memo->Style());
            }
        }
        if (TpgwFrame* frame = frameOf(first)) {
            FrameTopB->SetDown(frame->Typ() & FrameSide(ftTop));
            FrameBottomB->SetDown(frame->Typ() & FrameSide(ftBottom));
            FrameLeftB->SetDown(frame->Typ() & FrameSide(ftLeft));
            FrameRightB->SetDown(frame->Typ() & FrameSide(ftRight));
            ShadowB->SetDown(frame->DropShadow());
            FrameWidthCB->SetText(FloatToStr(frame->Width()));
        }
    } else {
        for (TComboBox* box : {FontNameCB, FontSizeCB, FrameWidthCB})
            box->SetText("");
        for (TToolButton* b : toggles)
            b->SetDown(false);
    }

    const bool pageShown = Page() != nullptr;
    const bool dmpPage = dynamic_cast<TpgwDMPPage*>(Page()) != nullptr;
    const bool firstDmpPage = dynamic_cast<TpgwDMPPage*>(first) != nullptr;
    const bool many = n > 1;
    auto publishes = [first](const char* name) { return first && IsPublishedProp(*first, name); };
    const bool hasFont = publishes("Font") && !firstDmpPage && pageShown;
    const bool hasFrame = publishes("Frame") && pageShown;
    const bool isText = memo && pageShown;
    const bool dmpKind =
        pageShown && (isDotMatrixText(first) || dynamic_cast<TpgwDMPLineView*>(first) ||
                      dynamic_cast<TpgwDMPCommand*>(first) || firstDmpPage);

    const bool fontOn = (hasFont || many) && !dmpPage;
    FontNameCB->SetEnabled(fontOn);
    FontSizeCB->SetEnabled(fontOn);
    for (TToolButton* b : {BoldB, ItalicB, UnderlineB, FontColorB})
        enableButton(b, fontOn);
    enableButton(FontB, hasFont || dmpKind || many);
    for (TToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB,
                           TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
        enableButton(b, isText || many);
    StyleCB->SetEnabled((isText || many) && !dmpPage);
    enableButton(HighlightB, (isText || many) && !dmpPage);
    enableButton(RotateB, (isText || many) && !dmpPage);
    const bool lineOrShape =
        dynamic_cast<TpgwCustomLineView*>(first) || dynamic_cast<TpgwShapeView*>(first);
    const bool frameLines = (hasFrame && !lineOrShape && !firstDmpPage) || many;
    for (TToolButton* b :
         {FrameTopB, FrameBottomB, FrameLeftB, FrameRightB, FrameAllB, FrameNoB, ShadowB})
        enableButton(b, frameLines);
    const bool frameLook = ((hasFrame && !firstDmpPage) || many) && !dmpPage;
    enableButton(FrameColorB, frameLook);
    enableButton(FrameStyleB, frameLook);
    FrameWidthCB->SetEnabled(frameLook);
    enableButton(FillColorB, publishes("Color") && !firstDmpPage && pageShown && !dmpPage);

    // In a dot-matrix report the font button offers the printer's font styles.
    const bool dmpReport = Report() && Report()->DotMatrixReport();
    if (dmpReport) {
        FontB->SetDropdownMenu(DMPPopup);
        FontB->OnClick = nullptr;
    } else {
        FontB->SetDropdownMenu(nullptr);
        FontB->OnClick = [this](TObject* s) { ToolButtonClick(s); };
    }
    const TpgwDMPFontStyles dmpStyle = dotMatrixStyle(first);
    TMenuItem* dmpItems[] = {BoldMI,      ItalicMI, UnderlineMI, SuperScriptMI, SubScriptMI,
                             CondensedMI, WideMI,   N12cpiMI,    N15cpiMI};
    for (std::size_t i = 0; i < std::size(dmpItems); ++i)
        dmpItems[i]->SetChecked(dmpStyle & DMPStyle(static_cast<TpgwDMPFontStyle>(i)));
}

void TpgwDesignerForm::syncStatusText() {
    std::string status;
    if (selection_.size() == 1) {
        TpgwComponent* c = selection_.front();
        status = c->Name();
        auto* view = dynamic_cast<TpgwView*>(c);
        if (view && view->HasDataField()) {
            status += ": " + view->DataSet()->UserName() + ".\"" + view->DataField() + "\"";
        } else if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(c)) {
            std::string body = memo->Text();
            if (body.size() > kStatusTextLength) {
                // Characters, not bytes: the cut never splits a character.
                std::size_t bytes = 0, chars = 0;
                while (bytes < body.size() && chars < kStatusTextLength) {
                    ++bytes;
                    while (bytes < body.size() && !charStart(body, bytes))
                        ++bytes;
                    ++chars;
                }
                body.resize(bytes);
            }
            status += ": " + body;
        }
        if (auto* band = dynamic_cast<TpgwDataBand*>(c); band && band->DataSet())
            status += ": " + band->DataSet()->UserName();
        else if (auto* group = dynamic_cast<TpgwGroupHeader*>(c))
            status += ": " + group->Condition();
    }
    StatusBar->Panels()->Items(2)->SetText(status);
}

void TpgwDesignerForm::SyncCommandStates() {
    if (!undoBuffer_) return;
    TFlagScope updating(controlsUpdating_);
    syncFormatControls();

    const std::size_t n = selection_.size();
    TpgwComponent* first = n > 0 ? selection_.front() : nullptr;
    TpgwComponent* page = Page();
    TpgwReport* report = Report();
    const bool reportPage = dynamic_cast<TpgwReportPage*>(page) != nullptr;
    // A floating paste is a change not yet recorded: Undo puts it down and takes it back.
    UndoCmd->SetEnabled(undoBuffer_->UndoDepth() > 1 || (Workspace && Workspace->Floating()));
    RedoCmd->SetEnabled(undoBuffer_->RedoDepth() > 0 && page != nullptr);
    const bool objectSelected = n > 0 && first != page;
    CutCmd->SetEnabled(!page || objectSelected);
    CopyCmd->SetEnabled(!page || objectSelected);
    UpdatePasteState();
    PageSettingsCmd->SetEnabled(reportPage &&
                                !static_cast<TpgwReportPage*>(page)->BelongsToSubreport() &&
                                Allowed(drDontChangePageOptions));
    DeletePageCmd->SetEnabled(report && report->PageListCount() > 2 && page &&
                              !dynamic_cast<TpgwDataPage*>(page) && Allowed(drDontDeletePage) &&
                              !page->IsInherited());
    SaveCmd->SetEnabled(Modified() && Allowed(drDontSaveReport));
    const bool onPage = objectSelected && page;
    DeleteCmd->SetEnabled(onPage);
    BringToFrontCmd->SetEnabled(onPage);
    SendToBackCmd->SetEnabled(onPage);
    enableButton(SetToGridB, onPage);
    GroupCmd->SetEnabled(onPage && first != report);
    UngroupCmd->SetEnabled(onPage && first != report);
    SelectAllCmd->SetEnabled(!page || pageObjects_.size() > 2);
    EditCmd->SetEnabled(n == 1 && page);
    ScaleCB->SetEnabled(reportPage);
    // The palette's tools; the palette is built when the window is first shown.
    for (TToolButton* b : {HandToolB, ZoomToolB, TextToolB})
        if (b) enableButton(b, reportPage);
    TabOrderMI->SetVisible(dynamic_cast<TpgwDialogPage*>(page) != nullptr);
    syncStatusText();
    syncRunCommands();
}

void TpgwDesignerForm::UpdatePasteState() {
    if (!PasteCmd) return;
    PasteCmd->SetEnabled(!Page() || (clipboard_ && clipboard_->CanPaste()));
}

// ---- clipboard and object commands -------------------------------------------------------------

void TpgwDesignerForm::CutCmdExecute(TObject*) {
    if (Workspace) Workspace->FinishFloat();
    if (!Page()) {
        if (CodeWindow) CodeWindow->CutToClipboard();
        return;
    }
    if (!clipboard_ || !Workspace) return;
    syncBaseLists();
    clipboard_->CopySelection();
    // The surface's delete notifies the change itself (one undo step for the cut).
    Workspace->DeleteSelection();
    if (Inspector)
        Inspector->SetObjectList(std::vector<TObject*>(pageObjects_.begin(), pageObjects_.end()));
}

void TpgwDesignerForm::CopyCmdExecute(TObject*) {
    if (Workspace) Workspace->FinishFloat();
    if (!Page()) {
        if (CodeWindow) CodeWindow->CopyToClipboard();
        return;
    }
    if (!clipboard_) return;
    syncBaseLists();
    clipboard_->CopySelection();
    UpdatePasteState();
}

void TpgwDesignerForm::PasteCmdExecute(TObject*) {
    if (!Page()) {
        if (CodeWindow) CodeWindow->PasteFromClipboard();
        return;
    }
    if (!clipboard_ || !Workspace) return;
    Workspace->FinishFloat(); // a second paste places the first copy
    syncBaseLists();
    const int pages = Report() ? Report()->PageListCount() : 0;
    const TpgwObjectList pasted = clipboard_->PasteObjects();
    TakeBaseLists();
    // A pasted subreport brought its page: it has a tab, while the paste stays on this one.
    if (Report() && Report()->PageListCount() != pages && PageTabs) {
        const int tab = PageTabs->TabIndex();
        fillPageTabs();
        PageTabs->SetTabIndex(tab);
    }
    Workspace->BringToFront();
    if (Inspector) {
        Inspector->SetObjectList(std::vector<TObject*>(pageObjects_.begin(), pageObjects_.end()));
        Inspector->SetSelection(std::vector<TObject*>(selection_.begin(), selection_.end()));
    }
    if (pasted.empty()) return;
    if (dynamic_cast<TpgwDialogComponent*>(pasted.front())) {
        NotifyChanged(true);
    } else if (selection_.empty() || selection_.front() != Page()) {
        Workspace->FloatSelection();
        UndoCmd->SetEnabled(true);
    }
}

void TpgwDesignerForm::DeleteCmdExecute(TObject*) {
    if (Workspace) Workspace->DeleteSelection();
}

void TpgwDesignerForm::EditCmdExecute(TObject*) {
    if (Workspace) Workspace->EditSelection();
}

// The surface's grouping only sets the group indexes: the window records the change, so that it
// can be undone.
void TpgwDesignerForm::GroupCmdExecute(TObject*) {
    if (!Workspace || selection_.empty()) return;
    Workspace->GroupSelection();
    NotifyChanged(true);
}

void TpgwDesignerForm::UngroupCmdExecute(TObject*) {
    if (!Workspace || selection_.empty()) return;
    Workspace->UngroupSelection();
    NotifyChanged(true);
}

void TpgwDesignerForm::SelectAllCmdExecute(TObject*) {
    TpgwComponent* page = Page();
    if (!page) {
        if (CodeWindow) CodeWindow->SelectAll();
        return;
    }
    TpgwComponent* container = page;
    if (selection_.size() == 1) {
        TpgwComponent* first = selection_.front();
        if (dynamic_cast<TpgwBand*>(first))
            container = first;
        else if (dynamic_cast<TpgwBand*>(first->Parent()))
            container = first->Parent();
    }
    if (container->Objects().empty()) return;
    SetSelection(TpgwObjectList(container->Objects().begin(), container->Objects().end()));
    PropagateSelection(this);
}

namespace {

bool movable(TpgwComponent* c) {
    return c->Parent() && dynamic_cast<TpgwReportComponent*>(c) &&
           !(c->Restrictions() & (1u << rfDontMove));
}

// Moves an object to the end (front) or the start (back) of its parent's children.
void restack(TpgwComponent* c, bool toFront) {
    TpgwComponent* parent = c->Parent();
    std::vector<TpgwComponent*> children = parent->Objects();
    children.erase(std::remove(children.begin(), children.end(), c), children.end());
    if (toFront)
        children.push_back(c);
    else
        children.insert(children.begin(), c);
    parent->SetObjectList(children);
}

} // namespace

void TpgwDesignerForm::BringToFrontCmdExecute(TObject*) {
    for (TpgwComponent* c : TpgwObjectList(selection_))
        if (movable(c)) restack(c, true);
    FillPageObjects();
    NotifyChanged(true);
}

void TpgwDesignerForm::SendToBackCmdExecute(TObject*) {
    // Walked backwards, the selected objects keep their order among themselves at the back.
    const TpgwObjectList selected(selection_);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (movable(*it)) restack(*it, false);
    FillPageObjects();
    NotifyChanged(true);
}

void TpgwDesignerForm::TabOrderMIClick(TObject*) {
    TpgwComponent* container = selection_.empty() ? Page() : selection_.front();
    if (container && EditTabOrder(container, this)) NotifyChanged(true);
    // A cancelled dialog put the children back: the surface's lists follow either way.
    FillPageObjects();
}

void TpgwDesignerForm::PagePopupPopup(TObject*) {
    // The component editor's items of the previous popup go.
    TMenuItem* items = PagePopup->Items();
    while (SepMI8->MenuIndex() - SepMI12->MenuIndex() > 1) {
        TMenuItem* item = items->Items(SepMI12->MenuIndex() + 1);
        items->Remove(item);
        delete item;
    }
    TpgwComponent* first = selection_.empty() ? nullptr : selection_.front();
    AddChildMI->SetVisible(dynamic_cast<TpgwBand*>(first) &&
                           !dynamic_cast<TpgwColumnFooter*>(first) &&
                           !dynamic_cast<TpgwOverlay*>(first));
    // The editor's items come from a menu of its own and are copied in before SepMI8; each
    // runs its command on an editor made afresh, as the selection may have changed since.
    TPopupMenu offered(nullptr);
    std::unique_ptr<TpgwComponentEditor> editor =
        first ? GetComponentEditors().GetComponentEditor(first, this, &offered) : nullptr;
    EditMI1->SetEnabled(editor && editor->HasEditor());
    if (!editor) {
        SepMI12->SetVisible(false);
        return;
    }
    editor->GetMenuItems();
    TMenuItem* source = offered.Items();
    SepMI12->SetVisible(source->Count() > 0);
    for (int i = 0; i < source->Count(); ++i) {
        const TMenuItem* from = source->Items(i);
        auto* item = new TMenuItem(this);
        item->SetCaption(from->Caption());
        item->SetTag(from->Tag());
        item->SetChecked(from->Checked());
        item->SetImageIndex(from->ImageIndex());
        const int tag = from->Tag();
        const bool checked = !from->Checked();
        item->OnClick = [this, tag, checked](TObject*) {
            if (selection_.empty() || scriptRunning_) return;
            std::unique_ptr<TpgwComponentEditor> fresh =
                GetComponentEditors().GetComponentEditor(selection_.front(), this, PagePopup);
            if (fresh && fresh->Execute(tag, checked)) NotifyChanged(true);
        };
        items->Insert(SepMI8->MenuIndex(), item);
    }
}

// ---- find and replace --------------------------------------------------------------------------

void TpgwDesignerForm::showSearchDialog(bool replace) {
    TpgwSearchDialog dialog(Application());
    dialog.ReplacePanel->SetVisible(replace);
    dialog.TopCB->SetEnabled(Page() == nullptr);
    const TModalResult result = SearchDialogHook ? SearchDialogHook(dialog) : dialog.ShowModal();
    if (result != mrOk) return;
    searchText_ = dialog.TextE->Text();
    replaceText_ = dialog.ReplaceE->Text();
    searchCase_ = dialog.CaseCB->Checked();
    searchReplace_ = replace;
    searchPos_ = 0;
    if (!Page() && !dialog.TopCB->Checked() && CodeWindow) searchPos_ = CodeWindow->CaretOffset();
    FindNextCmd->SetEnabled(true);
    runSearch();
}

void TpgwDesignerForm::FindCmdExecute(TObject*) {
    showSearchDialog(false);
}

void TpgwDesignerForm::ReplaceCmdExecute(TObject*) {
    showSearchDialog(true);
}

void TpgwDesignerForm::FindNextCmdExecute(TObject*) {
    runSearch();
}

bool TpgwDesignerForm::confirmReplace(bool& replaceAll) {
    if (replaceAll) return true;
    const TModalResult answer = MessageDlg(Format(text("dsReplace"), {searchText_}), mtConfirmation,
                                           mbYesNoCancel | BtnBit(mbAll));
    if (answer == mrAll) replaceAll = true;
    return answer == mrYes || answer == mrAll;
}

bool TpgwDesignerForm::searchPage(bool& replaceAll) {
    for (int i = std::max(searchPos_, 0); i < static_cast<int>(pageObjects_.size()); ++i) {
        auto* memo = dynamic_cast<TpgwCustomMemoView*>(pageObjects_[static_cast<std::size_t>(i)]);
        if (!memo || !ContainsText(memo->Text(), searchText_, searchCase_)) continue;
        searchPos_ = i + 1;
        SetSelection({memo});
        PropagateSelection(this);
        if (searchReplace_ && confirmReplace(replaceAll)) {
            memo->SetText(ReplaceAllText(memo->Text(), searchText_, replaceText_, searchCase_));
            NotifyChanged(true);
        }
        return true;
    }
    searchPos_ = static_cast<int>(pageObjects_.size());
    return false;
}

bool TpgwDesignerForm::searchCode(bool& replaceAll) {
    if (!CodeWindow || !CodeWindow->Find(searchText_, searchCase_, searchPos_)) return false;
    if (searchReplace_ && confirmReplace(replaceAll)) {
        CodeWindow->InsertText(replaceText_);
        searchPos_ = CodeWindow->CaretOffset();
        NotifyChanged(true);
    }
    return true;
}

void TpgwDesignerForm::runSearch() {
    if (searchText_.empty()) return;
    bool replaceAll = false;
    bool foundAny = false;
    while (true) {
        const bool found = Page() ? searchPage(replaceAll) : searchCode(replaceAll);
        foundAny = foundAny || found;
        if (!found || !replaceAll) break;
    }
    if (!foundAny)
        MessageDlg(Format(text("dsTextNotFound"), {searchText_}), mtInformation, BtnBit(mbOK));
}
