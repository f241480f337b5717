/*
 * Cuts an image into nine pieces by four border insets, then uses the corner pieces to carve a
 * frame's shape. Build must run first: it drops earlier pieces, and a null image leaves all nine
 * empty.
 */
#include "wui/Scale9Image.h"

#include "wui/Image.h"
#include "wui/Region.h"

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
    // A 30x20 image with insets l 4, t 3, r 5, b 2 gives a top piece over x 4..25, y 0..3 and a
    // center over x 4..25, y 3..18. A zero inset leaves that side's edge piece and corners empty,
    // but the center is always cut.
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

void Scale9Image::SubtractCornerKeys(Region& shape, int width, int height, bool magentaKey) const
{
    struct Corner {
        Piece piece;
        bool right, bottom;
    };
    const Corner corners[] = {{TopLeft, false, false}, {TopRight, true, false}, {BottomLeft, false, true},
                              {BottomRight, true, true}};
    const Color kMagenta = 0xFF00FF;
    for (const Corner& c : corners) {
        Image* piece = GetPiece(c.piece);
        if (!piece || !piece->IsValid())
            continue;
        Region sel = magentaKey ? piece->SelectColor(kMagenta) : piece->SelectTransparent();
        // Right corners shift by width minus the piece width and bottom ones by height minus its
        // height, so a 6-pixel corner in a 100-wide frame lands at x 94.
        sel.Offset(c.right ? width - piece->GetWidth() : 0, c.bottom ? height - piece->GetHeight() : 0);
        shape.Subtract(sel);
    }
}

} // namespace wui
