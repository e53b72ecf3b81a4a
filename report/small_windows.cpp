#include "report/small_windows.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/graphics/font.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "report/component.h"
#include "report/options.h"
#include "report/resources.h"
#include "report/utils.h"

extern char** environ;

namespace {

std::string text(int id) {
    return GetResources().GetTextById(id);
}

TButton* makeButton(TWinControl* parent, TComponent* owner, int left, int top, int textId,
                    TModalResult result) {
    auto* b = new TButton(owner);
    b->SetParent(parent);
    b->SetBounds(left, top, 75, 25);
    b->SetCaption(text(textId));
    b->SetModalResult(result);
    return b;
}

TpgwInheritPrompt& inheritPromptSlot() {
    static TpgwInheritPrompt prompt = [] {
        TpgwInheritErrorForm form(nullptr);
        if (form.ShowModal() != mrOk) return TpgwInheritChoice::Cancel;
        return form.DeleteRB->Checked() ? TpgwInheritChoice::DeleteDuplicates
                                        : TpgwInheritChoice::RenameDuplicates;
    };
    return prompt;
}

TpgwHelpLauncher& helpLauncherSlot() {
    static TpgwHelpLauncher launcher = [](const std::string& file, const std::string& topic) {
        // The desktop's handler takes the file alone; a viewer that takes the topic too opens
        // the file at it.
        const std::vector<std::string> viewer = HelpViewerCommand(file, topic);
        if (!viewer.empty() && LaunchProgram(viewer)) return true;
        return OpenWithDesktop(file);
    };
    return launcher;
}

// The picture of the inheritance question: a yellow warning triangle with an exclamation mark,
// 32 x 32, on the mask colour.
TBitmap warningSign() {
    TBitmap bitmap(32, 32);
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetColor(clFuchsia);
    c.FillRect(Rect(0, 0, 32, 32));
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clYellow);
    c.Polygon({{16, 2}, {30, 29}, {2, 29}});
    c.Brush().SetColor(clBlack);
    c.FillRect(Rect(15, 11, 18, 22));
    c.FillRect(Rect(15, 24, 18, 27));
    return bitmap;
}

} // namespace

// ---- progress ----------------------------------------------------------------------------------

TpgwProgress::TpgwProgress(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    TForm::SetPosition(poScreenCenter);
    SetClientWidth(271);
    SetClientHeight(101);
    panel_ = new TPanel(this);
    panel_->SetParent(this);
    panel_->SetAlign(alClient);
    panel_->SetBevelWidth(2);
    LMessage = new TLabel(this);
    LMessage->SetParent(panel_);
    LMessage->SetAutoSize(false);
    LMessage->SetAlignment(taCenter);
    LMessage->SetBounds(16, 15, 237, 13);
    LMessage->Font()->SetName("Tahoma");
    LMessage->Font()->SetSize(8);
    Bar = new TProgressBar(this);
    Bar->SetParent(panel_);
    Bar->SetBounds(16, 37, 237, 17);
    Bar->SetStep(1);
    Bar->SetMin(0);
    Bar->SetMax(100);
    CancelB = makeButton(panel_, this, 98, 64, 2, mrCancel);
    CancelB->SetCancel(true);
    CancelB->OnClick = [this](TObject*) { SetCancelled(true); };
    activeForm_ = Screen().ActiveForm();
    if (activeForm_) {
        activeForm_->FreeNotification(this);
        activeForm_->SetEnabled(false);
    }
    OnHide = [this](TObject*) { enableActiveForm(); };
    SetShowBar(true);
    dragBy(*panel_);
    dragBy(*LMessage);
    dragBy(*Bar);
    MirrorForRightToLeft(*this);
}

void TpgwProgress::dragBy(TControl& handle) {
    // The point held stays under the mouse: the handle moves with the window, so each move's
    // distance from the point pressed is what the window still has to go.
    handle.OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbLeft) return;
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
    };
    handle.OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        if (!dragging_) return;
        if ((shift & ShiftBit(ssLeft)) == 0) {
            dragging_ = false;
            return;
        }
        if (x != dragX_ || y != dragY_)
            SetBounds(Left() + x - dragX_, Top() + y - dragY_, Width(), Height());
    };
    handle.OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft) dragging_ = false;
    };
}

