/*
 * Tests for ActionManager, which keeps one entry of actions per target component and steps them
 * all on each update(ms). The fixture gives two 10x10 children of root at the origin, and move()
 * builds a horizontal Action_MoveBy that logs its name when it ends. The cases fix what a caller
 * relies on: the order in which callbacks fire, a pause flag held by the entry, callbacks that
 * change the table while it is being stepped, and targets or scaled objects deleted while actions
 * still refer to them.
 */
#include "ui/ActionManager.h"
#include "ui/Action_MoveBy.h"
#include "ui/Action_Scale.h"
#include "ui/Action_Sequence.h"

#include "clan/ImageView.h"

#include "UiTestSupport.h"
#include "../clan/Printers.h"

#include <memory>
#include <string>
#include <vector>

using namespace clan;

namespace {

// `a` may be deleted and set to null inside a test; a fresh component can then be stored here
// again.
struct ActionManagerTest : UiFixture {
    GUIComponent* a = new GUIComponent(root);
    GUIComponent* b = new GUIComponent(root);
    std::vector<std::string> log;

    ActionManagerTest() {
        a->set_geometry(Rect(0, 0, 10, 10));
        b->set_geometry(Rect(0, 0, 10, 10));
    }

    std::shared_ptr<Action_MoveBy> move(uint32_t ms, float dx, const std::string& name = std::string()) {
        auto m = std::make_shared<Action_MoveBy>();
        m->init(ms, Pointf(dx, 0));
        // A name adds a done callback that logs it; a later func_done.set on the same action
        // replaces it.
        if (!name.empty()) m->func_done.set([this, name]() { log.push_back(name); });
        return m;
    }
    static int x(GUIComponent* c) { return c->get_geometry().left; }
};

// Both moves run on the same entry: the first runs its 10 px over the loop's first two updates,
// the second its 20 px, so x ends at 30 and no action is left.
TEST_F(ActionManagerTest, StepsEveryActionOfATargetTogether) {
    ActionManager::add_action(a, move(200, 10));
    ActionManager::update(100); // dropped by the first
    ActionManager::add_action(a, move(200, 20));
    for (int i = 0; i < 3; ++i) ActionManager::update(100);
    EXPECT_EQ(x(a), 30);
    EXPECT_EQ(ActionManager::action_count(a), 0u);
}

// The pause set with the second add applies to the whole entry of `a`: the 30 px move stops at 10
// px (one dropped frame, then 100 of 300 ms) until the flag is cleared.
TEST_F(ActionManagerTest, PausedFlagBelongsToTheEntry) {
    ActionManager::add_action(a, move(300, 30));
    ActionManager::update(100);
    ActionManager::update(100);
    auto entry = ActionManager::add_action(a, move(100, 0), true);
    for (int i = 0; i < 5; ++i) ActionManager::update(100);
    EXPECT_EQ(x(a), 10);
    entry->paused = false;
    for (int i = 0; i < 5; ++i) ActionManager::update(100);
    EXPECT_EQ(x(a), 30);
}

// The first update is dropped and the second ends the 100 ms move, so the action's own func_done
// comes before the entry's func_all_done, and then the entry leaves the table.
TEST_F(ActionManagerTest, DoneThenAllDoneThenTheEntryGoes) {
    auto entry = ActionManager::add_action(a, move(100, 5, "done"));
    entry->func_all_done.set([this]() { log.push_back("all done"); });
    ActionManager::update(100);
    ActionManager::update(100);
    EXPECT_EQ(log, (std::vector<std::string>{"done", "all done"}));
    EXPECT_EQ(ActionManager::GetActionTable().count(a), 0u);
}

// Removing a target that has no entry is a no-op; removing `a` before any update drops its move,
// and neither of its callbacks runs.
TEST_F(ActionManagerTest, RemovingFiresNothing) {
    ActionManager::remove_all_actions_from_target(b); // no entry: nothing
    auto entry = ActionManager::add_action(a, move(100, 5, "done"));
    entry->func_all_done.set([this]() { log.push_back("all done"); });
    ActionManager::remove_all_actions_from_target(a);
    for (int i = 0; i < 3; ++i) ActionManager::update(100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(x(a), 0);
}

TEST_F(ActionManagerTest, CallbacksMayAddAndRemoveActions) {
    // A follow-up added by func_done keeps the entry and runs in the same visit.
    auto first = move(100, 5, "first");
    // This replaces the name logger that move() set, so "first" comes from here only; removing b's
    // entry from inside a's callback must not break the update that is stepping the table.
    first->func_done.set([this]() {
        log.push_back("first");
        ActionManager::add_action(a, move(100, 7, "follow-up"));
        ActionManager::remove_all_actions_from_target(b);
    });
    ActionManager::add_action(a, first);
    ActionManager::add_action(b, move(1000, 50, "never"));
    for (int i = 0; i < 4; ++i) ActionManager::update(100);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "follow-up"}));
    // 5 px from the first move and 7 px from the follow-up; b's 1000 ms move is gone before it can
    // log "never".
    EXPECT_EQ(x(a), 12);
    EXPECT_EQ(ActionManager::GetActionTable().count(b), 0u);
}

