// The series gallery: cell layout, filling a page, disabled cells, keys, the variants pop-up,
// the settings it keeps and the add-series and change-type entry points answered from inside
// their modal loop.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "chart/canvas/vex_messages.h"
#include "chart/editors/vex_gallery.h"
#include "chart/editors/vex_gallery_hooks.h"
#include "chart/editors/vex_gallery_panel.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/properties.h"
#include "testing/scoped_env.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"

// ---- layout rules (no registry needed) ----------------------------------------------------------

TEST(GalleryLayout, CellBoundsFollowTheGrid) {
    struct Case {
        int pos, width, height, edge, cols, rows;
        TRect expected;
    };
    const Case cases[] = {
        // 400 x 300 panel, edge 1: cells of 99 x 99.
        {0, 400, 300, 1, 4, 3, {1, 1, 99, 99}},
        {3, 400, 300, 1, 4, 3, {298, 1, 396, 99}},
        {5, 400, 300, 1, 4, 3, {100, 100, 198, 198}},
        {11, 400, 300, 1, 4, 3, {298, 199, 396, 297}},
        // A tenth cell in a 4-column grid starts the third row.
        {9, 400, 300, 2, 4, 3, {101, 200, 199, 298}},
        // Counts that are not positive give empty cells instead of dividing by zero.
        {0, 400, 300, 1, 0, 3, {1, 1, 0, 99}},
        {2, 400, 300, 1, 4, 0, {199, 1, 297, 0}},
    };
    for (const Case& c : cases) {
        const TRect r = GalleryCellBounds(c.pos, c.width, c.height, c.edge, c.cols, c.rows);
        EXPECT_EQ(r.Left, c.expected.Left) << "pos " << c.pos;
        EXPECT_EQ(r.Top, c.expected.Top) << "pos " << c.pos;
        EXPECT_EQ(r.Right, c.expected.Right) << "pos " << c.pos;
        EXPECT_EQ(r.Bottom, c.expected.Bottom) << "pos " << c.pos;
    }
}

TEST(GalleryLayout, RowsGrowToHoldAPageElseThree) {
    struct Case {
        int types, rows, cols, expected;
    };
    const Case cases[] = {
        {9, 3, 4, 3},  // (3-1)*4 = 8 < 9: rows to hold nine
        {12, 3, 4, 3}, // twelve fill three rows exactly
        {13, 3, 4, 4}, // one more needs a fourth row
        {8, 3, 4, 3},  // fits: back to the standard three
        {2, 5, 4, 3},  // a grown panel shrinks back for a small page
        {1, 1, 4, 1},  // (1-1)*4 = 0 < 1
        {20, 2, 5, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalleryRowsFor(c.types, c.rows, c.cols), c.expected)
            << c.types << " types, " << c.rows << " rows";
}

// ---- the gallery with the standard types --------------------------------------------------------

namespace {

// Runs the next modal form, which must be an F, through act and closes it with result.
template <class F> void AnswerNextModal(std::function<void(F&)> act, TModalResult result) {
    Application()->QueueCall([act, result] {
        auto* form = dynamic_cast<F*>(ModalForm());
        if (!form) {
            ADD_FAILURE() << "no modal dialog of the expected class";
            if (ModalForm()) ModalForm()->SetModalResult(mrCancel);
            return;
        }
        act(*form);
        form->SetModalResult(result);
    });
}

TGalleryChart* CellOfClass(TChartGalleryPanel& panel, const TClassInfo& seriesClass) {
    for (int i = 0; i < panel.Charts().Count(); ++i)
        if (panel.Charts().Items(i)->SeriesClass() == &seriesClass) return panel.Charts().Items(i);
    return nullptr;
}

// The title's lines joined again with the library's line separator.
std::string CellTitle(const TGalleryChart& cell) {
    std::string text;
    for (int i = 0; i < cell.Title().Text().Count(); ++i)
        text += (i ? "\r" : "") + cell.Title().Text().Strings(i);
    return text;
}

class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("vex_gallery_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        config = std::make_unique<ScopedEnv>("LUMETRA_CONFIG_DIR", dir.string());
        machine =
            std::make_unique<ScopedEnv>("LUMETRA_SYSTEM_CONFIG_DIR", (dir / "machine").string());
        InitializeChartLibrary();
        // Only what the gallery's start-up registers.
        SeriesTypeRegistry().Clear();
        savedAdd = SetAddSeriesHook({});
        savedChange = SetChangeSeriesTypeHook({});
        RegisterSeriesGallery();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
    }
    void TearDown() override {
        owner.reset();
        SetAddSeriesHook(savedAdd);
        SetChangeSeriesTypeHook(savedChange);
        FinalizeChartLibrary();
        config.reset();
        machine.reset();
        std::filesystem::remove_all(dir);
    }

    // A panel of 400 x 300 filled with the standard page.
    std::unique_ptr<TForm> standardPanel(TChartGalleryPanel*& panel,
                                         TChartSeries* current = nullptr) {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        panel = new TChartGalleryPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 400, 300);
        panel->SetCurrentSeries(current);
        panel->SetCheckSeries(current != nullptr);
        panel->FillGalleryPage(ChartMessages()[msgStandard]);
        return form;
    }

    std::filesystem::path dir;
    std::unique_ptr<ScopedEnv> config, machine;
    TAddSeriesHook savedAdd;
    TChangeSeriesTypeHook savedChange;
    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
};

} // namespace

