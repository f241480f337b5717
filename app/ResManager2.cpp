/*
 * Load reads the main list, makes an entry per name and fixed job lists. DecodeImages and
 * DecodeTextures, on two threads, fill each entry's pixels and push its name onto a locked queue.
 * PreloadStep on the UI thread pops one name per call and turns it into an object through GetImage
 * or GetTexture. Further lists come in through AddResourceFile, and their files through
 * WillDecodeAhead and DecodeAhead. The decoders drain those after their own jobs. wakeCount_ under
 * wakeMutex_ lets WaitForDecoded sleep until the next Notify. Load must come before the decoders
 * start, and objects are only made once a canvas is set.
 */
#include "app/ResManager2.h"

#include "base/DebugLog.h"
#include "clan/DecodedFiles.h"
#include "clan/Exception.h"

#include <SDL.h>

#include <chrono>

namespace {

// Made by the first Instance call and deleted by Release; a later Instance call makes a fresh one.
ResManager2* g_instance = nullptr;

const char* const kTypeImage = "image";
const char* const kTypeTexture = "texture";
const char* const kTypeSprite = "sprite";

} // namespace

ResManager2* ResManager2::Instance()
{
    if (!g_instance)
        g_instance = new ResManager2;
    return g_instance;
}

void ResManager2::Release()
{
    delete g_instance;
    g_instance = nullptr;
}

ResManager2::ResManager2() = default;
ResManager2::~ResManager2() = default;

// operator[] default-constructs a missing entry and leaves an existing one alone, so a repeated
// name or list changes nothing.
void ResManager2::AddNames(const clan::XMLResourceDocument& doc)
{
    // Map nodes stay put as names are added: the decoders hold pointers to them.
    for (const std::string& n : doc.get_resource_names_of_type(kTypeImage))
        images_[n];
    for (const std::string& n : doc.get_resource_names_of_type(kTypeSprite))
        sprites_[n];
    for (const std::string& n : doc.get_resource_names_of_type(kTypeTexture))
        textures_[n];
}

bool ResManager2::Load(const std::string& path)
{
    try {
        document_ = clan::XMLResourceDocument(path);
    } catch (const clan::Exception& e) {
        DebugLog("resources: " + e.get_message());
        // On failure the counters are zeroed while the entries, resources and job lists stay as
        // they were.
        total_ = count_ = 0;
        return false;
    }
    resources_ = clan::ResourceManager(document_);
    AddNames(document_);
    // The decoders work from this list alone, so that names added later on the
    // UI thread (the further lists) never move anything under them.
    imageJobs_.clear();
    textureJobs_.clear();
    for (const std::string& n : document_.get_resource_names_of_type(kTypeImage))
        imageJobs_.push_back(Job{n, &images_[n]});
    for (const std::string& n : document_.get_resource_names_of_type(kTypeTexture))
        textureJobs_.push_back(Job{n, &textures_[n]});
    // Every image and texture entry in the maps counts, sprites none. For example, 40 images and
    // 10 textures give 50, the denominator of PreloadStep's progress.
    total_ = static_cast<int>(images_.size() + textures_.size());
    count_ = 0;
    return true;
}

// If the constructor throws, nothing is stored, so a broken list is parsed again on its next use.
clan::XMLResourceDocument ResManager2::ReadList(const std::string& path)
{
    auto it = lists_.find(path);
    if (it != lists_.end())
        return it->second;
    clan::XMLResourceDocument doc(path);
    lists_[path] = doc;
    return doc;
}

// Collects resolved file paths. A texture contributes its own "file" attribute; an image or sprite
// contributes each image or image-file child that has one.
void ResManager2::DecodeAhead(const std::vector<std::string>& lists)
{
    std::vector<std::string> files;
    for (const std::string& list : lists) {
        try {
            const clan::XMLResourceDocument doc = ReadList(list);
            for (const std::string& name : doc.get_resource_names()) {
                const clan::XMLResourceNode* node = doc.find_resource(name);
                if (!node || !node->element || (node->type != kTypeImage && node->type != kTypeSprite && node->type != kTypeTexture))
                    continue;
                if (node->type == kTypeTexture) {
                    files.push_back(node->resolve_path(node->element->get_attribute("file")));
                    continue;
                }
                for (const clan::ResourceElement& child : node->element->children)
                    if ((child.tag == "image" || child.tag == "image-file") && child.has_attribute("file"))
                        files.push_back(node->resolve_path(child.get_attribute("file")));
            }
        } catch (const clan::Exception&) {
            // AddResourceFile reports a broken list when it is added.
        }
    }
    clan::DecodedFiles::instance().queue(files);
    // Pairs with the begin() made in WillDecodeAhead.
    clan::DecodedFiles::instance().end();
}

