// libFuzzer entry for the Jet dialect's expressions against Jet's rules. The input's bytes
// choose an expression over one row of a SQLite file (operators + - * / \ Mod & and unary
// minus, comparisons and LIKE under IIf, InStr, Len; numbers, texts, Null, a date), written with
// as few parentheses as Jet's order of operators allows. The expression is evaluated here on its
// tree by Jet's rules, and run through the data layer as "select <expression> from t" on a
// Jet-dialect connection: the value, or the error, must be the same.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/data/jet_sql.h"
#include "platform/data/sqlite_provider.h"

namespace {

// ---- values and Jet's rules --------------------------------------------------------------------

struct Value {
    enum class Kind { Null, Int, Real, Text, Date, Error } kind = Kind::Null;
    std::int64_t i = 0;
    double d = 0;  // Real, and a Date's serial
    std::string s; // Text, and an Error's message
};

// An input whose answer these rules do not settle (a comparison of a text with a number, an
// integer past 2^53): it is not judged.
struct Unsettled {};

Value Null() {
    return {};
}
Value Int(std::int64_t i) {
    if (i > (std::int64_t{1} << 53) || i < -(std::int64_t{1} << 53)) throw Unsettled{};
    Value v;
    v.kind = Value::Kind::Int;
    v.i = i;
    return v;
}
Value Real(double d) {
    Value v;
    if (!std::isfinite(d)) {
        v.kind = Value::Kind::Error;
        v.s = "Overflow";
        return v;
    }
    v.kind = Value::Kind::Real;
    v.d = d;
    return v;
}
Value Text(std::string s) {
    Value v;
    v.kind = Value::Kind::Text;
    v.s = std::move(s);
    return v;
}
Value Date(double serial) {
    Value v;
    if (!std::isfinite(serial) || std::trunc(serial) < -657434 || std::trunc(serial) > 2958465) {
        v.kind = Value::Kind::Error;
        v.s = "Overflow";
        return v;
    }
    // A date travels as this layer's date text, to the millisecond.
    v.kind = Value::Kind::Date;
    if (!SqlTextToDateTime(DateTimeToSqlText(serial), v.d)) std::abort();
    return v;
}

// Errors travel as exceptions; every error met is kept, since SQLite may work out a constant
// part of the expression before the rest.
struct JetFailure {
    std::string message;
};
std::set<std::string>* g_errors = nullptr;

[[noreturn]] void Fail(const std::string& message) {
    if (g_errors) g_errors->insert(message);
    throw JetFailure{message};
}

void Check(const Value& v) {
    if (v.kind == Value::Kind::Error) Fail(v.s);
}

// Text that is a number as Jet reads one: a sign, digits, a point, an exponent.
bool TextNumber(const std::string& s, double& out) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == digits) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t fraction = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == fraction) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        const std::size_t exponent = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == exponent) return false;
    }
    if (i != s.size()) return false;
    out = std::strtod(s.c_str(), nullptr);
    return std::isfinite(out);
}

double Number(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Int:
        return static_cast<double>(v.i);
    case Value::Kind::Real:
    case Value::Kind::Date:
        return v.d;
    case Value::Kind::Text: {
        double d;
        if (TextNumber(v.s, d)) return d;
        Fail("Type mismatch");
    }
    default:
        Fail("Invalid use of Null");
    }
}

// Numbers as Jet writes them: 15 significant digits, an exponent of two digits at least.
std::string NumberText(double d) {
    if (d == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", d);
    return buf;
}

// The date in the short date format "yyyy-m-d", the time in "hh:nn:ss"; midnight shows the
// date alone, the day 0 the time alone.
std::string DateText(double serial) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(serial, y, mo, d);
    DecodeTime(serial, h, mi, s, ms);
    // How Jet shows a fraction of a second is not settled here.
    if (ms != 0) throw Unsettled{};
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%d-%d-%d", y, mo, d);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, mi, s);
    if (h == 0 && mi == 0 && s == 0) return date;
    if (y == 1899 && mo == 12 && d == 30) return time;
    return std::string(date) + " " + time;
}

std::string AsText(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Int:
        return std::to_string(v.i);
    case Value::Kind::Real:
        return NumberText(v.d);
    case Value::Kind::Date:
        return DateText(v.d);
    case Value::Kind::Text:
        return v.s;
    default:
        return "";
    }
}

