// Preparing a report through a stub engine, the expression cache and the value lookup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/expression_cache.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/script_binding.h"
#include "report/tests/null_doubles.h"
#include "report/tests/rc_doubles.h"
#include "report/variables.h"
#include "script/script.h"
#include "script/statements.h"
#include "script/sys_functions.h"

namespace {

// Prints the objects of the report's first band, once per row: the output steps the engine
// takes for each object, with the memo texts recorded before they are restored.
class TStubEngine : public TNullEngine {
public:
    using TNullEngine::TNullEngine;

    struct AggregateCall {
        std::string Name, Expression;
        std::string Band; // its name: the run's objects are gone after a reload
        int Flags;
    };
    Variant GetAggregateValue(const std::string& name, const std::string& expression,
                              TpgwComponent* band, int flags) override {
        Aggregates.push_back({name, expression, band ? band->Name() : "(none)", flags});
        auto it = AggregateTable.find(name);
        return it == AggregateTable.end() ? Variant::Null() : it->second;
    }

    bool Run() override {
        ++Runs;
        Texts.clear();
        TpgwReport* report = Report();
        TpgwComponent* band = nullptr;
        for (TpgwComponent* c : report->AllObjects())
            if (dynamic_cast<TpgwBand*>(c)) {
                band = c;
                break;
            }
        if (!band) return false;
        SetRunning(true);
        struct Stop {
            TStubEngine* e;
            ~Stop() { e->SetRunning(false); }
        } stop{this};
        for (int row = 0; row < Rows; ++row) {
            if (OnRow) OnRow(row);
            for (TpgwComponent* c : band->Objects()) {
                auto* object = dynamic_cast<TpgwReportComponent*>(c);
                if (!object) continue;
                report->SetActiveObjectName(object->Name());
                object->SaveForPrint();
                report->FireBeforePrint(object);
                object->FetchData();
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(object))
                    Texts[memo->Name()].push_back(memo->Text());
                object->RestoreAfterPrint();
                report->FireAfterPrint(object);
            }
        }
        report->SetActiveObjectName("");
        return Result;
    }

    int Rows = 1;
    bool Result = true;
    int Runs = 0;
    std::function<void(int row)> OnRow;
    std::map<std::string, Variant> AggregateTable;
    std::vector<AggregateCall> Aggregates;
    std::map<std::string, std::vector<std::string>> Texts;
};

// A data set of one row whose fields have fixed values and types.
class TTableDataSet : public TpgwUserDataSet {
public:
    explicit TTableDataSet(TComponent* owner) : TpgwUserDataSet(owner) {}
    Variant GetValue(const std::string& field) override {
        auto it = Values.find(field);
        return it == Values.end() ? Variant::Null() : it->second;
    }
    TpgwFieldType GetFieldType(const std::string& field) override {
        auto it = Types.find(field);
        return it == Types.end() ? fftString : it->second;
    }
    std::map<std::string, Variant> Values;
    std::map<std::string, TpgwFieldType> Types;
};

std::string text(const char* key) {
    return GetResources().GetText(key);
}

std::string saved(TpgwReport& report) {
    TMemoryStream stream;
    report.SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<std::size_t>(stream.Size()));
}

class ReportPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        ksRegisterSysFunctions();
        pgwRegisterReportBinding();
        RegisterReportDoubles();
        RegisterMemoClasses();
        savedEngineClass_ = EngineClass();
        EngineClass() = [](TpgwReport* r) { return std::make_unique<TStubEngine>(r); };
        report = std::make_unique<TpgwReport>(nullptr);
        report->EngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TpgwReportPage(report.get());
        page->SetName("Page1");
        (new TpgwMasterData(page))->SetName("MasterData1");
        data = std::make_unique<TTableDataSet>(nullptr);
        data->SetUserName("Data");
        report->DataSets()->Add(data.get());
    }
    void TearDown() override {
        report.reset();
        EngineClass() = savedEngineClass_;
    }
    TStubEngine& engine() { return *static_cast<TStubEngine*>(report->Engine()); }
    TpgwMemoView* addMemo(const std::string& name, const std::string& memoText) {
        // A run reloads the template: the band of SetUp may be gone.
        auto* memo = new TpgwMemoView(report->FindObject("MasterData1"));
        memo->SetName(name);
        memo->SetText(memoText);
        return memo;
    }
    void setScript(const std::string& language, const std::string& script) {
        report->SetScriptLanguage(language);
        report->ScriptText()->SetText(script);
    }
    bool hasErrorStarting(const std::string& prefix) {
        for (int i = 0; i < report->Errors().Count(); ++i)
            if (report->Errors().Strings(i).starts_with(prefix)) return true;
        return false;
    }

    std::unique_ptr<TpgwReport> report;
    std::unique_ptr<TTableDataSet> data;

private:
    TpgwEngineFactory savedEngineClass_;
};

// ---- the expression cache ----------------------------------------------------------------------

