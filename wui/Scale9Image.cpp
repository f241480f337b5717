#include "wui/Scale9Image.h"

#include "wui/Image.h"

namespace wui {

Scale9Image::Scale9Image() = default;
Scale9Image::~Scale9Image() = default;

void Scale9Image::Build(const Image* image, const Rect& insets)
{
    source_ = image;
    for (auto& p : pieces_)
        p.reset();
    if (!image)
        return;
    const int l = insets.x, t = insets.y, r = insets.width, b = insets.height;
    const int W = image->GetWidth(), H = image->GetHeight();
    if (l && t)
        pieces_[TopLeft] = image->Crop(0, 0, l, t);
    if (t)
        pieces_[Top] = image->Crop(l, 0, W - r, t);
    if (t && r)
        pieces_[TopRight] = image->Crop(W - r, 0, W, t);
    if (l && b)
        pieces_[BottomLeft] = image->Crop(0, H - b, l, H);
    if (b)
        pieces_[Bottom] = image->Crop(l, H - b, W - r, H);
    if (b && r)
        pieces_[BottomRight] = image->Crop(W - r, H - b, W, H);
    if (l)
        pieces_[Left] = image->Crop(0, t, l, H - b);
    if (r)
        pieces_[Right] = image->Crop(W - r, t, W, H - b);
    pieces_[Center] = image->Crop(l, t, W - r, H - b);
}

} // namespace wui
