// Script binding of the common dialogs and of MessageDlg, InputBox and InputQuery.
#include "script_ui/dialogs_binding.h"

#include <memory>
#include <string>

#include "platform/core/object_handle.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_reporter.h"
#include "script/runtime.h"
#include "script/script.h"
#include "script/sys_functions.h"

namespace {

constexpr const char* kDialogsModuleName = "ks_idialogsrtti";

// A set argument: its bits as an integer, or a set constructor ([a, b]) as the array of its
// element bits.
TMsgDlgButtons SetBits(const Variant& value) {
    if (!value.IsArray()) return static_cast<TMsgDlgButtons>(value.AsInteger());
    if (VarArrayDimCount(value) != 1)
        throw EVariantNotAnArrayError("A set must be one-dimensional");
    TMsgDlgButtons bits = 0;
    for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
        if (const Variant e = VarArrayGet(value, {i}); !e.IsNull())
            bits |= static_cast<TMsgDlgButtons>(e.AsInteger());
    return bits;
}

class TksDialogsModule : public TksRTTIModule {
public:
    explicit TksDialogsModule(TksScript* script);

private:
    static Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                              TksMethodHelper& caller);
};

TksDialogsModule::TksDialogsModule(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    // The set types' values are the platform sets' bits, so they pass to the dialogs as they are.
    s.AddSetType("TOpenOptions",
                 "ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, "
                 "ofNoValidate, ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, "
                 "ofFileMustExist, ofCreatePrompt,ofShareAware, ofNoReadOnlyReturn, "
                 "ofNoTestFileCreate, ofNoNetworkButton,ofNoLongNames, ofOldStyleDialog, "
                 "ofNoDereferenceLinks, ofEnableIncludeNotify,ofEnableSizing");
    s.AddEnum("TFileEditStyle", "fsEdit, fsComboBox");
    s.AddSetType("TColorDialogOptions",
                 "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor");
    s.AddSetType("TFontDialogOptions",
                 "fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, "
                 "fdNoFaceSel, fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  "
                 "fdNoVectorFonts,fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly, "
                 "fdApplyButton");
    s.AddEnum("TFontDialogDevice", "fdScreen, fdPrinter, fdBoth");
    s.AddEnum("TPrintRange", "prAllPages, prSelection, prPageNums");
    s.AddSetType("TPrintDialogOptions",
                 "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile");
    s.AddEnum("TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom");
    s.AddSetType("TMsgDlgButtons", "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, "
                                   "mbAll, mbNoToAll, mbYesToAll, mbHelp");

    const TksMethodCallback call = &TksDialogsModule::CallMethod;
    if (TksClassVariable* c = s.AddClass(TCommonDialog::StaticClass(), "TComponent"))
        c->AddMember("function Execute: Boolean", call);
    s.AddClass(TOpenDialog::StaticClass(), "TCommonDialog");
    s.AddClass(TSaveDialog::StaticClass(), "TCommonDialog");
    s.AddClass(TColorDialog::StaticClass(), "TCommonDialog");
    s.AddClass(TFontDialog::StaticClass(), "TCommonDialog");
    s.AddClass(TPrintDialog::StaticClass(), "TCommonDialog");
    s.AddClass(TPrinterSetupDialog::StaticClass(), "TCommonDialog");

    s.AddMethod("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: "
                "TMsgDlgButtons; HelpCtx: Longint): Integer",
                call, "ctOther");
    s.AddMethod("function InputBox(ACaption, APrompt, ADefault: string): string", call, "ctOther");
    s.AddMethod("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean", call,
                "ctOther");
}

Variant TksDialogsModule::CallMethod(TObject* instance, const TClassInfo* cls,
                                     const std::string& name, TksMethodHelper& caller) {
    if (cls == &TCommonDialog::StaticClass()) {
        if (name == "EXECUTE") {
            auto* dialog = dynamic_cast<TCommonDialog*>(instance);
            if (!dialog) throw EInvalidObjectReference("Invalid object reference");
            return Variant(dialog->Execute());
        }
        return Variant(0);
    }
    if (name == "MESSAGEDLG") {
        // The platform's dialogs have no help; the help context is accepted and not used.
        const int type = caller.Params(1).AsInteger();
        if (type < mtWarning || type > mtCustom)
            throw ERangeError("Invalid message dialog type " + std::to_string(type));
        const TMsgDlgButtons buttons = SetBits(caller.Params(2));
        return Variant(static_cast<int>(
            MessageDlg(VarToStr(caller.Params(0)), static_cast<TMsgDlgType>(type), buttons)));
    }
    if (name == "INPUTBOX")
        return Variant(InputBox(VarToStr(caller.Params(0)), VarToStr(caller.Params(1)),
                                VarToStr(caller.Params(2))));
    if (name == "INPUTQUERY") {
        std::string value = VarToStr(caller.Params(2));
        const bool confirmed =
            InputQuery(VarToStr(caller.Params(0)), VarToStr(caller.Params(1)), value);
        caller.SetParams(2, Variant(value));
        return Variant(confirmed);
    }
    return Variant(0);
}

} // namespace

namespace {

// The built-in library cannot reach the message boxes; while this binding is registered a
// script's ShowMessage shows its box (through the reporter) instead of writing to stderr.
struct ShowMessageBox {
    bool installed = false;
    TksShowMessageHandler previous;
};

ShowMessageBox& ShowMessageState() {
    static ShowMessageBox state;
    return state;
}

} // namespace

void ksRegisterDialogsBinding() {
    ksRegisterHostModule(kDialogsModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TksDialogsModule(script));
    });
    ShowMessageBox& state = ShowMessageState();
    if (!state.installed) {
        state.previous =
            ksSetShowMessageHandler([](const std::string& text) { ShowMessage(text); });
        state.installed = true;
    }
}

void ksUnregisterDialogsBinding() {
    ksUnregisterHostModule(kDialogsModuleName);
    ShowMessageBox& state = ShowMessageState();
    if (state.installed) {
        ksSetShowMessageHandler(std::move(state.previous));
        state.previous = nullptr;
        state.installed = false;
    }
}
