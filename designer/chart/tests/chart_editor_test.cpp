// The chart editor: the presenter driven without a window (value rows per series type, data
// set lists, delete, rename, moves, adding through the gallery hook, bad input and an invalid
// Top N), the component editor's Edit, switches and registration, the dialog's layout and the
// designer window opening it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/canvas/vex_messages.h"
#include "chart/editors/vex_gallery.h"
#include "chart/editors/vex_gallery_hooks.h"
#include "chart/editors/vex_gallery_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_types.h"
#include "chart/report/pgw_chart_view.h"
#include "designer/chart/chart_editor.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/tests/reading_direction.h"
#include "designer/tests/designer_test_support.h"
#include "platform/core/text.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tree_view.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report_data_sets.h"

namespace {

constexpr TpgwChartEditorLayout kLayout{100, 170, 21};

class ChartEditorTest : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        RegisterChartModule();
        StartModules();
        savedEditors = GetComponentEditors();
        savedProperties = GetPropertyEditors();
        savedHook = SetAddSeriesHook({});
        page = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 20, 700, 300);
        sales.SetUserName("Sales");
        for (const char* f : {"Month", "Amount"})
            sales.Fields()->Add(f);
        report.DataSets()->Add(&sales);
        band->SetDataSet(&sales);
    }
    void TearDown() override {
        presenter.reset();
        TDesignerWindowTest::TearDown();
        SetAddSeriesHook(savedHook);
        GetComponentEditors() = savedEditors;
        GetPropertyEditors() = savedProperties;
    }

    TpgwChartView* NewChart(std::vector<int> types, const std::string& name = "Chart1") {
        auto* view = Named<TpgwChartView>(band, name, 10, 10, 300, 200);
        for (int type : types)
            view->AddSeries(type);
        return view;
    }
    TpgwChartEditorPresenter& Present(TpgwChartView* view) {
        presenter = std::make_unique<TpgwChartEditorPresenter>(*view, &report, kLayout);
        presenter->Showing();
        return *presenter;
    }
    static std::string SeriesName(TpgwChartView* view, int i) {
        return view->Chart().SeriesAt(i)->Name();
    }

    TpgwReportPage* page = nullptr;
    TpgwMasterData* band = nullptr;
    TpgwUserDataSet sales{nullptr};
    std::unique_ptr<TpgwChartEditorPresenter> presenter;
    TpgwComponentEditorCollection savedEditors;
    TpgwPropertyEditorCollection savedProperties;
    TAddSeriesHook savedHook;
};

TEST_F(ChartEditorTest, ValueRowsFollowTheSeriesHelpersCaptions) {
    struct Case {
        int type;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {csPie, {"Label", "Pie", "Color (optional)"}},
        {csBar, {"Label", "Y", "X (optional)", "Color (optional)"}},
        {csGantt, {"Label", "Start", "End", "Y", "Next task"}},
        {csArrow, {"Label", "X0", "Y0", "X1", "Y1", "Color (optional)"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels[1]);
        auto& p = Present(NewChart({c.type}, "Chart" + std::to_string(++n)));
        p.TreeClick(1);
        const auto& s = p.State();
        ASSERT_TRUE(s.HasItem);
        const int rows = static_cast<int>(c.labels.size());
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(s.RowVisible[k], k < rows) << k;
            EXPECT_EQ(s.ValueLabels[k], k < rows ? c.labels[k] : "") << k;
        }
        const int height = 170 - (6 - rows) * 25;
        EXPECT_EQ(s.ValuesHeight, height);
        EXPECT_EQ(s.OptionsTop, 100 + height + 8);
    }
}

