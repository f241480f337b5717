#include "platform/XMLFile.h"

#include "platform/RegularFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The parser's own depth guard keeps its recursion bounded; ours, judged on
// the tree, must be the tighter one.
static_assert(kMaxXMLDepth < TINYXML2_MAX_ELEMENT_DEPTH, "the nesting limit must bind before TinyXML-2's");

std::string too_deep(int line) {
    return "elements nested deeper than " + std::to_string(kMaxXMLDepth) + " (line " + std::to_string(line) + ")";
}

std::string too_many_attributes(int line) {
    return "an element with more than " + std::to_string(kMaxXMLAttributes) + " attributes (line " +
           std::to_string(line) + ")";
}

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

// What the parse costs: TinyXML-2 compares each new attribute's name with
// every earlier one of its element, so a megabyte of attributes on one tag
// is quadratic. Counts "=" outside quoted values per tag, skipping comments,
// CDATA and declarations. Only a cost guard: the limits themselves are
// judged on the tree the parser built (check_tree).
bool attributes_bounded(const char* text, size_t size, std::string& error) {
    const char* p = text;
    const char* end = text + size;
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
        } else {
            const char* tag = p++;
            int equals = 0;
            char quote = 0;
            for (; p < end; ++p) {
                const char c = *p;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++equals;
                } else if (c == '>') {
                    break;
                }
            }
            if (equals > kMaxXMLAttributes) {
                error = too_many_attributes(1 + int(std::count(text, tag, '\n')));
                return false;
            }
            if (p < end) ++p;
        }
    }
    return true;
}

// The limits, on every element the parser built: iterative, so the walk
// itself needs no stack whatever the parser allowed.
bool check_tree(const tinyxml2::XMLDocument& doc, std::string& error) {
    std::vector<const tinyxml2::XMLElement*> path;
    const tinyxml2::XMLElement* e = doc.FirstChildElement();
    while (e) {
        path.push_back(e);
        if (int(path.size()) > kMaxXMLDepth) {
            error = too_deep(e->GetLineNum());
            return false;
        }
        int attributes = 0;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) ++attributes;
        if (attributes > kMaxXMLAttributes) {
            error = too_many_attributes(e->GetLineNum());
            return false;
        }
        // Down first, then along, then back up until a sibling turns up.
        const tinyxml2::XMLElement* next = e->FirstChildElement();
        while (!next && !path.empty()) {
            next = path.back()->NextSiblingElement();
            path.pop_back();
        }
        e = next;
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
    if (!attributes_bounded(text, size, error)) return false;
    const tinyxml2::XMLError parsed = doc.Parse(text, size);
    if (parsed == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED) {
        error = too_deep(doc.ErrorLineNum());
    } else if (parsed != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not well-formed";
    } else if (check_tree(doc, error)) {
        return true;
    }
    doc.Clear();
    return false;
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
