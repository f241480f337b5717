#include "wui/GifFrameTable.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace wui {

namespace {

constexpr size_t HeaderSize = 6;
constexpr size_t ScreenDescriptorSize = 7;
constexpr size_t ImageDescriptorSize = 9;
constexpr uint8_t ExtensionIntroducer = 0x21;
constexpr uint8_t ImageSeparator = 0x2C;
constexpr uint8_t Trailer = 0x3B;
constexpr uint8_t GraphicControlLabel = 0xF9;
constexpr uint8_t ColorTableFlag = 0x80;
// Files are read whole; nothing a window shows comes near this.
constexpr std::streamoff MaxFileSize = 64 << 20;

// A bounded reader: every step checks what is left.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Has(size_t n) const { return n <= size_ - pos_; }
    bool Skip(size_t n)
    {
        if (!Has(n))
            return false;
        pos_ += n;
        return true;
    }
    bool Byte(uint8_t& out)
    {
        if (!Has(1))
            return false;
        out = data_[pos_++];
        return true;
    }
    const uint8_t* Here() const { return data_ + pos_; }
    // Skips a run of data sub-blocks up to its zero-length terminator.
    bool SkipSubBlocks()
    {
        uint8_t n = 0;
        do {
            if (!Byte(n) || !Skip(n))
                return false;
        } while (n != 0);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

size_t ColorTableSize(uint8_t packed) { return (packed & ColorTableFlag) ? 3u * (2u << (packed & 7)) : 0; }

unsigned Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// A frame the decoder can place: not empty, and wholly on the logical screen.
bool FrameOnScreen(const uint8_t* descriptor, unsigned screenWidth, unsigned screenHeight)
{
    unsigned left = Le16(descriptor), top = Le16(descriptor + 2);
    unsigned width = Le16(descriptor + 4), height = Le16(descriptor + 6);
    return width > 0 && height > 0 && left + width <= screenWidth && top + height <= screenHeight;
}

} // namespace

int GifFrameTable::DelayToMs(int hundredths) { return hundredths <= 0 ? ZeroDelayMs : hundredths * 10; }

bool GifFrameTable::Read(const uint8_t* data, size_t size)
{
    delaysMs_.clear();
    damaged_ = false;
    if (!data || size < HeaderSize + ScreenDescriptorSize ||
        (std::memcmp(data, "GIF87a", HeaderSize) != 0 && std::memcmp(data, "GIF89a", HeaderSize) != 0))
        return false;
    Cursor c(data + HeaderSize, size - HeaderSize);
    const unsigned screenWidth = Le16(c.Here()), screenHeight = Le16(c.Here() + 2);
    uint8_t screenPacked = c.Here()[4];
    c.Skip(ScreenDescriptorSize);
    if (!c.Skip(ColorTableSize(screenPacked)))
        return true;
    int pendingDelay = 0;
    uint8_t kind = 0;
    // Walks to the end even past MaxFrames: the decoder reads every frame, so
    // every frame is checked.
    while (c.Byte(kind)) {
        if (kind == Trailer)
            break;
        if (kind == ExtensionIntroducer) {
            uint8_t label = 0;
            if (!c.Byte(label))
                break;
            // The graphic control block: size 4, flags, delay (little-endian), key.
            if (label == GraphicControlLabel && c.Has(4) && c.Here()[0] >= 4)
                pendingDelay = c.Here()[2] | (c.Here()[3] << 8);
            if (!c.SkipSubBlocks())
                break;
        } else if (kind == ImageSeparator) {
            if (!c.Has(ImageDescriptorSize))
                break;
            if (!FrameOnScreen(c.Here(), screenWidth, screenHeight)) {
                damaged_ = true;
                break;
            }
            uint8_t packed = c.Here()[8];
            // A frame counts once its data is complete.
            if (!c.Skip(ImageDescriptorSize) || !c.Skip(ColorTableSize(packed)) || !c.Skip(1) || !c.SkipSubBlocks())
                break;
            if (delaysMs_.size() < MaxFrames)
                delaysMs_.push_back(DelayToMs(pendingDelay));
            pendingDelay = 0;
        } else {
            // Decoders differ on what they skip here; none is handed such a file.
            damaged_ = true;
            break;
        }
    }
    return true;
}

bool GifFrameTable::ReadFile(const std::string& path)
{
    delaysMs_.clear();
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f)
        return false;
    std::streamoff size = f.tellg();
    if (size <= 0 || size > MaxFileSize)
        return false;
    f.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!f.read(reinterpret_cast<char*>(bytes.data()), size))
        return false;
    return Read(bytes.data(), bytes.size());
}

} // namespace wui
