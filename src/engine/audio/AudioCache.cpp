/*
 * Reads a sound file once and decides how it is kept: short sounds as decoded samples if the
 * caller wants that, others as the file's bytes. createDecoder() then gives each player its own
 * decoder over whichever of the two load() has set.
 */
#include "engine/audio/AudioCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

std::shared_ptr<AudioCache> AudioCache::load(const std::string& path, bool decodeShort,
                                             double maxDecodedSeconds) {
    auto text = std::make_shared<std::string>();
    const FileUtils::Status status = FileUtils::getInstance()->getContents(path, *text);
    if (status != FileUtils::Status::OK) {
        Log::warning("audio: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    AudioDecoder::Bytes bytes = std::move(text);
    auto decoder = AudioDecoder::create(path, bytes);
    if (!decoder) return nullptr;

    auto cache = std::make_shared<AudioCache>();
    cache->_path = path;
    cache->_format = decoder->getFormat();
    const double duration = cache->_format.duration();
    // A negative duration means unknown, so such a file is streamed rather than decoded to an
    // unknown size.
    if (decodeShort && duration >= 0 && duration <= maxDecodedSeconds) {
        cache->_samples = AudioDecoderPcm::decodeAll(*decoder, path);
        if (!cache->_samples) return nullptr;
        // The decoded length is the truth when the header promised more.
        const int64_t frames = int64_t(cache->_samples->size()) / cache->_format.channels;
        // The sample count covers all channels, so 88200 samples in stereo are 44100 frames.
        if (frames != cache->_format.totalFrames) {
            Log::warning("audio: \"%s\" decodes to %lld frames, not %lld", path.c_str(), (long long)frames,
                         (long long)cache->_format.totalFrames);
            cache->_format.totalFrames = frames;
            AudioFormat& f = cache->_format;
            // The loop has to fit the real length: with 4000 frames, a start of 5000 drops the
            // loop, while start 1000 with length 6000 is cut to 3000.
            if (f.hasLoop() && int64_t(f.loopStart) >= frames) {
                f.loopStart = f.loopLength = AudioFormat::NO_LOOP;
            } else if (f.hasLoop() && int64_t(f.loopStart) + f.loopLength > frames) {
                f.loopLength = uint32_t(frames - f.loopStart);
            }
        }
    } else {
        // Only streamed sounds keep the file's bytes; for a decoded one the samples are enough.
        cache->_bytes = std::move(bytes);
    }
    return cache;
}

std::unique_ptr<AudioDecoder> AudioCache::createDecoder() const {
    if (_samples) return std::make_unique<AudioDecoderPcm>(_format, _samples);
    return AudioDecoder::create(_path, _bytes);
}

}  // namespace engine
