#pragma once
#include "clan/PixelBuffer.h"
#include <memory>
#include <string>

namespace clan {

class Canvas;

// Pixels for drawing. It keeps its CPU pixels (so images and sprites work
// without a GPU); a GPU canvas uploads them on first draw (or on
// SDLCanvas::upload), on the UI thread. A handle: copies share the texture.
class Texture2D {
public:
    Texture2D() = default;
    // The canvas uploads it when it first draws it.
    Texture2D(Canvas& canvas, const PixelBuffer& pixels, const std::string& name = std::string());
    explicit Texture2D(const PixelBuffer& pixels, const std::string& name = std::string());
    // Reads an image file; a missing or corrupt file gives an empty texture.
    Texture2D(Canvas& canvas, const std::string& filename);

    bool is_null() const;
    int get_width() const;
    int get_height() const;
    Size get_size() const { return {get_width(), get_height()}; }
    const PixelBuffer& get_pixeldata() const;
    // The file or resource name, for logs and draw records.
    const std::string& get_name() const;

    bool operator==(const Texture2D& o) const { return impl_ == o.impl_; }
    bool operator!=(const Texture2D& o) const { return impl_ != o.impl_; }

    struct Impl;
    const std::shared_ptr<Impl>& impl() const { return impl_; }

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
