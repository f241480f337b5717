/*
 * Table-driven tests for the stock components: radio buttons, progress bar, scroll bar, spin, tool
 * bar and status bar. Each test builds one component on a 640x480 root and wires its signals to
 * logger handlers that append to the fixture's log. It then passes a list of steps to run. Run
 * clears the log, builds and delivers each step's input, and compares a describe string and the
 * log against the row. Some tests then render and inspect the draw records or query geometry
 * directly.
 */
#include "clan/LineEdit.h"
#include "clan/ProgressBar.h"
#include "clan/RadioButton.h"
#include "clan/ScrollBar.h"
#include "clan/Spin.h"
#include "clan/StatusBar.h"
#include "clan/ToolBar.h"

#include "StockTestSupport.h"

using namespace clan;
using namespace stock_test;

namespace {

struct Stock : StockFixture {
    // The focused component's id, or "-" when nothing has focus, for the describe strings.
    std::string focus() const {
        GUIComponent* f = manager.get_focus_component();
        return f ? f->get_id() : std::string("-");
    }
};

TEST_F(Stock, RadioButtonGroups) {
    std::vector<RadioButton*> g;
    for (const char* id : {"a", "b", "c"}) {
        auto* r = new RadioButton(root);
        r->set_id(id);
        r->set_group_name("g");
        r->set_text(id);
        // Stacks the three buttons 30 pixels apart: y 10-30, 40-60 and 70-90.
        r->set_geometry(Rect(10, 10 + 30 * int(g.size()), 110, 30 + 30 * int(g.size())));
        r->func_selected().set(logger<>(std::string("selected:") + id));
        r->func_unselected().set(logger<>(std::string("unselected:") + id));
        r->func_group_selection_changed().set(logger<>(std::string("changed:") + id));
        g.push_back(r);
    }
    auto* d = new RadioButton(root); // another group of the same parent
    d->set_id("d");
    d->set_group_name("other");
    d->set_geometry(Rect(10, 100, 110, 120));
    d->func_selected().set(logger<>("selected:d"));
    // Selected in code before the table runs, so the start row expects no signals.
    g[0]->set_selected(true);
    RadioButton* a = g[0];
    RadioButton* b = g[1];
    RadioButton* c = g[2];

    // Any change of selection in group "g" fires the group signal on every member, in creation
    // order.
    const std::string all_changed = "changed:a changed:b changed:c ";
    // Each row's describe string is: the selected member of "g", whether d is selected as 0 or 1,
    // and the focus id. The "press on c" row shows that a press alone moves focus without
    // selecting anything.
    const std::vector<Step> steps = {
        {"start: chosen in code, nothing fired", nullptr, "a d:0 focus:-", ""},
        {"click b", [&] { return click(at(b, {5, 10})); }, "b d:0 focus:b", "unselected:a selected:b " + all_changed},
        {"click the chosen one again", [&] { return click(at(b, {5, 10})); }, "b d:0 focus:b", ""},
        {"press on c, release outside", [&] { return press(at(c, {5, 10})) + release({500, 400}); }, "b d:0 focus:c", ""},
        {"Down from c wraps to a", [&] { return key(keycode_down); }, "a d:0 focus:a", "unselected:b selected:a " + all_changed},
        {"Up skips the disabled c",
         [&] {
             c->set_enabled(false);
             return key(keycode_up);
         },
         "b d:0 focus:b", "unselected:a selected:b " + all_changed},
        {"Space on d leaves the other group alone",
         [&] {
             d->set_focus();
             return key(keycode_space);
         },
         "b d:1 focus:d", "selected:d "},
        {"chosen in code: clears the group, fires nothing",
         [&] {
             c->set_selected(true);
             return Input();
         },
         "c d:1 focus:d", ""},
        {"a disabled button ignores clicks", [&] { return click(at(c, {5, 10})) + click(at(a, {5, 10})); }, "a d:1 focus:a",
         "unselected:c selected:a " + all_changed},
    };
    // Reads the group through a, so it holds whichever member is chosen.
    run(steps, [&] {
        RadioButton* chosen = a->get_selected_in_group();
        return (chosen ? chosen->get_id() : std::string("-")) + " d:" + std::to_string(d->is_selected()) +
               " focus:" + focus();
    });
    // d shares the parent but not the group name, so the group is just a, b and c.
    EXPECT_EQ(a->get_group(), (std::vector<RadioButton*>{a, b, c}));
    EXPECT_EQ(RadioButton::get_named_item(root, "d"), d);
}

TEST_F(Stock, ProgressBarClampsAndFills) {
    auto* bar = new ProgressBar(root);
    bar->set_geometry(Rect(0, 0, 102, 20)); // 100 pixels inside the border
    // Fill is (position - min) / (max - min) of the 100 inner pixels. For example, 30 of 0..200
    // gives 15, and 0 in -100..100 gives 50. A range of max below min becomes 50..50 with fill 0.
    const std::vector<Step> steps = {
        {"start", nullptr, "0..100 at 0 fill 0", ""},
        {"position", [&] { bar->set_position(30); return Input(); }, "0..100 at 30 fill 30", ""},
        {"wider range", [&] { bar->set_range(0, 200); return Input(); }, "0..200 at 30 fill 15", ""},
        {"step", [&] { bar->set_step_size(50); bar->step_position(); return Input(); }, "0..200 at 80 fill 40", ""},
        {"steps stop at the end", [&] { for (int i = 0; i < 5; ++i) bar->step_position(); return Input(); },
         "0..200 at 200 fill 100", ""},
        {"max below min", [&] { bar->set_range(50, 10); return Input(); }, "50..50 at 50 fill 0", ""},
        {"negative range", [&] { bar->set_range(-100, 100); bar->set_position(0); return Input(); },
         "-100..100 at 0 fill 50", ""},
        {"clicks change nothing", [&] { return click({50, 10}) + key(keycode_right); }, "-100..100 at 0 fill 50", ""},
    };
    run(steps, [&] {
        return std::to_string(bar->get_min()) + ".." + std::to_string(bar->get_max()) + " at " +
               std::to_string(bar->get_position()) + " fill " + std::to_string(bar->get_fill_width());
    });
    manager.render();
    bool drawn = false;
    for (const DrawRecord& r : canvas.records_of_kind(DrawRecord::fill))
        drawn = drawn || r.dest == Rectf(1, 1, 51, 19);
    EXPECT_TRUE(drawn) << "the filled half";
}

TEST_F(Stock, ScrollBarStepsPagesAndDrags) {
    auto* bar = new ScrollBar(root);
    bar->set_geometry(Rect(300, 0, 320, 200)); // buttons 20 high, track 160
    bar->set_ranges(0, 100, 1, 10);
    bar->func_scroll().set(logger<>("scroll"));
    // The thumb is 160 * 10 / 110 = 14 pixels long; 146 pixels of travel.
    const std::vector<Step> steps = {
        {"increment button", [&] { return click(at(bar, bar->get_increment_button())); }, "1 thumb 21", "scroll "},
        {"decrement button", [&] { return click(at(bar, bar->get_decrement_button())); }, "0 thumb 20", "scroll "},
        {"nothing below min", [&] { return click(at(bar, bar->get_decrement_button())); }, "0 thumb 20", ""},
        {"track below the thumb", [&] { return click(at(bar, {10, 150})); }, "10 thumb 34", "scroll "},
        {"track above the thumb", [&] { return click(at(bar, {10, 25})); }, "0 thumb 20", "scroll "},
        {"End", [&] { return key(keycode_end); }, "100 thumb 166", "scroll "},
        {"Page Up", [&] { return key(keycode_prior); }, "90 thumb 151", "scroll "},
        {"Up", [&] { return key(keycode_up); }, "89 thumb 149", "scroll "},
        {"wheel down", [&] { return wheel(at(bar, {10, 100}), false); }, "90 thumb 151", "scroll "},
        {"Home", [&] { return key(keycode_home); }, "0 thumb 20", "scroll "},
        {"drag the thumb half way",
         [&] { return press(at(bar, {10, 27})) + move(at(bar, {10, 27 + 73})) + release(at(bar, {10, 100})); },
         "50 thumb 93", "scroll "},
        {"drag beyond the end", [&] { return press(at(bar, {10, 100})) + move({310, 900}) + release({310, 900}); },
         "100 thumb 166", "scroll "},
        {"released: moves do nothing", [&] { return move(at(bar, {10, 30})); }, "100 thumb 166", ""},
    };
    // Thumb top is 20 + position * 146 / 100 with the fraction dropped. So 1 gives 21, 10 gives
    // 34, 89 gives 149 and 50 gives 93. A drag of 73 pixels is half of 146, so it moves the
    // position by 50.
    run(steps, [&] { return std::to_string(bar->get_position()) + " thumb " + std::to_string(bar->get_thumb().top); });
    // Dragging past the end and releasing outside the bar still ends the capture.
    EXPECT_EQ(manager.get_capture_component(), nullptr);

    bar->set_horizontal();
    bar->set_geometry(Rect(300, 0, 500, 20));
    // Horizontal, the increment button is the last 20 pixels of the 200-wide bar.
    EXPECT_EQ(bar->get_increment_button(), Rect(180, 0, 200, 20));
    deliver(click(at(bar, bar->get_decrement_button())) + key(keycode_left));
    // The decrement button takes 100 to 99 and Left takes it to 98.
    EXPECT_EQ(bar->get_position(), 98);
    bar->set_ranges(10, 5, 1, 10);
    EXPECT_EQ(bar->get_max(), 10);
    // A maximum below the minimum is raised to it, and the position follows to 10.
    EXPECT_EQ(bar->get_position(), 10);
}

TEST_F(Stock, SpinButtonsKeysAndWheel) {
    auto* spin = new Spin(root);
    spin->set_geometry(Rect(400, 0, 480, 24));
    spin->set_ranges(0, 10);
    spin->set_step_size(3);
    spin->set_value(5);
    spin->func_value_changed().set(logger<>("changed"));
    // Steps of 3 within 0..10 starting at 5, so 8 + 3 clamps to 10. Page Up is ten steps, so 4 +
    // 30 clamps to 10.
    const std::vector<Step> steps = {
        {"up button", [&] { return click(at(spin, spin->get_up_button())); }, "8", "changed "},
        {"up again stops at max", [&] { return click(at(spin, spin->get_up_button())); }, "10", "changed "},
        {"at max: nothing", [&] { return click(at(spin, spin->get_up_button())); }, "10", ""},
        {"down button", [&] { return click(at(spin, spin->get_down_button())); }, "7", "changed "},
        {"Down key", [&] { return key(keycode_down); }, "4", "changed "},
        {"Page Up: ten steps", [&] { return key(keycode_prior); }, "10", "changed "},
        {"Home", [&] { return key(keycode_home); }, "0", "changed "},
        {"wheel up", [&] { return wheel(at(spin, {20, 12}), true); }, "3", "changed "},
        {"End", [&] { return key(keycode_end); }, "10", "changed "},
        {"a click on the number", [&] { return click(at(spin, {20, 12})); }, "10", ""},
        {"set in code", [&] { spin->set_value(-4); return Input(); }, "0", ""},
    };
    // The last row shows set_value clamping -4 to 0 without firing value_changed.
    run(steps, [&] { return std::to_string(spin->get_value()); });

    canvas.clear_records();
    manager.render();
    const auto texts = canvas.records_of_kind(DrawRecord::text_run);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "0");
    // The number ends left of the buttons, which take the rightmost 16 of the spin's 80 pixels.
    EXPECT_LE(texts[0].dest.right, 400 + 80 - 16); // left of the buttons
}

