#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>

// The hand-over point between threads: any thread pushes, the UI thread polls.
// Pointer elements are owned by whoever pops them; the queue never deletes.
template <class T>
class LockedQueue {
public:
    virtual ~LockedQueue() = default;

    void Push(T value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(value));
        }
        cond_.notify_all();
    }

    bool TryPop(T& out)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty())
            return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    bool Empty() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.empty();
    }

private:
    std::deque<T> items_;
    mutable std::mutex mutex_;
    std::condition_variable cond_;
};
