/*
 * Builds a component tree from a layout XML element. load_level walks an element's children, and
 * create_component makes a widget for each tag or asks the custom factory. apply_attributes then
 * names the widget, gives it a first geometry and adds it to the parent's corners layout.
 * finish_level resolves based entries, logs bases that name nothing and places the level through
 * the layout. Malformed values throw an Exception naming the source, line and element, and the
 * failing element is removed first; unknown tags and stray children are only logged.
 */
#include "ui/GUIXMLLoaderVersion_1_0.h"

#include "base/DebugLog.h"
#include "clan/CheckBox.h"
#include "clan/ComboBox.h"
#include "clan/Exception.h"
#include "clan/ImageView.h"
#include "clan/Label.h"
#include "clan/LineEdit.h"
#include "clan/ListView.h"
#include "clan/MenuBar.h"
#include "clan/ProgressBar.h"
#include "clan/PushButton.h"
#include "clan/RadioButton.h"
#include "clan/ScrollBar.h"
#include "clan/Slider.h"
#include "clan/Spin.h"
#include "clan/StatusBar.h"
#include "clan/StringFormat.h"
#include "clan/Tab.h"
#include "clan/TabPage.h"
#include "clan/TextEdit.h"
#include "clan/ToolBar.h"
#include "platform/XMLFile.h"
#include "ui/GUILayoutProvider_Corners.h"
#include "ui/LayoutAttributes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace clan {

namespace {

const char* const kMissingIdText = "GUIXMLLoaderVersion_1_0 need the field id for the component \"%1\"";
const int kDefaultAnchor = 1;
// Far beyond any screen; keeps placement sums inside int.
const long kLayoutNumberLimit = 1000000;

// Where an element sits, for error texts.
std::string describe(const std::string& source, const tinyxml2::XMLElement& e) {
    // An empty source name reads as layout, and the text has the form source:line: <tag id="...">.
    std::string where = source.empty() ? std::string("layout") : source;
    where += string_format(":%1: <%2", e.GetLineNum(), e.Name());
    if (const char* id = e.Attribute("id")) where += string_format(" id=\"%1\"", id);
    return where + ">";
}

[[noreturn]] void malformed(const std::string& source, const tinyxml2::XMLElement& e, const char* attribute,
                            const char* what) {
    // A missing attribute is reported with an empty value.
    const char* value = e.Attribute(attribute);
    throw Exception(string_format("%1: attribute \"%2\" must be %3, not \"%4\"", describe(source, e), attribute, what,
                                  value ? value : ""));
}

// Decimal integers separated by commas, exactly `count` of them.
bool parse_ints(const char* text, size_t count, std::vector<int>& out) {
    out.clear();
    const char* p = text;
    while (true) {
        while (*p == ' ' || *p == '\t') ++p;
        // Each number must start with a digit, or with a sign directly before a digit, so an empty
        // field, a lone sign or a newline fails.
        if (!(std::isdigit((unsigned char)*p) || ((*p == '-' || *p == '+') && std::isdigit((unsigned char)p[1]))))
            return false;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // A value that is too large fails rather than being clamped.
        if (errno == ERANGE || v > kLayoutNumberLimit || v < -kLayoutNumberLimit) return false;
        out.push_back(int(v));
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        if (*p != ',') return false;
        ++p;
    }
    // Example: "10, -5" with count 2 gives {10, -5}; "10,,5" and "10,5," fail at the empty field,
    // and three values for count 2 fail here.
    return out.size() == count;
}

class AttributeReader {
public:
    // Holds references, so a reader must not outlive the element and the source it reads.
    AttributeReader(const std::string& source, const tinyxml2::XMLElement& e) : source_(source), e_(e) {}

