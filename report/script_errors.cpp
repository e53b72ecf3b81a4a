#include "report/script_errors.h"

#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/object_handle.h"
#include "platform/core/persistent.h"
#include "platform/core/variant.h"
#include "report/resources.h"
#include "script/automation.h"
#include "script/program.h"

namespace {

template <class... T> bool isAny(const std::exception& e) {
    return (... || (dynamic_cast<const T*>(&e) != nullptr));
}

// The text between the first two of the quote marks q: the value or name the class library's
// message quotes ('abc' is not a valid ..., the automation object "Excel.Application").
std::string quotedIn(const std::string& text, char q) {
    const std::size_t start = text.find(q);
    const std::size_t end = start == std::string::npos ? start : text.find(q, start + 1);
    return end == std::string::npos ? std::string() : text.substr(start + 1, end - start - 1);
}

// The first whole number in text, with its sign ("List index out of bounds (-1)"), or "".
std::string firstInteger(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        std::size_t start = i;
        if (start > 0 && text[start - 1] == '-') --start;
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return text.substr(start, end - start);
    }
    return {};
}

} // namespace

std::string ScriptErrorMessage(const std::exception& e) {
    const TpgwResources& res = GetResources();
    if (isAny<EDivByZero, EZeroDivide>(e)) return res.GetText("clScrDivByZero");
    if (isAny<EVariantTypeCastError, EVariantBadVarTypeError, EInvalidCast>(e))
        return res.GetText("clScrTypeCast");
    if (isAny<EVariantInvalidOpError>(e)) return res.GetText("clScrInvalidOp");
    if (isAny<EVariantOverflowError, EIntOverflow, EOverflow>(e))
        return res.GetText("clScrOverflow");
    if (isAny<EStackOverflow>(e)) return res.GetText("clScrStackOverflow");
    if (isAny<EInvalidObjectReference>(e)) return res.GetText("clScrNilObject");
    if (isAny<ERangeError, EListError, EVariantBadIndexError>(e)) {
        // The index asked for tells the user which access failed.
        const std::string index = firstInteger(e.what());
        return index.empty() ? res.GetText("clScrIndex")
                             : Format(res.GetText("clScrIndexValue"), {index});
    }
    if (isAny<EVariantNotAnArrayError, EVariantArrayCreateError>(e))
        return res.GetText("clScrNotArray");
    if (isAny<EInvalidOp>(e)) return res.GetText("clScrInvalidFloat");
    if (isAny<EOutOfMemory>(e)) return res.GetText("clScrOutOfMemory");
    if (isAny<EOleSysError>(e))
        return Format(res.GetText("clScrNoAutomation"), {quotedIn(e.what(), '"')});
    if (isAny<EConvertError, EPropertyConvertError>(e)) {
        const std::string text = e.what();
        if (text.starts_with('\''))
            return Format(res.GetText("clScrConvertValue"), {"'" + quotedIn(text, '\'') + "'"});
        return res.GetText("clScrConvert");
    }
    const std::string text = e.what();
    return text.empty() ? std::string("Error") : text;
}
