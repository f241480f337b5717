#pragma once
#include "clan/Callback.h"
#include "clan/Color.h"
#include "clan/Font.h"
#include "clan/GUIMessage.h"
#include "clan/InputEvent.h"
#include "clan/Rect.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace clan {

class Canvas;
class GUILayout;
class GUIManager;

enum FocusPolicy { focus_refuse, focus_local };

// A node of the GUI tree. Children are owned by their parent and kept in paint
// order: the first child is painted first, the last is on top and is hit-tested
// first. Geometry is relative to the parent (a root's is in window pixels).
//
// Input: the manager sends a pointer message to the mouse-capture component
// (a tablet proximity change to the proximity-capture one first), else to the
// deepest visible component under the pointer that accepts input
// (get_msg_component_at); other input to the focus component, else the root.
// A message not consumed by its target goes on to the target's parents.
// Callbacks may delete the component (or its parent) safely.
class GUIComponent {
public:
    // A root (top-level) component on the manager. An owner (a menu's or a
    // drop list's opener) deletes the components it owns when it goes.
    GUIComponent(GUIManager* manager, const Rect& geometry, const std::string& type_name = "component",
                 GUIComponent* owner = nullptr);
    // A child, appended as the topmost child of parent.
    explicit GUIComponent(GUIComponent* parent, const std::string& type_name = "component");
    virtual ~GUIComponent(); // deletes the children
    GUIComponent(const GUIComponent&) = delete;
    GUIComponent& operator=(const GUIComponent&) = delete;

    // --- Geometry ---
    Rect get_geometry() const { return geometry_; }
    void set_geometry(const Rect& geometry);
    Size get_size() const { return geometry_.get_size(); }
    int get_width() const { return geometry_.get_width(); }
    int get_height() const { return geometry_.get_height(); }
    Rect get_size_rect() const { return Rect(0, 0, get_width(), get_height()); }
    Rect get_content_box() const { return get_size_rect(); }
    // Keeps the size; the alignment code's point of the rectangle lands on p
    // (0 to 8 row by row from the top-left; any other code acts as 0).
    void move_to(const Point& p, int alignment);
    // In the root's coordinates.
    Rect get_window_geometry() const;
    // Sets the geometry from a rectangle in the root's coordinates. Our
    // windows have no frame, so the client area and the window are one.
    void set_window_geometry(const Rect& geometry, bool client_area = true);
    Point component_to_window_coords(const Point& p) const;
    Point window_to_component_coords(const Point& p) const;
    // Window pixels plus the window's position on the screen.
    Point component_to_screen_coords(const Point& p) const;
    Point screen_to_component_coords(const Point& p) const;

    // --- Tree ---
    GUIComponent* get_parent_component() const { return parent_; }
    GUIComponent* get_first_child() const { return first_child_; }
    GUIComponent* get_last_child() const { return last_child_; }
    GUIComponent* get_next_sibling() const { return next_sibling_; }
    GUIComponent* get_previous_sibling() const { return prev_sibling_; }
    std::vector<GUIComponent*> get_child_components() const;
    bool has_child_components() const { return first_child_ != nullptr; }
    GUIComponent* get_top_level_component();
    const GUIComponent* get_top_level_component() const;
    bool is_descendant_of(const GUIComponent* ancestor) const;
    bool is_ancestor_of(const GUIComponent* descendant) const;
    // The component that opened this top-level one; null for the others.
    GUIComponent* get_owner_component() const { return owner_; }
    // Depth-first order over the whole tree; null past either end.
    GUIComponent* get_next_component_in_tree() const;
    GUIComponent* get_previous_component_in_tree() const;

    // Nothing for null or the current parent; else moves under new_parent as its topmost child.
    void set_parent_component(GUIComponent* new_parent);
    // Nothing for null or an own child; else takes it from its old parent and appends it.
    void add_child(GUIComponent* child);
    // The child's remove_from_parent when this is its parent.
    void remove_child(GUIComponent* child);
    // Unlinks from the parent; the caller then owns the component (delete it,
    // or add it to a parent again). Until added again it has no manager.
    // Nothing for a root.
    void remove_from_parent();
    // Moves child just before sibling, or to the top for a null sibling.
    // Nothing when either is not a child of this component. Returns child.
    GUIComponent* modify_child_zorder(GUIComponent* child, GUIComponent* sibling);

    // Deepest visible component at p (this component's coordinates), or null.
    GUIComponent* get_component_at(const Point& p);
    // As get_component_at, skipping components that refuse input.
    GUIComponent* get_msg_component_at(const Point& p);

