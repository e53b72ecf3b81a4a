#pragma once
// The toolkit's message box and font dialog behind the default reporter. Each is built here and
// handed to run, which shows it (exec) in the program and drives it in tests.

#include <functional>

#include "platform/ui/ui_types.h"

class QFontDialog;
class QMessageBox;
struct TDialogRequest;
struct TMessageBoxRequest;

// The box of request; the modal result of the button that closed it. Escape and the window's
// close button answer as the class library's boxes do: Cancel, else No, else OK; a box with
// none of them cannot be closed that way.
TModalResult RunMessageBox(const TMessageBoxRequest& request,
                           const std::function<void(QMessageBox&)>& run);

// The font dialog opened on request.Font with request's title and font options; run shows it
// and says whether it was confirmed. Confirmed: request.Font takes what changed and true is
// returned. Only what the user changed is taken back: the face listed is the installed one that
// stands in for the font's own name, and the dialog knows nothing of charsets, colours or pitch,
// so a dialog confirmed unchanged leaves the font exactly as it was.
bool RunFontDialog(TDialogRequest& request, const std::function<bool(QFontDialog&)>& run);
