#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clan {

// One element of a resource document, read into plain values so callers need
// no XML library.
struct ResourceElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::vector<ResourceElement> children;
    std::string text;

    bool has_attribute(const std::string& name) const { return attributes.count(name) != 0; }
    std::string get_attribute(const std::string& name, const std::string& def = std::string()) const;
    int get_attribute_int(const std::string& name, int def = 0) const;
    float get_attribute_float(const std::string& name, float def = 0) const;
    // "yes", "true", "1" and "on" are true (case-insensitive).
    bool get_attribute_bool(const std::string& name, bool def = false) const;
    const ResourceElement* first_child(const std::string& tag) const;
};

// A named resource: its type is the element's tag.
struct XMLResourceNode {
    std::string type;
    std::string name;
    const ResourceElement* element = nullptr;
    std::string base_dir; // folder of the document, ends with "/" unless empty

    // A path relative to the document's folder ("\" taken as "/").
    std::string resolve_path(const std::string& relative) const;
};

// "resources.xml": a <resources> root whose children are resources; the tag is
// the type ("image", "texture", "sprite", "font", ...) and "name" the name.
// <section name="s"> nests: its resources are named "s/name".
//
//   <image name="bg"><image file="bg.png"/></image>
//   <texture name="tex" file="tex.png"/>
//   <sprite name="fish"> frames and settings, see Sprite::resource </sprite>
//   <font name="title"><ttf typeface="黑体" height="20" weight="700"/></font>
//
// A handle: copies share the parsed document. Read-only after loading, so
// worker threads may read it.
class XMLResourceDocument {
public:
    XMLResourceDocument() = default;
    // Throws Exception when the file cannot be read or is not well-formed.
    explicit XMLResourceDocument(const std::string& path);
    // base_dir: the folder that relative file names start from.
    static XMLResourceDocument from_string(const std::string& xml, const std::string& base_dir);

    bool is_null() const { return !impl_; }
    const std::string& get_path() const;
    const std::string& get_base_dir() const;

    // Names in document order.
    std::vector<std::string> get_resource_names() const;
    std::vector<std::string> get_resource_names_of_type(const std::string& type) const;
    bool resource_exists(const std::string& name) const { return find_resource(name) != nullptr; }
    // Null when there is no resource of that name.
    const XMLResourceNode* find_resource(const std::string& name) const;
    // Throws Exception when there is no resource of that name.
    const XMLResourceNode& get_resource(const std::string& name) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> impl_;
};

} // namespace clan
