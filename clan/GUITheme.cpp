/*
 * Parses a small subset of CSS into rules and answers style queries for components. from_string
 * strips comments and splits the text into selector lists and brace bodies. Each comma-separated
 * selector becomes its own Rule, carrying the block's properties and a running source order.
 * get_style gathers the rules matching a type, class, id and set of states, and applies them from
 * lowest specificity to highest, in source order among equals, so later values overwrite earlier
 * ones. get_font caches one Font per family, size and weight.
 */
#include "clan/GUITheme.h"

#include "clan/GUIComponent.h"
#include "clan/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace clan {

namespace {

// A single compound selector; empty fields match anything. Specificity uses CSS weights: 1 for a
// type, 10 per class or state, 100 for an id. For example, button.primary:hover scores 1 + 10 + 10
// = 21.
struct Selector {
    std::string type;  // empty: any
    std::string cls;
    std::string id;
    std::vector<std::string> states;
    int specificity = 0;
};

// order counts every selector of every block across the whole text, and it breaks ties between
// rules of equal specificity.
struct Rule {
    Selector selector;
    std::map<std::string, std::string> properties;
    int order = 0;
};

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Keeps only the text after the last space, tab or '>', so "window > button.ok" is read as
// "button.ok" and ancestors are never checked. An empty name or '*' matches any type. Each '.',
// '#' or ':' starts a name that runs to the next such character. A second class or id replaces the
// first, while states accumulate. Type and state names are lowercased; class and id keep their
// case.
Selector parse_selector(const std::string& text) {
    Selector s;
    std::string t = trim(text);
    // Only the last compound of a descendant selector counts here.
    if (size_t sp = t.find_last_of(" \t>"); sp != std::string::npos) t = t.substr(sp + 1);
    size_t i = 0;
    auto read_name = [&]() {
        size_t b = i;
        while (i < t.size() && t[i] != '.' && t[i] != '#' && t[i] != ':') ++i;
        return t.substr(b, i - b);
    };
    std::string type = read_name();
    if (type != "*") s.type = lower(type);
    if (!s.type.empty()) s.specificity += 1;
    while (i < t.size()) {
        const char k = t[i++];
        const std::string name = read_name();
        if (k == '.') { s.cls = name; s.specificity += 10; }
        else if (k == '#') { s.id = name; s.specificity += 100; }
        else if (k == ':') { s.states.push_back(lower(name)); s.specificity += 10; }
    }
    return s;
}

std::string strip_comments(const std::string& css) {
    std::string out;
    for (size_t i = 0; i < css.size(); ++i) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const size_t end = css.find("*/", i + 2);
            if (end == std::string::npos) break;
            i = end + 1;
            continue;
        }
        out += css[i];
    }
    return out;
}

// Reads a leading integer, so "12px" gives 12. Text that starts with no number gives def, and
// results are clamped to the range -100000 to 100000.
int parse_int(const std::string& v, int def) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end == v.c_str() ? def : int(std::clamp<long>(n, -100000, 100000));
}

} // namespace

struct GUITheme::Impl {
    std::vector<Rule> rules;
    // Mutable so that the const get_font can fill the cache.
    mutable std::map<std::tuple<std::string, int, int>, Font> fonts;
};

GUITheme::GUITheme() : impl_(std::make_shared<Impl>()) {}

// A later duplicate key in the same block wins, and declarations without ':' are skipped. A
// missing '}' stops parsing but keeps the rules read so far; text after the last block is ignored.
GUITheme GUITheme::from_string(const std::string& css_in) {
    GUITheme theme;
    const std::string css = strip_comments(css_in);
    size_t pos = 0;
    int order = 0;
    while (pos < css.size()) {
        const size_t open = css.find('{', pos);
        if (open == std::string::npos) break;
        const size_t close = css.find('}', open);
        if (close == std::string::npos) {
            log_line("theme: unterminated rule ignored");
            break;
        }
        const std::string selectors = css.substr(pos, open - pos);
        std::map<std::string, std::string> props;
        std::istringstream body(css.substr(open + 1, close - open - 1));
        std::string decl;
        while (std::getline(body, decl, ';')) {
            const size_t colon = decl.find(':');
            if (colon == std::string::npos) continue;
            const std::string key = lower(trim(decl.substr(0, colon)));
            std::string value = trim(decl.substr(colon + 1));
            // Strips one pair of matching quotes, so "'Sans'" becomes Sans; mismatched quotes are
            // left as written.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (!key.empty()) props[key] = value;
        }
        std::istringstream sel(selectors);
        std::string one;
        // Each selector in a list gets its own rule and order number; empty entries, such as those
        // from a trailing comma, are skipped.
        while (std::getline(sel, one, ',')) {
            if (trim(one).empty()) continue;
            theme.impl_->rules.push_back(Rule{parse_selector(one), props, order++});
        }
        pos = close + 1;
    }
    return theme;
}

// Reads theme.css from the directory, adding '/' when it is missing. A file that cannot be opened
// is logged and yields the default theme.
GUITheme GUITheme::load(const std::string& theme_dir) {
    std::string path = theme_dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "theme.css";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_line("Cannot read theme " + path);
        return GUITheme();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return from_string(ss.str());
}

