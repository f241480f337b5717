/*
 * Converts attribute text from window descriptions into numbers, colours, geometry, key/value
 * maps, resources and window descriptions. Most conversions go through Tokenize and ParseDecimal.
 * Image, font and nine-slice lookups go to the Manager's ResourceManager. ToWindowDescription
 * reads the owner window from the UiLoader's kept context, so it reflects the most recent load.
 */
#include "wui/ValueParser.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

#include "wui/Manager.h"
#include "wui/ResourceManager.h"
#include "wui/Trace.h"
#include "wui/UiLoader.h"

namespace wui {

namespace {

// Only ASCII bytes split tokens, so the bytes of multibyte characters stay inside a token.
bool IsSeparator(unsigned char c) { return c < 0x80 && (std::isspace(c) || std::ispunct(c)); }

// Decimal conversion as atoi does it, clamped instead of overflowing.
int ParseDecimal(const std::string& s)
{
    errno = 0;
    // strtoll skips leading blanks and stops at the first non-digit: "12px" gives 12, "abc" gives
    // 0, and "99999999999" is clamped to INT_MAX below.
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

ValueParser& ValueParser::Instance()
{
    static ValueParser parser;
    return parser;
}

std::vector<std::string> ValueParser::Tokenize(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    for (unsigned char c : text) {
        if (IsSeparator(c)) {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(c);
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

int ValueParser::ToInt(const std::string& text) const { return ParseDecimal(text); }

int ValueParser::ToCoordinate(const std::string& text) const
{
    int v = ParseDecimal(text);
    // With the limit at 16777216, "20000000" reads as 16777216 and "-20000000" as -16777216.
    return v > CoordinateLimit ? CoordinateLimit : v < -CoordinateLimit ? -CoordinateLimit : v;
}

float ValueParser::ToFloat(const std::string& text) const
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Only "true" in any letter case is true; "1", "yes" and empty text are false.
bool ValueParser::ToBool(const std::string& text) const { return strcasecmp(text.c_str(), "true") == 0; }

Color ValueParser::ToColor(const std::string& text) const
{
    // The digits after '#' are hexadecimal and taken as the whole value: "#FF0000" gives 0xFF0000.
    if (!text.empty() && text[0] == '#')
        return static_cast<Color>(std::strtoul(text.c_str() + 1, nullptr, 16));
    std::vector<std::string> t = Tokenize(text);
    if (t.size() != 3) {
        Trace("RGB format error\n");
        return 0;
    }
    // Each component is reduced modulo 256, and the first goes in the lowest byte: "255 128 0"
    // gives 255 + 256*128 = 33023 (0x0080FF), and "300,0,0" gives 44. Because Tokenize splits at
    // '-', a minus sign never reaches ParseDecimal.
    auto byte = [](const std::string& s) { return static_cast<uint32_t>(ParseDecimal(s)) % 256u; };
    return byte(t[0]) + 256u * byte(t[1]) + 65536u * byte(t[2]);
}

Point ValueParser::ToPoint(const std::string& text) const
{
    std::vector<std::string> t = Tokenize(text);
    if (t.size() != 2) {
        Trace("Point format error \n");
        return Point(0, 0);
    }
    // Since '-' separates tokens, "10,-20" yields the tokens "10" and "20" and the point (10, 20).
    return Point(ToCoordinate(t[0]), ToCoordinate(t[1]));
}

Size ValueParser::ToSize(const std::string& text) const
{
    // A size is read exactly as a point, so a malformed size logs the point format error.
    Point p = ToPoint(text);
    return Size(p.x, p.y);
}

Rect ValueParser::ToRect(const std::string& text) const
{
    std::vector<std::string> t = Tokenize(text);
    if (t.size() != 4) {
        Trace("rect format error\n");
        return Rect();
    }
    // The four values go to Rect's constructor in file order.
    return Rect(ToCoordinate(t[0]), ToCoordinate(t[1]), ToCoordinate(t[2]), ToCoordinate(t[3]));
}

std::vector<std::string> ValueParser::ToList(const std::string& text) const { return Tokenize(text); }

AttributeMap ValueParser::ToPairs(const std::string& text) const
{
    // Pieces: runs split at blanks and "=", with every apostrophe a piece of its own.
    std::vector<std::string> pieces;
    std::string cur;
    // Blanks and '=' only end a piece, while an apostrophe both ends one and is a piece itself, so
    // "a='x y'" gives the pieces a, ', x, y, '.
    for (char c : text) {
        if (c == ' ' || c == '=') {
            if (!cur.empty())
                pieces.push_back(cur);
            cur.clear();
        } else if (c == '\'') {
            if (!cur.empty())
                pieces.push_back(cur);
            cur.clear();
            pieces.emplace_back("'");
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        pieces.push_back(cur);

    // Outside a quote, each plain piece replaces the key, so in "a b='v'" only b gets a value.
    // Inside a quote, pieces are joined with one blank each, and the trailing blank is removed at
    // the closing apostrophe: "'x  y'" gives "x y", and an '=' inside a quote is lost. Closed acts
    // the same as Outside. A quote left open adds nothing.
    enum { Outside, Inside, Closed } state = Outside;
    AttributeMap out;
    std::string key, value;
    for (const std::string& p : pieces) {
        if (p == "'") {
            if (state == Inside) {
                if (!value.empty())
                    value.pop_back();
                out.emplace(key, value);
                value.clear();
                state = Closed;
            } else {
                state = Inside;
            }
        } else if (state == Inside) {
            value += p;
            value += ' ';
        } else {
            key = p;
        }
    }
    return out;
}

Image* ValueParser::ToImage(const std::string& text) const
{
    return Manager::Instance().GetResourceManager().GetImage(text);
}

Font* ValueParser::ToFont(int index) const { return Manager::Instance().GetResourceManager().GetFont(index); }

Scale9Image* ValueParser::ToScale9Image(const std::string& text) const
{
    AttributeMap pairs = ToPairs(text);
    // When clipRect does not hold four tokens, ToRect logs the error and the borders are an empty
    // Rect.
    Rect borders = ToRect(pairs["clipRect"]);
    return Manager::Instance().GetResourceManager().GetScale9Image(pairs["file"], borders);
}

WindowDescription ValueParser::ToWindowDescription(const std::string& text) const
{
    WindowDescription d;
    // The reference binds the returned copy, which lives until the function ends.
    const LoadContext& ctx = UiLoader::Instance().GetContext();
    for (const auto& kv : ToPairs(text)) {
        const std::string& k = kv.first;
        const std::string& v = kv.second;
        if (k == "title")
            d.SetTitle(v);
        else if (k == "allowResize")
            d.SetAllowResize(ToBool(v));
        else if (k == "isDecoration")
            d.SetDecorations(ToBool(v));
        else if (k == "showMinimizeButton")
            d.SetShowMinimizeButton(ToBool(v));
        else if (k == "showMaximizeButton")
            d.SetShowMaximizeButton(ToBool(v));
        else if (k == "showCaption")
            d.ShowCaption(ToBool(v));
        else if (k == "showSysmenu")
            d.SetShowSysmenu(ToBool(v));
        else if (k == "visible")
            d.SetVisible(ToBool(v));
        else if (k == "topMost")
            d.SetTopMost(ToBool(v));
        else if (k == "toolWindow")
            d.SetToolWindow(ToBool(v));
        else if (k == "childWindow")
            d.SetChildWindow(ToBool(v));
        else if (k == "position")
            d.SetPosition(ToRect(v), false);
        else if (k == "transparent")
            d.SetTransparent(ToBool(v));
        else if (k == "attachWindow") {
            // A false value leaves the description's default; a true one takes the owner window
            // from the loader's kept context.
            if (ToBool(v))
                d.SetAttachWindow(ctx.ownerWindow);
        } else if (k == "parentWindow") {
            if (ToBool(v))
                d.SetOwnerWindow(ctx.ownerWindow);
        }
    }
    return d;
}

} // namespace wui
