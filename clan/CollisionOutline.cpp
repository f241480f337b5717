#include "clan/CollisionOutline.h"

#include "clan/Exception.h"

namespace clan {

struct CollisionOutline::Impl {
    std::vector<Contour> contours;
    Size frame_size;
    SpriteTransform transform;
};

CollisionOutline::CollisionOutline(const PixelBuffer&, int, OutlineAccuracy) {}
CollisionOutline::CollisionOutline(std::vector<Contour> contours, const Size& frame_size) {
    impl_ = std::make_shared<Impl>();
    impl_->contours = std::move(contours);
    impl_->frame_size = frame_size;
}
CollisionOutline CollisionOutline::from_bytes(const uint8_t*, size_t) { throw Exception("not yet"); }
std::vector<uint8_t> CollisionOutline::to_bytes() const { return {}; }
bool CollisionOutline::is_null() const { return !impl_; }
int CollisionOutline::get_width() const { return 0; }
int CollisionOutline::get_height() const { return 0; }
const std::vector<Contour>& CollisionOutline::get_contours() const {
    static const std::vector<Contour> e;
    return impl_ ? impl_->contours : e;
}
void CollisionOutline::set_alignment(Origin, float, float) {}
void CollisionOutline::get_alignment(Origin& o, float& x, float& y) const { o = origin_top_left; x = y = 0; }
void CollisionOutline::set_rotation_hotspot(Origin, float, float) {}
void CollisionOutline::set_scale(float, float) {}
float CollisionOutline::get_scale_x() const { return 1; }
float CollisionOutline::get_scale_y() const { return 1; }
void CollisionOutline::set_angle(const Angle&) {}
Angle CollisionOutline::get_angle() const { return Angle(); }
void CollisionOutline::rotate(const Angle&) {}
void CollisionOutline::set_translation(float, float) {}
Pointf CollisionOutline::get_translation() const { return Pointf(); }
void CollisionOutline::enable_collision_info(bool) {}
const SpriteTransform& CollisionOutline::get_transform() const {
    static const SpriteTransform t;
    return impl_ ? impl_->transform : t;
}
void CollisionOutline::set_transform(const SpriteTransform&) {}
Rectf CollisionOutline::get_bounding_rect() const { return Rectf(); }
bool CollisionOutline::collide(const CollisionOutline&) const { return false; }
bool CollisionOutline::point_inside(const Pointf&) const { return false; }
CollisionOutline CollisionOutline::clone() const { return *this; }

} // namespace clan
