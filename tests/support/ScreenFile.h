#pragma once
// The screen of an X server started with "-fbdir": the server keeps its
// frame buffer in a file there (an XWD image), so what it shows can be read
// as often as needed without asking the server or a screenshot tool.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class ScreenFile {
public:
    // The first screen's file in dir; Ok() once the server has written it.
    explicit ScreenFile(const std::string& dir) : path_(dir + "/Xvfb_screen0") {}
    ~ScreenFile()
    {
        if (map_)
            munmap(const_cast<uint8_t*>(map_), size_);
    }
    ScreenFile(const ScreenFile&) = delete;
    ScreenFile& operator=(const ScreenFile&) = delete;

    bool Ok()
    {
        if (map_)
            return width_ > 0;
        const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 100) {
            void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (m != MAP_FAILED) {
                map_ = static_cast<const uint8_t*>(m);
                size_ = size_t(st.st_size);
            }
        }
        close(fd);
        return map_ && ReadHeader();
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y) as 0xRRGGBB; 0 outside the screen.
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0;
        const uint8_t* p = map_ + pixels_ + size_t(y) * lineBytes_ + size_t(x) * 4;
        const uint32_t v = lsbFirst_ ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                     : uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
        return v & 0xFFFFFF;
    }

private:
    // The header's fields are 32-bit big-endian words.
    uint32_t Field(int i) const
    {
        const uint8_t* p = map_ + 4 * i;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    bool ReadHeader()
    {
        const uint32_t headerSize = Field(0), depthBits = Field(11), colours = Field(19);
        width_ = int(Field(4));
        height_ = int(Field(5));
        lsbFirst_ = Field(7) == 0;
        lineBytes_ = Field(12);
        // Each colour map entry takes 12 bytes.
        pixels_ = size_t(headerSize) + size_t(colours) * 12;
        const bool fits = depthBits == 32 && width_ > 0 && height_ > 0 && lineBytes_ >= uint32_t(width_) * 4 &&
                          pixels_ + size_t(lineBytes_) * size_t(height_) <= size_;
        if (!fits)
            width_ = height_ = 0;
        return fits;
    }

    std::string path_;
    const uint8_t* map_ = nullptr;
    size_t size_ = 0;
    size_t pixels_ = 0;
    uint32_t lineBytes_ = 0;
    int width_ = 0, height_ = 0;
    bool lsbFirst_ = true;
};
