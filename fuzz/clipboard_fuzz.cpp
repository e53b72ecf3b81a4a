// The designer's clipboard: arbitrary text pasted onto a page of each kind (ordinary, dot-matrix,
// one printed by a subreport), what was pasted copied and pasted into a twin report, the report
// saved, loaded and saved again, and prepared. The first byte picks the page; the rest is the
// clipboard's text (the marker line is put in front when missing). Nothing may escape a paste,
// a copy may not change the report it copies from, the copy pasted gives equal objects (bar
// their names, places and links to pages), and a save loads into one that saves the same.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "designer/designer_clipboard.h"
#include "designer/designer_resources.h"
#include "engine/engine.h"
#include "engine/picture_cache.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/report_modules.h"
#include "platform/core/stream.h"
#include "report/band.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/tests/stub_designer.h"
#include "report/xml_serializer.h"
#include "script/statements.h"

namespace {

constexpr std::int64_t kScriptSteps = 100000;
constexpr auto kPrepareTime = std::chrono::seconds(3);

enum TPageKind { pkOrdinary, pkDotMatrix, pkSubreportPage, pkKindCount };

// A report as the designer starts one, with a band, a memo and a subreport printing Page2; the
// designer shows the page of the kind asked for.
TpgwComponent* BuildReport(TpgwReport& report, TPageKind kind) {
    report.SetDotMatrixReport(kind == pkDotMatrix);
    auto* data = new TpgwDataPage(&report);
    data->SetName("Data");
    TpgwReportPage* page1 =
        kind == pkDotMatrix ? new TpgwDMPPage(&report) : new TpgwReportPage(&report);
    page1->SetName("Page1");
    page1->ApplyDefaults();
    auto* title = new TpgwReportTitle(page1);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 20, 700, 68);
    if (kind == pkDotMatrix) {
        auto* memo = new TpgwDMPMemoView(title);
        memo->SetName("Memo1");
        memo->SetBounds(0, 0, 96, 17);
        memo->SetText("[Page#]");
        return page1;
    }
    auto* memo = new TpgwMemoView(title);
    memo->SetName("Memo1");
    memo->SetBounds(0, 0, 200, 20);
    memo->SetText("[Page#]");
    auto* sub = new TpgwSubreport(title);
    sub->SetName("Subreport1");
    sub->SetBounds(300, 0, 200, 20);
    auto* page2 = new TpgwReportPage(&report);
    page2->SetName("Page2");
    page2->ApplyDefaults();
    auto* rows = new TpgwMasterData(page2);
    rows->SetName("MasterData1");
    rows->SetBounds(0, 20, 700, 40);
    rows->SetRowCount(2);
    auto* line = new TpgwMemoView(rows);
    line->SetName("Memo2");
    line->SetBounds(0, 0, 200, 20);
    line->SetText("[Line#]");
    sub->SetPage(page2);
    return kind == pkSubreportPage ? static_cast<TpgwComponent*>(page2) : page1;
}

std::string Save(TpgwReport& report) {
    TMemoryStream out;
    report.SaveToStream(out);
    return {reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size())};
}

// What makes two pasted objects the same: their class and stored properties, but for their
// names, their places and the names of what they refer to.
std::string Essence(TpgwComponent* c) {
    TMemoryStream unused;
    TpgwXMLSerializer s(unused);
    s.SetOwner(c->Report());
    // Attribute text: blank, name, =, a value in double quotes (which it never holds).
    const std::string attributes = s.PropertiesToXML(c, "", nullptr);
    std::string text = c->ClassName();
    std::size_t at = 0;
    while (at < attributes.size()) {
        const std::size_t equals = attributes.find("=\"", at);
        const std::size_t close =
            equals == std::string::npos ? std::string::npos : attributes.find('"', equals + 2);
        if (close == std::string::npos) return text + attributes.substr(at);
        const std::string name = attributes.substr(at + 1, equals - at - 1);
        if (name != "Name" && name != "Left" && name != "Top" && name != "Page" &&
            name != "FlowTo" && name != "ImageIndex")
            text += attributes.substr(at, close + 1 - at);
        at = close + 1;
    }
    return text;
}

