#pragma once
// Drives the stock components through the manager, the way a window would,
// and compares what they did with a table.
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace stock_test {

using namespace clan;

using Input = std::vector<InputEvent>;

inline InputEvent pointer(InputEvent::Type type, Point pos, int id = mouse_left) {
    InputEvent e;
    e.type = type;
    e.device = InputEvent::pointer;
    e.id = id;
    e.mouse_pos = pos;
    return e;
}
inline Input press(Point p) { return {pointer(InputEvent::pressed, p)}; }
inline Input release(Point p) { return {pointer(InputEvent::released, p)}; }
inline Input move(Point p) { return {pointer(InputEvent::pointer_moved, p)}; }
inline Input click(Point p) { return {pointer(InputEvent::pressed, p), pointer(InputEvent::released, p)}; }
// As the window gives it: a press, then the double click.
inline Input double_click(Point p) {
    return {pointer(InputEvent::pressed, p), pointer(InputEvent::released, p), pointer(InputEvent::pressed, p),
            pointer(InputEvent::doubleclick, p), pointer(InputEvent::released, p)};
}
inline Input wheel(Point p, bool up) { return {pointer(InputEvent::pressed, p, up ? mouse_wheel_up : mouse_wheel_down)}; }
inline Input key(int id, bool shift = false, bool ctrl = false, bool alt = false) {
    InputEvent e;
    e.type = InputEvent::pressed;
    e.device = InputEvent::keyboard;
    e.id = id;
    e.shift = shift;
    e.ctrl = ctrl;
    e.alt = alt;
    InputEvent up = e;
    up.type = InputEvent::released;
    return {e, up};
}
inline Input type_text(const std::string& text) {
    InputEvent e;
    e.type = InputEvent::pressed;
    e.device = InputEvent::keyboard;
    e.str = text;
    return {e};
}
inline Input operator+(Input a, const Input& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of a component's table: input, then the state it leaves and the
// signals it fired (each handler appends "name(args) ").
struct Step {
    std::string what;
    std::function<Input()> input; // built when the step runs: parts move
    std::string state;
    std::string signals;
};

struct StockFixture : ::testing::Test {
    RecordingCanvas canvas{Size(640, 480)};
    GUIManager manager{canvas};
    GUIComponent* root = new GUIComponent(&manager, Rect(0, 0, 640, 480), "root");
    std::string log;
    ~StockFixture() override { delete root; }

    void deliver(const Input& input) {
        for (const InputEvent& e : input) manager.deliver_input(e);
    }
    // Runs the steps in order; describe tells the component's state.
    void run(const std::vector<Step>& steps, const std::function<std::string()>& describe) {
        for (const Step& s : steps) {
            log.clear();
            if (s.input) deliver(s.input());
            EXPECT_EQ(describe(), s.state) << s.what;
            EXPECT_EQ(log, s.signals) << s.what;
        }
    }
    // A handler that logs its name and arguments.
    template <typename... Args>
    std::function<void(Args...)> logger(const std::string& name) {
        return [this, name](Args... args) {
            log += name;
            if constexpr (sizeof...(Args) > 0) {
                log += "(";
                std::string sep;
                ((log += sep + std::to_string(args), sep = ","), ...);
                log += ")";
            }
            log += " ";
        };
    }
    // Window position of a point of a component.
    static Point at(const GUIComponent* c, Point p) { return c->component_to_window_coords(p); }
    static Point at(const GUIComponent* c, const Rect& part) { return c->component_to_window_coords(part.get_center()); }
};

} // namespace stock_test