bool IsNull(const Value& v) {
    return v.kind == Value::Kind::Null;
}

Value Add(const Value& a, const Value& b) {
    if (IsNull(a) || IsNull(b)) return Null();
    if (a.kind == Value::Kind::Text && b.kind == Value::Kind::Text) return Text(a.s + b.s);
    if (a.kind == Value::Kind::Date || b.kind == Value::Kind::Date) {
        const double x = Number(a), y = Number(b);
        return Date(x + y);
    }
    if (a.kind == Value::Kind::Int && b.kind == Value::Kind::Int) return Int(a.i + b.i);
    const double x = Number(a), y = Number(b);
    return Real(x + y);
}

Value Subtract(const Value& a, const Value& b) {
    if (IsNull(a) || IsNull(b)) return Null();
    if (a.kind == Value::Kind::Date && b.kind == Value::Kind::Date) return Real(a.d - b.d);
    if (a.kind == Value::Kind::Date || b.kind == Value::Kind::Date) {
        const double x = Number(a), y = Number(b);
        return Date(x - y);
    }
    if (a.kind == Value::Kind::Int && b.kind == Value::Kind::Int) return Int(a.i - b.i);
    const double x = Number(a), y = Number(b);
    return Real(x - y);
}

Value Multiply(const Value& a, const Value& b) {
    if (IsNull(a) || IsNull(b)) return Null();
    if (a.kind == Value::Kind::Int && b.kind == Value::Kind::Int) {
        if (std::fabs(static_cast<double>(a.i) * static_cast<double>(b.i)) > 9e15)
            throw Unsettled{};
        return Int(a.i * b.i);
    }
    const double x = Number(a), y = Number(b);
    return Real(x * y);
}

Value Divide(const Value& a, const Value& b) {
    if (IsNull(a) || IsNull(b)) return Null();
    const double x = Number(a), y = Number(b);
    if (y == 0) Fail(x == 0 ? "Overflow" : "Division by zero");
    return Real(x / y);
}

// Rounded half to even into a Long.
std::int64_t Long(const Value& v) {
    const double r = RoundHalfEven(Number(v));
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Fail("Overflow");
    return static_cast<std::int64_t>(r);
}

Value WholeDivide(const Value& a, const Value& b, bool remainder) {
    if (IsNull(a) || IsNull(b)) return Null();
    const std::int64_t x = Long(a), y = Long(b);
    if (y == 0) Fail("Division by zero");
    return Int(remainder ? x % y : x / y);
}

Value Negate(const Value& a) {
    switch (a.kind) {
    case Value::Kind::Null:
        return Null();
    case Value::Kind::Int:
        return Int(-a.i);
    case Value::Kind::Date:
        return Date(-a.d);
    default:
        return Real(-Number(a));
    }
}

Value Concatenate(const Value& a, const Value& b) {
    if (IsNull(a) && IsNull(b)) return Null();
    return Text(AsText(a) + AsText(b));
}

std::u32string Upper(const std::string& s) {
    std::u32string out;
    const std::u16string u = Utf8ToUtf16(AnsiUpperCase(s));
    for (char16_t c : u)
        out += static_cast<char32_t>(c); // the texts here hold no pairs
    return out;
}

// -1, 0, 1; Unsettled for kinds Jet's rules here do not compare.
int Compare(const Value& a, const Value& b) {
    const bool textA = a.kind == Value::Kind::Text, textB = b.kind == Value::Kind::Text;
    const bool dateA = a.kind == Value::Kind::Date, dateB = b.kind == Value::Kind::Date;
    if (textA != textB || dateA != dateB) throw Unsettled{};
    // Before 1899-12-30 a time counts back from the day's serial: whether such dates compare by
    // serial or by the clock is not settled here.
    if (dateA && (a.d < 0 || b.d < 0)) throw Unsettled{};
    if (textA) {
        const std::u32string x = Upper(a.s), y = Upper(b.s);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = Number(a), y = Number(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// LIKE's pattern: % _ [list] [!list] [a-c]; an unclosed "[" is an error.
struct PatternPiece {
    enum class Kind { Any, One, Char, List } kind;
    std::u32string list; // pairs lo, hi
    bool negated = false;
};

std::vector<PatternPiece> ReadPattern(const std::u32string& p) {
    std::vector<PatternPiece> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == U'%') {
            out.push_back({PatternPiece::Kind::Any, {}, false});
        } else if (p[i] == U'_') {
            out.push_back({PatternPiece::Kind::One, {}, false});
        } else if (p[i] == U'[') {
            const std::size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos) Fail("Invalid pattern string");
            const std::u32string inside = p.substr(i + 1, close - i - 1);
            i = close;
            if (inside.empty()) continue;
            PatternPiece piece{PatternPiece::Kind::List, {}, false};
            std::size_t k = 0;
            if (inside.size() > 1 && inside[0] == U'!') {
                piece.negated = true;
                k = 1;
            }
            for (; k < inside.size(); ++k) {
                if (k + 2 < inside.size() && inside[k + 1] == U'-') {
                    if (inside[k] > inside[k + 2]) Fail("Invalid pattern string");
                    piece.list += inside[k];
                    piece.list += inside[k + 2];
                    k += 2;
                } else {
                    piece.list += inside[k];
                    piece.list += inside[k];
                }
            }
            out.push_back(piece);
        } else {
            out.push_back({PatternPiece::Kind::Char, std::u32string(2, p[i]), false});
        }
    }
    return out;
}

