/*
 * Tests GUIComponent trees under a GUIManager that draws to a RecordingCanvas. It covers sibling
 * links and z-order under reparenting, and named-item lookup. For input it covers hit testing,
 * bubbling to parents, mouse and proximity capture, focus, default and cancel actions, and the
 * manager's message filter. It also covers painting order and clipping, activation of top-level
 * components, owned popups, lifetimes and deletion from inside callbacks. Children are created
 * with new and attached to a parent, which deletes them with itself; a child removed from its
 * parent is the caller's to delete. Events enter through deliver_input and reach each component's
 * func_input_pressed or func_input callback in that component's coordinates, and a callback
 * returning true consumes the event.
 */
#include "clan/GUIComponent.h"
#include "clan/GUILayout.h"
#include "clan/ImageView.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "Printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace clan;

namespace {

// Members are built in declaration order: the canvas, then the manager drawing on it, then the
// root registered with that manager. The destructor deletes the root, and its children with it,
// while the manager still exists.
struct Tree : ::testing::Test {
    RecordingCanvas canvas{Size(800, 600)};
    GUIManager manager{canvas};
    GUIComponent* root = new GUIComponent(&manager, Rect(0, 0, 800, 600), "root");
    Tree() { root->set_id("root"); }
    ~Tree() override { delete root; }

    // The new component is attached to parent when it is constructed, before its geometry and id
    // are set, and the parent owns it.
    GUIComponent* child(GUIComponent* parent, const Rect& r, const std::string& id) {
        auto* c = new GUIComponent(parent);
        c->set_geometry(r);
        c->set_id(id);
        return c;
    }

    static std::vector<GUIComponent*> forward(GUIComponent* p) {
        std::vector<GUIComponent*> out;
        for (GUIComponent* c = p->get_first_child(); c; c = c->get_next_sibling()) out.push_back(c);
        return out;
    }
    // Walks the previous links from the end and inserts at the front, so both walks list the
    // children first to last.
    static std::vector<GUIComponent*> backward(GUIComponent* p) {
        std::vector<GUIComponent*> out;
        for (GUIComponent* c = p->get_last_child(); c; c = c->get_previous_sibling()) out.insert(out.begin(), c);
        return out;
    }
    void expect_children(GUIComponent* p, std::vector<GUIComponent*> expected) {
        EXPECT_EQ(forward(p), expected);
        EXPECT_EQ(backward(p), expected); // links agree in both directions
        for (auto* c : expected) EXPECT_EQ(c->get_parent_component(), p);
    }

