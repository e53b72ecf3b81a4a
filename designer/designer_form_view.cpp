// The designer window's view settings: zoom, units, grid, rulers, guides and colours, the
// View-menu commands and toolbar controls that change them, the status bar's position and unit
// panels, the page size handed to the surface and the tool-window toggles.

#include "designer/designer_form.h"

#include <algorithm>

#include "designer/data_tree.h"
#include "designer/designer_form_p.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/report_tree.h"
#include "designer/surface/design_gestures.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "engine/dock_site.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/actions.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/utils.h"

using dialog_build::text;

namespace {

constexpr int kPageWidthItem = 6;
constexpr int kWholePageItem = 7;
constexpr double kMinWheelScale = 0.3;
// The smallest zoom on the list, and the least a typed one becomes.
constexpr double kMinTypedPercent = 25;
constexpr double kMaxScale = 20;
constexpr int kWheelScrollPixels = 16;

int toPixels(double mm) {
    return static_cast<int>(Round(mm * 96 / 25.4));
}

std::string percent(double scale) {
    return IntToStr(Round(scale * 100)) + "%";
}

} // namespace

// ---- controls and commands ---------------------------------------------------------------------

void TpgwDesignerForm::createViewControls() {
    auto command = [this](TAction*& action, const char* name, const char* caption, TMenuItem* menu,
                          std::function<void()> run, TShortCut shortCut = 0) {
        if (!action) action = newAction(name, caption, shortCut);
        action->OnExecute = [run = std::move(run)](TObject*) { run(); };
        std::string itemName(name);
        itemName.replace(itemName.size() - 3, 3, "MI");
        auto* item = new TMenuItem(this);
        item->SetName(itemName);
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        item->OnClick = [action](TObject*) { action->Execute(); };
        menu->Add(item);
        viewItems_.emplace_back(action, item);
        commandItems_.emplace_back(action, item);
        return item;
    };

    ToolbarsCmd = new TMenuItem(this);
    ToolbarsCmd->SetName("ToolbarsCmd");
    ToolbarsCmd->SetCaption("Toolbars");
    ToolbarsCmd->OnClick = [this](TObject*) { SyncToolbarChecks(); };
    ViewMenu->Add(ToolbarsCmd);
    command(StandardTBCmd, "StandardTBCmd", "Standard", ToolbarsCmd,
            [this] { toggleToolBar(StandardTB, StandardTBCmd); });
    command(TextTBCmd, "TextTBCmd", "Text", ToolbarsCmd,
            [this] { toggleToolBar(TextTB, TextTBCmd); });
    command(FrameTBCmd, "FrameTBCmd", "Frame", ToolbarsCmd,
            [this] { toggleToolBar(FrameTB, FrameTBCmd); });
    command(AlignTBCmd, "AlignTBCmd", "Alignment Palette", ToolbarsCmd,
            [this] { toggleToolBar(AlignTB, AlignTBCmd); });
    // Hidden with the bar while no wizard is registered for it.
    ToolsMI = command(ExtraTBCmd, "ExtraTBCmd", "Extra Tools", ToolbarsCmd,
                      [this] { toggleToolBar(ExtraToolsTB, ExtraTBCmd); });
    command(
        InspectorTBCmd, "InspectorTBCmd", "Object Inspector", ToolbarsCmd,
        [this] { toggleToolWindow(Inspector, InspectorTBCmd); }, kKeyF11);
    command(DataTreeTBCmd, "DataTreeTBCmd", "Data Tree", ToolbarsCmd,
            [this] { toggleToolWindow(DataTree, DataTreeTBCmd); });
    command(ReportTreeTBCmd, "ReportTreeTBCmd", "Report Tree", ToolbarsCmd,
            [this] { toggleToolWindow(ReportTree, ReportTreeTBCmd); });

    command(ShowRulersCmd, "ShowRulersCmd", "Rulers", ViewMenu, [this] {
        ShowRulersCmd->SetChecked(!ShowRulersCmd->Checked());
        SetShowRulers(ShowRulersCmd->Checked());
    });
    command(ShowGuidesCmd, "ShowGuidesCmd", "Guides", ViewMenu, [this] {
        ShowGuidesCmd->SetChecked(!ShowGuidesCmd->Checked());
        SetShowGuides(ShowGuidesCmd->Checked());
    });
    command(DeleteGuidesCmd, "DeleteGuidesCmd", "Delete Guides", ViewMenu,
            [this] { deleteGuides(); });
    command(OptionsCmd, "OptionsCmd", "Options...", ViewMenu, [this] { OptionsCmdExecute(); });
    // The stand-alone designer's list of named connections follows the options.
    ViewMenu->Remove(ConnectionsMI);
    ViewMenu->Add(ConnectionsMI);

    auto toggleButton = [this](const char* name, std::function<void(bool)> set) {
        auto* button = new TToolButton(this);
        button->SetName(name);
        button->SetStyle(tbsCheck);
        StandardTB->AddButton(button);
        button->OnClick = [button, set = std::move(set)](TObject*) { set(button->Down()); };
        return button;
    };
    ShowGridB = toggleButton("ShowGridB", [this](bool down) { SetShowGrid(down); });
    AlignToGridB = toggleButton("AlignToGridB", [this](bool down) { SetGridAlign(down); });
    ShowGridB->SetImageIndex(diShowGrid);
    AlignToGridB->SetImageIndex(diAlignToGrid);

    ScaleCB = new TComboBox(this);
    ScaleCB->SetName("ScaleCB");
    ScaleCB->SetWidth(70);
    for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"})
        ScaleCB->Items().Add(item);
    ScaleCB->Items().Add(text("zmPageWidth"));
    ScaleCB->Items().Add(text("zmWholePage"));
    ScaleCB->OnSelect = [this](TObject*) { ScaleCBApply(); };
    ScaleCB->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        ScaleCBApply();
    };

    StatusBar->Panels()->Items(1)->SetStyle(psOwnerDraw);
    StatusBar->OnDrawPanel = [this](TStatusBar*, TCanvas& canvas, TStatusPanel* panel,
                                    const TRect& rect) {
        if (panel->Index() == 1) DrawStatusPanel(canvas, rect);
    };
    StatusBar->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        StatusBarMouseDown(s, b, sh, x, y);
    };
    StatusBar->OnDblClick = [this](TObject* s) { StatusBarDblClick(s); };

    OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y, bool& handled) {
        FormMouseWheel(s, sh, delta, x, y, handled);
    };
    ScrollBox->OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y,
                                     bool& handled) {
        ScrollBoxMouseWheel(s, sh, delta, x, y, handled);
    };
    ScrollBox->OnResize = [this](TObject*) { PlaceRulers(); };
    ScrollBox->OnScroll = [this](TObject*) { PlaceRulers(); };
    // A guide dragged off the surface may be dropped onto a ruler.
    for (TpgwRuler* ruler : {LeftRuler, TopRuler})
        ruler->OnDragOver = [](TObject*, TObject* source, int, int, TDragState, bool& accept) {
            accept = dynamic_cast<TpgwDesignerWorkspace*>(source) != nullptr;
        };
}

