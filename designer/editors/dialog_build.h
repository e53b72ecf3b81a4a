#pragma once
// Building the designer's dialogs in code: controls placed on their parent, texts from the
// string table. For the dialogs' own source files.

#include <string>
#include <string_view>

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
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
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

} // namespace dialog_build
