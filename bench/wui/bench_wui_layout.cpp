// One full layout of about 1,000 widgets: a vertical stack of horizontal rows
// of relative cells, every layout dirty, each running its own pass.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "wui/FakeNativeBackend.h"
#include "wui/Layout.h"
#include "wui/Widget.h"

int main()
{
    wui::FakeNativeBackend::Install();
    wui::WindowDescription d;
    d.SetPosition(wui::Rect(0, 0, 1024, 768), true);
    std::unique_ptr<wui::Widget> top(new wui::Widget(d, nullptr));
    std::vector<wui::Layout*> layouts;
    // Every layout goes into layouts so that each can be marked dirty and run on its own: 1 root,
    // 10 rows and 100 cells make 111.
    auto* root = new wui::Layout(top.get());
    root->SetLayoutType(wui::LayoutVertical);
    root->SetGeometry(wui::Rect(0, 0, 1024, 768));
    layouts.push_back(root);
    // Counts the top widget too: 1 + 10 + 100 + 900 = 1011, the total printed.
    int widgets = 1;
    for (int r = 0; r < 10; ++r) {
        auto* row = new wui::Layout(root);
        row->SetLayoutType(wui::LayoutHorizontal);
        row->SetGeometry(wui::Rect(0, 0, 1000, 70));
        layouts.push_back(row);
        ++widgets;
        for (int c = 0; c < 10; ++c) {
            auto* cell = new wui::Layout(row);
            cell->SetLayoutType(wui::LayoutRelative);
            cell->SetGeometry(wui::Rect(0, 0, 95, 65));
            layouts.push_back(cell);
            ++widgets;
            for (int k = 0; k < 9; ++k) {
                auto* w = new wui::Widget(cell);
                w->SetGeometry(wui::Rect(0, 0, 10, 10));
                auto* p = static_cast<wui::RelativeLayoutParameter*>(w->GetLayoutParameter());
                p->ownName = "w" + std::to_string(k);
                // A chain listed backwards, so later sweeps do real work.
                if (k < 8) {
                    // w0 sits right of w1, w1 right of w2 and so on up to w7 right of w8.
                    // Positions must be resolved from the last widget made back to the first.
                    p->anchorName = "w" + std::to_string(k + 1);
                    p->align = wui::RightOfAlignCenter;
                } else {
                    // w8 is the only widget placed against the parent, so the whole chain hangs
                    // from it.
                    p->align = wui::InParentCenterLeft;
                }
                ++widgets;
            }
        }
    }
    const int runs = 200;
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        // Dirty flags are set outside the timed span, so only DoLayout is measured.
        for (wui::Layout* l : layouts)
            l->SetDirty(true);
        auto t0 = std::chrono::steady_clock::now();
        // Runs in creation order: the root, then each row followed by its ten cells.
        for (wui::Layout* l : layouts)
            l->DoLayout();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    std::printf("widgets: %d\n", widgets);
    // The mean milliseconds for one full pass over all 111 layouts, across 200 runs.
    std::printf("wui_layout_1000: %.3f ms\n", total / runs);
    return 0;
}
