// Dialog pages: shown modally in page order before the report runs, a cancel stops the run,
// pages without controls are passed over, OnRunDialogs decides alone when it is set; the window's
// events run the report's script procedures, and the window's own moves reach the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tests/engine_fixture.h"
#include "engine/tests/modal_steps.h"
#include "testing/temp_dir.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/small_windows.h"
#include "script/script.h"

namespace {

class TTestEditControl : public TpgwDialogControl {
    LUMETRA_CLASS(TTestEditControl, TpgwDialogControl)
public:
    explicit TTestEditControl(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TEdit>(nullptr));
    }
};

class DialogPages : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterClasses<TTestEditControl>();
        auto* page = new TpgwReportPage(report.get());
        page->SetName("Page1");
        auto* title = new TpgwReportTitle(page);
        title->SetName("Title");
        title->SetBounds(0, 0, 700, 40);
        auto* memo = new TpgwMemoView(title);
        memo->SetName("Memo1");
        memo->SetBounds(0, 0, 200, 20);
        memo->SetText("Report");
    }
    TpgwDialogPage* NewDialog(const std::string& name, bool withControl = true) {
        auto* dialog = new TpgwDialogPage(report.get());
        dialog->SetName(name);
        dialog->SetClientWidth(200);
        dialog->SetClientHeight(100);
        if (withControl) {
            auto* edit = new TTestEditControl(dialog);
            edit->SetName(name + "Edit");
            edit->SetParent(dialog);
            edit->SetBounds(10, 10, 100, 21);
        }
        return dialog;
    }
    // Answers the modal dialog pages in turn with these results, recording their names.
    void Answer(std::vector<TModalResult> results, int attempts = 200) {
        Application()->QueueCall([this, alive = alive, results, attempts]() mutable {
            if (!*alive || results.empty()) return;
            for (TpgwComponent* child : report->Objects())
                if (auto* page = dynamic_cast<TpgwDialogPage*>(child);
                    page && page->Form()->Modal()) {
                    shown.push_back(page->Name());
                    page->SetModalResult(results.front());
                    results.erase(results.begin());
                    break;
                }
            if (!results.empty() && attempts > 0) Answer(results, attempts - 1);
        });
    }
    void TearDown() override {
        *alive = false;
        EngineFixture::TearDown();
    }
    std::vector<std::string> shown;
    // Answers still queued when a test ends do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TEST_F(DialogPages, RunInPageOrderBeforeTheReportAndACancelStopsTheRun) {
    NewDialog("Ask1");
    NewDialog("Empty", false);
    NewDialog("Ask2");
    Answer({mrOk, mrOk});
    ASSERT_TRUE(Prepare()) << report->Errors().Text();
    EXPECT_EQ(shown, (std::vector<std::string>{"Ask1", "Ask2"}));
    EXPECT_EQ(PageCount(), 1);

    // Cancelled on the first page: nothing more is shown, nothing is prepared.
    shown.clear();
    Answer({mrCancel, mrOk});
    EXPECT_FALSE(Prepare());
    EXPECT_EQ(shown, (std::vector<std::string>{"Ask1"}));
    EXPECT_EQ(PageCount(), 0);
    Application()->ProcessMessages();
}

