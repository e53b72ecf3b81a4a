// The rich-edit control: its line list (one line a paragraph, loading with a retry in the other
// format, files by extension), the character and paragraph format objects in points, typing,
// undo levels, protected text, link clicks, plain-text mode, the clipboard and printing.

#include "objects/rich_edit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/printers.h"
#include "engine/tests/modal_steps.h"
#include "objects/tests/rich_edit_bytes.h"
#include "platform/core/component_stream.h"
#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/ole/ole_container.h"
#include "platform/print/recording_print_backend.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "testing/temp_dir.h"

namespace {

bool RichHas(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Save(TQvRichEdit& edit) {
    TMemoryStream stream;
    edit.Lines().SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<std::size_t>(stream.Size()));
}

std::vector<std::string> Lines(TQvRichEdit& edit) {
    std::vector<std::string> lines;
    for (int i = 0; i < edit.Lines().Count(); ++i)
        lines.push_back(edit.Lines().Strings(i));
    return lines;
}

TEST(RichEditLines, LinesAreParagraphsAndInsertingFollowsTheLastLine) {
    TQvRichEdit edit(nullptr);
    edit.SetText("one\r\ntwo");
    EXPECT_EQ(Lines(edit), (std::vector<std::string>{"one", "two"}));
    // Before an existing line: exactly one line more.
    edit.Lines().Insert(1, "between");
    EXPECT_EQ(Lines(edit), (std::vector<std::string>{"one", "between", "two"}));
    // Just past the end: appended after a last line with text; further out, nothing.
    edit.Lines().Insert(5, "too far");
    EXPECT_EQ(Lines(edit).size(), 3u);
    edit.Lines().Insert(3, "after");
    EXPECT_EQ(Lines(edit), (std::vector<std::string>{"one", "between", "two", "after"}));
    // ...and nothing after an empty last line.
    edit.SetText("only\r\n");
    const std::size_t before = Lines(edit).size();
    edit.Lines().Insert(static_cast<int>(before) + 1, "never");
    EXPECT_EQ(Lines(edit).size(), before);

    edit.Lines().SetStrings(0, "replaced");
    EXPECT_EQ(edit.Lines().Strings(0), "replaced");
    // A line is read up to 4096 characters.
    edit.SetText(std::string(5000, 'x'));
    EXPECT_EQ(edit.Lines().Strings(0).size(), 4096u);
}

TEST(RichEditLines, LinesGoIntoAnEmptyControl) {
    TStringList list;
    list.Add("first");
    list.Add("");
    list.Add("third");
    const std::vector<std::string> expected{"first", "", "third"};
    TQvRichEdit added(nullptr), assigned(nullptr), cleared(nullptr);
    for (int i = 0; i < list.Count(); ++i)
        added.Lines().Add(list.Strings(i));
    EXPECT_EQ(Lines(added), expected);
    assigned.SetLines(&list);
    EXPECT_EQ(Lines(assigned), expected);
    cleared.SetText("old\r\ntext");
    cleared.Lines().Assign(list);
    EXPECT_EQ(Lines(cleared), expected);
    EXPECT_EQ(cleared.Text(), "first\r\n\r\nthird\r\n");
}

TEST(RichEditLines, LoadingTriesTheOtherFormatAndFilesGoByExtension) {
    TQvRichEdit edit(nullptr);
    // Plain text through the default (rich) format: the RTF attempt fails, the text stays.
    LoadRichEdit(edit, "plain text\r\nsecond");
    EXPECT_EQ(Lines(edit), (std::vector<std::string>{"plain text", "second"}));
    LoadRichEdit(edit, "{\\rtf1\\ansi {\\b bold} text\\par}");
    EXPECT_EQ(edit.Lines().Strings(0), "bold text");
    EXPECT_TRUE(edit.SelAttributes().Style().Contains(fsBold));

    TempDir dir;
    const std::string rtf = "{\\rtf1\\ansi rich\\par}";
    TempDir::WriteAll(dir / "a.txt", rtf);
    TempDir::WriteAll(dir / "a.rtf", rtf);
    edit.SetStreamFormat(sfRichText);
    edit.Lines().LoadFromFile(dir / "a.txt");
    EXPECT_EQ(edit.Lines().Strings(0), rtf); // read as text whatever StreamFormat says
    edit.SetStreamFormat(sfPlainText);
    edit.Lines().LoadFromFile(dir / "a.rtf");
    EXPECT_EQ(edit.Lines().Strings(0), "rich");
    EXPECT_EQ(edit.StreamFormat(), sfPlainText);
}

TEST(RichEditLines, SelectionAndObjectModesOfSaving) {
    TQvRichEdit edit(nullptr);
    LoadRichEdit(edit, "{\\rtf1\\ansi first second"
                       "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw100\\objh100"
                       "{\\*\\objdata 0105}}\\par}");
    edit.SetSelStart(0);
    edit.SetSelLength(5);
    edit.SetStreamMode(1u << smSelection);
    edit.SetStreamFormat(sfPlainText);
    EXPECT_EQ(Save(edit), "first");
    edit.SetStreamFormat(sfRichText);
    edit.SetStreamMode(0);
    EXPECT_NE(Save(edit).find("\\object"), std::string::npos);
    edit.SetStreamMode(1u << smNoObjects);
    EXPECT_EQ(Save(edit).find("\\object"), std::string::npos);
}

TEST(RichEditLines, DeleteAndPutChangeOnlyLinesThatExist) {
    using L = std::vector<std::string>;
    struct Case {
        const char* what;
        bool put; // else Delete
        int index;
        L expected;
    };
    const Case cases[] = {
        {"delete the first", false, 0, L{"two", "three"}},
        {"delete a middle one", false, 1, L{"one", "three"}},
        {"delete the last, which has no next line", false, 2, L{"one", "two"}},
        {"delete before the start", false, -1, L{"one", "two", "three"}},
        {"delete past the end", false, 3, L{"one", "two", "three"}},
        {"put over the last", true, 2, L{"one", "two", "new"}},
        {"put before the start", true, -1, L{"one", "two", "three"}},
        {"put just past the end", true, 3, L{"one", "two", "three"}},
        {"put far past the end", true, 1000, L{"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQvRichEdit edit(nullptr);
        edit.SetText("one\r\ntwo\r\nthree");
        if (c.put)
            edit.Lines().SetStrings(c.index, "new");
        else
            edit.Lines().Delete(c.index);
        EXPECT_EQ(Lines(edit), c.expected);
    }
}

// Adding a list inserts line by line, moving the selection each time: OnSelectionChange is off
// meanwhile and back afterwards, also when an insertion raises.
TEST(RichEditLines, AddingAListLeavesOnSelectionChangeQuiet) {
    TQvRichEdit edit(nullptr);
    edit.SetText("first");
    int changes = 0;
    edit.OnSelectionChange = [&changes](TObject*) { ++changes; };
    TStringList more;
    more.Add("second");
    more.Add("third");
    // Through the base, as Assign and the property streams call it.
    TStrings& lines = edit.Lines();
    lines.AddStrings(more);
    EXPECT_EQ(Lines(edit), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(edit.OnSelectionChange);
    edit.SetSelStart(2);
    EXPECT_EQ(changes, 1) << "the handler is back";
}

// Plain RTF: the language-specific words (the \lang family and the per-script associated
// properties) are neither read nor written; everything else is as without it.
TEST(RichEditLines, PlainRtfLeavesOutLanguageSpecificWords) {
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deflang2052{\\fonttbl{\\f0 Arial;}}"
                            "\\lang2052\\f0\\fs20 a\\dbch\\ab\\afs40 \\'c4\\'e3"
                            "{\\*\\lumetrax\\bin2 \\ab}\\par}";
    TQvRichEdit edit(nullptr);
    edit.SetStreamFormat(sfRichText);
    const auto styleOfTheChineseCharacter = [&edit] {
        edit.SetSelStart(1);
        edit.SetSelLength(1);
        return std::make_pair(edit.SelAttributes().Style().Contains(fsBold),
                              edit.SelAttributes().Size());
    };
    LoadRichEdit(edit, rtf);
    EXPECT_EQ(edit.Lines().Strings(0), "a你");
    EXPECT_EQ(styleOfTheChineseCharacter(), std::make_pair(true, 20));
    EXPECT_TRUE(RichHas(Save(edit), "\\deflang2052"));

    edit.SetStreamMode(1u << smPlainRtf);
    LoadRichEdit(edit, rtf);
    EXPECT_EQ(edit.Lines().Strings(0), "a你");
    EXPECT_EQ(styleOfTheChineseCharacter(), std::make_pair(false, 10));
    const std::string saved = Save(edit);
    EXPECT_FALSE(RichHas(saved, "\\deflang")) << saved;
    EXPECT_FALSE(RichHas(saved, "\\lang")) << saved;
    EXPECT_TRUE(RichHas(saved, "\\fonttbl")) << saved;
    edit.SetStreamMode(0);
    LoadRichEdit(edit, saved);
    EXPECT_EQ(edit.Lines().Strings(0), "a你");
}

TEST(RichEditFormats, PointsIndentsTabsAndBullets) {
    TQvRichEdit edit(nullptr);
    edit.SetText("paragraph");
    edit.SelectAll();
    edit.SelAttributes().SetSize(14);
    edit.SelAttributes().SetName("宋体");
    edit.SelAttributes().SetColor(clRed);
    EXPECT_EQ(edit.SelAttributes().Size(), 14);
    EXPECT_EQ(edit.SelAttributes().Name(), "宋体");
    EXPECT_EQ(edit.SelAttributes().Color(), clRed);
    edit.SelAttributes().SetColor(clWindowText);
    EXPECT_EQ(edit.SelAttributes().Color(), clWindowText);

    TQvParaAttributes& para = edit.Paragraph();
    EXPECT_EQ(para.TabCount(), 0);
    para.SetTab(0, 36);
    EXPECT_EQ(para.TabCount(), 1);
    EXPECT_EQ(para.Tab(0), 36);
    para.SetLeftIndent(4);
    para.SetNumbering(nsBullet);
    EXPECT_EQ(para.LeftIndent(), 10);
    EXPECT_EQ(para.Numbering(), nsBullet);
    para.SetNumbering(nsNone);
    EXPECT_EQ(para.LeftIndent(), 0);
    para.SetFirstIndent(12);
    para.SetAlignment(taCenter);
    EXPECT_EQ(para.FirstIndent(), 12);
    EXPECT_EQ(para.Alignment(), taCenter);

    TFont font;
    font.SetName("Arial");
    font.SetSize(9);
    font.SetStyle({fsItalic});
    edit.SelAttributes().Assign(&font);
    TFont back;
    edit.SelAttributes().AssignTo(back);
    EXPECT_EQ(back.Name(), "Arial");
    EXPECT_EQ(back.Size(), 9);
    EXPECT_TRUE(back.Style().Contains(fsItalic));
}

// A font's pitch goes into the selection and comes back out with it, whichever it is.
TEST(RichEditFormats, FontPitchTravelsBothWays) {
    const std::pair<TFontPitchValue, TFontPitch> cases[] = {
        {kFontPitchFixed, fpFixed}, {kFontPitchVariable, fpVariable}, {kFontPitchDefault, fpDefault}};
    TQvRichEdit edit(nullptr);
    edit.SetText("abc");
    edit.SelectAll();
    for (const auto& [pitch, attribute] : cases) {
        SCOPED_TRACE(int(pitch));
        TFont font;
        font.SetName("Courier New");
        font.SetPitch(pitch);
        edit.SelAttributes().Assign(&font);
        EXPECT_EQ(edit.SelAttributes().Pitch(), attribute);
        TFont back;
        back.SetPitch(pitch == kFontPitchFixed ? kFontPitchVariable : kFontPitchFixed);
        edit.SelAttributes().AssignTo(back);
        EXPECT_EQ(back.Pitch(), pitch);
    }
}

// Attributes assign from their own kind and from a font; anything else is refused and changes
// nothing.
TEST(RichEditFormats, AttributesAssignFromTheirOwnKindAndAFont) {
    TQvRichEdit edit(nullptr);
    edit.SetText("one\r\ntwo");
    edit.DefAttributes().SetName("Arial");
    edit.DefAttributes().SetSize(16);
    edit.DefAttributes().SetStyle({fsItalic});
    edit.SelectAll();
    edit.SelAttributes().Assign(&edit.DefAttributes());
    EXPECT_EQ(edit.SelAttributes().Name(), "Arial");
    EXPECT_EQ(edit.SelAttributes().Size(), 16);
    EXPECT_TRUE(edit.SelAttributes().Style().Contains(fsItalic));

    TQvRichEdit other(nullptr);
    other.SetText("x");
    other.SelectAll();
    other.Paragraph().SetAlignment(taRightJustify);
    other.Paragraph().SetFirstIndent(18);
    other.Paragraph().SetTab(0, 48);
    edit.SetSelStart(0);
    edit.Paragraph().Assign(&other.Paragraph());
    EXPECT_EQ(edit.Paragraph().Alignment(), taRightJustify);
    EXPECT_EQ(edit.Paragraph().FirstIndent(), 18);
    EXPECT_EQ(edit.Paragraph().Tab(0), 48);

    TFont font;
    EXPECT_ANY_THROW(edit.Paragraph().Assign(&font));
    EXPECT_ANY_THROW(edit.SelAttributes().Assign(&other.Paragraph()));
    EXPECT_EQ(edit.Paragraph().Alignment(), taRightJustify);
    EXPECT_EQ(edit.SelAttributes().Name(), "Arial");
}

TEST(RichEditControl, TypingUndoLevelsAndTheTextLimit) {
    TQvRichEdit edit(nullptr);
    EXPECT_EQ(edit.TextLimit(), 0xFFFFFF);
    edit.SetSelText("ab");
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 0);
    edit.SetSelText("cd");
    EXPECT_EQ(edit.Text(), "abcd");
    EXPECT_TRUE(edit.Document().Undo());
    EXPECT_EQ(edit.Text(), "ab");
    EXPECT_TRUE(edit.Document().Undo());
    EXPECT_EQ(edit.Text(), "");

    // With one level, text replaced by the program cannot be undone.
    edit.SetUndoLimit(1);
    edit.SetSelText("x");
    EXPECT_FALSE(edit.Document().CanUndo());
}

TEST(RichEditControl, ProtectedTextNeedsAHandlerThatAllowsIt) {
    TQvRichEdit edit(nullptr);
    edit.SetText("locked");
    edit.SelectAll();
    TRichCharFormat lock;
    lock.Mask = TRichCharFormat::cfmProtected;
    lock.Protected = true;
    edit.Document().SetCharFormat(TRichDocument::scSelection, lock);
    edit.SelectAll();
    edit.SetSelText("changed");
    EXPECT_EQ(edit.Text(), "locked");

    int plain = 0, ex = 0;
    edit.OnProtectChange = [&](TObject*, int, int, bool& allow) {
        ++plain;
        allow = true;
    };
    edit.OnProtectChangeEx = [&](TObject*, unsigned, int start, int end, bool& allow) {
        ++ex;
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 6);
        allow = true;
    };
    edit.SelectAll();
    edit.SetSelText("changed");
    EXPECT_EQ(edit.Text(), "changed");
    EXPECT_EQ(ex, 1);
    EXPECT_EQ(plain, 0);
}

TEST(RichEditControl, ALinkClickNeedsPressAndReleaseOnTheSameLink) {
    TQvRichEdit edit(nullptr);
    edit.SetText("see http://a.example and http://b.example");
    std::vector<std::string> clicks;
    edit.OnURLClick = [&](TObject*, const std::string& url, TMouseButton button) {
        clicks.push_back(url + (button == mbLeft ? " left" : " right"));
    };
    const int a = 6, b = 30;
    edit.LinkMouse(mbLeft, true, a);
    edit.LinkMouse(mbLeft, false, a);
    edit.LinkMouse(mbLeft, true, a);
    edit.LinkMouse(mbLeft, false, b);
    edit.LinkMouse(mbRight, true, b);
    edit.LinkMouse(mbRight, false, b);
    EXPECT_EQ(clicks,
              (std::vector<std::string>{"http://a.example left", "http://b.example right"}));
}

TEST(RichEditControl, PlainTextModeKeepsTheTextAndDropsFormats) {
    TQvRichEdit edit(nullptr);
    LoadRichEdit(edit, "{\\rtf1\\ansi {\\b bold} plain\\par}");
    edit.SetPlainText(true);
    EXPECT_EQ(edit.Lines().Strings(0), "bold plain");
    edit.SetSelStart(0);
    edit.SetSelLength(4);
    EXPECT_FALSE(edit.SelAttributes().Style().Contains(fsBold));
    edit.SetPlainText(false);
    EXPECT_EQ(edit.Lines().Strings(0), "bold plain");
}

TEST(RichEditControl, ClipboardCarriesTextAndRtf) {
    TQvRichEdit source(nullptr), target(nullptr);
    LoadRichEdit(source, "{\\rtf1\\ansi\\ansicpg936 {\\b \\'c4\\'e3\\'ba\\'c3} world\\par}");
    source.SetSelStart(0);
    source.SetSelLength(2);
    source.CopyToClipboard();
    EXPECT_EQ(Clipboard().AsText(), "你好");
    EXPECT_TRUE(Clipboard().HasFormat("text/rtf"));
    target.PasteFromClipboard();
    EXPECT_EQ(target.Lines().Strings(0), "你好");
    target.SelectAll();
    EXPECT_TRUE(target.SelAttributes().Style().Contains(fsBold));
}

TEST(RichEditControl, APasteIsHeldToTheTextLimit) {
    struct Case {
        const char* what;
        int maxLength;
        const char* before;
        int selStart, selLength;
        const char* plain;
        const char* rtf; // none: plain text only
        const char* after;
        bool bold; // the pasted text kept the rich formatting
    };
    const Case cases[] = {
        {"fits exactly, rich", 6, "abc", 3, 0, "def", "{\\rtf1 {\\b def}}", "abcdef", true},
        {"cut, rich falls back to plain", 5, "abc", 3, 0, "def", "{\\rtf1 {\\b def}}", "abcde",
         false},
        {"the selection's room counts", 4, "abcd", 1, 2, "xyz", nullptr, "axyd", false},
        {"no room at all", 3, "abc", 1, 0, "xyz", nullptr, "abc", false},
        {"a CR LF is one character", 5, "ab", 2, 0, "c\r\nde", nullptr, "abc\r\nd", false},
        {"a pair is never cut", 4, "abc", 3, 0, "\xF0\x9F\x98\x80", nullptr, "abc", false},
        {"no limit", 0, "abc", 3, 0, "defgh", nullptr, "abcdefgh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQvRichEdit edit(nullptr);
        edit.SetText(c.before);
        edit.SetMaxLength(c.maxLength);
        edit.SetSelStart(c.selStart);
        edit.SetSelLength(c.selLength);
        if (c.rtf)
            Clipboard().SetData({{"text/plain", c.plain}, {"text/rtf", c.rtf}});
        else
            Clipboard().SetAsText(c.plain);
        edit.PasteFromClipboard();
        EXPECT_EQ(edit.Text(), c.after);
        edit.SetSelStart(static_cast<int>(std::string(c.before).size()));
        edit.SetSelLength(1);
        if (c.rtf) EXPECT_EQ(edit.SelAttributes().Style().Contains(fsBold), c.bold);
    }
}

// One recorded printer, "Office", current while the result lives.
TpgwScopedPrinters OnePrinter(TRecordingPrintBackend*& recorder) {
    auto backend = std::make_unique<TRecordingPrintBackend>();
    recorder = backend.get();
    TRecordedPrinterSetup setup;
    setup.Name = "Office";
    setup.Capabilities = StandardRecordedCapabilities();
    backend->AddPrinter(setup);
    return TpgwScopedPrinters{std::move(backend)};
}

TEST(RichEditControl, PrintingGoesPageByPageThroughThePrinterLayer) {
    TRecordingPrintBackend* recorder = nullptr;
    const TpgwScopedPrinters printers = OnePrinter(recorder);

    TQvRichEdit edit(nullptr);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    edit.SetText(text);
    edit.Print("Exam notes");
    ASSERT_EQ(recorder->Documents().size(), 1u);
    const TRecordedDocument& document = recorder->Documents()[0];
    EXPECT_EQ(document.Info.Title, "Exam notes");
    EXPECT_TRUE(document.Ended);
    EXPECT_GT(document.Pages.size(), 1u);
    std::string printed;
    for (const TRecordedPage& page : document.Pages)
        for (const TTextRecord& record : page.Recording.TextRecords())
            printed += Utf16ToUtf8(record.Text);
    EXPECT_NE(printed.find("Line 0"), std::string::npos);
    EXPECT_NE(printed.find("Line 199"), std::string::npos);
}

// A page rectangle (printer pixels) holds every printed line inside it, and a shorter one takes
// more pages for the same text; an empty one is the whole printable area.
TEST(RichEditControl, PrintingKeepsToThePageRectangle) {
    TRecordingPrintBackend* recorder = nullptr;
    const TpgwScopedPrinters printers = OnePrinter(recorder);
    const TPoint dpi = GetPrinters()->Printer()->DPI();
    ASSERT_GT(dpi.X, 0);

    TQvRichEdit edit(nullptr);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    edit.SetText(text);
    const TRect cases[] = {
        {}, {dpi.X, dpi.Y, dpi.X * 4, dpi.Y * 4}, {dpi.X * 2, dpi.Y / 2, dpi.X * 3, dpi.Y * 2}};
    std::vector<std::size_t> pageCounts;
    for (const TRect& r : cases) {
        SCOPED_TRACE(r.Top);
        edit.SetPageRect(r);
        recorder->Clear();
        edit.Print("Notes");
        ASSERT_EQ(recorder->Documents().size(), 1u);
        const TRecordedDocument& document = recorder->Documents()[0];
        pageCounts.push_back(document.Pages.size());
        std::string printed;
        for (const TRecordedPage& page : document.Pages)
            for (const TTextRecord& record : page.Recording.TextRecords()) {
                printed += Utf16ToUtf8(record.Text) + "\n";
                if (r.IsEmpty()) continue;
                EXPECT_GE(record.X, r.Left - 1) << Utf16ToUtf8(record.Text);
                EXPECT_GE(record.Y, r.Top - 1) << Utf16ToUtf8(record.Text);
                EXPECT_LE(record.Bounds.Bottom, r.Bottom + 1) << Utf16ToUtf8(record.Text);
            }
        EXPECT_NE(printed.find("Line 0"), std::string::npos);
        EXPECT_NE(printed.find("Line 39"), std::string::npos);
    }
    // The text fits one page whole, three inches of it take several, an inch and a half more.
    EXPECT_EQ(pageCounts[0], 1u);
    EXPECT_GT(pageCounts[1], 1u);
    EXPECT_GT(pageCounts[2], pageCounts[1]);
}

// The control asks for the height its text needs whenever an edit changes it, and only then;
// RequestResize asks at once. The rectangle is the formatting rectangle of the text.
TEST(RichEditControl, ResizeRequestFollowsTheTextsHeight) {
    TQvRichEdit edit(nullptr);
    std::vector<TRect> asked;
    edit.OnResizeRequest = [&](TObject* sender, const TRect& r) {
        EXPECT_EQ(sender, &edit);
        asked.push_back(r);
    };
    edit.SetText("one line");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Left, 0);
    EXPECT_EQ(asked[0].Top, 0);
    EXPECT_EQ(asked[0].Right, edit.ClientWidth());
    const int oneLine = asked[0].Height();
    EXPECT_GT(oneLine, 0);
    edit.SetSelStart(3);
    edit.SetSelText("x"); // the same one line
    EXPECT_EQ(asked.size(), 1u);
    edit.SetText("one\r\ntwo\r\nthree");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_GT(asked[1].Height(), 2 * oneLine);
    edit.SetSelStart(0);
    edit.SetSelText("zero\r\n"); // an edit that adds a line
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_GT(asked[2].Height(), asked[1].Height());
    // A narrower control wraps a long line: it asks for more height.
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "word ";
    edit.SetText(text);
    const int wide = asked.back().Height();
    edit.SetBounds(0, 0, 60, 89);
    edit.RequestResize();
    EXPECT_GT(asked.back().Height(), wide);
    EXPECT_EQ(asked.back().Right, edit.ClientWidth());
    const std::size_t count = asked.size();
    edit.RequestResize(); // asked, so told, even unchanged
    EXPECT_EQ(asked.size(), count + 1);
}

} // namespace

namespace {

TEST(RichEditObjects, ASelectedObjectKeepsItsBytesAndSaysItCannotBeOpened) {
    TQvRichEdit edit(nullptr);
    const std::string group =
        "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw100\\objh100{\\*\\objdata 0105}}";
    LoadRichEdit(edit, "{\\rtf1\\ansi before " + group + " after\\par}");
    edit.SetSelStart(7);
    edit.SetSelLength(1);
    EXPECT_EQ(edit.SelectedObjectClass(), "Paint.Picture");
    TPopupMenu* menu = edit.ObjectPopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->Items()->Items(1)->Caption(),
              "Paint.Picture (cannot be opened on this system)");
    EXPECT_FALSE(menu->Items()->Items(1)->Enabled());

