// The table played as a person plays it: the lobby stand-in starts the real
// client in a real window under Xvfb, xdotool moves the mouse, clicks, turns
// the wheel and types, and each scenario checks the requests the stand-in
// received byte for byte and the screen by its pixels. One client run carries
// several steps: starting the client is the slow part.
#include "support/ScreenFile.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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
// The own gold: seven-segment digits of 13 x 20 pixels from its left edge, centred on its line.
const int kGoldX = 180;
const int kGoldTop = 644;
// The title bar's close button and the own chat button.
const int kCloseX = 1253, kCloseY = 15;
const int kChatButtonX = 552, kChatButtonY = 626;
// The chat window opens centred on the screen; its edit line, in screen pixels.
const int kChatEditX = (kScreenW - 400) / 2 + 140;
const int kChatEditY = (kScreenH - 160) / 2 + 97;
// The lottery's click area on the left edge; the cannon unlock's tab and click area on the right edge.
const int kLotteryAreaX = 180, kLotteryAreaY = 292;
const int kUnlockTabX = 1260, kUnlockAreaX = 1170, kUnlockY = 572;
// The lottery dialog's draw button and the first box of the second column.
const int kDrawX = 640, kDrawY = 553;
const int kBoxX = 620, kBoxY = 165;
// Fish of kind 25: long, pink and slow to start.
const char* const kBigFish = "25";
const int kBigFishScore = (2 + 3 * 25) * 10;

using xvfbrun::HaveTool;

// One step of a scenario, as a line of the driving script.
struct Step {
    std::string line;
};
Step Lobby(const std::string& command) { return {"echo '" + command + "' >&3"}; }
Step Wait(double seconds) { return {"sleep " + std::to_string(seconds)}; }
Step Point(int x, int y) { return {"xdotool mousemove " + std::to_string(kLeft + x) + " " + std::to_string(kTop + y)}; }
Step Click(int button = 1) { return {"xdotool click " + std::to_string(button)}; }
Step ClickAt(int x, int y) { return {Point(x, y).line + " click 1"}; }
// Keys go to the window with the keyboard focus; without a window manager it is given.
Step Key(const std::string& key) { return {"xdotool windowfocus --sync \"$WIN\" key " + key}; }
Step Type(const std::string& text) { return {"xdotool type --delay 120 '" + text + "'"}; }
// A click right after the pointer got there: a quick one, or a press held 50 ms.
Step ClickOnArrival(int x, int y, bool held)
{
    return {Point(x, y).line + (held ? " mousedown 1 sleep 0.05 mouseup 1" : " click 1")};
}
// The keyboard focus goes to the bare root window and back, and the key follows at once.
Step KeyAfterFocusChange(const std::string& key)
{
    return {"xdotool windowfocus --sync \"$(xwininfo -root | awk '/Window id:/{print $4}')\" windowfocus --sync "
            "\"$WIN\" key " + key};
}
Step Shot(const std::string& name) { return {"import -window root \"$DIR/" + name + "\""}; }
// The client stops (a stall), the steps' events wait in its queue, and it goes
// on: its next frame hands them all over at once. It goes on once the X
// server has answered a request made after the steps: the server hands an
// input event to its clients before it reads the next request, so by then
// the last step's events are in the client's queue.
std::vector<Step> Stalled(const std::vector<Step>& steps)
{
    std::vector<Step> out{{"CLIENT_PID=$(xdotool getwindowpid \"$WIN\") && kill -STOP \"$CLIENT_PID\""}};
    out.insert(out.end(), steps.begin(), steps.end());
    out.push_back({"xdotool getmouselocation > /dev/null; kill -CONT \"$CLIENT_PID\""});
    return out;
}
// Until `look` (a shell condition) holds, looking `perSecond` times a second
// for at most the given seconds, `between` run after each look that fails.
// One that runs out names what did not come in the run's errors (the test
// fails by them), and the steps go on, but every wait after it gives up at
// once: a run that failed ends in seconds, with the first thing that did not
// come, rather than waiting out each bound after it and the test's time limit.
std::string Bounded(const std::string& what, int seconds, const std::string& look, int perSecond = 10,
                    const std::string& between = "")
{
    char pause[16];
    std::snprintf(pause, sizeof pause, "%g", 1.0 / perSecond);
    std::string quoted;  // in single quotes
    for (char c : what)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "seen=; [ -s \"$DIR/play.err\" ] || { for i in $(seq 1 " + std::to_string(seconds * perSecond) +
           "); do " + look + " && { seen=1; break; }; " + between + "sleep " + pause +
           "; done; [ -n \"$seen\" ] || echo 'gave up waiting for " + quoted + " after " + std::to_string(seconds) +
           " s' >> \"$DIR/play.err\"; }";
}

// Until the stand-in's log has a line with the text, for at most the given seconds:
// a slow frame rate under load then moves the steps after it, not their results.
Step UntilLogged(const std::string& text, int seconds, int times = 1)
{
    return {Bounded(std::to_string(times) + " log lines with \"" + text + "\"", seconds,
                    "[ \"$(grep -cF '" + text + "' \"$DIR/log\")\" -ge " + std::to_string(times) + " ]")};
}

// Until the stand-in's log has at least `count` lines that start with the text.
Step UntilLoggedTimes(const std::string& text, int count, int seconds)
{
    return {Bounded(std::to_string(count) + " log lines starting \"" + text + "\"", seconds,
                    "[ \"$(grep -c '^" + text + "' \"$DIR/log\")\" -ge " + std::to_string(count) + " ]")};
}

// Until the stand-in's log has `n` more lines with the text than when this step began.
Step UntilMoreLogged(const std::string& text, int n, int seconds)
{
    const std::string count = "$(grep -cF '" + text + "' \"$DIR/log\")";
    return {"m=" + count + "; " +
            Bounded(std::to_string(n) + " more log lines with \"" + text + "\"", seconds,
                    "[ " + count + " -ge $((m + " + std::to_string(n) + ")) ]")};
}

// Until the stand-in's log has a line with `then` after one with `first`.
Step UntilLoggedInTurn(const std::string& first, const std::string& then, int seconds)
{
    return {Bounded("a log line with \"" + then + "\" after one with \"" + first + "\"", seconds,
                    "awk -v a='" + first + "' -v b='" + then +
                        "' 'index($0, a) { s = 1 } s && index($0, b) { f = 1 } END { exit !f }' \"$DIR/log\"")};
}

// The step, then until the stand-in's log has one more line with the text than before it.
Step UntilLoggedAfter(const Step& step, const std::string& text, int seconds)
{
    const std::string count = "$(grep -cF '" + text + "' \"$DIR/log\")";
    return {"n=" + count + "; " + step.line + "; " +
            Bounded("one more log line with \"" + text + "\"", seconds, "[ " + count + " -gt \"$n\" ]")};
}

// Until the run's folder has the file, for at most the given seconds.
Step UntilFile(const std::string& name, int seconds)
{
    return {Bounded("the file " + name, seconds, "[ -e \"$DIR/" + name + "\" ]")};
}

// A part of the view (x, y, w, h) as it looks now, kept under a name.
Step Mark(const std::string& name, int x, int y, int w, int h)
{
    return {"import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(kLeft + x) +
            "+" + std::to_string(kTop + y) + " +repage \"$DIR/" + name + ".mark.png\""};
}
// Until that part looks other than it did when marked, for at most the given
// seconds: what the client has drawn, however long its frames take. Where
// the sea shows through, a fuzz (in percent) lets its faint movement pass.
Step UntilChanged(const std::string& name, int x, int y, int w, int h, int seconds, int fuzz = 0)
{
    const std::string now = "\"$DIR/" + name + ".now.mark.png\"";
    return {Bounded("a change of " + name, seconds,
                    "{ " + Mark(name + ".now", x, y, w, h).line + "; [ \"$(compare -metric AE -fuzz " +
                        std::to_string(fuzz) + "% \"$DIR/" + name + ".mark.png\" " + now + " null: 2>&1)\" != 0 ]; }",
                    5)};
}

// Until that part looks other than when marked and the same in two looks a
// second apart, for at most the given seconds: a number that coins fly over
// and roll up has landed. The sea moves faintly behind it: small differences
// of colour are no change.
Step UntilSettled(const std::string& name, int x, int y, int w, int h, int seconds)
{
    const std::string mark = "\"$DIR/" + name + ".mark.png\"", now = "\"$DIR/" + name + ".now.mark.png\"",
                      before = "\"$DIR/" + name + ".before.mark.png\"";
    return {"rm -f " + before + "; " +
            Bounded(name + " to settle", seconds,
                    "{ " + Mark(name + ".now", x, y, w, h).line + "; [ \"$(compare -metric AE -fuzz 25% " + mark + " " +
                        now + " null: 2>&1)\" != 0 ] && [ -f " + before + " ] && [ \"$(compare -metric AE -fuzz 25% " +
                        before + " " + now + " null: 2>&1)\" = 0 ]; }",
                    1, "cp " + now + " " + before + "; ")};
}

// How the stand-in is started and greets the client, as the run command does.
struct Table {
    std::string options;  // lobby_standin options
    std::vector<std::string> greeting{"welcome 1001 3 0 0 2", "game scene 0", "game enter"};
    bool windowManager = false;  // openbox manages the screen, as on a desktop
    // What to wait for once the own cannon has slid in, before the steps.
    std::vector<Step> ready;
};

