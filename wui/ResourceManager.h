/*
 * Declares the resource manager: a fixed set of lazily made slot fonts, a stack of search
 * directories for resolving relative file names, and caches of plain and scale9 images keyed by
 * descriptor.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wui/Font.h"
#include "wui/ImageDescriptor.h"
#include "wui/Rect.h"

namespace wui {

class Image;
class Scale9Image;

// The toolkit's fonts and image caches. Everything returned stays owned here.
class ResourceManager {
public:
    static constexpr int FontSlotCount = 15;

    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // A slot font for 0..14, the default font otherwise. Never null.
    Font* GetFont(int index);
    Font* GetDefaultFont() { return &defaultFont_; }

    // Directories form a stack whose last pushed entry is searched first; popping an empty stack
    // does nothing.
    void PushDirectory(const std::string& dir) { directories_.push_back(dir); }
    void PopDirectory()
    {
        if (!directories_.empty())
            directories_.pop_back();
    }
    std::string CurrentDirectory() const { return directories_.empty() ? std::string() : directories_.back(); }
    size_t DirectoryDepth() const { return directories_.size(); }

    std::string ResolvePath(const std::string& file) const;
    static std::string GetExtension(const std::string& file);

    Image* GetImage(const std::string& file);
    Image* GetImage(const ImageDescriptor& descriptor);
    Scale9Image* GetScale9Image(const std::string& file, const Rect& borders);
    Scale9Image* GetScale9Image(const ImageDescriptor& descriptor);
    std::string GetImagePath(const Image* image) const;
    size_t CachedImageCount() const { return images_.size(); }

private:
    Font defaultFont_;
    // Each entry stays empty until GetFont first asks for that index.
    std::unique_ptr<Font> slots_[FontSlotCount];
    std::map<std::string, std::unique_ptr<Image>> images_;
    // Reverse map from each cached image to the path it was loaded from.
    std::map<const Image*, std::string> imagePaths_;
    std::map<std::string, std::unique_ptr<Scale9Image>> nines_;
    std::vector<std::string> directories_;
};

} // namespace wui
