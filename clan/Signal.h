#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace clan {

// A connection of a Signal. It disconnects when the last copy goes away or
// on disconnect(); an empty Slot holds nothing.
class Slot {
public:
    Slot() = default;
    explicit Slot(std::shared_ptr<void> holder) : holder_(std::move(holder)) {}
    void disconnect() { holder_.reset(); }
    bool is_null() const { return !holder_; }

private:
    std::shared_ptr<void> holder_;
};

// A list of handlers called in connection order. Handlers may connect or
// disconnect (even the signal's owner) while it is emitting.
template <typename... Args>
class Signal {
public:
    Signal() : entries_(std::make_shared<List>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Slot connect(std::function<void(Args...)> handler) {
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        prune();
        entries_->push_back(entry);
        std::weak_ptr<Entry> weak = entry;
        return Slot(std::shared_ptr<void>(nullptr, [weak](void*) {
            if (auto e = weak.lock()) e->connected = false;
        }));
    }

    void invoke(Args... args) const {
        auto keep = entries_;               // the owner may die in a handler
        const List snapshot = *keep;
        for (const auto& e : snapshot)
            if (e->connected) e->handler(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

    size_t connection_count() const {
        return size_t(std::count_if(entries_->begin(), entries_->end(), [](const auto& e) { return e->connected; }));
    }

private:
    struct Entry {
        std::function<void(Args...)> handler;
        bool connected = true;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    void prune() {
        entries_->erase(std::remove_if(entries_->begin(), entries_->end(), [](const auto& e) { return !e->connected; }),
                        entries_->end());
    }

    std::shared_ptr<List> entries_;
};

} // namespace clan
