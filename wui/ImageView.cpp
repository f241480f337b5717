/*
 * Displays one image scaled to the widget's full rectangle and animates multi-frame GIFs: SetImage
 * sizes the widget, resets the picture to its first frame and starts a repeating timer, and each
 * timer tick advances the shared image's selected frame and asks for a repaint, which Render
 * draws.
 */
#include "wui/ImageView.h"

#include "wui/Image.h"
#include "wui/Timer.h"
#include "wui/XGraphics.h"

namespace wui {

ImageView::ImageView(Widget* parent) : Widget(parent)
{
    SetTypeName("ImageView");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
}

ImageView::~ImageView() = default;

Size ImageView::GetPreferredSize()
{
    if (image_ && image_->IsValid())
        return Size(image_->GetWidth(), image_->GetHeight());
    return Size(0, 0);
}

void ImageView::SetGeometry(const Rect& rect)
{
    Widget::SetGeometry(rect);
    // Once a geometry is set explicitly, later SetImage calls keep that size instead of resizing
    // to the picture.
    autoSize_ = false;
}

void ImageView::SetImage(Image* image)
{
    image_ = image;
    if (autoSize_)
        SetSize(GetPreferredSize());
    // Only pictures with frames to show animate; a still GIF needs no timer.
    if (image_ && image_->IsGif() && image_->GetFrameCount() > 1) {
        image_->SelectFrame(0);
        if (!animationTimer_) {
            animationTimer_ = std::make_unique<Timer>();
            animationTimer_->FuncExpired().connect([this] { OnAnimationTimer(); });
        }
        // The delay is taken from frame 0 only the first time, and the same delay then drives
        // every frame.
        if (frameDelay_ == 0)
            frameDelay_ = image_->GetFrameDelay(0);
        animationTimer_->Start(frameDelay_, true);
    }
    RequestRepaint();
}

void ImageView::OnAnimationTimer()
{
    if (!image_)
        return;
    // Shows the current index and then advances it, wrapping to 0; with three frames the ticks
    // show 0, 1, 2, 0 and so on.
    image_->SelectFrame(frameIndex_);
    ++frameIndex_;
    // A later image may have fewer frames than the index reached.
    if (frameIndex_ >= image_->GetFrameCount())
        frameIndex_ = 0;
    RequestRepaint();
}

void ImageView::Render(XGraphics& g, const Rect&)
{
    if (image_)
        g.DrawImage(image_, Rect(0, 0, GetWidth(), GetHeight()), nullptr, false);
}

} // namespace wui
