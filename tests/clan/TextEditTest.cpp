/*
 * Drives a three-line TextEdit with keys, typed text, clicks, drags and the wheel, and checks its
 * text, caret, selection and scroll offsets after every step. The TextEditing fixture sizes the
 * edit from its own font height, logs "changed" from each after-edit-changed callback and focuses
 * the edit so key input reaches it. state() packs everything checked into one string. Each Step
 * pairs a name, an input, the expected state string and the expected "changed" log, and run()
 * applies the steps in order, so each step starts from the state the step before it left. The last
 * tests check what is drawn and the sideways scroll.
 */
#include "clan/TextEdit.h"

#include "StockTestSupport.h"

using namespace clan;
using namespace stock_test;

namespace {

struct TextEditing : StockFixture {
    TextEdit* edit = new TextEdit(root);
    int line_h = 0;

    TextEditing() {
        // The line height comes from the edit's own font, so every coordinate below scales with
        // whatever font the support code supplies.
        line_h = edit->get_font().get_height();
        // The width is 200 and the height is 3 * line_h + 6; for example, a line height of 16
        // gives 54, which is 3 + 48 + 3.
        edit->set_geometry(Rect(10, 10, 210, 10 + 3 * line_h + 6)); // three lines inside a 3-pixel margin
        // Each edit logs "changed ", so a step's expected log counts its edits; for example, Enter
        // and then typing "cd" give two entries.
        edit->func_after_edit_changed().set(logger<>("changed"));
        edit->set_focus();
    }
    // The text with "|" for line breaks, the caret, the selection and the first line shown.
    std::string state() const {
        // Line breaks become '|' so a multi-line text fits in one comparable string.
        std::string text;
        for (char c : edit->get_text()) text += c == '\n' ? '|' : c;
        return text + " caret:" + std::to_string(edit->get_cursor_line()) + "," +
               std::to_string(edit->get_cursor_column()) + " sel:" + std::to_string(edit->get_selection_start()) + "+" +
               std::to_string(edit->get_selection_length()) + " top:" + std::to_string(edit->get_first_visible_line());
    }
    // The start of a shown line, and far right on it.
    Point line_start(int shown) const { return at(edit, Point(3, 3 + shown * line_h + line_h / 2)); }
    // Points are in the edit's own coordinates and are passed through at(). x 3 lies just inside
    // the margin, x 190 lies right of any short line, and y is the middle of the shown line below
    // the 3-pixel top margin.
    Point line_end(int shown) const { return at(edit, Point(190, 3 + shown * line_h + line_h / 2)); }
};

TEST_F(TextEditing, TypingMovingAndSelecting) {
    // Typing "1\n2" in one go over a Ctrl+A selection logs a single change, even though it both
    // replaces text and inserts a break.
    const std::vector<Step> steps = {
        {"typing", [&] { return type_text("ab"); }, "ab caret:0,2 sel:2+0 top:0", "changed "},
        {"Enter starts a line", [&] { return key(keycode_enter) + type_text("cd"); }, "ab|cd caret:1,2 sel:5+0 top:0",
         "changed changed "},
        {"Up keeps the column", [&] { return key(keycode_up); }, "ab|cd caret:0,2 sel:2+0 top:0", ""},
        {"Shift+Left selects", [&] { return key(keycode_left, true); }, "ab|cd caret:0,1 sel:1+1 top:0", ""},
        {"typing replaces the selection", [&] { return type_text("X"); }, "aX|cd caret:0,2 sel:2+0 top:0",
         "changed "},
        {"Shift+Down selects across the break", [&] { return key(keycode_down, true); },
         "aX|cd caret:1,2 sel:2+3 top:0", ""},
        {"Right collapses to the end", [&] { return key(keycode_right); }, "aX|cd caret:1,2 sel:5+0 top:0", ""},
        {"Home, Shift+End", [&] { return key(keycode_home) + key(keycode_end, true); }, "aX|cd caret:1,2 sel:3+2 top:0",
         ""},
        {"Backspace erases the selection", [&] { return key(keycode_backspace); }, "aX| caret:1,0 sel:3+0 top:0",
         "changed "},
        {"Backspace joins the lines", [&] { return key(keycode_backspace); }, "aX caret:0,2 sel:2+0 top:0",
         "changed "},
        {"Delete at the end does nothing", [&] { return key(keycode_delete); }, "aX caret:0,2 sel:2+0 top:0", ""},
        {"Ctrl+Home, Delete", [&] { return key(keycode_home, false, true) + key(keycode_delete); },
         "X caret:0,0 sel:0+0 top:0", "changed "},
        {"Backspace at the start does nothing", [&] { return key(keycode_backspace); }, "X caret:0,0 sel:0+0 top:0",
         ""},
        {"Ctrl+A and typing", [&] { return key(keycode_a, false, true) + type_text("1\n2"); },
         "1|2 caret:1,1 sel:3+0 top:0", "changed "},
    };
    run(steps, [&] { return state(); });
}

// max_length counts characters, not bytes. "中文字" is three characters but nine bytes in UTF-8.
TEST_F(TextEditing, LimitCountsCharactersAndReadOnlyRefusesEdits) {
    edit->set_text("中文字");
    // With a limit of 4, typing "ab" would give five characters, so it is refused whole: neither
    // character is inserted and nothing is logged.
    edit->set_max_length(4);
    const std::vector<Step> steps = {
        {"two more would be five", [&] { return type_text("ab"); }, "中文字 caret:0,3 sel:3+0 top:0", ""},
        {"one more is four characters (ten bytes)", [&] { return type_text("a"); }, "中文字a caret:0,4 sel:4+0 top:0",
         "changed "},
        {"a line break counts too", [&] { return key(keycode_enter); }, "中文字a caret:0,4 sel:4+0 top:0", ""},
        {"replacing within the limit", [&] { return key(keycode_left, true) + key(keycode_left, true) + type_text("字"); },
         "中文字 caret:0,3 sel:3+0 top:0", "changed "},
        {"read-only: no typing, no erasing",
         [&] {
             // Read-only blocks typing, Backspace and Enter, but the Left key still moves the
             // caret from column 3 to 2.
             edit->set_read_only(true);
             return type_text("z") + key(keycode_backspace) + key(keycode_enter) + key(keycode_left);
         },
         "中文字 caret:0,2 sel:2+0 top:0", ""},
        {"set_text is not limited", [&] { edit->set_text("abcdef"); return Input(); }, "abcdef caret:0,6 sel:6+0 top:0", ""},
        {"an over-long text can still shrink",
         [&] {
             // set_text left six characters over a limit of 4. Backspace still works because it
             // shrinks the text.
             edit->set_read_only(false);
             return key(keycode_backspace);
         },
         "abcde caret:0,5 sel:5+0 top:0", "changed "},
    };
    run(steps, [&] { return state(); });
}

TEST_F(TextEditing, ScrollingFollowsTheCaretAndThePointer) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += (i ? "\n" : "") + std::string(1, char('a' + i)) + "x";
    edit->set_text(ten); // ten lines, three shown; the caret at the end
    // The geometry leaves room for exactly three lines; the scroll expectations below rely on
    // this.
    ASSERT_EQ(edit->get_visible_line_count(), 3);
    const std::vector<Step> steps = {
        {"set_text shows the caret", nullptr, "caret:9,2 sel:29+0 top:7", ""},
        {"wheel up three lines", [&] { return wheel(line_start(0), true); }, "caret:9,2 sel:29+0 top:4", ""},
        {"a click on the second shown line", [&] { return click(line_start(1)); }, "caret:5,0 sel:15+0 top:4", ""},
        {"a drag to the end of the next line selects",
         [&] { return press(line_start(1)) + move(line_end(2)) + release(line_end(2)); },
         "caret:6,2 sel:15+5 top:4", ""},
        {"Page Down moves three lines", [&] { return key(keycode_next); }, "caret:9,2 sel:29+0 top:7", ""},
        {"Ctrl+Home", [&] { return key(keycode_home, false, true); }, "caret:0,0 sel:0+0 top:0", ""},
        {"Down past the shown lines scrolls", [&] { return key(keycode_down) + key(keycode_down) + key(keycode_down); },
         "caret:3,0 sel:9+0 top:1", ""},
        {"wheel stops at the last page",
         [&] { return wheel(line_start(0), false) + wheel(line_start(0), false) + wheel(line_start(0), false); },
         "caret:3,0 sel:9+0 top:7", ""},
        {"Shift+click extends",
         [&] {
             Input input = click(line_end(0));
             input[0].shift = true;
             return input;
         },
         "caret:7,2 sel:9+14 top:7", ""},
    };
    run(steps, [&] {
        // Only the part from "caret:" is compared, since the ten-line text would only repeat
        // itself.
        const std::string s = state();
        return s.substr(s.find("caret:"));
    });

