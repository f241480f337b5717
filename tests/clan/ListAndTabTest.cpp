/*
 * Drives ListView, Tab and ComboBox with simulated clicks, keys and wheel turns through the
 * fixture's step runner. Each step pairs an action with the state string that run's lambda must
 * give afterwards and with the events the logger callbacks record, written as "name(index) " in
 * firing order. Input() is an empty action for steps that only call methods; deliver sends input
 * outside the step checks. Out-of-range calls must leave state untouched.
 */
#include "clan/ComboBox.h"
#include "clan/ListView.h"
#include "clan/PopupMenu.h"
#include "clan/Tab.h"
#include "clan/TabPage.h"

#include "StockTestSupport.h"

using namespace clan;
using namespace stock_test;

namespace {

struct Lists : StockFixture {
    // Type name of the focused component, or "-" when nothing has focus.
    std::string focus() const {
        GUIComponent* f = manager.get_focus_component();
        return f ? f->get_type_name() : std::string("-");
    }
};

TEST_F(Lists, ListViewSelectsActivatesAndScrolls) {
    auto* list = new ListView(root);
    const int rh = list->get_row_height();
    list->set_geometry(Rect(20, 20, 320, 20 + rh * 5)); // the header and four rows
    list->add_column("Name", 100);
    list->add_column("Score", 80);
    for (int i = 0; i < 10; ++i) list->add_row({"r" + std::to_string(i), std::to_string(i * 10)});
    list->func_selection_changed().set(logger<int>("selection"));
    list->func_item_activated().set(logger<int>("activated"));
    list->func_column_header_clicked().set(logger<int>("header"));
    // Centre of visible slot i: below the header row, rh/2 into the slot, at x 50 inside the first
    // column; it hits whatever row is scrolled there.
    auto slot = [&](int i) { return at(list, Point(50, rh + i * rh + rh / 2)); };

    // Scrolling keeps the chosen row among the four visible. Down to r4 moves the first row to 1
    // (4 - 3). End chooses r9 with first 6, the highest possible since 10 rows minus 4 visible is
    // 6. Page Up goes back three rows, to r6. Each wheel notch scrolls three rows and stops at 6.
    const std::vector<Step> steps = {
        {"click the second row", [&] { return click(slot(1)); }, "r1 first 0 of 10", "selection(1) "},
        {"click it again", [&] { return click(slot(1)); }, "r1 first 0 of 10", ""},
        {"double click the third", [&] { return double_click(slot(2)); }, "r2 first 0 of 10",
         "selection(2) activated(2) "},
        {"Enter", [&] { return key(keycode_enter); }, "r2 first 0 of 10", "activated(2) "},
        {"Down twice scrolls one row", [&] { return key(keycode_down) + key(keycode_down); }, "r4 first 1 of 10",
         "selection(3) selection(4) "},
        {"End", [&] { return key(keycode_end); }, "r9 first 6 of 10", "selection(9) "},
        {"Down at the end", [&] { return key(keycode_down); }, "r9 first 6 of 10", ""},
        {"Page Up: three rows", [&] { return key(keycode_prior); }, "r6 first 6 of 10", "selection(6) "},
        {"Home", [&] { return key(keycode_home); }, "r0 first 0 of 10", "selection(0) "},
        {"wheel down scrolls, keeps the choice", [&] { return wheel(slot(0), false); }, "r0 first 3 of 10", ""},
        {"wheel stops at the last page", [&] { return wheel(slot(0), false) + wheel(slot(0), false); },
         "r0 first 6 of 10", ""},
        {"header of the second column", [&] { return click(at(list, Point(150, rh / 2))); }, "r0 first 6 of 10",
         "header(1) "},
        {"removing the chosen row chooses its successor",
         [&] {
             // With r0 chosen and removed, its successor r1 takes index 0 and stays chosen; nine
             // rows make the highest first visible row 5.
             list->remove_row(0);
             return Input();
         },
         "r1 first 5 of 9", ""},
        {"removing the last, chosen row chooses the new last",
         [&] {
             // Index 8 holds r9, the last row; once it goes, r8 is last at index 7 and the first
             // visible row drops to 4.
             list->set_selected_row(8);
             list->remove_row(8);
             return Input();
         },
         "r8 first 4 of 8", ""},
        {"removing a row above keeps the choice", [&] { list->remove_row(0); return Input(); }, "r8 first 3 of 7", ""},
        {"out of range does nothing",
         [&] {
             // Indices 7 and 9 are past the seven rows, column 2 is past the two columns, and -1
             // and -2 are negative; none of these calls may change anything.
             list->remove_row(7);
             list->remove_row(-1);
             list->set_selected_row(7);
             list->set_selected_row(-2);
             list->set_cell_text(0, 2, "x");
             list->set_cell_text(9, 0, "x");
             return Input();
         },
         "r8 first 3 of 7", ""},
        {"-1 clears", [&] { list->set_selected_row(-1); return key(keycode_enter); }, "- first 3 of 7", ""},
        {"Down with nothing chosen", [&] { return key(keycode_down); }, "r2 first 0 of 7", "selection(0) "},
    };
    // State: the chosen row's first cell ("-" if none), the first visible row and the row count.
    run(steps, [&] {
        const int sel = list->get_selected_row();
        return (sel < 0 ? std::string("-") : list->get_cell_text(sel, 0)) + " first " +
               std::to_string(list->get_first_visible_row()) + " of " + std::to_string(list->get_row_count());
    });

    // With no rows, neither Down nor a click on the first slot may choose anything.
    list->clear_rows();
    EXPECT_EQ(list->get_selected_row(), -1);
    deliver(key(keycode_down) + click(slot(0)));
    EXPECT_EQ(list->get_selected_row(), -1);
}

TEST_F(Lists, TabShowsOnePageAtATime) {
    auto* tab = new Tab(root);
    tab->set_geometry(Rect(0, 0, 300, 200));
    for (const char* label : {"One", "Two", "Three"}) {
        TabPage* page = tab->add_page(label);
        page->set_id(label);
    }
    tab->func_page_selected().set(logger<int>("page"));
    // Clicks land on label i's rectangle in the label strip.
    auto label = [&](int i) { return at(tab, tab->get_label_rect(i)); };
    // A nullptr action checks only the initial state. Right stops at the last page, while Ctrl+Tab
    // and Ctrl+Shift+Tab wrap round; key's later flags here are shift, then ctrl, then alt.
    // Clicking the current label logs nothing.
    const std::vector<Step> steps = {
        {"the first page added is current", nullptr, "One shown:One of 3", ""},
        {"click the second label", [&] { return click(label(1)); }, "Two shown:Two of 3", "page(1) "},
        {"click it again", [&] { return click(label(1)); }, "Two shown:Two of 3", ""},
        {"Right", [&] { return key(keycode_right); }, "Three shown:Three of 3", "page(2) "},
        {"Right at the end", [&] { return key(keycode_right); }, "Three shown:Three of 3", ""},
        {"Ctrl+Tab wraps", [&] { return key(keycode_tab, false, true); }, "One shown:One of 3", "page(0) "},
        {"Ctrl+Shift+Tab wraps back", [&] { return key(keycode_tab, true, true); }, "Three shown:Three of 3",
         "page(2) "},
        {"out of range does nothing",
         [&] {
             // With three pages, 3 and -1 are out of range for both calls.
             tab->set_current_page(3);
             tab->set_current_page(-1);
             tab->remove_page(3);
             return Input();
         },
         "Three shown:Three of 3", ""},
        {"removing the current last page: the new last", [&] { tab->remove_page(2); return Input(); },
         "Two shown:Two of 2", ""},
        {"removing one before the current", [&] { tab->remove_page(0); return Input(); }, "Two shown:Two of 1", ""},
        {"deleting the only page", [&] { delete tab->get_page(0); return click(label(0)); }, "- shown: of 0", ""},
        {"a page added to an empty tab is current", [&] { tab->add_page("Four")->set_id("Four"); return Input(); },
         "Four shown:Four of 1", ""},
    };
    // State: the current page's label ("-" if none), the labels of all visible pages (only the
    // current one should be shown), and the page count.
    run(steps, [&] {
        TabPage* current = tab->get_current_page();
        std::string shown;
        for (TabPage* p : tab->get_pages())
            if (p->is_visible()) shown += p->get_label();
        return (current ? current->get_label() : std::string("-")) + " shown:" + shown + " of " +
               std::to_string(tab->get_page_count());
    });

    // Pages fill the area under the labels and follow the tab's size.
    tab->set_geometry(Rect(0, 0, 400, 300));
    EXPECT_EQ(tab->get_page(0)->get_geometry(), tab->get_page_area());
    EXPECT_EQ(tab->get_page_area().bottom, 300);
    // The page is found by the id set when it was added.
    EXPECT_EQ(TabPage::get_named_item(root, "Four"), tab->get_page(0));
}

TEST_F(Lists, ComboBoxDropList) {
    auto* combo = new ComboBox(root);
    // The box spans x 100 to 250 and ends at y 324, where the list must open and how wide it must
    // be.
    combo->set_geometry(Rect(100, 300, 250, 324));
    for (const char* item : {"a", "b", "c", "d", "e"}) combo->add_item(item);
    combo->set_dropdown_height(3);
    combo->func_item_selected().set(logger<int>("selected"));
    auto row = [&](int i) { return at(combo->get_dropdown(), combo->get_dropdown()->get_item_rect(i)); };

    // While open, the popup holds the focus and its hot item is the lit row, -1 for none; closing
    // gives the focus back to the box. Picking the item already chosen logs nothing. Alt+Down with
    // e chosen lights item 4, and with three of five rows visible the first shown is 2.
    const std::vector<Step> steps = {
        {"click opens the list", [&] { return click(at(combo, {20, 12})); }, "open hot:-1 sel:- focus:popupmenu", ""},
        {"Down lights the first item", [&] { return key(keycode_down); }, "open hot:0 sel:- focus:popupmenu", ""},
        {"Down again", [&] { return key(keycode_down); }, "open hot:1 sel:- focus:popupmenu", ""},
        {"Enter picks it and gives the focus back", [&] { return key(keycode_enter); }, "closed sel:b focus:combobox",
         "selected(1) "},
        {"Space opens at the choice", [&] { return key(keycode_space); }, "open hot:1 sel:b focus:popupmenu", ""},
        {"Esc closes", [&] { return key(keycode_escape); }, "closed sel:b focus:combobox", ""},
        {"a click on a row picks it",
         [&] {
             // The first click opens the list so that row(2) exists to be clicked.
             deliver(click(at(combo, {20, 12})));
             return click(row(2));
         },
         "closed sel:c focus:combobox", "selected(2) "},
        {"a press outside closes without a pick", [&] { return click(at(combo, {20, 12})) + click({600, 20}); },
         "closed sel:c focus:combobox", ""},
        {"Up without the list", [&] { return key(keycode_up); }, "closed sel:b focus:combobox", "selected(1) "},
        {"End", [&] { return key(keycode_end); }, "closed sel:e focus:combobox", "selected(4) "},
        {"Alt+Down opens, scrolled to the choice", [&] { return key(keycode_down, false, false, true); },
         "open hot:4 sel:e focus:popupmenu first:2", ""},
        {"picking the current choice fires nothing", [&] { return key(keycode_enter); }, "closed sel:e focus:combobox",
         ""},
        {"removing the chosen last item chooses the new last", [&] { combo->remove_item(4); return Input(); },
         "closed sel:d focus:combobox", ""},
        {"removing one before it keeps the choice", [&] { combo->remove_item(0); return Input(); },
         "closed sel:d focus:combobox", ""},
        {"out of range does nothing",
         [&] {
             // After two removals four items remain, so index 4 is past the end and -3 is
             // negative.
             combo->remove_item(4);
             combo->set_selected_item(4);
             combo->set_selected_item(-3);
             return Input();
         },
         "closed sel:d focus:combobox", ""},
        {"-1 clears", [&] { combo->set_selected_item(-1); return Input(); }, "closed sel:- focus:combobox", ""},
    };
    run(steps, [&] {
        std::string s;
        if (PopupMenu* popup = combo->get_dropdown()) {
            s = "open hot:" + std::to_string(popup->get_hot_item());
        } else {
            s = "closed";
        }
        s += " sel:" + (combo->get_selected_item() < 0 ? std::string("-") : combo->get_text()) + " focus:" + focus();
        // " first:" is added only when the list is scrolled, so most expected strings lack it.
        if (PopupMenu* popup = combo->get_dropdown(); popup && popup->get_first_visible_item() > 0)
            s += " first:" + std::to_string(popup->get_first_visible_item());
        return s;
    });

    // The list lies under the box, as wide as it, three rows high.
    combo->open_dropdown();
    PopupMenu* popup = combo->get_dropdown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_owner_component(), combo);
    EXPECT_EQ(popup->get_geometry().get_top_left(), Point(100, 324));
    EXPECT_EQ(popup->get_width(), 150);
    // Three item heights plus 2, from set_dropdown_height(3).
    EXPECT_EQ(popup->get_height(), 3 * popup->get_item_height() + 2);

    // The box goes while its list is open: the list goes with it.
    std::weak_ptr<void> popup_alive = popup->get_lifetime();
    delete combo;
    EXPECT_TRUE(popup_alive.expired());
    // Only the root stays registered and no capture is left on the destroyed popup; the input
    // below must reach nothing freed.
    EXPECT_EQ(manager.get_roots(), (std::vector<GUIComponent*>{root}));
    EXPECT_EQ(manager.get_capture_component(), nullptr);
    deliver(click({20, 20}) + key(keycode_down)); // nothing left pointing at it
}

} // namespace
