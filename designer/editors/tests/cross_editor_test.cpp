// The cross-tab editor: fields dragged into the structure lists and the memo texts this writes,
// the subtotal and dimension inputs, Cancel restoring the object, and the colour style sheet
// read from and written to its file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "designer/editors/cross_editor.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/new_item_form.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/tests/reading_direction.h"
#include "designer/tests/designer_test_support.h"
#include "objects/cross_view.h"
#include "objects/objects_module.h"
#include "platform/core/files.h"
#include "platform/core/string_list.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report_data_sets.h"

namespace {

class CrossEditor : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        RegisterObjectsModule();
        StartModules();
        oldFolders = SetCrossStyleFolders({dir.Path() + "/program", dir.Path() + "/user"});
        auto* page = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 20, 700, 300);
        cross = Named<TpgwDBCrossView>(band, "DBCross1", 10, 10, 50, 50);
        sales.SetUserName("Sales");
        for (const char* f : {"A", "B", "C", "Amount"})
            sales.Fields()->Add(f);
        report.DataSets()->Add(&sales);
    }
    void TearDown() override {
        dialog.reset();
        SetCrossStyleFolders(oldFolders);
        TDesignerWindowTest::TearDown();
    }
    // The dialog as FormShow leaves it for the object.
    TpgwCrossEditorForm& Open(TpgwCustomCrossView* object) {
        dialog = std::make_unique<TpgwCrossEditorForm>(nullptr);
        dialog->SetCross(object);
        dialog->FormShow(nullptr);
        return *dialog;
    }
    // A drag of the entry named field (or at index) from source dropped below target's entries.
    void Drag(TCustomListBox* source, const std::string& field, TCustomListBox* target) {
        source->SetItemIndex(source->Items().IndexOf(field));
        dialog->DropField(target, source, 5, 1000);
    }
    static std::vector<std::string> Lines(TStrings& s) {
        std::vector<std::string> out;
        for (int i = 0; i < s.Count(); ++i)
            out.push_back(s.Strings(i));
        return out;
    }
    std::string CornerText(int i) const { return Trim(cross->CornerMemos().at(i)->Text()); }

    TempDir dir;
    TpgwCrossStyleFolders oldFolders;
    TpgwUserDataSet sales{nullptr};
    TpgwMasterData* band = nullptr;
    TpgwDBCrossView* cross = nullptr;
    std::unique_ptr<TpgwCrossEditorForm> dialog;
};

// Where the system reads right to left, the cross-tab editor and the new-item dialog come
// mirrored: OK stands where it would stand seen in a mirror.
TEST_F(CrossEditor, RightToLeftReadingMirrorsTheEditorAndTheNewItemDialog) {
    ForBothReadingDirections([this](bool rightToLeft) {
        Open(cross);
        TpgwNewItemForm newItem(nullptr);
        for (TForm* form : {static_cast<TForm*>(dialog.get()), static_cast<TForm*>(&newItem)}) {
            SCOPED_TRACE(form->ClassName());
            TButton* ok = form == &newItem ? newItem.OkB : dialog->OkB;
            TButton* cancel = form == &newItem ? newItem.CancelB : dialog->CancelB;
            EXPECT_EQ(ok->Left() > cancel->Left(), rightToLeft);
            // Mirrored, Cancel stands at the left-hand edge.
            EXPECT_EQ(cancel->Left() < form->ClientWidth() / 2, rightToLeft);
        }
    });
}

