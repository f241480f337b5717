#pragma once
#include <cstddef>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace platform {

// Every XML document the program reads comes through here, held to limits
// whatever a file or a server sends: a size, a nesting depth and a number of
// attributes per element, judged on the tree TinyXML-2 built (its own depth
// guard bounds its recursion; a cheap count of attributes per tag keeps its
// quadratic attribute check from running away first). A document beyond a
// limit is refused as a whole.
constexpr size_t kMaxXMLBytes = 8u << 20;
constexpr int kMaxXMLDepth = 64;
constexpr int kMaxXMLAttributes = 128;

// Reads a regular file (see platform/RegularFile.h) into `doc`, which keeps
// the whitespace and entity settings it was made with. False with a short
// reason in `error`: unreadable, beyond a limit, or not well-formed.
bool load_xml_file(tinyxml2::XMLDocument& doc, const std::string& path, std::string& error);
bool parse_xml(tinyxml2::XMLDocument& doc, const char* text, size_t size, std::string& error);

} // namespace platform
