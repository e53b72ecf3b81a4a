#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/editors/vex_gallery_hooks.h"
#include "chart/editors/vex_series_icons.h"
#include "chart/editors/vex_series_listbox.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_list.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/properties.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/test_input.h"

namespace {

// Points inside the columns of a row (whatever the list's frame): icon 0..26, check 26..42,
// colour 42..68, title from 68.
constexpr int kIconX = 10;
constexpr int kCheckX = 34;
constexpr int kColorX = 55;
constexpr int kTitleX = 120;

class ChartListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeChartLibrary();
        auto r = std::make_unique<TRecordingReporter>();
        reporter = r.get();
        scope = std::make_unique<TScopedReporter>(std::move(r));
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
        chart->SetBounds(0, 0, 300, 200);
        for (const char* title : {"Heart", "Liver", "Kidney"}) {
            TChartSeries* s =
                CreateNewSeries(owner.get(), chart, TLineSeries::StaticClass(), nullptr);
            s->SetTitle(title);
        }
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        list = new TChartListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 330, 200);
        list->SetChart(chart);
        form->Show();
    }
    void TearDown() override {
        SetAddSeriesHook(savedAdd);
        form.reset();
        owner.reset();
        scope.reset();
        FinalizeChartLibrary();
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (int i = 0; i < chart->SeriesCount(); ++i)
            result.push_back(chart->SeriesAt(i)->Title());
        return result;
    }
    std::vector<std::string> items() const {
        std::vector<std::string> result;
        for (int i = 0; i < list->Items().Count(); ++i)
            result.push_back(list->Items().Strings(i));
        return result;
    }
    int rowY(int index) const { return list->ItemRect(index).Top + 12; }
    void selectOnly(std::initializer_list<int> rows) {
        for (int i = 0; i < list->Items().Count(); ++i)
            list->SetSelected(i, false);
        for (int row : rows) {
            list->SetItemIndex(row);
            list->SetSelected(row, true);
        }
    }

    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    std::unique_ptr<TComponent> owner;
    std::unique_ptr<TForm> form;
    TChart* chart = nullptr;
    TChartListBox* list = nullptr;
    TAddSeriesHook savedAdd = SetAddSeriesHook({});
};

} // namespace

TEST_F(ChartListBoxTest, ListsTheSeriesInRowsOf24WithTheColumnWidths) {
    EXPECT_EQ(items(), (std::vector<std::string>{"Heart", "Liver", "Kidney"}));
    EXPECT_EQ(list->ItemHeight(), 24);
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_EQ(list->Series(1), chart->SeriesAt(1));
    EXPECT_EQ(list->Series(3), nullptr);
    const int widths[] = {26, 16, 26, 216};
    for (int s = 0; s < kChartListBoxSectionCount; ++s)
        EXPECT_EQ(list->SectionWidth(TChartListBoxSection(s)), widths[s]);
    // Published with their defaults, which a new list has.
    const std::pair<const char*, int> published[] = {
        {"AllowAddSeries", 1},    {"AllowDeleteSeries", 1}, {"AskDelete", 1},
        {"CheckStyle", cbsCheck}, {"EnableChangeColor", 1}, {"EnableDragSeries", 1},
        {"EnableChangeType", 1},  {"FontSeriesColor", 0},   {"ShowActiveCheck", 1},
        {"ShowSeriesColor", 1},   {"ShowSeriesIcon", 1},    {"ShowSeriesTitle", 1}};
    for (const auto& [name, value] : published) {
        const TPropInfo* info = GetPropInfo(*list, name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->DefaultValue(), value) << name;
        EXPECT_EQ(GetOrdProp(*list, *info), value) << name;
    }
}

