#include "base/WebAddress.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cctype>

namespace {

struct WebScheme {
    const char* prefix;
    int defaultPort;
};
const WebScheme kWebSchemes[] = {{"http://", 80}, {"https://", 443}};
const long kMaxPort = 65535;

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsPort(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// An address split as a browser reads it; an empty host when it is not a
// plain web address.
struct WebAddressParts {
    const WebScheme* scheme = nullptr;
    std::string host;
    std::string port;  // digits only; empty when none is given
};

WebAddressParts SplitWebAddress(const std::string& url)
{
    WebAddressParts none;
    // Browsers drop white space and control characters anywhere in an
    // address, which can move where the host ends.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return none;
    const WebScheme* scheme = nullptr;
    for (const WebScheme& s : kWebSchemes)
        if (boost::algorithm::istarts_with(url, s.prefix))
            scheme = &s;
    if (!scheme)
        return none;
    const size_t start = std::char_traits<char>::length(scheme->prefix);
    // A browser ends the authority at "\" too.
    const size_t end = url.find_first_of("/\\?#", start);
    const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string host;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return none;
        host = authority.substr(0, close + 1);
        for (size_t i = 1; i < close; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
                return none;
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return none;
            port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos)
            port = authority.substr(colon + 1);
        for (char c : host)
            if (!IsHostChar(c))
                return none;
    }
    if (host.empty() || host == "[]" || !IsPort(port))
        return none;
    for (char& c : host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    WebAddressParts parts;
    parts.scheme = scheme;
    parts.host = host;
    parts.port = port;
    return parts;
}

} // namespace

std::string WebAddressHost(const std::string& url) { return SplitWebAddress(url).host; }

std::string WebAddressOrigin(const std::string& url)
{
    const WebAddressParts parts = SplitWebAddress(url);
    if (parts.host.empty())
        return std::string();
    // Leading zeros name the same port; an empty one is the scheme's own.
    long port = parts.scheme->defaultPort;
    if (!parts.port.empty()) {
        const size_t digits = parts.port.find_first_not_of('0');
        const std::string value = digits == std::string::npos ? "0" : parts.port.substr(digits);
        if (value.size() > 5)
            return std::string();
        port = std::stol(value);
        if (port > kMaxPort)
            return std::string();
    }
    std::string scheme(parts.scheme->prefix);
    return scheme + parts.host + ":" + std::to_string(port);
}