    bool has(const char* name) const { return e_.Attribute(name) != nullptr; }
    std::string text(const char* name, const std::string& fallback = std::string()) const {
        const char* v = e_.Attribute(name);
        return v ? v : fallback;
    }
    int integer(const char* name, int fallback) const {
        const char* v = e_.Attribute(name);
        // A missing or empty attribute takes the fallback; any other text must parse, or the
        // element is rejected.
        if (!v || !*v) return fallback;
        std::vector<int> n;
        if (!parse_ints(v, 1, n)) malformed(source_, e_, name, "a decimal integer");
        return n[0];
    }
    std::vector<int> integers(const char* name, size_t count, const char* what) const {
        std::vector<int> n;
        // Callers check has() first, because the text is parsed without a null check.
        if (!parse_ints(e_.Attribute(name), count, n)) malformed(source_, e_, name, what);
        return n;
    }
    // As the widget factories read them: exactly "true" is true. Anything
    // else but "false" is worth a line, as it most likely is a typo.
    bool boolean(const char* name, bool fallback) const {
        const char* v = e_.Attribute(name);
        if (v && *v && std::string(v) != "true" && std::string(v) != "false")
            DebugLog(describe(source_, e_) + ": attribute \"" + name + "\" is \"" + v + "\", read as false");
        return LayoutAttributeBool(e_, name, fallback);
    }

private:
    const std::string& source_;
    const tinyxml2::XMLElement& e_;
};

// Null when the component has no layout or a layout of another kind.
GUILayoutProvider_Corners* corners_of(GUIComponent* c) { return dynamic_cast<GUILayoutProvider_Corners*>(c->get_layout()); }

// Makes a component and fills it; a bad value on the way leaves nothing behind.
template <typename T, typename Fill>
T* build(GUIComponent* parent, Fill&& fill) {
    // Used for widgets filled from child elements, which can throw part way through.
    auto* c = new T(parent);
    try {
        fill(c);
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

// The child elements of e with the tag, in order; any other child is named in the log.
template <typename Each>
void each_child(const std::string& source, const tinyxml2::XMLElement& e, const char* tag, Each&& each) {
    // Only elements are visited; text and comments between them are passed over.
    for (const tinyxml2::XMLElement* k = e.FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::string(k->Name()) == tag) each(*k);
        else DebugLog(describe(source, *k) + ": not a child of <" + e.Name() + ">; skipped");
    }
}

} // namespace

// The source name only feeds error and log texts.
GUIXMLLoaderVersion_1_0::GUIXMLLoaderVersion_1_0(GUIComponent* parent, GUIComponent::CustomComponentFactory factory,
                                                 std::string source_name)
    : root_(parent), factory_(std::move(factory)), source_(std::move(source_name)) {}

void GUIXMLLoaderVersion_1_0::load(const tinyxml2::XMLElement& element) {
    if (!root_) throw Exception("GUIXMLLoaderVersion_1_0 has no parent component to load into");
    load_level(element, root_);
}

void GUIXMLLoaderVersion_1_0::finish_level(GUIComponent* parent) {
    if (GUILayoutProvider_Corners* corners = corners_of(parent)) {
        // Resolution runs first, so every based entry comes after its base before the layout
        // places the level.
        corners->resolve_base_components();
        for (const auto& e : corners->get_entries()) {
            // Only entries that named a base, found none and were recorded by apply_attributes are
            // logged, each once, since the record is erased.
            if (e.base || e.base_name.empty()) continue;
            auto it = based_elements_.find(e.component);
            if (it == based_elements_.end()) continue;
            DebugLog(it->second + ": base_comp \"" + e.base_name + "\" names no component; placed on the container");
            based_elements_.erase(it);
        }
    }
    // Places the level against the parent's size at this moment.
    if (GUILayout* layout = parent->get_layout()) layout->set_geometry(parent->get_size_rect());
}

void GUIXMLLoaderVersion_1_0::load_level(const tinyxml2::XMLElement& element, GUIComponent* parent) {
    // Created components and factories may delete the parent, so its lifetime is watched.
    std::weak_ptr<void> parent_alive = parent->get_lifetime();
    for (const tinyxml2::XMLElement* e = element.FirstChildElement(); e; e = e->NextSiblingElement()) {
        bool made_here = false;
        GUIComponent* c = nullptr;
        std::weak_ptr<void> alive;
        try {
            c = create_component(*e, parent, made_here);
            if (parent_alive.expired()) throw Exception(describe(source_, *e) + ": the parent went away while loading");
            // A dialog element or an unmatched tag yields no component and gets no attributes.
            if (!c) continue;
            alive = c->get_lifetime();
            apply_attributes(*e, parent, c);
        } catch (...) {
            // The faulty element leaves nothing half-built; what came before stays placed.
            if (c && !alive.expired() && (made_here || c->get_parent_component() == parent)) delete c;
            // Earlier siblings are still resolved and placed before the exception leaves.
            if (!parent_alive.expired()) finish_level(parent);
            throw;
        }
    }
    finish_level(parent);
}

GUIComponent* GUIXMLLoaderVersion_1_0::create_component(const tinyxml2::XMLElement& e, GUIComponent* parent,
                                                        bool& made_here) {
    const std::string tag = e.Name();
    const AttributeReader a(source_, e);
    // Set for the built-in tags; the dialog and factory paths clear it.
    made_here = true;
    if (tag == "button") {
        auto* b = new PushButton(parent);
        b->set_text(a.text("text"));
        return b;
    }
    if (tag == "checkbox") {
        const bool checked = a.boolean("checked", false); // read first: a bad value throws
        auto* b = new CheckBox(parent);
        b->set_text(a.text("text"));
        b->set_checked(checked);
        return b;
    }
    if (tag == "label") {
        auto* l = new Label(parent);
        l->set_text(a.text("text"));
        return l;
    }
    if (tag == "lineedit") {
        auto* l = new LineEdit(parent);
        l->set_text(a.text("text"));
        return l;
    }
    if (tag == "slider") {
        // Every integer is read before the widget exists, so a bad value throws with nothing to
        // clean up; position defaults to min.
        const int min = a.integer("min", 0), max = a.integer("max", 100);
        const int page = a.integer("page_step", 10), position = a.integer("position", min);
        auto* s = new Slider(parent);
        s->set_min(min);
        s->set_max(max);
        s->set_page_step(page);
        s->set_position(position);
        return s;
    }
    if (tag == "imageview") return new ImageView(parent);
    if (tag == "radiobutton") {
        const bool selected = a.boolean("selected", false);
        auto* r = new RadioButton(parent);
        r->set_text(a.text("text"));
        r->set_group_name(a.text("group"));
        if (selected) r->set_selected(true);
        return r;
    }
    if (tag == "progressbar") {
        const int min = a.integer("min", 0), max = a.integer("max", 100);
        const int position = a.integer("position", min), step = a.integer("step", 10);
        auto* p = new ProgressBar(parent);
        p->set_range(min, max);
        p->set_position(position);
        p->set_step_size(step);
        return p;
    }
    if (tag == "scrollbar") {
        // A scrollbar is vertical unless told otherwise.
        const bool vertical = a.boolean("vertical", true);
        const int min = a.integer("min", 0), max = a.integer("max", 100);
        const int line = a.integer("line_step", 1), page = a.integer("page_step", 10);
        const int position = a.integer("position", min);
        auto* b = new ScrollBar(parent);
        b->set_vertical(vertical);
        b->set_ranges(min, max, line, page);
        b->set_position(position);
        return b;
    }
    if (tag == "spin") {
        const int min = a.integer("min", 0), max = a.integer("max", 100);
        const int step = a.integer("step", 1), value = a.integer("value", min);
        auto* sp = new Spin(parent);
        sp->set_ranges(min, max);
        sp->set_step_size(step);
        sp->set_value(value);
        return sp;
    }
    if (tag == "textedit") {
        const bool read_only = a.boolean("read_only", false);
        const int max_length = a.integer("max_length", 0);
        auto* t = new TextEdit(parent);
        t->set_text(a.text("text"));
        t->set_read_only(read_only);
        t->set_max_length(max_length);
        t->set_cursor_pos(0); // a loaded text shows from its start
        return t;
    }
    if (tag == "toolbar") {
        // Items keep document order, and each item's enabled flag defaults to true.
        return build<ToolBar>(parent, [&](ToolBar* bar) {
            each_child(source_, e, "item", [&](const tinyxml2::XMLElement& k) {
                const AttributeReader item(source_, k);
                const bool enabled = item.boolean("enabled", true);
                bar->set_item_enabled(bar->add_item(item.text("text")), enabled);
            });
        });
    }
    if (tag == "statusbar") {
        return build<StatusBar>(parent, [&](StatusBar* bar) {
            bar->set_status_text(a.text("text"));
            each_child(source_, e, "part", [&](const tinyxml2::XMLElement& k) {
                const AttributeReader part(source_, k);
                // Each part has a width, 0 by default, and its own text.
                bar->add_part(part.integer("width", 0), part.text("text"));
            });
        });
    }
    if (tag == "listview") {
        const bool header = a.boolean("header", true);
        return build<ListView>(parent, [&](ListView* list) {
            list->set_header_visible(header);
            each_child(source_, e, "column", [&](const tinyxml2::XMLElement& k) {
                const AttributeReader column(source_, k);
                list->add_column(column.text("text"), column.integer("width", 100));
            });
        });
    }
    if (tag == "combobox") {
        // Read first and applied after the items exist, so the index counts loaded items; it is -1
        // by default.
        const int selected = a.integer("selected", -1);
        return build<ComboBox>(parent, [&](ComboBox* combo) {
            each_child(source_, e, "item", [&](const tinyxml2::XMLElement& k) {
                combo->add_item(AttributeReader(source_, k).text("text"));
            });
            combo->set_selected_item(selected);
        });
    }
    if (tag == "menubar") {
        return build<MenuBar>(parent, [&](MenuBar* bar) {
            each_child(source_, e, "menu", [&](const tinyxml2::XMLElement& m) {
                const int menu = bar->add_menu(AttributeReader(source_, m).text("text"));
                // Menu children are walked by hand, because two tags are accepted here.
                for (const tinyxml2::XMLElement* k = m.FirstChildElement(); k; k = k->NextSiblingElement()) {
                    const std::string kind = k->Name();
                    const AttributeReader item(source_, *k);
                    if (kind == "item") bar->add_menu_item(menu, item.text("text"), item.boolean("enabled", true));
                    else if (kind == "separator") bar->add_menu_separator(menu);
                    else DebugLog(describe(source_, *k) + ": not a child of <menu>; skipped");
                }
            });
        });
    }
    if (tag == "tab") {
        return build<Tab>(parent, [&](Tab* tab) {
            each_child(source_, e, "tabpage", [&](const tinyxml2::XMLElement& k) { load_tab_page(k, tab); });
        });
    }
    if (tag == "frame") {
        auto* f = new GUIComponent(parent, "frame");
        // A frame gets its own corners layout. Its children load and are placed as a level,
        // against the frame's size at that moment, before the frame itself gets its attributes.
        f->set_layout(std::make_shared<GUILayoutProvider_Corners>());
        try {
            load_level(e, f);
        } catch (...) {
            // A failing child removes the whole frame.
            delete f;
            throw;
        }
        return f;
    }
    if (tag == "dialog") {
        made_here = false;
        // A dialog element only records the size and title; it makes no component.
        read_dialog(e);
        return nullptr;
    }
    made_here = false;
    // Any other tag goes to the custom factory, if one is set, which receives the parent, the tag
    // and the element.
    GUIComponent* c = factory_.is_null() ? nullptr : factory_.invoke(parent, tag, e);
    if (!c) DebugLog(describe(source_, e) + ": no component for this tag; skipped");
    return c;
}

void GUIXMLLoaderVersion_1_0::load_tab_page(const tinyxml2::XMLElement& e, Tab* tab) {
    const AttributeReader a(source_, e);
    // A page without an id is logged and rejected, the same as a component without one.
    if (!a.has("id")) {
        DebugLog(describe(source_, e) + ": no id");
        throw Exception(string_format(kMissingIdText, e.Name()));
    }
    // Read before the page is added, so a bad value adds no page.
    const bool enabled = a.boolean("enabled", true);
    TabPage* page = tab->add_page(a.text("label"));
    page->set_id(a.text("id"));
    page->set_class_name(a.text("class"));
    page->set_enabled(enabled);
    // Its children load as a level of their own, as a frame's do; the
    // layout places them again once the tab has its size.
    page->set_layout(std::make_shared<GUILayoutProvider_Corners>());
    load_level(e, page);
}

void GUIXMLLoaderVersion_1_0::read_dialog(const tinyxml2::XMLElement& e) {
    const AttributeReader a(source_, e);
    // A missing width or height reads as 0.
    dialog_size_ = Size(a.integer("width", 0), a.integer("height", 0));
    dialog_title_ = a.text("title");
}

void GUIXMLLoaderVersion_1_0::apply_attributes(const tinyxml2::XMLElement& e, GUIComponent* parent, GUIComponent* c) {
    const AttributeReader a(source_, e);
    // The id is required before anything is set on the component.
    if (!a.has("id")) {
        DebugLog(describe(source_, e) + ": no id");
        throw Exception(string_format(kMissingIdText, e.Name()));
    }
    c->set_id(a.text("id"));
    c->set_class_name(a.text("class"));
    c->set_enabled(a.boolean("enabled", true));
    // Visibility changes only when the attribute is present.
    if (a.has("visible")) c->set_visible(a.boolean("visible", true));

    enum { stock, based } form = stock;
    int anchor_tl = 0, anchor_br = 0, tl_x = 0, tl_y = 0, br_x = 0, br_y = 0;
    int anchor_base = kDefaultAnchor, anchor_align = kDefaultAnchor, x = 0, y = 0;
    std::string base_name;
    // geom gives absolute corners: anchor 1 adds the offset to the container's top-left, so
    // geom="10,20,110,60" spans 10 to 110 across and 20 to 60 down.
    if (a.has("geom")) {
        const std::vector<int> g = a.integers("geom", 4, "four integers x1,y1,x2,y2");
        anchor_tl = anchor_br = kDefaultAnchor;
        tl_x = g[0], tl_y = g[1], br_x = g[2], br_y = g[3];
        c->set_geometry(Rect(tl_x, tl_y, br_x, br_y));
    } else if (a.has("pos")) {
        form = based;
        const std::vector<int> p = a.integers("pos", 2, "two integers x,y");
        x = p[0], y = p[1];
        anchor_base = a.integer("anchor_base", kDefaultAnchor);
        anchor_align = a.integer("anchor_align", kDefaultAnchor);
        // The first size is init_size when given, or else the size the widget already has; the
        // layout keeps this size.
        Size size = c->get_size();
        if (a.has("init_size")) {
            const std::vector<int> s = a.integers("init_size", 2, "two integers w,h");
            size = Size(s[0], s[1]);
        }
        base_name = a.text("base_comp");
        // A provisional rectangle at pos; the layout moves it onto its base later.
        c->set_geometry(Rect(Point(x, y), size));
    } else {
        tl_x = a.integer("dist_tl_x", 0);
        tl_y = a.integer("dist_tl_y", 0);
        br_x = a.integer("dist_br_x", 0);
        br_y = a.integer("dist_br_y", 0);
        // Anchors default to 0, which multiplies the offset by the parent's size. dist_br 1,1 with
        // anchor_br 0 puts the bottom-right on the parent's bottom-right, while all defaults give
        // an empty rectangle at (0, 0).
        anchor_tl = a.integer("anchor_tl", 0);
        anchor_br = a.integer("anchor_br", 0);
        // Placed once against the parent's present size; the layout computes it again when it
        // places the level.
        const Size ps = parent->get_size();
        const Point tl = GUILayoutProvider_Corners::anchor_point(ps, anchor_tl, tl_x, tl_y);
        const Point br = GUILayoutProvider_Corners::anchor_point(ps, anchor_br, br_x, br_y);
        c->set_geometry(Rect(tl.x, tl.y, br.x, br.y));
    }
    // Read before touching the layout, so a bad value leaves no entry behind.
    const bool in_layout = a.boolean("layout", true);
    if (in_layout) {
        // A parent without a corners layout keeps only the geometry set above.
        if (GUILayoutProvider_Corners* corners = corners_of(parent)) {
            if (form == based) {
                corners->add_component(c, anchor_base, x, y, anchor_align, base_name);
                // Remembered so that finish_level can report a base that names nothing.
                if (!base_name.empty()) based_elements_[c] = describe(source_, e);
            }
            else corners->add_component(c, anchor_tl, tl_x, tl_y, anchor_br, br_x, br_y);
        }
    }
    if (a.has("zorder_base")) {
        // When the parent returns no item for the name, the order is left as it is.
        if (GUIComponent* below = parent->get_named_item(a.text("zorder_base")))
            parent->modify_child_zorder(c, below);
    }
}

void GUIXMLLoaderVersion_1_0::load_file(GUIComponent* target, const std::string& fullname) {
    if (!target) throw Exception("No component to load " + fullname + " into");
    tinyxml2::XMLDocument doc;
    std::string error;
    // A failure to read the file keeps the reader's own message.
    if (!platform::load_xml_file(doc, fullname, error))
        throw Exception(string_format("Cannot read the layout %1: %2", fullname, error));
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) throw Exception("The layout " + fullname + " has no root element");
    // A target without a layout gets a corners layout, so the file's children are placed.
    if (!target->get_layout()) target->set_layout(std::make_shared<GUILayoutProvider_Corners>());
    // The target's custom factory serves the tags the loader does not know, and the file name
    // serves as the source in messages.
    GUIXMLLoaderVersion_1_0 loader(target, target->func_create_custom_component(), fullname);
    loader.load(*root);
}

// From here on, components load layouts through load_file.
void GUIXMLLoaderVersion_1_0::install() { GUIComponent::set_layout_loader(&GUIXMLLoaderVersion_1_0::load_file); }

} // namespace clan
