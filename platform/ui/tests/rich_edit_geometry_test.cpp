// The rich-edit control's editor places paragraphs where the report's layout of the same text
// places them: indents, spaces, tab stops and line heights held in twips show at their size.

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/graphics/metafile.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/form.h"
#include "platform/ui/rich_edit_control.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

constexpr int kTolerance = 1; // pixels: the two layouts round font sizes apart

struct Row {
    const char* name;
    const char* body;                  // RTF after the font table
    std::vector<std::u16string> words; // each checked where it stands
};

const Row kRows[] = {
    {"hanging indent",
     "\\li720\\fi-360 Hanging first line of a paragraph long enough to wrap onto a second "
     "line in either width that the test uses, with a few more words to be sure of it Tail\\par",
     {u"Hanging", u"Tail"}},
    {"first line in, right indent",
     "\\li1440\\fi720\\ri2160 Indented text that is long enough to wrap onto another line "
     "within the right indent of three quarters of an inch on every width Last\\par",
     {u"Indented", u"Last"}},
    {"spaces before and after add up",
     "Top\\par\\sb240\\sa360 Second\\par\\sb120\\sa0 Third\\par\\sb0 Fourth\\par",
     {u"Top", u"Second", u"Third", u"Fourth"}},
    {"tab stops then the default ones",
     "One\\tab Two\\tab Three\\tab Four\\par\\tx1000\\tx2500 Alpha\\tab Beta\\tab Gamma\\tab "
     "Delta\\par",
     {u"Two", u"Three", u"Beta", u"Gamma", u"Delta"}},
    {"tab stops on a later line",
     "\\li360\\tx1000 Aa\\tab Bb\\tab Cc\\u8232?Dd\\tab Ee\\tab Ff\\par",
     {u"Aa", u"Bb", u"Cc", u"Dd", u"Ee", u"Ff"}},
    {"a tab in a hanging first line",
     "\\li720\\fi-360\\tx1440 1.\\tab Item\\par\\li360\\fi0 Four\\tab Dflt\\par",
     {u"Item", u"Dflt"}},
    {"tab stops past an indent",
     "\\li720\\tx1440\\tx2160 Ind\\tab Stop\\tab Next\\par",
     {u"Ind", u"Stop", u"Next"}},
    {"right aligned inside the right indent",
     "\\qr\\ri1080 Right end\\par\\ri0 Flush\\par",
     {u"Right", u"Flush"}},
    {"line heights of several sizes",
     "\\fs20 Ten\\par\\fs28 Fourteen\\par\\fs48 Big\\par\\fs22 Eleven\\par\\fs16 Eight\\par",
     {u"Ten", u"Fourteen", u"Big", u"Eleven", u"Eight"}},
    {"negative indents count as none",
     "\\li-720\\fi-360 Below zero\\par\\li0 Zero\\par",
     {u"Below", u"Zero"}},
};

// Where a word stands: its first character's cell, and the left and right ends of its line.
struct Place {
    int x = 0, y = 0, lineLeft = 0, lineRight = 0;
};

