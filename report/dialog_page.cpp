#include "report/dialog_page.h"

#include <mutex>

#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/ui/form.h"
#include "report/dialog_control.h"
#include "report/options.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"
#include "script/program.h"
#include "report/event_types.h"

namespace {

constexpr int kThreadSafeCreationTag = 318;

// The window takes whole pixels, rounded as the class library rounds (half to even), within
// the lengths the page itself keeps.
int RoundPixels(double value) {
    return static_cast<int>(Round(BoundedLength(value)));
}

} // namespace

TpgwDialogPage::TpgwDialogPage(TComponent* owner) : TpgwPage(owner) {
    // The window learns of thread-safe options by the page's Tag while it is made.
    const int savedTag = Tag();
    auto* report = dynamic_cast<TpgwReport*>(owner);
    if (report && report->EngineOptions()->ThreadSafeMode()) SetTag(kThreadSafeCreationTag);
    form_ = std::make_unique<TpgwDialogForm>(this);
    SetTag(savedTag);
    form_->SetKeyPreview(true);
    form_->SetShowHint(true);
    form_->SetColor(color_);
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
}

TpgwDialogPage::~TpgwDialogPage() {
    std::lock_guard<std::recursive_mutex> lock(ObjectModelLock());
    // The controls go before their window.
    Clear();
    form_.reset();
}

void TpgwDialogPage::RegisterProperties(TClassBuilder<TpgwDialogPage>& b) {
    using P = TpgwDialogPage;
    b.Add("BorderStyle", TypeInfoFormBorderStyle(), &P::BorderStyle, &P::SetBorderStyle)
        .NoDefault();
    b.Add("Caption", TypeInfoString(), &P::Caption, &P::SetCaption);
    b.Add("Color", TypeInfoColor(), &P::Color, &P::SetColor).NoDefault();
    b.Add("Left", TypeInfoExtended(), &TpgwComponent::Left, &P::SetLeft);
    b.Add("Top", TypeInfoExtended(), &TpgwComponent::Top, &P::SetTop);
    b.Add("Width", TypeInfoExtended(), &TpgwComponent::Width, &P::SetWidth).Stored(false);
    b.Add("Height", TypeInfoExtended(), &TpgwComponent::Height, &P::SetHeight).Stored(false);
    b.Add("ClientWidth", TypeInfoExtended(), &P::ClientWidth, &P::SetClientWidth);
    b.Add("ClientHeight", TypeInfoExtended(), &P::ClientHeight, &P::SetClientHeight);
    b.Add("Position", TypeInfoPosition(), &P::Position, &P::SetPosition).NoDefault();
    b.Add("WindowState", TypeInfoWindowState(), &P::WindowState, &P::SetWindowState).NoDefault();
    b.Add("OnActivate", TpgwNotifyEventType(), &P::OnActivate, &P::OnActivate);
    b.Add("OnClick", TpgwNotifyEventType(), &P::OnClick, &P::OnClick);
    b.Add("OnCloseQuery", TpgwCloseQueryEventType(), &P::OnCloseQuery, &P::OnCloseQuery);
    b.Add("OnDeactivate", TpgwNotifyEventType(), &P::OnDeactivate, &P::OnDeactivate);
    b.Add("OnHide", TpgwNotifyEventType(), &P::OnHide, &P::OnHide);
    b.Add("OnKeyDown", TpgwKeyEventType(), &P::OnKeyDown, &P::OnKeyDown);
    b.Add("OnKeyPress", TpgwKeyPressEventType(), &P::OnKeyPress, &P::OnKeyPress);
    b.Add("OnKeyUp", TpgwKeyEventType(), &P::OnKeyUp, &P::OnKeyUp);
    b.Add("OnResize", TpgwNotifyEventType(), &P::OnResize, &P::OnResize);
    b.Add("OnShow", TpgwNotifyEventType(), &P::OnShow, &P::OnShow);
}

std::string TpgwDialogPage::ClassDescription() const {
    return GetResources().GetText("obDlgPage");
}

TWinControl* TpgwDialogPage::DialogWindow() const {
    return form_.get();
}

void TpgwDialogPage::SetCaption(const std::string& value) {
    caption_ = value;
    form_->SetCaption(value);
}

void TpgwDialogPage::SetColor(TColor value) {
    color_ = value;
    form_->SetColor(value);
}

void TpgwDialogPage::SetLeft(double value) {
    TpgwPage::SetLeft(value);
    form_->SetLeft(RoundPixels(value));
}

void TpgwDialogPage::SetTop(double value) {
    TpgwPage::SetTop(value);
    form_->SetTop(RoundPixels(value));
}

void TpgwDialogPage::SetWidth(double value) {
    TpgwPage::SetWidth(value);
    form_->SetWidth(RoundPixels(value));
}

void TpgwDialogPage::SetHeight(double value) {
    TpgwPage::SetHeight(value);
    form_->SetHeight(RoundPixels(value));
}

double TpgwDialogPage::ClientWidth() const {
    return form_->ClientWidth();
}

