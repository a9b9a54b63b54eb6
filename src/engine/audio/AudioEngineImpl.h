#pragma once

#include <AL/alc.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioPlayer.h"

namespace engine {

// The running audio engine behind AudioEngine's static members: the OpenAL
// device (if any), the players by id, the file cache, a loader thread for
// preloads and a streaming thread that keeps device sources fed.
class AudioEngineImpl {
public:
    AudioEngineImpl(AudioEngine::OutputMode mode, double streamingThreshold);
    ~AudioEngineImpl();
    // Stops every sound and both threads and closes the device; the engine
    // does nothing afterwards. Safe to call twice.
    void shutdown();
    AudioEngineImpl(const AudioEngineImpl&) = delete;
    AudioEngineImpl& operator=(const AudioEngineImpl&) = delete;

    bool isUsingDevice() const { return _context != nullptr; }
    void setStreamingThreshold(double seconds) { _streamingThreshold = seconds; }

    void update(float dt);
    int play2d(const std::string& filePath, bool loop, float volume, float pitch, float pan, float startTime,
               const AudioProfile* profile);
    AudioPlayer* find(int audioID) const;
    void stop(int audioID);
    void stopAll();
    bool setCurrentTime(int audioID, float sec);
    int getPlayingAudioCount() const { return int(_players.size()); }
    std::vector<int> getIds() const;

    bool getLoopInfo(const std::string& filePath, AudioFormat& format);
    void preload(const std::string& filePath, AudioEngine::PreloadCallback callback);
    void uncache(const std::string& filePath);
    void uncacheAll();

private:
    struct LoadJob {
        std::string key;
        std::string path;
        bool decode = false;
        double threshold = 0.0;
    };
    struct LoadResult {
        std::string key;
        std::string path;
        std::shared_ptr<AudioCache> cache;
    };

    void openDevice(AudioEngine::OutputMode mode);
    void closeDevice();
    std::string cacheKey(const std::string& filePath) const;
    bool admitProfile(const AudioProfile& profile);
    void startLoad(const std::string& key, const std::string& filePath);
    void loaderMain();
    void streamerMain();
    void finishLoads();
    void removePlayer(int audioID);
    int allocateId();

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _spatialize = false;
    double _streamingThreshold;

    std::map<int, std::shared_ptr<AudioPlayer>> _players;
    int _nextId = 0;
    std::unordered_map<std::string, std::shared_ptr<AudioCache>> _cache;
    std::unordered_map<std::string, std::vector<AudioEngine::PreloadCallback>> _loading;
    std::unordered_map<std::string, double> _profileLastStart;
    double _clockSeconds = 0.0;
    bool _shutDown = false;
    bool _warnedNoSource = false;

    // Loader thread: jobs in, results out (handed over in update()).
    std::mutex _loadMutex;
    std::condition_variable _loadCv;
    std::deque<LoadJob> _loadJobs;
    std::vector<LoadResult> _loadResults;
    bool _loadQuit = false;
    std::thread _loader;

    // Streaming thread: the device players it refills.
    std::mutex _streamMutex;
    std::condition_variable _streamCv;
    std::vector<std::shared_ptr<AudioPlayer>> _streaming;
    bool _streamQuit = false;
    std::thread _streamer;
};

}  // namespace engine
