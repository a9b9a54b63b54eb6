#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// Reads a sound that was decoded once into memory. Many players share the
// same samples, each with its own read position.
class AudioDecoderPcm : public AudioDecoder {
public:
    using Samples = std::shared_ptr<const std::vector<int16_t>>;

    AudioDecoderPcm(const AudioFormat& format, Samples samples);

    // Decodes all of `decoder` from its start. Null when the data is broken
    // part-way (a short read or a decoder error).
    static Samples decodeAll(AudioDecoder& decoder, const std::string& name);

    int64_t read(int16_t* out, int64_t frames) override;
    bool seek(int64_t frame) override;

private:
    Samples _samples;
    int64_t _frames = 0;
};

}  // namespace engine
