#pragma once
// TCompoundFile: a read-only view of a compound file (structured storage): the header, the
// sector allocation table with its extension sectors, the mini stream and its table, the
// directory and the streams. The bytes come from an embedded document that nobody vouches for,
// so every chain, size and index is checked before it is followed: a chain that loops, leaves
// the file or is shorter than its stream, a directory entry that points outside the directory,
// a tree that loops, or a size that does not fit the bytes raises ECompoundFileError, never
// reads past the data and never allocates more than the file could hold.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exception.h"

// The file is damaged; the message says where ("sector chain of stream 3 loops").
LUMETRA_EXCEPTION(ECompoundFileError, EStreamError);

class TCompoundFile {
public:
    enum TEntryType : std::uint8_t { etEmpty = 0, etStorage = 1, etStream = 2, etRoot = 5 };

    struct TEntry {
        std::u16string Name;
        TEntryType Type = etEmpty;
        std::array<std::uint8_t, 16> ClassId{};
        std::uint64_t Size = 0;
        std::uint32_t StartSector = 0;
        // Directory indexes; -1 for none.
        int Left = -1;
        int Right = -1;
        int Child = -1;
    };

    // Parses and checks the header, the allocation tables and the directory tree. The bytes are
    // referenced, not copied: they must outlive the object.
    explicit TCompoundFile(std::span<const std::uint8_t> bytes);

    const std::vector<TEntry>& Entries() const { return entries_; }
    // The root storage's index (0).
    int Root() const { return 0; }
    // The entries directly inside a storage, in the order of the directory's tree (by name).
    std::vector<int> Children(int storage) const;
    // The child of a storage with this name (compared without case for ASCII letters), or -1.
    int Find(int storage, std::u16string_view name) const;
    // A stream's bytes, Size of them, from the regular sectors or the mini stream.
    std::vector<std::uint8_t> ReadStream(int entry) const;

private:
    // The first `count` bytes of a sector, fewer when the file ends inside it.
    std::span<const std::uint8_t> sectorBytes(std::uint32_t sector, std::size_t count,
                                              const std::string& what) const;
    std::span<const std::uint8_t> wholeSector(std::uint32_t sector, const char* what) const;
    TEntry readEntry(std::span<const std::uint8_t> dir, std::size_t index, std::size_t count) const;
    void checkTree();
    std::vector<std::uint8_t> readRegular(std::uint32_t start, std::uint64_t size,
                                          const std::string& what) const;

    std::span<const std::uint8_t> bytes_;
    bool version4_ = false;
    // Sectors after the header, a final partial one included.
    std::size_t sectorCount_ = 0;
    // Entries the root's tree reaches; only their storages have children.
    std::vector<bool> reachable_;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t miniSectorSize_ = 64;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<std::uint8_t> miniStream_;
    std::vector<TEntry> entries_;
};