// Where the report's layout, recorded at 96 dpi, draws a word.
Place reportPlace(const std::vector<TTextRecord>& records, std::u16string_view word) {
    Place p;
    const auto hit = std::find_if(records.begin(), records.end(), [&](const TTextRecord& t) {
        return t.Text.find(word) != std::u16string::npos;
    });
    if (hit == records.end()) return {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    const std::size_t at = hit->Text.find(word);
    p.x = hit->X;
    for (std::size_t i = 0; i < at; ++i)
        p.x += hit->Advances[i];
    p.y = hit->Y;
    p.lineLeft = INT_MAX;
    p.lineRight = INT_MIN;
    for (const TTextRecord& t : records) {
        if (t.Y != hit->Y) continue;
        int right = t.X;
        for (int a : t.Advances)
            right += a;
        // Hanging spaces are not the end of the text.
        for (std::size_t i = t.Text.size(); i > 0 && t.Text[i - 1] == u' '; --i)
            right -= t.Advances[i - 1];
        p.lineLeft = std::min(p.lineLeft, t.X);
        p.lineRight = std::max(p.lineRight, right);
    }
    return p;
}

// The editor: the caret's place at the word, relative to the layout's origin.
Place editorPlace(TRichEditControl& edit, QTextEdit& view, std::u16string_view word) {
    const std::u16string text = edit.Document().Text();
    const std::size_t at = text.find(word);
    if (at == std::u16string::npos) return {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    const int margin = static_cast<int>(view.document()->documentMargin());
    auto caret = [&](int position) {
        QTextCursor c(view.document());
        c.setPosition(position);
        return view.cursorRect(c).topLeft() - QPoint(margin, margin);
    };
    const int line = edit.LineFromChar(static_cast<int>(at));
    const int start = edit.LineIndex(line);
    int end = start + edit.LineLength(line);
    while (end > start && (text[static_cast<std::size_t>(end - 1)] == u' '))
        --end;
    const QPoint w = caret(static_cast<int>(at));
    return {w.x(), w.y(), caret(start).x(), caret(end).x()};
}

bool near(int a, int b) {
    return std::abs(a - b) <= kTolerance;
}

// Every word stands in the editor where the report's layout of the same text, as wide as the
// editor's, puts it.
void expectSameGeometry(TRichEditControl& edit, const std::vector<std::u16string>& words) {
    auto* view = qobject_cast<QTextEdit*>(edit.Widget());
    ASSERT_NE(view, nullptr);
    const int margin = static_cast<int>(view->document()->documentMargin());
    const int width = static_cast<int>(view->document()->textWidth()) - 2 * margin;

    TRecordingCanvas canvas(width + 10, 600);
    TRichFormatRange range;
    range.Target = &canvas;
    range.Rect = {0, 0, width * 15, 580 * 15};
    edit.Document().FormatRange(range);
    const auto records = canvas.Recording().TextRecords();

    const std::u16string text = edit.Document().Text();
    // Lines are compared with the line before: each may differ by the rounding of its font's
    // height, which should not add up.
    Place editorAbove = editorPlace(edit, *view, words.front());
    Place reportAbove = reportPlace(records, words.front());
    for (const std::u16string& word : words) {
        SCOPED_TRACE(QString::fromStdU16String(word).toStdString());
        const Place e = editorPlace(edit, *view, word);
        const Place r = reportPlace(records, word);
        ASSERT_NE(r.x, INT_MIN) << "the report does not show the word";
        EXPECT_PRED2(near, e.y - editorAbove.y, r.y - reportAbove.y);
        editorAbove = e;
        reportAbove = r;
        EXPECT_PRED2(near, e.lineLeft, r.lineLeft);
        // Text widths differ a little between the layouts; a word at a line's start or a tab
        // stop stands at a fixed place.
        const std::size_t at = text.find(word);
        if (at == 0 || text[at - 1] == u'\r' || text[at - 1] == u'\t' || text[at - 1] == 0x2028)
            EXPECT_PRED2(near, e.x, r.x);
        edit.Document().SetSelection(static_cast<int>(at), static_cast<int>(at));
        if (edit.Document().ParaFormat().Alignment == 2)
            EXPECT_PRED2(near, width - e.lineRight, width - r.lineRight);
    }
}

class RichEditGeometry : public UiTest, public ::testing::WithParamInterface<int> {
protected:
    // An editor of the parameter's width on a shown form.
    TRichEditControl* newEditor(TForm& form) {
        form.SetBounds(0, 0, GetParam() + 20, 600);
        auto* edit = new TRichEditControl(&form);
        edit->SetBounds(0, 0, GetParam(), 580);
        edit->SetParent(&form);
        form.Show();
        return edit;
    }
};

TEST_P(RichEditGeometry, EditorPlacesParagraphsWhereTheReportDoes) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.name) + ", width " + std::to_string(GetParam()));
        TForm form(nullptr);
        TRichEditControl* edit = newEditor(form);
        ASSERT_TRUE(edit->Document().LoadRtf(
            std::string("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + row.body + "}"));
        expectSameGeometry(*edit, row.words);
    }
}

// Formats set and text typed in the editor, and undone, keep the view in step with the layout:
// a changed space after moves the next paragraph, a split paragraph shares its format.
TEST_P(RichEditGeometry, EditingKeepsTheEditorInStepWithTheReport) {
    TForm form(nullptr);
    TRichEditControl* edit = newEditor(form);
    TRichDocument& doc = edit->Document();
    doc.ReplaceSelection(u"Head\rBody\rFoot", false);
    TRichParaFormat f;
    f.Mask = TRichParaFormat::pfmSpaceAfter | TRichParaFormat::pfmSpaceBefore |
             TRichParaFormat::pfmStartIndent | TRichParaFormat::pfmOffset |
             TRichParaFormat::pfmTabStops;
    f.SpaceBefore = 180;
    f.SpaceAfter = 300;
    f.StartIndent = 300;
    f.Offset = 500;
    f.TabStops = {1300};
    doc.SetSelection(0, 0);
    doc.SetParaFormat(f);
    {
        SCOPED_TRACE("format set");
        expectSameGeometry(*edit, {u"Head", u"Body", u"Foot"});
    }
    doc.SetSelection(2, 2);
    doc.ReplaceSelection(u"\tTab\rSplit");
    {
        SCOPED_TRACE("typed into it");
        expectSameGeometry(*edit, {u"He", u"Tab", u"Split", u"Body", u"Foot"});
    }
    ASSERT_TRUE(doc.Undo());
    doc.SetSelection(6, 6); // in "Body"
    f.Mask = TRichParaFormat::pfmSpaceBefore;
    f.SpaceBefore = 0;
    doc.SetParaFormat(f);
    {
        SCOPED_TRACE("undone, then the next paragraph's space before dropped");
        expectSameGeometry(*edit, {u"Head", u"Body", u"Foot"});
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, RichEditGeometry, ::testing::Values(420, 640));

} // namespace