    // --- Names ---
    const std::string& get_id() const { return id_; }
    void set_id(const std::string& id) { id_ = id; }
    // As set_id; the theme may style by id, so a change repaints.
    void set_id_name(const std::string& id);
    const std::string& get_type_name() const { return type_name_; }
    void set_type_name(const std::string& name) { type_name_ = name; }
    // The style classes, separated by spaces.
    const std::string& get_class_name() const { return class_name_; }
    void set_class_name(const std::string& name);
    // Adds (enable) or removes one style class; true when that changed the list.
    bool set_class_name(const std::string& name, bool enable);
    // The first descendant (depth first, in child order) with the id, or null.
    GUIComponent* get_named_item(const std::string& id);

    // --- State ---
    bool is_visible() const { return visible_; }
    // Showing with activate also makes the top-level component the active one.
    void set_visible(bool visible = true, bool activate = true);
    // The top-level component is the manager's active one: the last shown
    // with activation, or the one that took the focus.
    bool is_active() const;
    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled = true);
    bool get_accept_input_msg() const { return accept_input_; }
    void set_accept_input_msg(bool accept) { accept_input_ = accept; }
    // Whether drawing (its own and its children's) is cut at the component's
    // edges; a component that draws hints or key caps beside itself turns it
    // off. The parent's clip still holds.
    void set_clip_to_size(bool clip) { clip_to_size_ = clip; }

    FocusPolicy get_focus_policy() const { return focus_policy_; }
    void set_focus_policy(FocusPolicy policy) { focus_policy_ = policy; }
    bool has_focus() const;
    void set_focus(bool enable = true);
    // Moves the focus to the next / previous component (tree order) that takes it.
    bool focus_next();
    bool focus_previous();

    void capture_mouse(bool capture);
    bool has_mouse_capture() const;
    // Tablet proximity events go to this component while it holds the capture.
    void capture_proximity(bool capture);

    bool get_constant_repaint() const { return constant_repaint_; }
    void set_constant_repaint(bool enable);
    void request_repaint();
    // A part of the component (its own coordinates); nothing when it lies outside.
    void request_repaint(const Rect& rect);

    // Enter (Esc) not consumed by the focus chain activates the default
    // (cancel) component of the same root, unless the focus component blocks it.
    bool is_default() const { return is_default_; }
    void set_default(bool enable) { is_default_ = enable; }
    bool is_cancel() const { return is_cancel_; }
    void set_cancel(bool enable) { is_cancel_ = enable; }
    bool get_blocks_default_action() const { return blocks_default_action_; }
    void set_blocks_default_action(bool block) { blocks_default_action_ = block; }

    void set_layout(std::shared_ptr<GUILayout> layout) { layout_ = std::move(layout); }
    GUILayout* get_layout() const { return layout_.get(); }
    // Lays the children out over (0, 0, width, height) when there is a layout.
    void update_layout();

    // What the component would like for its content; the layout's preferred
    // size when it has one, else its current size.
    virtual float get_preferred_content_width() const;
    virtual float get_preferred_content_height(float width) const;

    // --- Callbacks ---
    Callback<void(Canvas&, const Rect&)>& func_render() { return func_render_; }
    // Sees every message first; may consume it.
    Callback<void(GUIMessage&)>& func_process_message() { return func_process_message_; }
    // Input handlers; returning true consumes the message.
    Callback<bool(const InputEvent&)>& func_input() { return func_input_; }
    Callback<bool(const InputEvent&)>& func_input_pressed() { return func_input_pressed_; }
    Callback<bool(const InputEvent&)>& func_input_released() { return func_input_released_; }
    Callback<bool(const InputEvent&)>& func_input_doubleclick() { return func_input_doubleclick_; }
    Callback<bool(const InputEvent&)>& func_input_pointer_moved() { return func_input_pointer_moved_; }
    Callback<bool()>& func_pointer_enter() { return func_pointer_enter_; }
    Callback<bool()>& func_pointer_exit() { return func_pointer_exit_; }
    Callback<bool()>& func_focus_gained() { return func_focus_gained_; }
    Callback<bool()>& func_focus_lost() { return func_focus_lost_; }
    Callback<void()>& func_resized() { return func_resized_; }
    Callback<void()>& func_visibility_change() { return func_visibility_change_; }
    // Called for the default / cancel component (see set_default).
    Callback<void()>& func_default_action() { return func_default_action_; }

    // --- Layout files ---
    using CustomComponentFactory =
        Callback<GUIComponent*(GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement& element)>;
    // Makes the program's own components for tags the loader does not know.
    CustomComponentFactory& func_create_custom_component() { return func_create_custom_component_; }
    // Loads a layout file's components as children of this component, through
    // the loader installed with set_layout_loader. Throws Exception without one.
    void create_components(const std::string& fullname);
    using LayoutLoader = std::function<void(GUIComponent* parent, const std::string& fullname)>;
    static void set_layout_loader(LayoutLoader loader);

    // --- Theme ---
    // Font and colour the CSS theme gives this component (type name, class, id).
    Font get_font() const;
    Colorf get_text_color() const;
    // Text with the themed font and colour; y is the baseline.
    void render_text(Canvas& canvas, const std::string& text, int x, int y) const;
    Size get_render_text_size(Canvas& canvas, const std::string& text) const;

    // --- Manager and painting ---
    GUIManager* get_gui_manager() const { return manager_; }
    // The canvas of the manager (the window's, or the test's recording canvas).
    Canvas& get_canvas() const;
    // Paints this component and its visible children; the canvas is translated
    // so (0, 0) is this component's top-left, and clipped to it.
    void render(Canvas& canvas);

    // Delivers a message to this component alone (used by the manager).
    void process_message(GUIMessage& msg);

    // Expires when the component is deleted (for code that must check after a callback).
    std::weak_ptr<void> get_lifetime() const { return alive_; }

    // Called first thing in every component's destruction (one process-wide
    // hook), so that code driving components, such as running animations,
    // lets go of it before it is gone.
    using DestroyHook = std::function<void(GUIComponent*)>;
    static void set_destroy_hook(DestroyHook hook);

