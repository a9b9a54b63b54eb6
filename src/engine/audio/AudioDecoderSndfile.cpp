/*
 * Decodes WAV and other containers through libsndfile, whose virtual I/O callbacks work on a
 * MemoryStream. open() checks the layout, stores the length and then takes the loop from the
 * instrument data, in that order because setLoop() checks against the length. read() and seek()
 * count in frames and keep _position in step with the library.
 */
#include "engine/audio/AudioDecoderSndfile.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {
namespace {

using Stream = AudioDecoder::MemoryStream;

sf_count_t lengthCallback(void* user) {
    return static_cast<Stream*>(user)->size();
}

sf_count_t seekCallback(sf_count_t offset, int whence, void* user) {
    auto* stream = static_cast<Stream*>(user);
    const int64_t pos = stream->seek(offset, whence);
    // libsndfile expects a position back, so a refused seek reports the unchanged one.
    return pos < 0 ? stream->pos : pos;
}

sf_count_t readCallback(void* ptr, sf_count_t count, void* user) {
    if (count <= 0) return 0;
    return sf_count_t(static_cast<Stream*>(user)->read(ptr, size_t(count)));
}

// The callback table has a slot for writing, but the file is opened with SFM_READ; reporting 0
// bytes means nothing was written.
sf_count_t writeCallback(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t tellCallback(void* user) {
    return static_cast<Stream*>(user)->pos;
}

}  // namespace

AudioDecoderSndfile::~AudioDecoderSndfile() {
    if (_file) sf_close(_file);
}

bool AudioDecoderSndfile::open(const std::string& name, Bytes data) {
    _stream.data = std::move(data);
    _stream.pos = 0;
    SF_VIRTUAL_IO io{lengthCallback, seekCallback, readCallback, writeCallback, tellCallback};
    // libsndfile wants the format field to be zero when a file is opened for reading, so the
    // structure is cleared.
    SF_INFO info{};
    _file = sf_open_virtual(&io, SFM_READ, &info, &_stream);
    if (!_file) {
        // There is no handle after a failed open; passing null asks for the error of that last
        // attempt.
        Log::warning("audio: \"%s\" is not a readable sound file (%s)", name.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (!setFormat(name, info.channels, info.samplerate)) return false;
    // SF_COUNT_MAX is how libsndfile marks a length it cannot determine.
    if (info.frames < 0 || info.frames == SF_COUNT_MAX) {
        _format.totalFrames = AudioFormat::UNKNOWN_LENGTH;
    } else {
        _format.totalFrames = info.frames;
    }
    if (_format.totalFrames == 0) {
        Log::warning("audio: \"%s\" holds no samples", name.c_str());
        return false;
    }
    readLoopChunk(name);
    return true;
}

void AudioDecoderSndfile::readLoopChunk(const std::string& name) {
    SF_INSTRUMENT instrument{};
    // Any result but SF_TRUE means the file has no instrument data, which is normal and not
    // logged.
    if (sf_command(_file, SFC_GET_INSTRUMENT, &instrument, sizeof(instrument)) != SF_TRUE) return;
    if (instrument.loop_count <= 0) return;
    // The first loop is the one played; libsndfile gives its end exclusive.
    const auto& loop = instrument.loops[0];
    // A start of 100 and an end of 500 give 400 frames. Widening before the subtraction lets an
    // end before the start come out negative, which setLoop() then rejects.
    setLoop(name, int64_t(loop.start), int64_t(loop.end) - int64_t(loop.start));
}

int64_t AudioDecoderSndfile::read(int16_t* out, int64_t frames) {
    if (!_file || frames <= 0) return 0;
    const sf_count_t got = sf_readf_short(_file, out, frames);
    if (got < 0) {
        _failed = true;
        return 0;
    }
    // A short read alone is just the end of the data; only a library error alongside it marks a
    // failure.
    if (got < frames && sf_error(_file) != SF_ERR_NO_ERROR) _failed = true;
    _position += got;
    return got;
}

bool AudioDecoderSndfile::seek(int64_t frame) {
    if (!_file) return false;
    if (frame < 0) frame = 0;
    if (_format.totalFrames >= 0 && frame > _format.totalFrames) frame = _format.totalFrames;
    // On failure _position and _failed keep their values.
    if (sf_seek(_file, frame, SEEK_SET) < 0) return false;
    _position = frame;
    _failed = false;
    return true;
}

}  // namespace engine
