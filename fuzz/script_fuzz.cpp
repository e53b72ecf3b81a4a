// One script language's parser (LUMETRA_FUZZ_LANGUAGE): the text compiled, never run.

#include <cstdint>
#include <string>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "platform/core/string_list.h"
#include "platform/core/variant.h"
#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    try {
        TksScript script(nullptr);
        // The basic types and constants a host gives every script, so that declarations parse
        // on to their bodies.
        script.OwnerTag = ksHostTag;
        const std::pair<const char*, TksVarType> types[] = {
            {"Integer", kvtInt},     {"Boolean", kvtBool}, {"Double", kvtFloat},
            {"Extended", kvtFloat},  {"Char", kvtChar},    {"String", kvtString},
            {"Variant", kvtVariant}, {"Array", kvtArray},  {"Constructor", kvtConstructor},
        };
        for (const auto& type : types)
            script.AddType(type.first, type.second);
        script.AddConst("True", "Boolean", Variant(true));
        script.AddConst("False", "Boolean", Variant(false));
        script.AddConst("nil", "Variant", Variant(0));
        script.OwnerTag = nullptr;
        script.SetSyntaxType(LUMETRA_FUZZ_LANGUAGE);
        script.Lines().SetText(std::string(lumetra_fuzz::Text(data, size)));
        (void)script.Compile();
    } catch (...) {
    }
    return 0;
}
