#include "base/WebAddress.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cctype>

namespace {

const char* const kWebPrefixes[] = {"http://", "https://"};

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

} // namespace

std::string WebAddressHost(const std::string& url)
{
    // Browsers drop white space and control characters anywhere in an
    // address, which can move where the host ends.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return std::string();
    size_t start = std::string::npos;
    for (const char* prefix : kWebPrefixes)
        if (boost::algorithm::istarts_with(url, prefix))
            start = std::char_traits<char>::length(prefix);
    if (start == std::string::npos)
        return std::string();
    // A browser ends the authority at "\" too.
    const size_t end = url.find_first_of("/\\?#", start);
    const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string host;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return std::string();
        host = authority.substr(0, close + 1);
        for (size_t i = 1; i < close; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
                return std::string();
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return std::string();
            port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos)
            port = authority.substr(colon + 1);
        for (char c : host)
            if (!IsHostChar(c))
                return std::string();
    }
    if (host.empty() || host == "[]" || !IsPort(port))
        return std::string();
    for (char& c : host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return host;
}
