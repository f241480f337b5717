// The table played as a person plays it: the lobby stand-in starts the real
// client in a real window under Xvfb, xdotool moves the mouse, clicks and
// turns the wheel, and each scenario checks the frames the stand-in received
// byte for byte and the screen by its pixels.
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kScreenW = 1366;
const int kScreenH = 768;
// The window is centred on the bare root window.
const int kLeft = (kScreenW - 1280) / 2;
const int kTop = (kScreenH - 734) / 2;
// The own cannon (chair 0, seat 0) in the view.
const int kCannonX = 400;
const int kCannonY = 662;

bool HaveTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

// One step of a scenario, as a line of the driving script.
struct Step {
    std::string line;
};
Step Lobby(const std::string& command) { return {"echo '" + command + "' >&3"}; }
Step Wait(double seconds) { return {"sleep " + std::to_string(seconds)}; }
Step Point(int x, int y) { return {"xdotool mousemove " + std::to_string(kLeft + x) + " " + std::to_string(kTop + y)}; }
Step Click(int button = 1) { return {"xdotool click " + std::to_string(button)}; }
Step Shot(const std::string& name) { return {"import -window root \"$DIR/" + name + "\""}; }

struct PlayRun {
    std::string log;
    std::string dir;
    // The game's lobby frames "main sub body" in order.
    std::vector<std::string> Frames() const
    {
        std::vector<std::string> out;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("frame ", 0) != 0)
                continue;
            std::istringstream f(line);
            std::string word, main, sub, body;
            while (f >> word) {
                if (word.rfind("main=", 0) == 0) main = word.substr(5);
                if (word.rfind("sub=", 0) == 0) sub = word.substr(4);
                if (word.rfind("body=", 0) == 0) body = word.substr(5);
            }
            out.push_back(main + " " + sub + " " + body);
        }
        return out;
    }
    // The game-server requests (main 1 sub 1, server kind 100) as hex after the kind.
    std::vector<std::string> GameRequests() const
    {
        std::vector<std::string> out;
        for (const std::string& f : Frames())
            if (f.rfind("1 1 6400", 0) == 0)
                out.push_back(f.substr(8));
        return out;
    }
};

// Runs the stand-in and the client under Xvfb through the steps; the client
// is greeted as the run command greets it.
PlayRun Play(const std::vector<Step>& steps)
{
    TempDir dir;
    std::string script =
        "set -u\n"
        "unset SDL_VIDEODRIVER\n"
        "export SDL_AUDIODRIVER=dummy\n"
        "mkfifo \"$DIR/ctl\"\n"
        "\"$LOBBY\" --run \"$CLIENT\" < \"$DIR/ctl\" > \"$DIR/log\" 2>&1 &\n"
        "exec 3> \"$DIR/ctl\"\n"
        "for i in $(seq 1 600); do grep -q '^connected' \"$DIR/log\" && break; sleep 0.1; done\n"
        "echo 'welcome 1001 3 0 0 2' >&3\n"
        "echo 'game scene' >&3\n"
        "echo 'game enter' >&3\n"
        "for i in $(seq 1 600); do grep -q first_frame: \"$DIR/log\" && break; sleep 0.1; done\n"
        // The own cannon slides in.
        "sleep 3\n";
    for (const Step& s : steps)
        script += s.line + "\n";
    script += "echo quit >&3\nexec 3>&-\nwait\n";
    dir.Write("play.sh", script);
    const std::string cmd = "DIR='" + dir.path() + "' LOBBY='" TC_LOBBY_STANDIN "' CLIENT='" TC_CLIENT
                            "' xvfb-run -a -s '-screen 0 " + std::to_string(kScreenW) + "x" + std::to_string(kScreenH) +
                            "x24' bash '" + (dir / "play.sh") + "' > /dev/null 2>&1";
    PlayRun run;
    if (std::system(cmd.c_str()) != 0)
        return run;
    std::ifstream in(dir / "log");
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    // Keep the screenshots past the folder's end.
    run.dir = dir.path() + ".keep";
    std::system(("cp -r '" + dir.path() + "' '" + run.dir + "'").c_str());
    return run;
}

// The colour of a screen pixel of a screenshot, 0xRRGGBB.
struct Screenshot {
    SDL_Surface* s = nullptr;
    explicit Screenshot(const std::string& path)
    {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Screenshot() { SDL_FreeSurface(s); }
    uint32_t At(int x, int y) const
    {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + (kTop + y) * s->pitch + (kLeft + x) * 4;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

bool Bluish(uint32_t c) { return (c & 0xFF) > ((c >> 16) & 0xFF) + 30; }

class TableScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(TC_LOBBY_STANDIN, X_OK) != 0 || access(TC_CLIENT, X_OK) != 0)
            GTEST_SKIP() << "the lobby stand-in or the client is not built";
        if (!HaveTool("xvfb-run") || !HaveTool("xdotool") || !HaveTool("import"))
            GTEST_SKIP() << "xvfb-run, xdotool or import is missing";
    }
};

TEST_F(TableScenario, AClickFiresAndTheWheelChangesTheBetWithinTheLimits)
{
    const PlayRun run = Play({
        // Straight above the own cannon: the barrel points up (angle 0).
        Point(kCannonX, kCannonY - 250), Wait(0.3), Click(1), Wait(0.6), Shot("fired.png"),
        // Wheel up: from 10 to 20 (level 2); the stand-in confirms, then back down to 10.
        Click(4), Wait(0.8), Click(5), Wait(0.8),
        // Down to the table's lowest multiple (1), and no step below it.
        Click(5), Wait(0.8), Click(5), Wait(0.8),
    });
    ASSERT_FALSE(run.log.empty()) << "the run did not complete";
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    std::vector<std::string> requests = run.GameRequests();
    // Leave out the wealth and lock reports the table sends by itself.
    std::vector<std::string> shotsAndBets;
    for (const std::string& r : requests)
        if (r.rfind("0300", 0) == 0 || r.rfind("0200", 0) == 0)
            shotsAndBets.push_back(r);
    const std::vector<std::string> expected = {
        "0300" "01000000" "0000",  // fire: bullet 1 of chair 0, angle 0
        "0200" "0200",             // multiple: level 2 (20)
        "0200" "0100",             // multiple: level 1 (10)
        "0200" "0000",             // multiple: level 0 (1), the lowest
    };
    EXPECT_EQ(shotsAndBets, expected) << run.log;

    Screenshot shot(run.dir + "/fired.png");
    ASSERT_NE(shot.s, nullptr) << IMG_GetError();
    EXPECT_TRUE(Bluish(shot.At(640, 367))) << std::hex << shot.At(640, 367) << ": the sea";
    // The own seat's panel and its gold digits (yellow) left of the cannon.
    int yellow = 0;
    for (int y = 640; y < 668; ++y)
        for (int x = 180; x < 330; ++x) {
            const uint32_t c = shot.At(x, y);
            yellow += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 170 && (c & 0xFF) < 140;
        }
    EXPECT_GT(yellow, 50) << "the own gold is shown";
    std::system(("rm -rf '" + run.dir + "'").c_str());
}

} // namespace
