#include "platform/ole/compound_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderDifatCount = 109;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::string sectorText(std::uint32_t sector) {
    return std::to_string(sector);
}

[[noreturn]] void fail(const std::string& message) {
    throw ECompoundFileError("Damaged compound file: " + message);
}

char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c;
}

bool sameName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return asciiUpper(x) == asciiUpper(y); });
}

} // namespace

// Follows a chain through an allocation table. `count` is the number of links wanted, or 0 to
// follow until the end of the chain; a link past the table or past the `limit` sectors that
// exist, a sector visited twice or an early end is damage.
static std::vector<std::uint32_t> followChain(const std::vector<std::uint32_t>& table,
                                              std::size_t limit, std::uint32_t start,
                                              std::size_t count, const std::string& what,
                                              const char* space = "the file") {
    std::vector<std::uint32_t> chain;
    std::vector<bool> seen(table.size());
    std::uint32_t sector = start;
    while (count == 0 || chain.size() < count) {
        if (sector == kEndOfChain) {
            if (count == 0) break;
            fail("the sector chain of " + what + " is shorter than its size");
        }
        if (sector >= table.size() || sector >= limit)
            fail("the sector chain of " + what + " leads to sector " + sectorText(sector) +
                 ", outside " + space);
        if (seen[sector]) fail("the sector chain of " + what + " loops");
        seen[sector] = true;
        chain.push_back(sector);
        sector = table[sector];
    }
    return chain;
}

TCompoundFile::TCompoundFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    if (bytes_.size() < kHeaderSize) fail("the file is shorter than its header");
    if (!std::equal(std::begin(kSignature), std::end(kSignature), bytes_.begin()))
        fail("the signature is wrong");
    const std::uint16_t major = u16At(bytes_, 26);
    const std::uint16_t shift = u16At(bytes_, 30);
    if (u16At(bytes_, 28) != 0xFFFE) fail("the byte order mark is wrong");
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
        fail("version " + std::to_string(major) + " with sector shift " + std::to_string(shift) +
             " is not supported");
    if (u16At(bytes_, 32) != 6) fail("the mini sector shift is not 6");
    sectorSize_ = 1u << shift;
    miniSectorSize_ = 64;
    miniCutoff_ = u32At(bytes_, 56);
    if (miniCutoff_ != 4096) fail("the mini stream cutoff is not 4096");
    version4_ = major == 4;
    // A version 4 header is padded to a whole 4096-byte sector.
    if (bytes_.size() < sectorSize_) fail("the file is shorter than its header");
    // A final sector may lack its padding; it still counts as a sector.
    sectorCount_ = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;

    const std::uint32_t fatCount = u32At(bytes_, 44);
    const std::uint32_t firstDir = u32At(bytes_, 48);
    const std::uint32_t firstMiniFat = u32At(bytes_, 60);
    const std::uint32_t miniFatCount = u32At(bytes_, 64);
    const std::uint32_t firstDifat = u32At(bytes_, 68);
    const std::uint32_t difatCount = u32At(bytes_, 72);
    // Counts the bytes cannot hold are rejected before anything is allocated for them.
    if (fatCount > sectorCount_) fail("the header claims more FAT sectors than the file holds");
    if (miniFatCount > sectorCount_)
        fail("the header claims more mini FAT sectors than the file holds");
    if (difatCount > sectorCount_) fail("the header claims more DIFAT sectors than the file holds");

    // The FAT sectors' numbers: 109 in the header, the rest in the DIFAT chain, whose sectors
    // end with the number of the next one.
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (std::size_t i = 0; i < kHeaderDifatCount && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32At(bytes_, 76 + 4 * i));
    const std::size_t perDifat = sectorSize_ / 4 - 1;
    std::vector<bool> seenDifat(sectorCount_);
    std::uint32_t difat = firstDifat;
    while (fatSectors.size() < fatCount) {
        if (difat >= sectorCount_) fail("the DIFAT chain ends before it lists all FAT sectors");
        if (seenDifat[difat]) fail("the DIFAT chain loops");
        seenDifat[difat] = true;
        const auto sector = wholeSector(difat, "DIFAT");
        for (std::size_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32At(sector, 4 * i));
        difat = u32At(sector, 4 * perDifat);
    }

    fat_.reserve(std::size_t{fatCount} * (sectorSize_ / 4));
    for (std::uint32_t fatSector : fatSectors) {
        const auto sector = wholeSector(fatSector, "FAT");
        for (std::size_t i = 0; i < sectorSize_ / 4; ++i)
            fat_.push_back(u32At(sector, 4 * i));
    }

    // The directory: whole 128-byte entries; a short final sector holds only those it has.
    std::vector<std::uint8_t> directory;
    for (std::uint32_t sector : followChain(fat_, sectorCount_, firstDir, 0, "the directory")) {
        const auto part = sectorBytes(sector, sectorSize_, "the directory");
        directory.insert(directory.end(), part.begin(), part.end());
    }
    const std::size_t entryCount = directory.size() / kEntrySize;
    if (entryCount == 0) fail("the directory is empty");
    entries_.reserve(entryCount);
    const std::span<const std::uint8_t> dir(directory);
    for (std::size_t i = 0; i < entryCount; ++i)
        entries_.push_back(readEntry(dir, i, entryCount));
    if (entries_[0].Type != etRoot) fail("the first directory entry is not the root");
    checkTree();

    // Writers disagree on the first mini FAT sector of a file without one; the count decides.
    if (miniFatCount > 0) {
        for (std::uint32_t sector :
             followChain(fat_, sectorCount_, firstMiniFat, 0, "the mini FAT")) {
            const auto part = wholeSector(sector, "mini FAT");
            for (std::size_t i = 0; i < sectorSize_ / 4; ++i)
                miniFat_.push_back(u32At(part, 4 * i));
        }
    }

    // The mini stream lives in regular sectors whatever its size.
    const TEntry& root = entries_[0];
    if (root.Size > bytes_.size()) fail("the mini stream is larger than the file");
    miniStream_ = readRegular(root.StartSector, root.Size, "the mini stream");
}

