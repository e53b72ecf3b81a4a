#include "data/wyn_syntax_memo.h"

#include <algorithm>

#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tree_view.h"

namespace {

bool isIdentStart(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_') return true;
    // Letters beyond ASCII (accented, CJK, surrogate halves) join identifiers; punctuation
    // and symbol blocks do not.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xFF00 && c <= 0xFF20) return false;
    return true;
}

bool isIdent(char16_t c) {
    return isIdentStart(c) || (c >= u'0' && c <= u'9');
}

char16_t lowerUnit(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF)) return c;
    const std::u16string lower = Utf8ToUtf16(AnsiLowerCase(Utf16ToUtf8(std::u16string(1, c))));
    return lower.size() == 1 ? lower[0] : c;
}

std::u16string lowerText(std::u16string_view s) {
    std::u16string r(s);
    for (auto& c : r)
        c = lowerUnit(c);
    return r;
}

std::u16string trimRight(const std::u16string& s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] <= u' ')
        --n;
    return s.substr(0, n);
}

// Column (from 1) of the first non-blank character; 0 for a blank line.
int firstNonBlank(const std::u16string& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] > u' ') return static_cast<int>(i) + 1;
    return 0;
}

std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

} // namespace

// ---- Colouring --------------------------------------------------------------------------------

const std::string& SynKeywordList(TSyntaxType type) {
    static const std::string pascal =
        ",and,array,begin,case,const,div,do,downto,else,end,except,finally,for,function,if,in,is,"
        "mod,nil,not,of,or,procedure,program,repeat,shl,shr,string,then,to,try,until,uses,var,"
        "while,with,xor,";
    static const std::string cpp =
        ",bool,break,case,char,continue,define,default,delete,do,double,else,except,finally,"
        "float,for,if,include,int,is,new,return,string,switch,try,variant,void,while,";
    static const std::string sql =
        ",active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,"
        "by,cache,cast,check,column,commit,committed,computed,conditional,constraint,containing,"
        "count,create,current,cursor,database,debug,declare,default,delete,desc,descending,"
        "distinct,do,domain,drop,else,end,entry_point,escape,exception,execute,exists,exit,"
        "external,extract,filter,for,foreign,from,full,function,generator,grant,group,having,if,"
        "in,inactive,index,inner,insert,into,is,isolation,join,key,left,level,like,merge,names,"
        "no,not,null,of,on,only,or,order,outer,parameter,password,plan,position,primary,"
        "privileges,procedure,protected,read,retain,returns,revoke,right,rollback,schema,select,"
        "set,shadow,shared,snapshot,some,suspend,table,then,to,transaction,trigger,uncommitted,"
        "union,unique,update,user,using,view,wait,when,where,while,with,work,";
    static const std::string none;
    switch (type) {
    case stPascal:
        return pascal;
    case stCpp:
        return cpp;
    case stSQL:
        return sql;
    default:
        return none;
    }
}

std::vector<std::string> SynHighlight(const std::vector<std::u16string>& lines, TSyntaxType type) {
    std::u16string t;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) t += u'\n';
        t += lines[i];
    }
    const std::size_t n = t.size();
    std::string a(n, kSynText);
    const std::string& keywords = SynKeywordList(type);
    const std::u16string lineOpen = type == stSQL ? u"--" : u"//";
    const std::u16string blockOpen = type == stPascal ? u"(*" : u"/*";
    const std::u16string blockClose = type == stPascal ? u"*)" : u"*/";
    const char16_t delim = type == stPascal ? u'\'' : u'"';
    auto fill = [&](std::size_t from, std::size_t to, char code) {
        for (std::size_t k = from; k < to; ++k)
            if (t[k] != u'\n') a[k] = code;
    };
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = t[i];
        if (isIdentStart(c)) {
            std::size_t j = i;
            while (j < n && isIdent(t[j]))
                ++j;
            std::string word = ",";
            bool ascii = true;
            for (std::size_t k = i; k < j; ++k) {
                if (t[k] >= 0x80) ascii = false;
                word += static_cast<char>(lowerUnit(t[k]));
            }
            word += ',';
            const bool keyword =
                ascii && !keywords.empty() && keywords.find(word) != std::string::npos;
            fill(i, j, keyword ? kSynKeyword : kSynText);
            i = j;
            continue;
        }
        if (type != stText) {
            std::size_t end = std::u16string::npos;
            char code = kSynComment;
            if (t.compare(i, 2, lineOpen) == 0) {
                end = t.find(u'\n', i);
                if (end == std::u16string::npos) end = n;
            } else if (type == stPascal && c == u'{') {
                end = t.find(u'}', i + 1);
                end = end == std::u16string::npos ? n : end + 1;
            } else if (t.compare(i, 2, blockOpen) == 0) {
                end = t.find(blockClose, i + 2);
                end = end == std::u16string::npos ? n : end + 2;
            } else if (c == delim) {
                end = i + 1;
                while (end < n && t[end] != delim && t[end] != u'\n')
                    ++end;
                if (end < n && t[end] == delim) ++end;
                code = kSynString;
            }
            if (end != std::u16string::npos) {
                fill(i, end, code);
                i = end;
                continue;
            }
        }
        ++i;
    }
    std::vector<std::string> out;
    out.reserve(lines.size() + 1);
    std::size_t pos = 0;
    for (const auto& line : lines) {
        out.push_back(a.substr(pos, line.size()));
        pos += line.size() + 1;
    }
    out.emplace_back(1, kSynText);
    return out;
}

// ---- Editing model ----------------------------------------------------------------------------

TwynSynEditModel::TwynSynEditModel() {
    lines_.emplace_back();
    bookmarks_.fill(-1);
    Rehighlight();
}