    // Only the shown lines are drawn, clipped inside the margin.
    deliver(key(keycode_end));
    // Old records are cleared so that only this render's draws are inspected.
    canvas.clear_records();
    manager.render();
    std::vector<std::string> texts;
    for (const DrawRecord& r : canvas.records_of_kind(DrawRecord::text_run)) {
        // Two-character runs are the line texts. The clip is checked on every text run: the edit
        // rectangle inset by the 3-pixel margin on each side.
        if (r.text.size() == 2) texts.push_back(r.text);
        EXPECT_EQ(r.clip, Rect(13, 13, 207, 10 + 3 * line_h + 3));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"hx", "ix", "jx"}));
}

TEST_F(TextEditing, LongLinesScrollSideways) {
    // Eighty 'w's are wider than the edit, and set_text puts the caret at the end, so the view
    // must already be scrolled right.
    edit->set_text(std::string(80, 'w'));
    EXPECT_GT(edit->get_scroll_x(), 0);
    deliver(key(keycode_home));
    EXPECT_EQ(edit->get_scroll_x(), 0);
    deliver(key(keycode_end));
    // The caret's drawn x is the full text width minus the scroll. It must lie within the 200 − 6
    // pixels left between the two margins.
    const int caret_x = edit->get_font().get_text_size(edit->get_text()).width - edit->get_scroll_x();
    EXPECT_GT(caret_x, 0);
    EXPECT_LT(caret_x, edit->get_width() - 6);
}

} // namespace
