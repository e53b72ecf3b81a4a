// The designer's property editors, made directly on report objects: units of positions, sizes
// and margins, typed numbers, data-set and field binding of memos, papers of the printer, the
// dialog editors' OK and Cancel, and the Boolean and frame-style swatches.

#include "designer/editors/property_editors_std.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designer/editors/frame_editor.h"
#include "designer/editors/page_dialogs.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/text_editors.h"
#include "designer/tests/designer_test_support.h"
#include "engine/printers.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/print/papers.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/styles.h"
#include "report/tests/stub_designer.h"
#include "report/view.h"

namespace {

template <class E>
std::unique_ptr<E> EditorOf(TComponent* designer, const std::vector<TObject*>& objects,
                            const std::string& property) {
    auto editor = std::make_unique<E>(designer);
    for (TObject* o : objects)
        editor->AddObject(o, GetPropInfo(*o, property));
    return editor;
}

// The entries of a value list, joined by "|".
std::string Entries(TpgwPropertyEditor& editor) {
    editor.GetValues();
    std::string joined;
    for (int i = 0; i < editor.Values().Count(); ++i)
        joined += (i ? "|" : "") + editor.Values().Strings(i);
    return joined;
}

class PropertyEditors : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        page = Named<TpgwReportPage>(&report, "Page1", 0, 0, 0, 0);
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 700, 40);
        memo = Named<TpgwMemoView>(band, "Memo1", 10, 5, 120, 18);
        other = Named<TpgwMemoView>(band, "Memo2", 200, 5, 120, 18);
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
    }
    TpgwUserDataSet* AddDataSet(const std::string& userName, std::vector<std::string> fields) {
        auto* ds = new TpgwUserDataSet(&report);
        ds->SetName(userName + "DS");
        ds->SetUserName(userName);
        TStringList list;
        for (const std::string& f : fields)
            list.Add(f);
        ds->SetFields(&list);
        report.DataSets()->Add(ds);
        return ds;
    }
    TpgwReportPage* page = nullptr;
    TpgwDataBand* band = nullptr;
    TpgwMemoView* memo = nullptr;
    TpgwMemoView* other = nullptr;
};

enum Axis { X, Y };

std::unique_ptr<TpgwPropertyEditor> LocSize(Axis axis, TComponent* designer, TObject* o,
                                            const std::string& property) {
    if (axis == X) return EditorOf<TpgwLocSizeXProperty>(designer, {o}, property);
    return EditorOf<TpgwLocSizeYProperty>(designer, {o}, property);
}

std::unique_ptr<TpgwPropertyEditor> Paper(Axis axis, TComponent* designer, TObject* o,
                                          const std::string& property) {
    if (axis == X) return EditorOf<TpgwPaperXProperty>(designer, {o}, property);
    return EditorOf<TpgwPaperYProperty>(designer, {o}, property);
}

// ---- units

TEST_F(PropertyEditors, PositionsAndSizesReadAndStoreInTheDesignersUnits) {
    struct Case {
        int units;
        Axis axis;
        const char* property;
        double pixels;
        std::string shown;
    };
    const Case cases[] = {
        {0, X, "Left", 37.7953, "1.00"}, // not whole: two decimals
        {0, X, "Left", 0, "0"},          {1, X, "Width", 96, "1"},
        {1, Y, "Height", 48, "0.50"},    {2, X, "Left", 12.5, "12.50"},
        {2, Y, "Top", 7, "7"},           {3, X, "Width", 96, "10"},
        {3, Y, "Height", 34, "2"},       {3, X, "Width", 100, "10.42"},
    };
    for (const Case& c : cases) {
        form->SetUnits(c.units);
        auto editor = LocSize(c.axis, form, memo, c.property);
        SetFloatProp(*memo, *editor->GetPropInfo(), c.pixels);
        EXPECT_EQ(editor->GetValue(), c.shown) << c.units << " " << c.property << " " << c.pixels;
    }

    struct Typed {
        int units;
        Axis axis;
        std::string text;
        double pixels;
    };
    const Typed typed[] = {
        {0, X, "2,5", 94.488188976},
        {0, X, " 2.5 ", 94.488188976},
        {0, X, "1 0", 377.95275591},
        {1, Y, "0.5", 48},
        {2, X, "-3", -3},
        {3, X, "2", 19.2},
        {3, Y, "2", 34},
    };
    for (const Typed& t : typed) {
        form->SetUnits(t.units);
        auto editor = LocSize(t.axis, form, memo, "Left");
        editor->SetValue(t.text);
        EXPECT_NEAR(memo->Left(), t.pixels, 1e-6) << t.units << " '" << t.text << "'";
    }
}

