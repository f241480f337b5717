/*
 * Checks, through Lua, how the script bindings expose a GUI tree in which a view holds a panel
 * with an ImageButton, an AniFrame and further children. Each test drives the bindings with Eval,
 * which gives back a Lua result as text, or with Run, which gives back an empty string on success.
 * It then compares that text, or the state of the C++ components, so a change made on one side has
 * to show on the other. The later tests cover lifetime: components deleted from C++ read as empty,
 * and detached ones stay alive until they are reparented or the host closes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <luabind/luabind.hpp>

#include "clan/PixelBuffer.h"
#include "clan/Texture2D.h"
#include "clan/Point.h"
#include "script/ScriptBindings.h"
#include "tests/script/ScriptApiTestSupport.h"

namespace {

using clan::Rect;

struct ScriptGui : ScriptApiFixture {
    // Evaluates every case in order and tags each mismatch with its expression. The stack depth is
    // checked once, after the whole batch, so a binding that leaves values on the stack fails here
    // even when every result text is right.
    void ExpectAll(const std::vector<LuaCase>& cases)
    {
        for (const LuaCase& c : cases) {
            EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
        }
        EXPECT_EQ(lua_gettop(L()), 0);
    }
};

// Components reach Lua as their most derived bound class. The button carries set_text beside the
// inherited base methods, and the AniFrame carries restart. The plain panel has neither, so
// indexing those names on it yields nil instead of raising an error.
TEST_F(ScriptGui, ComponentsComeAsTheirMostDerivedClass)
{
    ExpectAll({
        {"type(GetComponent('btn_ok').set_text)", "function"},
        {"type(GetComponent('btn_ok').get_geometry)", "function"}, // the base's methods too
        {"type(GetComponent('ani').restart)", "function"},
        {"GetComponent('panel').set_text", "nil"},
        {"GetComponent('panel').restart", "nil"},
        // Navigation hands out the derived class as well.
        {"type(GetComponent('panel'):get_first_child().set_text)", "function"},
        {"type(GetTopComponent():get_last_child():get_previous_sibling().restart)", "function"},
    });
}

// Two components share the id btn_ok, and GetComponent searches depth first below the view. The
// one under the panel therefore wins, and the view itself is never a candidate. On this side
// get_class_name reports the id, not the style classes set later with set_class_name.
TEST_F(ScriptGui, LookupsAndNavigation)
{
    ExpectAll({
        {"GetComponent('btn_ok'):get_class_name()", "btn_ok"},
        // The first of two with that id, depth first: the button under the panel.
        {"GetComponent('btn_ok'):get_type_name()", "ImageButton"},
        {"GetComponent('nothing')", "nil"},
        {"GetComponent('view')", "nil"}, // the view itself is not searched
        {"GetTopComponent():get_type_name()", "view"},
        {"GetTopComponent():get_named_item('ani'):get_class_name()", "ani"},
        {"GetTopComponent():get_named_item('none')", "nil"},
        {"GetTopComponent():get_parent_component()", "nil"},
        {"GetComponent('btn_ok'):get_parent_component():get_class_name()", "panel"},
        {"GetComponent('btn_ok'):get_top_level_component():get_type_name()", "view"},
        {"GetComponent('btn_ok'):get_first_child()", "nil"},
        {"GetComponent('btn_ok'):has_child_components()", "false"},
        {"GetComponent('panel'):has_child_components()", "true"},
        {"GetComponent('panel'):get_last_child():get_class_name()", "btn_ok"},
        {"GetComponent('panel'):get_previous_sibling()", "nil"},
        {"GetComponent('panel'):get_next_sibling():get_class_name()", "ani"},
        {"GetComponent('btn_ok'):is_descendant_of(GetTopComponent())", "true"},
        {"GetComponent('btn_ok'):is_descendant_of(GetComponent('ani'))", "false"},
        {"GetComponent('btn_ok'):is_descendant_of(nil)", "false"},
        {"GetComponent('btn_ok'):has_focus()", "false"},
        {"GetComponent('btn_ok'):is_enabled()", "true"},
        {"GetComponent('btn_ok'):is_visible()", "true"},
    });
    // With withView cleared, both lookups read nil rather than failing.
    withView = false;
    ExpectAll({{"GetComponent('btn_ok')", "nil"}, {"GetTopComponent()", "nil"}});
}

// The walk is depth first. From the panel it enters its only child, then climbs back to the
// panel's next sibling. Walking backwards from the panel reaches the view, which has nothing
// before it.
TEST_F(ScriptGui, TreeWalkOwnersAndAncestors)
{
    ExpectAll({
        // Depth first: the panel, its button, then the panel's next sibling.
        {"GetComponent('panel'):get_next_component_in_tree():get_class_name()", "btn_ok"},
        {"GetComponent('btn_ok'):get_next_component_in_tree():get_class_name()", "ani"},
        {"GetComponent('ani'):get_previous_component_in_tree():get_class_name()", "btn_ok"},
        {"GetComponent('panel'):get_previous_component_in_tree():get_type_name()", "view"},
        {"GetTopComponent():get_previous_component_in_tree()", "nil"},
        {"GetComponent('panel'):is_ancestor_of(GetComponent('btn_ok'))", "true"},
        {"GetComponent('btn_ok'):is_ancestor_of(GetComponent('panel'))", "false"},
        {"GetComponent('panel'):is_ancestor_of(nil)", "false"},
        {"GetTopComponent():get_owner_component()", "nil"},
    });
    // A pop-up root that the view owns.
    auto* popup = new clan::GUIComponent(&manager, Rect(0, 0, 50, 50), "popup", view);
    // The popup is handed to Lua as a global, so the same Lua value can be read again after the
    // C++ object is deleted below.
    luabind::globals(L())["popup"] = ComponentObject(L(), popup);
    EXPECT_EQ(Eval("popup:get_owner_component():get_type_name()"), "view");
    // Owner and parent are separate links: the view owns the popup, yet the popup has no parent.
    EXPECT_EQ(Eval("popup:get_parent_component()"), "nil");
    delete popup;
    // After the delete, the kept Lua value still answers, with nil, so the binding has to notice
    // that the component has ended.
    EXPECT_EQ(Eval("popup:get_owner_component()"), "nil");
}

TEST_F(ScriptGui, GeometryReadChangedAndWrittenBack)
{
    ExpectAll({
        {"GetComponent('panel'):get_width() .. 'x' .. GetComponent('panel'):get_height()", "100x50"},
        {"GetComponent('btn_ok'):get_window_geometry().left", "15"},
    });
    // get_geometry hands back a Rect that Lua can edit without moving the panel. Only set_geometry
    // applies it, turning the starting Rect(10, 20, 110, 70) into Rect(30, 20, 130, 70).
    ASSERT_EQ(Run("local p = GetComponent('panel')\n"
                  "local r = p:get_geometry()\n"
                  "r.left = r.left + 20; r.right = r.right + 20\n"
                  "p:set_geometry(r)"),
              "");
    EXPECT_EQ(panel->get_geometry(), Rect(30, 20, 130, 70));

    // MoveComponent keeps the 100x50 size and places the top-left at (200, 300), so right and
    // bottom become 300 and 350.
    ASSERT_EQ(Run("MoveComponent(GetComponent('panel'), 200, 300)"), "");
    EXPECT_EQ(panel->get_geometry(), Rect(200, 300, 300, 350));
    // A nil component raises no script error.
    EXPECT_EQ(Run("MoveComponent(nil, 1, 2)"), "");

    // A button is placed by its top-left corner.
    ASSERT_EQ(Run("GetComponent('btn_ok'):move_to(60, 7)"), "");
    // The button is 40 by 20, so its top-left moves to (60, 7) and its bottom-right to (100, 27).
    EXPECT_EQ(button->get_geometry(), Rect(60, 7, 100, 27));

    // Points come only from the program; a frame is placed by an anchor of its rectangle.
    frame->set_geometry(Rect(0, 0, 10, 10));
    luabind::globals(L())["p"] = clan::Point(50, 40);
    // The 10x10 frame is placed so that its right and bottom edges meet p = (50, 40), which leaves
    // its top-left at (40, 30).
    ASSERT_EQ(Run("GetComponent('ani'):move_to(p, 8)"), "");
    EXPECT_EQ(frame->get_geometry(), Rect(40, 30, 50, 40));
    EXPECT_EQ(Eval("GetTopComponent():component_to_screen_coords(p).x"), "50");
    luabind::globals(L())["p"] = clan::Point(65, 10);
    // p = (65, 10) lies inside the button's new Rect(60, 7, 100, 27), so the hit test returns the
    // button rather than the panel.
    EXPECT_EQ(Eval("GetComponent('panel'):get_component_at(p):get_class_name()"), "btn_ok");

    // The Lua Rect is overwritten field by field and applied as a window geometry. Reading it back
    // from C++ must give exactly the values that were set.
    ASSERT_EQ(Run("local r = GetComponent('btn_ok'):get_geometry()\n"
                  "r.left = 300; r.top = 310; r.right = 340; r.bottom = 330\n"
                  "GetComponent('btn_ok'):set_window_geometry(r, true)"),
              "");
    EXPECT_EQ(button->get_window_geometry(), Rect(300, 310, 340, 330));
    // The numbers are compared after stod, so Lua's text form of a floating-point result cannot
    // make equal values differ.
    EXPECT_EQ(std::stod(Eval("GetComponent('panel'):get_preferred_content_width()")),
              panel->get_preferred_content_width());
    EXPECT_EQ(std::stod(Eval("GetComponent('panel'):get_preferred_content_height(40)")),
              panel->get_preferred_content_height(40));
}

TEST_F(ScriptGui, ShowingEnablingAndRestyling)
{
    // Every setter runs in one chunk, so an error in any of them fails the Run before the checks
    // below. Each value is then read back from the C++ button.
    ASSERT_EQ(Run("local b = GetComponent('btn_ok')\n"
                  "b:set_enabled(false)\n"
                  "b:set_text('Play')\n"
                  "b:set_type_name('BigButton')\n"
                  "b:set_accept_input_msg(false)\n"
                  "b:set_constant_repaint(true)\n"
                  "b:show_sprite(false)\n"
                  "b:set_autohide_clicked(true)\n"
                  "b:set_capture_mouse(true)"),
              "");
    EXPECT_FALSE(button->is_enabled());
    EXPECT_EQ(button->get_text(), "Play");
    EXPECT_EQ(Eval("GetComponent('btn_ok'):get_text()"), "Play");
    EXPECT_EQ(button->get_type_name(), "BigButton");
    EXPECT_FALSE(button->get_accept_input_msg());
    EXPECT_TRUE(button->get_constant_repaint());
    EXPECT_FALSE(button->is_sprite_shown());
    // Passed over by the input lookup, found by the plain one.
    luabind::globals(L())["p"] = clan::Point(10, 10);
    EXPECT_EQ(Eval("GetComponent('panel'):get_msg_component_at(p):get_class_name()"), "panel");
    EXPECT_EQ(Eval("GetComponent('panel'):get_component_at(p):get_class_name()"), "btn_ok");

    EXPECT_EQ(Eval("GetComponent('btn_ok'):get_image():is_null()"), "true");
    // A blank 60x16 PNG is written to the test temp directory and loaded by each image setter in
    // turn.
    const std::string strip = ::testing::TempDir() + "script_strip.png";
    ASSERT_TRUE(clan::PixelBuffer(60, 16).save_png(strip));
    // Only the last setter, set_image_5s, decides the width checked below: 60 pixels over five
    // cells gives 12.
    for (const char* method : {"set_image_3s", "set_image_4s", "set_image_5s"}) {
        ASSERT_EQ(Run(std::string("GetComponent('btn_ok'):") + method + "('" + strip + "')"), "") << method;
    }
    EXPECT_EQ(button->get_width(), 12); // a strip of five cells
    EXPECT_EQ(Eval("GetComponent('btn_ok'):get_image():is_null()"), "false");
    std::remove(strip.c_str());

    // Colours, fonts and sprites come from the program too.
    luabind::globals(L())["c"] = clan::Color(1, 2, 3, 255);
    luabind::globals(L())["d"] = clan::Color(4, 5, 6, 255);
    luabind::globals(L())["f"] = clan::Font(canvas, "Script Sans", 19);
    clan::Sprite sprite;
    // The sprite has one 8x8 frame cut from a blank texture, which is enough to compare identity
    // after the Lua setters.
    sprite.add_gridclipped_frames(clan::Texture2D(clan::PixelBuffer(8, 8), "script_sprite"), 0, 0, 8, 8, 1, 1, 0, 0, 100);
    luabind::globals(L())["sp"] = sprite;
    EXPECT_EQ(Run("local b = GetComponent('btn_ok')\n"
                  "b:set_color(c, d) b:set_font(f) b:set_sprite(sp) GetComponent('ani'):set_sprite(sp)"),
              "");
    // The == comparison shows that both components received the sprite set from Lua.
    EXPECT_TRUE(button->get_sprite() == sprite);
    EXPECT_TRUE(frame->get_sprite() == sprite);
    // Renders once enabled and once disabled. Each render must produce exactly one text run in the
    // font set from Lua. The run takes set_color's first argument as its colour when enabled and
    // the second when disabled.
    for (bool enabled : {true, false}) {
        button->set_enabled(enabled);
        // Records are cleared before each render, so only that render's text runs are counted.
        canvas.clear_records();
        button->render(canvas);
        const auto texts = canvas.records_of_kind(clan::DrawRecord::text_run);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].font, "Script Sans");
        EXPECT_EQ(clan::Color(texts[0].color), enabled ? clan::Color(1, 2, 3, 255) : clan::Color(4, 5, 6, 255));
    }
    // A single colour is rejected as a script error, so Run returns a message instead of an empty
    // string.
    EXPECT_NE(Run("GetComponent('btn_ok'):set_color(c)"), ""); // both colours are needed
}

TEST_F(ScriptGui, ShowingActivatingAndStyleClasses)
{
    // set_visible takes two flags, and passing both as false hides the panel.
    ASSERT_EQ(Run("GetComponent('panel'):set_visible(false, false)"), "");
    EXPECT_FALSE(panel->is_visible());
    EXPECT_EQ(Eval("GetComponent('panel'):is_visible()"), "false");
    EXPECT_NE(Run("GetComponent('panel'):set_visible(true)"), ""); // both flags are needed
    ASSERT_EQ(Run("GetComponent('panel'):set_visible(true, true)"), "");
    EXPECT_TRUE(panel->is_visible());

    // Another root is made active, so the view starts out inactive.
    auto* other = new clan::GUIComponent(&manager, Rect(0, 0, 50, 50), "other");
    manager.set_active_root(other);
    EXPECT_EQ(Eval("GetTopComponent():is_active()"), "false");
    // After hiding and showing the view with both flags set, the manager's active root is the view
    // again, and a component inside it reads as active.
    ASSERT_EQ(Run("local t = GetTopComponent() t:set_visible(false, false) t:set_visible(true, true)"), "");
    EXPECT_EQ(manager.get_active_root(), view);
    EXPECT_EQ(Eval("GetComponent('btn_ok'):is_active()"), "true");
    delete other;

    // set_class_name returns true when it changes the class list and false when the class is
    // already there, as the repeated 'hot' shows.
    ExpectAll({
        {"GetComponent('panel'):set_class_name('hot', true)", "true"},
        {"GetComponent('panel'):set_class_name('hot', true)", "false"},
        {"GetComponent('panel'):set_class_name('big', true)", "true"},
        // Scripts read the id under this name, not the style classes.
        {"GetComponent('panel'):get_class_name()", "panel"},
    });
    // Classes are kept space-separated in the order they were added, and removing 'hot' leaves
    // only 'big'.
    EXPECT_EQ(panel->get_class_name(), "hot big");
    EXPECT_EQ(Eval("GetComponent('panel'):set_class_name('hot', false)"), "true");
    EXPECT_EQ(panel->get_class_name(), "big");

    // set_id_name changes the id that GetComponent searches for, so the panel is found under its
    // new name.
    ASSERT_EQ(Run("GetComponent('panel'):set_id_name('renamed')"), "");
    EXPECT_EQ(panel->get_id(), "renamed");
    EXPECT_EQ(Eval("GetComponent('renamed'):get_class_name()"), "renamed");

    // Proximity capture is recorded by the manager: true stores the button, and false clears the
    // record to null.
    ASSERT_EQ(Run("GetComponent('btn_ok'):capture_proximity(true)"), "");
    EXPECT_EQ(manager.get_proximity_capture_component(), button);
    ASSERT_EQ(Run("GetComponent('btn_ok'):capture_proximity(false)"), "");
    EXPECT_EQ(manager.get_proximity_capture_component(), nullptr);
}

TEST_F(ScriptGui, RepaintWithAndWithoutARectangle)
{
    // render clears the repaint flag, so each request below starts from a known clear state.
    manager.render();
    ASSERT_FALSE(manager.needs_repaint());
    ASSERT_EQ(Run("GetComponent('panel'):request_repaint()"), "");
    EXPECT_TRUE(manager.needs_repaint());
    manager.render();
    ASSERT_FALSE(manager.needs_repaint());
    // A request limited to a rectangle also marks the manager for repaint.
    ASSERT_EQ(Run("local r = GetComponent('panel'):get_geometry()\n"
                  "r.left = 0; r.top = 0; r.right = 10; r.bottom = 10\n"
                  "GetComponent('panel'):request_repaint(r)"),
              "");
    EXPECT_TRUE(manager.needs_repaint());
}

TEST_F(ScriptGui, ChildOrderAndFocus)
{
    // A second panel child is added after the button and given an id, so Lua can find it.
    auto* second = new clan::GUIComponent(panel, "second");
    second->set_id("second");
    // Moving second in front of btn_ok makes it the first child. Passing nil as the sibling then
    // moves it to the end.
    ASSERT_EQ(Run("local p = GetComponent('panel')\n"
                  "p:modify_child_zorder(GetComponent('second'), GetComponent('btn_ok'))"),
              "");
    EXPECT_EQ(panel->get_first_child(), second);
    ASSERT_EQ(Run("GetComponent('panel'):modify_child_zorder(GetComponent('second'), nil)"), "");
    EXPECT_EQ(panel->get_last_child(), second);

    // The focus policy is set from C++ before Lua asks for focus; set_focus is only checked under
    // this policy.
    button->set_focus_policy(clan::focus_local);
    ASSERT_EQ(Run("GetComponent('btn_ok'):set_focus(true)"), "");
    EXPECT_TRUE(button->has_focus());
    EXPECT_EQ(Eval("GetComponent('btn_ok'):has_focus()"), "true");
    // Mouse capture is switched on and off from Lua and read back from C++ each time.
    ASSERT_EQ(Run("GetComponent('btn_ok'):capture_mouse(true)"), "");
    EXPECT_TRUE(button->has_mouse_capture());
    ASSERT_EQ(Run("GetComponent('btn_ok'):capture_mouse(false)"), "");
    EXPECT_FALSE(button->has_mouse_capture());
}

TEST_F(ScriptGui, AKeptComponentReadsAsNothingOnceDeleted)
{
    // The two globals hold the components across the deletes below.
    ASSERT_EQ(Run("kept = GetComponent('ani')\nkeptButton = GetComponent('btn_ok')"), "");
    delete frame;
    delete button;
    // Reads through deleted components return empty defaults: zero, nil, an empty string, and
    // false for the ancestry check.
    ExpectAll({
        {"kept:get_width()", "0"},
        {"kept:get_parent_component()", "nil"},
        {"kept:get_class_name()", ""},
        {"keptButton:get_text()", ""},
        {"GetComponent('panel'):is_descendant_of(kept)", "false"},
    });
    // Calls that would change a deleted component, including moving, detaching and reparenting,
    // run without raising a script error.
    EXPECT_EQ(Run("kept:restart() kept:resize() keptButton:set_text('x') keptButton:move_to(1, 2)\n"
                  "MoveComponent(kept, 5, 5) kept:remove_from_parent() kept:set_parent_component(GetTopComponent())"),
              "");
}

TEST_F(ScriptGui, DetachedComponentsAreKeptUntilPutBackOrTheHostCloses)
{
    // Once removed from its parent, the panel leaves the tree, so GetComponent no longer finds it.
    // The Lua global still holds it, with its button attached.
    ASSERT_EQ(Run("detached = GetComponent('panel')\ndetached:remove_from_parent()"), "");
    EXPECT_EQ(panel->get_parent_component(), nullptr);
    EXPECT_EQ(Eval("GetComponent('panel')"), "nil");
    EXPECT_EQ(Eval("detached:get_first_child():get_class_name()"), "btn_ok");

    // Reparenting under the AniFrame puts the panel back into a tree.
    ASSERT_EQ(Run("detached:set_parent_component(GetComponent('ani'))"), "");
    EXPECT_EQ(panel->get_parent_component(), frame);

    // remove_child detaches it again, leaving the script's global as its only holder.
    ASSERT_EQ(Run("GetComponent('ani'):remove_child(GetComponent('panel'))"), "");
    EXPECT_EQ(panel->get_parent_component(), nullptr);
    // The parent it came from goes while the script holds it: nobody else owns it now.
    delete frame;
    // Weak pointers are taken before Close, so the test can see afterwards that closing the host
    // destroyed the detached panel and its button.
    const std::weak_ptr<void> panelAlive = panel->get_lifetime();
    const std::weak_ptr<void> buttonAlive = button->get_lifetime();
    t.host.Close();
    EXPECT_TRUE(panelAlive.expired());
    EXPECT_TRUE(buttonAlive.expired());
}

TEST_F(ScriptGui, AComponentTheProgramOwnsGoesBackToItsParentWhenTheHostCloses)
{
    // The program keeps this one in its own pointer and deletes it itself.
    std::unique_ptr<clan::GUIComponent> owned(new clan::GUIComponent(view, "owned"));
    // The view's last child is the component just created.
    ASSERT_EQ(Run("GetTopComponent():get_last_child():remove_from_parent()"), "");
    EXPECT_EQ(owned->get_parent_component(), nullptr);
    ASSERT_EQ(Run("GetComponent('panel'):remove_from_parent()"), "");
    // Close gives detached components back to the view they came from, for both the program-owned
    // component and the panel.
    t.host.Close();
    EXPECT_EQ(owned->get_parent_component(), view);
    EXPECT_EQ(panel->get_parent_component(), view) << "the view deletes it with the rest";
    // The program deletes its component through its own pointer while the view is still alive.
    owned.reset();
}

TEST_F(ScriptGui, ATopLevelComponentStaysWithItsOwner)
{
    // Neither call changes the top-level view: it is not put under its own panel, and removing it
    // from a parent it does not have has no effect.
    ASSERT_EQ(Run("GetTopComponent():set_parent_component(GetComponent('panel'))\n"
                  "GetTopComponent():remove_from_parent()"),
              "");
    EXPECT_EQ(view->get_parent_component(), nullptr);
    EXPECT_EQ(panel->get_parent_component(), view);
    // A component cannot go below its own descendant.
    ASSERT_EQ(Run("GetComponent('panel'):set_parent_component(GetComponent('btn_ok'))"), "");
    // The move is refused without an error: Run succeeds and the panel stays under the view.
    EXPECT_EQ(panel->get_parent_component(), view);
}

TEST_F(ScriptGui, ValueClassesHaveNoConstructorsAndTheStringLibraryStays)
{
    for (const char* cls : {"GUIComponent", "ImageButton", "AniFrame", "Rect", "Point", "Size", "Color", "Colorf",
                            "Font", "Image", "Sprite"}) {
        // A result starting with "error: " shows that calling the class name as a constructor
        // failed.
        EXPECT_EQ(Eval(std::string(cls) + "()").rfind("error: ", 0), 0u) << cls;
    }
    // Value objects set from C++ expose their fields to Lua: 1+2+3+4 = 10, 0.5+0.25 = 0.75 and 7*8
    // = 56.
    luabind::globals(L())["c"] = clan::Color(1, 2, 3, 4);
    luabind::globals(L())["cf"] = clan::Colorf(0.5f, 0.25f, 1, 0);
    luabind::globals(L())["s"] = clan::Size(7, 8);
    ExpectAll({
        {"c.r + c.g + c.b + c.a", "10"},
        {"cf.r + cf.g", "0.75"},
        {"s.width * s.height", "56"},
        {"string.format('%d-%s', 3, 'x')", "3-x"},
        {"('abc'):upper()", "ABC"},
    });
    // tostring of the global string starts with "class string", yet the string library calls above
    // still work.
    EXPECT_EQ(Eval("tostring(string)").rfind("class string", 0), 0u);
}

} // namespace
