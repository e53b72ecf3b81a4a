#include "controls/lx_tab_layout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/text.h"
#include "platform/graphics/font_measurer.h"

TSize TLxFontTabMeasurer::TextExtent(std::string_view line, bool bold) const {
    TFontStyles style = font_.Style;
    if (bold)
        style.Include(fsBold);
    else
        style.Exclude(fsBold);
    const auto measurer =
        TFontMeasurer::Get(font_.Name, style, FontEmPixels(font_.Name, style, font_.Height));
    return {measurer->TextWidth(Utf8ToUtf16(line)), measurer->Metrics().Height};
}

int TLxFontTabMeasurer::FontHeight() const {
    return std::abs(font_.Height);
}

TSize TLxFixedTabMeasurer::TextExtent(std::string_view line, bool bold) const {
    int chars = 0;
    for (const char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return {chars * (charWidth_ + (bold ? boldExtra_ : 0)), height_};
}

std::vector<std::string> TabCaptionLines(std::string_view caption) {
    std::vector<std::string> lines;
    for (;;) {
        const size_t br = caption.find("\r\n");
        std::string line(caption.substr(0, br));
        const size_t amp = line.find('&');
        if (amp != std::string::npos && amp + 1 < line.size()) line.erase(amp, 1);
        lines.push_back(std::move(line));
        if (br == std::string_view::npos) break;
        caption.remove_prefix(br + 2);
    }
    return lines;
}

// ---- Measuring and sizes -------------------------------------------------------------------

TSize TLxTabLayout::MeasureText(std::string_view caption, bool bold,
                                const TLxTabTextMeasurer& m) const {
    TSize result;
    for (const std::string& line : TabCaptionLines(caption)) {
        TSize e = m.TextExtent(line, bold);
        if (VerticalText()) {
            std::swap(e.cx, e.cy);
            result.cx += e.cx;
            result.cy = std::max(result.cy, e.cy);
        } else {
            result.cx = std::max(result.cx, e.cx);
            result.cy += e.cy;
        }
    }
    return result;
}

TSize TLxTabLayout::MeasureTabContent(int index, const TLxTabTextMeasurer& m) const {
    const TLxTabLayoutTab& tab = Tabs[index];
    if (!tab.Visible) return {};
    const TLxTabLayoutOptions& o = Options;
    const TSize image = tab.ImageIndex != -1 && o.HasImages ? o.ImageSize : TSize{};
    // Bold for every tab, so that widths do not follow the selection.
    const TSize text = MeasureText(tab.Caption, o.BoldCurrentTab, m);
    TSize size;
    switch (o.ImagePosition) {
    case ipLeft:
    case ipRight:
        size = {o.ImageMargin + image.cx + text.cx, std::max(image.cy, text.cy)};
        break;
    case ipTop:
    case ipBottom:
        size = {std::max(image.cx, text.cx), o.ImageMargin + image.cy + text.cy};
        break;
    case ipBack:
        size = {std::max(image.cx, text.cx), std::max(image.cy, text.cy)};
        break;
    case ipStretch:
        size = text;
        break;
    }
    const TSize sample = MeasureText(SquareStyle() ? "AAA" : "A", o.BoldCurrentTab, m);
    const TSize minimum =
        VerticalText() ? TSize{m.FontHeight(), sample.cy} : TSize{sample.cx, m.FontHeight()};
    if (o.TabWidth == 0) size.cx = std::max(size.cx, minimum.cx);
    if (o.TabHeight == 0) size.cy = std::max(size.cy, minimum.cy);
    if (o.ShowCloseButtonOnActiveTab) {
        if (!VerticalText() && !VerticalStrip())
            size.cx += 20;
        else if (VerticalText() && VerticalStrip())
            size.cy += 20;
    }
    return size;
}

int TLxTabLayout::GetStyleOverlap(int n) const {
    switch (Options.TabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
        return n / 2;
    case tsDoubleSlant:
        return n;
    case tsCutCorner:
    case tsRoundCorners:
        return Options.TabOverlap;
    case tsSquareCorners:
        return Options.TabOverlap + 1;
    }
    return 0;
}

TSize TLxTabLayout::AddStyleDecoration(TSize content) const {
    const int w = content.cx + 2;
    const int h = content.cy + 2;
    const int cc = Options.CutCornerSize;
    const int th = Options.TabHeight;
    const bool across = !VerticalStrip();
    switch (Options.TabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
        if (across) return {2 * GetStyleOverlap(h + 4) + w + 4 + th / 2, h + 4};
        return {w + 4, 2 * GetStyleOverlap(w + 4) + h + 4 + th / 2};
    case tsDoubleSlant:
        if (across) return {2 * h + w + 4 + th, h + 4};
        return {w + 4, 2 * w + h + 4 + th};
    case tsCutCorner:
        if (VerticalText()) {
            if (across) return {w + 8, h + cc + 5};
            return {w + 5, 2 * cc + h + 6};
        }
        if (across) return {2 * cc + w + 6, h + 5};
        return {w + cc + 5, h + 8};
    case tsRoundCorners:
    case tsSquareCorners:
        return {w + 4, h + 4};
    }
    return {w, h};
}

// ---- Layout --------------------------------------------------------------------------------

void TLxTabLayout::CalcTabLayout(const TLxTabTextMeasurer& m) {
    const TLxTabLayoutOptions& o = Options;
    const int count = static_cast<int>(Tabs.size());
    textHeightA_ = m.TextExtent("A", false).cy;

    std::vector<TSize> contents(count);
    TSize largest; // (Wc, Hc)
    TSize largestDecorated;
    for (int i = 0; i < count; ++i) {
        if (!Tabs[i].Visible) continue;
        contents[i] = MeasureTabContent(i, m);
        largest.cx = std::max(largest.cx, contents[i].cx);
        largest.cy = std::max(largest.cy, contents[i].cy);
        const TSize d = AddStyleDecoration(contents[i]);
        largestDecorated.cx = std::max(largestDecorated.cx, d.cx);
        largestDecorated.cy = std::max(largestDecorated.cy, d.cy);
    }
    if (o.TabWidth > 0) largestDecorated.cx = o.TabWidth;
    if (o.TabHeight > 0) largestDecorated.cy = o.TabHeight;
    fixedDimension_ = VerticalStrip() ? largestDecorated.cx : largestDecorated.cy;

    lengths_.assign(count, 0);
    for (int i = 0; i < count; ++i) {
        if (!Tabs[i].Visible) continue;
        TSize c = contents[i];
        if (VerticalStrip())
            c.cx = std::max(c.cx, largest.cx);
        else
            c.cy = std::max(c.cy, largest.cy);
        TSize d = AddStyleDecoration(c);
        if (o.TabWidth > 0) d.cx = o.TabWidth;
        if (o.TabHeight > 0) d.cy = o.TabHeight;
        lengths_[i] = VerticalStrip() ? d.cy : d.cx;
    }

    rows_ = o.MultiLine ? CountRows(lengths_) : 1;
    PlaceTabs(lengths_);
    AlignRowTabs();
}

int TLxTabLayout::CountRows(const std::vector<int>& lengths) const {
    const TLxTabLayoutOptions& o = Options;
    const int count = static_cast<int>(Tabs.size());
    const int last = LastVisibleTab();
    if (last < 0) return 1;
    int visible = 0;
    for (const TLxTabLayoutTab& t : Tabs)
        visible += t.Visible ? 1 : 0;
    const int overlap = GetStyleOverlap(fixedDimension_);
    int avail = StripLength() - 2 * o.Margin;
    for (int target = 1;; ++target, avail -= o.RowIndent) {
        // With no room left every further attempt has less: keep one row. A row per tab
        // always fits, so more targets than tabs cannot help either.
        if (avail <= (SquareStyle() ? 4 : 0) || target > visible) return 1;
        int pos = o.Margin;
        int used = 1;
        bool rowEmpty = true;
        bool restart = false;
        for (int i = 0; i < count && !restart; ++i) {
            if (!Tabs[i].Visible) continue;
            const int length = std::min(lengths[i], SquareStyle() ? avail - 4 : avail);
            for (;;) {
                if (pos + length < avail) {
                    pos += length - overlap + 1;
                    rowEmpty = false;
                    break;
                }
                if (used < target) {
                    ++used;
                    pos = o.Margin;
                    if (rowEmpty) break; // taken alone on the row it ends
                    rowEmpty = true;     // tried again on the new row
                    continue;
                }
                if (!rowEmpty || i != last) {
                    restart = true;
                    break;
                }
                pos = o.Margin; // the last tab, alone
                break;
            }
        }
        if (!restart) return used;
    }
}

void TLxTabLayout::PlaceTabs(const std::vector<int>& lengths) {
    const TLxTabLayoutOptions& o = Options;
    const bool reverse = o.TabSequence == tsReverse;
    const int fd = fixedDimension_;
    int avail = StripLength() - 2 * o.Margin;
    if (o.MultiLine)
        avail -= (rows_ - 1) * o.RowIndent;
    else
        avail -= ButtonsRoom() + 2 * ButtonLength() + 2;
    const int limit = SquareStyle() ? avail - 4 : avail;
    const int frontTop = StripThickness() - fd;
    const int step = GetStyleOverlap(fd);

    int pos = reverse ? -o.Margin : o.Margin;
    int row = 0;
    for (TLxTabLayoutTab& tab : Tabs) {
        if (!tab.Visible) continue;
        const int length = std::min(lengths[&tab - Tabs.data()], limit);
        bool alone = false;
        if (o.MultiLine && (reverse ? -pos : pos) + length >= avail) {
            if (pos != (reverse ? -o.Margin : o.Margin)) {
                ++row;
                pos = reverse ? -o.Margin : o.Margin;
            }
            alone = o.Margin + length >= avail;
        }
        const int top = frontTop - row * (fd - o.RowOverlap);
        tab.Row = row;
        if (reverse)
            tab.Rect = {pos - length, top, pos, top + fd};
        else
            tab.Rect = {pos, top, pos + length, top + fd};
        if (alone) {
            ++row;
            pos = reverse ? -o.Margin : o.Margin;
        } else {
            pos += reverse ? -(length - step + 1) : length - step + 1;
        }
    }
    if (reverse) {
        const int shift = o.MultiLine ? o.Width : -pos;
        for (TLxTabLayoutTab& tab : Tabs) {
            if (!tab.Visible) continue;
            tab.Rect.Left += shift;
            tab.Rect.Right += shift;
        }
    }
}

void TLxTabLayout::AlignRowTabs() {
    const TLxTabLayoutOptions& o = Options;
    if (!o.MultiLine || !o.AlignTabs) return;
    if (VerticalStrip() ? o.TabHeight > 0 : o.TabWidth > 0) return;
    const bool reverse = o.TabSequence == tsReverse;
    const int room = StripLength() - 2 * o.Margin - (rows_ - 1) * o.RowIndent;
    const int count = static_cast<int>(Tabs.size());
    for (int first = 0; first < count;) {
        if (!Tabs[first].Visible) {
            ++first;
            continue;
        }
        std::vector<int> row;
        int i = first;
        for (; i < count; ++i) {
            if (!Tabs[i].Visible) continue;
            if (Tabs[i].Row != Tabs[first].Row) break;
            row.push_back(i);
        }
        first = i;
        const TRect& a = Tabs[row.front()].Rect;
        const TRect& b = Tabs[row.back()].Rect;
        const int extent = reverse ? a.Right - b.Left : b.Right - a.Left;
        const int extra = room - (extent + (SquareStyle() ? 4 : 0));
        if (extra <= 0) continue;
        const int n = static_cast<int>(row.size());
        int shift = 0;
        for (int k = 0; k < n; ++k) {
            const int grow = extra / n + (k < extra % n ? 1 : 0);
            TRect& r = Tabs[row[k]].Rect;
            if (reverse) {
                r.Right -= shift;
                r.Left -= shift + grow;
            } else {
                r.Left += shift;
                r.Right += shift + grow;
            }
            shift += grow;
        }
    }
}

void TLxTabLayout::Prepare(const TLxTabTextMeasurer& m) {
    CalcTabLayout(m);
    CheckScrolling();
    AdjustFirstShownTab();
}

int TLxTabLayout::TabLength(int index) const {
    return index >= 0 && index < static_cast<int>(lengths_.size()) ? lengths_[index] : 0;
}

void TLxTabLayout::RotateRows(int selectedIndex) {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(Tabs.size()) ||
        !Tabs[selectedIndex].Visible)
        return;
    int maxRow = 0;
    for (const TLxTabLayoutTab& t : Tabs)
        if (t.Visible) maxRow = std::max(maxRow, t.Row);
    const int r = Tabs[selectedIndex].Row;
    if (r == 0) return;
    // Each row's top and bottom before anything moves.
    std::vector<std::pair<int, int>> spans(maxRow + 1, {0, 0});
    std::vector<bool> seen(maxRow + 1, false);
    for (const TLxTabLayoutTab& t : Tabs) {
        if (!t.Visible || t.Row < 0 || seen[t.Row]) continue;
        seen[t.Row] = true;
        spans[t.Row] = {t.Rect.Top, t.Rect.Bottom};
    }
    for (TLxTabLayoutTab& t : Tabs) {
        if (!t.Visible) continue;
        const int row = (t.Row + maxRow - r + 1) % (maxRow + 1);
        t.Row = row;
        if (seen[row]) {
            t.Rect.Top = spans[row].first;
            t.Rect.Bottom = spans[row].second;
        }
    }
}

