#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// What a decoder tells about a sound. Frames are sample frames (one sample
// per channel). Loop points are in frames; NO_LOOP when the file has none.
struct AudioFormat {
    static constexpr uint32_t NO_LOOP = 0xFFFFFFFFu;
    static constexpr int64_t UNKNOWN_LENGTH = -1;

    int channels = 0;
    int sampleRate = 0;
    int64_t totalFrames = UNKNOWN_LENGTH;
    uint32_t loopStart = NO_LOOP;
    uint32_t loopLength = NO_LOOP;

    bool hasLoop() const { return loopStart != NO_LOOP && loopLength != NO_LOOP && loopLength > 0; }
    double duration() const {
        return totalFrames >= 0 && sampleRate > 0 ? double(totalFrames) / sampleRate : -1.0;
    }
};

// Decodes one sound held in memory into interleaved signed 16-bit PCM.
// Subclasses wrap the format libraries; all work on bytes handed in (read
// through FileUtils), never on the file system, so enciphered files decode.
class AudioDecoder {
public:
    using Bytes = std::shared_ptr<const std::string>;

    virtual ~AudioDecoder() = default;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Picks the decoder by the data's signature (then by the name's
    // extension) and opens it. Null with a log line when the data is no
    // sound this engine reads.
    static std::unique_ptr<AudioDecoder> create(const std::string& name, Bytes data);

    const AudioFormat& getFormat() const { return _format; }
    // Reads up to `frames` frames; fewer only at the end of the data or on a
    // decoding error (then failed() is true). Returns the frames read.
    virtual int64_t read(int16_t* out, int64_t frames) = 0;
    // Moves to a frame (clamped to the data). False when the seek failed.
    virtual bool seek(int64_t frame) = 0;
    int64_t tell() const { return _position; }
    bool failed() const { return _failed; }

    // A read cursor over the bytes, for the libraries' I/O callbacks.
    struct MemoryStream {
        Bytes data;
        int64_t pos = 0;

        int64_t size() const { return data ? int64_t(data->size()) : 0; }
        size_t read(void* out, size_t bytes);
        // whence as for lseek; returns the new position or -1 (unchanged).
        int64_t seek(int64_t offset, int whence);
    };

protected:
    AudioDecoder() = default;
    // Sets channel count and rate after checking them; false with a log line.
    bool setFormat(const std::string& name, int channels, int sampleRate);
    // Applies loop points found in the file, dropping ones outside the data.
    void setLoop(const std::string& name, int64_t start, int64_t length);

    AudioFormat _format;
    int64_t _position = 0;
    bool _failed = false;
};

}  // namespace engine
