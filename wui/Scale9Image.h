#pragma once
#include <memory>

#include "wui/Rect.h"

namespace wui {

class Image;
class Region;

// An image cut into nine pieces for stretchable frames.
class Scale9Image {
public:
    enum Piece { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight, Left, Right, Center, PieceCount };

    Scale9Image();
    Scale9Image(const Scale9Image&) = delete;
    Scale9Image& operator=(const Scale9Image&) = delete;
    virtual ~Scale9Image();

    // insets: x = left, y = top, width = right, height = bottom border widths.
    void Build(const Image* image, const Rect& insets);
    Image* GetPiece(Piece p) const { return pieces_[p].get(); }
    // The image the pieces were cut from (not owned).
    const Image* GetSource() const { return source_; }
    // Cuts the key-coloured (magenta) or transparent pixels of the four corner
    // pieces, placed at the corners of a width x height frame, out of `shape`.
    void SubtractCornerKeys(Region& shape, int width, int height, bool magentaKey) const;

private:
    std::unique_ptr<Image> pieces_[PieceCount];
    const Image* source_ = nullptr;
};

} // namespace wui
