// The code page's editor over a 10,000-line PascalScript script (procedures with comments,
// strings, numbers and keywords), shown in a 800 x 600 window, offscreen.
//   bench_designer_code_editor
// (a) loading: the lines assigned through Lines and the first paint; goal under 50 ms.
// (b) a keystroke near the end: the key through the widget, the re-highlighting from the
//     changed line and the repaint of the view; goal under 16 ms.
// Figures are medians of 20 runs.

#include <cstdio>
#include <string>

#include "bench/timing.h"
#include "designer/editors/syntax_memo.h"
#include "platform/core/string_list.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"

namespace {

void FillScript(TStringList& lines, int lineCount) {
    int n = 0;
    while (lines.Count() + 10 <= lineCount - 4) {
        ++n;
        const std::string id = std::to_string(n);
        lines.Add("{ Handler " + id + ": totals the band's values }");
        lines.Add("procedure Memo" + id + "OnBeforePrint(Sender: TObject);");
        lines.Add("var");
        lines.Add("  i, total: Integer;");
        lines.Add("begin");
        lines.Add("  total := 0; // running sum");
        lines.Add("  for i := 1 to " + id + " do");
        lines.Add("    total := total + i * 2;");
        lines.Add("  Memo" + id + ".Text := 'Total: ' + IntToStr(total);");
        lines.Add("end;");
    }
    while (lines.Count() < lineCount - 4)
        lines.Add("");
    lines.Add("begin");
    lines.Add("  { main block }");
    lines.Add("  ShowMessage('done');");
    lines.Add("end.");
}

} // namespace

int main() {
    Application();
    TStringList script;
    FillScript(script, 10000);

    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    auto* memo = new TpgwSyntaxMemo(&form);
    memo->SetParent(&form);
    memo->SetAlign(alClient);
    memo->SetSyntax("PascalScript");
    form.Show();
    Application()->ProcessMessages();

    const double loadMs = Median(TimedRuns(20, [&] {
        memo->SetLines(&script);
        memo->Repaint();
        Application()->ProcessMessages();
    }));
    std::printf("code editor, %d lines: load and first paint %.2f ms (goal < 50)\n",
                memo->Buffer().LineCount(), loadMs);
    // The paint classified the lines in view, and only those.
    const int firstPaint = memo->Highlighter().CachedLineCount();
    if (firstPaint < 20 || firstPaint > 100) {
        std::printf("the first paint highlighted %d lines\n", firstPaint);
        return 1;
    }

    // The caret near the end, the view there painted once (the cache reaches it).
    FocusControl(*memo);
    memo->SetPos(5, memo->Buffer().LineCount() - 3);
    memo->Repaint();
    Application()->ProcessMessages();
    const double keyMs = Median(TimedRuns(20, [&] {
        TypeText(*memo, u"x");
        memo->Repaint();
        Application()->ProcessMessages();
    }));
    std::printf("  a keystroke near the end (view re-highlighted and repainted): %.2f ms "
                "(goal < 16)\n",
                keyMs);
    // Each repaint re-classified the edited line: the cache reaches the view again.
    if (memo->Highlighter().CachedLineCount() < memo->Buffer().LineCount() - 3 ||
        memo->Buffer().Line(memo->Buffer().LineCount() - 4).find("xxxx") == std::string::npos) {
        std::printf("the keystrokes did not reach the end of the script\n");
        return 1;
    }
    return 0;
}