    // Mouse events default to the left button.
    static InputEvent mouse(InputEvent::Type type, Point pos, int id = mouse_left) {
        InputEvent e;
        e.type = type;
        e.device = InputEvent::pointer;
        e.id = id;
        e.mouse_pos = pos;
        return e;
    }
    static InputEvent key(InputEvent::Type type, int id) {
        InputEvent e;
        e.type = type;
        e.device = InputEvent::keyboard;
        e.id = id;
        return e;
    }
};

TEST_F(Tree, MoveToPlacesTheCodesPointOnThePoint) {
    struct Case {
        int code;
        Point top_left;
    } cases[] = {{0, {100, 100}}, {1, {85, 100}}, {2, {69, 100}}, {3, {100, 90}}, {4, {85, 90}},
                 {5, {69, 90}},   {6, {100, 80}}, {7, {85, 80}},  {8, {69, 80}},  {9, {100, 100}}, {-1, {100, 100}}};
    GUIComponent* c = child(root, Rect(5, 5, 36, 25), "c"); // 31 x 20
    // c is 31 x 20. Codes 0..8 pick a point of the rectangle, by column left, centre or right and
    // by row top, middle or bottom, and move_to puts that point on (100,100). The centre x is 100
    // - 31/2 = 85 with integer halving, and the right x is 100 - 31 = 69. The middle y is 100 - 10
    // = 90, and the bottom y is 80. Codes 9 and -1 act like 0.
    for (const Case& k : cases) {
        c->move_to(Point(100, 100), k.code);
        EXPECT_EQ(c->get_geometry(), Rect(k.top_left, Size(31, 20))) << "code " << k.code;
    }
}

TEST_F(Tree, ReparentingAndZOrderKeepLinksConsistent) {
    GUIComponent* a = child(root, Rect(), "a");
    GUIComponent* b = child(root, Rect(), "b");
    GUIComponent* c = child(root, Rect(), "c");
    expect_children(root, {a, b, c});

    root->add_child(a); // already a child: no reorder
    expect_children(root, {a, b, c});

    // modify_child_zorder moves its first argument just before the second and returns it; with a
    // null second argument it moves the child to the end of the list.
    EXPECT_EQ(root->modify_child_zorder(b, a), b); // middle before first
    expect_children(root, {b, a, c});
    root->modify_child_zorder(c, nullptr); // last stays last
    root->modify_child_zorder(b, a);       // already before a
    expect_children(root, {b, a, c});
    root->modify_child_zorder(b, nullptr); // to the top
    expect_children(root, {a, c, b});
    // With no child to move, nothing changes and null is returned.
    EXPECT_EQ(root->modify_child_zorder(nullptr, a), nullptr);

    GUIComponent* other = child(root, Rect(), "other");
    other->add_child(c); // moves there as the topmost child
    expect_children(root, {a, b, other});
    expect_children(other, {c});
    other->modify_child_zorder(c, a); // a is not other's child: nothing
    expect_children(other, {c});

    c->set_parent_component(nullptr); // nothing
    // Attaching through the child takes it out of other's list and appends it to root's as the
    // topmost.
    c->set_parent_component(root);
    expect_children(root, {a, b, other, c});
    expect_children(other, {});

    // remove_child clears the parent link and both sibling links.
    root->remove_child(c);
    expect_children(root, {a, b, other});
    EXPECT_EQ(c->get_parent_component(), nullptr);
    EXPECT_EQ(c->get_next_sibling(), nullptr);
    EXPECT_EQ(c->get_previous_sibling(), nullptr);
    delete c; // detached: the caller owns it

    root->remove_from_parent(); // a root: nothing
    b->remove_from_parent();
    a->remove_from_parent();
    expect_children(root, {other});
    delete a;
    delete b;

    other->add_child(root); // a parent never goes under its own child
    EXPECT_EQ(root->get_parent_component(), nullptr);
}

// get_named_item searches depth first in child order, so the "ok" under panel is found before
// root's own later "ok".
TEST_F(Tree, NamedItemsAreFoundDepthFirst) {
    GUIComponent* panel = child(root, Rect(), "panel");
    GUIComponent* deep = child(panel, Rect(), "ok");
    child(root, Rect(), "ok");
    EXPECT_EQ(root->get_named_item("ok"), deep);
    EXPECT_EQ(root->get_named_item("missing"), nullptr);
    EXPECT_EQ(get_named_item_as<GUIComponent>(root, "panel", "GUIComponent"), panel);
    try {
        get_named_item_as<GUIComponent>(root, "nope", "SysmsgLayer");
        FAIL();
    } catch (const Exception& e) {
        // The message names the requested type and the id.
        EXPECT_EQ(e.get_message(), "Cannot find SysmsgLayer named item: nope");
    }
}

TEST_F(Tree, InputPassesThroughComponentsThatRefuseIt) {
    GUIComponent* button = child(root, Rect(10, 10, 110, 60), "button");
    GUIComponent* overlay = child(root, Rect(0, 0, 200, 200), "overlay");
    GUIComponent* overlay_child = child(overlay, Rect(0, 0, 200, 200), "overlay_child");
    // A refusing component is passed over together with its whole subtree. So overlay_child,
    // though it accepts input, is skipped too, and the press at (20,20) reaches button under it.
    overlay->set_accept_input_msg(false);

    std::vector<std::string> hits;
    for (GUIComponent* c : {root, button, overlay, overlay_child})
        c->func_input_pressed().set([&hits, c](const InputEvent&) {
            hits.push_back(c->get_id());
            return true;
        });

    manager.deliver_input(mouse(InputEvent::pressed, {20, 20}));
    manager.deliver_input(mouse(InputEvent::pressed, {150, 150})); // only the refusing overlay lies here
    // Each press is consumed by the first callback it reaches, so root gets only the second one.
    EXPECT_EQ(hits, (std::vector<std::string>{"button", "root"}));

    // The plain lookup still sees the overlay, the input lookup does not.
    EXPECT_EQ(root->get_component_at({20, 20}), overlay_child);
    EXPECT_EQ(root->get_msg_component_at({20, 20}), button);
    EXPECT_EQ(root->get_msg_component_at({800, 10}), nullptr); // right edge excluded

    // A refusing root shuts out its whole tree, so no callback runs.
    root->set_accept_input_msg(false);
    hits.clear();
    manager.deliver_input(mouse(InputEvent::pressed, {20, 20}));
    EXPECT_TRUE(hits.empty());
}

TEST_F(Tree, HiddenComponentsTakeNoInput) {
    GUIComponent* panel = child(root, Rect(0, 0, 100, 100), "panel");
    GUIComponent* inner = child(panel, Rect(0, 0, 50, 50), "inner");
    panel->set_visible(false);
    // The hidden panel and its child are skipped, so root is hit.
    EXPECT_EQ(root->get_msg_component_at({10, 10}), root);
    EXPECT_EQ(inner->get_msg_component_at({10, 10}), nullptr); // its parent is hidden
}

TEST_F(Tree, CaptureFocusAndBubbling) {
    GUIComponent* panel = child(root, Rect(100, 100, 300, 300), "panel");
    // edit sits at window (110,110): panel's (100,100) plus its own (10,10).
    GUIComponent* edit = child(panel, Rect(10, 10, 60, 30), "edit");
    edit->set_focus_policy(focus_local);

    std::vector<std::pair<std::string, Point>> seen;
    auto log_to = [&](GUIComponent* c, bool consume) {
        c->func_input().set([&seen, c, consume](const InputEvent& e) {
            seen.emplace_back(c->get_id(), e.mouse_pos);
            return consume;
        });
    };
    log_to(edit, false); // not consumed: goes on to the parents
    log_to(panel, true);
    // The press at (115,115) reaches edit as (5,5). edit returns false, so panel gets it as
    // (15,15) and consumes it, and root never sees it.
    manager.deliver_input(mouse(InputEvent::pressed, {115, 115}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("edit"), Point(5, 5)));
    EXPECT_EQ(seen[1], std::make_pair(std::string("panel"), Point(15, 15)));

    seen.clear();
    edit->capture_mouse(true);
    // While captured, edit gets a move far outside itself, still in its own coordinates: (700 -
    // 110, 500 - 110).
    manager.deliver_input(mouse(InputEvent::pointer_moved, {700, 500}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], std::make_pair(std::string("edit"), Point(590, 390)));
    edit->capture_mouse(false);
    EXPECT_EQ(manager.get_capture_component(), nullptr);

    seen.clear();
    edit->set_focus();
    // Key events go to the focused component, whatever the pointer's position.
    manager.deliver_input(key(InputEvent::pressed, keycode_a));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].first, "edit");

    panel->set_visible(false); // hiding gives up the focus held inside
    EXPECT_EQ(manager.get_focus_component(), nullptr);
}

