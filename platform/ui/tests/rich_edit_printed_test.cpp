// The editor in the printed layout shows the lines the report prints: broken at the same
// characters for any width, face and reference device, indented and tabbed to the same places,
// and the text's left edge is where a ruler can find it. Ctrl+Tab types a tab.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <string>
#include <vector>

#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/form.h"
#include "platform/ui/rich_edit_control.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

// Long enough to wrap several times in every width below; each in the face it names.
struct Text {
    const char* name;
    const char* body; // RTF after the font table (f0 Arial, f1 宋体, f2 Times New Roman,
                      // f3 Tahoma, f4 黑体, f5 a face no system has)
};

const Text kTexts[] = {
    {"Arial", "\\f0\\fs20 The quick brown fox jumps over the lazy dog, again and again, "
              "until the line runs out of room and wraps; then-it-goes on with hyphenated "
              "words and numbers 1234567890 to the end.\\par"},
    {"Song Chinese",
     "\\f1\\fs21 \\u36229?\\u22768?\\u26816?\\u26597?\\u25152?\\u35265?\\u65306?\\u32925?"
     "\\u33039?\\u22823?\\u23567?\\u24418?\\u24577?\\u27491?\\u24120?\\u65292?\\u21253?"
     "\\u33180?\\u20809?\\u28369?\\u65292?\\u23454?\\u36136?\\u22238?\\u22768?\\u22343?"
     "\\u21248?\\u65292?\\u32925?\\u20869?\\u34880?\\u31649?\\u36208?\\u34892?\\u28165?"
     "\\u26224?\\u12290?\\u33021?\\u33039?\\u22823?\\u23567?\\u27491?\\u24120?\\u12290?"
     "\\u33039?\\u22823?\\u23567?\\u24418?\\u24577?\\u27491?\\u24120?\\u12290?\\par"},
    {"Chinese in a Latin face, with Latin",
     "\\f0\\fs24 CDFI: \\u34880?\\u27969?\\u20449?\\u21495?\\u26410?\\u35265?\\u24322?"
     "\\u24120? (PSV 45 cm/s, RI 0.65)\\u65292?\\u24038?\\u20391?\\u39048?\\u21160?"
     "\\u33033?\\u20869?\\u20013?\\u33180?\\u19981?\\u21402?\\u12290? More text after "
     "it to wrap once more.\\par"},
    {"Times and Tahoma, bold and italic",
     "\\f2\\fs22 Times New Roman runs here, \\b bold ones\\b0  and \\i italic ones\\i0 ,\\f3 "
     "then Tahoma at eleven points for a while to the end of the paragraph and beyond it "
     "all.\\par"},
    {"Hei and an unknown face",
     "\\f4\\fs28 \\u40657?\\u20307?\\u26631?\\u39064?\\u65306?\\f5\\fs20  some text in a face "
     "that is not installed anywhere, long enough to wrap at least once or twice.\\par"},
    {"tabs, hanging indent and a right indent",
     "\\f1\\fs21\\li900\\fi-900\\ri600 1.\\tab \\u32925?\\u33039?\\u22823?\\u23567?\\u24418?"
     "\\u24577?\\u27491?\\u24120?\\u65292?\\u21253?\\u33180?\\u20809?\\u28369?\\u65292?"
     "\\u23454?\\u36136?\\u22238?\\u22768?\\u22343?\\u21248?\\u12290?\\par"
     "\\li0\\fi0\\ri0\\tx1500\\tx4000 Left\\tab At1500\\tab At4000\\tab Grid\\par"},
    {"bullets and sizes",
     "\\f0\\fs20{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li360\\fi-360 Bulleted "
     "paragraph long enough to wrap beside its bullet onto a second line and a third one.\\par"
     "\\pard\\fs32 Bigger text at sixteen points wraps sooner than the rest.\\par"},
};

const char kFonts[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 \\'cb\\'ce\\'cc\\'e5;}{\\f2 Times New Roman;}"
    "{\\f3 Tahoma;}{\\f4 \\'ba\\'da\\'cc\\'e5;}{\\f5 NoSuchFaceAnywhere;}}";

