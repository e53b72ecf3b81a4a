#pragma once
// What the report tells of an error raised while its script runs: the class library's own texts
// are English, the user reads the program's.

#include <exception>
#include <string>

// The message of an error raised while the script runs, in the program's words. A text the
// script raised itself (RaiseException) stands as it was given.
std::string ScriptErrorMessage(const std::exception& e);
