#pragma once
// Forms: top-level windows with a caption, border style, position, optional menu bar, modal
// showing with ModalResult, and the class library's closing protocol: Close asks OnCloseQuery,
// then OnClose decides the action (hide, free, nothing); closing the main form ends the run.

#include <memory>
#include <string>

#include "platform/ui/control.h"

class TCanvas;
class TIcon;
class TMainMenu;

class TCustomForm : public TScrollingWinControl {
    LUMETRA_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* owner);
    // Fires OnDestroy first.
    ~TCustomForm() override;
    static void RegisterProperties(TClassBuilder<TCustomForm>& b);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    // The buttons of the title bar; minimise and maximise come only with the system menu,
    // and a dialog or tool window has neither.
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState value);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    // The window's icon in its title bar and the task bar; empty: the desktop's default. A
    // copy of the icon given is kept (null empties it).
    const TIcon& Icon() const { return *icon_; }
    void SetIcon(const TIcon* value);
    // The control on the form that has the focus; before the form shows, the one that will
    // get it on showing.
    TWinControl* ActiveControl() const;
    // Raises EInvalidOperation when the form shows and the control cannot take the focus.
    void SetActiveControl(TWinControl* control);

    // Setting a non-zero result ends a modal show (after the close query agrees).
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    bool Modal() const { return modal_; }

    TRect ClientRect() const override;
    TPoint ChildOrigin() const override;

    // Shows the form (placing it first by Position) and brings it to the front.
    void Show();
    void Hide();
    // Makes the shown window the active one, as a click on it would (not a NoActivate one).
    void ActivateWindow();
    // Shows the form modally and runs events until ModalResult is set (or the application
    // terminates: mrCancel); returns it. Raises EInvalidOperation "Cannot make a visible
    // window modal" for a visible form.
    TModalResult ShowModal();
    // The closing protocol; a modal form just takes mrCancel.
    void Close();
    // OnCloseQuery's answer (true without a handler).
    virtual bool CloseQuery();
    // Frees the form once the current event is handled.
    void Release();
    bool Active() const;
    // Fires OnCreate; constructors of concrete forms call it when their controls exist.
    void DoCreate();

    // The canvas of OnPaint (valid while it runs), else a measuring canvas.
    TCanvas* Canvas() const;

    // Window options: what libraries would otherwise get from window classes of their own.
    // The whole screen without a frame; switching off puts back the bounds and the state from
    // before.
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool value);
    // Above other windows; FormStyle fsStayOnTop asks for the same.
    bool StayOnTop() const { return stayOnTop_ || formStyle_ == fsStayOnTop; }
    void SetStayOnTop(bool value);
    // Showing does not take the focus from the active window, nor does a click.
    bool NoActivate() const { return noActivate_; }
    void SetNoActivate(bool value);
    // The window this one stays above and goes with; forgotten when the owner goes. Not the
    // component owner: it frees nothing.
    TCustomForm* WindowOwner() const { return windowOwner_; }
    void SetWindowOwner(TCustomForm* owner);
    // Losing the activation closes the form (after OnDeactivate): drop-downs and pickers that
    // go away when the user turns elsewhere. With OnClose's caFree it frees itself.
    bool CloseOnDeactivate() const { return closeOnDeactivate_; }
    void SetCloseOnDeactivate(bool value) { closeOnDeactivate_ = value; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Widget plumbing. A close request of the window system (Alt+F4, the frame's button);
    // the base runs Close.
    virtual void WindowCloseRequested();
    void Activated(bool active);
    // The window manager put the window into state (its title-bar buttons, its keys): WindowState
    // follows, and a window-changed notice goes out.
    void WindowStateChangedBySystem(TWindowState state);
    void PaintForm(void* qpainter);

protected:
    std::string GetControlText() const override;
    void SetControlText(const std::string& text) override;
    void VisibleChanged() override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void NonClientBordersChanged() override;
    virtual void DoClose(TCloseAction& action);
    // After the window manager changed WindowState (from before); the base does nothing.
    virtual void SystemWindowStateChanged(TWindowState /*before*/) {}

private:
    void ApplyWindowFlags();
    void ApplyWindowOwner();
    void ApplySizeLimits();
    void PlaceByPosition();
    void LayoutMenuBar();
    bool CloseModal();

    TFormBorderStyle borderStyle_ = bsSizeable;
    std::unique_ptr<TIcon> icon_;
    TBorderIcons borderIcons_ = kDefaultBorderIcons;
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    // The bounds a maximised window goes back to.
    TRect restoreBounds_;
    void TakeMaximisedBounds();
    void KeepOnWorkArea();
    bool keyPreview_ = false;
    TMainMenu* menu_ = nullptr;
    TWinControl* activeControl_ = nullptr;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool placed_ = false;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<TCanvas> measureCanvas_;
    TCanvas* paintCanvas_ = nullptr;
    bool fullScreen_ = false;
    TRect boundsBeforeFullScreen_;
    bool stayOnTop_ = false;
    bool noActivate_ = false;
    TCustomForm* windowOwner_ = nullptr;
    bool closeOnDeactivate_ = false;
};

class TForm : public TCustomForm {
    LUMETRA_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// The form whose modal loop runs innermost, or null: what a test or a driving script answers.
TCustomForm* ModalForm();

// A container of non-visual components (the data module).
class TDataModule : public TComponent {
    LUMETRA_CLASS(TDataModule, TComponent)
public:
    explicit TDataModule(TComponent* owner) : TComponent(owner) {}
    ~TDataModule() override;
    static void RegisterProperties(TClassBuilder<TDataModule>& b);
    void DoCreate();
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
};
