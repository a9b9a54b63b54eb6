#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDecoderPcm.h"

namespace engine {

// One sound file as the engine keeps it: its format, and either the whole
// sound decoded once (short files, shared by every player) or the file's
// bytes from which each player streams.
class AudioCache {
public:
    // Reads `path` through FileUtils and opens it. With decodeShort, a sound
    // of at most maxDecodedSeconds is decoded whole. Null with a log line when
    // the file is missing or broken. Safe on the loader thread.
    static std::shared_ptr<AudioCache> load(const std::string& path, bool decodeShort,
                                            double maxDecodedSeconds);

    const std::string& getPath() const { return _path; }
    const AudioFormat& getFormat() const { return _format; }
    bool isDecoded() const { return _samples != nullptr; }
    // Seconds, or a negative value when unknown.
    double getDuration() const { return _format.duration(); }
    // A decoder at frame 0 for a new player; null when it cannot be opened.
    std::unique_ptr<AudioDecoder> createDecoder() const;

private:
    std::string _path;
    AudioFormat _format;
    AudioDecoder::Bytes _bytes;
    AudioDecoderPcm::Samples _samples;
};

}  // namespace engine
