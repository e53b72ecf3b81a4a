#pragma once
// The query builder's numbered texts: one process-wide store of name=text pairs that the
// window, the grid and its editors look up by number.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

class TwynResources {
public:
    // Replaces the text of a name in place, or adds the pair.
    void Add(const std::string& name, const std::string& text);
    // Lines of name=text (split at the first "="); lines with an empty name or text are skipped.
    void LoadText(std::string_view text);
    // The text of the name, or the name itself when it has none.
    std::string Get(const std::string& name) const;

private:
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const {
            return AnsiCompareText(a, b) < 0;
        }
    };
    std::map<std::string, std::size_t, NameLess> names_; // sorted; each to its value's position
    std::vector<std::string> values_;                    // in the order added
};

// The store, made on first use (with the window's table) and released by ReleaseWynResources.
TwynResources& wynResources();
void ReleaseWynResources();
// The text of a number; a number without a text gives its digits.
std::string wynGetText(int number);
// The window's, the grid's and the editors' texts, entered into the store.
void LoadWynDesignTexts();
