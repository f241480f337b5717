/*
 * Shows an image and a sprite. The constructor registers the renderer. The preferred content size
 * comes from the sprite if one is set, otherwise from the image. Each render draws the sprite and
 * then the image, either stretched over the content box or centred at the view's scale and clipped
 * to that box.
 */
#include "clan/ImageView.h"

#include "clan/Canvas.h"

namespace clan {

ImageView::ImageView(GUIComponent* parent) : GUIComponent(parent, "imageview") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
}

ImageView* ImageView::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<ImageView>(reference, id, "ImageView");
}

void ImageView::set_image(const Image& image) {
    image_ = image;
    request_repaint();
}

void ImageView::set_sprite(const Sprite& sprite) {
    sprite_ = sprite;
    // The view's own layout, not its parent's: owners set a sprite on every
    // frame of its animation, and re-placing the siblings each time would
    // undo every place they were moved to since the layout file placed them.
    update_layout();
    request_repaint();
}

void ImageView::set_scale(float x, float y) {
    scale_x_ = x;
    scale_y_ = y;
    // An explicit scale turns off scale-to-fit. set_scale_to_fit does not reset the stored scale,
    // which still multiplies the fitted height.
    scale_to_fit_ = false;
    request_repaint();
}

void ImageView::set_scale_to_fit(bool enable) {
    scale_to_fit_ = enable;
    request_repaint();
}

float ImageView::get_preferred_content_width() const {
    if (!sprite_.is_null()) return float(sprite_.get_width()) * scale_x_;
    if (!image_.is_null()) return float(image_.get_width()) * scale_x_;
    return 0;
}

float ImageView::get_preferred_content_height(float width) const {
    float w = 0, h = 0;
    if (!sprite_.is_null()) {
        w = float(sprite_.get_width());
        h = float(sprite_.get_height());
    } else if (!image_.is_null()) {
        w = float(image_.get_width());
        h = float(image_.get_height());
    } else {
        return 0;
    }
    if (scale_to_fit_) {
        const float denom = w * scale_x_;
        // Fitting keeps the aspect ratio: a 100 x 50 image at scale 1 in width 200 wants height 50
        // * (200 / 100) = 100. A zero width gives 0 rather than a division by zero.
        return denom != 0 ? h * (width / denom) * scale_y_ : 0;
    }
    return h * scale_y_;
}

void ImageView::on_render(Canvas& canvas, const Rect&) {
    const Rect box = get_content_box();
    const Point c((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    if (!sprite_.is_null()) {
        if (scale_to_fit_) {
            sprite_.draw(canvas, Rectf(box));
        } else {
            Sprite s = sprite_;
            s.set_scale(scale_x_, scale_y_);
            // Half the size is taken in integers before scaling, so a width of 33 at scale 2 puts
            // x 32 to the left of centre.
            const int x = int(float(c.x) - float(s.get_width() / 2) * scale_x_);
            const int y = int(float(c.y) - float(s.get_height() / 2) * scale_y_);
            canvas.push_cliprect(box);
            s.draw(canvas, float(x), float(y));
            canvas.pop_cliprect();
        }
    }
    if (!image_.is_null()) {
        if (scale_to_fit_) {
            // Stretched over the whole box; the aspect ratio is not kept here.
            image_.draw(canvas, Rectf(box));
        } else {
            // The image handle may be shared (resource cache): scale the
            // destination instead of the image's own draw state.
            const int x = int(float(c.x) - float(image_.get_width() / 2) * scale_x_);
            const int y = int(float(c.y) - float(image_.get_height() / 2) * scale_y_);
            const float left = float(x), top = float(y);
            const Rectf dest{left, top, left + float(image_.get_width()) * scale_x_,
                             top + float(image_.get_height()) * scale_y_};
            canvas.push_cliprect(box);
            image_.draw(canvas, dest);
            canvas.pop_cliprect();
        }
    }
}

} // namespace clan
