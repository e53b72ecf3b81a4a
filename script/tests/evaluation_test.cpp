// Evaluation shortcuts kept honest: operands read in place still see what a call beside them
// changed, compound assignments still convert to the variable's type, recursion hands every
// call its own locals (texts too), and conditions over other kinds than integers keep the
// Variant rules.
#include <gtest/gtest.h>

#include <string>

#include "script/statements.h"
#include "script/tests/script_fixture.h"

namespace {

struct Case {
    const char* name;
    const char* program;
    const char* output;
};

const Case kCases[] = {
    // The variable beside a call is read after the call, on either side.
    {"operands beside calls",
     "var g: Integer;\n"
     "function Bump: Integer; begin g := 10; Result := 1 end;\n"
     "function Twice(x: Integer): Integer; begin g := g + 1; Result := x * 2 end;\n"
     "begin\n"
     "  g := 1; WriteLn(Bump + g);\n"
     "  g := 1; WriteLn(g + Bump);\n"
     "  g := 1; WriteLn(g - Twice(g));\n"
     "  g := 1; WriteLn(Twice(g) - g);\n"
     "  g := 1; WriteLn(Twice(g) * Twice(g));\n"
     "  g := 3; WriteLn((g + Twice(g)) * (Twice(g) - g));\n"
     "end.",
     "11\n11\n0\n0\n8\n30\n"},
    // What does not fit the variable's type is converted, whether or not the statement is a
    // compound one; integers that overflow widen.
    {"assignments convert",
     "var r: Integer; v: Variant; d: Double; s: String;\n"
     "begin\n"
     "  v := 2.5; r := 3; r := r * v; WriteLn(r);\n"
     "  v := 3.5; r := v; WriteLn(r);\n"
     "  v := 0.5; r := 5; r := r + v; WriteLn(r);\n"
     "  v := '12'; r := v; WriteLn(r); r := r - v; WriteLn(r);\n"
     "  d := 1; d := d + r; WriteLn(d); r := 7; d := r; WriteLn(d / 2);\n"
     "  r := 2147483647; v := r + 1; WriteLn(v); r := 65536; WriteLn(r * r);\n"
     "  s := 'a'; s := s + 'b'; s := s + IntToStr(r); WriteLn(s);\n"
     "end.",
     "8\n4\n6\n12\n0\n1\n3.5\n2147483648\n4294967296\nab65536\n"},
    // Each call has its own parameters, Result and locals; a local not yet set starts with
    // the caller's value; var parameters come back.
    {"recursion",
     "function Join(n: Integer; sep: String): String;\n"
     "var t: String;\n"
     "begin\n"
     "  t := IntToStr(n);\n"
     "  if n > 0 then Result := t + sep + Join(n - 1, sep + '.') else Result := t + '|' + sep;\n"
     "  Result := Result + t;\n"
     "end;\n"
     "function Inherit(n: Integer): Integer;\n"
     "var k: Integer;\n"
     "begin\n"
     "  if n = 3 then k := 100;\n"
     "  k := k + 1;\n"
     "  if n > 0 then Result := Inherit(n - 1) + k else Result := k;\n"
     "end;\n"
     "procedure Count(n: Integer; var acc: Integer);\n"
     "begin if n = 0 then exit; acc := acc + n; Count(n - 1, acc) end;\n"
     "function Fact(n: Integer): Integer;\n"
     "begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1) end;\n"
     "var total: Integer;\n"
     "begin\n"
     "  WriteLn(Join(3, ','));\n"
     "  WriteLn(Inherit(3));\n"
     "  total := 0; Count(10, total); WriteLn(total);\n"
     "  WriteLn(Fact(Fact(3)));\n"
     "end.",
     "3,2,.1,..0|,...0123\n410\n55\n720\n"},
    {"conditions over other kinds",
     "var s: String; d: Double; r: Integer; v: Variant;\n"
     "begin\n"
     "  s := 'b'; if s < 'c' then WriteLn('lt') else WriteLn('ge');\n"
     "  d := 1.5; if d > 1 then WriteLn('gt') else WriteLn('le');\n"
     "  if 2 < d then WriteLn('lt') else WriteLn('ge');\n"
     "  r := 3; if r = 3.0 then WriteLn('eq');\n"
     "  v := '10'; if v > 9 then WriteLn('text above');\n"
     "  r := 0; while r < 3 do r := r + 1; WriteLn(r);\n"
     "end.",
     "lt\ngt\nge\neq\ntext above\n3\n"},
};

class EvaluationTest : public ScriptFixture {};

TEST_F(EvaluationTest, ShortcutsKeepTheResults) {
    for (const Case& c : kCases) {
        script.Clear();
        EXPECT_EQ(Run("PascalScript", c.program), c.output) << c.name;
    }
}

// A variable hook answers for the variable in compound assignments too.
TEST_F(EvaluationTest, CompoundAssignmentsReadThroughTheHook) {
    int reads = 0;
    script.OnGetVarValue = [&reads](const std::string& name, TksVarType, const Variant& old) {
        if (name != "Hooked") return Variant::Null();
        ++reads;
        return Variant(old.AsInteger() + 100);
    };
    script.AddVariable("Hooked", "Integer", Variant(1));
    EXPECT_EQ(Run("PascalScript", "begin Hooked := Hooked + 1; Hooked := Hooked * 2; end."), "");
    EXPECT_EQ(reads, 2);
    // (1 + 100 + 1) = 102, then (102 + 100) * 2.
    EXPECT_EQ(script.FindOwn("Hooked")->Value.AsInteger(), 404);
}

// x = x & tail folds into a plus-assignment, as x = x + tail does, and still joins text as the
// operator does (a number on the left adds); the turned form only for a variable of no text.
TEST_F(EvaluationTest, AJoinFoldsIntoAPlusAssignmentAndStillJoins) {
    struct Join {
        const char* program; // its last statement is the one looked at
        const char* output;
        bool folded;
    };
    const Join joins[] = {
        {"Dim s\ns = \"a\"\ns = s & 5\nWriteLn(s)", "a5\n", true},
        {"Dim s\ns = \"a\"\ns = s & (s & \"b\") & \"\"\nWriteLn(s)", "aab\n", false},
        {"Dim s\ns = \"a\"\ns = s & (s & \"b\")\nWriteLn(s)", "aab\n", true},
        {"Dim n As Integer\nn = 1\nn = n & 5\nWriteLn(n)", "6\n", true},
        {"Dim n As Integer\nn = 1\nn = 5 & n\nWriteLn(n)", "6\n", true},
        {"Dim s As String\ns = \"a\"\ns = \"x\" & s\nWriteLn(s)", "xa\n", false},
    };
    for (const Join& j : joins) {
        SCOPED_TRACE(j.program);
        script.Clear();
        EXPECT_EQ(Run("BasicScript", j.program), j.output);
        const TksStatement& main = *script.MainBlock;
        ASSERT_GE(main.Count(), 2);
        const TksStatement* join = main.Items(main.Count() - 2);
        EXPECT_EQ(dynamic_cast<const TksAssignPlusStmt*>(join) != nullptr, j.folded);
    }
}

// An operator's result takes its left operand's type: a number plus text is a number.
TEST_F(EvaluationTest, ANumberPlusTextIsTypedAsTheNumber) {
    EXPECT_EQ(Run("PascalScript", "var i: Integer; begin i := 1 + '2'; WriteLn(i) end."), "3\n");
    script.Clear();
    EXPECT_EQ(Run("C++Script", "int i;\n{\n  i = 1 + \"2\";\n  WriteLn(i);\n}"), "3\n");
    script.Clear();
    EXPECT_EQ(Run("PascalScript", "var s: String; begin s := 'a' + '1'; WriteLn(s) end."), "a1\n");
}

// Division by zero raises where it happens, whichever operand is deeper.
TEST_F(EvaluationTest, DivisionByZeroRaisesInEveryShape) {
    const char* const divisions[] = {"a div b", "a mod b", "(a + 1) div b", "a div (b * 2)",
                                     "(a + 1) mod (b * 2)"};
    for (const char* division : divisions) {
        script.Clear();
        const std::string program = std::string("var a, b: Integer;\nbegin a := 1; b := 0;\n"
                                                "  try WriteLn(") + division +
                                    ") except WriteLn(ExceptionMessage) end;\nend.";
        EXPECT_EQ(Run("PascalScript", program), "Division by zero\n") << division;
    }
}

} // namespace
