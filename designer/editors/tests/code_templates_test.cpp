// Script code templates: template values, the default script, handlers inserted in front of the
// main block in each language (and the script still compiling), headers in comments and indented
// headers ignored, parameter lists compared without case and surrounding blanks; the event
// property's drop-down and double click.

#include "designer/editors/code_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/designer_component.h"
#include "designer/designer_resources.h"
#include "designer/editors/code_host.h"
#include "designer/editors/event_property.h"
#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/event_types.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"
#include "script/script.h"

namespace {

std::vector<std::string> Lines(const TStrings& s) {
    std::vector<std::string> v;
    for (int i = 0; i < s.Count(); ++i)
        v.push_back(s.Strings(i));
    return v;
}

void SetLines(TStrings& s, const std::vector<std::string>& lines) {
    s.Clear();
    for (const auto& l : lines)
        s.Add(l);
}

// The script engine takes the lines, with the few types the handlers and test scripts use.
void ExpectCompiles(const char* language, const TStrings& lines) {
    TksScript script(nullptr);
    script.AddType("Integer", kvtInt);
    script.AddType("Variant", kvtVariant);
    for (const char* type : {"String", "string"})
        script.AddType(type, kvtString);
    script.AddType("TpgwComponent", kvtClass);
    script.SetSyntaxType(language);
    script.Lines().Assign(lines);
    EXPECT_TRUE(script.Compile()) << script.ErrorPosition << ": " << script.ErrorText;
}

class CodeTemplates : public ::testing::Test {
protected:
    void SetUp() override { RegisterCodeTemplates(); }
    TStringList code;
};

TEST_F(CodeTemplates, TemplateValues) {
    const struct {
        const char* language;
        const char* key;
        const char* value;
    } cases[] = {
        {"PascalScript", "proc", "procedure"},
        {"PascalScript", "end", "end;"}, // not read out of "lastend"
        {"pascalscript", "LastEnd", "end."},
        {"C++Script", "openquote", "/*"},
        {"BasicScript", "begin", ""},
        {"BasicScript", "closequote", "/\\"},
        {"JScript", "lastend", ""},
        {"PascalScript", "quote", ""}, // "openquote" is no "quote"
        {"PascalScript", "nokey", ""},
        {"Cobol", "proc", ""},
        {"", "proc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTemplateValue(c.language, c.key), c.value) << c.language << " " << c.key;

    EXPECT_EQ(GetEventParams("TpgwNotifyEvent", "PascalScript"), "(Sender: TpgwComponent);");
    EXPECT_EQ(GetEventParams("TpgwRunDialogsEvent", "BasicScript"), "(byref Result)");
    EXPECT_EQ(GetEventParams("TpgwKeyEvent", "C++Script"),
              "(TpgwComponent Sender, word &Key, int Shift)");
    EXPECT_EQ(GetEventParams("TpgwNotifyEvent", "Cobol"), "");
    EXPECT_EQ(GetEventParams("TpgwNoSuchEvent", "PascalScript"), "");
}

TEST_F(CodeTemplates, DefaultScriptAndTwoHandlersPerLanguage) {
    const struct {
        const char* language;
        std::vector<std::string> defaultScript;
        std::vector<std::string> script; // before the handlers
        std::vector<std::string> expected;
        int firstBody, secondBody; // lines from 1
    } cases[] = {
        {"PascalScript",
         {"begin", "", "end."},
         {"begin", "", "end."},
         {"procedure A(Sender: TpgwComponent);", "begin", "", "end;", "",
          "procedure B(Sender: TpgwComponent);", "begin", "", "end;", "", "begin", "", "end."},
         3,
         8},
        {"C++Script",
         {"{", "", "}"},
         {"{", "", "}"},
         {"void A(TpgwComponent Sender)", "{", "", "}", "", "void B(TpgwComponent Sender)", "{", "",
          "}", "", "{", "", "}"},
         3,
         8},
        {"BasicScript",
         {},
         {"x = 1", "y = 2"},
         {"x = 1", "sub A(Sender)", "", "", "end sub", "", "sub B(Sender)", "", "", "end sub", "",
          "y = 2"},
         4,
         9},
        {"JScript",
         {},
         {"x = 1;"},
         {"function A(Sender)", "{", "", "}", "", "function B(Sender)", "{", "", "}", "", "x = 1;"},
         3,
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        code.Add("old text");
        MakeDefaultScript(code, c.language);
        EXPECT_EQ(Lines(code), c.defaultScript);

        SetLines(code, c.script);
        EXPECT_EQ(InsertProcedure(code, c.language, "TpgwNotifyEvent", "A"), c.firstBody);
        EXPECT_EQ(InsertProcedure(code, c.language, "TpgwNotifyEvent", "B"), c.secondBody);
        EXPECT_EQ(Lines(code), c.expected);
        EXPECT_EQ(FindProcedureLine(code, c.language, "b"), c.secondBody - 3);
        ExpectCompiles(c.language, code);

        TStringList found;
        ListCompatibleProcedures(code, c.language, "TpgwNotifyEvent", found);
        EXPECT_EQ(Lines(found), (std::vector<std::string>{"A", "B"}));
        ListCompatibleProcedures(code, c.language, "TpgwRunDialogsEvent", found);
        EXPECT_EQ(found.Count(), 0);
    }
}

TEST_F(CodeTemplates, NoPlaceForAHandlerChangesNothing) {
    const struct {
        const char* language;
        std::vector<std::string> script;
    } cases[] = {
        {"BasicScript", {}},
        {"PascalScript", {}},
        {"PascalScript", {"procedure A;", "begin", "end;"}},  // no main block
        {"PascalScript", {"begin", "  x := 1;", "{ end. }"}}, // its end only in a comment
        {"C++Script", {"// }"}},
        {"Cobol", {"begin", "", "end."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetLines(code, c.script);
        EXPECT_EQ(FindMainBlockLine(code, c.language), -1);
        EXPECT_EQ(InsertProcedure(code, c.language, "TpgwNotifyEvent", "A"), -1);
        EXPECT_EQ(Lines(code), c.script);
    }
    SetLines(code, {"keep"});
    MakeDefaultScript(code, "Cobol");
    EXPECT_EQ(Lines(code), std::vector<std::string>{"keep"});
}

TEST_F(CodeTemplates, HeadersInCommentsAndIndentedHeadersAreNotProcedures) {
    const struct {
        const char* language;
        std::vector<std::string> script;
    } cases[] = {
        {"PascalScript",
         {"{ old code:", "procedure C(Sender: TpgwComponent);", "}", "(*",
          "procedure D(Sender: TpgwComponent);", "*)", "  procedure E(Sender: TpgwComponent);",
          "// procedure F(Sender: TpgwComponent);", "procedure Real(Sender: TpgwComponent);",
          "begin", "end;", "", "begin", "end."}},
        {"C++Script",
         {"/* old code:", "void C(TpgwComponent Sender)", "*/", "/*",
          "void D(TpgwComponent Sender)", "*/", "  void E(TpgwComponent Sender)",
          "// void F(TpgwComponent Sender)", "void Real(TpgwComponent Sender)", "{", "}", "", "{",
          "}"}},
        {"JScript",
         {"/* old code:", "function C(Sender)", "*/", "/*", "function D(Sender)", "*/",
          "  function E(Sender)", "// function F(Sender)", "function Real(Sender)", "{", "}",
          "x = 1;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetLines(code, c.script);
        TStringList found;
        ListCompatibleProcedures(code, c.language, "TpgwNotifyEvent", found);
        EXPECT_EQ(Lines(found), std::vector<std::string>{"Real"});
        for (const char* name : {"C", "D", "E", "F"})
            EXPECT_EQ(FindProcedureLine(code, c.language, name), -1) << name;
        EXPECT_EQ(FindProcedureLine(code, c.language, "REAL"), 8);
    }
}

TEST_F(CodeTemplates, ParameterListsMatchWithoutCaseAndSurroundingBlanks) {
    const struct {
        const char* header;
        bool listed;
    } cases[] = {
        {"procedure A(Sender: TpgwComponent);", true},
        {"PROCEDURE A  (sender: tpgwcomponent);   ", true},
        {"procedure A(Sender: TpgwComponent); ", true},
        {"procedure A(Sender : TpgwComponent);", false},
        {"procedure A(Sender: TpgwComponent)", false},
        {"procedure A(Sender: TpgwView);", false},
        {"procedure A;", false},
        {"procedureA(Sender: TpgwComponent);", false},
    };
    for (const auto& c : cases) {
        SetLines(code, {c.header, "begin", "end;", "begin", "end."});
        TStringList found;
        ListCompatibleProcedures(code, "PascalScript", "TpgwNotifyEvent", found);
        EXPECT_EQ(found.Count(), c.listed ? 1 : 0) << c.header;
        if (c.listed) {
            EXPECT_EQ(found.Strings(0), "A");
        }
    }
}

// The main block's own words, in identifiers, strings and comments, are not its "begin" and
// "end": the handler goes above the main block and the script compiles.
TEST_F(CodeTemplates, MainBlockFoundByWholeTokensAndTheScriptCompiles) {
    const struct {
        const char* language;
        std::vector<std::string> script;
        int mainBlock;
    } cases[] = {
        {"PascalScript",
         {"var AppendLine, Extend: String;", "", "begin", "  AppendLine := 'end';",
          "  Extend := AppendLine + 'begin'; { begin }", "  case 1 of 1: Extend := ''; end;",
          "  try Extend := 'x'; finally AppendLine := ''; end;", "end."},
         2},
        {"PascalScript", {"begin AppendLine := 1; end."}, 0},
        {"C++Script",
         {"string AppendLine, Extend;", "{", "  AppendLine = \"}\";", "  Extend = \"{\"; // {",
          "  if (1 == 1) { Extend = \"end\"; }", "}"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetLines(code, c.script);
        if (c.script.size() == 1) SetLines(code, {"var AppendLine: Integer;", c.script[0]});
        const int mainBlock = c.script.size() == 1 ? 1 : c.mainBlock;
        EXPECT_EQ(FindMainBlockLine(code, c.language), mainBlock);
        const int body = InsertProcedure(code, c.language, "TpgwNotifyEvent", "Handler");
        EXPECT_EQ(body, mainBlock + 3);

        ExpectCompiles(c.language, code);
    }
}

// ---- the event property ------------------------------------------------------------------------

class TCodeDesigner : public TStubDesigner, public TpgwCodeHost {
public:
    using TStubDesigner::TStubDesigner;
    TStrings* GetCodeLines() override { return &code; }
    void ShowCodeAt(int column, int line) override { shown.push_back({column, line}); }
    TStringList code;
    std::vector<std::pair<int, int>> shown;
};

class EventProperty : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterCodeTemplates();
        RegisterDesignerModule();
        StartModules();
        memo.SetName("Memo1");
        report.SetScriptLanguage("PascalScript");
        MakeDefaultScript(designer.code, "PascalScript");
    }
    std::unique_ptr<TpgwEventProperty> Editor(const char* prop = "OnBeforePrint") {
        auto e = std::make_unique<TpgwEventProperty>(&designer);
        e->AddObject(&memo, GetPropInfo(memo, prop));
        return e;
    }
    TpgwReport report{nullptr};
    TCodeDesigner designer{&report};
    TpgwMemoView memo{nullptr};
};

TEST_F(EventProperty, IsTheEditorOfEveryEventProperty) {
    EXPECT_EQ(&GetPropInfo(memo, "OnBeforePrint")->PropType(), &TpgwNotifyEventType());
    EXPECT_EQ(GetPropInfo(memo, "OnPreviewClick")->PropType().Name(), "TpgwPreviewClickEvent");
    const TpgwPropertyEditorCollection& registry = GetPropertyEditors();
    const int index =
        registry.GetPropertyEditorIndex(&TpgwNotifyEventType(), memo, "OnBeforePrint");
    ASSERT_GE(index, 0);
    EXPECT_EQ(registry.Items(index).EditorClass, &TpgwEventProperty::StaticClass());
    EXPECT_EQ(Editor()->GetAttributes(), eaValueList | eaMultiSelect);
}

TEST_F(EventProperty, DoubleClickWritesTheHandlerThenJumpsToIt) {
    auto editor = Editor();
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(memo.OnBeforePrint, "Memo1OnBeforePrint");
    EXPECT_EQ(Lines(designer.code),
              (std::vector<std::string>{"procedure Memo1OnBeforePrint(Sender: TpgwComponent);",
                                        "begin", "", "end;", "", "begin", "", "end."}));
    ASSERT_EQ(designer.shown.size(), 1u);
    EXPECT_EQ(designer.shown[0], std::make_pair(3, 3));

    // The second double click only jumps; a handler moved down is followed.
    designer.code.Insert(0, "");
    EXPECT_FALSE(editor->Edit());
    EXPECT_EQ(designer.code.Count(), 9);
    ASSERT_EQ(designer.shown.size(), 2u);
    EXPECT_EQ(designer.shown[1], std::make_pair(1, 4));

    // An emptied event takes the existing procedure of its name instead of a second one.
    memo.OnBeforePrint.clear();
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(memo.OnBeforePrint, "Memo1OnBeforePrint");
    EXPECT_EQ(designer.code.Count(), 9);
    EXPECT_EQ(designer.shown.back(), std::make_pair(3, 4));
}

TEST_F(EventProperty, DropDownListsOnlyFittingHandlers) {
    SetLines(designer.code, {"procedure Fits(Sender: TpgwComponent);", "begin", "end;",
                             "procedure AlsoFits (SENDER: tpgwcomponent);  ", "begin", "end;",
                             "procedure Other(Sender: TpgwView; Button: TMouseButton; Shift: "
                             "Integer; var Modified: Boolean);",
                             "begin", "end;", "begin", "end."});
    auto editor = Editor();
    editor->GetValues();
    EXPECT_EQ(Lines(editor->Values()), (std::vector<std::string>{"Fits", "AlsoFits"}));
    auto click = Editor("OnPreviewClick");
    click->GetValues();
    EXPECT_EQ(Lines(click->Values()), std::vector<std::string>{"Other"});
}

TEST_F(EventProperty, NoMainBlockLeavesTheEventEmptyWithTheMessage) {
    SetLines(designer.code, {"procedure A;", "begin", "end;"});
    auto editor = Editor();
    try {
        editor->Edit();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), GetResources().GetText("dsCantFindProc"));
        EXPECT_NE(std::string(e.what()), "dsCantFindProc");
    }
    EXPECT_EQ(memo.OnBeforePrint, "");
    EXPECT_EQ(designer.code.Count(), 3);
    EXPECT_TRUE(designer.shown.empty());
}

TEST_F(EventProperty, ScriptEditingSwitchedOffDoesNothing) {
    TpgwDesigner component(nullptr);
    component.SetRestrictions(RestrictionBit(drDontEditReportScript));
    EXPECT_FALSE(Editor()->Edit());
    EXPECT_EQ(memo.OnBeforePrint, "");
    EXPECT_EQ(designer.code.Count(), 3);
    EXPECT_TRUE(designer.shown.empty());
}

} // namespace
