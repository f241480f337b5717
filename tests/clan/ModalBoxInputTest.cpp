// Input queued around a modal box, as the GUI manager takes it from SDL's
// queue once the box closed: what was made while the box was up is dropped,
// nothing else. A root component stands for the table: a left press or a
// Space press asks the question again, as a client that is too old does, and
// a left press holds the mouse until its release.
#include "clan/DisplayWindow.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/SetupDisplay.h"
#include "platform/MessageBox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace clan;

namespace {

// One input to push into SDL's queue; what and the x, y pair are read only by the kinds that need
// them.
struct Ev {
    enum Kind { down, up, key_down, key_repeat, key_up, text, motion, wheel, resize } kind;
    int what = 0;  // the button, the key, the wheel's direction
    int x = 0, y = 0;
    const char* typed = "";
};
// Button events carry no position of their own here; Push places every press and release at (100,
// 100).
const Ev kDownLeft{Ev::down, SDL_BUTTON_LEFT};
const Ev kUpLeft{Ev::up, SDL_BUTTON_LEFT};
Ev KeyDown(SDL_Keycode k) { return {Ev::key_down, int(k)}; }
Ev KeyRepeat(SDL_Keycode k) { return {Ev::key_repeat, int(k)}; }
Ev KeyUp(SDL_Keycode k) { return {Ev::key_up, int(k)}; }
Ev Text(const char* typed) { return {Ev::text, 0, 0, 0, typed}; }
Ev Motion(int x, int y) { return {Ev::motion, 0, x, y}; }
Ev Wheel(int step) { return {Ev::wheel, step}; }
// The window changes size: SDL keeps only the last of its pending size events.
Ev Resize(int side) { return {Ev::resize, side}; }

// Turns one Ev into an SDL event on the given window's queue. A resize is applied to the window
// instead of pushed, so SDL makes its own size events and merges pending ones as a real resize
// would.
void Push(const Ev& e, uint32_t window) {
    if (e.kind == Ev::resize) {
        SDL_SetWindowSize(SDL_GetWindowFromID(window), e.what, e.what);
        return;
    }
    SDL_Event ev;
    // Zeroing first leaves every field a case does not set at zero, including the end of the text
    // buffer.
    std::memset(&ev, 0, sizeof ev);
    switch (e.kind) {
    case Ev::down:
    case Ev::up:
        ev.type = e.kind == Ev::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = window;
        ev.button.button = uint8_t(e.what);
        ev.button.state = e.kind == Ev::down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        // (100, 100) lies inside the 200 x 200 table, so every click reaches it.
        ev.button.x = 100;
        ev.button.y = 100;
        break;
    case Ev::key_down:
    case Ev::key_repeat:
    case Ev::key_up:
        ev.type = e.kind == Ev::key_up ? SDL_KEYUP : SDL_KEYDOWN;
        ev.key.windowID = window;
        ev.key.state = e.kind == Ev::key_up ? SDL_RELEASED : SDL_PRESSED;
        // A repeat is a key-down with the repeat flag set, which later shows as a repeat count
        // above zero.
        ev.key.repeat = e.kind == Ev::key_repeat;
        ev.key.keysym.sym = SDL_Keycode(e.what);
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(e.what));
        break;
    case Ev::text:
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = window;
        // Copying at most size minus one bytes keeps the last byte zero from the memset, so the
        // text stays terminated even if cut short.
        std::strncpy(ev.text.text, e.typed, sizeof ev.text.text - 1);
        break;
    case Ev::motion:
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = window;
        ev.motion.x = e.x;
        ev.motion.y = e.y;
        break;
    case Ev::wheel:
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.windowID = window;
        ev.wheel.y = e.what;
        break;
    // Resize has already returned above; the case only keeps the switch over every kind.
    case Ev::resize: break;
    }
    // On failure the assertion returns from Push and fails the test, with SDL's error message.
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

// Names a delivered event in the form the delivered column of a row uses, e.g. "press left",
// "repeat W" or "text a".
std::string Name(const InputEvent& e) {
    if (e.device == InputEvent::pointer) {
        if (e.type == InputEvent::pointer_moved)
            return "move " + std::to_string(e.mouse_pos.x) + "," + std::to_string(e.mouse_pos.y);
        if (e.id == mouse_wheel_up || e.id == mouse_wheel_down) return e.id == mouse_wheel_up ? "wheel up" : "wheel down";
        return std::string(e.type == InputEvent::released ? "release" : "press") + " left";
    }
    if (!e.str.empty()) return "text " + e.str;
    // Keys other than Space and Enter are named by their id read as one character, which the rows
    // spell as "A" and "W".
    std::string key = e.id == keycode_space ? "space" : e.id == keycode_enter ? "enter" : std::string(1, char(e.id));
    if (e.type == InputEvent::released) return "release " + key;
    // A key-down with a repeat count above zero is a held key's repeat, not a new press.
    return (e.repeat_count > 0 ? "repeat " : "press ") + key;
}

// One scenario, named by where each batch of input is queued relative to the first box.
struct Case {
    const char* name;
    bool box_between_frames;       // the box opens from elsewhere (a server message), not from input
    std::vector<Ev> before;        // queued before the first box opened
    std::vector<Ev> under_box;     // the player's input while the first box is up
    std::vector<Ev> after_box;     // queued right after it closed, before the queue is read on
    std::vector<Ev> after;         // in a later frame
    // The names of the events the table should get, in order, across both frames.
    std::vector<std::string> delivered;
    // How many boxes open in all: one per left press or fresh Space press delivered, plus one if
    // box_between_frames.
    int boxes;
};

// First row traced: the press is delivered and asks, the box pushes a release and three clicks,
// and only the release of the asking click follows it, so one box opens.
const Case kCases[] = {
    {"clicks under the box are dropped, the release of the click that asked is not", false,
     {kDownLeft},
     {kUpLeft, kDownLeft, kUpLeft, kDownLeft, kUpLeft, kDownLeft, kUpLeft},
     {},
     {},
     {"press left", "release left"},
     1},
    {"a press held past the box loses its later release; a press after the box asks again", false,
     {kDownLeft},
     {kUpLeft, kDownLeft},
     {},
     {kUpLeft, kDownLeft, kUpLeft},
     {"press left", "release left", "press left", "release left"},
     2},
    {"Space under the box is dropped; the release of the Space that asked is not", false,
     {KeyDown(SDLK_SPACE)},
     {KeyRepeat(SDLK_SPACE), KeyUp(SDLK_SPACE), KeyDown(SDLK_SPACE), KeyUp(SDLK_SPACE)},
     {},
     {},
     {"press space", "release space"},
     1},
    {"a press after the box is taken whole though its twin under the box never let go", false,
     {kDownLeft},
     {kUpLeft, kDownLeft, KeyDown(SDLK_a)},
     {},
     {KeyDown(SDLK_a), KeyUp(SDLK_a), kDownLeft, kUpLeft},
     {"press left", "release left", "press A", "release A", "press left", "release left"},
     2},
    {"a key held from before the box repeats after it, not under it", false,
     {KeyDown(SDLK_w), kDownLeft},
     {KeyRepeat(SDLK_w)},
     {},
     {KeyRepeat(SDLK_w), KeyUp(SDLK_w), kUpLeft},
     {"press W", "press left", "repeat W", "release W", "release left"},
     1},
    {"keys pressed under the box, their text, repeats and late releases are dropped", false,
     {kDownLeft},
     {KeyDown(SDLK_a), Text("a"), KeyUp(SDLK_a), KeyDown(SDLK_RETURN), KeyDown(SDLK_q), Text("q")},
     {},
     {KeyUp(SDLK_RETURN), KeyRepeat(SDLK_q), Text("q"), KeyUp(SDLK_q), KeyDown(SDLK_a), Text("a"), KeyUp(SDLK_a),
      kUpLeft},
     {"press left", "press A", "text a", "release A", "release left"},
     1},
    {"pointer motion under the box is kept, the wheel is not", false,
     {kDownLeft},
     {Motion(30, 40), Wheel(1), kUpLeft},
     {},
     {Wheel(-1)},
     {"press left", "move 30,40", "release left", "wheel down"},
     1},
    {"a box that opened between frames drops what came under it", true,
     {},
     {kDownLeft, kUpLeft, KeyDown(SDLK_SPACE), KeyUp(SDLK_SPACE)},
     {},
     {kDownLeft, kUpLeft},
     {"press left", "release left"},
     2},
    // The rows a count of what is queued when the box closes gets wrong.
    {"a click queued behind the one that asked, before the box opened, is taken and asks again", false,
     {kDownLeft, kUpLeft, kDownLeft, kUpLeft},
     {},
     {},
     {},
     {"press left", "release left", "press left", "release left"},
     2},
    {"a click after the box is taken though a window event from under the box was merged into a later one", true,
     {},
     {kDownLeft, kUpLeft, Resize(210)},
     {kDownLeft, kUpLeft, Resize(220)},
     {},
     {"press left", "release left"},
     2},
    {"a key pressed before the box and let go under it is taken with its release", true,
     {KeyDown(SDLK_w)},
     {KeyUp(SDLK_w)},
     {},
     {},
     {"press W", "release W"},
     1},
    {"repeats queued before the box opened are taken, those under it are not", false,
     {KeyDown(SDLK_w), KeyRepeat(SDLK_w), kDownLeft, KeyRepeat(SDLK_w)},
     {KeyRepeat(SDLK_w), KeyUp(SDLK_w), kUpLeft},
     {},
     {},
     {"press W", "repeat W", "press left", "repeat W", "release W", "release left"},
     1},
    {"the text of the Space that asked is taken; a Space after the box asks again", false,
     {KeyDown(SDLK_SPACE), Text(" "), KeyUp(SDLK_SPACE)},
     {},
     {KeyDown(SDLK_SPACE), Text(" "), KeyUp(SDLK_SPACE)},
     {},
     {"press space", "text  ", "release space", "press space", "text  ", "release space"},
     2},
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ModalBoxInputTest : public ::testing::TestWithParam<Case> {};

TEST_P(ModalBoxInputTest, InputQueuedUnderTheBoxIsDroppedWhenItCloses) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    // The dummy video driver lets the window and its queue exist without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetupDisplay setup;
    DisplayWindowDescription desc;
    desc.size = Size(200, 200);
    desc.swap_interval = 0;
    DisplayWindow window(desc);
    GUIManager manager(window, std::string());
    GUIComponent table(&manager, Rect(0, 0, 200, 200), "table");
    // Drops whatever opening the window queued, so only what the case pushes is delivered.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const uint32_t id = window.get_id();

    int boxes = 0;
    // Stands in for the real box: the first one pushes the under_box events while it is up, then
    // answers as the default would. The previous answerer is kept and put back once both frames
    // are done.
    const platform::MessageBoxAnswerer before = platform::SetMessageBoxAnswerer(
        [&](const std::string&, const std::string&, platform::MessageBoxButtons buttons) {
            if (boxes++ == 0)
                for (const Ev& e : c.under_box) Push(e, id);
            return platform::DefaultMessageBoxAnswer(buttons);
        });
    // The first box's own: pushed once it closed, before anything reads the queue.
    const auto ask = [&] {
        const int before_it = boxes;
        platform::ShowMessageBox("too old", std::string(), platform::MessageBoxButtons::yes_no);
        if (before_it == 0)
            for (const Ev& e : c.after_box) Push(e, id);
    };
    std::vector<std::string> delivered;
    manager.func_filter_message().set([&](GUIMessage& msg) {
        if (msg.type != GUIMessage::input) return false;
        const InputEvent& e = msg.input_event;
        delivered.push_back(Name(e));
        const bool asks = e.type == InputEvent::pressed &&
                          ((e.device == InputEvent::pointer && e.id == mouse_left) ||
                           (e.id == keycode_space && e.repeat_count == 0));
        if (asks) ask();
        // Left press takes the capture and left release gives it up, so a dropped release leaves
        // the mouse held, which the last check catches.
        if (e.device == InputEvent::pointer && e.id == mouse_left && e.type != InputEvent::pointer_moved)
            table.capture_mouse(e.type == InputEvent::pressed);
        return false;
    });

    for (const Ev& e : c.before) Push(e, id);
    // Opens the box before any input is read, as a server message would, so all of under_box
    // arrives with no asking input behind it.
    if (c.box_between_frames) ask();
    // The first frame reads everything queued so far, including what the boxes pushed; the second
    // reads only the after events.
    manager.process_messages(0);
    for (const Ev& e : c.after) Push(e, id);
    manager.process_messages(0);
    platform::SetMessageBoxAnswerer(before);

    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(manager.get_capture_component(), nullptr) << "the mouse is still held";
}

INSTANTIATE_TEST_SUITE_P(Cases, ModalBoxInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

} // namespace

namespace {

// Two windows' GUI managers, ended in either order: the one left still drops
// what came under a box, and once both are gone a box reaches neither (ASan
// tells a box that reaches an ended one).
class TwoManagersTest : public ::testing::TestWithParam<bool> {};

TEST_P(TwoManagersTest, EndingOneLeavesTheOtherWatchingAndABoxAfterBothReachesNeither) {
    const bool first_ends_first = GetParam();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetupDisplay setup;
    DisplayWindowDescription desc;
    desc.size = Size(200, 200);
    desc.swap_interval = 0;
    DisplayWindow first_window(desc), second_window(desc);
    auto first = std::make_unique<GUIManager>(first_window, std::string());
    auto second = std::make_unique<GUIManager>(second_window, std::string());
    (first_ends_first ? first : second).reset();
    // Whichever manager was not reset is the one left, and its window is the one the boxes push
    // into.
    GUIManager& left = first ? *first : *second;
    DisplayWindow& left_window = first ? first_window : second_window;
    GUIComponent table(&left, Rect(0, 0, 200, 200), "table");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    const platform::MessageBoxAnswerer before = platform::SetMessageBoxAnswerer(
        [&](const std::string&, const std::string&, platform::MessageBoxButtons buttons) {
            // Each box pushes a whole click into the remaining window's queue, as a player
            // clicking under it would.
            Push(kDownLeft, left_window.get_id());
            Push(kUpLeft, left_window.get_id());
            return platform::DefaultMessageBoxAnswer(buttons);
        });
    int presses = 0;
    left.func_filter_message().set([&](GUIMessage& msg) {
        presses += msg.type == GUIMessage::input && msg.input_event.type == InputEvent::pressed;
        return false;
    });
    platform::ShowMessageBox("too old", std::string(), platform::MessageBoxButtons::yes_no);
    left.process_messages(0);
    // Zero presses means the remaining manager still drops what came under a box although the
    // other manager was ended.
    EXPECT_EQ(presses, 0) << "the click under the box reached the table";

    first.reset();
    second.reset();
    // With both managers gone this box must reach neither.
    platform::ShowMessageBox("too old", std::string(), platform::MessageBoxButtons::yes_no);
    platform::SetMessageBoxAnswerer(before);
    // The click the last box pushed is never read; flushing keeps it out of later tests in the
    // process.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoManagersTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FirstEndsFirst") : std::string("SecondEndsFirst");
                         });

} // namespace