// A column's left edge is the sum of the visible columns before it, hidden ones counting 0.
TEST_F(ChartListBoxTest, ColumnLeftEdgesSkipHiddenColumns) {
    struct Case {
        bool icon, check, color, title;
        int lefts[4];
    };
    const Case cases[] = {
        {true, true, true, true, {0, 26, 42, 68}},  {false, true, true, true, {0, 0, 16, 42}},
        {true, false, true, true, {0, 26, 26, 52}}, {true, true, false, true, {0, 26, 42, 42}},
        {false, false, false, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        list->SetShowSeriesIcon(c.icon);
        list->SetShowActiveCheck(c.check);
        list->SetShowSeriesColor(c.color);
        list->SetShowSeriesTitle(c.title);
        for (int s = 0; s < kChartListBoxSectionCount; ++s)
            EXPECT_EQ(list->SectionLeft(TChartListBoxSection(s)), c.lefts[s])
                << "case " << (&c - cases) << " section " << s;
        EXPECT_EQ(list->SectionAt(c.lefts[3]), int(lbsTitle));
    }
    EXPECT_EQ(list->SectionAt(216), -1);
}

// A click in the check column toggles that series; with radio boxes only it stays active.
TEST_F(ChartListBoxTest, CheckColumnClickTogglesOrPicksTheActiveSeries) {
    struct Case {
        TCheckBoxesStyle style;
        std::vector<bool> after;
    };
    const Case cases[] = {{cbsCheck, {true, false, true}}, {cbsRadio, {false, true, false}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            chart->SeriesAt(i)->SetActive(true);
        int changes = 0;
        list->OnChangeActive = [&](TObject*) { ++changes; };
        list->SetCheckStyle(c.style);
        MouseClick(*list, kCheckX, rowY(1));
        std::vector<bool> active;
        for (int i = 0; i < 3; ++i)
            active.push_back(chart->SeriesAt(i)->Active());
        EXPECT_EQ(active, c.after) << int(c.style);
        EXPECT_EQ(changes, 1);
    }
    // A click on a title toggles nothing.
    MouseClick(*list, kTitleX, rowY(0));
    EXPECT_FALSE(chart->SeriesAt(0)->Active());
}

TEST_F(ChartListBoxTest, DeleteAsksWithTheTitleAndDeletesOnlyOnYes) {
    struct Case {
        TModalResult answer;
        std::vector<std::string> left;
    };
    const Case cases[] = {{mrNo, {"Heart", "Liver", "Kidney"}}, {mrYes, {"Heart", "Kidney"}}};
    for (const Case& c : cases) {
        selectOnly({1});
        reporter->QueueAnswer(c.answer);
        PressKey(*list, VK_DELETE);
        ASSERT_FALSE(reporter->Boxes.empty());
        EXPECT_EQ(reporter->Boxes.back().Text, "Delete Liver ?");
        EXPECT_EQ(titles(), c.left);
        EXPECT_EQ(items(), c.left);
    }
}

TEST_F(ChartListBoxTest, DeletingSeveralAsksForTheSelectedSeries) {
    std::vector<TChartSeries*> removed;
    list->OnRemovedSeries = [&](TChartListBox*, TChartSeries* s) { removed.push_back(s); };
    TChartSeries* heart = chart->SeriesAt(0);
    TChartSeries* kidney = chart->SeriesAt(2);
    selectOnly({0, 2});
    reporter->QueueAnswer(mrYes);
    list->DeleteSeries();
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text, "Delete (Selected Series) ?");
    EXPECT_EQ(titles(), std::vector<std::string>{"Liver"});
    EXPECT_EQ(removed, (std::vector<TChartSeries*>{heart, kidney}));

    // Without AskDelete nothing is asked; without AllowDeleteSeries nothing goes.
    list->AllowDeleteSeries = false;
    selectOnly({0});
    list->DeleteSeries();
    EXPECT_EQ(chart->SeriesCount(), 1);
    list->AllowDeleteSeries = true;
    list->AskDelete = false;
    list->DeleteSeries();
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(reporter->Boxes.size(), 1u);
}

// A series freed while the delete question or the colour dialog is open is neither deleted
// again nor recoloured.
TEST_F(ChartListBoxTest, ASeriesFreedWhileAskingIsLeftAlone) {
    struct TFreeingReporter : TRecordingReporter {
        std::function<void()> During;
        TModalResult ShowMessageBox(const TMessageBoxRequest& request) override {
            if (During) std::exchange(During, {})();
            return TRecordingReporter::ShowMessageBox(request);
        }
        bool ExecuteDialog(TDialogRequest& request) override {
            if (During) std::exchange(During, {})();
            return TRecordingReporter::ExecuteDialog(request);
        }
    };
    auto r = std::make_unique<TFreeingReporter>();
    TFreeingReporter& freeing = *r;
    TScopedReporter scoped(std::move(r));

    selectOnly({0, 2});
    freeing.During = [&] { delete chart->SeriesAt(0); };
    freeing.QueueAnswer(mrYes);
    list->DeleteSeries();
    EXPECT_EQ(titles(), std::vector<std::string>{"Liver"});
    EXPECT_EQ(items(), titles());

    freeing.During = [&] { delete chart->SeriesAt(0); };
    TRecordingReporter::DialogAnswer picked;
    picked.Confirmed = true;
    picked.Color = 0x123456;
    freeing.QueueDialogAnswer(picked);
    int colorChanges = 0;
    list->OnChangeColor = [&](TObject*) { ++colorChanges; };
    list->ChangeColorSeries(0);
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(colorChanges, 0);
}

// F2 opens the rename box over the title column; Enter stores, Esc discards.
TEST_F(ChartListBoxTest, RenameStoresOnEnterAndDiscardsOnEscape) {
    struct Case {
        std::uint16_t key;
        std::string title;
    };
    const Case cases[] = {{VK_ESCAPE, "Liver"}, {VK_RETURN, "Spleen"}, {VK_DOWN, "Spleen"}};
    for (const Case& c : cases) {
        chart->SeriesAt(1)->SetTitle("Liver");
        selectOnly({1});
        PressKey(*list, VK_F2);
        TEdit* edit = list->RenameEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->Visible());
        EXPECT_EQ(edit->Text(), "Liver");
        EXPECT_EQ(edit->Left(), list->ItemRect(1).Left + 68);
        EXPECT_EQ(edit->Width(), 216);
        edit->SetText("Spleen");
        PressKey(*edit, c.key);
        EXPECT_FALSE(edit->Visible());
        EXPECT_EQ(chart->SeriesAt(1)->Title(), c.title);
        EXPECT_EQ(list->Items().Strings(1), c.title);
    }
    // The box renames the series it was opened on, wherever its row went meanwhile.
    selectOnly({2});
    list->RenameSeries();
    TChartSeries* kidney = chart->SeriesAt(2);
    chart->ExchangeSeries(0, 2);
    list->RenameEdit()->SetText("Ureter");
    PressKey(*list->RenameEdit(), VK_RETURN);
    EXPECT_EQ(kidney->Title(), "Ureter");
    EXPECT_EQ(chart->SeriesAt(2)->Title(), "Heart");
}

