/*
 * Expands the placeholders for string_format in one left-to-right pass, copying every other
 * character unchanged.
 */
#include "clan/StringFormat.h"

namespace clan::detail {

std::string format_args(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            const char n = format[i + 1];
            if (n == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (n >= '1' && n <= '9') {
                const size_t index = size_t(n - '1');
                // A digit past the argument count falls through and copies the '%' alone, then the
                // digit on the next pass, so "%3" with two arguments stays "%3".
                if (index < args.size()) {
                    out += args[index];
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace clan::detail
