// The designer's start-up registrations: which editor the registries hand out for each kind of
// object and property, what start-up needs (no window), and the editors found by the designer
// window through the real registries.

#include "designer/editors/designer_registrations.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "designer/editors/component_editors.h"
#include "designer/editors/cross_editor.h"
#include "designer/editors/event_property.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/object_inspector_model.h"
#include "designer/editors/property_editors_std.h"
#include "designer/editors/rich_editor.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/text_editors.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "objects/cross_view.h"
#include "objects/rich_view.h"
#include "platform/graphics/font.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "report/band.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/view.h"

namespace {

// The entry the registry gives a property of object: its index (-1: none, the inspector's
// default editor) and its editor class (null: the property is hidden).
struct Entry {
    int Index = -1;
    const TClassInfo* Editor = nullptr;
};
Entry EntryFor(const TObject& object, const std::string& property, bool& published) {
    const TPropInfo* info = GetPropInfo(object, property);
    published = info != nullptr;
    if (!info) return {};
    const TpgwPropertyEditorCollection& r = GetPropertyEditors();
    const int index = r.GetPropertyEditorIndex(&info->PropType(), object, property);
    return {index, index >= 0 ? r.Items(index).EditorClass : nullptr};
}

class DesignerRegistrations : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        page = Named<TpgwReportPage>(&report, "Page1");
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 20, 700, 80);
        memo = Named<TpgwMemoView>(band, "Memo1", 37.7953, 10, 100, 20);
    }
    TpgwReportPage* page = nullptr;
    TpgwMasterData* band = nullptr;
    TpgwMemoView* memo = nullptr;
};

TEST_F(DesignerRegistrations, PropertyLookupFollowsTheRegistrationOrder) {
    TpgwDataPage dataPage(nullptr);
    TpgwDMPPage dmpPage(nullptr);
    TpgwDMPMemoView dmpMemo(nullptr);
    TpgwPictureView picture(nullptr);
    TpgwSubreport subreport(nullptr);
    TpgwGroupHeader group(nullptr);
    TFont font;
    const TClassInfo* hidden = nullptr; // an entry without an editor
    const TClassInfo* locX = &TpgwLocSizeXProperty::StaticClass();
    const TClassInfo* locY = &TpgwLocSizeYProperty::StaticClass();
    const TClassInfo* paperX = &TpgwPaperXProperty::StaticClass();
    const TClassInfo* paperY = &TpgwPaperYProperty::StaticClass();
    const TClassInfo* format = &TpgwDisplayFormatProperty::StaticClass();
    struct Case {
        const TObject* object;
        const char* property;
        const TClassInfo* editor;
    } cases[] = {
        // Positions of every component, a band's as much as a memo's.
        {memo, "Left", locX},
        {memo, "Top", locY},
        {band, "Left", locX},
        {band, "Height", locY},
        // The page's column width is hidden; a data band's is in the designer's units.
        {page, "ColumnWidth", hidden},
        {band, "ColumnWidth", locX},
        {band, "ColumnGap", locX},
        {page, "LeftMargin", paperX},
        {page, "TopMargin", paperY},
        {page, "PaperSize", &TpgwPaperProperty::StaticClass()},
        {page, "DataSetName", hidden},
        {page, "Frame", &TpgwFrameProperty::StaticClass()},
        {page, "BackPicture", &TpgwPictureProperty::StaticClass()},
        // A dot-matrix page has no colour, font or frame rows; its margins remain.
        {&dmpPage, "Color", hidden},
        {&dmpPage, "Font", hidden},
        {&dmpPage, "Frame", hidden},
        {&dmpPage, "BackPicture", hidden},
        {&dmpPage, "LeftMargin", paperX},
        // Typed as a format object, served by the string-typed entry of class and name.
        {memo, "DisplayFormat", format},
        {&dmpMemo, "DisplayFormat", format},
        {memo, "Memo", &TpgwMemoProperty::StaticClass()},
        {&dmpMemo, "Memo", &TpgwMemoProperty::StaticClass()},
        {memo, "Style", &TpgwStyleProperty::StaticClass()},
        {memo, "DataSet", &TpgwDataSetProperty::StaticClass()},
        {memo, "DataField", &TpgwDataFieldProperty::StaticClass()},
        {memo, "DataSetName", hidden},
        {memo, "BrushStyle", &TpgwBrushProperty::StaticClass()},
        {memo, "Frame", &TpgwFrameProperty::StaticClass()},
        {memo, "Visible", &TpgwBooleanProperty::StaticClass()},
        {memo, "GroupIndex", hidden},
        {memo, "OnBeforePrint", &TpgwEventProperty::StaticClass()},
        {band, "DataSet", &TpgwDataSetProperty::StaticClass()},
        {band, "Vertical", hidden},
        {&group, "DrillName", hidden},
        {&picture, "ImageIndex", hidden},
        {&picture, "Center", &TpgwBooleanProperty::StaticClass()},
        {&subreport, "Page", hidden},
        {&dataPage, "Left", hidden},
        {&dataPage, "Visible", hidden},
        {&font, "Height", hidden},
        {&report, "ScriptText", hidden},
        {&report, "DataSet", &TpgwDataSetProperty::StaticClass()},
        {report.PrintOptions(), "Printer", &TpgwPrinterProperty::StaticClass()},
        {report.PrintOptions(), "PrintOnSheet", &TpgwPaperProperty::StaticClass()},
        {report.EngineOptions(), "TempDir", hidden},
    };
    for (const Case& c : cases) {
        bool published = false;
        const Entry e = EntryFor(*c.object, c.property, published);
        const std::string what = std::to_string(&c - cases) + " " + c.property;
        EXPECT_TRUE(published) << what << " is not published";
        EXPECT_GE(e.Index, 0) << what << " has no entry";
        EXPECT_EQ(e.Editor, c.editor)
            << what << ": " << (e.Editor ? e.Editor->ClassName() : "hidden");
    }
}

