// The run command's path under Xvfb: the lobby stand-in starts the client, the
// main window comes up and draws; a screenshot of the screen must show it.
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using xvfbrun::Executable;
using xvfbrun::HaveTool;

const int kScreenW = 1366;
const int kScreenH = 768;
const int kWindowW = 1280;
const int kWindowH = 734;

} // namespace

TEST(RunScreenshot, MainWindowIsThereAndDrawn)
{
    if (!Executable(TC_LOBBY_STANDIN) || !Executable(TC_CLIENT))
        GTEST_SKIP() << "the lobby stand-in or the client is not built";
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import"), "xvfb-run or import is missing");

    TempDir dir;
    const std::string script = dir.Write("run.sh",
        "set -u\n"
        "unset SDL_VIDEODRIVER\n"
        "export SDL_AUDIODRIVER=dummy\n"
        "mkfifo \"$DIR/ctl\"\n"
        "\"$LOBBY\" --verbose --run \"$CLIENT\" < \"$DIR/ctl\" > \"$DIR/log\" 2>&1 &\n"
        "exec 3> \"$DIR/ctl\"\n"
        "for i in $(seq 1 1200); do grep -q first_frame: \"$DIR/log\" && break; sleep 0.1; done\n"
        "sleep 1\n"
        "import -window root \"$DIR/shot.png\"\n"
        "echo quit >&3\n"
        "exec 3>&-\n"
        "wait\n");
    ASSERT_EQ(xvfbrun::RunScriptUnderXvfb("DIR='" + dir.path() + "' LOBBY='" TC_LOBBY_STANDIN "' CLIENT='" TC_CLIENT "'",
                                          kScreenW, kScreenH, script),
              0);
    std::ifstream logFile(dir / "log");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_NE(log.str().find("connected"), std::string::npos) << log.str();
    ASSERT_NE(log.str().find("first_frame:"), std::string::npos) << log.str();

    const xvfbrun::Screenshot shot(dir / "shot.png");
    ASSERT_TRUE(shot.Ok()) << IMG_GetError();
    ASSERT_EQ(shot.Width(), kScreenW);
    auto pixel = [&](int x, int y) {
        const xvfbrun::Rgb p = shot.At(x, y);
        return (Uint32(p.r) << 16) | (Uint32(p.g) << 8) | Uint32(p.b);
    };
    // The window is centred; inside it nearly everything is drawn (not black),
    // and the frame's sea is blue; the bare root around it stays black.
    const int left = (kScreenW - kWindowW) / 2, top = (kScreenH - kWindowH) / 2;
    int drawn = 0, blue = 0, samples = 0;
    for (int y = top + 4; y < top + kWindowH - 4; y += 16)
        for (int x = left + 4; x < left + kWindowW - 4; x += 16) {
            Uint32 c = pixel(x, y);
            ++samples;
            drawn += c != 0;
            blue += (c & 0xFF) > ((c >> 16) & 0xFF) + 40;
        }
    EXPECT_GT(drawn, samples * 95 / 100);
    EXPECT_GT(blue, samples / 2);
    EXPECT_EQ(pixel(5, 5), 0u);
    EXPECT_EQ(pixel(kScreenW - 5, kScreenH / 2), 0u);
}
