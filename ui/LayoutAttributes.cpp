/*
 * Reads typed values from XML layout attributes, and each reader returns its fallback when the
 * attribute is absent or empty.
 */
#include "ui/LayoutAttributes.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

bool HasLayoutAttribute(const tinyxml2::XMLElement& e, const char* name) { return e.Attribute(name) != nullptr; }

std::string LayoutAttributeText(const tinyxml2::XMLElement& e, const char* name) {
    const char* v = e.Attribute(name);
    return v ? v : std::string();
}

int LayoutAttributeInt(const tinyxml2::XMLElement& e, const char* name, int fallback) {
    const char* v = e.Attribute(name);
    if (!v || !*v) return fallback;
    errno = 0;
    // strtoll stops at the first non-digit, so "12px" reads 12 and "abc" reads 0. Values outside
    // int are clamped, so "3000000000" gives INT_MAX.
    const long long n = std::strtoll(v, nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
}

bool LayoutAttributeBool(const tinyxml2::XMLElement& e, const char* name, bool fallback) {
    const char* v = e.Attribute(name);
    if (!v || !*v) return fallback;
    // Only the exact text "true" is true; "1" and "TRUE" read false.
    return std::string(v) == "true";
}