TEST_F(ChartEditorTest, ShowingListsSeriesDataSetsAndBandsAndSelectsTheRoot) {
    TpgwChartView* view = NewChart({csBar, csPie});
    auto& p = Present(view);
    const auto& s = p.State();
    ASSERT_EQ(s.Nodes.size(), 3u);
    EXPECT_EQ(s.Nodes[0], "Chart");
    EXPECT_EQ(s.Nodes[1],
              SeriesTypeCaption(*view->Chart().SeriesAt(0)) + " - " + SeriesName(view, 0));
    EXPECT_EQ(s.Nodes[2],
              SeriesTypeCaption(*view->Chart().SeriesAt(1)) + " - " + SeriesName(view, 1));
    EXPECT_EQ(s.SelectedNode, 0);
    EXPECT_FALSE(s.HasItem);
    EXPECT_EQ(s.Inspected, &view->Chart());
    EXPECT_EQ(s.DataSets, std::vector<std::string>{"Sales"});
    EXPECT_EQ(s.DataBands, std::vector<std::string>{"MasterData1"});

    p.TreeClick(2);
    EXPECT_EQ(s.Inspected, view->Chart().SeriesAt(1));
    EXPECT_TRUE(s.UpEnabled);
    EXPECT_FALSE(s.DownEnabled);
}

TEST_F(ChartEditorTest, ChoosingADataSetOrBandFillsTheValueListsWithFieldReferences) {
    TpgwChartView* view = NewChart({csBar, csLine});
    auto& p = Present(view);
    p.TreeClick(1);
    EXPECT_FALSE(p.Modified());
    const std::vector<std::string> fields{"Sales.\"Month\"", "Sales.\"Amount\""};

    p.State().DataSetIndex = 0;
    p.DatasetsClick();
    EXPECT_EQ(p.State().ValueItems, fields);
    EXPECT_TRUE(p.Modified());

    p.RadioClick(dtBandData);
    EXPECT_TRUE(p.State().ValueItems.empty());
    EXPECT_EQ(p.State().DataSetIndex, -1);
    p.State().DataBandIndex = 0;
    p.DatabandsClick();
    EXPECT_EQ(p.State().ValueItems, fields);

    ASSERT_TRUE(p.ApplyChanges());
    EXPECT_EQ(p.Item()->DataType(), dtBandData);
    EXPECT_EQ(p.Item()->DataBand(), band);
    EXPECT_EQ(p.Item()->DataSet(), nullptr);

    // Loading an item with a data set selects it and fills the lists without marking a change.
    p.TreeClick(0);
    view->SeriesData().Items(0)->SetDataSet(&sales);
    p.TreeClick(1);
    EXPECT_EQ(p.State().DataSetIndex, 0);
    EXPECT_EQ(p.State().ValueItems, fields);
    EXPECT_FALSE(p.Modified());
    // An item without data set or band offers no fields, not those of the item before.
    p.TreeClick(2);
    EXPECT_TRUE(p.State().ValueItems.empty());
}

TEST_F(ChartEditorTest, DeletingTheOnlySeriesLeavesTheRootAndTheHint) {
    TpgwChartView* view = NewChart({csPie});
    auto& p = Present(view);
    p.TreeClick(1);
    p.State().TopN = "junk"; // pending edits of the deleted item are dropped, not applied
    p.MarkModified();
    p.DeleteClick();
    EXPECT_EQ(view->Chart().SeriesCount(), 0);
    EXPECT_EQ(view->SeriesData().Count(), 0);
    EXPECT_EQ(p.State().Nodes, std::vector<std::string>{"Chart"});
    EXPECT_EQ(p.State().SelectedNode, 0);
    EXPECT_FALSE(p.State().HasItem);
    EXPECT_FALSE(p.Modified());
    EXPECT_TRUE(recorder->Boxes.empty());
}

