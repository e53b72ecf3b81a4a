#include "script/messages.h"

TksMessages& ksMessages() {
    static TksMessages messages;
    return messages;
}

std::string ksNamedMessage(const std::string& message, const std::string& name) {
    const std::size_t at = message.find("%s");
    if (at == std::string::npos) return message + "'" + name + "'";
    std::string text = message;
    text.replace(at, 2, name);
    return text;
}
