#include "designer/data/data_link_dialog.h"

#include <utility>

namespace {

TConnectionStringPrompt& installed() {
    static TConnectionStringPrompt prompt;
    return prompt;
}

} // namespace

std::string PromptConnectionString(const std::string& current, TComponent*) {
    if (installed()) return installed()(current);
    return {}; // the dialog itself comes with the named connections
}

TConnectionStringPrompt SetConnectionStringPrompt(TConnectionStringPrompt prompt) {
    return std::exchange(installed(), std::move(prompt));
}
