// The compound-file reader over the fixtures that make_fixtures.py writes, and over damaged
// copies of them: every damage must end in ECompoundFileError, never in a crash or a read past
// the bytes (the build runs under the address and undefined-behaviour sanitizers).

#include "platform/ole/compound_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/mutator.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(LUMETRA_TESTDATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string escaped(const std::u16string& name) {
    std::string out;
    for (char16_t c : name) {
        if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::uint64_t fnv1a64(const Bytes& data) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint8_t b : data)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

std::vector<std::string> namesOf(const TCompoundFile& file, const std::vector<int>& entries) {
    std::vector<std::string> out;
    for (int i : entries)
        out.push_back(escaped(file.Entries()[i].Name));
    return out;
}

// Everything a caller can reach: every storage's children and every stream's bytes.
void readEverything(const Bytes& bytes) {
    const TCompoundFile file(bytes);
    for (std::size_t i = 0; i < file.Entries().size(); ++i) {
        file.Children(static_cast<int>(i));
        if (file.Entries()[i].Type == TCompoundFile::etStream) file.ReadStream(static_cast<int>(i));
    }
}

// Little-endian field access into a fixture being damaged.
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t kEnd = 0xFFFFFFFE;

std::size_t sectorAt(std::uint32_t sector) {
    return (std::size_t{sector} + 1) * 512;
}
// The fixtures are small enough for a single FAT sector.
std::size_t fatAt(const Bytes& b, std::uint32_t sector) {
    return sectorAt(get32(b, 76)) + 4 * sector;
}
std::size_t miniFatAt(const Bytes& b, std::uint32_t mini) {
    return sectorAt(get32(b, 60)) + 4 * mini;
}
std::size_t entryAt(const Bytes& b, int index) {
    std::uint32_t sector = get32(b, 48);
    for (int i = 0; i < index / 4; ++i)
        sector = get32(b, fatAt(b, sector));
    return sectorAt(sector) + 128 * (index % 4);
}
std::uint32_t startOf(const Bytes& b, int entry) {
    return get32(b, entryAt(b, entry) + 116);
}

// Directory indexes the generator gives every object.
constexpr int kCompObj = 1, kOle = 2, kPres = 3, kContents = 4, kData = 5, kPart = 6;

TEST(CompoundFile, StreamsMatchWhatTheGeneratorWrote) {
    std::ifstream manifest(std::string(LUMETRA_TESTDATA_DIR) + "/manifest.txt");
    ASSERT_TRUE(manifest);
    std::map<std::string, Bytes> files;
    std::set<std::string> seen;
    std::string line;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, name, hash;
        int index = 0;
        std::uint64_t size = 0;
        fields >> file >> index >> name >> size >> hash;
        SCOPED_TRACE(line);
        if (!files.count(file)) files[file] = fixture(file);
        seen.insert(file);
        const TCompoundFile cf(files[file]);
        ASSERT_LT(index, static_cast<int>(cf.Entries().size()));
        const auto& entry = cf.Entries()[index];
        EXPECT_EQ(escaped(entry.Name), name);
        EXPECT_EQ(entry.Type, TCompoundFile::etStream);
        EXPECT_EQ(entry.Size, size);
        const Bytes data = cf.ReadStream(index);
        EXPECT_EQ(data.size(), size);
        EXPECT_EQ(fnv1a64(data), std::stoull(hash, nullptr, 16));
    }
    EXPECT_EQ(seen,
              (std::set<std::string>{"big.cfb", "dib.cfb", "emf.cfb", "nopres.cfb", "wmf.cfb"}));
}