void TpgwDialogPage::SetClientWidth(double value) {
    form_->SetClientWidth(RoundPixels(value));
    TpgwPage::SetWidth(form_->Width());
}

double TpgwDialogPage::ClientHeight() const {
    return form_->ClientHeight();
}

void TpgwDialogPage::SetClientHeight(double value) {
    form_->SetClientHeight(RoundPixels(value));
    TpgwPage::SetHeight(form_->Height());
}

void TpgwDialogPage::FontChanged() {
    TpgwPage::FontChanged();
    form_->Font()->Assign(*Font());
}

TModalResult TpgwDialogPage::ModalResult() const {
    return form_->ModalResult();
}

void TpgwDialogPage::SetModalResult(TModalResult value) {
    form_->SetModalResult(value);
}

bool TpgwDialogPage::HasControls() const {
    return form_->ControlCount() > 0;
}

void TpgwDialogPage::takeWindowBounds() {
    // The fields directly: the setters would move the window again.
    TpgwComponent::SetLeft(form_->Left());
    TpgwComponent::SetTop(form_->Top());
    TpgwComponent::SetWidth(form_->Width());
    TpgwComponent::SetHeight(form_->Height());
}

void TpgwDialogPage::call(const std::string& procedure) {
    if (procedure.empty()) return;
    if (TpgwCustomReport* report = Report()) report->CallScriptEvent(procedure, this, runAlways_);
}

bool TpgwDialogPage::callWith(const std::string& procedure, std::vector<Variant>& params) {
    if (procedure.empty()) return false;
    TpgwCustomReport* report = Report();
    if (!report) return false;
    report->CallScriptEventWithParams(procedure, params, runAlways_);
    return true;
}

void TpgwDialogPage::routeEvents() {
    TpgwDialogForm& f = *form_;
    f.OnActivate = [this](TObject*) {
        takeWindowBounds();
        call(OnActivate);
        for (TpgwComponent* child : Objects())
            if (auto* control = dynamic_cast<TpgwDialogControl*>(child);
                control && control->ActivateHook)
                control->ActivateHook(this);
    };
    f.OnClick = [this](TObject*) { call(OnClick); };
    f.OnDeactivate = [this](TObject*) { call(OnDeactivate); };
    f.OnHide = [this](TObject*) { call(OnHide); };
    f.OnResize = [this](TObject*) { call(OnResize); };
    f.OnShow = [this](TObject*) {
        if (TWinControl* active = form_->ActiveControl()) active->SetFocus();
        call(OnShow);
    };
    f.OnCloseQuery = [this](TObject*, bool& canClose) {
        std::vector<Variant> params{ksObjectToValue(this), Variant(canClose)};
        if (callWith(OnCloseQuery, params)) canClose = params[1].AsBool();
    };
    auto keyEvent = [this](const std::string& procedure, std::uint16_t& key, TShiftState shift) {
        std::vector<Variant> params{ksObjectToValue(this), Variant(static_cast<int>(key)),
                                    Variant(static_cast<int>(shift))};
        if (callWith(procedure, params)) key = static_cast<std::uint16_t>(params[1].AsInteger());
    };
    f.OnKeyDown = [this, keyEvent](TObject*, std::uint16_t& key, TShiftState shift) {
        keyEvent(OnKeyDown, key, shift);
    };
    f.OnKeyUp = [this, keyEvent](TObject*, std::uint16_t& key, TShiftState shift) {
        keyEvent(OnKeyUp, key, shift);
    };
    f.OnKeyPress = [this](TObject*, char16_t& key) {
        std::vector<Variant> params{ksObjectToValue(this), Variant(Utf16ToUtf8(std::u16string(1, key)))};
        if (!callWith(OnKeyPress, params)) return;
        const std::u16string text = Utf8ToUtf16(VarToStr(params[1]));
        key = text.empty() ? u'\0' : text[0];
    };
    f.OnMouseMove = [this](TObject*, TShiftState, int, int) {
        if (TpgwCustomReport* report = Report()) report->ShowProgressText("", true);
    };
    f.OnBoundsChanged = [this](TObject*) { takeWindowBounds(); };
}

TModalResult TpgwDialogPage::ShowModal() {
    auto* report = dynamic_cast<TpgwReport*>(Report());
    runAlways_ = report && !report->EngineOptions()->DestroyForms();
    if (form_->Visible()) form_->Hide();
    form_->SetPosition(position_);
    form_->SetWindowState(windowState_);
    if (Report()) routeEvents();
    form_->SetBorderStyle(borderStyle_);
    form_->SetFormStyle(fsNormal);
    // A move alone reports no resize: the page takes where the user left the window when it
    // closes, as it takes the window's bounds on activation.
    struct StayOnTop {
        TpgwDialogPage& page;
        ~StayOnTop() {
            page.takeWindowBounds();
            page.form_->SetFormStyle(fsStayOnTop);
        }
    } stayOnTop{*this};
    form_->SetModalResult(mrNone);
    return form_->ShowModal();
}
