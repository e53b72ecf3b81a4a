#pragma once
// Why a file did not open as a template, told from its bytes: a box that only says "not a
// template" leaves the user guessing between a file cut short in copying, a picture saved under
// the wrong name and an empty file.

#include <string>

// The cause in the program's language when the file's bytes show one (an empty file, another
// kind of file by its signature, a prepared report, a template cut short); empty otherwise, and
// for a file that cannot be read at all.
std::string TemplateFileFault(const std::string& fileName);
