// The query, parameter, alias and master-detail dialogs over a SQLite report: Cancel puts back
// whatever the dialog or its helpers changed, OK stores what the rows show.

#include "designer/data/db_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/custom_db.h"
#include "data/query_builder.h"
#include "designer/data/aliases_editor.h"
#include "designer/data/md_editor.h"
#include "designer/data/params_editor.h"
#include "designer/data/sql_editor.h"
#include "designer/data/tests/db_fixture.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/tests/reading_direction.h"
#include "platform/core/ini_file.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"

namespace {

class DbDialogs : public TDbFixture {
protected:
    void TearDown() override {
        SetQueryBuilderRunner(previousRunner);
        TDbFixture::TearDown();
    }
    // The builder answers with this SQL and model.
    void BuilderAnswers(const std::string& sql, const std::string& model) {
        previousRunner = SetQueryBuilderRunner([this, sql, model](TwynDialog& d) {
            builderSawSQL = d.SQL();
            builderSawModel = d.SQLSchema();
            builderSchemaInside = d.SchemaInsideSQL();
            d.SetSQL(sql);
            d.SetSQLSchema(model);
            return true;
        });
    }
    TpgwQueryBuilderRunner previousRunner;
    std::string builderSawSQL, builderSawModel;
    bool builderSchemaInside = true;
};

// The builder and the parameter editor write into the query while the SQL editor is open;
// Cancel puts back SQL, parameters and model, OK keeps the builder's work.
TEST_F(DbDialogs, SQLEditorAfterBuilderAndParameters) {
    for (TModalResult result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result == mrOk ? "OK" : "Cancel");
        SetSQL("select * from exam where patient_id = :pid");
        query->Params()->GetItems(0)->SetDataType(ftInteger);
        query->Params()->GetItems(0)->SetExpression("1");
        query->SetSQLSchema("model-before");
        BuilderAnswers("select * from exam where kind = :k and id = :n", "model-after");

        AnswerModal<TpgwSQLEditorForm>(
            [](TpgwSQLEditorForm& f) {
                f.QBBClick();
                AnswerModal<TpgwParamsEditorForm>(
                    [](TpgwParamsEditorForm& p) {
                        p.TypeCB->SetText("String");
                        p.ValueE->SetText("'CT'");
                    },
                    mrOk);
                f.ParamsBClick();
            },
            result);
        EXPECT_EQ(EditQuerySQL(*query, designer), result == mrOk);

        EXPECT_EQ(Trim(builderSawSQL), "select * from exam where patient_id = :pid");
        EXPECT_EQ(builderSawModel, "model-before");
        EXPECT_FALSE(builderSchemaInside);
        TpgwParams& params = *query->Params();
        if (result == mrCancel) {
            EXPECT_EQ(SQLText(), "select * from exam where patient_id = :pid");
            EXPECT_EQ(query->SQLSchema(), "model-before");
            ASSERT_EQ(params.Count(), 1);
            EXPECT_EQ(params.GetItems(0)->Name(), "pid");
            EXPECT_EQ(params.GetItems(0)->DataType(), ftInteger);
            EXPECT_EQ(params.GetItems(0)->Expression(), "1");
        } else {
            EXPECT_EQ(SQLText(), "select * from exam where kind = :k and id = :n");
            EXPECT_EQ(query->SQLSchema(), "model-after");
            ASSERT_EQ(params.Count(), 2);
            EXPECT_EQ(params.GetItems(0)->DataType(), ftString);
            EXPECT_EQ(params.GetItems(0)->Expression(), "'CT'");
        }
        SetQueryBuilderRunner(previousRunner);
    }
}

