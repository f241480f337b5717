#include "platform/XMLFile.h"

#include "platform/RegularFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The parser's own guard is compiled in; ours must be the tighter one.
static_assert(kMaxXMLDepth < TINYXML2_MAX_ELEMENT_DEPTH, "the nesting limit must bind before TinyXML-2's");

bool starts(const char* p, const char* end, const char* with) {
    const size_t n = std::strlen(with);
    return size_t(end - p) >= n && std::memcmp(p, with, n) == 0;
}

// Just past the first `token` at or after p; `end` when there is none (the
// parser reports the unterminated construct itself).
const char* past(const char* p, const char* end, const char* token) {
    const size_t n = std::strlen(token);
    const char* hit = std::search(p, end, token, token + n);
    return hit == end ? end : hit + n;
}

// Walks the markup the way TinyXML-2 splits it (text up to "<"; comments,
// CDATA, declarations and "<!...>" skipped whole; quoted attribute values
// opaque) and checks depth and attribute counts. Linear in the text.
bool check_limits(const char* text, size_t size, std::string& error) {
    const char* p = text;
    const char* end = text + size;
    int depth = 0;
    auto fail = [&](const std::string& what) {
        error = what + " (line " + std::to_string(1 + std::count(text, p, '\n')) + ")";
        return false;
    };
    while (p < end) {
        if (*p != '<') {
            const char* next = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
            p = next ? next : end;
            continue;
        }
        if (starts(p, end, "<!--")) {
            p = past(p + 4, end, "-->");
        } else if (starts(p, end, "<![CDATA[")) {
            p = past(p + 9, end, "]]>");
        } else if (starts(p, end, "<?")) {
            p = past(p + 2, end, "?>");
        } else if (starts(p, end, "<!")) {
            p = past(p + 2, end, ">");
        } else if (starts(p, end, "</")) {
            depth = std::max(0, depth - 1);
            p = past(p + 2, end, ">");
        } else {
            const char* tag = p++;
            int attributes = 0;
            char quote = 0;
            char last = 0;
            for (; p < end; ++p) {
                const char c = *p;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++attributes;
                } else if (c == '>') {
                    break;
                }
                if (!quote && c != '"' && c != '\'' && c != ' ' && c != '\t' && c != '\r' && c != '\n') last = c;
            }
            if (attributes > kMaxXMLAttributes) {
                p = tag;
                return fail("an element with more than " + std::to_string(kMaxXMLAttributes) + " attributes");
            }
            if (last != '/' && ++depth > kMaxXMLDepth) {
                p = tag;
                return fail("elements nested deeper than " + std::to_string(kMaxXMLDepth));
            }
            if (p < end) ++p;
        }
    }
    return true;
}

} // namespace

bool parse_xml(tinyxml2::XMLDocument& doc, const char* text, size_t size, std::string& error) {
    doc.Clear();
    if (size > kMaxXMLBytes) {
        error = "larger than " + std::to_string(kMaxXMLBytes) + " bytes";
        return false;
    }
    if (!check_limits(text, size, error)) return false;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not well-formed";
        return false;
    }
    return true;
}

bool load_xml_file(tinyxml2::XMLDocument& doc, const std::string& path, std::string& error) {
    std::string text;
    if (!platform::ReadRegularFile(path, kMaxXMLBytes, text, error)) {
        doc.Clear();
        return false;
    }
    return parse_xml(doc, text.data(), text.size(), error);
}

} // namespace platform