void TwynSynEditModel::SetLines(std::vector<std::u16string> lines) {
    lines_ = std::move(lines);
    if (lines_.empty()) lines_.emplace_back();
    undo_.clear();
    caret_ = {1, 1};
    left_ = top_ = 0;
    ClearSelection();
    Rehighlight();
    Changed();
}

std::string TwynSynEditModel::Text() const {
    std::u16string t;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) t += u"\r\n";
        t += lines_[i];
    }
    return Utf16ToUtf8(t);
}

void TwynSynEditModel::SetText(std::string_view utf8) {
    SetLines(splitLines(Utf8ToUtf16(utf8)));
}

void TwynSynEditModel::TrimTrailingBlanks() {
    bool changed = false;
    for (auto& l : lines_) {
        const std::size_t n = trimRight(l).size();
        if (n == l.size()) continue;
        l.resize(n);
        changed = true;
    }
    if (!changed) return;
    Rehighlight();
    Changed();
}

void TwynSynEditModel::SetSyntaxType(TSyntaxType type) {
    syntax_ = type;
    Rehighlight();
    Changed();
}

void TwynSynEditModel::Rehighlight() {
    attrs_ = SynHighlight(lines_, syntax_);
}

void TwynSynEditModel::Changed() {
    if (OnChange) OnChange();
}

int TwynSynEditModel::MaxColumn(int line) const {
    // A line longer than the usual limit stays reachable to its end.
    return std::max(kMaxLineLength, LineLen(line) + 1);
}

void TwynSynEditModel::SetViewSize(int columns, int lines) {
    visCols_ = std::max(1, columns);
    visLines_ = std::max(1, lines);
}

void TwynSynEditModel::SetTopOffset(int value) {
    top_ = std::clamp(value, 0, std::max(0, LineCount() - 1));
    Changed();
}

int TwynSynEditModel::CellOf(int col, int line) const {
    const std::u16string& s = Line(std::clamp(line, 1, LineCount()));
    auto width = [&](int i) { return i < static_cast<int>(s.size()) ? SynCellWidth(s[i]) : 1; };
    int cells = 0;
    for (int i = left_; i < col - 1; ++i)
        cells += width(i);
    for (int i = col - 1; i < left_; ++i)
        cells -= width(i);
    return cells;
}

int TwynSynEditModel::ColumnAtCell(int cell, int line) const {
    const std::u16string& s = Line(std::clamp(line, 1, LineCount()));
    int col = left_ + 1;
    int at = 0;
    while (true) {
        const int w = col - 1 < static_cast<int>(s.size()) ? SynCellWidth(s[col - 1]) : 1;
        if (cell < at + w || col >= MaxColumn(line)) return col;
        at += w;
        ++col;
    }
}

void TwynSynEditModel::SetCaret(int col, int line) {
    message_.clear();
    line = std::clamp(line, 1, LineCount());
    col = std::clamp(col, 1, MaxColumn(line));
    caret_ = {col, line};
    if (top_ >= LineCount()) top_ = LineCount() - 1;
    if (CellOf(col, line) >= visCols_) {
        while (left_ < col - 1 && CellOf(col, line) >= visCols_)
            ++left_;
    } else if (col <= left_) {
        left_ = col - 1;
    } else if (line <= top_) {
        top_ = line - 1;
    } else if (line > top_ + visLines_) {
        top_ = line - visLines_;
    }
    Changed();
}

void TwynSynEditModel::SetSelection(TSynPos start, TSynPos end) {
    selStart_ = start;
    selEnd_ = end;
    Changed();
}

bool TwynSynEditModel::InSelection(int col, int line) const {
    if (!HasSelection()) return false;
    TSynPos s = selStart_, e = selEnd_;
    if (SynBefore(e, s)) std::swap(s, e);
    const TSynPos p{col, line};
    return !SynBefore(p, s) && SynBefore(p, e);
}

std::u16string TwynSynEditModel::SelectedText() const {
    if (!HasSelection()) return {};
    TSynPos s = selStart_, e = selEnd_;
    if (SynBefore(e, s)) std::swap(s, e);
    if (s.Line > LineCount()) return {};
    if (s.Col > LineLen(s.Line) + 1) s = {1, s.Line + 1};
    e.Line = std::min(e.Line, LineCount());
    e.Col = std::min(e.Col, LineLen(e.Line) + 1);
    if (!SynBefore(s, e)) return {};
    if (s.Line == e.Line) return Line(s.Line).substr(s.Col - 1, e.Col - s.Col);
    std::u16string r = Line(s.Line).substr(s.Col - 1);
    for (int l = s.Line + 1; l < e.Line; ++l)
        r += u"\r\n" + Line(l);
    r += u"\r\n" + Line(e.Line).substr(0, e.Col - 1);
    return r;
}

void TwynSynEditModel::SelectAll() {
    const TSynPos end{LineLen(LineCount()) + 1, LineCount()};
    selStart_ = {1, 1};
    selEnd_ = end;
    SetCaret(end.Col, end.Line);
}

void TwynSynEditModel::SelectWord() {
    const std::u16string& s = Line(caret_.Line);
    const int len = static_cast<int>(s.size());
    int i = std::min(caret_.Col - 1, len);
    while (i > 0 && isIdent(s[i - 1]))
        --i;
    int j = i;
    while (j < len && isIdent(s[j]))
        ++j;
    selStart_ = {i + 1, caret_.Line};
    selEnd_ = {j + 1, caret_.Line};
    SetCaret(j + 1, caret_.Line);
}

void TwynSynEditModel::SaveUndo() {
    undo_.push_back({caret_, lines_});
    if (static_cast<int>(undo_.size()) > kUndoLimit) undo_.erase(undo_.begin());
}