TEST_F(PropertyEditors, MarginsAndPaperSizesAreMillimetresShownInTheDesignersUnits) {
    struct Case {
        int units;
        Axis axis;
        const char* property;
        double millimetres;
        std::string shown, typed;
        double stored;
    };
    const Case cases[] = {
        {0, X, "LeftMargin", 10, "1", "2,5", 25},
        {1, Y, "TopMargin", 25.4, "1", "2", 50.8},
        {2, X, "PaperWidth", 25.4, "96", "48", 12.7},
        {3, X, "RightMargin", 25.4, "10", "5", 12.7},
        {3, Y, "BottomMargin", 4.5, "1.00", "2", 2 * 25.4 / 96 * 17},
    };
    for (const Case& c : cases) {
        form->SetUnits(c.units);
        auto editor = Paper(c.axis, form, page, c.property);
        SetFloatProp(*page, *editor->GetPropInfo(), c.millimetres);
        EXPECT_EQ(editor->GetValue(), c.shown) << c.property;
        editor->SetValue(c.typed);
        EXPECT_NEAR(GetFloatProp(*page, *editor->GetPropInfo()), c.stored, 1e-9) << c.property;
    }
}

TEST_F(PropertyEditors, ANumberThatDoesNotReadIsRefusedAndChangesNothing) {
    form->SetUnits(0);
    // "1e308" reads, but is no length once converted to pixels.
    for (const char* text : {"abc", "", "2,5cm", "1.2.3", "1e308"}) {
        auto editor = EditorOf<TpgwLocSizeXProperty>(form, {memo, other}, "Left");
        recorder->Boxes.clear();
        EXPECT_FALSE(editor->TrySetValue(text)) << text;
        EXPECT_EQ(memo->Left(), 10) << text;
        EXPECT_EQ(other->Left(), 200) << text;
        EXPECT_EQ(recorder->Boxes.size(), 1u) << text;
    }
}

TEST_F(PropertyEditors, WithoutADesignerWindowPositionsArePixels) {
    TStubDesigner stub(&report);
    auto editor = EditorOf<TpgwLocSizeXProperty>(&stub, {memo}, "Left");
    EXPECT_EQ(editor->GetValue(), "10");
    editor->SetValue("12,25");
    EXPECT_DOUBLE_EQ(memo->Left(), 12.25);
}

// ---- data sets and fields

TEST_F(PropertyEditors, AMemoBoundThroughEitherPropertyReadsTheField) {
    TpgwUserDataSet* customers = AddDataSet("Customers", {"Id", "Name"});
    AddDataSet("Orders", {"Total"});

    // The field first, then the data set.
    memo->SetDataField("Name");
    auto dataSet = EditorOf<TpgwDataSetProperty>(form, {memo}, "DataSet");
    EXPECT_EQ(dataSet->GetValue(), Res("prNotAssigned"));
    EXPECT_EQ(Entries(*dataSet), "Customers|Orders");
    dataSet->SetValue("Customers");
    EXPECT_EQ(memo->DataSet(), customers);
    EXPECT_EQ(dataSet->GetValue(), "Customers");
    EXPECT_EQ(memo->Text(), "[Customers.\"Name\"]\r\n");

    // The data set first, then the field, on two memos at once.
    other->SetDataSet(customers);
    auto field = EditorOf<TpgwDataFieldProperty>(form, {other, memo}, "DataField");
    EXPECT_EQ(Entries(*field), "Id|Name");
    field->SetValue("Id");
    EXPECT_EQ(other->Text(), "[Customers.\"Id\"]\r\n");
    EXPECT_EQ(memo->Text(), "[Customers.\"Id\"]\r\n");

    // Clearing the reference leaves the text.
    dataSet->SetValue("");
    EXPECT_EQ(memo->DataSet(), nullptr);
    EXPECT_EQ(memo->Text(), "[Customers.\"Id\"]\r\n");
}

