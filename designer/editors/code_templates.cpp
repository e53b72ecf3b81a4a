#include "designer/editors/code_templates.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "report/resources.h"
#include "script/il_parser.h"
#include "script/parser.h"

namespace {

// A template text never holds its own key, so a key missing from the resources (which come
// back as the key itself) reads as no template.
std::string ResourceText(std::string_view name) {
    std::string text = GetResources().GetText(name);
    return SameText(text, name) ? std::string() : text;
}

struct Token {
    std::string Text;
    int Line = 0;
    int Column = 0; // bytes from the start of the line
    bool Word = false;
};

// The language's lexer as the script engine sets it up. A language with a template but no
// grammar of its own gets the template's comment markers.
std::unique_ptr<TksParser> MakeLexer(std::string_view language) {
    auto lexer = std::make_unique<TksParser>();
    try {
        TksCompileContext context;
        TksILParser parser(context);
        parser.LoadGrammar(language);
        *lexer = parser.Lexer();
    } catch (const Exception&) {
        lexer->Reset();
        const std::string open = GetTemplateValue(language, "openquote");
        const std::string close = GetTemplateValue(language, "closequote");
        lexer->SetCommentBlock1(open.empty() || close.empty() ? std::string() : open + "," + close);
        lexer->SetCommentBlock2("");
    }
    return lexer;
}

// The code tokens of the text: words and symbols outside comments, strings and numbers.
std::vector<Token> Tokenize(TksParser& lexer, std::string_view text) {
    std::vector<int> lineStarts{1};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lineStarts.push_back(static_cast<int>(i) + 2);
    auto place = [&](Token& t, int position) {
        auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), position);
        t.Line = static_cast<int>(it - lineStarts.begin()) - 1;
        t.Column = position - lineStarts[static_cast<std::size_t>(t.Line)];
    };
    std::vector<Token> tokens;
    lexer.SetText(text);
    for (;;) {
        lexer.SkipSpaces();
        const int start = lexer.Position();
        if (start > lexer.Size()) break;
        std::string word = lexer.GetWord();
        if (!word.empty()) {
            Token t{std::move(word), 0, 0, true};
            place(t, start);
            tokens.push_back(std::move(t));
            continue;
        }
        lexer.SetPosition(start);
        if (!lexer.GetNumber().empty()) continue;
        lexer.SetPosition(start);
        if (!lexer.GetString().empty()) continue;
        lexer.SetPosition(start);
        std::string symbol = lexer.GetChar();
        if (!symbol.empty()) {
            Token t{std::move(symbol), 0, 0, false};
            place(t, start);
            tokens.push_back(std::move(t));
            continue;
        }
        // A control or non-ASCII byte the lexer has no token for.
        lexer.SetPosition(start + 1);
    }
    return tokens;
}

std::string JoinLines(const TStrings& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0) text += '\n';
        text += lines.Strings(i);
    }
    return text;
}

// A script read through its language's lexer.
struct Script {
    std::unique_ptr<TksParser> Lexer;
    std::vector<Token> Tokens;

    Script(const TStrings& lines, std::string_view language)
        : Lexer(MakeLexer(language)), Tokens(Tokenize(*Lexer, JoinLines(lines))) {}

    std::vector<Token> Split(std::string_view text) { return Tokenize(*Lexer, text); }

    // The lines that begin, in their first column, with the procedure keyword as a word of
    // code (a header inside a comment has no code token there).
    std::vector<int> HeaderLines(std::string_view proc) const {
        std::vector<int> result;
        int lastLine = -1;
        for (const Token& t : Tokens) {
            if (t.Line == lastLine) continue;
            lastLine = t.Line;
            if (t.Column == 0 && t.Word && SameText(t.Text, proc)) result.push_back(t.Line);
        }
        return result;
    }
};

bool SameToken(const Token& a, const Token& b) {
    return a.Word == b.Word && SameText(a.Text, b.Text);
}

} // namespace

