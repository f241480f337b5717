/*
 * Binds GUI components and clan value types to Lua. Scripts hold a component through ComponentRef,
 * a raw pointer paired with a weak_ptr to the component's lifetime, and luabind unwraps it with
 * get_pointer, so a gone component reaches the bound lambdas as null. ComponentObject picks the
 * most specific registered class for a component. Components a script removes from their parent
 * are recorded in a DetachedComponents object that lives in a Lua userdata held by the registry;
 * its __gc reattaches or deletes them when the interpreter closes. RegisterGuiClasses creates that
 * store before binding anything, and it keeps the string library's functions reachable after the
 * bound "string" class replaces the global.
 */
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>

extern "C" {
#include <lua.h>
}

#include "clan/Color.h"
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "clan/Rect.h"
#include "clan/Size.h"
#include "clan/Sprite.h"
#include "script/ScriptBindings.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"

using clan::GUIComponent;

namespace {

// A script's hold on a component. It reads as null once the component is
// gone, so a script that keeps one past the component's life gets nothing
// done instead of touching freed memory. T fixes the class the script sees
// when the component's own class is not registered.
template <class T>
class ComponentRef {
public:
    // The constructor dereferences component, so it must not be null; ComponentObject checks that
    // before building one. alive_ only observes the lifetime token and never keeps the component
    // alive.
    explicit ComponentRef(T* component) : component_(component), alive_(component->get_lifetime()) {}
    // Expired means the component's lifetime token was released, so the stored pointer is never
    // handed out after that.
    T* get() const { return alive_.expired() ? nullptr : component_; }

private:
    T* component_;
    std::weak_ptr<void> alive_;
};

// luabind finds this function by argument-dependent lookup to turn a held ComponentRef into a raw
// T*; because it goes through get(), every bound method receives null for a gone component.
template <class T>
T* get_pointer(const ComponentRef<T>& ref)
{
    return ref.get();
}

// Components a script took out of the tree, with the parent each came from.
// When the interpreter closes, each goes back to that parent: whoever owned it
// there (the parent, or the program's own pointer) deletes it once. Only one
// whose parent is gone too has no owner left and is deleted here.
class DetachedComponents {
public:
    DetachedComponents() = default;
    DetachedComponents(const DetachedComponents&) = delete;
    DetachedComponents& operator=(const DetachedComponents&) = delete;
    // Entries whose component is gone, or that have a parent again, are skipped. If the original
    // parent still lives, the component is put back under it so that ownership returns there; if
    // it still has no parent after that, it is deleted here. For example, a button a script
    // removed from a dialog goes back into the dialog if the dialog still exists, and is deleted
    // if the dialog was destroyed.
    ~DetachedComponents()
    {
        for (Entry& e : entries_) {
            if (e.alive.expired() || e.component->get_parent_component()) {
                continue;
            }
            if (!e.parentAlive.expired()) {
                e.component->set_parent_component(e.parent);
            }
            if (!e.component->get_parent_component()) {
                delete e.component;
            }
        }
    }

    // Forget runs first, so a component detached more than once keeps a single entry that records
    // its latest parent. parent must not be null, because its lifetime is read; Detach only calls
    // this for a component that had one.
    void Add(GUIComponent* c, GUIComponent* parent)
    {
        Forget(c);
        entries_.push_back({c, c->get_lifetime(), parent, parent->get_lifetime()});
    }
    // Entries whose component is gone do not count, so a new component created at a freed
    // component's address is not taken for a detached one.
    bool Holds(const GUIComponent* c) const
    {
        return std::any_of(entries_.begin(), entries_.end(),
                           [c](const Entry& e) { return e.component == c && !e.alive.expired(); });
    }
    // Besides c, every entry whose component is gone is dropped as well, so the list does not keep
    // dead entries.
    void Forget(const GUIComponent* c)
    {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [c](const Entry& e) { return e.component == c || e.alive.expired(); }),
                       entries_.end());
    }

private:
    // The weak_ptrs are taken when the entry is added; each raw pointer is used only while its
    // matching weak_ptr has not expired.
    struct Entry {
        GUIComponent* component;
        std::weak_ptr<void> alive;
        GUIComponent* parent;
        std::weak_ptr<void> parentAlive;
    };
    std::vector<Entry> entries_;
};

// Only the address matters: it is the registry key of the detached-component store.
const char kDetachedKey = 0;

// The __gc metamethod of the store's userdata. The destructor runs in place on the block Lua owns,
// and Lua frees that block itself afterwards, so there is no delete here.
int CollectDetached(lua_State* L)
{
    static_cast<DetachedComponents*>(lua_touserdata(L, 1))->~DetachedComponents();
    return 0;
}