TEST_F(PropertyEditors, AnUnknownDataSetIsRefusedAndTheReferenceStays) {
    TpgwUserDataSet* customers = AddDataSet("Customers", {"Name"});
    memo->SetDataSet(customers);
    memo->SetDataField("Name");
    memo->SetText("kept");
    auto editor = EditorOf<TpgwDataSetProperty>(form, {memo}, "DataSet");
    try {
        editor->SetValue("Suppliers");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Res("prInvProp"));
    }
    EXPECT_EQ(memo->DataSet(), customers);
    EXPECT_EQ(memo->Text(), "kept\r\n");

    // A memo outside any report has no data sets to name.
    TpgwMemoView loose(nullptr);
    auto looseEditor = EditorOf<TpgwDataSetProperty>(form, {&loose}, "DataSet");
    EXPECT_EQ(looseEditor->GetValue(), Res("prNotAssigned"));
    EXPECT_THROW(looseEditor->SetValue("Customers"), Exception);
}

TEST_F(PropertyEditors, StylesAreOfferedInTheReportsOrder) {
    for (const char* name : {"Title", "Body", "Accent"})
        report.Styles()->Add()->SetName(name);
    auto editor = EditorOf<TpgwStyleProperty>(form, {memo}, "Style");
    EXPECT_EQ(Entries(*editor), "Title|Body|Accent");
}

// ---- printers and papers

TEST_F(PropertyEditors, PaperCodesReadAsThePrintersPapers) {
    TpgwScopedPrinters printers({"Office", "Lab"});
    const TpgwCustomPrinter* printer = GetPrinters()->Printer();
    ASSERT_NE(printer, nullptr);
    ASSERT_GE(printer->Papers().size(), 2u);
    const TpgwPrinterItem& custom = printer->Papers().front();
    const TpgwPrinterItem& second = printer->Papers()[1];
    ASSERT_EQ(custom.Code, kCustomPaperSize);

    auto editor = EditorOf<TpgwPaperProperty>(form, {page}, "PaperSize");
    SetOrdProp(*page, *editor->GetPropInfo(), second.Code);
    EXPECT_EQ(editor->GetValue(), second.Name);
    SetOrdProp(*page, *editor->GetPropInfo(), 31999); // no paper of the printer
    EXPECT_EQ(editor->GetValue(), custom.Name);

    editor->GetValues();
    EXPECT_EQ(editor->Values().Count(), static_cast<int>(printer->Papers().size()));
    editor->SetValue(second.Name);
    EXPECT_EQ(GetOrdProp(*page, *editor->GetPropInfo()), second.Code);
    EXPECT_THROW(editor->SetValue("No such paper"), Exception);
    EXPECT_EQ(GetOrdProp(*page, *editor->GetPropInfo()), second.Code);

    auto printerEditor = EditorOf<TpgwPrinterProperty>(
        form, {static_cast<TObject*>(report.PrintOptions())}, "Printer");
    EXPECT_EQ(Entries(*printerEditor), Res("prDefault") + "|Office|Lab");
}

// ---- dialogs

