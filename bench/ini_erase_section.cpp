// INI section erasing: a file holding COPIES copies of one section (as repeated layout saves and
// script writes can leave it) has the section erased, in memory and on disk, then rewritten the
// way a toolbar layout save does (erase, then its values). Prints the medians of a few runs.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/safe_file.h"
#include "platform/core/ini_file.h"
#include "timing.h"

namespace {

constexpr int kRuns = 5;

std::string DuplicatedSections(int copies) {
    std::string text = "[Other]\r\nx=1\r\n";
    for (int i = 0; i < copies; ++i)
        text += "[Toolbar]\r\nVisible=1\r\nFloating=0\r\nDock=Top\r\nDockRow=" +
                std::to_string(i % 7) + "\r\nDockPos=" + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::atoi(argv[1]) : 5000;
    const std::string text = DuplicatedSections(copies);
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("bench_ini_erase_" + std::to_string(::getpid()) + ".ini"))
                                 .string();
    std::vector<double> inMemory, onDisk;
    for (int run = 0; run < kRuns; ++run) {
        WriteFileAtomically(file, text);
        {
            TMemIniFile ini(file);
            auto start = Clock::now();
            ini.EraseSection("Toolbar");
            ini.WriteBool("Toolbar", "Visible", true);
            ini.WriteString("Toolbar", "Dock", "Top");
            inMemory.push_back(Ms(start));
        }
        TIniFile ini(file);
        ini.ReadString("Other", "x", ""); // parsed before the clock starts
        auto start = Clock::now();
        ini.EraseSection("Toolbar");
        ini.WriteBool("Toolbar", "Visible", true);
        ini.WriteString("Toolbar", "Dock", "Top");
        onDisk.push_back(Ms(start));
    }
    std::filesystem::remove(file);
    std::printf("ini_erase_section: %d copies, %zu bytes; median of %d runs: TMemIniFile %.2f ms, "
                "TIniFile %.2f ms\n",
                copies, text.size(), kRuns, Median(inMemory), Median(onDisk));
    return 0;
}
