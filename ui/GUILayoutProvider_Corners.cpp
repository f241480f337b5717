/*
 * Places a container's children from anchor codes. anchor64 turns a code and an offset into a
 * point of a rectangle in 64 bits. set_geometry uses it for each entry, either spanning two
 * corners of the container or pinning one of the child's points to a point of a base.
 * resolve_base_components must run after the entries are added, so that each based entry knows its
 * base and comes after it in the list.
 */
#include "ui/GUILayoutProvider_Corners.h"

#include "clan/GUIComponent.h"

#include <algorithm>

namespace clan {

namespace {
// Placement runs in 64 bits and ends clamped, so no layout value can
// overflow a coordinate (nested bases add up).
const int64_t kCoordinateLimit = int64_t(1) << 28;

struct P64 {
    int64_t x, y;
};

P64 anchor64(int64_t w, int64_t h, int code, int64_t x, int64_t y) {
    switch (code) {
    // Code 0 scales the offset: an offset of (1, 1) on a 200 x 100 rectangle gives (200, 100).
    case 0: return {w * x, h * y};
    case 1: return {x, y};
    case 2: return {x + w / 2, y};
    case 3: return {x + w, y};
    case 4: return {x, y + h / 2};
    case 5: return {x + w / 2, y + h / 2};
    case 6: return {x + w, y + h / 2};
    case 7: return {x, y + h};
    case 8: return {x + w / 2, y + h};
    case 9: return {x + w, y + h};
    default: return {x, y};
    }
}

// Out-of-range values snap to the limit rather than wrap.
int clamp_coordinate(int64_t v) { return int(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)); }
Point to_point(const P64& p) { return Point(clamp_coordinate(p.x), clamp_coordinate(p.y)); }
} // namespace

Point GUILayoutProvider_Corners::anchor_point(const Size& size, int code, int x, int y) {
    return to_point(anchor64(size.width, size.height, code, x, y));
}

void GUILayoutProvider_Corners::add_component(GUIComponent* component, int anchor_tl, int dist_tl_x, int dist_tl_y,
                                              int anchor_br, int dist_br_x, int dist_br_y) {
    if (!component) return;
    Entry e;
    e.component = component;
    e.component_alive = component->get_lifetime();
    e.anchor_tl = anchor_tl;
    e.dist_tl_x = dist_tl_x;
    e.dist_tl_y = dist_tl_y;
    e.anchor_br = anchor_br;
    e.dist_br_x = dist_br_x;
    e.dist_br_y = dist_br_y;
    entries_.push_back(std::move(e));
}

void GUILayoutProvider_Corners::add_component(GUIComponent* component, int anchor_base, int x, int y,
                                              int anchor_align, const std::string& base_name) {
    if (!component) return;
    Entry e;
    e.component = component;
    e.component_alive = component->get_lifetime();
    e.anchor_base = anchor_base;
    e.x = x;
    e.y = y;
    e.anchor_align = anchor_align;
    e.base_name = base_name;
    entries_.push_back(std::move(e));
}

void GUILayoutProvider_Corners::resolve_base_components() {
    std::vector<Entry> pending;
    // The list is rebuilt: unbased entries keep their order at the front, and based ones follow.
    pending.swap(entries_);
    // Entries of deleted components go now.
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const Entry& e) { return e.component_alive.expired(); }),
                  pending.end());
    std::vector<Entry> rest;
    for (auto& e : pending) (e.base_name.empty() ? entries_ : rest).push_back(std::move(e));

    // Bases found among the entries already placed, pass after pass.
    for (bool progress = true; progress && !rest.empty();) {
        progress = false;
        std::vector<Entry> still;
        // An entry can find a base that was appended earlier in the same pass. The loop stops on a
        // pass that adds nothing, so bases that match no entry, or only each other in a cycle,
        // fall through to the tree search below.
        for (auto& e : rest) {
            auto base = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Entry& placed) { return placed.component->get_id() == e.base_name; });
            if (base == entries_.end()) {
                still.push_back(std::move(e));
                continue;
            }
            e.base = base->component;
            e.base_alive = base->component_alive;
            entries_.push_back(std::move(e));
            progress = true;
        }
        rest.swap(still);
    }
    // The rest: anywhere in the tree, or nowhere (then the container).
    for (auto& e : rest) {
        // A name that no component carries leaves base null, which set_geometry treats as the
        // container.
        e.base = e.component->get_top_level_component()->get_named_item(e.base_name);
        e.base_alive = e.base ? e.base->get_lifetime() : std::weak_ptr<void>();
        entries_.push_back(std::move(e));
    }
}

void GUILayoutProvider_Corners::set_geometry(const Rect& geometry) {
    geometry_ = geometry;
    const Size container = geometry.get_size();
    // Copied: placing a component runs its callbacks, which may touch this layout.
    const std::vector<Entry> entries = entries_;
    for (const Entry& e : entries) {
        // Entries of deleted components stay in the list until the next resolve, but are skipped
        // here.
        if (e.component_alive.expired()) continue;
        GUIComponent* c = e.component;
        if (!e.is_based()) {
            const Point tl = anchor_point(container, e.anchor_tl, e.dist_tl_x, e.dist_tl_y);
            const Point br = anchor_point(container, e.anchor_br, e.dist_br_x, e.dist_br_y);
            c->set_geometry(Rect(tl.x, tl.y, br.x, br.y));
            continue;
        }
        // Example: a base at (100, 50) sized 40 x 20, with anchor_base 9 and offset (5, 0), gives
        // (145, 70); a 30 x 10 child with anchor_align 5 subtracts (15, 5) and lands at (130, 65).
        const Size own = c->get_size();
        P64 tl{};
        if (e.base && !e.base_alive.expired()) {
            const Rect b = e.base->get_geometry();
            const P64 a = anchor64(b.get_width(), b.get_height(), e.anchor_base, e.x, e.y);
            tl = {b.left + a.x, b.top + a.y};
        } else {
            tl = anchor64(container.width, container.height, e.anchor_base, e.x, e.y);
        }
        const P64 own_anchor = anchor64(own.width, own.height, e.anchor_align, 0, 0);
        const Point top_left = to_point({tl.x - own_anchor.x, tl.y - own_anchor.y});
        c->set_geometry(Rect(top_left, own));
    }
}

} // namespace clan
