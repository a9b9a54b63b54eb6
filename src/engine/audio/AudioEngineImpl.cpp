/*
 * Runs sounds on an OpenAL device or on a clock, behind one set of calls. A play finds or loads
 * the file's cache entry, starts a player on the device or the clock and files it under a fresh
 * id; update() then takes in finished loads, advances the players, removes those that ended and
 * calls their callbacks. Players, cache and pending callbacks belong to the main thread and carry
 * no lock. The loader thread meets it at the job and result queues under _loadMutex, the streaming
 * thread at _streaming under _streamMutex.
 */
#include "engine/audio/AudioEngineImpl.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

// OpenAL Soft's null backend opens like a device but plays nothing; the
// engine treats it as no device unless asked to use it.
bool isNullBackend(ALCdevice* device) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (drivers && std::strcmp(drivers, "null") == 0) return true;
    const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    if (name && std::strcmp(name, "No Output") == 0) return true;
    const char* fallback = alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER);
    return fallback && std::strcmp(fallback, "No Output") == 0;
}

float sane(float value, float low, float high, float fallback) {
    // Tested before the clamp because a NaN compares false with both bounds and would pass through
    // it. A pitch of 9 becomes 4, a NaN pitch 1.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

}  // namespace

AudioEngineImpl::AudioEngineImpl(AudioEngine::OutputMode mode, double streamingThreshold)
    : _streamingThreshold(streamingThreshold) {
    openDevice(mode);
}

AudioEngineImpl::~AudioEngineImpl() {
    shutdown();
}

void AudioEngineImpl::openDevice(AudioEngine::OutputMode mode) {
    if (mode == AudioEngine::OutputMode::Clock) {
        Log::info("audio: running without a device; sounds are timed but not heard");
        return;
    }
    _device = alcOpenDevice(nullptr);
    if (!_device) {
        Log::info("audio: no sound device; sounds are timed but not heard");
        return;
    }
    if (mode == AudioEngine::OutputMode::Auto && isNullBackend(_device)) {
        Log::info("audio: the sound device has no output; sounds are timed but not heard");
        alcCloseDevice(_device);
        _device = nullptr;
        return;
    }
    _context = alcCreateContext(_device, nullptr);
    if (!_context || !alcMakeContextCurrent(_context)) {
        Log::warning("audio: cannot start OpenAL on \"%s\"; sounds are timed but not heard",
                     alcGetString(_device, ALC_DEVICE_SPECIFIER));
        if (_context) alcDestroyContext(_context);
        _context = nullptr;
        alcCloseDevice(_device);
        _device = nullptr;
        return;
    }
    // Volume is set per sound; position only pans, never attenuates.
    alDistanceModel(AL_NONE);
    // Extensions are looked up on the current context, so this has to follow
    // alcMakeContextCurrent.
    _spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    Log::info("audio: playing on \"%s\"", alcGetString(_device, ALC_DEVICE_SPECIFIER));
    // Started last, once the context is current for the whole process, since stream() makes OpenAL
    // calls from this thread.
    _streamer = std::thread([this] { streamerMain(); });
}

void AudioEngineImpl::closeDevice() {
    if (_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        _context = nullptr;
    }
    if (_device) {
        alcCloseDevice(_device);
        _device = nullptr;
    }
}

void AudioEngineImpl::shutdown() {
    // The destructor comes here again after an explicit shutdown; the flag also turns play2d,
    // preload and update into no-ops.
    if (_shutDown) return;
    _shutDown = true;
    {
        // Setting the flag under the mutex keeps the loader from missing it between testing its
        // wait condition and going to sleep.
        std::lock_guard lock(_loadMutex);
        _loadQuit = true;
    }
    _loadCv.notify_all();
    if (_loader.joinable()) _loader.join();
    {
        std::lock_guard lock(_streamMutex);
        _streamQuit = true;
    }
    _streamCv.notify_all();
    if (_streamer.joinable()) _streamer.join();
    // Both threads have ended, so nothing else uses the players. Their sources and buffers go
    // while the context still exists.
    for (auto& [id, player] : _players) player->release();
    _players.clear();
    _streaming.clear();
    _cache.clear();
    _loading.clear();
    closeDevice();
}