TEST_F(Gallery, TheStandardPageShowsItsNineTypesWithStandardTheFirstTab) {
    // A type of another page registered before the standard ones still comes second.
    SeriesTypeRegistry().Clear();
    const TChartMessages& m = ChartMessages();
    AddSeriesType(TArrowSeries::StaticClass(), m[msgArrow], m[msgExtended], 2);
    AddStandardSeriesTypes();

    TVexGallery gallery(nullptr);
    ASSERT_EQ(gallery.PageTabs->Tabs().Count(), 2);
    EXPECT_EQ(gallery.PageTabs->Tabs().Strings(0), m[msgStandard]);
    EXPECT_EQ(gallery.PageTabs->Tabs().Strings(1), m[msgExtended]);
    // No function types are registered: the kind tabs offer series only.
    EXPECT_EQ(gallery.KindTabs->Tabs().Count(), 1);

    gallery.ShowPage();
    TChartGalleryPanel& panel = *gallery.Gallery;
    ASSERT_EQ(panel.Charts().Count(), 9);
    EXPECT_EQ(panel.NumRows(), 3);
    const std::vector<std::string> titles = {m[msgLine],
                                             m[msgBar],
                                             m[msgHorizBarGallery],
                                             m[msgArea],
                                             m[msgPoint],
                                             m[msgPie],
                                             m[msgFastLineGallery],
                                             m[msgHorizLineGallery],
                                             m[msgHorizAreaGallery]};
    for (int i = 0; i < 9; ++i) {
        const TGalleryChart& cell = *panel.Charts().Items(i);
        EXPECT_EQ(CellTitle(cell), titles[std::size_t(i)]);
        EXPECT_GE(cell.SeriesCount(), 1);
        EXPECT_TRUE(cell.CellEnabled());
        EXPECT_EQ(cell.Cursor(), crHandPoint);
    }
    // Two-line captions become two title lines.
    EXPECT_EQ(panel.Charts().Items(2)->Title().Text().Count(), 2);
    // The pie registers one sample series, the others two.
    EXPECT_EQ(panel.Charts().Items(5)->SeriesCount(), 1);
    EXPECT_EQ(panel.Charts().Items(1)->SeriesCount(), 2);
    // Names are unique within the process run of one panel.
    EXPECT_NE(panel.Charts().Items(0)->Name(), panel.Charts().Items(1)->Name());

    gallery.PageTabs->SetTabIndex(1);
    gallery.ShowPage();
    ASSERT_EQ(panel.Charts().Count(), 1);
    EXPECT_EQ(panel.Charts().Items(0)->SeriesClass(), &TArrowSeries::StaticClass());
}

