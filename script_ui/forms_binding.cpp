// Script binding of controls, forms and the application object.
#include "script_ui/forms_binding.h"

#include <memory>
#include <string>

#include "platform/core/object_handle.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "script/script.h"
#include "script_ui/events.h"
#include "script_ui/method_args.h"

namespace {

constexpr const char* kFormsModuleName = "ks_iformsrtti";

struct TNamedValue {
    const char* Name;
    int Value;
};

constexpr TNamedValue kConstants[] = {
    {"mrNone", 0},         {"mrOk", 1},           {"mrCancel", 2},      {"mrAbort", 3},
    {"mrRetry", 4},        {"mrIgnore", 5},       {"mrYes", 6},         {"mrNo", 7},
    {"mrAll", 8},          {"mrNoToAll", 9},      {"mrYesToAll", 10},   {"crDefault", 0},
    {"crNone", -1},        {"crArrow", -2},       {"crCross", -3},      {"crIBeam", -4},
    {"crSize", -22},       {"crSizeNESW", -6},    {"crSizeNS", -7},     {"crSizeNWSE", -8},
    {"crSizeWE", -9},      {"crUpArrow", -10},    {"crHourGlass", -11}, {"crDrag", -12},
    {"crNoDrop", -13},     {"crHSplit", -14},     {"crVSplit", -15},    {"crMultiDrag", -16},
    {"crSQLWait", -17},    {"crNo", -18},         {"crAppStart", -19},  {"crHelp", -20},
    {"crHandPoint", -21},  {"crSizeAll", -22},    {"bsNone", 0},        {"bsSingle", 1},
    {"bsSizeable", 2},     {"bsDialog", 3},       {"bsToolWindow", 4},  {"bsSizeToolWin", 5},
    {"taLeftJustify", 0},  {"taRightJustify", 1}, {"taCenter", 2},      {"VK_RBUTTON", 2},
    {"VK_CANCEL", 3},      {"VK_MBUTTON", 4},     {"VK_BACK", 8},       {"VK_TAB", 9},
    {"VK_RETURN", 13},     {"VK_SHIFT", 16},      {"VK_CONTROL", 17},   {"VK_MENU", 18},
    {"VK_PAUSE", 19},      {"VK_CAPITAL", 20},    {"VK_ESCAPE", 27},    {"VK_SPACE", 32},
    {"VK_PRIOR", 33},      {"VK_NEXT", 34},       {"VK_END", 35},       {"VK_HOME", 36},
    {"VK_LEFT", 37},       {"VK_UP", 38},         {"VK_RIGHT", 39},     {"VK_DOWN", 40},
    {"VK_INSERT", 45},     {"VK_DELETE", 46},     {"VK_HELP", 47},      {"VK_LWIN", 91},
    {"VK_RWIN", 92},       {"VK_APPS", 93},       {"VK_MULTIPLY", 106}, {"VK_ADD", 107},
    {"VK_SEPARATOR", 108}, {"VK_SUBTRACT", 109},  {"VK_DECIMAL", 110},  {"VK_DIVIDE", 111},
    {"VK_F1", 112},        {"VK_F3", 114},        {"VK_F4", 115},       {"VK_F5", 116},
    {"VK_F6", 117},        {"VK_F7", 118},        {"VK_F8", 119},       {"VK_F9", 120},
    {"VK_F10", 121},       {"VK_F11", 122},       {"VK_F12", 123},      {"VK_NUMLOCK", 144},
    {"VK_SCROLL", 145},
};

struct TEnumText {
    const char* Type;
    const char* Names;
};

constexpr TEnumText kEnums[] = {
    {"TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient"},
    {"TMouseButton", "mbLeft, mbRight, mbMiddle"},
    {"TBevelCut", "bvNone, bvLowered, bvRaised, bvSpace"},
    {"TTextLayout", "tlTop, tlCenter, tlBottom"},
    {"TEditCharCase", "ecNormal, ecUpperCase, ecLowerCase"},
    {"TScrollStyle", "ssNone, ssHorizontal, ssVertical, ssBoth"},
    {"TComboBoxStyle",
     "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable"},
    {"TCheckBoxState", "cbUnchecked, cbChecked, cbGrayed"},
    {"TListBoxStyle", "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable"},
    {"TWindowState", "wsNormal, wsMinimized, wsMaximized"},
    {"TFormStyle", "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop"},
    {"TPosition",
     "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter"},
    {"TCloseAction", "caNone, caHide, caFree, caMinimize"},
};

constexpr TEnumText kSets[] = {
    {"TShiftState", "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble"},
    {"TAnchors", "akLeft, akTop, akRight, akBottom"},
    {"TBorderIcons", "biSystemMenu, biMinimize, biMaximize, biHelp"},
};

class TFunctions : public TksRTTIModule {
public:
    explicit TFunctions(TksScript* script);

private:
    Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                       TksMethodHelper& caller);
    Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
    void SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                 const Variant& value);
};