void TwynSynEditModel::Undo() {
    if (undo_.empty()) return;
    Snapshot snap = std::move(undo_.back());
    undo_.pop_back();
    lines_ = std::move(snap.lines);
    ClearSelection();
    Rehighlight();
    SetCaret(snap.caret.Col, snap.caret.Line);
}

void TwynSynEditModel::MoveBookmarks(int afterLine, int delta) {
    if (delta == 0) return;
    for (int& b : bookmarks_) {
        if (b < 0 || b + 1 <= afterLine) continue;
        if (delta < 0 && b + 1 <= afterLine - delta)
            b = afterLine - 1; // its line was merged into afterLine
        else
            b += delta;
    }
}

void TwynSynEditModel::ReplaceRange(TSynPos from, TSynPos to, std::u16string_view text) {
    const std::u16string prefix = Line(from.Line).substr(0, from.Col - 1);
    const std::u16string suffix = Line(to.Line).substr(to.Col - 1);
    std::vector<std::u16string> pieces = splitLines(text);
    const int newCaretLine = from.Line + static_cast<int>(pieces.size()) - 1;
    int newCaretCol = static_cast<int>(pieces.back().size()) + 1;
    if (pieces.size() == 1) newCaretCol += static_cast<int>(prefix.size());
    pieces.front().insert(0, prefix);
    pieces.back() += suffix;
    const int removed = to.Line - from.Line + 1;
    lines_.erase(lines_.begin() + (from.Line - 1), lines_.begin() + (to.Line));
    lines_.insert(lines_.begin() + (from.Line - 1), pieces.begin(), pieces.end());
    MoveBookmarks(from.Line, static_cast<int>(pieces.size()) - removed);
    caret_ = {newCaretCol, newCaretLine};
}

void TwynSynEditModel::InsertText(std::u16string_view text) {
    if (readOnly_) return;
    SaveUndo();
    TSynPos s = caret_, e = caret_;
    if (HasSelection()) {
        s = selStart_;
        e = selEnd_;
        if (SynBefore(e, s)) std::swap(s, e);
        s.Line = std::clamp(s.Line, 1, LineCount());
        e.Line = std::clamp(e.Line, 1, LineCount());
    }
    if (s.Col > LineLen(s.Line) + 1) Line(s.Line).resize(static_cast<std::size_t>(s.Col - 1), u' ');
    e.Col = std::min(e.Col, LineLen(e.Line) + 1);
    if (SynBefore(e, s)) e = s;
    ReplaceRange(s, e, text);
    ClearSelection();
    Rehighlight();
    SetCaret(caret_.Col, caret_.Line);
}

void TwynSynEditModel::Enter() {
    if (readOnly_) return;
    SaveUndo();
    const int l = caret_.Line;
    const std::u16string line = trimRight(Line(l));
    const std::size_t at = std::min(static_cast<std::size_t>(caret_.Col - 1), line.size());
    const std::u16string first = line.substr(0, at);
    // The whole rest moves down, however long.
    lines_.insert(lines_.begin() + l, line.substr(at));
    Line(l) = first;
    MoveBookmarks(l, 1);
    const int nonBlank = firstNonBlank(first);
    const int indent = nonBlank ? nonBlank : caret_.Col;
    ClearSelection();
    caret_ = {1, l + 1};
    InsertText(std::u16string(static_cast<std::size_t>(indent - 1), u' '));
}

void TwynSynEditModel::Tab() {
    if (readOnly_) return;
    const int col = caret_.Col;
    for (int l = caret_.Line - 1; l >= 1; --l) {
        const std::u16string& s = Line(l);
        const int len = static_cast<int>(s.size());
        if (len < col) continue;
        int i = col - 1;
        if (s[i] == u' ') {
            while (i < len && s[i] == u' ')
                ++i;
        } else {
            while (i < len && s[i] != u' ')
                ++i;
            while (i < len && s[i] == u' ')
                ++i;
        }
        InsertText(std::u16string(static_cast<std::size_t>(i - (col - 1)), u' '));
        return;
    }
}

void TwynSynEditModel::IndentSelection() {
    if (readOnly_ || !HasSelection()) return;
    TSynPos s = selStart_, e = selEnd_;
    if (SynBefore(e, s)) std::swap(s, e);
    const int last = std::min(e.Col == 1 ? e.Line - 1 : e.Line, LineCount());
    if (last < s.Line) return;
    SaveUndo();
    for (int l = s.Line; l <= last; ++l)
        Line(l).insert(0, u"  ");
    Rehighlight();
    Changed();
}

void TwynSynEditModel::UnindentSelection() {
    if (readOnly_ || !HasSelection()) return;
    TSynPos s = selStart_, e = selEnd_;
    if (SynBefore(e, s)) std::swap(s, e);
    const int last = std::min(e.Col == 1 ? e.Line - 1 : e.Line, LineCount());
    int n = 2;
    for (int l = s.Line; l <= last; ++l)
        if (const int nb = firstNonBlank(Line(l))) n = std::min(n, nb - 1);
    if (last < s.Line || n <= 0) return;
    SaveUndo();
    for (int l = s.Line; l <= last; ++l)
        if (firstNonBlank(Line(l))) Line(l).erase(0, static_cast<std::size_t>(n));
    Rehighlight();
    Changed();
}

bool TwynSynEditModel::DeletedSelection() {
    if (readOnly_) return true;
    message_.clear();
    if (!HasSelection()) return false;
    InsertText(u"");
    return true;
}