struct PlayRun {
    std::string log;
    std::string dir;
    // TC_E2E_KEEP keeps the screenshots and the log for a look afterwards.
    ~PlayRun()
    {
        if (dir.empty())
            return;
        if (std::getenv("TC_E2E_KEEP"))
            std::cerr << "kept: " << dir << '\n';
        else
            std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The client's lobby frames "main sub body" in order.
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
    // Relayed requests of one server kind ("6400" game, "6500" room), as hex after the kind.
    std::vector<std::string> Relayed(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const std::string& f : Frames())
            if (f.rfind("1 1 " + kind, 0) == 0)
                out.push_back(f.substr(8));
        return out;
    }
    std::vector<std::string> GameRequests() const { return Relayed("6400"); }
    // The game requests with the given request id (hex, "0300" for a shot).
    std::vector<std::string> GameRequests(const std::string& id) const
    {
        std::vector<std::string> out;
        for (const std::string& r : GameRequests())
            if (r.rfind(id, 0) == 0)
                out.push_back(r);
        return out;
    }
    std::string Path(const std::string& shot) const { return dir + "/" + shot; }
};

// Watches the run's folder, where the X server keeps its screen, while the
// steps play; `over` turns true when they are done.
using Watch = std::function<void(const std::string& dir, const std::atomic<bool>& over)>;

// Runs the stand-in and the client under Xvfb through the steps; the run ends
// with "quit" unless the client has left by itself.
void Play(const Table& table, const std::vector<Step>& steps, PlayRun& run, const std::vector<Watch>& watches = {})
{
    TempDir dir;
    std::string script =
        "set -u\n"
        "trap '' PIPE\n"
        "unset SDL_VIDEODRIVER\n"
        "export SDL_AUDIODRIVER=dummy\n"
        "mkfifo \"$DIR/ctl\"\n";
    if (table.windowManager)
        script += xvfbrun::WindowManagerStart(dir.path()) +
                  " || { echo 'openbox did not manage the screen; it said:'; cat \"$DIR/wm.log\"; } >> \"$DIR/play.err\"\n";
    script +=
        "\"$LOBBY\" --verbose " + table.options + " --run \"$CLIENT\" < \"$DIR/ctl\" > \"$DIR/log\" 2>&1 &\n"
        "LOBBY_PID=$!\n"
        "exec 3> \"$DIR/ctl\"\n"
        + Bounded("the client to connect", 120, "grep -q '^connected' \"$DIR/log\"") + "\n";
    for (const std::string& line : table.greeting)
        script += "echo '" + line + "' >&3\n";
    script +=
        Bounded("the client's first frame", 120, "grep -q first_frame: \"$DIR/log\"") + "\n"
        "WIN=$(\"$SRC/scripts/table-window\")\n"
        "if [ -z \"$WIN\" ]; then\n"
        "  echo 'the table window never showed' >> \"$DIR/play.err\"\n"
        "else\n"
        // Presses and keys shoot once the own cannon is in its place.
        + UntilLogged("table: own cannon in place", 120).line + "\n";
    for (const Step& s : table.ready)
        script += s.line + "\n";
    for (const Step& s : steps)
        script += s.line + "\n";
    script +=
        "fi\n"
        "if kill -0 $LOBBY_PID 2>/dev/null; then echo quit >&3 2>/dev/null; fi\n"
        "exec 3>&-\n"
        // A client held up by a box it still shows does not leave: it is
        // ended, and the run fails by it rather than by the test's time limit.
        // Waited for even in a run that failed, so the stand-in can end on
        // its own and remove what it made.
        "for i in $(seq 1 600); do kill -0 $LOBBY_PID 2>/dev/null || break; sleep 0.1; done\n"
        "if kill -0 $LOBBY_PID 2>/dev/null; then\n"
        "  echo 'the client did not leave after quit' >> \"$DIR/play.err\"\n"
        "  pkill -KILL -P $LOBBY_PID; kill -KILL $LOBBY_PID\n"
        "fi\n"
        "wait $LOBBY_PID\n";
    if (table.windowManager)
        script += "kill \"$(cat \"$DIR/wm.pid\")\"\n";
    dir.Write("play.sh", script);
    std::atomic<bool> over{false};
    std::vector<std::thread> watching;
    for (const Watch& watch : watches)
        watching.emplace_back([&] { watch(dir.path(), over); });
    const char* source = std::getenv("TC_SOURCE_DIR");
    xvfbrun::RunScriptUnderXvfb("DIR='" + dir.path() + "' LOBBY='" TC_LOBBY_STANDIN "' CLIENT='" TC_CLIENT "' SRC='" +
                                    (source ? source : ".") + "'",
                                kScreenW, kScreenH, dir / "play.sh", true, watches.empty() ? std::string() : dir.path());
    over = true;
    for (std::thread& t : watching)
        t.join();
    std::ifstream in(dir / "log");
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    const std::string err = xvfbrun::ReadFile(dir / "play.err");
    if (!err.empty())
        ADD_FAILURE() << err << run.log;
    // Keep the screenshots past the folder's end.
    run.dir = dir.path() + ".keep";
    std::system(("cp -r '" + dir.path() + "' '" + run.dir + "'").c_str());
}

// The pixels of a screenshot, or of the screen as the client last drew it,
// in the view's coordinates, 0xRRGGBB.
struct Screenshot {
    std::unique_ptr<xvfbrun::Screenshot> shot;
    const ScreenFile* screen = nullptr;
    explicit Screenshot(const std::string& path) : shot(std::make_unique<xvfbrun::Screenshot>(path)) {}
    explicit Screenshot(const ScreenFile& file) : screen(&file) {}
    bool Ok() const { return screen ? screen->Width() > 0 : shot->Ok(); }
    uint32_t At(int x, int y) const
    {
        if (screen)
            return screen->At(kLeft + x, kTop + y);
        const xvfbrun::Rgb p = shot->At(kLeft + x, kTop + y);
        return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | uint32_t(p.b);
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) that pass the test.
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    // A number drawn in the seven-segment digits of the seat numbers, read
    // cell by cell from its left edge until a cell shows no segment.
    std::string SeatNumber(int left, int top) const
    {
        // Segments a to g: a point inside each bar of a 13 x 20 cell.
        static const int kSegments[7][2] = {{6, 3}, {10, 6}, {10, 14}, {6, 17}, {2, 14}, {2, 6}, {6, 10}};
        static const int kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        std::string out;
        for (int cell = 0; cell < 12; ++cell) {
            int lit = 0;
            for (int seg = 0; seg < 7; ++seg)
                if (Gold(At(left + cell * 13 + kSegments[seg][0], top + kSegments[seg][1])))
                    lit |= 1 << seg;
            if (lit == 0)
                break;
            char digit = '?';
            for (int d = 0; d < 10; ++d)
                if (kDigits[d] == lit)
                    digit = char('0' + d);
            out += digit;
        }
        return out;
    }
    static int R(uint32_t c) { return int(c >> 16); }
    static int G(uint32_t c) { return int((c >> 8) & 0xFF); }
    static int B(uint32_t c) { return int(c & 0xFF); }
    // The seat numbers' yellow.
    static bool Gold(uint32_t c) { return R(c) > 200 && G(c) > 170 && B(c) < 140; }
    // Coins: bright yellow to orange.
    static bool Coin(uint32_t c) { return R(c) > 200 && G(c) > 140 && B(c) < 90; }
    // The big fish's pink.
    static bool Pink(uint32_t c) { return R(c) > 190 && G(c) < 140 && B(c) > 80 && B(c) < 200; }
    // The lock marks' red.
    static bool Red(uint32_t c) { return R(c) > 190 && G(c) < 90 && B(c) < 90; }
    static bool White(uint32_t c) { return R(c) > 220 && G(c) > 220 && B(c) > 220; }
    static bool Bluish(uint32_t c) { return B(c) > R(c) + 30; }
};

// What a step waits to see: a test of the view as the client last drew it.
struct Sight {
    std::string name;
    std::function<bool(const Screenshot&)> seen;
};
// Until the screen shows the sight, in a frame drawn after this step asked
// for it, for at most the given seconds.
Step UntilSeen(const std::string& name, int seconds)
{
    return {"touch \"$DIR/" + name + ".look\"; " + UntilFile(name + ".seen", seconds).line};
}
// Looks for the sights the steps ask for in the X server's screen file, as
// often as the client can draw.
Watch Looking(std::vector<Sight> sights)
{
    return [sights = std::move(sights)](const std::string& dir, const std::atomic<bool>& over) {
        ScreenFile file(dir);
        std::vector<bool> seen(sights.size(), false);
        while (!over) {
            for (size_t i = 0; i < sights.size(); ++i) {
                if (seen[i] || access((dir + "/" + sights[i].name + ".look").c_str(), F_OK) != 0 || !file.Ok())
                    continue;
                if (sights[i].seen(Screenshot(file)))
                    seen[i] = std::ofstream(dir + "/" + sights[i].name + ".seen").good();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
}

// At least `least` pixels of a kind in the rectangle [x0, x1) x [y0, y1).
Sight AtLeast(const std::string& name, int x0, int y0, int x1, int y1, bool (*kind)(uint32_t), int least)
{
    return {name, [=](const Screenshot& s) { return s.Count(x0, y0, x1, y1, kind) >= least; }};
}

// A shot's bytes: request 3, bullet id, barrel angle.
std::string Fire(uint32_t bullet, uint16_t angle = 0)
{
    char hex[32];
    std::snprintf(hex, sizeof hex, "0300%02x%02x%02x%02x%02x%02x", bullet & 0xFF, (bullet >> 8) & 0xFF,
                  (bullet >> 16) & 0xFF, bullet >> 24, angle & 0xFF, angle >> 8);
    return hex;
}

// A hit's bytes: request 4, bullet id, its level, one fish, no marked fish, no kind list.
std::string Hit(uint32_t bullet, uint32_t fish, uint16_t level = 1)
{
    char hex[64];
    std::snprintf(hex, sizeof hex, "0400%02x%02x%02x%02x%02x%02x0100%02x%02x%02x%02x000000000000", bullet & 0xFF,
                  (bullet >> 8) & 0xFF, (bullet >> 16) & 0xFF, bullet >> 24, level & 0xFF, level >> 8, fish & 0xFF,
                  (fish >> 8) & 0xFF, (fish >> 16) & 0xFF, fish >> 24);
    return hex;
}

class TableScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        TC_REQUIRE_PROGRAMS();
        TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool") && HaveTool("import"),
                         "xvfb-run, xdotool or import is missing");
    }
};

