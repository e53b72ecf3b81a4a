// TLxDBGrid over 100,000 records, sized as the main window's exam list: a page down through
// the scroll bar, and the thumb released at the middle record, each with the repaint that
// follows. Once over a SQLite query through the data layer and once over a link in memory;
// medians of 25 rounds after two warm-up rounds.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "controls/lx_db_grid.h"
#include "platform/data/ado.h"
#include "platform/data/data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/data_source_link.h"
#include "platform/ui/form.h"

namespace {

constexpr int kRows = 100'000;
constexpr int kRounds = 25;

// The records in memory, made on demand.
class MemoryLink final : public TDataSourceLink {
public:
    bool Active() const override { return true; }
    int RowCount() const override { return kRows; }
    int FieldCount() const override { return 5; }
    std::string FieldName(int f) const override {
        static const char* names[] = {"id", "csid", "name", "age", "part"};
        return names[f];
    }
    std::string CellText(int row, int f) const override {
        switch (f) {
        case 0:
            return std::to_string(row + 1);
        case 1:
            return std::to_string(100000 + row + 1);
        case 2:
            return "病人" + std::to_string(row % 997);
        case 3:
            return std::to_string(18 + row % 60);
        default:
            return "体检中心";
        }
    }
    int CurrentRow() const override { return current_; }
    void SetCurrentRow(int row) override {
        current_ = row;
        NotifyCurrentRowChanged(row);
    }

private:
    int current_ = 0;
};

void MakeTable(TADOConnection& conn) {
    conn.Execute("create table patient (id INTEGER, csid INTEGER, name VARCHAR(20), age "
                 "VARCHAR(4), part VARCHAR(20))");
    TADOCommand insert(nullptr);
    insert.SetConnection(&conn);
    insert.SetCommandText("insert into patient values (:id, :csid, :name, :age, :part)");
    TParameters& p = *insert.Parameters();
    conn.Execute("begin");
    for (int i = 1; i <= kRows; ++i) {
        p.Items(0)->SetValue(i);
        p.Items(1)->SetValue(100000 + i);
        p.Items(2)->SetValue(Variant("病人" + std::to_string(i % 997)));
        p.Items(3)->SetValue(Variant(std::to_string(18 + i % 60)));
        p.Items(4)->SetValue(Variant("体检中心"));
        insert.Execute();
    }
    conn.Execute("commit");
}

// Times both motions on a grid that shows link; false when the grid did not follow or paint.
bool Run(const char* name, std::unique_ptr<TDataSourceLink> link) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 920, 460);
    auto* grid = new TLxDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 891, 400);
    grid->SetOptions((1u << dgTitles) | (1u << dgIndicator) | (1u << dgColumnResize) |
                     (1u << dgColLines) | (1u << dgRowLines) | (1u << dgTabs) |
                     (1u << dgRowSelect));
    TDataSourceLink* l = link.get();
    grid->SetDataLink(std::move(link));
    form.Show();
    Application()->ProcessMessages();
    grid->SetFocus();

    int paints = 0;
    grid->OnPaint = [&](TObject*) { ++paints; };
    auto act = [&](TScrollCode code, int pos) {
        grid->ScrollAction(sbVertical, code, pos);
        const int before = paints;
        grid->Repaint();
        return paints > before && grid->CellsDrawn() > 0;
    };
    std::vector<double> page, thumb;
    bool ok = true;
    for (int round = 0; round < kRounds + 2; ++round) {
        l->SetCurrentRow(round * 1000);
        grid->Repaint();
        const int before = l->CurrentRow();
        auto t0 = Clock::now();
        bool painted = act(scPageDown, 0);
        const double pageMs = Ms(t0);
        ok = ok && painted && l->CurrentRow() == before + grid->VisibleRowCount();

        l->SetCurrentRow(0);
        grid->Repaint();
        t0 = Clock::now();
        painted = act(scPosition, kRows / 2);
        const double thumbMs = Ms(t0);
        ok = ok && painted && l->CurrentRow() == kRows / 2 - 1;
        if (round >= 2) {
            page.push_back(pageMs);
            thumb.push_back(thumbMs);
        }
    }
    std::printf("  %-22s page down %6.2f ms   thumb to middle %6.2f ms%s\n", name, Median(page),
                Median(thumb), ok ? "" : "  (the grid did not follow or paint)");
    return ok;
}

} // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application();
    char pattern[] = "/tmp/lumetra-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string db = std::string(pattern) + "/exams.db";

    TADOConnection conn(nullptr);
    conn.SetConnectionString("Provider=SQLite;Data Source=" + db);
    conn.SetLoginPrompt(false);
    MakeTable(conn);
    TADOQuery query(nullptr);
    query.SetConnection(&conn);
    query.SetCursorType(ctStatic);
    query.SQL().SetText("select * from patient");
    auto t0 = Clock::now();
    query.Open();
    std::printf("TLxDBGrid over %d records, 891 x 400, medians of %d rounds (query opened in "
                "%.0f ms)\n",
                query.RecordCount(), kRounds, Ms(t0));
    TDataSource source(nullptr);
    source.SetDataSet(&query);

    bool ok = Run("SQLite query", MakeDataSourceLink(&source));
    ok = Run("in-memory link", std::make_unique<MemoryLink>()) && ok;
    query.Close();
    std::remove(db.c_str());
    ::rmdir(pattern);
    return ok ? 0 : 1;
}
