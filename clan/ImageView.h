#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Sprite.h"

namespace clan {

// Shows an image and/or a sprite, scaled to fit the content box or drawn at a
// scale and centred (clipped). With both, the image is drawn over the sprite.
// The owner advances the sprite (through get_sprite, which shares its state).
class ImageView : public GUIComponent {
public:
    explicit ImageView(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find ImageView named item: %1".
    static ImageView* get_named_item(GUIComponent* reference, const std::string& id);

    void set_image(const Image& image);
    Image get_image() const { return image_; }
    void set_sprite(const Sprite& sprite);
    Sprite get_sprite() const { return sprite_; }
    // Turns scale-to-fit off.
    void set_scale(float x, float y);
    float get_scale_x() const { return scale_x_; }
    float get_scale_y() const { return scale_y_; }
    void set_scale_to_fit(bool enable = true);
    bool is_scale_to_fit() const { return scale_to_fit_; }

    float get_preferred_content_width() const override;
    float get_preferred_content_height(float width) const override;

private:
    void on_render(Canvas& canvas, const Rect& clip);

    Image image_;
    Sprite sprite_;
    bool scale_to_fit_ = false;
    float scale_x_ = 1;
    float scale_y_ = 1;
};

} // namespace clan
