#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/core/safe_file.h"

class TempDir {
public:
    TempDir() {
        std::string pattern = TempFolder() + "/lumetra-test-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Whole buffers at a time: a character at a time costs a tenth of a second a megabyte under
    // the sanitizers, and tests read pictures and documents of several.
    static std::string ReadAll(const std::string& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return std::move(out).str();
    }
    // A checked-in fixture: a file that cannot be opened fails the test that asked for it, by
    // name, before anything indexes its empty contents.
    static std::string ReadFixture(const std::string& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) throw std::runtime_error("test fixture cannot be read: " + fileName);
        std::ostringstream out;
        out << in.rdbuf();
        return std::move(out).str();
    }
    static void WriteAll(const std::string& fileName, const std::string& data) {
        std::ofstream(fileName, std::ios::binary) << data;
    }
    std::size_t EntryCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
            ++n;
        return n;
    }

private:
    std::string path_;
};
