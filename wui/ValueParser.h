#pragma once
#include <string>
#include <vector>

#include "wui/AttributeMap.h"
#include "wui/Color.h"
#include "wui/Rect.h"
#include "wui/WindowDescription.h"

namespace wui {

class Font;
class Image;
class Scale9Image;

// Turns attribute value text into values. Malformed points, sizes, rectangles
// and colours are logged and read as zeros; nothing here throws.
class ValueParser {
public:
    static ValueParser& Instance();

    // Splits at blanks and punctuation (the minus sign and the point included).
    static std::vector<std::string> Tokenize(const std::string& text);

    int ToInt(const std::string& text) const;
    // An integer for a coordinate or size: limited to +-2^24 so that sums of
    // positions and sizes from a file cannot overflow.
    int ToCoordinate(const std::string& text) const;
    static constexpr int CoordinateLimit = 1 << 24;
    float ToFloat(const std::string& text) const;
    bool ToBool(const std::string& text) const;
    Color ToColor(const std::string& text) const;
    Point ToPoint(const std::string& text) const;
    Size ToSize(const std::string& text) const;
    Rect ToRect(const std::string& text) const;
    std::vector<std::string> ToList(const std::string& text) const;
    AttributeMap ToPairs(const std::string& text) const;
    Image* ToImage(const std::string& text) const;
    Font* ToFont(int index) const;
    Scale9Image* ToScale9Image(const std::string& text) const;
    WindowDescription ToWindowDescription(const std::string& text) const;
};

} // namespace wui