TEST_F(DialogPages, OnRunDialogsDecidesAlone) {
    NewDialog("Ask1");
    report->OnRunDialogs = "Decide";
    for (const char* value : {"False", "True"}) {
        SCOPED_TRACE(value);
        report->ScriptText()->SetText(std::string("procedure Decide(Proceed: Boolean);\r\n"
                                                  "begin\r\n  Proceed := ") +
                                      value + ";\r\nend;\r\nbegin\r\nend.");
        EXPECT_EQ(Prepare(), std::string(value) == "True") << report->Errors().Text();
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(DialogPages, WindowEventsRunTheScriptAndMovesReachThePage) {
    TpgwDialogPage* dialog = NewDialog("Ask1");
    auto* edit = dynamic_cast<TTestEditControl*>(report->FindObject("Ask1Edit"));
    ASSERT_NE(edit, nullptr);
    TpgwComponent* hooked = nullptr;
    edit->ActivateHook = [&](TpgwComponent* page) { hooked = page; };
    report->ScriptText()->SetText(
        "var Keys: String;\r\n"
        "procedure KeyPress(Sender: TObject; Key: String);\r\nbegin\r\n"
        "  Keys := Keys + Key;\r\n  if Key = 'x' then Key := '';\r\nend;\r\n"
        "procedure CloseQuery(Sender: TObject; CanClose: Boolean);\r\nbegin\r\n"
        "  CanClose := Keys <> '';\r\nend;\r\n"
        "begin\r\nend.");
    dialog->OnKeyPress = "KeyPress";
    dialog->OnCloseQuery = "CloseQuery";
    // With DestroyForms off the handlers run outside a report run too.
    report->EngineOptions()->SetDestroyForms(false);
    ASSERT_TRUE(report->SetUpScript()) << report->Errors().Text();

    char16_t pressed[2] = {u'a', u'x'};
    Application()->QueueCall([&] {
        dialog->Form()->Activated(true);
        for (char16_t& key : pressed)
            dialog->Form()->OnKeyPress(dialog->Form(), key);
        // The user moves and sizes the window: the page follows without setting it back.
        dialog->Form()->SetBounds(30, 40, 320, 240);
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(pressed[0], u'a');
    EXPECT_EQ(pressed[1], u'\0');
    EXPECT_EQ(report->Script()->Find("Keys")->Value.AsString(), "ax");
    EXPECT_EQ(hooked, dialog);
    EXPECT_EQ(dialog->Left(), 30);
    EXPECT_EQ(dialog->Top(), 40);
    EXPECT_EQ(dialog->Width(), 320);
    EXPECT_EQ(dialog->Height(), 240);

    // Under DestroyForms the same handlers wait for a run.
    report->EngineOptions()->SetDestroyForms(true);
    report->Script()->Find("Keys")->Value = Variant(std::string());
    Application()->QueueCall([&] {
        char16_t key = u'b';
        dialog->Form()->OnKeyPress(dialog->Form(), key);
        dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    EXPECT_EQ(report->Script()->Find("Keys")->Value.AsString(), "");
}

TEST_F(DialogPages, AWindowMovedByTheUserLeavesItsPlaceInThePage) {
    // The window manager reports a move without a resize; some moves come with a new size.
    struct Case {
        int Left, Top, Width, Height;
    };
    const Case cases[] = {{50, 60, 0, 0}, {0, 0, 0, 0}, {300, 15, 260, 180}};
    TpgwDialogPage* dialog = NewDialog("Ask1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top));
        int width = 0, height = 0;
        Application()->QueueCall([&] {
            if (c.Width) dialog->Form()->WidgetResized(c.Width, c.Height);
            dialog->Form()->WidgetMoved(c.Left, c.Top);
            width = dialog->Form()->Width();
            height = dialog->Form()->Height();
            dialog->SetModalResult(mrOk);
        });
        EXPECT_EQ(dialog->ShowModal(), mrOk);
        EXPECT_EQ(dialog->Left(), c.Left);
        EXPECT_EQ(dialog->Top(), c.Top);
        EXPECT_EQ(dialog->Width(), width);
        EXPECT_EQ(dialog->Height(), height);
    }
}

TEST_F(DialogPages, KeepTheirWindowSettingsInTemplates) {
    TpgwDialogPage* dialog = NewDialog("Ask1");
    dialog->SetCaption("Parameters");
    dialog->SetLeft(12);
    dialog->OnShow = "Shown";
    TempDir dir;
    report->SaveToFile(dir / "dialog.pg3");
    const std::string xml = TempDir::ReadAll(dir / "dialog.pg3");
    EXPECT_NE(xml.find("ClientWidth=\"200\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find(" Width="), xml.find(" Width=\"700\"")) << xml; // only the band's

    TpgwReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(dir / "dialog.pg3", false)) << loaded.Errors().Text();
    auto* back = dynamic_cast<TpgwDialogPage*>(loaded.FindObject("Ask1"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Caption(), "Parameters");
    EXPECT_EQ(back->Form()->Caption(), "Parameters");
    EXPECT_EQ(back->ClientWidth(), 200);
    EXPECT_EQ(back->Left(), 12);
    EXPECT_EQ(back->OnShow, "Shown");
    EXPECT_TRUE(back->HasControls());
    EXPECT_EQ(back->Position(), poScreenCenter);
}

} // namespace
