#pragma once
#include <memory>

#include "wui/Widget.h"

namespace wui {

class Image;
class Timer;

// Shows one image scaled to its rectangle; an animated GIF plays frame by
// frame on a toolkit timer.
class ImageView : public Widget {
public:
    explicit ImageView(Widget* parent);
    ~ImageView() override;

    void SetImage(Image* image);
    Image* GetImage() const { return image_; }
    Size GetPreferredSize() override;
    void SetGeometry(const Rect& rect) override;

    int GetFrameIndex() const { return frameIndex_; }
    int GetFrameDelay() const { return frameDelay_; }
    Timer* GetAnimationTimer() const { return animationTimer_.get(); }

private:
    void Render(XGraphics& g, const Rect& clip);
    void OnAnimationTimer();

    Image* image_ = nullptr;
    bool autoSize_ = true;
    std::unique_ptr<Timer> animationTimer_;
    int frameIndex_ = 0;
    int frameDelay_ = 0;
};

} // namespace wui
