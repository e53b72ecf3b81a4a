#include "designer/editors/syntax_buffer.h"

#include <algorithm>
#include <charconv>
#include <cwctype>

#include "platform/core/text.h"

namespace {

// One code point of UTF-8 at s[i]; a malformed byte reads as U+FFFD of length 1.
char32_t DecodeAt(std::string_view s, std::size_t i, int& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    length = n;
    return c;
}

std::u32string ToU32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        int n = 1;
        out.push_back(DecodeAt(s, i, n));
        i += n;
    }
    return out;
}

std::string ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char32_t c : s)
        AppendUtf8(out, c);
    return out;
}

// Splits at CR LF, LF or CR.
std::vector<std::u32string> SplitLines(std::u32string_view s) {
    std::vector<std::u32string> out(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\r' || s[i] == U'\n') {
            if (s[i] == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') ++i;
            out.emplace_back();
        } else {
            out.back().push_back(s[i]);
        }
    }
    return out;
}

bool IsWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || c == U'_' ||
           (c >= U'a' && c <= U'z');
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Index of the first non-blank character, -1 for a blank line.
int FirstNonBlank(const std::u32string& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!IsBlank(s[i])) return static_cast<int>(i);
    return -1;
}

char32_t Upper(char32_t c) {
    return static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
}

bool Before(const TpgwSyntaxPoint& a, const TpgwSyntaxPoint& b) {
    return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
}

} // namespace

int SyntaxCellWidth(char32_t ch) {
    return ch > 0xFFFF ? 2 : SynCellWidth(static_cast<char16_t>(ch));
}

int ScriptColumnToCell(std::string_view lineUtf8, int byteColumn) {
    const std::size_t target = static_cast<std::size_t>(std::max(byteColumn, 1) - 1);
    int cell = 1;
    std::size_t i = 0;
    while (i < lineUtf8.size()) {
        int n = 1;
        const char32_t c = DecodeAt(lineUtf8, i, n);
        if (target < i + n) return cell;
        cell += SyntaxCellWidth(c);
        i += n;
    }
    return cell + static_cast<int>(target - lineUtf8.size());
}

TpgwSyntaxBuffer::TpgwSyntaxBuffer() {
    bookmarks_.fill(-1);
    lines_.emplace_back();
    Reset();
}

// ---- Text ---------------------------------------------------------------------------------------

std::string TpgwSyntaxBuffer::Line(int index) const {
    return index >= 0 && index < LineCount() ? ToUtf8(lines_[index]) : std::string();
}

std::vector<std::string> TpgwSyntaxBuffer::Lines() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const Line32& s : lines_)
        out.push_back(ToUtf8(s));
    return out;
}

const std::u32string& TpgwSyntaxBuffer::LineChars(int index) const {
    static const Line32 none;
    return index >= 0 && index < LineCount() ? lines_[static_cast<std::size_t>(index)] : none;
}

void TpgwSyntaxBuffer::SetLines(const std::vector<std::string>& lines) {
    lines_.clear();
    for (const std::string& s : lines)
        lines_.push_back(ToU32(s));
    Reset();
}

std::string TpgwSyntaxBuffer::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += "\r\n";
        for (const char32_t c : lines_[i])
            AppendUtf8(out, c);
    }
    return out;
}

void TpgwSyntaxBuffer::SetText(std::string_view utf8) {
    lines_ = SplitLines(ToU32(utf8));
    Reset();
}

int TpgwSyntaxBuffer::LineCells(int index) const {
    return index >= 0 && index < LineCount() ? Cells(lines_[index]) : 0;
}

void TpgwSyntaxBuffer::Reset() {
    if (lines_.empty()) lines_.emplace_back();
    runLines_.assign(lines_.size(), 0);
    undo_.clear();
    needSnapshot_ = true;
    caret_ = {1, 1};
    leftCol_ = topLine_ = 0;
    ClearSelection();
    invalidFrom_ = 0;
    if (OnInvalidate) OnInvalidate(0);
    if (OnChangePos) OnChangePos();
}

// ---- Cells --------------------------------------------------------------------------------------

int TpgwSyntaxBuffer::Cells(const Line32& s) const {
    int n = 0;
    for (const char32_t c : s)
        n += SyntaxCellWidth(c);
    return n;
}

int TpgwSyntaxBuffer::CellOfIndex(const Line32& s, int index) const {
    const int len = static_cast<int>(s.size());
    int cell = 1;
    for (int i = 0; i < std::min(index, len); ++i)
        cell += SyntaxCellWidth(s[i]);
    return cell + std::max(0, index - len);
}

