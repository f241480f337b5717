// Any bytes through the one XML reader: refused or parsed, never a crash, and
// what it accepts stays within its limits.
#include "platform/XMLFile.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Deepest element nesting below n; false when any element has more
// attributes than the reader allows.
int depth_of(const tinyxml2::XMLNode* n, bool& attributes_ok) {
    int deepest = 0;
    for (const tinyxml2::XMLElement* e = n->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int attributes = 0;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) ++attributes;
        if (attributes > platform::kMaxXMLAttributes) attributes_ok = false;
        const int d = 1 + depth_of(e, attributes_ok);
        if (d > deepest) deepest = d;
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::parse_xml(doc, reinterpret_cast<const char*>(data), size, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    bool attributes_ok = true;
    if (depth_of(&doc, attributes_ok) > platform::kMaxXMLDepth || !attributes_ok) std::abort();
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return 0;
}
