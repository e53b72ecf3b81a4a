#pragma once
// The rows tools/dbq prints for a statement: what the database itself answers, to compare with
// what our components read or prepare.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/run_tool.h"

// A shell word holding text as it is.
inline std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The rows dbq prints for sql (field names dropped), one text per row, columns joined by tabs.
inline std::vector<std::string> DbqRows(const std::string& connection, const std::string& sql) {
    int status = -1;
    const std::string out = RunTool(
        std::string(DBQ_PATH) + " " + ShellQuoted(connection) + " " + ShellQuoted(sql), &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> rows;
    std::size_t start = out.find('\n');
    while (start != std::string::npos && start + 1 < out.size()) {
        const std::size_t end = out.find('\n', start + 1);
        rows.push_back(out.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        start = end;
    }
    return rows;
}
