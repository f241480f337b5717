/*
 * Keeps one program-wide table of picture files to decode ahead, shared under one mutex by worker
 * threads and loading threads. queue() adds paths as queued; decode_next() and a waiting take()
 * both claim the oldest queued path, mark it decoding, decode with the lock released and store it
 * as ready. take() hands ready pixels over once and erases the entry, or drops a still-queued one
 * so that the caller decodes it itself. queued_ wakes workers for new paths or the end; decoded_
 * wakes takers after each decode.
 */
#include "clan/DecodedFiles.h"

namespace clan {

DecodedFiles& DecodedFiles::instance() {
    static DecodedFiles files;
    return files;
}

void DecodedFiles::begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    coming_ = true;
}

void DecodedFiles::end() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        coming_ = false;
    }
    queued_.notify_all();
}

void DecodedFiles::queue(const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : paths)
            if (files_.emplace(path, Entry()).second) order_.push_back(path);
    }
    queued_.notify_all();
}

bool DecodedFiles::claim_locked(std::string& path) {
    while (!order_.empty()) {
        path = std::move(order_.front());
        order_.pop_front();
        auto it = files_.find(path);
        // A file taken before its turn is no longer here.
        if (it != files_.end() && it->second.state == State::queued) {
            it->second.state = State::decoding;
            return true;
        }
    }
    return false;
}

void DecodedFiles::decode_claimed(std::unique_lock<std::mutex>& lock, const std::string& path) {
    lock.unlock();
    PixelBuffer pixels = decode_file(path);
    lock.lock();
    auto it = files_.find(path);
    // If clear() ran during the decode, the entry is gone or was queued again, and these pixels
    // are dropped.
    if (it != files_.end() && it->second.state == State::decoding) {
        it->second.pixels = std::move(pixels);
        it->second.state = State::ready;
    }
    decoded_.notify_all();
}

bool DecodedFiles::decode_next() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::string path;
    for (;;) {
        // If take() dropped every path left in order_, claim_locked empties it, and the loop waits
        // again while more are coming.
        queued_.wait(lock, [this] { return !order_.empty() || !coming_; });
        if (claim_locked(path)) break;
        if (!coming_) return false;
    }
    decode_claimed(lock, path);
    return true;
}

bool DecodedFiles::take(const std::string& path, PixelBuffer& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return false;
    if (it->second.state == State::queued) {
        files_.erase(it);
        return false;
    }
    for (;;) {
        it = files_.find(path);
        // The entry is looked up again each round, because decode_claimed releases the lock and
        // clear() may erase it meanwhile.
        if (it == files_.end() || it->second.state == State::ready) break;
        // A worker has it in hand: decode the next queued files meanwhile
        // rather than wait idle.
        std::string other;
        if (claim_locked(other))
            decode_claimed(lock, other);
        else
            decoded_.wait(lock);
    }
    if (it == files_.end()) return false;
    out = std::move(it->second.pixels);
    files_.erase(it);
    return true;
}

void DecodedFiles::clear() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        coming_ = false;
        order_.clear();
        files_.clear();
    }
    decoded_.notify_all();
    queued_.notify_all();
}

size_t DecodedFiles::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.size();
}

} // namespace clan