int TpgwSyntaxBuffer::IndexOfCell(const Line32& s, int cell) const {
    int c = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int w = SyntaxCellWidth(s[i]);
        if (cell < c + w) return static_cast<int>(i);
        c += w;
    }
    return static_cast<int>(s.size()) + std::max(0, cell - c);
}

int TpgwSyntaxBuffer::SnapX(int x, int y) const {
    const Line32& s = lines_[y - 1];
    return CellOfIndex(s, IndexOfCell(s, x));
}

// ---- Caret and view -----------------------------------------------------------------------------

void TpgwSyntaxBuffer::PlaceCaret(int x, int y, bool scroll) {
    y = std::clamp(y, 1, LineCount());
    x = SnapX(std::clamp(x, 1, kMaxLineLength), y);
    caret_ = {x, y};
    errorText_.clear();
    if (scroll) ScrollIntoView();
    if (OnChangePos) OnChangePos();
}

void TpgwSyntaxBuffer::SetPos(int x, int y) {
    PlaceCaret(x, y);
}

bool TpgwSyntaxBuffer::SetScriptPos(std::string_view lineCol) {
    const std::size_t colon = lineCol.find(':');
    if (colon == std::string_view::npos) return false;
    int line = 0, col = 0;
    const auto a = std::from_chars(lineCol.data(), lineCol.data() + colon, line);
    const auto b =
        std::from_chars(lineCol.data() + colon + 1, lineCol.data() + lineCol.size(), col);
    if (a.ec != std::errc() || b.ec != std::errc() || line < 1 || line > LineCount()) return false;
    SetPos(ScriptColumnToCell(Line(line - 1), col), line);
    return true;
}

void TpgwSyntaxBuffer::ScrollIntoView() {
    if (caret_.X - 1 < leftCol_)
        leftCol_ = caret_.X - 1;
    else if (caret_.X - 1 >= leftCol_ + visCols_)
        leftCol_ = caret_.X - visCols_;
    if (caret_.Y - 1 < topLine_)
        topLine_ = caret_.Y - 1;
    else if (caret_.Y - 1 >= topLine_ + visLines_)
        topLine_ = caret_.Y - visLines_;
    if (topLine_ >= LineCount()) topLine_ = LineCount() - 1;
    leftCol_ = std::max(0, leftCol_);
    topLine_ = std::max(0, topLine_);
}

void TpgwSyntaxBuffer::SetLeftCol(int value) {
    leftCol_ = std::clamp(value, 0, kMaxLineLength);
}

void TpgwSyntaxBuffer::SetTopLine(int value) {
    topLine_ = std::clamp(value, 0, LineCount());
}

void TpgwSyntaxBuffer::SetVisibleSize(int columns, int lines) {
    visCols_ = std::max(1, columns);
    visLines_ = std::max(1, lines);
}

int TpgwSyntaxBuffer::PosToOffset(TpgwSyntaxPoint p) const {
    const int y = std::clamp(p.Y, 1, LineCount());
    int offset = 0;
    for (int i = 0; i < y - 1; ++i)
        offset += static_cast<int>(lines_[i].size()) + 2;
    return offset + IndexOfCell(lines_[y - 1], std::max(1, p.X)) + 1;
}

TpgwSyntaxPoint TpgwSyntaxBuffer::OffsetToPos(int offset) const {
    int rest = std::max(offset, 1) - 1;
    for (int y = 1; y <= LineCount(); ++y) {
        const Line32& s = lines_[y - 1];
        const int len = static_cast<int>(s.size());
        if (rest <= len || y == LineCount())
            return {std::min(CellOfIndex(s, rest), kMaxLineLength), y};
        rest -= len + 2;
        if (rest < 0) return {CellOfIndex(s, len), y}; // inside the line break
    }
    return {1, 1};
}

int TpgwSyntaxBuffer::CaretOffset() const {
    return PosToOffset(caret_);
}

// ---- Selection ----------------------------------------------------------------------------------

void TpgwSyntaxBuffer::SetSelection(TpgwSyntaxPoint anchor, TpgwSyntaxPoint end) {
    if (anchor.X < 1 || end.X < 1 || anchor.Y < 1 || end.Y < 1 || anchor.Y > LineCount() ||
        end.Y > LineCount())
        return;
    anchor.X = std::min(anchor.X, kMaxLineLength);
    end.X = std::min(end.X, kMaxLineLength);
    anchor_ = anchor;
    selEnd_ = end;
}

void TpgwSyntaxBuffer::ClearSelection() {
    anchor_ = selEnd_ = {0, 0};
}

std::pair<TpgwSyntaxPoint, TpgwSyntaxPoint> TpgwSyntaxBuffer::OrderedSelection() const {
    return Before(selEnd_, anchor_) ? std::pair{selEnd_, anchor_} : std::pair{anchor_, selEnd_};
}

