/*
 * Plays one sound, either through an OpenAL source or as a bare clock; a non-zero _source tells
 * the two apart. On a source, refill() takes back played buffers and queueChunk() fills them from
 * the decoder, at the start, after a seek and on passes of the streaming thread through stream().
 * On the clock, advance() moves the time and wraps it at the loop points. _mutex guards source,
 * decoder and buffer queue between the two threads, and _finished tells the engine that the sound
 * may be removed.
 */
#include "engine/audio/AudioPlayer.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace engine {

AudioPlayer::AudioPlayer(int id, std::string filePath, std::shared_ptr<const AudioCache> cache,
                         const Settings& settings)
    : _id(id), _filePath(std::move(filePath)), _cache(std::move(cache)), _settings(settings) {
    _loopFlag = settings.loop;
}

AudioPlayer::~AudioPlayer() {
    release();
}

bool AudioPlayer::startOnDevice(std::unique_ptr<AudioDecoder> decoder, double startTime, bool spatialize) {
    if (!decoder) return false;
    std::lock_guard lock(_mutex);
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return false;
    std::array<ALuint, BUFFER_COUNT> buffers{};
    alGenBuffers(BUFFER_COUNT, buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return false;
    }
    _source = source;
    _freeBuffers.assign(buffers.begin(), buffers.end());
    _decoder = std::move(decoder);
    const AudioFormat& format = _decoder->getFormat();

    // A source placed on the unit circle in front of the listener: x pans
    // from hard left (-1) to hard right (1) without changing loudness.
    const float x = std::clamp(_settings.pan, -1.0f, 1.0f);
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(_source, AL_ROLLOFF_FACTOR, 0.0f);
    // Pan 0.6 gives z -0.8, again at distance 1; the clamp keeps the root real.
    alSource3f(_source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    alSourcef(_source, AL_GAIN, _settings.volume);
    alSourcef(_source, AL_PITCH, _settings.pitch);
    // Looping is done by seeking the decoder in queueChunk(); a looping source would repeat its
    // queued buffers and not hand them back for refilling.
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    // Stereo sources ignore position unless they are spatialised.
    if (spatialize && format.channels == 2 && x != 0.0f)
        alSourcei(_source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);

    // An eighth of a second per chunk, so 5512 frames at 44100 Hz and about half a second over the
    // four buffers; very low rates get at least 1024.
    _chunkFrames = std::max<int64_t>(1024, format.sampleRate / 8);
    _pcm.resize(size_t(_chunkFrames) * size_t(format.channels));
    const int64_t startFrame = std::llround(std::max(0.0, startTime) * format.sampleRate);
    if (startFrame > 0) _decoder->seek(startFrame);
    refill();
    if (_queue.empty()) {
        _finished = true;
    } else {
        alSourcePlay(_source);
    }
    return true;
}

void AudioPlayer::startOnClock(double startTime) {
    _clock = std::max(0.0, startTime);
}

void AudioPlayer::release() {
    std::lock_guard lock(_mutex);
    // Makes a second call harmless, as the destructor releases again after removePlayer().
    if (!_source) return;
    alSourceStop(_source);
    // Detaches the whole queue; OpenAL refuses to delete a buffer that is still attached to a
    // source.
    alSourcei(_source, AL_BUFFER, 0);
    alDeleteSources(1, &_source);
    for (const Chunk& c : _queue) _freeBuffers.push_back(c.buffer);
    _queue.clear();
    alDeleteBuffers(ALsizei(_freeBuffers.size()), _freeBuffers.data());
    _freeBuffers.clear();
    _source = 0;
    _decoder.reset();
}

int64_t AudioPlayer::readLimit() const {
    const AudioFormat& f = _decoder->getFormat();
    if (_loopFlag && f.hasLoop()) {
        // With loopStart 1000 and loopLength 4000 the end is 5000: a reader at 4500 stops there,
        // one at 6000 runs to the file end.
        const int64_t end = int64_t(f.loopStart) + f.loopLength;
        // At the loop end exactly the limit is reached and the reader wraps;
        // only a start past it plays on to the file end first.
        if (_decoder->tell() <= end) return end;
    }
    return f.totalFrames >= 0 ? f.totalFrames : std::numeric_limits<int64_t>::max();
}

bool AudioPlayer::queueChunk(ALuint buffer) {
    const AudioFormat& f = _decoder->getFormat();
    // A few tries: reaching the loop end or the file end seeks and reads on.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int64_t pos = _decoder->tell();
        // Cuts the chunk at the limit: from 4500 with a limit of 5000, 500 frames are read. At the
        // limit this is 0 and the code below wraps or ends.
        const int64_t want = std::min(_chunkFrames, readLimit() - pos);
        const int64_t got = want > 0 ? _decoder->read(_pcm.data(), want) : 0;
        if (got > 0) {
            const ALenum format = f.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
            alBufferData(buffer, format, _pcm.data(), ALsizei(got * f.channels * 2), f.sampleRate);
            alSourceQueueBuffers(_source, 1, &buffer);
            // The start frame is kept so deviceTime() can turn a queue offset into a file
            // position, across loop wraps too.
            _queue.push_back({buffer, pos, got});
            return true;
        }
        if (_decoder->failed()) {
            Log::warning("audio: \"%s\" is damaged; its playback ends early", _filePath.c_str());
            break;
        }
        if (!_loopFlag) break;
        if (!_decoder->seek(f.hasLoop() ? int64_t(f.loopStart) : 0)) break;
    }
    // Stops further reads until setLoop(true) or a seek clears it; buffers already queued still
    // play out.
    _readerEnded = true;
    return false;
}