TEST_F(Tree, FocusMovesInTreeOrderSkippingRefusers) {
    GUIComponent* a = child(root, Rect(), "a");
    GUIComponent* skip = child(root, Rect(), "skip");
    GUIComponent* hidden = child(root, Rect(), "hidden");
    GUIComponent* b = child(root, Rect(), "b");
    // skip has no focus policy and hidden is invisible, so focus moves pass over both.
    for (auto* c : {a, hidden, b}) c->set_focus_policy(focus_local);
    hidden->set_visible(false);
    (void)skip;

    std::vector<std::string> events;
    for (auto* c : {a, b}) {
        c->func_focus_gained().set([&events, c] { events.push_back("+" + c->get_id()); return true; });
        c->func_focus_lost().set([&events, c] { events.push_back("-" + c->get_id()); return true; });
    }
    a->set_focus();
    EXPECT_TRUE(a->focus_next());
    EXPECT_TRUE(b->has_focus());
    EXPECT_TRUE(b->focus_next()); // wraps around
    EXPECT_TRUE(a->has_focus());
    EXPECT_TRUE(a->focus_previous());
    EXPECT_TRUE(b->has_focus());
    // Each move reports the loss before the gain, and the first set_focus reports only +a.
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "-a", "+b", "-b", "+a", "-a", "+b"}));
}