bool TpgwSyntaxBuffer::IsSelected(int x, int y) const {
    if (!HasSelection()) return false;
    const auto [a, b] = OrderedSelection();
    const TpgwSyntaxPoint p{x, y};
    return !Before(p, a) && Before(p, b);
}

std::string TpgwSyntaxBuffer::SelText() const {
    if (!HasSelection()) return {};
    auto [a, b] = OrderedSelection();
    int sy = a.Y - 1;
    int si = IndexOfCell(lines_[sy], a.X);
    if (si > static_cast<int>(lines_[sy].size())) {
        if (sy + 1 >= LineCount()) return {};
        ++sy;
        si = 0;
    }
    const int ey = b.Y - 1;
    const int ei = std::min(IndexOfCell(lines_[ey], b.X), static_cast<int>(lines_[ey].size()));
    if (ey < sy || (ey == sy && ei <= si)) return {};
    if (sy == ey) return ToUtf8(std::u32string_view(lines_[sy]).substr(si, ei - si));
    std::string out = ToUtf8(std::u32string_view(lines_[sy]).substr(si));
    for (int y = sy + 1; y < ey; ++y)
        out += "\r\n" + ToUtf8(lines_[y]);
    out += "\r\n" + ToUtf8(std::u32string_view(lines_[ey]).substr(0, ei));
    return out;
}

void TpgwSyntaxBuffer::SelectAll() {
    anchor_ = {1, 1};
    selEnd_ = {CellOfIndex(lines_.back(), static_cast<int>(lines_.back().size())), LineCount()};
    PlaceCaret(selEnd_.X, selEnd_.Y);
}

void TpgwSyntaxBuffer::SelectWordAt(TpgwSyntaxPoint p) {
    if (p.Y < 1 || p.Y > LineCount()) return;
    const Line32& s = lines_[p.Y - 1];
    const int len = static_cast<int>(s.size());
    int i = IndexOfCell(s, std::max(1, p.X));
    if (!(i < len && IsWordChar(s[i]))) {
        if (i > 0 && i - 1 < len && IsWordChar(s[i - 1]))
            --i;
        else
            return;
    }
    int b = i, e = i;
    while (b > 0 && IsWordChar(s[b - 1]))
        --b;
    while (e < len && IsWordChar(s[e]))
        ++e;
    PlaceCaret(CellOfIndex(s, e), p.Y);
    anchor_ = {CellOfIndex(s, b), p.Y};
    selEnd_ = caret_;
}

// ---- Editing ------------------------------------------------------------------------------------

void TpgwSyntaxBuffer::Changed(int firstLine) {
    modified_ = true;
    const int from = std::max(0, firstLine - 1);
    invalidFrom_ = std::min(invalidFrom_, from);
    if (OnInvalidate) OnInvalidate(from);
    if (OnChange) OnChange();
}

void TpgwSyntaxBuffer::TakeSnapshot() {
    undo_.push_back({caret_.X, caret_.Y, Text()});
    if (static_cast<int>(undo_.size()) > kUndoLimit) undo_.erase(undo_.begin());
}

void TpgwSyntaxBuffer::SnapshotIfNeeded() {
    if (!needSnapshot_) return;
    TakeSnapshot();
    needSnapshot_ = false;
}

void TpgwSyntaxBuffer::RemapMarksAfterDelete(int first, int last) {
    if (last <= first) return;
    const int n = last - first;
    auto remap = [&](int idx) { return idx > last ? idx - n : idx > first ? first : idx; };
    for (int& b : bookmarks_)
        if (b >= 0) b = remap(b);
    std::vector<std::pair<int, std::string>> kept;
    for (auto& [line, cond] : breakpoints_) {
        const int moved = remap(line - 1) + 1;
        if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.first == moved; }))
            kept.emplace_back(moved, std::move(cond));
    }
    breakpoints_ = std::move(kept);
    runLines_.erase(runLines_.begin() + first + 1, runLines_.begin() + last + 1);
}

void TpgwSyntaxBuffer::RemapMarksAfterInsert(int line, int count, bool lineMoves) {
    if (count <= 0) return;
    const int from = lineMoves ? line : line + 1;
    for (int& b : bookmarks_)
        if (b >= from) b += count;
    for (auto& bp : breakpoints_)
        if (bp.first - 1 >= from) bp.first += count;
    runLines_.insert(runLines_.begin() + from, count, 0);
}

