/*
 * Gives the program a static interface to one shared AudioEngineImpl kept in a function-local
 * slot. Most calls fetch the engine through instance(), which can build it on demand, and then
 * look up a player by its audio ID; an ID without a player gives a default result or no action.
 * scheduleUpdate() ties update() to the Director's current scheduler, which drives the engine.
 * end() empties the slot and shuts the engine down, while the stored settings stay for the next
 * start.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngineImpl.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {

// The one engine instance and the settings for its next start.
struct EngineSlot {
    std::shared_ptr<AudioEngineImpl> impl;
    AudioEngine::OutputMode mode = AudioEngine::OutputMode::Auto;
    double streamingThreshold = 10.0;
    // Remembered so that update() can be taken off this scheduler after the Director has switched
    // to another.
    RefPtr<Scheduler> scheduler;  // the one update() is scheduled on
};

EngineSlot& slot() {
    // Built on first use and never moved, so its address can serve as the key under which update()
    // is scheduled.
    static EngineSlot s;
    return s;
}

// Fills the outputs on failure, so a caller that ignores the result does not read leftover values.
void noLoop(unsigned int& totalFrames, unsigned int& sampleRate, unsigned int& loopStart,
            unsigned int& loopLength) {
    totalFrames = 0;
    sampleRate = 0;
    loopStart = AudioEngine::NO_LOOP;
    loopLength = AudioEngine::NO_LOOP;
}

void loopFromFormat(const AudioFormat& f, unsigned int& totalFrames, unsigned int& sampleRate,
                    unsigned int& loopStart, unsigned int& loopLength) {
    // An unknown length becomes 0. Longer sounds are capped one below the 32-bit maximum:
    // 5,000,000,000 frames give 4,294,967,294.
    totalFrames = f.totalFrames < 0 ? 0u : unsigned(std::min<int64_t>(f.totalFrames, 0xFFFFFFFELL));
    sampleRate = unsigned(f.sampleRate);
    loopStart = f.hasLoop() ? f.loopStart : AudioEngine::NO_LOOP;
    loopLength = f.hasLoop() ? f.loopLength : AudioEngine::NO_LOOP;
}

}  // namespace

// The stored mode and threshold are handed over when the engine is built. The returned pointer
// shares ownership, so a caller that holds it keeps the object alive even if end() runs meanwhile.
std::shared_ptr<AudioEngineImpl> AudioEngine::instance(bool create) {
    EngineSlot& s = slot();
    if (!s.impl && create) {
        s.impl = std::make_shared<AudioEngineImpl>(s.mode, s.streamingThreshold);
        scheduleUpdate();
    }
    return s.impl;
}

void AudioEngine::scheduleUpdate() {
    EngineSlot& s = slot();
    Scheduler* current = Director::getInstance()->getScheduler();
    // Without a scheduler nothing happens, and a later play2d() or preload() tries again. The
    // second test asks the scheduler itself, because it may have dropped the entry since.
    if (!current || (s.scheduler.get() == current && current->isScheduledUpdate(&s))) return;
    // Leaves the old scheduler first; otherwise two of them could both drive update().
    if (s.scheduler) s.scheduler->unscheduleUpdate(&s);
    s.scheduler = current;
    current->schedulePerFrame([](float dt) { AudioEngine::update(dt); }, &s, UPDATE_PRIORITY, false);
}

bool AudioEngine::lazyInit() {
    return instance() != nullptr;
}

void AudioEngine::end() {
    // Another holder (an update in progress) may keep the object alive a
    // little longer; shutting down first makes it inert at once.
    EngineSlot& s = slot();
    // Moving the pointer out empties the slot before shutdown() runs, so isAudioEngineImpl() is
    // already false during it.
    std::shared_ptr<AudioEngineImpl> impl = std::move(s.impl);
    if (s.scheduler) s.scheduler->unscheduleUpdate(&s);
    s.scheduler = nullptr;
    if (impl) impl->shutdown();
}

bool AudioEngine::isAudioEngineImpl() {
    // Looks at the slot directly, so asking does not start the engine.
    return slot().impl != nullptr;
}

bool AudioEngine::isUsingDevice() {
    return instance()->isUsingDevice();
}

void AudioEngine::setOutputMode(OutputMode mode) {
    // Used when an engine is next built; one that is already running is not told.
    slot().mode = mode;
}

void AudioEngine::setStreamingThreshold(float seconds) {
    slot().streamingThreshold = seconds;
    // Unlike the output mode, the threshold is also passed on to a running engine.
    if (slot().impl) slot().impl->setStreamingThreshold(seconds);
}

void AudioEngine::update(float dt) {
    // Passes false so that a tick arriving after end() does not bring the engine back to life.
    if (auto impl = instance(false)) impl->update(dt);
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, float pitch, float x,
                        float /*y*/, float /*z*/, float startTime, const AudioProfile* profile) {
    auto impl = instance();
    // instance() schedules only when it builds the engine, so this covers a scheduler that was
    // missing then or has been replaced since. Of the position only x is passed on.
    scheduleUpdate();
    return impl->play2d(filePath, loop, volume, pitch, x, startTime, profile);
}

