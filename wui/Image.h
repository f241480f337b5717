#pragma once
#include <memory>
#include <string>

#include "wui/Color.h"
#include "wui/Rect.h"
#include "wui/Region.h"

struct _cairo_surface;

namespace wui {

// A decoded picture: 32-bit pixels with alpha (premultiplied, as cairo keeps
// them), plus the colour-key and selection helpers window shapes need.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // Decodes a file (PNG, JPEG, BMP, GIF, ICO, TGA); false when it cannot.
    bool Load(const std::string& path);
    bool IsValid() const;
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    void SetPixel(int x, int y, Color color, int alpha);
    // Colour and alpha of a pixel; (0, 0) outside.
    Color GetPixel(int x, int y, int* alpha = nullptr) const;
    // Pixels of this colour count as transparent from now on.
    void SetTransparentColor(Color color);
    // A new image of the part (left, top, right, bottom); invalid when empty.
    std::unique_ptr<Image> Crop(int left, int top, int right, int bottom) const;
    bool IsTransparent(int x, int y) const;

    // Pixels of exactly this colour, built once per colour and kept.
    const Region& SelectColor(Color color);
    // Transparent pixels, built once and kept.
    const Region& SelectTransparent();

    // The cairo surface with alpha, and an opaque copy for drawing that
    // ignores alpha. Owned by the image.
    _cairo_surface* Surface() const { return surface_; }
    _cairo_surface* OpaqueSurface();

private:
    void Reset();
    _cairo_surface* surface_ = nullptr;
    _cairo_surface* opaque_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool hasColorSelection_ = false;
    Color selectionColor_ = 0;
    Region colorSelection_;
    bool hasTransparentSelection_ = false;
    Region transparentSelection_;
};

} // namespace wui
