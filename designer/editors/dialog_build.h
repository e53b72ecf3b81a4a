#pragma once
// Building the designer's dialogs in code, over the report windows' own helpers: controls
// placed on (and owned by) their parent, texts from the string table, F1 for the help. For the
// dialogs' own source files.

#include <string>
#include <string_view>

#include "engine/dialog_building.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "report/resources.h"

namespace dialog_build {

inline std::string text(int id) {
    return GetResources().GetTextById(id);
}

inline std::string text(std::string_view key) {
    return GetResources().GetText(key);
}

template <class T> T* place(TWinControl* parent, int left, int top, int width, int height) {
    return PlaceControl<T>(parent, parent, left, top, width, height);
}

template <class T>
T* place(TWinControl* parent, int left, int top, int width, int height,
         const std::string& caption) {
    T* c = place<T>(parent, left, top, width, height);
    c->SetCaption(caption);
    return c;
}

inline TLabel* label(TWinControl* parent, int left, int top, const std::string& caption,
                     int width = 120) {
    return place<TLabel>(parent, left, top, width, 13, caption);
}

inline TCheckBox* check(TWinControl* parent, int left, int top, int width, int id) {
    return place<TCheckBox>(parent, left, top, width, 17, text(id));
}

// F1 opens the help at the dialog's topic, whichever of its controls has the focus.
inline void helpOnF1(TForm* form) {
    form->SetKeyPreview(true);
    OpenHelpOnF1(*form, form->ClassName());
}

} // namespace dialog_build
