/*
 * Tests ResManager2 against resource lists written to a temporary directory. The fixture writes
 * six images, four textures, a broken image, a missing texture, a multi-piece image and a
 * two-frame sprite. Preload drives loading the way the application does: two decoder threads run
 * while the calling thread steps creation and records every progress value. The tests cover
 * progress counts, per-call sprite copies, lists added later, empty or unreadable lists, pieces of
 * a packed page, and files decoded ahead through the DecodedFiles singleton.
 */
#include "app/ResManager2.h"

#include "clan/DecodedFiles.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

void WritePng(const TempDir& dir, const std::string& rel, int w, int h)
{
    dir.Write(rel, "");
    clan::PixelBuffer p(w, h);
    p.fill(clan::Color(10, 20, 30, 255));
    // An ASSERT failing here returns only from this helper, not from the calling test.
    ASSERT_TRUE(p.save_png(dir / rel));
}

// Runs the preload as the application does: two decoders, the UI thread creating.
std::vector<float> Preload(ResManager2& res)
{
    std::vector<float> progress;
    // Each progress report is appended, so the vector holds the whole sequence in order.
    res.FuncProgress() = [&](float f) { progress.push_back(f); };
    std::thread textures(&ResManager2::DecodeTextures, &res);
    std::thread images(&ResManager2::DecodeImages, &res);
    // PreloadStep returns true once everything is created; between steps the thread waits on the
    // decoders instead of spinning.
    while (!res.PreloadStep())
        res.WaitForDecoded(10);
    // Joined before returning, so no decoder thread outlives res.
    textures.join();
    images.join();
    return progress;
}

class ResManager2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string xml = "<resources>";
        for (int i = 0; i < 6; ++i) {
            // Widths 8 to 13, height 4; for example i3 is 11 by 4.
            WritePng(dir_, "img/i" + std::to_string(i) + ".png", 8 + i, 4);
            xml += "<image name='img" + std::to_string(i) + "'><image file='img/i" + std::to_string(i) + ".png'/></image>";
        }
        for (int i = 0; i < 4; ++i) {
            // Each texture is 16 wide and 16 + i high, so heights tell them apart.
            WritePng(dir_, "tex/t" + std::to_string(i) + ".png", 16, 16 + i);
            xml += "<texture name='tex" + std::to_string(i) + "' file='tex/t" + std::to_string(i) + ".png'/>";
        }
        dir_.Write("img/broken.png", "not a png");
        xml += "<image name='broken'><image file='img/broken.png'/></image>";
        xml += "<texture name='missing' file='tex/none.png'/>";
        // Several pieces: the last one that decodes is the image.
        xml += "<image name='multi'><image file='img/i0.png'/><image-file file='img/i3.png'/>"
               "<image file='img/broken.png'/></image>";
        // Two frames, from i0 and i1.
        xml += "<sprite name='spr'><image file='img/i0.png'/><image file='img/i1.png'/></sprite>";
        xml += "</resources>";
        dir_.Write("resources.xml", xml);
    }

    // DecodedFiles is shared by the whole process; clearing it keeps files decoded ahead in one
    // test from reaching the next.
    void TearDown() override { clan::DecodedFiles::instance().clear(); }

    TempDir dir_;
    clan::RecordingCanvas canvas_;
};

} // namespace