// Deleting `a` must take its entry out before the next step, so "after kill" never runs; moves_a
// still reaches its done callback inside b's sequence, though its target is gone.
TEST_F(ActionManagerTest, DeletedTargetsLoseTheirActionsFirst) {
    // The callback deletes its own target in the middle of a sequence, and the
    // other target's sequence holds a move of that component too.
    auto kill = move(100, 5);
    kill->func_done.set([this]() {
        log.push_back("kill");
        delete a;
        a = nullptr;
    });
    auto seq = std::make_shared<Action_Sequence>();
    seq->init(kill, move(100, 5, "after kill"));
    ActionManager::add_action(a, seq);

    auto moves_a = move(500, 50, "moves a");
    moves_a->start_with_target(a);
    auto other = std::make_shared<Action_Sequence>();
    other->init(move(300, 3, "b moved"), std::shared_ptr<Action>(moves_a));
    ActionManager::add_action(b, other);

    for (int i = 0; i < 12; ++i) ActionManager::update(100);
    EXPECT_EQ(log, (std::vector<std::string>{"kill", "b moved", "moves a"}));
    // b moves only the 3 px of its own first move.
    EXPECT_EQ(x(b), 3);
    EXPECT_EQ(ActionManager::GetActionTable().size(), 0u);
    // A new component at a reused address starts clean.
    a = new GUIComponent(root);
    EXPECT_EQ(ActionManager::action_count(a), 0u);
}

// The view is a child of `a`, so deleting `a` deletes the view as well.
TEST_F(ActionManagerTest, ScaleStopsWhenItsObjectGoesWithItsOwner) {
    // The scaled view belongs to `a`; the scale runs on `b`, which stays.
    auto* view = new ImageView(a);
    auto scale = std::make_shared<Action_Scale<ImageView*>>();
    scale->init(400, view, Pointf(1, 1), Pointf(3, 3));
    ActionManager::add_action(b, scale);
    ActionManager::update(100);
    ActionManager::update(100);
    // One dropped frame and then 100 of 400 ms: 1 + 0.25 x (3 - 1) = 1.5.
    EXPECT_FLOAT_EQ(view->get_scale_x(), 1.5f);
    delete a;
    a = nullptr;
    for (int i = 0; i < 4; ++i) ActionManager::update(100);
    EXPECT_TRUE(scale->is_done());
    EXPECT_EQ(ActionManager::action_count(b), 0u);

    // An image member of another component, named as the scale's owner.
    struct Holder : GUIComponent {
        using GUIComponent::GUIComponent;
        Image image;
    };
    auto* holder = new Holder(root);
    auto image_scale = std::make_shared<Action_Scale<Image*>>();
    // The holder is passed as owner, so deleting it ends the scale of its member image.
    image_scale->init(400, &holder->image, Pointf(1, 1), Pointf(3, 3), holder);
    ActionManager::add_action(b, image_scale);
    ActionManager::update(100);
    delete holder;
    for (int i = 0; i < 5; ++i) ActionManager::update(100);
    EXPECT_TRUE(image_scale->is_done());
}

} // namespace
