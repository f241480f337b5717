// Pictures whose header declares more pixels than we ever draw are refused
// before decoding: the buffer stays empty, as for a missing file, and one
// line says why.
#include "clan/ImageFile.h"
#include "clan/Log.h"
#include "clan/PixelBuffer.h"

#include "support/HangGuard.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

using namespace clan;

namespace {

// Collects each log line written while it exists, so a test sees only what one load reports; it is
// created after the file is written, so saving adds nothing to it, and destruction detaches the
// sink.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        set_log_sink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { set_log_sink(nullptr); }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

// A 32-bit RGBA surface of the given size, used by the three writers below to produce real files
// of each format.
SDL_Surface* surface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

void save_png(const std::string& path, int w, int h) {
    SDL_Surface* s = surface(w, h);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

void save_jpg(const std::string& path, int w, int h) {
    SDL_Surface* s = surface(w, h);
    IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
}

void save_bmp(const std::string& path, int w, int h) {
    SDL_Surface* s = surface(w, h);
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Appends v as two bytes, low byte first, the order GIF uses for its sizes.
void put16(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// A two-colour GIF whose screen and first image may declare different sizes;
// the pixel data is one pixel's worth.
void save_gif(const std::string& path, int screen_w, int screen_h, int w, int h) {
    std::string g = "GIF89a";
    put16(g, screen_w);
    put16(g, screen_h);
    g += std::string("\x80\x00\x00", 3);
    g += std::string("\x00\x00\x00\xff\xff\xff", 6);
    g += '\x2c';
    put16(g, 0);
    put16(g, 0);
    put16(g, w);
    put16(g, h);
    g += std::string("\x00\x02\x02\x44\x01\x00\x3b", 7);
    std::ofstream(path, std::ios::binary) << g;
}

// Standard CRC-32 (reflected polynomial 0xEDB88320, initial and final inversion), which PNG
// requires over each chunk's type and data; with a wrong CRC the header chunk would not be
// well-formed.
uint32_t crc32_of(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Appends v as four bytes, high byte first, the order PNG uses for lengths and sizes.
void put32be(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

// Only a PNG signature and a well-formed header chunk declaring w x h.
void save_png_header(const std::string& path, uint32_t w, uint32_t h) {
    std::string chunk = "IHDR";
    put32be(chunk, w);
    put32be(chunk, h);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length counts only the 13 data bytes after the type name: two 4-byte sizes and five
    // 1-byte fields.
    put32be(png, 13);
    png += chunk;
    put32be(png, crc32_of(chunk));
    std::ofstream(path, std::ios::binary) << png;
}

} // namespace

TEST(ImageSizeLimit, OversizedHeadersAreRefusedBeforeDecoding) {
    TempDir dir;
    // Each format is tried at the limit, which must load with no log line, and one pixel past it,
    // which must be refused.
    const int edge = platform::kMaxImageSide;
    struct Case {
        const char* name;
        void (*make)(const std::string&, int, int);
        int w;
        int h;
        bool loads;
    } cases[] = {
        {"edge.png", save_png, edge, 1, true},         {"wide.png", save_png, edge + 1, 1, false},
        {"tall.png", save_png, 1, edge + 1, false},    {"wide.jpg", save_jpg, edge + 1, 1, false},
        {"edge.jpg", save_jpg, edge, 1, true},         {"wide.bmp", save_bmp, edge + 1, 1, false},
        {"edge.bmp", save_bmp, 1, edge, true},         {"tall.bmp", save_bmp, 1, edge + 1, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        c.make(path, c.w, c.h);
        LogCapture log;
        const PixelBuffer pb = PixelBuffer::load(path);
        EXPECT_EQ(!pb.is_null(), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(pb.get_width(), c.w) << c.name;
            EXPECT_EQ(pb.get_height(), c.h) << c.name;
            EXPECT_TRUE(log.lines.empty()) << log.all();
        } else {
            // A refusal logs exactly one line naming the file and the declared size as "w x h",
            // such as "1 x " followed by edge + 1 for tall.png.
            ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.all();
            EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(std::to_string(c.w) + " x " + std::to_string(c.h)), std::string::npos)
                << log.lines[0];
        }
    }
}

// The logical screen size and the first image's size are both checked: a GIF is refused if either
// is past the limit, and a 1 x 16000 image is refused as well.
TEST(ImageSizeLimit, GifScreenAndFirstImageAreBothChecked) {
    TempDir dir;
    struct Case {
        int screen_w, screen_h, w, h;
        bool loads;
    } cases[] = {
        {1, 1, 1, 1, true},
        {platform::kMaxImageSide + 1, 1, 1, 1, false},
        {1, 1, platform::kMaxImageSide + 1, 1, false},
        {1, 1, 1, 16000, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "a.gif";
        save_gif(path, c.screen_w, c.screen_h, c.w, c.h);
        LogCapture log;
        EXPECT_EQ(!PixelBuffer::load(path).is_null(), c.loads) << c.screen_w << " " << c.w << " " << c.h;
        EXPECT_EQ(log.lines.size(), c.loads ? 0u : 1u) << log.all();
    }
}

// The file holds no pixel data at all, so this refusal can come only from the 16000 x 16000
// declared in its header.
TEST(ImageSizeLimit, ATinyFileDeclaringAHugePicture) {
    TempDir dir;
    const std::string path = dir / "huge.png";
    save_png_header(path, 16000, 16000);
    LogCapture log;
    EXPECT_TRUE(PixelBuffer::load(path).is_null());
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find("16000 x 16000"), std::string::npos) << log.lines[0];
}

// A FIFO or device where a picture should be is refused, not waited on.
TEST(ImageSizeLimit, OnlyRegularFilesAreDecoded) {
    TempDir dir;
    const std::string fifo = dir / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO, a device that never ends and a directory must each come back empty at once, with one
    // log line.
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path()}) {
        LogCapture log;
        bool empty = false;
        // If load does block while opening the FIFO for reading, opening its write end lets that
        // open finish, so a failing case ends instead of hanging.
        EXPECT_TRUE(ReturnsWithoutBlocking([&] { empty = PixelBuffer::load(path).is_null(); },
                                           [&] { close(open(fifo.c_str(), O_WRONLY)); }))
            << path;
        EXPECT_TRUE(empty) << path;
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
    }
}