TEST_F(ChartEditorTest, RenamingANodeRenamesTheSeriesAndKeepsTheTypeCaption) {
    TpgwChartView* view = NewChart({csBar});
    auto& p = Present(view);
    std::string text;
    EXPECT_FALSE(p.CanEditNode(0, text));
    ASSERT_TRUE(p.CanEditNode(1, text));
    EXPECT_EQ(text, SeriesName(view, 0));
    p.NodeEdited(1, "Revenue");
    EXPECT_EQ(SeriesName(view, 0), "Revenue");
    EXPECT_EQ(p.State().Nodes[1], SeriesTypeCaption(*view->Chart().SeriesAt(0)) + " - Revenue");

    // A name the series cannot take is refused with the message; nothing changes.
    const std::string node = p.State().Nodes[1];
    p.NodeEdited(1, "2 Revenue");
    EXPECT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(SeriesName(view, 0), "Revenue");
    EXPECT_EQ(p.State().Nodes[1], node);
}

TEST_F(ChartEditorTest, UpAndDownMoveSeriesItemsAndNodesTogether) {
    TpgwChartView* view = NewChart({csBar, csLine, csPie});
    for (int i = 0; i < 3; ++i)
        view->SeriesData().Items(i)->SetSource(1, "s" + std::to_string(i));
    TChartSeries* pie = view->Chart().SeriesAt(2);
    auto& p = Present(view);
    const std::string pieNode = p.State().Nodes[3];

    p.TreeClick(3);
    p.State().TopN = "4"; // a pending edit travels with its item
    p.MarkModified();
    p.UpClick();
    EXPECT_EQ(view->Chart().SeriesAt(1), pie);
    EXPECT_EQ(view->SeriesData().Items(1)->Source1(), "s2");
    EXPECT_EQ(view->SeriesData().Items(1)->TopN(), 4);
    EXPECT_EQ(view->SeriesData().Items(2)->Source1(), "s1");
    EXPECT_EQ(p.State().Nodes[2], pieNode);
    EXPECT_EQ(p.State().SelectedNode, 2);
    EXPECT_EQ(p.ItemIndex(), 1);

    p.UpClick();
    p.UpClick(); // already first: nothing moves
    EXPECT_EQ(view->Chart().SeriesAt(0), pie);
    EXPECT_FALSE(p.State().UpEnabled);
    p.DownClick();
    p.DownClick();
    p.DownClick();
    EXPECT_EQ(view->Chart().SeriesAt(2), pie);
    EXPECT_EQ(view->SeriesData().Items(2)->Source1(), "s2");
    EXPECT_EQ(p.State().Nodes[3], pieNode);
    EXPECT_FALSE(p.State().DownEnabled);
}

TEST_F(ChartEditorTest, AddAsksTheGalleryHookAndSwitchesThePieLook) {
    TpgwChartView* view = NewChart({csBar});
    auto& p = Present(view);
    p.AddClick(&view->Chart()); // no hook: nothing
    EXPECT_EQ(view->Chart().SeriesCount(), 1);

    SetAddSeriesHook([](TComponent* owner, TChartSeries*, TCustomAxisPanel* chart) {
        auto* s = new TPieSeries(owner);
        s->SetName("Share");
        chart->AddSeries(s);
        return static_cast<TChartSeries*>(s);
    });
    p.AddClick(&view->Chart());
    ASSERT_EQ(view->Chart().SeriesCount(), 2);
    EXPECT_EQ(view->SeriesData().Count(), 2);
    EXPECT_FALSE(view->Chart().AxisVisible());
    EXPECT_FALSE(view->Chart().View3DWalls());
    EXPECT_FALSE(view->Chart().View3DOptions()->Orthogonal());
    EXPECT_EQ(p.State().Nodes.back(), SeriesTypeCaption(*view->Chart().SeriesAt(1)) + " - Share");
    EXPECT_EQ(p.State().SelectedNode, 2);
    EXPECT_EQ(p.ItemIndex(), 1);
    EXPECT_EQ(p.State().ValueLabels[1], "Pie");
}

