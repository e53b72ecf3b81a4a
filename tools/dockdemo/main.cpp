// dockdemo: a form with a top dock holding three toolbars in one row. It writes where the toolbars
// stand: with --places FILE once the form is shown (each toolbar's drag handle on the screen), with
// --arrangement FILE when it closes and with --shown FILE once the form is shown (each toolbar
// docked in a row at a position, or floating at a screen point, and where it is on the screen).
// --layout FILE (an INI file) restores the saved arrangement at the start when the file exists
// and saves it when the form closes. --quit-after MS closes the form after that time.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/ini_file.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_layout_store.h"
#include "toolbar/wd2_toolbar.h"

namespace {

class DemoForm : public TForm {
public:
    explicit DemoForm(TComponent* owner) : TForm(owner) {
        SetCaption("Lumetra dock demo");
        SetBounds(100, 100, 480, 300);
        Dock = new TWdDock(this);
        Dock->SetName("WdDock1");
        Dock->SetParent(this);
        First = MakeToolbar("WdToolbar1", "Zoom", {"In", "Out", "Fit"}, 0);
        Second = MakeToolbar("WdToolbar2", "Print", {"Print", "Export"}, 150);
        Third = MakeToolbar("WdToolbar3", "Pages", {"One", "Two"}, 300);
    }
    TWdDock* Dock;
    TWdToolbar* First;
    TWdToolbar* Second;
    TWdToolbar* Third;

private:
    TWdToolbar* MakeToolbar(const char* name, const char* caption,
                            std::initializer_list<const char*> items, int pos) {
        auto* bar = new TWdToolbar(this);
        bar->SetName(name);
        bar->SetCaption(caption);
        for (const char* text : items) {
            auto* item = new TWdItem(this);
            item->SetCaption(text);
            bar->Items()->Add(item);
        }
        bar->SetDockRow(0);
        bar->SetDockPos(pos);
        bar->SetParent(Dock);
        return bar;
    }
};

// Where to press to drag each toolbar: the middle of its drag handle, on the screen.
void writePlaces(const DemoForm& form, const std::string& path) {
    std::ofstream out(path);
    for (TWdToolbar* bar : {form.First, form.Second, form.Third}) {
        const TPoint handle = bar->ClientToScreen({-bar->NonClientBorders().Left + 4, 6});
        out << bar->Name() << ' ' << handle.X << ' ' << handle.Y << '\n';
    }
}

// One line a toolbar: "name docked ROW POS at X Y WxH" or "name floating X Y at X Y WxH", the
// part after "at" being the toolbar's client area on the screen.
void writeArrangement(const DemoForm& form, const std::string& path) {
    std::ofstream out(path);
    for (TWdToolbar* bar : {form.First, form.Second, form.Third}) {
        out << bar->Name();
        if (bar->Docked())
            out << " docked " << bar->EffectiveDockRow << ' ' << bar->EffectiveDockPos;
        else if (bar->Floating() && bar->FloatParent())
            out << " floating " << bar->FloatParent()->Left() << ' ' << bar->FloatParent()->Top();
        else
            out << " elsewhere";
        const TPoint origin = bar->ClientToScreen({0, 0});
        out << " at " << origin.X << ' ' << origin.Y << ' ' << bar->ClientWidth() << 'x'
            << bar->ClientHeight() << '\n';
    }
}

const char* const kLayoutSection = "DockDemo.";

} // namespace

int main(int argc, char** argv) {
    std::string places, arrangement, shown, layout;
    int quitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--places") && i + 1 < argc)
            places = argv[++i];
        else if (!std::strcmp(argv[i], "--arrangement") && i + 1 < argc)
            arrangement = argv[++i];
        else if (!std::strcmp(argv[i], "--shown") && i + 1 < argc)
            shown = argv[++i];
        else if (!std::strcmp(argv[i], "--layout") && i + 1 < argc)
            layout = argv[++i];
        else if (!std::strcmp(argv[i], "--quit-after") && i + 1 < argc)
            quitAfter = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: dockdemo [--places FILE] [--arrangement FILE] [--shown FILE] "
                         "[--layout FILE] [--quit-after MS]\n");
            return 2;
        }
    }
    try {
        TApplication* app = Application();
        app->SetTitle("Lumetra dock demo");
        auto* form = app->CreateForm<DemoForm>();
        if (!layout.empty() && std::ifstream(layout)) {
            TMemIniFile store(layout);
            WdRestoreLayout(store, *form, kLayoutSection);
        }
        if (!places.empty())
            app->QueueCallAfter(500, [form, places] { writePlaces(*form, places); });
        if (!shown.empty())
            app->QueueCallAfter(500, [form, shown] { writeArrangement(*form, shown); });
        form->OnClose = [form, arrangement, layout](TObject*, TCloseAction&) {
            if (!arrangement.empty()) writeArrangement(*form, arrangement);
            if (layout.empty()) return;
            try {
                TMemIniFile store(layout);
                WdSaveLayout(store, *form, kLayoutSection);
                store.UpdateFile();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "dockdemo: the layout was not saved: %s\n", e.what());
            }
        };
        if (quitAfter > 0) app->QueueCallAfter(quitAfter, [form] { form->Close(); });
        app->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dockdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
