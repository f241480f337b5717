#pragma once
#include "clan/GUILayout.h"
#include "clan/Rect.h"
#include <memory>
#include <string>
#include <vector>

namespace clan {

class GUIComponent;

// Places a container's children by anchor codes. Code 0 is the container
// size times the offset; 1 to 9 are the alignment codes 0 to 8 plus one
// (1 top-left ... 9 bottom-right); any other code is the offset itself.
//
// A stock entry spans two anchored corners of the container. A based entry
// puts the point `anchor_align` of its own rectangle on the point
// `anchor_base` (plus x, y) of a base component, named by id, or of the
// container when the base is missing; its size is left alone.
class GUILayoutProvider_Corners : public GUILayout {
public:
    struct Entry {
        GUIComponent* component = nullptr;
        int anchor_tl = -1;
        int anchor_br = -1;
        int dist_tl_x = 0, dist_tl_y = 0, dist_br_x = 0, dist_br_y = 0;
        int anchor_base = -1; // -1: a stock entry
        int anchor_align = -1;
        int x = 0, y = 0;
        std::string base_name;
        GUIComponent* base = nullptr;
        // Entries outlive nothing: deleted components (or bases) are skipped.
        std::weak_ptr<void> component_alive;
        std::weak_ptr<void> base_alive;

        bool is_based() const { return anchor_base != -1; }
    };

    // The point of a rectangle of the size that the code names, offset by (x, y).
    static Point anchor_point(const Size& size, int code, int x, int y);

    void add_component(GUIComponent* component, int anchor_tl, int dist_tl_x, int dist_tl_y, int anchor_br,
                       int dist_br_x, int dist_br_y);
    void add_component(GUIComponent* component, int anchor_base, int x, int y, int anchor_align,
                       const std::string& base_name);

    // Finds the base of every based entry and orders the entries so that a
    // base in this layout is placed before what depends on it.
    void resolve_base_components();

    void set_geometry(const Rect& geometry) override;
    Rect get_geometry() const { return geometry_; }
    const std::vector<Entry>& get_entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    Rect geometry_;
};

} // namespace clan