TEST_F(ChartEditorTest, AnInvalidTopNShowsTheConversionErrorAndChangesNothing) {
    TpgwChartView* view = NewChart({csBar});
    TpgwSeriesItem* item = view->SeriesData().Items(0);
    item->SetTopN(3);
    auto& p = Present(view);
    p.TreeClick(1);
    p.RadioClick(dtFixedData);
    p.State().ValueTexts[0] = "a;b";
    p.State().SortIndex = soDescending;
    p.State().TopN = "3x";

    p.TreeClick(0);
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_NE(recorder->Boxes[0].Text.find("3x"), std::string::npos) << recorder->Boxes[0].Text;
    EXPECT_EQ(item->DataType(), dtDBData);
    EXPECT_EQ(item->Source1(), "");
    EXPECT_EQ(item->SortOrder(), soNone);
    EXPECT_EQ(item->TopN(), 3);
    EXPECT_TRUE(p.Modified());
    EXPECT_EQ(p.State().SelectedNode, 1);
    EXPECT_FALSE(p.OkClick());

    p.State().TopN = "2";
    EXPECT_TRUE(p.OkClick());
    EXPECT_EQ(item->DataType(), dtFixedData);
    EXPECT_EQ(item->Source1(), "a;b");
    EXPECT_EQ(item->SortOrder(), soDescending);
    EXPECT_EQ(item->TopN(), 2);
}

