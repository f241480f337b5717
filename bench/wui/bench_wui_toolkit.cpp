// The toolkit's per-frame costs against plain baselines measured in the same
// run: an idle pump step with open windows, and a rendered window frame.
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "wui/FakeNativeBackend.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/Manager.h"
#include "wui/Widget.h"
#include "wui/Window.h"
#include "wui/XGraphics.h"

namespace {

template <class F>
double NsPerCall(int calls, F f)
{
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

struct Obj {
    virtual ~Obj() = default;
    virtual void Step() {}
};

} // namespace

int main()
{
    wui::FakeNativeBackend::Install();
    std::vector<std::unique_ptr<wui::Widget>> windows;
    for (int i = 0; i < 4; ++i) {
        wui::WindowDescription d;
        d.SetPosition(wui::Rect(0, 0, 320, 240), true);
        windows.emplace_back(new wui::Window(d, nullptr));
    }
    // Baseline: walking as many objects through a virtual call.
    std::vector<std::unique_ptr<Obj>> objs;
    for (int i = 0; i < 4; ++i)
        objs.emplace_back(new Obj);
    volatile int sink = 0;
    const int calls = 200000;
    double base = NsPerCall(calls, [&] {
        for (auto& o : objs)
            o->Step();
        sink = sink + 1;
    });
    double pump = NsPerCall(calls, [] { wui::KeepAlive::Process(); });

    // A 320 x 240 window with ten children, rendered into its back buffer,
    // against raw cairo filling the same rectangles.
    auto* w = static_cast<wui::Window*>(windows[0].get());
    w->SetBackgroundColor(0x336699);
    for (int i = 0; i < 10; ++i) {
        auto* c = new wui::Widget(w);
        c->SetGeometry(wui::Rect(i * 30, i * 20, 40, 30));
        c->FuncRender().connect([c](wui::XGraphics& g, const wui::Rect&) { g.FillRect(c->GetLocalRect(), 0x00FF00); });
    }
    const int frames = 2000;
    double frame = NsPerCall(frames, [w] { w->GetHostWindow()->NativePaint(w->GetLocalRect()); });
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 240);
    double raw = NsPerCall(frames, [s] {
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
        cairo_paint(cr);
        for (int i = 0; i < 10; ++i) {
            cairo_rectangle(cr, i * 30, i * 20, 40, 30);
            cairo_set_source_rgb(cr, 0, 1, 0);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
    });
    cairo_surface_destroy(s);

    std::printf("wui_pump_idle_4_windows: %.1f ns\n", pump);
    std::printf("wui_pump_idle_4_windows ratio: %.2f\n", pump / base);
    std::printf("wui_render_frame_320x240: %.1f us\n", frame / 1000);
    std::printf("wui_render_frame_320x240 ratio: %.2f\n", frame / raw);
    windows.clear();
    return 0;
}
