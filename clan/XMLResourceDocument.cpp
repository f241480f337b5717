/*
 * Loads a resource XML document into a tree of plain ResourceElement values plus an ordered index
 * of named resources. The constructor or from_string parses with tinyxml2, then parse copies the
 * whole tree into Impl::root and collect walks it, folding section elements into slash-joined name
 * prefixes. Each XMLResourceNode points into root, so its element stays valid only while the
 * shared Impl lives. Lookups scan nodes in document order, so with duplicate names the first one
 * is found.
 */
#include "clan/XMLResourceDocument.h"

#include "clan/Exception.h"
#include "platform/XMLFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace clan {

std::string ResourceElement::get_attribute(const std::string& name, const std::string& def) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? def : it->second;
}

int ResourceElement::get_attribute_int(const std::string& name, int def) const {
    auto it = attributes.find(name);
    if (it == attributes.end()) return def;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // Only a value with no leading number falls back to def; trailing text is ignored, so "12px"
    // reads as 12.
    if (end == it->second.c_str()) return def;
    // Values beyond int range are clamped, e.g. "5000000000" gives INT32_MAX.
    return int(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

float ResourceElement::get_attribute_float(const std::string& name, float def) const {
    auto it = attributes.find(name);
    if (it == attributes.end()) return def;
    char* end = nullptr;
    const float v = std::strtof(it->second.c_str(), &end);
    // As with the int reader, "1.5em" reads as 1.5, while "em" returns def.
    return end == it->second.c_str() ? def : v;
}

bool ResourceElement::get_attribute_bool(const std::string& name, bool def) const {
    auto it = attributes.find(name);
    if (it == attributes.end()) return def;
    std::string v = it->second;
    // Lowercased first so "TRUE" and "On" match; any other word, including an empty value, returns
    // def.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (v == "yes" || v == "true" || v == "1" || v == "on") return true;
    if (v == "no" || v == "false" || v == "0" || v == "off") return false;
    return def;
}

// Searches direct children only, and returns the first match.
const ResourceElement* ResourceElement::first_child(const std::string& t) const {
    for (const auto& c : children)
        if (c.tag == t) return &c;
    return nullptr;
}

std::string XMLResourceNode::resolve_path(const std::string& relative) const {
    std::string p = relative;
    std::replace(p.begin(), p.end(), '\\', '/');
    // Backslashes are turned into slashes first, so img\a.png with base "data/" becomes
    // "data/img/a.png"; a path starting with "/" is returned without base_dir.
    if (!p.empty() && p[0] == '/') return p;
    return base_dir + p;
}

struct XMLResourceDocument::Impl {
    std::string path;
    std::string base_dir;
    ResourceElement root;
    std::vector<XMLResourceNode> nodes; // document order; elements point into root
};

namespace {

// Recurses once per nesting level, copying tag, attributes, text and child elements into plain
// values.
ResourceElement convert(const tinyxml2::XMLElement* e) {
    ResourceElement out;
    out.tag = e->Name() ? e->Name() : "";
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) out.attributes[a->Name()] = a->Value();
    if (const char* t = e->GetText()) out.text = t;
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        out.children.push_back(convert(c));
    return out;
}

void collect(const ResourceElement& parent, const std::string& prefix, const std::string& base_dir,
             std::vector<XMLResourceNode>& nodes) {
    for (const ResourceElement& c : parent.children) {
        const std::string name = c.get_attribute("name");
        // A section is not a resource itself: it adds its name and "/" to the prefix, e.g. section
        // "ui" holding image "bg" yields "ui/bg". A section without a name adds just "/", giving
        // "/bg".
        if (c.tag == "section") {
            collect(c, prefix + name + "/", base_dir, nodes);
            continue;
        }
        // Other elements without a name are not listed, and only sections are descended into.
        if (name.empty()) continue;
        nodes.push_back(XMLResourceNode{c.tag, prefix + name, &c, base_dir});
    }
}

std::shared_ptr<XMLResourceDocument::Impl> parse(tinyxml2::XMLDocument& doc, const std::string& path,
                                                 const std::string& base_dir) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) throw Exception("Resource document has no root element: " + path);
    auto impl = std::make_shared<XMLResourceDocument::Impl>();
    impl->path = path;
    impl->base_dir = base_dir;
    // A trailing "/" lets resolve_path simply append, e.g. "data" becomes "data/"; an empty base
    // stays empty.
    if (!impl->base_dir.empty() && impl->base_dir.back() != '/') impl->base_dir += '/';
    impl->root = convert(root);
    // Runs after root is assigned, since the node pointers must point into impl->root and not into
    // a temporary.
    collect(impl->root, "", impl->base_dir, impl->nodes);
    return impl;
}

} // namespace

XMLResourceDocument::XMLResourceDocument(const std::string& path) {
    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::load_xml_file(doc, path, error)) throw Exception("Cannot read resource document " + path + ": " + error);
    // The base folder is everything up to and including the last '/', e.g. "res/ui/resources.xml"
    // gives "res/ui/"; a bare file name gives an empty base.
    const size_t slash = path.find_last_of('/');
    impl_ = parse(doc, path, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

XMLResourceDocument XMLResourceDocument::from_string(const std::string& xml, const std::string& base_dir) {
    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::parse_xml(doc, xml.data(), xml.size(), error)) throw Exception("Cannot parse resource document: " + error);
    XMLResourceDocument d;
    // A document made from a string has an empty path; d starts null and receives its Impl here.
    d.impl_ = parse(doc, "", base_dir);
    return d;
}

const std::string& XMLResourceDocument::get_path() const {
    // A null handle returns a function-local static, so the reference never dangles.
    static const std::string empty;
    return impl_ ? impl_->path : empty;
}

const std::string& XMLResourceDocument::get_base_dir() const {
    static const std::string empty;
    return impl_ ? impl_->base_dir : empty;
}

std::vector<std::string> XMLResourceDocument::get_resource_names() const {
    std::vector<std::string> out;
    if (impl_)
        for (const auto& n : impl_->nodes) out.push_back(n.name);
    return out;
}

std::vector<std::string> XMLResourceDocument::get_resource_names_of_type(const std::string& type) const {
    std::vector<std::string> out;
    if (impl_)
        for (const auto& n : impl_->nodes)
            if (n.type == type) out.push_back(n.name);
    return out;
}

const XMLResourceNode* XMLResourceDocument::find_resource(const std::string& name) const {
    if (!impl_) return nullptr;
    for (const auto& n : impl_->nodes)
        if (n.name == name) return &n;
    return nullptr;
}

const XMLResourceNode& XMLResourceDocument::get_resource(const std::string& name) const {
    const XMLResourceNode* n = find_resource(name);
    // get_resource is the throwing form of find_resource.
    if (!n) throw Exception("Resource not found: " + name);
    return *n;
}

} // namespace clan
