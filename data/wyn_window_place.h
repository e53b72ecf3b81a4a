#pragma once
// Where the query-builder window stands between uses: its top, left, height and width in the
// settings store, under the program's own key.

#include <string>
#include <string_view>

class TForm;

// "\Software\Quillmark\Wynbrook\<program file name without extension>\<window name>".
std::string wynWindowPlaceKey(std::string_view programPath, std::string_view windowName);
// Sets the window's top, left, height and width from the key (made when missing); a value that
// is missing or no number keeps the window's own.
void wynReadWindowPlace(TForm& form, const std::string& key);
// Writes them as decimal texts.
void wynWriteWindowPlace(const TForm& form, const std::string& key);
