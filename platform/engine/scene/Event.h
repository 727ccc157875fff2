#pragma once
// A list of handlers, as a button's click or a toggle's value change holds them.
// Handlers may add or remove handlers while the event runs: the ones removed are skipped,
// the ones added run from the next Invoke on.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies one added handler, for RemoveListener.
struct ListenerId {
    long long value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerId&) const = default;
};

// Shared by every event type, so an id is never reused (main thread only).
inline long long NextListenerId() {
    static long long last = 0;
    return ++last;
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    struct Entry {
        ListenerId id;
        const void* owner;
        Handler fn;
        std::shared_ptr<bool> alive;
    };
    // What Detach hands out and Attach takes back.
    using Handlers = std::vector<Entry>;

    // `owner` (any pointer) lets RemoveListeners(owner) drop every handler it added.
    ListenerId AddListener(Handler fn, const void* owner = nullptr) {
        ListenerId id{NextListenerId()};
        entries_.push_back(Entry{id, owner, std::move(fn), std::make_shared<bool>(true)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        removeIf([&](const Entry& e) { return e.id == id; });
    }
    void RemoveListeners(const void* owner) {
        if (owner) removeIf([&](const Entry& e) { return e.owner == owner; });
    }
    void RemoveAllListeners() {
        removeIf([](const Entry&) { return true; });
    }
    size_t listenerCount() const { return entries_.size(); }
    bool HasListener(ListenerId id) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    }

    void Invoke(Args... args) {
        Handlers snapshot = entries_;
        for (auto& e : snapshot)
            if (*e.alive && e.fn) e.fn(args...);
    }

    // Takes every handler out (for a change that must not be reported), to give back with Attach.
    Handlers Detach() {
        Handlers out = std::move(entries_);
        entries_.clear();
        return out;
    }
    // Puts detached handlers back ahead of any added since.
    void Attach(Handlers handlers) {
        for (auto& e : handlers) *e.alive = true;
        entries_.insert(entries_.begin(), std::make_move_iterator(handlers.begin()),
                        std::make_move_iterator(handlers.end()));
    }

private:
    template <class Pred>
    void removeIf(Pred pred) {
        for (auto& e : entries_)
            if (pred(e)) *e.alive = false;
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !*e.alive; }),
                       entries_.end());
    }
    Handlers entries_;
};

} // namespace engine
