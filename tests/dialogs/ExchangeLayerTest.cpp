// The exchange dialog's amount, told as the player presses the step buttons.
#include "PopupTestSupport.h"

#include "clan/CheckBox.h"
#include "clan/LineEdit.h"
#include "dialogs/ExchangeLayer.h"
#include "ui/ImageButton.h"

using popups_test::PopupFixture;

namespace {

// Records every amount passed to the exchange callback and counts bank and recharge calls, so
// tests can check how often each fired.
struct ExchangeTest : PopupFixture {
    // Default member initializers run before the constructor body, so the dialog exists when its
    // callbacks are set.
    ExchangeLayer* dialog = Make<ExchangeLayer>();
    std::vector<uint32_t> exchanged;
    int banks = 0, recharges = 0;

    ExchangeTest() {
        dialog->FuncExchange().set([this](uint32_t amount) { exchanged.push_back(amount); });
        dialog->FuncOpenBank().set([this] { ++banks; });
        dialog->FuncRecharge().set([this] { ++recharges; });
        dialog->set_visible(true);
    }
    // Children are looked up by their names in the layout.
    clan::LineEdit* Amount() { return clan::LineEdit::get_named_item(dialog, "exchange_edit_exchangegold"); }
    clan::LineEdit* Remaining() { return clan::LineEdit::get_named_item(dialog, "exchange_edit_wealth"); }
    ImageButton* Button(const char* id) { return ImageButton::get_named_item(dialog, id); }
    // Calls the click callback directly instead of sending mouse input.
    void Press(const char* id) { Button(id)->func_clicked.invoke(); }
    // Which step buttons are enabled, as "1k 1w 10w 100w" with '-' for disabled.
    std::string Enabled() {
        std::string s;
        // substr(13) drops the 13-character "exchange_btn_" prefix, so "exchange_btn_10w" gives
        // "10w".
        for (const char* id : {"exchange_btn_1k", "exchange_btn_1w", "exchange_btn_10w", "exchange_btn_100w"})
            s += Button(id)->is_enabled() ? std::string(id).substr(13) + " " : "- ";
        return s;
    }
};

TEST_F(ExchangeTest, InitSetsUpTheChildren) {
    EXPECT_EQ(dialog->get_size(), popups_test::PictureSize("popdlg_back"));
    EXPECT_TRUE(Remaining()->is_read_only());
    EXPECT_TRUE(Amount()->is_numeric_mode());
    EXPECT_EQ(clan::CheckBox::get_named_item(dialog, "exchange_auto_exchange")->get_class_name(), "class1");
    EXPECT_EQ(dialog->GetAmount(), 0u);
}

TEST_F(ExchangeTest, StepsReplaceThePrefilledAmountThenAddUp) {
    // A raise followed by SetWealth shows the amount selected and focused, so the first step
    // replaces it instead of adding to it.
    dialog->RaiseExchangeAmount(5000);
    dialog->SetWealth(25000);
    EXPECT_EQ(Amount()->get_text(), "5000");
    EXPECT_EQ(Remaining()->get_text(), "25000");
    EXPECT_EQ(Amount()->get_selected_text(), "5000");
    EXPECT_TRUE(Amount()->has_focus());

    Press("exchange_btn_1w");
    EXPECT_EQ(Amount()->get_text(), "10000") << "the prefilled 5000 is replaced, not added to";
    EXPECT_EQ(Remaining()->get_text(), "15000");
    EXPECT_EQ(Amount()->get_selected_text(), "") << "a step leaves no selection";
    // Remaining is wealth minus amount, 25000 - 10000 = 15000, which covers the 1k and 1w steps
    // but not 10w.
    EXPECT_EQ(Enabled(), "1k 1w - - ");

    Press("exchange_btn_1w");
    EXPECT_EQ(Amount()->get_text(), "20000");
    EXPECT_EQ(Remaining()->get_text(), "5000");
    EXPECT_EQ(Enabled(), "1k - - - ");
}

TEST_F(ExchangeTest, AStepBeyondTheWealthIsRefused) {
    dialog->SetWealth(25000);
    Press("exchange_btn_1k"); // no longer fresh: the typed amount counts from here
    Amount()->set_text("24500");
    // With 500 left, a further 1000 is refused and leaves the text unchanged.
    Press("exchange_btn_1k");
    EXPECT_EQ(Amount()->get_text(), "24500");
    EXPECT_EQ(Remaining()->get_text(), "500");
    EXPECT_EQ(Enabled(), "- - - - ");
}

TEST_F(ExchangeTest, RemainingThresholdsEnableTheSteps) {
    // A step is enabled when the remaining wealth is at least its size; 999999 misses the 100w
    // step by one.
    struct Case {
        uint32_t wealth;
        const char* enabled;
    } cases[] = {{1000, "1k - - - "},       {999, "- - - - "},          {10000, "1k 1w - - "},
                 {100000, "1k 1w 10w - "}, {1000000, "1k 1w 10w 100w "}, {999999, "1k 1w 10w - "}};
    for (const Case& c : cases) {
        dialog->SetWealth(c.wealth);
        EXPECT_EQ(Enabled(), c.enabled) << c.wealth;
    }
}

TEST_F(ExchangeTest, GarbageAndOverflowInTheAmountNeverThrow) {
    dialog->SetWealth(50000);
    Press("exchange_btn_1k");
    struct Case {
        const char* typed;
        const char* amount_after_1k;
    } cases[] = {{"abc", "1000"}, {"", "1000"}, {"-700", "1000"}, {"99999999999999", "2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Amount()->set_text(c.typed);
        EXPECT_NO_THROW(Press("exchange_btn_1k"));
        EXPECT_EQ(Amount()->get_text(), c.amount_after_1k);
    }
    Amount()->set_text("x");
    Press("exchange_btn_exchange");
    // An unreadable amount is exchanged as 0.
    EXPECT_EQ(exchanged, std::vector<uint32_t>{0});
}

TEST_F(ExchangeTest, RaiseOnlyRaises) {
    // Only a larger value replaces the amount: 300 after 500 keeps 500.
    dialog->RaiseExchangeAmount(500);
    dialog->RaiseExchangeAmount(300);
    EXPECT_EQ(dialog->GetAmount(), 500u);
    dialog->RaiseExchangeAmount(800);
    EXPECT_EQ(dialog->GetAmount(), 800u);
    EXPECT_EQ(Amount()->get_text(), "") << "shown only at the next SetWealth";
}

TEST_F(ExchangeTest, EnterExchangesAndStaysOpenEscHides) {
    dialog->SetWealth(25000);
    Amount()->set_text("3000");
    // The exchange happens on the key's release, not its press.
    Key(clan::InputEvent::pressed, clan::keycode_enter);
    EXPECT_TRUE(exchanged.empty());
    Key(clan::InputEvent::released, clan::keycode_enter);
    EXPECT_EQ(exchanged, std::vector<uint32_t>{3000});
    EXPECT_EQ(dialog->GetAmount(), 3000u);
    EXPECT_TRUE(dialog->is_visible());
    Key(clan::InputEvent::pressed, clan::keycode_escape);
    EXPECT_TRUE(dialog->is_visible());
    Key(clan::InputEvent::released, clan::keycode_escape);
    EXPECT_FALSE(dialog->is_visible());
}

TEST_F(ExchangeTest, BankRechargeAndCloseButtons) {
    Press("popdlg_btn_bank");
    Press("popdlg_btn_recharge");
    EXPECT_EQ(banks, 1);
    EXPECT_EQ(recharges, 1);
    EXPECT_TRUE(dialog->is_visible());
    Press("exchange_btn_close");
    EXPECT_FALSE(dialog->is_visible());
}

TEST_F(ExchangeTest, PressesAreConsumedAndDragFromTheBand) {
    EXPECT_TRUE(dialog->is_drag_area(20, 10));
    EXPECT_FALSE(dialog->is_drag_area(50, 10));
    EXPECT_TRUE(dialog->is_drag_area(300, 60));
    EXPECT_FALSE(dialog->is_drag_area(20, 71));
    EXPECT_TRUE(Amount()->has_focus());

    // A right-button press sent straight to the dialog must come back consumed, so it does not
    // reach what lies beneath.
    clan::GUIMessage msg;
    msg.type = clan::GUIMessage::input;
    msg.input_event.type = clan::InputEvent::pressed;
    msg.input_event.device = clan::InputEvent::pointer;
    msg.input_event.id = clan::mouse_right;
    dialog->on_input(msg);
    EXPECT_TRUE(msg.is_consumed());
}

TEST_F(ExchangeTest, EditFramesAreDrawnAtTheirPlaces) {
    const int height = popups_test::PictureSize("popdlg_editor_back").height;
    int found = 0;
    // Counts quads as tall as the editor frame picture whose top-left is (115, 115) or (155, 285):
    // one per edit frame.
    for (const clan::DrawRecord& r : Draw(dialog))
        if (r.kind == clan::DrawRecord::quad && int(r.dest.get_height()) == height &&
            ((r.dest.left == 115 && r.dest.top == 115) || (r.dest.left == 155 && r.dest.top == 285)))
            ++found;
    EXPECT_EQ(found, 2) << "the left end of both frames";
}

} // namespace