void TwynSynEditModel::DeleteKey() {
    if (DeletedSelection()) return;
    const int l = caret_.Line;
    std::u16string& s = Line(l);
    const int len = static_cast<int>(s.size());
    if (caret_.Col > len) {
        if (l >= LineCount()) return;
        SaveUndo();
        const std::u16string next = trimRight(Line(l + 1));
        s.resize(static_cast<std::size_t>(caret_.Col - 1), u' ');
        s += next;
        lines_.erase(lines_.begin() + l);
        MoveBookmarks(l, -1);
    } else {
        SaveUndo();
        s.erase(static_cast<std::size_t>(caret_.Col - 1), 1);
    }
    Rehighlight();
    Changed();
}

void TwynSynEditModel::Backspace() {
    if (DeletedSelection()) return;
    const int l = caret_.Line;
    const int col = caret_.Col;
    if (col == 1) {
        if (l == 1) return;
        SaveUndo();
        const std::u16string prev = trimRight(Line(l - 1));
        Line(l - 1) = prev + Line(l);
        lines_.erase(lines_.begin() + (l - 1));
        MoveBookmarks(l - 1, -1);
        Rehighlight();
        SetCaret(static_cast<int>(prev.size()) + 1, l - 1);
        return;
    }
    std::u16string& s = Line(l);
    const int len = static_cast<int>(s.size());
    const int nonBlank = firstNonBlank(s);
    SaveUndo();
    if (nonBlank == 0 || col == nonBlank) {
        // Back to the indentation of the nearest less indented line above; with none, to
        // column 1.
        int target = 1;
        for (int k = l - 1; k >= 1; --k) {
            const int nb = firstNonBlank(Line(k));
            if (nb && nb < col) {
                target = nb;
                break;
            }
        }
        const int from = std::min(target - 1, len);
        const int to = std::min(col - 1, len);
        if (to > from) s.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        Rehighlight();
        SetCaret(target, l);
        return;
    }
    if (col - 1 <= len) s.erase(static_cast<std::size_t>(col - 2), 1);
    Rehighlight();
    SetCaret(col - 1, l);
}

void TwynSynEditModel::DeleteLine() {
    if (readOnly_) return;
    message_.clear();
    SaveUndo();
    const int l = caret_.Line;
    ClearSelection();
    if (l >= LineCount()) {
        Line(l).clear();
        Rehighlight();
        SetCaret(1, l);
        return;
    }
    lines_.erase(lines_.begin() + (l - 1));
    MoveBookmarks(l - 1, -1);
    Rehighlight();
    SetCaret(caret_.Col, l);
}

void TwynSynEditModel::TypeChar(char16_t ch) {
    if (ch < u' ' || ch == 0x7F) return;
    InsertText(std::u16string_view(&ch, 1));
}

void TwynSynEditModel::Copy() {
    if (HasSelection() && SetClipboardText) SetClipboardText(SelectedText());
}

void TwynSynEditModel::Cut() {
    if (readOnly_ || !HasSelection()) return;
    Copy();
    InsertText(u"");
}

void TwynSynEditModel::Paste() {
    if (readOnly_ || !GetClipboardText) return;
    InsertText(GetClipboardText());
}

bool TwynSynEditModel::FindText(const std::u16string& text) {
    const std::u16string needle = lowerText(text);
    if (!needle.empty()) {
        for (int l = caret_.Line + 1; l <= LineCount(); ++l) {
            const std::size_t at = lowerText(Line(l)).find(needle);
            if (at != std::u16string::npos) {
                SetCaret(static_cast<int>(at) + 1, l);
                return true;
            }
        }
    }
    message_ = "Text \"" + Utf16ToUtf8(text) + "\" not found.";
    Changed();
    return false;
}

void TwynSynEditModel::ToggleBookmark(int digit) {
    const int index = caret_.Line - 1;
    for (int d = 0; d < 10; ++d) {
        if (bookmarks_[d] != index) continue;
        if (d == digit) bookmarks_[d] = -1;
        Changed();
        return;
    }
    bookmarks_[digit] = index;
    Changed();
}

void TwynSynEditModel::GotoBookmark(int digit) {
    if (bookmarks_[digit] >= 0) SetCaret(1, bookmarks_[digit] + 1);
}

void TwynSynEditModel::ExtendTo(TSynPos previous, bool extend) {
    if (extend) {
        if (!HasSelection()) selStart_ = previous;
        selEnd_ = caret_;
    } else {
        ClearSelection();
    }
    Changed();
}

void TwynSynEditModel::WordLeft() {
    const std::u16string& s = Line(caret_.Line);
    int i = std::min(caret_.Col - 1, static_cast<int>(s.size()));
    while (i > 0 && !isIdent(s[i - 1]))
        --i;
    while (i > 0 && isIdent(s[i - 1]))
        --i;
    SetCaret(i + 1, caret_.Line);
}

void TwynSynEditModel::WordRight() {
    const std::u16string& s = Line(caret_.Line);
    const int len = static_cast<int>(s.size());
    if (caret_.Col > len) {
        if (caret_.Line < LineCount()) SetCaret(1, caret_.Line + 1);
        return;
    }
    int i = caret_.Col - 1;
    while (i < len && isIdent(s[i]))
        ++i;
    while (i < len && !isIdent(s[i]))
        ++i;
    SetCaret(i + 1, caret_.Line);
}

void TwynSynEditModel::PageUp() {
    const int v = visLines_;
    int line = caret_.Line;
    if (top_ > v) {
        top_ -= v - 1;
        line -= v - 1;
    } else if (top_ == 0) {
        line = 1;
    } else {
        line -= top_;
        top_ = 0;
    }
    SetCaret(caret_.Col, line);
}

void TwynSynEditModel::PageDown() {
    const int v = visLines_;
    int line = caret_.Line;
    if (top_ + v < LineCount()) {
        top_ += v - 1;
        line += v - 1;
    } else {
        top_ = LineCount();
        line = LineCount();
    }
    SetCaret(caret_.Col, line);
}

