#include "designer/editors/syntax_highlight.h"

#include <algorithm>

#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "script/il_grammar.h"
#include "script/language_registry.h"
#include "script/parser.h"

namespace {

constexpr const char* kSqlKeywords[] = {
    "active",      "after",      "all",         "alter",     "and",         "any",
    "as",          "asc",        "ascending",   "at",        "auto",        "base_name",
    "before",      "begin",      "between",     "by",        "cache",       "call",
    "cast",        "check",      "column",      "commit",    "committed",   "computed",
    "conditional", "constraint", "containing",  "count",     "create",      "current",
    "cursor",      "database",   "debug",       "declare",   "default",     "delete",
    "desc",        "descending", "distinct",    "do",        "domain",      "drop",
    "else",        "end",        "entry_point", "escape",    "exception",   "execute",
    "exists",      "exit",       "external",    "extract",   "filter",      "for",
    "foreign",     "from",       "full",        "function",  "generator",   "grant",
    "group",       "having",     "if",          "in",        "inactive",    "index",
    "inner",       "insert",     "into",        "is",        "isolation",   "join",
    "key",         "left",       "level",       "like",      "merge",       "names",
    "no",          "not",        "null",        "of",        "on",          "only",
    "or",          "order",      "outer",       "parameter", "password",    "plan",
    "position",    "primary",    "privileges",  "procedure", "protected",   "read",
    "retain",      "returns",    "revoke",      "right",     "rollback",    "schema",
    "select",      "set",        "shadow",      "shared",    "snapshot",    "some",
    "suspend",     "table",      "then",        "to",        "transaction", "trigger",
    "uncommitted", "union",      "unique",      "update",    "user",        "using",
    "values",      "view",       "wait",        "when",      "where",       "while",
    "with",        "work",
};
static_assert(std::size(kSqlKeywords) == 128);

const TpgwTokenStyle kTokenStyles[] = {
    {clWindowText, false, false}, // 0: unused, plain
    {clWindowText, false, false}, // saPlain
    {clWindowText, false, false}, // 2: unused, plain
    {clNavy, false, true},        // saComment
    {clWindowText, true, false},  // saKeyword
    {clNavy, false, false},       // saNumber
    {clGreen, false, false},      // saString
};

// Counts characters as Utf8Length does: every byte that does not continue a sequence.
bool IsLeadByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

} // namespace

const TpgwTokenStyle& SyntaxTokenStyle(int attribute) {
    if (attribute < 0 || attribute >= static_cast<int>(std::size(kTokenStyles)))
        return kTokenStyles[saPlain];
    return kTokenStyles[attribute];
}

TpgwSyntaxHighlighter::TpgwSyntaxHighlighter() : lexer_(std::make_unique<TksParser>()) {}

TpgwSyntaxHighlighter::~TpgwSyntaxHighlighter() = default;

void TpgwSyntaxHighlighter::SetSyntax(std::string_view name) {
    syntax_ = std::string(name);
    lexer_->Reset();
    if (SameText(name, "SQL")) {
        for (const char* word : kSqlKeywords)
            lexer_->AddKeyword(word);
        lexer_->SetCommentLine1("--");
        lexer_->SetCommentLine2("");
        lexer_->SetCommentBlock1("/*,*/");
        lexer_->SetCommentBlock2("");
        lexer_->SetStringQuotes("\"");
        lexer_->SetHexSequence("0x");
    } else {
        std::shared_ptr<const TksGrammar> grammar;
        try {
            grammar = TksGrammar::ForText(GetLanguage(name));
        } catch (const Exception&) {
            // An unknown syntax highlights with no keywords.
        }
        if (grammar) {
            for (const auto& keyword : grammar->Keywords())
                lexer_->AddKeyword(keyword);
            for (const auto& [setting, text] : grammar->Settings()) {
                if (setting == "identchars")
                    lexer_->SetIdentChars(text);
                else if (setting == "commentline1")
                    lexer_->SetCommentLine1(text);
                else if (setting == "commentline2")
                    lexer_->SetCommentLine2(text);
                else if (setting == "commentblock1")
                    lexer_->SetCommentBlock1(text);
                else if (setting == "commentblock2")
                    lexer_->SetCommentBlock2(text);
                else if (setting == "stringquotes")
                    lexer_->SetStringQuotes(text);
                else if (setting == "hexsequence")
                    lexer_->SetHexSequence(text);
            }
        }
    }
    Clear();
}

void TpgwSyntaxHighlighter::Update(const std::vector<std::string>& lines, int lastVisibleLine) {
    Update(
        static_cast<int>(lines.size()),
        [&lines](int i) { return lines[static_cast<std::size_t>(i)]; }, lastVisibleLine);
}

void TpgwSyntaxHighlighter::Update(const TStrings& lines, int lastVisibleLine) {
    Update(
        lines.Count(), [&lines](int i) { return lines.Strings(i); }, lastVisibleLine);
}

