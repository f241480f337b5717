/*
 * Implements the font and image caches. Slot fonts are created on first request from a table of
 * face, height and weight; other indices get the default font. An image request resolves the file
 * against the directory stack and looks up a key made from the descriptor and the resolved path.
 * On a miss the image is loaded, cropped and colour-keyed, then stored along with a reverse map
 * from image to path. Scale9 images are cached separately and built from the cached image for the
 * same descriptor.
 */
#include "wui/ResourceManager.h"

#include <algorithm>
#include <sys/stat.h>

#include "wui/Image.h"
#include "wui/Scale9Image.h"

namespace wui {

namespace {

struct FontSlot {
    int height;
    int weight;
    const char* face;
};

// One entry per slot index.
const FontSlot Slots[ResourceManager::FontSlotCount] = {
    {12, 400, "宋体"},      {12, 700, "宋体"},      {14, 700, "宋体"},      {16, 700, "宋体"},
    {18, 700, "宋体"},      {24, 700, "宋体"},      {20, 700, "黑体"},      {12, 400, "宋体"},
    {14, 400, "宋体"},      {-12, 400, "微软雅黑"}, {-12, 700, "微软雅黑"}, {-14, 400, "微软雅黑"},
    {-18, 700, "微软雅黑"}, {18, 400, "宋体"},      {22, 700, "黑体"},
};
const int AnsiCharset = 1;

bool FileExists(const std::string& path)
{
    struct stat st;
    // Only an existing regular file counts; a directory or an empty path does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Description files may be written with either separator.
std::string Slashes(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

} // namespace

ResourceManager::ResourceManager() { defaultFont_.Create(FontDescription{}); }

ResourceManager::~ResourceManager() = default;

Font* ResourceManager::GetFont(int index)
{
    if (index < 0 || index >= FontSlotCount)
        return &defaultFont_;
    // Each slot font is created once and kept for the manager's life.
    if (!slots_[index]) {
        FontDescription d;
        d.faceName = Slots[index].face;
        d.height = Slots[index].height;
        d.weight = Slots[index].weight;
        d.charset = AnsiCharset;
        slots_[index] = std::make_unique<Font>(d);
    }
    return slots_[index].get();
}

std::string ResourceManager::GetExtension(const std::string& file)
{
    std::string f = Slashes(file);
    size_t slash = f.find_last_of('/');
    size_t dot = f.find_last_of('.');
    // The dot must lie in the last path part. "a/b.png" gives "png", "a.d/file" and "file" give
    // "", "x.tar.gz" gives "gz", and a trailing dot gives "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string name = f.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name == "." || name == "..")
        return std::string();
    return f.substr(dot + 1);
}

std::string ResourceManager::ResolvePath(const std::string& file) const
{
    std::string f = Slashes(file);
    // A leading slash marks an absolute path, which is returned as is.
    if (!f.empty() && f[0] == '/')
        return f;
    // Newest directory first. Each is joined by plain concatenation, so a pushed directory needs
    // its trailing separator. If no candidate exists, the normalised name is returned unchanged.
    for (auto it = directories_.rbegin(); it != directories_.rend(); ++it) {
        std::string candidate = Slashes(*it) + f;
        if (FileExists(candidate))
            return candidate;
    }
    return f;
}

Image* ResourceManager::GetImage(const std::string& file)
{
    ImageDescriptor d;
    d.file = file;
    return GetImage(d);
}

Image* ResourceManager::GetImage(const ImageDescriptor& d)
{
    std::string path = ResolvePath(d.file);
    std::string key = d.CacheKey(path);
    auto it = images_.find(key);
    if (it != images_.end())
        return it->second.get();
    auto image = std::make_unique<Image>();
    // A failed load caches nothing, so each later call with the same key tries again.
    if (!image->Load(path))
        return nullptr;
    if (!d.clipRect.IsNull()) {
        // Crop takes right and bottom edges; an all-zero clip rectangle keeps the whole image.
        image = image->Crop(d.clipRect.x, d.clipRect.y, d.clipRect.GetRight(), d.clipRect.GetBottom());
        if (!image->IsValid())
            return nullptr;
    }
    // A transparent colour of 0 sets no colour key.
    if (d.transparentColor != 0)
        image->SetTransparentColor(d.transparentColor);
    // Palette indices do not survive decoding to 32-bit pixels; the index is
    // kept in the key only.
    Image* raw = image.get();
    images_[key] = std::move(image);
    // Recorded so GetImagePath can answer for this image.
    imagePaths_[raw] = path;
    return raw;
}

Scale9Image* ResourceManager::GetScale9Image(const std::string& file, const Rect& borders)
{
    ImageDescriptor d;
    d.file = file;
    d.scale9Rect = borders;
    return GetScale9Image(d);
}

Scale9Image* ResourceManager::GetScale9Image(const ImageDescriptor& d)
{
    // Same key as the image cache but a separate map, so one descriptor can have both a plain and
    // a scale9 entry.
    std::string key = d.CacheKey(ResolvePath(d.file));
    auto it = nines_.find(key);
    if (it != nines_.end())
        return it->second.get();
    // Loads or reuses the cropped, colour-keyed image; on failure no scale9 entry is cached.
    Image* image = GetImage(d);
    if (!image)
        return nullptr;
    auto nine = std::make_unique<Scale9Image>();
    nine->Build(image, d.scale9Rect);
    Scale9Image* raw = nine.get();
    nines_[key] = std::move(nine);
    return raw;
}

std::string ResourceManager::GetImagePath(const Image* image) const
{
    // Null or invalid images, and images not made by this cache, give an empty path.
    if (!image || !image->IsValid())
        return std::string();
    auto it = imagePaths_.find(image);
    return it != imagePaths_.end() ? it->second : std::string();
}

} // namespace wui