TEST_F(Stock, ToolBarClicksWithoutTakingTheFocus) {
    auto* edit = new LineEdit(root);
    edit->set_id("edit");
    edit->set_geometry(Rect(0, 100, 100, 120));
    edit->set_focus();
    auto* bar = new ToolBar(root);
    bar->set_geometry(Rect(0, 200, 640, 230));
    bar->add_item("Open");
    bar->add_item("Save");
    bar->add_item("Quit");
    bar->set_item_enabled(1, false);
    bar->func_item_clicked().set(logger<int>("clicked"));
    // Window point at the centre of item i.
    auto item = [&](int i) { return at(bar, bar->get_item_rect(i)); };
    const std::vector<Step> steps = {
        {"click Open", [&] { return click(item(0)); }, "3 focus:edit", "clicked(0) "},
        {"a disabled item", [&] { return click(item(1)); }, "3 focus:edit", ""},
        {"press on Open, release on Quit", [&] { return press(item(0)) + release(item(2)); }, "3 focus:edit", ""},
        {"click Quit", [&] { return click(item(2)); }, "3 focus:edit", "clicked(2) "},
        {"right of the items", [&] { return click(at(bar, {630, 15})); }, "3 focus:edit", ""},
        {"removing out of range", [&] { bar->remove_item(3); bar->remove_item(-1); return Input(); }, "3 focus:edit", ""},
        {"Quit moves up after a removal", [&] { bar->remove_item(1); return click(item(1)); }, "2 focus:edit",
         "clicked(1) "},
    };
    // Focus stays on the edit through every row, so the tool bar never takes focus.
    run(steps, [&] { return std::to_string(bar->get_item_count()) + " focus:" + focus(); });
    EXPECT_EQ(bar->get_item_text(1), "Quit");
    EXPECT_EQ(bar->get_item_rect(1).left, bar->get_item_rect(0).right);
    // Item rectangles are adjacent, and an index past the two remaining items gives an empty
    // rectangle.
    EXPECT_EQ(bar->get_item_rect(2), Rect());
}

