#include "platform/graphics/window_drawing.h"

#include <algorithm>
#include <vector>

const char* const kRadioGlyphRoles[13] = {
    "    SSSSS    ", "  SSDDDDDSS  ", " SSDWWWWWDSH ", " SDWWWWWWWLH ", "SDWWWOOOWWWLH",
    "SDWWOOOOOWWLH", "SDWWOOOOOWWLH", "SDWWOOOOOWWLH", "SDWWWOOOWWWLH", " SDWWWWWWWLH ",
    " SSLWWWWWLHH ", "  HHLLLLLHH  ", "    HHHHH    ",
};

namespace {

// The calls below draw with brushes and pens of their own; the caller's come back afterwards
// (the background mode too, which a brush change resets).
class ToolsScope {
public:
    explicit ToolsScope(TCanvas& c)
        : c_(c), brush_(c.Brush().Data()), pen_(c.Pen().Data()), mode_(c.BackgroundMode()),
          align_(c.TextAlign()) {}
    ~ToolsScope() {
        c_.Brush().SetData(brush_);
        c_.Pen().SetData(pen_);
        c_.SetBackgroundMode(mode_);
        c_.SetTextAlign(align_);
    }
    ToolsScope(const ToolsScope&) = delete;
    ToolsScope& operator=(const ToolsScope&) = delete;

private:
    TCanvas& c_;
    TBrushData brush_;
    TPenData pen_;
    TBackgroundMode mode_;
    unsigned align_;
};

void fill(TCanvas& c, const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    c.Brush().SetData({color, bsSolid});
    c.FillRect(r);
}

void pixel(TCanvas& c, int x, int y, TColor color) {
    fill(c, {x, y, x + 1, y + 1}, color);
}

// ---- text --------------------------------------------------------------------------------------

struct Unit {
    char16_t ch;
    bool underline;
};
using Line = std::vector<Unit>;

bool isBreakAfterCjk(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

std::u16string textOf(const Line& line) {
    std::u16string s;
    s.reserve(line.size());
    for (const Unit& u : line)
        s.push_back(u.ch);
    return s;
}

class TextLayout {
public:
    TextLayout(const TFontMeasurer& m, unsigned format) : m_(m), format_(format) {
        tab_ = 8 * std::max(1, m.Metrics().AveCharWidth);
    }

    // Advances of a line, tabs expanded to the next stop when asked.
    std::vector<int> Advances(const Line& line) const {
        const std::u16string s = textOf(line);
        std::vector<int> adv(s.size());
        if (!s.empty()) m_.Advances(s, adv.data());
        if (format_ & DT_EXPANDTABS) {
            int at = 0;
            for (std::size_t i = 0; i < s.size(); ++i) {
                if (s[i] == u'\t') adv[i] = (at / tab_ + 1) * tab_ - at;
                at += adv[i];
            }
        }
        return adv;
    }
    int Width(const Line& line) const {
        int w = 0;
        for (int a : Advances(line))
            w += a;
        return w;
    }

private:
    const TFontMeasurer& m_;
    unsigned format_;
    int tab_;
};

// The text without its prefix marks, each unit knowing whether it is underlined.
Line parsePrefixes(std::u16string_view text, unsigned format) {
    Line out;
    out.reserve(text.size());
    const bool prefixes = !(format & DT_NOPREFIX);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (prefixes && text[i] == u'&') {
            if (i + 1 >= text.size()) break; // a mark with nothing after it
            ++i;
            const bool literal = text[i] == u'&';
            out.push_back({text[i], !literal && !(format & DT_HIDEPREFIX)});
            continue;
        }
        out.push_back({text[i], false});
    }
    return out;
}

std::vector<Line> splitParagraphs(const Line& text, unsigned format) {
    std::vector<Line> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].ch;
        if (c == u'\r' || c == u'\n') {
            if (format & DT_SINGLELINE) {
                out.back().push_back({u' ', false});
                continue;
            }
            if (c == u'\r' && i + 1 < text.size() && text[i + 1].ch == u'\n') ++i;
            out.emplace_back();
            continue;
        }
        out.back().push_back(text[i]);
    }
    // A closing line break starts no line of its own.
    if (out.size() > 1 && out.back().empty()) out.pop_back();
    return out;
}