void TpgwSyntaxBuffer::Replace(TpgwSyntaxPoint from, TpgwSyntaxPoint to,
                               const std::u32string& text) {
    const int sy = std::clamp(from.Y, 1, LineCount()) - 1;
    const int ey = std::clamp(to.Y, sy + 1, LineCount()) - 1;
    Line32& start = lines_[sy];
    const int si = IndexOfCell(start, std::max(1, from.X));
    if (si > static_cast<int>(start.size())) start.resize(si, U' ');
    int ei =
        std::min(IndexOfCell(lines_[ey], std::max(1, to.X)), static_cast<int>(lines_[ey].size()));
    if (ey == sy) ei = std::max(ei, si);
    const Line32 tail = lines_[ey].substr(ei);
    std::vector<Line32> parts = SplitLines(text);
    const int caretIndex =
        static_cast<int>(parts.size() == 1 ? si + parts[0].size() : parts.back().size());
    parts.front().insert(0, start, 0, si);
    parts.back() += tail;
    const int inserted = static_cast<int>(parts.size()) - 1;
    // The marks stay with the line that keeps its start; text put in front of a whole line
    // pushes its marks down with it.
    const bool lineMoves = si == 0 && ey == sy && inserted > 0;
    RemapMarksAfterDelete(sy, ey);
    lines_.erase(lines_.begin() + sy, lines_.begin() + ey + 1);
    lines_.insert(lines_.begin() + sy, parts.begin(), parts.end());
    RemapMarksAfterInsert(sy, inserted, lineMoves);
    ClearSelection();
    const int cy = sy + inserted + 1;
    PlaceCaret(CellOfIndex(lines_[cy - 1], caretIndex), cy);
    Changed(sy);
}

void TpgwSyntaxBuffer::DeleteRange(TpgwSyntaxPoint from, TpgwSyntaxPoint to) {
    SnapshotIfNeeded();
    Replace(from, to, U"");
}

void TpgwSyntaxBuffer::InsertText(std::string_view utf8) {
    SnapshotIfNeeded();
    if (HasSelection()) {
        const auto [a, b] = OrderedSelection();
        Replace(a, b, ToU32(utf8));
    } else {
        Replace(caret_, caret_, ToU32(utf8));
    }
}

void TpgwSyntaxBuffer::CopyToClipboard() {
    if (clipboard_ && HasSelection()) clipboard_->SetText(SelText());
}

void TpgwSyntaxBuffer::CutToClipboard() {
    if (!clipboard_ || !HasSelection()) return;
    CopyToClipboard();
    InsertText("");
}

void TpgwSyntaxBuffer::PasteFromClipboard() {
    if (clipboard_) InsertText(clipboard_->Text());
}

void TpgwSyntaxBuffer::Undo() {
    if (undo_.empty()) return;
    Snapshot snap = std::move(undo_.back());
    undo_.pop_back();
    lines_ = SplitLines(ToU32(snap.Text));
    runLines_.resize(lines_.size(), 0);
    ClearSelection();
    PlaceCaret(snap.X, snap.Y);
    needSnapshot_ = true;
    invalidFrom_ = 0;
    modified_ = true;
    if (OnInvalidate) OnInvalidate(0);
    if (OnChange) OnChange();
}

bool TpgwSyntaxBuffer::Find(std::string_view text, bool matchCase, int& from) {
    std::u32string needle = ToU32(text);
    if (needle.empty()) return false;
    std::u32string hay;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) hay += U"\r\n";
        hay += lines_[i];
    }
    if (!matchCase) {
        for (char32_t& c : hay)
            c = Upper(c);
        for (char32_t& c : needle)
            c = Upper(c);
    }
    const std::size_t start = static_cast<std::size_t>(std::max(from, 1) - 1);
    if (start > hay.size()) return false;
    const std::size_t pos = hay.find(needle, start);
    if (pos == std::u32string::npos) return false;
    const int offset = static_cast<int>(pos) + 1;
    const int length = static_cast<int>(needle.size());
    const TpgwSyntaxPoint a = OffsetToPos(offset);
    const TpgwSyntaxPoint b = OffsetToPos(offset + length);
    PlaceCaret(a.X, a.Y);
    anchor_ = a;
    selEnd_ = b;
    // The next search starts right after this match, so adjacent matches are found too.
    from = offset + length;
    return true;
}

// ---- Marks --------------------------------------------------------------------------------------

void TpgwSyntaxBuffer::SetRunLine(int line, bool flag) {
    if (line >= 1 && line <= LineCount()) runLines_[line - 1] = flag ? 1 : 0;
}

bool TpgwSyntaxBuffer::IsRunLine(int line) const {
    return line >= 1 && line <= LineCount() && runLines_[line - 1] != 0;
}

