/*
 * Loads pictures into textures and keeps one texture per key, either at once or through a loader
 * thread. For an asynchronous load the main thread files the callback under its key, queues a
 * request and polls from the scheduler; the loader only decodes the file, and completeAsync makes
 * the texture back on the main thread. The two threads share the request and result queues and the
 * quit flag under the mutex, while _textures and the callbacks belong to the main thread and take
 * no lock. Polling stops once no callbacks wait.
 */
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}

}  // namespace

// Requests go to the loader thread and decoded images come back through
// queues under one mutex. An image changes hands only inside the lock and the
// loader never touches it afterwards, so its (single-threaded) reference
// count is never shared.
struct TextureCache::AsyncState {
    struct Request {
        std::string key;
        std::string path;
    };
    struct Result {
        std::string key;
        std::string path;
        RefPtr<Image> image;  // null when the file could not be loaded
    };
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> requests;
    std::deque<Result> results;
    bool quit = false;
    // Callbacks by key, in request order (main thread only).
    std::unordered_map<std::string, std::vector<AsyncCallback>> callbacks;
};

constexpr const char* kPollKey = "TextureCache.async";

TextureCache* TextureCache::getInstance() {
    auto& cache = instance();
    if (!cache) cache.reset(new TextureCache());
    return cache.get();
}

void TextureCache::destroyInstance() {
    instance().reset();
}

TextureCache::TextureCache() : _async(std::make_unique<AsyncState>()) {}

TextureCache::~TextureCache() {
    {
        // Set under the lock so the loader cannot miss it between testing its condition and going
        // to sleep. Requests still queued are dropped; a decode already running is waited for by
        // the join.
        std::lock_guard<std::mutex> lock(_async->mutex);
        _async->quit = true;
    }
    _async->wake.notify_all();
    if (_loader.joinable()) _loader.join();
    stopPolling();
}

void TextureCache::ensurePolling() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The director may have been given another scheduler, or the callback may have been
    // unscheduled, so both are checked before polling counts as running.
    if (_pollingScheduler.get() == scheduler && scheduler->isScheduled(kPollKey, this)) return;
    stopPolling();
    _pollingScheduler = scheduler;
    scheduler->schedule([this](float) { processAsyncResults(); }, this, 0.0f, false, kPollKey);
}

void TextureCache::stopPolling() {
    if (_pollingScheduler) _pollingScheduler->unschedule(kPollKey, this);
    _pollingScheduler = nullptr;
}

std::string TextureCache::keyFor(const std::string& path) const {
    // An absolute path is its own key whether its file exists or not, so it
    // needs no look at the disk: an image font's label asks for its picture
    // with every letter it shows.
    if (FileUtils::isAbsolutePath(path)) return path;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A file that is not found goes by the path as asked, so repeated requests for it still share
    // one key.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string key = keyFor(path);
    auto it = _textures.find(key);
    // The cache holds the reference; a caller that keeps the texture past its removal must retain
    // it.
    if (it != _textures.end()) return it->second.get();
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageFile(path)) return nullptr;  // logged by the image
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image.get());
    if (!texture) return nullptr;
    texture->setPath(path);
    return _textures.emplace(key, std::move(texture)).first->second.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    texture->setPath(key);
    return _textures.emplace(key, std::move(texture)).first->second.get();
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback) {
    if (path.empty()) {
        if (callback) callback(nullptr);
        return;
    }
    const std::string key = keyFor(path);
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        if (callback) callback(it->second.get());
        return;
    }
    // A non-empty list marks a load in progress, so further requests for the key only add their
    // callback and the file is decoded once. An empty callback becomes one that does nothing,
    // which keeps the list non-empty and every entry callable.
    auto& pending = _async->callbacks[key];
    const bool alreadyLoading = !pending.empty();
    pending.push_back(callback ? std::move(callback) : AsyncCallback([](Texture2D*) {}));
    if (alreadyLoading) return;
    {
        std::lock_guard<std::mutex> lock(_async->mutex);
        _async->requests.push_back({key, path});
    }
    // The thread starts with the first request. That request is already queued, so the loader
    // finds it even if it was not yet waiting when notified.
    if (!_loader.joinable()) _loader = std::thread([this] { loaderLoop(); });
    _async->wake.notify_one();
    ensurePolling();
}

void TextureCache::loaderLoop() {
    AsyncState& state = *_async;
    for (;;) {
        AsyncState::Request request;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.wake.wait(lock, [&] { return state.quit || !state.requests.empty(); });
            if (state.quit) return;
            request = std::move(state.requests.front());
            state.requests.pop_front();
        }
        RefPtr<Image> image = Image::create();
        if (!image->initWithImageFile(request.path)) image = nullptr;
        std::lock_guard<std::mutex> lock(state.mutex);
        state.results.push_back({std::move(request.key), std::move(request.path), std::move(image)});
    }
}

size_t TextureCache::processAsyncResults() {
    std::deque<AsyncState::Result> results;
    {
        std::lock_guard<std::mutex> lock(_async->mutex);
        // Taking the whole queue keeps the lock short and lets callbacks run outside it: one that
        // calls addImageAsync may lock the same mutex, which would otherwise deadlock.
        results.swap(_async->results);
    }
    for (auto& result : results) completeAsync(result.key, result.path, std::move(result.image));
    if (_async->callbacks.empty()) stopPolling();
    return results.size();
}

// Counts keys, not callbacks: three requests for one file are one pending load.
size_t TextureCache::getPendingAsyncCount() const {
    return _async->callbacks.size();
}

void TextureCache::completeAsync(const std::string& key, const std::string& path, RefPtr<Image> image) {
    Texture2D* texture = nullptr;
    auto it = _textures.find(key);
    // The key may have been filled by addImage while the file was decoding; that texture wins and
    // the decoded image is dropped.
    if (it != _textures.end()) {
        texture = it->second.get();
    } else if (image) {
        RefPtr<Texture2D> made = Texture2D::createWithImage(image.get());
        if (made) {
            made->setPath(path);
            texture = _textures.emplace(key, std::move(made)).first->second.get();
        }
    }
    auto pending = _async->callbacks.find(key);
    if (pending == _async->callbacks.end()) return;
    // Moved out and erased before the calls, so a callback may ask for the same key again: after a
    // failure that starts a new load instead of joining the finished one.
    std::vector<AsyncCallback> callbacks = std::move(pending->second);
    _async->callbacks.erase(pending);
    for (auto& callback : callbacks) callback(texture);
}

void TextureCache::unbindImageAsync(const std::string& path) {
    auto it = _async->callbacks.find(keyFor(path));
    if (it == _async->callbacks.end()) return;
    // Keep the entry (the load is still running) with callbacks that do nothing.
    for (auto& callback : it->second) callback = [](Texture2D*) {};
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [key, callbacks] : _async->callbacks)
        for (auto& callback : callbacks) callback = [](Texture2D*) {};
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    // The key as given comes first, for images added under a name of their own; only then is it
    // resolved as a file path.
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key) == 0) _textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