TEST(CompoundFile, DirectoryTreeAndLookup) {
    const Bytes bytes = fixture("big.cfb");
    // The final sector lacks its padding, as some writers leave it.
    ASSERT_NE(bytes.size() % 512, 0u);
    const TCompoundFile file(bytes);
    const auto& root = file.Entries()[file.Root()];
    EXPECT_EQ(root.Name, u"Root Entry");
    EXPECT_EQ(root.Type, TCompoundFile::etRoot);
    const std::array<std::uint8_t, 16> classId = {0x65, 0x6D, 0x75, 0x6C, 0x72, 0x74, 0x44, 0x61,
                                                  0x72, 0x61, 0x77, 0x69, 0x6E, 0x67, 0x30, 0x31};
    EXPECT_EQ(root.ClassId, classId);

    // The tree's order: shorter names first, then by upper-cased name.
    EXPECT_EQ(namesOf(file, file.Children(file.Root())),
              (std::vector<std::string>{"\\x01Ole", "Data", "\\x01CompObj", "CONTENTS",
                                        "\\x02OlePres000"}));
    const int data = file.Find(file.Root(), u"dAtA");
    ASSERT_EQ(data, kData);
    EXPECT_EQ(file.Entries()[data].Type, TCompoundFile::etStorage);
    EXPECT_EQ(namesOf(file, file.Children(data)), (std::vector<std::string>{"Part", "Empty"}));

    const struct {
        int storage;
        std::u16string name;
        int found;
    } lookups[] = {
        {file.Root(), u"contents", kContents},
        {file.Root(), u"\x02olepres000", kPres},
        {file.Root(),
         u"\x01"
         u"COMPOBJ",
         kCompObj},
        {file.Root(), u"\x01Ol", -1},
        {file.Root(), u"Part", -1}, // only directly inside the storage
        {data, u"PART", kPart},
        {kContents, u"x", -1}, // a stream has no children
        {99, u"Data", -1},
    };
    for (const auto& l : lookups)
        EXPECT_EQ(file.Find(l.storage, l.name), l.found);
    EXPECT_TRUE(file.Children(kOle).empty());

    for (int notStream : {file.Root(), data, -1, 99})
        EXPECT_THROW(file.ReadStream(notStream), ECompoundFileError) << notStream;
}

TEST(CompoundFile, KnownBytesOfTheObjectStreams) {
    const Bytes bytes = fixture("dib.cfb");
    const TCompoundFile file(bytes);
    const Bytes compObj = file.ReadStream(file.Find(file.Root(), u"\x01"
                                                                 u"CompObj"));
    ASSERT_GE(compObj.size(), 28u);
    EXPECT_EQ(get32(compObj, 0), 0xFFFE0001u);
    EXPECT_TRUE(
        std::equal(compObj.begin() + 12, compObj.begin() + 28, file.Entries()[0].ClassId.begin()));
    const Bytes pres = file.ReadStream(kPres);
    ASSERT_GE(pres.size(), 40u);
    EXPECT_EQ(get32(pres, 0), 0xFFFFFFFFu);
    EXPECT_EQ(get32(pres, 4), 8u); // a DIB
    EXPECT_EQ(get32(pres, 28), 1058u);
    EXPECT_EQ(get32(pres, 32), 529u);
    EXPECT_EQ(get32(pres, 36), pres.size() - 40);
    EXPECT_EQ(get32(pres, 40), 40u); // the bitmap's header
}

struct Damage {
    const char* name;
    const char* file;
    std::function<void(Bytes&)> patch;
    const char* message; // a part of the error's message
};