void TpgwSyntaxBuffer::AddBreakpoint(int line, std::string condition) {
    if (line < 1 || line > LineCount()) return;
    for (auto& bp : breakpoints_)
        if (bp.first == line) {
            bp.second = std::move(condition);
            return;
        }
    breakpoints_.emplace_back(line, std::move(condition));
}

void TpgwSyntaxBuffer::ToggleBreakpoint(int line, std::string condition) {
    if (IsBreakpoint(line))
        DeleteBreakpoint(line);
    else
        AddBreakpoint(line, std::move(condition));
}

void TpgwSyntaxBuffer::DeleteBreakpoint(int line) {
    std::erase_if(breakpoints_, [&](const auto& bp) { return bp.first == line; });
}

bool TpgwSyntaxBuffer::IsBreakpoint(int line) const {
    return std::any_of(breakpoints_.begin(), breakpoints_.end(),
                       [&](const auto& bp) { return bp.first == line; });
}

std::string TpgwSyntaxBuffer::GetBreakpointCondition(int line) const {
    for (const auto& bp : breakpoints_)
        if (bp.first == line) return bp.second;
    return {};
}

void TpgwSyntaxBuffer::DeleteF4Breakpoints() {
    std::erase_if(breakpoints_, [](const auto& bp) { return bp.second == "F4"; });
}

int TpgwSyntaxBuffer::GetBookmark(int lineIndex) const {
    for (int slot = 0; slot < kBookmarkCount; ++slot)
        if (bookmarks_[slot] == lineIndex && lineIndex >= 0) return slot;
    return -1;
}

int TpgwSyntaxBuffer::BookmarkLine(int slot) const {
    return slot >= 0 && slot < kBookmarkCount ? bookmarks_[slot] : -1;
}

void TpgwSyntaxBuffer::AddBookmark(int lineIndex, int slot) {
    if (slot < 0 || slot >= kBookmarkCount || lineIndex < 0 || lineIndex >= LineCount()) return;
    bookmarks_[slot] = lineIndex;
}

void TpgwSyntaxBuffer::DeleteBookmark(int slot) {
    if (slot >= 0 && slot < kBookmarkCount) bookmarks_[slot] = -1;
}

void TpgwSyntaxBuffer::GotoBookmark(int slot) {
    const int line = BookmarkLine(slot);
    if (line >= 0 && line < LineCount()) {
        ClearSelection();
        PlaceCaret(1, line + 1);
    }
}

void TpgwSyntaxBuffer::ShiftMarks(int line, int delta) {
    for (int& b : bookmarks_)
        if (b >= 0 && b >= line) b = std::max(0, b + delta);
    for (auto& bp : breakpoints_)
        if (bp.first >= line) bp.first = std::max(1, bp.first + delta);
}

void TpgwSyntaxBuffer::ToggleBookmarkKey(int slot) {
    const int current = GetBookmark(caret_.Y - 1);
    if (current == -1)
        AddBookmark(caret_.Y - 1, slot);
    else if (current == slot)
        DeleteBookmark(slot);
}

// ---- Keys ---------------------------------------------------------------------------------------

void TpgwSyntaxBuffer::WordLeft() {
    int y = caret_.Y;
    const Line32* s = &lines_[y - 1];
    int i = std::min(IndexOfCell(*s, caret_.X), static_cast<int>(s->size()));
    if (i == 0) {
        if (y == 1) return;
        --y;
        s = &lines_[y - 1];
        PlaceCaret(CellOfIndex(*s, static_cast<int>(s->size())), y);
        return;
    }
    while (i > 0 && !IsWordChar((*s)[i - 1]))
        --i;
    while (i > 0 && IsWordChar((*s)[i - 1]))
        --i;
    PlaceCaret(CellOfIndex(*s, i), y);
}

void TpgwSyntaxBuffer::WordRight() {
    int y = caret_.Y;
    const Line32* s = &lines_[y - 1];
    int len = static_cast<int>(s->size());
    int i = IndexOfCell(*s, caret_.X);
    const auto restBlank = [&] {
        for (int k = i; k < len; ++k)
            if (!IsBlank((*s)[k])) return false;
        return true;
    };
    if (restBlank()) {
        if (y == LineCount()) return;
        // Past a line's last word the next stop is the first word of the next line.
        ++y;
        s = &lines_[y - 1];
        len = static_cast<int>(s->size());
        i = 0;
    } else {
        while (i < len && IsWordChar((*s)[i]))
            ++i;
    }
    while (i < len && !IsWordChar((*s)[i]))
        ++i;
    if (i == len) {
        const auto last = s->find_last_not_of(U" \t");
        i = last == Line32::npos ? 0 : static_cast<int>(last) + 1;
    }
    PlaceCaret(CellOfIndex(*s, i), y);
}

