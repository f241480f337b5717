#pragma once
#include "clan/Image.h"
#include "clan/PixelBuffer.h"
#include "clan/ResourceManager.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"
#include "clan/XMLResourceDocument.h"
#include "net/LockedQueue.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace clan {
class Canvas;
}

// The process-wide cache of the images, textures and sprites named in
// "resources.xml". Two worker threads decode image and texture files while
// the UI thread turns the pixels into drawable objects, one per step, and
// reports progress. A name that is not in the list yields an empty object.
class ResManager2 {
public:
    using ProgressCallback = std::function<void(float)>;

    static ResManager2* Instance();
    static void Release();

    ResManager2();
    virtual ~ResManager2();
    ResManager2(const ResManager2&) = delete;
    ResManager2& operator=(const ResManager2&) = delete;

    // Reads the resource list and creates an entry per image, texture and
    // sprite. A missing or broken list is logged and leaves nothing to load.
    bool Load(const std::string& path);
    // Adds the names of a further list (only once a canvas is set); its
    // images load on demand and its textures stay empty. Safe while the
    // decoders of the main list run.
    void AddResourceFile(const std::string& path);

    // Queues the picture files of further lists (images, sprites, textures)
    // for the two decoders, after this list's own: whoever loads such a file
    // then takes its pixels (clan::DecodedFiles). UI thread. Called after the
    // decoders started, it needs WillDecodeAhead before they start, so that
    // they wait for the files instead of ending.
    void WillDecodeAhead();
    void DecodeAhead(const std::vector<std::string>& lists);

    // The canvas (of the main window's view) on which objects are created.
    void SetCanvas(clan::Canvas* canvas) { canvas_ = canvas; }
    clan::Canvas* GetCanvas() const { return canvas_; }

    clan::Image GetImage(const std::string& name, bool loadOnDemand = false);
    clan::Texture2D GetTexture(const std::string& name);
    // Each call gives the caller its own copy.
    clan::Sprite GetSprite(const std::string& name);
    clan::Image LoadImageFile(const std::string& path);

    // Thread bodies.
    void DecodeImages();
    void DecodeTextures();
    // UI thread: creates at most one decoded object; true once all is done.
    bool PreloadStep();
    // UI thread: sleeps until a decoder has something or `ms` passed, so the
    // preload loop does not take a core from the decoders.
    void WaitForDecoded(int ms);

    ProgressCallback& FuncProgress() { return progress_; }
    clan::ResourceManager& GetResources() { return resources_; }

    int GetTotal() const { return total_; }
    int GetCount() const { return count_; }
    bool IsImageDecoded(const std::string& name) const;

private:
    struct Entry {
        std::atomic<bool> decoded{false};
        bool created = false;
        clan::PixelBuffer pixels;
    };
    struct ImageEntry : Entry {
        clan::Image object;
    };
    struct TextureEntry : Entry {
        clan::Texture2D object;
    };
    struct SpriteEntry {
        bool created = false;
        clan::Sprite object;
    };

    struct Job {
        std::string name;
        Entry* entry;
    };

    void AddNames(const clan::XMLResourceDocument& doc);
    // A further list, read once for DecodeAhead and AddResourceFile.
    clan::XMLResourceDocument ReadList(const std::string& path);
    void Decode(const std::vector<Job>& jobs, bool images);
    void Notify();

    clan::ResourceManager resources_;
    clan::Canvas* canvas_ = nullptr;
    clan::XMLResourceDocument document_;
    std::map<std::string, clan::XMLResourceDocument> lists_;
    std::vector<Job> imageJobs_;
    std::vector<Job> textureJobs_;
    std::map<std::string, ImageEntry> images_;
    std::map<std::string, TextureEntry> textures_;
    std::map<std::string, SpriteEntry> sprites_;
    LockedQueue<std::string> decodedImages_;
    LockedQueue<std::string> decodedTextures_;
    int total_ = 0;
    int count_ = 0;
    std::atomic<bool> imagesDone_{false};
    std::atomic<bool> texturesDone_{false};
    ProgressCallback progress_;

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    unsigned wakeCount_ = 0;
};
