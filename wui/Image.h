#pragma once
#include <memory>
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/Rect.h"
#include "wui/Region.h"

struct _cairo_surface;
struct _GdkPixbufAnimation;

namespace wui {

class GifFrameTable;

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
    // Every frame of an animated GIF is decoded, each with its delay. Only
    // regular files are read, and a picture that declares more than
    // platform::kMaxImageSide pixels on a side is refused (with a trace line).
    bool Load(const std::string& path);
    bool IsValid() const;
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    bool IsGif() const { return gif_; }
    // 1 for a still picture, 0 for none.
    int GetFrameCount() const { return static_cast<int>(frames_.size()); }
    // How long a frame is shown, in milliseconds; 0 for a still picture.
    int GetFrameDelay(int frame) const;
    // Makes a frame the one drawn and read; out of range changes nothing.
    void SelectFrame(int frame);
    int GetSelectedFrame() const { return selected_; }

    // Most decoded animation pixels kept per image; longer animations keep
    // the frames that fit.
    static constexpr size_t MaxAnimationBytes = 64u << 20;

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
    struct Frame {
        _cairo_surface* surface = nullptr;
        int delayMs = 0;
    };
    void Reset();
    void Adopt(_cairo_surface* surface, int delayMs);
    bool LoadAnimation(_GdkPixbufAnimation* animation, const GifFrameTable& table);
    void DropDerived();

    std::vector<Frame> frames_;
    int selected_ = 0;
    bool gif_ = false;
    // The selected frame's pixels.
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
