#pragma once
#include "clan/PixelBuffer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace clan {

// Picture files decoded ahead of use on worker threads and handed over by
// path: PixelBuffer::load takes a file's pixels from here (once) instead of
// decoding the file on the caller's thread.
class DecodedFiles {
public:
    static DecodedFiles& instance();

    // More files are coming: workers wait for them until end() or clear().
    void begin();
    void end();
    // Adds files to decode, in this order; a file already queued is not added again.
    void queue(const std::vector<std::string>& paths);
    // Worker: decodes the next queued file; false once none is left and none is coming.
    bool decode_next();
    // The caller's pixels of a queued file; while a worker decodes it, the
    // caller decodes further queued files or waits.
    // False when the file is not here or no worker has started it yet (then
    // it is dropped and the caller decodes it itself).
    bool take(const std::string& path, PixelBuffer& out);
    // Ends; forgets every queued and decoded file; a worker's file in hand is dropped when done.
    void clear();
    // Files queued or decoded and not yet taken.
    size_t size() const;

private:
    enum class State { queued, decoding, ready };
    // Takes the next queued file for the caller to decode.
    bool claim_locked(std::string& path);
    // Decodes a claimed file with the lock released, then stores it.
    void decode_claimed(std::unique_lock<std::mutex>& lock, const std::string& path);
    struct Entry {
        State state = State::queued;
        PixelBuffer pixels;
    };
    mutable std::mutex mutex_;
    std::condition_variable decoded_;
    std::condition_variable queued_;
    bool coming_ = false;
    std::deque<std::string> order_;
    std::unordered_map<std::string, Entry> files_;
};

// Decodes a picture file on the caller's thread, never taking it from DecodedFiles.
PixelBuffer decode_file(const std::string& path);

} // namespace clan
