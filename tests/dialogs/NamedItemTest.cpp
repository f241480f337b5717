// Each dialog's Init stops with its lookup's text when its layout lacks an item.
#include <tinyxml2.h>

#include <functional>

#include "DialogTestSupport.h"
#include "clan/Exception.h"
#include "dialogs/LotteryLayer.h"
#include "dialogs/LotteryPrize.h"
#include "dialogs/Lottery_ani.h"
#include "dialogs/MissionExpandLayer.h"
#include "support/TempDir.h"

namespace {

using dialogs_test::DialogTest;

class NamedItemTest : public DialogTest {
protected:
    // The source layout without the element of that id, as the layout folder.
    void UseLayoutWithout(const std::string& file, const std::string& id)
    {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((dialogs_test::SourceLayouts() + file).c_str()), tinyxml2::XML_SUCCESS) << file;
        tinyxml2::XMLElement* root = doc.RootElement();
        // Only the first element with the id is removed. The assertion makes a misspelt id fail
        // instead of testing a complete layout.
        bool removed = false;
        for (tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // Elements without an id are skipped, since comparing a std::string with a null
            // pointer would be undefined.
            if (e->Attribute("id") && id == e->Attribute("id")) {
                root->DeleteChild(e);
                removed = true;
                break;
            }
        }
        ASSERT_TRUE(removed) << id << " is not in " << file;
        ASSERT_EQ(doc.SaveFile((dir_ / file).c_str()), tinyxml2::XML_SUCCESS);
        // Dialogs built after this read their layouts from the temporary folder.
        layoutDir_ = dir_.path() + "/";
    }

    TempDir dir_;
};

// A type-erased builder, so cases for different dialog classes fit in one table. The factory is
// installed before Init loads the layout.
template <class Layer>
std::function<void(clan::GUIComponent*)> Build()
{
    return [](clan::GUIComponent* root) {
        auto* layer = new Layer(root);
        dialogs_test::UseFactory(layer);
        layer->Init();
    };
}

// The message format is "Cannot find <class> named item: <id>", naming the class the lookup asked
// for.
TEST_F(NamedItemTest, MissingItemsNameTheirClassAndId)
{
    struct Case {
        const char* file;
        const char* id;
        std::function<void(clan::GUIComponent*)> build;
        const char* message;
    } cases[] = {
        {"lottery_layer.xml", "btn_close", Build<LotteryLayer>(), "Cannot find ImageButton named item: btn_close"},
        {"lottery_layer.xml", "btn_luck_draw", Build<LotteryLayer>(), "Cannot find ImageButton named item: btn_luck_draw"},
        {"lottery_layer.xml", "amount", Build<LotteryLayer>(), "Cannot find TextComponent named item: amount"},
        {"lottery_layer.xml", "luck_draw_3", Build<LotteryLayer>(), "Cannot find SwitchButton named item: luck_draw_3"},
        {"lottery_layer.xml", "prize5", Build<LotteryLayer>(), "Cannot find LotteryPrize named item: prize5"},
        {"Lottery_ani.xml", "btn_box_2", Build<Lottery_ani>(), "Cannot find Lottery_ani named item: btn_box_2"},
        {"Mission_expand_layer.xml", "back", Build<MissionExpandLayer>(), "Cannot find ImageView named item: back"},
        {"Mission_expand_layer.xml", "sprit", Build<MissionExpandLayer>(), "Cannot find ImageView named item: sprit"},
        {"Mission_expand_layer.xml", "get_reward_text", Build<MissionExpandLayer>(),
         "Cannot find ImageView named item: get_reward_text"},
        {"Mission_expand_layer.xml", "need_number", Build<MissionExpandLayer>(),
         "Cannot find NumberComponent named item: need_number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case rewrites its file in the same folder. Other files there stay as earlier cases
        // left them.
        UseLayoutWithout(c.file, c.id);
        try {
            c.build(root_);
            // Reached only if Init returned normally.
            ADD_FAILURE() << "no exception";
        } catch (const clan::Exception& e) {
            EXPECT_EQ(e.get_message(), c.message);
        }
    }
}

// An item found under the id but of another class is reported the same way as a missing one. A
// null root throws as well.
TEST_F(NamedItemTest, PrizeCellLookupNamesItsClass)
{
    auto* other = new clan::GUIComponent(root_, "component");
    other->set_id("prize0");  // found, but not a prize cell
    auto* cell = new LotteryPrize(root_);
    cell->set_id("prize1");
    EXPECT_EQ(LotteryPrize::get_named_item(root_, "prize1"), cell);
    for (const char* id : {"prize0", "prize9"}) {
        try {
            LotteryPrize::get_named_item(root_, id);
            ADD_FAILURE() << id;
        } catch (const clan::Exception& e) {
            EXPECT_EQ(e.get_message(), std::string("Cannot find LotteryPrize named item: ") + id);
        }
    }
    EXPECT_THROW(LotteryPrize::get_named_item(nullptr, "prize1"), clan::Exception);
}

TEST_F(NamedItemTest, AMissingLayoutFileIsAClearError)
{
    // The folder is empty, so the layout file is missing and the error must name it.
    layoutDir_ = dir_.path() + "/";
    auto* dialog = new LotteryLayer(root_);
    try {
        dialog->Init();
        ADD_FAILURE() << "no exception";
    } catch (const clan::Exception& e) {
        EXPECT_NE(e.get_message().find("lottery_layer.xml"), std::string::npos) << e.get_message();
    }
}

} // namespace