    // With a menu of its own: the own items, a separator, the properties and the notice, made
    // anew each time.
    TPopupMenu own(nullptr);
    auto* copy = new TMenuItem(nullptr);
    copy->SetCaption("Copy");
    own.Items()->Add(copy);
    edit.SetPopupMenu(&own);
    edit.ObjectPopupMenu();
    EXPECT_EQ(edit.ObjectPopupMenu()->Items()->Count(), 4);
    edit.SetSelLength(0);
    EXPECT_EQ(edit.ObjectPopupMenu()->Items()->Count(), 1);
    edit.SetPopupMenu(nullptr);

    // The object's bytes come back as they were; deleting it removes them.
    EXPECT_NE(Save(edit).find(group), std::string::npos);
    edit.SetSelStart(7);
    edit.SetSelLength(1);
    edit.SetSelText("");
    EXPECT_EQ(Save(edit).find("\\object"), std::string::npos);
}

} // namespace

namespace {

// An object group whose data is an embedded object stream around the given native data.
std::string ObjectGroup(const std::string& cls, const std::vector<std::uint8_t>& native,
                        const std::string& result = "") {
    std::vector<std::uint8_t> s;
    auto u32 = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(0x0501);
    u32(2);
    u32(static_cast<std::uint32_t>(cls.size() + 1));
    s.insert(s.end(), cls.begin(), cls.end());
    s.push_back(0);
    u32(0);
    u32(0);
    u32(static_cast<std::uint32_t>(native.size()));
    s.insert(s.end(), native.begin(), native.end());
    std::string hex;
    for (std::uint8_t b : s) {
        static const char* digits = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return "{\\object\\objemb" + (cls.empty() ? "" : "{\\*\\objclass " + cls + "}") +
           "\\objw2000\\objh3000{\\*\\objdata " + hex + "}" + result + "}";
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The height the whole text takes when laid out 6 inches wide.
int LaidOutHeight(TQvRichEdit& edit) {
    TRichFormatRange range;
    range.Rect = {0, 0, 1440 * 6, 1440 * 20};
    return edit.Document().FormatRange(range).BottomTwips;
}

void SelectObject(TQvRichEdit& edit) {
    edit.SetSelStart(2);
    edit.SetSelLength(1);
}

TEST(RichEditObjects, PropertiesNameTheStoredTypeAndTheLocationFromTheTitle) {
    const std::vector<std::uint8_t> drawing =
        ReadBytes(std::string(LUMETRA_SOURCE_DIR) + "/platform/ole/tests/testdata/dib.cfb");
    ASSERT_FALSE(drawing.empty());
    const struct {
        std::string group;
        std::string type;
    } types[] = {
        // The user type its own document gives, over the class the group names.
        {ObjectGroup("Lumetra.Drawing.1", drawing), "Lumetra Drawing"},
        // A document that is not one, or none at all: the class, else a plain word.
        {ObjectGroup("Paint.Picture", {0xD0, 0xCF, 0x11, 0xE0, 1, 2, 3}), "Paint.Picture"},
        {"{\\object\\objemb{\\*\\objclass Paint.Picture}{\\*\\objdata 0105}}", "Paint.Picture"},
        {ObjectGroup("", {}), "Object"},
    };
    Application()->SetTitle("Lumetra");
    for (const auto& c : types) {
        TQvRichEdit edit(nullptr);
        LoadRichEdit(edit, "{\\rtf1\\ansi a " + c.group + " b\\par}");
        TQvCustomRichEdit::TObjectProperties props;
        SelectObject(edit);
        ASSERT_TRUE(edit.SelectedObjectProperties(props)) << c.group;
        EXPECT_EQ(props.Type, c.type);
        EXPECT_EQ(props.Location, "Lumetra");
        EXPECT_FALSE(props.AsIcon);
        edit.SetTitle("Exam 12");
        ASSERT_TRUE(edit.SelectedObjectProperties(props));
        EXPECT_EQ(props.Location, "Exam 12 - Lumetra");
        edit.SetTitle("  ");
        ASSERT_TRUE(edit.SelectedObjectProperties(props));
        EXPECT_EQ(props.Location, "Lumetra");
        // Text, or more than the object, is not one object.
        edit.SetSelLength(2);
        EXPECT_FALSE(edit.SelectedObjectProperties(props));
    }
}

TEST(RichEditObjects, TheIconViewChangesTheObjectsSizeAndIsKeptWithTheText) {
    TQvRichEdit edit(nullptr);
    LoadRichEdit(edit, "{\\rtf1\\ansi a " + ObjectGroup("Paint.Picture", {}) + " b\\par}");
    const int asContent = LaidOutHeight(edit);
    EXPECT_GE(asContent, 3000);
    SelectObject(edit);
    ASSERT_TRUE(edit.SetSelectedObjectAsIcon(true));
    EXPECT_TRUE(edit.Modified());
    EXPECT_LT(LaidOutHeight(edit), 1500);

    // Saved and read again, it is still an icon; back to content gives the first size again.
    const std::string saved = Save(edit);
    TQvRichEdit again(nullptr);
    LoadRichEdit(again, saved);
    SelectObject(again);
    TQvCustomRichEdit::TObjectProperties props;
    ASSERT_TRUE(again.SelectedObjectProperties(props));
    EXPECT_TRUE(props.AsIcon);
    ASSERT_TRUE(again.SetSelectedObjectAsIcon(false));
    EXPECT_EQ(LaidOutHeight(again), asContent);
    EXPECT_EQ(Save(again).find("objdrawaspect"), std::string::npos);
}

TEST(RichEditObjects, ThePropertiesDialogSwitchesTheViewOnlyWithOk) {
    TQvRichEdit edit(nullptr);
    LoadRichEdit(edit, "{\\rtf1\\ansi a " + ObjectGroup("Paint.Picture", {}) + " b\\par}");
    edit.SetTitle("Exam 7");
    SelectObject(edit);
    auto runDialog = [&](const char* button, std::string* caption, std::string* location) {
        Application()->QueueCall([=] {
            for (TCustomForm* form : Screen().Forms()) {
                if (form->Name() != "RichObjectPropertiesDlg" || !form->Visible()) continue;
                *caption = form->Caption();
                *location = static_cast<TLabel*>(form->FindComponent("LocationValue"))->Caption();
                static_cast<TRadioButton*>(form->FindComponent("IconRB"))->SetChecked(true);
                static_cast<TButton*>(form->FindComponent(button))->Click();
            }
        });
        return edit.ShowObjectProperties();
    };
    std::string caption, location;
    EXPECT_FALSE(runDialog("CancelB", &caption, &location));
    EXPECT_EQ(caption, "Paint.Picture Properties");
    EXPECT_EQ(location, "Exam 7 - " + Application()->Title());
    TQvCustomRichEdit::TObjectProperties props;
    ASSERT_TRUE(edit.SelectedObjectProperties(props));
    EXPECT_FALSE(props.AsIcon);
    EXPECT_TRUE(runDialog("OkB", &caption, &location));
    ASSERT_TRUE(edit.SelectedObjectProperties(props));
    EXPECT_TRUE(props.AsIcon);

    // The object's menu offers the dialog.
    TPopupMenu* menu = edit.ObjectPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), "Paint.Picture Properties");
    EXPECT_TRUE(menu->Items()->Items(0)->Enabled());
}

namespace {

// A linked object's group: its stream names the class, the file and the item; autoLink chooses
// automatic updating.
std::string LinkedGroup(bool autoLink, const std::string& file, const std::string& item) {
    std::vector<std::uint8_t> s;
    auto u32 = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto name = [&](const std::string& text) {
        u32(static_cast<std::uint32_t>(text.size() + 1));
        s.insert(s.end(), text.begin(), text.end());
        s.push_back(0);
    };
    u32(0x0501);
    u32(1);
    name("Excel.Sheet.8");
    name(file);
    name(item);
    std::string hex;
    for (std::uint8_t b : s) {
        static const char* digits = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return std::string("{\\object") + (autoLink ? "\\objautlink" : "\\objlink") +
           "{\\*\\objclass Excel.Sheet.8}\\objw2000\\objh3000{\\*\\objdata " + hex + "}}";
}

} // namespace

// A linked object's properties show its source and how it updates; what needs the object's
// server says it is not available here, and breaking the link is not offered.
TEST(RichEditObjects, ALinkedObjectsPropertiesShowTheLink) {
    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter& boxes = *recorder;
    TScopedReporter scope(std::move(recorder));
    struct Case {
        std::string group;
        bool linked;
        std::string source, update;
    };
    const Case cases[] = {
        {LinkedGroup(true, "D:\\beds.xls", "Sheet1!R1C1:R4C3"), true,
         "D:\\beds.xls!Sheet1!R1C1:R4C3", "Automatic"},
        {LinkedGroup(false, "/srv/wards.xls", ""), true, "/srv/wards.xls", "Manual"},
        {ObjectGroup("Paint.Picture", {}), false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TQvRichEdit edit(nullptr);
        LoadRichEdit(edit, "{\\rtf1\\ansi a " + c.group + " b\\par}");
        SelectObject(edit);
        TQvCustomRichEdit::TObjectProperties props;
        ASSERT_TRUE(edit.SelectedObjectProperties(props));
        EXPECT_EQ(props.Linked, c.linked);
        EXPECT_EQ(props.LinkSource, c.source);
        std::string source = "-", update = "-";
        bool breakEnabled = true;
        boxes.Boxes.clear();
        Application()->QueueCall([&] {
            for (TCustomForm* form : Screen().Forms()) {
                if (form->Name() != "RichObjectPropertiesDlg" || !form->Visible()) continue;
                if (auto* l = dynamic_cast<TLabel*>(form->FindComponent("LinkSourceValue")))
                    source = l->Caption();
                if (auto* l = dynamic_cast<TLabel*>(form->FindComponent("UpdateValue")))
                    update = l->Caption();
                if (auto* b = dynamic_cast<TButton*>(form->FindComponent("BreakLinkB")))
                    breakEnabled = b->Enabled();
                if (auto* b = dynamic_cast<TButton*>(form->FindComponent("UpdateNowB"))) b->Click();
                static_cast<TButton*>(form->FindComponent("CancelB"))->Click();
            }
        });
        EXPECT_FALSE(edit.ShowObjectProperties());
        EXPECT_EQ(source, c.linked ? c.source : "-");
        EXPECT_EQ(update, c.linked ? c.update : "-");
        EXPECT_EQ(breakEnabled, !c.linked);
        ASSERT_EQ(boxes.Boxes.size(), c.linked ? 1u : 0u);
        if (c.linked) {
            EXPECT_EQ(boxes.Boxes[0].Text, kOleNotAvailable);
            EXPECT_EQ(boxes.Boxes[0].Caption, "Link Properties");
        }
    }
}

TEST(RichEditObjects, ADoubleClickOnAnObjectSaysItCannotBeOpened) {
    auto recorder = std::make_unique<TRecordingReporter>();
    TRecordingReporter& boxes = *recorder;
    TScopedReporter scope(std::move(recorder));
    for (bool allowInPlace : {true, false}) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 520, 320);
        auto* edit = new TQvRichEdit(&form);
        edit->SetBounds(0, 0, 500, 300);
        edit->SetAllowInPlace(allowInPlace);
        LoadRichEdit(*edit, "{\\rtf1\\ansi word " + ObjectGroup("Paint.Picture", {}) + " b\\par}");
        edit->SetParent(&form);
        form.Show();
        // The object (position 5) is 2000 by 3000 twips: find its middle on the line.
        int left = -1, right = -1;
        for (int x = 0; x < edit->Width(); ++x) {
            const int at = edit->CharFromPoint(x, 150);
            if (at == 5 && left < 0) left = x;
            if (at == 6 && right < 0) right = x;
        }
        ASSERT_GT(right, left + 40) << "the object stands on the line";
        boxes.Boxes.clear();
        MouseDoubleClick(*edit, (left + right) / 2, 150);
        EXPECT_EQ(edit->SelStart(), 5);
        EXPECT_EQ(edit->SelLength(), 1);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, kOleNotAvailable);
        // Text answers a double click by selecting a word, quietly.
        MouseDoubleClick(*edit, left - 20, 150);
        EXPECT_EQ(edit->SelText(), "word");
        EXPECT_EQ(boxes.Boxes.size(), 1u);
    }
}

