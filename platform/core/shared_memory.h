#pragma once
// Named shared memory over POSIX shared memory objects, behaving as the system's named file
// mappings do: a name reaches the same memory from every process, letter case aside (the name
// is folded to lower case), and the object goes away when the last opener closes it. Openers are
// counted in a header page in front of the memory, so a name closed everywhere leaves nothing in
// /dev/shm; an opener that crashed keeps its object until the next boot.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class TSharedMemoryAccess {
    smRead,  // read-only view
    smWrite, // read and write, shared with every opener
    smCopy,  // copy on write: the view's changes stay private
};

class TSharedMemory {
public:
    // Opens an existing object; null when there is none. size 0 maps the whole object; a size
    // beyond the object raises EOSError, as does any other failure of the system.
    static std::unique_ptr<TSharedMemory> Open(std::string_view name, std::size_t size,
                                               TSharedMemoryAccess access);
    // Opens the object, creating it with size zeroed bytes when there is none; existed tells
    // which. size must not be 0. Raises EOSError.
    static std::unique_ptr<TSharedMemory> Create(std::string_view name, std::size_t size,
                                                 TSharedMemoryAccess access, bool& existed);
    // Unmaps the view; the last close of the name in any process removes the object.
    ~TSharedMemory();
    TSharedMemory(const TSharedMemory&) = delete;
    TSharedMemory& operator=(const TSharedMemory&) = delete;

    void* View() const { return view_; }
    std::size_t Size() const { return size_; }
    const std::string& Name() const { return name_; }

    // The POSIX object name for a mapping name: "/lumetra-shm." followed by the name in lower
    // case, "/" and "%" escaped as "%2F" and "%25".
    static std::string ObjectName(std::string_view name);

private:
    TSharedMemory() = default;
    static std::unique_ptr<TSharedMemory> Attach(std::string_view name, std::size_t size,
                                                 TSharedMemoryAccess access, bool create,
                                                 bool& existed);

    std::string name_;
    std::string objectName_;
    int fd_ = -1;
    void* view_ = nullptr;
    std::size_t size_ = 0;
};
