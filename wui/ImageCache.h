#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace wui {
class Image;
}

// The web dialogs' small process-wide picture cache, keyed by the path in
// lower case. Pictures live until the program ends.
class ImageCache {
public:
    // Types as callers name them: 0 takes the type from the file, 2 is a GIF
    // shown at its last frame.
    static const uint16_t kDetect = 0;
    static const uint16_t kGif = 2;

    static ImageCache& Instance();

    // The cached picture of a path (loaded on first use; again with reload),
    // whether or not it could be read: callers check IsValid. Null for an
    // empty path.
    wui::Image* Get(const std::string& path, uint16_t type, bool reload);

private:
    ImageCache() = default;
    static void Load(wui::Image& image, const std::string& path, uint16_t type);

    std::map<std::string, std::unique_ptr<wui::Image>> images_;
};
