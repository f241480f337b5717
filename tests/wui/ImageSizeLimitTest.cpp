// The toolkit's pictures get the same size limit as the game's: a header that
// declares more than we ever draw is refused before decoding, with one line.
#include <gtest/gtest.h>

#include "WuiTestSupport.h"
#include "platform/ImageLimits.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"
#include "wui/Image.h"
#include "wui/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace {

// Trace lines captured from the image loader while the sink is installed; each case clears it
// first.
std::vector<std::string> g_lines;
void Capture(const std::string& line) { g_lines.push_back(line); }

// Writes the four bytes most significant first, the byte order of PNG lengths, sizes and CRCs.
void PutBigEndian(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}

// Appends one chunk: length, type and data, CRC.
void PutChunk(std::string& png, const std::string& type, const std::string& data)
{
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    // A bit-by-bit CRC over the chunk type and data, starting from all ones and inverted when
    // stored, as PNG chunks require.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : body) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    png += body;
    PutBigEndian(png, ~c);
}

// A small PNG declaring w x h: its header, a few bytes of pixel data, its end.
std::string TinyPngDeclaring(uint32_t w, uint32_t h)
{
    std::string header;
    PutBigEndian(header, w);
    PutBigEndian(header, h);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    // The fixed eight-byte PNG signature.
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    // A few bytes of data, so the file is small while its header declares a huge size.
    PutChunk(png, "IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    PutChunk(png, "IEND", "");
    return png;
}

} // namespace

TEST(WuiImageSizeLimit, OversizedPicturesAreRefused)
{
    TempDir dir;
    const int edge = platform::kMaxImageSide;
    auto grey = [](int, int) -> uint32_t { return 0xFF808080; };
    // Exactly at the limit loads; one pixel more in either direction is refused.
    wuitest::WritePng(dir / "edge.png", edge, 1, grey);
    wuitest::WritePng(dir / "wide.png", edge + 1, 1, grey);
    wuitest::WritePng(dir / "tall.png", 1, edge + 1, grey);
    // Declares 16000 x 16000 without holding those pixels, so only the header check can refuse it.
    std::ofstream(dir / "huge.png", std::ios::binary) << TinyPngDeclaring(16000, 16000);
    struct Case {
        const char* name;
        bool loads;
        const char* size;
    } cases[] = {
        {"edge.png", true, ""},
        {"wide.png", false, "8193 x 1"},
        {"tall.png", false, "1 x 8193"},
        {"huge.png", false, "16000 x 16000"},
    };
    // Routes trace lines into g_lines; the sink is removed after the loop so later tests do not
    // write into it.
    wui::SetTraceSink(&Capture);
    for (const Case& c : cases) {
        g_lines.clear();
        wui::Image img;
        EXPECT_EQ(img.Load(dir / c.name), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(img.GetWidth(), edge);
            EXPECT_TRUE(g_lines.empty());
        } else {
            EXPECT_FALSE(img.IsValid());
            ASSERT_EQ(g_lines.size(), 1u) << c.name;
            // The single trace line names the declared size.
            EXPECT_NE(g_lines[0].find(c.size), std::string::npos) << g_lines[0];
        }
    }
    wui::SetTraceSink(nullptr);
}

TEST(WuiImageSizeLimit, AFifoIsNotWaitedOn)
{
    TempDir dir;
    const std::string fifo = dir / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool loaded = true;
    // If Load blocks on the FIFO, the second callable opens and closes the write end, which
    // releases a reader stuck in open and keeps the test from hanging.
    EXPECT_TRUE(ReturnsWithoutBlocking([&] { loaded = wui::Image().Load(fifo); },
                                       [&] { close(open(fifo.c_str(), O_WRONLY)); }));
    EXPECT_FALSE(loaded);
}