std::span<const std::uint8_t> TCompoundFile::sectorBytes(std::uint32_t sector, std::size_t count,
                                                         const std::string& what) const {
    const std::size_t at = (std::size_t{sector} + 1) * sectorSize_;
    if (sector >= sectorCount_ || at >= bytes_.size())
        fail("sector " + sectorText(sector) + " of " + what + " lies past the end of the file");
    return bytes_.subspan(at, std::min(count, bytes_.size() - at));
}

std::span<const std::uint8_t> TCompoundFile::wholeSector(std::uint32_t sector,
                                                         const char* what) const {
    const auto part = sectorBytes(sector, sectorSize_, std::string("the ") + what);
    if (part.size() < sectorSize_)
        fail(std::string(what) + " sector " + sectorText(sector) + " is cut short");
    return part;
}

TCompoundFile::TEntry TCompoundFile::readEntry(std::span<const std::uint8_t> dir, std::size_t index,
                                               std::size_t count) const {
    const auto e = dir.subspan(index * kEntrySize, kEntrySize);
    const std::string where = "directory entry " + std::to_string(index);
    TEntry entry;
    const std::uint8_t type = e[66];
    if (type != etEmpty && type != etStorage && type != etStream && type != etRoot)
        fail(where + " has the unknown type " + std::to_string(type));
    entry.Type = static_cast<TEntryType>(type);
    if (entry.Type == etEmpty) return entry;

    const std::uint16_t nameBytes = u16At(e, 64);
    if (nameBytes > 64 || nameBytes % 2 != 0) fail(where + " has a bad name length");
    // The length counts the terminator.
    for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i)
        entry.Name.push_back(static_cast<char16_t>(u16At(e, 2 * i)));

    auto link = [&](std::size_t at) {
        const std::uint32_t v = u32At(e, at);
        if (v == kNoStream) return -1;
        if (v >= count) fail(where + " points outside the directory");
        return static_cast<int>(v);
    };
    entry.Left = link(68);
    entry.Right = link(72);
    entry.Child = link(76);
    std::copy_n(e.begin() + 80, 16, entry.ClassId.begin());
    entry.StartSector = u32At(e, 116);
    entry.Size = u32At(e, 120);
    // Version 3 writers leave garbage in the high half.
    if (version4_) entry.Size |= std::uint64_t{u32At(e, 124)} << 32;
    return entry;
}

