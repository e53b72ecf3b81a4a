// Jet database files (.mdb): the header sniffed, its password read, and the whole file copied
// table by table into the SQLite cache the queries run on.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/data/jet_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    const std::string folder = lumetra_fuzz::FreshFolder("jet");
    // The cache is keyed by path, size and time: a fresh one per input keeps runs apart.
    lumetra_fuzz::FreshFolder("cache");
    const std::string path = lumetra_fuzz::WriteInput(folder, "input.mdb", data, size);
    const TDbFileKind kind = SniffDatabaseFile(path);
    try {
        (void)ReadJetPassword(path);
    } catch (...) {
    }
    if (kind == TDbFileKind::Jet3 || kind == TDbFileKind::Jet4 || kind == TDbFileKind::Ace) {
        try {
            (void)JetCacheFile(path);
        } catch (...) {
        }
    }
    return 0;
}
