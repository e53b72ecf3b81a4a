#pragma once
// The connection-string prompt the database editors and the named connections open: it takes a
// connection string and returns the edited one, empty when the user cancelled.

#include <functional>
#include <string>

class TComponent;

std::string PromptConnectionString(const std::string& current, TComponent* owner = nullptr);

// Puts another prompt in the dialog's place (tests, tools); an empty one brings the dialog back.
// Returns the prompt it replaces.
using TConnectionStringPrompt = std::function<std::string(const std::string& current)>;
TConnectionStringPrompt SetConnectionStringPrompt(TConnectionStringPrompt prompt);
