/*
 * Holds the added resource documents and a cache of std::any values keyed by string, behind a
 * shared Impl. Every copy of a manager therefore sees the same documents and the same cache. Each
 * method takes the one mutex, so lookups across documents and cache changes never interleave with
 * add_resources.
 */
#include "clan/ResourceManager.h"

#include <map>
#include <mutex>

namespace clan {

struct ResourceManager::Impl {
    // The mutex and the cache are mutable, so const methods can lock and set_cache can stay const.
    mutable std::mutex mutex;
    std::vector<XMLResourceDocument> documents;
    mutable std::map<std::string, std::any> cache;
};

ResourceManager::ResourceManager() : impl_(std::make_shared<Impl>()) {}

ResourceManager::ResourceManager(const XMLResourceDocument& document) : ResourceManager() { add_resources(document); }

void ResourceManager::add_resources(const XMLResourceDocument& document) {
    // A null document is ignored, so lookups never have to skip one.
    if (document.is_null()) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->documents.push_back(document);
}

std::vector<XMLResourceDocument> ResourceManager::get_documents() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Returns a copy of the list, taken under the lock.
    return impl_->documents;
}

const XMLResourceNode* ResourceManager::find_resource(const std::string& name) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Nodes live as long as their document, which the manager keeps.
    for (const auto& d : impl_->documents)
        if (const XMLResourceNode* n = d.find_resource(name)) return n;
    return nullptr;
}

std::vector<std::string> ResourceManager::get_resource_names_of_type(const std::string& type) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<std::string> out;
    // Names are gathered in the order the documents were added. A name defined in two documents
    // appears twice.
    for (const auto& d : impl_->documents)
        for (auto& n : d.get_resource_names_of_type(type)) out.push_back(n);
    return out;
}

void ResourceManager::set_cache(const std::string& key, std::any value) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->cache[key] = std::move(value);
}

const std::any* ResourceManager::find_cache(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->cache.find(key);
    // The pointer is into a std::map node, so it stays valid through later inserts but not past
    // clear_cache or a set_cache on the same key.
    return it == impl_->cache.end() ? nullptr : &it->second;
}

void ResourceManager::clear_cache() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->cache.clear();
}

} // namespace clan