void RegisterCodeTemplates() {
    TpgwResources& res = GetResources();
    res.AddText("PascalScript", "proc=\"procedure\" begin=\"begin\" end=\"end;\" lastend=\"end.\" "
                                "openquote=\"{\" closequote=\"}\"");
    res.AddText("C++Script", "proc=\"void\" begin=\"{\" end=\"}\" lastend=\"}\" "
                             "openquote=\"/*\" closequote=\"*/\"");
    res.AddText("BasicScript", "proc=\"sub\" begin=\"\" end=\"end sub\" lastend=\"\" "
                               "openquote=\"/\\\" closequote=\"/\\\"");
    res.AddText("JScript", "proc=\"function\" begin=\"{\" end=\"}\" lastend=\"\" "
                           "openquote=\"/*\" closequote=\"*/\"");

    const struct {
        const char* type;
        const char* pascal;
        const char* cpp;
        const char* basic;
        const char* js;
    } events[] = {
        {"TpgwNotifyEvent", "(Sender: TpgwComponent);", "(TpgwComponent Sender)", "(Sender)",
         "(Sender)"},
        {"TpgwCloseQueryEvent", "(Sender: TpgwComponent; var CanClose: Boolean);",
         "(TpgwComponent Sender, bool &CanClose)", "(Sender, byref CanClose)",
         "(Sender, &CanClose)"},
        {"TpgwKeyEvent", "(Sender: TpgwComponent; var Key: Word; Shift: Integer);",
         "(TpgwComponent Sender, word &Key, int Shift)", "(Sender, byref Key, Shift)",
         "(Sender, &Key, Shift)"},
        {"TpgwKeyPressEvent", "(Sender: TpgwComponent; var Key: Char);",
         "(TpgwComponent Sender, char &Key)", "(Sender, byref Key)", "(Sender, &Key)"},
        {"TpgwMouseEvent",
         "(Sender: TpgwComponent; Button: TMouseButton; Shift: Integer; X, Y: Integer);",
         "(TpgwComponent Sender, TMouseButton Button, int Shift, int X, int Y)",
         "(Sender, Button, Shift, X, Y)", "(Sender, Button, Shift, X, Y)"},
        {"TpgwMouseMoveEvent", "(Sender: TpgwComponent; Shift: Integer; X, Y: Integer);",
         "(TpgwComponent Sender, int Shift, int X, int Y)", "(Sender, Shift, X, Y)",
         "(Sender, Shift, X, Y)"},
        {"TpgwPreviewClickEvent",
         "(Sender: TpgwView; Button: TMouseButton; Shift: Integer; var Modified: Boolean);",
         "(TpgwView Sender, TMouseButton Button, int Shift, bool &Modified)",
         "(Sender, Button, Shift, byref Modified)", "(Sender, Button, Shift, &Modified)"},
        {"TpgwRunDialogsEvent", "(var Result: Boolean);", "(bool &Result)", "(byref Result)",
         "(&Result)"},
    };
    for (const auto& e : events)
        res.AddText(e.type, std::string("PascalScript=") + e.pascal + "\r\nC++Script=" + e.cpp +
                                "\r\nBasicScript=" + e.basic + "\r\nJScript=" + e.js);
}

std::string GetTemplateValue(std::string_view language, std::string_view key) {
    const std::string text = ResourceText(language);
    if (text.empty() || key.empty()) return {};
    const std::string upper = UpperCase(text);
    const std::size_t at = upper.find(UpperCase(key) + "=\"");
    // Only the first occurrence counts, and only as a whole key: "end" must not be read out of
    // "lastend" (the templates list "end" first for that).
    if (at == std::string::npos || (at > 0 && text[at - 1] != ' ')) return {};
    const std::size_t from = at + key.size() + 2;
    const std::size_t to = text.find('"', from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string GetEventParams(std::string_view eventType, std::string_view language) {
    const std::string text = ResourceText(eventType);
    if (text.empty() || language.empty()) return {};
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Strings(i);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), language))
            return line.substr(eq + 1);
    }
    return {};
}

