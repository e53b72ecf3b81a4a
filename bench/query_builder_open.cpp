// The query-builder window opening over a database of 200 tables: the window made with its
// table list filled through the ADO engine (the schema read from SQLite), and destroyed again
// with its place written to the settings store. Offscreen; the settings store lives in a
// temporary folder so that the user's own is left alone.
//   bench_query_builder_open
// Each figure is the median of several rounds after two warm-up rounds.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "data/ado_components.h"
#include "data/query_builder.h"
#include "data/wyn_designer.h"
#include "data/wyn_table_area.h"
#include "platform/data/ado.h"
#include "platform/ui/application.h"

namespace {

constexpr int kTables = 200;
constexpr int kRounds = 30;

void MakeDatabase(const std::string& path) {
    std::remove(path.c_str());
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString("Provider=SQLite;Data Source=" + path);
    c.Execute("begin");
    for (int t = 1; t <= kTables; ++t)
        c.Execute("create table exam_table_" + std::to_string(t) +
                  " (id INTEGER PRIMARY KEY, patient VARCHAR(40), doctor VARCHAR(20), "
                  "examined DATETIME, fee CURRENCY, finding LONGTEXT)");
    c.Execute("commit");
}

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "lumetra_bench_query_builder";
    std::filesystem::create_directories(folder);
    ::setenv("LUMETRA_CONFIG_DIR", folder.c_str(), 1);
    const std::string path = (folder / "tables.db").string();
    MakeDatabase(path);

    Application();
    TADOConnection connection(nullptr);
    connection.SetLoginPrompt(false);
    connection.SetConnectionString("Provider=SQLite;Data Source=" + path);
    connection.Open();
    TpgwEngineADO engine(nullptr);
    engine.Query().SetConnection(&connection);
    wynCore().SetEngine(&engine);

    std::vector<double> create, destroy, total;
    int listed = 0;
    for (int round = 0; round < kRounds + 2; ++round) {
        const Clock::time_point start = Clock::now();
        auto* window = new TwynDesigner(nullptr);
        // Opened means on the screen and painted, not only made.
        window->Show();
        Application()->ProcessMessages();
        const double made = Ms(start);
        listed = window->wynTableListBox1->Items().Count();
        const Clock::time_point gone = Clock::now();
        delete window;
        const double destroyed = Ms(gone);
        Application()->ProcessMessages();
        if (round < 2) continue;
        create.push_back(made);
        destroy.push_back(destroyed);
        total.push_back(made + destroyed);
    }
    wynCore().SetEngine(nullptr);
    connection.Close();
    std::filesystem::remove_all(folder);
    std::printf("query-builder window over %d tables (%d listed): %.2f ms to open and paint, %.2f "
                "ms to destroy, %.2f ms together (medians of %d)\n",
                kTables, listed, Median(create), Median(destroy), Median(total), kRounds);
    return listed == kTables ? 0 : 1;
}