TEST(ExpressionCache, FunctionTextsCompileInEveryLanguage) {
    struct Case {
        const char* Language;
        const char* Text;
    };
    for (const Case& c : {Case{"PascalScript", "'ab'"}, Case{"C++Script", "\"ab\""},
                          Case{"BasicScript", "\"ab\""}, Case{"JScript", "\"ab\""}}) {
        const char* language = c.Language;
        SCOPED_TRACE(language);
        ksRegisterSysFunctions();
        TksScript main(nullptr);
        main.AddHostModules();
        TpgwExpressionCache cache(&main);
        cache.SetScriptLanguage(language);
        std::string error;
        EXPECT_EQ(cache.Calc("1+2", &main, error), Variant(3)) << error;
        EXPECT_EQ(cache.Calc(c.Text, &main, error), Variant("ab")) << error;
        EXPECT_EQ(cache.Count(), 2);
        EXPECT_NE(cache.Script().FindOwn("pg3f1"), nullptr);
    }
}

TEST(ExpressionCache, CaseVariantsShareAFunctionAndErrorsCompileNothing) {
    ksRegisterSysFunctions();
    TksScript main(nullptr);
    main.AddHostModules();
    main.AddVariable("Price", "Integer", Variant(4));
    TpgwExpressionCache cache(&main);
    std::string error;
    EXPECT_EQ(cache.Calc("Price * 2", &main, error), Variant(8));
    EXPECT_EQ(cache.Calc("PRICE * 2", &main, error), Variant(8));
    EXPECT_EQ(cache.Count(), 1);

    const Variant bad = cache.Calc("1 +", &main, error);
    EXPECT_TRUE(bad.IsNull());
    EXPECT_TRUE(error.starts_with(text("clExprError") + " '1 +': ")) << error;
    EXPECT_GT(error.size(), text("clExprError").size() + 8) << "the compiler's message follows";
    EXPECT_EQ(cache.Script().FindOwn("pg3f1"), nullptr) << "the failed function is removed";
    EXPECT_EQ(cache.Calc("Price + 1", &main, error), Variant(5));
    EXPECT_NE(cache.Script().FindOwn("pg3f1"), nullptr) << "numbering goes on after a failure";

    EXPECT_TRUE(cache.Calc("1 div 0", &main, error).IsNull());
    EXPECT_FALSE(error.empty()) << "a run-time error is the error text";

    cache.Clear();
    EXPECT_EQ(cache.Calc("Price - 1", &main, error), Variant(3));
    EXPECT_NE(cache.Script().FindOwn("pg3f0"), nullptr);
    EXPECT_EQ(cache.Count(), 1);
}

TEST(ExpressionCache, TextsAskedBeforeAClearCompileAgain) {
    ksRegisterSysFunctions();
    TksScript main(nullptr);
    main.AddHostModules();
    main.AddVariable("Price", "Integer", Variant(4));
    TpgwExpressionCache cache(&main);
    std::string error;
    for (const char* text : {"Price * 2", "price * 2", "Price * 2"})
        EXPECT_EQ(cache.Calc(text, &main, error), Variant(8)) << text << ": " << error;
    EXPECT_EQ(cache.Count(), 1);
    cache.Clear();
    // Each text, in either letter case, reaches a function of the new script, none of the old.
    for (const char* text : {"price * 2", "Price * 2", "PRICE * 2"})
        EXPECT_EQ(cache.Calc(text, &main, error), Variant(8)) << text << ": " << error;
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_NE(cache.Script().FindOwn("pg3f0"), nullptr);
}

// ---- the value lookup --------------------------------------------------------------------------

TEST_F(ReportPrepare, VariablesAreExpressionsUnlessMultiLine) {
    struct Case {
        const char* Name;
        Variant Stored;
        Variant Expected;
    };
    GlobalVariables().SetVariables("PrepareGlobal", Variant("1+1"));
    const Case cases[] = {
        {"Total", Variant("2+3"), Variant(5)},
        {"Lines", Variant("a\r\nb"), Variant("a\r\nb")},
        {"Number", Variant(7), Variant(7)},
        {"Quoted", Variant("'abc'"), Variant("abc")},
        {"Empty", Variant(""), Variant("")},
        {"Chain", Variant("<Total> * 2"), Variant(10)},
        {"PrepareGlobal", Variant(), Variant("1+1")},
    };
    for (const Case& c : cases)
        if (!c.Stored.IsEmpty()) report->Variables()->SetVariables(c.Name, c.Stored);
    ASSERT_TRUE(report->SetUpScript());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(report->Calc(c.Name), c.Expected);
    }
    GlobalVariables().DeleteVariable("PrepareGlobal");
    EXPECT_EQ(report->Errors().Count(), 0);
}