// The surface and the tool windows exist from here on; they take the settings in force.
void TpgwDesignerForm::createStandardToolbar() {
    auto separator = [this] {
        auto* b = new TToolButton(this);
        b->SetStyle(tbsSeparator);
        StandardTB->AddButton(b);
    };
    auto command = [this](const char* name, TAction* action) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetAction(action);
        StandardTB->AddButton(b);
        return b;
    };
    NewB = command("NewB", NewReportCmd);
    OpenB = command("OpenB", OpenCmd);
    SaveB = command("SaveB", SaveCmd);
    PreviewB = command("PreviewB", PreviewCmd);
    separator();
    NewPageB = command("NewPageB", NewPageCmd);
    NewDialogB = command("NewDialogB", NewDialogCmd);
    DeletePageB = command("DeletePageB", DeletePageCmd);
    PageSettingsB = command("PageSettingsB", PageSettingsCmd);
    VariablesB = command("VariablesB", VariablesCmd);
    separator();
    CutB = command("CutB", CutCmd);
    CopyB = command("CopyB", CopyCmd);
    PasteB = command("PasteB", PasteCmd);
    separator();
    UndoB = command("UndoB", UndoCmd);
    RedoB = command("RedoB", RedoCmd);
    separator();
    GroupB = command("GroupB", GroupCmd);
    UngroupB = command("UngroupB", UngroupCmd);
    separator();
    // The grid buttons were made with their settings; they join in this order.
    for (TToolButton* b : {ShowGridB, AlignToGridB, SetToGridB}) {
        if (b->ToolBar()) b->ToolBar()->RemoveButton(b);
        StandardTB->AddButton(b);
    }
    separator();
    StandardTB->AddControl(ScaleCB);
}

