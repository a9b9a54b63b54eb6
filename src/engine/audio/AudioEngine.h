#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioProfile.h"

namespace engine {

class AudioEngineImpl;

// The engine's sound player: OpenAL Soft output, Ogg Vorbis / WAV / MP3
// decoding from bytes read through FileUtils. Sounds are addressed by the id
// play2d returns. All members are called on the main thread; finish and
// preload callbacks are delivered there too, from update().
//
// The engine's per-frame update is scheduled on the Director's scheduler at
// the audio priority (UPDATE_PRIORITY) when the engine starts or plays;
// without the Director's loop (tests, tools) call update() each frame.
//
// Without a usable sound device (none opens, or OpenAL's null backend) the
// engine runs on a clock advanced by update(): ids, times, loops and finish
// callbacks behave the same and nothing is heard.
class AudioEngine {
public:
    enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };
    // Auto: the device when a real one opens, else the clock. Device: any
    // device OpenAL opens, the null backend included (tests of the OpenAL
    // path). Clock: never open a device.
    enum class OutputMode { Auto, Device, Clock };

    static constexpr int INVALID_AUDIO_ID = -1;
    // Per-frame priority of the update: after input (0), game manager (1),
    // game scene (2) and menu (3).
    static constexpr int UPDATE_PRIORITY = 4;
    static constexpr float TIME_UNKNOWN = -1.0f;
    // getLoopInfo's loop start and length when a sound has no loop points.
    static constexpr unsigned int NO_LOOP = 0xFFFFFFFFu;

    using FinishCallback = std::function<void(int audioID, const std::string& filePath)>;
    using PreloadCallback = std::function<void(bool isSuccess)>;

    AudioEngine() = delete;

    // Starts the engine if it is not running; every member does this on use.
    // True once the engine runs, with or without a device.
    static bool lazyInit();
    // Stops every sound, drops the cache and shuts the engine down.
    static void end();
    // True while the engine runs (lazyInit has succeeded and end not run).
    static bool isAudioEngineImpl();
    // True when sounds go to a device; false on the clock.
    static bool isUsingDevice();
    // Takes effect at the next start (after end()).
    static void setOutputMode(OutputMode mode);
    // Sounds that decode to at most this many seconds are decoded once and
    // shared; longer ones stream. Default 10 s.
    static void setStreamingThreshold(float seconds);

    // Per-frame step: advances the clock of sounds without a device and
    // delivers finish and preload callbacks (device sources are refilled by
    // the streaming thread, not here).
    static void update(float dt);

    // Plays a sound. Volume 0..1; pitch 0.25..4 (1 normal); x of the
    // position -1 (left) .. 1 (right) pans, y and z are unused in 2D;
    // startTime in seconds (negative: from the start). Returns the id, or
    // INVALID_AUDIO_ID with a log line when the file is missing or broken.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f, float pitch = 1.0f,
                      float x = 0.0f, float y = 0.0f, float z = 0.0f, float startTime = 0.0f,
                      const AudioProfile* profile = nullptr);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    // Stopping delivers no finish callback.
    static void stop(int audioID);
    static void stopAll();
    // Seconds; a time outside the sound is clamped to it with a log line.
    static bool setCurrentTime(int audioID, float sec);
    // TIME_UNKNOWN for an unknown id.
    static float getCurrentTime(int audioID);
    static float getDuration(int audioID);
    static AudioState getState(int audioID);
    static int getPlayingAudioCount();
    static void setFinishCallback(int audioID, const FinishCallback& callback);

    // Loop points of a playing sound or of a file: total frames, sample rate,
    // loop start and loop length in frames. Start and length are NO_LOOP
    // when the sound has none. False (all outputs "none") when unknown.
    static bool getLoopInfo(int audioID, unsigned int& totalFrames, unsigned int& sampleRate,
                            unsigned int& loopStart, unsigned int& loopLength);
    static bool getLoopInfo(const std::string& filePath, unsigned int& totalFrames, unsigned int& sampleRate,
                            unsigned int& loopStart, unsigned int& loopLength);

    // Loads a file in the background; the callback runs on the main thread
    // (at once when the file is already loaded).
    static void preload(const std::string& filePath, const PreloadCallback& callback = nullptr);
    // Stops the file's sounds (no finish callbacks) and forgets its data.
    static void uncache(const std::string& filePath);
    static void uncacheAll();

private:
    static std::shared_ptr<AudioEngineImpl> instance(bool create = true);
    // Puts update() on the current Director's scheduler (again after the
    // Director was replaced).
    static void scheduleUpdate();
};

}  // namespace engine
