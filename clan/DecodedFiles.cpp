#include "clan/DecodedFiles.h"

namespace clan {

DecodedFiles& DecodedFiles::instance() {
    static DecodedFiles files;
    return files;
}

void DecodedFiles::queue(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& path : paths)
        if (files_.emplace(path, Entry()).second) order_.push_back(path);
}

bool DecodedFiles::decode_next() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (;;) {
            if (order_.empty()) return false;
            path = std::move(order_.front());
            order_.pop_front();
            auto it = files_.find(path);
            // A file taken before its turn is no longer here.
            if (it != files_.end() && it->second.state == State::queued) {
                it->second.state = State::decoding;
                break;
            }
        }
    }
    PixelBuffer pixels = decode_file(path);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = files_.find(path);
        if (it != files_.end() && it->second.state == State::decoding) {
            it->second.pixels = std::move(pixels);
            it->second.state = State::ready;
        }
    }
    decoded_.notify_all();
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
    decoded_.wait(lock, [&] {
        it = files_.find(path);
        return it == files_.end() || it->second.state == State::ready;
    });
    if (it == files_.end()) return false;
    out = std::move(it->second.pixels);
    files_.erase(it);
    return true;
}

void DecodedFiles::clear() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        order_.clear();
        files_.clear();
    }
    decoded_.notify_all();
}

size_t DecodedFiles::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.size();
}

} // namespace clan