void TpgwDesignerForm::applyViewSettings() {
    Workspace->OnShowPosition = [this](const TpgwRect& bounds) { ShowSurfacePosition(bounds); };
    Workspace->OnSurfaceMoved = [this](TObject*) { PlaceRulers(); };
    SetShowGrid(showGrid_);
    SetGridAlign(gridAlign_);
    SetShowRulers(showRulers_);
    SetShowGuides(showGuides_);
    SetToolsColor(toolsColor_);
    SetUnits(savedUnits_);
    ScaleCB->SetText(percent(scale_));
}

// ---- setters -----------------------------------------------------------------------------------

void TpgwDesignerForm::SetScale(double scale) {
    // A non-positive zoom would draw nothing or a mirrored page.
    scale_ = !(scale > 0) ? 1 : std::min(scale, kMaxScale);
    if (ScaleCB) ScaleCB->SetText(percent(scale_));
    // Dialog and data pages are always shown at 100 %; they take the zoom when a report page
    // is shown again.
    if (!dynamic_cast<TpgwReportPage*>(Page())) return;
    const bool autoScroll = ScrollBox->AutoScroll();
    ScrollBox->SetAutoScroll(false);
    for (TpgwRuler* ruler : {LeftRuler, TopRuler})
        ruler->SetScale(scale_);
    if (Workspace) Workspace->SetScale(scale_);
    UpdatePageSize();
    ScrollBox->SetAutoScroll(autoScroll);
}

void TpgwDesignerForm::SetUnits(int units) {
    units_ = std::clamp(units, 0, 3);
    static constexpr const char* kUnitTexts[] = {"dsCm", "dsInch", "dsPix", "dsChars"};
    StatusBar->Panels()->Items(0)->SetText(text(kUnitTexts[units_]));
    for (TpgwRuler* ruler : {LeftRuler, TopRuler})
        ruler->SetUnits(static_cast<TpgwRulerUnits>(units_));
    if (!Workspace) return;
    switch (units_) {
    case 0:
        Workspace->SetGridKind(gtCm);
        Workspace->GridStepX = Workspace->GridStepY = gridSizeCM_ * pg1cm;
        break;
    case 1:
        Workspace->SetGridKind(gtInch);
        Workspace->GridStepX = Workspace->GridStepY = gridSizeInch_ * pg1in;
        break;
    case 2:
        Workspace->SetGridKind(gtPixels);
        Workspace->GridStepX = Workspace->GridStepY = gridSizePixels_;
        break;
    default:
        Workspace->SetGridKind(gtChar);
        Workspace->GridStepX = pg1CharX;
        Workspace->GridStepY = pg1CharY;
        break;
    }
    Workspace->StackBands(true);
    if (!selection_.empty()) PropagateSelection(this);
}

void TpgwDesignerForm::SetGridSizeCM(double value) {
    if (value > 0) gridSizeCM_ = value;
}

void TpgwDesignerForm::SetGridSizeInch(double value) {
    if (value > 0) gridSizeInch_ = value;
}

void TpgwDesignerForm::SetGridSizePixels(double value) {
    if (value > 0) gridSizePixels_ = value;
}

void TpgwDesignerForm::SetGridSizeDialog(double value) {
    if (value > 0) gridSizeDialog_ = value;
}

void TpgwDesignerForm::SetShowGrid(bool value) {
    showGrid_ = value;
    ShowGridB->SetDown(value);
    if (Workspace) Workspace->SetShowGrid(value);
}

void TpgwDesignerForm::SetGridAlign(bool value) {
    gridAlign_ = value;
    AlignToGridB->SetDown(value);
    if (Workspace) Workspace->GridAlign = value;
}

void TpgwDesignerForm::SetShowRulers(bool value) {
    showRulers_ = value;
    LeftRuler->SetVisible(value);
    TopRuler->SetVisible(value);
    ShowRulersCmd->SetChecked(value);
    syncMenuChecks();
}

void TpgwDesignerForm::SetShowGuides(bool value) {
    showGuides_ = value;
    if (Workspace) Workspace->SetShowGuides(value);
    ShowGuidesCmd->SetChecked(value);
    syncMenuChecks();
}