TEST_F(ChartEditorTest, MismatchedSeriesAndItemsShowWhatExists) {
    struct Case {
        const char* what;
        int series;
        int items;
    };
    const Case cases[] = {{"empty chart", 0, 0}, {"more items", 1, 3}, {"fewer items", 3, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* view = Named<TpgwChartView>(band, "Odd" + std::to_string(++n), 10, 10, 300, 200);
        for (int i = 0; i < c.series; ++i)
            view->Chart().AddSeriesOfClass(*ChartSeriesClass(csBar));
        for (int i = 0; i < c.items; ++i)
            view->SeriesData().Add();
        auto& p = Present(view);
        ASSERT_EQ(static_cast<int>(p.State().Nodes.size()), c.series + 1);
        if (c.series > 1) { // an item moves with its series even where its neighbour has none
            TChartSeries* first = view->Chart().SeriesAt(0);
            view->SeriesData().Items(0)->SetSource(1, "first");
            p.TreeClick(1);
            p.DownClick();
            EXPECT_EQ(view->Chart().SeriesAt(1), first);
            ASSERT_GT(view->SeriesData().Count(), 1);
            EXPECT_EQ(view->SeriesData().Items(1)->Source1(), "first");
        }
        for (int node = 0; node <= c.series + 1; ++node) {
            p.TreeClick(node);
            p.UpClick();
            p.DownClick();
            EXPECT_EQ(p.State().HasItem, p.Item() != nullptr);
        }
        p.TreeClick(c.series);
        p.DeleteClick();
        EXPECT_EQ(view->Chart().SeriesCount(), std::max(0, c.series - 1));
        EXPECT_TRUE(p.OkClick());
    }
}

TEST_F(ChartEditorTest, SwitchesChangeEveryUnprotectedSelectedChart) {
    OpenWindow();
    TpgwChartView* open = NewChart({csBar}, "Open");
    TpgwChartView* locked = NewChart({csBar}, "Locked");
    locked->SetRestrictions(1u << rfDontModify);
    TPopupMenu menu(nullptr);
    TpgwChartEditor editor(open, form, &menu);
    editor.GetMenuItems();
    ASSERT_GE(menu.Items()->Count(), 6);
    EXPECT_EQ(menu.Items()->Items(0)->Tag(), 1);
    EXPECT_EQ(menu.Items()->Items(0)->Checked(), open->Chart().View3D());
    EXPECT_EQ(menu.Items()->Items(1)->Tag(), 2);
    EXPECT_EQ(menu.Items()->Items(1)->Checked(), open->Chart().AxisVisible());
    EXPECT_EQ(menu.Items()->Items(2)->Tag(), 50);

    struct Case {
        std::vector<TObject*> selected;
        int tag;
        bool checked;
        bool changed;
    };
    const Case cases[] = {
        {{open, locked}, 1, false, true},
        {{open, locked}, 2, false, true},
        {{locked}, 1, true, false},
        {{locked}, 2, true, false},
    };
    for (const Case& c : cases) {
        form->SelectedObjects() = c.selected;
        EXPECT_EQ(editor.Execute(c.tag, c.checked), c.changed) << c.tag;
    }
    EXPECT_FALSE(open->Chart().View3D());
    EXPECT_FALSE(open->Chart().AxisVisible());
    EXPECT_TRUE(locked->Chart().View3D());
    EXPECT_TRUE(locked->Chart().AxisVisible());
    form->SelectedObjects().clear();
}

TEST_F(ChartEditorTest, CancelKeepsTheObjectByteForByteAndOkWritesItBack) {
    OpenWindow();
    TpgwChartView* view = NewChart({csBar, csPie});
    view->SeriesData().Items(0)->SetDataSet(&sales);
    view->SeriesData().Items(0)->SetSource(2, "Sales.\"Amount\"");
    const std::string before = SavedXML(report);
    auto change = [](TpgwChartEditorForm& f) {
        auto& p = f.Presenter();
        p.TreeClick(2);
        p.DeleteClick();
        p.TreeClick(1);
        p.NodeEdited(1, "Revenue");
        p.State().TopN = "5";
        p.MarkModified();
    };
    TpgwChartEditor editor(view, form, nullptr);

    AnswerModal<TpgwChartEditorForm>(change, mrCancel);
    EXPECT_FALSE(editor.Edit());
    EXPECT_EQ(SavedXML(report), before);

    AnswerModal<TpgwChartEditorForm>(
        [&](TpgwChartEditorForm& f) {
            change(f);
            f.OkB->Click();
            EXPECT_EQ(f.ModalResult(), mrOk);
        },
        mrOk);
    EXPECT_TRUE(editor.Edit());
    EXPECT_EQ(view->Chart().SeriesCount(), 1);
    EXPECT_EQ(view->SeriesData().Count(), 1);
    EXPECT_EQ(SeriesName(view, 0), "Revenue");
    EXPECT_EQ(view->SeriesData().Items(0)->TopN(), 5);
    EXPECT_EQ(view->SeriesData().Items(0)->DataSet(), &sales);
    EXPECT_EQ(view->SeriesData().Items(0)->Source2(), "Sales.\"Amount\"");
}

TEST_F(ChartEditorTest, EscapeCancelsTheDialog) {
    OpenWindow();
    TpgwChartView* view = NewChart({csBar});
    TpgwChartEditorForm dialog(nullptr, form, &report);
    dialog.LoadFrom(*view);
    dialog.Show();
    FocusControl(*dialog.ChartTree);
    PressKey(*dialog.ChartTree, VK_ESCAPE);
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
}

// Where the system reads right to left the editor comes mirrored: the tree, at its left read
// left to right, stands at its right, and OK right of Cancel.
TEST_F(ChartEditorTest, MirrorsForRightToLeftReading) {
    OpenWindow();
    ForBothReadingDirections([this](bool rightToLeft) {
        TpgwChartEditorForm dialog(nullptr, form, &report);
        EXPECT_EQ(dialog.ChartTree->Left() > dialog.ClientWidth() / 2, rightToLeft);
        EXPECT_EQ(dialog.OkB->Left() > dialog.CancelB->Left(), rightToLeft);
    });
}

// Add opens the series gallery over the editor wherever the editor stands: the chart it adds
// to is no window of its own on the screen.
TEST_F(ChartEditorTest, TheSeriesGalleryOpensOverTheEditor) {
    SetAddSeriesHook(CreateNewSeriesGallery);
    OpenWindow();
    TpgwChartView* view = NewChart({csBar});
    for (const TPoint at : {TPoint{150, 40}, TPoint{60, 380}}) {
        SCOPED_TRACE(at.X);
        TpgwChartEditorForm dialog(nullptr, form, &report);
        dialog.LoadFrom(*view);
        dialog.Show();
        dialog.SetBounds(at.X, at.Y, dialog.Width(), dialog.Height());
        Application()->ProcessMessages();
        TRect shown{};
        AnswerModal<TVexGallery>([&](TVexGallery& g) { shown = g.BoundsRect(); }, mrCancel);
        dialog.AddB->Click();
        const TRect editor = dialog.BoundsRect();
        const int x = (shown.Left + shown.Right) / 2, y = (shown.Top + shown.Bottom) / 2;
        EXPECT_NEAR(x, (editor.Left + editor.Right) / 2, 2);
        EXPECT_NEAR(y, (editor.Top + editor.Bottom) / 2, 2);
        EXPECT_EQ(view->Chart().SeriesCount(), 1);
    }
}

// The gallery the designer opens speaks its language: caption, tabs, pages, check boxes,
// buttons and the titles of the cells, and the type captions the editor lists.
TEST_F(ChartEditorTest, TheSeriesGalleryIsInTheDesignersLanguage) {
    TranslateSeriesGallery();
    TVexGallery gallery(nullptr);
    gallery.ShowPage();
    std::vector<std::string> texts{gallery.Caption(), gallery.View3DCheck->Caption(),
                                   gallery.SmoothCheck->Caption(), gallery.OkButton->Caption(),
                                   gallery.CancelButton->Caption()};
    for (TTabControl* tabs : {gallery.KindTabs, gallery.PageTabs})
        for (int i = 0; i < tabs->Tabs().Count(); ++i)
            texts.push_back(tabs->Tabs().Strings(i));
    const TChartList& cells = gallery.Gallery->Charts();
    ASSERT_GT(cells.Count(), 4);
    for (int i = 0; i < cells.Count(); ++i)
        texts.push_back(cells.Items(i)->Title().Text().Text());
    for (std::string text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Trim(text).empty());
        // The product's name and "3D" are no words to translate.
        for (const char* kept : {"Vexplot Pro", "Vexplot", "3D", "(&"})
            if (auto at = text.find(kept); at != std::string::npos)
                text.erase(at, strlen(kept) + (kept[0] == '(' ? 1 : 0));
        EXPECT_TRUE(std::none_of(text.begin(), text.end(),
                                 [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }));
    }
    EXPECT_EQ(gallery.Caption(), Res("vexGallery"));
    // Two-line cell titles keep the library's line separator.
    EXPECT_NE(Res("vexHorizLine").find('\r'), std::string::npos);
    EXPECT_EQ(gallery.PageNames().front(), Res("vexStandard"));
    TChart chart(nullptr);
    auto* line = static_cast<TChartSeries*>(CreateNewSeries(nullptr, &chart, TLineSeries::StaticClass(), nullptr));
    EXPECT_EQ(SeriesTypeCaption(*line), Res("vexLine"));
}

