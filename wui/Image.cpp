/*
 * Loads pictures through gdk-pixbuf into cairo ARGB32 surfaces with premultiplied alpha, and reads
 * or edits their pixels. Load reads the file under a size cap, rejects damaged GIFs using
 * GifFrameTable, and decodes with a guard on the declared size. It then keeps either every
 * animation frame or only the first frame. Frames own their surfaces, and surface_ points to the
 * selected one. Derived data (the opaque copy, colour and transparency regions) is cached against
 * surface_, and DropDerived clears it whenever the pixels or the selected frame change.
 */
#include "wui/Image.h"

#include <algorithm>
#include <string>

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/ImageLimits.h"
#include "platform/RegularFile.h"
#include "wui/GifFrameTable.h"
#include "wui/Trace.h"

namespace wui {

namespace {

uint32_t* Row(cairo_surface_t* s, int y)
{
    // The stride can exceed width * 4, so rows are located with the stride and never with the
    // width.
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

uint32_t Premultiply(Color c, int a)
{
    // Each channel is scaled by alpha / 255. For example, red 255 at alpha 128 becomes 255 * 128 /
    // 255 = 128.
    uint32_t r = ColorRed(c) * a / 255, g = ColorGreen(c) * a / 255, b = ColorBlue(c) * a / 255;
    return (static_cast<uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
}

Color Unpremultiply(uint32_t px, int* alpha)
{
    int a = px >> 24;
    if (alpha)
        *alpha = a;
    if (a == 0)
        return 0;
    // This reverses Premultiply with integer division, so it loses precision. For example, a
    // stored red of 64 at alpha 128 gives 64 * 255 / 128 = 127. A fully transparent pixel always
    // reads as colour 0.
    int r = ((px >> 16) & 0xFF) * 255 / a, g = ((px >> 8) & 0xFF) * 255 / a, b = (px & 0xFF) * 255 / a;
    return MakeColor(r, g, b);
}

// The pixbuf's pixels as a premultiplied surface; null for what cannot be used.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pb)
{
    if (!pb)
        return nullptr;
    int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    int channels = gdk_pixbuf_get_n_channels(pb);
    bool alpha = gdk_pixbuf_get_has_alpha(pb);
    // Only 8-bit samples with at least RGB are converted; a pixbuf that claims alpha must have a
    // fourth channel to read it from.
    if (w <= 0 || h <= 0 || gdk_pixbuf_get_bits_per_sample(pb) != 8 || channels < 3 || (alpha && channels < 4))
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    const guchar* pixels = gdk_pixbuf_read_pixels(pb);
    int stride = gdk_pixbuf_get_rowstride(pb);
    // cairo requires a flush before its pixel memory is written directly, and mark_dirty
    // afterwards so that later drawing sees the change.
    cairo_surface_flush(s);
    for (int y = 0; y < h; ++y) {
        const guchar* src = pixels + y * stride;
        uint32_t* dst = Row(s, y);
        for (int x = 0; x < w; ++x, src += channels)
            dst[x] = Premultiply(MakeColor(src[0], src[1], src[2]), alpha ? src[3] : 255);
    }
    cairo_surface_mark_dirty(s);
    return s;
}

struct Declared {
    int width = 0;
    int height = 0;
    bool tooLarge = false;
};

// The loader tells the size before it makes room for the pixels; a picture
// beyond the limit is stopped there (a size of zero ends every loader).
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    auto* declared = static_cast<Declared*>(data);
    declared->width = width;
    declared->height = height;
    if (width > platform::kMaxImageSide || height > platform::kMaxImageSide) {
        declared->tooLarge = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

// A new reference to the decoded picture (a still one is an animation of one
// frame), or null.
GdkPixbufAnimation* Decode(const std::string& bytes, Declared& declared)
{
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &declared);
    GError* error = nullptr;
    // Close runs even when write failed, so the loader finishes in every case. Both errors are
    // cleared because only success or failure matters here.
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    if (error)
        g_clear_error(&error);
    ok = gdk_pixbuf_loader_close(loader, &error) && ok;
    if (error)
        g_clear_error(&error);
    // The loader owns the animation it returns. The extra reference keeps the animation alive
    // after the loader is released below.
    GdkPixbufAnimation* animation = ok && !declared.tooLarge ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
    if (animation)
        g_object_ref(animation);
    g_object_unref(loader);
    return animation;
}

size_t SurfaceBytes(cairo_surface_t* s)
{
    // The multiplication is done in size_t, so a large frame does not overflow int.
    return static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(cairo_image_surface_get_height(s));
}

} // namespace

Image::Image(int width, int height)
{
    // A zero or negative size, or a failed allocation, leaves an empty image for which IsValid is
    // false.
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    Adopt(s, 0);
}

Image::~Image() { Reset(); }

void Image::Reset()
{
    DropDerived();
    // Every frame surface is destroyed here; surface_ only points to one of them, so it is cleared
    // rather than destroyed.
    for (Frame& f : frames_)
        cairo_surface_destroy(f.surface);
    frames_.clear();
    surface_ = nullptr;
    selected_ = 0;
    gif_ = false;
    width_ = height_ = 0;
}

void Image::DropDerived()
{
    if (opaque_)
        cairo_surface_destroy(opaque_);
    opaque_ = nullptr;
    hasColorSelection_ = hasTransparentSelection_ = false;
    colorSelection_ = Region();
    transparentSelection_ = Region();
}

void Image::Adopt(_cairo_surface* surface, int delayMs)
{
    // The first adopted surface fixes the size and becomes the selected one; later surfaces are
    // only appended. The image takes ownership of each surface.
    if (frames_.empty()) {
        surface_ = surface;
        width_ = cairo_image_surface_get_width(surface);
        height_ = cairo_image_surface_get_height(surface);
    }
    frames_.push_back(Frame{surface, delayMs});
}

bool Image::Load(const std::string& path)
{
    // Reset comes first, so any failure below leaves an empty image.
    Reset();
    std::string bytes, reason;
    if (!platform::ReadRegularFile(path, platform::kMaxImageFileBytes, bytes, reason))
        return false;
    GifFrameTable table;
    bool gif = table.Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (gif && table.IsDamaged()) {
        // The platform's GIF decoder trusts frame placement; such files never reach it.
        Trace("wui: picture " + path + " has a frame that is empty or outside its screen, or a damaged block");
        return false;
    }
    Declared declared;
    GdkPixbufAnimation* animation = Decode(bytes, declared);
    if (declared.tooLarge) {
        Trace("wui: picture " + path + " declares " + std::to_string(declared.width) + " x " +
              std::to_string(declared.height) + " pixels, more than " + std::to_string(platform::kMaxImageSide) +
              " on a side");
        return false;
    }
    if (!animation)
        return false;
    bool loaded = false;
    // The frame-by-frame path is taken only for a GIF that the table counts as having more than
    // one frame. Delays are then taken from the table rather than from the decoder. If no frame
    // can be kept, the partial state is cleared, and the code falls back to a still first frame.
    if (gif && table.GetFrameCount() > 1) {
        loaded = LoadAnimation(animation, table);
        if (loaded) {
            for (size_t i = 0; i < frames_.size(); ++i)
                frames_[i].delayMs = table.GetDelayMs(i);
            gif_ = true;
        } else {
            Reset();
        }
    }
    if (!loaded) {
        // The first frame, as a still picture.
        cairo_surface_t* s = SurfaceFromPixbuf(gdk_pixbuf_animation_get_static_image(animation));
        if (s) {
            Adopt(s, 0);
            // A GIF that ends up as a single still frame is still marked as a GIF.
            gif_ = gif;
            loaded = true;
        }
    }
    g_object_unref(animation);
    return loaded;
}

bool Image::LoadAnimation(GdkPixbufAnimation* animation, const GifFrameTable& table)
{
    // The decoder composes each frame over the ones before it; stepping its
    // clock by its own delays visits every frame once, in order.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal clock{0, 0};
    GdkPixbufAnimationIter* it = gdk_pixbuf_animation_get_iter(animation, &clock);
    // All frames together must fit in MaxAnimationBytes. For example, a 100x100 frame with a
    // stride of 400 takes 40000 bytes of the budget. Frames that do not fit end the animation
    // early, and the frames kept so far remain.
    size_t budget = MaxAnimationBytes;
    for (size_t i = 0; i < table.GetFrameCount(); ++i) {
        cairo_surface_t* s = SurfaceFromPixbuf(gdk_pixbuf_animation_iter_get_pixbuf(it));
        if (!s)
            break;
        // Every frame must match the size of the first; the first frame that differs ends the
        // animation.
        bool sameSize = frames_.empty() || (cairo_image_surface_get_width(s) == width_ &&
                                            cairo_image_surface_get_height(s) == height_);
        if (!sameSize || SurfaceBytes(s) > budget) {
            cairo_surface_destroy(s);
            break;
        }
        budget -= SurfaceBytes(s);
        Adopt(s, 0);
        int delay = gdk_pixbuf_animation_iter_get_delay_time(it);
        // A negative delay from the decoder means that no later frame follows.
        if (delay < 0)
            break;
        g_time_val_add(&clock, static_cast<glong>(delay) * 1000);
        gdk_pixbuf_animation_iter_advance(it, &clock);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_unref(it);
    return !frames_.empty();
}

int Image::GetFrameDelay(int frame) const
{
    // An index outside the range gives a delay of 0.
    return frame >= 0 && frame < GetFrameCount() ? frames_[static_cast<size_t>(frame)].delayMs : 0;
}

void Image::SelectFrame(int frame)
{
    // Selecting the current frame again keeps the cached derived data.
    if (frame < 0 || frame >= GetFrameCount() || frame == selected_)
        return;
    selected_ = frame;
    surface_ = frames_[static_cast<size_t>(frame)].surface;
    DropDerived();
}

bool Image::IsValid() const { return surface_ != nullptr && width_ > 0 && height_ > 0; }

void Image::SetPixel(int x, int y, Color color, int alpha)
{
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    cairo_surface_flush(surface_);
    // Alpha is clamped to 0..255 and stored premultiplied. Only the opaque copy is dropped, and it
    // is rebuilt on the next OpaqueSurface call.
    Row(surface_, y)[x] = Premultiply(color, alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    cairo_surface_mark_dirty(surface_);
    if (opaque_) {
        cairo_surface_destroy(opaque_);
        opaque_ = nullptr;
    }
}

Color Image::GetPixel(int x, int y, int* alpha) const
{
    // Alpha is reported as 0 for any position outside the image, so IsTransparent is true there.
    if (alpha)
        *alpha = 0;
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    cairo_surface_flush(surface_);
    return Unpremultiply(Row(surface_, y)[x], alpha);
}

void Image::SetTransparentColor(Color color)
{
    if (!IsValid())
        return;
    for (Frame& f : frames_) {
        cairo_surface_flush(f.surface);
        for (int y = 0; y < height_; ++y) {
            uint32_t* row = Row(f.surface, y);
            for (int x = 0; x < width_; ++x) {
                int a = 0;
                // Only fully opaque pixels of exactly this colour become transparent, in every
                // frame; partly transparent pixels of the same colour are kept.
                if (Unpremultiply(row[x], &a) == color && a == 255)
                    row[x] = 0;
            }
        }
        cairo_surface_mark_dirty(f.surface);
    }
    DropDerived();
}

std::unique_ptr<Image> Image::Crop(int left, int top, int right, int bottom) const
{
    if (!IsValid())
        return std::make_unique<Image>();
    // The rectangle is clipped to the image. If right <= left or bottom <= top, the constructor
    // gives an empty, invalid image, which is returned as is.
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(width_, right);
    bottom = std::min(height_, bottom);
    auto out = std::make_unique<Image>(right - left, bottom - top);
    if (!out->IsValid())
        return out;
    cairo_t* cr = cairo_create(out->surface_);
    // SOURCE copies pixels and their alpha unchanged instead of blending them over the new
    // transparent surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, -left, -top);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

bool Image::IsTransparent(int x, int y) const
{
    int a = 0;
    GetPixel(x, y, &a);
    return a == 0;
}

const Region& Image::SelectColor(Color color)
{
    // The result is cached for the last colour asked for, until DropDerived clears it.
    if (hasColorSelection_ && selectionColor_ == color)
        return colorSelection_;
    colorSelection_ = Region();
    for (int y = 0; y < height_; ++y) {
        int start = -1;
        // x runs one step past the last column, so a run that reaches the right edge is closed
        // too. For example, hits at 2, 3 and 4 give the span from 2 to 5, with the end exclusive.
        // Fully transparent pixels never match, because of a > 0.
        for (int x = 0; x <= width_; ++x) {
            int a = 0;
            bool hit = x < width_ && GetPixel(x, y, &a) == color && a > 0;
            if (hit && start < 0)
                start = x;
            if (!hit && start >= 0) {
                colorSelection_.AddSpan(y, start, x);
                start = -1;
            }
        }
    }
    hasColorSelection_ = true;
    selectionColor_ = color;
    return colorSelection_;
}

const Region& Image::SelectTransparent()
{
    if (hasTransparentSelection_)
        return transparentSelection_;
    for (int y = 0; y < height_; ++y) {
        int start = -1;
        for (int x = 0; x <= width_; ++x) {
            // Same run scan as SelectColor, but a pixel counts when its alpha is 0, which includes
            // pixels drawn earlier with SetPixel at alpha 0.
            bool hit = x < width_ && IsTransparent(x, y);
            if (hit && start < 0)
                start = x;
            if (!hit && start >= 0) {
                transparentSelection_.AddSpan(y, start, x);
                start = -1;
            }
        }
    }
    hasTransparentSelection_ = true;
    return transparentSelection_;
}

_cairo_surface* Image::OpaqueSurface()
{
    if (!IsValid())
        return nullptr;
    if (!opaque_) {
        opaque_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        cairo_t* cr = cairo_create(opaque_);
        // The picture is painted over black, so transparent areas come out black in this RGB24
        // copy. The copy is cached until the pixels or the selected frame change.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return opaque_;
}

} // namespace wui
