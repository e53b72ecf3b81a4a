// The step limit: every kind of endless script ends with EStepLimit in each language, a script's
// own error handling cannot outlast it, and limits nest and end with their scope. The breath:
// a host's hook reached from within endless scripts, which may terminate them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "script/statements.h"
#include "script/tests/script_fixture.h"

namespace {

class StepLimitTest : public ScriptFixture {
protected:
    // Compiles the text in a script of its own and runs it; what it wrote.
    std::string RunFresh(const char* language, const char* text) {
        TksScript fresh(nullptr);
        RegisterBasics(fresh);
        fresh.SetSyntaxType(language);
        fresh.Lines().SetText(text);
        out.clear();
        EXPECT_TRUE(fresh.Compile()) << fresh.ErrorPosition << ": " << fresh.ErrorText;
        fresh.Execute();
        return out;
    }
    // Runs the text under a limit of `steps`; the class name of what it raised, "" when it ended.
    std::string RunLimited(const char* language, const char* text, std::int64_t steps) {
        TksStepLimit limit(steps);
        try {
            RunFresh(language, text);
        } catch (const Exception& e) {
            return e.ClassName();
        }
        return {};
    }
};

TEST_F(StepLimitTest, EndlessScriptsStopInEveryLanguage) {
    struct Case {
        const char* name;
        const char* language;
        const char* text;
    };
    const Case cases[] = {
        // Loops whose bodies are empty run no statement: the turns themselves must count.
        {"empty while", "PascalScript", "begin while True do ; end."},
        {"empty repeat", "PascalScript", "begin repeat until False; end."},
        {"long for", "PascalScript",
         "var i: Integer; begin for i := 0 to 2000000000 do ; end."},
        {"handler in the loop", "PascalScript",
         "var i: Integer; begin while True do try i := i + 1 except end; end."},
        {"handler around the loop, loop around it", "PascalScript",
         "begin while True do try while True do ; except end; end."},
        {"finally inside the loop", "PascalScript",
         "var i: Integer; begin repeat try i := 1 finally i := 2 end until False; end."},
        {"calls doubling at each level", "PascalScript",
         "procedure P(n: Integer); begin if n > 0 then begin P(n - 1); P(n - 1) end end;\n"
         "begin P(60) end."},
        {"empty for", "C++Script", "{ int i; for (i = 0; true; i++) {} }"},
        {"empty while", "C++Script", "{ while (true) {} }"},
        {"do while", "C++Script", "{ int i; do { i++; } while (true); }"},
        {"empty while", "JScript", "while (true) {}"},
        {"catch in the loop", "JScript", "var i; while (true) { try { i++; } except { } }"},
        {"empty do loop", "BasicScript", "Do\nLoop While True"},
        {"empty while", "BasicScript", "While True\nWend"},
        {"stepless for", "BasicScript", "Dim i\nFor i = 1 To 2 Step 0\nNext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunLimited(c.language, c.text, 100000), "EStepLimit");
        // Without the limit these run for ever (or for minutes): ending at all is the point;
        // the bound only keeps a broken count from passing as slow.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

// A host's breath reaches every endless script, in the main block and in a handler called on its
// own, and the terminate it asks for ends the script normally. A limit far beyond the breaths
// keeps a missed breath from hanging the test.
TEST_F(StepLimitTest, ABreathReachesEndlessScriptsAndItsTerminateEndsThem) {
    struct Case {
        const char* language;
        const char* text;
        const char* handler; // called on its own after the main block; null: the main block
    };
    const Case cases[] = {
        {"PascalScript", "begin while True do ; end.", nullptr},
        {"PascalScript", "var i: Integer; begin for i := 0 to 2000000000 do i := i; end.", nullptr},
        {"PascalScript", "procedure P; begin while True do ; end;\nbegin while True do P; end.",
         nullptr},
        {"PascalScript",
         "procedure OnEvent(Sender: Variant);\nbegin repeat until False; end;\n"
         "begin end.",
         "OnEvent"},
        {"C++Script", "{ while (true) {} }", nullptr},
        {"C++Script", "void OnEvent(Variant Sender) { int i; for (i = 0; true; i++) {} }\n{ }",
         "OnEvent"},
        {"JScript", "var i; while (true) { try { i++; } except { } }", nullptr},
        {"JScript", "function OnEvent(Sender) { while (true) {} }", "OnEvent"},
        {"BasicScript", "Do\nLoop While True", nullptr},
        {"BasicScript", "Sub OnEvent(Sender)\nWhile True\nWend\nEnd Sub", "OnEvent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.text);
        TksScript fresh(nullptr);
        RegisterBasics(fresh);
        fresh.SetSyntaxType(c.language);
        fresh.Lines().SetText(c.text);
        ASSERT_TRUE(fresh.Compile()) << fresh.ErrorPosition << ": " << fresh.ErrorText;
        int breaths = 0;
        TksBreath breath([&] {
            if (++breaths >= 3) fresh.Terminate();
        });
        TksStepLimit limit(50000000);
        EXPECT_NO_THROW({
            fresh.Execute();
            if (c.handler) {
                breaths = 0;
                fresh.CallFunction(c.handler, VarArrayOf({Variant(0)}));
            }
        });
        EXPECT_EQ(breaths, 3);
    }
    // Out of its scope the hook is no longer called.
    int calls = 0;
    {
        TksBreath breath([&] { ++calls; });
        EXPECT_EQ(RunFresh("PascalScript", "var i: Integer; begin for i := 1 to 5000 do ; end."),
                  "");
    }
    EXPECT_GE(calls, 2);
    const int before = calls;
    RunFresh("PascalScript", "var i: Integer; begin for i := 1 to 5000 do ; end.");
    EXPECT_EQ(calls, before);
}

TEST_F(StepLimitTest, AScriptWithinItsStepsRunsAsWithout) {
    const char* text = "var i, n: Integer;\nbegin n := 0; for i := 1 to 1000 do n := n + i; "
                       "WriteLn(n) end.";
    // About two steps a turn: the loop's and its statement's.
    for (std::int64_t steps : {std::int64_t{3000}, std::int64_t{1} << 40}) {
        SCOPED_TRACE(steps);
        EXPECT_EQ(RunLimited("PascalScript", text, steps), "");
        EXPECT_EQ(out, "500500\n");
    }
    EXPECT_EQ(RunLimited("PascalScript", text, 1500), "EStepLimit");
    EXPECT_EQ(RunLimited("PascalScript", text, 0), "EStepLimit");
}

TEST_F(StepLimitTest, AUsedUpLimitStopsEveryLaterScriptUntilItsScopeEnds) {
    const char* endless = "begin while True do ; end.";
    const char* small = "begin WriteLn(1) end.";
    {
        TksStepLimit limit(1000);
        EXPECT_THROW(RunFresh("PascalScript", endless), EStepLimit);
        // The host carries on: the next script stops at its first step.
        EXPECT_THROW(RunFresh("PascalScript", small), EStepLimit);
        EXPECT_EQ(out, "");
        // An inner limit grants nothing beyond what the outer one has left.
        TksStepLimit inner(1000000);
        EXPECT_THROW(RunFresh("PascalScript", small), EStepLimit);
    }
    EXPECT_EQ(RunFresh("PascalScript", small), "1\n");
}

TEST_F(StepLimitTest, StepsOfAnInnerLimitCountAgainstTheOuterOne) {
    const char* loop = "var i: Integer; begin for i := 1 to 300 do ; end.";
    TksStepLimit outer(1000);
    for (int run = 0; run < 3; ++run) {
        TksStepLimit inner(1000);
        EXPECT_NO_THROW(RunFresh("PascalScript", loop)) << run;
    }
    // Three runs of about 300 steps leave the outer limit less than another run needs.
    EXPECT_THROW(RunFresh("PascalScript", loop), EStepLimit);
}

} // namespace
