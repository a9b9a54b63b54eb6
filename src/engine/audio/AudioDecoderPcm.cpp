/*
 * Plays sound from samples that are already decoded. decodeAll() drains another decoder into one
 * shared, read-only block, and each AudioDecoderPcm built on such a block copies from it at its
 * own position. Since the data is all there, read() and seek() only clamp to the known frame count
 * and never set the failure flag.
 */
#include "engine/audio/AudioDecoderPcm.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

AudioDecoderPcm::AudioDecoderPcm(const AudioFormat& format, Samples samples) : _samples(std::move(samples)) {
    _format = format;
    // A channel count of 0 must not divide by zero, and null samples give 0 frames. A leftover
    // partial frame is dropped: 7 stereo samples make 3 frames.
    const int64_t available = _samples ? int64_t(_samples->size()) / std::max(1, format.channels) : 0;
    _frames = available;
    // The length comes from the samples present and replaces the one in the given format.
    _format.totalFrames = available;
}

AudioDecoderPcm::Samples AudioDecoderPcm::decodeAll(AudioDecoder& decoder, const std::string& name) {
    const AudioFormat& format = decoder.getFormat();
    if (!decoder.seek(0)) {
        Log::warning("audio: cannot rewind \"%s\" to decode it", name.c_str());
        return nullptr;
    }
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (format.totalFrames > 0) samples->reserve(size_t(format.totalFrames) * size_t(format.channels));
    constexpr int64_t chunk = 4096;
    std::vector<int16_t> buffer(size_t(chunk) * size_t(format.channels));
    for (;;) {
        const int64_t got = decoder.read(buffer.data(), chunk);
        samples->insert(samples->end(), buffer.begin(), buffer.begin() + got * format.channels);
        // A short read means the end or an error, and failed() below tells which. A sound of
        // exactly 4096 frames needs a second read that returns 0.
        if (got < chunk) break;
    }
    if (decoder.failed()) {
        Log::warning("audio: \"%s\" is damaged and cannot be decoded", name.c_str());
        return nullptr;
    }
    if (samples->empty()) {
        Log::warning("audio: \"%s\" decodes to no samples", name.c_str());
        return nullptr;
    }
    return samples;
}

int64_t AudioDecoderPcm::read(int16_t* out, int64_t frames) {
    // With 1000 frames, position 900 and a request for 200, n is 100. A negative request becomes
    // 0.
    const int64_t n = std::clamp<int64_t>(_frames - _position, 0, std::max<int64_t>(frames, 0));
    if (n > 0) {
        const size_t channels = size_t(_format.channels);
        std::memcpy(out, _samples->data() + size_t(_position) * channels,
                    size_t(n) * channels * sizeof(int16_t));
    }
    _position += n;
    return n;
}

bool AudioDecoderPcm::seek(int64_t frame) {
    _position = std::clamp<int64_t>(frame, 0, _frames);
    return true;
}

}  // namespace engine
