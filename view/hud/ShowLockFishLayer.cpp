/*
 * Keeps one picture and a sub-pixel offset, and draws the picture at its natural size, centred in
 * the panel and moved by the offset rounded to whole pixels.
 */
#include "view/hud/ShowLockFishLayer.h"

#include <cmath>

ShowLockFishLayer::ShowLockFishLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "ShowLockFishLayer")
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
}

void ShowLockFishLayer::SetPicture(const clan::Image& picture)
{
    picture_ = picture;
    request_repaint();
}

void ShowLockFishLayer::SetOffset(const clan::Pointf& offset)
{
    offset_ = offset;
    request_repaint();
}

// floor(x+0.5) turns an offset of 1.5 into 2 and -1.5 into -1; a 100-wide picture in a 300-wide
// panel with x offset 1.5 starts at 102.
clan::Point ShowLockFishLayer::PicturePosition() const
{
    const int w = picture_.get_width(), h = picture_.get_height();
    // Halves round upward.
    return clan::Point((get_width() - w) / 2 + int(std::floor(offset_.x + 0.5f)),
                       (get_height() - h) / 2 + int(std::floor(offset_.y + 0.5f)));
}

void ShowLockFishLayer::Render(clan::Canvas& canvas, const clan::Rect&)
{
    if (picture_.is_null())
        return;
    const clan::Point p = PicturePosition();
    const int w = picture_.get_width(), h = picture_.get_height();
    // The source and target rects are the same size, so the picture is not scaled.
    picture_.draw(canvas, clan::Rect(0, 0, w, h), clan::Rect(p.x, p.y, p.x + w, p.y + h));
}