void TpgwSyntaxHighlighter::Update(int lineCount, const std::function<std::string(int)>& lineAt,
                                   int lastVisibleLine) {
    if (static_cast<int>(cache_.size()) > lineCount)
        cache_.resize(static_cast<std::size_t>(std::max(lineCount, 0)));
    const int last = std::min(lastVisibleLine, lineCount - 1);
    const int cached = static_cast<int>(cache_.size());
    if (last < cached) return;

    // Resume at the last plain token: it cannot lie inside a comment or string, so lexing from
    // there sees every construct that reaches the new lines from its start.
    int resumeLine = 0, resumeByte = 0;
    for (int i = cached - 1; i >= 0; --i) {
        const std::string& bytes = cache_[static_cast<std::size_t>(i)].bytes;
        auto plain = bytes.rfind(static_cast<char>(saPlain));
        if (plain == std::string::npos) continue;
        while (plain > 0 && bytes[plain - 1] == static_cast<char>(saPlain))
            --plain;
        resumeLine = i;
        resumeByte = static_cast<int>(plain);
        break;
    }

    // The lexer gets the text from the resume line on; line starts map its positions back.
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(last - resumeLine + 1));
    std::vector<int> starts;
    starts.reserve(texts.capacity() + 1);
    std::string text;
    for (int i = resumeLine; i <= last; ++i) {
        texts.push_back(lineAt(i));
        starts.push_back(static_cast<int>(text.size()));
        // Every line ends in a line break, so a comment opener is never the text's last byte.
        text += texts.back();
        text += "\r\n";
    }
    starts.push_back(static_cast<int>(text.size()));
    for (int i = cached; i <= last; ++i)
        cache_.push_back({std::string(texts[static_cast<std::size_t>(i - resumeLine)].size(), '\0'),
                          std::string()});

    std::size_t cursor = 0;
    // Marks positions [from, to) (1-based) that are not classified yet; line breaks are skipped.
    auto mark = [&](int from, int to, std::uint8_t attribute) {
        for (int p = from - 1; p < to - 1; ++p) {
            while (p >= starts[cursor + 1])
                ++cursor;
            std::string& bytes = cache_[static_cast<std::size_t>(resumeLine) + cursor].bytes;
            const int column = p - starts[cursor];
            if (column < static_cast<int>(bytes.size()) &&
                bytes[static_cast<std::size_t>(column)] == '\0')
                bytes[static_cast<std::size_t>(column)] = static_cast<char>(attribute);
        }
    };

    TksParser& lexer = *lexer_;
    lexer.SetText(text);
    lexer.SetCurrentPos(resumeByte + 1);
    const int end = lexer.Size() + 1;
    while (lexer.Position() < end) {
        const int blankFrom = lexer.Position();
        lexer.SkipSpaces();
        const int start = lexer.Position();
        mark(blankFrom, start, saComment);
        if (start >= end) break;
        std::uint8_t attribute;
        std::string word = lexer.GetWord();
        if (!word.empty()) {
            attribute = lexer.IsKeyword(word) ? saKeyword : saPlain;
        } else if (!lexer.GetString().empty()) {
            attribute = saString;
        } else if (!lexer.GetNumber().empty()) {
            attribute = saNumber;
        } else {
            attribute = saPlain;
            lexer.SetPosition(start + 1);
        }
        if (lexer.Position() <= start) lexer.SetPosition(start + 1);
        mark(start, std::min(lexer.Position(), end), attribute);
    }

    for (int i = resumeLine; i <= last; ++i) {
        CachedLine& line = cache_[static_cast<std::size_t>(i)];
        const std::string& source = texts[static_cast<std::size_t>(i - resumeLine)];
        line.chars.clear();
        for (std::size_t b = 0; b < source.size(); ++b) {
            if (!IsLeadByte(source[b])) continue;
            const char attribute = b < line.bytes.size() ? line.bytes[b] : '\0';
            line.chars.push_back(attribute == '\0' ? static_cast<char>(saPlain) : attribute);
        }
    }
}

void TpgwSyntaxHighlighter::Invalidate(int firstChangedLine) {
    const int keep = std::max(firstChangedLine - 1, 0);
    if (keep < static_cast<int>(cache_.size())) cache_.resize(static_cast<std::size_t>(keep));
}

void TpgwSyntaxHighlighter::Clear() {
    cache_.clear();
}

std::string_view TpgwSyntaxHighlighter::LineAttributes(int line) const {
    if (line < 0 || line >= static_cast<int>(cache_.size())) return {};
    return cache_[static_cast<std::size_t>(line)].chars;
}

std::uint8_t TpgwSyntaxHighlighter::Attribute(int line, int charIndex) const {
    std::string_view chars = LineAttributes(line);
    if (charIndex < 0 || charIndex >= static_cast<int>(chars.size())) return saPlain;
    return static_cast<std::uint8_t>(chars[static_cast<std::size_t>(charIndex)]);
}
