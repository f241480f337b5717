/*
 * Implements the GUI tree node. Each component keeps raw pointers to its parent, its siblings and
 * its first and last child, so inserting, removing and reordering are pointer splices done by
 * link_last and unlink; roots register with the manager, and opened popups hang off an owner's
 * owned_ list. Geometry is relative to the parent, so window and screen positions come from
 * summing top-left corners up the parent chain. Focus, capture and the active root are kept by the
 * GUIManager; this code asks it, and clears whatever would point into hidden or detached parts.
 * Because callbacks can delete components, render, set_visible and process_message copy the shared
 * alive_ token into a weak_ptr and stop once it expires.
 */
#include "clan/GUIComponent.h"

#include "clan/Canvas.h"
#include "clan/DisplayWindow.h"
#include "clan/GUILayout.h"
#include "clan/GUIManager.h"

#include <algorithm>
#include <sstream>

namespace clan {

namespace {
// A function-local static exists on first use whatever the order of static initialisation; it
// stays empty until set_layout_loader fills it.
GUIComponent::LayoutLoader& layout_loader() {
    static GUIComponent::LayoutLoader loader;
    return loader;
}

// Same pattern; the destructor tests for an empty hook before calling it.
GUIComponent::DestroyHook& destroy_hook() {
    static GUIComponent::DestroyHook hook;
    return hook;
}
} // namespace

// A root goes onto its owner's owned_ list, so the owner's destructor deletes it, and onto the
// manager's root list; it never has a parent.
GUIComponent::GUIComponent(GUIManager* manager, const Rect& geometry, const std::string& type_name,
                           GUIComponent* owner)
    : manager_(manager), owner_(owner), geometry_(geometry), type_name_(type_name), alive_(std::make_shared<int>(0)) {
    if (owner_) owner_->owned_.push_back(this);
    if (manager_) manager_->add_root(this);
}

// A child takes its parent's manager and is appended last, so it paints on top and is hit-tested
// first.
GUIComponent::GUIComponent(GUIComponent* parent, const std::string& type_name)
    : manager_(parent ? parent->manager_ : nullptr), type_name_(type_name), alive_(std::make_shared<int>(0)) {
    if (parent) parent->link_last(this);
}

GUIComponent::~GUIComponent() {
    // The hook runs before anything is torn down, so it still sees the component with its parent
    // and children in place.
    if (destroy_hook()) destroy_hook()(this);
    // Expires every weak_ptr taken from this token, so callers further up the stack see the
    // deletion.
    alive_.reset();
    // What this component opened (menus, drop lists) goes with it.
    while (!owned_.empty()) delete owned_.back(); // each unlinks itself
    // This step, run in each owned component's destructor, is what shrinks owned_ and ends the
    // loop above.
    if (owner_) {
        auto& list = owner_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    while (last_child_) delete last_child_; // each child unlinks itself
    // Each child's destructor unlinked itself through its parent_ pointer, which emptied
    // last_child_ and ended the loop above; only then does this component leave its own parent.
    if (parent_) parent_->unlink(this);
    if (manager_) manager_->remove_component(this);
}

// ---- Geometry ----

void GUIComponent::set_geometry(const Rect& geometry) {
    // The size is compared before the assignment: a pure move skips update_layout and
    // func_resized, but every call repaints.
    const bool resized = geometry.get_size() != geometry_.get_size();
    geometry_ = geometry;
    if (resized) {
        update_layout();
        func_resized_.invoke();
    }
    request_repaint();
}

void GUIComponent::move_to(const Point& p, int alignment) {
    const int w = get_width(), h = get_height();
    Point tl = p;
    // Codes run row by row: 0 top-left, 1 top-centre, 2 top-right, 3 to 5 the middle row, 6 to 8
    // the bottom row. E.g. a 100x40 component moved to (200, 100) with code 4 gets top-left (150,
    // 80); integer halves drop an odd pixel.
    switch (alignment) {
    case 1: tl = Point(p.x - w / 2, p.y); break;
    case 2: tl = Point(p.x - w, p.y); break;
    case 3: tl = Point(p.x, p.y - h / 2); break;
    case 4: tl = Point(p.x - w / 2, p.y - h / 2); break;
    case 5: tl = Point(p.x - w, p.y - h / 2); break;
    case 6: tl = Point(p.x, p.y - h); break;
    case 7: tl = Point(p.x - w / 2, p.y - h); break;
    case 8: tl = Point(p.x - w, p.y - h); break;
    default: break;
    }
    set_geometry(Rect(tl, Size(w, h)));
}

Rect GUIComponent::get_window_geometry() const {
    Rect r = get_size_rect();
    // Only the size comes from geometry_; the position is the component's origin in window
    // coordinates.
    return r.translate(component_to_window_coords(Point(0, 0)));
}

void GUIComponent::set_window_geometry(const Rect& geometry, bool) {
    // The rectangle is in window coordinates; subtracting the parent's window origin gives the
    // parent-relative geometry that set_geometry expects. A root uses (0, 0), so its rectangle is
    // kept as is.
    const Point origin = parent_ ? parent_->component_to_window_coords(Point(0, 0)) : Point(0, 0);
    set_geometry(Rect(geometry).translate(-origin));
}

Point GUIComponent::component_to_window_coords(const Point& p) const {
    Point out = p;
    // Adds the top-left of this component and of every ancestor, the root's included. E.g. a child
    // at (10, 5) under a root at (20, 30) maps (3, 3) to (33, 38).
    for (const GUIComponent* c = this; c; c = c->parent_) out += c->geometry_.get_top_left();
    return out;
}

Point GUIComponent::window_to_component_coords(const Point& p) const {
    return p - component_to_window_coords(Point(0, 0));
}

Point GUIComponent::component_to_screen_coords(const Point& p) const {
    Point out = component_to_window_coords(p);
    // Without a manager or a window, the result stays in window coordinates.
    if (manager_ && manager_->get_window()) out += manager_->get_window()->get_geometry().get_top_left();
    return out;
}

Point GUIComponent::screen_to_component_coords(const Point& p) const {
    Point win = p;
    if (manager_ && manager_->get_window()) win -= manager_->get_window()->get_geometry().get_top_left();
    return window_to_component_coords(win);
}

// ---- Tree ----

std::vector<GUIComponent*> GUIComponent::get_child_components() const {
    std::vector<GUIComponent*> out;
    // Bottom to top, the order in which render paints them.
    for (GUIComponent* c = first_child_; c; c = c->next_sibling_) out.push_back(c);
    return out;
}

GUIComponent* GUIComponent::get_top_level_component() {
    // Follows parent_ only, never owner_, so a popup is its own top level.
    GUIComponent* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

const GUIComponent* GUIComponent::get_top_level_component() const {
    const GUIComponent* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

bool GUIComponent::is_descendant_of(const GUIComponent* ancestor) const {
    // Starts at the parent, so a component is not its own descendant.
    for (const GUIComponent* c = parent_; c; c = c->parent_)
        if (c == ancestor) return true;
    return false;
}

bool GUIComponent::is_ancestor_of(const GUIComponent* descendant) const {
    return descendant && descendant->is_descendant_of(this);
}

void GUIComponent::link_last(GUIComponent* child) {
    // The child must have both sibling pointers null, as unlink and a new component leave them;
    // the empty-list branch sets neither.
    if (last_child_) {
        child->prev_sibling_ = last_child_;
        child->next_sibling_ = nullptr;
        last_child_->next_sibling_ = child;
    } else {
        first_child_ = child;
    }
    last_child_ = child;
    child->parent_ = this;
    // A child from another manager, or from none after remove_from_parent, takes this manager down
    // its whole subtree.
    if (child->manager_ != manager_) child->set_manager_recursive(manager_);
    request_repaint();
}

void GUIComponent::set_manager_recursive(GUIManager* manager) {
    manager_ = manager;
    for (GUIComponent* c = first_child_; c; c = c->next_sibling_) c->set_manager_recursive(manager);
}

// Moves first_child_ or last_child_ when c sits at either end, then clears c's links and parent;
// the manager is left alone.
void GUIComponent::unlink(GUIComponent* c) {
    if (first_child_ == c) first_child_ = c->next_sibling_;
    if (last_child_ == c) last_child_ = c->prev_sibling_;
    if (c->prev_sibling_) c->prev_sibling_->next_sibling_ = c->next_sibling_;
    if (c->next_sibling_) c->next_sibling_->prev_sibling_ = c->prev_sibling_;
    c->prev_sibling_ = c->next_sibling_ = nullptr;
    c->parent_ = nullptr;
}

void GUIComponent::set_parent_component(GUIComponent* new_parent) {
    if (!new_parent || new_parent == parent_) return;
    new_parent->add_child(this);
}

void GUIComponent::add_child(GUIComponent* child) {
    // A component that is already a child is not raised here; modify_child_zorder does that.
    if (!child || child->parent_ == this || child == this) return;
    // A component cannot go under its own descendant: that would cut the tree loose.
    if (is_descendant_of(child)) return;
    // Either branch empties the child's registration: a child leaves its old parent, which also
    // clears its manager, and a root leaves the manager. link_last then sets this manager again.
    if (child->parent_) child->remove_from_parent();
    else if (child->manager_) child->manager_->remove_component(child); // a root joins a tree
    link_last(child);
}

void GUIComponent::remove_child(GUIComponent* child) {
    if (child && child->parent_ == this) child->remove_from_parent();
}

void GUIComponent::remove_from_parent() {
    if (!parent_) return;
    GUIComponent* p = parent_;
    p->unlink(this);
    // Focus, capture and hover must not point into a detached subtree, and a
    // detached subtree must not point at a manager that may go away first; it
    // takes its new parent's manager when it is added again.
    if (manager_) manager_->remove_component(this);
    // From here until link_last, nothing in the subtree can reach the manager, so repaints and
    // focus calls inside it do nothing.
    set_manager_recursive(nullptr);
    // The old parent repaints, since this component no longer has a manager to ask.
    p->request_repaint();
}

GUIComponent* GUIComponent::modify_child_zorder(GUIComponent* child, GUIComponent* sibling) {
    if (!child) return nullptr;
    if (child->parent_ != this || (sibling && sibling->parent_ != this)) return child;
    if (sibling == child) return child;
    // Already just before the sibling, or already on top: nothing moves and nothing repaints.
    if ((sibling && child->next_sibling_ == sibling) || (!sibling && last_child_ == child)) return child;
    unlink(child);
    // unlink cleared parent_, so it is restored before splicing back in.
    child->parent_ = this;
    if (sibling) {
        // Inserts before the sibling. E.g. children A, B, C with child C and sibling A give C, A,
        // B, and C becomes first_child_.
        child->prev_sibling_ = sibling->prev_sibling_;
        child->next_sibling_ = sibling;
        if (sibling->prev_sibling_) sibling->prev_sibling_->next_sibling_ = child;
        else first_child_ = child;
        sibling->prev_sibling_ = child;
    } else {
        link_last(child);
    }
    request_repaint();
    return child;
}

GUIComponent* GUIComponent::get_component_at(const Point& p) {
    if (!visible_) return nullptr;
    if (!get_size_rect().contains(p)) return nullptr;
    // From last to first, so the topmost child under p wins; p is shifted by the child's top-left
    // into the child's coordinates. When no child holds p, this component is the answer.
    for (GUIComponent* c = last_child_; c; c = c->prev_sibling_) {
        if (c->visible_ && c->geometry_.contains(p)) {
            GUIComponent* deeper = c->get_component_at(p - c->geometry_.get_top_left());
            return deeper ? deeper : c;
        }
    }
    return this;
}

GUIComponent* GUIComponent::get_msg_component_at(const Point& p) {
    // Beyond get_component_at's tests, this yields null for a component that refuses input or
    // whose parent is hidden.
    if ((parent_ && !parent_->visible_) || !visible_ || !accept_input_) return nullptr;
    if (!get_size_rect().contains(p)) return nullptr;
    for (GUIComponent* c = last_child_; c; c = c->prev_sibling_) {
        if (visible_ && c->visible_ && c->accept_input_ && c->geometry_.contains(p)) {
            GUIComponent* deeper = c->get_msg_component_at(p - c->geometry_.get_top_left());
            return deeper ? deeper : c;
        }
    }
    return this;
}

// ---- Names ----

void GUIComponent::set_class_name(const std::string& name) {
    class_name_ = name;
    request_repaint();
}

bool GUIComponent::set_class_name(const std::string& name, bool enable) {
    // An empty name, or one with a space, is refused because the list is split on whitespace.
    if (name.empty() || name.find(' ') != std::string::npos) return false;
    std::vector<std::string> classes;
    std::istringstream in(class_name_);
    // Rebuilding from these tokens drops extra spaces in class_name_.
    for (std::string c; in >> c;) classes.push_back(c);
    const auto it = std::find(classes.begin(), classes.end(), name);
    // False, with no change, when the class is already in the state asked for. E.g. removing "big"
    // from "btn big" leaves "btn" and returns true.
    if (enable == (it != classes.end())) return false;
    if (enable) classes.push_back(name);
    else classes.erase(it);
    std::string joined;
    for (const std::string& c : classes) joined += (joined.empty() ? "" : " ") + c;
    set_class_name(joined);
    return true;
}

void GUIComponent::set_id_name(const std::string& id) {
    if (id == id_) return;
    id_ = id;
    request_repaint();
}

GUIComponent* GUIComponent::get_named_item(const std::string& id) {
    // A child's whole subtree is searched before its next sibling; this component's own id is
    // never compared.
    for (GUIComponent* c = first_child_; c; c = c->next_sibling_) {
        if (c->id_ == id) return c;
        if (GUIComponent* found = c->get_named_item(id)) return found;
    }
    return nullptr;
}

// ---- State ----

void GUIComponent::set_visible(bool visible, bool activate) {
    // Runs before the early return, so showing an already visible component again still makes its
    // top level the active root.
    if (visible && activate && manager_) manager_->set_active_root(get_top_level_component());
    if (visible_ == visible) return;
    visible_ = visible;
    // Only a parentless component tells the manager through root_hidden.
    if (!visible && !parent_ && manager_) manager_->root_hidden(this);
    if (!visible && manager_) {
        // A hidden component gives up focus and capture held inside it.
        GUIComponent* f = manager_->get_focus_component();
        // Focus held by this component or by anything below it falls to none.
        if (f && (f == this || f->is_descendant_of(this))) manager_->set_focus_component(nullptr);
        GUIComponent* cap = manager_->get_capture_component();
        // Capture is released by passing its holder with false.
        if (cap && (cap == this || cap->is_descendant_of(this))) manager_->set_capture_component(cap, false);
    }
    // The callback may delete this component; the weak copy is checked before any member is
    // touched again.
    std::weak_ptr<void> alive = alive_;
    func_visibility_change_.invoke();
    if (alive.expired()) return;
    // The parent repaints too, because a hidden child leaves its area to the parent.
    if (parent_) parent_->request_repaint();
    request_repaint();
}

bool GUIComponent::is_active() const {
    if (!manager_) return false;
    const GUIComponent* root = get_top_level_component();
    // Climbs from each top level to its owner's top level, so a menu opened from a window is
    // active while that window is; the guard stops after 64 owners.
    for (int guard = 0; root->owner_ && guard < 64; ++guard) root = root->owner_->get_top_level_component();
    return manager_->get_active_root() == root;
}

void GUIComponent::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    request_repaint();
}

bool GUIComponent::has_focus() const { return manager_ && manager_->get_focus_component() == this; }

void GUIComponent::set_focus(bool enable) {
    if (!manager_) return;
    if (enable) manager_->set_focus_component(this);
    else if (has_focus()) manager_->set_focus_component(nullptr);
}

namespace {
bool takes_focus(const GUIComponent* c) {
    // Needs a policy other than focus_refuse, the enabled state, and itself and every ancestor
    // visible.
    if (c->get_focus_policy() == focus_refuse || !c->is_enabled()) return false;
    for (const GUIComponent* p = c; p; p = p->get_parent_component())
        if (!p->is_visible()) return false;
    return true;
}

// Depth-first order over a whole tree.
GUIComponent* next_in_tree(GUIComponent* c) {
    // Pre-order: the first child, else the next sibling, else the nearest ancestor's next sibling;
    // null after the root's last descendant.
    if (c->get_first_child()) return c->get_first_child();
    while (c) {
        if (c->get_next_sibling()) return c->get_next_sibling();
        c = c->get_parent_component();
    }
    return nullptr;
}

// The final component of the pre-order walk under c.
GUIComponent* last_descendant(GUIComponent* c) {
    while (c->get_last_child()) c = c->get_last_child();
    return c;
}

GUIComponent* prev_in_tree(GUIComponent* c) {
    // Reverse pre-order: the previous sibling's deepest last descendant, else the parent; null at
    // the root.
    if (c->get_previous_sibling()) return last_descendant(c->get_previous_sibling());
    return c->get_parent_component();
}
} // namespace

GUIComponent* GUIComponent::get_next_component_in_tree() const {
    // The walk helpers take non-const pointers and change nothing.
    return next_in_tree(const_cast<GUIComponent*>(this));
}

GUIComponent* GUIComponent::get_previous_component_in_tree() const {
    return prev_in_tree(const_cast<GUIComponent*>(this));
}

GUIComponent* GUIComponent::first_focusable_in(GUIComponent* start, bool forward) {
    GUIComponent* root = get_top_level_component();
    GUIComponent* c = start;
    // Walk the whole tree once, wrapping around at the ends.
    for (int guard = 0; guard < 100000; ++guard) {
        // At either end the walk wraps: forward restarts at the root, backward at the root's last
        // descendant. The guard caps the lap at 100000 steps.
        c = forward ? next_in_tree(c) : prev_in_tree(c);
        if (!c) c = forward ? root : last_descendant(root);
        // Back at start after a full lap: start is returned only when it takes focus itself.
        if (c == start) return takes_focus(c) ? c : nullptr;
        if (takes_focus(c)) return c;
    }
    return nullptr;
}

bool GUIComponent::focus_next() {
    GUIComponent* next = first_focusable_in(this, true);
    // False when the lap finds nothing that takes focus, or finds only this component.
    if (!next || next == this) return false;
    next->set_focus();
    return true;
}

bool GUIComponent::focus_previous() {
    GUIComponent* prev = first_focusable_in(this, false);
    if (!prev || prev == this) return false;
    prev->set_focus();
    return true;
}

void GUIComponent::capture_mouse(bool capture) {
    // The capture state lives in the manager; without one, the call does nothing.
    if (manager_) manager_->set_capture_component(this, capture);
}

bool GUIComponent::has_mouse_capture() const { return manager_ && manager_->get_capture_component() == this; }

void GUIComponent::capture_proximity(bool capture) {
    if (manager_) manager_->set_proximity_capture_component(this, capture);
}

void GUIComponent::set_constant_repaint(bool enable) {
    constant_repaint_ = enable;
    request_repaint();
}

void GUIComponent::request_repaint() {
    // The whole manager is marked dirty; no region is tracked.
    if (manager_) manager_->mark_dirty();
}

void GUIComponent::request_repaint(const Rect& rect) {
    // A rectangle counts only when it is non-empty and overlaps the size rectangle; it then
    // repaints just as the plain call does.
    if (!rect.is_empty() && rect.is_overlapped(get_size_rect())) request_repaint();
}

float GUIComponent::get_preferred_content_width() const {
    // A preferred width of zero or less from the layout falls back to the current width.
    if (layout_ && layout_->get_preferred_size().width > 0) return float(layout_->get_preferred_size().width);
    return float(get_width());
}

float GUIComponent::get_preferred_content_height(float) const {
    if (layout_ && layout_->get_preferred_size().height > 0) return float(layout_->get_preferred_size().height);
    return float(get_height());
}

void GUIComponent::update_layout() {
    // The layout gets the local size rectangle, because children are placed in this component's
    // coordinates.
    if (layout_) layout_->set_geometry(get_size_rect());
}

// ---- Layout files ----

void GUIComponent::create_components(const std::string& fullname) {
    if (!layout_loader()) throw Exception("No layout loader to read " + fullname);
    layout_loader()(this, fullname);
}

void GUIComponent::set_layout_loader(LayoutLoader loader) { layout_loader() = std::move(loader); }

void GUIComponent::set_destroy_hook(DestroyHook hook) { destroy_hook() = std::move(hook); }

// ---- Theme ----

Font GUIComponent::get_font() const {
    // With no manager there is no theme, so a fixed description of 12 pixels, weight 400, not
    // italic is used.
    if (!manager_) return Font(FontDescription{"宋体", 12, 400, false});
    const GUITheme& theme = manager_->get_theme();
    return theme.get_font(theme.get_style(*this));
}

Colorf GUIComponent::get_text_color() const {
    if (!manager_) return Colorf::black();
    // A disabled component is styled with the "disabled" state; an enabled one with no states.
    return manager_->get_theme().get_style(*this, enabled_ ? std::vector<std::string>{} : std::vector<std::string>{"disabled"}).color;
}

void GUIComponent::render_text(Canvas& canvas, const std::string& text, int x, int y) const {
    // Font and colour are looked up from the theme on every call.
    Font f = get_font();
    f.draw_text(canvas, float(x), float(y), text, get_text_color());
}

Size GUIComponent::get_render_text_size(Canvas& canvas, const std::string& text) const {
    return get_font().get_text_size(canvas, text);
}

// ---- Painting and messages ----

Canvas& GUIComponent::get_canvas() const {
    if (!manager_) throw Exception("Component " + type_name_ + " has no GUI manager");
    return manager_->get_canvas();
}

void GUIComponent::render(Canvas& canvas) {
    if (!visible_) return;
    std::weak_ptr<void> alive = alive_;
    // The flag is read once, so the push and pop stay paired even if a callback changes it.
    const bool clip = clip_to_size_;
    if (clip) canvas.push_cliprect(get_size_rect());
    func_render_.invoke(canvas, get_size_rect());
    if (!alive.expired() && first_child_) {
        // A render callback may delete components: paint from a checked snapshot.
        std::vector<std::pair<GUIComponent*, std::weak_ptr<void>>> children;
        // Each child's token is copied so that a child deleted by an earlier sibling's render is
        // skipped, not touched.
        for (GUIComponent* c = first_child_; c; c = c->next_sibling_) children.emplace_back(c, c->alive_);
        for (auto& [c, child_alive] : children) {
            if (alive.expired()) break;
            // Also skipped: a child moved to another parent meanwhile, or hidden.
            if (child_alive.expired() || c->parent_ != this || !c->visible_) continue;
            canvas.push_modelview();
            // The child paints at its own (0, 0); the push and pop keep the shift from reaching
            // its siblings.
            canvas.translate(float(c->geometry_.left), float(c->geometry_.top));
            c->render(canvas);
            canvas.pop_modelview();
        }
    }
    if (clip) canvas.pop_cliprect();
}

void GUIComponent::process_message(GUIMessage& msg) {
    std::weak_ptr<void> alive = alive_;
    func_process_message_.invoke(msg);
    // The generic handler runs first; once it consumes the message or deletes the component,
    // nothing more happens.
    if (alive.expired() || msg.consumed) return;

    switch (msg.type) {
    case GUIMessage::input: {
        const InputEvent& e = msg.input_event;
        // func_input sees every input event before the per-type handlers; an empty one is passed
        // over.
        if (!func_input_.is_null() && func_input_.invoke(e)) {
            msg.consumed = true;
            return;
        }
        // func_input may have deleted the component even while returning false.
        if (alive.expired()) return;
        bool handled = false;
        // Event types other than these four are left unhandled.
        switch (e.type) {
        case InputEvent::pressed: handled = func_input_pressed_.invoke(e); break;
        case InputEvent::released: handled = func_input_released_.invoke(e); break;
        case InputEvent::doubleclick: handled = func_input_doubleclick_.invoke(e); break;
        case InputEvent::pointer_moved: handled = func_input_pointer_moved_.invoke(e); break;
        default: break;
        }
        // Only consumption is recorded here; passing an unconsumed message on to the parents is
        // done by the manager.
        if (handled) msg.consumed = true;
        break;
    }
    case GUIMessage::pointer:
        // The enter or the exit callback is chosen by pointer_type; true consumes.
        if ((msg.pointer_type == GUIMessage::pointer_enter ? func_pointer_enter_ : func_pointer_exit_).invoke())
            msg.consumed = true;
        break;
    case GUIMessage::focus_change:
        if ((msg.focus_type == GUIMessage::gained_focus ? func_focus_gained_ : func_focus_lost_).invoke())
            msg.consumed = true;
        break;
    // Close messages are left to func_process_message.
    case GUIMessage::close: break;
    }
}

} // namespace clan
