/*
 * Logs each drawing request as a DrawRecord instead of drawing it, so tests can inspect what was
 * drawn. Each do_ override builds its record through make, which fills in the corners, the
 * bounding box, the colour and the blend and clip state current at the call. The override then
 * adds its kind's own fields before appending. records_of_texture and records_of_kind filter the
 * log into copies, so later draws or clear_records leave a returned vector unchanged.
 */
#include "clan/RecordingCanvas.h"

#include "clan/Font.h"
#include "clan/Texture2D.h"

#include <algorithm>

namespace clan {

RecordingCanvas::RecordingCanvas(const Size& size) : size_(size) {}

// The box is the min and max over all four corners, so rotated corners still give a box that holds
// them all. For example, the corners (5,0), (10,5), (5,10) and (0,5) give dest (0,0,10,10).
DrawRecord RecordingCanvas::make(DrawRecord::Kind kind, const Pointf corners[4], const Colorf& color) const {
    DrawRecord r;
    r.kind = kind;
    float l = corners[0].x, t = corners[0].y, rt = corners[0].x, b = corners[0].y;
    for (int i = 0; i < 4; ++i) {
        r.corners[i] = corners[i];
        l = std::min(l, corners[i].x);
        t = std::min(t, corners[i].y);
        rt = std::max(rt, corners[i].x);
        b = std::max(b, corners[i].y);
    }
    r.dest = Rectf(l, t, rt, b);
    r.color = color;
    r.alpha = color.a;
    // Blend and clip are read at the moment of the call, so a record keeps the state in force when
    // it was drawn.
    r.blend = get_blend_mode();
    r.clipped = has_cliprect();
    r.clip = get_cliprect();
    return r;
}

void RecordingCanvas::do_clear(const Colorf& color) {
    // A clear covers the whole target as set by the constructor or set_size, whatever the clip.
    const Pointf c[4] = {{0, 0}, {float(size_.width), 0}, {float(size_.width), float(size_.height)}, {0, float(size_.height)}};
    records_.push_back(make(DrawRecord::clear, c, color));
}

void RecordingCanvas::do_fill(const Pointf corners[4], const Colorf& color) {
    DrawRecord r = make(DrawRecord::fill, corners, color);
    r.angle = transform_angle();
    records_.push_back(r);
}

void RecordingCanvas::do_quad(const QuadDraw& quad) {
    // The angle here is copied from the QuadDraw and not from transform_angle.
    DrawRecord r = make(DrawRecord::quad, quad.corners, quad.color);
    r.texture = quad.texture->get_name();
    r.src = quad.src;
    r.angle = quad.angle;
    r.scale = quad.scale;
    r.linear_filter = quad.linear_filter;
    records_.push_back(r);
}

void RecordingCanvas::do_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color) {
    const Size s = font.get_text_size(text);
    // The box starts one ascent above the baseline and is as tall as get_text_size reports. For
    // example, baseline y 100 with ascent 12 gives a top of 88.
    const float top = baseline.y - float(font.get_ascent());
    const Pointf c[4] = {{baseline.x, top},
                         {baseline.x + float(s.width), top},
                         {baseline.x + float(s.width), top + float(s.height)},
                         {baseline.x, top + float(s.height)}};
    DrawRecord r = make(DrawRecord::text_run, c, color);
    r.text = text;
    r.font = font.get_description().typeface;
    r.angle = transform_angle();
    records_.push_back(r);
}

std::vector<DrawRecord> RecordingCanvas::records_of_texture(const std::string& name) const {
    std::vector<DrawRecord> out;
    for (const auto& r : records_)
        if (r.kind == DrawRecord::quad && r.texture == name) out.push_back(r);
    return out;
}

std::vector<DrawRecord> RecordingCanvas::records_of_kind(DrawRecord::Kind kind) const {
    std::vector<DrawRecord> out;
    for (const auto& r : records_)
        if (r.kind == kind) out.push_back(r);
    return out;
}

} // namespace clan