TEST(RichEditObjects, WithoutAllowObjectsLoadedObjectsBecomeTheirPictures) {
    const std::string withPicture = ObjectGroup(
        "Paint.Picture", {},
        "{\\result{\\pict\\dibitmap0\\picw1\\pich1\\picwgoal300\\pichgoal300 "
        "28000000010000000100000001001800000000000400000000000000000000000000000000000000"
        "ffffff00}}");
    const std::string bare = ObjectGroup("Other.Thing", {});
    const std::string rtf = "{\\rtf1\\ansi a " + withPicture + " b " + bare + " c\\par}";
    for (bool allow : {true, false}) {
        TQvRichEdit edit(nullptr);
        edit.SetAllowObjects(allow);
        LoadRichEdit(edit, rtf);
        const std::string saved = Save(edit);
        EXPECT_EQ(RichHas(saved, "\\object"), allow);
        EXPECT_TRUE(RichHas(saved, "\\pict")) << allow;
        // The picture stands where the object stood; an object with nothing to show is gone.
        EXPECT_EQ(edit.Text(),
                  allow ? "a \xEF\xBF\xBC b \xEF\xBF\xBC c\r\n" : "a \xEF\xBF\xBC b  c\r\n");
        SelectObject(edit);
        EXPECT_EQ(edit.SelectedObjectClass().empty(), !allow);
    }
}

} // namespace