void ResManager2::WillDecodeAhead() { clan::DecodedFiles::instance().begin(); }

void ResManager2::AddResourceFile(const std::string& path)
{
    // Without a canvas the list is not even read.
    if (!canvas_)
        return;
    try {
        clan::XMLResourceDocument doc = ReadList(path);
        AddNames(doc);
        resources_.add_resources(doc);
    } catch (const clan::Exception& e) {
        DebugLog("resources: " + e.get_message());
    }
}

// The count changes under the lock that WaitForDecoded holds from reading it to waiting, so no
// wake-up falls between the two.
void ResManager2::Notify()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        ++wakeCount_;
    }
    wake_.notify_all();
}

void ResManager2::Decode(const std::vector<Job>& jobs, bool images)
{
    // Pieces of one packed page follow each other: the page is decoded once.
    std::map<std::string, clan::PixelBuffer> pages;
    for (const Job& job : jobs) {
        const std::string& name = job.name;
        Entry* entry = job.entry;
        try {
            // Without a document, or for a name the document lacks, the job is skipped and its
            // entry stays undecoded.
            const clan::XMLResourceNode* node = document_.is_null() ? nullptr : document_.find_resource(name);
            if (!node || !node->element)
                continue;
            if (images) {
                if (node->type != kTypeImage)
                    continue;
                // Every piece is decoded before the entry is touched: once the
                // name is queued the entry belongs to the UI thread.
                clan::PixelBuffer last;
                for (const clan::ResourceElement& child : node->element->children) {
                    if (child.tag != "image" && child.tag != "image-file")
                        continue;
                    const std::string path = node->resolve_path(child.get_attribute("file"));
                    // A child with a width is a rectangle of a shared page. Three pieces of one
                    // page file load it once from the pages map and copy three rectangles.
                    const bool piece = child.has_attribute("width");
                    auto page = piece ? pages.find(path) : pages.end();
                    if (piece && page == pages.end())
                        page = pages.emplace(path, clan::PixelBuffer::load(path)).first;
                    clan::PixelBuffer pixels = piece ? page->second : clan::PixelBuffer::load(path);
                    // A piece of a shared page: only its rectangle is the picture.
                    if (!pixels.is_null() && piece)
                        pixels = pixels.copy(clan::Rect(clan::Point(child.get_attribute_int("x"), child.get_attribute_int("y")),
                                                        clan::Size(child.get_attribute_int("width"),
                                                                   child.get_attribute_int("height"))));
                    // With several children, the last one that loads is the one kept.
                    if (!pixels.is_null())
                        last = pixels;
                }
                if (last.is_null())
                    continue;
                entry->pixels = last;
                // Set after the pixels, so a reader that sees decoded as true through the atomic
                // also sees the pixels.
                entry->decoded = true;
                decodedImages_.Push(name);
                Notify();
            } else {
                if (node->type != kTypeTexture)
                    continue;
                clan::PixelBuffer pixels = clan::PixelBuffer::load(node->resolve_path(node->element->get_attribute("file")));
                if (pixels.is_null())
                    continue;
                entry->pixels = pixels;
                entry->decoded = true;
                decodedTextures_.Push(name);
                Notify();
            }
        } catch (const clan::Exception& e) {
            DebugLog("resources: " + e.get_message());
        }
    }
    (images ? imagesDone_ : texturesDone_) = true;
    Notify();
    // Then the further lists' files, until every one is decoded or taken.
    while (clan::DecodedFiles::instance().decode_next()) {
    }
    // Decoders are not SDL threads: release the per-thread state the image
    // loader left behind.
    SDL_TLSCleanup();
}

void ResManager2::DecodeImages() { Decode(imageJobs_, true); }

