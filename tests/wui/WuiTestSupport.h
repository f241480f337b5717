#pragma once
#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "wui/FakeNativeBackend.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/Manager.h"
#include "wui/Widget.h"
#include "wui/WindowDescription.h"

namespace wuitest {

// True in the child process that the display test starts under Xvfb.
inline bool InDisplayChild() { return std::getenv("WUI_DISPLAY_CHILD") != nullptr; }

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

} // namespace wuitest
