/*
 * Sets up one net of a given kind at a fixed point: an animated sprite for that kind and a shared
 * collision outline copied from the cache, centred on the point with collision info enabled.
 * Update animates the sprite and Draw draws it at the point.
 */
#include "scene/Fishnet.h"

#include "scene/OutlineCache.h"
#include "scene/SpriteCache.h"

namespace {
// Every net kind collects with the same outline.
const char kNetOutline[] = "fishnet1";
}

Fishnet::Fishnet(int32_t netKind, const clan::Point& point) : netKind_(netKind), point_(point)
{
    GetSpriteCache().GetFishnetSprite(sprite_, netKind);
    clan::CollisionOutline outline = GetOutlineCache().GetOutline(kNetOutline, 0);
    // The copy is kept even when the cache has no outline, just left unplaced.
    outline_ = std::make_shared<clan::CollisionOutline>(outline);
    if (!outline.is_null()) {
        outline_->set_alignment(clan::origin_center);
        outline_->set_translation(float(point.x), float(point.y));
        outline_->enable_collision_info(true);
    }
}

void Fishnet::Update(int dt)
{
    if (!sprite_.is_null()) sprite_.update(dt);
}

void Fishnet::Draw(clan::Canvas& canvas)
{
    if (!sprite_.is_null()) sprite_.draw(canvas, point_.x, point_.y);
}