// The panel's settings are published with the defaults a new panel has.
TEST_F(Gallery, ThePanelPublishesItsSettingsWithTheirDefaults) {
    TChartGalleryPanel* panel = nullptr;
    const std::unique_ptr<TForm> form = standardPanel(panel);
    const std::pair<const char*, int> published[] = {
        {"DisplaySub", 1}, {"FocusRotation", 1}, {"NumCols", 4}, {"NumRows", 3}, {"View3D", 1}};
    for (const auto& [name, value] : published) {
        const TPropInfo* info = GetPropInfo(*panel, name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->DefaultValue(), value) << name;
    }
    EXPECT_NE(GetPropInfo(*panel, "Smooth"), nullptr);
    for (const char* event : {"OnChangeChart", "OnSelectedChart"}) {
        const TPropInfo* info = GetPropInfo(*panel, event);
        ASSERT_NE(info, nullptr) << event;
        EXPECT_EQ(info->Kind(), TTypeKind::tkMethod) << event;
    }
}

TEST_F(Gallery, CellsLieOnTheGridAndTheCurrentTypeStartsFocused) {
    auto* line = new TLineSeries(owner.get());
    chart->AddSeries(line);
    TChartGalleryPanel* panel = nullptr;
    auto form = standardPanel(panel, line);
    const int edge = panel->BevelWidth() + panel->BorderWidth();
    for (int i = 0; i < panel->Charts().Count(); ++i) {
        const TRect r = GalleryCellBounds(i, 400, 300, edge, 4, 3);
        const TGalleryChart& cell = *panel->Charts().Items(i);
        EXPECT_EQ(cell.Left(), r.Left);
        EXPECT_EQ(cell.Top(), r.Top);
        EXPECT_EQ(cell.Width(), r.Right - r.Left + 1);
    }
    TGalleryChart* selected = panel->SelectedChart();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->SeriesClass(), &TLineSeries::StaticClass());
    // The focus look: raised, gradient, bold title; others plain.
    EXPECT_EQ(selected->BevelOuter(), bvRaised);
    EXPECT_TRUE(selected->Gradient()->Visible());
    EXPECT_TRUE(selected->Title().Font()->Style().Contains(fsBold));
    EXPECT_EQ(selected->View3DOptions()->Rotation(), 345);
    const TGalleryChart& other = *panel->Charts().Items(1);
    EXPECT_EQ(other.BevelOuter(), bvNone);
    EXPECT_EQ(other.View3DOptions()->Rotation(), 335);
}

