#pragma once
#include "clan/XMLResourceDocument.h"
#include <any>
#include <memory>
#include <string>
#include <vector>

namespace clan {

// Resource documents plus a cache of objects made from them, by name.
// A handle: copies share documents and cache. Documents may be read from
// worker threads; the cache belongs to the UI thread.
class ResourceManager {
public:
    ResourceManager();
    explicit ResourceManager(const XMLResourceDocument& document);

    void add_resources(const XMLResourceDocument& document);
    std::vector<XMLResourceDocument> get_documents() const;

    // Searched in the order the documents were added; null when missing.
    const XMLResourceNode* find_resource(const std::string& name) const;
    bool resource_exists(const std::string& name) const { return find_resource(name) != nullptr; }
    std::vector<std::string> get_resource_names_of_type(const std::string& type) const;

    // The cache keys are the caller's; Image, Sprite, Texture2D and Font use
    // "<type>:<name>".
    void set_cache(const std::string& key, std::any value) const;
    const std::any* find_cache(const std::string& key) const;
    template <typename T>
    bool get_cache(const std::string& key, T& out) const {
        const std::any* a = find_cache(key);
        if (!a) return false;
        if (const T* v = std::any_cast<T>(a)) {
            out = *v;
            return true;
        }
        return false;
    }
    void clear_cache() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
