#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace clan {

namespace detail {
std::string format_args(const std::string& format, const std::vector<std::string>& args);

inline std::string to_format_text(const std::string& s) { return s; }
inline std::string to_format_text(const char* s) { return s ? s : ""; }
inline std::string to_format_text(char c) { return std::string(1, c); }
inline std::string to_format_text(bool b) { return b ? "true" : "false"; }
template <typename T>
std::string to_format_text(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}
} // namespace detail

// Replaces "%1" to "%9" with the arguments' text; "%%" gives "%". A number
// with no argument stays as it is.
template <typename... Args>
std::string string_format(const std::string& format, const Args&... args) {
    return detail::format_args(format, {detail::to_format_text(args)...});
}

} // namespace clan