TEST_F(Gallery, ACellWhoseTypeCannotTakeTheCurrentSeriesIsDisabled) {
    const TChartMessages& m = ChartMessages();
    AddSeriesType(TGanttSeries::StaticClass(), m[msgGantt], m[msgStandard], 1);
    auto* bar = new TBarSeries(owner.get());
    chart->AddSeries(bar);
    TChartGalleryPanel* panel = nullptr;
    auto form = standardPanel(panel, bar);
    ASSERT_EQ(panel->Charts().Count(), 10);
    TGalleryChart* gantt = CellOfClass(*panel, TGanttSeries::StaticClass());
    ASSERT_NE(gantt, nullptr);
    EXPECT_FALSE(gantt->CellEnabled());
    EXPECT_EQ(gantt->Cursor(), crNo);
    EXPECT_EQ(gantt->Title().Font()->Color(), TColor(0x808080));
    EXPECT_EQ(gantt->LeftAxis()->Axis().Color(), clWhite);
    EXPECT_TRUE(CellOfClass(*panel, TLineSeries::StaticClass())->CellEnabled());

    // Clicks on it neither select nor fire.
    int fired = 0;
    panel->OnSelectedChart = [&](TObject*) { ++fired; };
    TGalleryChart* before = panel->SelectedChart();
    gantt->DblClick();
    gantt->MouseDown(mbLeft, 0, 30, 5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(panel->SelectedChart(), before);
    // The pointer over it draws no frame; over an enabled cell it does, until it leaves.
    gantt->MouseEnter();
    EXPECT_FALSE(gantt->Hovered());
    TGalleryChart* lineCell = CellOfClass(*panel, TLineSeries::StaticClass());
    lineCell->MouseEnter();
    EXPECT_TRUE(lineCell->Hovered());
    lineCell->MouseLeave();
    EXPECT_FALSE(lineCell->Hovered());

    // Without checking every cell is enabled.
    panel->SetCheckSeries(false);
    panel->FillGalleryPage(m[msgStandard]);
    EXPECT_TRUE(CellOfClass(*panel, TGanttSeries::StaticClass())->CellEnabled());
}

TEST_F(Gallery, KeysMoveWithinTheGridAndNeverPastIt) {
    TChartGalleryPanel* panel = nullptr;
    auto form = standardPanel(panel); // nine cells: 4 + 4 + 1
    struct Case {
        int from;
        std::uint16_t key;
        int to;
    };
    const Case cases[] = {
        {0, VK_RIGHT, 1},
        {2, VK_RIGHT, 3},
        {3, VK_RIGHT, 3}, // last column: stays (no step into
                          // the next row)
        {4, VK_LEFT, 4},
        {5, VK_LEFT, 4},
        {1, VK_UP, 1},
        {5, VK_UP, 1},
        {0, VK_DOWN, 4},
        {4, VK_DOWN, 8},
        {8, VK_DOWN, 8},  // last row: stays
        {5, VK_DOWN, 5},  // no cell below
        {8, VK_RIGHT, 8}, // no cell to the right
    };
    for (const Case& c : cases) {
        panel->SetSelectedChart(panel->Charts().Items(c.from));
        std::uint16_t key = c.key;
        panel->KeyDown(key, 0);
        EXPECT_EQ(panel->Charts().IndexOf(panel->SelectedChart()), c.to)
            << "from " << c.from << " key " << c.key;
    }
    // Down stops at the last row the counts name even when a cell lies below it.
    panel->SetNumRows(2);
    panel->SetSelectedChart(panel->Charts().Items(4));
    std::uint16_t down = VK_DOWN;
    panel->KeyDown(down, 0);
    EXPECT_EQ(panel->Charts().IndexOf(panel->SelectedChart()), 4);
    panel->SetNumRows(3);

    int fired = 0;
    panel->OnSelectedChart = [&](TObject*) { ++fired; };
    std::uint16_t enter = VK_RETURN;
    panel->KeyDown(enter, 0);
    EXPECT_EQ(fired, 1);

    // The focused cell hands its keys to the panel.
    panel->SetSelectedChart(panel->Charts().Items(0));
    std::uint16_t right = VK_RIGHT;
    panel->Charts().Items(0)->DoKeyDown(right, 0);
    EXPECT_EQ(panel->Charts().IndexOf(panel->SelectedChart()), 1);
}

TEST_F(Gallery, AMoveOntoADisabledCellKeepsTheSelection) {
    const TChartMessages& m = ChartMessages();
    SeriesTypeRegistry().Clear();
    AddStandardSeriesType(TLineSeries::StaticClass(), m[msgLine]);
    AddSeriesType(TGanttSeries::StaticClass(), m[msgGantt], m[msgStandard], 1);
    auto* line = new TLineSeries(owner.get());
    chart->AddSeries(line);
    TChartGalleryPanel* panel = nullptr;
    auto form = standardPanel(panel, line);
    ASSERT_EQ(panel->Charts().IndexOf(panel->SelectedChart()), 0);
    std::uint16_t key = VK_RIGHT;
    panel->KeyDown(key, 0);
    EXPECT_EQ(panel->Charts().IndexOf(panel->SelectedChart()), 0);
}

TEST_F(Gallery, TheVariantsPopUpListsTheTypesVariants) {
    TChartGalleryPanel* panel = nullptr;
    auto form = standardPanel(panel);
    TGalleryChart* barCell = CellOfClass(*panel, TBarSeries::StaticClass());
    ASSERT_NE(barCell, nullptr);
    panel->SetSelectedChart(barCell);

    std::vector<std::string> expected;
    barCell->SeriesAt(0)->FillSubGallery([&](const std::string& n) { expected.push_back(n); });
    ASSERT_GT(expected.size(), 4u);

    std::unique_ptr<TForm> popup = panel->CreateVariantsForm();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->BorderStyle(), bsNone);
    TChartGalleryPanel* sub = nullptr;
    for (int i = 0; i < popup->ComponentCount() && !sub; ++i)
        sub = dynamic_cast<TChartGalleryPanel*>(popup->Components(i));
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->DisplaySub());
    ASSERT_EQ(sub->Charts().Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < sub->Charts().Count(); ++i) {
        EXPECT_EQ(CellTitle(*sub->Charts().Items(i)), expected[std::size_t(i)]);
        EXPECT_EQ(sub->Charts().Items(i)->Tag(), i);
    }
    const int count = static_cast<int>(expected.size());
    EXPECT_EQ(sub->NumRows(), count / 4 + (count % 4 ? 1 : 0));
    // Inside the work area.
    const TRect work = Screen().WorkAreaRect();
    EXPECT_LE(popup->Left() + popup->Width(), work.Right);
    EXPECT_LE(popup->Top() + popup->Height(), work.Bottom);

    // Chosen from the modal pop-up: the sub-selection event carries the variant.
    int subSelected = -1;
    panel->OnSubSelected = [&](TObject*) { subSelected = panel->VariantChosen(); };
    AnswerNextModal<TForm>(
        [](TForm& f) {
            for (int i = 0; i < f.ComponentCount(); ++i)
                if (auto* p = dynamic_cast<TChartGalleryPanel*>(f.Components(i)))
                    p->SetSelectedChart(p->Charts().Items(2));
        },
        mrOk);
    std::uint16_t altDown = VK_DOWN;
    panel->KeyDown(altDown, ShiftBit(ssAlt));
    EXPECT_EQ(subSelected, 2);
    EXPECT_EQ(panel->SelectedChart(), barCell);

    // A click in the corner square opens it too; Cancel chooses nothing.
    subSelected = -1;
    AnswerNextModal<TForm>([](TForm&) {}, mrCancel);
    barCell->MouseDown(mbLeft, 0, 3, barCell->Height() - 3);
    EXPECT_EQ(subSelected, -1);

    // The corner of a cell not yet focused shows no triangle: the click only focuses it.
    bool popped = false;
    Application()->QueueCall([&popped] {
        if (TCustomForm* modal = ModalForm()) {
            popped = true;
            modal->SetModalResult(mrCancel);
        }
    });
    TGalleryChart* lineCell = CellOfClass(*panel, TLineSeries::StaticClass());
    lineCell->MouseDown(mbLeft, 0, 3, lineCell->Height() - 3);
    Application()->ProcessMessages();
    EXPECT_FALSE(popped);
    EXPECT_EQ(panel->SelectedChart(), lineCell);
}