TEST_F(ReportPrepare, FieldsAndConvertNulls) {
    data->Values = {{"Name", Variant("Ann")}, {"Age", Variant(41)}};
    data->Types = {{"Age", fftNumeric}, {"Flag", fftBoolean}, {"Note", fftString}};
    struct Case {
        const char* Expression;
        bool ConvertNulls;
        Variant Expected;
    };
    const Case cases[] = {
        {"Data.\"Name\"", true, Variant("Ann")},   {"data.\"Age\"", true, Variant(41)},
        {"Data.\"Missing\"", true, Variant("")},   {"Data.\"Age2\"", true, Variant("")},
        {"Data.\"Flag\"", true, Variant(false)},   {"Data.\"Note\"", false, Variant::Null()},
        {"Data.\"Flag\"", false, Variant::Null()},
    };
    data->Types["Age2"] = fftString;
    ASSERT_TRUE(report->SetUpScript());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expression);
        report->EngineOptions()->SetConvertNulls(c.ConvertNulls);
        const Variant v = report->Calc(c.Expression);
        if (c.Expected.IsNull())
            EXPECT_TRUE(v.IsNull());
        else
            EXPECT_EQ(v, c.Expected);
    }
    report->EngineOptions()->SetConvertNulls(true);
    data->Types["Age"] = fftNumeric;
    data->Values.erase("Age");
    EXPECT_EQ(report->Calc("Data.\"Age\""), Variant(0));
    EXPECT_EQ(report->Calc("<Data.\"Name\"> + '!'"), Variant("Ann!"));
    // Two references joined by an operator are no single field (it was read as a field named
    // 'Age" + Data."Age' and gave an empty text): bare, they are a syntax error; in brackets, a
    // sum.
    data->Values["Age"] = Variant(41);
    EXPECT_ANY_THROW(report->Calc("Data.\"Age\" + Data.\"Age\""));
    EXPECT_EQ(report->Calc("<Data.\"Age\"> + <Data.\"Age\">"), Variant(82));
}

TEST_F(ReportPrepare, SystemVariablesAndOnGetValue) {
    engine().LineValue = 3;
    engine().RunningLineValue = 12;
    report->OnGetValue = [](const std::string& name, Variant& value) {
        if (name == "Hospital") value = Variant("North");
    };
    ASSERT_TRUE(report->SetUpScript());
    EXPECT_EQ(report->Calc("line"), Variant(3));
    EXPECT_EQ(report->Calc("Line#"), Variant(12));
    EXPECT_EQ(report->Calc("Hospital"), Variant("North"));
    EXPECT_EQ(report->Calc("<Hospital> + ' ' + IntToStr(<Line>)"), Variant("North 3"));
}

TEST_F(ReportPrepare, VariableReferringToItselfIsAnErrorNamingIt) {
    struct Case {
        std::map<std::string, std::string> Variables;
        const char* Expression;
    };
    const Case cases[] = {
        {{{"x", "x"}}, "x"},
        {{{"x", "<x> + 1"}}, "x"},
        {{{"a", "<b> * 2"}, {"b", "a"}}, "a"},
        {{{"x", "<x> + 1"}}, "<x>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expression);
        report->Variables()->Clear();
        for (const auto& [name, value] : c.Variables)
            report->Variables()->SetVariables(name, Variant(value));
        ASSERT_TRUE(report->SetUpScript());
        report->Errors().Clear();
        report->SetActiveObjectName("Memo1");
        try {
            report->Calc(c.Expression);
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& e) {
            EXPECT_TRUE(e.Message().starts_with("Memo1: ")) << e.Message();
            EXPECT_NE(e.Message().find("refers to itself"), std::string::npos) << e.Message();
        }
        ASSERT_EQ(report->Errors().Count(), 1) << "entered once, however deep";
        EXPECT_NE(report->Errors().Strings(0).find("refers to itself"), std::string::npos);
    }
}

TEST_F(ReportPrepare, CalcErrorsByCaller) {
    ASSERT_TRUE(report->SetUpScript());
    EXPECT_THROW(report->Calc("1 +"), ECalcError);
    ASSERT_EQ(report->Errors().Count(), 1);
    EXPECT_TRUE(report->Errors().Strings(0).starts_with(text("clExprError") + " '1 +'"));

    report->Errors().Clear();
    report->SetActiveObjectName("Memo1");
    EXPECT_THROW(report->Calc("2 +"), ECalcError);
    EXPECT_TRUE(hasErrorStarting("Memo1: " + text("clExprError") + " '2 +'"));

    report->Errors().Clear();
    try {
        report->CalcFromScript("3 +");
        ADD_FAILURE() << "no error";
    } catch (const ECalcError&) {
        ADD_FAILURE() << "a script's error is not one of the report's";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().starts_with("Error in Calc expression: " + text("clExprError")))
            << e.Message();
    }
    EXPECT_EQ(report->Errors().Count(), 0);
    EXPECT_EQ(report->CalcFromScript("1+2"), Variant(3));
}

// ---- preparing ---------------------------------------------------------------------------------

