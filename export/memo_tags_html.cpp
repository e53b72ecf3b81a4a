#include "export/memo_tags_html.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/html_tags.h"
#include "platform/core/text.h"
#include "report/utils.h"

namespace {

enum class Element { Bold, Italic, Underline, StrikeOut, Sub, Sup, NoWrap, Font };

struct Open {
    Element kind;
    TColor color = clBlack; // Font only

    bool operator==(const Open&) const = default;
};

// The memo's tag state. Its tags switch state on and off without nesting, so the elements are
// derived from the state rather than from the tags.
struct State {
    bool bold = false, italic = false, underline = false, strikeOut = false, noWrap = false;
    std::optional<Element> script;
    std::optional<TColor> color; // none: the memo's own colour

    void apply(const TpgwMemoTag& tag) {
        using E = TpgwMemoTagEffect;
        switch (tag.Effect) {
        case E::Bold:
        case E::NoBold:
            bold = tag.Effect == E::Bold;
            break;
        case E::Italic:
        case E::NoItalic:
            italic = tag.Effect == E::Italic;
            break;
        case E::Underline:
        case E::NoUnderline:
            underline = tag.Effect == E::Underline;
            break;
        case E::StrikeOut:
        case E::NoStrikeOut:
            strikeOut = tag.Effect == E::StrikeOut;
            break;
        case E::Sub:
            script = Element::Sub;
            break;
        case E::Sup:
            script = Element::Sup;
            break;
        case E::EndSubSup:
            script.reset();
            break;
        case E::NoWrap:
        case E::EndNoWrap:
            noWrap = tag.Effect == E::NoWrap;
            break;
        case E::Font:
            color = tag.Color;
            break;
        case E::EndFont:
            color.reset();
            break;
        }
    }

    std::vector<Open> elements() const {
        std::vector<Open> e;
        if (bold) e.push_back({Element::Bold});
        if (italic) e.push_back({Element::Italic});
        if (underline) e.push_back({Element::Underline});
        if (strikeOut) e.push_back({Element::StrikeOut});
        if (script) e.push_back({*script});
        if (noWrap) e.push_back({Element::NoWrap});
        if (color) e.push_back({Element::Font, *color});
        return e;
    }
};

std::string openTag(const Open& o) {
    switch (o.kind) {
    case Element::Bold:
        return "<b>";
    case Element::Italic:
        return "<i>";
    case Element::Underline:
        return "<u>";
    case Element::StrikeOut:
        return "<strike>";
    case Element::Sub:
        return "<sub>";
    case Element::Sup:
        return "<sup>";
    case Element::NoWrap:
        return "<span style=\"white-space: nowrap\">";
    case Element::Font:
        return "<font color=\"" + ColorToHexRGB(o.color) + "\">";
    }
    return {};
}

const char* closeTag(Element kind) {
    switch (kind) {
    case Element::Bold:
        return "</b>";
    case Element::Italic:
        return "</i>";
    case Element::Underline:
        return "</u>";
    case Element::StrikeOut:
        return "</strike>";
    case Element::Sub:
        return "</sub>";
    case Element::Sup:
        return "</sup>";
    case Element::NoWrap:
        return "</span>";
    case Element::Font:
        return "</font>";
    }
    return "";
}

class Writer {
public:
    void tag(const TpgwMemoTag& t) { state_.apply(t); }

    void lineBreak() { out_ += "<br>"; }

    // Text goes out in the elements of the state it was reached in.
    void text(std::u16string_view units) {
        if (units.empty()) return;
        reconcile();
        for (char16_t c : units) {
            const char* entity = c == u'&'   ? "&amp;"
                                 : c == u'<' ? "&lt;"
                                 : c == u'>' ? "&gt;"
                                 : c == u'"' ? "&quot;"
                                             : nullptr;
            if (!entity) {
                pending_ += c;
                continue;
            }
            flush();
            out_ += entity;
        }
        flush();
    }

    std::string finish() {
        while (!open_.empty()) {
            out_ += closeTag(open_.back().kind);
            open_.pop_back();
        }
        return std::move(out_);
    }

private:
    void flush() {
        out_ += Utf16ToUtf8(pending_);
        pending_.clear();
    }

    // Closes the open elements from the first one the state no longer wants, opens again those
    // above it that it still wants, then the new ones: the result always nests.
    void reconcile() {
        const std::vector<Open> wanted = state_.elements();
        const auto isWanted = [&](const Open& o) {
            return std::find(wanted.begin(), wanted.end(), o) != wanted.end();
        };
        const auto keep = static_cast<std::size_t>(
            std::find_if_not(open_.begin(), open_.end(), isWanted) - open_.begin());
        std::vector<Open> reopen;
        while (open_.size() > keep) {
            const Open o = open_.back();
            open_.pop_back();
            out_ += closeTag(o.kind);
            if (isWanted(o)) reopen.insert(reopen.begin(), o);
        }
        for (const Open& o : reopen)
            push(o);
        for (const Open& o : wanted)
            if (std::find(open_.begin(), open_.end(), o) == open_.end()) push(o);
    }

    void push(const Open& o) {
        out_ += openTag(o);
        open_.push_back(o);
    }

    State state_;
    std::vector<Open> open_;
    std::string out_;
    std::u16string pending_;
};

} // namespace

std::string MemoTagsToHtml(std::string_view text) {
    const std::u16string source = Utf8ToUtf16(text);
    const std::u16string_view all(source);
    Writer w;
    std::size_t lineStart = 0;
    while (true) {
        const std::size_t lineEnd = std::min(all.find(u"\r\n", lineStart), all.size());
        // The memo reads its tags line by line: a font tag left open takes the rest of its line
        // and no more.
        const std::u16string_view line = all.substr(lineStart, lineEnd - lineStart);
        std::size_t i = 0, textStart = 0;
        const auto textUpTo = [&](std::size_t end) {
            w.text(line.substr(textStart, end - textStart));
        };
        while (i < line.size()) {
            if (line[i] == u'\n') {
                textUpTo(i);
                textStart = ++i;
            } else if (const auto tag = MatchMemoTag(line, i)) {
                textUpTo(i);
                w.tag(*tag);
                textStart = i += tag->Length;
            } else {
                ++i;
            }
        }
        textUpTo(line.size());
        if (lineEnd == all.size()) break;
        w.lineBreak();
        lineStart = lineEnd + 2;
    }
    return w.finish();
}