void TpgwDesignerForm::SetWorkspaceColor(TColor color) {
    workspaceColor_ = color;
    if (Workspace && !dynamic_cast<TpgwDialogPage*>(Page())) Workspace->SetColor(color);
}

void TpgwDesignerForm::SetToolsColor(TColor color) {
    toolsColor_ = color;
    if (Inspector) Inspector->SetToolColor(color);
    if (DataTree) DataTree->SetTreeColor(color);
    if (ReportTree) ReportTree->SetReportTreeColor(color);
}

// ---- units -------------------------------------------------------------------------------------

double TpgwDesignerForm::MillimetresToUnits(double value, bool horizontal) const {
    switch (units_) {
    case 0:
        return value / 10;
    case 1:
        return value / 25.4;
    case 2:
        return value * 96 / 25.4;
    default:
        return RoundHalfEven(value * pg01cm / (horizontal ? pg1CharX : pg1CharY));
    }
}

double TpgwDesignerForm::UnitsToMillimetres(double value, bool horizontal) const {
    switch (units_) {
    case 0:
        return value * 10;
    case 1:
        return value * 25.4;
    case 2:
        return value * 25.4 / 96;
    default:
        return RoundHalfEven(value) * (horizontal ? pg1CharX : pg1CharY) / pg01cm;
    }
}

// ---- page size, rulers and zoom ----------------------------------------------------------------

void TpgwDesignerForm::UpdatePageSize() {
    if (!Workspace) return;
    // A zoom changed on another page reaches the surface when a page is shown; the rulers
    // measure what the surface shows.
    if (dynamic_cast<TpgwReportPage*>(Page()) || dynamic_cast<TpgwDataPage*>(Page()))
        for (TpgwRuler* ruler : {LeftRuler, TopRuler})
            ruler->SetScale(Workspace->Scale());
    if (auto* page = dynamic_cast<TpgwReportPage*>(Page())) {
        ScrollBox->HorzScrollBar()->SetPosition(0);
        ScrollBox->VertScrollBar()->SetPosition(0);
        Workspace->PlacePage(TPoint{10, 10});
        const double height =
            page->LargeDesignHeight() ? 5 * page->PaperHeight() : page->PaperHeight();
        Workspace->SetPageSize(toPixels(page->PaperWidth()), toPixels(height),
                               TRect{toPixels(page->LeftMargin()), toPixels(page->TopMargin()),
                                     toPixels(page->RightMargin()),
                                     toPixels(page->BottomMargin())});
    } else if (auto* data = dynamic_cast<TpgwDataPage*>(Page())) {
        ScrollBox->HorzScrollBar()->SetPosition(0);
        ScrollBox->VertScrollBar()->SetPosition(0);
        Workspace->PlacePage(TPoint{0, 0});
        Workspace->SetPageSize(static_cast<int>(Round(data->Width())),
                               static_cast<int>(Round(data->Height())), TRect{});
    }
}

void TpgwDesignerForm::PlaceRulers() {
    if (!Workspace || !ScrollBox) return;
    // The scroll box scrolls its content, not its children: the place on screen is the
    // child's place less the scroll position.
    const int left = Workspace->Left() - ScrollBox->HorzScrollBar()->Position();
    const int top = Workspace->Top() - ScrollBox->VertScrollBar()->Position();
    TopRuler->SetOffset(left < 0 ? ScrollBox->Left() + 2 : ScrollBox->Left() + left + 2);
    TopRuler->SetStart(left < 0 ? -left : 0);
    LeftRuler->SetOffset(top < 0 ? 2 : top + 2);
    LeftRuler->SetStart(top < 0 ? -top : 0);
}

