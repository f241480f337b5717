#pragma once
#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>
#include <cairo.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "support/XvfbRun.h"
#include "wui/FakeNativeBackend.h"
#include "wui/HostWindow.h"
#include "wui/Image.h"
#include "wui/KeepAlive.h"
#include "wui/Manager.h"
#include "wui/WebNavigate.h"
#include "wui/ResourceManager.h"
#include "wui/Widget.h"
#include "wui/WindowDescription.h"
#include "wui/XGraphics.h"

namespace wuitest {

// True in the child process that the display test starts under Xvfb.
inline bool InDisplayChild() { return std::getenv("WUI_DISPLAY_CHILD") != nullptr; }

// Pumps the toolkit until the condition holds; bounded (a hang guard, not a
// speed check) so a broken display fails the test instead of hanging it.
template <class F>
bool PumpUntil(F done)
{
    return testsupport::Until(
        [&] {
            wui::KeepAlive::Process();
            return bool(done());
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10));
}

// The display test's child: the disabled cases `filter` names, on an 800 x 600 screen.
inline xvfbrun::Child DisplayChild(const std::string& filter)
{
    xvfbrun::Child c;
    c.flag = "WUI_DISPLAY_CHILD";
    c.filter = filter;
    c.alsoDisabled = true;
    c.width = 800;
    c.height = 600;
    return c;
}

// Pages on example.invalid may command the game and size their dialog,
// others not.
struct TrustExampleInvalid {
    TrustExampleInvalid()
    {
        GetWebPageTrust() = [](const std::string& page) {
            return boost::algorithm::istarts_with(page, "http://example.invalid/") ||
                   boost::algorithm::istarts_with(page, "https://example.invalid/");
        };
    }
    ~TrustExampleInvalid() { GetWebPageTrust() = nullptr; }
};

inline wui::FakeNativeBackend& Fake() { return *wui::FakeNativeBackend::Current(); }

// A plain top-level widget at (100, 50) with a 400 x 300 client area.
inline wui::WindowDescription Description(int w = 400, int h = 300)
{
    wui::WindowDescription d;
    d.SetPosition(wui::Rect(100, 50, w, h), true);
    return d;
}

inline wui::FakeNativeWindow* NativeOf(wui::Widget* w)
{
    return static_cast<wui::FakeNativeWindow*>(w->GetHostWindow()->GetNative());
}

// Sends native input to a widget's window and delivers it with one pump step.
inline void Move(wui::Widget* top, int x, int y)
{
    top->GetHostWindow()->NativeMotion(wui::Point(x, y), wui::KeyModifiers());
    wui::KeepAlive::Process();
}
inline void Click(wui::Widget* top, int x, int y, bool down, int button = 0, uint32_t time = 0)
{
    top->GetHostWindow()->NativeButton(button, down, wui::Point(x, y), time, wui::KeyModifiers());
    wui::KeepAlive::Process();
}
// One wheel notch with the pointer at (x, y).
inline void Wheel(wui::Widget* top, int x, int y, bool up)
{
    Move(top, x, y);
    top->GetHostWindow()->NativeWheel(up, wui::KeyModifiers());
    wui::KeepAlive::Process();
}
// A press and release at (x, y), a second apart from the last tap, so that
// taps never make a double click.
inline void Tap(wui::Widget* top, int x, int y, int button = 0)
{
    static uint32_t time = 0;
    time += 1000;
    Click(top, x, y, true, button, time);
    Click(top, x, y, false, button, time);
}
inline void Key(wui::Widget* top, int vk, bool down, bool shift = false)
{
    wui::KeyModifiers m;
    m.shift = shift;
    top->GetHostWindow()->NativeKey(down, vk, std::string(), m, 0);
    wui::KeepAlive::Process();
}

// A child placed at a rectangle.
inline wui::Widget* Child(wui::Widget* parent, int x, int y, int w, int h, const std::string& name = "")
{
    auto* c = new wui::Widget(parent);
    c->SetGeometry(wui::Rect(x, y, w, h));
    c->SetName(name);
    return c;
}

// The widget tree of a top-level widget drawn into a fresh surface filled
// with base first.
inline std::unique_ptr<wui::XGraphics> Snapshot(wui::Widget* top, wui::Color base = 0)
{
    auto g = std::make_unique<wui::XGraphics>(top->GetSize());
    g->FillRect(top->GetLocalRect(), base);
    top->RenderTree(*g, top->GetLocalRect(), true);
    return g;
}

// Writes a PNG of w x h filled by a function of (x, y) giving 0xAARRGGBB.
template <class F>
inline void WritePng(const std::string& path, int w, int h, F pixel)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t argb = pixel(x, y);
            uint32_t a = argb >> 24;
            uint32_t r = ((argb >> 16) & 0xFF) * a / 255, g = ((argb >> 8) & 0xFF) * a / 255, b = (argb & 0xFF) * a / 255;
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// A scroll bar skin of 5 x 4 grey cells of cell x cell pixels, written to path
// and loaded through the resource manager.
inline wui::Image* BarSkin(const std::string& path, int cell = 16)
{
    WritePng(path, 5 * cell, 4 * cell, [cell](int x, int y) -> uint32_t {
        uint32_t v = 20 + 10 * static_cast<uint32_t>(x / cell) + 50 * static_cast<uint32_t>(y / cell);
        return 0xFF000000 | (v << 16) | (v << 8) | v;
    });
    return wui::Manager::Instance().GetResourceManager().GetImage(path);
}

// One frame of a test GIF: a palette index per pixel and its delay in
// hundredths of a second.
struct GifFrame {
    std::vector<uint8_t> pixels;
    int delay = 0;
    // Placement on the logical screen; a negative size means the screen's.
    int left = 0, top = 0, width = -1, height = -1;
};

// The bytes of a GIF with a four-colour palette (0xRRGGBB each). The image
// data is written uncompressed: a clear code after every two pixels keeps
// the codes three bits wide.
inline std::string GifBytes(int w, int h, const std::vector<uint32_t>& palette, const std::vector<GifFrame>& frames)
{
    std::string out = "GIF89a";
    auto u8 = [&out](int v) { out.push_back(static_cast<char>(v & 0xFF)); };
    auto u16 = [&](int v) {
        u8(v);
        u8(v >> 8);
    };
    u16(w);
    u16(h);
    u8(0xF1);  // a global table of four colours
    u8(0);
    u8(0);
    for (int i = 0; i < 4; ++i) {
        uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        u8(c >> 16);
        u8(c >> 8);
        u8(c);
    }
    for (const GifFrame& f : frames) {
        u8(0x21);
        u8(0xF9);
        u8(4);
        u8(0x04);  // keep the previous frame under this one
        u16(f.delay);
        u8(0);
        u8(0);
        u8(0x2C);
        u16(f.left);
        u16(f.top);
        u16(f.width < 0 ? w : f.width);
        u16(f.height < 0 ? h : f.height);
        u8(0);
        u8(2);  // minimum code size
        std::vector<int> codes{4};
        for (size_t i = 0; i < f.pixels.size(); ++i) {
            codes.push_back(f.pixels[i] & 3);
            if (i % 2 == 1)
                codes.push_back(4);
        }
        codes.push_back(5);
        std::string data;
        uint32_t acc = 0;
        int bits = 0;
        for (int c : codes) {
            acc |= static_cast<uint32_t>(c) << bits;
            bits += 3;
            while (bits >= 8) {
                data.push_back(static_cast<char>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            data.push_back(static_cast<char>(acc & 0xFF));
        for (size_t i = 0; i < data.size(); i += 255) {
            size_t n = std::min<size_t>(255, data.size() - i);
            u8(static_cast<int>(n));
            out += data.substr(i, n);
        }
        u8(0);
    }
    u8(0x3B);
    return out;
}

// A w x h frame of one palette index.
inline GifFrame SolidFrame(int w, int h, uint8_t index, int delay)
{
    GifFrame f;
    f.pixels.assign(static_cast<size_t>(w * h), index);
    f.delay = delay;
    return f;
}

} // namespace wuitest
