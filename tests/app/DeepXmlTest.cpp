// Lists nested tens of thousands of elements deep are refused as broken
// files, and nothing overflows.
#include "app/SoundManager.h"
#include "app/SplashWindow.h"
#include "base/AppSettings.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Each level adds seven characters, three for "<a>" and four for "</a>", which sizes the reserve
// in Nested.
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

TEST(DeepXml, SplashAndSoundListsAreRefused)
{
    TempDir dir;
    dir.Write("bin/Resources/splash.xml", Nested("<tips switchtime='5'>", "</tips>"));
    dir.Write("bin/Resources/snd.xml",
              Nested("<sndresource><item id='x'><snd file='a.wav'/></item>", "</sndresource>"));
    // Points the global settings at the temporary folder, as if the client ran from its bin
    // folder.
    GetGlobalSettings().ParseCommandLine({dir / "bin/client"}, dir / "bin/client");

    testing::internal::CaptureStderr();
    SplashWindowEx splash(0, dir / "bin/Resources/splash.xml", "");
    EXPECT_FALSE(splash.LoadConfig());
    // The refused file leaves the switch interval at 1000.
    EXPECT_EQ(splash.GetSwitchInterval(), 1000);
    SoundManager sound;
    sound.Init(0, dir / "bin/Resources/snd.xml");
    // stderr is captured across both loads so their log lines can be checked.
    sound.Load();
    const std::string log = testing::internal::GetCapturedStderr();
    // Nothing from the refused sound list is loaded, so "x" finds no sample.
    EXPECT_EQ(sound.PickSample("x", 0, false), nullptr);
    EXPECT_NE(log.find("splash: cannot read"), std::string::npos) << log;
    EXPECT_NE(log.find("sound: cannot read"), std::string::npos) << log;
    EXPECT_NE(log.find("nested"), std::string::npos) << log;
    // SDL_Quit is called so no SDL subsystem is left running for later tests.
    SDL_Quit();
}