TEST_F(TableScenario, AClickFiresAndTheWheelAndButtonsChangeTheBetWithinTheTablesLimits)
{
    Table table;
    table.options = "--multiples 1:30:10";
    PlayRun run;
    Play(table,
         {
             // Straight above the own cannon: the barrel points up (angle 0). The
             // sea shows faintly through the gold's digits: the charge is a change past that.
             Point(kCannonX, kCannonY - 250), Mark("gold", kGoldX, kGoldTop, 100, 20), Click(1),
             UntilChanged("gold", kGoldX, kGoldTop, 100, 20, 60, 25), Shot("fired.png"),
             // Wheel up from 10: 20, then 30, the table's highest; one more asks nothing,
             // and a request of its own would come before the next step's.
             UntilLoggedAfter(Click(4), "request game sub=2 ", 60),
             UntilLoggedAfter(Click(4), "request game sub=2 ", 60),
             Click(4),
             // The seat's minus button, then the wheel down to 1, the lowest, and no step below.
             UntilLoggedAfter(ClickAt(320, 688), "request game sub=2 ", 60),
             UntilLoggedAfter(Click(5), "request game sub=2 ", 60),
             UntilLoggedAfter(Click(5), "request game sub=2 ", 60),
             Click(5),
             // The plus button steps back up: the sixth bet request.
             ClickAt(476, 688), UntilLoggedTimes("request game sub=2 ", 6, 60),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    std::vector<std::string> shotsAndBets;
    for (const std::string& r : run.GameRequests())
        if (r.rfind("0300", 0) == 0 || r.rfind("0200", 0) == 0)
            shotsAndBets.push_back(r);
    const std::vector<std::string> expected = {
        Fire(1),       // bullet 1 of chair 0
        "0200" "0200",  // level 2 (20)
        "0200" "0300",  // level 3 (30), the highest
        "0200" "0200",  // minus: 20
        "0200" "0100",  // 10
        "0200" "0000",  // level 0 (1), the lowest
        "0200" "0100",  // plus: 10
    };
    EXPECT_EQ(shotsAndBets, expected) << run.log;

    Screenshot shot(run.Path("fired.png"));
    ASSERT_TRUE(shot.Ok()) << IMG_GetError();
    EXPECT_TRUE(Screenshot::Bluish(shot.At(640, 367))) << std::hex << shot.At(640, 367) << ": the sea";
    EXPECT_EQ(shot.SeatNumber(kGoldX, kGoldTop), "99990") << "one shot at 10 charged";
}

// A player aims and clicks in one movement, or taps Space as the window gets
// the keyboard back: however the client's frames group the events, every
// press is a shot of its own, in order.
TEST_F(TableScenario, EveryClickAfterAMoveAndEverySpaceAfterAFocusChangeFires)
{
    Table table;
    table.options = "--multiples 1:30:10";  // room for a wheel step up
    PlayRun run;
    std::vector<Step> steps;
    // A press is judged when the client takes it, and one taken within the
    // cannon's cool-down of the last shot is refused by design: each press
    // waits for the shot before it and keeps two cool-downs from it, so a
    // slow frame cannot hand two of them over at once.
    int shots = 0;
    auto afterLastShot = [&] {
        steps.push_back(UntilLoggedTimes("request game sub=3 ", shots, 60));
        steps.push_back(Wait(0.4));
    };
    for (int i = 0; i < 10; ++i, ++shots) {
        afterLastShot();
        steps.push_back(ClickOnArrival(300 + 40 * i, 300 - 10 * (i % 3), i % 2 == 1));
    }
    for (int i = 0; i < 10; ++i, ++shots) {
        afterLastShot();
        steps.push_back(KeyAfterFocusChange("space"));
    }
    // A wheel step after the last shot: its bet request, which any shot that
    // should not come would have come before. (Twenty bullets in flight are
    // as many as a seat may have: a shot cannot mark it.)
    steps.push_back(UntilLoggedTimes("request game sub=3 ", shots, 60));
    steps.push_back(UntilLoggedAfter(Click(4), "request game sub=2 ", 60));
    Play(table, steps, run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    std::vector<std::string> bullets;
    for (const std::string& shot : run.GameRequests("0300"))
        bullets.push_back(shot.substr(0, 12));  // the request and the bullet id; the angle follows the pointer
    std::vector<std::string> expected;
    for (uint32_t id = 1; id <= 20; ++id)
        expected.push_back(Fire(id).substr(0, 12));
    EXPECT_EQ(bullets, expected) << run.log;
}

// The barrel angle toward a place, truncated as a shot's request carries it.
int AngleToward(int x, int y)
{
    return int(std::atan2(double(kCannonY - y), double(kCannonX - x)) * 180 / M_PI - 90);
}
int SentAngle(const std::string& shot)
{
    return int16_t(std::stoi(shot.substr(14, 2) + shot.substr(12, 2), nullptr, 16));
}

// The own barrel, which follows the pointer.
const int kBarrelX = 340, kBarrelY = 560, kBarrelW = 120, kBarrelH = 90;
// The pointer to a place, and until the client has taken the move: the barrel has turned.
Step Aim(int x, int y)
{
    return {Mark("barrel", kBarrelX, kBarrelY, kBarrelW, kBarrelH).line + "; " + Point(x, y).line + "; " +
            UntilChanged("barrel", kBarrelX, kBarrelY, kBarrelW, kBarrelH, 60).line};
}

// Past the first shot's cool-down (the time the steps wait is only ever
// longer for the client), a click of its own at a place of its own: the
// second shot, which any click refused then and fired later would have come
// before.
const int kMarkX = 640, kMarkY = 450;
std::vector<Step> MarkerShot()
{
    return {Wait(0.4), ClickAt(kMarkX, kMarkY), UntilLoggedTimes("request game sub=3 ", 2, 60)};
}
void ExpectMarkerShot(const std::string& shot)
{
    EXPECT_EQ(shot.substr(0, 12), Fire(2).substr(0, 12)) << "a refused click fired";
    EXPECT_NEAR(SentAngle(shot), AngleToward(kMarkX, kMarkY), 1) << shot;
}

// Clicks at five places 0.3 s apart while the client stalls: when it goes on
// it takes them all at once, and a click is judged when it is taken. The
// first is a shot at the barrel angle of its own click; the others come
// within its cool-down and are refused, then and later.
TEST_F(TableScenario, InAFrozenSecondTheFirstClickFiresAtItsOwnAngleAndTheRestAreRefused)
{
    Table table;
    PlayRun run;
    const int places[5][2] = {{300, 200}, {450, 120}, {600, 300}, {800, 180}, {1000, 330}};
    std::vector<Step> clicks;
    for (const auto& p : places) {
        clicks.push_back(ClickAt(p[0], p[1]));
        clicks.push_back(Wait(0.3));  // the stall's time between two clicks
    }
    clicks.push_back(Point(640, 450));
    std::vector<Step> steps{Aim(640, 450)};
    for (const Step& s : Stalled(clicks))
        steps.push_back(s);
    steps.push_back(UntilLogged("request game sub=3 body=01000000", 60));
    for (const Step& s : MarkerShot())
        steps.push_back(s);
    Play(table, steps, run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> shots = run.GameRequests("0300");
    ASSERT_EQ(shots.size(), 2u) << run.log;
    EXPECT_EQ(shots[0].substr(0, 12), Fire(1).substr(0, 12));
    EXPECT_NEAR(SentAngle(shots[0]), AngleToward(places[0][0], places[0][1]), 1) << shots[0];
    ExpectMarkerShot(shots[1]);
}

// Two clicks 50 ms apart in a stall: the second comes within the cool-down of
// the first and is refused, then and later.
TEST_F(TableScenario, ASecondClickWithinTheCoolDownOfAStalledFrameIsRefused)
{
    Table table;
    PlayRun run;
    // One xdotool run: its start would stretch the gap.
    const std::vector<Step> clicks{{ClickAt(300, 200).line + " sleep 0.05 mousemove " + std::to_string(kLeft + 900) +
                                    " " + std::to_string(kTop + 250) + " click 1"},
                                   Wait(0.3)};  // the stall goes on after them
    std::vector<Step> steps{Aim(640, 450)};
    for (const Step& s : Stalled(clicks))
        steps.push_back(s);
    steps.push_back(UntilLogged("request game sub=3 body=01000000", 60));
    for (const Step& s : MarkerShot())
        steps.push_back(s);
    Play(table, steps, run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> shots = run.GameRequests("0300");
    ASSERT_EQ(shots.size(), 2u) << run.log;
    EXPECT_EQ(shots[0].substr(0, 12), Fire(1).substr(0, 12));
    EXPECT_NEAR(SentAngle(shots[0]), AngleToward(300, 200), 1) << shots[0];
    ExpectMarkerShot(shots[1]);
}

// The client's windows besides the table's: its message boxes, found by the
// client's process. A search that meets a window
// going away stops with an X error and is asked again.
Step BoxHelpers()
{
    return {"boxes() { local o; for t in 1 2 3 4 5; do "
            "o=$(xdotool search --onlyvisible --pid \"$(xdotool getwindowpid \"$WIN\")\" 2>\"$DIR/boxes.err\"); "
            "grep -qs 'X Error' \"$DIR/boxes.err\" || break; done; "
            "[ -n \"$o\" ] && printf '%s\\n' \"$o\" | grep -vx \"$WIN\"; }"};
}
Step UntilBox(bool shown)
{
    return {Bounded(shown ? "a box" : "no box", 60, "[ " + std::string(shown ? "-n" : "-z") + " \"$(boxes)\" ]")};
}
// Enter on the box: its first button, Yes.
Step AnswerBox() { return {"xdotool windowfocus --sync \"$(boxes | head -1)\" key Return"}; }
// No, as a player gives it: a click on the box's second button, or its key.
Step ClickNo()
{
    return {"eval \"$(xdotool getwindowgeometry --shell \"$(boxes | head -1)\")\" && "
            "xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 22)) click 1"};
}
Step KeyNo() { return {"xdotool windowfocus --sync \"$(boxes | head -1)\" key alt+n"}; }
Step CountBoxes(const std::string& name) { return {"boxes | wc -l > \"$DIR/" + name + "\""}; }
// Every box still up is answered, so the client can leave: a box that keeps
// coming back still ends.
Step AnswerEveryBox()
{
    return {"for i in $(seq 1 20); do [ -z \"$(boxes)\" ] && break; " + AnswerBox().line + "; sleep 0.3; done"};
}

// A client too old for the server asks to be updated at every press, in a
// modal box that stops the table. The clicks and the Space the player gives
// the table while it is up go with the box: none asks again once it is
// answered. A wheel step after it shows the table taking input again, and
// the next press asks again however the box was answered. A held Space asks
// once, not at each of its repeats.
TEST_F(TableScenario, ClicksWhileTheVersionBoxIsUpDoNotReopenIt)
{
    Table table;
    table.options = "--multiples 1:30:10";
    PlayRun run;
    Play(table,
         {
             BoxHelpers(),
             // The server's warning comes in a box of its own.
             Lobby("game version 1"), UntilBox(true), AnswerBox(), UntilBox(false),
             // A click asks again; three more and a Space while that box is up.
             ClickAt(300, 200), UntilBox(true), Shot("box.png"), CountBoxes("up"),
             {ClickAt(200, 150).line + " sleep 0.1 mousemove " + std::to_string(kLeft + 1000) + " " +
              std::to_string(kTop + 250) + " click 1 sleep 0.1 mousemove " + std::to_string(kLeft + 600) + " " +
              std::to_string(kTop + 150) + " click 1"},
             Key("space"),
             AnswerBox(), UntilBox(false),
             // Wheel up from 10 to 20: the bet request is the table's answer.
             Click(4), UntilLogged("request game sub=2 ", 60), CountBoxes("after"), Shot("after.png"),
             // Answered Yes, the next click asks again; answered No by a click, too.
             ClickAt(500, 300), UntilBox(true), CountBoxes("after yes"), ClickNo(), UntilBox(false),
             ClickAt(520, 300), UntilBox(true), CountBoxes("after no"),
             // Answered No by its key: a Space, where the keyboard was before the box, asks again.
             KeyNo(), UntilBox(false), {"xdotool key space"}, UntilBox(true), CountBoxes("space"),
             AnswerBox(), UntilBox(false),
             // Space held in a stalled frame: the press asks, its repeats do not.
             {"xdotool windowfocus --sync \"$WIN\""},
             {"CLIENT_PID=$(xdotool getwindowpid \"$WIN\") && kill -STOP \"$CLIENT_PID\""},
             {"xdotool keydown space sleep 1 keyup space"},
             {"kill -CONT \"$CLIENT_PID\""},
             UntilBox(true), CountBoxes("held"), AnswerBox(), UntilBox(false),
             // Wheel up from 20 to 30: the table's answer.
             Click(4), UntilLogged("request game sub=2 ", 60, 2), CountBoxes("after held"),
             AnswerEveryBox(),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("up")), "1\n") << "the box of the click";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("after")), "0\n") << "a box came back";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("after yes")), "1\n") << "a click after Yes asked nothing";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("after no")), "1\n") << "a click after No asked nothing";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("space")), "1\n") << "a Space after No asked nothing";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("held")), "1\n") << "the held Space's box";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("after held")), "0\n") << "its repeats asked again";
    EXPECT_EQ(run.GameRequests("0200"), (std::vector<std::string>{"0200" "0200", "0200" "0300"})) << run.log;
    EXPECT_TRUE(run.GameRequests("0300").empty()) << run.log;

    // The box in the middle of the screen, light on the sea, then gone.
    Screenshot box(run.Path("box.png")), after(run.Path("after.png"));
    ASSERT_TRUE(box.Ok() && after.Ok()) << IMG_GetError();
    const int x0 = kScreenW / 2 - 120 - kLeft, y0 = kScreenH / 2 - 30 - kTop;
    EXPECT_GT(box.Count(x0, y0, x0 + 240, y0 + 60, Screenshot::White), 240 * 60 / 2);
    EXPECT_LT(after.Count(x0, y0, x0 + 240, y0 + 60, Screenshot::White), 240 * 60 / 20);
}