// Ctrl+Enter closes with OK and Escape with Cancel, whichever control has the keys; the
// window's place is kept in the report's settings.
TEST_F(DbDialogs, SQLEditorKeysAndPlace) {
    struct Case {
        std::uint16_t key;
        TShiftState shift;
        bool ok;
    } const cases[] = {{VK_RETURN, ShiftBit(ssCtrl), true}, {VK_ESCAPE, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetSQL("select * from patient");
        AnswerModal<TpgwSQLEditorForm>(
            [this, &c](TpgwSQLEditorForm& f) {
                EXPECT_TRUE(
                    report.OpenIniFile()->ReadBool("Form4.TpgwSQLEditorForm", "Visible", false));
                EXPECT_EQ(f.SQLMemo->BorderStyle(), bsSingle);
                EXPECT_EQ(f.SQLMemo->GutterWidth(), 20);
                f.SQLMemo->SetText("select id from patient");
                std::uint16_t key = c.key;
                f.OnKeyDown(&f, key, c.shift);
                EXPECT_EQ(key, 0);
                EXPECT_EQ(f.ModalResult(), c.ok ? mrOk : mrCancel);
            },
            c.ok ? mrOk : mrCancel);
        EXPECT_EQ(EditQuerySQL(*query, designer), c.ok);
        EXPECT_EQ(SQLText(), c.ok ? "select id from patient" : "select * from patient");
    }
}

TEST_F(DbDialogs, SQLEditorParametersWithoutParametersOpenNothing) {
    AnswerModal<TpgwSQLEditorForm>(
        [](TpgwSQLEditorForm& f) {
            f.SQLMemo->SetText("select * from patient");
            f.ParamsBClick(); // no parameter editor: the queue answers the SQL editor next
        },
        mrOk);
    EXPECT_TRUE(EditQuerySQL(*query, designer));
    EXPECT_EQ(SQLText(), "select * from patient");
    EXPECT_EQ(query->Params()->Count(), 0);
}

// The type text must name a type exactly; anything else keeps the old type.
TEST_F(DbDialogs, ParameterTypeTextAndExpression) {
    struct Case {
        const char* typed;
        TFieldType expected;
    } const cases[] = {
        {"Integer", ftInteger}, {"FMTBcdField", ftFMTBcd}, {"HugeClob", ftOraClob},
        {"Numberish", ftDate},  {"integer", ftDate},       {"", ftDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TpgwParamItem* p = query->Params()->GetItems(0);
        p->SetDataType(ftDate);
        p->SetExpression("old");
        AnswerModal<TpgwParamsEditorForm>(
            [&c](TpgwParamsEditorForm& f) {
                EXPECT_EQ(f.EditedRow(), 0);
                EXPECT_EQ(f.TypeCB->Text(), "Date");
                EXPECT_EQ(f.TypeCB->Items().Count(), 38);
                f.TypeCB->SetText(c.typed);
                f.ValueE->SetText("[Patients.\"id\"]");
            },
            mrOk);
        EXPECT_TRUE(EditQueryParams(*query->Params(), designer));
        EXPECT_EQ(p->DataType(), c.expected);
        EXPECT_EQ(p->Expression(), "[Patients.\"id\"]");
    }
}

// Leaving a row keeps its texts; the expression button takes a non-empty answer; Cancel
// stores nothing.
TEST_F(DbDialogs, ParameterRowsAndCancel) {
    SetSQL("select * from exam where patient_id = :a and kind = :b");
    designer->ExpressionAnswer = "X";
    AnswerModal<TpgwParamsEditorForm>(
        [](TpgwParamsEditorForm& f) {
            f.TypeCB->SetText("Integer");
            f.ValueE->SetText("1");
            f.SelectRow(1);
            EXPECT_EQ(f.ValueE->Text(), "");
            f.ValueE->SetText("e");
            f.ExpressionBClick();
            EXPECT_EQ(f.ValueE->Text(), "Xe");
            f.SelectRow(0);
            EXPECT_EQ(f.TypeCB->Text(), "Integer");
            EXPECT_EQ(f.ValueE->Text(), "1");
        },
        mrCancel);
    EXPECT_FALSE(EditQueryParams(*query->Params(), designer));
    EXPECT_EQ(query->Params()->GetItems(0)->Expression(), "");

    designer->ExpressionAnswer.clear(); // the dialog cancelled: the text stays
    AnswerModal<TpgwParamsEditorForm>(
        [](TpgwParamsEditorForm& f) {
            f.SelectRow(1);
            f.ValueE->SetText("kept");
            f.ExpressionBClick();
            f.SelectRow(0);
        },
        mrOk);
    EXPECT_TRUE(EditQueryParams(*query->Params(), designer));
    EXPECT_EQ(query->Params()->GetItems(1)->Expression(), "kept");
}

std::vector<std::string> Rows(TpgwAliasesEditorForm& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.RowCount(); ++i)
        out.push_back((f.RowChecked(i) ? "[x] " : "[ ] ") + f.RowField(i) + " as " + f.RowAlias(i));
    return out;
}

TEST_F(DbDialogs, AliasesFromNothingClearedUntickedAndStored) {
    AnswerModal<TpgwAliasesEditorForm>(
        [](TpgwAliasesEditorForm& f) {
            EXPECT_EQ(f.DSAliasE->Text(), "Patients");
            EXPECT_EQ(Rows(f), (std::vector<std::string>{"[x] id as id", "[x] name as name",
                                                         "[x] born as born"}));
            f.SetRowAlias(0, "Number");
            f.SetRowAlias(1, "Who");
            f.SetRowAlias(1, ""); // cleared: the field's own name
            f.SetRowChecked(2, false);
            f.DSAliasE->SetText("People");
        },
        mrOk);
    EXPECT_TRUE(EditFieldAliases(*patients, nullptr));
    EXPECT_EQ(patients->UserName(), "People");
    EXPECT_EQ(Lines(*patients->FieldAliases()),
              (std::vector<std::string>{"id=Number", "name=name", "-born=born"}));

    AnswerModal<TpgwAliasesEditorForm>(
        [](TpgwAliasesEditorForm& f) {
            f.SetRowAlias(0, "Changed");
            f.DSAliasE->SetText("Gone");
        },
        mrCancel);
    EXPECT_FALSE(EditFieldAliases(*patients, nullptr));
    EXPECT_EQ(patients->UserName(), "People");
    EXPECT_EQ(patients->FieldAliases()->Strings(0), "id=Number");
}

// Update keeps the aliases of the fields still there; a hidden field is no key and comes back
// ticked under its own name; a field the table lost goes; Reset forgets every alias.
TEST_F(DbDialogs, AliasesUpdateAndReset) {
    TStringList aliases;
    aliases.SetText("id=Number\n-name=Who\nweight=Kilos\n");
    patients->SetFieldAliases(&aliases);
    AnswerModal<TpgwAliasesEditorForm>(
        [](TpgwAliasesEditorForm& f) {
            EXPECT_EQ(Rows(f), (std::vector<std::string>{"[x] id as Number", "[ ] name as Who",
                                                         "[x] weight as Kilos"}));
            f.UpdateBClick();
            EXPECT_EQ(Rows(f), (std::vector<std::string>{"[x] id as Number", "[x] name as name",
                                                         "[x] born as born"}));
            f.ResetBClick();
            EXPECT_EQ(Rows(f), (std::vector<std::string>{"[x] id as id", "[x] name as name",
                                                         "[x] born as born"}));
        },
        mrCancel);
    EditFieldAliases(*patients, nullptr);
    // Reading the plain names put the aliases back.
    EXPECT_EQ(Lines(*patients->FieldAliases()),
              (std::vector<std::string>{"id=Number", "-name=Who", "weight=Kilos"}));
}

TEST_F(DbDialogs, AliasEditedInPlace) {
    AnswerModal<TpgwAliasesEditorForm>(
        [](TpgwAliasesEditorForm& f) {
            f.BeginEditAlias();
            ASSERT_TRUE(f.AliasE->Visible());
            f.AliasE->SetText("Patient no");
            f.EndEditAlias(true);
            f.AliasesLV->SetSelected(f.AliasesLV->Items().Item(1));
            f.BeginEditAlias();
            f.AliasE->SetText("ignored");
            f.EndEditAlias(false);
        },
        mrOk);
    EditFieldAliases(*patients, nullptr);
    EXPECT_EQ(Lines(*patients->FieldAliases()),
              (std::vector<std::string>{"id=Patient no", "name=name", "born=born"}));
}

std::vector<std::string> Items(TListBox* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items().Count(); ++i)
        out.push_back(list->Items().Strings(i));
    return out;
}

