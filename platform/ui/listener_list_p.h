#pragma once
// Private to platform/ui: a list of (procedure, data) listeners where adding a pair again counts
// one more use and the pair goes when its uses are removed. Delivery walks a copy, so a listener
// may add or remove listeners (itself included) while it runs; removed ones are skipped.

#include <vector>

template <class Proc> class TUseCountedListeners {
public:
    struct Entry {
        Proc proc;
        void* data;
        int uses;
    };

    void Add(Proc proc, void* data) {
        if (!proc) return;
        for (Entry& e : entries_)
            if (e.proc == proc && e.data == data) {
                ++e.uses;
                return;
            }
        entries_.push_back({proc, data, 1});
    }
    // One use less; false when the pair was not there.
    bool Remove(Proc proc, void* data) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->proc == proc && it->data == data) {
                if (--it->uses == 0) entries_.erase(it);
                return true;
            }
        return false;
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    // Calls fn(entry) for each listener present when the call began and still present when its
    // turn comes, until fn returns true; returns whether one did.
    template <class Fn> bool Deliver(Fn fn) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            bool present = false;
            for (const Entry& now : entries_)
                present = present || (now.proc == e.proc && now.data == e.data);
            if (present && fn(e)) return true;
        }
        return false;
    }

private:
    std::vector<Entry> entries_;
};