TEST_F(Stock, StatusBarParts) {
    auto* bar = new StatusBar(root);
    bar->set_geometry(Rect(0, 450, 640, 480));
    bar->set_status_text("Ready");
    // Parts are laid out from the right edge inwards. A, of width 80, is at 560-640 and B, of
    // width 100, is at 460-560, so x 600 hits part 0 and x 470 hits part 1.
    bar->add_part(80, "A");
    bar->add_part(100, "B");
    bar->func_part_clicked().set(logger<int>("part"));
    const std::vector<Step> steps = {
        {"rightmost part", [&] { return click(at(bar, {600, 15})); }, "A|B", "part(0) "},
        {"next part inwards", [&] { return click(at(bar, {470, 15})); }, "A|B", "part(1) "},
        {"the status text", [&] { return click(at(bar, {20, 15})); }, "A|B", ""},
        {"out of range does nothing",
         [&] {
             bar->set_part_text(2, "x");
             bar->remove_part(-1);
             return Input();
         },
         "A|B", ""},
        {"a removed part", [&] { bar->remove_part(0); return click(at(bar, {600, 15})); }, "B", "part(0) "},
    };
    // Joins the part texts in index order, separated by "|".
    run(steps, [&] {
        std::string parts;
        for (int i = 0; i < bar->get_part_count(); ++i) parts += (i ? "|" : "") + bar->get_part_text(i);
        return parts;
    });
    // Part rectangles are in the bar's own coordinates. After A is removed, B is part 0 and spans
    // the rightmost 100 pixels.
    EXPECT_EQ(bar->get_part_rect(0), Rect(540, 0, 640, 30));
    canvas.clear_records();
    manager.render();
    std::vector<std::string> texts;
    for (const DrawRecord& r : canvas.records_of_kind(DrawRecord::text_run)) texts.push_back(r.text);
    // Parts are drawn before the status text.
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "Ready"}));
}

} // namespace
