#pragma once
// Small helpers the export tests share: searching the written text, the test data's paths, a
// string's bytes and a text in the code page the text exports write.

#include <cstddef>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "export/text_matrix.h"
#include "platform/core/text.h"
#include "report/memo_view.h"
#include "testing/run_tool.h"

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

// ---- runs of blanks as a reader sets them ------------------------------------------------------

// Rows of fixed-pitch text whose blanks a reader must keep: the marker word of each row stands
// Column characters after the text's left edge (left-aligned rows) or ends Column characters
// before its right edge (right-aligned rows), blanks leading, trailing, inside, one and many,
// and tabs, which our pages draw one blank wide.
struct BlankRow {
    const char* Text;
    bool Right;
    int Column;
    const char* Marker;
};

inline const std::vector<BlankRow>& BlankRows() {
    static const std::vector<BlankRow> rows = {
        {"B0", false, 0, "B0"},          {" B1", false, 1, "B1"},
        {"    B2", false, 4, "B2"},      {"A3 B3", false, 3, "B3"},
        {"A4      B4", false, 8, "B4"},  {"  A5   B5  ", false, 7, "B5"},
        {"R0", true, 0, "R0"},           {"R1 ", true, 1, "R1"},
        {"R2     ", true, 5, "R2"},      {"  A3  R3   ", true, 3, "R3"},
        {"A6\t\tB6 \t", false, 4, "B6"}, {"W123456789", false, 0, "W123456789"},
    };
    return rows;
}

struct WordBox {
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The words of a PDF as poppler reads them, by text (the last of equal words).
inline std::map<std::string, WordBox> PdfWordBoxes(const std::string& pdf) {
    const std::string words = RunTool("pdftotext -bbox '" + pdf + "' -");
    static const std::regex box(
        R"re(xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)"[^>]*>([^<]*)<)re");
    std::map<std::string, WordBox> boxes;
    for (auto it = std::sregex_iterator(words.begin(), words.end(), box);
         it != std::sregex_iterator(); ++it)
        boxes[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[3]), std::stod((*it)[2]),
                           std::stod((*it)[4])};
    return boxes;
}

// Each marker where its blanks put it, within a third of a character.
inline void ExpectBlanksKept(const std::string& pdf) {
    const std::map<std::string, WordBox> boxes = PdfWordBoxes(pdf);
    std::string read;
    for (const auto& [word, box] : boxes)
        read += word + " ";
    for (const char* word : {"B0", "R0", "W123456789"})
        ASSERT_TRUE(boxes.contains(word)) << word << " is not printed whole: " << read;
    const WordBox ruler = boxes.at("W123456789");
    const double pitch = (ruler.Right - ruler.Left) / 10;
    for (const BlankRow& row : BlankRows()) {
        SCOPED_TRACE(std::string("\"") + row.Text + "\"");
        const auto it = boxes.find(row.Marker);
        ASSERT_NE(it, boxes.end()) << "not printed whole";
        const double shift = row.Right ? boxes.at("R0").Right - it->second.Right
                                       : it->second.Left - boxes.at("B0").Left;
        EXPECT_NEAR(shift / pitch, row.Column, 0.34);
    }
}