TpgwProgress::~TpgwProgress() {
    OnHide = nullptr;
    enableActiveForm();
}

void TpgwProgress::enableActiveForm() {
    if (!activeForm_) return;
    activeForm_->SetEnabled(true);
    activeForm_->RemoveFreeNotification(this);
    activeForm_ = nullptr;
}

void TpgwProgress::Execute(int maxValue, const std::string& message, bool showBar,
                           bool showCancel) {
    cancelled_ = false;
    CancelB->SetVisible(showCancel);
    SetShowBar(showBar);
    Bar->SetMin(0);
    position_ = 0;
    Bar->SetPosition(0);
    Bar->SetMax(maxValue);
    SetMessage(message);
    Show();
    // Centred on the main screen, it would open away from the work it reports on when that
    // form stands on another monitor.
    if (activeForm_) {
        const TRect owner = activeForm_->BoundsRect();
        const TRect placed = ProgressWindowBounds(BoundsRect(), &owner, Screen().Monitors());
        if (placed.Left != Left() || placed.Top != Top())
            SetBounds(placed.Left, placed.Top, Width(), Height());
    }
    Application()->ProcessMessages();
}

TRect ProgressWindowBounds(const TRect& window, const TRect* owner,
                           const std::vector<TScreen::TMonitor>& monitors) {
    if (!owner || monitors.empty()) return window;
    const auto overlap = [owner](const TRect& r) {
        const long long w = std::min(owner->Right, r.Right) - std::max(owner->Left, r.Left);
        const long long h = std::min(owner->Bottom, r.Bottom) - std::max(owner->Top, r.Top);
        return w > 0 && h > 0 ? w * h : 0LL;
    };
    const TScreen::TMonitor* best = nullptr;
    for (const TScreen::TMonitor& m : monitors)
        if (overlap(m.Bounds) > 0 && (!best || overlap(m.Bounds) > overlap(best->Bounds)))
            best = &m;
    // An owner off every monitor: the window stays on the monitor it was put on.
    if (!best) return KeepOnWorkArea(window, monitors);
    return KeepOnWorkArea(window, {*best});
}

void TpgwProgress::Tick() {
    if (position_ < Bar->Max() && position_ >= Bar->Min()) SetPosition(position_ + 1);
}

void TpgwProgress::SetMessage(const std::string& value) {
    message_ = value;
    LMessage->SetCaption(value);
    LMessage->Repaint();
}

void TpgwProgress::SetPosition(int value) {
    position_ = value;
    Bar->SetPosition(value);
    BringToFront();
    Application()->ProcessMessages();
}

void TpgwProgress::SetCancelled(bool value) {
    cancelled_ = value;
    if (value) Close();
}

void TpgwProgress::SetShowBar(bool value) {
    showBar_ = value;
    Bar->SetVisible(value);
    LMessage->SetTop(value ? 15 : 35);
}

// ---- password ----------------------------------------------------------------------------------

TpgwPasswordForm::TpgwPasswordForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(249);
    SetClientHeight(117);
    SetCaption(text(5000));
    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetBounds(12, 12, 32, 32);
    PasswordL = new TLabel(this);
    PasswordL->SetParent(this);
    PasswordL->SetBounds(56, 12, 180, 13);
    PasswordL->SetCaption(text(5001));
    PasswordE = new TEdit(this);
    PasswordE->SetParent(this);
    PasswordE->SetBounds(56, 32, 180, 21);
    PasswordE->SetPasswordChar('*');
    OkB = makeButton(this, this, 80, 80, 1, mrOk);
    OkB->SetDefault(true);
    CancelB = makeButton(this, this, 162, 80, 2, mrCancel);
    CancelB->SetCancel(true);
    MirrorForRightToLeft(*this);
}

TpgwPasswordForm::~TpgwPasswordForm() = default;

bool ShowPasswordWindow(std::string& password) {
    TpgwPasswordForm form(nullptr);
    if (form.ShowModal() != mrOk) return false;
    password = form.PasswordE->Text();
    return true;
}

// ---- dialog page window ------------------------------------------------------------------------

TpgwDialogForm::TpgwDialogForm(TpgwComponent* page)
    : TForm(nullptr), threadSafeCreation_(page && page->Tag() == 318) {
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
    SetKeyPreview(true);
}

TpgwDialogForm::~TpgwDialogForm() = default;

