/*
 * Checks how HandleDefault passes a message to its target widget's signals. An input message still
 * fires the signal for its event type after the general input handler has returned true. Copies of
 * a message share one payload. A message read as the wrong kind returns zeros, or an id of -1.
 * Boolean signals mark a message consumed only when a handler returns true.
 */
#include "WuiTestSupport.h"
#include "wui/Message.h"

using namespace wui;

TEST(Message, InputTypeSignalFollowsEvenWhenInputConsumed)
{
    Widget w(nullptr);
    int released = 0;
    // The general handler returns true, yet the released-specific handler connected below must
    // still run and count.
    w.FuncInput().connect([](const InputEvent&) { return true; });
    w.FuncInputReleased().connect([&](const InputEvent&) {
        ++released;
        return false;
    });
    InputMessage m;
    InputEvent e;
    e.type = Released;
    m.SetEvent(e);
    m.SetTarget(&w);
    m.HandleDefault();
    EXPECT_EQ(released, 1);
    // The message ends consumed even though the released handler itself returned false.
    EXPECT_TRUE(m.IsConsumed());

    // Wheel and character events reach only the general input signal.
    InputMessage wheel;
    e.type = Wheel;
    wheel.SetEvent(e);
    wheel.SetTarget(&w);
    wheel.HandleDefault();
    EXPECT_EQ(released, 1);
}

TEST(Message, CopiesSharePayloadsAndWrongKindsReadZero)
{
    InputMessage a;
    // b is copied before a's event is set, yet it reads 42: both copies see the same payload.
    InputMessage b(a);
    InputEvent e;
    e.id = 42;
    a.SetEvent(e);
    EXPECT_EQ(b.GetEvent().id, 42);

    Message bare;
    // A bare Message has no activation or input payload, so the views built from it read 0 and -1.
    EXPECT_EQ(ActivationChangeMessage(bare).GetActivationType(), 0);
    EXPECT_EQ(InputMessage(bare).GetEvent().id, -1);
    ActivationChangeMessage filled;
    filled.SetActivationType(1);
    // A focus view of an activation message reads 0, not the activation type 1 stored in it.
    EXPECT_EQ(FocusChangeMessage(filled).GetFocusType(), 0);

    ResizeMessage r;
    Widget w(nullptr);
    r.SetTarget(&w);
    r.HandleDefault();
    // A resize message is consumed by default handling even though nothing is connected to the
    // widget.
    EXPECT_TRUE(r.IsConsumed());

    InputEvent act;
    for (int id : {0, 13, 32}) {
        act.id = id;
        EXPECT_TRUE(act.IsActivation());
    }
    for (int id : {1, 2, 27}) {
        act.id = id;
        EXPECT_FALSE(act.IsActivation());
    }
}

TEST(Message, BoolSignalsConsumeOnTrue)
{
    Widget w(nullptr);
    struct Case {
        Message* m;
        // sig is a reference, so connecting through c.sig reaches the widget's own signal and not
        // a copy.
        Widget::BoolSignal& sig;
    };
    ActivationChangeMessage act;
    act.SetActivationType(1);
    FocusChangeMessage focus;
    focus.SetFocusType(0);
    PointerMessage pointer;
    pointer.SetPointerType(1);
    CloseMessage close;
    Case cases[] = {{&act, w.FuncActivated()}, {&focus, w.FuncFocusLost()}, {&pointer, w.FuncPointerExit()},
                    {&close, w.FuncClose()}};
    for (auto& c : cases) {
        c.m->SetTarget(&w);
        c.m->HandleDefault();
        // Before any handler is connected the message stays unconsumed; after one that returns
        // true it is consumed.
        EXPECT_FALSE(c.m->IsConsumed());
        c.sig.connect([] { return true; });
        c.m->HandleDefault();
        EXPECT_TRUE(c.m->IsConsumed());
    }
}