TEST_F(Gallery, MissingSettingsGiveDefaultsAndTheSizeIsRemembered) {
    {
        TChartGalleryPanel panel(nullptr);
        EXPECT_FALSE(panel.Smooth());
        EXPECT_TRUE(panel.DisplaySub());
        EXPECT_TRUE(panel.FocusRotation());
        EXPECT_TRUE(panel.View3D());
        EXPECT_EQ(panel.NumRows(), 3);
        EXPECT_EQ(panel.NumCols(), 4);
        panel.SetSmooth(true);
    }
    // A changed smooth choice is written back.
    EXPECT_TRUE(ReadEditorBool("SmoothGallery", false));
    {
        TChartGalleryPanel panel(nullptr);
        EXPECT_TRUE(panel.Smooth());
    }

    {
        TVexGallery gallery(nullptr);
        EXPECT_TRUE(gallery.SmoothCheck->Checked());
        gallery.SetBounds(10, 10, 530, 410);
        gallery.StoreSize();
    }
    EXPECT_EQ(ReadEditorInteger("GalleryWidth", 0), 530);
    EXPECT_EQ(ReadEditorInteger("GalleryHeight", 0), 410);
    {
        TVexGallery gallery(nullptr);
        gallery.RestoreSize();
        EXPECT_EQ(gallery.Width(), 530);
        EXPECT_EQ(gallery.Height(), 410);
    }
    // Sizes below 100 grow to 100.
    WriteEditorInteger("GalleryWidth", 40);
    {
        TVexGallery gallery(nullptr);
        gallery.RestoreSize();
        EXPECT_EQ(gallery.Width(), 100);
    }
    // Not remembered: neither restored nor stored.
    WriteEditorBool("RememberGallerySize", false);
    {
        TVexGallery gallery(nullptr);
        const int width = gallery.Width();
        gallery.RestoreSize();
        EXPECT_EQ(gallery.Width(), width);
        gallery.SetWidth(600);
        gallery.StoreSize();
    }
    EXPECT_EQ(ReadEditorInteger("GalleryWidth", 0), 40);
}

