#pragma once
#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Signal.h"
#include "clan/Sprite.h"

// A sprite animation stretched over the component. It never takes pointer
// input, so presses reach what lies beneath it.
class AniFrame : public clan::GUIComponent {
public:
    explicit AniFrame(clan::GUIComponent* parent);
    ~AniFrame() override;

    // Called when a non-looping animation ends; unset, a sprite that shows
    // blank on finish hides the frame.
    clan::Callback<void(AniFrame*)> func_finished;

    // Connects the animation's end and sizes the frame to the sprite.
    void set_sprite(const clan::Sprite& sprite);
    // Shares the animation state.
    clan::Sprite get_sprite() const { return sprite_; }
    // Geometry (0, 0, sprite size): the owner or the layout places it afterwards.
    void resize();
    // From the first frame, and shown.
    void restart();

    virtual void update(int elapsed_ms);
    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);
    virtual void on_finished();

private:
    clan::Sprite sprite_;
    clan::Slot finished_slot_;
};
