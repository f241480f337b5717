// Per-frame cost of the action manager moving many components, against
// moving the same components by hand; and loading a large layout against
// parsing its XML alone.
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "ui/ActionManager.h"
#include "ui/Action_MoveBy.h"
#include "ui/GUILayoutProvider_Corners.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"

#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Nine rounds is an odd count, so the median is a measured round and not the upper of two middle
// ones.
const int kComponents = 2000;
const int kFrames = 100;
const int kRounds = 9;
const int kLayoutElements = 1000;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Sorts a copy, so the caller's order is kept; for an even count this takes the upper middle
// value.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One frame of the manager: every component has a running move.
double actions_frame_ms(clan::GUIComponent& root, const std::vector<clan::GUIComponent*>& boxes) {
    // Each round adds a fresh MoveBy to every box, lasting 100 * 16 * 4 = 6,400 ms; the 100 timed
    // frames of 16 ms cover only 1,600 ms of that, so every move is still running in each timed
    // frame.
    for (auto* b : boxes) {
        auto move = std::make_shared<Action_MoveBy>();
        move->init(uint32_t(kFrames) * 16u * 4u, clan::Pointf(300, 200));
        ActionManager::add_action(b, move);
    }
    (void)root;
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) ActionManager::update(16);
    const double ms = ms_since(t0) / kFrames;
    // The moves are removed outside the timing, so the next round starts with no actions left
    // over.
    for (auto* b : boxes) ActionManager::remove_all_actions_from_target(b);
    return ms;
}

// The baseline: the same geometry changes written directly.
double direct_frame_ms(const std::vector<clan::GUIComponent*>& boxes) {
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f)
        for (auto* b : boxes) {
            // The baseline moves each box by (1, 1) every frame and keeps its size.
            const clan::Rect g = b->get_geometry();
            b->set_geometry(clan::Rect(g.get_top_left() + clan::Point(1, 1), g.get_size()));
        }
    return ms_since(t0) / kFrames;
}

// Even elements get absolute geometry, while each odd element is anchored to the element before it
// through base_comp; for example, c1 hangs off c0. Half the loads therefore have to resolve a
// reference.
std::string big_layout() {
    std::string xml = "<gui>\n";
    for (int i = 0; i < kLayoutElements; ++i) {
        const std::string id = "c" + std::to_string(i);
        if (i % 2 == 0)
            xml += "<frame id=\"" + id + "\" geom=\"" + std::to_string(i % 300) + ",10,200,100\"/>\n";
        else
            xml += "<frame id=\"" + id + "\" pos=\"0,5\" anchor_base=\"7\" base_comp=\"c" + std::to_string(i - 1) +
                   "\" init_size=\"40,20\"/>\n";
    }
    return xml + "</gui>\n";
}

} // namespace

int main() {
    clan::RecordingCanvas canvas(clan::Size(1280, 734));
    clan::GUIManager manager(canvas);
    clan::GUIComponent root(&manager, clan::Rect(0, 0, 1280, 734), "root");
    std::vector<clan::GUIComponent*> boxes;
    for (int i = 0; i < kComponents; ++i) {
        auto* b = new clan::GUIComponent(&root);
        b->set_geometry(clan::Rect(i % 1000, i % 700, i % 1000 + 20, i % 700 + 20));
        boxes.push_back(b);
    }
    std::vector<double> actions, direct;
    for (int r = 0; r < kRounds; ++r) {
        actions.push_back(actions_frame_ms(root, boxes));
        direct.push_back(direct_frame_ms(boxes));
    }
    const double a = median(actions), d = median(direct);
    std::printf("actions_frame_2000: %.4f ms\n", a);
    std::printf("direct_frame_2000: %.4f ms\n", d);
    std::printf("actions_vs_direct ratio: %.3f\n", a / d);

    const std::string xml = big_layout();
    std::vector<double> load, parse;
    for (int r = 0; r < kRounds; ++r) {
        auto t0 = Clock::now();
        // The parse is timed on its own as the baseline.
        tinyxml2::XMLDocument doc;
        doc.Parse(xml.c_str(), xml.size());
        parse.push_back(ms_since(t0));

        // A new panel each round, so every load starts from an empty panel and does not add to the
        // components of earlier rounds.
        clan::GUIComponent panel(&root);
        panel.set_geometry(clan::Rect(0, 0, 1280, 734));
        panel.set_layout(std::make_shared<clan::GUILayoutProvider_Corners>());
        // The load timing includes its own parse, so layout_vs_parse minus 1 is the loader's cost
        // beyond parsing.
        t0 = Clock::now();
        tinyxml2::XMLDocument doc2;
        doc2.Parse(xml.c_str(), xml.size());
        clan::GUIXMLLoaderVersion_1_0 loader(&panel, {}, "bench");
        loader.load(*doc2.RootElement());
        load.push_back(ms_since(t0));
    }
    const double l = median(load), p = median(parse);
    std::printf("layout_load_1000: %.3f ms\n", l);
    std::printf("xml_parse_1000: %.3f ms\n", p);
    std::printf("layout_vs_parse ratio: %.3f\n", l / p);
    return 0;
}
