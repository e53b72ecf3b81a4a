#include "chart/canvas/vex_canvas_module.h"

#include <cstdlib>
#include <string_view>

#include "chart/canvas/vex_edit_color.h"
#include "chart/canvas/vex_flat_combo.h"
#include "chart/canvas/vex_markup.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_standard_filters.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/graphics/font.h"
#include "platform/ui/system_profile.h"

namespace {

constexpr int kLangJapanese = 17;

struct CanvasModuleState {
    bool initialized = false;
    TCanvasServices services;
    // The table's own texts until start-up reads them, so a font made earlier is still sound.
    int defaultFontSize = 8;
    std::string defaultFontName = "Arial";
};

CanvasModuleState& State() {
    static CanvasModuleState state;
    return state;
}

// The size and name of the platform's default font, at the screen's 96 pixels per inch.
int PlatformDefaultFontSize() {
    return MulDiv(-TFontData{}.Height, 72, 96);
}

} // namespace

const TCanvasServices& CanvasServices() {
    return State().services;
}

int ChartDefaultFontSize() {
    return State().defaultFontSize;
}

const std::string& ChartDefaultFontName() {
    return State().defaultFontName;
}

int SystemPrimaryLanguage() {
    // The first of these that is set decides, as for the C library's messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string_view locale(value);
        return locale.substr(0, 2) == "ja" ? kLangJapanese : 0;
    }
    return 0;
}

void InitializeChartCanvasModule() {
    CanvasModuleState& s = State();
    if (s.initialized) return;
    LoadChartMessages();
    // The two optional libraries do not exist here, so their services stay unbound.
    s.services = TCanvasServices{};
    s.services.NTFamily = SystemProfile().PlatformNT;

    // A translated size that is no number raises EConvertError here, at start-up.
    s.defaultFontSize = StrToInt(ChartMessages()[msgDefaultFontSize]);
    s.defaultFontName = ChartMessages()[msgDefaultFontName];
    if (SystemPrimaryLanguage() == kLangJapanese) {
        if (s.defaultFontSize == 8) s.defaultFontSize = PlatformDefaultFontSize();
        if (s.defaultFontName == "Arial") s.defaultFontName = TFontData{}.Name;
    }
    RegisterComboFlatClasses();
    InitializeMarkupLists();
    InitializeFilterModule();
    s.initialized = true;
}

void FinalizeChartCanvasModule() {
    CanvasModuleState& s = State();
    if (!s.initialized) return;
    s.initialized = false;
    FinalizeFilterModule();
    s.services = TCanvasServices{};
    s.defaultFontName.clear();
    ClearEditColorCustomColors();
    FinalizeMarkupLists();
    ClearChartMessages();
}

bool ChartCanvasModuleInitialized() {
    return State().initialized;
}
