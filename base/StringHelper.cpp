/*
 * Converts text between GBK and UTF-8 with iconv and repairs invalid UTF-8 for the ANSI
 * conversions. It also refuses to hand non-web addresses to the shell and parses decimal or hex
 * ints and two-number points. The iconv conversions return an empty string for null, empty or
 * unconvertible input. The ANSI conversions instead replace each bad byte with '?'. ParsePoint
 * builds on ParseInt, so a piece that is not a number becomes 0.
 */
#include "base/StringHelper.h"

#include "base/DebugLog.h"
#include "platform/Shell.h"

#include <iconv.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace {

std::string Convert(const char* from, const char* to, const char* text)
{
    if (!text || !*text)
        return std::string();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    size_t inLen = std::strlen(text);
    // Four output bytes per input byte, plus spare; one byte is kept back so the result stays
    // NUL-terminated.
    std::vector<char> out(inLen * 4 + 4, '\0');
    char* in = const_cast<char*>(text);
    char* op = out.data();
    size_t outLeft = out.size() - 1;
    size_t rc = iconv(cd, &in, &inLen, &op, &outLeft);
    iconv_close(cd);
    // Any invalid or incomplete sequence fails the whole text.
    if (rc == static_cast<size_t>(-1) || inLen != 0)
        return std::string();
    // The text ends at the first NUL in the output.
    return std::string(out.data());
}

// Length of the valid UTF-8 sequence at p (0 when invalid).
size_t Utf8SeqLen(const unsigned char* p, size_t left)
{
    unsigned char c = p[0];
    size_t n;
    unsigned cp;
    // Overlong forms, surrogates and code points above 0x10FFFF are refused below: for example, C0
    // 80 decodes to 0, which is under the minimum of 0x80 for two bytes.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
    else return 0;
    if (left < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const unsigned minCp[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minCp[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// The system code page is UTF-8 here; like the Windows conversions, characters
// that cannot be represented become the default character.
std::string SanitizeUtf8(const char* text, size_t len)
{
    std::string out;
    out.reserve(len);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < len) {
        size_t n = Utf8SeqLen(p + i, len - i);
        // A bad byte costs one '?' and the scan goes on at the next byte, so a valid sequence that
        // follows it is kept.
        if (n == 0) { out.push_back('?'); ++i; continue; }
        out.append(text + i, n);
        i += n;
    }
    return out;
}

} // namespace

std::string GbkToUtf8(const char* text) { return Convert("GBK", "UTF-8", text); }
std::string Utf8ToGbk(const char* text) { return Convert("UTF-8", "GBK", text); }

std::string AnsiToUtf8(const char* text)
{
    if (!text) return std::string();
    return SanitizeUtf8(text, std::strlen(text));
}

std::string Utf8ToAnsi(const std::string& text)
{
    return SanitizeUtf8(text.c_str(), std::strlen(text.c_str()));
}

namespace {
const size_t kMaxLoggedScheme = 16;
} // namespace

void ShellOpen(const std::string& target)
{
    if (!platform::IsWebUrl(target)) {
        // Only the scheme: the rest may carry a session key.
        const size_t colon = target.find(':');
        // For example, "mailto:x" logs "mailto"; a colon that is missing or further in than 16
        // characters logs "no scheme".
        DebugLog("shell: not an http or https address, not opened (" +
                 (colon != std::string::npos && colon <= kMaxLoggedScheme ? target.substr(0, colon) : "no scheme") +
                 ")");
        return;
    }
    platform::ShellOpen(target);
}

int ParseInt(const std::string& text, int def)
{
    if (text.empty())
        return def;
    // Hex must fill the whole text: "0x1F" gives 31, while "0x" or "0x1G" give def.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::istringstream is(text);
        is >> std::noskipws >> std::hex;
        int v = 0;
        is >> v;
        if (!is.fail() && is.peek() == std::char_traits<char>::eof())
            return v;
        return def;
    }
    size_t i = 0;
    bool neg = false;
    if (text[0] == '+' || text[0] == '-') { neg = text[0] == '-'; i = 1; }
    if (i >= text.size())
        return def;
    long long v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return def;
        v = v * 10 + (c - '0');
        // Stopping at 2147483648 keeps v from overflowing, and still lets "-2147483648" through.
        if (v > 2147483648LL)
            return def;
    }
    if (neg) v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return def;
    return static_cast<int>(v);
}

ParsedPoint ParsePoint(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string cur;
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!cur.empty()) pieces.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) pieces.push_back(cur);
    // Commas, spaces and tabs all separate, and runs of them count as one: "10, 20" gives (10,
    // 20), "abc,5" gives (0, 5), and one piece gives the default point.
    if (pieces.size() < 2)
        return ParsedPoint{};
    return ParsedPoint{ParseInt(pieces[0], 0), ParseInt(pieces[1], 0)};
}