TFunctions::TFunctions(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    const TksMethodCallback call = ksMethodCallback(this, &TFunctions::CallMethod);
    const TksPropertyGetter get = ksPropertyGetter(this, &TFunctions::GetProp);
    const TksPropertySetter set = ksPropertySetter(this, &TFunctions::SetProp);

    for (const TNamedValue& c : kConstants)
        s.AddConst(c.Name, "Integer", Variant(c.Value));
    for (int i = 0; i <= 9; ++i)
        s.AddConst("VK_NUMPAD" + std::to_string(i), "Integer", Variant(96 + i));
    for (const char* alias : {"TFormBorderStyle", "TBorderStyle", "TAlignment", "TLeftRight"})
        s.AddType(alias, kvtInt);
    for (const TEnumText& e : kEnums)
        s.AddEnum(e.Type, e.Names);
    for (const TEnumText& e : kSets)
        s.AddSetType(e.Type, e.Names);

    const TksEventBridgeFactory notify = ksBridge<TksNotifyEvent>();
    if (TksClassVariable* c = s.AddClass(TControl::StaticClass(), "TComponent")) {
        c->AddProperty("Parent", "TWinControl", get, set);
        c->AddMember("procedure Hide", call);
        c->AddMember("procedure Show", call);
        c->AddMember("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", call);
        c->AddEvent("OnCanResize", ksBridge<TksCanResizeEvent>());
        for (const char* name : {"OnClick", "OnDblClick", "OnResize"})
            c->AddEvent(name, notify);
        c->AddEvent("OnMouseDown", ksBridge<TksMouseEvent>());
        c->AddEvent("OnMouseUp", ksBridge<TksMouseEvent>());
        c->AddEvent("OnMouseMove", ksBridge<TksMouseMoveEvent>());
    }
    if (TksClassVariable* c = s.AddClass(TWinControl::StaticClass(), "TControl")) {
        c->AddMember("procedure SetFocus", call);
        c->AddEvent("OnEnter", notify);
        c->AddEvent("OnExit", notify);
        c->AddEvent("OnKeyDown", ksBridge<TksKeyEvent>());
        c->AddEvent("OnKeyUp", ksBridge<TksKeyEvent>());
        c->AddEvent("OnKeyPress", ksBridge<TksKeyPressEvent>());
    }
    for (const TClassInfo* cls :
         {&TCustomControl::StaticClass(), &TGroupBox::StaticClass(), &TEdit::StaticClass(),
          &TMemo::StaticClass(), &TButton::StaticClass(), &TCheckBox::StaticClass(),
          &TRadioButton::StaticClass()})
        s.AddClass(*cls, "TWinControl");
    s.AddClass(TGraphicControl::StaticClass(), "TControl");
    s.AddClass(TLabel::StaticClass(), "TControl");
    if (TksClassVariable* c = s.AddClass(TCustomComboBox::StaticClass(), "TWinControl")) {
        c->AddProperty("DroppedDown", "Boolean", get, set);
        c->AddProperty("ItemIndex", "Integer", get, set);
        for (const char* name : {"OnChange", "OnDropDown", "OnCloseUp"})
            c->AddEvent(name, notify);
    }
    s.AddClass(TComboBox::StaticClass(), "TCustomComboBox");
    if (TksClassVariable* c = s.AddClass(TCustomListBox::StaticClass(), "TWinControl")) {
        c->AddProperty("ItemIndex", "Integer", get, set);
        c->AddProperty("SelCount", "Integer", get);
        c->AddIndexedProperty("Selected", "Integer", "Boolean", call, false);
    }
    s.AddClass(TListBox::StaticClass(), "TCustomListBox");
    s.AddClass(TControlScrollBar::StaticClass(), "TPersistent");
    s.AddClass(TScrollingWinControl::StaticClass(), "TWinControl");
    s.AddClass(TScrollBox::StaticClass(), "TScrollingWinControl");
    if (TksClassVariable* c = s.AddClass(TCustomForm::StaticClass(), "TScrollingWinControl")) {
        c->AddMember("procedure Close", call);
        c->AddMember("procedure Hide", call);
        c->AddMember("procedure Show", call);
        c->AddMember("function ShowModal: Integer", call);
        for (const char* name :
             {"OnActivate", "OnCreate", "OnDestroy", "OnDeactivate", "OnHide", "OnPaint", "OnShow"})
            c->AddEvent(name, notify);
        c->AddEvent("OnClose", ksBridge<TksCloseEvent>());
        c->AddEvent("OnCloseQuery", ksBridge<TksCloseQueryEvent>());
        c->AddProperty("Canvas", "TCanvas", get);
        c->AddProperty("ModalResult", "Integer", get, set);
        c->AddProperty("ActiveControl", "TWinControl", get, set);
    }
    s.AddClass(TForm::StaticClass(), "TCustomForm");
    s.AddClass(TDataModule::StaticClass(), "TComponent");
    if (TksClassVariable* c = s.AddClass(TApplication::StaticClass(), "TComponent")) {
        c->AddMember("procedure Minimize", call);
        c->AddMember("procedure ProcessMessages", call);
        c->AddMember("procedure Restore", call);
        c->AddProperty("ExeName", "String", get);
    }
    s.AddObject("Application", Application());
}