void ListCompatibleProcedures(const TStrings& lines, std::string_view language,
                              std::string_view eventType, TStrings& list) {
    list.Clear();
    const std::string proc = GetTemplateValue(language, "proc");
    const std::string params = Trim(GetEventParams(eventType, language));
    if (proc.empty() || params.empty()) return;
    Script script(lines, language);
    for (int index : script.HeaderLines(proc)) {
        const std::string header = lines.Strings(index).substr(proc.size());
        const std::size_t paren = header.find('(');
        if (paren == std::string::npos) continue;
        const std::string name = Trim(std::string_view(header).substr(0, paren));
        const std::string rest = Trim(std::string_view(header).substr(paren)).substr(0, 255);
        if (!name.empty() && SameText(rest, params)) list.Add(name);
    }
}

int FindProcedureLine(const TStrings& lines, std::string_view language, std::string_view name) {
    const std::string proc = GetTemplateValue(language, "proc");
    if (proc.empty() || name.empty()) return -1;
    const std::string header = UpperCase(proc + " " + std::string(name) + "(");
    Script script(lines, language);
    for (int index : script.HeaderLines(proc))
        if (UpperCase(lines.Strings(index)).starts_with(header)) return index;
    return -1;
}

int FindMainBlockLine(const TStrings& lines, std::string_view language) {
    if (GetTemplateValue(language, "proc").empty()) return -1;
    const std::string lastEnd = GetTemplateValue(language, "lastend");
    if (lastEnd.empty()) return lines.Count() - 1;

    Script script(lines, language);
    const std::vector<Token> closing = script.Split(lastEnd);
    const std::vector<Token> ends = script.Split(GetTemplateValue(language, "end"));
    const std::vector<Token> begins = script.Split(GetTemplateValue(language, "begin"));
    if (closing.empty() || ends.empty() || begins.empty()) return -1;
    const Token& end = ends.front();
    const Token& begin = begins.front();
    // Pascal's case and try blocks also close with "end".
    const bool pascalBlocks = begin.Word && SameText(begin.Text, "begin");

    const auto& tokens = script.Tokens;
    auto closesAt = [&](std::size_t k) {
        if (k + closing.size() > tokens.size()) return false;
        for (std::size_t j = 0; j < closing.size(); ++j)
            if (!SameToken(tokens[k + j], closing[j])) return false;
        return true;
    };
    std::size_t k = tokens.size();
    while (k > 0 && !closesAt(k - 1))
        --k;
    if (k == 0) return -1;

    int depth = 1;
    for (std::size_t j = k - 1; j > 0; --j) {
        const Token& t = tokens[j - 1];
        if (SameToken(t, end)) {
            ++depth;
        } else if (SameToken(t, begin) || (pascalBlocks && t.Word &&
                                           (SameText(t.Text, "case") || SameText(t.Text, "try")))) {
            if (--depth == 0) return t.Line;
        }
    }
    return -1;
}

int InsertProcedure(TStrings& lines, std::string_view language, std::string_view eventType,
                    std::string_view name) {
    const int at = FindMainBlockLine(lines, language);
    if (at < 0) return -1;
    const std::string header = GetTemplateValue(language, "proc") + " " + std::string(name) +
                               GetEventParams(eventType, language);
    const std::string body[] = {header, GetTemplateValue(language, "begin"), "",
                                GetTemplateValue(language, "end"), ""};
    for (int i = 0; i < 5; ++i)
        lines.Insert(at + i, body[i]);
    return at + 3;
}

void MakeDefaultScript(TStrings& lines, std::string_view language) {
    if (GetTemplateValue(language, "proc").empty()) return;
    const std::string lastEnd = GetTemplateValue(language, "lastend");
    lines.Clear();
    if (lastEnd.empty()) return;
    lines.Add(GetTemplateValue(language, "begin"));
    lines.Add("");
    lines.Add(lastEnd);
}