// Dragging a title onto another row exchanges the two series in the chart and in the list.
TEST_F(ChartListBoxTest, DraggingATitleExchangesTheSeries) {
    int orders = 0;
    list->OnChangeOrder = [&](TObject*) { ++orders; };
    selectOnly({0});
    MousePress(*list, kTitleX, rowY(0));
    MouseMoveTo(*list, kTitleX, rowY(1));
    MouseMoveTo(*list, kTitleX + 1, rowY(2));
    MouseRelease(*list, kTitleX + 1, rowY(2));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Kidney", "Liver", "Heart"}));
    EXPECT_EQ(items(), titles());
    EXPECT_EQ(orders, 1);

    // Off: the same drag changes nothing.
    list->EnableDragSeries = false;
    selectOnly({0});
    MousePress(*list, kTitleX, rowY(0));
    MouseMoveTo(*list, kTitleX, rowY(2));
    MouseRelease(*list, kTitleX, rowY(2));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Kidney", "Liver", "Heart"}));
    EXPECT_EQ(orders, 1);
}

TEST_F(ChartListBoxTest, InsertAddsThroughTheHookAndSelectsTheNewSeries) {
    std::vector<TChartSeries*> oldSeries;
    SetAddSeriesHook([&](TComponent* o, TChartSeries* old, TCustomAxisPanel* c) {
        oldSeries.push_back(old);
        TChartSeries* s = CreateNewSeries(o, c, TBarSeries::StaticClass(), nullptr);
        s->SetTitle("Bars");
        return s;
    });
    selectOnly({1});
    PressKey(*list, VK_INSERT);
    EXPECT_EQ(oldSeries, std::vector<TChartSeries*>{chart->SeriesAt(1)});
    EXPECT_EQ(items(), (std::vector<std::string>{"Heart", "Liver", "Kidney", "Bars"}));
    EXPECT_TRUE(list->Selected(3));
    EXPECT_EQ(chart->SeriesAt(3)->Owner(), owner.get());

    list->AllowAddSeries = false;
    PressKey(*list, VK_INSERT);
    EXPECT_EQ(oldSeries.size(), 1u);
}