// Linked fields leave their lists; a link to a field that is gone still shows and is kept.
TEST_F(DbDialogs, MasterDetailLinks) {
    exams->SetMaster(patients);
    exams->SetMasterFields("gone=id");
    AnswerModal<TpgwMDEditorForm>(
        [](TpgwMDEditorForm& f) {
            EXPECT_EQ(Items(f.LinkedLB), (std::vector<std::string>{"gone=id"}));
            EXPECT_EQ(Items(f.DetailLB), (std::vector<std::string>{"id", "patient_id", "kind"}));
            EXPECT_EQ(Items(f.MasterLB), (std::vector<std::string>{"name", "born"}));
            EXPECT_FALSE(f.AddB->Enabled());
            f.DetailLB->SetItemIndex(1);
            f.FieldClick();
            EXPECT_FALSE(f.AddB->Enabled());
            f.MasterLB->SetItemIndex(0);
            f.FieldClick();
            EXPECT_TRUE(f.AddB->Enabled());
            f.AddBClick();
            EXPECT_EQ(f.Links(), "gone=id;patient_id=name");
            EXPECT_EQ(Items(f.DetailLB), (std::vector<std::string>{"id", "kind"}));
            EXPECT_FALSE(f.AddB->Enabled());
        },
        mrOk);
    EXPECT_TRUE(EditMasterDetail(*exams, nullptr));
    EXPECT_EQ(exams->MasterFields(), "gone=id;patient_id=name");

    AnswerModal<TpgwMDEditorForm>([](TpgwMDEditorForm& f) { f.ClearBClick(); }, mrCancel);
    EXPECT_FALSE(EditMasterDetail(*exams, nullptr));
    EXPECT_EQ(exams->MasterFields(), "gone=id;patient_id=name");
    AnswerModal<TpgwMDEditorForm>(
        [](TpgwMDEditorForm& f) {
            f.ClearBClick();
            EXPECT_TRUE(f.LinkedLB->Items().Count() == 0);
        },
        mrOk);
    EditMasterDetail(*exams, nullptr);
    EXPECT_EQ(exams->MasterFields(), "");
}

} // namespace

// Where the system reads right to left the dialogs come mirrored: Cancel, right of OK when read
// left to right, stands left of it and left of the middle.
TEST_F(DbDialogs, RightToLeftReadingMirrorsTheDialogs) {
    ForBothReadingDirections([](bool rightToLeft) {
        TpgwParamsEditorForm params(nullptr);
        TpgwAliasesEditorForm aliases(nullptr);
        TpgwMDEditorForm links(nullptr);
        struct Case {
            TForm* form;
            TControl* ok;
            TControl* cancel;
        } cases[] = {{&params, params.OkB, params.CancelB},
                     {&aliases, aliases.OkB, aliases.CancelB},
                     {&links, links.OkB, links.CancelB}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.form->ClassName());
            EXPECT_EQ(c.cancel->Left() < c.ok->Left(), rightToLeft);
            const TPoint at = c.cancel->ClientToScreen({0, 0});
            const TPoint origin = c.form->ClientToScreen({0, 0});
            EXPECT_EQ(at.X - origin.X < c.form->ClientWidth() / 2, rightToLeft);
        }
    });
}