// A rule matches when its type equals the lowercased type_name, its class is one of the words in
// class_name, its id equals id exactly, and each of its states appears in states.
ThemeStyle GUITheme::get_style(const std::string& type_name, const std::string& class_name, const std::string& id,
                               const std::vector<std::string>& states) const {
    const std::string type = lower(type_name);
    std::vector<const Rule*> matching;
    for (const Rule& r : impl_->rules) {
        const Selector& s = r.selector;
        if (!s.type.empty() && s.type != type) continue;
        if (!s.cls.empty()) {
            // class_name may hold several classes separated by spaces.
            std::istringstream classes(class_name);
            std::string c;
            bool found = false;
            while (classes >> c) found = found || c == s.cls;
            if (!found) continue;
        }
        if (!s.id.empty() && s.id != id) continue;
        bool states_ok = true;
        for (const auto& st : s.states)
            if (std::find(states.begin(), states.end(), st) == states.end()) states_ok = false;
        if (!states_ok) continue;
        matching.push_back(&r);
    }
    // stable_sort plus the order tiebreak makes the result deterministic: with equal specificity,
    // a rule that appears later in the text is applied later and wins.
    std::stable_sort(matching.begin(), matching.end(), [](const Rule* a, const Rule* b) {
        if (a->selector.specificity != b->selector.specificity) return a->selector.specificity < b->selector.specificity;
        return a->order < b->order;
    });
    ThemeStyle style;
    // Unknown properties are ignored. font-weight takes bold (700), normal (400) or a number. A
    // color that fails to parse leaves the earlier value in place, and has_background is set only
    // when a background value parses.
    for (const Rule* r : matching) {
        for (const auto& [key, value] : r->properties) {
            if (key == "font-family") style.font_family = value;
            else if (key == "font-size") style.font_size = parse_int(value, style.font_size);
            else if (key == "font-weight") {
                const std::string v = lower(value);
                style.font_weight = v == "bold" ? 700 : v == "normal" ? 400 : parse_int(v, style.font_weight);
            } else if (key == "color") parse_color(value, style.color);
            else if (key == "background-color" || key == "background") {
                if (parse_color(value, style.background)) style.has_background = true;
            }
        }
    }
    return style;
}

ThemeStyle GUITheme::get_style(const GUIComponent& c, const std::vector<std::string>& states) const {
    return get_style(c.get_type_name(), c.get_class_name(), c.get_id(), states);
}

// Fonts are built once per (family, size, weight) key and served from the cache after that.
Font GUITheme::get_font(const ThemeStyle& style) const {
    auto key = std::make_tuple(style.font_family, style.font_size, style.font_weight);
    auto it = impl_->fonts.find(key);
    if (it != impl_->fonts.end()) return it->second;
    Font f(FontDescription{style.font_family, style.font_size, style.font_weight, false});
    impl_->fonts[key] = f;
    return f;
}

// "#rgb" multiplies each digit by 17, so "#f80" gives 255, 136 and 0 over 255. "#rrggbb" and
// "#rrggbbaa" read byte pairs. rgb() and rgba() take channels from 0 to 255. Otherwise a short
// name table is used. Any other text returns false and leaves out unchanged.
bool GUITheme::parse_color(const std::string& text_in, Colorf& out) {
    const std::string text = lower(trim(text_in));
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (!text.empty() && text[0] == '#') {
        const std::string h = text.substr(1);
        for (char c : h)
            if (hex(c) < 0) return false;
        if (h.size() == 3) {
            out = Colorf(hex(h[0]) * 17 / 255.0f, hex(h[1]) * 17 / 255.0f, hex(h[2]) * 17 / 255.0f, 1);
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            auto byte = [&](size_t i) { return (hex(h[i]) * 16 + hex(h[i + 1])) / 255.0f; };
            out = Colorf(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f);
            return true;
        }
        return false;
    }
    if (text.rfind("rgb", 0) == 0) {
        const size_t open = text.find('('), close = text.find(')');
        if (open == std::string::npos || close == std::string::npos || close < open) return false;
        std::istringstream in(text.substr(open + 1, close - open - 1));
        std::string part;
        float v[4] = {0, 0, 0, 1};
        int n = 0;
        // At most four values are read, and any extra ones are ignored; fewer than three values
        // fail the parse.
        while (std::getline(in, part, ',') && n < 4) {
            char* end = nullptr;
            const std::string p = trim(part);
            v[n] = std::strtof(p.c_str(), &end);
            if (end == p.c_str()) return false;
            ++n;
        }
        if (n < 3) return false;
        // The channels are scaled from 0–255, but the fourth value is used as written, so alpha is
        // expected in the range 0 to 1.
        out = Colorf(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, n == 4 ? v[3] : 1.0f);
        return true;
    }
    static const std::map<std::string, Color> names = {
        {"black", Color(0, 0, 0)},         {"white", Color(255, 255, 255)}, {"red", Color(255, 0, 0)},
        {"green", Color(0, 128, 0)},       {"blue", Color(0, 0, 255)},      {"yellow", Color(255, 255, 0)},
        {"gray", Color(128, 128, 128)},    {"grey", Color(128, 128, 128)},  {"orange", Color(255, 165, 0)},
        {"transparent", Color(0, 0, 0, 0)}};
    auto it = names.find(text);
    if (it == names.end()) return false;
    out = Colorf(it->second);
    return true;
}

} // namespace clan