TEST_F(ChartEditorTest, TheDialogPlacesItsControlsForAPieSeries) {
    OpenWindow();
    TpgwChartView* view = NewChart({csPie});
    TpgwChartEditorForm dialog(nullptr, form, &report);
    dialog.LoadFrom(*view);
    dialog.Show();
    Application()->ProcessMessages();
    const int designedOptionsTop = dialog.OptionsGB->Top();
    dialog.ChartTree->SetSelected(dialog.ChartTree->Items().Item(1));
    Application()->ProcessMessages();

    ASSERT_TRUE(dialog.SourcePanel->Visible());
    EXPECT_FALSE(dialog.HintL->Visible());
    for (const char* name : {"ChartTree", "AddB", "UPB", "HintL", "InspSite", "OkB", "CancelB"})
        EXPECT_NE(dialog.FindComponent(name), nullptr) << name;
    EXPECT_EQ(dialog.SourcePanel->FindComponent("OptionsGB"), dialog.OptionsGB);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(dialog.ValuesCB[k]->Visible(), k < 3) << k;
    EXPECT_EQ(dialog.ValuesL[1]->Caption(), "Pie");
    EXPECT_EQ(dialog.OptionsGB->Top(), dialog.ValuesGB->Top() + dialog.ValuesGB->Height() + 8);
    EXPECT_EQ(dialog.OptionsGB->Top(), designedOptionsTop - 3 * 25);
    ASSERT_NE(dialog.Inspector(), nullptr);
    EXPECT_EQ(dialog.Inspector()->Model().Selection(),
              std::vector<TObject*>{dialog.WorkingChart().Chart().SeriesAt(0)});

    // Filling the controls marks nothing; the user's typing does, and reaches the state.
    EXPECT_FALSE(dialog.Presenter().Modified());
    dialog.TopNE->SetText("7");
    EXPECT_TRUE(dialog.Presenter().Modified());
    EXPECT_EQ(dialog.Presenter().State().TopN, "7");
    EXPECT_EQ(dialog.Inspector()->BackPanel->Parent(), dialog.InspSite);

    // On screen: the Top N box shows where the fourth value row was, and the old place of the
    // options box is empty panel.
    const TRasterImage shot = dialog.GrabImage(false, true);
    const auto at = [&](TControl* c) {
        const TPoint p = c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2});
        const TPoint o = dialog.ClientToScreen(TPoint{0, 0});
        return shot.At(p.X - o.X, p.Y - o.Y);
    };
    const std::uint32_t field = at(dialog.TopNE);
    EXPECT_EQ(at(dialog.ValuesCB[0]), field);
    const TPoint panel = dialog.SourcePanel->ClientToScreen(
        TPoint{dialog.OptionsGB->Left() + 140, designedOptionsTop + 30});
    const TPoint o = dialog.ClientToScreen(TPoint{0, 0});
    EXPECT_NE(shot.At(panel.X - o.X, panel.Y - o.Y), field);
}