TEST_F(ReportPrepare, BadScriptOrDataSetStopsBeforeTheEngine) {
    struct Case {
        const char* Language;
        const char* Script;
        const char* Position;
    };
    const Case cases[] = {
        {"PascalScript", "begin\r\n  x := ;\r\nend.", "2:"},
        {"C++Script", "{\r\n\r\n  int x = ;\r\n}", "3:"},
        {"BasicScript", "dim x\r\nx = \r\n", "2:"},
        {"JScript", "var x = ;", "1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        setScript(c.Language, c.Script);
        EXPECT_FALSE(report->BuildPreparedPages());
        EXPECT_EQ(engine().Runs, 0);
        ASSERT_EQ(report->Errors().Count(), 1);
        const std::string prefix = text("clScrError").substr(0, text("clScrError").find('%'));
        const std::string line = report->Errors().Strings(0);
        EXPECT_TRUE(line.starts_with(prefix + c.Position)) << line;
    }

    setScript("PascalScript", "begin end.");
    report->DataSets()->Add(nullptr)->SetDataSetName("Gone");
    EXPECT_FALSE(report->BuildPreparedPages());
    EXPECT_EQ(engine().Runs, 0);
    EXPECT_EQ(report->Errors().Count(), 1);
}

// A report's compile errors come in the program's language, the name quoted once, in every
// script language and for the language that is not there.
TEST_F(ReportPrepare, ScriptErrorsSpeakTheProgramsLanguage) {
    (void)GetResources(); // the program's start-up loads its texts before any report runs
    struct Case {
        const char* Language;
        const char* Script;
        const char* Message;
    };
    const Case cases[] = {
        {"PascalScript", "begin\r\n  Missing := 1;\r\nend.", "未声明的标识符: 'Missing'"},
        {"PascalScript", "var x: Integer;\r\nvar x: Integer;\r\nbegin end.",
         "标识符重复声明: 'x'"},
        {"PascalScript", "var v: TNoSuchType;\r\nbegin end.", "未知的类型: 'TNoSuchType'"},
        {"C++Script", "{\r\n  Missing = 1;\r\n}", "未声明的标识符: 'Missing'"},
        {"C++Script", "int n;\r\nint n;\r\n{\r\n}", "标识符重复声明: 'n'"},
        {"BasicScript", "Dim b\r\nDim b\r\n", "标识符重复声明: 'b'"},
        {"JScript", "var j;\r\nvar j;", "标识符重复声明: 'j'"},
        {"Cobol", "begin end.", "找不到 'Cobol' 语言"},
        // The grammars' own texts.
        {"PascalScript", "begin\r\n  x := ;\r\nend.", "缺少表达式"},
        {"PascalScript", "begin\r\n  for i := 1 x 3 do;\r\nend.", "缺少 'TO' 或 'DOWNTO'"},
        {"PascalScript", "begin\r\n  if 1 = 1 x := 2;\r\nend.", "缺少 'THEN'"},
        {"PascalScript", "var 1;\r\nbegin end.", "缺少标识符"},
        {"C++Script", "{\r\n  int x = ;\r\n}", "缺少表达式"},
        {"C++Script", "{\r\n  if (1 == 1 x = 2;\r\n}", "缺少 ')'"},
        {"BasicScript", "dim x\r\nx = \r\n", "缺少表达式"},
        {"BasicScript", "x = 1 2\r\n", "缺少行尾"},
        {"JScript", "var x = ;", "缺少表达式"},
        {"JScript", "while (1 == 1 { }", "缺少 ')'"},
    };
    const std::string scriptError = text("clScrError");
    const std::string prefix = scriptError.substr(0, scriptError.find('%'));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Language) + ": " + c.Script);
        setScript(c.Language, c.Script);
        EXPECT_FALSE(report->BuildPreparedPages());
        ASSERT_EQ(report->Errors().Count(), 1);
        const std::string line = report->Errors().Strings(0);
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        EXPECT_TRUE(line.ends_with(std::string(": ") + c.Message)) << line;
        EXPECT_EQ(line.find("expected"), std::string::npos) << line;
        EXPECT_EQ(line.find("Script"), std::string::npos) << line;
    }
}

