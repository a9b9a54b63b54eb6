#pragma once

#include <vorbis/vorbisfile.h>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// Ogg Vorbis through libvorbisfile. Loop points come from the comments
// LOOPSTART and LOOPLENGTH (frames).
class AudioDecoderOgg : public AudioDecoder {
public:
    AudioDecoderOgg() = default;
    ~AudioDecoderOgg() override;

    bool open(const std::string& name, Bytes data);
    int64_t read(int16_t* out, int64_t frames) override;
    bool seek(int64_t frame) override;

private:
    void readLoopComments(const std::string& name);

    MemoryStream _stream;
    OggVorbis_File _file{};
    bool _open = false;
};

}  // namespace engine
