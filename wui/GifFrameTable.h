#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wui {

// The frames of a GIF file and how long each is shown, read from the file's
// block structure (the pixels are decoded elsewhere).
class GifFrameTable {
public:
    // Shown for a frame whose file delay is 0: such files mean "as fast as
    // sensible", not "every pump step".
    static constexpr int ZeroDelayMs = 100;
    // Enough for any animation a window shows; longer files keep their head.
    static constexpr size_t MaxFrames = 1024;

    // The file keeps delays in hundredths of a second; everything else here
    // speaks milliseconds.
    static int DelayToMs(int hundredths);

    // False for bytes that are not a GIF. A file cut short keeps the frames
    // read before the cut.
    bool Read(const uint8_t* data, size_t size);
    // A GIF whose blocks the decoder must never see: a frame that is empty or
    // reaches outside the logical screen, or bytes between blocks that are no
    // block at all. Every frame of the file is checked, not only the first
    // MaxFrames.
    bool IsDamaged() const { return damaged_; }
    bool ReadFile(const std::string& path);

    size_t GetFrameCount() const { return delaysMs_.size(); }
    // The delay of a frame in milliseconds; 0 outside the table.
    int GetDelayMs(size_t frame) const { return frame < delaysMs_.size() ? delaysMs_[frame] : 0; }

private:
    std::vector<int> delaysMs_;
    bool damaged_ = false;
};

} // namespace wui