// Until the window with the keyboard is the given one ("$WIN", or a box).
Step UntilFocused(const std::string& window)
{
    return {Bounded("the keyboard at " + window, 60,
                    "{ W=" + window + "; [ -n \"$W\" ] && [ \"$(xdotool getwindowfocus)\" = \"$W\" ]; }")};
}
// Whether the box up now has the keyboard, and its title, under a name.
Step NoteBox(const std::string& name)
{
    return {"B=$(boxes | head -1); [ -n \"$B\" ] && [ \"$(xdotool getwindowfocus)\" = \"$B\" ] && echo focused > \"$DIR/" +
            name + ".focus\"; xdotool getwindowname \"$B\" > \"$DIR/" + name + ".title\""};
}

// The version box on a desktop, where a window manager stacks the windows
// and nobody hands the box the keyboard: it takes it, shows the program's
// title, and the keys typed at it answer it, also after a click on the
// table while it is up: the modal box keeps the keyboard. A Space held at the table asks
// once: its repeats and its release press nothing in the box, and once the
// box is answered they ask nothing more. Each row is checked by what the
// table does next: it takes a wheel step, and no box comes back.
TEST_F(TableScenario, UnderAWindowManagerTheVersionBoxTakesTheKeyboardAndOnePressRaisesOneBox)
{
    TC_REQUIRE_TOOLS(HaveTool("openbox") && HaveTool("xprop"), "openbox or xprop is missing");
    struct Row {
        const char* name;
        std::vector<Step> ask;     // the table's keyboard or pointer asks, or the server does
        std::vector<Step> answer;  // typed at whatever has the keyboard
        bool held;                 // the box is still up once the held Space is let go
    };
    // Held three times the X server's delay before it repeats; let go under
    // the box, counted once the box says it had the release.
    const Step keyDown{"xdotool keydown space"}, keyUp{"xdotool keyup space"},
        letGo = UntilLoggedAfter(keyUp, "message box: a key held since before it opened was let go", 60),
        stillUp{"boxes | wc -l > \"$DIR/$ROW.held\""};
    // A click on the table while the box is up, away from the box: the box
    // keeps the keyboard, or takes it back at once.
    const Step click{"xdotool mousemove --window \"$WIN\" 300 200 click 1"},
        clickTable{"xdotool mousemove --window \"$WIN\" 200 150 click 1"},
        boxFocused = UntilFocused("$(boxes | head -1)");
    const std::vector<Row> rows = {
        {"the server's warning, answered by Enter", {Lobby("game version 1")}, {{"xdotool key Return"}}, false},
        {"a click, answered by Escape", {click}, {{"xdotool key Escape"}}, false},
        {"a Space, answered by N", {{"xdotool key space"}}, {{"xdotool key n"}}, false},
        {"a Space held and let go under the box, then N", {keyDown}, {Wait(2), letGo, stillUp, {"xdotool key n"}},
         true},
        {"a Space still held as Enter answers", {keyDown}, {Wait(2), {"xdotool key Return"}, Wait(2), keyUp}, false},
        {"a click, then a click on the table, answered by Escape", {click}, {clickTable, boxFocused, {"xdotool key Escape"}},
         false},
        {"a click, then a click on the table, answered by Enter", {click}, {clickTable, boxFocused, {"xdotool key Return"}},
         false},
        {"a click, then a click on the table, answered by Y", {click}, {clickTable, boxFocused, {"xdotool key y"}}, false},
        {"a click, then a click on the table, answered by N", {click}, {clickTable, boxFocused, {"xdotool key n"}}, false},
    };
    // The wheel from the bet of 10: up to 20 and 30, then down to 20, 10 and
    // 1, then up to 10, 20 and 30 and down to 20.
    const int wheel[] = {4, 4, 5, 5, 5, 4, 4, 4, 5};
    const std::vector<std::string> bets = {"0200" "0200", "0200" "0300", "0200" "0200", "0200" "0100", "0200" "0000",
                                           "0200" "0100", "0200" "0200", "0200" "0300", "0200" "0200"};

    Table table;
    table.options = "--multiples 1:30:10";
    table.windowManager = true;
    std::vector<Step> steps{BoxHelpers()};
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string row = "row" + std::to_string(i);
        steps.push_back({"ROW=" + row});
        steps.push_back(UntilFocused("$WIN"));
        steps.insert(steps.end(), rows[i].ask.begin(), rows[i].ask.end());
        steps.push_back(UntilBox(true));
        steps.push_back(UntilFocused("$(boxes | head -1)"));
        steps.push_back(NoteBox(row));
        steps.insert(steps.end(), rows[i].answer.begin(), rows[i].answer.end());
        steps.push_back(UntilBox(false));
        steps.push_back(CountBoxes(row + ".answered"));
        steps.push_back({"xdotool mousemove --window \"$WIN\" 640 400 click " + std::to_string(wheel[i])});
        steps.push_back(UntilLoggedTimes("request game sub=2 ", int(i) + 1, 60));
        steps.push_back(CountBoxes(row + ".after"));
        steps.push_back(AnswerEveryBox());
    }
    PlayRun run;
    Play(table, steps, run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string row = "row" + std::to_string(i);
        EXPECT_EQ(xvfbrun::ReadFile(run.Path(row + ".focus")), "focused\n") << "the box did not take the keyboard";
        EXPECT_EQ(xvfbrun::ReadFile(run.Path(row + ".title")), "ReefTable\n");
        if (rows[i].held)
            EXPECT_EQ(xvfbrun::ReadFile(run.Path(row + ".held")), "1\n") << "the held Space answered the box";
        EXPECT_EQ(xvfbrun::ReadFile(run.Path(row + ".answered")), "0\n") << "the keys did not answer the box";
        EXPECT_EQ(xvfbrun::ReadFile(run.Path(row + ".after")), "0\n") << "a box came back";
    }
    EXPECT_EQ(run.GameRequests("0200"), bets) << run.log;
    EXPECT_TRUE(run.GameRequests("0300").empty()) << run.log;
}

