#pragma once
#include <string>

namespace clan {

// Text limits and positions count characters, not bytes.
inline int utf8_length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte offset of character index i (clamped to the text).
inline size_t utf8_offset(const std::string& s, int i) {
    size_t b = 0;
    for (int n = 0; n < i && b < s.size(); ++n) {
        ++b;
        while (b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) ++b;
    }
    return b;
}

// Characters [from, from + count).
inline std::string utf8_substr(const std::string& s, int from, int count) {
    const size_t b = utf8_offset(s, from);
    return s.substr(b, utf8_offset(s, from + count) - b);
}

} // namespace clan
