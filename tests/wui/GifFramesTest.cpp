// Frames and delays of GIF files: the frame table read from the file's
// blocks, and the toolkit image that decodes every frame.
#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/GifFrameTable.h"
#include "wui/Image.h"

using namespace wui;
using wuitest::GifBytes;
using wuitest::GifFrame;
using wuitest::SolidFrame;

namespace {

// Four colours, so palette index i in a SolidFrame paints red, green, blue, then white.
const std::vector<uint32_t> Palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Reads the bytes into a table; a failed Read fails the current test but the table is still
// returned.
GifFrameTable Table(const std::string& bytes)
{
    GifFrameTable t;
    EXPECT_TRUE(t.Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return t;
}

} // namespace

TEST(GifFrameTable, DelaysAreHundredthsTurnedIntoMilliseconds)
{
    struct Case {
        int hundredths;
        int ms;
    } cases[] = {{1, 10}, {7, 70}, {25, 250}, {0, GifFrameTable::ZeroDelayMs}};
    for (const Case& c : cases) {
        // Each hundredth of a second is ten milliseconds, so 25 gives 250; a zero delay maps to
        // the table's own ZeroDelayMs rather than to 0.
        EXPECT_EQ(GifFrameTable::DelayToMs(c.hundredths), c.ms) << c.hundredths;
        // The same delay, written into a one-frame file, must also come back through Read.
        GifFrameTable t = Table(GifBytes(2, 2, Palette, {SolidFrame(2, 2, 0, c.hundredths)}));
        ASSERT_EQ(t.GetFrameCount(), 1u);
        EXPECT_EQ(t.GetDelayMs(0), c.ms) << c.hundredths;
    }
}

TEST(GifFrameTable, CountsFramesAndStopsSafelyOnBadBytes)
{
    std::string four = GifBytes(3, 2, Palette, {SolidFrame(3, 2, 0, 10), SolidFrame(3, 2, 1, 20),
                                                SolidFrame(3, 2, 2, 30), SolidFrame(3, 2, 3, 40)});
    GifFrameTable t = Table(four);
    ASSERT_EQ(t.GetFrameCount(), 4u);
    EXPECT_EQ(t.GetDelayMs(3), 400);
    // An index past the last frame answers 0 rather than failing.
    EXPECT_EQ(t.GetDelayMs(4), 0);  // outside the table

    // Cut inside the third frame's data: the two whole frames remain.
    size_t third = 0;
    // Each find starts one past the previous hit, so after three passes third is where the third
    // frame's control block begins.
    for (int i = 0; i < 3; ++i)
        third = four.find("\x21\xF9", i == 0 ? 0 : third + 1);
    // Per the GIF layout, the graphic control extension takes 8 bytes, the image descriptor 10 and
    // the LZW code size 1; adding 2 more cuts two bytes into the third frame's image data.
    const size_t controlAndDescriptor = 8 + 10 + 1;
    EXPECT_EQ(Table(four.substr(0, third + controlAndDescriptor + 2)).GetFrameCount(), 2u);

    GifFrameTable none;
    // A PNG signature, empty input and a bare GIF signature with no screen descriptor all make
    // Read return false.
    EXPECT_FALSE(none.Read(reinterpret_cast<const uint8_t*>("\x89PNG\r\n\x1a\n0000000"), 15));
    EXPECT_FALSE(none.Read(nullptr, 0));
    EXPECT_FALSE(none.Read(reinterpret_cast<const uint8_t*>("GIF89a"), 6));
    // A header and a colour table flag promising more than the file holds.
    std::string lying = std::string("GIF89a\x02\x00\x02\x00\xF7\x00\x00", 13);
    // Read still succeeds on it, through Table, but finds no frame.
    EXPECT_EQ(Table(lying).GetFrameCount(), 0u);
}

TEST(GifImage, EveryFrameIsDecodedWithItsDelay)
{
    TempDir dir;
    std::string path = dir.Write("anim.gif", GifBytes(4, 3, Palette,
                                                       {SolidFrame(4, 3, 0, 0), SolidFrame(4, 3, 1, 5),
                                                        SolidFrame(4, 3, 2, 12), SolidFrame(4, 3, 3, 3)}));
    Image image;
    ASSERT_TRUE(image.Load(path));
    EXPECT_TRUE(image.IsGif());
    ASSERT_EQ(image.GetFrameCount(), 4);
    EXPECT_EQ(image.GetWidth(), 4);
    // The zero-delay first frame gets ZeroDelayMs; 5, 12 and 3 hundredths give 50, 120 and 30.
    const int delays[] = {GifFrameTable::ZeroDelayMs, 50, 120, 30};
    const Color colours[] = {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255),
                             MakeColor(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.GetFrameDelay(i), delays[i]) << i;
        // Selecting a frame changes which frame GetPixel reads, so each pixel shows that frame's
        // palette colour.
        image.SelectFrame(i);
        EXPECT_EQ(image.GetSelectedFrame(), i);
        EXPECT_EQ(image.GetPixel(2, 1), colours[i]) << i;
    }
    image.SelectFrame(9);  // out of range: nothing changes
    EXPECT_EQ(image.GetSelectedFrame(), 3);