TEST_F(TableScenario, AShotCatchesAFishAndALockedCannonFollowsAnotherThenThePlayerLeaves)
{
    Table table;
    table.options = "--catch 100";
    PlayRun run;
    // The big fish where it is put, the seat's gold pile, the first fish gone, the lock's mark.
    auto pinkAt = [](int y) {
        return AtLeast("fish" + std::to_string(y), 380, y - 50, 420, y + 50, Screenshot::Pink, 800);
    };
    const std::vector<Sight> sights = {
        pinkAt(300), pinkAt(200), AtLeast("pile", 450, 560, 650, 660, Screenshot::Coin, 150),
        {"gone", [](const Screenshot& s) { return s.Count(380, 250, 420, 350, Screenshot::Pink) < 50; }},
        AtLeast("lock", 340, 120, 460, 280, Screenshot::Red, 40)};
    Play(table,
         {
             // A big fish right above the own cannon: one click hits it, and the server catches it.
             Lobby(std::string("game fishat ") + kBigFish + " 400 300"), UntilSeen("fish300", 60), Shot("fish.png"),
             Point(kCannonX, 300), Click(1), UntilLogged("request game sub=4 ", 60),
             // The pile stands at the catch; the coins land in the gold more than a second later.
             UntilSeen("pile", 60), Mark("gold", kGoldX, kGoldTop, 100, 20), Shot("coins.png"),
             UntilChanged("gold", kGoldX, kGoldTop, 100, 20, 60, 25), UntilSeen("gone", 60), Shot("caught.png"),
             // Another one, which survives its hits for now; the lock item (E) locks it once it is there.
             Lobby("game catch 0"), Lobby(std::string("game fishat ") + kBigFish + " 400 200"),
             UntilSeen("fish200", 60), Key("e"), UntilLogged("request game sub=5 body=02000000", 60),
             UntilSeen("lock", 60), Shot("locked.png"),
             // A hit it survives, then it is caught: the lock lets go.
             UntilLoggedTimes("request game sub=4 ", 2, 60), Lobby("game catch 100"),
             UntilLogged("request game sub=5 body=00000000", 60),
             // The title bar's close button leaves the table.
             ClickAt(kCloseX, kCloseY), UntilLogged("client-exit", 60),
         },
         run, {Looking(sights)});
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> requests = run.GameRequests();
    ASSERT_GE(requests.size(), 7u) << run.log;
    // The shot at the first fish (id 1) and its hit; the catch needs nothing more.
    EXPECT_EQ(requests[0], Fire(1));
    EXPECT_EQ(requests[1], Hit(1, 1));
    // The lock item (40811), the lock on fish 2, then shots that follow it.
    EXPECT_EQ(requests[2], "0d00" "6b9f0000");
    EXPECT_EQ(requests[3], "0500" "02000000");
    uint32_t nextBullet = 2;
    size_t hits = 0, unlocks = 0, i = 4;
    for (; i < requests.size() && requests[i] != "0500" "00000000"; ++i) {
        if (requests[i] == Fire(nextBullet)) {
            ++nextBullet;
            continue;
        }
        // Every hit names a bullet shot before it and the locked fish.
        bool known = false;
        for (uint32_t b = 2; b < nextBullet && !known; ++b)
            known = requests[i] == Hit(b, 2);
        EXPECT_TRUE(known) << i << ": " << requests[i];
        ++hits;
    }
    EXPECT_GE(hits, 2u) << "hits while the fish survived, and the one that caught it";
    // Caught: the lock lets go once; the lock item keeps the cannon firing
    // until its time ends, where the pointer is: above the cannon, then
    // toward the close button once the pointer has gone there (a slow
    // machine draws a frame between the move and the click).
    const uint16_t towardClose = uint16_t(AngleToward(kCloseX, kCloseY));
    bool pointerAtClose = false;
    for (; i < requests.size(); ++i) {
        if (requests[i] == "0500" "00000000") {
            ++unlocks;
            continue;
        }
        pointerAtClose = pointerAtClose || requests[i] == Fire(nextBullet, towardClose);
        EXPECT_EQ(requests[i], Fire(nextBullet++, pointerAtClose ? towardClose : 0)) << i;
    }
    EXPECT_EQ(unlocks, 1u);
    // Leaving: the exit request is the client's last frame, and it ends cleanly.
    const std::vector<std::string> frames = run.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), "4 2 ");
    EXPECT_NE(run.log.find("client-exit 0"), std::string::npos) << run.log;

    Screenshot fish(run.Path("fish.png")), coins(run.Path("coins.png")), caught(run.Path("caught.png")),
        locked(run.Path("locked.png"));
    ASSERT_TRUE(fish.Ok() && coins.Ok() && caught.Ok() && locked.Ok()) << IMG_GetError();
    EXPECT_GT(fish.Count(380, 250, 420, 350, Screenshot::Pink), 800) << "the fish above the cannon";
    // The catch: coins stack up beside the seat, and the gold takes the fish's score once they land.
    EXPECT_GT(coins.Count(450, 560, 650, 660, Screenshot::Coin), 150) << "the seat's gold pile";
    EXPECT_EQ(fish.SeatNumber(kGoldX, kGoldTop), "100000");
    EXPECT_EQ(caught.SeatNumber(kGoldX, kGoldTop), std::to_string(100000 - 10 + kBigFishScore));
    EXPECT_LT(caught.Count(380, 250, 420, 350, Screenshot::Pink), 50) << "the fish is gone";
    // The lock: the red mark on the fish and the chain of small marks down to the cannon.
    EXPECT_GT(locked.Count(340, 120, 460, 280, Screenshot::Red), 40) << "the lock mark";
    EXPECT_GT(locked.Count(385, 330, 415, 600, Screenshot::Red), 20) << "the lock chain";
}

