/*
 * Tests a splash window's XML loading, its progress bar drawing, timed tip switching and its
 * choice of tip font. Images are written as solid-colour BMPs into a temporary folder, so drawn
 * pixels can be checked by colour. A subclass with a settable clock drives the timer without
 * waiting. Each test builds a SplashWindowEx from a config file and needs LoadConfig to succeed
 * before it uses the getters, OnProgress, Paint or OnTimer.
 */
#include "app/SplashWindow.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace {

// Writes a w by h BMP of one colour given as 0xRRGGBB; the shifts split it into channels, so
// 0x00FF00 maps to red 0, green 255 and blue 0.
void SaveColour(const std::string& path, int w, int h, Uint32 rgb)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Replaces the window's clock with the public field now, so a test sets the time that each OnTimer
// call sees.
class FakeClockSplash : public SplashWindowEx {
public:
    using SplashWindowEx::SplashWindowEx;
    uint32_t Now() const override { return now; }
    uint32_t now = 0;
};

// Shared fixture: the bar at (10,20), tips at (100,80), a bar back whose right edge is 301, tips
// switching every 1500 ms in text colour 255, a font height of -14 and two tips.
const char* kConfig =
    "<images><background file='bg.bmp'/><progress_back file='back.bmp'/>"
    "<progress_run file='fill.bmp'/><progress_flag file='flag.bmp'/></images>"
    "<position><progress pos='10,20'/><tip pos='100,80'/><progress_back geom='1,2,301,12'/></position>"
    "<tips switchtime='1500' textcolor='0xff'><font width='7' height='-14'/>"
    "<tip text='one'/><tip text='two'/></tips>";

} // namespace