bool TwynSynEditModel::KeyDown(std::uint16_t key, TShiftState shift) {
    const bool ctrl = shift & ShiftBit(ssCtrl);
    const bool shiftHeld = shift & ShiftBit(ssShift);
    const bool alt = shift & ShiftBit(ssAlt);
    const TSynPos prev = caret_;
    auto navigate = [&](int col, int line) {
        SetCaret(col, line);
        ExtendTo(prev, shiftHeld);
    };
    switch (key) {
    case VK_BACK:
        Backspace();
        return true;
    case VK_TAB:
        if (ctrl) break;
        Tab();
        return true;
    case VK_RETURN:
        if (shiftHeld || ctrl || alt) return false;
        Enter();
        return true;
    case VK_PRIOR:
        PageUp();
        ExtendTo(prev, shiftHeld);
        return true;
    case VK_NEXT:
        PageDown();
        ExtendTo(prev, shiftHeld);
        return true;
    case VK_HOME:
        if (ctrl)
            navigate(1, 1);
        else
            navigate(1, caret_.Line);
        return true;
    case VK_END:
        if (ctrl)
            navigate(LineLen(LineCount()) + 1, LineCount());
        else
            navigate(LineLen(caret_.Line) + 1, caret_.Line);
        return true;
    case VK_LEFT:
        if (ctrl)
            WordLeft();
        else
            SetCaret(caret_.Col - 1, caret_.Line);
        ExtendTo(prev, shiftHeld);
        return true;
    case VK_RIGHT:
        if (ctrl)
            WordRight();
        else
            SetCaret(caret_.Col + 1, caret_.Line);
        ExtendTo(prev, shiftHeld);
        return true;
    case VK_UP:
        navigate(caret_.Col, caret_.Line - 1);
        return true;
    case VK_DOWN:
        navigate(caret_.Col, caret_.Line + 1);
        return true;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shiftHeld)
            Paste();
        return true;
    case VK_DELETE:
        if (shiftHeld)
            Cut();
        else
            DeleteKey();
        return true;
    case VK_F1 + 2:
        FindText(lastSearch_);
        return true;
    default:
        break;
    }
    if (ctrl && !alt && key >= '0' && key <= '9') {
        if (shiftHeld)
            ToggleBookmark(key - '0');
        else
            GotoBookmark(key - '0');
        return true;
    }
    if (!ctrl || shiftHeld || alt) return false;
    switch (key) {
    case 'A':
        SelectAll();
        return true;
    case 'F': {
        if (!AskSearchText) return true;
        std::u16string text = lastSearch_;
        const bool ok = AskSearchText(text);
        lastSearch_ = text;
        if (ok) FindText(text);
        return true;
    }
    case 'Y':
        DeleteLine();
        return true;
    // Control characters the key would also produce, handled here once.
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
    case 'I':
    case 'U':
        KeyPress(static_cast<char16_t>(key - 'A' + 1));
        return true;
    default:
        return false;
    }
}

bool TwynSynEditModel::KeyPress(char16_t ch) {
    switch (ch) {
    case 3:
        Copy();
        return true;
    case 22:
        Paste();
        return true;
    case 24:
        Cut();
        return true;
    case 26:
        if (!readOnly_) Undo();
        return true;
    case 9:
        if (HasSelection()) IndentSelection();
        return true;
    case 21:
        if (HasSelection()) UnindentSelection();
        return true;
    default:
        break;
    }
    if (ch < u' ' || ch == 0x7F) return false;
    TypeChar(ch);
    return true;
}

void TwynSynEditModel::MousePress(int cell, int row) {
    const int line = std::clamp(row + top_ + 1, 1, LineCount());
    SetCaret(ColumnAtCell(std::max(0, cell), line), line);
    ClearSelection();
    mouseSelecting_ = true;
    Changed();
}

void TwynSynEditModel::MouseDrag(int cell, int row) {
    if (!mouseSelecting_) return;
    const TSynPos prev = caret_;
    const int line = std::clamp(row + top_ + 1, 1, LineCount());
    SetCaret(ColumnAtCell(std::max(0, cell), line), line);
    ExtendTo(prev, true);
}

// ---- The control ------------------------------------------------------------------------------

namespace {

std::unique_ptr<TFont> makeFont(TColor color, TFontStyles style) {
    auto f = std::make_unique<TFont>();
    f->SetName("Courier New");
    f->SetSize(10);
    f->SetColor(color);
    f->SetStyle(style);
    return f;
}

TFont uiFont(int points, TColor color, bool bold) {
    TFont f;
    f.SetName("Tahoma");
    f.SetSize(points);
    f.SetColor(color);
    if (bold) f.SetStyle({fsBold});
    return f;
}

} // namespace

const TTypeInfo& TypeInfoSyntaxType() {
    static const TTypeInfo& t =
        DefineEnumType("TSyntaxType", {"stPascal", "stCpp", "stSQL", "stText"});
    return t;
}