// The report's line starts: a rectangle one twip high takes one line a call.
std::vector<int> printedLineStarts(const TRichDocument& doc, int widthTwips, int dpi) {
    std::vector<int> starts;
    int at = 0;
    while (at < doc.Length()) {
        starts.push_back(at);
        TRichFormatRange range;
        range.DpiX = range.DpiY = dpi;
        range.Rect = {0, 0, widthTwips, 1};
        range.FirstChar = at;
        at = doc.FormatRange(range).NextChar;
    }
    return starts;
}

std::vector<int> editorLineStarts(const TRichEditControl& edit) {
    std::vector<int> starts;
    for (int i = 0; i < edit.LineCount(); ++i)
        starts.push_back(edit.LineIndex(i));
    // An empty last paragraph (after the final break) is no line of the report.
    if (starts.size() > 1 && starts.back() >= edit.Document().Length()) starts.pop_back();
    return starts;
}

// The caret's x in the editor's content, before scrolling, at a position.
int caretX(QTextEdit& view, int position) {
    QTextCursor c(view.document());
    c.setPosition(position);
    return view.cursorRect(c).left() + view.horizontalScrollBar()->value();
}

class RichEditPrinted : public UiTest {
protected:
    TRichEditControl* newEditor(int width) {
        form.SetBounds(0, 0, width + 20, 500);
        auto* edit = new TRichEditControl(&form);
        edit->SetBounds(0, 0, width, 480);
        edit->SetParent(&form);
        form.Show();
        return edit;
    }
    TForm form{nullptr};
};

} // namespace

TEST_F(RichEditPrinted, LinesBreakWhereTheReportBreaksThem) {
    // The editor itself narrower and wider than the text.
    TRichEditControl* edit = newEditor(450);
    for (const Text& text : kTexts) {
        ASSERT_TRUE(edit->Document().LoadRtf(std::string(kFonts) + text.body + "}")) << text.name;
        for (int widthPx : {157, 333, 601}) {
            for (int dpi : {96, 600}) {
                SCOPED_TRACE(std::string(text.name) + ", " + std::to_string(widthPx) + " px at " +
                             std::to_string(dpi) + " dpi");
                edit->SetPrintedLayout({widthPx * 15, dpi, dpi});
                const std::vector<int> printed =
                    printedLineStarts(edit->Document(), widthPx * 15, dpi);
                EXPECT_GT(printed.size(), std::size_t{1});
                EXPECT_EQ(editorLineStarts(*edit), printed);
            }
        }
    }
}

TEST_F(RichEditPrinted, TextStandsAtTheIndentsTabStopsAndBulletOfThePrint) {
    TRichEditControl* edit = newEditor(700);
    auto* view = qobject_cast<QTextEdit*>(edit->Widget());
    ASSERT_NE(view, nullptr);
    // At 96 dpi: the hanging indent 60 px, the first line's text after "1.<tab>" there too;
    // stops at 100 and 266.67 px; the bullet's text at the 24 px indent.
    ASSERT_TRUE(edit->Document().LoadRtf(
        std::string(kFonts) +
        "\\f1\\fs21\\li900\\fi-900 1.\\tab Numbered item that is long enough to wrap under "
        "its own text, not under the number.\\par"
        "\\li0\\fi0\\tx1500\\tx4000 L\\tab S1\\tab S2\\tab G\\par"
        "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li360\\fi-360 Bulleted\\par}"));
    edit->SetPrintedLayout({601 * 15, 96, 96});
    const std::u16string text = edit->Document().Text();
    auto at = [&](std::u16string_view word) { return static_cast<int>(text.find(word)); };
    TRecordingCanvas canvas(620, 400);
    TRichFormatRange range;
    range.Target = &canvas;
    range.Rect = {0, 0, 601 * 15, 390 * 15};
    edit->Document().FormatRange(range);
    const auto records = canvas.Recording().TextRecords();
    auto printedX = [&](std::u16string_view word) {
        for (const TTextRecord& r : records) {
            const std::size_t i = r.Text.find(word);
            if (i == std::u16string::npos) continue;
            int x = r.X;
            for (std::size_t k = 0; k < i; ++k)
                x += r.Advances[k];
            return x;
        }
        return -1000;
    };
    const int origin = caretX(*view, at(u"1."));
    EXPECT_EQ(printedX(u"Numbered"), 60);
    EXPECT_EQ(printedX(u"S1"), 100);
    EXPECT_EQ(printedX(u"S2"), 267);
    EXPECT_EQ(printedX(u"G"), 288);
    EXPECT_EQ(printedX(u"Bulleted"), 24);
    for (std::u16string_view word : {u"Numbered", u"S1", u"S2", u"G", u"Bulleted"}) {
        SCOPED_TRACE(QString::fromStdU16String(std::u16string(word)).toStdString());
        EXPECT_NEAR(caretX(*view, at(word)) - origin, printedX(word), 1);
    }
    // The wrapped line of the numbered paragraph starts under its text.
    const int second = edit->LineIndex(1);
    EXPECT_GT(second, at(u"Numbered"));
    EXPECT_NEAR(caretX(*view, second) - origin, 60, 1);
    // The left edge the control reports is where the unindented text starts.
    EXPECT_EQ(
        edit->TextLeft(),
        view->viewport()
            ->mapTo(view, QPoint(caretX(*view, at(u"L")) - view->horizontalScrollBar()->value(), 0))
            .x());
}

