#pragma once

#include <AL/al.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioEngine.h"

namespace engine {

// One playing sound. It either feeds an OpenAL source from its decoder
// (refilled by the engine's streaming thread) or, without a device, only
// keeps a clock that update() advances. Members other than stream() are
// called on the main thread.
class AudioPlayer {
public:
    struct Settings {
        bool loop = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        std::string profile;
    };

    AudioPlayer(int id, std::string filePath, std::shared_ptr<const AudioCache> cache,
                const Settings& settings);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts on an OpenAL source; false (nothing started) when no source or
    // buffer can be had, and the caller plays on the clock instead.
    bool startOnDevice(std::unique_ptr<AudioDecoder> decoder, double startTime, bool spatialize);
    void startOnClock(double startTime);

    // Clock players: moves the clock by dt scaled by the pitch.
    void advance(float dt);
    // Streaming thread (and start): refills the source's queue, restarts it
    // after an underrun and notes the end.
    void stream();
    bool isFinished() const { return _finished.load(); }
    // Releases the OpenAL source; the player is dead afterwards.
    void release();

    int getId() const { return _id; }
    const std::string& getFilePath() const { return _filePath; }
    const AudioCache& getCache() const { return *_cache; }
    const std::string& getProfile() const { return _settings.profile; }
    bool isOnDevice() const { return _source != 0; }

    bool isLoop() const { return _settings.loop; }
    void setLoop(bool loop);
    float getVolume() const { return _settings.volume; }
    void setVolume(float volume);
    bool isPaused() const { return _paused; }
    void pause();
    void resume();
    double getCurrentTime();
    void setCurrentTime(double seconds);
    double getDuration() const { return _cache->getDuration(); }

    const AudioEngine::FinishCallback& getFinishCallback() const { return _finishCallback; }
    void setFinishCallback(AudioEngine::FinishCallback callback) { _finishCallback = std::move(callback); }

private:
    static constexpr int BUFFER_COUNT = 4;

    // A queued buffer: where its frames start in the file and how many.
    struct Chunk {
        ALuint buffer = 0;
        int64_t start = 0;
        int64_t frames = 0;
    };

    // Caller holds _mutex.
    bool queueChunk(ALuint buffer);
    void refill();
    int64_t readLimit() const;
    void applyLoopRegionClock(double before);
    double deviceTime();

    const int _id;
    const std::string _filePath;
    const std::shared_ptr<const AudioCache> _cache;
    Settings _settings;
    AudioEngine::FinishCallback _finishCallback;
    bool _paused = false;
    std::atomic<bool> _finished{false};
    double _clock = 0.0;  // seconds, clock players

    // Device state, guarded by _mutex (the streaming thread uses it).
    std::mutex _mutex;
    ALuint _source = 0;
    std::vector<ALuint> _freeBuffers;
    std::deque<Chunk> _queue;
    std::unique_ptr<AudioDecoder> _decoder;
    std::vector<int16_t> _pcm;
    int64_t _chunkFrames = 0;
    bool _readerEnded = false;
    std::atomic<bool> _loopFlag{false};
    std::atomic<bool> _pausedFlag{false};
};

}  // namespace engine