bool Matches(const std::vector<PatternPiece>& p, std::size_t k, const std::u32string& s,
             std::size_t i) {
    if (k == p.size()) return i == s.size();
    if (p[k].kind == PatternPiece::Kind::Any) {
        for (std::size_t j = i; j <= s.size(); ++j)
            if (Matches(p, k + 1, s, j)) return true;
        return false;
    }
    if (i == s.size()) return false;
    bool one = p[k].kind == PatternPiece::Kind::One;
    if (!one) {
        bool in = false;
        for (std::size_t r = 0; r + 1 < p[k].list.size(); r += 2)
            in = in || (s[i] >= p[k].list[r] && s[i] <= p[k].list[r + 1]);
        one = in != p[k].negated;
    }
    return one && Matches(p, k + 1, s, i + 1);
}

Value Like(const Value& a, const std::string& pattern) {
    if (IsNull(a)) return Null();
    const std::vector<PatternPiece> p = ReadPattern(Upper(pattern));
    return Int(Matches(p, 0, Upper(AsText(a)), 0) ? 1 : 0);
}

Value InStr(const Value* start, const Value& text, const Value& sought, const Value* compare) {
    std::int64_t from = 1;
    if (start) {
        if (IsNull(*start)) Fail("InStr: Invalid use of Null");
        try {
            from = Long(*start);
        } catch (const JetFailure& f) {
            Fail("InStr: " + f.message);
        }
        if (from < 1) Fail("InStr: Invalid procedure call or argument");
    }
    bool binary = false;
    if (compare) {
        if (IsNull(*compare)) Fail("InStr: Invalid use of Null");
        std::int64_t c = 0;
        try {
            c = Long(*compare);
        } catch (const JetFailure& f) {
            Fail("InStr: " + f.message);
        }
        if (c < 0 || c > 2) Fail("InStr: Invalid procedure call or argument");
        binary = c == 0;
    }
    if (IsNull(text) || IsNull(sought)) return Null();
    std::u32string s, f;
    if (binary) {
        for (char16_t c : Utf8ToUtf16(AsText(text)))
            s += c;
        for (char16_t c : Utf8ToUtf16(AsText(sought)))
            f += c;
    } else {
        s = Upper(AsText(text));
        f = Upper(AsText(sought));
    }
    if (s.empty() || from > static_cast<std::int64_t>(s.size())) return Int(0);
    if (f.empty()) return Int(from);
    const std::size_t at = s.find(f, static_cast<std::size_t>(from - 1));
    return Int(at == std::u32string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

// ---- expressions -------------------------------------------------------------------------------

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned Next(unsigned n) { return pos_ < size_ ? data_[pos_++] % n : 0; }
    bool Empty() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct Leaf {
    const char* sql;
    Value (*value)();
};

double RowDate() {
    TDateTime d = 0;
    SqlTextToDateTime("2010-09-19 13:02:03", d);
    return d;
}

const Leaf kLeaves[] = {
    {"0", [] { return Int(0); }},
    {"1", [] { return Int(1); }},
    {"2", [] { return Int(2); }},
    {"3", [] { return Int(3); }},
    {"7", [] { return Int(7); }},
    {"(-3)", [] { return Int(-3); }},
    {"0.5", [] { return Real(0.5); }},
    {"1.5", [] { return Real(1.5); }},
    {"2.5", [] { return Real(2.5); }},
    {"0.1", [] { return Real(0.1); }},
    {"1.0", [] { return Real(1.0); }},
    {"1e20", [] { return Real(1e20); }},
    {"0.00001", [] { return Real(0.00001); }},
    {"'a'", [] { return Text("a"); }},
    {"'A'", [] { return Text("A"); }},
    {"'b'", [] { return Text("b"); }},
    {"'É'", [] { return Text("É"); }},
    {"'é'", [] { return Text("é"); }},
    {"'1'", [] { return Text("1"); }},
    {"'2.5'", [] { return Text("2.5"); }},
    {"'-3'", [] { return Text("-3"); }},
    {"'abc'", [] { return Text("abc"); }},
    {"''", [] { return Text(""); }},
    {"Null", [] { return Null(); }},
    {"n", [] { return Int(7); }},
    {"r", [] { return Real(1.0); }},
    {"m", [] { return Int(147); }},
    {"s", [] { return Text("abc"); }},
    {"u", [] { return Text("ÄBC"); }},
    {"z", [] { return Null(); }},
    {"t", [] { return Text("A"); }},
    {"d", [] { return Date(RowDate()); }},
};

const char* const kPatternPieces[] = {"a",    "A",     "b",   "É", "é", "1", "%", "_", "[a-c]",
                                      "[!a]", "[0-9]", "[%]", "[", "B", "c", "Ä", "7", "[]"};

enum class Op { Leaf, Add, Sub, Mul, Div, IntDiv, Mod, Cat, Neg, Compare, Like, InStr, Len };

struct Node {
    Op op = Op::Leaf;
    const Leaf* leaf = nullptr;
    std::string compare; // = <> < > <= >=
    std::string pattern; // LIKE's
    std::vector<std::unique_ptr<Node>> args;
    bool parenthesized = false; // written in parentheses it does not need
    bool spaced = true;
    int keywordCase = 0;
};

int Precedence(Op op) {
    switch (op) {
    case Op::Neg:
        return 10;
    case Op::Mul:
    case Op::Div:
        return 9;
    case Op::IntDiv:
        return 8;
    case Op::Mod:
        return 7;
    case Op::Add:
    case Op::Sub:
        return 6;
    case Op::Cat:
        return 5;
    default:
        return 100; // leaves and calls
    }
}

std::unique_ptr<Node> Make(Bytes& in, int depth) {
    auto node = std::make_unique<Node>();
    const unsigned pick = depth >= 4 || in.Empty() ? 0 : in.Next(14);
    node->parenthesized = in.Next(8) == 0;
    node->spaced = in.Next(3) != 0;
    node->keywordCase = static_cast<int>(in.Next(3));
    auto arg = [&] { node->args.push_back(Make(in, depth + 1)); };
    switch (pick) {
    case 0:
    case 1:
        node->leaf = &kLeaves[in.Next(sizeof kLeaves / sizeof kLeaves[0])];
        return node;
    case 2:
        node->op = Op::Add;
        break;
    case 3:
        node->op = Op::Sub;
        break;
    case 4:
        node->op = Op::Mul;
        break;
    case 5:
        node->op = Op::Div;
        break;
    case 6:
        node->op = Op::IntDiv;
        break;
    case 7:
        node->op = Op::Mod;
        break;
    case 8:
        node->op = Op::Cat;
        break;
    case 9:
        node->op = Op::Neg;
        arg();
        return node;
    case 10: {
        static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        node->op = Op::Compare;
        node->compare = ops[in.Next(6)];
        break;
    }
    case 11: {
        node->op = Op::Like;
        arg();
        const unsigned pieces = in.Next(5);
        for (unsigned k = 0; k < pieces; ++k)
            node->pattern +=
                kPatternPieces[in.Next(sizeof kPatternPieces / sizeof kPatternPieces[0])];
        return node;
    }
    case 12: {
        node->op = Op::InStr;
        const unsigned form = in.Next(3);                 // 2, 3 or 4 arguments
        if (form >= 1) node->args.push_back(Make(in, 4)); // the start: a leaf
        arg();
        arg();
        if (form == 2) node->args.push_back(Make(in, 4));
        return node;
    }
    default:
        node->op = Op::Len;
        arg();
        return node;
    }
    arg();
    arg();
    return node;
}

Value Evaluate(const Node& n) {
    auto at = [&](std::size_t k) { return Evaluate(*n.args[k]); };
    switch (n.op) {
    case Op::Leaf: {
        Value v = n.leaf->value();
        Check(v);
        return v;
    }
    case Op::Neg: {
        Value v = Negate(at(0));
        Check(v);
        return v;
    }
    case Op::Compare: {
        const Value a = at(0), b = at(1);
        if (IsNull(a) || IsNull(b)) return Int(0);
        const int c = Compare(a, b);
        const std::string& o = n.compare;
        const bool r = o == "="    ? c == 0
                       : o == "<>" ? c != 0
                       : o == "<"  ? c < 0
                       : o == ">"  ? c > 0
                       : o == "<=" ? c <= 0
                                   : c >= 0;
        return Int(r ? 1 : 0);
    }
    case Op::Like: {
        const Value a = at(0);
        const Value r = Like(a, n.pattern);
        return Int(!IsNull(r) && r.i ? 1 : 0);
    }
    case Op::InStr: {
        std::vector<Value> v;
        for (std::size_t k = 0; k < n.args.size(); ++k)
            v.push_back(at(k));
        if (v.size() == 2) return InStr(nullptr, v[0], v[1], nullptr);
        return InStr(&v[0], v[1], v[2], v.size() == 4 ? &v[3] : nullptr);
    }
    case Op::Len: {
        const Value a = at(0);
        if (IsNull(a)) return Null();
        return Int(static_cast<std::int64_t>(Utf8Length(AsText(a))));
    }
    default:
        break;
    }
    const Value a = at(0), b = at(1);
    Value r;
    switch (n.op) {
    case Op::Add:
        r = Add(a, b);
        break;
    case Op::Sub:
        r = Subtract(a, b);
        break;
    case Op::Mul:
        r = Multiply(a, b);
        break;
    case Op::Div:
        r = Divide(a, b);
        break;
    case Op::IntDiv:
        r = WholeDivide(a, b, false);
        break;
    case Op::Mod:
        r = WholeDivide(a, b, true);
        break;
    default:
        r = Concatenate(a, b);
        break;
    }
    Check(r);
    return r;
}

std::string Write(const Node& n);

// A child in parentheses where Jet's order of operators needs them: a looser operator, or one
// of the same level on the right.
std::string Operand(const Node& child, int parent, bool right) {
    const int p = Precedence(child.op);
    const std::string text = Write(child);
    return p < parent || (right && p == parent) ? "(" + text + ")" : text;
}

std::string Write(const Node& n) {
    std::string out;
    const std::string sp = n.spaced ? " " : "";
    static const char* const mods[] = {"Mod", "mod", "MOD"};
    switch (n.op) {
    case Op::Leaf:
        out = n.leaf->sql;
        break;
    case Op::Neg:
        out = "-" + sp + Operand(*n.args[0], 10, true);
        break;
    case Op::Compare:
        out = "IIf(" + Write(*n.args[0]) + " " + n.compare + " " + Write(*n.args[1]) + ", 1, 0)";
        break;
    case Op::Like: {
        std::string quoted;
        for (char c : n.pattern)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        out = "IIf(" + Write(*n.args[0]) + " LIKE '" + quoted + "', 1, 0)";
        break;
    }
    case Op::InStr:
    case Op::Len: {
        out = n.op == Op::Len ? "Len(" : "InStr(";
        for (std::size_t k = 0; k < n.args.size(); ++k)
            out += (k ? ", " : "") + Write(*n.args[k]);
        out += ")";
        break;
    }
    default: {
        const int p = Precedence(n.op);
        const std::string op = n.op == Op::Add      ? "+"
                               : n.op == Op::Sub    ? "-"
                               : n.op == Op::Mul    ? "*"
                               : n.op == Op::Div    ? "/"
                               : n.op == Op::IntDiv ? "\\"
                               : n.op == Op::Cat    ? "&"
                                                    : mods[n.keywordCase];
        // A word needs its spaces; a "-" before a "-" would start a comment.
        const std::string gap = n.op == Op::Mod || n.op == Op::Sub ? " " : sp;
        out = Operand(*n.args[0], p, false) + gap + op + gap + Operand(*n.args[1], p, true);
        break;
    }
    }
    return n.parenthesized ? "(" + out + ")" : out;
}

// ---- the data layer's answer -------------------------------------------------------------------

const std::string& Database() {
    static const std::string path = [] {
        const std::string file = lumetra_fuzz::FreshFolder("jet_sql") + "/row.db";
        TSqliteProvider made(file, false, false, true);
        made.Execute("create table t (n INTEGER, r DOUBLE, m CURRENCY, s VARCHAR(20), "
                     "u VARCHAR(20), z INTEGER, t VARCHAR(5), d DATETIME)",
                     {});
        made.Execute("insert into t values (7, 1.0, 147, 'abc', 'ÄBC', NULL, 'A', "
                     "'2010-09-19 13:02:03')",
                     {});
        TFormatSettings& fs = FormatSettings();
        fs.DecimalSeparator = '.';
        fs.DateSeparator = '-';
        fs.TimeSeparator = ':';
        fs.ShortDateFormat = "yyyy-m-d";
        fs.LongTimeFormat = "hh:nn:ss";
        return file;
    }();
    return path;
}

[[noreturn]] void Disagree(const std::string& sql, const std::string& jet, const std::string& got) {
    std::fprintf(stderr, "%s\n  as SQLite runs it: %s\n  Jet's rules: %s\n  the data layer: %s\n",
                 sql.c_str(), TranslateJetSQL(sql).c_str(), jet.c_str(), got.c_str());
    std::abort();
}

std::string Describe(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null:
        return "Null";
    case Value::Kind::Int:
        return "integer " + std::to_string(v.i);
    case Value::Kind::Real:
        return "number " + NumberText(v.d);
    case Value::Kind::Date:
        return "date " + DateTimeToSqlText(v.d);
    case Value::Kind::Text:
        return "text '" + v.s + "'";
    default:
        return "error " + v.s;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) return 0;
    lumetra_fuzz::ScratchFolder();
    Bytes in(data, size);
    const std::unique_ptr<Node> tree = Make(in, 0);
    const std::string sql = "select " + Write(*tree) + " from t";

    std::set<std::string> errors;
    g_errors = &errors;
    Value jet;
    try {
        jet = Evaluate(*tree);
    } catch (const Unsettled&) {
        g_errors = nullptr;
        return 0;
    } catch (const JetFailure& f) {
        jet.kind = Value::Kind::Error;
        jet.s = f.message;
    }
    g_errors = nullptr;

    TADOConnection connection(nullptr);
    connection.SetLoginPrompt(false);
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Database() +
                                   ";Mode=Read");
    connection.Open();
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL().SetText(sql);
    Variant got;
    try {
        query.Open();
        got = query.Fields()[0]->Value();
    } catch (const EDatabaseError& e) {
        const std::string message = e.what();
        if (jet.kind != Value::Kind::Error) Disagree(sql, Describe(jet), "error " + message);
        for (const std::string& expected : errors)
            if (message.find(expected) != std::string::npos) return 0;
        Disagree(sql, Describe(jet), "error " + message);
    }
    switch (jet.kind) {
    case Value::Kind::Error:
        Disagree(sql, Describe(jet), got.IsNull() ? "Null" : got.AsString());
    case Value::Kind::Null:
        if (!got.IsNull()) Disagree(sql, "Null", got.AsString());
        return 0;
    case Value::Kind::Int:
    case Value::Kind::Real: {
        const double want = jet.kind == Value::Kind::Int ? static_cast<double>(jet.i) : jet.d;
        const bool numeric = got.Kind() == VariantKind::Int32 || got.Kind() == VariantKind::Int64 ||
                             got.Kind() == VariantKind::Double;
        if (!numeric || std::fabs(got.AsDouble() - want) > 1e-12 * std::max(1.0, std::fabs(want)))
            Disagree(sql, Describe(jet), got.IsNull() ? "Null" : got.AsString());
        return 0;
    }
    case Value::Kind::Date: {
        TDateTime d = 0;
        const bool date = got.Kind() == VariantKind::Date
                              ? (d = got.AsDouble(), true)
                              : !got.IsNull() && SqlTextToDateTime(got.AsString(), d);
        if (!date || std::fabs(d - jet.d) > 2e-8)
            Disagree(sql, Describe(jet), got.IsNull() ? "Null" : got.AsString());
        return 0;
    }
    case Value::Kind::Text:
        if (got.IsNull() || got.Kind() != VariantKind::String || got.AsString() != jet.s)
            Disagree(sql, Describe(jet), got.IsNull() ? "Null" : got.AsString());
        return 0;
    }
    return 0;
}
