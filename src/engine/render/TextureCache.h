#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

// Textures by key. A file's key is its full path; Texture2D::getPath keeps
// the path in the form it was asked for. A file that is missing or not a
// readable image gives null and a log line.
class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    // Waits for the loader thread and drops every texture.
    static void destroyInstance();

    ~TextureCache();

    Texture2D* addImage(const std::string& path);
    // Adds (or returns the texture already under) the key.
    Texture2D* addImage(Image* image, const std::string& key);
    // Decodes the file on the loader thread; the callback runs on the main
    // thread (a per-frame callback on the director's scheduler collects the
    // results) with the texture, or with null when the file cannot be
    // loaded. A cached file calls back at once.
    void addImageAsync(const std::string& path, AsyncCallback callback);
    // Forgets the callbacks of pending loads (of one path / of all).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();

    // By full path (or by the key as given).
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return _textures.size(); }

    // Hands finished loads to their callbacks (main thread; the scheduled
    // callback calls it once a frame). Returns the number completed.
    size_t processAsyncResults();
    // Loads still running or waiting for processAsyncResults.
    size_t getPendingAsyncCount() const;

private:
    struct AsyncState;
    TextureCache();
    std::string keyFor(const std::string& path) const;
    void loaderLoop();
    void completeAsync(const std::string& key, const std::string& path, RefPtr<Image> image);
    void ensurePolling();
    void stopPolling();

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;

    // Loader thread.
    std::unique_ptr<AsyncState> _async;
    std::thread _loader;
    RefPtr<Scheduler> _pollingScheduler;
};

}  // namespace engine
