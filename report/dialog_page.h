#pragma once
// TpgwDialogPage: a page of the report that is a window instead of paper. It holds dialog
// controls and is shown modally before the printable pages run, so that a user can enter
// parameters; its window's events run the report's script procedures.

#include <memory>
#include <string>

#include "platform/ui/ui_types.h"
#include "report/page.h"

class TpgwDialogForm;

class TpgwDialogPage : public TpgwPage {
    LUMETRA_CLASS(TpgwDialogPage, TpgwPage)
public:
    explicit TpgwDialogPage(TComponent* owner);
    ~TpgwDialogPage() override;
    static void RegisterProperties(TClassBuilder<TpgwDialogPage>& b);

    std::string ClassDescription() const override;
    TWinControl* DialogWindow() const override;
    TpgwDialogForm* Form() const { return form_.get(); }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    // Reaches the window when the page is shown.
    void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState value) { windowState_ = value; }

    void SetLeft(double value) override;
    void SetTop(double value) override;
    void SetWidth(double value) override;
    void SetHeight(double value) override;
    double ClientWidth() const;
    void SetClientWidth(double value);
    double ClientHeight() const;
    void SetClientHeight(double value);
    void FontChanged() override;

    TModalResult ModalResult() const;
    void SetModalResult(TModalResult value);
    // Shows the window modally and returns its modal result.
    TModalResult ShowModal();

    // Whether the window holds a control: the engine shows no page without one.
    bool HasControls() const;

    // Names of the script procedures of the window's events.
    std::string OnActivate, OnClick, OnCloseQuery, OnDeactivate, OnHide, OnKeyDown, OnKeyPress,
        OnKeyUp, OnResize, OnShow;

private:
    void routeEvents();
    void takeWindowBounds();
    void call(const std::string& procedure);
    bool callWith(const std::string& procedure, std::vector<Variant>& params);

    std::unique_ptr<TpgwDialogForm> form_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    std::string caption_;
    TColor color_ = clBtnFace;
    TPosition position_ = poScreenCenter;
    TWindowState windowState_ = wsNormal;
    // Handlers run also outside a report run (DestroyForms off).
    bool runAlways_ = false;
};
