// The run command's path under Xvfb: the lobby stand-in starts the client, the
// main window comes up and draws; a screenshot of the screen must show it.
#include "support/ScreenFile.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using xvfbrun::HaveTool;

const int kScreenW = 1366;
const int kScreenH = 768;
const int kWindowW = 1280;
const int kWindowH = 734;

// What a look at the screen found: the window is centred; inside it nearly
// everything is drawn (not black), and the frame's sea is blue; the bare
// root around it stays black.
struct Look {
    int drawn = 0, blue = 0, samples = 0;
    Uint32 corner = 1, side = 1;
    // pixel(x, y) is 0xRRGGBB.
    template <class Pixel>
    explicit Look(Pixel pixel)
    {
        const int left = (kScreenW - kWindowW) / 2, top = (kScreenH - kWindowH) / 2;
        for (int y = top + 4; y < top + kWindowH - 4; y += 16)
            for (int x = left + 4; x < left + kWindowW - 4; x += 16) {
                const Uint32 c = pixel(x, y);
                ++samples;
                drawn += c != 0;
                blue += (c & 0xFF) > ((c >> 16) & 0xFF) + 40;
            }
        corner = pixel(5, 5);
        side = pixel(kScreenW - 5, kScreenH / 2);
    }
    bool Shown() const { return drawn > samples * 95 / 100 && blue > samples / 2 && corner == 0 && side == 0; }
};

} // namespace

TEST(RunScreenshot, MainWindowIsThereAndDrawn)
{
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import"), "xvfb-run or import is missing");

    TempDir dir;
    // The screenshot is taken once the X server's screen shows the window
    // drawn (or after a minute): the client's first frame reaches the screen
    // when the server has taken it.
    const std::string script = dir.Write("run.sh",
        "set -u\n"
        "unset SDL_VIDEODRIVER\n"
        "export SDL_AUDIODRIVER=dummy\n"
        "mkfifo \"$DIR/ctl\"\n"
        "\"$LOBBY\" --verbose --run \"$CLIENT\" < \"$DIR/ctl\" > \"$DIR/log\" 2>&1 &\n"
        "exec 3> \"$DIR/ctl\"\n"
        "for i in $(seq 1 1200); do grep -q first_frame: \"$DIR/log\" && break; sleep 0.1; done\n"
        "for i in $(seq 1 600); do [ -e \"$DIR/shown\" ] && break; sleep 0.1; done\n"
        "import -window root \"$DIR/shot.png\"\n"
        "echo quit >&3\n"
        "exec 3>&-\n"
        "wait\n");
    std::atomic<bool> over{false};
    std::thread watch([&] {
        ScreenFile screen(dir.path());
        while (!over) {
            if (screen.Ok() && Look([&](int x, int y) { return Uint32(screen.At(x, y)); }).Shown()) {
                dir.Write("shown", "");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const int status =
        xvfbrun::RunScriptUnderXvfb("DIR='" + dir.path() + "' LOBBY='" TC_LOBBY_STANDIN "' CLIENT='" TC_CLIENT "'",
                                    kScreenW, kScreenH, script, false, dir.path());
    over = true;
    watch.join();
    ASSERT_EQ(status, 0);
    std::ifstream logFile(dir / "log");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_NE(log.str().find("connected"), std::string::npos) << log.str();
    ASSERT_NE(log.str().find("first_frame:"), std::string::npos) << log.str();

    const xvfbrun::Screenshot shot(dir / "shot.png");
    ASSERT_TRUE(shot.Ok()) << IMG_GetError();
    ASSERT_EQ(shot.Width(), kScreenW);
    const Look look([&](int x, int y) {
        const xvfbrun::Rgb p = shot.At(x, y);
        return (Uint32(p.r) << 16) | (Uint32(p.g) << 8) | Uint32(p.b);
    });
    EXPECT_GT(look.drawn, look.samples * 95 / 100);
    EXPECT_GT(look.blue, look.samples / 2);
    EXPECT_EQ(look.corner, 0u);
    EXPECT_EQ(look.side, 0u);
}
