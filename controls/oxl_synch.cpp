#include "controls/oxl_synch.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

struct TOxlMutexState {
    std::mutex guard;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
};

namespace {

std::mutex namesGuard;
std::map<std::string, std::weak_ptr<TOxlMutexState>>& NamedMutexes() {
    static auto* names = new std::map<std::string, std::weak_ptr<TOxlMutexState>>;
    return *names;
}

} // namespace

TOxlDispatcherObject::~TOxlDispatcherObject() = default;

TOxlMutex::TOxlMutex(bool initialOwner, std::string name) : name_(std::move(name)) {
    try {
        std::lock_guard<std::mutex> lock(namesGuard);
        if (!name_.empty()) {
            auto& slot = NamedMutexes()[name_];
            state_ = slot.lock();
            existed_ = state_ != nullptr;
            if (!state_) {
                state_ = std::make_shared<TOxlMutexState>();
                slot = state_;
            }
        } else {
            state_ = std::make_shared<TOxlMutexState>();
        }
    } catch (const std::bad_alloc&) {
        throw EOxlMutexError(ENOMEM, "Failed to create mutex");
    }
    if (initialOwner) WaitFor(INFINITE);
}

TOxlMutex::~TOxlMutex() {
    std::lock_guard<std::mutex> lock(namesGuard);
    if (!name_.empty() && state_.use_count() == 1) NamedMutexes().erase(name_);
    state_.reset();
}

TOxlWaitResult TOxlMutex::WaitFor(std::uint32_t timeout) {
    TOxlMutexState& s = *state_;
    std::unique_lock<std::mutex> lock(s.guard);
    const auto me = std::this_thread::get_id();
    if (s.depth > 0 && s.owner == me) {
        ++s.depth;
        return waitSignaled;
    }
    auto free = [&s] { return s.depth == 0; };
    if (timeout == INFINITE)
        s.released.wait(lock, free);
    else if (!s.released.wait_for(lock, std::chrono::milliseconds(timeout), free))
        return waitTimeout;
    s.owner = me;
    s.depth = 1;
    return waitSignaled;
}

bool TOxlMutex::Release() {
    TOxlMutexState& s = *state_;
    std::lock_guard<std::mutex> lock(s.guard);
    if (s.depth == 0 || s.owner != std::this_thread::get_id()) return false;
    if (--s.depth == 0) {
        s.owner = {};
        s.released.notify_one();
    }
    return true;
}