TEST_F(Gallery, TheAddHookCreatesASeriesOfTheChosenClassInTheChart) {
    chart->SetView3D(true);
    // The remembered size is restored on showing and stored again on closing.
    WriteEditorInteger("GalleryWidth", 555);
    int shownWidth = 0;
    AnswerNextModal<TVexGallery>(
        [&](TVexGallery& g) {
            shownWidth = g.Width();
            g.Gallery->SetSelectedChart(CellOfClass(*g.Gallery, TBarSeries::StaticClass()));
            g.View3DCheck->SetChecked(false);
            g.SetHeight(333);
        },
        mrOk);
    TChartSeries* series = CallAddSeriesHook(owner.get(), nullptr, chart);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(&series->ClassType(), &TBarSeries::StaticClass());
    EXPECT_EQ(series->ParentChart(), chart);
    EXPECT_EQ(series->Owner(), owner.get());
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_FALSE(chart->View3D());
    EXPECT_EQ(shownWidth, 555);
    EXPECT_EQ(ReadEditorInteger("GalleryHeight", 0), 333);

    // Cancel adds nothing; the old series' own type without a variant adds nothing either.
    AnswerNextModal<TVexGallery>([](TVexGallery&) {}, mrCancel);
    EXPECT_EQ(CallAddSeriesHook(owner.get(), nullptr, chart), nullptr);
    AnswerNextModal<TVexGallery>([](TVexGallery&) {}, mrOk);
    EXPECT_EQ(CallAddSeriesHook(owner.get(), series, chart), nullptr);
    EXPECT_EQ(chart->SeriesCount(), 1);

    // "GalleryMode" chooses the form with the type list.
    WriteEditorInteger("GalleryMode", 1);
    AnswerNextModal<TVexGalleryForm>(
        [](TVexGalleryForm& f) {
            const int area = f.TypeList->Items().IndexOf(ChartMessages()[msgArea]);
            f.TypeList->SetItemIndex(area);
            f.ShowType();
        },
        mrOk);
    TChartSeries* area = CallAddSeriesHook(owner.get(), nullptr, chart);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(&area->ClassType(), &TAreaSeries::StaticClass());
    EXPECT_EQ(chart->SeriesCount(), 2);
}

