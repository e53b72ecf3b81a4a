// Float arithmetic of the four script languages against the class library's rules, computed
// here on their own: each input is one operation on one or two doubles, written the way a
// script reaches it (literals, typed variables, Variants, a compound assignment, a constant
// folded while compiling). The result, or the error raised, must be what the rules give; any
// difference aborts.
//
// Input: operations of 19 bytes each: byte 0 the language, byte 1 the path, byte 2 the
// operation, then the two operands as little-endian doubles (missing bytes are 0). Operands no script can write (infinities, NaNs)
// come in through host variables, as a data field hands them; the literal and constant paths
// skip them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/core/numbers.h"
#include "platform/core/variant.h"
#include "script/script.h"
#include "script/statements.h"
#include "script/sys_functions.h"

namespace {

enum class Path { Literal, Typed, Variants, Compound, Constant, Count };

// Binary operators, then functions of the first operand.
const char* const kOperators[] = {"+", "-", "*", "/", "<", "<=", ">", ">=", "=", "<>", "div", "mod"};
const char* const kFunctions[] = {"-",   "Exp", "Sqrt", "Ln",  "Sin",   "Cos",   "ArcTan",
                                  "Tan", "Int", "Frac", "Abs", "Round", "Trunc"};
constexpr std::size_t kOperatorCount = std::size(kOperators);
constexpr std::size_t kOperationCount = kOperatorCount + std::size(kFunctions);

const char* const kLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

// What an operation gives: a number, a truth value, or an error's class and message.
struct Outcome {
    enum Kind { Number, Truth, Error } kind = Number;
    double number = 0;
    bool truth = false;
    std::string error;

    static Outcome Of(double value) { return {Number, value, false, {}}; }
    static Outcome Raise(const char* className, const char* message) {
        return {Error, 0, false, std::string(className) + ": " + message};
    }
};

const Outcome kOverflow = Outcome::Raise("EOverflow", "Floating point overflow");
const Outcome kInvalid = Outcome::Raise("EInvalidOp", "Invalid floating point operation");
const Outcome kZeroDivide = Outcome::Raise("EZeroDivide", "Floating point division by zero");

// The rule for a float result: a NaN out of non-NaN operands is an invalid operation, an
// infinity out of finite ones an overflow; anything else (underflow too) is the value.
Outcome FloatResult(double r, double a, double b) {
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) return kInvalid;
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) return kOverflow;
    return Outcome::Of(r);
}

// div and mod round their operands half to even into 64 bits.
bool RoundedInt64(double x, std::int64_t& out) {
    const double r = RoundHalfEven(x);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
    out = static_cast<std::int64_t>(r);
    return true;
}

Outcome Expected(std::size_t op, double a, double b) {
    if (op < kOperatorCount) {
        const std::string o = kOperators[op];
        if (o == "+") return FloatResult(a + b, a, b);
        if (o == "-") return FloatResult(a - b, a, b);
        if (o == "*") return FloatResult(a * b, a, b);
        if (o == "/") {
            if (b == 0) return a == 0 || std::isnan(a) ? kInvalid : kZeroDivide;
            return FloatResult(a / b, a, b);
        }
        if (o == "div" || o == "mod") {
            std::int64_t x = 0, y = 0;
            if (!RoundedInt64(a, x) || !RoundedInt64(b, y))
                return Outcome::Raise("EVariantOverflowError", "Variant overflow");
            if (y == 0) return Outcome::Raise("EDivByZero", "Division by zero");
            if (y == -1) return Outcome::Of(o == "div" ? -static_cast<double>(x) : 0.0);
            return Outcome::Of(static_cast<double>(o == "div" ? x / y : x % y));
        }
        if (std::isnan(a) || std::isnan(b)) return kInvalid;
        Outcome truth{Outcome::Truth};
        truth.truth = o == "<"    ? a < b
                      : o == "<=" ? a <= b
                      : o == ">"  ? a > b
                      : o == ">=" ? a >= b
                      : o == "="  ? a == b
                                  : a != b;
        return truth;
    }
    const std::string f = kFunctions[op - kOperatorCount];
    if (f == "-") return Outcome::Of(-a);
    if (f == "Exp") {
        const double r = std::exp(a);
        if (std::isnan(r)) return kInvalid;
        if (std::isinf(r)) return kOverflow;
        return Outcome::Of(r);
    }
    if (f == "Sqrt") return a < 0 ? kInvalid : FloatResult(std::sqrt(a), a, 0);
    if (f == "Ln") {
        if (a == 0) return kZeroDivide;
        return a < 0 ? kInvalid : FloatResult(std::log(a), a, 0);
    }
    if (f == "Sin") return FloatResult(std::sin(a), a, 0);
    if (f == "Cos") return FloatResult(std::cos(a), a, 0);
    if (f == "ArcTan") return FloatResult(std::atan(a), a, 0);
    if (f == "Tan") return FloatResult(std::sin(a) / std::cos(a), a, 0);
    if (f == "Int") return FloatResult(std::trunc(a), a, 0);
    if (f == "Frac") return FloatResult(a - std::trunc(a), a, 0);
    if (f == "Abs") return FloatResult(std::fabs(a), a, 0);
    const double whole = f == "Round" ? RoundHalfEven(a) : std::trunc(a);
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) return kInvalid;
    return Outcome::Of(whole);
}