TEST_F(PropertyEditors, TheFrameDialogGoesToEveryObjectOnOkAndNoneOnCancel) {
    auto editor = EditorOf<TpgwFrameProperty>(form, {memo, other}, "Frame");
    AnswerModal<TpgwFrameEditorForm>([](TpgwFrameEditorForm& f) { f.Frame()->SetTyp(ftAll); },
                                     mrCancel);
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(memo->Frame()->Typ(), 0);

    AnswerModal<TpgwFrameEditorForm>(
        [](TpgwFrameEditorForm& f) {
            f.Frame()->SetTyp(ftAll);
            f.Frame()->SetWidth(2);
        },
        mrOk);
    EXPECT_TRUE(editor->Edit());
    for (TpgwMemoView* m : {memo, other}) {
        EXPECT_EQ(m->Frame()->Typ(), ftAll) << m->Name();
        EXPECT_EQ(m->Frame()->Width(), 2) << m->Name();
    }
    EXPECT_NE(memo->Frame(), other->Frame());
}

TEST_F(PropertyEditors, TheDisplayFormatSkipsProtectedMemos) {
    auto* third = Named<TpgwMemoView>(band, "Memo3", 400, 5, 120, 18);
    third->SetRestrictions(1u << rfDontModify);
    memo->DisplayFormat()->SetFormatStr("first");
    auto editor = EditorOf<TpgwDisplayFormatProperty>(form, {memo, other, third}, "DisplayFormat");
    EXPECT_EQ(editor->GetAttributes(), eaDialog | eaMultiSelect | eaReadOnlyValue);

    std::string received;
    AnswerModal<TpgwFormatEditorForm>(
        [&received](TpgwFormatEditorForm& f) {
            received = f.Format().FormatStr();
            f.Format().SetFormatStr("0.00");
            f.LoadControls();
        },
        mrCancel);
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(received, "first");
    EXPECT_EQ(memo->DisplayFormat()->FormatStr(), "first");

    AnswerModal<TpgwFormatEditorForm>(
        [](TpgwFormatEditorForm& f) {
            f.Format().SetFormatStr("0.00");
            f.LoadControls();
        },
        mrOk);
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(memo->DisplayFormat()->FormatStr(), "0.00");
    EXPECT_EQ(other->DisplayFormat()->FormatStr(), "0.00");
    EXPECT_EQ(third->DisplayFormat()->FormatStr(), "");
}

TEST_F(PropertyEditors, TextAndLinesDialogsWriteBackOnOkOnly) {
    memo->SetText("before");
    other->SetText("untouched");
    auto text = EditorOf<TpgwMemoProperty>(form, {memo, other}, "Memo");
    EXPECT_EQ(text->GetAttributes(), eaDialog | eaReadOnlyValue);
    for (TModalResult answer : {mrCancel, mrOk}) {
        AnswerModal<TpgwMemoEditorForm>(
            [](TpgwMemoEditorForm& f) { f.TextControl()->SetText("after"); }, answer);
        EXPECT_EQ(text->Edit(), answer == mrOk);
        EXPECT_EQ(memo->Text(), answer == mrOk ? "after\r\n" : "before\r\n");
    }
    EXPECT_EQ(other->Text(), "untouched\r\n"); // the first object only

    TpgwUserDataSet* customers = AddDataSet("Customers", {"Id"});
    auto lines = EditorOf<TpgwStringsProperty>(form, {customers}, "Fields");
    for (TModalResult answer : {mrCancel, mrOk}) {
        AnswerModal<TpgwStringsEditorForm>(
            [](TpgwStringsEditorForm& f) {
                EXPECT_EQ(f.Memo->Lines().Text(), "Id\r\n");
                f.Memo->Lines().Add("Name");
            },
            answer);
        EXPECT_EQ(lines->Edit(), answer == mrOk);
        EXPECT_EQ(customers->Fields()->Count(), answer == mrOk ? 2 : 1);
    }
}

// ---- swatches