void TpgwDesignerForm::ScaleCBApply() {
    std::string typed;
    auto* page = dynamic_cast<TpgwReportPage*>(Page());
    // The list's index stays on the last pick while the user types over it: an item counts
    // only while the box shows its text.
    const int item = ScaleCB->ItemIndex();
    const bool picked = item >= 0 && item < ScaleCB->Items().Count() &&
                        ScaleCB->Text() == ScaleCB->Items().Strings(item);
    if (picked && item == kPageWidthItem && page) {
        const double width = page->PaperWidth() * 96 / 25.4;
        typed = IntToStr(Round((ScrollBox->Width() - 40) / width * 100));
    } else if (picked && item == kWholePageItem && page) {
        const double w = ScrollBox->Width() - 20, h = ScrollBox->Height() - 20;
        const double pw = toPixels(page->PaperWidth()), ph = toPixels(page->PaperHeight());
        typed = IntToStr(Round(w / pw < h / ph ? w / pw * 100 : h / ph * 100));
    } else {
        typed = ScaleCB->Text();
    }
    if (const auto at = typed.find('%'); at != std::string::npos) typed[at] = ' ';
    std::erase(typed, ' ');
    if (typed.empty()) return;
    // Text that is no number leaves the zoom as it is.
    if (!IsValidFloatText(typed)) {
        ScaleCB->SetText(percent(scale_));
        return;
    }
    double value = ParseFloatValue(typed);
    // Less, down to nothing or below, shows no usable page.
    const bool limited = value < kMinTypedPercent;
    if (limited) value = kMinTypedPercent;
    SetScale(value / 100);
    // A zoom beyond a limit shows what was applied, not what was typed.
    if (!limited && scale_ == value / 100) ScaleCB->SetText(typed + "%");
    if (ScrollBox->CanFocus()) ScrollBox->SetFocus();
}

void TpgwDesignerForm::FormMouseWheel(TObject*, TShiftState shift, int wheelDelta, int, int,
                                      bool& handled) {
    if (!(shift & ShiftBit(ssCtrl)) || wheelDelta == 0) return;
    const double step = wheelDelta > 0 ? 0.05 : -0.05;
    SetScale(std::max(scale_ + step, kMinWheelScale));
    if (ScaleCB) ScaleCB->SetText(percent(scale_));
    if (ScrollBox->CanFocus()) ScrollBox->SetFocus();
    handled = true;
}

void TpgwDesignerForm::ScrollBoxMouseWheel(TObject* sender, TShiftState shift, int wheelDelta,
                                           int x, int y, bool& handled) {
    if (shift & ShiftBit(ssCtrl)) {
        FormMouseWheel(sender, shift, wheelDelta, x, y, handled);
        return;
    }
    TControlScrollBar* bar = ScrollBox->VertScrollBar();
    // Fine-grained wheels and touchpads send parts of a notch: they scroll their share.
    bar->SetPosition(bar->Position() - wheelDelta * kWheelScrollPixels / 120);
    handled = true;
}

// ---- status bar --------------------------------------------------------------------------------

void TpgwDesignerForm::ShowSurfacePosition(const TpgwRect& bounds) {
    double fx = 1, fy = 1;
    switch (units_) {
    case 0:
        fx = fy = 1 / pg1cm;
        break;
    case 1:
        fx = fy = 1.0 / 96;
        break;
    case 2:
        break;
    default:
        fx = 1.0 / pg1CharX;
        fy = 1.0 / pg1CharY;
        break;
    }
    const std::uint8_t mode = Workspace ? Workspace->Mode() : std::uint8_t{mdIdle};
    double left = bounds.Left * fx, top = bounds.Top * fy;
    double third = bounds.Right, fourth = bounds.Bottom;
    // While a group is scaled the last two are ratios.
    if (mode != mdGroupScale) {
        third *= fx;
        fourth *= fy;
    }
    if (units_ == 3)
        for (double* v : {&left, &top, &third, &fourth})
            *v = RoundHalfEven(*v);

    positionText_.clear();
    sizeText_.clear();
    scaleText_.clear();
    const std::string position = Format("%f; %f", {left, top});
    const std::string size = Format("%f; %f", {third, fourth});
    if (Workspace && (Workspace->MouseDownFlag() || mode == mdInsertObject)) {
        switch (mode) {
        case mdMove:
        case mdSize:
        case mdBandSize:
        case mdInsertObject:
        case mdInsertLine:
            positionText_ = position;
            sizeText_ = size;
            break;
        case mdGroupScale:
            positionText_ = position;
            scaleText_ = Format("%s%f; %s%f", {"%", third * 100, "%", fourth * 100});
            break;
        default:
            break;
        }
    } else if (!selection_.empty() && selection_.front() == Page()) {
        positionText_ = position;
    } else {
        positionText_ = position;
        sizeText_ = size;
    }
    LeftRuler->SetPosition(top);
    TopRuler->SetPosition(left);
    if (CodeWindow && PageTabs && PageTabs->TabIndex() == 0) {
        const TpgwSyntaxPoint caret = CodeWindow->GetTextPos();
        positionText_ = Format("%d; %d", {caret.Y, caret.X});
    }
    StatusBar->Invalidate();
}

