#pragma once

#include <sndfile.h>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// WAV (and the other containers libsndfile reads) through libsndfile's
// virtual I/O. Loop points come from the sample-loop ('smpl') chunk.
class AudioDecoderSndfile : public AudioDecoder {
public:
    AudioDecoderSndfile() = default;
    ~AudioDecoderSndfile() override;

    bool open(const std::string& name, Bytes data);
    int64_t read(int16_t* out, int64_t frames) override;
    bool seek(int64_t frame) override;

private:
    void readLoopChunk(const std::string& name);

    MemoryStream _stream;
    SNDFILE* _file = nullptr;
};

}  // namespace engine