void TwynSyntaxMemo::RegisterProperties(TClassBuilder<TwynSyntaxMemo>& b) {
    b.Add("BlockColor", TypeInfoColor(), &TwynSyntaxMemo::BlockColor,
          &TwynSyntaxMemo::SetBlockColor)
        .Default(clHighlight);
    b.Add("BlockFontColor", TypeInfoColor(), &TwynSyntaxMemo::BlockFontColor,
          &TwynSyntaxMemo::SetBlockFontColor)
        .Default(clHighlightText);
    using FontSetter = void (TwynSyntaxMemo::*)(const TFont*);
    const std::pair<const char*, std::pair<TFont* (TwynSyntaxMemo::*)() const, FontSetter>>
        fonts[] = {
            {"CommentAttr", {&TwynSyntaxMemo::CommentAttr, &TwynSyntaxMemo::SetCommentAttr}},
            {"KeywordAttr", {&TwynSyntaxMemo::KeywordAttr, &TwynSyntaxMemo::SetKeywordAttr}},
            {"StringAttr", {&TwynSyntaxMemo::StringAttr, &TwynSyntaxMemo::SetStringAttr}},
            {"TextAttr", {&TwynSyntaxMemo::TextAttr, &TwynSyntaxMemo::SetTextAttr}},
        };
    for (const auto& [name, accessors] : fonts) {
        const FontSetter setter = accessors.second;
        b.Add(name, accessors.first,
              [setter](TwynSyntaxMemo& m, TFont* font) { (m.*setter)(font); });
    }
    b.Add(
        "Lines", [](TwynSyntaxMemo& m) { return m.Lines(); },
        [](TwynSyntaxMemo& m, TStrings* lines) { m.SetLines(lines); });
    b.Add("ReadOnly", &TwynSyntaxMemo::ReadOnly, &TwynSyntaxMemo::SetReadOnly).Default(0);
    b.Add("SyntaxType", TypeInfoSyntaxType(), &TwynSyntaxMemo::SyntaxType,
          &TwynSyntaxMemo::SetSyntaxType)
        .Default(stPascal);
    // Both turn on when the control is placed, so neither has a default to omit.
    b.Add("ShowFooter", &TwynSyntaxMemo::ShowFooter, &TwynSyntaxMemo::SetShowFooter).NoDefault();
    b.Add("ShowGutter", &TwynSyntaxMemo::ShowGutter, &TwynSyntaxMemo::SetShowGutter).NoDefault();
    b.Publish("Color").Default(clWindow);
}

TwynSyntaxMemo::TwynSyntaxMemo(TComponent* owner) : TCustomControl(owner) {
    attrFonts_[0] = makeFont(clNavy, {fsItalic});
    attrFonts_[1] = makeFont(clWindowText, {fsBold});
    attrFonts_[2] = makeFont(clNavy, {});
    attrFonts_[3] = makeFont(clWindowText, {});
    model_.GetClipboardText = [] { return Utf8ToUtf16(Clipboard().AsText()); };
    model_.SetClipboardText = [](const std::u16string& t) {
        Clipboard().SetAsText(Utf16ToUtf8(t));
    };
    model_.AskSearchText = [](std::u16string& text) {
        TwynSynMemoSearch dialog(nullptr);
        dialog.Edit1->SetText(Utf16ToUtf8(text));
        const bool ok = dialog.ShowModal() == mrOk;
        text = Utf8ToUtf16(dialog.Edit1->Text());
        return ok;
    };
    model_.OnChange = [this] { ModelChanged(); };
    SetScrollBars(ssVertical);
    SetCursor(crIBeam);
    TFont font;
    font.SetName("Courier New");
    font.SetSize(10);
    SetFont(&font);
    SetBounds(Left(), Top(), 200, 200);
}

TwynSyntaxMemo::~TwynSyntaxMemo() {
    model_.OnChange = nullptr;
}

void TwynSyntaxMemo::SetParent(TWinControl* parent) {
    TCustomControl::SetParent(parent);
    if (!parent) return;
    SetShowGutter(true);
    SetShowFooter(true);
    SetColor(clWindow);
    SetTabStop(true);
}

TStrings* TwynSyntaxMemo::Lines() {
    if (!linesList_) {
        linesList_ = std::make_unique<TStringList>();
        linesList_->OnChange = [this](TObject*) {
            if (!syncing_) SyncFromLinesList();
        };
    }
    model_.TrimTrailingBlanks();
    syncing_ = true;
    linesList_->BeginUpdate();
    linesList_->Clear();
    for (const auto& l : model_.Lines())
        linesList_->Add(Utf16ToUtf8(l));
    linesList_->EndUpdate();
    syncing_ = false;
    return linesList_.get();
}

void TwynSyntaxMemo::SetLines(const TStrings* lines) {
    std::vector<std::u16string> v;
    if (lines)
        for (int i = 0; i < lines->Count(); ++i)
            v.push_back(Utf8ToUtf16(lines->Strings(i)));
    model_.SetLines(std::move(v));
}

void TwynSyntaxMemo::SyncFromLinesList() {
    SetLines(linesList_.get());
}

void TwynSyntaxMemo::SetSyntaxType(TSyntaxType value) {
    model_.SetSyntaxType(value);
}

void TwynSyntaxMemo::SetShowGutter(bool value) {
    gutterWidth_ = value ? 20 : 0;
    UpdateView();
    Invalidate();
}

void TwynSyntaxMemo::SetShowFooter(bool value) {
    footerHeight_ = value ? 20 : 0;
    UpdateView();
    Invalidate();
}

void TwynSyntaxMemo::SetAttr(int index, const TFont* font) {
    if (font) attrFonts_[index]->Assign(*font);
    Invalidate();
}

void TwynSyntaxMemo::InsertText(const std::string& utf8) {
    model_.InsertText(Utf8ToUtf16(utf8));
}

std::string TwynSyntaxMemo::SelectedText() const {
    return Utf16ToUtf8(model_.SelectedText());
}

void TwynSyntaxMemo::FindText(const std::string& utf8) {
    model_.FindText(Utf8ToUtf16(utf8));
}

void TwynSyntaxMemo::FontChanged() {
    TCustomControl::FontChanged();
    for (auto& f : attrFonts_) {
        if (!f) continue;
        f->SetName(Font()->Name());
        f->SetHeight(Font()->Height());
    }
    Measure();
    UpdateView();
}

