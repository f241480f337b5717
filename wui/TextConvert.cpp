/*
 * Encodes wide text as UTF-8 bytes and validates UTF-8 input, whose bytes are copied unchanged
 * once they pass.
 */
#include "wui/TextConvert.h"

namespace wui {

std::string WideToAnsi(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        // A NUL ends the text; surrogates and values past U+10FFFF are skipped, not replaced.
        if (c == 0)
            break;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Example: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsValidUtf8(const char* bytes, size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        unsigned char c = s[i];
        size_t n;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // All n continuation bytes must lie inside the buffer, so a sequence cut off at the end
        // fails.
        if (i + n >= length)
            return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms fail: 0xC0 0x80 decodes to 0, which is below the two-byte minimum of
        // 0x80.
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

bool Utf8ToAnsiBuffer(const char* bytes, size_t length, std::vector<char>& out)
{
    out.clear();
    // Null input fails; a zero length with non-null bytes succeeds with an empty buffer.
    if (!bytes || !IsValidUtf8(bytes, length))
        return false;
    out.assign(bytes, bytes + length);
    return true;
}

} // namespace wui