// ---- Strip buttons -------------------------------------------------------------------------

namespace {
int ButtonExtent(int textHeight, bool verticalText) {
    return textHeight + (verticalText ? 2 : 4);
}
} // namespace

int TLxTabLayout::ButtonLength() const {
    const int e = ButtonExtent(textHeightA_, VerticalText());
    const bool fixed = VerticalStrip() ? VerticalText() && Options.TabWidth >= 1
                                       : !VerticalText() && Options.TabHeight >= 1;
    return fixed ? std::max(e, fixedDimension_ - 2) : e;
}

int TLxTabLayout::ButtonThickness() const {
    const int e = ButtonExtent(textHeightA_, VerticalText());
    const bool small = VerticalStrip() ? !VerticalText() || Options.TabWidth < e
                                       : VerticalText() || Options.TabHeight < e;
    return small ? std::min(e, fixedDimension_ - 2) : std::max(e, fixedDimension_ - 2);
}

int TLxTabLayout::CloseButtonLength() const {
    return Options.ShowCloseButton && !Tabs.empty() ? ButtonLength() : 0;
}

int TLxTabLayout::MenuButtonLength() const {
    return Options.ShowMenuButton && !Tabs.empty() ? ButtonLength() : 0;
}

int TLxTabLayout::ButtonsRoom() const {
    int room = 0;
    if (Options.ShowCloseButton && !Tabs.empty()) room += CloseButtonLength() + 2;
    if (Options.ShowMenuButton && !Tabs.empty()) room += MenuButtonLength() + 2;
    return room;
}

