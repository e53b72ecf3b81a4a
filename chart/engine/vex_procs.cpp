#include "chart/engine/vex_procs.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/core/component.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/persistent.h"
#include "platform/core/settings_store.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/raster_image.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"

namespace {

constexpr std::array<TColor, 20> kBuiltInPalette = {
    clRed,  clGreen, clYellow,     clBlue,    clWhite, clGray,   clFuchsia,
    clTeal, clNavy,  clMaroon,     clLime,    clOlive, clPurple, clSilver,
    clAqua, clBlack, clMoneyGreen, clSkyBlue, clCream, clMedGray};

// Resource names longer than this are never found.
constexpr std::size_t kMaxResourceName = 255;

struct UtilsState {
    bool initialized = false;
    std::vector<TColor> palette;
    TFormHook formHook;
    std::map<int, TBitmapResourceModule> resourceModules;
    int nextModule = 1;
};

UtilsState& State() {
    static UtilsState state;
    return state;
}

// A pointing hand, 16 x 22 in a 32 x 32 cursor: 'X' outline, '.' fill.
constexpr const char* kHandRows[] = {
    "     XX         ", "    X..X        ", "    X..X        ", "    X..X        ",
    "    X..X        ", "    X..XXX      ", "    X..X..XXX   ", "    X..X..X..XX ",
    "XXX X..X..X..X.X", "X..XX........X.X", "X...X..........X", " X.............X",
    "  X............X", "  X............X", "   X...........X", "   X..........X ",
    "    X.........X ", "    X.........X ", "     X.......X  ", "     X.......X  ",
    "     XXXXXXXXX  ", "                "};

TRasterImage HandCursorImage() {
    TRasterImage image(32, 32, 0x00000000u);
    image.HasAlpha = true;
    for (int y = 0; y < static_cast<int>(std::size(kHandRows)); ++y)
        for (int x = 0; kHandRows[y][x]; ++x) {
            if (kHandRows[y][x] == 'X') image.At(x, y) = 0xFF000000u;
            if (kHandRows[y][x] == '.') image.At(x, y) = 0xFFFFFFFFu;
        }
    return image;
}

// The fields between separators; without a separator the text is its one field.
std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> fields;
    if (separator.empty()) {
        fields.push_back(text);
        return fields;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        fields.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    fields.push_back(text.substr(start));
    return fields;
}

} // namespace

std::string IntegerText(int n) {
    return std::to_string(n);
}

TColor DefaultSeriesColor(int index) {
    const auto& palette = State().palette;
    if (palette.empty()) return clNone;
    const int count = static_cast<int>(palette.size());
    return palette[((index % count) + count) % count];
}

void SetDefaultPalette(const TColor* colors, int highIndex) {
    auto& palette = State().palette;
    if (highIndex <= 0 || !colors)
        palette.assign(kBuiltInPalette.begin(), kBuiltInPalette.end());
    else
        palette.assign(colors, colors + highIndex + 1);
}

int DefaultPaletteCount() {
    return static_cast<int>(State().palette.size());
}

std::string DefaultDateTimeFormat(double span) {
    return span > 1 ? FormatSettings().ShortDateFormat : FormatSettings().ShortTimeFormat;
}

std::string UniqueComponentName(const TComponent* owner, std::string_view prefix) {
    for (int n = 1;; ++n) {
        std::string name = std::string(prefix) + IntegerText(n);
        if (!owner || !owner->FindComponent(name)) return name;
    }
}

int CountFields(std::string_view text, std::string_view separator) {
    if (text.empty()) return 0;
    return static_cast<int>(SplitFields(text, separator).size());
}

std::string FieldOf(std::string_view text, int index, std::string_view separator) {
    if (text.empty() || index < 1) return {};
    const auto fields = SplitFields(text, separator);
    return std::string(fields[std::min<std::size_t>(index, fields.size()) - 1]);
}

std::string ReplaceOrDropChar(std::string_view text, char oldChar, char newChar) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != oldChar)
            result += c;
        else if (newChar != '\0')
            result += newChar;
    }
    return result;
}

void DrawCheckBox(int x, int y, TCanvas& canvas, bool checked, TColor /*backColor*/,
                  bool checkBox) {
    unsigned state = checkBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (checked) state |= DFCS_CHECKED;
    DrawFrameControl(canvas, TRect{x, y, x + 13, y + 13}, DFC_BUTTON, state);
}

int AddBitmapResourceModule(TBitmapResourceModule module) {
    UtilsState& s = State();
    s.resourceModules[s.nextModule] = std::move(module);
    return s.nextModule++;
}

void RemoveBitmapResourceModule(int handle) {
    State().resourceModules.erase(handle);
}

void LoadClassBitmap(const TClassInfo& classInfo, TBitmap& bitmap) {
    std::vector<std::string> names{classInfo.ClassName()};
    if (classInfo.ClassParent()) names.push_back(classInfo.ClassParent()->ClassName());
    // A copy: a module may add or remove modules while it loads.
    const auto modules = State().resourceModules;
    for (const auto& [handle, module] : modules) {
        for (const std::string& name : names) {
            if (name.size() > kMaxResourceName) continue;
            try {
                if (module(name, bitmap)) return;
            } catch (const EInvalidGraphic&) {
                break;
            } catch (const EStreamError&) {
                break;
            }
        }
    }
}

void SetFormHook(TFormHook hook) {
    State().formHook = std::move(hook);
}

void CallFormHook(TForm& form) {
    // No position of its own: the hook places the form as it likes.
    if (State().formHook) State().formHook(form, 0, -1);
}

bool ReadEditorBool(std::string_view name, bool defaultValue) {
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kEditorSettingsKey) || !registry.ValueExists(name))
            return defaultValue;
        return registry.ReadBool(name);
    } catch (const Exception&) {
        return defaultValue;
    }
}

int ReadEditorInteger(std::string_view name, int defaultValue) {
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kEditorSettingsKey) || !registry.ValueExists(name))
            return defaultValue;
        return registry.ReadInteger(name);
    } catch (const Exception&) {
        return defaultValue;
    }
}

void WriteEditorBool(std::string_view name, bool value) {
    TRegistry registry;
    if (!registry.OpenKey(kEditorSettingsKey, true)) return;
    registry.WriteBool(name, value);
}

void WriteEditorInteger(std::string_view name, int value) {
    TRegistry registry;
    if (!registry.OpenKey(kEditorSettingsKey, true)) return;
    registry.WriteInteger(name, value);
}

void InitializeChartUtilsModule() {
    UtilsState& s = State();
    if (s.initialized) return;
    SetDefaultPalette(nullptr, 0);
    Screen().SetCursorImage(crVexHand, HandCursorImage(), TPoint{5, 0});
    s.initialized = true;
}

void FinalizeChartUtilsModule() {
    UtilsState& s = State();
    if (!s.initialized) return;
    s.palette.clear();
    Screen().RemoveCursor(crVexHand);
    s.initialized = false;
}
