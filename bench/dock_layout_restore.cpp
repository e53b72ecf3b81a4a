// Restoring the designer's arrangement from its store: 5 dock panels holding 10 tool forms and 5
// toolbars (3 docked in two control bars, 2 floating), on a main form built from scratch each
// round, offscreen. Median of 20 rounds after three warm-up rounds; the goal is under 50 ms.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "engine/dock_layout.h"
#include "engine/dock_site.h"
#include "platform/core/ini_file.h"
#include "platform/ui/application.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/form.h"
#include "platform/ui/tool_bar.h"

namespace {

constexpr int kSites = 5, kForms = 10, kToolbars = 5;

struct Designer {
    Designer() {
        main = std::make_unique<TForm>(nullptr);
        main->SetName("pgwDesignerForm");
        main->SetBounds(50, 50, 1200, 800);
        for (int i = 0; i < 2; ++i) {
            auto* b = new TControlBar(main.get());
            b->SetName("Bar" + std::to_string(i));
            b->SetParent(main.get());
            b->SetAlign(i == 0 ? alTop : alBottom);
            b->SetHeight(52);
            bars.push_back(b);
        }
        const TAlign aligns[kSites] = {alLeft, alLeft, alRight, alRight, alBottom};
        for (int i = 0; i < kSites; ++i) {
            auto* s = new TpgwDockSite(main.get());
            s->SetName("Dock" + std::to_string(i));
            s->SetParent(main.get());
            s->SetAlign(aligns[i]);
            s->SetForm(main.get());
            sites.push_back(s);
        }
        for (int i = 0; i < kForms; ++i) {
            auto* f = new TForm(main.get());
            f->SetName("Tool" + std::to_string(i));
            f->SetBounds(100, 100, 200, 150);
            forms.push_back(f);
        }
        for (int i = 0; i < kToolbars; ++i) {
            auto* tb = new TToolBar(main.get());
            tb->SetName("TB" + std::to_string(i));
            tb->SetBounds(0, 0, 150, 26);
            tb->ManualDock(bars[0]);
            toolbars.push_back(tb);
        }
        main->Show();
    }
    void Arrange() {
        for (int i = 0; i < kSites; ++i) {
            sites[i]->SetExtent(160 + 10 * i);
            forms[2 * i]->ManualDock(sites[i], nullptr, alTop);
            forms[2 * i + 1]->ManualDock(sites[i], nullptr, alBottom);
        }
        toolbars[1]->SetBounds(160, 0, 150, 26);
        toolbars[2]->ManualDock(bars[1]);
        toolbars[2]->SetBounds(20, 26, 150, 26);
        toolbars[3]->ManualFloat(Bounds(300, 300, 150, 26));
        toolbars[4]->ManualFloat(Bounds(500, 300, 150, 26));
    }
    void Save(TCustomIniFile& store) {
        for (TToolBar* tb : toolbars)
            SaveToolbarPosition(store, *tb);
        for (TpgwDockSite* s : sites)
            SaveDockSitePosition(store, *s);
        // The forms come back through their panels' layouts; their own sections (one per
        // class, and these share one) add only bounds and visibility.
        SaveFormPosition(store, *forms[0]);
    }
    void Restore(TCustomIniFile& store) {
        for (TToolBar* tb : toolbars)
            RestoreToolbarPosition(store, *tb);
        for (TpgwDockSite* s : sites)
            RestoreDockSitePosition(store, *s);
        for (TForm* f : forms)
            RestoreFormPosition(store, *f);
    }
    std::unique_ptr<TForm> main;
    std::vector<TControlBar*> bars;
    std::vector<TpgwDockSite*> sites;
    std::vector<TForm*> forms;
    std::vector<TToolBar*> toolbars;
};

} // namespace

int main() {
    Application();
    TMemIniFile store("");
    {
        Designer d;
        d.Arrange();
        d.Save(store);
    }
    Application()->ProcessMessages();
    std::vector<double> times;
    int docked = 0;
    for (int round = 0; round < 23; ++round) {
        Designer d;
        Application()->ProcessMessages();
        const Clock::time_point t = Clock::now();
        d.Restore(store);
        const double ms = Ms(t);
        if (round >= 3) times.push_back(ms);
        docked = 0;
        for (TpgwDockSite* s : d.sites)
            docked += s->DockClientCount();
        d.main.reset();
        Application()->ProcessMessages();
    }
    std::printf("restore of %d dock panels, %d tool forms (%d docked), %d toolbars: median %.2f ms "
                "(goal < 50 ms)\n",
                kSites, kForms, docked, kToolbars, Median(times));
    return 0;
}