TEST_F(TableScenario, UnlockAutomaticFireLotteryMissionAndChat)
{
    Table table;
    // The player has unlocked the bet of 10 so far and holds the ten patches the next level costs.
    table.options = "--catch 100 --patches 10";
    table.greeting = {"welcome 1001 3 0 0 2", "user 1001 3=2 128=10", "game scene 0", "game enter"};
    // The unlock panel slides in with the scene and out again by itself, off
    // the table but for its tab: the tab opens it once it is tucked away.
    table.ready = {UntilLoggedInTurn("table: unlock panel in place", "table: unlock panel tucked away", 60)};
    // The prize's coins fly from above the own cannon down to it, spinning.
    // Their path is watched between the "you are here" flag and the cannon
    // (the flag is as golden as the coins) in the screen's file, as often as
    // the client can draw, from the box's click until they are gone: the most
    // coin pixels it held.
    const int kPathX0 = 300, kPathY0 = 462, kPathX1 = 600, kPathY1 = 610;
    const int kCoinsFlying = 1000;
    std::atomic<int> flying{0};
    const Watch watchCoins = [&](const std::string& dir, const std::atomic<bool>& over) {
        ScreenFile screen(dir);
        bool seen = false, landed = false;
        auto clearSince = std::chrono::steady_clock::now();
        auto exists = [&](const char* name) { return access((dir + "/" + name).c_str(), F_OK) == 0; };
        while (!over) {
            if (exists("watch-coins") && !exists("watch-done") && screen.Ok()) {
                int n = 0;
                for (int y = kPathY0; y < kPathY1; ++y)
                    for (int x = kPathX0; x < kPathX1; ++x)
                        n += Screenshot::Coin(screen.At(kLeft + x, kTop + y)) ? 1 : 0;
                flying = std::max(flying.load(), n);
                // The steps wait for the coins on their way, then gone. A spinning
                // coin shows its edge for a moment: gone is a path clear of them
                // for longer than a turn of theirs takes.
                const auto now = std::chrono::steady_clock::now();
                if (n >= 100)
                    clearSince = now;
                if (!seen && n > kCoinsFlying)
                    seen = std::ofstream(dir + "/coins-flying").good();
                else if (seen && !landed && now - clearSince > std::chrono::milliseconds(1500))
                    landed = std::ofstream(dir + "/coins-landed").good();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // The mission banners' colours.
    auto blue = [](uint32_t c) { return Screenshot::B(c) > 150 && Screenshot::B(c) > Screenshot::G(c) + 50; };
    auto green = [](uint32_t c) { return Screenshot::G(c) > 110 && Screenshot::G(c) > Screenshot::B(c) + 50; };
    // A banner centred on (640, 365) has grown to its full width: its colour
    // fills its two ends, 400 pixels apart, which a smaller one leaves dark.
    auto banner = [](const std::string& name, bool (*colour)(uint32_t)) {
        return Sight{name, [colour](const Screenshot& s) {
                         return s.Count(443, 340, 453, 365, colour) >= 200 &&
                                s.Count(828, 340, 838, 365, colour) >= 200;
                     }};
    };
    // The lottery panel has slid out to its place: its golden right edge
    // stands where the sea was, its purple beside it.
    const Sight panel{"panel", [](const Screenshot& s) {
                          auto edge = [](uint32_t c) { return Screenshot::R(c) > 200 && Screenshot::G(c) > 160; };
                          auto fill = [](uint32_t c) {
                              return Screenshot::R(c) < 90 && Screenshot::G(c) < Screenshot::R(c) &&
                                     Screenshot::B(c) > Screenshot::R(c) + 30;
                          };
                          return s.Count(286, 262, 290, 324, edge) >= 200 && s.Count(266, 262, 280, 324, fill) >= 700;
                      }};
    const std::vector<Sight> sights = {
        AtLeast("bullets", 385, 140, 415, 380, Screenshot::Gold, 20), panel,
        AtLeast("draw", 580, 535, 700, 570, Screenshot::Coin, 500),
        banner("mission", +blue), banner("missionend", +green),
        AtLeast("bubble", 830, 530, 930, 590, Screenshot::White, 1500)};
    PlayRun run;
    Play(table,
         {
             // Unlock: the panel's tab, then its click area; the reward's coins fly for about two seconds.
             UntilLoggedAfter(ClickAt(kUnlockTabX, kUnlockY), "table: unlock panel in place", 60),
             Mark("gold", kGoldX, kGoldTop, 100, 20),
             ClickAt(kUnlockAreaX, kUnlockY), UntilLogged("request game sub=10 ", 60),
             UntilSettled("gold", kGoldX, kGoldTop, 100, 20, 60),
             Shot("unlocked.png"),
             // Automatic fire (A), aimed straight up, for three shots and their bullets on their way, then off again.
             // The button's colour turning is the client taking each A: no shot follows the second.
             Point(kCannonX, 300), Mark("auto", 540, 670, 20, 20), Key("a"), UntilChanged("auto", 540, 670, 20, 20, 60),
             UntilLoggedTimes("request game sub=3 ", 3, 60), UntilSeen("bullets", 60), Shot("auto.png"),
             Mark("auto", 540, 670, 20, 20), Key("a"), UntilChanged("auto", 540, 670, 20, 20, 60),
             // Past the last shot's cool-down, a click of the player's: the next shot, charged in
             // the frame that draws every shot before it.
             Wait(0.4), Mark("gold", kGoldX, kGoldTop, 100, 20), Click(1),
             UntilChanged("gold", kGoldX, kGoldTop, 100, 20, 60, 25), Shot("autooff.png"),
             // The lottery: points for the lowest grade slide its panel out, the panel's click area opens the
             // dialog, its button the boxes; a box draws the prize of slot 4 (2000 gold).
             Lobby("game lottery 5000 5"), Lobby("game prize 4"), UntilSeen("panel", 60),
             ClickAt(kLotteryAreaX, kLotteryAreaY),
             UntilSeen("draw", 60), Shot("lottery.png"), Mark("box", kBoxX - 20, kBoxY - 10, 40, 30),
             ClickAt(kDrawX, kDrawY), UntilChanged("box", kBoxX - 20, kBoxY - 10, 40, 30, 60, 25),
             {"touch \"$DIR/watch-coins\""},
             // The box opens for about three seconds; the coins then fly for one.
             ClickAt(kBoxX, kBoxY), UntilFile("coins-flying", 60), UntilFile("coins-landed", 60),
             {"touch \"$DIR/watch-done\""}, Shot("prized.png"),
             // A mission starts and ends: each banner once it has grown to its full width.
             Lobby("game mission"), UntilSeen("mission", 60), Shot("mission.png"), Lobby("game missionend"),
             UntilSeen("missionend", 60), Shot("missionend.png"),
             // Another player's chat line, then the own: the chat button opens the chat window, a
             // click on its edit line hands it the keyboard, a word, Enter.
             Lobby("chat 2002 hello there"), UntilSeen("bubble", 60), Shot("chat.png"), BoxHelpers(),
             ClickAt(kChatButtonX, kChatButtonY), UntilBox(true),
             {"xdotool mousemove " + std::to_string(kChatEditX) + " " + std::to_string(kChatEditY) + " click 1"},
             UntilFocused("$(boxes | head -1)"), Type("hello"), {"xdotool key Return"},
             UntilLogged("request chat ", 60),
         },
         run, {watchCoins, Looking(sights)});
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> requests = run.GameRequests();
    // Unlock level 2; the lobby raised the player's best to 20 first, so no bet request follows.
    ASSERT_FALSE(requests.empty()) << run.log;
    EXPECT_EQ(requests[0], "0a00" "0200");
    EXPECT_TRUE(run.GameRequests("0200").empty());
    // Automatic fire: shots one after another at the new bet, straight up.
    const std::vector<std::string> shots = run.GameRequests("0300");
    EXPECT_GE(shots.size(), 3u);
    for (size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(shots[i], Fire(uint32_t(i + 1))) << i;
    // The draw at grade 0.
    EXPECT_EQ(run.GameRequests("7800"), std::vector<std::string>{"7800" "00"});
    // The own chat line: 5 bytes, white, from 1001 to everyone, in its 1024-byte field.
    std::vector<std::string> chat;
    for (const std::string& r : run.Relayed("6500"))
        if (r.rfind("c800", 0) == 0)
            chat.push_back(r);
    ASSERT_EQ(chat.size(), 1u) << run.log;
    EXPECT_EQ(chat[0], "c800" "0500" "0000" "ffffff00" "e9030000" "00000000" "00000000" "68656c6c6f" +
                           std::string(2 * (1024 - 5), '0'));

    Screenshot unlocked(run.Path("unlocked.png")), autoOn(run.Path("auto.png")), autoOff(run.Path("autooff.png")),
        lottery(run.Path("lottery.png")), prized(run.Path("prized.png")), mission(run.Path("mission.png")),
        missionEnd(run.Path("missionend.png")), chatShot(run.Path("chat.png"));
    ASSERT_TRUE(unlocked.Ok() && autoOn.Ok() && autoOff.Ok() && lottery.Ok() && prized.Ok() && mission.Ok() &&
                missionEnd.Ok() && chatShot.Ok())
        << IMG_GetError();
    // The unlock's reward (2000 for the bet of 20) has landed in the gold.
    EXPECT_EQ(unlocked.SeatNumber(kGoldX, kGoldTop), "102000");
    // Each automatic shot at 20 is charged.
    EXPECT_EQ(autoOff.SeatNumber(kGoldX, kGoldTop), std::to_string(102000 - 20 * int(shots.size())));
    // Bullets in flight straight above the cannon, none before; the button turns from green to orange and back.
    EXPECT_GT(autoOn.Count(385, 140, 415, 380, Screenshot::Gold), 20) << "bullets above the cannon";
    EXPECT_LT(unlocked.Count(385, 140, 415, 380, Screenshot::Gold), 5);
    const uint32_t on = autoOn.At(550, 680), off = autoOff.At(550, 680);
    EXPECT_GT(Screenshot::R(on), Screenshot::G(on) + 40) << std::hex << on;
    EXPECT_GT(Screenshot::G(off), Screenshot::R(off) + 40) << std::hex << off;
    // The lottery dialog with its draw button; then the prize's coins fly down to the own
    // cannon, and are gone once they landed.
    EXPECT_GT(lottery.Count(580, 535, 700, 570, Screenshot::Coin), 500) << "the draw button";
    const int landed = prized.Count(kPathX0, kPathY0, kPathX1, kPathY1, Screenshot::Coin);
    EXPECT_GT(flying.load(), landed + kCoinsFlying) << "the prize's coins fly";
    // The mission notices, centred on (640, 365): a blue banner when it starts, a green one when it is done.
    // The banner carries its words, so part of it is not blue.
    EXPECT_GT(mission.Count(490, 340, 790, 390, blue), 4500) << "the start banner";
    EXPECT_LT(mission.Count(490, 340, 790, 390, green), 100);
    EXPECT_GT(missionEnd.Count(490, 340, 790, 390, green), 6000) << "the done banner";
    // As much of each banner left of the centre as right of it, and none of it out where its corner hangs.
    for (const auto& shown : {std::make_pair(&mission, +blue), std::make_pair(&missionEnd, +green)}) {
        const int left = shown.first->Count(400, 300, 640, 430, shown.second);
        const int right = shown.first->Count(640, 300, 880, 430, shown.second);
        EXPECT_GT(left, 8000);
        EXPECT_NEAR(left, right, (left + right) / 20) << "centred on the table";
        EXPECT_LT(shown.first->Count(880, 365, 1060, 475, shown.second), 100);
    }
    // The other player's line in a bubble above seat 1.
    EXPECT_GT(chatShot.Count(830, 530, 930, 590, Screenshot::White), 1500) << "the chat bubble";
}

// Straight above the own cannon, where nothing lies over the sea: a shot there flies at angle 0.
const int kSeaX = kCannonX, kSeaY = 400;
// Until the 20 x 20 pixels around a place are, on average, red (a dialog's
// close button is up) or not, for at most the given seconds. What swims by
// changes the sea's pixels at any time; this waits for the state itself.
Step UntilRedAround(int x, int y, bool red, int seconds)
{
    const std::string crop = "20x20+" + std::to_string(kLeft + x - 10) + "+" + std::to_string(kTop + y - 10);
    return {Bounded(std::string(red ? "red" : "no red") + " around " + std::to_string(x) + "," + std::to_string(y), seconds,
                    "{ r=$(import -window root -crop " + crop +
                        " +repage png:- | convert - -scale '1x1!' -format '%[fx:int(255*(r-b))]' info:); [ \"$r\" " +
                        (red ? "-gt" : "-lt") + " 40 ]; }",
                    5)};
}

// Over a slow link, a quick double click on the ready unlock panel asks for
// the level once. Then, the "you are here" flag still up, a click at the top
// edge of the seat's minus button steps the bet down: its request comes after
// any second unlock request would have.
TEST_F(TableScenario, ADoubleClickOnTheUnlockPanelAsksOnceAndTheMinusButtonStillSteps)
{
    Table table;
    table.options = "--patches 10 --delay 500";
    table.greeting = {"welcome 1001 3 0 0 2", "user 1001 3=2 128=10", "game scene 0", "game enter"};
    table.ready = {UntilLoggedInTurn("table: unlock panel in place", "table: unlock panel tucked away", 60)};
    PlayRun run;
    Play(table,
         {
             UntilLoggedAfter(ClickAt(kUnlockTabX, kUnlockY), "table: unlock panel in place", 60),
             {Point(kUnlockAreaX, kUnlockY).line + " click --repeat 2 --delay 80 1"},
             UntilLogged("request game sub=10 ", 60),
             Shot("flag.png"),
             ClickAt(327, 672), UntilLogged("request game sub=2 ", 60),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    // Unlock level 2, once, and one step down by the minus button. A machine
    // slow enough to take the second click after the unlock's answer has the
    // panel ask for the next level then, as it should, and the step comes
    // from there.
    EXPECT_EQ(run.GameRequests("0a000200"), std::vector<std::string>{"0a00" "0200"}) << run.log;
    const std::vector<std::string> steps = run.GameRequests("0200");
    ASSERT_EQ(steps.size(), 1u) << run.log;
    EXPECT_TRUE(steps[0] == "0200" "0100" || run.GameRequests("0a000300").size() == 1) << run.log;
    Screenshot flag(run.Path("flag.png"));
    ASSERT_TRUE(flag.Ok()) << IMG_GetError();
    EXPECT_GT(flag.Count(325, 392, 475, 436, Screenshot::Gold), 1000) << "the flag is up";
}

// A player shoots, then drags the window by its title strip out and back
// while the cannon cools down: the press is the strip's, and holds no fire.
// The next click on the sea is the next shot.
TEST_F(TableScenario, APressOnTheTitleStripHoldsNoFire)
{
    Table table;
    PlayRun run;
    const int grabX = 200, grabY = 12;  // the title strip, clear of its buttons
    Play(table,
         {
             // The shot and the press on the strip in one go: the press comes while the cannon cools down.
             {ClickAt(kSeaX, kSeaY).line + " mousemove " + std::to_string(kLeft + grabX) + " " +
              std::to_string(kTop + grabY) + " mousedown 1"},
             UntilLoggedTimes("request game sub=3 ", 1, 60), Aim(grabX + 300, grabY + 120),
             // Held on the strip for several cool-downs, then back and let go.
             Wait(0.6), Aim(grabX, grabY), {"xdotool mouseup 1"},
             ClickAt(kSeaX, kSeaY), UntilLoggedTimes("request game sub=3 ", 2, 60),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    EXPECT_EQ(run.GameRequests("0300"), (std::vector<std::string>{Fire(1), Fire(2)})) << run.log;
}

// The open fish book lies over the sea: clicks on its card, the boss's card,
// its title and its empty half are the book's, and fire nothing. Closed, the
// sea under it takes a click again.
TEST_F(TableScenario, ClicksOnTheOpenFishBookFireNothing)
{
    Table table;
    PlayRun run;
    // Its button on the right edge, its close button, and the book's title, in the view.
    const int openX = 1238, openY = 206, closeX = 934, closeY = 183;
    const int titleX = 580, titleY = 172, titleW = 120, titleH = 30;
    Play(table,
         {
             ClickAt(openX, openY), UntilRedAround(closeX, closeY, true, 60), Shot("open.png"),
             ClickAt(410, 357),  // a fish's card
             ClickAt(482, 269),  // the table's boss card
             ClickAt(640, 187),  // the title
             ClickAt(880, 237),  // the empty half
             ClickAt(closeX, closeY), UntilRedAround(closeX, closeY, false, 60), Shot("closed.png"),
             // The sea where the book was.
             ClickAt(640, 300), UntilLogged("request game sub=3 ", 60),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> shots = run.GameRequests("0300");
    ASSERT_EQ(shots.size(), 1u) << run.log;
    EXPECT_EQ(shots[0].substr(0, 12), Fire(1).substr(0, 12));
    EXPECT_NEAR(SentAngle(shots[0]), AngleToward(640, 300), 1) << shots[0];

    // The book's golden title while it is open, the sea once it is closed.
    Screenshot open(run.Path("open.png")), closed(run.Path("closed.png"));
    ASSERT_TRUE(open.Ok() && closed.Ok()) << IMG_GetError();
    EXPECT_GT(open.Count(titleX, titleY, titleX + titleW, titleY + titleH, Screenshot::Gold), 100) << "the book";
    EXPECT_LT(closed.Count(titleX, titleY, titleX + titleW, titleY + titleH, Screenshot::Gold), 10) << "closed";
}

// A text field of the table has the keyboard focus: what the player types is
// the field's, not the table's hot keys (Space fires, A switches automatic
// fire, Q W E R use skill items). Closed, Space fires again.
TEST_F(TableScenario, KeysTypedIntoAFocusedFieldOfTheTableAreTheFields)
{
    Table table;
    PlayRun run;
    // The bank's withdraw dialog, as the room server's answer to a right bank
    // password opens it (5000 in the bank), with its amount field focused.
    const std::string opened = "send 1 2 6500" "bd02" "00000000" "88130000";
    const int fieldX = 700, fieldY = 412, closeX = 854, closeY = 249;
    Play(table,
         {
             Lobby(opened), UntilRedAround(closeX, closeY, true, 60),
             // Into the field, as a player would, and type.
             ClickAt(fieldX, fieldY), {"xdotool windowfocus --sync \"$WIN\""}, Type("a pass qwer"),
             ClickAt(closeX, closeY), UntilRedAround(closeX, closeY, false, 60),
             Point(kSeaX, kSeaY), Key("space"), UntilLogged("request game sub=3 ", 60),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    EXPECT_EQ(run.GameRequests("0300"), std::vector<std::string>{Fire(1)}) << run.log;
    EXPECT_TRUE(run.GameRequests("0d00").empty()) << run.log;
}

// The table's idle time runs out: the exit warning counts down in the middle
// of the sea, and the player clicks there. The warning only tells: the click
// is a shot at once, and the shot puts the warning away.
TEST_F(TableScenario, AClickOnTheIdleWarningIsAShot)
{
    Table table;
    table.greeting = {"welcome 1001 3 0 0 2", "game scene 0 8000", "game enter"};
    PlayRun run;
    // The table's centre, on the warning; the warning's plain red, left of its seconds.
    const int centreX = 640, centreY = 367, warnX = 550, warnY = 400;
    Play(table,
         {
             UntilRedAround(warnX, warnY, true, 60), Shot("warning.png"),
             ClickAt(centreX, centreY), UntilLogged("request game sub=3 ", 60),
             UntilRedAround(warnX, warnY, false, 60), Shot("after.png"),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> shots = run.GameRequests("0300");
    ASSERT_EQ(shots.size(), 1u) << run.log;
    EXPECT_EQ(shots[0].substr(0, 12), Fire(1).substr(0, 12));
    EXPECT_NEAR(SentAngle(shots[0]), AngleToward(centreX, centreY), 1) << shots[0];

    Screenshot warning(run.Path("warning.png")), after(run.Path("after.png"));
    ASSERT_TRUE(warning.Ok() && after.Ok()) << IMG_GetError();
    // The warning's dark red, which nothing swimming has.
    auto darkRed = [](uint32_t c) {
        return Screenshot::R(c) > 60 && Screenshot::R(c) < 130 && Screenshot::G(c) < 50 && Screenshot::B(c) < 40;
    };
    EXPECT_GT(warning.Count(centreX - 60, centreY - 20, centreX + 60, centreY + 20, darkRed), 2000) << "the warning";
    EXPECT_LT(after.Count(centreX - 60, centreY - 20, centreX + 60, centreY + 20, darkRed), 100) << "put away";
}

// Alt and a digit send an emoticon to the table's chat, judged by whether
// Alt was held as the digit went down, whatever comes up first. Each row's
// keys in one xdotool run, at the table; a row that sends waits for its line,
// and the last row sends, so a line that should not come would stand before it.
TEST_F(TableScenario, AltAndADigitSendAnEmoticonByTheAltHeldAsTheDigitWentDown)
{
    struct Row {
        const char* name;
        const char* keys;  // xdotool's key moves
        const char* sent;  // the emoticon's line, or none
    };
    const std::vector<Row> rows = {
        {"Alt held throughout", "keydown alt keydown 3 keyup 3 keyup alt", "emoticon_2"},
        {"Alt let go before the digit", "keydown alt keydown 4 keyup alt keyup 4", "emoticon_3"},
        {"the digit down before Alt", "keydown 5 keydown alt keyup 5 keyup alt", nullptr},
        {"Alt and a digit again", "keydown alt keydown 6 keyup 6 keyup alt", "emoticon_5"},
    };
    Table table;
    PlayRun run;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        steps.push_back({"xdotool windowfocus --sync \"$WIN\" " + std::string(row.keys)});
        if (row.sent) {
            expected.push_back(std::string("text=") + row.sent);
            steps.push_back(UntilLoggedTimes("request chat ", int(expected.size()), 60));
        }
    }
    Play(table, steps, run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    std::vector<std::string> sent;
    std::istringstream in(run.log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("request chat ", 0) == 0)
            sent.push_back(line.substr(line.find("text=")));
    EXPECT_EQ(sent, expected) << run.log;
}

// A Space held at the table of a client too old for the server asks for the
// update; the box comes up without the keyboard (no window manager hands it
// over) and the Space is let go meanwhile, at the table. Once the player
// gives the box the keyboard, the next Space presses its first button: the
// key let go elsewhere is not held in the box. The table then takes a wheel
// step, and no box comes back.
TEST_F(TableScenario, ASpaceLetGoBeforeTheVersionBoxHasTheKeyboardPressesInIt)
{
    Table table;
    table.options = "--multiples 1:30:10";
    PlayRun run;
    Play(table,
         {
             BoxHelpers(), Lobby("game version 1"), UntilBox(true), AnswerBox(), UntilBox(false),
             {"xdotool windowfocus --sync \"$WIN\" keydown space"}, UntilBox(true), CountBoxes("up"),
             {"xdotool keyup space"},
             {"xdotool windowfocus --sync \"$(boxes | head -1)\" key space"}, UntilBox(false), CountBoxes("answered"),
             Click(4), UntilLogged("request game sub=2 ", 60), CountBoxes("after"),
             AnswerEveryBox(),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("up")), "1\n") << "the held Space's box";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("answered")), "0\n") << "the Space pressed in the box did not answer it";
    EXPECT_EQ(xvfbrun::ReadFile(run.Path("after")), "0\n") << "a box came back";
    EXPECT_EQ(run.GameRequests("0200"), std::vector<std::string>{"0200" "0200"}) << run.log;
    EXPECT_TRUE(run.GameRequests("0300").empty()) << run.log;
}

// The text of each chat line the client sent, as the stand-in logged it.
std::vector<std::string> ChatTexts(const std::string& log)
{
    std::vector<std::string> chat;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("request chat ", 0) == 0)
            chat.push_back(line.substr(line.find("text=")));
    return chat;
}

// Space held at the table fires; the player opens the chat window with a
// click meanwhile, and it takes the keyboard while Space is still down and
// repeating. The held Space is the table's: it types nothing into the chat
// line, and the line the player types then goes out as typed.
TEST_F(TableScenario, ASpaceHeldAtTheTableTypesNothingIntoTheChatWindow)
{
    TC_REQUIRE_TOOLS(HaveTool("openbox") && HaveTool("xprop"), "openbox or xprop is missing");
    Table table;
    table.windowManager = true;  // the chat window takes the keyboard as it opens, as on a desktop
    PlayRun run;
    Play(table,
         {
             BoxHelpers(), UntilFocused("$WIN"), {"xdotool keydown space"}, UntilLoggedTimes("request game sub=3 ", 1, 60),
             {"xdotool mousemove --window \"$WIN\" " + std::to_string(kChatButtonX) + " " +
              std::to_string(kChatButtonY) + " click 1"},
             UntilBox(true), UntilFocused("$(boxes | head -1)"),
             // Held past the X server's delay before it repeats, in the chat window.
             Wait(1.5), {"xdotool keyup space"},
             Type("hi"), {"xdotool key Return"}, UntilLogged("request chat ", 60),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> chat = ChatTexts(run.log);
    EXPECT_EQ(chat, std::vector<std::string>{"text=hi"}) << run.log;
    EXPECT_FALSE(run.GameRequests("0300").empty()) << "the held Space fired";
}

// A key that went down in the chat window and was let go at the table is the
// chat window's no more: held at the table later, as the chat window takes
// the keyboard, its repeats type nothing there.
TEST_F(TableScenario, AKeyLetGoAtTheTableIsNotTheChatWindowsWhenHeldAgain)
{
    TC_REQUIRE_TOOLS(HaveTool("openbox") && HaveTool("xprop"), "openbox or xprop is missing");
    Table table;
    table.windowManager = true;
    const Step chatButton{"xdotool mousemove --window \"$WIN\" " + std::to_string(kChatButtonX) + " " +
                          std::to_string(kChatButtonY) + " click 1"},
        chatEdit{"xdotool mousemove " + std::to_string(kChatEditX) + " " + std::to_string(kChatEditY) + " click 1"},
        tableClick{"xdotool mousemove --window \"$WIN\" 150 250 click 1"}, chatFocused = UntilFocused("$(boxes | head -1)");
    PlayRun run;
    Play(table,
         {
             BoxHelpers(), UntilFocused("$WIN"), chatButton, UntilBox(true), chatFocused,
             // Z goes down in the chat window and up at the table.
             {"xdotool keydown z"}, tableClick, UntilFocused("$WIN"), {"xdotool keyup z"},
             // The chat window sends the line it holds and goes.
             chatEdit, chatFocused, {"xdotool key Return"}, UntilLogged("request chat ", 60), UntilBox(false),
             // Z held at the table as the chat button opens the window, past the
             // X server's delay before it repeats.
             tableClick, UntilFocused("$WIN"), {"xdotool keydown z"}, chatButton, UntilBox(true), chatFocused,
             Wait(1.5), {"xdotool keyup z"},
             Type("hi"), {"xdotool key Return"}, UntilLogged("request chat ", 60, 2),
         },
         run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;
    const std::vector<std::string> chat = ChatTexts(run.log);
    ASSERT_EQ(chat.size(), 2u) << run.log;
    EXPECT_EQ(chat[0].rfind("text=z", 0), 0u) << chat[0];
    EXPECT_EQ(chat[1], "text=hi") << run.log;
}

} // namespace

namespace {

// The number after `key` in a log line.
int LoggedNumber(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
}

} // namespace

// A slow link (each frame held a second each way), the button held while
// the wheel steps the bet up and down, and after each step two scenes, the
// second within a round trip of the first: every bullet is charged at the
// bet it showed, the one the barrel's digits showed as it left.
TEST_F(TableScenario, OnASlowLinkEveryHeldShotIsChargedAtTheBetItShowedAcrossStepsAndScenes)
{
    const char kShot[] = "table: shot bullet=", kCharge[] = "charge bullet=";
    Table table;
    table.options = "--multiples 1:1000:10 --delay 1000";
    // Fish keep coming, so the held cannon's shots meet them and it never
    // waits for its bullets in the sea to thin out.
    table.greeting.push_back("game auto 300");
    // The panel slides in with the scene: the press waits for it, as a
    // press refused does not hold fire.
    table.ready = {UntilLogged("table: unlock panel in place", 60)};
    std::vector<Step> steps{Point(kCannonX, kCannonY - 250), {"xdotool mousedown 1"}, UntilMoreLogged(kShot, 3, 60)};
    // Up to 20, 30 and 40, then down to 30 and 20; each step's scene comes
    // before the server takes it.
    for (int button : {4, 4, 4, 5, 5}) {
        steps.push_back(Click(button));
        steps.push_back(Lobby("game scene 0"));
        steps.push_back(UntilMoreLogged(kShot, 2, 60));
        steps.push_back(Lobby("game scene 0"));
        steps.push_back(UntilMoreLogged(kShot, 8, 60));
    }
    steps.push_back({"xdotool mouseup 1"});
    steps.push_back({Bounded("every shot charged", 60,
                             "[ \"$(grep -cF '" + std::string(kCharge) + "' \"$DIR/log\")\" -ge \"$(grep -cF '" +
                                 kShot + "' \"$DIR/log\")\" ]")});
    PlayRun run;
    Play(table, steps, run);
    ASSERT_NE(run.log.find("first_frame:"), std::string::npos) << run.log;

    std::map<int, int> shown, barrel, charged;
    std::istringstream in(run.log);
    for (std::string line; std::getline(in, line);) {
        if (line.find(kShot) != std::string::npos) {
            const int bullet = LoggedNumber(line, kShot);
            shown[bullet] = LoggedNumber(line, " multiple=");
            barrel[bullet] = LoggedNumber(line, " barrel=");
        } else if (line.find(kCharge) != std::string::npos) {
            charged[LoggedNumber(line, kCharge)] = LoggedNumber(line, " multiple=");
        }
    }
    EXPECT_GE(shown.size(), 3u + 5 * 10) << run.log;
    std::set<int> bets;
    int wrong = 0;
    for (const auto& [bullet, multiple] : shown) {
        bets.insert(multiple);
        const auto c = charged.find(bullet);
        const int paid = c == charged.end() ? -1 : c->second;
        if (paid != multiple || barrel[bullet] != multiple) {
            ++wrong;
            ADD_FAILURE() << "bullet " << bullet << ": x" << multiple << " shown, barrel x" << barrel[bullet]
                          << ", charged x" << paid;
        }
    }
    EXPECT_EQ(wrong, 0) << run.log;
    EXPECT_EQ(charged.size(), shown.size()) << "every shot is charged once";
    EXPECT_EQ(bets, (std::set<int>{10, 20, 30, 40})) << "the held shots followed the steps";
}