private:
    friend class GUIManager;
    void link_last(GUIComponent* child);
    void unlink(GUIComponent* child);
    void set_manager_recursive(GUIManager* manager);
    GUIComponent* first_focusable_in(GUIComponent* start, bool forward);

    GUIManager* manager_ = nullptr;
    GUIComponent* owner_ = nullptr;
    std::vector<GUIComponent*> owned_;
    GUIComponent* parent_ = nullptr;
    GUIComponent* first_child_ = nullptr;
    GUIComponent* last_child_ = nullptr;
    GUIComponent* next_sibling_ = nullptr;
    GUIComponent* prev_sibling_ = nullptr;

    Rect geometry_;
    std::string type_name_;
    std::string id_;
    std::string class_name_;
    bool visible_ = true;
    bool enabled_ = true;
    bool accept_input_ = true;
    bool clip_to_size_ = true;
    FocusPolicy focus_policy_ = focus_refuse;
    bool constant_repaint_ = false;
    bool is_default_ = false;
    bool is_cancel_ = false;
    bool blocks_default_action_ = false;
    std::shared_ptr<GUILayout> layout_;
    std::shared_ptr<int> alive_;

    Callback<void(Canvas&, const Rect&)> func_render_;
    Callback<void(GUIMessage&)> func_process_message_;
    Callback<bool(const InputEvent&)> func_input_;
    Callback<bool(const InputEvent&)> func_input_pressed_;
    Callback<bool(const InputEvent&)> func_input_released_;
    Callback<bool(const InputEvent&)> func_input_doubleclick_;
    Callback<bool(const InputEvent&)> func_input_pointer_moved_;
    Callback<bool()> func_pointer_enter_;
    Callback<bool()> func_pointer_exit_;
    Callback<bool()> func_focus_gained_;
    Callback<bool()> func_focus_lost_;
    Callback<void()> func_resized_;
    Callback<void()> func_visibility_change_;
    Callback<void()> func_default_action_;
    CustomComponentFactory func_create_custom_component_;
};

} // namespace clan

#include "clan/Exception.h"
#include "clan/StringFormat.h"

namespace clan {

// The typed lookup every component class offers as its static get_named_item:
// the descendant of reference with the id, when it is a T; otherwise throws
// Exception("Cannot find <class_name> named item: <id>").
template <typename T>
T* get_named_item_as(GUIComponent* reference, const std::string& id, const char* class_name) {
    GUIComponent* found = reference ? reference->get_named_item(id) : nullptr;
    T* typed = dynamic_cast<T*>(found);
    if (!typed) throw Exception(string_format("Cannot find %1 named item: %2", class_name, id));
    return typed;
}

} // namespace clan
