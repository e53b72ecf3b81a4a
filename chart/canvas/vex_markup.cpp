// The markup reader: one pass over a chart text that moves a pen position along, changes the
// canvas font as tags say and draws (or only measures) text runs, rules and pictures.

#include "chart/canvas/vex_markup.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_markup_p.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/pen.h"

namespace {

constexpr TColor kRuleColor = 8421504; // grey
constexpr int kRuleLength = 100;
constexpr int kPlaceholderSize = 40;
constexpr int kHeadingSizes[] = {48, 36, 24, 18, 12, 8};

TMarkupPictureLoader& PictureLoader() {
    static TMarkupPictureLoader loader;
    return loader;
}

// Pen positions stay in range whatever sizes a text asks for.
int Advance(int position, long long by) {
    return static_cast<int>(std::clamp<long long>(position + by, INT_MIN / 2, INT_MAX / 2));
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

void SetLines(TStringList& list, const std::vector<std::string>& lines) {
    list.Clear();
    for (const std::string& line : lines)
        list.Add(line);
}

TStringList& RequireList(TStringList* list) {
    if (!list) throw EInvalidOperation("markup text needs the chart canvas module started");
    return *list;
}

class TMarkupReader {
public:
    TMarkupReader(TVexCanvas& canvas, int x, int y, bool display)
        : canvas_(canvas), x_(x), y_(y), leftMargin_(x), display_(display),
          fontStates_(RequireList(MarkupFontStates())), styleTags_(RequireList(MarkupStyleTags())) {
        lineHeight_ = canvas_.FontHeight();
    }

    TSize Read(std::string_view text) {
        while (!text.empty())
            ReadMarkupToken(SplitMarkupToken(text));
        return extent_;
    }

    void ReadMarkupToken(std::string_view token);

private:
    TFont& Font() { return canvas_.Font(); }
    void SetSize(long long size) { Font().SetSize(ClampMarkupFontSize(size)); }
    void SetStyle(TFontStyle style, bool on);

    void PushFontState() {
        fontStates_.Add(MarkupFontState(Font()));
        pushes_ = true;
    }
    void PopFontState();
    bool ReadTag(const std::string& upper, std::string_view token);
    void TextRun(std::string_view token);
    void Picture(std::string_view token);
    void Placeholder(int width, int height);

    TVexCanvas& canvas_;
    int x_;
    int y_;
    int leftMargin_;
    int lineHeight_ = 0;
    bool centred_ = false;
    bool display_;
    TSize extent_{0, 0};
    bool lastPushed_ = false;
    bool pushes_ = false;
    TStringList& fontStates_;
    TStringList& styleTags_;
};

void TMarkupReader::SetStyle(TFontStyle style, bool on) {
    TFontStyles styles = Font().Style();
    if (on)
        styles.Include(style);
    else
        styles.Exclude(style);
    Font().SetStyle(styles);
}

void TMarkupReader::PopFontState() {
    std::string state;
    if (const int count = fontStates_.Count()) {
        state = fontStates_.Strings(count - 1);
        fontStates_.Delete(count - 1);
    }
    ApplyMarkupFontTag(Font(), state);
}

void TMarkupReader::ReadMarkupToken(std::string_view token) {
    pushes_ = false;
    if (StartsWith(token, "\r\n")) {
        y_ = Advance(y_, canvas_.FontHeight());
        x_ = leftMargin_;
        lineHeight_ = 0;
        token.remove_prefix(2);
        if (token.empty()) return;
    }
    const std::string upper = UpperCase(token);
    if (!ReadTag(upper, token)) {
        TextRun(token);
        return;
    }
    lastPushed_ = pushes_;
}

// Applies a tag; false when the token is a text run.
bool TMarkupReader::ReadTag(const std::string& upper, std::string_view token) {
    struct StyleTag {
        const char* open;
        const char* close;
        TFontStyle style;
    };
    static constexpr StyleTag kStyleTags[] = {
        {"<B>", "</B>", fsBold},           {"<BOLD>", "</BOLD>", fsBold},
        {"<STRONG>", "</STRONG>", fsBold}, {"<I>", "</I>", fsItalic},
        {"<U>", "</U>", fsUnderline},      {"<STRIKE>", "</STRIKE>", fsStrikeOut}};

    if (upper == "<BR>" || upper == "<P>") {
        x_ = leftMargin_;
        lineHeight_ = 0;
    } else if (upper == "<BIG>" || upper == "<SMALL>") {
        PushFontState();
        SetSize(Font().Size() + (upper == "<BIG>" ? 2 : -2));
    } else if (upper == "<SUB>") {
        PushFontState();
        SetSize(Font().Size() / 2);
        y_ = Advance(y_, canvas_.FontHeight());
    } else if (upper == "</SUB>") {
        PopFontState();
        y_ = Advance(y_, -canvas_.FontHeight());
    } else if (upper == "<SUPER>") {
        PushFontState();
        SetSize(Font().Size() / 2);
        y_ = Advance(y_, -(canvas_.FontHeight() / 2));
    } else if (upper == "</SUPER>") {
        PopFontState();
        y_ = Advance(y_, canvas_.FontHeight() / 2);
    } else if (upper.size() == 4 && StartsWith(upper, "<H") && upper[2] >= '1' && upper[2] <= '6' &&
               upper[3] == '>') {
        PushFontState();
        SetSize(kHeadingSizes[upper[2] - '1']);
    } else if (upper == "<PRE>") {
        PushFontState();
        ApplyMarkupFontTag(Font(), "<FONT NAME=\"COURIER NEW\">");
    } else if (upper == "</PRE>" || StartsWith(upper, "</FONT")) {
        PopFontState();
    } else if (upper == "<CENTER>" || upper == "</CENTER>") {
        centred_ = upper == "<CENTER>";
    } else if (StartsWith(upper, "<FONT ")) {
        PushFontState();
        ApplyMarkupFontTag(Font(), token);
    } else if (upper == "</>") {
        if (lastPushed_) {
            PopFontState();
        } else if (const int count = styleTags_.Count()) {
            const std::string open = styleTags_.Strings(count - 1);
            styleTags_.Delete(count - 1);
            for (const StyleTag& tag : kStyleTags)
                if (open == tag.open) SetStyle(tag.style, false);
        }
    } else if (upper == "<HR>") {
        x_ = leftMargin_;
        if (display_) {
            TPen& pen = canvas_.Pen();
            pen.SetStyle(psSolid);
            pen.SetWidth(1);
            pen.SetColor(kRuleColor);
            canvas_.HorizontalLine(x_, x_ + kRuleLength, y_);
        }
        y_ = Advance(y_, canvas_.FontHeight());
    } else if (StartsWith(upper, "<IMG ")) {
        Picture(token);
    } else {
        for (const StyleTag& tag : kStyleTags) {
            if (upper == tag.open) {
                SetStyle(tag.style, true);
                styleTags_.Add(upper);
                return true;
            }
            if (upper == tag.close) {
                SetStyle(tag.style, false);
                return true;
            }
        }
        return false;
    }
    return true;
}

void TMarkupReader::TextRun(std::string_view token) {
    std::string run(token);
    run = ReplaceAll(std::move(run), "&lt;", "<");
    run = ReplaceAll(std::move(run), "&gt;", ">");
    run = ReplaceAll(std::move(run), "&amp;", "&");
    run = ReplaceAll(std::move(run), "&quot;", "\"");
    const bool lineEnd = run.size() >= 2 && run.compare(run.size() - 2, 2, "\r\n") == 0;
    if (lineEnd) run.resize(run.size() - 2);

    if (!run.empty()) {
        const int w = canvas_.TextWidth(run);
        if (centred_) {
            const TRect& bounds = canvas_.Bounds();
            x_ = (bounds.Left + bounds.Right) / 2 - w / 2;
        }
        const int h = canvas_.TextHeight(run);
        if (lineHeight_ == 0) {
            lineHeight_ = canvas_.FontHeight();
            y_ = Advance(y_, lineHeight_);
        } else if (h < lineHeight_) {
            y_ = Advance(y_, lineHeight_ - h - 1);
        }
        if (display_) canvas_.TextOut(x_, y_, run);
        x_ = Advance(x_, w);
        extent_.cx = std::max(extent_.cx, x_);
        lineHeight_ = std::max(lineHeight_, h);
        extent_.cy = std::max(extent_.cy, lineHeight_);
    }
    if (lineEnd) {
        lineHeight_ = 0;
        x_ = leftMargin_;
    }
}

void TMarkupReader::Picture(std::string_view token) {
    std::string_view body = token.substr(5);
    if (StartsWith(body, "\r\n")) body.remove_prefix(2);
    if (!body.empty() && body.back() == '>') body.remove_suffix(1);
    int width = 0;
    int height = 0;
    std::string source;
    ForEachMarkupAttribute(body, [&](const std::string& name, std::string value) {
        const std::string key = UpperCase(name);
        if (key == "WIDTH")
            width = StrToInt(value);
        else if (key == "HEIGHT")
            height = StrToInt(value);
        else if (key == "SRC")
            source = std::move(value);
    });
    if (source.empty()) return;

    std::unique_ptr<TGraphic> graphic;
    try {
        const TMarkupPictureLoader& loader = PictureLoader();
        graphic = loader ? loader(source) : LoadMarkupPictureFile(source);
    } catch (const std::exception&) {
        // Whatever the source held, the text still shows, with a placeholder in its place.
        graphic.reset();
    }
    if (!graphic || graphic->Empty()) {
        Placeholder(width, height);
        return;
    }
    if (width == 0) width = graphic->Width();
    if (height == 0) height = graphic->Height();
    if (display_) {
        if (width == graphic->Width() && height == graphic->Height())
            canvas_.Draw(x_, y_, graphic.get());
        else
            canvas_.StretchDraw(TRect{x_, y_, Advance(x_, width), Advance(y_, height)},
                                graphic.get());
    }
    x_ = Advance(x_, width);
    y_ = Advance(y_, height);
}

void TMarkupReader::Placeholder(int width, int height) {
    if (!display_) return;
    if (width == 0) width = kPlaceholderSize;
    if (height == 0) height = kPlaceholderSize;
    TPen& pen = canvas_.Pen();
    pen.SetStyle(psSolid);
    pen.SetWidth(1);
    pen.SetColor(clRed);
    TBrush& brush = canvas_.Brush();
    brush.SetStyle(bsSolid);
    brush.SetColor(clWhite);
    const int right = Advance(x_, width);
    const int bottom = Advance(y_, height);
    canvas_.Rectangle(x_, y_, right, bottom);
    canvas_.Line(x_, y_, right - 1, bottom - 1);
    canvas_.Line(right - 1, y_, x_, bottom - 1);
}

} // namespace

void RenderMarkupText(TVexCanvas& canvas, int x, int y, const std::string& text) {
    TMarkupReader(canvas, x, y, /*display=*/true).Read(text);
}

TSize MeasureMarkupText(TVexCanvas& canvas, const std::string& text) {
    return TMarkupReader(canvas, 0, 0, /*display=*/false).Read(text);
}

namespace {

// The canvas font and the process-wide stacks as a chart text found them.
class TMarkupState {
public:
    explicit TMarkupState(TVexCanvas& canvas)
        : canvas_(canvas), font_(canvas.Font().Data()),
          states_(MarkupFontStates() ? Lines(*MarkupFontStates()) : std::vector<std::string>{}),
          tags_(MarkupStyleTags() ? Lines(*MarkupStyleTags()) : std::vector<std::string>{}) {}