// Order matters: the key is pushed, then the userdata is created and constructed in place, given a
// metatable whose __gc destroys it, and finally rawset stores key and userdata in the registry and
// pops both. Because the registry holds the userdata, it is collected only when the interpreter
// closes.
void CreateDetached(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kDetachedKey));
    void* storage = lua_newuserdata(L, sizeof(DetachedComponents));
    new (storage) DetachedComponents();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &CollectDetached);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// CreateDetached must already have run in this interpreter for the registry entry to exist. The
// pop leaves the stack balanced.
DetachedComponents& DetachedOf(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kDetachedKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    DetachedComponents* d = static_cast<DetachedComponents*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *d;
}

// Null and top-level components are left alone. The parent is read before removal because the
// record needs it afterwards.
void Detach(lua_State* L, GUIComponent* child)
{
    if (!child || !child->get_parent_component()) {
        return;
    }
    GUIComponent* parent = child->get_parent_component();
    child->remove_from_parent();
    DetachedOf(L).Add(child, parent);
}

// Only a component a script detached may be given a parent when it has none:
// a top-level component belongs to whoever made it.
void SetParent(lua_State* L, GUIComponent* c, GUIComponent* parent)
{
    if (!c || !parent) {
        return;
    }
    DetachedComponents& detached = DetachedOf(L);
    // A component that still has a parent can be moved freely; one without a parent must come from
    // the detached store.
    if (!c->get_parent_component() && !detached.Holds(c)) {
        return;
    }
    // The entry is dropped only if the component really has a parent after the call, so one whose
    // reparenting did not take stays tracked for cleanup.
    c->set_parent_component(parent);
    if (c->get_parent_component()) {
        detached.Forget(c);
    }
}

// The Lua library "string" is hidden by the class of that name; its
// functions stay reachable through the class.
void KeepStringLibrary(lua_State* L, int library)
{
    // library is the stack index of the table saved before the classes were bound; if it is not a
    // table, nothing is copied.
    if (!lua_istable(L, library)) {
        return;
    }
    lua_getglobal(L, "string");
    const int cls = lua_gettop(L);
    lua_pushnil(L);
    // Each step copies the key below the value and settable pops that pair into the class, leaving
    // the original key for lua_next: the stack goes key, value, then key, value, key, then key,
    // key, value, and back to key.
    while (lua_next(L, library) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, cls);
    }
    // Pops the class, leaving the saved library where the caller put it.
    lua_pop(L, 1);
}

// A luabind object holding nil; the push and pop leave the stack unchanged.
luabind::object Nil(lua_State* L)
{
    lua_pushnil(L);
    luabind::object nil(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return nil;
}

} // namespace

// dynamic_cast picks the class the script sees: ImageButton is tried first, then AniFrame, and any
// other component is wrapped as a GUIComponent and offers only the base methods. Null reaches the
// script as nil.
luabind::object ComponentObject(lua_State* L, GUIComponent* component)
{
    if (!component) {
        return Nil(L);
    }
    if (ImageButton* button = dynamic_cast<ImageButton*>(component)) {
        return luabind::object(L, ComponentRef<ImageButton>(button));
    }
    if (AniFrame* frame = dynamic_cast<AniFrame*>(component)) {
        return luabind::object(L, ComponentRef<AniFrame>(frame));
    }
    return luabind::object(L, ComponentRef<GUIComponent>(component));
}

