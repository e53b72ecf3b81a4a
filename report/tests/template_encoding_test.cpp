// Chinese strings in a template's 8-bit attributes: written as legacy bytes or, by an editor that
// took the file's UTF-8 declaration at its word, as UTF-8; either way they load as the text they
// are and a saved file reads back to the same text.

#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/text.h"
#include "report/band.h"
#include "report/options.h"
#include "report/report.h"
#include "report/tests/rc_doubles.h"
#include "report/tests/template_text.h"

namespace {

namespace fs = std::filesystem;

class EncodingTempDir {
public:
    EncodingTempDir() {
        static int n = 0;
        path_ = fs::temp_directory_path() /
                ("template_encoding_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::create_directories(path_);
    }
    ~EncodingTempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// What a template says in its 8-bit attributes; the memo text is UTF-8 in every template.
struct EncodingTexts {
    std::string name, author, line1, line2, font, condition;
};

const EncodingTexts kExamTexts{"超声检查费用清单", "超声科", "按检查医生分组",
                               "含小计与总计",     "宋体",   "检查医生"};

std::string EncodingTemplate(const EncodingTexts& t, bool legacyBytes) {
    auto s = [legacyBytes](const std::string& utf8) {
        return legacyBytes ? Utf8ToCodePage(utf8) : utf8;
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<TpgwReport ReportOptions.Author=\"" +
           s(t.author) + "\" ReportOptions.Description.Text=\"" + s(t.line1) + "&#13;&#10;" +
           s(t.line2) + "\" ReportOptions.Name=\"" + s(t.name) +
           "\">\r\n"
           "  <TpgwDataPage Name=\"Data\"/>\r\n"
           "  <TpgwReportPage Name=\"Page1\">\r\n"
           "    <TpgwGroupHeader Name=\"GroupHeader1\" Top=\"20\" Height=\"20\" Condition=\"" +
           s(t.condition) + "\" OutlineText=\"" + s(t.condition) +
           "\">\r\n"
           "      <TRcMemo Name=\"Memo1\" Width=\"100\" Height=\"18\" Font.Name=\"" +
           s(t.font) +
           "\" ParentFont=\"False\" Text=\"费用：[Sum]\"/>\r\n"
           "    </TpgwGroupHeader>\r\n"
           "  </TpgwReportPage>\r\n"
           "</TpgwReport>\r\n";
}

void ExpectEncodingTexts(TpgwReport& r, const EncodingTexts& t) {
    EXPECT_EQ(Lines(r.Errors()), std::vector<std::string>{});
    EXPECT_EQ(r.ReportOptions()->Name(), t.name);
    EXPECT_EQ(r.ReportOptions()->Author(), t.author);
    EXPECT_EQ(Lines(*r.ReportOptions()->Description()),
              (std::vector<std::string>{t.line1, t.line2}));
    auto* group = dynamic_cast<TpgwGroupHeader*>(r.FindObject("GroupHeader1"));
    auto* memo = dynamic_cast<TRcMemo*>(r.FindObject("Memo1"));
    ASSERT_TRUE(group && memo);
    EXPECT_EQ(group->Condition(), t.condition);
    EXPECT_EQ(group->OutlineText(), t.condition);
    EXPECT_EQ(memo->Font()->Name(), t.font);
    EXPECT_EQ(memo->text, u"费用：[Sum]");
}

class TemplateEncoding : public ::testing::Test {
protected:
    void SetUp() override { RegisterReportDoubles(); }
};

TEST_F(TemplateEncoding, ChineseAttributesSurviveOpenAndSaveAs) {
    for (bool legacyBytes : {true, false}) {
        SCOPED_TRACE(legacyBytes ? "legacy bytes" : "UTF-8");
        EncodingTempDir tmp;
        std::ofstream(tmp.File("in.pg3"), std::ios::binary)
            << EncodingTemplate(kExamTexts, legacyBytes);
        TpgwReport r(nullptr);
        ASSERT_TRUE(r.LoadFromFile(tmp.File("in.pg3")));
        ExpectEncodingTexts(r, kExamTexts);

        // Saved as the program always writes: legacy bytes, the very file a legacy template was.
        r.SaveToFile(tmp.File("out.pg3"));
        const std::string saved = ReadFile(tmp.File("out.pg3"));
        EXPECT_NE(saved.find("ReportOptions.Name=\"" + Utf8ToCodePage(kExamTexts.name) + "\""),
                  std::string::npos)
            << saved;
        TpgwReport back(nullptr);
        ASSERT_TRUE(back.LoadFromFile(tmp.File("out.pg3")));
        ExpectEncodingTexts(back, kExamTexts);
        back.SaveToFile(tmp.File("again.pg3"));
        EXPECT_EQ(ReadFile(tmp.File("again.pg3")), saved);
    }
}

TEST_F(TemplateEncoding, TextsSetInTheDesignerSurviveSaveAndLoad) {
    EncodingTempDir tmp;
    TpgwReport r(nullptr);
    LoadText(r, EncodingTemplate(EncodingTexts{"a", "b", "c", "d", "Arial", "e"}, false));
    r.ReportOptions()->SetName(kExamTexts.name);
    r.ReportOptions()->SetAuthor(kExamTexts.author);
    r.ReportOptions()->Description()->SetText(kExamTexts.line1 + "\r\n" + kExamTexts.line2);
    auto* group = dynamic_cast<TpgwGroupHeader*>(r.FindObject("GroupHeader1"));
    auto* memo = dynamic_cast<TRcMemo*>(r.FindObject("Memo1"));
    ASSERT_TRUE(group && memo);
    group->SetCondition(kExamTexts.condition);
    group->SetOutlineText(kExamTexts.condition);
    memo->Font()->SetName(kExamTexts.font);
    r.SaveToFile(tmp.File("set.pg3"));
    TpgwReport back(nullptr);
    ASSERT_TRUE(back.LoadFromFile(tmp.File("set.pg3")));
    ExpectEncodingTexts(back, kExamTexts);
}

// The file is written by one writer: its 8-bit strings are all legacy bytes or all UTF-8.
// Legacy bytes that happen to form UTF-8 keep their legacy meaning.
TEST_F(TemplateEncoding, LegacyBytesThatAlsoReadAsUtf8StayLegacy) {
    struct Case {
        const char* what;
        EncodingTexts texts;
    };
    // "医影" and "页位" are D2 BD D3 B0 and D2 B3 CE BB: two-byte UTF-8 sequences as well.
    const Case cases[] = {
        {"every string UTF-8 by chance", {"医影", "页位", "医", "影", "页位", "位"}},
        {"one string UTF-8 by chance",
         {"医影", "超声科", "按检查医生分组", "含小计与总计", "宋体", "检查医生"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpgwReport r(nullptr);
        LoadText(r, EncodingTemplate(c.texts, true));
        ExpectEncodingTexts(r, c.texts);
    }
}

// A file edited partly by hand mixes the two: each string reads as what it is. Which strings are
// legacy varies, from one to all but one; a legacy string that is UTF-8 by chance reads as
// legacy where the file holds legacy bytes elsewhere.
TEST_F(TemplateEncoding, AFileMixingLegacyAndUtf8StringsReadsEachAsWhatItIs) {
    struct Case {
        const char* what;
        std::vector<std::string> legacy; // the attribute values written as legacy bytes
        EncodingTexts texts = kExamTexts;
    };
    const Case cases[] = {
        {"the font name legacy", {"宋体"}},
        {"the font name legacy, 黑体",
         {"黑体"},
         {"超声检查费用清单", "超声科", "按检查医生分组", "含小计与总计", "黑体", "检查医生"}},
        {"the author legacy", {"超声科"}},
        {"all but the report name legacy",
         {"超声科", "按检查医生分组", "含小计与总计", "宋体", "检查医生"}},
        {"a legacy string UTF-8 by chance beside another legacy one",
         {"医影", "宋体"},
         {"超声检查费用清单", "医影", "按检查医生分组", "含小计与总计", "宋体", "检查医生"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = EncodingTemplate(c.texts, false);
        for (const std::string& value : c.legacy) {
            const std::string quoted = "\"" + value + "\"";
            for (std::size_t at = text.find(quoted); at != std::string::npos;
                 at = text.find(quoted, at + 1))
                text.replace(at, quoted.size(), "\"" + Utf8ToCodePage(value) + "\"");
        }
        TpgwReport r(nullptr);
        LoadText(r, text);
        ExpectEncodingTexts(r, c.texts);
    }
}

// Character references and the predefined entities read as the characters they name, in the
// memo's text and in the 8-bit attributes, in decimal and hexadecimal, beside legacy bytes or
// UTF-8 (what other XML writers produce for a template).
TEST_F(TemplateEncoding, CharacterReferencesReadAsTheCharactersTheyName) {
    enum Form { Decimal, HexLower, HexUpper, EveryOther };
    auto refer = [](const std::string& utf8, Form form) {
        std::string out;
        int n = 0;
        for (char16_t c : Utf8ToUtf16(utf8)) {
            char buffer[16];
            if (form == EveryOther && n++ % 2 == 0) {
                AppendUtf8(out, c);
                continue;
            }
            std::snprintf(buffer, sizeof buffer,
                          form == Decimal    ? "&#%u;"
                          : form == HexUpper ? "&#x%X;"
                                             : "&#x%x;",
                          static_cast<unsigned>(c));
            out += buffer;
        }
        return out;
    };
    for (bool legacyBytes : {true, false}) {
        for (Form form : {Decimal, HexLower, HexUpper, EveryOther}) {
            SCOPED_TRACE(std::string(legacyBytes ? "legacy bytes, form " : "UTF-8, form ") +
                         std::to_string(form));
            const EncodingTexts& t = kExamTexts;
            EncodingTexts referred{refer(t.name, form),  refer(t.author, form),
                                   refer(t.line1, form), refer(t.line2, form),
                                   refer(t.font, form),  refer(t.condition, form)};
            std::string text = EncodingTemplate(referred, legacyBytes);
            const std::string memo = "Text=\"费用：[Sum]\"";
            text.replace(text.find(memo), memo.size(),
                         "Text=\"" + refer("费用：", form) + "[Sum]\"");
            TpgwReport r(nullptr);
            LoadText(r, text);
            ExpectEncodingTexts(r, t);
        }
    }
    const std::string quoted = "it&apos;s &quot;A&quot; &amp; &lt;B&gt; it&#x27;s &#39;";
    for (bool legacyBytes : {true, false}) {
        std::string text = EncodingTemplate(kExamTexts, legacyBytes);
        const std::string author = "ReportOptions.Author=\"";
        const std::size_t at = text.find(author) + author.size();
        text.replace(at, text.find('"', at) - at, quoted);
        const std::string memo = "Text=\"费用：[Sum]\"";
        text.replace(text.find(memo), memo.size(), "Text=\"" + quoted + "\"");
        TpgwReport r(nullptr);
        LoadText(r, text);
        EXPECT_EQ(Lines(r.Errors()), std::vector<std::string>{});
        EXPECT_EQ(r.ReportOptions()->Author(), "it's \"A\" & <B> it's '");
        auto* memoView = dynamic_cast<TRcMemo*>(r.FindObject("Memo1"));
        ASSERT_TRUE(memoView);
        EXPECT_EQ(memoView->text, u"it's \"A\" & <B> it's '");
    }
}

} // namespace

namespace {

// A template as another XML writer may put it: each attribute rewritten by form.
std::string RewriteAttributes(
    const std::string& text,
    const std::function<std::string(const std::string&, const std::string&)>& form) {
    static const std::regex attribute(R"( ([A-Za-z][A-Za-z.]*)="([^"]*)\")");
    // The declaration's pseudo-attributes hold no references; they stay as written.
    const std::size_t body = text.find("?>") + 2;
    std::string out = text.substr(0, body);
    auto last = text.cbegin() + static_cast<std::ptrdiff_t>(body);
    for (std::sregex_iterator it(last, text.cend(), attribute), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        out += form((*it)[1].str(), (*it)[2].str());
        last = (*it)[0].second;
    }
    out.append(last, text.cend());
    return out;
}

// Every ASCII letter and digit of a value as a character reference, in turn decimal with
// leading zeros and hexadecimal.
std::string Referred(const std::string& value) {
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '&') { // a reference already
            const std::size_t semi = value.find(';', i);
            out.append(value, i, semi + 1 - i);
            i = semi;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
            continue;
        }
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, n++ % 2 ? "&#x%x;" : "&#000%d;", c);
        out += buffer;
    }
    return out;
}

} // namespace

// One template in every form XML allows for its attributes reads as the same report: single
// quotes, any white space between attributes and around "=", ">" and "/" in values, references
// with leading zeros and in numeric, enumerated and reference attributes.
TEST_F(TemplateEncoding, EveryAttributeFormXmlAllowsReadsTheSame) {
    const std::string plain =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<TpgwReport ReportOptions.Author=\"it's a &#34;test&#34; &#62; 1/2\" "
        "ReportOptions.CreateDate=\"46000.5\" ReportOptions.LastChange=\"46001.25\" "
        "ReportOptions.Description.Text=\"l1&#13;&#10;l2\">\r\n"
        "  <TpgwDataPage Name=\"Data\" Width=\"1000\"/>\r\n"
        "  <TpgwReportPage Name=\"Page1\" Orientation=\"poLandscape\">\r\n"
        "    <TpgwGroupHeader Name=\"GroupHeader1\" Top=\"20\" Height=\"20\" "
        "Condition=\"a > b\">\r\n"
        "      <TRcMemo Name=\"Memo1\" Left=\"10\" Top=\"2.5\" Width=\"100\" Height=\"18\" "
        "Font.Name=\"Arial\" Font.Style=\"1\" ParentFont=\"False\" Style=\"s/\" "
        "Text=\"[Sum] > 0 / &#60;x&#62; 'q' &#34;d&#34;\"/>\r\n"
        "    </TpgwGroupHeader>\r\n"
        "  </TpgwReportPage>\r\n"
        "</TpgwReport>\r\n";
    TpgwReport expected(nullptr);
    LoadText(expected, plain);
    ASSERT_EQ(Lines(expected.Errors()), std::vector<std::string>{});
    const std::string saved = SaveText(expected);
    ASSERT_NE(saved.find("Left=\"10\""), std::string::npos) << saved;

    using Form = std::function<std::string(const std::string&, const std::string&)>;
    auto quoted = [](const std::string& value) {
        std::string v = value;
        for (std::size_t at = v.find("&#34;"); at != std::string::npos; at = v.find("&#34;"))
            v.replace(at, 5, "\"");
        return v.find('\'') == std::string::npos ? "'" + v + "'" : "\"" + value + "\"";
    };
    const std::vector<std::pair<const char*, Form>> forms = {
        {"single quotes",
         [&](const std::string& n, const std::string& v) { return " " + n + "=" + quoted(v); }},
        {"tabs", [](const std::string& n,
                    const std::string& v) { return "\t" + n + "\t=\t\"" + v + "\""; }},
        {"line ends",
         [](const std::string& n, const std::string& v) { return "\r\n  " + n + "=\"" + v + "\""; }},
        {"LF and blanks",
         [](const std::string& n, const std::string& v) { return "\n " + n + " =\n\"" + v + "\""; }},
        {"references", [](const std::string& n,
                          const std::string& v) { return " " + n + "=\"" + Referred(v) + "\""; }},
        {"all at once", [&](const std::string& n, const std::string& v) {
             return "\n\t" + n + " = " + quoted(Referred(v));
         }},
    };
    for (const auto& [what, form] : forms) {
        SCOPED_TRACE(what);
        const std::string text = RewriteAttributes(plain, form);
        ASSERT_NE(text, plain);
        TpgwReport r(nullptr);
        LoadText(r, text);
        EXPECT_EQ(Lines(r.Errors()), std::vector<std::string>{}) << text;
        EXPECT_EQ(SaveText(r), saved) << text;
    }
}

// References are characters, not bytes: beside raw UTF-8 in 8-bit attributes they do not turn
// the file to legacy bytes, and beside legacy bytes they read as the characters they name.
TEST_F(TemplateEncoding, ReferencesBesideRawUtf8KeepItUtf8) {
    const std::string muller = "M\xC3\xBCller";
    auto read = [](const std::string& author, const std::string& name) {
        TpgwReport r(nullptr);
        LoadText(r, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TpgwReport "
                    "ReportOptions.Author=\"" +
                        author + "\" ReportOptions.Name=\"" + name +
                        "\">\r\n  <TpgwReportPage Name=\"Page1\"/>\r\n</TpgwReport>\r\n");
        return std::make_pair(r.ReportOptions()->Author(), r.ReportOptions()->Name());
    };
    EXPECT_EQ(read(muller + " &#20013;", "x"), std::make_pair(muller + " 中", std::string("x")));
    EXPECT_EQ(read(muller + " &#xfc;", "x"), std::make_pair(muller + " \xC3\xBC", std::string("x")));
    EXPECT_EQ(read(muller, "&#36229;&#22768;"), std::make_pair(muller, std::string("超声")));
    EXPECT_EQ(read("M&#252;ller \xC3\xBC", "&#65;"),
              std::make_pair(std::string("Müller ü"), std::string("A")));
    // Legacy bytes stay legacy bytes, references or not.
    const std::string legacy = Utf8ToCodePage("超声科");
    EXPECT_EQ(read(legacy + "&#20013;", muller),
              std::make_pair(std::string("超声科中"), std::string("M眉ller")));
    EXPECT_EQ(read(Utf8ToCodePage("医影"), "x"), std::make_pair(std::string("医影"), std::string("x")));
}

// A template holding a character XML excludes is refused with the reason; what the program saves
// never holds one, and reads back.
TEST_F(TemplateEncoding, CharactersXmlExcludesAreRefusedAndNeverSaved) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TpgwReport>\r\n"
                             "  <TpgwReportPage Name=\"Page1\">\r\n    <TRcMemo Name=\"Memo1\" ";
    const std::string tail = "/>\r\n  </TpgwReportPage>\r\n</TpgwReport>\r\n";
    for (const std::string& attributes :
         {std::string("Text=\"nul a&#0;b\""), std::string("Left=\"&#0;0\""),
          std::string("Style=\"&#xFFFF;\"")}) {
        SCOPED_TRACE(attributes);
        TpgwReport r(nullptr);
        LoadText(r, head + attributes + tail);
        const std::string errors = r.Errors().Text();
        EXPECT_NE(errors.find("Invalid file format\n"), std::string::npos) << errors;
        EXPECT_NE(errors.find("XML"), std::string::npos) << errors;
        EXPECT_EQ(r.FindObject("Memo1"), nullptr);
    }

    TpgwReport r(nullptr);
    LoadText(r, head + "Text=\"x\"" + tail);
    auto* memo = dynamic_cast<TRcMemo*>(r.FindObject("Memo1"));
    ASSERT_TRUE(memo);
    memo->text = std::u16string(u"nul a\0b\x01\tc\x1b", 12);
    memo->SetStyle(std::string("s\x02t\x1fu\tv", 8));
    r.ReportOptions()->SetAuthor("a\x0b\x0c" "b");
    const std::string saved = SaveText(r);
    for (char c : saved)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')
            << static_cast<int>(c);
    TpgwReport back(nullptr);
    LoadText(back, saved);
    EXPECT_EQ(Lines(back.Errors()), std::vector<std::string>{});
    auto* again = dynamic_cast<TRcMemo*>(back.FindObject("Memo1"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, u"nul ab\tc");
    EXPECT_EQ(again->Style(), "stu\tv");
    EXPECT_EQ(back.ReportOptions()->Author(), "ab");
}