TEST_F(Gallery, TheChangeHookReplacesTheSeriesKeepingItsName) {
    auto* line = new TLineSeries(owner.get());
    line->SetName("Series1");
    chart->AddSeries(line);
    line->FillSampleValues(5);
    AnswerNextModal<TVexGallery>(
        [](TVexGallery& g) {
            g.Gallery->SetSelectedChart(CellOfClass(*g.Gallery, TAreaSeries::StaticClass()));
        },
        mrOk);
    TChartSeries* series = line;
    EXPECT_EQ(CallChangeSeriesTypeHook(owner.get(), series), &TAreaSeries::StaticClass());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(&series->ClassType(), &TAreaSeries::StaticClass());
    EXPECT_EQ(series->Name(), "Series1");
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(series->XValues().Count(), 5);

    // The form with the type list checks its cells against the series as well.
    static const std::string firstCaption = "A Gantt"; // sorts first in the list
    AddSeriesType(TGanttSeries::StaticClass(), firstCaption, ChartMessages()[msgStandard], 1);
    WriteEditorInteger("GalleryMode", 1);
    bool disabled = false;
    AnswerNextModal<TVexGalleryForm>(
        [&](TVexGalleryForm& f) {
            ASSERT_GT(f.Gallery->Charts().Count(), 0);
            EXPECT_EQ(f.TypeList->Items().Strings(0), firstCaption);
            disabled = !f.Gallery->Charts().Items(0)->CellEnabled();
        },
        mrCancel);
    EXPECT_EQ(CallChangeSeriesTypeHook(owner.get(), series), nullptr);
    EXPECT_TRUE(disabled);
}