TEST_F(CrossEditor, DraggingFieldsBuildsLevelsAndCornerTexts) {
    auto& d = Open(cross);
    ASSERT_EQ(Lines(d.FieldsLB->Items()), (std::vector<std::string>{"A", "B", "C", "Amount"}));

    // The same field twice gives two levels; the field list keeps it.
    Drag(d.FieldsLB, "A", d.RowsLB);
    EXPECT_EQ(cross->DataSet(), &sales);
    Drag(d.FieldsLB, "A", d.RowsLB);
    EXPECT_EQ(cross->RowLevels(), 2);
    EXPECT_EQ(Lines(*cross->RowFields()), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(d.FieldsLB->Items().IndexOf("A"), 0);
    EXPECT_EQ(d.FieldsLB->Items().Count(), 4);
    EXPECT_EQ(CornerText(3), "A");
    EXPECT_EQ(CornerText(4), "A");

    // One cell field fills the first corner memo and every cell header.
    Drag(d.FieldsLB, "Amount", d.CellsLB);
    EXPECT_EQ(cross->CellLevels(), 1);
    EXPECT_EQ(CornerText(0), "Amount");
    for (int r = 0; r <= cross->RowLevels(); ++r)
        EXPECT_EQ(Trim(cross->CellHeaderMemos().at(r)->Text()), "Amount") << r;

    for (const char* f : {"A", "B", "C"})
        Drag(d.FieldsLB, f, d.ColumnsLB);
    EXPECT_EQ(CornerText(1), "A, B, C");
    // Moved within the list, to the end.
    Drag(d.ColumnsLB, "A", d.ColumnsLB);
    EXPECT_EQ(Lines(*cross->ColumnFields()), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(CornerText(1), "B, C, A");

    // Dropped on the field list, entries leave; the corner texts of gone rows stay as they were.
    Drag(d.RowsLB, "A", d.FieldsLB);
    Drag(d.RowsLB, "A", d.FieldsLB);
    EXPECT_EQ(cross->RowLevels(), 0);
    EXPECT_EQ(d.RowsLB->Items().Count(), 0);
    EXPECT_EQ(d.FieldsLB->Items().Count(), 4);
    EXPECT_EQ(CornerText(3), "A");

    // Nothing happens without a current entry in the source.
    const std::string before = SavedXML(report);
    d.ColumnsLB->SetItemIndex(-1);
    d.DropField(d.RowsLB, d.ColumnsLB, 5, 5);
    EXPECT_EQ(SavedXML(report), before);
}

TEST_F(CrossEditor, SubtotalBoxTogglesTheNextLevelButNotPastTheLast) {
    auto& d = Open(cross);
    Drag(d.FieldsLB, "A", d.RowsLB);
    Drag(d.FieldsLB, "B", d.RowsLB);
    auto* subtotal = cross->RowTotalMemos().at(1).get();
    const bool shown = subtotal->Visible();
    const int firstY = d.RowsLB->ItemRect(0).Top + 4;
    const int lastY = d.RowsLB->ItemRect(1).Top + 4;
    d.HeaderListMouseDown(d.RowsLB, 125, firstY, false);
    EXPECT_NE(subtotal->Visible(), shown);
    d.HeaderListMouseDown(d.RowsLB, 125, firstY, false);
    EXPECT_EQ(subtotal->Visible(), shown);

    const std::string before = SavedXML(report);
    d.HeaderListMouseDown(d.RowsLB, 125, lastY, false);
    EXPECT_EQ(SavedXML(report), before);
}

// Side by side, the captions of the cells hang under every column leaf, totals included, so
// each total depth up to the column level count needs them, whichever list was filled last.
TEST_F(CrossEditor, CellCaptionsReachEveryColumnTotalDepth) {
    struct Case {
        std::vector<const char*> rows, columns, cells;
        bool cellsFirst;
    };
    const Case cases[] = {
        {{"A"}, {"A", "B", "C"}, {"Amount"}, true},
        {{"A"}, {"A", "B", "C"}, {"Amount", "B"}, false},
        {{}, {"B", "C"}, {"Amount", "A"}, true},
        {{"C"}, {"A", "B"}, {"Amount", "B", "C"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows.size()) + " rows, " + std::to_string(c.columns.size()) +
                     " columns, " + std::to_string(c.cells.size()) + " cells" +
                     (c.cellsFirst ? ", cells first" : ""));
        auto* object = Named<TpgwDBCrossView>(band, "DBCross" + std::to_string(&c - cases + 2),
                                              10, 10, 50, 50);
        object->SetPlainCells(true);
        auto& d = Open(object);
        auto dragAll = [&](const std::vector<const char*>& fields, TCustomListBox* to) {
            for (const char* f : fields)
                Drag(d.FieldsLB, f, to);
        };
        if (c.cellsFirst) dragAll(c.cells, d.CellsLB);
        dragAll(c.rows, d.RowsLB);
        dragAll(c.columns, d.ColumnsLB);
        if (!c.cellsFirst) dragAll(c.cells, d.CellsLB);
        const int levels = static_cast<int>(c.cells.size());
        for (int depth = 0; depth <= static_cast<int>(c.columns.size()); ++depth)
            for (int l = 0; l < levels; ++l)
                EXPECT_EQ(Trim(object->CellHeaderMemos().at(depth * levels + l)->Text()),
                          c.cells[l])
                    << "depth " << depth << ", level " << l;
    }
}

TEST_F(CrossEditor, ScriptCrossDimensionsAndBadNumber) {
    auto* script = Named<TpgwCrossView>(band, "Cross1", 10, 200, 50, 50);
    auto& d = Open(script);
    EXPECT_TRUE(d.DimensionsL->Visible());
    EXPECT_FALSE(d.DatasetL->Visible());
    EXPECT_FALSE(d.SwapB->Visible());

    d.RowsE->SetText("3");
    EXPECT_EQ(script->RowLevels(), 3);
    EXPECT_EQ(d.RowsLB->Items().Count(), script->RowFields()->Count());
    // The hidden dataset box does not bind the report's first dataset.
    d.TitleCB->SetChecked(!d.TitleCB->Checked());
    EXPECT_EQ(script->DataSet(), nullptr);

    // Not an integer, or outside the up-down's range (a cross-tab needs a cell level): a
    // message and no change.
    const std::string before = SavedXML(report);
    const struct {
        TEdit* edit;
        const char* text;
    } bad[] = {
        {d.ColumnsE, "x"}, {d.ColumnsE, "2,5"}, {d.RowsE, "-1"}, {d.RowsE, "33"}, {d.CellsE, "0"}};
    for (const auto& c : bad) {
        recorder->Boxes.clear();
        c.edit->SetText(c.text);
        EXPECT_EQ(recorder->Boxes.size(), 1u) << c.text;
        EXPECT_EQ(SavedXML(report), before) << c.text;
    }
}

TEST_F(CrossEditor, AFullStructureListTakesNoMoreFields) {
    auto& d = Open(cross);
    for (int i = 0; i < kCrossMaxLevels + 2; ++i)
        Drag(d.FieldsLB, "B", d.ColumnsLB);
    EXPECT_EQ(d.ColumnsLB->Items().Count(), kCrossMaxLevels);
    EXPECT_EQ(cross->ColumnLevels(), kCrossMaxLevels);
    // Moving within the full list still works.
    d.ColumnsLB->Items().SetStrings(0, "A");
    Drag(d.ColumnsLB, "A", d.ColumnsLB);
    EXPECT_EQ(d.ColumnsLB->Items().Strings(kCrossMaxLevels - 1), "A");
}

TEST_F(CrossEditor, DotMatrixCrossHasNoStyleButton) {
    EXPECT_TRUE(Open(cross).StyleB->Visible());
    cross->SetDotMatrixMode(true);
    EXPECT_FALSE(Open(cross).StyleB->Visible());
}

TEST_F(CrossEditor, OptionsAndButtonsSitWholeAndApart) {
    // The style button was cut off at the bottom of the options and over the last check box.
    auto& d = Open(cross);
    d.Show();
    const auto inside = [](TControl* c, const TRect& area) {
        const TRect r = c->BoundsRect();
        return r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right &&
               r.Bottom <= area.Bottom;
    };
    const auto apart = [](TControl* a, TControl* b) {
        const TRect x = a->BoundsRect(), y = b->BoundsRect();
        return !(x.Left < y.Right && y.Left < x.Right && x.Top < y.Bottom && y.Top < x.Bottom);
    };
    const std::pair<TWinControl*, std::vector<TControl*>> groups[] = {
        {d.OptionsL,
         {d.TitleCB, d.CornerCB, d.ColumnHeaderCB, d.RowHeaderCB, d.ColumnTotalCB, d.RowTotalCB,
          d.AutoSizeCB, d.BorderCB, d.DownAcrossCB, d.RepeatCB, d.PlainCB, d.JoinCB, d.StyleB,
          d.Box}},
        {d.StructureL, {d.RowsLB, d.ColumnsLB, d.CellsLB, d.SwapB}},
        {&d, {d.DimensionsL, d.StructureL, d.OptionsL, d.OkB, d.CancelB}}};
    for (const auto& [parent, controls] : groups) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(controls[i]->ClassName() + " " + controls[i]->Name() + " " +
                         std::to_string(i));
            EXPECT_TRUE(inside(controls[i], parent->ClientRect()));
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_TRUE(apart(controls[i], controls[j])) << "and " << j;
        }
    }
}