// The list follows the chart: a freed series loses its item, a new title shows, a freed chart
// empties the list.
TEST_F(ChartListBoxTest, FollowsTheChartsSeries) {
    std::vector<TChartSeries*> removed;
    list->OnRemovedSeries = [&](TChartListBox*, TChartSeries* s) { removed.push_back(s); };
    TChartSeries* liver = chart->SeriesAt(1);
    delete liver;
    EXPECT_EQ(items(), (std::vector<std::string>{"Heart", "Kidney"}));
    EXPECT_EQ(removed, std::vector<TChartSeries*>{liver});

    chart->SeriesAt(0)->SetTitle("Lung");
    EXPECT_EQ(items(), (std::vector<std::string>{"Lung", "Kidney"}));
    CreateNewSeries(owner.get(), chart, TBarSeries::StaticClass(), nullptr)->SetTitle("Bars");
    EXPECT_EQ(items(), (std::vector<std::string>{"Lung", "Kidney", "Bars"}));

    // A group shows its members only; once the chart drops the group, all series again.
    auto* group = new TSeriesGroup(&chart->SeriesGroups());
    group->Series().Add(chart->SeriesAt(1));
    list->SetSeriesGroup(group);
    EXPECT_EQ(items(), std::vector<std::string>{"Kidney"});
    delete group;
    list->FillSeries();
    EXPECT_EQ(items(), (std::vector<std::string>{"Lung", "Kidney", "Bars"}));

    // A rename box open on a series of a chart that is freed must not write to that series.
    selectOnly({1});
    list->RenameSeries();
    delete chart;
    chart = nullptr;
    EXPECT_EQ(list->Chart(), nullptr);
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_FALSE(list->RenameEdit()->Visible());
    list->RenameEdit()->SetText("Gone");
    PressKey(*list->RenameEdit(), VK_RETURN);
    PressKey(*list, VK_DELETE); // nothing left to act on
}

