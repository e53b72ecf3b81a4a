#pragma once
// The code editor's highlighting: a lexer set up for SQL or a script language's grammar, and a
// cache of token attributes per line that is filled up to the last visible line before each
// paint. Lines are UTF-8; the lexer works on bytes and the cache hands out one attribute per
// character (code point), so the widget can map characters to cells.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"

class TStrings;
class TksParser;

enum TpgwSyntaxAttribute : std::uint8_t {
    saPlain = 1,
    saComment = 3, // comments and blank space
    saKeyword = 4,
    saNumber = 5,
    saString = 6,
};

// How the widget draws one attribute; the font name and size follow the editor font.
struct TpgwTokenStyle {
    TColor Color;
    bool Bold;
    bool Italic;
};

// The style of an attribute; anything unknown draws as plain text.
const TpgwTokenStyle& SyntaxTokenStyle(int attribute);

class TpgwSyntaxHighlighter {
public:
    TpgwSyntaxHighlighter();
    ~TpgwSyntaxHighlighter();
    TpgwSyntaxHighlighter(const TpgwSyntaxHighlighter&) = delete;
    TpgwSyntaxHighlighter& operator=(const TpgwSyntaxHighlighter&) = delete;

    // "SQL" in any case takes the fixed SQL words; a registered script language takes its
    // grammar's keywords and lexer settings; anything else has no keywords. Drops the cache.
    void SetSyntax(std::string_view name);
    const std::string& Syntax() const { return syntax_; }
    const TksParser& Lexer() const { return *lexer_; }

    // Classifies the lines not yet cached up to lastVisibleLine (0-based, clamped to the text).
    void Update(const std::vector<std::string>& lines, int lastVisibleLine);
    void Update(const TStrings& lines, int lastVisibleLine);
    void Update(int lineCount, const std::function<std::string(int)>& lineAt, int lastVisibleLine);

    // An edit starting at firstChangedLine (0-based) drops the cache from the line above it.
    void Invalidate(int firstChangedLine);
    void Clear();

    int CachedLineCount() const { return static_cast<int>(cache_.size()); }
    // One attribute per character of the line; empty when the line is not cached.
    std::string_view LineAttributes(int line) const;
    // The attribute of a character (0-based); plain outside the cached text.
    std::uint8_t Attribute(int line, int charIndex) const;

private:
    struct CachedLine {
        std::string bytes; // per byte of the line; 0 = not classified yet
        std::string chars; // per character, taken from each character's first byte
    };

    std::unique_ptr<TksParser> lexer_;
    std::string syntax_;
    std::vector<CachedLine> cache_;
};