// Every method takes its component as a pointer that is null once the
// component is gone; such calls do nothing and give empty results.
void RegisterGuiClasses(lua_State* L)
{
    // The detached store has to exist before any bound method that detaches can be called.
    CreateDetached(L);

    // The original string library is saved on the stack because the module call below replaces the
    // global "string" with the class of that name.
    lua_getglobal(L, "string");
    const int stringLibrary = lua_gettop(L);

    using clan::Rect;
    using clan::Point;
    using luabind::class_;
    // The base goes first: luabind copies its methods into the classes derived from it.
    luabind::module(L)[
        class_<GUIComponent>("GUIComponent")
            .def("get_geometry", +[](GUIComponent* c) { return c ? c->get_geometry() : Rect(); })
            .def("get_width", +[](GUIComponent* c) { return c ? c->get_width() : 0; })
            .def("get_height", +[](GUIComponent* c) { return c ? c->get_height() : 0; })
            .def("get_window_geometry", +[](GUIComponent* c) { return c ? c->get_window_geometry() : Rect(); })
            .def("get_type_name", +[](GUIComponent* c) { return c ? c->get_type_name() : std::string(); })
            // Scripts know a component's id by this name.
            .def("get_class_name", +[](GUIComponent* c) { return c ? c->get_id() : std::string(); })
            .def("has_focus", +[](GUIComponent* c) { return c && c->has_focus(); })
            .def("get_parent_component",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_parent_component() : nullptr); })
            .def("get_owner_component",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_owner_component() : nullptr); })
            .def("get_first_child",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_first_child() : nullptr); })
            .def("get_last_child",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_last_child() : nullptr); })
            .def("get_next_component_in_tree",
                 +[](lua_State* L, GUIComponent* c) {
                     // Navigation results go through ComponentObject, so they come back as the
                     // same guarded holds, or as nil when there is no neighbour.
                     return ComponentObject(L, c ? c->get_next_component_in_tree() : nullptr);
                 })
            .def("get_previous_component_in_tree",
                 +[](lua_State* L, GUIComponent* c) {
                     return ComponentObject(L, c ? c->get_previous_component_in_tree() : nullptr);
                 })
            .def("get_named_item",
                 +[](lua_State* L, GUIComponent* c, const std::string& id) {
                     // The id is searched under c; no match gives nil.
                     return ComponentObject(L, c ? c->get_named_item(id) : nullptr);
                 })
            .def("has_child_components", +[](GUIComponent* c) { return c && c->has_child_components(); })
            .def("get_previous_sibling",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_previous_sibling() : nullptr); })
            .def("get_next_sibling",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_next_sibling() : nullptr); })
            .def("is_descendant_of", +[](GUIComponent* c, GUIComponent* other) { return c && other && c->is_descendant_of(other); })
            .def("is_ancestor_of", +[](GUIComponent* c, GUIComponent* other) { return c && other && c->is_ancestor_of(other); })
            .def("get_top_level_component",
                 +[](lua_State* L, GUIComponent* c) { return ComponentObject(L, c ? c->get_top_level_component() : nullptr); })
            .def("is_enabled", +[](GUIComponent* c) { return c && c->is_enabled(); })
            .def("is_visible", +[](GUIComponent* c) { return c && c->is_visible(); })
            .def("is_active", +[](GUIComponent* c) { return c && c->is_active(); })
            .def("get_component_at",
                 +[](lua_State* L, GUIComponent* c, const Point& p) { return ComponentObject(L, c ? c->get_component_at(p) : nullptr); })
            .def("get_msg_component_at",
                 +[](lua_State* L, GUIComponent* c, const Point& p) {
                     return ComponentObject(L, c ? c->get_msg_component_at(p) : nullptr);
                 })
            .def("get_preferred_content_width", +[](GUIComponent* c) { return c ? c->get_preferred_content_width() : 0.0f; })
            .def("get_preferred_content_height",
                 +[](GUIComponent* c, float width) { return c ? c->get_preferred_content_height(width) : 0.0f; })
            .def("screen_to_component_coords", +[](GUIComponent* c, const Point& p) { return c ? c->screen_to_component_coords(p) : Point(); })
            .def("component_to_screen_coords", +[](GUIComponent* c, const Point& p) { return c ? c->component_to_screen_coords(p) : Point(); })
            .def("set_geometry", +[](GUIComponent* c, const Rect& r) { if (c) c->set_geometry(r); })
            .def("set_window_geometry",
                 +[](GUIComponent* c, const Rect& r, bool clientArea) { if (c) c->set_window_geometry(r, clientArea); })
            .def("set_type_name", +[](GUIComponent* c, const std::string& name) { if (c) c->set_type_name(name); })
            .def("set_class_name",
                 +[](GUIComponent* c, const std::string& name, bool on) { return c && c->set_class_name(name, on); })
            .def("set_id_name", +[](GUIComponent* c, const std::string& id) { if (c) c->set_id_name(id); })
            .def("set_enabled", +[](GUIComponent* c, bool enabled) { if (c) c->set_enabled(enabled); })
            .def("set_visible", +[](GUIComponent* c, bool visible, bool activate) { if (c) c->set_visible(visible, activate); })
            .def("set_focus", +[](GUIComponent* c, bool focus) { if (c) c->set_focus(focus); })
            .def("capture_mouse", +[](GUIComponent* c, bool capture) { if (c) c->capture_mouse(capture); })
            .def("capture_proximity", +[](GUIComponent* c, bool capture) { if (c) c->capture_proximity(capture); })
            .def("set_accept_input_msg", +[](GUIComponent* c, bool accept) { if (c) c->set_accept_input_msg(accept); })
            .def("request_repaint", +[](GUIComponent* c) { if (c) c->request_repaint(); })
            // The number of arguments picks the form.
            .def("request_repaint", +[](GUIComponent* c, const Rect& r) { if (c) c->request_repaint(r); })
            .def("set_parent_component", &SetParent)
            .def("remove_from_parent", +[](lua_State* L, GUIComponent* c) { Detach(L, c); })
            .def("remove_child",
                 +[](lua_State* L, GUIComponent* c, GUIComponent* child) {
                     // Only a direct child of c is detached; any other child, or a null one,
                     // leaves the tree untouched.
                     if (c && child && child->get_parent_component() == c) Detach(L, child);
                 })
            .def("focus_next", +[](GUIComponent* c) { if (c) c->focus_next(); })
            .def("focus_previous", +[](GUIComponent* c) { if (c) c->focus_previous(); })
            .def("set_constant_repaint", +[](GUIComponent* c, bool enable) { if (c) c->set_constant_repaint(enable); })
            .def("modify_child_zorder",
                 +[](GUIComponent* c, GUIComponent* child, GUIComponent* sibling) {
                     // sibling is passed on as given and may be null; only c and child are
                     // checked.
                     if (c && child) c->modify_child_zorder(child, sibling);
                 }),
        class_<ImageButton, GUIComponent>("ImageButton")
            .def("get_text", +[](ImageButton* b) { return b ? b->get_text() : std::string(); })
            .def("get_image", +[](ImageButton* b) { return b ? b->get_image() : clan::Image(); })
            .def("set_text", +[](ImageButton* b, const std::string& text) { if (b) b->set_text(text); })
            .def("set_font", +[](ImageButton* b, const clan::Font& font) { if (b) b->set_font(font); })
            .def("set_color",
                 +[](ImageButton* b, const clan::Color& enabled, const clan::Color& disabled) {
                     if (b) b->set_color(enabled, disabled);
                 })
            .def("set_image_3s", +[](ImageButton* b, const std::string& file) { if (b) b->set_image_3s(file); })
            .def("set_image_4s", +[](ImageButton* b, const std::string& file) { if (b) b->set_image_4s(file); })
            .def("set_image_5s", +[](ImageButton* b, const std::string& file) { if (b) b->set_image_5s(file); })
            .def("set_capture_mouse", +[](ImageButton* b, bool capture) { if (b) b->set_capture_mouse(capture); })
            .def("set_sprite", +[](ImageButton* b, const clan::Sprite& sprite) { if (b) b->set_sprite(sprite); })
            .def("show_sprite", +[](ImageButton* b, bool show) { if (b) b->show_sprite(show); })
            .def("set_autohide_clicked", +[](ImageButton* b, bool hide) { if (b) b->set_autohide_clicked(hide); })
            // Scripts give a top-left corner.
            .def("move_to", +[](ImageButton* b, int x, int y) { if (b) b->move_to(Point(x, y), 0); }),
        class_<AniFrame, GUIComponent>("AniFrame")
            .def("set_sprite", +[](AniFrame* f, const clan::Sprite& sprite) { if (f) f->set_sprite(sprite); })
            .def("resize", +[](AniFrame* f) { if (f) f->resize(); })
            .def("restart", +[](AniFrame* f) { if (f) f->restart(); })
            .def("move_to", +[](AniFrame* f, const Point& p, int anchor) { if (f) f->move_to(p, anchor); }),
        class_<clan::Font>("Font").def("is_null", &clan::Font::is_null),
        class_<clan::Image>("Image").def("is_null", &clan::Image::is_null),
        class_<clan::Sprite>("Sprite").def("is_null", &clan::Sprite::is_null),
        class_<clan::Colorf>("Colorf")
            .def_readwrite("r", &clan::Colorf::r)
            .def_readwrite("g", &clan::Colorf::g)
            .def_readwrite("b", &clan::Colorf::b)
            .def_readwrite("a", &clan::Colorf::a),
        class_<clan::Color>("Color")
            .def_readwrite("r", &clan::Color::r)
            .def_readwrite("g", &clan::Color::g)
            .def_readwrite("b", &clan::Color::b)
            .def_readwrite("a", &clan::Color::a),
        class_<std::string>("string").def("c_str", +[](const std::string& s) { return s; }),
        class_<Point>("Point").def_readwrite("x", &Point::x).def_readwrite("y", &Point::y),
        class_<clan::Size>("Size").def_readwrite("width", &clan::Size::width).def_readwrite("height", &clan::Size::height),
        class_<Rect>("Rect")
            .def_readwrite("left", &Rect::left)
            .def_readwrite("top", &Rect::top)
            .def_readwrite("right", &Rect::right)
            .def_readwrite("bottom", &Rect::bottom)
    ];

    // Copies the saved library's functions into the class now bound as the global "string".
    KeepStringLibrary(L, stringLibrary);
    // Drops the saved library table and restores the stack height from before it was pushed; for
    // example, on an empty stack stringLibrary is 1 and the stack goes back to 0.
    lua_settop(L, stringLibrary - 1);
}