void ResManager2::DecodeTextures() { Decode(textureJobs_, false); }

bool ResManager2::PreloadStep()
{
    // Done only once both decoders finished and both queues are drained; progress then reads 1.0.
    if (imagesDone_ && texturesDone_ && decodedImages_.Empty() && decodedTextures_.Empty()) {
        if (progress_)
            progress_(1.0f);
        return true;
    }
    std::string name;
    // Images are drained before textures, one object per call.
    if (decodedImages_.TryPop(name))
        GetImage(name, false);
    else if (decodedTextures_.TryPop(name))
        GetTexture(name);
    else
        return false;
    ++count_;
    if (progress_)
        progress_(total_ > 0 ? static_cast<float>(count_) / static_cast<float>(total_) : 1.0f);
    return false;
}

void ResManager2::WaitForDecoded(int ms)
{
    std::unique_lock<std::mutex> lock(wakeMutex_);
    unsigned seen = wakeCount_;
    // Returns at once when there is work or nothing more will come.
    if (!decodedImages_.Empty() || !decodedTextures_.Empty() || (imagesDone_ && texturesDone_))
        return;
    // The predicate ignores spurious wake-ups; the wait ends early only when Notify changed the
    // count.
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return wakeCount_ != seen; });
}

bool ResManager2::IsImageDecoded(const std::string& name) const
{
    auto it = images_.find(name);
    return it != images_.end() && it->second.decoded;
}

// A name missing from the map, or no canvas yet, yields an empty image.
clan::Image ResManager2::GetImage(const std::string& name, bool loadOnDemand)
{
    auto it = images_.find(name);
    if (!canvas_ || it == images_.end())
        return clan::Image();
    ImageEntry& e = it->second;
    // Undecoded with loadOnDemand: the image is loaded synchronously through the resource manager,
    // bypassing the decoders.
    if (!e.decoded) {
        if (!loadOnDemand)
            return clan::Image();
        try {
            e.object = clan::Image::resource(*canvas_, name, resources_);
        } catch (const clan::Exception& ex) {
            DebugLog("resources: " + ex.get_message());
        }
        // Marked even when loading threw, so a failed name then returns an empty image without
        // trying again.
        e.decoded = true;
        e.created = true;
    } else if (!e.created) {
        try {
            e.object = clan::Image(*canvas_, e.pixels);
            e.created = true;
            e.pixels = clan::PixelBuffer(); // the texture keeps its own copy
        } catch (const clan::Exception& ex) {
            DebugLog("resources: " + ex.get_message());
        }
    }
    return e.object;
}

clan::Texture2D ResManager2::GetTexture(const std::string& name)
{
    auto it = textures_.find(name);
    // A texture is only built from decoder pixels; an undecoded one, including any from a further
    // list, is empty.
    if (!canvas_ || it == textures_.end() || !it->second.decoded)
        return clan::Texture2D();
    TextureEntry& e = it->second;
    // A failed creation leaves created false, so the next call retries.
    if (!e.created) {
        try {
            e.object = clan::Texture2D(*canvas_, e.pixels, name);
            e.created = true;
        } catch (const clan::Exception& ex) {
            DebugLog("resources: " + ex.get_message());
        }
    }
    return e.object;
}

clan::Sprite ResManager2::GetSprite(const std::string& name)
{
    auto it = sprites_.find(name);
    if (!canvas_ || it == sprites_.end())
        return clan::Sprite();
    SpriteEntry& e = it->second;
    // Tried once; a failure is remembered as a null sprite and returned as empty from then on.
    if (!e.created) {
        try {
            e.object = clan::Sprite::resource(*canvas_, name, resources_);
        } catch (const clan::Exception& ex) {
            DebugLog("resources: " + ex.get_message());
        }
        e.created = true;
    }
    if (e.object.is_null())
        return clan::Sprite();
    // Each caller gets its own clone, so animation state is not shared between callers.
    return e.object.clone();
}

// Not cached: each call makes a new image from the file.
clan::Image ResManager2::LoadImageFile(const std::string& path)
{
    if (!canvas_)
        return clan::Image();
    try {
        return clan::Image(*canvas_, path);
    } catch (const clan::Exception& e) {
        DebugLog("resources: " + e.get_message());
        return clan::Image();
    }
}