bool TpgwDialogForm::CloseQuery() {
    if (!OnCloseQuery) return false;
    return TForm::CloseQuery();
}

void TpgwDialogForm::Resize() {
    TForm::Resize();
    if (OnBoundsChanged) OnBoundsChanged(this);
}

// ---- inheritance conflict ----------------------------------------------------------------------

TpgwInheritErrorForm::TpgwInheritErrorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(329);
    SetClientHeight(157);
    SetCaption(text(6000));
    ImageList1 = new TImageList(this);
    ImageList1->SetSize(32, 32);
    ImageList1->AddMasked(warningSign(), clFuchsia);
    PaintBox1 = new TCustomControl(this);
    PaintBox1->SetParent(this);
    PaintBox1->SetBounds(12, 12, 32, 32);
    PaintBox1->OnPaint = [this](TObject*) {
        TCanvas& c = *PaintBox1->Canvas();
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(PaintBox1->Color());
        c.FillRect(Rect(0, 0, 32, 32));
        ImageList1->Draw(c, 0, 0, 0);
    };
    MessageL = new TLabel(this);
    MessageL->SetParent(this);
    MessageL->SetAutoSize(false);
    MessageL->SetWordWrap(true);
    MessageL->SetBounds(56, 12, 260, 52);
    MessageL->SetCaption(text(6001));
    DeleteRB = new TRadioButton(this);
    DeleteRB->SetParent(this);
    DeleteRB->SetBounds(56, 70, 260, 17);
    DeleteRB->SetCaption(text(6002));
    RenameRB = new TRadioButton(this);
    RenameRB->SetParent(this);
    RenameRB->SetBounds(56, 92, 260, 17);
    RenameRB->SetCaption(text(6003));
    DeleteRB->SetChecked(true);
    OkB = makeButton(this, this, 160, 122, 1, mrOk);
    OkB->SetDefault(true);
    CancelB = makeButton(this, this, 242, 122, 2, mrCancel);
    CancelB->SetCancel(true);
    MirrorForRightToLeft(*this);
}

TpgwInheritErrorForm::~TpgwInheritErrorForm() = default;

TpgwInheritPrompt SetInheritPrompt(TpgwInheritPrompt prompt) {
    TpgwInheritPrompt previous = std::move(inheritPromptSlot());
    inheritPromptSlot() = std::move(prompt);
    return previous;
}

TpgwInheritChoice AskInheritConflict() {
    const TpgwInheritPrompt& prompt = inheritPromptSlot();
    return prompt ? prompt() : TpgwInheritChoice::Cancel;
}

void MirrorForRightToLeft(TForm& form) {
    if (SystemProfile().RightToLeftReading) form.FlipChildren(true);
}

// ---- help --------------------------------------------------------------------------------------

bool OpenWithDesktop(const std::string& target) {
    return LaunchWithDesktop(target);
}

TpgwHelpLauncher SetHelpLauncher(TpgwHelpLauncher launcher) {
    TpgwHelpLauncher previous = std::move(helpLauncherSlot());
    helpLauncherSlot() = std::move(launcher);
    return previous;
}

std::vector<std::string> HelpViewerCommand(const std::string& file, const std::string& topic) {
    if (topic.empty()) return {};
    const std::string viewer = FindProgramOnPath("kchmviewer");
    if (viewer.empty()) return {};
    return {viewer, "-showPage", topic, file};
}

bool ShowHelpFile(const std::string& address) {
    const std::size_t sep = address.find("::");
    const std::string file = address.substr(0, sep);
    const std::string topic = sep == std::string::npos ? std::string() : address.substr(sep + 2);
    if (!FileExists(file)) {
        ShowInfoMessage("The help file \"" + file + "\" is not installed.");
        return false;
    }
    const auto noViewer = [file](const std::string&) {
        ShowInfoMessage("The help file \"" + file +
                        "\" cannot be shown: no viewer for it is installed on this system.");
    };
    // The desktop may find out that it has no viewer long after the launch.
    TScopedOpenFailureHandler late(noViewer);
    const TpgwHelpLauncher& launcher = helpLauncherSlot();
    if (launcher && launcher(file, topic)) return true;
    noViewer(file);
    return false;
}

bool OpenHelp(std::string_view formClassName) {
    return ShowHelpFile(GetResources().HelpAddress(formClassName));
}