TEST_F(Tree, PointerEnterAndLeaveFollowWhatIsDrawn) {
    GUIComponent* a = child(root, Rect(0, 0, 50, 50), "a");
    GUIComponent* b = child(root, Rect(100, 0, 150, 50), "b");
    b->set_accept_input_msg(false); // tracking ignores the flag
    std::vector<std::string> events;
    for (auto* c : {a, b}) {
        c->func_pointer_enter().set([&events, c] { events.push_back("enter " + c->get_id()); return true; });
        c->func_pointer_exit().set([&events, c] { events.push_back("leave " + c->get_id()); return true; });
    }
    manager.deliver_input(mouse(InputEvent::pointer_moved, {10, 10}));
    manager.deliver_input(mouse(InputEvent::pointer_moved, {20, 10}));
    manager.deliver_input(mouse(InputEvent::pointer_moved, {110, 10}));
    // Two moves inside a give a single enter, and leaving a is reported before entering b.
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "leave a", "enter b"}));
}

TEST_F(Tree, FilterAndDefaultAction) {
    GUIComponent* ok = child(root, Rect(), "ok");
    GUIComponent* cancel = child(root, Rect(), "cancel");
    GUIComponent* edit = child(root, Rect(), "edit");
    edit->set_focus_policy(focus_local);
    ok->set_default(true);
    cancel->set_cancel(true);
    std::vector<std::string> fired;
    ok->func_default_action().set([&] { fired.push_back("ok"); });
    cancel->func_default_action().set([&] { fired.push_back("cancel"); });

    edit->set_focus();
    // With edit focused, Enter fires the default button's action and Escape fires the cancel
    // button's.
    manager.deliver_input(key(InputEvent::pressed, keycode_enter));
    manager.deliver_input(key(InputEvent::pressed, keycode_escape));
    edit->set_blocks_default_action(true);
    // Now edit keeps Enter from reaching the default action.
    manager.deliver_input(key(InputEvent::pressed, keycode_enter));
    EXPECT_EQ(fired, (std::vector<std::string>{"ok", "cancel"}));

    edit->set_blocks_default_action(false);
    int filtered = 0;
    // The filter sees each message first, and returning true consumes it. So this Enter never
    // reaches the default action, and the count shows one message filtered.
    manager.func_filter_message().set([&](GUIMessage& m) {
        ++filtered;
        return m.input_event.id == keycode_enter;
    });
    manager.deliver_input(key(InputEvent::pressed, keycode_enter));
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(fired.size(), 2u);
}

