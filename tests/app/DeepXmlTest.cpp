// Lists nested tens of thousands of elements deep, in every place the client
// reads XML from: each is refused as a broken file, and nothing overflows.
#include "app/AppSettings.h"
#include "app/SoundManager.h"
#include "app/SplashWindow.h"
#include "model/GameGlobalData.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

const int kDepth = 60000;

// `head`, then kDepth nested elements, then `tail`.
std::string Nested(const std::string& head, const std::string& tail)
{
    std::string s = head;
    s.reserve(head.size() + tail.size() + kDepth * 7);
    for (int i = 0; i < kDepth; ++i)
        s += "<a>";
    for (int i = 0; i < kDepth; ++i)
        s += "</a>";
    return s + tail;
}

} // namespace

TEST(DeepXml, CatalogueFilesAreRefused)
{
    TempDir dir;
    dir.Write("items/fileindex.xml", Nested("<index><version version='3'/>", "</index>"));
    AppSettings s;
    s.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    EXPECT_EQ(s.GetCatalogueVersion(), 0);

    // A deep image list or item list behind a good index is refused alike.
    dir.Write("items/fileindex.xml",
              "<index><version version='3'/><imginfo><file-name>items/images.xml</file-name></imginfo>"
              "<itemindex><iteminfo id='7'><file-name>items/list7.xml</file-name></iteminfo></itemindex></index>");
    dir.Write("items/images.xml", Nested("<images><image><imageid>40</imageid></image>", "</images>"));
    dir.Write("items/list7.xml", Nested("<items><item><id>9100</id></item>", "</items>"));
    AppSettings t;
    t.ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    EXPECT_EQ(t.GetCatalogueVersion(), 3);
    EXPECT_TRUE(t.GetImages().empty());
    EXPECT_EQ(GetGameGlobalData().FindCatalogueItem(9100), nullptr);
}

TEST(DeepXml, SplashAndSoundListsAreRefused)
{
    TempDir dir;
    dir.Write("bin/Resources/splash.xml", Nested("<tips switchtime='5'>", "</tips>"));
    dir.Write("bin/Resources/snd.xml",
              Nested("<sndresource><item id='x'><snd file='a.wav'/></item>", "</sndresource>"));
    GetGlobalSettings().ParseCommandLine({dir / "bin/client"}, dir / "bin/client");

    testing::internal::CaptureStderr();
    SplashWindowEx splash(0, dir / "bin/Resources/splash.xml", "");
    EXPECT_FALSE(splash.LoadConfig());
    EXPECT_EQ(splash.GetSwitchInterval(), 1000);
    SoundManager sound;
    sound.Init(0, dir / "bin/Resources/snd.xml");
    sound.Load();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sound.PickSample("x", 0, false), nullptr);
    EXPECT_NE(log.find("splash: cannot read"), std::string::npos) << log;
    EXPECT_NE(log.find("sound: cannot read"), std::string::npos) << log;
    EXPECT_NE(log.find("nested"), std::string::npos) << log;
    SDL_Quit();
}