namespace {

TEST(RichEditEvents, TheControlsEventsArePublished) {
    TQvRichEdit edit(nullptr);
    for (const char* name :
         {"OnChange", "OnProtectChange", "OnProtectChangeEx", "OnResizeRequest", "OnSaveClipboard",
          "OnSelectionChange", "OnTextNotFound", "OnURLClick", "OnCloseFindDialog"}) {
        const TPropInfo* info = GetPropInfo(edit, name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Kind(), TTypeKind::tkMethod) << name;
    }
    // Set through the table, the handler is the one the control calls.
    std::string clicked;
    SetMethodProp(edit, *GetPropInfo(edit, "OnURLClick"),
                  TRichEditURLClickEvent(
                      [&](TObject*, const std::string& url, TMouseButton) { clicked = url; }));
    LoadRichEdit(edit, "{\\rtf1\\ansi see www.example.org now\\par}");
    edit.LinkMouse(mbLeft, true, 6);
    edit.LinkMouse(mbLeft, false, 6);
    EXPECT_EQ(clicked, "www.example.org");
}

} // namespace

namespace {

// A descendant with a find dialog reports its closing through the control's hook.
class FindingRichEdit : public TQvRichEdit {
public:
    using TQvRichEdit::TQvRichEdit;
    void FindDialogClosed(TFindDialog* dialog) { DoCloseFindDialog(dialog); }
};

TEST(RichEditEvents, ClosingAFindDialogReachesTheHandlerSetByName) {
    FindingRichEdit edit(nullptr);
    TObject* sender = nullptr;
    TFindDialog* closed = nullptr;
    SetMethodProp(edit, *GetPropInfo(edit, "OnCloseFindDialog"),
                  TRichEditFindCloseEvent([&](TObject* s, TFindDialog* d) {
                      sender = s;
                      closed = d;
                  }));
    auto* dialog = reinterpret_cast<TFindDialog*>(&edit); // only passed along, never used
    edit.FindDialogClosed(dialog);
    EXPECT_EQ(sender, &edit);
    EXPECT_EQ(closed, dialog);
}

TEST(RichEditProperties, StreamFormatAndModeSetByNameGovernSaving) {
    TQvRichEdit edit(nullptr);
    LoadRichEdit(edit, "{\\rtf1\\ansi {\\b first} line\\par second\\par}");
    const TPropInfo& format = *GetPropInfo(edit, "StreamFormat");
    const TPropInfo& mode = *GetPropInfo(edit, "StreamMode");
    EXPECT_EQ(GetEnumProp(edit, format), "sfDefault");
    EXPECT_EQ(GetSetProp(edit, mode, true), "[]");
    EXPECT_TRUE(RichHas(Save(edit), "{\\rtf1"));

    SetEnumProp(edit, format, "sfPlainText");
    EXPECT_EQ(Save(edit), "first line\r\nsecond\r\n");
    SetSetProp(edit, mode, "[smSelection]");
    edit.SetSelStart(6);
    edit.SetSelLength(4);
    EXPECT_EQ(Save(edit), "line");
    // Loading follows them too: plain text into the selection.
    TMemoryStream in;
    in.Write("LINE", 4);
    in.SetPosition(0);
    edit.Lines().LoadFromStream(in);
    EXPECT_EQ(edit.Text(), "first LINE\r\nsecond\r\n");
}

TEST(RichEditProperties, PublishedStateSurvivesTheComponentStream) {
    RegisterRichEditClasses();
    TQvRichEdit source(nullptr);
    source.SetName("Notes");
    source.Lines().SetText("one\rtwo");
    for (const auto& [name, value] :
         {std::pair{"StreamFormat", "sfPlainText"}, std::pair{"StreamMode", "[smUnicode]"},
          std::pair{"LangOptions", "[rlAutoKeyboard,rlAutoFont]"}}) {
        const TPropInfo& info = *GetPropInfo(source, name);
        if (info.PropType().Kind() == TTypeKind::tkSet)
            SetSetProp(source, info, value);
        else
            SetEnumProp(source, info, value);
    }
    source.SetSelectionBar(false);
    source.SetWordSelection(false);
    TMemoryStream stream;
    WriteComponentToStream(stream, source);
    stream.SetPosition(0);
    TQvRichEdit target(nullptr);
    ReadComponentFromStream(stream, &target);
    EXPECT_EQ(target.StreamFormat(), sfPlainText);
    EXPECT_EQ(target.StreamMode(), 1u << smUnicode);
    EXPECT_EQ(target.LangOptions(), (1u << rlAutoKeyboard) | (1u << rlAutoFont));
    EXPECT_FALSE(target.SelectionBar());
    EXPECT_FALSE(target.WordSelection());
    EXPECT_EQ(Lines(target), (std::vector<std::string>{"one", "two"}));
    // Defaults are not written.
    TQvRichEdit plain(nullptr);
    TMemoryStream plainStream;
    WriteComponentToStream(plainStream, plain);
    plainStream.SetPosition(0);
    const std::string text = ComponentTreeToText(ComponentBinaryToTree(plainStream));
    for (const char* name : {"StreamFormat", "StreamMode", "LangOptions", "SelectionBar"})
        EXPECT_FALSE(RichHas(text, name)) << text;
}

// The first point of the control's first line over a position, or -1.
int XOf(TQvRichEdit& edit, int position) {
    for (int x = 0; x < edit.Width(); ++x)
        if (edit.CharFromPoint(x, 8) == position) return x + 1;
    return -1;
}

TEST(RichEditProperties, SelectionBarAndWordSelectionShapeMouseSelection) {
    struct Case {
        bool bar, words;
        int selStart, selLength; // after a drag from inside "alpha" into "gamma"
    };
    const Case cases[] = {{true, true, 0, 16}, {false, false, 2, 11}};
    int textX[2] = {};
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 420, 200);
        auto* edit = new TQvRichEdit(&form);
        edit->SetBounds(0, 0, 400, 150);
        edit->Lines().SetText("alpha beta gamma delta");
        SetOrdProp(*edit, *GetPropInfo(*edit, "SelectionBar"), c.bar);
        SetOrdProp(*edit, *GetPropInfo(*edit, "WordSelection"), c.words);
        edit->SetParent(&form);
        form.Show();
        textX[c.bar] = XOf(*edit, 1);
        const int from = XOf(*edit, 2), to = XOf(*edit, 13);
        ASSERT_GT(from, 0);
        MousePress(*edit, from, 8);
        MouseMoveTo(*edit, to, 8);
        MouseRelease(*edit, to, 8);
        EXPECT_EQ(edit->SelStart(), c.selStart) << c.words;
        EXPECT_EQ(edit->SelLength(), c.selLength) << c.words;
    }
    // The bar stands left of the text.
    EXPECT_EQ(textX[1] - textX[0], TRichEditControl::SelectionBarWidth);
}

} // namespace
