/*
 * Draws one seat's cannon mount, a two-row picture with one row for each side of the table,
 * centred in the layer. SetCannonLevel swaps the picture: the shared "cannonmount" image up to
 * level 6, and the first frame of a per-level sprite from level 7. SetSeat picks the row. Render
 * draws nothing until there is both a picture and a known row.
 */
#include "dialogs/CannonmountLayer.h"

#include "base/DebugLog.h"
#include "clan/Exception.h"
#include "clan/Sprite.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"

namespace {
const char* const kClassName = "CannonmountLayer";
const char* const kMountImage = "cannonmount";
const char* const kMountSprite = "cannonmount%1";
const int32_t kFirstSpriteLevel = 7; // levels above 6 have a sprite of their own
} // namespace

CannonmountLayer::CannonmountLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent) {
    set_accept_input_msg(false);
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { Render(canvas); });
}

CannonmountLayer* CannonmountLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<CannonmountLayer>(reference, id, kClassName);
}

void CannonmountLayer::Init() {
    mount_image_ = GetDialogResources().GetImage(kMountImage);
    level_ = 0;
    picture_row_ = kNoRow;
}

void CannonmountLayer::SetCannonLevel(int32_t level) {
    if (level == level_ || level == kNoLevel || level > kMaxLevel || locked_) return;
    try {
        const DialogResources& res = GetDialogResources();
        if (level >= kFirstSpriteLevel) {
            const clan::Sprite sprite = res.GetSprite(clan::string_format(kMountSprite, level));
            // A missing or frameless sprite leaves an empty picture, which Render skips, rather
            // than keeping the previous level's picture.
            mount_image_ = sprite.is_null() || sprite.get_frame_count() == 0
                               ? clan::Image()
                               : clan::Image(sprite.get_frame_texture(0), sprite.get_frame_region(0));
        } else {
            mount_image_ = res.GetImage(kMountImage);
        }
        // The level is recorded only after the lookup succeeds, so if the lookup threw, the same
        // level can be tried again.
        level_ = level;
    } catch (const clan::Exception& e) {
        DebugLog(e.get_message());
    }
    request_repaint();
}

void CannonmountLayer::SetSeat(uint16_t seat) {
    switch (seat) {
    case 0: case 1: case 4: picture_row_ = 0; break;
    case 2: case 3: case 5: picture_row_ = 1; break;
    default: break;
    }
    request_repaint();
}

void CannonmountLayer::Render(clan::Canvas& canvas) {
    // picture_row_ stays kNoRow until SetSeat gets one of seats 0 to 5.
    if (!is_visible() || mount_image_.is_null() || picture_row_ > 1) return;
    // For example, a 120×200 picture gives 120×100 cells; row 1 is cut from y 100 and centred in
    // the layer.
    const int cell_w = mount_image_.get_width() / columns_;
    const int cell_h = mount_image_.get_height() / rows_;
    const clan::Rect src(clan::Point(0, cell_h * picture_row_), clan::Size(cell_w, cell_h));
    const clan::Rect dest(clan::Point((get_width() - cell_w) / 2, (get_height() - cell_h) / 2), clan::Size(cell_w, cell_h));
    mount_image_.draw(canvas, src, dest);
}
