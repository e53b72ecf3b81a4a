#pragma once
// Lock and wait objects of the utility library. Named mutexes are process-wide: every TOxlMutex
// created with one name in this process locks the same mutex (a named object of another process
// is never joined, as nothing outside this program shares our locks).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "controls/oxl_base.h"

enum TOxlWaitResult { waitAbandoned, waitError, waitIoCompletion, waitSignaled, waitTimeout };

constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;

class TOxlDispatcherObject {
public:
    virtual ~TOxlDispatcherObject();
    TOxlDispatcherObject(const TOxlDispatcherObject&) = delete;
    TOxlDispatcherObject& operator=(const TOxlDispatcherObject&) = delete;

    // Waits up to timeout milliseconds (INFINITE: no limit) for the object.
    virtual TOxlWaitResult WaitFor(std::uint32_t timeout) = 0;

protected:
    TOxlDispatcherObject() = default;
};

struct TOxlMutexState; // shared by the mutexes of one name

// A recursive mutex owned by the thread that waited for it.
class TOxlMutex : public TOxlDispatcherObject {
public:
    // An empty name makes an unnamed mutex. Raises EOxlMutexError "Failed to create mutex" when
    // the system refuses.
    TOxlMutex(bool initialOwner, std::string name);
    ~TOxlMutex() override;

    TOxlWaitResult WaitFor(std::uint32_t timeout) override;
    // False when the calling thread does not own the mutex.
    bool Release();

    const std::string& Name() const { return name_; }
    // True when a mutex of this name existed already.
    bool Existed() const { return existed_; }

private:
    std::string name_;
    bool existed_ = false;
    std::shared_ptr<TOxlMutexState> state_;
};

class TOxlCriticalSection {
public:
    TOxlCriticalSection() = default;
    virtual ~TOxlCriticalSection() = default;
    TOxlCriticalSection(const TOxlCriticalSection&) = delete;
    TOxlCriticalSection& operator=(const TOxlCriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};
