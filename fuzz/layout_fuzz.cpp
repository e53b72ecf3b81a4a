// The toolbar layout store: a form's dockable windows placed as an INI-style store says.

#include <cstdint>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "platform/core/ini_file.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_layout_store.h"
#include "toolbar/wd2_toolbar.h"

namespace {

TWdDock* NewLayoutFuzzDock(TForm& form, const char* name, TWdDockPosition position) {
    auto* dock = new TWdDock(&form);
    dock->SetName(name);
    dock->SetPosition(position);
    dock->SetParent(&form);
    return dock;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    Application(); // made on the first input, kept for the rest
    const std::string folder = lumetra_fuzz::FreshFolder("layout");
    const std::string path = lumetra_fuzz::WriteInput(folder, "layout.ini", data, size);
    try {
        TScopedWdTextMeasurer measurer{std::make_shared<TWdFixedTextMeasurer>()};
        TMemIniFile store(path);
        TForm form{nullptr};
        form.SetBounds(100, 100, 600, 400);
        TWdDock* top = NewLayoutFuzzDock(form, "TopDock", dpTop);
        NewLayoutFuzzDock(form, "BottomDock", dpBottom);
        NewLayoutFuzzDock(form, "LeftDock", dpLeft);
        int at = 0;
        for (const char* name : {"Bar1", "Bar2", "Bar3"}) {
            auto* bar = new TWdToolbar(&form);
            bar->SetName(name);
            bar->SetSystemFont(false);
            for (const char* caption : {"One", "Two"}) {
                auto* item = new TWdItem(&form);
                item->SetCaption(caption);
                bar->Items()->Add(item);
            }
            bar->SetDockPos(at);
            at += 150;
            bar->SetParent(top);
        }
        form.Show();
        WdRestoreLayout(store, form, "Fuzz");
        WdRestoreLayout(store, form, "");
        Application()->ProcessMessages();
    } catch (...) {
    }
    Application()->ProcessMessages();
    return 0;
}