void TwynSyntaxMemo::Measure() {
    TCanvas* c = Canvas();
    TFont bold;
    bold.Assign(*Font());
    bold.SetStyle({fsBold});
    c->SetFont(bold);
    lineHeight_ = std::max(1, c->TextHeight("Wg"));
    charWidth_ = std::max(1, c->TextWidth("W"));
    fixedPitch_ = UpperCase(Font()->Name()).find("COURIER NEW") != std::string::npos;
}

void TwynSyntaxMemo::Resize() {
    TCustomControl::Resize();
    UpdateView();
}

void TwynSyntaxMemo::UpdateView() {
    const TRect r = ClientRect();
    model_.SetViewSize((r.Width() - gutterWidth_) / charWidth_,
                       (r.Height() - footerHeight_) / lineHeight_);
    TScrollInfo info;
    info.Max = static_cast<int>(model_.Lines().size()) - 1;
    info.Page = model_.VisibleLines();
    info.Pos = model_.TopOffset();
    const TScrollInfo now = ScrollInfo(sbVertical);
    if (now.Max != info.Max || now.Page != info.Page || now.Pos != info.Pos)
        SetScrollInfo(sbVertical, info);
}

void TwynSyntaxMemo::ModelChanged() {
    UpdateView();
    Invalidate();
}

void TwynSyntaxMemo::Scroll(TScrollBarKind kind, TScrollCode code, int& pos) {
    TCustomControl::Scroll(kind, code, pos);
    if (kind == sbVertical) model_.SetTopOffset(pos);
}

bool TwynSyntaxMemo::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    if (TCustomControl::MouseWheel(shift, wheelDelta, x, y)) return true;
    const int notches = wheelDelta / 120;
    if (notches) model_.SetTopOffset(model_.TopOffset() - notches);
    return true;
}

void TwynSyntaxMemo::KeyDown(std::uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (key && model_.KeyDown(key, shift)) key = 0;
}

void TwynSyntaxMemo::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    if (key && model_.KeyPress(key)) key = 0;
}

void TwynSyntaxMemo::DblClick() {
    TCustomControl::DblClick();
    model_.SelectWord();
}

void TwynSyntaxMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // The press that follows a double click would undo its word selection.
    if (shift & ShiftBit(ssDouble)) return;
    if (button == mbLeft || (button == mbRight && PopupMenu())) {
        if (CanFocus()) SetFocus();
        model_.MousePress((x - gutterWidth_) / charWidth_, y / lineHeight_);
    }
}

void TwynSyntaxMemo::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (model_.MouseSelecting()) model_.MouseDrag((x - gutterWidth_) / charWidth_, y / lineHeight_);
}

void TwynSyntaxMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    model_.MouseRelease();
}

void TwynSyntaxMemo::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    if (OnDragOver) {
        TCustomControl::DragOver(source, x, y, state, accept);
        return;
    }
    accept = dynamic_cast<TTreeView*>(source) != nullptr;
}

void TwynSyntaxMemo::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) {
        TCustomControl::DragDrop(source, x, y);
        return;
    }
    auto* tree = dynamic_cast<TTreeView*>(source);
    const TTreeNode* node = tree ? tree->Selected() : nullptr;
    if (!node) return;
    const int line = std::clamp(y / lineHeight_ + model_.TopOffset() + 1, 1,
                                static_cast<int>(model_.Lines().size()));
    model_.SetCaret(model_.ColumnAtCell(std::max(0, (x - gutterWidth_) / charWidth_), line), line);
    // The text goes in where it was dropped, not over a selection elsewhere.
    model_.ClearSelection();
    model_.InsertText(Utf8ToUtf16(node->Text()));
}

TPopupMenu* TwynSyntaxMemo::ContextPopupMenu() {
    if (PopupMenu()) return PopupMenu();
    if (!builtInMenu_) {
        builtInMenu_ = new TPopupMenu(this);
        const std::pair<const char*, void (TwynSynEditModel::*)()> items[] = {
            {"Cut", &TwynSynEditModel::Cut},
            {"Copy", &TwynSynEditModel::Copy},
            {"Paste", &TwynSynEditModel::Paste}};
        for (const auto& [caption, action] : items) {
            auto* item = new TMenuItem(builtInMenu_);
            item->SetCaption(caption);
            item->OnClick = [this, action = action](TObject*) { (model_.*action)(); };
            builtInMenu_->Items()->Add(item);
        }
    }
    return builtInMenu_;
}

const TFont& TwynSyntaxMemo::FontOf(char code) const {
    switch (code) {
    case kSynComment:
        return *attrFonts_[0];
    case kSynKeyword:
        return *attrFonts_[1];
    case kSynString:
        return *attrFonts_[2];
    default:
        return *attrFonts_[3];
    }
}