// The filter may hand a message to another component: it goes there, in
// that one's coordinates, and on to its parents, not to the one under the pointer.
TEST_F(Tree, TheFilterMayHandAMessageToAnotherComponent) {
    GUIComponent* under = child(root, Rect(100, 100, 200, 200), "under");
    GUIComponent* inner = child(under, Rect(10, 10, 90, 90), "inner");
    // over is added last, so it is the topmost component at (120,130).
    GUIComponent* over = child(root, Rect(50, 50, 250, 250), "over");
    std::vector<std::pair<std::string, Point>> seen;
    for (GUIComponent* c : {root, under, inner, over})
        c->func_input().set([&seen, c](const InputEvent& e) {
            seen.emplace_back(c->get_id(), e.mouse_pos);
            return false;
        });
    manager.func_filter_message().set([&](GUIMessage& m) {
        // Retargets the message; returning false lets delivery continue to the new target.
        if (m.target == over) m.target = inner;
        return false;
    });
    manager.deliver_input(mouse(InputEvent::released, {120, 130}));
    // inner's window origin is (110,110) and under's is (100,100), hence (10,20) and (20,30); root
    // sits at the window origin. over gets nothing.
    const std::vector<std::pair<std::string, Point>> expected = {
        {"inner", Point(10, 20)}, {"under", Point(20, 30)}, {"root", Point(120, 130)}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Tree, ComponentDeletedInsideItsOwnCallbackIsSafe) {
    GUIComponent* panel = child(root, Rect(0, 0, 100, 100), "panel");
    GUIComponent* button = child(panel, Rect(0, 0, 50, 50), "button");
    button->set_focus_policy(focus_local);
    button->set_focus();
    button->capture_mouse(true);
    int root_calls = 0;
    root->func_input().set([&](const InputEvent&) { ++root_calls; return true; });
    // The callback deletes its own component and declines the event.
    button->func_input_pressed().set([button](const InputEvent&) {
        delete button; // deletes itself; not consumed
        return false;
    });
    manager.deliver_input(mouse(InputEvent::pressed, {10, 10}));
    // The deletion removed button from panel and cleared the manager's focus and capture, which it
    // held.
    EXPECT_EQ(panel->get_first_child(), nullptr);
    EXPECT_EQ(manager.get_focus_component(), nullptr);
    EXPECT_EQ(manager.get_capture_component(), nullptr);
    EXPECT_EQ(root_calls, 0); // a deleted target stops the message

    // A parent deleted from its child's render callback stops the paint cleanly.
    GUIComponent* doomed = child(root, Rect(0, 0, 10, 10), "doomed");
    GUIComponent* kid = child(doomed, Rect(0, 0, 5, 5), "kid");
    child(doomed, Rect(0, 0, 5, 5), "sibling");
    // kid's render deletes its parent, and with it kid and the sibling; the paint must stop
    // without reaching them.
    kid->func_render().set([doomed](Canvas&, const Rect&) { delete doomed; });
    manager.render();
    EXPECT_EQ(root->get_named_item("doomed"), nullptr);
}

TEST_F(Tree, ChildrenPaintInOrderClippedToThemselves) {
    GUIComponent* back = child(root, Rect(10, 10, 60, 60), "back");
    // front is larger than back and reaches past back's edges.
    GUIComponent* front = child(back, Rect(5, 5, 200, 200), "front");
    child(root, Rect(0, 0, 10, 10), "hidden")->set_visible(false);
    std::vector<std::string> order;
    for (auto* c : {root, back, front})
        c->func_render().set([&order, c](Canvas& canvas, const Rect& clip) {
            order.push_back(c->get_id());
            canvas.fill_rect(clip, Colorf(1, 0, 0, 1));
        });
    root->get_named_item("hidden")->func_render().set([&](Canvas&, const Rect&) { order.push_back("hidden"); });
    manager.render();
    // The hidden component's callback never runs.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "back", "front"}));
    const auto fills = canvas.records_of_kind(DrawRecord::fill);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[2].dest, Rectf(15, 15, 210, 210)); // in window coordinates
    // The callback's rectangle is front's whole window rectangle (back's 10,10 plus 5..200), and
    // the canvas clip is that rectangle cut to back's 10..60.
    EXPECT_TRUE(fills[2].clipped);
    EXPECT_EQ(fills[2].clip, Rect(15, 15, 60, 60)); // inside its parent's rectangle
}

} // namespace

namespace {

// The manager is destroyed while components still exist; each component detaches from it and can
// be deleted afterwards.
TEST(TreeLifetime, ManagerMayGoFirst) {
    RecordingCanvas canvas;
    auto manager = std::make_unique<GUIManager>(canvas);
    auto* root = new GUIComponent(manager.get(), Rect(0, 0, 10, 10));
    auto* kept = new GUIComponent(root);
    auto* detached = new GUIComponent(root);
    detached->remove_from_parent();
    // A component removed from its parent loses its manager at once.
    EXPECT_EQ(detached->get_gui_manager(), nullptr);
    kept->set_focus_policy(focus_local);
    // kept still holds the focus when the manager goes.
    kept->set_focus();
    manager.reset();
    EXPECT_EQ(kept->get_gui_manager(), nullptr);
    delete detached;
    delete root;
}

} // namespace

