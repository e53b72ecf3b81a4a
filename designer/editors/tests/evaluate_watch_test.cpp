// The debugger's evaluate and watch windows against a small script: values as the windows show
// them, compile errors as values, the watch list's lines and checks, and the watch input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/editors/evaluate_form.h"
#include "designer/editors/tests/reading_direction.h"
#include "designer/editors/watch_form.h"
#include "designer/tests/designer_test_support.h"
#include "platform/core/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/tool_bar.h"
#include "report/module_startup.h"
#include "script/script.h"

namespace {

class DebugWindows : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterDesignerModule();
        StartModules();
        script.AddHostModules();
        script.AddVariable("Counter", "Integer", Variant(7));
        script.AddVariable("Name", "String", Variant(std::string("Ada")));
    }
    TksScript script{nullptr};
};

TEST(FormatWatchValue, EachKindHasItsText) {
    const std::vector<std::pair<Variant, std::string>> cases = {
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(std::string("it")), "'it'"},
        {Variant(std::string()), "''"},
        {Variant::Null(), "Null"},
        {Variant(42), "42"},
        {Variant(2.5), "2.5"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FormatWatchValue(value), expected);
}

TEST_F(DebugWindows, EnterEvaluatesIntoTheResultAndSelectsTheExpressionAgain) {
    TpgwEvaluateForm form(nullptr);
    form.SetScript(&script);
    form.Show();
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"1 = 1", "True"},
        {u"Name + 'son'", "'Adason'"},
        {u"Counter * 6", "42"},
    };
    for (const auto& [typed, expected] : cases) {
        form.ExpressionE->Clear();
        TypeText(*form.ExpressionE, typed);
        PressKey(*form.ExpressionE, VK_RETURN);
        EXPECT_EQ(form.ResultM->Text(), expected);
        EXPECT_EQ(form.ExpressionE->SelLength(), static_cast<int>(typed.size()));
        EXPECT_TRUE(form.Visible());
    }
}

// Where the system reads right to left the evaluate window comes mirrored: its OK button, right
// of the middle read left to right, stands left of it.
TEST_F(DebugWindows, EvaluateMirrorsForRightToLeftReading) {
    ForBothReadingDirections([](bool rightToLeft) {
        TpgwEvaluateForm form(nullptr, true);
        EXPECT_EQ(form.OkB->Left() + form.OkB->Width() / 2 < form.ClientWidth() / 2, rightToLeft);
    });
}

TEST_F(DebugWindows, ACompileErrorIsShownAsTheValue) {
    std::string message;
    try {
        script.Evaluate("Undeclared1 + 1");
    } catch (const EScriptError& e) {
        message = e.Message();
    }
    ASSERT_FALSE(message.empty());

    TpgwEvaluateForm form(nullptr);
    form.SetScript(&script);
    form.Show();
    TypeText(*form.ExpressionE, u"Undeclared1 + 1");
    PressKey(*form.ExpressionE, VK_RETURN);
    EXPECT_EQ(form.ResultM->Text(), message);
    EXPECT_NE(message.find("Undeclared1"), std::string::npos) << message;
}

TEST_F(DebugWindows, ARunTimeErrorIsShownAsTheValueToo) {
    TpgwEvaluateForm form(nullptr);
    form.SetScript(&script);
    form.Show();
    TypeText(*form.ExpressionE, u"Counter div 0");
    PressKey(*form.ExpressionE, VK_RETURN);
    EXPECT_NE(form.ResultM->Text().find("zero"), std::string::npos) << form.ResultM->Text();
    EXPECT_TRUE(form.Visible());
}

TEST_F(DebugWindows, F1AsksForTheHelpInEitherWindow) {
    // No help file is installed here: each request ends in the box that says so.
    TpgwEvaluateForm evaluate(nullptr);
    evaluate.Show();
    PressKey(*evaluate.ExpressionE, VK_F1);
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("help file"), std::string::npos);
    TpgwWatchForm watches(nullptr);
    watches.Show();
    PressKey(*watches.WatchLB, VK_F1);
    EXPECT_EQ(reporter->Boxes.size(), 2u);
}

TEST_F(DebugWindows, ShowingClearsTheResultAndEscapeCloses) {
    TpgwEvaluateForm form(nullptr);
    form.SetScript(&script);
    form.ResultM->SetText("old");
    form.ExpressionE->SetText("1 + 1");
    form.Show();
    EXPECT_EQ(form.ResultM->Text(), "");
    EXPECT_EQ(form.ExpressionE->SelLength(), 5);
    EXPECT_FALSE(form.OkB->Visible());
    EXPECT_TRUE(form.ResultM->Visible());
    PressKey(*form.ExpressionE, VK_ESCAPE);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.ModalResult(), mrCancel);
}

TEST_F(DebugWindows, WatchInputModeShowsTheButtonsWithoutTheResult) {
    TpgwEvaluateForm form(nullptr, true);
    form.SetScript(&script);
    form.Show();
    EXPECT_TRUE(form.OkB->Visible());
    EXPECT_TRUE(form.CancelB->Visible());
    EXPECT_FALSE(form.ResultM->Visible());
    EXPECT_FALSE(form.Label2->Visible());
    EXPECT_EQ(form.ClientHeight(), form.OkB->Top() + form.OkB->Height() + 4);
    // Enter does not evaluate here: it is the OK button's.
    TypeText(*form.ExpressionE, u"1 = 1");
    PressKey(*form.ExpressionE, VK_RETURN);
    EXPECT_EQ(form.ResultM->Text(), "");
    EXPECT_EQ(form.ModalResult(), mrOk);
}