TEST_F(ResManager2Test, PreloadsEverythingOnTwoThreadsWithProgress)
{
    ResManager2 res;
    ASSERT_TRUE(res.Load(dir_ / "resources.xml"));
    EXPECT_EQ(res.GetTotal(), 13);
    // Even with the second argument true, nothing can be created without a canvas.
    EXPECT_TRUE(res.GetImage("img0", true).is_null()); // no canvas yet
    res.SetCanvas(&canvas_);

    std::vector<float> progress = Preload(res);
    // Eleven objects created, one step each (the image of several pieces
    // once), then the final 1.0; the two bad entries are never counted.
    ASSERT_EQ(progress.size(), 12u);
    // Step i reports (i + 1) / 13: the first 1/13, about 0.077, and the eleventh 11/13, about
    // 0.846. The 1.0 comes as a separate report because the bad entries never raise the count to
    // 13.
    for (size_t i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(progress[i], float(i + 1) / 13.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(res.GetCount(), 11);
    // Eleven is i3's width (8 + 3): the broken piece after it fails, so i3 is the last piece that
    // decodes.
    EXPECT_EQ(res.GetImage("multi").get_width(), 11);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(res.GetImage("img" + std::to_string(i)).get_width(), 8 + i);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(res.GetTexture("tex" + std::to_string(i)).get_height(), 16 + i);
    EXPECT_TRUE(res.GetImage("broken").is_null());
    EXPECT_TRUE(res.GetTexture("missing").is_null());
    EXPECT_TRUE(res.GetImage("nothere", true).is_null());
    EXPECT_TRUE(res.GetSprite("nothere").is_null());
}

TEST_F(ResManager2Test, SpritesAreOwnCopiesAndLaterFilesLoadOnDemand)
{
    ResManager2 res;
    ASSERT_TRUE(res.Load(dir_ / "resources.xml"));
    res.SetCanvas(&canvas_);
    clan::Sprite a = res.GetSprite("spr");
    clan::Sprite b = res.GetSprite("spr");
    ASSERT_EQ(a.get_frame_count(), 2);
    // Moving one copy's frame leaves the other at frame 0.
    a.set_frame(1);
    EXPECT_EQ(b.get_current_frame(), 0);

    WritePng(dir_, "more/m.png", 5, 5);
    dir_.Write("more/more.xml", "<resources><image name='late'><image file='m.png'/></image></resources>");
    res.AddResourceFile(dir_ / "more/more.xml");
    // m.png is named relative to more.xml's own directory; with false the late image is not
    // loaded, with true it is loaded on demand.
    EXPECT_TRUE(res.GetImage("late", false).is_null());
    EXPECT_EQ(res.GetImage("late", true).get_width(), 5);
}

TEST(ResManager2, EmptyOrMissingListFinishesAtOnce)
{
    TempDir dir;
    dir.Write("empty.xml", "<resources><sprite name='s'/></resources>");
    dir.Write("broken.xml", "<resources><image name=");
    // A list with only an empty sprite, an unparsable list and a missing file all end with just
    // the final 1.0, even without a canvas.
    for (const char* file : {"empty.xml", "broken.xml", "none.xml"}) {
        ResManager2 res;
        res.Load(dir / file);
        std::vector<float> progress = Preload(res);
        EXPECT_EQ(progress, std::vector<float>{1.0f}) << file;
    }
}

TEST_F(ResManager2Test, APieceOfASharedPageIsOnlyItsRectangle)
{
    // A packed page: the left half one colour, the right half another.
    clan::PixelBuffer page(32, 16);
    page.fill(clan::Color(200, 0, 0, 255));
    // Rect takes left, top, right, bottom, so columns 16 to 31 are blue.
    page.fill_rect(clan::Rect(16, 0, 32, 16), clan::Color(0, 0, 200, 255));
    dir_.Write("atlas/page0.png", "");
    ASSERT_TRUE(page.save_png(dir_ / "atlas/page0.png"));
    // The right piece lies wholly in the blue half and the left piece wholly in the red half.
    dir_.Write("pieces.xml", "<resources><image name='right'>"
                             "<image file='atlas/page0.png' x='16' y='4' width='16' height='8'/></image>"
                             "<image name='left'><image file='atlas/page0.png' x='0' y='0' width='4' height='16'/></image>"
                             "</resources>");
    ResManager2 res;
    ASSERT_TRUE(res.Load(dir_ / "pieces.xml"));
    res.SetCanvas(&canvas_);
    Preload(res);
    const clan::Image right = res.GetImage("right");
    ASSERT_FALSE(right.is_null());
    EXPECT_EQ(right.get_size(), clan::Size(16, 8));
    const clan::PixelBuffer pixels = right.get_pixeldata();
    // Both corners are blue while the page's own (0,0) is red, so the image is the cut rectangle,
    // not the whole page.
    EXPECT_EQ(pixels.get_pixel(0, 0), clan::Color(0, 0, 200, 255));
    EXPECT_EQ(pixels.get_pixel(15, 7), clan::Color(0, 0, 200, 255));
    // A second piece of the same page is its own rectangle too.
    const clan::Image left = res.GetImage("left");
    ASSERT_EQ(left.get_size(), clan::Size(4, 16));
    EXPECT_EQ(left.get_pixeldata().get_pixel(3, 15), clan::Color(200, 0, 0, 255));
}

TEST_F(ResManager2Test, FurtherListsAreDecodedAheadAndTakenByPath)
{
    WritePng(dir_, "more/a.png", 7, 3);
    WritePng(dir_, "more/b.png", 9, 2);
    WritePng(dir_, "more/c.png", 4, 4);
    dir_.Write("more/more.xml", "<resources><image name='late'><image file='a.png'/></image>"
                                "<sprite name='fish'><image file='b.png'/><image file='c.png'/></sprite></resources>");
    dir_.Write("more/broken.xml", "<resources><image name=");
    ResManager2 res;
    ASSERT_TRUE(res.Load(dir_ / "resources.xml"));
    res.SetCanvas(&canvas_);
    // Only more.xml parses, and it names a, b and c, so three files are decoded; the broken and
    // missing lists add nothing.
    res.DecodeAhead({dir_ / "more/more.xml", dir_ / "more/broken.xml", dir_ / "more/none.xml"});
    Preload(res);
    EXPECT_EQ(clan::DecodedFiles::instance().size(), 3u);

    // Gone from disk: what the UI thread gets now was decoded by the decoders.
    for (const char* f : {"more/a.png", "more/b.png", "more/c.png"})
        std::remove((dir_ / f).c_str());
    // With the files deleted, the images can only come from what the decoders left in
    // DecodedFiles.
    res.AddResourceFile(dir_ / "more/more.xml");
    const clan::Image late = res.GetImage("late", true);
    ASSERT_EQ(late.get_size(), clan::Size(7, 3));
    // Pixel (6,2) is the bottom-right corner of the 7 by 3 image and has WritePng's fill colour.
    EXPECT_EQ(late.get_pixeldata().get_pixel(6, 2), clan::Color(10, 20, 30, 255));
    const clan::Sprite fish = res.GetSprite("fish");
    ASSERT_EQ(fish.get_frame_count(), 2);
    EXPECT_EQ(fish.get_frame_size(0), clan::Size(9, 2));
    EXPECT_EQ(fish.get_frame_size(1), clan::Size(4, 4));
    // Each file is handed over once.
    EXPECT_EQ(clan::DecodedFiles::instance().size(), 0u);
}