std::string AudioEngineImpl::cacheKey(const std::string& filePath) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(filePath);
    // Different spellings that resolve to one full path share an entry; a name that does not
    // resolve is its own key.
    return full.empty() ? filePath : full;
}

int AudioEngineImpl::allocateId() {
    for (;;) {
        const int id = _nextId;
        // Wraps from INT_MAX to 0, so an id is never negative and cannot equal INVALID_AUDIO_ID;
        // the check below skips ids of sounds still alive.
        _nextId = _nextId == INT_MAX ? 0 : _nextId + 1;
        if (!_players.count(id)) return id;
    }
}

bool AudioEngineImpl::admitProfile(const AudioProfile& profile) {
    if (profile.maxInstances > 0) {
        // Counts paused players too, and ended ones until update() removes them. With maxInstances
        // 3, a fourth play is refused while three are held.
        const auto count = std::count_if(_players.begin(), _players.end(), [&](const auto& entry) {
            return entry.second->getProfile() == profile.name;
        });
        if (size_t(count) >= profile.maxInstances) return false;
    }
    if (profile.minDelay > 0.0) {
        const auto it = _profileLastStart.find(profile.name);
        // _clockSeconds moves in update() alone: after a start at 2.0 s with minDelay 0.5, a play
        // at 2.3 is refused and one at 2.5 admitted. Two plays between the same updates are 0 s
        // apart.
        if (it != _profileLastStart.end() && _clockSeconds - it->second < profile.minDelay) return false;
    }
    return true;
}

int AudioEngineImpl::play2d(const std::string& filePath, bool loop, float volume, float pitch, float pan,
                            float startTime, const AudioProfile* profile) {
    if (_shutDown) return AudioEngine::INVALID_AUDIO_ID;
    if (filePath.empty()) {
        Log::warning("audio: play without a file name");
        return AudioEngine::INVALID_AUDIO_ID;
    }
    if (profile && !admitProfile(*profile)) return AudioEngine::INVALID_AUDIO_ID;

    const std::string key = cacheKey(filePath);
    std::shared_ptr<AudioCache> cache;
    if (const auto it = _cache.find(key); it != _cache.end()) cache = it->second;
    if (!cache) {
        // Opening the file here keeps a missing or broken one from getting an
        // id. Its bytes serve the plays until a short sound has been decoded
        // in the background; the decoded one then replaces it in the cache.
        cache = AudioCache::load(filePath, false, 0.0);
        if (!cache) return AudioEngine::INVALID_AUDIO_ID;
        _cache[key] = cache;
        const double duration = cache->getDuration();
        // An unknown (negative) duration stays undecoded, and a key already in _loading is not
        // queued twice.
        if (isUsingDevice() && duration >= 0.0 && duration <= _streamingThreshold && !_loading.count(key)) {
            _loading[key];
            startLoad(key, filePath);
        }
    }

    AudioPlayer::Settings settings;
    settings.loop = loop;
    settings.volume = sane(volume, 0.0f, 1.0f, 1.0f);
    settings.pitch = sane(pitch, 0.25f, 4.0f, 1.0f);
    settings.pan = sane(pan, -1.0f, 1.0f, 0.0f);
    if (profile) settings.profile = profile->name;

    double start = std::isfinite(startTime) && startTime > 0.0f ? startTime : 0.0;
    const double duration = cache->getDuration();
    if (duration >= 0.0 && start > duration) {
        Log::warning("audio: start time %.3f s of \"%s\" lies past its end (%.3f s)", start, filePath.c_str(),
                     duration);
        start = duration;
    }

    const int id = allocateId();
    auto player = std::make_shared<AudioPlayer>(id, filePath, cache, settings);
    bool onDevice = false;
    if (isUsingDevice()) {
        onDevice = player->startOnDevice(cache->createDecoder(), start, _spatialize);
        if (!onDevice && !_warnedNoSource) {
            Log::warning("audio: no free OpenAL source for \"%s\"; it plays silently", filePath.c_str());
            _warnedNoSource = true;
        }
    }
    if (onDevice) {
        std::lock_guard lock(_streamMutex);
        _streaming.push_back(player);
    } else {
        // Reached without a device and also when the device start failed, so the sound still gets
        // an id and a running time.
        player->startOnClock(start);
    }
    _players[id] = std::move(player);
    // Stamped after a successful start, so refused plays do not extend the delay.
    if (profile) _profileLastStart[profile->name] = _clockSeconds;
    return id;
}

