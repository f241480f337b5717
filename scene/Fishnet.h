#pragma once
#include <cstdint>
#include <memory>

#include "clan/CollisionOutline.h"
#include "clan/Point.h"
#include "clan/Sprite.h"

namespace clan {
class Canvas;
}

// The net a hit opens; fish inside its outline are reported as caught candidates.
class Fishnet {
public:
    Fishnet(int32_t netKind, const clan::Point& point);

    void Update(int dt);
    void Draw(clan::Canvas& canvas);
    clan::Sprite GetSprite() const { return sprite_; }
    std::shared_ptr<clan::CollisionOutline> GetOutline() const { return outline_; }
    int32_t GetNetKind() const { return netKind_; }
    clan::Point GetPoint() const { return point_; }

private:
    int32_t netKind_;
    clan::Point point_;
    clan::Sprite sprite_;
    std::shared_ptr<clan::CollisionOutline> outline_;
};