TEST_F(DebugWindows, TheModalWatchInputReturnsTheTextOnlyOnOk) {
    const auto answer = [](bool ok, const std::u16string& typed) {
        Application()->QueueCall([ok, typed] {
            auto* f = dynamic_cast<TpgwEvaluateForm*>(ModalForm());
            if (!f) {
                ADD_FAILURE() << "no evaluate window";
                return;
            }
            EXPECT_TRUE(f->WatchInput());
            f->ExpressionE->Clear();
            TypeText(*f->ExpressionE, typed);
            (ok ? f->OkB : f->CancelB)->Click();
        });
    };
    std::string expression = "old";
    answer(true, u"Counter");
    EXPECT_TRUE(AskWatchExpression(&script, expression));
    EXPECT_EQ(expression, "Counter");
    answer(false, u"Other");
    EXPECT_FALSE(AskWatchExpression(&script, expression));
    EXPECT_EQ(expression, "Counter");
}

class WatchWindow : public DebugWindows {
protected:
    void SetUp() override {
        DebugWindows::SetUp();
        previous = SetWatchInputPrompt([this](TksScript* s, std::string& expression) {
            EXPECT_EQ(s, &script);
            offered.push_back(expression);
            if (answers.empty()) return false;
            expression = answers.front();
            answers.erase(answers.begin());
            return !expression.empty();
        });
        form = new TpgwWatchForm(nullptr);
        form->SetScript(&script);
        form->Show();
    }
    void TearDown() override {
        delete form;
        SetWatchInputPrompt(std::move(previous));
        DebugWindows::TearDown();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->WatchLB->Items().Count(); ++i)
            out.push_back(form->WatchLB->Items().Strings(i));
        return out;
    }
    std::vector<bool> Checks() const {
        std::vector<bool> out;
        for (int i = 0; i < form->WatchLB->Items().Count(); ++i)
            out.push_back(form->WatchLB->Checked(i));
        return out;
    }
    // A click on an item's check box, as the user toggles it.
    void ClickCheck(int index) {
        const TRect box = form->WatchLB->CheckRect(form->WatchLB->ItemRect(index));
        MouseClick(*form->WatchLB, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    }

    TpgwWatchInputPrompt previous;
    std::vector<std::string> answers; // "" cancels
    std::vector<std::string> offered;
    TpgwWatchForm* form = nullptr;
};

TEST_F(WatchWindow, ValuesAreReadOnlyWhileTheReportRuns) {
    form->Watches() = {{"Counter", true}, {"Name", true}, {"Missing2", true}};
    form->RefreshWatches();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter: not accessible", "Name: not accessible",
                                                 "Missing2: not accessible"}));
    form->SetScriptRunning(true);
    form->RefreshWatches();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Counter: 7");
    EXPECT_EQ(lines[1], "Name: 'Ada'");
    EXPECT_NE(lines[2].find("Missing2: "), std::string::npos);
    EXPECT_NE(lines[2], "Missing2: not accessible");
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true}));

    form->SetScript(nullptr);
    form->RefreshWatches();
    EXPECT_EQ(Lines()[0], "Counter: not accessible");
}

TEST_F(WatchWindow, ADisabledWatchHasNoValueAndAnEmptyCheck) {
    form->SetScriptRunning(true);
    form->Watches() = {{"Counter", false}, {"1 = 1", true}};
    form->RefreshWatches();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter: disabled", "1 = 1: True"}));
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true}));

    ClickCheck(1);
    EXPECT_FALSE(form->Watches()[1].Enabled);
    ClickCheck(0);
    EXPECT_TRUE(form->Watches()[0].Enabled);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter: 7", "1 = 1: disabled"}));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
}

TEST_F(WatchWindow, AddEditAndDeleteThroughTheWatchInput) {
    form->SetScriptRunning(true);
    answers = {"Counter", "Name"};
    form->AddB->Click();
    form->AddB->Click();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter: 7", "Name: 'Ada'"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"", ""}));

    // Cancelled input changes nothing.
    answers = {""};
    form->AddB->Click();
    EXPECT_EQ(form->Watches().size(), 2u);

    // Edit and delete need a selection; without one nothing is asked.
    form->WatchLB->SetItemIndex(-1);
    offered.clear();
    form->EditB->Click();
    form->DeleteB->Click();
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(form->Watches().size(), 2u);

    form->WatchLB->SetItemIndex(1);
    answers = {"Counter + 1"};
    form->EditB->Click();
    EXPECT_EQ(offered, (std::vector<std::string>{"Name"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter: 7", "Counter + 1: 8"}));

    // A double click edits too.
    answers = {"Counter * 2"};
    const TRect r = form->WatchLB->ItemRect(0);
    MouseDoubleClick(*form->WatchLB, r.Right - 4, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(Lines()[0], "Counter * 2: 14");

    form->WatchLB->SetItemIndex(0);
    form->DeleteB->Click();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter + 1: 8"}));
}

TEST_F(WatchWindow, TheWindowRefusesToCloseAndCarriesItsToolBar) {
    form->Close();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->CloseQuery());
    const std::vector<std::pair<TToolButton*, int>> images = {
        {form->AddB, 97}, {form->DeleteB, 98}, {form->EditB, 68}};
    for (const auto& [button, image] : images) {
        EXPECT_EQ(button->ImageIndex(), image);
        EXPECT_FALSE(button->Hint().empty());
    }
    EXPECT_EQ(form->ToolBar->Images(), &GetMainButtonImages());
}

} // namespace
