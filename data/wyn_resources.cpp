#include "data/wyn_resources.h"

#include <memory>

namespace {

std::unique_ptr<TwynResources>& Store() {
    static std::unique_ptr<TwynResources> store;
    return store;
}

// The table as the window's module enters it: CR LF lines, the grid's texts after a separator
// line that has no "=" and is therefore skipped.
constexpr std::string_view kDesignTexts = "1=Ok\r\n"
                                          "2=Cancel\r\n"
                                          "1803=Clear\r\n"
                                          "1804=Save to file\r\n"
                                          "1805=Load from file\r\n"
                                          "1806=Model\r\n"
                                          "1807=SQL\r\n"
                                          "1808=Result\r\n"
                                          "-------TwynGrid-------\r\n"
                                          "1820=Collumn\r\n"
                                          "1821=Visible\r\n"
                                          "1822=Where\r\n"
                                          "1823=Sort\r\n"
                                          "1824=Function\r\n"
                                          "1825=Group\r\n"
                                          "1826=Move up\r\n"
                                          "1827=Move down\r\n"
                                          "1828=Visible\r\n"
                                          "1829=Not Visible\r\n"
                                          "1830=No\r\n"
                                          "1831=Ascending\r\n"
                                          "1832=Descending\r\n"
                                          "1833=Grouping";

} // namespace

void TwynResources::Add(const std::string& name, const std::string& text) {
    if (auto it = names_.find(name); it != names_.end()) {
        values_[it->second] = text;
        return;
    }
    values_.push_back(text);
    names_.emplace(name, values_.size() - 1);
}

void TwynResources::LoadText(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && eq > 0 && eq + 1 < line.size())
            Add(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
        if (end == text.size()) break;
        start = end + 1;
    }
}

std::string TwynResources::Get(const std::string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? name : values_[it->second];
}

TwynResources& wynResources() {
    std::unique_ptr<TwynResources>& store = Store();
    if (!store) {
        store = std::make_unique<TwynResources>();
        store->LoadText(kDesignTexts);
    }
    return *store;
}

void ReleaseWynResources() {
    Store().reset();
}

std::string wynGetText(int number) {
    return wynResources().Get(std::to_string(number));
}

void LoadWynDesignTexts() {
    wynResources().LoadText(kDesignTexts);
}