TEST(SplashWindow, ReadsItsList)
{
    TempDir dir;
    dir.Write("splash.xml", kConfig);
    SplashWindowEx s(0, dir / "splash.xml", "title");
    ASSERT_TRUE(s.LoadConfig());
    EXPECT_EQ(s.GetProgressPos().x, 10);
    EXPECT_EQ(s.GetProgressPos().y, 20);
    EXPECT_EQ(s.GetTipPos().x, 100);
    EXPECT_EQ(s.GetSwitchInterval(), 1500);
    EXPECT_EQ(s.GetTextColor(), 255);
    EXPECT_EQ(s.GetTips(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(s.GetGeometry().right, 301);
    EXPECT_EQ(s.GetFontHeight(), -14);

    // Each case pairs a config with its expected interval, progress x and bar right edge; an empty
    // pos and a geom of only three numbers leave 0, and a lone number sets only x.
    struct Case {
        const char* xml;
        int interval;
        int px;
        int right;
    } cases[] = {
        {"<tips><tip text='a'/></tips>", 1000, 0, 0},                       // no switchtime: every second
        {"<tips switchtime='abc'/>", 0, 0, 0},                              // not a number: 0
        {"<position><progress pos=''/><progress_back geom='1,2,3'/></position>", 1000, 0, 0},
        {"<position><progress pos='7'/></position>", 1000, 7, 0},
    };
    for (const Case& c : cases) {
        dir.Write("case.xml", c.xml);
        SplashWindowEx e(0, dir / "case.xml", "");
        ASSERT_TRUE(e.LoadConfig()) << c.xml;
        EXPECT_EQ(e.GetSwitchInterval(), c.interval) << c.xml;
        EXPECT_EQ(e.GetProgressPos().x, c.px) << c.xml;
        EXPECT_EQ(e.GetGeometry().right, c.right) << c.xml;
    }
    // A cut-off XML file makes LoadConfig fail and a missing one makes Run return false; Close is
    // still called on that window afterwards.
    dir.Write("broken.xml", "<images><background");
    EXPECT_FALSE(SplashWindowEx(0, dir / "broken.xml", "").LoadConfig());
    SplashWindowEx missing(0, dir / "none.xml", "");
    EXPECT_FALSE(missing.Run());
    missing.Close();
}

TEST(SplashWindow, DrawsBarFillAndFlag)
{
    TempDir dir;
    dir.Write("splash.xml", kConfig);
    SaveColour(dir / "bg.bmp", 200, 100, 0x000000);
    SaveColour(dir / "back.bmp", 100, 10, 0xFF0000);
    SaveColour(dir / "fill.bmp", 30, 10, 0x00FF00);
    SaveColour(dir / "flag.bmp", 4, 4, 0x0000FF);
    SplashWindowEx s(0, dir / "splash.xml", "");
    ASSERT_TRUE(s.LoadConfig());

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    // Reads the pixel at (x,y) as 0xRRGGBB; pitch is in bytes, so dividing it by 4 gives the row
    // stride in 32-bit pixels.
    auto pixel = [&](int x, int y) {
        Uint8 cr, cg, cb;
        Uint32 v = static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x];
        SDL_GetRGB(v, target->format, &cr, &cg, &cb);
        return (Uint32(cr) << 16) | (Uint32(cg) << 8) | cb;
    };
    // With the bar starting at x=10, the green fill ends at 10 plus the percent and the 4-pixel
    // flag is centred on that end, so 50 gives green below 60 and the flag at 58. Values outside 0
    // to 100 draw no fill but still move the flag, so 150 puts it at 158 and -5 puts it at 3.
    struct Case {
        int percent;
        int greenUpTo; // fill reaches x < this
        int flagX;
    } cases[] = {{50, 60, 58}, {0, 10, 8}, {100, 110, 108}, {150, 10, 158}, {-5, 10, 3}};
    for (const Case& c : cases) {
        // Clears the target to black, so pixels left by the previous case cannot satisfy this one.
        SDL_FillRect(target, nullptr, 0);
        s.OnProgress(c.percent);
        s.Paint(r);
        SDL_RenderPresent(r);
        // Samples row 25, which lies inside the 10-pixel bar that starts at y=20, at every third
        // pixel across the 100-pixel back.
        for (int x = 10; x < 110; x += 3)
            EXPECT_EQ(pixel(x, 25), x < c.greenUpTo ? 0x00FF00u : 0xFF0000u) << c.percent << " at " << x;
        // The flag is checked at y=18, two pixels into its width, and only while that point lies
        // inside the 200-pixel target.
        if (c.flagX + 2 < 200) {
            EXPECT_EQ(pixel(c.flagX + 2, 18), 0x0000FFu) << c.percent;
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

TEST(SplashWindow, TipsAlternateOnTheTimer)
{
    TempDir dir;
    dir.Write("splash.xml", kConfig);
    FakeClockSplash s(0, dir / "splash.xml", "");
    ASSERT_TRUE(s.LoadConfig());
    s.SetTip("first");
    EXPECT_EQ(s.GetTip(), "first");
    // At 1000 ms the 1500 ms interval has not yet passed since time 0, so the tip stays.
    s.now = 1000;
    s.OnTimer(1);
    EXPECT_EQ(s.GetTip(), "first"); // not yet past the switch time
    std::string seen[3];
    // Each step adds 1501 ms, just past the interval, so every OnTimer call switches to a tip from
    // the list.
    for (int i = 0; i < 3; ++i) {
        s.now += 1501;
        s.OnTimer(1);
        seen[i] = s.GetTip();
    }
    // Within one cycle each tip is shown once.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_TRUE(seen[0] == "one" || seen[0] == "two");
    // An empty text leaves the last timed tip in place.
    s.SetTip("");
    EXPECT_EQ(s.GetTip(), seen[2]);
}

TEST(SplashWindow, TipFontHasEveryTipsGlyphs)
{
    // The face the list names ("黑体") is not installed here; a font merely
    // matched by name draws Chinese tips as boxes.
    TempDir dir;
    dir.Write("splash.xml", "<tips><tip text='正在加载资源，请稍候'/><tip text='捕鱼达人 Fish 100%'/></tips>");
    SplashWindowEx s(0, dir / "splash.xml", "");
    ASSERT_TRUE(s.LoadConfig());
    const std::string loading = "载入中…";
    // The loading text is passed too, and its characters join the tips in the glyph check below.
    const std::string file = s.TipFontFile(loading);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    TTF_Font* font = TTF_OpenFont(file.c_str(), 14);
    ASSERT_NE(font, nullptr) << file;
    const std::string all = loading + s.GetTips()[0] + s.GetTips()[1];
    for (size_t i = 0; i < all.size();) {
        // Decode one UTF-8 character.
        const unsigned char c = static_cast<unsigned char>(all[i]);
        // The lead byte gives the sequence length, and 0x3F >> (len-1) keeps its payload bits: a
        // lead of 0xE4 gives length 3 and mask 0x0F, and each continuation byte then adds 6 bits.
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Uint32 cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(all[i + k]) & 0x3F);
        if (cp > 0x20) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << file << " lacks U+" << std::hex << cp;
        }
        i += len;
    }
    TTF_CloseFont(font);
}
