#pragma once
#include <cstddef>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace platform {

// Every XML document the program reads comes through here. Before TinyXML-2
// sees a byte, the text is held to limits that keep parsing cheap whatever a
// file or a server sends: a size, a nesting depth (the parser recurses per
// level) and a number of attributes per element (it compares each new one
// with all earlier ones). A document beyond a limit is refused as a whole.
constexpr size_t kMaxXMLBytes = 8u << 20;
constexpr int kMaxXMLDepth = 64;
constexpr int kMaxXMLAttributes = 128;

// Reads a regular file (see platform/RegularFile.h) into `doc`, which keeps
// the whitespace and entity settings it was made with. False with a short
// reason in `error`: unreadable, beyond a limit, or not well-formed.
bool load_xml_file(tinyxml2::XMLDocument& doc, const std::string& path, std::string& error);
bool parse_xml(tinyxml2::XMLDocument& doc, const char* text, size_t size, std::string& error);

} // namespace platform