    void RestoreFont() { canvas_.Font().SetData(font_); }
    void RestoreStacks() {
        if (MarkupFontStates()) SetLines(*MarkupFontStates(), states_);
        if (MarkupStyleTags()) SetLines(*MarkupStyleTags(), tags_);
    }

private:
    TVexCanvas& canvas_;
    const TFontData font_;
    const std::vector<std::string> states_;
    const std::vector<std::string> tags_;
};

} // namespace

void RenderMarkupTextOrPlain(TVexCanvas& canvas, int x, int y, const std::string& text) {
    // A dry run finds the error before anything is drawn; the font and the stacks then go back
    // to what they were, so the drawing reads the text as the dry run did.
    TMarkupState state(canvas);
    try {
        MeasureMarkupText(canvas, text);
    } catch (const Exception&) {
        state.RestoreFont();
        state.RestoreStacks();
        canvas.TextOut(x, y, text);
        return;
    }
    state.RestoreFont();
    state.RestoreStacks();
    RenderMarkupText(canvas, x, y, text);
    // A chart text repainted with a tag left open ("<B>Title") would otherwise add to the
    // process-wide stacks at every paint.
    state.RestoreStacks();
}

TSize MeasureMarkupTextOrPlain(TVexCanvas& canvas, const std::string& text) {
    TMarkupState state(canvas);
    try {
        const TSize size = MeasureMarkupText(canvas, text);
        state.RestoreStacks();
        return size;
    } catch (const Exception&) {
        state.RestoreFont();
        state.RestoreStacks();
        return {canvas.TextWidth(text), canvas.TextHeight(text)};
    }
}

std::unique_ptr<TGraphic> LoadMarkupPictureFile(const std::string& source) {
    std::string path = source;
    if (StartsWith(UpperCase(path), "FILE://")) path = path.substr(7);
    // Pictures on the network are not fetched while a chart paints.
    if (path.find("://") != std::string::npos) return nullptr;
    path = ResolveFileCase(ToNativePath(path));
    if (path.empty()) return nullptr;
    // Only files: a pipe would wait for a writer and a device need not end, while the chart
    // paints.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    const std::vector<std::uint8_t> data = ReadFileByteVector(path);
    std::unique_ptr<TGraphic> graphic = CreateGraphicForContent(data);
    if (graphic) graphic->LoadFromBytes(data);
    return graphic;
}

void SetMarkupPictureLoader(TMarkupPictureLoader loader) {
    PictureLoader() = std::move(loader);
}