Variant TFunctions::CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                               TksMethodHelper& caller) {
    Variant result(0);
    if (cls == &TControl::StaticClass()) {
        TControl& c = ksAs<TControl>(instance);
        if (name == "HIDE")
            c.Hide();
        else if (name == "SHOW")
            c.Show();
        else if (name == "SETBOUNDS")
            c.SetBounds(IntArg(caller, 0), IntArg(caller, 1), IntArg(caller, 2), IntArg(caller, 3));
    } else if (cls == &TWinControl::StaticClass()) {
        if (name == "SETFOCUS") ksAs<TWinControl>(instance).SetFocus();
    } else if (cls == &TCustomListBox::StaticClass()) {
        TCustomListBox& l = ksAs<TCustomListBox>(instance);
        if (name == "SELECTED.GET")
            result = Variant(l.Selected(IntArg(caller, 0)));
        else if (name == "SELECTED.SET")
            l.SetSelected(IntArg(caller, 0), caller.Params(1).AsBool());
    } else if (cls == &TCustomForm::StaticClass()) {
        TCustomForm& f = ksAs<TCustomForm>(instance);
        if (name == "CLOSE")
            f.Close();
        else if (name == "HIDE")
            f.Hide();
        else if (name == "SHOW")
            f.Show();
        else if (name == "SHOWMODAL")
            result = Variant(static_cast<int>(f.ShowModal()));
    } else if (cls == &TApplication::StaticClass()) {
        TApplication& a = ksAs<TApplication>(instance);
        if (name == "MINIMIZE")
            a.Minimize();
        else if (name == "PROCESSMESSAGES")
            a.ProcessMessages();
        else if (name == "RESTORE")
            a.Restore();
    }
    return result;
}

Variant TFunctions::GetProp(TObject* instance, const TClassInfo* cls, const std::string& name) {
    if (cls == &TControl::StaticClass()) {
        if (name == "PARENT") return ksObjectToValue(ksAs<TControl>(instance).Parent());
    } else if (cls == &TCustomComboBox::StaticClass()) {
        TCustomComboBox& c = ksAs<TCustomComboBox>(instance);
        if (name == "DROPPEDDOWN") return Variant(c.DroppedDown());
        if (name == "ITEMINDEX") return Variant(c.ItemIndex());
    } else if (cls == &TCustomListBox::StaticClass()) {
        TCustomListBox& l = ksAs<TCustomListBox>(instance);
        if (name == "SELCOUNT") return Variant(l.SelCount());
        if (name == "ITEMINDEX") return Variant(l.ItemIndex());
    } else if (cls == &TCustomForm::StaticClass()) {
        TCustomForm& f = ksAs<TCustomForm>(instance);
        if (name == "MODALRESULT") return Variant(static_cast<int>(f.ModalResult()));
        if (name == "CANVAS") return ksObjectToValue(f.Canvas());
        if (name == "ACTIVECONTROL") return ksObjectToValue(f.ActiveControl());
    } else if (cls == &TApplication::StaticClass()) {
        if (name == "EXENAME") return Variant(ksAs<TApplication>(instance).ExeName());
    }
    return Variant(0);
}

void TFunctions::SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                         const Variant& value) {
    if (cls == &TControl::StaticClass()) {
        if (name != "PARENT") return;
        TObject* parent = ksValueToObject(value);
        auto* window = dynamic_cast<TWinControl*>(parent);
        if (parent && !window) ksInvalidReference();
        ksAs<TControl>(instance).SetParent(window);
    } else if (cls == &TCustomComboBox::StaticClass()) {
        TCustomComboBox& c = ksAs<TCustomComboBox>(instance);
        if (name == "DROPPEDDOWN")
            c.SetDroppedDown(value.AsBool());
        else if (name == "ITEMINDEX")
            c.SetItemIndex(value.AsInteger());
    } else if (cls == &TCustomListBox::StaticClass()) {
        if (name == "ITEMINDEX") ksAs<TCustomListBox>(instance).SetItemIndex(value.AsInteger());
    } else if (cls == &TCustomForm::StaticClass()) {
        TCustomForm& f = ksAs<TCustomForm>(instance);
        if (name == "MODALRESULT") {
            f.SetModalResult(static_cast<TModalResult>(value.AsInteger()));
        } else if (name == "ACTIVECONTROL") {
            TObject* control = ksValueToObject(value);
            auto* window = dynamic_cast<TWinControl*>(control);
            if (control && !window) ksInvalidReference();
            f.SetActiveControl(window);
        }
    }
}

} // namespace

void ksRegisterFormsBinding() {
    ksRegisterHostModule(kFormsModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TFunctions(script));
    });
}

void ksUnregisterFormsBinding() {
    ksUnregisterHostModule(kFormsModuleName);
}