// A double click on the icon column changes the selected series' type through the hook, the
// further selected ones to the same type; on the colour column it asks for a colour and drops
// the point colours; on the title column it fires OnDblClickSeries.
TEST_F(ChartListBoxTest, DoubleClicksChangeTypeOrReport) {
    int hookCalls = 0;
    TChangeSeriesTypeHook saved = SetChangeSeriesTypeHook([&](TComponent*, TChartSeries*& s) {
        ++hookCalls;
        ChangeSeriesType(s, TBarSeries::StaticClass());
        return &TBarSeries::StaticClass();
    });
    selectOnly({0, 2});
    list->ChangeTypeSeries();
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(dynamic_cast<TBarSeries*>(chart->SeriesAt(0)));
    EXPECT_FALSE(dynamic_cast<TBarSeries*>(chart->SeriesAt(1)));
    EXPECT_TRUE(dynamic_cast<TBarSeries*>(chart->SeriesAt(2)));
    EXPECT_EQ(items(), (std::vector<std::string>{"Heart", "Liver", "Kidney"}));
    SetChangeSeriesTypeHook(saved);

    TChartSeries* liver = chart->SeriesAt(1);
    liver->SetColorEachPoint(true);
    int colorChanges = 0;
    list->OnChangeColor = [&](TObject*) { ++colorChanges; };
    TRecordingReporter::DialogAnswer picked;
    picked.Confirmed = true;
    picked.Color = 0x123456;
    reporter->QueueDialogAnswer(picked);
    MouseDoubleClick(*list, kColorX, rowY(1));
    EXPECT_EQ(liver->SeriesColor(), TColor(0x123456));
    EXPECT_FALSE(liver->ColorEachPoint());
    EXPECT_EQ(colorChanges, 1);
    MouseDoubleClick(*list, kColorX, rowY(1)); // cancelled: nothing changes
    EXPECT_EQ(liver->SeriesColor(), TColor(0x123456));
    EXPECT_EQ(colorChanges, 1);

    int reported = 0;
    list->OnDblClickSeries = [&](TObject*) { ++reported; };
    MouseDoubleClick(*list, kTitleX, rowY(1));
    EXPECT_EQ(reported, 1);
}

// Drawn rows: the picture of the type in the icon column, and the title in the series colour
// only with FontSeriesColor.
TEST_F(ChartListBoxTest, RowsShowTheTypePictureAndColourTheTitleOnRequest) {
    chart->SeriesAt(1)->SetSeriesColor(0x0000FF); // red
    const TRect row = list->ItemRect(1);
    auto count = [&](int left, int right, auto test) {
        // The grab has the list's frame round the rows.
        const TRasterImage image = list->GrabImage(false, true);
        const int frame = (image.Width - list->ClientRect().Width()) / 2;
        int n = 0;
        for (int y = row.Top; y < row.Bottom; ++y)
            for (int x = row.Left + left; x < row.Left + right; ++x) {
                const std::uint32_t p = image.At(x + frame, y + frame);
                n += test(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)) ? 1 : 0;
            }
        return n;
    };
    auto red = [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; };
    auto notWhite = [](int r, int g, int b) { return r < 200 || g < 200 || b < 200; };
    selectOnly({0});
    EXPECT_EQ(count(0, 26, notWhite), 0); // no pictures registered
    EXPECT_EQ(count(68, 284, red), 0);
    list->SetFontSeriesColor(true);
    EXPECT_GT(count(68, 284, red), 10);

    RegisterSeriesIcons();
    EXPECT_GT(count(0, 26, notWhite), 20);
    UnregisterSeriesIcons();
}

// The hand shows over the icon and colour columns while their changes are enabled.
TEST_F(ChartListBoxTest, HandCursorOverChangeableColumns) {
    EXPECT_EQ(list->CursorAt(HTCLIENT, kIconX, rowY(0)), crHandPoint);
    EXPECT_EQ(list->CursorAt(HTCLIENT, kColorX, rowY(0)), crHandPoint);
    EXPECT_NE(list->CursorAt(HTCLIENT, kTitleX, rowY(0)), crHandPoint);
    list->EnableChangeType = false;
    list->EnableChangeColor = false;
    EXPECT_NE(list->CursorAt(HTCLIENT, kIconX, rowY(0)), crHandPoint);
    EXPECT_NE(list->CursorAt(HTCLIENT, kColorX, rowY(0)), crHandPoint);
}
