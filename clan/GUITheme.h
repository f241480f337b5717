#pragma once
#include "clan/Color.h"
#include "clan/Font.h"
#include <memory>
#include <string>
#include <vector>

namespace clan {

class GUIComponent;

// What the theme says about one component.
struct ThemeStyle {
    std::string font_family = "宋体";
    int font_size = 12;
    int font_weight = 400;
    Colorf color = Colorf(0, 0, 0, 1);
    bool has_background = false;
    Colorf background = Colorf(0, 0, 0, 0);
};

// A small CSS theme for the standard components: rules of the form
//   selector, selector { property: value; }
// with selectors "*", "type", ".class", "type.class", "#id", "type#id" and the
// state suffixes ":hover", ":disabled", ":checked". Properties: font-family,
// font-size (px), font-weight (normal, bold or a number), color and
// background-color (#rgb, #rrggbb, #rrggbbaa, rgb(), rgba() or a name).
// Later and more specific rules win, as in CSS.
class GUITheme {
public:
    GUITheme();
    // Reads "<dir>/theme.css"; a missing or bad file leaves the built-in defaults and logs a line.
    static GUITheme load(const std::string& theme_dir);
    static GUITheme from_string(const std::string& css);

    // states: any of "hover", "disabled", "checked"
    ThemeStyle get_style(const std::string& type_name, const std::string& class_name, const std::string& id,
                         const std::vector<std::string>& states = {}) const;
    ThemeStyle get_style(const GUIComponent& component, const std::vector<std::string>& states = {}) const;
    // Fonts are made once per family, size and weight.
    Font get_font(const ThemeStyle& style) const;

    // Parses a CSS colour; false when it is not one.
    static bool parse_color(const std::string& text, Colorf& out);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
