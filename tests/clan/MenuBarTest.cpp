/*
 * Drives a menu bar with two menus over a line edit that holds the focus, and checks each step by
 * a one-line summary of the open menu, its hot item, the focused type and how many roots exist.
 * File holds New, Open, a separator and Exit, so the separator takes index 2 and Exit index 3.
 * Edit holds a disabled Cut at index 0 and Paste at 1. The second test puts the open popup under
 * its title, reads what is painted, and deletes the bar to check that its popup, its extra root
 * and the mouse capture all go with it.
 */
#include "clan/LineEdit.h"
#include "clan/MenuBar.h"
#include "clan/PopupMenu.h"

#include "StockTestSupport.h"

using namespace clan;
using namespace stock_test;

namespace {

struct Menus : StockFixture {
    // Both widgets are children of the fixture's root; the second test deletes the bar itself
    // mid-test.
    MenuBar* bar = new MenuBar(root);
    LineEdit* edit = new LineEdit(root);

    Menus() {
        bar->set_geometry(Rect(0, 0, 640, 24));
        const int file = bar->add_menu("File");
        // New and Open take indexes 0 and 1 of menu 0, so the separator added next is index 2, the
        // one the steps click and the Up key skips.
        for (const char* item : {"New", "Open"}) bar->add_menu_item(file, item);
        bar->add_menu_separator(file);
        bar->add_menu_item(file, "Exit");
        const int edit_menu = bar->add_menu("Edit");
        // The false argument makes Cut disabled; it is index 0 of menu 1, so Down from nothing
        // lands on Paste at 1.
        bar->add_menu_item(edit_menu, "Cut", false);
        bar->add_menu_item(edit_menu, "Paste");
        // Every pick lands in the step's expected log column as the menu and item indexes, so
        // "item(0,1) " is File's Open and "item(1,1) " is Edit's Paste.
        bar->func_item_clicked().set(logger<int, int>("item"));
        edit->set_id("edit");
        edit->set_geometry(Rect(0, 300, 200, 320)); // clear of the open menus
        // The edit starts focused so each close can be checked to hand the focus back, seen as
        // "focus:lineedit" in the state.
        edit->set_focus();
    }
    Point title(int menu) const { return at(bar, bar->get_title_rect(menu)); }
    Point item(int index) const {
        PopupMenu* popup = bar->get_open_popup();
        // With no popup open this gives (-1, -1) rather than reading through a null popup.
        return popup ? at(popup, popup->get_item_rect(index)) : Point(-1, -1);
    }
    // Reads "closed" or "open <title> hot:<index>", then the focused type and the root count; an
    // open popup shows as a second root, e.g. "open File hot:-1 focus:popupmenu roots:2".
    std::string state() const {
        PopupMenu* popup = bar->get_open_popup();
        GUIComponent* f = manager.get_focus_component();
        std::string s = popup ? "open " + bar->get_menu_title(bar->get_open_menu()) + " hot:" +
                                    std::to_string(popup->get_hot_item())
                              : std::string("closed");
        return s + " focus:" + (f ? f->get_type_name() : std::string("-")) + " roots:" +
               std::to_string(manager.get_roots().size());
    }
};

TEST_F(Menus, OpenSwitchPickAndClose) {
    const std::vector<Step> steps = {
        {"press on File opens it", [&] { return click(title(0)); }, "open File hot:-1 focus:popupmenu roots:2", ""},
        {"the pointer lights an item", [&] { return move(item(1)); }, "open File hot:1 focus:popupmenu roots:2", ""},
        {"a release on it picks it; the focus goes back",
         [&] { return release(item(1)); }, "closed focus:lineedit roots:1", "item(0,1) "},
        {"moving over Edit while File is open",
         [&] {
             // The reopening click is delivered here as setup; only the returned move is the
             // step's own input and is checked against the state.
             deliver(click(title(0)));
             return move(title(1));
         },
         "open Edit hot:-1 focus:popupmenu roots:2", ""},
        {"Right wraps to File", [&] { return key(keycode_right); }, "open File hot:-1 focus:popupmenu roots:2", ""},
        {"Left back to Edit", [&] { return key(keycode_left); }, "open Edit hot:-1 focus:popupmenu roots:2", ""},
        {"Down skips the disabled Cut", [&] { return key(keycode_down); }, "open Edit hot:1 focus:popupmenu roots:2", ""},
        {"Enter picks", [&] { return key(keycode_enter); }, "closed focus:lineedit roots:1", "item(1,1) "},
        {"a disabled item does not pick",
         [&] {
             deliver(click(title(1)));
             // Cut is item 0 and disabled, so the press neither picks nor closes, and no item
             // becomes hot.
             return click(item(0));
         },
         "open Edit hot:-1 focus:popupmenu roots:2", ""},
        {"a press on the open title closes it", [&] { return click(title(1)); }, "closed focus:lineedit roots:1", ""},
        {"a separator does not pick",
         [&] {
             deliver(click(title(0)));
             // Index 2 is the separator; the menu stays open with nothing lit and nothing logged.
             return click(item(2));
         },
         "open File hot:-1 focus:popupmenu roots:2", ""},
        {"Up from nothing lights the last item", [&] { return key(keycode_up); },
         "open File hot:3 focus:popupmenu roots:2", ""},
        {"Up skips the separator", [&] { return key(keycode_up); }, "open File hot:1 focus:popupmenu roots:2", ""},
        {"Esc closes", [&] { return key(keycode_escape); }, "closed focus:lineedit roots:1", ""},
        {"a press elsewhere closes, and reaches nothing else",
         [&] {
             deliver(click(title(0)));
             // The press lands on the edit, yet the log stays empty and the focus is the edit's
             // again only through the menu closing.
             return click(at(edit, {5, 5}));
         },
         "closed focus:lineedit roots:1", ""},
        {"out of range does nothing",
         [&] {
             // Only menus 0 and 1 exist, so 2 and -1 open nothing; item 9 of File and menu 5 are
             // out of range as well, and the add reports -1.
             bar->open_menu(2);
             bar->open_menu(-1);
             bar->set_menu_item_enabled(0, 9, false);
             EXPECT_EQ(bar->add_menu_item(5, "x"), -1);
             // An empty input leaves the state as the previous step left it, so "closed" proves
             // the calls above opened nothing.
             return Input();
         },
         "closed focus:lineedit roots:1", ""},
    };
    run(steps, [&] { return state(); });
}

TEST_F(Menus, TheOpenMenuLiesUnderItsTitleAndGoesWithTheBar) {
    // The bar now spans y 30 to 54, so a popup placed under it has its top at 54.
    bar->set_geometry(Rect(0, 30, 640, 54));
    bar->open_menu(1);
    PopupMenu* popup = bar->get_open_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_geometry().get_top_left(), Point(bar->get_title_rect(1).left, 54));
    EXPECT_EQ(popup->get_owner_component(), bar);
    EXPECT_EQ(popup->get_item_count(), 2);
    EXPECT_FALSE(popup->is_item_enabled(0));
    EXPECT_TRUE(bar->is_active()); // the menu belongs to the bar's window

    // Painted over the window, the open title lit.
    manager.render();
    std::vector<std::string> texts;
    // Titles are drawn first, then the open menu's items, giving File, Edit, Cut, Paste in that
    // order.
    const auto runs = canvas.records_of_kind(DrawRecord::text_run);
    for (const DrawRecord& r : runs) texts.push_back(r.text);
    ASSERT_EQ(texts, (std::vector<std::string>{"File", "Edit", "Cut", "Paste"}));
    // runs[2] is the disabled Cut and runs[3] the enabled Paste.
    EXPECT_NE(runs[2].color, runs[3].color); // the disabled item greyed

    // The weak pointer watches the popup without keeping it alive, so its expiry shows that
    // deleting the bar destroyed the popup.
    std::weak_ptr<void> popup_alive = popup->get_lifetime();
    delete bar;
    EXPECT_TRUE(popup_alive.expired());
    EXPECT_EQ(manager.get_roots(), (std::vector<GUIComponent*>{root}));
    EXPECT_EQ(manager.get_capture_component(), nullptr);
    // (10, 40) lies where the bar was; this input must find no deleted bar or popup.
    deliver(click({10, 40}) + key(keycode_down));
}

} // namespace