TEST_F(RichEditPrinted, TheEditorDrawsInThePrintedFacesAndSizes) {
    TRichEditControl* edit = newEditor(500);
    ASSERT_TRUE(edit->Document().LoadRtf(std::string(kFonts) +
                                         "\\f1\\fs21 \\u23435?\\f2\\fs22 T\\f3\\fs28 t\\f4\\fs32 "
                                         "\\u40657?\\f5\\fs20 x\\f0\\fs24 A\\u20013?}"));
    auto* view = qobject_cast<QTextEdit*>(edit->Widget());
    ASSERT_NE(view, nullptr);
    // The em in whole pixels at 96 dpi, as the report's layout measures it.
    const struct {
        int position;
        const char* face;
        int em;
    } cases[] = {{0, "宋体", 14}, {1, "Times New Roman", 15},    {2, "Tahoma", 19},
                 {3, "黑体", 21}, {4, "NoSuchFaceAnywhere", 13}, {5, "Arial", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        QTextCursor cursor(view->document());
        cursor.setPosition(c.position + 1);
        const QFont font = cursor.charFormat().font();
        EXPECT_EQ(QFontInfo(font).family().toStdString(), ResolveFontFace(c.face));
        EXPECT_EQ(QFontInfo(font).pixelSize(), c.em);
        // Characters the face lacks come from the same fallback face as in print.
        EXPECT_TRUE(font.families().contains(QString::fromStdString(CjkFallbackFace())));
    }
    // The text keeps the names and sizes it was given.
    edit->Document().SetSelection(0, 1);
    EXPECT_EQ(edit->Document().CharFormat(TRichDocument::scSelection).Face, "宋体");
    EXPECT_EQ(edit->Document().CharFormat(TRichDocument::scSelection).HeightTwips, 210);
    const std::string rtf = edit->Document().SaveRtf();
    EXPECT_NE(rtf.find("NoSuchFaceAnywhere"), std::string::npos);
    EXPECT_NE(rtf.find("\\fs21"), std::string::npos);
    EXPECT_EQ(rtf.find("Liberation"), std::string::npos);
}

TEST_F(RichEditPrinted, CtrlTabTypesATab) {
    TRichEditControl* edit = newEditor(300);
    edit->SetFocus();
    Application()->ProcessMessages();
    PressKey(*edit, VK_TAB, ShiftBit(ssCtrl));
    EXPECT_EQ(edit->Document().Text(), u"\t");
    PressKey(*edit, VK_TAB, ShiftBit(ssCtrl) | ShiftBit(ssAlt));
    EXPECT_EQ(edit->Document().Text(), u"\t");
}