void TpgwSyntaxBuffer::Navigate(std::uint16_t key, TShiftState shift) {
    const bool ctrl = shift & ShiftBit(ssCtrl);
    const TpgwSyntaxPoint prev = caret_;
    const Line32& s = lines_[caret_.Y - 1];
    const int len = static_cast<int>(s.size());
    const int page = std::max(1, visLines_ - 1);
    switch (key) {
    case VK_LEFT:
        if (ctrl)
            WordLeft();
        else
            PlaceCaret(std::max(1, caret_.X - 1), caret_.Y);
        break;
    case VK_RIGHT:
        if (ctrl) {
            WordRight();
        } else {
            const int i = IndexOfCell(s, caret_.X);
            PlaceCaret(caret_.X + (i < len ? SyntaxCellWidth(s[i]) : 1), caret_.Y);
        }
        break;
    case VK_UP:
        PlaceCaret(caret_.X, caret_.Y - 1);
        break;
    case VK_DOWN:
        PlaceCaret(caret_.X, caret_.Y + 1);
        break;
    case VK_HOME:
        PlaceCaret(1, ctrl ? 1 : caret_.Y);
        break;
    case VK_END:
        if (ctrl) {
            PlaceCaret(CellOfIndex(lines_.back(), static_cast<int>(lines_.back().size())),
                       LineCount());
        } else {
            const auto last = s.find_last_not_of(U" \t");
            PlaceCaret(last == Line32::npos ? 1 : CellOfIndex(s, static_cast<int>(last) + 1),
                       caret_.Y);
        }
        break;
    case VK_PRIOR:
        if (topLine_ > page) {
            topLine_ -= page;
            PlaceCaret(caret_.X, caret_.Y - page);
        } else if (topLine_ == 0) {
            PlaceCaret(caret_.X, 1);
        } else {
            const int by = topLine_;
            topLine_ = 0;
            PlaceCaret(caret_.X, caret_.Y - by);
        }
        break;
    case VK_NEXT:
        if (topLine_ + visLines_ < LineCount()) {
            topLine_ += page;
            PlaceCaret(caret_.X, caret_.Y + page);
        } else {
            topLine_ = LineCount();
            PlaceCaret(caret_.X, LineCount());
        }
        break;
    default:
        return;
    }
    if (shift & ShiftBit(ssShift)) {
        if (!HasSelection()) anchor_ = prev;
        selEnd_ = caret_;
    } else {
        ClearSelection();
    }
}

void TpgwSyntaxBuffer::Enter() {
    SnapshotIfNeeded();
    ClearSelection();
    const int y = caret_.Y;
    Line32& line = lines_[y - 1];
    const int i = std::min(IndexOfCell(line, caret_.X), static_cast<int>(line.size()));
    const int nonBlank = FirstNonBlank(line);
    const int indent = nonBlank >= 0 ? CellOfIndex(line, nonBlank) - 1 : caret_.X - 1;
    // The tail goes whole to the new line, however long: nothing is cut at the grid's width.
    Line32 next(static_cast<std::size_t>(indent), U' ');
    next += line.substr(i);
    line.resize(i);
    lines_.insert(lines_.begin() + y, std::move(next));
    RemapMarksAfterInsert(y - 1, 1, caret_.X == 1);
    PlaceCaret(indent + 1, y + 1);
    Changed(y - 1);
}

void TpgwSyntaxBuffer::Backspace() {
    if (HasSelection()) {
        const auto [a, b] = OrderedSelection();
        DeleteRange(a, b);
        return;
    }
    const int x = caret_.X, y = caret_.Y;
    if (x == 1) {
        if (y > 1)
            DeleteRange({CellOfIndex(lines_[y - 2], static_cast<int>(lines_[y - 2].size())), y - 1},
                        {1, y});
        return;
    }
    const Line32& s = lines_[y - 1];
    const int nonBlank = FirstNonBlank(s);
    const bool atIndent = nonBlank < 0 || CellOfIndex(s, nonBlank) == x;
    if (atIndent && y > 1) {
        // Back to the indentation of the nearest line above that is indented less; to the margin
        // when there is none, so nothing right of the caret is ever taken.
        int col = 1;
        for (int k = y - 2; k >= 0; --k) {
            const int nb = FirstNonBlank(lines_[k]);
            if (nb < 0) continue;
            const int c = CellOfIndex(lines_[k], nb);
            if (c < x) {
                col = c;
                break;
            }
        }
        if (col > Cells(s)) {
            // Only virtual space lies between: the caret just moves.
            PlaceCaret(col, y);
            return;
        }
        DeleteRange({col, y}, {x, y});
        return;
    }
    if (x - 1 > Cells(s)) {
        PlaceCaret(x - 1, y);
        return;
    }
    const int i = IndexOfCell(s, x);
    DeleteRange({CellOfIndex(s, i - 1), y}, {x, y});
}