TEST_F(Gallery, AGrabShowsTheControlsWhereTheyArePlaced) {
    TVexGallery gallery(nullptr);
    gallery.SetBounds(0, 0, 500, 400);
    gallery.ShowPage();
    Application()->ProcessMessages();
    const TRasterImage shot = gallery.GrabImage(false, true);
    const int w = gallery.ClientWidth(), h = gallery.ClientHeight();
    // Tabs on top, the grid under them, the buttons at the bottom right.
    EXPECT_EQ(gallery.KindTabs->Top(), 0);
    EXPECT_GE(gallery.Gallery->Top(), gallery.PageTabs->Top() + gallery.PageTabs->Height());
    EXPECT_EQ(gallery.Gallery->Width(), w);
    const TWinControl* bar = gallery.OkButton->Parent();
    EXPECT_EQ(bar->Top() + bar->Height(), h);
    EXPECT_GT(gallery.OkButton->Left(), w / 2);
    EXPECT_GT(gallery.CancelButton->Left(), gallery.OkButton->Left());
    EXPECT_LE(gallery.CancelButton->Left() + gallery.CancelButton->Width(), w);

    // Every cell draws something besides its background: count the colours in it.
    auto coloursIn = [&](const TControl& cell) {
        const TPoint at = cell.ClientToScreen({0, 0});
        const TPoint origin = gallery.ClientToScreen({0, 0});
        std::vector<std::uint32_t> seen;
        for (int y = 2; y < cell.Height() - 2; y += 3)
            for (int x = 2; x < cell.Width() - 2; x += 3) {
                const std::uint32_t p =
                    shot.At(at.X - origin.X + x, at.Y - origin.Y + y) & 0xFFFFFF;
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
        return seen.size();
    };
    ASSERT_EQ(gallery.Gallery->Charts().Count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(coloursIn(*gallery.Gallery->Charts().Items(i)), 3u) << "cell " << i;

    // The focused cell shows the variants triangle in its bottom-left corner.
    TGalleryChart& focused = *gallery.Gallery->Charts().Items(5);
    gallery.Gallery->SetSelectedChart(&focused);
    const TRasterImage withFocus = gallery.GrabImage(false, true);
    const TPoint corner = focused.ClientToScreen({0, focused.Height()});
    const TPoint base = gallery.ClientToScreen({0, 0});
    EXPECT_EQ(withFocus.At(corner.X - base.X + 6, corner.Y - base.Y - 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(withFocus.At(corner.X - base.X + 4, corner.Y - base.Y - 6) & 0xFFFFFF, 0u);

    // Smooth cells are drawn large and shrunk: still a picture, and the title comes back.
    gallery.SmoothCheck->SetChecked(true);
    EXPECT_TRUE(gallery.Gallery->Charts().Items(0)->Smooth());
    const TRasterImage again = gallery.GrabImage(false, true);
    for (int i = 0; i < 9; ++i) {
        const TGalleryChart& cell = *gallery.Gallery->Charts().Items(i);
        EXPECT_TRUE(cell.Title().Visible());
        EXPECT_FALSE(cell.DrawingSmooth());
    }
    const TGalleryChart& first = *gallery.Gallery->Charts().Items(0);
    const TPoint at = first.ClientToScreen({0, 0});
    const TPoint origin = gallery.ClientToScreen({0, 0});
    int inked = 0;
    for (int y = 2; y < first.Height() - 2; y += 2)
        for (int x = 2; x < first.Width() - 2; x += 2)
            if ((again.At(at.X - origin.X + x, at.Y - origin.Y + y) & 0xFFFFFF) !=
                (again.At(at.X - origin.X + 3, at.Y - origin.Y + 3) & 0xFFFFFF))
                ++inked;
    EXPECT_GT(inked, 20);
}

TEST_F(Gallery, FunctionTypesHaveTheirOwnTabAndCreateSeriesWithTheirFunction) {
    static const std::string caption = "Average", page = "Functions";
    AddSeriesTypeEntry(TLineSeries::StaticClass(), &TVexFunction::StaticClass(), caption, 0, 1,
                       page);
    TVexGallery gallery(nullptr);
    ASSERT_EQ(gallery.KindTabs->Tabs().Count(), 2);
    EXPECT_EQ(gallery.KindTabs->Tabs().Strings(1), ChartMessages()[msgFunctions]);
    gallery.KindTabs->SetTabIndex(1);
    gallery.KindTabs->OnChange(gallery.KindTabs);
    ASSERT_EQ(gallery.PageTabs->Tabs().Count(), 1);
    EXPECT_EQ(gallery.PageTabs->Tabs().Strings(0), page);
    ASSERT_EQ(gallery.Gallery->Charts().Count(), 1);
    TGalleryChart& cell = *gallery.Gallery->Charts().Items(0);
    EXPECT_EQ(cell.FunctionClass(), &TVexFunction::StaticClass());
    EXPECT_NE(cell.SeriesAt(0)->FunctionObject(), nullptr);

    AnswerNextModal<TVexGallery>(
        [](TVexGallery& g) {
            g.KindTabs->SetTabIndex(1);
            g.KindTabs->OnChange(g.KindTabs);
            g.Gallery->SetSelectedChart(g.Gallery->Charts().Items(0));
        },
        mrOk);
    // Chosen beside a plain line series: the function makes it another type, so it is added.
    auto* line = new TLineSeries(owner.get());
    chart->AddSeries(line);
    TChartSeries* series = CallAddSeriesHook(owner.get(), line, chart);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(&series->ClassType(), &TLineSeries::StaticClass());
    EXPECT_TRUE(series->HasFunction());

    // The type-list form lists series only: its page of functions shows an empty list and
    // no cells, and nothing is chosen.
    TVexGalleryForm form(nullptr);
    form.PageCombo->SetItemIndex(form.PageCombo->Items().IndexOf(page));
    form.ShowPage();
    EXPECT_EQ(form.TypeList->Items().Count(), 0);
    EXPECT_EQ(form.Gallery->Charts().Count(), 0);
    EXPECT_EQ(form.Gallery->SelectedChart(), nullptr);
    TGalleryChoice choice;
    EXPECT_FALSE(form.GetChoice(choice));
}
