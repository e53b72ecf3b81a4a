#include "data/wyn_window_place.h"

#include <filesystem>

#include "platform/core/format.h"
#include "platform/core/settings_store.h"
#include "platform/ui/form.h"

namespace {

int ReadNumber(TRegistry& reg, std::string_view name, int fallback) {
    int value = fallback;
    return reg.ValueExists(name) && reg.GetDataType(name) == rdString &&
                   TryStrToInt(reg.ReadString(name), value)
               ? value
               : fallback;
}

} // namespace

std::string wynWindowPlaceKey(std::string_view programPath, std::string_view windowName) {
    return "\\Software\\Quillmark\\Wynbrook\\" +
           std::filesystem::path(programPath).stem().string() + "\\" + std::string(windowName);
}

void wynReadWindowPlace(TForm& form, const std::string& key) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(key, true)) return;
    const int top = ReadNumber(reg, "Top", form.Top());
    const int left = ReadNumber(reg, "Left", form.Left());
    const int height = ReadNumber(reg, "Height", form.Height());
    const int width = ReadNumber(reg, "Width", form.Width());
    form.SetBounds(left, top, width, height);
}

void wynWriteWindowPlace(const TForm& form, const std::string& key) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(key, true)) return;
    reg.WriteString("Top", std::to_string(form.Top()));
    reg.WriteString("Left", std::to_string(form.Left()));
    reg.WriteString("Height", std::to_string(form.Height()));
    reg.WriteString("Width", std::to_string(form.Width()));
}