// A literal that reads back as exactly this double: always with a point or an exponent, so it
// is no integer literal, and in parentheses when negative.
std::string Literal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", std::fabs(value));
    std::string literal = text;
    if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
    if (auto plus = literal.find("e+"); plus != std::string::npos) literal.erase(plus + 1, 1);
    return std::signbit(value) ? "(-" + literal + ")" : literal;
}

std::string Operator(const std::string& language, std::size_t op) {
    const std::string o = kOperators[op];
    const bool cLike = language == "C++Script" || language == "JScript";
    if (cLike && o == "=") return "==";
    if (cLike && o == "<>") return "!=";
    if (cLike && o == "mod") return "%";
    if (language == "BasicScript" && o == "div") return "\\";
    return o;
}

// The operation on two operand texts.
std::string Expression(const std::string& language, std::size_t op, const std::string& a,
                       const std::string& b) {
    if (op < kOperatorCount) return a + " " + Operator(language, op) + " " + b;
    const std::string f = kFunctions[op - kOperatorCount];
    return f == "-" ? "-" + a : f + "(" + a + ")";
}

std::string Program(const std::string& language, Path path, std::size_t op, double a,
                    double b) {
    const bool pascal = language == "PascalScript", cpp = language == "C++Script";
    const bool basic = language == "BasicScript";
    std::string head, lines;
    auto line = [&](std::string text) {
        for (std::size_t p; !pascal && (p = text.find(":=")) != std::string::npos;)
            text.replace(p, 2, "=");
        lines += text + (basic ? "\n" : ";\n");
    };
    switch (path) {
    case Path::Literal: line("r := " + Expression(language, op, Literal(a), Literal(b))); break;
    case Path::Typed:
        line("x := A");
        line("y := B");
        line("r := " + Expression(language, op, "x", "y"));
        break;
    case Path::Variants:
        line("v := A");
        line("w := B");
        line("r := " + Expression(language, op, "v", "w"));
        break;
    case Path::Compound:
        line("x := A");
        if (pascal)
            line("x := x " + std::string(kOperators[op]) + " B");
        else
            line("x " + std::string(kOperators[op]) + "= B");
        line("r := x");
        break;
    case Path::Constant:
        if (pascal)
            head = "const C = " + Expression(language, op, Literal(a), Literal(b)) + ";\n";
        else
            head = "#define C " + Expression(language, op, Literal(a), Literal(b)) + "\n";
        line("r := C");
        break;
    case Path::Count: break;
    }
    if (pascal) return head + "var x, y: Double; v, w, r: Variant;\nbegin\n" + lines + "end.";
    if (cpp) return head + "double x, y; Variant v, w, r;\n{\n" + lines + "}";
    if (basic) return "Dim x As Double, y As Double, v, w, r\n" + lines;
    return "var x, y, v, w, r;\n" + lines;
}