// Greedy breaking after spaces and around ideographs; a word wider than the line stays whole.
std::vector<Line> wrap(const Line& para, const TextLayout& layout, int width) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < para.size()) {
        const Line rest(para.begin() + static_cast<std::ptrdiff_t>(start), para.end());
        const std::vector<int> adv = layout.Advances(rest);
        int at = 0;
        std::size_t lastBreak = 0; // units of rest that fit up to a break opportunity
        std::size_t end = rest.size();
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const char16_t c = rest[i].ch;
            if (c == u' ') {
                lastBreak = i; // the spaces go with the line but take no room
                at += adv[i];
                continue;
            }
            if (i > 0 && (isBreakAfterCjk(c) || isBreakAfterCjk(rest[i - 1].ch)) &&
                rest[i - 1].ch != u' ')
                lastBreak = i;
            if (at + adv[i] > width && i > 0) {
                end = lastBreak > 0 ? lastBreak : std::string::npos;
                break;
            }
            at += adv[i];
        }
        if (end == std::string::npos) {
            // One word wider than the line: it runs to its next break opportunity.
            std::size_t i = 1;
            while (i < rest.size() && rest[i].ch != u' ' && !isBreakAfterCjk(rest[i].ch) &&
                   !isBreakAfterCjk(rest[i - 1].ch))
                ++i;
            end = i;
        }
        Line line(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(end));
        while (!line.empty() && line.back().ch == u' ')
            line.pop_back();
        lines.push_back(std::move(line));
        std::size_t next = end;
        while (next < rest.size() && rest[next].ch == u' ')
            ++next;
        start += next;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

const Line kEllipsis = {{u'.', false}, {u'.', false}, {u'.', false}};

Line endEllipsis(const Line& line, const TextLayout& layout, int width) {
    if (layout.Width(line) <= width) return line;
    Line head = line;
    const int dots = layout.Width(kEllipsis);
    while (!head.empty() && layout.Width(head) + dots > width)
        head.pop_back();
    head.insert(head.end(), kEllipsis.begin(), kEllipsis.end());
    return head;
}

Line pathEllipsis(const Line& line, const TextLayout& layout, int width) {
    if (layout.Width(line) <= width) return line;
    std::size_t sep = line.size();
    for (std::size_t i = line.size(); i-- > 0;)
        if (line[i].ch == u'\\' || line[i].ch == u'/') {
            sep = i;
            break;
        }
    if (sep == line.size()) return line;
    Line head(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(sep));
    const Line tail(line.begin() + static_cast<std::ptrdiff_t>(sep), line.end());
    const int fixed = layout.Width(kEllipsis) + layout.Width(tail);
    while (!head.empty() && layout.Width(head) + fixed > width)
        head.pop_back();
    head.insert(head.end(), kEllipsis.begin(), kEllipsis.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

int DrawText(TCanvas& canvas, std::string_view utf8, TRect& rect, unsigned format) {
    return DrawTextW(canvas, Utf8ToUtf16Lenient(utf8), rect, format);
}

int DrawTextW(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format) {
    const auto measurer = canvas.Measurer();
    const TTextMetric& tm = measurer->Metrics();
    const TextLayout layout(*measurer, format);
    const int width = rect.Width();

    if (text.empty()) {
        if (!(format & DT_CALCRECT)) return 0;
        rect.Right = rect.Left;
        rect.Bottom = rect.Top + tm.Height;
        return tm.Height;
    }

    std::vector<Line> lines;
    for (const Line& para : splitParagraphs(parsePrefixes(text, format), format)) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (Line& l : wrap(para, layout, width))
                lines.push_back(std::move(l));
        } else {
            lines.push_back(para);
        }
    }
    for (Line& l : lines) {
        if (format & DT_PATH_ELLIPSIS) l = pathEllipsis(l, layout, width);
        if (format & DT_END_ELLIPSIS) l = endEllipsis(l, layout, width);
    }

    const int lineHeight = tm.Height;
    const int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, layout.Width(l));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
        return total;
    }

    int top = rect.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.Top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.Bottom - lineHeight;
    }

    ToolsScope scope(canvas);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    const bool clip = !(format & DT_NOCLIP);
    const TBrushData brush = canvas.Brush().Data();
    const TBackgroundMode mode = canvas.BackgroundMode();
    int y = top;
    for (const Line& l : lines) {
        const std::vector<int> adv = layout.Advances(l);
        int w = 0;
        for (int a : adv)
            w += a;
        int x = rect.Left;
        if (format & DT_RIGHT)
            x = rect.Right - w;
        else if (format & DT_CENTER)
            x = rect.Left + (width - w) / 2;
        const std::u16string s = textOf(l);
        canvas.Brush().SetData(brush);
        canvas.SetBackgroundMode(mode);
        if (!s.empty())
            canvas.ExtTextOut(x, y, clip ? ETO_CLIPPED : 0, clip ? &rect : nullptr, s, adv.data());
        int at = x;
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l[i].underline) {
                TRect u{at, y + tm.Ascent + 1, at + adv[i], y + tm.Ascent + 2};
                if (clip)
                    u = {std::max(u.Left, rect.Left), std::max(u.Top, rect.Top),
                         std::min(u.Right, rect.Right), std::min(u.Bottom, rect.Bottom)};
                fill(canvas, u, canvas.Font().Color());
            }
            at += adv[i];
        }
        y += lineHeight;
    }
    if (format & DT_SINGLELINE && format & (DT_VCENTER | DT_BOTTOM))
        return top - rect.Top + lineHeight;
    return total;
}