// Each level's sort order or function is drawn at x 200 of its list entry, after the box that
// opens its menu: a narrower list hides both and leaves them out of the mouse's reach.
TEST_F(CrossEditor, StructureListsShowTheMenuBoxAndTheCaption) {
    auto& d = Open(cross);
    d.Show();
    for (const char* f : {"A", "B", "C"})
        Drag(d.FieldsLB, f, d.RowsLB);
    for (TListBox* list : {d.RowsLB, d.ColumnsLB, d.CellsLB}) {
        SCOPED_TRACE(list->Name());
        ASSERT_NE(list->Canvas(), nullptr);
        int widest = 0;
        for (const char* key : {"crNone", "crSum", "crMin", "crMax", "crAvg", "crCount", "crAsc",
                                "crDesc"})
            widest = std::max(widest, list->Canvas()->TextWidth(dialog_build::text(key)));
        EXPECT_GE(list->ClientWidth(), 200 + widest);
    }
}

TEST_F(CrossEditor, CancelLeavesTheObjectAsItWas) {
    cross->RowFields()->Add("C");
    cross->SetRowLevels(1);
    const std::string before = SavedXML(report);
    AnswerModal<TpgwCrossEditorForm>(
        [](TpgwCrossEditorForm& d) {
            d.FieldsLB->SetItemIndex(d.FieldsLB->Items().IndexOf("A"));
            d.DropField(d.RowsLB, d.FieldsLB, 5, 1000);
            d.FieldsLB->SetItemIndex(d.FieldsLB->Items().IndexOf("Amount"));
            d.DropField(d.CellsLB, d.FieldsLB, 5, 1000);
            d.HeaderListMouseDown(d.RowsLB, 125, 4, false);
            d.SwapBClick(nullptr);
            d.ApplyStyle("Green and Orange");
            d.BorderCB->SetChecked(!d.BorderCB->Checked());
            d.JoinCB->SetChecked(!d.JoinCB->Checked());
        },
        mrCancel);
    TpgwCrossEditor editor(cross, nullptr, nullptr);
    EXPECT_FALSE(editor.Edit());
    EXPECT_EQ(SavedXML(report), before);

    AnswerModal<TpgwCrossEditorForm>([](TpgwCrossEditorForm& d) { d.ApplyStyle("Blue"); }, mrOk);
    EXPECT_TRUE(editor.Edit());
    EXPECT_NE(SavedXML(report), before);

    // A script-filled cross-tab comes back from the copy as well.
    auto* script = Named<TpgwCrossView>(band, "Cross1", 10, 200, 50, 50);
    const std::string scriptBefore = SavedXML(report);
    AnswerModal<TpgwCrossEditorForm>(
        [](TpgwCrossEditorForm& d) {
            d.RowsE->SetText("3");
            d.CellsE->SetText("2");
            d.HeaderListMouseDown(d.RowsLB, 125, 4, false);
            d.TitleCB->SetChecked(!d.TitleCB->Checked());
        },
        mrCancel);
    TpgwCrossEditor scriptEditor(script, nullptr, nullptr);
    EXPECT_FALSE(scriptEditor.Edit());
    EXPECT_EQ(script->RowLevels(), 1);
    EXPECT_EQ(SavedXML(report), scriptBefore);
}