void TwynSyntaxMemo::Paint() {
    TCanvas& c = *Canvas();
    const TRect client = ClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const int textBottom = h - footerHeight_;
    c.Brush().SetColor(Color());
    // From the gutter's end on: nothing else paints the two columns between gutter and text.
    c.FillRect({std::max(0, gutterWidth_ - 2), 0, w, textBottom});
    c.Brush().SetColor(clBtnFace);
    if (gutterWidth_) c.FillRect({0, 0, gutterWidth_ - 2, textBottom});
    if (footerHeight_) c.FillRect({0, textBottom, w, h});
    c.Pen().SetColor(clBtnHighlight);
    if (gutterWidth_) {
        c.MoveTo(gutterWidth_ - 4, 0);
        c.LineTo(gutterWidth_ - 4, textBottom);
    }
    if (footerHeight_) {
        c.MoveTo(0, textBottom);
        c.LineTo(w, textBottom);
    }

    const auto& lines = model_.Lines();
    const auto& attrs = model_.Attributes();
    const int visCols = model_.VisibleColumns();
    const int top = model_.TopOffset();
    c.SaveClip();
    c.IntersectClipRect({gutterWidth_, 0, w, textBottom});
    for (int row = 0; row < model_.VisibleLines() && top + row < static_cast<int>(lines.size());
         ++row) {
        const int line = top + row + 1;
        const std::u16string& s = lines[static_cast<std::size_t>(line - 1)];
        const std::string& a = attrs[static_cast<std::size_t>(line - 1)];
        const int len = static_cast<int>(s.size());
        const int y = row * lineHeight_;
        int x = gutterWidth_;
        int cells = 0;
        int col = model_.LeftOffset() + 1;
        while (cells < visCols && col <= len) {
            const char code = a[static_cast<std::size_t>(col - 1)];
            const bool selected = model_.InSelection(col, line);
            std::u16string run;
            std::vector<int> advances;
            while (cells < visCols && col <= len && a[static_cast<std::size_t>(col - 1)] == code &&
                   model_.InSelection(col, line) == selected) {
                const char16_t ch = s[static_cast<std::size_t>(col - 1)];
                const int cw = SynCellWidth(ch);
                run += ch;
                advances.push_back(cw * charWidth_);
                cells += cw;
                ++col;
            }
            int runWidth = 0;
            for (int adv : advances)
                runWidth += adv;
            TFont font;
            font.Assign(FontOf(code));
            font.SetCharset(Font()->Charset());
            if (selected) font.SetColor(blockFontColor_);
            c.SetFont(font);
            c.Brush().SetColor(selected ? blockColor_ : Color());
            const TRect cell{x, y, x + runWidth, y + lineHeight_};
            c.ExtTextOut(x, y, ETO_OPAQUE, &cell, run, advances.data());
            x += runWidth;
        }
        // A selection running over the line break colours the rest of the row.
        const bool restSelected = model_.InSelection(std::max(len, model_.LeftOffset()) + 1, line);
        if (restSelected) {
            c.Brush().SetColor(blockColor_);
            c.FillRect({x, y, w, y + lineHeight_});
        }
    }
    c.RestoreClip();

    // Caret: a bar two pixels wide while the control has the focus.
    if (Focused()) {
        const TSynPos caret = model_.Caret();
        const int cx = model_.CellOf(caret.Col, caret.Line) * charWidth_ + gutterWidth_;
        const int cy = (caret.Line - top - 1) * lineHeight_;
        if (cx >= gutterWidth_ && cy >= 0 && cy < textBottom) {
            c.Brush().SetColor(clWindowText);
            c.FillRect({cx, cy, cx + 2, cy + lineHeight_});
        }
    }

    if (gutterWidth_) {
        const TFont digitFont = uiFont(7, clWhite, true);
        for (int row = 0; row < model_.VisibleLines(); ++row) {
            const int index = top + row;
            if (index >= static_cast<int>(lines.size())) break;
            const int y = row * lineHeight_;
            int digit = -1;
            for (int d = 0; d < 10; ++d)
                if (model_.Bookmark(d) == index) digit = d;
            if (digit < 0) {
                c.Brush().SetColor(clBtnFace);
                c.FillRect({2, y + 2, 13, y + 13});
                continue;
            }
            c.Brush().SetColor(clBlack);
            c.FillRect({3, y + 1, 13, y + 12});
            c.Brush().SetColor(clGreen);
            c.FillRect({2, y + 2, 12, y + 13});
            c.SetFont(digitFont);
            c.SetBackgroundMode(bmTransparent);
            c.TextOut(4, y + 2, std::string(1, static_cast<char>('0' + digit)));
            c.SetBackgroundMode(bmOpaque);
        }
    }

    const std::string& message = model_.FooterMessage();
    if (!message.empty()) {
        c.SetFont(uiFont(8, clWhite, true));
        const int th = c.TextHeight("|");
        c.Brush().SetColor(clMaroon);
        c.FillRect({0, h - th - 6, w, h});
        c.SetBackgroundMode(bmTransparent);
        c.TextOut(6, h - th - 5, message);
        c.SetBackgroundMode(bmOpaque);
    } else if (footerHeight_) {
        c.SetFont(uiFont(8, clBlack, false));
        const int th = c.TextHeight("|");
        c.Brush().SetColor(clBtnFace);
        const TSynPos caret = model_.Caret();
        c.TextOut(gutterWidth_ + 4, h - th - 5,
                  std::to_string(caret.Line) + " : " + std::to_string(caret.Col) + "    ");
    }
}

// ---- The search dialog ------------------------------------------------------------------------

TwynSynMemoSearch::TwynSynMemoSearch(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    SetCaption("Search");
    SetClientWidth(243);
    SetClientHeight(50);
    SetKeyPreview(true);
    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(8, 6, 60, 13);
    Label1->SetCaption("Text to find");
    Edit1 = new TEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 22, 145, 21);
    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetBounds(161, 2, 75, 22);
    Button1->SetCaption("Search");
    Button1->SetModalResult(mrOk);
    Button2 = new TButton(this);
    Button2->SetParent(this);
    Button2->SetBounds(161, 26, 75, 22);
    Button2->SetCaption("Cancel");
    Button2->SetModalResult(mrCancel);
    Button2->SetCancel(true);
    OnKeyPress = [this](TObject* sender, char16_t& key) { FormKeyPress(sender, key); };
    SetActiveControl(Edit1);
    DoCreate();
}

void TwynSynMemoSearch::FormKeyPress(TObject*, char16_t& key) {
    if (key != u'\r') return;
    key = 0;
    SetModalResult(mrOk);
}
