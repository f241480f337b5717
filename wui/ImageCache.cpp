#include "wui/ImageCache.h"

#include "wui/Image.h"

ImageCache& ImageCache::Instance()
{
    static ImageCache cache;
    return cache;
}

void ImageCache::Load(wui::Image& image, const std::string& path, uint16_t type)
{
    // Every frame of a GIF is read; the cache shows its last.
    if (image.Load(path) && type == kGif && image.GetFrameCount() > 0)
        image.SelectFrame(image.GetFrameCount() - 1);
}

wui::Image* ImageCache::Get(const std::string& path, uint16_t type, bool reload)
{
    if (path.empty())
        return nullptr;
    std::string key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    auto it = images_.find(key);
    if (it == images_.end()) {
        auto image = std::make_unique<wui::Image>();
        Load(*image, path, type);
        it = images_.emplace(key, std::move(image)).first;
    } else if (reload) {
        // Loading starts from an empty picture: a failed reload leaves none.
        Load(*it->second, path, type);
    }
    return it->second.get();
}