namespace {

struct TreeOperations : Tree {
    // Paints once, so needs_repaint() then tells of a new request.
    void settle() { manager.render(); }
    // A proximity change from the tablet device, otherwise built like a mouse event.
    static InputEvent proximity(Point pos) {
        InputEvent e = mouse(InputEvent::proximity_change, pos);
        e.device = InputEvent::tablet;
        return e;
    }
};

TEST_F(TreeOperations, DepthFirstWalkAndAncestry) {
    // root { a { a1 { a11 } a2 } b }
    GUIComponent* a = child(root, Rect(), "a");
    GUIComponent* a1 = child(a, Rect(), "a1");
    GUIComponent* a11 = child(a1, Rect(), "a11");
    GUIComponent* a2 = child(a, Rect(), "a2");
    GUIComponent* b = child(root, Rect(), "b");
    // Pre-order: a parent comes before its children, and children come in list order. The previous
    // link walks the same list backward, and both ends give null.
    const std::vector<GUIComponent*> order{root, a, a1, a11, a2, b};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->get_next_component_in_tree(), i + 1 < order.size() ? order[i + 1] : nullptr)
            << order[i]->get_id();
        EXPECT_EQ(order[i]->get_previous_component_in_tree(), i > 0 ? order[i - 1] : nullptr) << order[i]->get_id();
    }
    // is_ancestor_of is strict, so a11 is not its own ancestor. It is false for a sibling's
    // descendants and for null, and is_descendant_of answers the same question from the other
    // side.
    struct Case {
        GUIComponent* upper;
        GUIComponent* lower;
        bool ancestor;
    } cases[] = {{root, a11, true}, {a, a11, true}, {a1, a11, true}, {a11, a11, false},
                 {a2, a11, false}, {a11, a, false}, {b, a1, false}, {a, nullptr, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(k.upper->is_ancestor_of(k.lower), k.ancestor) << k.upper->get_id();
        if (k.lower) {
            EXPECT_EQ(k.lower->is_descendant_of(k.upper), k.ancestor) << k.upper->get_id();
        }
    }
}

TEST_F(TreeOperations, OwnedTopLevelComponentsGoWithTheirOwner) {
    GUIComponent* opener = child(root, Rect(10, 10, 50, 30), "opener");
    // Top-level components built with the manager and owned by opener; top-level components join
    // the manager's roots.
    auto* popup = new GUIComponent(&manager, Rect(10, 30, 90, 130), "popup", opener);
    auto* other = new GUIComponent(&manager, Rect(0, 0, 5, 5), "other", opener);
    EXPECT_EQ(popup->get_owner_component(), opener);
    EXPECT_EQ(opener->get_owner_component(), nullptr);
    EXPECT_EQ(manager.get_roots().back(), other); // painted over the main root

    delete other; // closed first: the owner forgets it
    // The handle from get_lifetime expires when its component is deleted.
    std::weak_ptr<void> popup_alive = popup->get_lifetime();
    // Deleting the owner deletes popup with it and drops popup from the roots; other, already
    // gone, is not touched again.
    delete opener;
    EXPECT_TRUE(popup_alive.expired());
    EXPECT_EQ(manager.get_roots(), (std::vector<GUIComponent*>{root}));
}