TEST_F(PropertyEditors, BooleansDrawACheckMarkOnlyForTrue) {
    auto* flagged = Named<TpgwMemoView>(band, "Memo9", 0, 0);
    auto editor = EditorOf<TpgwBooleanProperty>(form, {flagged}, "Visible");
    EXPECT_EQ(Entries(*editor), "False|True");
    const TRect value{0, 0, 100, 16};
    for (bool on : {false, true}) {
        SetOrdProp(*flagged, *editor->GetPropInfo(), on);
        EXPECT_EQ(editor->GetValue(), on ? "True" : "False");
        TBitmap bitmap;
        bitmap.SetSize(100, 16);
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect(value);
        // Whatever brush the canvas comes with, the box is the window's colour.
        bitmap.Canvas().Brush().SetColor(clBlack);
        editor->DrawValue(bitmap.Canvas(), value);
        // The stroke's middle point, inside the box.
        EXPECT_EQ(bitmap.Canvas().Pixel(4, 8) == clBlack, on) << on;
        EXPECT_EQ(bitmap.Canvas().Pixel(1, 3), ColorToRGB(clWindow)) << on;
    }
}

TEST_F(PropertyEditors, BrushStylesDrawTheirSwatchInTheGridAndTheList) {
    auto editor = EditorOf<TpgwBrushProperty>(form, {memo}, "BrushStyle");
    editor->GetValues();
    const TRect rect{0, 0, 100, 16};
    // The box's corner, a pixel inside it, and one just outside its corner.
    struct Case {
        bool list;
        TBrushStyle style;
        TPoint corner, inside, outside;
        bool insideBlack;
    };
    const Case cases[] = {
        {false, bsSolid, {0, 1}, {5, 6}, {0, 0}, true},
        {false, bsClear, {0, 1}, {5, 6}, {0, 0}, false},
        {true, bsSolid, {2, 2}, {8, 8}, {1, 1}, true},
        {true, bsClear, {2, 2}, {8, 8}, {1, 1}, false},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetSize(100, 16);
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect(rect);
        const std::string name = GetEnumName(TBrushStyleType(), c.style);
        if (c.list) {
            editor->DrawListItem(bitmap.Canvas(), editor->Values().IndexOf(name), rect);
        } else {
            SetOrdProp(*memo, *editor->GetPropInfo(), c.style);
            editor->DrawValue(bitmap.Canvas(), rect);
        }
        TCanvas& canvas = bitmap.Canvas();
        EXPECT_EQ(canvas.Pixel(c.corner.X, c.corner.Y), clBlack) << name << c.list;
        EXPECT_NE(canvas.Pixel(c.outside.X, c.outside.Y), clBlack) << name << c.list;
        EXPECT_EQ(canvas.Pixel(c.inside.X, c.inside.Y) == clBlack, c.insideBlack) << name << c.list;
    }
}

TEST_F(PropertyEditors, FrameStylesDrawTheirSampleAndDoubleAsTwoLines) {
    auto editor = EditorOf<TpgwFrameStyleProperty>(form, {memo->Frame()}, "Style");
    EXPECT_EQ(editor->GetExtraListSize(), 36);
    editor->GetValues();
    const TRect entry{0, 0, 120, 16};
    const int mid = 8;
    struct Case {
        TpgwFrameStyle style;
        bool rows[4]; // mid-1 .. mid+2 at a solid part of the sample
    };
    const Case cases[] = {
        {fsSolid, {false, true, true, false}},
        {fsDouble, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        const int index = editor->Values().IndexOf(GetEnumName(TpgwFrameStyleType(), c.style));
        ASSERT_GE(index, 0);
        TBitmap bitmap;
        bitmap.SetSize(120, 16);
        editor->DrawListItem(bitmap.Canvas(), index, entry);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(bitmap.Canvas().Pixel(5, mid - 1 + r) == clBlack, c.rows[r])
                << static_cast<int>(c.style) << " row " << r;
    }
}

} // namespace
