#pragma once

#include <mpg123.h>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// MPEG audio (MP3) through libmpg123 reading from memory. MP3 has no loop
// points.
class AudioDecoderMp3 : public AudioDecoder {
public:
    AudioDecoderMp3() = default;
    ~AudioDecoderMp3() override;

    bool open(const std::string& name, Bytes data);
    int64_t read(int16_t* out, int64_t frames) override;
    bool seek(int64_t frame) override;

private:
    MemoryStream _stream;
    mpg123_handle* _handle = nullptr;
    bool _ended = false;
};

}  // namespace engine