void TpgwSyntaxBuffer::DeleteKey() {
    if (HasSelection()) {
        const auto [a, b] = OrderedSelection();
        DeleteRange(a, b);
        return;
    }
    const int x = caret_.X, y = caret_.Y;
    const Line32& s = lines_[y - 1];
    const int i = IndexOfCell(s, x);
    if (i >= static_cast<int>(s.size())) {
        if (y < LineCount()) DeleteRange({x, y}, {1, y + 1});
        return;
    }
    DeleteRange({x, y}, {x + SyntaxCellWidth(s[i]), y});
}

void TpgwSyntaxBuffer::DeleteLine() {
    TakeSnapshot();
    needSnapshot_ = false;
    ClearSelection();
    const int y = caret_.Y;
    if (y == LineCount()) {
        lines_[y - 1].clear();
        PlaceCaret(1, y);
    } else {
        const int d = y - 1;
        lines_.erase(lines_.begin() + d);
        runLines_.erase(runLines_.begin() + d);
        // The deleted line's own marks go with it; those below move up.
        for (int& b : bookmarks_)
            if (b == d)
                b = -1;
            else if (b > d)
                --b;
        std::erase_if(breakpoints_, [&](const auto& bp) { return bp.first == y; });
        for (auto& bp : breakpoints_)
            if (bp.first > y) --bp.first;
        PlaceCaret(caret_.X, y);
    }
    Changed(y - 1);
}

void TpgwSyntaxBuffer::IndentSelection(bool indent) {
    if (!HasSelection()) return;
    const auto [a, b] = OrderedSelection();
    const int first = a.Y;
    const int last = b.X == 1 && b.Y > a.Y ? b.Y - 1 : b.Y;
    int remove = indent ? 0 : -1;
    if (!indent) {
        for (int y = first; y <= last; ++y) {
            const int nb = FirstNonBlank(lines_[y - 1]);
            if (nb >= 0) remove = remove < 0 ? std::min(2, nb) : std::min(remove, nb);
        }
        if (remove <= 0) return; // nothing indented, or only blank lines
    }
    TakeSnapshot();
    needSnapshot_ = false;
    for (int y = first; y <= last; ++y) {
        if (indent)
            lines_[y - 1].insert(0, U"  ");
        else if (FirstNonBlank(lines_[y - 1]) >= 0)
            lines_[y - 1].erase(0, remove);
    }
    Changed(first - 1);
}

bool TpgwSyntaxBuffer::KeyDown(std::uint16_t key, TShiftState shift) {
    const TShiftState mods = shift & (ShiftBit(ssShift) | ShiftBit(ssAlt) | ShiftBit(ssCtrl));
    const bool ctrlOnly = mods == ShiftBit(ssCtrl);
    const bool ctrlShift = mods == (ShiftBit(ssCtrl) | ShiftBit(ssShift));
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        needSnapshot_ = true;
        Navigate(key, shift);
        return true;
    case VK_TAB:
        if (mods & (ShiftBit(ssCtrl) | ShiftBit(ssAlt))) return false;
        needSnapshot_ = true;
        InsertText(std::string(static_cast<std::size_t>(8 - caret_.X % 8), ' '));
        return true;
    case VK_RETURN:
        if (mods != 0) return false;
        needSnapshot_ = true;
        Enter();
        return true;
    case VK_BACK:
        needSnapshot_ = true;
        if (ctrlOnly) {
            SelectWordAt(caret_);
            if (HasSelection()) {
                const auto [a, b] = OrderedSelection();
                DeleteRange(a, b);
                return true;
            }
        }
        Backspace();
        return true;
    case VK_DELETE:
        needSnapshot_ = true;
        if (mods == ShiftBit(ssShift)) {
            CutToClipboard();
        } else if (ctrlOnly) {
            const TpgwSyntaxPoint at = caret_;
            SelectWordAt({at.X + 1, at.Y});
            if (HasSelection() && OrderedSelection().second.X <= at.X) {
                ClearSelection();
                PlaceCaret(at.X, at.Y);
            }
            DeleteKey();
        } else {
            DeleteKey();
        }
        return true;
    case VK_INSERT:
        needSnapshot_ = true;
        if (ctrlOnly)
            CopyToClipboard();
        else if (mods == ShiftBit(ssShift))
            PasteFromClipboard();
        return true;
    case VK_SPACE:
        if (!ctrlOnly) return false;
        if (OnCompletionRequest) OnCompletionRequest(CompletionName());
        return true;
    default:
        break;
    }
    if (key >= '0' && key <= '9') {
        if (ctrlOnly)
            GotoBookmark(key - '0');
        else if (ctrlShift)
            ToggleBookmarkKey(key - '0');
        else
            return false;
        return true;
    }
    if (!ctrlOnly) return false;
    switch (key) {
    case 'C':
        CopyToClipboard();
        return true;
    case 'V':
        PasteFromClipboard();
        return true;
    case 'X':
        CutToClipboard();
        return true;
    case 'A':
        SelectAll();
        return true;
    case 'Z':
        Undo();
        return true;
    case 'I':
        IndentSelection(true);
        return true;
    case 'U':
        IndentSelection(false);
        return true;
    case 'Y':
        DeleteLine();
        return true;
    default:
        return false;
    }
}

