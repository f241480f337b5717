#pragma once
#include "clan/Angle.h"
#include "clan/Origin.h"
#include "clan/PixelBuffer.h"
#include "clan/Rect.h"
#include "clan/SpriteTransform.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace clan {

// How far simplification may move an outline's edge from the pixels.
enum OutlineAccuracy { accuracy_raw, accuracy_high, accuracy_medium, accuracy_low, accuracy_poor };

// Closed polygon of frame pixel coordinates.
struct Contour {
    std::vector<Pointf> points;
};

// The collision shape of one sprite frame: closed contours in frame pixels,
// placed on screen by the same SpriteTransform as the sprite.
// A handle: copies share contours and placement; clone() is independent.
//
// Byte form ("out"), little-endian, written field by field:
//   u32 magic 0x4C54554F ("OUTL" in memory), u16 version 1,
//   i32 frame width, i32 frame height, u16 contour count C,
//   C times: u16 point count N, then N times (f32 x, f32 y).
// A pack that stores a frame with a u16 length holds at most 65535 bytes,
// about 8000 points: outlines simplified at any accuracy stay far below that.
class CollisionOutline {
public:
    static constexpr uint32_t file_magic = 0x4C54554F;
    static constexpr uint16_t file_version = 1;

    CollisionOutline() = default;
    // Traces the pixels whose alpha is at least alpha_limit, then simplifies.
    explicit CollisionOutline(const PixelBuffer& pixels, int alpha_limit = 128,
                              OutlineAccuracy accuracy = accuracy_medium);
    CollisionOutline(std::vector<Contour> contours, const Size& frame_size);

    // Reads the byte form; throws Exception on short or malformed data.
    static CollisionOutline from_bytes(const uint8_t* data, size_t size);
    static CollisionOutline from_bytes(const std::vector<uint8_t>& bytes) {
        return from_bytes(bytes.data(), bytes.size());
    }
    std::vector<uint8_t> to_bytes() const;

    bool is_null() const;
    int get_width() const;
    int get_height() const;
    const std::vector<Contour>& get_contours() const;

    void set_alignment(Origin origin, float x = 0, float y = 0);
    void get_alignment(Origin& origin, float& x, float& y) const;
    void set_rotation_hotspot(Origin origin, float x = 0, float y = 0);
    void set_scale(float x, float y);
    float get_scale_x() const;
    float get_scale_y() const;
    void set_angle(const Angle& angle);
    Angle get_angle() const;
    void rotate(const Angle& delta);
    void set_translation(float x, float y);
    Pointf get_translation() const;
    // Kept for callers that ask for collision details; the test is the same.
    void enable_collision_info(bool enable = true);
    const SpriteTransform& get_transform() const;
    void set_transform(const SpriteTransform& t); // frame size is kept

    // Bounding box of the placed outline.
    Rectf get_bounding_rect() const;
    // Edges cross, or one lies inside the other. Empty outlines never collide.
    bool collide(const CollisionOutline& other) const;
    // Inside the placed outline (even-odd over all contours).
    bool point_inside(const Pointf& point) const;

    CollisionOutline clone() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
