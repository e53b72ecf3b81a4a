// The markup reader's tag level: splitting tokens, FONT tags and the font states they restore,
// markup colours and the two process-wide stacks.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_markup.h"
#include "chart/canvas/vex_markup_p.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/font.h"

namespace {

struct MarkupLists {
    std::unique_ptr<TStringList> fontStates;
    std::unique_ptr<TStringList> styleTags;
};

MarkupLists& Lists() {
    static MarkupLists lists;
    return lists;
}

struct StyleWord {
    const char* word;
    TFontStyle style;
};
// The order the font state writes them in.
constexpr std::array<StyleWord, 4> kStyleWords{
    {{"BOLD", fsBold}, {"ITALIC", fsItalic}, {"UNDERLINE", fsUnderline}, {"STRIKE", fsStrikeOut}}};

// A state saved in bold italic reads "BOLD, ITALIC", so WEIGHT takes such a list as well as
// the single words a tag author writes; NORMAL adds nothing.
TFontStyles ParseWeight(const std::string& value) {
    TFontStyles styles;
    const std::string upper = UpperCase(Trim(value));
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = upper.find(',', start);
        const std::string word = Trim(std::string_view(upper).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        const auto it = std::find_if(kStyleWords.begin(), kStyleWords.end(),
                                     [&](const StyleWord& w) { return word == w.word; });
        if (it != kStyleWords.end())
            styles.Include(it->style);
        else if (word != "NORMAL")
            throw HtmlParserException("Unknown field in FONT WEIGHT=" + value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return styles;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string_view SplitMarkupToken(std::string_view& rest) {
    std::string_view token;
    const std::size_t open = rest.find('<');
    if (open == std::string_view::npos) {
        token = rest;
    } else if (open == 0) {
        const std::size_t close = rest.find('>');
        if (close == std::string_view::npos)
            throw HtmlParserException("Missing > at " + std::string(rest));
        token = rest.substr(0, close + 1);
    } else {
        token = rest.substr(0, open);
    }
    rest.remove_prefix(token.size());
    return token;
}

void ForEachMarkupAttribute(std::string_view body,
                            const std::function<void(const std::string&, std::string)>& visit) {
    std::vector<std::size_t> equals;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (body[i] == '=') equals.push_back(i);
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < equals.size(); ++i) {
        const std::size_t eq = equals[i];
        const std::string name = Trim(body.substr(nameStart, eq - nameStart));
        std::size_t valueEnd = body.size();
        if (i + 1 < equals.size()) {
            // The value ends at the last blank before the next name; blanks between that name
            // and its "=" do not count ("size = 2"). Without a blank the next name is empty.
            std::size_t nameEnd = equals[i + 1];
            while (nameEnd > eq + 1 && body[nameEnd - 1] == ' ')
                --nameEnd;
            const std::size_t blank = body.substr(0, nameEnd).find_last_of(' ');
            valueEnd = blank != std::string_view::npos && blank > eq ? blank : equals[i + 1];
        }
        std::string value = Trim(body.substr(eq + 1, valueEnd - eq - 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        visit(name, std::move(value));
        nameStart = valueEnd;
    }
}

int ClampMarkupFontSize(long long size) {
    return static_cast<int>(std::clamp<long long>(size, -kMaxMarkupFontSize, kMaxMarkupFontSize));
}

TColor MarkupColor(std::string_view value) {
    const std::string upper = UpperCase(Trim(value));
    struct Named {
        const char* name;
        TColor color;
    };
    static constexpr std::array<Named, 7> kNamed{{{"BLACK", 0},
                                                  {"RED", 255},
                                                  {"BLUE", 0xFF0000},
                                                  {"YELLOW", 0x00FFFF},
                                                  {"WHITE", 0xFFFFFF},
                                                  {"GREEN", 0x008000},
                                                  {"LIME", 0x00FF00}}};
    for (const Named& n : kNamed)
        if (upper == n.name) return n.color;
    if (upper.size() == 7 && upper[0] == '#' &&
        std::all_of(upper.begin() + 1, upper.end(), [](char c) { return HexDigit(c) >= 0; })) {
        const auto pair = [&](int at) {
            return HexDigit(upper[at]) * 16 + HexDigit(upper[at + 1]);
        };
        return RGB(pair(1), pair(3), pair(5));
    }
    return StringToColor(upper);
}

std::string MarkupFontState(const TFont& font) {
    std::string weight;
    for (const StyleWord& w : kStyleWords) {
        if (!font.Style().Contains(w.style)) continue;
        if (!weight.empty()) weight += ", ";
        weight += w.word;
    }
    if (weight.empty()) weight = "NORMAL";
    return "<FONT size=" + std::to_string(font.Size()) + " name=" + font.Name() +
           " color=" + std::to_string(font.Color()) + " weight=" + weight + ">";
}

void ApplyMarkupFontTag(TFont& font, std::string_view tag) {
    // "<FONT " and the closing ">" go; what is left are the attributes.
    std::string_view body = tag.substr(std::min<std::size_t>(6, tag.size()));
    if (!body.empty()) body.remove_suffix(1);
    ForEachMarkupAttribute(body, [&](const std::string& name, std::string value) {
        const std::string key = UpperCase(name);
        if (key == "NAME" || key == "FAMILY") {
            font.SetName(value);
        } else if (key == "SIZE") {
            const long long size = StrToInt(value);
            const bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
            font.SetSize(ClampMarkupFontSize(relative ? font.Size() + size : size));
        } else if (key == "COLOR") {
            font.SetColor(MarkupColor(value));
        } else if (key == "WEIGHT") {
            font.SetStyle(ParseWeight(value));
        } else {
            throw HtmlParserException("Unknown field in FONT: " + name);
        }
    });
}

TStringList* MarkupFontStates() {
    return Lists().fontStates.get();
}

TStringList* MarkupStyleTags() {
    return Lists().styleTags.get();
}

void InitializeMarkupLists() {
    MarkupLists& lists = Lists();
    if (!lists.fontStates) lists.fontStates = std::make_unique<TStringList>();
    if (!lists.styleTags) lists.styleTags = std::make_unique<TStringList>();
}

void FinalizeMarkupLists() {
    MarkupLists& lists = Lists();
    lists.fontStates.reset();
    lists.styleTags.reset();
}