TEST(CompoundFile, DamagedFilesRaiseErrors) {
    const auto chainOf = [](int entry, std::uint32_t next) {
        return [=](Bytes& b) { put32(b, fatAt(b, startOf(b, entry) + 1), next); };
    };
    const auto link = [](int entry, int field, std::uint32_t to) {
        return [=](Bytes& b) { put32(b, entryAt(b, entry) + field, to); };
    };
    constexpr int left = 68, right = 72, child = 76, size = 120;
    // A file with room for more FAT sectors than the header lists, so that the DIFAT is read.
    const auto withDifat = [](std::uint32_t next) {
        return [=](Bytes& b) {
            const std::uint32_t difat = static_cast<std::uint32_t>(b.size() / 512) - 1;
            b.resize(b.size() + 300 * 512);
            put32(b, 44, 109 + 127 + 1);
            put32(b, 68, difat);
            put32(b, 72, 2);
            put32(b, sectorAt(difat) + 508, next == 0 ? difat : next);
        };
    };
    const Damage damages[] = {
        {"bad signature", "dib.cfb", [](Bytes& b) { b[0] = 0; }, "signature"},
        {"bad sector shift", "dib.cfb", [](Bytes& b) { b[30] = 10; }, "sector shift"},
        {"bad byte order", "dib.cfb", [](Bytes& b) { b[28] = 0xFF; }, "byte order"},
        {"FAT chain loops", "big.cfb",
         [](Bytes& b) { put32(b, fatAt(b, startOf(b, kPres) + 3), startOf(b, kPres)); }, "loops"},
        {"chain past the FAT", "big.cfb", chainOf(kPres, 0x00FFFFFF), "outside the file"},
        {"chain past the end", "big.cfb", chainOf(kPres, 127), "outside the file"},
        {"chain shorter than its stream", "big.cfb", chainOf(kPres, kEnd), "shorter"},
        {"chain into a free sector", "big.cfb", chainOf(kPres, 0xFFFFFFFF), "outside"},
        {"mini FAT chain loops", "dib.cfb",
         [](Bytes& b) { put32(b, miniFatAt(b, startOf(b, kContents)), startOf(b, kContents)); },
         "loops"},
        {"mini chain past the mini FAT", "dib.cfb",
         [](Bytes& b) { put32(b, entryAt(b, kContents) + 116, 5000); }, "outside the mini stream"},
        {"root child out of range", "dib.cfb", link(0, child, 100), "outside the directory"},
        {"left out of range", "dib.cfb", link(kCompObj, left, 8), "outside the directory"},
        {"right out of range", "dib.cfb", link(kOle, right, 0x7FFFFFFF), "outside the directory"},
        {"storage is its own child", "big.cfb", link(kData, child, kData), "loops"},
        {"entry is its own sibling", "dib.cfb", link(kContents, right, kContents), "loops"},
        {"cycle through siblings", "dib.cfb", link(kOle, right, kContents), "loops"},
        {"tree reaches an empty entry", "dib.cfb", link(kPres, left, 6), "not a storage"},
        {"first entry not the root", "dib.cfb", [](Bytes& b) { b[entryAt(b, 0) + 66] = 1; },
         "root"},
        {"unknown entry type", "dib.cfb", [](Bytes& b) { b[entryAt(b, kOle) + 66] = 3; }, "type"},
        {"name longer than its field", "dib.cfb", [](Bytes& b) { b[entryAt(b, kOle) + 64] = 66; },
         "name length"},
        {"stream larger than the file", "big.cfb", link(kPres, size, 0x10000000), "larger"},
        {"small stream larger than the mini stream", "dib.cfb", link(kContents, size, 4000),
         "larger than the mini stream"},
        {"mini stream larger than the file", "dib.cfb", link(0, size, 0x7FFFFFFF), "larger"},
        {"cut in the header", "dib.cfb", [](Bytes& b) { b.resize(300); }, "header"},
        {"cut in the directory", "dib.cfb",
         [](Bytes& b) { b.resize(sectorAt(get32(b, 48)) + 100); }, "outside the file"},
        {"cut in a regular stream's last sector", "big.cfb",
         [](Bytes& b) { b.resize(b.size() - 100); }, "cut short"},
        {"cut before a regular stream's last sector", "big.cfb",
         [](Bytes& b) { b.resize(b.size() - 600); }, "outside the file"},
        {"huge FAT count", "dib.cfb", [](Bytes& b) { put32(b, 44, 0x7FFFFFFF); }, "FAT sectors"},
        {"huge mini FAT count", "dib.cfb", [](Bytes& b) { put32(b, 64, 0xFFFFFFFF); },
         "mini FAT sectors"},
        {"huge DIFAT count", "dib.cfb", [](Bytes& b) { put32(b, 72, 0x40000000); },
         "DIFAT sectors"},
        {"DIFAT chain loops", "dib.cfb", withDifat(0), "DIFAT chain loops"},
        {"DIFAT chain ends early", "dib.cfb", withDifat(kEnd), "DIFAT chain ends"},
        {"FAT sector past the end", "dib.cfb", [](Bytes& b) { put32(b, 76, 500); }, "past the end"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes bytes = fixture(d.file);
        ASSERT_NO_THROW(readEverything(bytes));
        d.patch(bytes);
        try {
            readEverything(bytes);
            ADD_FAILURE() << "no error";
        } catch (const ECompoundFileError& e) {
            EXPECT_NE(e.Message().find(d.message), std::string::npos) << e.Message();
        }
    }
}

TEST(CompoundFile, MutatedFilesParseOrRaise) {
    fuzz::Random random;
    for (const char* name : {"dib.cfb", "big.cfb"}) {
        const Bytes good = fixture(name);
        const std::string original(good.begin(), good.end());
        for (long i = 0; i < fuzz::Iterations(200); ++i) {
            // Most edits go to the header, the FAT and the directory, where the structure is.
            const std::size_t to = random.OneIn(4) ? 0 : 4 * 512;
            const std::string mutated = fuzz::Mutate(original, random, 6, 0, to);
            try {
                readEverything(Bytes(mutated.begin(), mutated.end()));
            } catch (const ECompoundFileError&) {
            }
        }
    }
}

} // namespace