void TpgwSyntaxBuffer::KeyPress(char32_t ch, TShiftState shift) {
    // Control characters, DEL among them, never enter the text.
    if (ch < 32 || ch == 127 || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return;
    const bool ctrlNoAltGr = (shift & ShiftBit(ssCtrl)) && !(shift & ShiftBit(ssAlt));
    if (ctrlNoAltGr && ch == U' ') return;
    std::string utf8;
    AppendUtf8(utf8, ch);
    InsertText(utf8);
}

// ---- Mouse --------------------------------------------------------------------------------------

void TpgwSyntaxBuffer::MouseDown(int column, int row, bool inGutter, TShiftState shift) {
    needSnapshot_ = true;
    dragging_ = true;
    pressInGutter_ = inGutter;
    const TpgwSyntaxPoint prev = caret_;
    PlaceCaret(std::max(0, column) + leftCol_ + 1, std::max(0, row) + topLine_ + 1);
    if (shift & ShiftBit(ssShift)) {
        if (!HasSelection()) anchor_ = prev;
        selEnd_ = caret_;
    } else {
        ClearSelection();
    }
}

void TpgwSyntaxBuffer::MouseMove(int column, int row) {
    if (!dragging_) return;
    const TpgwSyntaxPoint prev = caret_;
    PlaceCaret(std::max(0, column) + leftCol_ + 1, std::max(0, row) + topLine_ + 1);
    if (caret_ == prev && !HasSelection()) return;
    if (!HasSelection()) anchor_ = prev;
    selEnd_ = caret_;
}

void TpgwSyntaxBuffer::MouseUp(bool inGutter) {
    if (dragging_ && pressInGutter_ && inGutter) ToggleBreakpoint(caret_.Y, "");
    dragging_ = false;
    pressInGutter_ = false;
}

void TpgwSyntaxBuffer::DoubleClick() {
    SelectWordAt(caret_);
}

// ---- Code completion ----------------------------------------------------------------------------

std::string TpgwSyntaxBuffer::CompletionName() const {
    const Line32& s = lines_[caret_.Y - 1];
    int end = std::min(IndexOfCell(s, caret_.X), static_cast<int>(s.size()));
    // Blanks between the dot and the caret do not count.
    while (end > 0 && IsBlank(s[static_cast<std::size_t>(end - 1)]))
        --end;
    std::u32string name;
    // The character right before the caret, the dot just typed, is not part of the name: the
    // list is asked for the members of what precedes it.
    int i = end - 2;
    while (i >= 0) {
        const char32_t c = s[i];
        if (c == U'\'' || c == U'"') {
            // A quoted part is passed over whole.
            --i;
            while (i >= 0 && s[i] != c)
                --i;
            --i;
        } else if (c == U')' || c == U']') {
            int depth = 0;
            for (; i >= 0; --i) {
                if (s[i] == U')' || s[i] == U']')
                    ++depth;
                else if ((s[i] == U'(' || s[i] == U'[') && --depth == 0)
                    break;
            }
            --i;
        } else if (IsWordChar(c) || c == U'.' || c == U' ' || c > 127) {
            name.insert(name.begin(), c);
            --i;
        } else {
            break;
        }
    }
    return Trim(ToUtf8(name));
}

void TpgwSyntaxBuffer::InsertCompletion(std::string_view entry) {
    const std::u32string e = ToU32(entry);
    if (e.empty()) return;
    std::size_t n = 1;
    while (n < e.size() && IsWordChar(e[n]))
        ++n;
    const bool method = n < e.size() && e[n] == U'(';
    InsertText(ToUtf8(std::u32string_view(e).substr(0, n)) + (method ? "()" : ""));
    if (method) PlaceCaret(caret_.X - 1, caret_.Y);
}