TEST_F(TreeOperations, ActivationFollowsShowingAndFocus) {
    GUIComponent* edit = child(root, Rect(), "edit");
    edit->set_focus_policy(focus_local);
    EXPECT_TRUE(root->is_active()); // the first top-level component
    auto* dialog = new GUIComponent(&manager, Rect(0, 0, 100, 100), "dialog");
    GUIComponent* field = child(dialog, Rect(), "field");
    // A new top-level component is not activated just by being created.
    EXPECT_FALSE(dialog->is_active());

    dialog->set_visible(false);
    field->set_visible(true, false); // shown without activation
    EXPECT_FALSE(field->is_active());
    dialog->set_visible(true); // activates
    EXPECT_TRUE(field->is_active());
    // One top level is active at a time, and root lost activation to dialog.
    EXPECT_FALSE(edit->is_active());

    edit->set_focus(); // the focus activates its top-level component
    EXPECT_TRUE(edit->is_active());
    // dialog lost activation to edit's top level.
    EXPECT_FALSE(dialog->is_active());

    field->set_visible(true, true); // a shown child activates its top level
    EXPECT_TRUE(dialog->is_active());
    dialog->set_visible(false); // hiding passes it on
    EXPECT_TRUE(root->is_active());
    dialog->set_visible(true);
    delete dialog; // so does deleting
    EXPECT_TRUE(root->is_active());

    // A menu belongs to its opener's window: showing or focusing it keeps that one active.
    auto* menu = new GUIComponent(&manager, Rect(0, 0, 10, 10), "menu", edit);
    // menu is a top-level component owned by edit.
    menu->set_focus_policy(focus_local);
    auto* other = new GUIComponent(&manager, Rect(0, 0, 10, 10), "other");
    other->set_visible(true);
    // other takes activation by being shown.
    EXPECT_TRUE(other->is_active());
    menu->set_visible(false);
    menu->set_visible(true);
    // Showing the menu activated its owner's top level, root, not other, and the menu reports
    // itself active along with root.
    EXPECT_TRUE(root->is_active());
    EXPECT_TRUE(menu->is_active());
    other->set_visible(true);
    menu->set_focus();
    // Focusing the menu likewise returns activation to root.
    EXPECT_TRUE(root->is_active());
    delete other;
}

TEST_F(TreeOperations, WindowGeometryIsRelativeToTheParents) {
    root->set_geometry(Rect(5, 5, 805, 605)); // a root's geometry is in window pixels
    GUIComponent* panel = child(root, Rect(100, 50, 400, 350), "panel");
    GUIComponent* inner = child(panel, Rect(0, 0, 10, 10), "inner");
    inner->set_window_geometry(Rect(130, 70, 170, 90));
    // panel's window origin is (105,55), root's (5,5) plus panel's (100,50), so window (130,70) is
    // local (25,15).
    EXPECT_EQ(inner->get_geometry(), Rect(25, 15, 65, 35));
    EXPECT_EQ(inner->get_window_geometry(), Rect(130, 70, 170, 90));
    root->set_window_geometry(Rect(0, 0, 640, 480), false);
    // For a root, local and window geometry are the same.
    EXPECT_EQ(root->get_geometry(), Rect(0, 0, 640, 480));
}

TEST_F(TreeOperations, RepaintRequests) {
    GUIComponent* c = child(root, Rect(100, 100, 200, 150), "c");
    // Rectangles are in c's coordinates and cut to its 100 x 50 area. (100,0,120,10) lies past its
    // right edge and a zero-width rectangle is empty, so neither asks for a repaint. Renaming
    // repaints only when the id actually changes.
    struct Case {
        const char* what;
        std::function<void()> request;
        bool repaint;
    } cases[] = {
        {"whole component", [c] { c->request_repaint(); }, true},
        {"a part inside", [c] { c->request_repaint(Rect(10, 10, 20, 20)); }, true},
        {"overlapping an edge", [c] { c->request_repaint(Rect(-5, -5, 1, 1)); }, true},
        {"outside", [c] { c->request_repaint(Rect(100, 0, 120, 10)); }, false},
        {"empty", [c] { c->request_repaint(Rect(10, 10, 10, 20)); }, false},
        {"same id", [c] { c->set_id_name("c"); }, false},
        {"new id", [c] { c->set_id_name("renamed"); }, true},
    };
    for (const Case& k : cases) {
        // Painting clears any pending request, so each case starts from none.
        settle();
        ASSERT_FALSE(manager.needs_repaint());
        k.request();
        EXPECT_EQ(manager.needs_repaint(), k.repaint) << k.what;
    }
    // set_id_name also changes the id that get_named_item finds.
    EXPECT_EQ(root->get_named_item("renamed"), c);
}