// The start-up modules (entered once per process, run at once after the start) register the
// editor and install the gallery's hooks.
TEST_F(ChartEditorTest, ADoubleClickOnAChartInTheDesignerOpensTheEditor) {
    RegisterChartEditorModule();
    const std::vector<std::string>& started = StartedModules();
    for (const char* module : {"pgwChartEditor", "VexGallery"})
        EXPECT_NE(std::find(started.begin(), started.end(), module), started.end()) << module;
    EXPECT_EQ(ChartMessages()[msgGalleryCaption], Res("vexGallery"));
    const TAddSeriesHook installed = SetAddSeriesHook(savedHook);
    EXPECT_TRUE(installed);
    SetAddSeriesHook({});
    TpgwChartView* probe = NewChart({}, "Probe");
    EXPECT_EQ(GetComponentEditors().GetComponentEditorClass(*probe),
              &TpgwChartEditor::StaticClass());
    for (const char* hidden : {"SeriesData", "BrushStyle"}) {
        const int i = GetPropertyEditors().GetPropertyEditorIndex(nullptr, *probe, hidden);
        ASSERT_GE(i, 0) << hidden;
        EXPECT_EQ(GetPropertyEditors().Items(i).EditorClass, nullptr);
    }
    OpenWindow();
    TpgwChartView* chart = NewChart({csPie}, "Pies");
    form->RebuildPageTabs(1);
    Application()->ProcessMessages();
    int opened = 0;
    AnswerModal<TpgwChartEditorForm>(
        [&](TpgwChartEditorForm& f) {
            ++opened;
            EXPECT_EQ(f.Presenter().State().Nodes.size(), 2u);
        },
        mrCancel);
    const int x = static_cast<int>(chart->AbsLeft() + chart->Width() / 2);
    const int y = static_cast<int>(chart->AbsTop() + chart->Height() / 2);
    MouseDoubleClick(*form->Workspace, x, y);
    EXPECT_EQ(opened, 1);
}

} // namespace
