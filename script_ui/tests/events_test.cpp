// Script procedures handling control and form events in all four languages: the arguments the
// handler receives and the by-reference values the host takes back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/tests/binding_fixture.h"
#include "script_ui/forms_binding.h"

namespace {

// The forms module as every script gets it, added to the fixture's script only.
void AddFormsModule(TksScript& script) {
    ksRegisterFormsBinding();
    for (const TksHostModuleEntry& entry : *HostModuleList())
        if (entry.Name == "ks_iformsrtti") {
            const void* saved = script.OwnerTag;
            script.OwnerTag = ksHostTag;
            script.AddItem("", entry.Create(&script));
            script.OwnerTag = saved;
        }
}

// Pascal-like statements in the syntax of a language: "=" for ":=", double quotes.
std::string Statement(std::string code, const std::string& language) {
    if (language == "PascalScript") return code;
    for (std::size_t p; (p = code.find(" := ")) != std::string::npos;)
        code.replace(p, 4, " = ");
    for (char& c : code)
        if (c == '\'') c = '"';
    return code;
}

// A program declaring procedure H with the parameters (the first is Sender; the others are
// by reference) and the body, whose main block assigns H to the event.
std::string HandlerProgram(const std::string& language, const std::vector<std::string>& params,
                           const std::vector<std::string>& body, const std::string& event) {
    std::string text;
    std::string list;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const bool byRef = i > 0;
        if (i > 0) list += language == "PascalScript" ? "; " : ", ";
        if (language == "PascalScript")
            list += (byRef ? "var " : "") + params[i] + ": Variant";
        else if (language == "C++Script")
            list += "Variant " + std::string(byRef ? "&" : "") + params[i];
        else if (language == "BasicScript")
            list += (byRef ? "ByRef " : "") + params[i];
        else
            list += (byRef ? "&" : "") + params[i];
    }
    std::string statements;
    for (const std::string& s : body)
        statements += Statement(s, language) + (language == "BasicScript" ? "\r\n" : ";\r\n");
    const std::string assign = Statement(event + " := 'H'", language);
    if (language == "PascalScript")
        return "procedure H(" + list + ");\r\nbegin\r\n" + statements + "end;\r\nbegin\r\n" +
               assign + ";\r\nend.";
    if (language == "C++Script")
        return "void H(" + list + ") {\r\n" + statements + "}\r\n{\r\n" + assign + ";\r\n}";
    if (language == "BasicScript")
        return "Sub H(" + list + ")\r\n" + statements + "End Sub\r\n" + assign + "\r\n";
    return "function H(" + list + ") {\r\n" + statements + "}\r\n" + assign + ";\r\n";
}

class ScriptEvents : public BindingFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ScriptEvents() {
        AddModule<TksClassesModule>();
        AddFormsModule(script);
        Rebuild();
    }
    ~ScriptEvents() override {
        Application()->ProcessMessages();
        delete form;
    }

    // A new form with an edit and a button, published as Form1, Edit1 and Button1.
    void Rebuild() {
        script.Clear();
        for (const char* name : {"Form1", "Edit1", "Button1"})
            if (TksCustomVariable* item = script.FindOwn(name)) script.Remove(item);
        delete form;
        form = new TForm(nullptr);
        form->SetBounds(10, 10, 300, 200);
        form->OnDestroy = [this](TObject*) { form = nullptr; };
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(8, 8, 120, 24);
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(8, 40, 80, 24);
        AddHostObject("Form1", form);
        AddHostObject("Edit1", edit);
        AddHostObject("Button1", button);
    }

public: // the cases' actions reach them
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    TButton* button = nullptr;
    int seen = 0;
};

struct TEventCase {
    const char* Name;
    const char* Event; // the assigned designator
    std::vector<std::string> Params;
    std::vector<std::string> Body;       // Pascal-like
    std::vector<std::string> PascalBody; // when Pascal says it otherwise
    std::function<void(ScriptEvents&)> Raise;
    std::function<void(ScriptEvents&, const std::string& out)> Check;
};