void TpgwDesignerForm::DrawStatusPanel(TCanvas& canvas, const TRect& rect) {
    canvas.Brush().SetColor(StatusBar->Color());
    canvas.FillRect(rect);
    canvas.Brush().SetStyle(bsClear);
    TImageList& images = GetMainButtonImages();
    auto image = [&](int x, int index) {
        if (index < images.Count()) images.Draw(canvas, rect.Left + x, rect.Top, index);
    };
    if (!positionText_.empty()) {
        image(2, 62);
        canvas.TextOut(rect.Left + 20, rect.Top + 1, positionText_);
    }
    if (!sizeText_.empty()) {
        image(110, 63);
        canvas.TextOut(rect.Left + 130, rect.Top + 1, sizeText_);
    }
    if (!scaleText_.empty()) canvas.TextOut(rect.Left + 110, rect.Top + 1, scaleText_);
}

void TpgwDesignerForm::StatusBarMouseDown(TObject*, TMouseButton, TShiftState, int x, int) {
    const TStatusPanel* first = StatusBar->Panels()->Items(0);
    unitsPanelPressed_ = first && x < first->Width();
}

void TpgwDesignerForm::StatusBarDblClick(TObject*) {
    if (!unitsPanelPressed_ || !Workspace) return;
    const TpgwGridKind kind = Workspace->GridKind();
    if (kind == gtDialog || kind == gtChar) return;
    // Centimetres, inches, pixels and round again; characters are not in the cycle.
    const int next = units_ == 0 ? 1 : units_ == 1 ? 2 : 0;
    SetUnits(next);
    savedUnits_ = next;
}

// ---- commands ----------------------------------------------------------------------------------

void TpgwDesignerForm::deleteGuides() {
    auto* page = dynamic_cast<TpgwReportPage*>(Page());
    if (!page) return;
    page->ClearGuides();
    if (Workspace) Workspace->Invalidate();
    NotifyChanged(true);
}

void TpgwDesignerForm::SyncToolbarChecks() {
    const std::pair<TAction*, bool> states[] = {
        {StandardTBCmd, StandardTB->Visible()},
        {TextTBCmd, TextTB->Visible()},
        {FrameTBCmd, FrameTB->Visible()},
        {AlignTBCmd, AlignTB->Visible()},
        {ExtraTBCmd, ExtraToolsTB->Visible()},
        {InspectorTBCmd, Inspector && Inspector->Visible()},
        {DataTreeTBCmd, DataTree && DataTree->Visible()},
        {ReportTreeTBCmd, ReportTree && ReportTree->Visible()},
    };
    for (auto [action, visible] : states)
        action->SetChecked(visible);
    syncMenuChecks();
}

// Menu items carry no link to their command: their marks are copied over.
void TpgwDesignerForm::syncMenuChecks() {
    for (auto [action, item] : viewItems_)
        item->SetChecked(action->Checked());
}

void TpgwDesignerForm::toggleToolBar(TToolBar* bar, TAction* command) {
    // The mark is taken from the bar: it may have been closed some other way.
    command->SetChecked(!bar->Visible());
    bar->SetVisible(command->Checked());
    syncMenuChecks();
}

void TpgwDesignerForm::toggleToolWindow(TCustomForm* tool, TAction* command) {
    if (!tool) return;
    command->SetChecked(!tool->Visible());
    const bool show = command->Checked();
    // A docked window comes back at the width it had when it was hidden.
    if (auto* site = dynamic_cast<TpgwDockSite*>(tool->HostDockSite())) {
        if (show && site->Size() > 0)
            tool->SetWidth(site->Size());
        else if (!show && tool->Width() > 0)
            site->SetSize(tool->Width());
    }
    tool->SetVisible(show);
    syncMenuChecks();
}

void TpgwDesignerForm::ApplyOptions(int unitsBefore) {
    if (units_ != unitsBefore) savedUnits_ = units_;
    if (!Workspace) return;
    if (Workspace->GridKind() == gtDialog)
        Workspace->GridStepX = Workspace->GridStepY = gridSizeDialog_;
    Workspace->RefreshView();
    if (CodeWindow) CodeWindow->Invalidate();
}
