#pragma once
// Building the designer's dialogs in code, over the report windows' own helpers: controls
// placed on (and owned by) their parent, texts from the string table, F1 for the help, the
// designer a dialog works for. For the dialogs' own source files.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "designer/designer_resources.h"
#include "engine/dialog_building.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/tool_bar.h"
#include "report/abstract_bases.h"
#include "report/resources.h"
#include "report/small_windows.h"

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

// OK (the default button unless asked otherwise) and Cancel (Escape) side by side at left, top.
inline void okCancel(TWinControl* parent, TButton*& ok, TButton*& cancel, int left, int top,
                     bool okIsDefault = true) {
    ok = place<TButton>(parent, left, top, 75, 25, text(1));
    ok->SetName("OkB");
    ok->SetModalResult(mrOk);
    ok->SetDefault(okIsDefault);
    cancel = place<TButton>(parent, left + 81, top, 75, 25, text(2));
    cancel->SetName("CancelB");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
}

// The designer's tool bar along the top of a dialog, with the designer's button images. Its
// buttons show their hints: a bar answers for its buttons only when it shows hints itself.
inline TToolBar* topToolBar(TForm* form) {
    auto* bar = new TToolBar(form);
    bar->SetName("ToolBar");
    bar->SetShowHint(true);
    bar->SetParent(form);
    bar->SetAlign(alTop);
    bar->SetImages(&GetMainButtonImages());
    bar->SetDisabledImages(&GetDisabledButtonImages());
    return bar;
}

// The keys of a dialog around a text: Ctrl+Enter is OK (ok, else the OK result), Escape is
// Cancel, F1 opens the help at the dialog's topic. A key taken is cleared.
inline void textDialogKey(TForm& form, std::uint16_t& key, TShiftState shift,
                          const std::function<void()>& ok = {}) {
    if (key == VK_RETURN && (shift & ShiftBit(ssCtrl))) {
        key = 0;
        if (ok)
            ok();
        else
            form.SetModalResult(mrOk);
    } else if (key == VK_ESCAPE) {
        key = 0;
        form.SetModalResult(mrCancel);
    } else if (key == VK_F1) {
        key = 0;
        OpenHelp(form.ClassName());
    }
}

// F1 opens the help at the dialog's topic, whichever of its controls has the focus.
inline void helpOnF1(TForm* form) {
    form->SetKeyPreview(true);
    OpenHelpOnF1(*form, form->ClassName());
}

// The designer a dialog works for: the nearest of its owners that is one.
inline TpgwCustomDesigner* designerOf(TComponent* c) {
    for (; c; c = c->Owner())
        if (auto* d = dynamic_cast<TpgwCustomDesigner*>(c)) return d;
    return nullptr;
}

// A window of the designer's shows the designer's icon.
inline void takeDesignerIcon(TForm& form, TpgwCustomDesigner* designer) {
    if (designer) form.SetIcon(&designer->Icon());
}

// Where the system reads right to left, a dialog laid out left to right mirrors its controls.
inline void mirrorForRightToLeft(TForm& form) {
    MirrorForRightToLeft(form);
}

} // namespace dialog_build