void AudioPlayer::refill() {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !_queue.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _queue.pop_front();
        _freeBuffers.push_back(buffer);
    }
    while (!_freeBuffers.empty() && !_readerEnded) {
        if (!queueChunk(_freeBuffers.back())) break;
        _freeBuffers.pop_back();
    }
}

void AudioPlayer::stream() {
    std::lock_guard lock(_mutex);
    if (!_source || _finished) return;
    refill();
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return;
    if (_queue.empty()) {
        // The sound ends once the reader is done and the last buffer has been played and taken
        // back.
        if (_readerEnded) _finished = true;
        return;
    }
    // Started after a seek, or starved because the thread came late.
    if (!_pausedFlag) alSourcePlay(_source);
}

void AudioPlayer::applyLoopRegionClock(double before) {
    const AudioFormat& f = _cache->getFormat();
    const double duration = f.duration();
    if (duration <= 0) return;
    if (!_settings.loop) {
        if (_clock >= duration) {
            _clock = duration;
            _finished = true;
        }
        return;
    }
    if (f.hasLoop()) {
        const double start = double(f.loopStart) / f.sampleRate;
        const double length = double(f.loopLength) / f.sampleRate;
        const double end = start + length;
        if (before <= end && _clock >= end) {
            // With a loop from 2 to 6 s, a step from 5.9 to 6.3 lands on 2.3; fmod covers steps
            // longer than the loop.
            _clock = start + std::fmod(_clock - end, length);
        } else if (_clock >= duration) {
            // Started past the loop end, the sound first plays to the file end: at 10.5 of 10 s it
            // goes to 2.5 with the same loop.
            _clock = start + std::fmod(_clock - duration, length);
        }
    } else if (_clock >= duration) {
        _clock = std::fmod(_clock, duration);
    }
}

void AudioPlayer::advance(float dt) {
    if (_source || _paused || _finished || dt <= 0.0f) return;
    const double before = _clock;
    _clock += double(dt) * _settings.pitch;
    applyLoopRegionClock(before);
}

void AudioPlayer::setLoop(bool loop) {
    _settings.loop = loop;
    std::lock_guard lock(_mutex);
    _loopFlag = loop;
    // A sound whose reader stopped at the end reads on when looped again.
    if (loop && _source && !_finished) _readerEnded = false;
}

void AudioPlayer::setVolume(float volume) {
    _settings.volume = volume;
    std::lock_guard lock(_mutex);
    if (_source) alSourcef(_source, AL_GAIN, volume);
}

void AudioPlayer::pause() {
    _paused = true;
    std::lock_guard lock(_mutex);
    // Read by stream(), which would otherwise start a source that was paused and then moved by a
    // seek.
    _pausedFlag = true;
    if (_source) alSourcePause(_source);
}

void AudioPlayer::resume() {
    _paused = false;
    std::lock_guard lock(_mutex);
    _pausedFlag = false;
    if (_source && !_queue.empty()) alSourcePlay(_source);
}

double AudioPlayer::deviceTime() {
    const double rate = _decoder->getFormat().sampleRate;
    if (_queue.empty()) return double(_decoder->tell()) / rate;
    const Chunk& last = _queue.back();
    ALint state = AL_STOPPED, offset = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) return double(last.start + last.frames) / rate;
    // The offset counts from the oldest buffer still queued. With 5512-frame chunks starting at
    // 11024 and 16536, offset 6000 is 488 frames into the second, frame 17024.
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    int64_t left = std::max<ALint>(offset, 0);
    for (const Chunk& c : _queue) {
        if (left < c.frames) return double(c.start + left) / rate;
        left -= c.frames;
    }
    return double(last.start + last.frames) / rate;
}

double AudioPlayer::getCurrentTime() {
    {
        std::lock_guard lock(_mutex);
        if (_source) return deviceTime();
    }
    return _clock;
}

void AudioPlayer::setCurrentTime(double seconds) {
    _finished = false;
    std::lock_guard lock(_mutex);
    if (!_source) {
        _clock = seconds;
        return;
    }
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    for (const Chunk& c : _queue) _freeBuffers.push_back(c.buffer);
    _queue.clear();
    // Puts the source back in its initial state; left stopped, a paused sound would report the end
    // of the queue instead of the new position.
    alSourceRewind(_source);
    _decoder->seek(std::llround(seconds * _decoder->getFormat().sampleRate));
    _readerEnded = false;
    refill();
    if (_queue.empty()) {
        _finished = true;
    } else if (!_pausedFlag) {
        alSourcePlay(_source);
    }
}

}  // namespace engine
