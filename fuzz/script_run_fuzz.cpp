// Scripts compiled and run in each of the four languages, with the built-in functions and the
// class and settings bindings a report's script has, under a step limit so that every loop ends;
// the input's first line is also evaluated as an expression, as a memo's [...] is.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/core/variant.h"
#include "script/classes_binding.h"
#include "script/ini_binding.h"
#include "script/script.h"
#include "script/statements.h"
#include "script/sys_functions.h"

namespace {

// Enough for loops of some thousand turns, few enough that an endless one ends in well under a
// second under the sanitizers.
constexpr std::int64_t kSteps = 50000;
// What WriteLn keeps: a script that writes in a loop must not grow it without end.
constexpr std::size_t kOutputCap = 64 * 1024;

std::string& Output() {
    static std::string out;
    return out;
}

void AddWriteLn(TksScript& script) {
    const void* saved = script.OwnerTag;
    script.OwnerTag = ksHostTag;
    script.AddMethod("procedure WriteLn(V: Variant)",
                     [](TObject*, const TClassInfo*, const std::string&,
                        TksMethodHelper& caller) -> Variant {
                         if (Output().size() < kOutputCap)
                             Output() += VarToStr(caller.Params(0)) + "\n";
                         return Variant(0);
                     });
    script.OwnerTag = saved;
}

// One script per language, its host items made once: they survive Clear, which drops what the
// last input compiled.
TksScript& ScriptFor(std::size_t language) {
    static const char* const kLanguages[] = {"PascalScript", "C++Script", "BasicScript",
                                             "JScript"};
    static std::unique_ptr<TksScript> scripts[std::size(kLanguages)];
    std::unique_ptr<TksScript>& script = scripts[language];
    if (!script) {
        script = std::make_unique<TksScript>(nullptr);
        script->AddHostModules();
        AddWriteLn(*script);
        script->SetSyntaxType(kLanguages[language]);
    }
    return *script;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    static const bool registered = [] {
        // The built-ins first: the bindings' declarations name their types.
        ksRegisterSysFunctions();
        ksRegisterIniBinding();
        ksRegisterClassesBinding();
        return true;
    }();
    (void)registered;
    const std::string_view text = lumetra_fuzz::Text(data, size);
    if (lumetra_fuzz::MayNameOutsidePaths(text)) return 0;
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    for (std::size_t language = 0; language < 4; ++language) {
        Output().clear();
        TksScript& script = ScriptFor(language);
        script.Clear();
        script.Lines().SetText(std::string(text));
        TksStepLimit limit(kSteps);
        // A script's errors are the platform's exceptions; anything else escapes and counts
        // as a finding.
        try {
            if (script.Compile()) script.Execute();
        } catch (const Exception&) {
        }
        try {
            (void)script.Evaluate(firstLine);
        } catch (const Exception&) {
        }
    }
    return 0;
}
