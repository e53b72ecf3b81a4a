// Feeds every file of the folders (or files) named on the command line once to the fuzz entry
// named first, so the test build's sanitizers check the corpus and the regression inputs
// without libFuzzer. Names starting with "." are skipped (folder keepers).
//   fuzz_replay ENTRY FILE-OR-FOLDER...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Each entry's LLVMFuzzerTestOneInput, compiled under a name of its own.
#define LUMETRA_REPLAY_ENTRY(entry)                                                                \
    extern "C" int lumetra_replay_##entry(const std::uint8_t* data, std::size_t size);
#include "replay_entries.inc"
#undef LUMETRA_REPLAY_ENTRY

namespace {

struct ReplayEntry {
    std::string_view name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

constexpr ReplayEntry kEntries[] = {
#define LUMETRA_REPLAY_ENTRY(entry) {#entry, lumetra_replay_##entry},
#include "replay_entries.inc"
#undef LUMETRA_REPLAY_ENTRY
};

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const ReplayEntry* chosen = nullptr;
    if (argc > 1)
        for (const ReplayEntry& e : kEntries)
            if (e.name == argv[1]) chosen = &e;
    if (!chosen) {
        std::fprintf(stderr, "replay: %s%s; usage: fuzz_replay ENTRY FILE-OR-FOLDER...; entries:",
                     argc > 1 ? "no such entry: " : "no entry named", argc > 1 ? argv[1] : "");
        for (const ReplayEntry& e : kEntries)
            std::fprintf(stderr, " %.*s", int(e.name.size()), e.name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::fprintf(stderr, "replay: %s\n", path.c_str());
        // A copy of just the input's size, as libFuzzer hands it, so reads past the end show.
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        chosen->run(data.empty() ? nullptr : data.data(), data.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
