// Float arithmetic keeps the class library's rules on every way a script reaches it: literals and
// typed variables (the interpreter's short way), Variant variables, compound assignments and
// constants folded at compile time, in all four languages. An overflow raises "Floating point
// overflow", an invalid operation "Invalid floating point operation", underflow gives 0.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "script/tests/binding_fixture.h"

namespace {

class FloatRulesTest : public BindingFixture {
protected:
    FloatRulesTest() {
        // Values no script can write but a data field can hand it.
        AddHostVariable("Inf", Variant(std::numeric_limits<double>::infinity()));
        AddHostVariable("NaN", Variant(std::numeric_limits<double>::quiet_NaN()));
    }

    // What the program wrote, or the class and message of what it raised (at compile time
    // too).
    std::string Outcome(const std::string& text, const std::string& language) {
        out.clear();
        script.Clear();
        script.SetSyntaxType(language);
        script.Lines().SetText(text);
        try {
            if (!script.Compile()) return "compile: " + script.ErrorText;
            script.Execute();
        } catch (const Exception& e) {
            return std::string(e.ClassName()) + ": " + e.Message();
        }
        return out;
    }
};

const char* const kFloatLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

const std::string kFloatOverflow = "EOverflow: Floating point overflow";
const std::string kFloatInvalid = "EInvalidOp: Invalid floating point operation";
const std::string kFloatZeroDivide = "EZeroDivide: Floating point division by zero";

// A program around statements of one language: a and b typed as floats where the language has
// types (JScript's are Variants), v and w Variants.
std::string FloatProgram(const std::string& language, const std::string& statements) {
    if (language == "PascalScript")
        return "var a, b: Double; v, w: Variant;\nbegin\n" + statements + "\nend.";
    if (language == "C++Script") return "double a, b; variant v, w;\n{\n" + statements + "\n}";
    if (language == "BasicScript") return "Dim a As Double, b As Double, v, w\n" + statements;
    return "var a, b, v, w;\n" + statements;
}

std::string FloatStatements(const std::string& language, std::vector<std::string> lines) {
    const bool pascal = language == "PascalScript";
    std::string text;
    for (std::string& line : lines) {
        for (std::size_t p; !pascal && (p = line.find(":=")) != std::string::npos;)
            line.replace(p, 2, "=");
        text += line + (language == "BasicScript" ? "\n" : ";\n");
    }
    return text;
}

struct FloatCase {
    const char* left;
    const char* op;
    const char* right;
    std::string outcome;
};

TEST_F(FloatRulesTest, ArithmeticRaisesOnEveryPathInEveryLanguage) {
    const FloatCase cases[] = {
        {"1e300", "*", "1e300", kFloatOverflow},
        {"1e308", "+", "1e308", kFloatOverflow},
        {"-1e308", "-", "1e308", kFloatOverflow},
        {"1e300", "/", "1e-300", kFloatOverflow},
        {"1.5", "/", "0.0", kFloatZeroDivide},
        {"0.0", "/", "0.0", kFloatInvalid},
        {"1e-300", "*", "1e-300", "0\n"},
        {"1e300", "*", "10", "1E301\n"},
    };
    for (const char* language : kFloatLanguages) {
        const std::string lang = language;
        for (const FloatCase& c : cases) {
            const std::string expr = std::string(c.left) + " " + c.op + " " + c.right;
            const std::string a = std::string("a := ") + c.left, b = std::string("b := ") + c.right;
            const std::string v = std::string("v := ") + c.left, w = std::string("w := ") + c.right;
            struct Path {
                const char* name;
                std::vector<std::string> lines;
            } paths[] = {
                {"literals", {"WriteLn(" + expr + ")"}},
                {"typed", {a, b, std::string("a := a ") + c.op + " b", "WriteLn(a)"}},
                {"variants", {v, w, std::string("WriteLn(v ") + c.op + " w)"}},
                {"operand first", {v, w, std::string("w := v ") + c.op + " w", "WriteLn(w)"}},
            };
            for (const Path& path : paths) {
                SCOPED_TRACE(lang + ", " + path.name + ": " + expr);
                EXPECT_EQ(Outcome(FloatProgram(lang, FloatStatements(lang, path.lines)), lang), c.outcome);
            }
            if (lang != "PascalScript") {
                SCOPED_TRACE(lang + ", compound: " + expr);
                const std::string compound = std::string("a ") + c.op + "= b";
                EXPECT_EQ(Outcome(FloatProgram(lang, FloatStatements(lang, {a, b, compound, "WriteLn(a)"})),
                                  lang),
                          c.outcome);
            }
        }
    }
}

// Constants are folded while compiling: the error stops the compile with its message.
TEST_F(FloatRulesTest, FoldedConstantsRaiseTheSame) {
    const std::pair<const char*, std::string> cases[] = {
        {"1e300 * 1e300", "compile: Floating point overflow"},
        {"1e300 / 1e-300", "compile: Floating point overflow"},
        {"1.0 / 0", "compile: Floating point division by zero"},
        {"1e-300 * 1e-300", "0\n"},
    };
    for (const auto& [expr, outcome] : cases) {
        SCOPED_TRACE(expr);
        EXPECT_EQ(Outcome(std::string("const C = ") + expr + ";\nbegin WriteLn(C) end.",
                          "PascalScript"),
                      outcome);
        EXPECT_EQ(Outcome(std::string("#define C ") + expr + "\n{ WriteLn(C); }", "C++Script"),
                  outcome);
    }
    // A literal beyond the float range is no number; one below it reads as 0.
    EXPECT_EQ(Outcome("begin WriteLn(1e-400) end.", "PascalScript"), "0\n");
    EXPECT_EQ(Outcome("{ WriteLn(2.5e-400); }", "C++Script"), "0\n");
    EXPECT_EQ(Outcome("begin WriteLn(1e400) end.", "PascalScript"),
              "compile: '1e400' is not a valid floating point value");
}

// Infinities and NaNs come in from outside: an infinity may give an infinity, a NaN out of
// numbers or any comparison with a NaN is an invalid operation, on the short way too.
TEST_F(FloatRulesTest, InfinitiesAndNaNsFromOutside) {
    const std::pair<const char*, std::string> cases[] = {
        {"Inf - Inf", kFloatInvalid},    {"Inf * 0", kFloatInvalid},    {"Inf / Inf", kFloatInvalid},
        {"Inf > 1e308", "True\n"}, {"Inf + 1", "Inf\n"}, {"NaN = NaN", kFloatInvalid},
        {"NaN < 1", kFloatInvalid},      {"1.5 <> NaN", kFloatInvalid}, {"NaN >= 0.5", kFloatInvalid},
    };
    for (const char* language : kFloatLanguages) {
        for (const auto& [expr, outcome] : cases) {
            std::string text = expr;
            if (std::string(language) == "C++Script" || std::string(language) == "JScript") {
                if (auto p = text.find(" = "); p != std::string::npos) text.replace(p, 3, " == ");
                if (auto p = text.find("<>"); p != std::string::npos) text.replace(p, 2, "!=");
            }
            SCOPED_TRACE(std::string(language) + ": " + text);
            EXPECT_EQ(Outcome(FloatProgram(language, FloatStatements(language, {"WriteLn(" + text + ")"})),
                              language),
                      outcome);
            // The same operands in typed variables.
            const std::string left = text.substr(0, text.find(' '));
            std::string rest = text.substr(text.find(' ') + 1);
            const std::string op = rest.substr(0, rest.find(' '));
            const std::string right = rest.substr(rest.find(' ') + 1);
            EXPECT_EQ(Outcome(FloatProgram(language,
                                      FloatStatements(language, {"a := " + left, "b := " + right,
                                                            "WriteLn(a " + op + " b)"})),
                              language),
                      outcome);
        }
    }
}

TEST_F(FloatRulesTest, BuiltInsKeepTheRules) {
    const std::pair<const char*, std::string> cases[] = {
        {"Exp(1000)", kFloatOverflow},       {"Exp(-1000)", "0\n"},
        {"Sqrt(-1)", kFloatInvalid},         {"Ln(0)", kFloatZeroDivide},
        {"Ln(-1)", kFloatInvalid},           {"Round(1e300)", kFloatInvalid},
        {"Trunc(-1e300)", kFloatInvalid},    {"Round(-9.3e18)", kFloatInvalid},
        {"Int(1e300)", "1E300\n"},      {"Frac(1e300)", "0\n"},
        {"Sin(Inf)", kFloatInvalid},         {"Cos(Inf)", kFloatInvalid},
        {"Tan(Inf)", kFloatInvalid},         {"Frac(Inf)", kFloatInvalid},
        {"Abs(-Inf)", "Inf\n"},        {"ArcTan(Inf)", "1.5707963267949\n"},
        {"Exp(1e300 * 1e300)", kFloatOverflow},
    };
    for (const char* language : kFloatLanguages)
        for (const auto& [expr, outcome] : cases) {
            SCOPED_TRACE(std::string(language) + ": " + expr);
            EXPECT_EQ(Outcome(FloatProgram(language,
                                      FloatStatements(language, {std::string("WriteLn(") + expr + ")"})),
                              language),
                      outcome);
        }
}

} // namespace