void TCompoundFile::checkTree() {
    // Every entry is reached at most once from the root: a second visit is a loop or a shared
    // subtree, and either would make Children walk forever or twice.
    reachable_.assign(entries_.size(), false);
    reachable_[0] = true;
    std::vector<int> pending;
    if (entries_[0].Child >= 0) pending.push_back(entries_[0].Child);
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        if (reachable_[i]) fail("the directory tree loops at entry " + std::to_string(i));
        reachable_[i] = true;
        const TEntry& entry = entries_[i];
        if (entry.Type != etStorage && entry.Type != etStream)
            fail("the directory tree reaches entry " + std::to_string(i) +
                 ", which is not a storage or a stream");
        if (entry.Left >= 0) pending.push_back(entry.Left);
        if (entry.Right >= 0) pending.push_back(entry.Right);
        if (entry.Type == etStorage && entry.Child >= 0) pending.push_back(entry.Child);
    }
}

std::vector<std::uint8_t> TCompoundFile::readRegular(std::uint32_t start, std::uint64_t size,
                                                     const std::string& what) const {
    std::vector<std::uint8_t> out;
    if (size == 0) return out;
    const std::size_t count = (size + sectorSize_ - 1) / sectorSize_;
    out.reserve(size);
    for (std::uint32_t sector : followChain(fat_, sectorCount_, start, count, what)) {
        const std::size_t want = std::min<std::uint64_t>(sectorSize_, size - out.size());
        const auto part = sectorBytes(sector, want, what);
        if (part.size() < want)
            fail("sector " + sectorText(sector) + " of " + what + " is cut short");
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<int> TCompoundFile::Children(int storage) const {
    std::vector<int> out;
    if (storage < 0 || static_cast<std::size_t>(storage) >= entries_.size() || !reachable_[storage])
        return out;
    const TEntry& parent = entries_[storage];
    if (parent.Type != etStorage && parent.Type != etRoot) return out;
    // In-order walk of the sibling tree; checkTree made it finite.
    std::vector<int> stack;
    int node = parent.Child;
    while (node >= 0 || !stack.empty()) {
        while (node >= 0) {
            stack.push_back(node);
            node = entries_[node].Left;
        }
        node = stack.back();
        stack.pop_back();
        out.push_back(node);
        node = entries_[node].Right;
    }
    return out;
}

int TCompoundFile::Find(int storage, std::u16string_view name) const {
    for (int child : Children(storage))
        if (sameName(entries_[child].Name, name)) return child;
    return -1;
}

std::vector<std::uint8_t> TCompoundFile::ReadStream(int entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= entries_.size() ||
        entries_[entry].Type != etStream)
        fail("entry " + std::to_string(entry) + " is not a stream");
    const TEntry& e = entries_[entry];
    const std::string what = "stream " + std::to_string(entry);
    if (e.Size >= miniCutoff_) {
        if (e.Size > bytes_.size()) fail(what + " is larger than the file");
        return readRegular(e.StartSector, e.Size, what);
    }
    if (e.Size > miniStream_.size()) fail(what + " is larger than the mini stream");
    std::vector<std::uint8_t> out;
    if (e.Size == 0) return out;
    out.reserve(e.Size);
    const std::size_t count = (e.Size + miniSectorSize_ - 1) / miniSectorSize_;
    for (std::uint32_t mini :
         followChain(miniFat_, (miniStream_.size() + miniSectorSize_ - 1) / miniSectorSize_,
                     e.StartSector, count, what, "the mini stream")) {
        const std::size_t at = std::size_t{mini} * miniSectorSize_;
        const std::size_t want = std::min<std::uint64_t>(miniSectorSize_, e.Size - out.size());
        if (at + want > miniStream_.size())
            fail("mini sector " + sectorText(mini) + " of " + what +
                 " lies past the end of the mini stream");
        out.insert(out.end(), miniStream_.begin() + at, miniStream_.begin() + at + want);
    }
    return out;
}