void AudioEngine::setLoop(int audioID, bool loop) {
    if (auto* p = instance()->find(audioID)) p->setLoop(loop);
}

bool AudioEngine::isLoop(int audioID) {
    const auto* p = instance()->find(audioID);
    return p && p->isLoop();
}

void AudioEngine::setVolume(int audioID, float volume) {
    // NaN and infinity become full volume, because clamp would let NaN through. Otherwise 1.5
    // becomes 1.0 and -0.2 becomes 0.0.
    if (auto* p = instance()->find(audioID))
        p->setVolume(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
}

float AudioEngine::getVolume(int audioID) {
    const auto* p = instance()->find(audioID);
    return p ? p->getVolume() : 0.0f;
}

void AudioEngine::pause(int audioID) {
    if (auto* p = instance()->find(audioID)) p->pause();
}

void AudioEngine::pauseAll() {
    auto impl = instance();
    // The result of find() is used unchecked, so each listed ID must still have its player when
    // its turn comes; pause() must not remove players. The same holds for resume() in resumeAll().
    for (int id : impl->getIds()) impl->find(id)->pause();
}

void AudioEngine::resume(int audioID) {
    if (auto* p = instance()->find(audioID)) p->resume();
}

void AudioEngine::resumeAll() {
    auto impl = instance();
    for (int id : impl->getIds()) impl->find(id)->resume();
}

void AudioEngine::stop(int audioID) {
    instance()->stop(audioID);
}

void AudioEngine::stopAll() {
    instance()->stopAll();
}

bool AudioEngine::setCurrentTime(int audioID, float sec) {
    return instance()->setCurrentTime(audioID, sec);
}

float AudioEngine::getCurrentTime(int audioID) {
    auto* p = instance()->find(audioID);
    return p ? float(p->getCurrentTime()) : TIME_UNKNOWN;
}

float AudioEngine::getDuration(int audioID) {
    const auto* p = instance()->find(audioID);
    if (!p) return TIME_UNKNOWN;
    const double d = p->getDuration();
    // Turns any negative duration into the one public marker, the same value that an unknown ID
    // gives.
    return d < 0.0 ? TIME_UNKNOWN : float(d);
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    const auto* p = instance()->find(audioID);
    // ERROR here means that no player has this ID, not that playback went wrong.
    if (!p) return AudioState::ERROR;
    return p->isPaused() ? AudioState::PAUSED : AudioState::PLAYING;
}

int AudioEngine::getPlayingAudioCount() {
    return instance()->getPlayingAudioCount();
}

void AudioEngine::setFinishCallback(int audioID, const FinishCallback& callback) {
    // With no player for the ID the callback is dropped, not kept for later.
    if (auto* p = instance()->find(audioID)) p->setFinishCallback(callback);
}

bool AudioEngine::getLoopInfo(int audioID, unsigned int& totalFrames, unsigned int& sampleRate,
                              unsigned int& loopStart, unsigned int& loopLength) {
    const auto* p = instance()->find(audioID);
    if (!p) {
        noLoop(totalFrames, sampleRate, loopStart, loopLength);
        return false;
    }
    loopFromFormat(p->getCache().getFormat(), totalFrames, sampleRate, loopStart, loopLength);
    return true;
}

// Works from a path and needs no player: the engine supplies the format, and the outputs follow
// the same conversion as in the overload by ID.
bool AudioEngine::getLoopInfo(const std::string& filePath, unsigned int& totalFrames,
                              unsigned int& sampleRate, unsigned int& loopStart, unsigned int& loopLength) {
    AudioFormat format;
    if (!instance()->getLoopInfo(filePath, format)) {
        noLoop(totalFrames, sampleRate, loopStart, loopLength);
        return false;
    }
    loopFromFormat(format, totalFrames, sampleRate, loopStart, loopLength);
    return true;
}

void AudioEngine::preload(const std::string& filePath, const PreloadCallback& callback) {
    auto impl = instance();
    // As in play2d(), makes sure that update() runs on the current scheduler even if the engine
    // was built earlier.
    scheduleUpdate();
    impl->preload(filePath, callback);
}

void AudioEngine::uncache(const std::string& filePath) {
    instance()->uncache(filePath);
}

void AudioEngine::uncacheAll() {
    instance()->uncacheAll();
}

}  // namespace engine