AudioPlayer* AudioEngineImpl::find(int audioID) const {
    const auto it = _players.find(audioID);
    return it == _players.end() ? nullptr : it->second.get();
}

std::vector<int> AudioEngineImpl::getIds() const {
    std::vector<int> ids;
    ids.reserve(_players.size());
    for (const auto& entry : _players) ids.push_back(entry.first);
    return ids;
}

void AudioEngineImpl::removePlayer(int audioID) {
    const auto it = _players.find(audioID);
    if (it == _players.end()) return;
    std::shared_ptr<AudioPlayer> player = std::move(it->second);
    _players.erase(it);
    if (player->isOnDevice()) {
        std::lock_guard lock(_streamMutex);
        std::erase(_streaming, player);
    }
    // The streaming thread may hold its own copy for the current pass; release() waits on the
    // player's mutex, and a later stream() finds no source and returns.
    player->release();
}

void AudioEngineImpl::stop(int audioID) {
    removePlayer(audioID);
}

void AudioEngineImpl::stopAll() {
    for (int id : getIds()) removePlayer(id);
}

bool AudioEngineImpl::setCurrentTime(int audioID, float sec) {
    AudioPlayer* player = find(audioID);
    if (!player) return false;
    double target = std::isfinite(sec) ? sec : 0.0;
    const double duration = player->getDuration();
    if (target < 0.0 || (duration >= 0.0 && target > duration)) {
        // With a 10 s sound, 12 becomes 10 and -3 becomes 0. An unknown duration leaves the upper
        // end open.
        const double clamped = std::clamp(target, 0.0, duration >= 0.0 ? duration : std::max(target, 0.0));
        Log::warning("audio: time %.3f s is outside \"%s\" (0 .. %.3f s); using %.3f s", target,
                     player->getFilePath().c_str(), duration, clamped);
        target = clamped;
    }
    player->setCurrentTime(target);
    return true;
}

void AudioEngineImpl::update(float dt) {
    if (_shutDown) return;
    if (std::isfinite(dt) && dt > 0.0f) _clockSeconds += dt;
    // Preload callbacks run inside this call and may end the engine; the loop below then finds no
    // players.
    finishLoads();
    std::vector<std::shared_ptr<AudioPlayer>> finished;
    for (auto& [id, player] : _players) {
        player->advance(std::isfinite(dt) ? dt : 0.0f);
        if (player->isFinished()) finished.push_back(player);
    }
    // Removal precedes the callbacks, so a callback sees its own sound already gone from the
    // count; the shared pointers in finished keep path and callback valid.
    for (const auto& player : finished) removePlayer(player->getId());
    // Callbacks run last: they may play, stop or even end the engine.
    for (const auto& player : finished) {
        if (_shutDown) break;
        if (const auto& callback = player->getFinishCallback())
            callback(player->getId(), player->getFilePath());
    }
}