    std::string still = dir.Write("still.gif", GifBytes(2, 2, Palette, {SolidFrame(2, 2, 1, 50)}));
    // Loading again into the same Image replaces the four frames with the single one.
    ASSERT_TRUE(image.Load(still));
    EXPECT_TRUE(image.IsGif());
    EXPECT_EQ(image.GetFrameCount(), 1);
    EXPECT_EQ(image.GetPixel(0, 0), MakeColor(0, 255, 0));
}

namespace {

// Builds a frame of palette index 1 whose position and size are set explicitly, so a frame can be
// placed off the 2x2 screen or made empty.
GifFrame Placed(int left, int top, int width, int height)
{
    GifFrame f = SolidFrame(width, height, 1, 10);
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    return f;
}

} // namespace

// The platform's decoder trusts where a frame says it lies: such a file is
// refused before it gets there, and a well-placed one still loads.
TEST(GifImage, AFrameOffItsScreenOrEmptyIsRefusedBeforeDecoding)
{
    const GifFrame whole = SolidFrame(2, 2, 0, 10);
    // One more whole frame than MaxFrames, then an off-screen one: the file is still damaged
    // although the bad frame comes after the frames the table keeps.
    std::vector<GifFrame> manyThenOff(GifFrameTable::MaxFrames + 1, whole);
    manyThenOff.push_back(Placed(2, 0, 1, 1));
    std::string garbageBetween = GifBytes(2, 2, Palette, {whole, whole});
    // The search starts past the first frame's control block, so the stray byte lands just before
    // the second one.
    garbageBetween.insert(garbageBetween.find("\x21\xF9", 26), "\x07");
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"on the right and bottom edges", GifBytes(2, 2, Palette, {whole, Placed(1, 1, 1, 1)}), false},
        {"wider than the screen", GifBytes(2, 2, Palette, {whole, Placed(1, 0, 2, 1)}), true},
        {"below the screen", GifBytes(2, 2, Palette, {whole, Placed(0, 1, 1, 2)}), true},
        {"first frame far right", GifBytes(2, 2, Palette, {Placed(8, 0, 2, 2)}), true},
        {"no width", GifBytes(2, 2, Palette, {whole, Placed(0, 0, 0, 1)}), true},
        {"no height", GifBytes(2, 2, Palette, {whole, Placed(0, 0, 1, 0)}), true},
        {"off the screen after the frames kept", GifBytes(2, 2, Palette, manyThenOff), true},
        {"a stray byte between blocks", garbageBetween, true},
    };
    TempDir dir;
    // A frame may end exactly at the screen's edge, as 1 + 1 = 2 does, but not past it, as 1 + 2 =
    // 3 does; zero width or height is refused too.
    for (const Case& c : cases) {
        GifFrameTable t;
        // Read succeeds on every case; damage is reported apart through IsDamaged, and Load must
        // refuse exactly the damaged ones.
        ASSERT_TRUE(t.Read(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.name;
        EXPECT_EQ(t.IsDamaged(), c.damaged) << c.name;
        Image image;
        // Every case writes the same file name, each overwriting the last.
        EXPECT_EQ(image.Load(dir.Write("placed.gif", c.bytes)), !c.damaged) << c.name;
    }
}

TEST(GifImage, TheFuzzedFileThatCorruptedTheDecoderIsRefused)
{
    // A 2x2 frame at x=8 on a 2x2 screen, then a frame 62,210 rows high.
    const std::string bytes(
        "\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\xF1\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF"
        "\xFF\x21\xF9\x04\x29\x00\x00\x00\x00\x2C\x08\x00\x00\x00\x02\x00\x02\x00\x00\x02\x03\x04\x21\x08"
        "\x04\xB0\xF9\x00\x04\x02\xFF\xFA\x00\x2C\x00\x00\x00\x00\x02\x00\x02\xF3\x24\x01\x00\x20\x60\x20"
        "\x00\x21\xF9\x04\x04\x06\x00\x00\x00\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x03\x94\x28\xB1"
        "\x00\x21\xF9\x04\x04\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x03\x00\x02\x00\x00\x02\x03\xDC\xB8\xB1"
        "\x00\x3B",
        122);
    // The count given to the constructor keeps the embedded zero bytes; this checks none were
    // lost.
    ASSERT_EQ(bytes.size(), 122u);
    TempDir dir;
    Image image;
    // Load must fail and leave the image invalid rather than hand the file to the decoder.
    EXPECT_FALSE(image.Load(dir.Write("fuzzed.gif", bytes)));
    EXPECT_FALSE(image.IsValid());
}
