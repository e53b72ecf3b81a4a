#pragma once
// A script with binding modules created directly (not through the process-wide module list, which
// other tests fill too), a WriteLn that collects output, and fixed format settings.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/variant.h"
#include "script/script.h"
#include "script/sys_functions.h"

class BindingFixture : public ::testing::Test {
protected:
    BindingFixture() {
        // The bindings a test registers join the interpreter's module list, which a test that
        // stopped the program's modules before this one has closed.
        ksInitializeHostModuleList();
        savedSettings_ = FormatSettings();
        TFormatSettings& fs = FormatSettings();
        fs = TFormatSettings();
        AddModule<TksSysFunctions>();
        const void* saved = script.OwnerTag;
        script.OwnerTag = ksHostTag;
        script.AddMethod(
            "procedure WriteLn(V: Variant)",
            [this](TObject*, const TClassInfo*, const std::string&, TksMethodHelper& caller) {
                out += VarToStr(caller.Params(0)) + "\n";
                return Variant(0);
            });
        script.OwnerTag = saved;
        // Evaluate's child scripts must not add the global modules on top of these.
        script.HostModulesAdded = true;
    }
    ~BindingFixture() override {
        script.Clear();
        FormatSettings() = savedSettings_;
    }

    template <class Module> void AddModule() {
        const void* saved = script.OwnerTag;
        script.OwnerTag = ksHostTag;
        script.AddItem("", std::make_unique<Module>(&script));
        script.OwnerTag = saved;
    }

    // Modules of the process-wide list by name, in the order given (a binding whose classes
    // derive from another module's comes after it).
    void AddHostModules(std::initializer_list<const char*> names) {
        for (const char* name : names)
            for (const TksHostModuleEntry& entry : *HostModuleList())
                if (entry.Name == name) {
                    const void* saved = script.OwnerTag;
                    script.OwnerTag = ksHostTag;
                    script.AddItem("", entry.Create(&script));
                    script.OwnerTag = saved;
                }
    }

    // A variable that survives the Clear before each compile.
    void AddHostVariable(std::string_view name, const Variant& value) {
        const void* saved = script.OwnerTag;
        script.OwnerTag = ksHostTag;
        script.AddVariable(name, "Variant", value);
        script.OwnerTag = saved;
    }
    void AddHostObject(std::string_view name, TObject* object) {
        const void* saved = script.OwnerTag;
        script.OwnerTag = ksHostTag;
        script.AddObject(name, object);
        script.OwnerTag = saved;
    }

    bool Compile(std::string_view text, std::string_view language = "PascalScript") {
        script.Clear();
        script.SetSyntaxType(std::string(language));
        script.Lines().SetText(text);
        const bool ok = script.Compile();
        EXPECT_TRUE(ok) << script.ErrorPosition << ": " << script.ErrorText;
        return ok;
    }

    // Runs a program and returns what it wrote.
    // Pascal-like statements in the syntax of a language: ":=" and "()" as Pascal has them,
    // double quotes elsewhere; each statement's value written when asked. The statements only,
    // without the program around them.
    static std::string StepsIn(std::string_view language,
                               const std::vector<std::pair<std::string, bool>>& steps) {
        const bool pascal = language == "PascalScript";
        const bool basic = language == "BasicScript";
        std::string body;
        for (auto [code, write] : steps) {
            for (std::size_t p; !pascal && (p = code.find(" := ")) != std::string::npos;)
                code.replace(p, 4, " = ");
            for (std::size_t p; pascal && (p = code.find("()")) != std::string::npos;)
                code.erase(p, 2);
            if (!pascal)
                for (char& c : code)
                    if (c == '\'') c = '"';
            if (write) code = "WriteLn(" + code + ")";
            body += code + (basic ? "\r\n" : ";\r\n");
        }
        return body;
    }

    std::string Run(std::string_view text, std::string_view language = "PascalScript") {
        out.clear();
        if (Compile(text, language)) script.Execute();
        return out;
    }

    // Runs each program and expects it to raise the exception class named beside it.
    void ExpectEachRaises(std::initializer_list<std::pair<const char*, const char*>> cases) {
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(text);
            try {
                Run(text);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.ClassName(), expected) << e.Message();
            }
        }
    }

    TksScript script{nullptr};
    std::string out;

private:
    TFormatSettings savedSettings_;
};
