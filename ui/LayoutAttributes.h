#pragma once
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// Reading a layout element's attributes the way the widget factories do.
// A present attribute with an empty value gives the default.

bool HasLayoutAttribute(const tinyxml2::XMLElement& e, const char* name);
// The value unchanged; empty when absent.
std::string LayoutAttributeText(const tinyxml2::XMLElement& e, const char* name);
// The leading decimal integer of the value (0 when it has none, clamped to
// int), the default when absent or empty.
int LayoutAttributeInt(const tinyxml2::XMLElement& e, const char* name, int fallback);
// Exactly "true" is true, any other non-empty value false; the default when
// absent or empty.
bool LayoutAttributeBool(const tinyxml2::XMLElement& e, const char* name, bool fallback);
