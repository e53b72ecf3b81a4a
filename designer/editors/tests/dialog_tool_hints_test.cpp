// The tool buttons of the designer's dialogs say what they do: resting the mouse on one shows
// its hint, whichever dialog it belongs to.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "designer/editors/expr_editors.h"
#include "designer/editors/page_dialogs.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/rich_editor.h"
#include "designer/editors/style_editor.h"
#include "designer/editors/text_editors.h"
#include "designer/editors/watch_form.h"
#include "designer/tests/designer_test_support.h"
#include "platform/ui/application.h"
#include "platform/ui/hints.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"
#include "platform/ui/tool_bar.h"
#include "report/memo_view.h"
#include "report/page.h"

namespace {

class DialogToolHints : public TDesignerWindowTest {};

TEST_F(DialogToolHints, RestingOnAToolButtonShowsItsHint) {
    auto* page = Named<TpgwReportPage>(&report, "Page1");
    auto* memo = Named<TpgwMemoView>(page, "Memo1");
    const struct {
        const char* dialog;
        std::function<std::unique_ptr<TForm>()> make;
        std::function<TToolBar*(TForm&)> bar;
    } cases[] = {
        {"strings", [] { return std::make_unique<TpgwStringsEditorForm>(nullptr); },
         [](TForm& f) { return static_cast<TpgwStringsEditorForm&>(f).ToolBar; }},
        {"watches", [] { return std::make_unique<TpgwWatchForm>(nullptr); },
         [](TForm& f) { return static_cast<TpgwWatchForm&>(f).ToolBar; }},
        {"variables", [this] { return std::make_unique<TpgwVarEditorForm>(nullptr, &report); },
         [](TForm& f) { return static_cast<TpgwVarEditorForm&>(f).ToolBar; }},
        {"styles", [this] { return std::make_unique<TpgwStyleEditorForm>(nullptr, &report); },
         [](TForm& f) { return static_cast<TpgwStyleEditorForm&>(f).ToolBar; }},
        {"memo text",
         [memo] { return std::make_unique<TpgwMemoEditorForm>(nullptr, memo, nullptr); },
         [](TForm& f) { return static_cast<TpgwMemoEditorForm&>(f).ToolBar; }},
        {"picture", [] { return std::make_unique<TpgwPictureEditorForm>(nullptr); },
         [](TForm& f) { return static_cast<TpgwPictureEditorForm&>(f).ToolBar; }},
        {"rich text", [] { return std::make_unique<TpgwRichEditorForm>(nullptr); },
         [](TForm& f) { return static_cast<TpgwRichEditorForm&>(f).ToolBar; }},
    };
    TScopedTestClock clock;
    Application()->SetHintPause(500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<TForm> form = c.make();
        form->Show();
        Application()->ProcessMessages();
        TToolBar* bar = c.bar(*form);
        ASSERT_NE(bar, nullptr);
        // The last button with a hint: the mouse travels along the bar to it.
        TToolButton* button = nullptr;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (!bar->Buttons(i)->Hint().empty() && bar->Buttons(i)->Visible())
                button = bar->Buttons(i);
        ASSERT_NE(button, nullptr);
        const TRect r = button->BoundsRect();
        WindowMouseMove(*bar, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        clock.Advance(500);
        const bool showing = Hints().HintShowing();
        EXPECT_TRUE(showing);
        if (showing) EXPECT_EQ(Hints().HintWindow()->HintText(), GetShortHint(button->Hint()));
        Hints().CancelHint();
    }
}

} // namespace