TEST_F(DesignerRegistrations, ComponentEditorsByExactClassElseTheLastAncestor) {
    TpgwDMPMemoView dmpMemo(nullptr);
    TpgwDMPLineView dmpLine(nullptr);
    TpgwShapeView shape(nullptr);
    TpgwPictureView picture(nullptr);
    TpgwGroupHeader group(nullptr);
    TpgwPageHeader pageHeader(nullptr);
    TpgwChild child(nullptr);
    TpgwSubreport subreport(nullptr);
    TpgwSysMemoView sysMemo(nullptr);
    TpgwRichView rich(nullptr);
    TpgwCrossView cross(nullptr);
    TpgwDBCrossView dbCross(nullptr);
    struct Case {
        const TObject* object;
        const TClassInfo* editor;
    } cases[] = {
        {memo, &TpgwMemoEditor::StaticClass()},
        {&dmpMemo, &TpgwMemoEditor::StaticClass()},
        {&sysMemo, &TpgwSysMemoEditor::StaticClass()},
        {&dmpLine, &TpgwLineEditor::StaticClass()},
        {&shape, &TpgwViewEditor::StaticClass()}, // no entry of its own: the view's
        {&picture, &TpgwPictureEditor::StaticClass()},
        {band, &TpgwDataBandEditor::StaticClass()},
        {&group, &TpgwGroupHeaderEditor::StaticClass()},
        {&pageHeader, &TpgwPageHeaderEditor::StaticClass()},
        {&child, &TpgwBandEditor::StaticClass()},
        {page, &TpgwPageEditor::StaticClass()},
        {&subreport, &TpgwSubreportEditor::StaticClass()},
        {&rich, &TpgwRichEditor::StaticClass()},
        {&cross, &TpgwCrossEditor::StaticClass()},
        {&dbCross, &TpgwCrossEditor::StaticClass()},
    };
    for (const Case& c : cases) {
        const TClassInfo* editor = GetComponentEditors().GetComponentEditorClass(*c.object);
        EXPECT_EQ(editor, c.editor)
            << (&c - cases) << ": " << (editor ? editor->ClassName() : "none");
    }
}

// The registries as the editors' module alone fills them, on empty ones; the process's own are
// put back afterwards.
class FilledRegistries : public ::testing::Test {
protected:
    void SetUp() override {
        components_ = GetComponentEditors();
        properties_ = GetPropertyEditors();
        GetComponentEditors() = {};
        GetPropertyEditors() = {};
    }
    void TearDown() override {
        GetComponentEditors() = components_;
        GetPropertyEditors() = properties_;
    }

private:
    TpgwComponentEditorCollection components_;
    TpgwPropertyEditorCollection properties_;
};

