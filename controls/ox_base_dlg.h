#pragma once
// The common-dialog bases of the open project's dialogs; they add nothing to the class
// library's common dialog and exist so that its dialogs share one ancestry.

#include "controls/oxl_base.h"
#include "platform/ui/dialogs.h"

// Raised by the open project's dialogs when they cannot run.
LUMETRA_EXCEPTION(EOxlibException, EOxlError);

class TOxCommonDialog : public TCommonDialog {
    LUMETRA_CLASS(TOxCommonDialog, TCommonDialog)
public:
    explicit TOxCommonDialog(TComponent* owner) : TCommonDialog(owner) {}
};

class TOxCommonDialogF : public TOxCommonDialog {
    LUMETRA_CLASS(TOxCommonDialogF, TOxCommonDialog)
public:
    explicit TOxCommonDialogF(TComponent* owner) : TOxCommonDialog(owner) {}
};