// ---- Geometry ------------------------------------------------------------------------------

int TLxTabLayout::StripThickness() const {
    return (SquareStyle() ? 3 : 0) + fixedDimension_ +
           (fixedDimension_ - Options.RowOverlap) * (rows_ - 1);
}

TRect TLxTabLayout::TabArea() const {
    const int w = Options.Width;
    const int h = Options.Height;
    const int t = StripThickness();
    switch (Options.TabOrientation) {
    case toTop: {
        TRect r{0, 0, w - 1, t};
        if (Options.ShowShadow && Options.TabSequence == tsStandard) r.Right -= 2;
        return r;
    }
    case toBottom:
        return {0, h - 1 - t, w - 1, h - 1};
    case toLeft:
        return {0, 0, t, h - 1};
    case toRight:
        return {w - 1 - t, 0, w - 1, h - 1};
    }
    return {};
}

int TLxTabLayout::StripLength() const {
    const TRect a = TabArea();
    return VerticalStrip() ? a.Height() : a.Width();
}

TRect TLxTabLayout::CardRect(int row) const {
    const int R = Options.Width - 1;
    const int B = Options.Height - 1;
    if (Tabs.empty()) return {0, 0, R, B};
    const int d = row * (fixedDimension_ - Options.RowOverlap);
    int i = row * Options.RowIndent;
    int j = (rows_ - row - 1) * Options.RowIndent;
    const int t = StripThickness() - d;
    if (Options.TabSequence == tsReverse) std::swap(i, j);
    TRect r;
    switch (Options.TabOrientation) {
    case toTop:
        r = {i, t, R - j, B - d};
        break;
    case toBottom:
        r = {i, d, R - j, B - t};
        break;
    case toLeft:
        r = {t, j, R - d, B - i};
        break;
    case toRight:
        r = {d, i, R - t, B - j};
        break;
    }
    if (r.Right < r.Left || r.Bottom < r.Top) return {};
    return r;
}