TEST_F(FilledRegistries, StartUpMakesNoWindowAndPutsTheEventEditorTwelfth) {
    const auto windows = QApplication::topLevelWidgets().size();
    const bool drawn = DesignerImagesLoaded();
    FillDesignerRegistries();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(DesignerImagesLoaded(), drawn);

    const TpgwComponentEditorCollection& components = GetComponentEditors();
    ASSERT_EQ(components.Count(), 19);
    EXPECT_EQ(components.Items(0).ComponentClass, &TpgwReportPage::StaticClass());
    EXPECT_EQ(components.Items(18).EditorClass, &TpgwSubreportEditor::StaticClass());
    for (int i = 0; i < components.Count(); ++i)
        EXPECT_TRUE(components.Items(i).Maker) << i;

    const TpgwPropertyEditorCollection& properties = GetPropertyEditors();
    EXPECT_EQ(properties.EventEditorIndex(), 11);
    EXPECT_EQ(properties.Items(11).EditorClass, &TpgwEventProperty::StaticClass());
    EXPECT_EQ(properties.Items(10).PropertyName, "PaperSize");
    EXPECT_EQ(properties.Items(31).PropertyName, "AddHeight");
    // Then one empty entry per hidden property: 14 + 6 + 9 + 4 + 7 + 4 + 1 + 1 + 1 + 1 + 1 +
    // 2 + 1 + 1 + 1 + 4 + 2.
    ASSERT_EQ(properties.Count(), 32 + 60);
    for (int i = 32; i < properties.Count(); ++i)
        EXPECT_EQ(properties.Items(i).EditorClass, nullptr) << properties.Items(i).PropertyName;
}

// ---- through the designer window ---------------------------------------------------------------

TEST_F(DesignerRegistrations, DoubleClickingAMemoOpensTheTextEditorAsOneUndoStep) {
    OpenWindow();
    const int depth = form->UndoBuffer().UndoDepth();
    AnswerModal<TpgwMemoEditorForm>(
        [](TpgwMemoEditorForm& f) { f.TextControl()->SetText("typed"); }, mrOk);
    MouseDoubleClick(*form->Workspace, static_cast<int>(memo->AbsLeft() + memo->Width() / 2),
                     static_cast<int>(memo->AbsTop() + memo->Height() / 2));
    auto* edited = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->Text(), "typed\r\n");
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
}

// The page menu carries the selected object's commands between its separators: a picture's own,
// then the view's; a switch that changes the object is one undo step.
TEST_F(DesignerRegistrations, ThePageMenuOffersAPicturesCommandsThenTheViewsOnes) {
    auto* picture = Named<TpgwPictureView>(band, "Picture1", 200, 10, 100, 50);
    OpenWindow();
    form->SetSelection({picture});
    form->PropagateSelection(form);
    TMenuItem* items = form->PagePopup->Items();
    form->PagePopup->OnPopup(form->PagePopup);
    std::vector<std::string> captions;
    std::vector<TMenuItem*> commands;
    for (int i = form->SepMI12->MenuIndex() + 1; i < form->SepMI8->MenuIndex(); ++i) {
        captions.push_back(items->Items(i)->Caption());
        commands.push_back(items->Items(i));
    }
    const auto text = [](const char* key) { return GetResources().GetText(key); };
    EXPECT_EQ(captions,
              (std::vector<std::string>{text("pvAutoSize"), text("mvStretch"), text("pvCenter"),
                                        text("pvAspect"), "-", text("mvShift"), text("mvShiftOver"),
                                        text("mvVisible"), text("mvPrintable")}));

    const int depth = form->UndoBuffer().UndoDepth();
    const bool stretched = picture->Stretched();
    commands[1]->Click();
    auto* after = dynamic_cast<TpgwPictureView*>(report.FindObject("Picture1"));
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->Stretched(), stretched);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
}

TEST_F(DesignerRegistrations, TheInspectorShowsPositionsInTheDesignersUnits) {
    OpenWindow();
    struct Case {
        int units;
        const char* left;
    } cases[] = {{0, "1.00"}, {1, "0.39"}, {2, "37.80"}};
    for (const Case& c : cases) {
        form->SetUnits(c.units);
        form->SetSelection({memo});
        form->PropagateSelection(form);
        TpgwInspectorModel& model = form->Inspector->Model();
        int row = -1;
        for (int i = 0; i < model.RowCount() && row < 0; ++i)
            if (model.RowEditor(i).GetName() == "Left") row = i;
        ASSERT_GE(row, 0) << c.units;
        EXPECT_EQ(&model.RowEditor(row).ClassType(), &TpgwLocSizeXProperty::StaticClass());
        EXPECT_EQ(model.RowEditor(row).GetValue(), c.left) << c.units;
    }
}

} // namespace