// One script per language; A and B are host variables, kept across Clear.
TksScript& ScriptFor(std::size_t language) {
    static std::unique_ptr<TksScript> scripts[std::size(kLanguages)];
    std::unique_ptr<TksScript>& script = scripts[language];
    if (!script) {
        script = std::make_unique<TksScript>(nullptr);
        script->AddHostModules();
        const void* saved = script->OwnerTag;
        script->OwnerTag = ksHostTag;
        script->AddVariable("A", "Variant", Variant(0.0));
        script->AddVariable("B", "Variant", Variant(0.0));
        script->OwnerTag = saved;
        script->SetSyntaxType(kLanguages[language]);
    }
    return *script;
}

bool Same(const Outcome& want, const Outcome& got) {
    if (want.kind != got.kind) return false;
    if (want.kind == Outcome::Error) return want.error == got.error;
    if (want.kind == Outcome::Truth) return want.truth == got.truth;
    return want.number == got.number || (std::isnan(want.number) && std::isnan(got.number));
}

std::string Describe(const Outcome& o) {
    if (o.kind == Outcome::Error) return o.error;
    if (o.kind == Outcome::Truth) return o.truth ? "True" : "False";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", o.number);
    return text;
}

} // namespace

namespace {

// One operation: byte 0 the language, byte 1 the path, byte 2 the operation, then the operands.
void RunOne(const std::uint8_t* data, std::size_t size) {
    const std::size_t language = data[0] % std::size(kLanguages);
    auto path = static_cast<Path>(data[1] % static_cast<int>(Path::Count));
    const std::size_t op = data[2] % kOperationCount;
    std::uint8_t bytes[16] = {};
    std::memcpy(bytes, data + 3, std::min<std::size_t>(size - 3, sizeof bytes));
    double a = 0, b = 0;
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, 8);

    const std::string lang = kLanguages[language];
    const bool arithmetic = op < 4;
    if (path == Path::Compound && !arithmetic) path = Path::Variants;
    // A constant takes the declared type of its expression; Int, Round and Trunc are declared
    // Integer, so their constants convert, which is no float rule.
    const std::string name = op < kOperatorCount ? "" : kFunctions[op - kOperatorCount];
    const bool declaredInteger = name == "Int" || name == "Round" || name == "Trunc";
    if (path == Path::Constant &&
        ((lang != "PascalScript" && lang != "C++Script") || declaredInteger))
        path = Path::Literal;
    if (path == Path::Literal || path == Path::Constant) {
        // Written as literals: finite only, and a literal below the normal range reads as 0.
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        if (std::fpclassify(a) == FP_SUBNORMAL) a = 0;
        if (std::fpclassify(b) == FP_SUBNORMAL) b = 0;
    }
    const Outcome want = Expected(op, a, b);

    TksScript& script = ScriptFor(language);
    script.Clear();
    script.SetVariable("A", Variant(a));
    script.SetVariable("B", Variant(b));
    const std::string program = Program(lang, path, op, a, b);
    script.Lines().SetText(program);
    Outcome got;
    try {
        TksStepLimit limit(1000);
        if (!script.Compile()) {
            // Only a folded constant may fail here, with the operation's own error.
            got = {Outcome::Error, 0, false, script.ErrorText};
            if (path == Path::Constant && want.kind == Outcome::Error &&
                want.error.substr(want.error.find(": ") + 2) == script.ErrorText)
                got = want;
        } else {
            script.Execute();
            const Variant r = script.Find("r")->Value;
            if (want.kind == Outcome::Truth && r.Kind() == VariantKind::Bool)
                got = {Outcome::Truth, 0, r.BoolValue(), {}};
            else
                got = Outcome::Of(r.AsDouble());
        }
    } catch (const Exception& e) {
        got = {Outcome::Error, 0, false, std::string(e.ClassName()) + ": " + e.Message()};
    }
    if (!Same(want, got)) {
        std::fprintf(stderr, "script_float: %s\n%s\nwant %s\ngot  %s\n", lang.c_str(),
                     program.c_str(), Describe(want).c_str(), Describe(got).c_str());
        std::abort();
    }
}

} // namespace

// The input is a run of 19-byte operations (the last may be shorter).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kRecord = 19;
    if (size > 64 * kRecord) return 0;
    lumetra_fuzz::ScratchFolder();
    static const bool registered = [] {
        ksRegisterSysFunctions();
        return true;
    }();
    (void)registered;
    for (std::size_t at = 0; at + 3 <= size; at += kRecord)
        RunOne(data + at, std::min(kRecord, size - at));
    return 0;
}