TEST_P(ScriptEvents, HandlersGetTheArgumentsAndTheHostTakesTheValuesBack) {
    const std::string language = GetParam();
    const std::vector<TEventCase> cases = {
        {"key press set to character 0 is suppressed",
         "Edit1.OnKeyPress",
         {"Sender", "Key"},
         {"Key := Chr(0)"},
         {"Key := #0"},
         [](ScriptEvents& t) { TypeText(*t.edit, u"ab"); },
         [](ScriptEvents& t, const std::string&) { EXPECT_EQ(t.edit->Text(), ""); }},
        {"key press replaced",
         "Edit1.OnKeyPress",
         {"Sender", "Key"},
         {"WriteLn(Key)", "Key := 'xy'"},
         {},
         [](ScriptEvents& t) {
             char16_t key = u'\u00e9';
             t.edit->OnKeyPress(t.edit, key);
             t.seen = key;
         },
         [](ScriptEvents& t, const std::string& out) {
             EXPECT_EQ(out, "\u00e9\n");
             EXPECT_EQ(t.seen, 'x');
         }},
        {"key press handler without the key leaves it",
         "Edit1.OnKeyPress",
         {"Sender"},
         {"WriteLn(Sender - Edit1)"},
         {},
         [](ScriptEvents& t) { TypeText(*t.edit, u"a"); },
         [](ScriptEvents& t, const std::string& out) {
             EXPECT_EQ(t.edit->Text(), "a");
             EXPECT_EQ(out, "0\n");
         }},
        {"two-parameter key down",
         "Edit1.OnKeyDown",
         {"Sender", "Key"},
         {"WriteLn(Key)"},
         {},
         [](ScriptEvents& t) { PressKey(*t.edit, VK_RETURN); },
         [](ScriptEvents&, const std::string& out) { EXPECT_EQ(out, "13\n"); }},
        {"key down with shift",
         "Edit1.OnKeyDown",
         {"Sender", "Key", "Shift"},
         {"WriteLn(Shift)", "Key := 0"},
         {},
         [](ScriptEvents& t) {
             t.edit->OnKeyUp = [](TObject*, std::uint16_t&, TShiftState) {};
             PressKey(*t.edit, 'A', ShiftBit(ssCtrl));
         },
         [](ScriptEvents& t, const std::string& out) {
             EXPECT_EQ(out, "4\n");
             EXPECT_EQ(t.edit->Text(), "");
         }},
        {"mouse down gets button and shift",
         "Button1.OnMouseDown",
         {"Sender", "Button", "Shift", "X", "Y"},
         {"WriteLn(Button)", "WriteLn(Shift)", "WriteLn(X)", "WriteLn(Y)"},
         {},
         [](ScriptEvents& t) { MouseClick(*t.button, 5, 6, mbLeft, ShiftBit(ssShift)); },
         [](ScriptEvents&, const std::string& out) { EXPECT_EQ(out, "0\n9\n5\n6\n"); }},
        {"mouse move",
         "Button1.OnMouseMove",
         {"Sender", "Shift", "X", "Y"},
         {"WriteLn(X + Y)"},
         {},
         [](ScriptEvents& t) { t.button->MouseMove(0, 3, 4); },
         [](ScriptEvents&, const std::string& out) { EXPECT_EQ(out, "7\n"); }},
        {"can-resize lowers the width",
         "Edit1.OnCanResize",
         {"Sender", "NewWidth", "NewHeight", "Resize"},
         {"NewWidth := NewWidth - 100"},
         {},
         [](ScriptEvents& t) { t.edit->SetBounds(8, 8, 250, 30); },
         [](ScriptEvents& t, const std::string&) {
             EXPECT_EQ(t.edit->Width(), 150);
             EXPECT_EQ(t.edit->Height(), 30);
         }},
        {"can-resize refuses",
         "Edit1.OnCanResize",
         {"Sender", "NewWidth", "NewHeight", "Resize"},
         {"Resize := False"},
         {},
         [](ScriptEvents& t) { t.edit->SetWidth(250); },
         [](ScriptEvents& t, const std::string&) { EXPECT_EQ(t.edit->Width(), 120); }},
        {"close query keeps the form open",
         "Form1.OnCloseQuery",
         {"Sender", "CanClose"},
         {"CanClose := False"},
         {},
         [](ScriptEvents& t) {
             t.form->Show();
             t.form->Close();
         },
         [](ScriptEvents& t, const std::string&) { EXPECT_TRUE(t.form->Visible()); }},
        {"close action caFree frees the form",
         "Form1.OnClose",
         {"Sender", "Action"},
         {"WriteLn(Action)", "Action := caFree"},
         {},
         [](ScriptEvents& t) {
             t.form->Show();
             t.form->Close();
             Application()->ProcessMessages();
         },
         [](ScriptEvents& t, const std::string& out) {
             EXPECT_EQ(out, "1\n");
             EXPECT_EQ(t.form, nullptr);
         }},
        {"click",
         "Button1.OnClick",
         {"Sender"},
         {"WriteLn(Sender - Button1)"},
         {},
         [](ScriptEvents& t) { t.button->Click(); },
         [](ScriptEvents&, const std::string& out) { EXPECT_EQ(out, "0\n"); }},
    };
    for (const TEventCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Rebuild(); // one of the cases frees the form
        const std::vector<std::string>& body =
            language == "PascalScript" && !c.PascalBody.empty() ? c.PascalBody : c.Body;
        const std::string text = HandlerProgram(language, c.Params, body, c.Event);
        SCOPED_TRACE(text);
        out.clear();
        ASSERT_TRUE(Compile(text, language));
        script.Execute();
        c.Raise(*this);
        c.Check(*this, out);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptEvents,
                         ::testing::Values("PascalScript", "C++Script", "BasicScript", "JScript"));

class ScriptEventErrors : public ScriptEvents {};

TEST_F(ScriptEventErrors, ANameThatIsNotAProcedureRaisesAndInstallsNothing) {
    for (const char* text : {"begin Edit1.OnKeyPress := 'NoSuchProc' end.",
                             "var NotAProc: Integer; begin Edit1.OnKeyPress := 'NotAProc' end."}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Compile(text));
        EXPECT_THROW(script.Execute(), Exception);
        EXPECT_FALSE(edit->OnKeyPress);
    }
}

TEST_F(ScriptEventErrors, ABridgeOutlivingItsScriptDoesNothing) {
    ASSERT_TRUE(Compile("procedure H(Sender: Variant; var CanClose: Variant); "
                        "begin CanClose := False end; begin Form1.OnCloseQuery := 'H' end."));
    script.Execute();
    script.Clear();
    bool canClose = true;
    form->OnCloseQuery(form, canClose);
    EXPECT_TRUE(canClose);
}

} // namespace