// A run-time error of the script says where it came, in the program's words.
TEST_F(ReportPrepare, ScriptRunErrorsSpeakTheProgramsLanguage) {
    (void)GetResources();
    struct Case {
        const char* Language;
        const char* Script;
        const char* Position;
        const char* Message;
    };
    const Case cases[] = {
        {"PascalScript", "var i: Integer;\r\nbegin\r\n  i := 0;\r\n  i := 1 div i;\r\nend.", "4:",
         "除数为零"},
        {"PascalScript", "var v: Variant;\r\nbegin\r\n  v := 'abc';\r\n  v := v * 2;\r\nend.",
         "4:", nullptr},
        {"JScript", "var i = 0;\r\nvar j = 1 / i;\r\nj = 5 % i;", "", nullptr},
    };
    const std::string runError = text("clScrRunError");
    const std::string prefix = runError.substr(0, runError.find('%'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        setScript(c.Language, c.Script);
        EXPECT_FALSE(report->BuildPreparedPages());
        ASSERT_EQ(report->Errors().Count(), 1);
        const std::string line = report->Errors().Strings(0);
        EXPECT_TRUE(line.starts_with(prefix + c.Position)) << line;
        if (c.Message) EXPECT_TRUE(line.ends_with(std::string(": ") + c.Message)) << line;
        // Nothing of the class library's English.
        for (char ch : line.substr(prefix.size()))
            EXPECT_FALSE((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) << line;
    }
}

// An error in an object's event handler is told as the main block's are: where it came, in the
// program's words, in every language; so is an overflow of a stored integer.
TEST_F(ReportPrepare, HandlerErrorsAreToldAsTheMainBlocksAre) {
    struct Case {
        const char* Language;
        const char* Script;
        const char* Position;
        const char* Key; // of the message
    };
    const Case cases[] = {
        {"PascalScript",
         "procedure Memo1OnBeforePrint(Sender: Variant);\r\nvar i: Integer;\r\nbegin\r\n"
         "  i := 0;\r\n  i := 1 div i;\r\nend;\r\n\r\nbegin\r\nend.",
         "5:", "clScrDivByZero"},
        {"PascalScript",
         "procedure Memo1OnBeforePrint(Sender: Variant);\r\nvar i: Integer;\r\nbegin\r\n"
         "  i := 2147483647;\r\n  i := i + 1;\r\nend;\r\n\r\nbegin\r\nend.",
         "5:", "clScrOverflow"},
        {"PascalScript", "var i: Integer;\r\nbegin\r\n  i := 2147483647;\r\n  i := i * 2;\r\nend.",
         "4:", "clScrOverflow"},
        {"C++Script",
         "void Memo1OnBeforePrint(Variant Sender)\r\n{\r\n  int i = 0;\r\n  i = 7 div i;\r\n}"
         "\r\n\r\n{\r\n}",
         "4:", "clScrDivByZero"},
        {"BasicScript",
         "Sub Memo1OnBeforePrint(Sender)\r\n  Dim i As Integer\r\n  i = 2147483647\r\n"
         "  i = i + 1\r\nEnd Sub",
         "4:", "clScrOverflow"},
        {"JScript", "function Memo1OnBeforePrint(Sender)\r\n{\r\n  var i = 0;\r\n  i = 5 % i;\r\n}",
         "4:", "clScrDivByZero"},
    };
    addMemo("Memo1", "x")->OnBeforePrint = "Memo1OnBeforePrint";
    const std::string runError = text("clScrRunError");
    const std::string prefix = runError.substr(0, runError.find('%'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        setScript(c.Language, c.Script);
        EXPECT_FALSE(report->BuildPreparedPages());
        ASSERT_EQ(report->Errors().Count(), 1);
        const std::string line = report->Errors().Strings(0);
        EXPECT_TRUE(line.starts_with(prefix + c.Position)) << line;
        EXPECT_TRUE(line.ends_with(std::string(": ") + text(c.Key))) << line;
    }
}

// An object that is nil and a recursion without end are told where they came, in the program's
// words, in every language, from the main block and from a handler alike.
TEST_F(ReportPrepare, NilObjectsAndEndlessRecursionAreToldInTheProgramsWords) {
    struct Case {
        const char* Language;
        const char* Script;
        const char* Position;
        const char* Key; // of the message
    };
    const Case cases[] = {
        {"PascalScript",
         "procedure Memo1OnBeforePrint(Sender: Variant);\r\nvar m: TpgwMemoView;\r\nbegin\r\n"
         "  m := nil;\r\n  m.Text := 'x';\r\nend;\r\n\r\nbegin\r\nend.",
         "5:3", "clScrNilObject"},
        {"C++Script", "{\r\n  TpgwMemoView m;\r\n  m = nil;\r\n  m.Text = \"x\";\r\n}", "4:3",
         "clScrNilObject"},
        {"BasicScript", "Dim m As TpgwMemoView\r\nm = nil\r\nm.Text = \"x\"\r\n", "3:1",
         "clScrNilObject"},
        {"JScript",
         "function Memo1OnBeforePrint(Sender)\r\n{\r\n  var m = nil;\r\n  m.Text = \"x\";\r\n}",
         "4:3", "clScrNilObject"},
        // The sanitizer builds take seconds over each overflow: one from the main block, one
        // from a handler.
        {"PascalScript",
         "function Deeper(n: Integer): Integer;\r\nbegin\r\n  Result := Deeper(n + 1);\r\nend;"
         "\r\n\r\nbegin\r\n  Deeper(0);\r\nend.",
         "3:3", "clScrStackOverflow"},
        {"BasicScript", "Sub Memo1OnBeforePrint(Sender)\r\n  Memo1OnBeforePrint(Sender)\r\nEnd Sub",
         "2:3", "clScrStackOverflow"},
    };
    addMemo("Memo1", "x")->OnBeforePrint = "Memo1OnBeforePrint";
    const std::string runError = text("clScrRunError");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        setScript(c.Language, c.Script);
        EXPECT_FALSE(report->BuildPreparedPages());
        ASSERT_EQ(report->Errors().Count(), 1);
        EXPECT_EQ(report->Errors().Strings(0), Format(runError, {c.Position, text(c.Key)}));
    }
}

// A script that never ends, in the main block or in a handler, in every language, lets events
// through while it runs; a stop asked for then, or before the handler began, ends it. The stop
// is no error, and the next run runs whole.
TEST_F(ReportPrepare, AnEndlessScriptTakesEventsAndAStopEndsIt) {
    struct Case {
        const char* Language;
        const char* Script;
        bool StopsItself; // the main block stops the report before the handler runs
    };
    const Case cases[] = {
        {"PascalScript", "begin\r\n  while True do ;\r\nend.", false},
        {"PascalScript",
         "procedure Memo1OnBeforePrint(Sender: Variant);\r\nvar i: Integer;\r\nbegin\r\n"
         "  repeat i := 1 until False;\r\nend;\r\n\r\nbegin\r\nend.",
         false},
        {"PascalScript",
         "procedure Memo1OnBeforePrint(Sender: Variant);\r\nbegin\r\n  while True do ;\r\n"
         "end;\r\n\r\nbegin\r\n  Report.Terminated := True;\r\nend.",
         true},
        {"C++Script", "{\r\n  int i;\r\n  for (i = 0; true; i++) {}\r\n}", false},
        {"C++Script",
         "void Memo1OnBeforePrint(Variant Sender)\r\n{\r\n  while (true) {}\r\n}"
         "\r\n\r\n{\r\n}",
         false},
        {"BasicScript", "Do\r\nLoop While True", false},
        {"BasicScript", "Sub Memo1OnBeforePrint(Sender)\r\n  While True\r\n  Wend\r\nEnd Sub",
         false},
        {"JScript", "while (true) {}", false},
        {"JScript", "function Memo1OnBeforePrint(Sender)\r\n{\r\n  while (true) {}\r\n}", false},
    };
    addMemo("Memo1", "x")->OnBeforePrint = "Memo1OnBeforePrint";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        setScript(c.Language, c.Script);
        bool taken = false;
        if (!c.StopsItself)
            Application()->QueueCall([&] {
                taken = true;
                report->SetTerminated(true);
            });
        {
            // Far beyond the breaths: without them the run ends here, with an error.
            TksStepLimit limit(20000000);
            report->BuildPreparedPages();
        }
        EXPECT_EQ(report->Errors().Count(), 0) << report->Errors().Text();
        EXPECT_TRUE(report->Terminated());
        EXPECT_EQ(taken, !c.StopsItself);
        Application()->ProcessMessages();
    }
    setScript("PascalScript", "begin\r\nend.");
    static_cast<TpgwMemoView*>(report->FindObject("Memo1"))->OnBeforePrint.clear();
    EXPECT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    EXPECT_EQ(engine().Texts["Memo1"], std::vector<std::string>{"x\r\n"});
}

TEST_F(ReportPrepare, UnknownNamesAndFailingMemosFailTheRun) {
    setScript("PascalScript", "var v: Variant;\r\nbegin\r\n  v := <Nowhere>;\r\nend.");
    EXPECT_FALSE(report->BuildPreparedPages());
    EXPECT_EQ(engine().Runs, 1);
    EXPECT_TRUE(hasErrorStarting(text("clUnknownVar") + " Nowhere"));

    setScript("PascalScript", "begin end.");
    addMemo("Memo1", "[1 +]");
    EXPECT_FALSE(report->BuildPreparedPages());
    EXPECT_TRUE(hasErrorStarting("Memo1: ")) << report->Errors().Text();

    report->FindObject("Memo1")->SetName("Memo2");
    static_cast<TpgwMemoView*>(report->FindObject("Memo2"))->SetText("[1 + 1]");
    EXPECT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    EXPECT_EQ(report->Errors().Count(), 0);
}

TEST_F(ReportPrepare, EachRunStartsTheCacheAtZero) {
    addMemo("Memo1", "[1 + 1] [2 + 2]");
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    EXPECT_EQ(report->ExpressionCache()->Count(), 2);
    static_cast<TpgwMemoView*>(report->FindObject("Memo1"))->SetText("[3 + 3]");
    report->EngineOptions()->SetDestroyForms(false);
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    EXPECT_EQ(report->ExpressionCache()->Count(), 1);
    EXPECT_NE(report->ExpressionCache()->Script().FindOwn("pg3f0"), nullptr);
    EXPECT_EQ(report->ExpressionCache()->Script().FindOwn("pg3f1"), nullptr);
    EXPECT_EQ(engine().Texts["Memo1"], std::vector<std::string>{"6\r\n"});
}

TEST_F(ReportPrepare, DestroyFormsKeepsTheTemplate) {
    const std::string script = "procedure Memo1OnBeforePrint(Sender: Variant);\r\nbegin\r\n"
                               "  Set('Counter', <Counter> + 1);\r\nend;\r\n\r\n"
                               "begin\r\n  Set('Counter', 41);\r\nend.";
    addMemo("Memo1", "[Counter]")->OnBeforePrint = "Memo1OnBeforePrint";
    report->Variables()->SetVariables("Counter", Variant(1));
    report->OnAfterPrint = [](TpgwComponent* object) { object->SetLeft(object->Left() + 50); };
    // As a template read from a file, with its data page.
    TMemoryStream stream;
    report->SaveToStream(stream);
    stream.SetPosition(0);
    report->LoadFromStream(stream);
    report->ReportOptions()->SetPassword("secret");

    struct Case {
        bool EngineResult;
        std::string Script;
        bool Prepared;
    };
    for (const Case& c : {Case{true, script, true}, Case{false, script, false},
                          Case{true, "begin\r\n  x := ;\r\nend.", false},
                          Case{true, "begin\r\n  Set('Counter', 1 div 0);\r\nend.", false}}) {
        SCOPED_TRACE(c.Script);
        engine().Result = c.EngineResult;
        report->ScriptText()->SetText(c.Script);
        const std::string before = saved(*report);
        EXPECT_EQ(report->BuildPreparedPages(), c.Prepared) << report->Errors().Text();
        EXPECT_EQ(saved(*report), before);
        EXPECT_EQ(report->ReportOptions()->Password(), "secret");
    }
    EXPECT_EQ(engine().Runs, 2);
    EXPECT_EQ(engine().Texts["Memo1"], std::vector<std::string>{"42\r\n"});

    report->ScriptText()->SetText(script);
    report->EngineOptions()->SetDestroyForms(false);
    engine().Result = true;
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    EXPECT_EQ(report->Variables()->Variables("Counter"), Variant(42));
    EXPECT_EQ(report->FindObject("Memo1")->Left(), 50);
}

TEST_F(ReportPrepare, TerminatedFromTheScriptStopsIt) {
    std::vector<std::string> asked;
    report->OnGetValue = [&](const std::string& name, Variant& value) {
        asked.push_back(name);
        value = Variant(1);
    };
    setScript("PascalScript",
              "begin\r\n  Report.Calc('Before');\r\n  Report.Terminated := True;\r\n"
              "  Report.Calc('After');\r\nend.");
    report->BuildPreparedPages();
    EXPECT_EQ(asked, std::vector<std::string>{"Before"}) << report->Errors().Text();
    EXPECT_TRUE(report->Terminated());
}

TEST_F(ReportPrepare, ErrorsOfAFailedReloadJoinThoseOfTheRun) {
    const std::string folder = GetTempDir() + "/prepare_reload_" + std::to_string(::getpid());
    ASSERT_TRUE(ForceDirectories(folder));
    report->EngineOptions()->SetUseFileCache(true);
    report->EngineOptions()->SetTempDir(folder);
    setScript("PascalScript", "var v: Variant;\r\nbegin\r\n  v := <Nowhere>;\r\nend.");
    // The run spoils its own copy of the template.
    engine().OnRow = [&](int) {
        const std::vector<std::string> files = FindFiles(folder, "*");
        ASSERT_EQ(files.size(), 1u);
        TFileStream file(folder + "/" + files[0], fmCreate);
        file.Write("<TpgwReport", 11);
    };
    EXPECT_FALSE(report->BuildPreparedPages());
    EXPECT_TRUE(hasErrorStarting(text("clUnknownVar") + " Nowhere"));
    EXPECT_GE(report->Errors().Count(), 2) << report->Errors().Text();
    EXPECT_TRUE(FindFiles(folder, "*").empty()) << "the work file is deleted";
    RemoveDir(folder);
}

TEST_F(ReportPrepare, PreviewClicksAfterAReloadReachTheNewObjects) {
    addMemo("Memo1", "x")->OnPreviewClick = "Click";
    setScript("PascalScript",
              "procedure Click(Sender: Variant; Button: Variant; Shift: Variant;\r\n"
              "  var Modified: Variant);\r\nbegin\r\n"
              "  Set('Clicked', Memo1);\r\n  Modified := True;\r\nend;\r\n"
              "begin end.");
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    TpgwComponent* memo = report->FindObject("Memo1");
    bool modified = false;
    report->FirePreviewClick(memo, mbLeft, 0, modified, false);
    EXPECT_TRUE(modified);
    EXPECT_EQ(ksValueToObject(report->Variables()->Variables("Clicked")), memo);
}

TEST_F(ReportPrepare, MemoTextsOfATemplate) {
    data->Values = {{"When", Variant::FromDate(EncodeDate(2010, 3, 5))}, {"Flag", Variant(true)}};
    report->Variables()->SetVariables("Total", Variant("2+3"));
    report->Variables()->SetVariables("a", Variant(2));
    struct Case {
        const char* Text;
        const char* Expected; // one entry per row, joined by "|"
        std::function<void(TpgwMemoView&)> Setup;
    };
    const Case cases[] = {
        {"[1+2]", "3", {}},
        {"[12.5 #N%2.2f]", "12.50", {}},
        {"[12.5 #N%2,2f]", "12,50", {}},
        {"[<Data.\"When\"> #Ddd.mm.yyyy]", "05.03.2010", {}},
        {"[<Data.\"Flag\"> #BNo,Yes]", "Yes", {}},
        {"[Copy('ab #x)', 1, 4)]", "ab #", {}},
        {"Sum: [<Total>]", "Sum: 5", {}},
        {"[IIF(<a> > 1, 'y', 'n')]", "y", {}},
        {"<%'a%>' + 'b'%>", "a%>b", [](TpgwMemoView& m) { m.SetExpressionDelimiters("<%,%>"); }},
        {"[0]", "", [](TpgwMemoView& m) { m.SetHideZeros(true); }},
        {"['0']", "0", [](TpgwMemoView& m) { m.SetHideZeros(true); }},
        {"[<Data.\"Name\">]", "A||B", [](TpgwMemoView& m) { m.SetSuppressRepeated(true); }},
        {"[x", "[x", {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TpgwMemoView* memo = addMemo("Memo" + std::to_string(i + 1), cases[i].Text);
        if (cases[i].Setup) cases[i].Setup(*memo);
    }
    // Through the template form, as a template file brings it.
    TMemoryStream stream;
    report->SaveToStream(stream);
    stream.SetPosition(0);
    report->LoadFromStream(stream);

    engine().Rows = 3;
    engine().OnRow = [this](int row) { data->Values["Name"] = Variant(row < 2 ? "A" : "B"); };
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Text);
        const std::vector<std::string>& printed = engine().Texts["Memo" + std::to_string(i + 1)];
        ASSERT_EQ(printed.size(), 3u);
        const std::string_view expected = cases[i].Expected;
        const bool perRow = expected.find('|') != std::string_view::npos;
        std::string joined;
        for (std::size_t row = 0; row < printed.size(); ++row) {
            std::string line = printed[row];
            if (line.ends_with("\r\n")) line.resize(line.size() - 2);
            if (!perRow) {
                EXPECT_EQ(line, expected) << "row " << row;
            }
            joined += (row ? "|" : "") + line;
        }
        if (perRow) {
            EXPECT_EQ(joined, expected);
        }
    }
}

TEST_F(ReportPrepare, MacrosReachTheEngine) {
    engine().AggregateTable = {{"SUM", Variant(120)}, {"COUNT", Variant(4)}};
    data->Values = {{"Price", Variant(30)}};
    addMemo("Memo1",
            "[SUM(<Data.\"Price\">, MasterData1, 1)]|[COUNT(MasterData1)]|"
            "[IIF(<Data.\"Price\"> > 1, 'y', 'n')]|[IIF(<Data.\"Price\"> > 100, 'y', 'n')]");
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    EXPECT_EQ(engine().Texts["Memo1"], std::vector<std::string>{"120|4|y|n\r\n"});
    ASSERT_EQ(engine().Aggregates.size(), 2u);
    EXPECT_EQ(engine().Aggregates[0].Name, "SUM");
    EXPECT_EQ(engine().Aggregates[0].Expression, "<Data.\"Price\">");
    EXPECT_EQ(engine().Aggregates[0].Band, "MasterData1");
    EXPECT_EQ(engine().Aggregates[0].Flags, 1);
    EXPECT_EQ(engine().Aggregates[1].Name, "COUNT");
    EXPECT_EQ(engine().Aggregates[1].Expression, "");
    EXPECT_EQ(engine().Aggregates[1].Band, "MasterData1");
    EXPECT_EQ(engine().Aggregates[1].Flags, 0);
}

} // namespace

// The designer compiles its code page in the report's script, which frees the items a run made
// for the report's objects; a new report or a reload after that must not reach them.
TEST_F(ReportPrepare, ObjectItemsFreedWithTheScriptAreNotReachedAgain) {
    ASSERT_TRUE(report->SetUpScript());
    ASSERT_NE(report->Script()->FindOwn("Page1"), nullptr);
    report->Script()->Clear();
    EXPECT_EQ(report->Script()->FindOwn("Page1"), nullptr);
    report->Clear();
    // A later run registers the objects again and they reach the new ones.
    auto* page = new TpgwReportPage(report.get());
    page->SetName("Page1");
    ASSERT_TRUE(report->SetUpScript());
    EXPECT_EQ(report->Calc("Page1.Name"), Variant("Page1"));
}