// ---- edges -------------------------------------------------------------------------------------

namespace {

struct EdgeColors {
    TColor topLeft;
    TColor bottomRight;
};

// The colours of one bevel line; outer tells the outer from the inner line.
EdgeColors lineColors(bool raised, bool outer, unsigned flags) {
    if (flags & BF_MONO)
        return outer ? EdgeColors{clWindowFrame, clWindowFrame} : EdgeColors{clWindow, clWindow};
    if (flags & BF_FLAT)
        return outer ? EdgeColors{clBtnShadow, clBtnShadow} : EdgeColors{clBtnFace, clBtnFace};
    const bool soft = (flags & BF_SOFT) != 0;
    if (raised) {
        if (outer) return {soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
        return {soft ? cl3DLight : clBtnHighlight, clBtnShadow};
    }
    if (outer) return {soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
    return {soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
}

// One ring along the flagged sides; the bottom-right colour takes the two far corners.
void ring(TCanvas& c, const TRect& r, EdgeColors col, unsigned flags) {
    if (r.IsEmpty()) return;
    if (flags & BF_LEFT) fill(c, {r.Left, r.Top, r.Left + 1, r.Bottom}, col.topLeft);
    if (flags & BF_TOP) fill(c, {r.Left, r.Top, r.Right, r.Top + 1}, col.topLeft);
    if (flags & BF_RIGHT) fill(c, {r.Right - 1, r.Top, r.Right, r.Bottom}, col.bottomRight);
    if (flags & BF_BOTTOM) fill(c, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, col.bottomRight);
}

TRect shrink(const TRect& r, unsigned flags) {
    TRect out = r;
    if (flags & BF_LEFT) ++out.Left;
    if (flags & BF_TOP) ++out.Top;
    if (flags & BF_RIGHT) --out.Right;
    if (flags & BF_BOTTOM) --out.Bottom;
    return out;
}

// A one-pixel line from a to b inclusive, through the pen-less pixel path.
void diagonalLine(TCanvas& c, TPoint a, TPoint b, TColor color) {
    const int n = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
    for (int i = 0; i <= n; ++i) {
        const int x = n ? a.X + (b.X - a.X) * i / n : a.X;
        const int y = n ? a.Y + (b.Y - a.Y) * i / n : a.Y;
        pixel(c, x, y, color);
    }
}

} // namespace

bool DrawEdge(TCanvas& canvas, TRect& rect, unsigned edge, unsigned flags) {
    const unsigned outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    if (!outer && !inner) return false;
    ToolsScope scope(canvas);
    TRect r = rect;
    if (flags & BF_DIAGONAL) {
        // The line runs between the two corners the side flags do not name to the one they do.
        const bool endTop = flags & BF_TOP, endRight = flags & BF_RIGHT;
        const bool endLeft = flags & BF_LEFT, endBottom = flags & BF_BOTTOM;
        const int size = std::min(r.Width(), r.Height()) - 1;
        if (size < 0) return true;
        TPoint from{endRight || !endLeft ? r.Left : r.Right - 1,
                    endTop || !endBottom ? r.Bottom - 1 : r.Top};
        TPoint to{from.X == r.Left ? from.X + size : from.X - size,
                  from.Y == r.Top ? from.Y + size : from.Y - size};
        const bool ascending = to.Y < from.Y;
        int k = 0;
        for (const unsigned line : {outer, inner}) {
            if (!line) continue;
            const bool raised = line == BDR_RAISEDOUTER || line == BDR_RAISEDINNER;
            const EdgeColors col = lineColors(raised, line == outer, flags);
            const TColor color = ascending ? col.bottomRight : col.topLeft;
            const int dy = ascending ? -k : k;
            diagonalLine(canvas, {from.X, from.Y + dy}, {to.X, to.Y + dy}, color);
            ++k;
        }
        if (flags & BF_ADJUST) rect = r;
        return true;
    }
    if (outer) {
        ring(canvas, r, lineColors(outer == BDR_RAISEDOUTER, true, flags), flags);
        r = shrink(r, flags);
    }
    if (inner) {
        ring(canvas, r, lineColors(inner == BDR_RAISEDINNER, false, flags), flags);
        r = shrink(r, flags);
    }
    if (flags & BF_MIDDLE) fill(canvas, r, flags & (BF_MONO | BF_FLAT) ? clWindow : clBtnFace);
    if (flags & BF_ADJUST) rect = r;
    return true;
}

// ---- frame controls ----------------------------------------------------------------------------

namespace {

// The check mark in a 13 x 13 box: rows 3 to 9, columns 3 to 9.
constexpr const char* kCheckMark[7] = {
    "......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X....",
};

TRect glyphBox(const TRect& r) {
    const int x = r.Left + (r.Width() - 13) / 2, y = r.Top + (r.Height() - 13) / 2;
    return Bounds(x, y, 13, 13);
}

void drawCheck(TCanvas& c, const TRect& rect, unsigned state) {
    const TRect box = glyphBox(rect);
    const bool grey = (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE);
    const TColor inside = (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow;
    TRect r = box;
    if (state & (DFCS_FLAT | DFCS_MONO)) {
        const TColor frame = state & DFCS_MONO ? clWindowFrame : clBtnShadow;
        c.Brush().SetData({frame, bsSolid});
        c.FrameRect(r);
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        fill(c, r, inside);
    } else {
        DrawEdge(c, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        fill(c, r, inside);
    }
    if (!(state & DFCS_CHECKED)) return;
    const TColor mark = grey ? ((state & DFCS_INACTIVE) ? clGrayText : clBtnShadow) : clWindowText;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (kCheckMark[y][x] == 'X') pixel(c, box.Left + 3 + x, box.Top + 3 + y, mark);
}

void drawRadio(TCanvas& c, const TRect& rect, unsigned state) {
    const TRect box = glyphBox(rect);
    const TColor inside = (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow;
    const bool mono = state & (DFCS_FLAT | DFCS_MONO);
    const TColor monoFrame = state & DFCS_MONO ? clWindowFrame : clBtnShadow;
    const TColor dot = state & DFCS_INACTIVE ? clGrayText : clWindowText;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            TColor color = clNone;
            switch (kRadioGlyphRoles[y][x]) {
            case 'S':
                color = mono ? monoFrame : clBtnShadow;
                break;
            case 'D':
                color = mono ? inside : cl3DDkShadow;
                break;
            case 'H':
                color = mono ? monoFrame : clBtnHighlight;
                break;
            case 'L':
                color = mono ? inside : cl3DLight;
                break;
            case 'W':
                color = inside;
                break;
            case 'O':
                color = state & DFCS_CHECKED ? dot : inside;
                break;
            default:
                break;
            }
            if (color != clNone) pixel(c, box.Left + x, box.Top + y, color);
        }
}

// A button face: raised, or pushed (sunken; flat buttons show a shadow frame).
TRect drawButtonFace(TCanvas& c, const TRect& rect, unsigned state) {
    TRect r = rect;
    if (state & DFCS_MONO) {
        DrawEdge(c, r, BDR_OUTER, BF_RECT | BF_MONO | BF_MIDDLE | BF_ADJUST);
        fill(c, r, clBtnFace);
    } else if (state & DFCS_FLAT) {
        DrawEdge(c, r, BDR_OUTER, BF_RECT | BF_FLAT | BF_ADJUST);
        fill(c, r, clBtnFace);
    } else if (state & DFCS_PUSHED) {
        DrawEdge(c, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
    } else {
        DrawEdge(c, r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST);
    }
    return r;
}

// Glyph pixels are drawn twice when inactive: an embossed highlight one pixel down-right, then
// the grey glyph.
template <typename Paint> void glyph(unsigned state, Paint paint) {
    if (state & DFCS_INACTIVE) {
        paint(1, clBtnHighlight);
        paint(0, clBtnShadow);
    } else {
        paint(0, clBtnText);
    }
}

void drawScroll(TCanvas& c, const TRect& rect, unsigned state) {
    TRect r = drawButtonFace(c, rect, state);
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    const int size = std::max(1, (std::min(r.Width(), r.Height()) + 1) / 4); // rows of the arrow
    const int cx = (r.Left + r.Right) / 2 + shift, cy = (r.Top + r.Bottom) / 2 + shift;
    const unsigned kind = state & 0xFF;
    glyph(state, [&](int off, TColor color) {
        for (int i = 0; i < size; ++i) {
            // Row i of the arrow, counted from its point: 2i + 1 pixels long.
            switch (kind) {
            case DFCS_SCROLLUP:
                fill(c,
                     {cx - i + off, cy - size / 2 + i + off, cx + i + 1 + off,
                      cy - size / 2 + i + 1 + off},
                     color);
                break;
            case DFCS_SCROLLDOWN:
            case DFCS_SCROLLCOMBOBOX:
                fill(c,
                     {cx - i + off, cy + size / 2 - i + off, cx + i + 1 + off,
                      cy + size / 2 - i + 1 + off},
                     color);
                break;
            case DFCS_SCROLLLEFT:
                fill(c,
                     {cx - size / 2 + i + off, cy - i + off, cx - size / 2 + i + 1 + off,
                      cy + i + 1 + off},
                     color);
                break;
            case DFCS_SCROLLRIGHT:
                fill(c,
                     {cx + size / 2 - i + off, cy - i + off, cx + size / 2 - i + 1 + off,
                      cy + i + 1 + off},
                     color);
                break;
            default:
                break;
            }
        }
    });
}

void drawCaption(TCanvas& c, const TRect& rect, unsigned state) {
    TRect r = drawButtonFace(c, rect, state);
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    // The glyph box: the face less a margin of a fifth of its height.
    const int m = std::max(1, r.Height() / 5);
    const TRect g{r.Left + m + shift, r.Top + m + shift, r.Right - m + shift, r.Bottom - m + shift};
    if (g.IsEmpty()) return;
    const unsigned kind = state & 0xFF;
    glyph(state, [&](int o, TColor color) {
        const TRect b{g.Left + o, g.Top + o, g.Right + o, g.Bottom + o};
        switch (kind) {
        case DFCS_CAPTIONCLOSE: {
            const int n = std::min(b.Width(), b.Height()) - 1;
            for (int i = 0; i <= n; ++i) {
                // Two pixels wide so the cross reads at small sizes.
                fill(c, {b.Left + i, b.Top + i, b.Left + i + 2, b.Top + i + 1}, color);
                fill(c, {b.Left + n - i, b.Top + i, b.Left + n - i + 2, b.Top + i + 1}, color);
            }
            break;
        }
        case DFCS_CAPTIONMIN:
            fill(c, {b.Left, b.Bottom - 2, b.Left + b.Width() * 2 / 3, b.Bottom}, color);
            break;
        case DFCS_CAPTIONMAX:
            c.Brush().SetData({color, bsSolid});
            c.FrameRect(b);
            fill(c, {b.Left, b.Top + 1, b.Right, b.Top + 2}, color);
            break;
        case DFCS_CAPTIONRESTORE: {
            const int d = std::max(2, b.Width() / 3);
            const TRect back{b.Left + d, b.Top, b.Right, b.Bottom - d};
            const TRect front{b.Left, b.Top + d, b.Right - d, b.Bottom};
            c.Brush().SetData({color, bsSolid});
            c.FrameRect(back);
            fill(c, {back.Left, back.Top + 1, back.Right, back.Top + 2}, color);
            fill(c, front, clBtnFace);
            c.Brush().SetData({color, bsSolid});
            c.FrameRect(front);
            fill(c, {front.Left, front.Top + 1, front.Right, front.Top + 2}, color);
            break;
        }
        default:
            break;
        }
    });
}

} // namespace

bool DrawFrameControl(TCanvas& canvas, const TRect& rect, unsigned type, unsigned state) {
    if (rect.IsEmpty()) return false;
    const unsigned kind = state & 0xFF;
    switch (type) {
    case DFC_BUTTON: {
        ToolsScope scope(canvas);
        if (kind & DFCS_BUTTONPUSH) {
            drawButtonFace(canvas, rect, state);
        } else if (kind & DFCS_BUTTONRADIO) {
            drawRadio(canvas, rect, state);
        } else if (kind == DFCS_BUTTONCHECK || kind == DFCS_BUTTON3STATE) {
            drawCheck(canvas, rect, state);
        } else {
            return false;
        }
        return true;
    }
    case DFC_SCROLL: {
        if (kind > DFCS_SCROLLCOMBOBOX || kind == 4) return false;
        ToolsScope scope(canvas);
        drawScroll(canvas, rect, state);
        return true;
    }
    case DFC_CAPTION: {
        if (kind > DFCS_CAPTIONRESTORE) return false;
        ToolsScope scope(canvas);
        drawCaption(canvas, rect, state);
        return true;
    }
    default:
        return false;
    }
}
