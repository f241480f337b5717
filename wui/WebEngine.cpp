/*
 * Holds the address helpers the web widget relies on: scheme extraction, checks for command and
 * loadable addresses, and the parser for "window-custom" meta content. AddressScheme underlies
 * both checks, so an address whose scheme is malformed is neither a command nor loadable.
 */
#include "wui/WebEngine.h"

#include <boost/algorithm/string/predicate.hpp>
#include <cstdlib>
#include <vector>

namespace wui {

const char kCommandScheme[] = "vornix";
// The text WebBrowser draws in place of the page when no browser control exists.
const char kCannotShowText[] = "页面加载失败，请稍后再试。";

namespace {

// The command scheme is in this list, so IsLoadableAddress is true for command addresses as well
// as for http and https.
const char* const kLoadableSchemes[] = {"http", "https", kCommandScheme};

std::vector<std::string> SplitNonEmpty(const std::string& text, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Running up to size() inclusive lets the piece after the final separator be taken, and empty
    // pieces are skipped: "a&&b&" gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

WindowCustom ParseWindowCustom(const std::string& content)
{
    WindowCustom wc;
    if (content.find('&') != std::string::npos) {
        for (const std::string& token : SplitNonEmpty(content, '&')) {
            // The last '=' splits the token, so "x=1=2" has the key "x=1". Keys match in any
            // letter case, unknown keys are ignored, and atoi gives 0 for text that is not a
            // number.
            size_t eq = token.rfind('=');
            if (eq == std::string::npos)
                continue;
            std::string key = token.substr(0, eq);
            const char* value = token.c_str() + eq + 1;
            if (boost::algorithm::iequals(key, "width"))
                wc.size.width = std::atoi(value);
            else if (boost::algorithm::iequals(key, "height"))
                wc.size.height = std::atoi(value);
            else if (boost::algorithm::iequals(key, "addStyle"))
                wc.addStyle = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
            else if (boost::algorithm::iequals(key, "removeStyle"))
                wc.removeStyle = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
            else if (boost::algorithm::iequals(key, "hScroll"))
                wc.hScroll = std::atoi(value) != 0;
            else if (boost::algorithm::iequals(key, "vScroll"))
                wc.vScroll = std::atoi(value) != 0;
        }
        return wc;
    }
    // Without '&', the text is read as "width,height": "800,600" gives 800 by 600, and "800" sets
    // only the width.
    wc.size.width = std::atoi(content.c_str());
    size_t comma = content.find(',');
    if (comma != std::string::npos)
        wc.size.height = std::atoi(content.c_str() + comma + 1);
    return wc;
}

std::string AddressScheme(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::string();
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '-' || c == '.';
        if (!ok)
            return std::string();
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return scheme;
}

bool IsCommandAddress(const std::string& url) { return AddressScheme(url) == kCommandScheme; }

bool IsLoadableAddress(const std::string& url)
{
    std::string scheme = AddressScheme(url);
    for (const char* s : kLoadableSchemes)
        if (scheme == s)
            return true;
    return false;
}

} // namespace wui