// Every item of the style menu but the separator shows an image of the menu's own list.
void ExpectStyleImages(TpgwCrossEditorForm& d) {
    ASSERT_EQ(d.StylePopup->Images(), d.StyleImages);
    TMenuItem* items = d.StylePopup->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMenuItem* item = items->Items(i);
        if (item->IsLine()) continue;
        EXPECT_GE(item->ImageIndex(), 0) << item->Caption();
        EXPECT_LT(item->ImageIndex(), d.StyleImages->Count()) << item->Caption();
    }
}

TEST_F(CrossEditor, StyleSheetBuiltInFileAndSavedStyle) {
    auto& d = Open(cross);
    TStringList names;
    d.StyleSheet().GetList(names);
    ASSERT_EQ(names.Count(), 10);
    EXPECT_EQ(names.Strings(0), "White");
    EXPECT_EQ(names.Strings(9), "Orange and White");
    // The menu: the sets, the separator, the save entry.
    ASSERT_EQ(d.StylePopup->Items()->Count(), 12);
    EXPECT_EQ(d.StylePopup->Items()->Items(4)->Caption(), "Green and Orange");
    ExpectStyleImages(d);

    d.ApplyStyle("Gray and Orange");
    EXPECT_EQ(cross->CellMemos().at(0)->Color(), 52479);

    // The program's folder does not exist (as where it cannot be written): the user's copy.
    ASSERT_TRUE(d.SaveStyle("Mine"));
    EXPECT_TRUE(FileExists(CrossStyleUserFile()));
    EXPECT_FALSE(FileExists(CrossStyleProgramFile()));
    auto& again = Open(cross);
    EXPECT_EQ(again.StylePopup->Items()->Items(10)->Caption(), "Mine");
    EXPECT_EQ(again.StyleSheet().Count(), 11);
    EXPECT_FALSE(again.SaveStyle(""));
    // Through the menu: the name asked for; an empty answer saves nothing.
    recorder->QueueInputAnswer({true, "Theirs"});
    again.SaveStyleMI->Click();
    recorder->QueueInputAnswer({true, ""});
    again.SaveStyleMI->Click();
    EXPECT_EQ(again.StyleSheet().Count(), 12);
    EXPECT_EQ(again.StylePopup->Items()->Items(11)->Caption(), "Theirs");
    ExpectStyleImages(again);

    // Once the user has a copy it is read first, so it is also where saving goes; without
    // one, beside the program when that can be written.
    ForceDirectories(dir.Path() + "/program");
    EXPECT_EQ(SaveCrossStyles(again.StyleSheet()), CrossStyleUserFile());
    EXPECT_FALSE(FileExists(CrossStyleProgramFile()));
    TpgwStyleSheet reread;
    LoadCrossStyles(reread);
    EXPECT_EQ(reread.Count(), 12);
    DeleteFile(CrossStyleUserFile());
    EXPECT_EQ(SaveCrossStyles(again.StyleSheet()), CrossStyleProgramFile());

    // A malformed file: a message and the built-in sheet.
    std::ofstream(CrossStyleUserFile(), std::ios::trunc) << "<stylesheet><style";
    recorder->Boxes.clear();
    TpgwStyleSheet sheet;
    LoadCrossStyles(sheet);
    EXPECT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(sheet.Count(), 10);
}

} // namespace
