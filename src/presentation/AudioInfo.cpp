/*
 * Advances one playing sound's own volume and, for a looping sound with a loop region, moves the
 * engine's play position back into that region at each update.
 */
#include "presentation/AudioInfo.h"

#include "engine/audio/AudioEngine.h"

engine::RefPtr<AudioManager::AudioInfo> AudioManager::AudioInfo::create() {
    return engine::RefPtr<AudioInfo>(new AudioInfo());
}

AudioManager::AudioInfo::~AudioInfo() = default;

bool AudioManager::AudioInfo::init(int soundId, int audioId, float volume, bool loop, int pan, int pitch) {
    _volumeTimer = zerv::ValueTimer<float>::create(volume);
    if (!_volumeTimer) return false;
    _volumeTimer->setInterpolation(zerv::ValueTimer<float>::linearInterpolation);
    _soundId = soundId;
    _audioId = audioId;
    _loop = loop;
    _pan = pan;
    _pitch = pitch;
    return true;
}

void AudioManager::AudioInfo::update(float dt) {
    if (_volumeTimer && !_volumePaused) _volumeTimer->update(dt);
    if (_loop && _loopStart >= 0.0f) applyLoopRegion();
}

void AudioManager::AudioInfo::applyLoopRegion() {
    const float t = engine::AudioEngine::getCurrentTime(_audioId);
    // The engine no longer knows the instance (its end is on the way).
    if (t < 0.0f) return;
    // Until the region is first reached the intro plays untouched; afterwards a position before
    // the start means the file has restarted.
    if (!_passedLoopStart) {
        if (t < _loopStart) return;
        _passedLoopStart = true;
    }
    // The overshoot is kept so the loop stays in time: with a region of 2 to 10 s, 10.05 becomes
    // 2.05.
    if (t >= _loopEnd) {
        engine::AudioEngine::setCurrentTime(_audioId, t - _loopEnd + _loopStart);
    } else if (t < _loopStart) {
        // The file ended and started again from its beginning.
        engine::AudioEngine::setCurrentTime(_audioId, _loopStart + t);
    }
}
