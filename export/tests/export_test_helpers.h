#pragma once
// Small helpers the export tests share: searching the written text, the test data's paths, a
// string's bytes and a text in the code page the text exports write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/text_matrix.h"
#include "platform/core/text.h"
#include "report/memo_view.h"

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Overlapping occurrences count too.
inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

inline std::string Testdata(const std::string& name) {
    return std::string(LUMETRA_TESTDATA_DIR) + "/" + name;
}

inline std::string Golden(const std::string& name) {
    return std::string(LUMETRA_TESTDATA_DIR) + "/golden/" + name;
}

inline std::vector<std::uint8_t> ToBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

inline std::string Gbk(const std::string& utf8) {
    return ExportAnsiText(Utf8ToUtf16(utf8));
}

// A memo's lines as our layout breaks them, blanks left out: readers set blanks otherwise.
inline std::vector<std::string> LaidLines(TpgwMemoView* memo) {
    std::vector<std::string> out;
    std::string line;
    for (const char16_t ch : memo->OutputText(true)) {
        if (ch == u'\r' || ch == u'\n') {
            if (!line.empty()) out.push_back(line);
            line.clear();
        } else if (ch != u' ') {
            AppendUtf8(line, ch);
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}