TEST_F(TreeOperations, StyleClassesAreAddedAndRemovedOneByOne) {
    // set_class_name(name, enable) adds or removes one whole name in a space-separated list and
    // returns whether the list changed. An empty name or one containing a space is refused.
    struct Case {
        const char* before;
        const char* name;
        bool enable;
        bool changed;
        const char* after;
    } cases[] = {
        {"", "big", true, true, "big"},
        {"big", "red", true, true, "big red"},
        {"big red", "big", true, false, "big red"},
        {"big red", "big", false, true, "red"},
        {"big red", "bi", false, false, "big red"}, // whole names only
        {"red", "blue", false, false, "red"},
        {"red", "", true, false, "red"},
        {"red", "a b", true, false, "red"},
    };
    GUIComponent* c = child(root, Rect(), "c");
    for (const Case& k : cases) {
        // The one-argument form replaces the whole list.
        c->set_class_name(k.before);
        EXPECT_EQ(c->set_class_name(k.name, k.enable), k.changed) << k.before << " / " << k.name;
        EXPECT_EQ(c->get_class_name(), k.after) << k.before << " / " << k.name;
    }
}

TEST_F(TreeOperations, ProximityGoesToItsCaptureFirst) {
    GUIComponent* pen = child(root, Rect(0, 0, 100, 100), "pen");
    GUIComponent* other = child(root, Rect(200, 0, 300, 100), "other");
    std::vector<std::string> hits;
    for (GUIComponent* c : {pen, other})
        c->func_input().set([&hits, c](const InputEvent& e) {
            hits.push_back(c->get_id() + (e.type == InputEvent::proximity_change ? " proximity" : " press"));
            return true;
        });
    manager.deliver_input(proximity({250, 50})); // no capture: by position
    pen->capture_proximity(true);
    other->capture_mouse(true);
    // Proximity goes to its capture, pen, ahead of both position and other's mouse capture, while
    // the press goes to the mouse capture.
    manager.deliver_input(proximity({250, 50}));
    manager.deliver_input(mouse(InputEvent::pressed, {250, 50}));
    other->capture_proximity(false); // not the holder: nothing
    manager.deliver_input(proximity({250, 50}));
    pen->capture_proximity(false);
    // Without a proximity capture, proximity follows the mouse capture, so other gets it even at
    // (50,50), over pen.
    manager.deliver_input(proximity({50, 50}));
    EXPECT_EQ(hits, (std::vector<std::string>{"other proximity", "pen proximity", "other press", "pen proximity",
                                               "other proximity"}));
    other->capture_mouse(false);

    pen->capture_proximity(true);
    delete pen; // a deleted capture is forgotten
    EXPECT_EQ(manager.get_proximity_capture_component(), nullptr);
}

// A layout that places nothing; only its preferred size matters here.
struct FixedPreference : GUILayout {
    void set_geometry(const Rect&) override {}
};

TEST_F(TreeOperations, PreferredContentSize) {
    GUIComponent* plain = child(root, Rect(0, 0, 40, 30), "plain");
    // Without a layout, the preferred content size is the geometry's 40 x 30, and the width
    // argument 10 does not change the height.
    EXPECT_EQ(plain->get_preferred_content_width(), 40.0f);
    EXPECT_EQ(plain->get_preferred_content_height(10), 30.0f);
    auto layout = std::make_shared<FixedPreference>();
    layout->set_preferred_size(Size(120, 70));
    // With a layout set, the layout's preferred size takes over.
    plain->set_layout(layout);
    EXPECT_EQ(plain->get_preferred_content_width(), 120.0f);
    EXPECT_EQ(plain->get_preferred_content_height(10), 70.0f);

    // The image view keeps its own, also through the base class.
    ImageView* view = new ImageView(root);
    view->set_geometry(Rect(0, 0, 100, 100));
    view->set_image(Image(Texture2D(PixelBuffer(30, 20), "picture")));
    // Even called through a const base pointer, these methods answer with ImageView's image size
    // of 30 x 20, so the calls reach ImageView's own versions.
    const GUIComponent* as_component = view;
    EXPECT_EQ(as_component->get_preferred_content_width(), 30.0f);
    EXPECT_EQ(as_component->get_preferred_content_height(100), 20.0f);
}

} // namespace
