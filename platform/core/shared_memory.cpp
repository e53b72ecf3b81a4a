#include "platform/core/shared_memory.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/core/exception.h"
#include "platform/core/system_reason.h"
#include "platform/core/text.h"

namespace {

[[noreturn]] void RaiseOSError(int error) {
    throw EOSError("System Error.  Code: " + std::to_string(error) + ".\n" + SystemReason(error));
}

std::size_t PageSize() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// Holds the object's advisory lock: the opener count and the object's birth and removal
// change only under it.
class TObjectLock {
public:
    explicit TObjectLock(int fd) : fd_(fd) {
        while (flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) RaiseOSError(errno);
    }
    ~TObjectLock() { flock(fd_, LOCK_UN); }
    TObjectLock(const TObjectLock&) = delete;
    TObjectLock& operator=(const TObjectLock&) = delete;

private:
    int fd_;
};

std::int64_t ReadCount(int fd) {
    std::int64_t count = 0;
    if (pread(fd, &count, sizeof count, 0) != static_cast<ssize_t>(sizeof count)) return 0;
    return count;
}

void WriteCount(int fd, std::int64_t count) {
    if (pwrite(fd, &count, sizeof count, 0) != static_cast<ssize_t>(sizeof count))
        RaiseOSError(errno);
}

} // namespace

std::string TSharedMemory::ObjectName(std::string_view name) {
    std::string result = "/lumetra-shm.";
    for (char c : AnsiLowerCase(name)) {
        if (c == '/')
            result += "%2F";
        else if (c == '%')
            result += "%25";
        else
            result += c;
    }
    return result;
}

std::unique_ptr<TSharedMemory> TSharedMemory::Open(std::string_view name, std::size_t size,
                                                   TSharedMemoryAccess access) {
    bool existed = false;
    return Attach(name, size, access, false, existed);
}

std::unique_ptr<TSharedMemory> TSharedMemory::Create(std::string_view name, std::size_t size,
                                                     TSharedMemoryAccess access, bool& existed) {
    if (size == 0) RaiseOSError(EINVAL);
    return Attach(name, size, access, true, existed);
}

std::unique_ptr<TSharedMemory> TSharedMemory::Attach(std::string_view name, std::size_t size,
                                                     TSharedMemoryAccess access, bool create,
                                                     bool& existed) {
    const std::string objectName = ObjectName(name);
    const std::size_t page = PageSize();
    // Retries cover the races with another opener: an object removed between our open and our
    // lock, or one whose creator has not sized it yet.
    for (int attempt = 0; attempt < 200; ++attempt) {
        int fd = shm_open(objectName.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
        if (fd < 0) {
            if (!create && errno == ENOENT) return nullptr;
            RaiseOSError(errno);
        }
        struct Closer {
            int& fd;
            ~Closer() {
                if (fd >= 0) close(fd);
            }
        } closer{fd};

        std::size_t objectSize = 0;
        bool createdHere = false;
        {
            TObjectLock lock(fd);
            struct stat st {};
            if (fstat(fd, &st) != 0) RaiseOSError(errno);
            if (st.st_nlink == 0) continue; // removed by its last closer meanwhile
            if (st.st_size == 0) {
                if (!create) { // its creator has not sized it yet
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                if (ftruncate(fd, static_cast<off_t>(page + size)) != 0) {
                    const int error = errno;
                    shm_unlink(objectName.c_str());
                    RaiseOSError(error);
                }
                createdHere = true;
                objectSize = size;
            } else {
                objectSize = static_cast<std::size_t>(st.st_size) - page;
            }
            if (size == 0) size = objectSize;
            if (size > objectSize || size == 0) RaiseOSError(EINVAL);
            WriteCount(fd, ReadCount(fd) + 1);
        }

        int prot = PROT_READ | PROT_WRITE;
        int flags = MAP_SHARED;
        if (access == TSharedMemoryAccess::smRead) prot = PROT_READ;
        if (access == TSharedMemoryAccess::smCopy) flags = MAP_PRIVATE;
        void* view = mmap(nullptr, size, prot, flags, fd, static_cast<off_t>(page));
        auto memory = std::unique_ptr<TSharedMemory>(new TSharedMemory);
        memory->name_ = std::string(name);
        memory->objectName_ = objectName;
        memory->fd_ = fd;
        fd = -1;
        if (view == MAP_FAILED) {
            const int error = errno;
            memory.reset(); // gives back the count taken above
            RaiseOSError(error);
        }
        memory->view_ = view;
        memory->size_ = size;
        existed = !createdHere;
        return memory;
    }
    RaiseOSError(EAGAIN);
}

TSharedMemory::~TSharedMemory() {
    if (view_) munmap(view_, size_);
    if (fd_ < 0) return;
    try {
        TObjectLock lock(fd_);
        const std::int64_t count = ReadCount(fd_) - 1;
        if (count <= 0)
            shm_unlink(objectName_.c_str());
        else
            WriteCount(fd_, count);
    } catch (const Exception&) {
        // a failed count leaves the object behind; the memory itself is released below
    }
    close(fd_);
}