TRect TLxTabLayout::DisplayRect() const {
    const TLxTabLayoutOptions& o = Options;
    TRect r = CardRect(0);
    if (o.ShowCardFrame && o.ShowFullFrame) {
        ++r.Left;
        ++r.Top;
        if (o.TabOrientation == toTop && o.TabSequence == tsStandard && o.ShowShadow) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else if (o.ShowCardFrame) {
        if (o.TabOrientation == toTop) ++r.Top;
        ++r.Right;
        ++r.Bottom;
    } else {
        if (!o.ShowFullFrame) {
            if (o.TabOrientation == toLeft)
                --r.Left;
            else if (o.TabOrientation == toBottom)
                ++r.Bottom;
            else if (o.TabOrientation == toRight)
                ++r.Right;
        }
        ++r.Right;
        ++r.Bottom;
    }
    return r;
}

// ---- Mapping and scrolling -----------------------------------------------------------------

int TLxTabLayout::FirstVisibleTab() const {
    for (int i = 0; i < static_cast<int>(Tabs.size()); ++i)
        if (Tabs[i].Visible) return i;
    return -1;
}

int TLxTabLayout::LastVisibleTab() const {
    for (int i = static_cast<int>(Tabs.size()) - 1; i >= 0; --i)
        if (Tabs[i].Visible) return i;
    return -1;
}

int TLxTabLayout::GetScrollOrigin() const {
    if (firstShown_ < 0 || firstShown_ >= static_cast<int>(Tabs.size())) return 0;
    const int b = SquareStyle() ? 2 : 0;
    const TRect& r = Tabs[firstShown_].Rect;
    if (Options.TabSequence == tsReverse) return r.Right + b + Options.Margin;
    return r.Left - b - Options.Margin;
}

TPoint TLxTabLayout::LogicalToClient(TPoint p) const {
    const int a = GetScrollOrigin();
    const TRect ar = TabArea();
    const int x = p.X;
    const int y = p.Y;
    if (Options.TabSequence == tsReverse) {
        switch (Options.TabOrientation) {
        case toTop:
            return {ar.Right - (a - x), y + ar.Top};
        case toBottom:
            return {ar.Right - (a - x), ar.Bottom - y};
        case toLeft:
            return {y + ar.Left, ar.Top + a - x};
        case toRight:
            return {ar.Right - y, ar.Bottom - (a - x)};
        }
    } else {
        switch (Options.TabOrientation) {
        case toTop:
            return {x - a + ar.Left, y + ar.Top};
        case toBottom:
            return {x - a + ar.Left, ar.Bottom - y};
        case toLeft:
            return {y + ar.Left, ar.Bottom - (x - a)};
        case toRight:
            return {ar.Right - y, x - a + ar.Top};
        }
    }
    return p;
}

TRect TLxTabLayout::ShiftedTabRect(int index) const {
    TRect r = Tabs[index].Rect;
    int shift = Tabs[index].Row * Options.RowIndent;
    if (Options.TabSequence == tsReverse) shift = -shift;
    r.Left += shift;
    r.Right += shift;
    return r;
}

TRect TLxTabLayout::GetTabRect(int index, int selectedIndex) const {
    if (index < 0 || index >= static_cast<int>(Tabs.size())) return {};
    TRect r = ShiftedTabRect(index);
    if (index == selectedIndex && SquareStyle()) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    const TPoint a = LogicalToClient({r.Left, r.Top});
    const TPoint b = LogicalToClient({r.Right, r.Bottom});
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

bool TLxTabLayout::CheckScrolling() {
    scrolling_ = false;
    const int edgeTab = Options.TabSequence == tsReverse ? FirstVisibleTab() : LastVisibleTab();
    if (!Options.MultiLine && edgeTab >= 0) {
        const int avail = StripLength() - 2 * Options.Margin - ButtonsRoom();
        scrolling_ = avail < Tabs[edgeTab].Rect.Right;
    }
    return scrolling_;
}

bool TLxTabLayout::IsTabFullyShown(int index) const {
    if (index < 0 || index >= static_cast<int>(Tabs.size()) || !Tabs[index].Visible) return false;
    if (!scrolling_) return true;
    const int c = StripLength() - 2 * ButtonLength() - 2 * Options.Margin - ButtonsRoom();
    const int origin = GetScrollOrigin();
    const TRect& r = Tabs[index].Rect;
    if (Options.TabSequence == tsReverse) return origin >= r.Right && origin - r.Left <= c;
    return r.Left >= origin && r.Right - origin <= c;
}

bool TLxTabLayout::ScrollTabs(bool forward) {
    const int count = static_cast<int>(Tabs.size());
    const int old = firstShown_;
    if (forward) {
        if (old < 0 || old == count - 1 || IsTabFullyShown(LastVisibleTab())) return false;
        for (int k = old + 1; k < count; ++k) {
            firstShown_ = k;
            if (IsTabFullyShown(k)) return true;
        }
    } else {
        if (old <= 0 || IsTabFullyShown(FirstVisibleTab())) return false;
        for (int k = old - 1; k >= 0; --k) {
            firstShown_ = k;
            if (IsTabFullyShown(k)) return true;
        }
    }
    firstShown_ = old;
    return false;
}

bool TLxTabLayout::UpRightScrollsForward() const {
    const bool reverse = Options.TabSequence == tsReverse;
    return Options.TabOrientation == toRight ? reverse : !reverse;
}

void TLxTabLayout::AdjustFirstShownTab() {
    if (!scrolling_) {
        firstShown_ = FirstVisibleTab();
        return;
    }
    const int count = static_cast<int>(Tabs.size());
    const int old = firstShown_;
    for (int k = std::max(old, 0); k < count; ++k) {
        firstShown_ = k;
        if (IsTabFullyShown(k)) return;
    }
    for (int k = std::min(old, count) - 1; k >= 0; --k) {
        firstShown_ = k;
        if (IsTabFullyShown(k)) return;
    }
    firstShown_ = FirstVisibleTab();
}
