#pragma once
#include "clan/Angle.h"
#include "clan/Color.h"
#include "clan/Origin.h"
#include "clan/PixelBuffer.h"
#include "clan/Rect.h"
#include "clan/Signal.h"
#include "clan/SpriteTransform.h"
#include "clan/Texture2D.h"
#include <memory>
#include <string>

namespace clan {

class Canvas;
class ResourceManager;

enum ShowOnFinish { show_blank, show_last_frame, show_first_frame };

// An animated picture: frames cut from images or grids, each with a delay,
// played once or looped, with alignment, rotation hotspot, base angle, angle,
// scale (negative mirrors), alpha, colour and filtering.
// A handle: copies share the animation and draw state; clone() gives an
// independent sprite over the same frames.
class Sprite {
public:
    Sprite() = default;
    // One frame from an image file; a missing or corrupt file gives an empty sprite.
    Sprite(Canvas& canvas, const std::string& filename);
    // A <sprite> resource; an unknown name or a bad description gives an empty
    // sprite and a logged line. The frames are loaded once per resource manager
    // and each call returns an independent sprite (a clone). Description:
    //   <sprite name="fish_normal_0">
    //     <image file="fish0.png"/>                    one frame: the whole picture
    //     <image file="sheet.png"><grid pos="0,0" size="64,64" array="4,2" spacing="0,0"/></image>
    //                                                  cells row by row (several grids allowed)
    //     <animation speed="60" loop="yes" on_finish="blank|last_frame|first_frame"/>
    //     <frame nr="2" speed="120"/>                  one frame's delay in ms
    //     <alignment origin="center" x="0" y="0"/>     origin names: top_left, top_center,
    //     <rotation origin="center" x="0" y="0" base_angle="0" angle="0"/>   top_right, center_left,
    //     <scale x="1" y="1"/>                         center, center_right, bottom_left,
    //     <color red="1" green="1" blue="1" alpha="1"/>  bottom_center, bottom_right (or 0..8)
    //     <filter linear="yes"/>
    //   </sprite>
    // Frames follow the <image> elements in order; a missing or corrupt picture is skipped.
    static Sprite resource(Canvas& canvas, const std::string& name, const ResourceManager& resources);

    bool is_null() const;

    // Building
    void add_frame(const Texture2D& texture, const Rect& src, int delay_ms = 60, const Point& offset = Point());
    void add_frame(const Texture2D& texture);
    // xcount x ycount cells of width x height from (xpos, ypos), row by row.
    void add_gridclipped_frames(const Texture2D& texture, int xpos, int ypos, int width, int height, int xcount = 1,
                                int ycount = 1, int spacex = 0, int spacey = 0, int delay_ms = 60);

    // Animation
    void update(int elapsed_ms);
    void restart();
    void set_frame(int frame);
    int get_current_frame() const;
    int get_frame_count() const;
    void set_delay(int delay_ms);               // every frame
    void set_frame_delay(int frame, int delay_ms);
    int get_frame_delay(int frame) const;
    void set_play_loop(bool loop);
    bool is_play_loop() const;
    void set_show_on_finish(ShowOnFinish mode);
    ShowOnFinish get_show_on_finish() const;
    bool is_finished() const;
    // Emitted once when a non-looping animation reaches its end.
    Signal<>& sig_animation_finished();

    // Placement and look
    void set_alignment(Origin origin, int x = 0, int y = 0);
    void get_alignment(Origin& origin, int& x, int& y) const;
    void set_rotation_hotspot(Origin origin, int x = 0, int y = 0);
    void get_rotation_hotspot(Origin& origin, int& x, int& y) const;
    void set_base_angle(const Angle& angle);
    Angle get_base_angle() const;
    void set_angle(const Angle& angle);
    Angle get_angle() const;
    void rotate(const Angle& delta);
    void set_scale(float x, float y);
    void get_scale(float& x, float& y) const;
    float get_scale_x() const;
    float get_scale_y() const;
    void set_alpha(float alpha);
    float get_alpha() const;
    void set_color(const Colorf& color);
    Colorf get_color() const;
    void set_linear_filter(bool enable);

    // Size of the current frame, unscaled.
    int get_width() const;
    int get_height() const;
    Size get_size() const { return {get_width(), get_height()}; }
    Size get_frame_size(int frame) const;
    Point get_frame_offset(int frame) const;
    Texture2D get_frame_texture(int frame) const;
    Rect get_frame_region(int frame) const;
    PixelBuffer get_frame_pixeldata(int frame) const;

    // The placement of the current frame drawn at (x, y).
    SpriteTransform get_transform(float x, float y) const;

    void draw(Canvas& canvas, float x, float y) const;
    void draw(Canvas& canvas, int x, int y) const { draw(canvas, float(x), float(y)); }
    // The current frame stretched into dest (turned about its hotspot by the angle).
    void draw(Canvas& canvas, const Rectf& dest) const;
    void draw(Canvas& canvas, const Rectf& src, const Rectf& dest) const;

    Sprite clone() const;

    bool operator==(const Sprite& o) const { return impl_ == o.impl_; }
    bool operator!=(const Sprite& o) const { return impl_ != o.impl_; }

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
