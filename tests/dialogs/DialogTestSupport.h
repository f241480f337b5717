/*
 * Sets up dialog tests on a recording canvas without real art. Pictures() is the one table of
 * names, frame sizes and frame counts; NamedImage and NamedSprite turn its entries into blank
 * in-memory textures named after the resource, so draw records can be matched by texture name.
 * MakeWidget, attached to each layer by UseFactory, builds the custom tags the layouts use and
 * fetches pictures through the global DialogResources. DialogTest installs those resources in
 * SetUp and owns the canvas, GUI manager and root. TearDown deletes the root and resets the global
 * action table, resources and click filter, so no state carries into the next test.
 */
#pragma once
// The dialogs on a recording canvas: the real layouts from the source tree,
// every picture they and the layers name made in memory at the art's sizes
// (textures carry their resource names), the widget tags the views' factory
// knows, and a single-stepped action manager.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/Image.h"
#include "clan/ImageView.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"
#include "dialogs/DialogResources.h"
#include "ui/ActionManager.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "ui/ImageButton.h"
#include "ui/LayoutAttributes.h"
#include "ui/NumberComponent.h"
#include "ui/SwitchButton.h"
#include "ui/TextComponent.h"
#include "dialogs/LotteryPrize.h"

namespace dialogs_test {

// Screen size shared by the fixture and the screenshot test; lottery_ani_back is sized to cover
// it.
constexpr int kScreenW = 1280, kScreenH = 734;

// Size of a single frame in pixels, plus the frame count, which is 1 for plain images.
struct PictureSpec {
    int w, h, frames;
};

// Every picture the lottery, mission and relief layers and their layouts name.
inline const std::map<std::string, PictureSpec>& Pictures()
{
    // Built once, on the first call, by a lambda run on the spot; C++11 makes this initialization
    // thread-safe.
    static const std::map<std::string, PictureSpec> specs = [] {
        std::map<std::string, PictureSpec> m;
        // Digit strips hold 12 cells side by side, so the stored width is cell width times 12;
        // lottery_number's 13 x 21 cells give 156 x 21.
        auto digits = [&](const char* name, int w, int h) { m[name] = {w * 12, h, 1}; };
        m["lottery_expand_back"] = {290, 86, 1};
        m["lottery_expand_back_high_light"] = {290, 86, 1};
        digits("lottery_number", 13, 21);
        m["sprit_fish"] = {12, 22, 1};
        m["lottery_fish_text"] = {78, 26, 1};
        m["lottery_draw_text"] = {160, 34, 1};
        m["lottery_layer_bg"] = {666, 440, 1};
        m["lottery_progress"] = {184, 26, 1};
        m["lottery_chinese"] = {66, 24, 6};
        m["lottery_btn_close"] = {108, 36, 1};
        m["lottery_btn_luck_draw"] = {560, 48, 1};
        // Grades 0 to 5, each with a grade label, a box picture and closed and open box frames.
        for (int g = 0; g < 6; ++g) {
            const std::string n = std::to_string(g);
            m["lottery_grade_" + n] = {200, 40, 1};
            m["box_level_" + n] = {740, 185, 1};
            m["box_ani_c_" + n] = {185, 185, 1};
            m["box_ani_o_" + n] = {185, 185, 1};
        }
        m["prize_chinese"] = {105, 65, 5};
        m["prize_bg"] = {105, 70, 1};
        m["prize"] = {105, 70, 5};
        digits("prize_num", 11, 18);
        m["lottery_ani_back"] = {kScreenW, kScreenH, 1};
        m["lottert_ani_x"] = {36, 30, 1};
        digits("lottert_ani_number", 26, 35);
        m["mission_expand_back"] = {290, 86, 1};
        m["mission_expand_back_high_light"] = {290, 86, 1};
        m["mission_progress_back"] = {170, 16, 1};
        m["mission_progress_mask"] = {170, 16, 1};
        m["mission_progress_sprit"] = {14, 22, 1};
        m["mission_get_reward_text"] = {180, 34, 1};
        digits("mission_expand_number", 12, 18);
        for (const char* face : {"fish_gold", "cannon_patch", "auto_fire"})
            m[std::string("mission_expand_layer_btn_") + face] = {288, 72, 1};
        for (int amount : {30, 50, 100, 200, 500, 1000, 20000, 50000, 600000}) {
            const std::string text = std::to_string(amount);
            // The width grows with the digit count, 9 per digit plus 14: "600000" gives 6 * 9 + 14
            // = 68.
            m["mission_expand_layer_btn_num_" + text] = {int(text.size()) * 9 + 14, 20, 1};
        }
        m["mission_layer_back"] = {260, 140, 1};
        m["mission_fish_spr"] = {32, 26, 40};
        digits("mission_num", 10, 16);
        m["alms_icon"] = {300, 56, 1};
        m["ani_enable_get_alms"] = {300, 56, 6};
        digits("alms_count_down_num", 11, 13);
        return m;
    }();
    return specs;
}

// An unknown name gives a null Image, so missing pictures show up as is_null rather than as blank
// art.
inline clan::Image NamedImage(const std::string& name)
{
    auto it = Pictures().find(name);
    if (it == Pictures().end()) return clan::Image();
    // The texture is blank but carries the resource name, which the recording canvas keeps in its
    // draw records.
    return clan::Image(clan::Texture2D(clan::PixelBuffer(it->second.w, it->second.h), name));
}

// Frames side by side, each 100 ms, looping; placed by the top-left corner.
inline clan::Sprite NamedSprite(const std::string& name)
{
    auto it = Pictures().find(name);
    if (it == Pictures().end()) return clan::Sprite();
    const PictureSpec& s = it->second;
    clan::Sprite sprite;
    // All frames lie in one row of a texture w * frames wide and are cut into frames cells of w x
    // h from (0, 0); mission_fish_spr's 40 frames of 32 make a 1280-wide strip.
    sprite.add_gridclipped_frames(clan::Texture2D(clan::PixelBuffer(s.w * s.frames, s.h), name), 0, 0, s.w, s.h,
                                  s.frames, 1, 0, 0, 100);
    sprite.set_alignment(clan::origin_top_left);
    return sprite;
}

// The widget tags of the views' factory that the dialogs' layouts use.
inline clan::GUIComponent* MakeWidget(clan::GUIComponent* parent, const std::string& tag,
                                      const tinyxml2::XMLElement& e)
{
    // Pictures come from the global DialogResources, so SetDialogResources must be called before
    // any layout is loaded.
    const DialogResources& res = GetDialogResources();
    if (tag == "imagebutton") {
        auto* b = new ImageButton(parent);
        // Only the first attribute found among image_3s, image_4s and image_5s is used.
        if (HasLayoutAttribute(e, "image_3s")) b->set_image_3s(res.GetImage(LayoutAttributeText(e, "image_3s")));
        else if (HasLayoutAttribute(e, "image_4s")) b->set_image_4s(res.GetImage(LayoutAttributeText(e, "image_4s")));
        else if (HasLayoutAttribute(e, "image_5s")) b->set_image_5s(res.GetImage(LayoutAttributeText(e, "image_5s")));
        return b;
    }
    if (tag == "imageviewex") {
        auto* v = new clan::ImageView(parent);
        const clan::Image image = res.GetImage(LayoutAttributeText(e, "image"));
        // The view is sized to its picture only when the name resolved; otherwise its geometry is
        // left untouched.
        if (!image.is_null()) {
            v->set_image(image);
            v->set_geometry(clan::Rect(0, 0, image.get_width(), image.get_height()));
        }
        return v;
    }
    if (tag == "numbercomponent") {
        auto* n = new NumberComponent(parent);
        if (HasLayoutAttribute(e, "image")) n->set_image(res.GetImage(LayoutAttributeText(e, "image")));
        // Missing attributes default to the number 0 with its sign shown.
        n->set_number(LayoutAttributeInt(e, "init_number", 0), LayoutAttributeBool(e, "show_sign", true));
        if (HasLayoutAttribute(e, "align")) n->set_align(LayoutAttributeInt(e, "align", 0));
        return n;
    }
    if (tag == "textcomponent") {
        auto* t = new TextComponent(parent);
        if (HasLayoutAttribute(e, "text")) t->set_text(LayoutAttributeText(e, "text"));
        return t;
    }
    if (tag == "switchbutton") {
        auto* s = new SwitchButton(parent);
        if (HasLayoutAttribute(e, "image_2s")) s->set_image(res.GetImage(LayoutAttributeText(e, "image_2s")));
        return s;
    }
    if (tag == "prize") {
        auto* p = new LotteryPrize(parent);
        p->Init();
        if (HasLayoutAttribute(e, "prize_id")) p->SetType(LayoutAttributeInt(e, "prize_id", 0));
        if (HasLayoutAttribute(e, "amount")) p->SetAmount(LayoutAttributeInt(e, "amount", 0));
        return p;
    }
    // Any tag other than these six gives nullptr.
    return nullptr;
}

inline void UseFactory(clan::GUIComponent* layer)
{
    // Each layer gets its own callback; Make and the screenshot test both set it before Init loads
    // the layer's layout.
    layer->func_create_custom_component().set(
        [](clan::GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement& e) {
            return MakeWidget(parent, tag, e);
        });
}

// The layouts in the source tree, with the path fixed at build time.
inline std::string SourceLayouts() { return TC_LAYOUT_DIR; }

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clan::GUIXMLLoaderVersion_1_0::install();
        DialogResources res;
        res.image = [](const std::string& name) { return NamedImage(name); };
        res.sprite = [](const std::string& name) { return NamedSprite(name); };
        // Captures this, so a test can change layoutDir_ before making a layer.
        res.resourcesDir = [this] { return layoutDir_; };
        SetDialogResources(res);
        // Drops any actions left over from earlier code before the test starts.
        ActionManager::GetActionTable().clear();
    }

    void TearDown() override
    {
        // Layers made by Make hang under root_ and are destroyed with it; a test that deletes one
        // itself must leave no dangling pointer behind.
        delete root_;
        root_ = nullptr;
        ActionManager::GetActionTable().clear();
        SetDialogResources(DialogResources());
        GetButtonClickFilter().clear();
    }

    // The layer made on the view's root as the view's factory makes it.
    template <class Layer>
    Layer* Make(const clan::Point& at = clan::Point())
    {
        auto* layer = new Layer(root_);
        // Only the position is set here; the size starts at zero.
        layer->set_geometry(clan::Rect(at, clan::Size(0, 0)));
        UseFactory(layer);
        return layer;
    }

    // Steps the actions and lets the frame's time pass, as the view's update does.
    void Step(int ms, int times = 1)
    {
        // Each call advances the global action manager by ms; Step(16, 40) runs 640 ms as forty 16
        // ms frames.
        for (int i = 0; i < times; ++i) ActionManager::update(ms);
    }

    // Builds a pointer event with only its type, device, button and position filled in.
    static clan::InputEvent Mouse(clan::InputEvent::Type type, const clan::Point& pos, int id = clan::mouse_left)
    {
        clan::InputEvent e;
        e.type = type;
        e.device = clan::InputEvent::pointer;
        e.id = id;
        e.mouse_pos = pos;
        return e;
    }
    // A press and a release at a point of the window.
    void Click(const clan::Point& pos)
    {
        // Positions are in window coordinates and go through the manager, so normal hit testing
        // picks the target.
        manager_.deliver_input(Mouse(clan::InputEvent::pressed, pos));
        manager_.deliver_input(Mouse(clan::InputEvent::released, pos));
    }
    void ClickOn(clan::GUIComponent* c)
    {
        // Clicks the centre of the component, converted to window coordinates.
        Click(c->component_to_window_coords(c->get_size_rect().get_center()));
    }

    // Draw records of one paint of the whole screen.
    const std::vector<clan::DrawRecord>& Paint()
    {
        // Old records are cleared first, so the result holds only this paint.
        canvas_.clear_records();
        manager_.render();
        return canvas_.records();
    }
    std::vector<clan::DrawRecord> Drawn(const std::string& texture)
    {
        Paint();
        // Matches the texture name that NamedImage or NamedSprite gave the picture.
        return canvas_.records_of_texture(texture);
    }

    std::string layoutDir_ = SourceLayouts();
    // Members are built in declaration order: the canvas before the manager that draws on it, and
    // the manager before the root made on it.
    clan::RecordingCanvas canvas_{clan::Size(kScreenW, kScreenH)};
    clan::GUIManager manager_{canvas_};
    clan::GUIComponent* root_ = new clan::GUIComponent(&manager_, clan::Rect(0, 0, kScreenW, kScreenH), "root");
};

}  // namespace dialogs_test