// In no order: which band an object joins follows from its place, and the grid of a
// dot-matrix page may move an object past its band's end.
std::vector<std::string> Essences(const TpgwObjectList& objects) {
    std::vector<std::string> all;
    for (TpgwComponent* c : objects)
        all.push_back(Essence(c));
    std::sort(all.begin(), all.end());
    return all;
}

[[noreturn]] void Finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "clipboard: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void Prepare(TpgwReport& report) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kPrepareTime;
    report.EngineOptions()->SetNewSilentMode(simSilent);
    report.OnProgress = [&report](TObject*, int type, int page) {
        if (type == ptRunning && page > 3) report.SetTerminated(true);
    };
    report.OnBeforePrint = [&report, deadline](TpgwComponent*) {
        if (Clock::now() > deadline) report.SetTerminated(true);
    };
    try {
        report.BuildPreparedPages();
    } catch (const Exception&) {
    }
    report.OnProgress = nullptr;
    report.OnBeforePrint = nullptr;
    report.SetTerminated(false);
}

// A report of the kind with a designer showing its page and a clipboard of its own; text pasted
// there may let nothing escape.
struct TPasteDesk {
    TpgwReport report{nullptr};
    TStubDesigner designer{&report};
    TpgwPictureCache cache;
    TpgwClipboard clipboard{&designer};

    explicit TPasteDesk(TPageKind kind) {
        designer.ShowPage(BuildReport(report, kind));
        clipboard.SetPictureCache(&cache);
    }
    TpgwObjectList Paste(const std::string& text, const char* escaped) {
        try {
            return clipboard.PasteText(text);
        } catch (const std::exception& e) {
            Finding(escaped, e.what());
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    lumetra_fuzz::StartReportModules();
    static const bool designerModule = [] {
        RegisterDesignerModule();
        return true;
    }();
    (void)designerModule;
    const auto kind = static_cast<TPageKind>(data[0] % pkKindCount);
    std::string text(lumetra_fuzz::Text(data + 1, size - 1));
    if (lumetra_fuzz::MayNameOutsidePaths(text)) return 0;
    if (!IsDesignerClipboardText(text)) text = std::string(TpgwClipboard::kMarker) + "\n\r" + text;
    TksStepLimit steps(kScriptSteps);

    TPasteDesk desk(kind);
    TpgwReport& report = desk.report;
    TStubDesigner& designer = desk.designer;
    TpgwClipboard& clipboard = desk.clipboard;
    const TpgwObjectList pasted = desk.Paste(text, "a paste let an error escape");

    // Copying changes nothing of the report.
    std::vector<TObject*> selection = designer.SelectedObjects();
    const std::string before = Save(report);
    const std::string copied = clipboard.SelectionText();
    if (Save(report) != before) Finding("a copy changed the report", copied);

    // The copy pasted into a twin report gives the same objects.
    if (!selection.empty() && selection.front() != designer.Page()) {
        TPasteDesk twin(kind);
        const TpgwObjectList again = twin.Paste(copied, "pasting a copy let an error escape");
        const std::vector<std::string> want = Essences(pasted), got = Essences(again);
        if (want != got) {
            std::string detail = copied + "\n";
            for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i)
                detail += "  " + (i < want.size() ? want[i] : std::string("-")) + "\n  " +
                          (i < got.size() ? got[i] : std::string("-")) + "\n";
            Finding("a copy pasted gives other objects", detail);
        }
    }

    // Saved, loaded and saved again: the same bytes.
    TMemoryStream saved;
    report.SaveToStream(saved);
    TMemoryStream resaved;
    {
        TpgwReport loaded(nullptr);
        saved.SetPosition(0);
        loaded.LoadFromStream(saved);
        if (loaded.Errors().Count() != 0)
            Finding("the saved report does not load", loaded.Errors().Text());
        loaded.SaveToStream(resaved);
    }
    lumetra_fuzz::ExpectSameSave(saved, resaved, "clipboard report");

    Prepare(report);
    return 0;
}
