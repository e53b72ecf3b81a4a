#include "script/messages.h"

TksMessages& ksMessages() {
    static TksMessages messages;
    return messages;
}

namespace {

std::string withTokens(const std::string& message, const std::string& first,
                       const std::string& second = {}) {
    std::string text = message;
    for (const std::string* token : {&first, &second}) {
        const std::size_t at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *token);
    }
    return text;
}

} // namespace

std::string ksGrammarMessage(const std::string& text) {
    static const std::string kSuffix = " expected";
    if (text.size() <= kSuffix.size() || !text.ends_with(kSuffix)) return text;
    const std::string what = text.substr(0, text.size() - kSuffix.size());
    const TksMessages& m = ksMessages();
    if (what == "Identifier") return m.SIdentifierExpected;
    if (what == "Expression") return m.SExpressionExpected;
    if (what == "Statement") return m.SStatementExpected;
    if (what == "End of line") return m.SEndOfLineExpected;
    if (what.size() < 2 || what.front() != '\'' || what.back() != '\'') return text;
    // 'A' or 'B'
    static const std::string kOr = "' or '";
    if (const std::size_t at = what.find(kOr); at != std::string::npos)
        return withTokens(m.SExpectedEither, what.substr(0, at + 1), what.substr(at + kOr.size() - 1));
    return withTokens(m.SExpected, what);
}

std::string ksNamedMessage(const std::string& message, const std::string& name) {
    const std::size_t at = message.find("%s");
    if (at == std::string::npos) return message + "'" + name + "'";
    std::string text = message;
    text.replace(at, 2, name);
    return text;
}