bool AudioEngineImpl::getLoopInfo(const std::string& filePath, AudioFormat& format) {
    if (const auto it = _cache.find(cacheKey(filePath)); it != _cache.end()) {
        format = it->second->getFormat();
        return true;
    }
    const auto probe = AudioCache::load(filePath, false, 0.0);
    if (!probe) return false;
    format = probe->getFormat();
    return true;
}

void AudioEngineImpl::preload(const std::string& filePath, AudioEngine::PreloadCallback callback) {
    if (_shutDown) return;
    const std::string key = cacheKey(filePath);
    if (_cache.count(key)) {
        if (callback) callback(true);
        return;
    }
    if (const auto it = _loading.find(key); it != _loading.end()) {
        if (callback) it->second.push_back(std::move(callback));
        return;
    }
    auto& waiting = _loading[key];
    if (callback) waiting.push_back(std::move(callback));
    startLoad(key, filePath);
}

void AudioEngineImpl::startLoad(const std::string& key, const std::string& filePath) {
    {
        std::lock_guard lock(_loadMutex);
        _loadJobs.push_back({key, filePath, isUsingDevice(), _streamingThreshold});
        if (!_loader.joinable()) _loader = std::thread([this] { loaderMain(); });
    }
    _loadCv.notify_one();
}

void AudioEngineImpl::loaderMain() {
    for (;;) {
        LoadJob job;
        {
            std::unique_lock lock(_loadMutex);
            _loadCv.wait(lock, [this] { return _loadQuit || !_loadJobs.empty(); });
            if (_loadQuit) return;
            job = std::move(_loadJobs.front());
            _loadJobs.pop_front();
        }
        // Runs unlocked, so a long decode does not hold up startLoad() or finishLoads() on the
        // main thread.
        auto cache = AudioCache::load(job.path, job.decode, job.threshold);
        std::lock_guard lock(_loadMutex);
        _loadResults.push_back({std::move(job.key), std::move(job.path), std::move(cache)});
    }
}

void AudioEngineImpl::finishLoads() {
    std::vector<LoadResult> results;
    {
        std::lock_guard lock(_loadMutex);
        // Taken out in one swap so callbacks run without _loadMutex; one that calls preload()
        // would otherwise lock it a second time and deadlock.
        results.swap(_loadResults);
    }
    for (auto& result : results) {
        std::vector<AudioEngine::PreloadCallback> callbacks;
        if (const auto it = _loading.find(result.key); it != _loading.end()) {
            callbacks = std::move(it->second);
            // Erased before the callbacks run: one that preloads the same file after a failure
            // then starts a new load rather than joining this finished one.
            _loading.erase(it);
        }
        const bool ok = result.cache != nullptr;
        // Sounds already playing keep the replaced entry through their own pointer.
        if (ok) _cache[result.key] = std::move(result.cache);
        for (const auto& callback : callbacks) {
            if (_shutDown) return;
            callback(ok);
        }
    }
}

void AudioEngineImpl::streamerMain() {
    using namespace std::chrono_literals;
    for (;;) {
        std::vector<std::shared_ptr<AudioPlayer>> players;
        {
            std::unique_lock lock(_streamMutex);
            // True means quit; a timeout after 10 ms is the normal path to the next refill pass.
            if (_streamCv.wait_for(lock, 10ms, [this] { return _streamQuit; })) return;
            // The copy keeps the players alive for the pass and lets the main thread add or remove
            // sounds while chunks are decoded.
            players = _streaming;
        }
        for (const auto& player : players) player->stream();
    }
}

void AudioEngineImpl::uncache(const std::string& filePath) {
    const std::string key = cacheKey(filePath);
    for (int id : getIds()) {
        // Players store the path as it was given, so it is resolved again to catch other spellings
        // of the same file.
        if (cacheKey(find(id)->getFilePath()) == key) removePlayer(id);
    }
    _cache.erase(key);
}

void AudioEngineImpl::uncacheAll() {
    stopAll();
    _cache.clear();
}

}  // namespace engine
