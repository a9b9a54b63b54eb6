/*
 * Decodes MP3 data through an mpg123 handle that pulls its bytes from a MemoryStream. open()
 * limits the output to 16-bit samples, learns the layout from the start of the stream, fixes that
 * layout and scans for the length. read() then loops until the request is filled, the stream ends
 * or decoding fails. The end and failure states persist between calls until a successful seek()
 * clears them.
 */
#include "engine/audio/AudioDecoderMp3.h"

#include <cstdio>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

using Stream = AudioDecoder::MemoryStream;

// The stream reports its end as 0 bytes, which mpg123 takes as the end of the data.
mpg123_ssize_t readCallback(void* user, void* out, size_t bytes) {
    return mpg123_ssize_t(static_cast<Stream*>(user)->read(out, bytes));
}

off_t seekCallback(void* user, off_t offset, int whence) {
    return off_t(static_cast<Stream*>(user)->seek(offset, whence));
}

// mpg123_init is a no-op on current versions but was required once per
// process on older ones.
void initLibrary() {
    // Several decoders may be opened at once from different threads; call_once lets one of them
    // run the initialisation while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

AudioDecoderMp3::~AudioDecoderMp3() {
    // The handle also exists after an open() that failed past mpg123_new, so it is released here
    // in both cases.
    if (_handle) {
        mpg123_close(_handle);
        mpg123_delete(_handle);
    }
}

bool AudioDecoderMp3::open(const std::string& name, Bytes data) {
    initLibrary();
    _stream.data = std::move(data);
    _stream.pos = 0;
    int err = MPG123_OK;
    _handle = mpg123_new(nullptr, &err);
    if (!_handle) {
        Log::warning("audio: cannot start the MP3 decoder for \"%s\" (%s)", name.c_str(),
                     mpg123_plain_strerror(err));
        return false;
    }
    mpg123_param(_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate, 16-bit signed output only.
    mpg123_format_none(_handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    // The cleanup callback is null because the stream belongs to this object. mpg123 keeps the
    // address of _stream, so the decoder must stay in place while the handle is open.
    if (mpg123_replace_reader_handle(_handle, readCallback, seekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(_handle, &_stream) != MPG123_OK) {
        Log::warning("audio: cannot open \"%s\" as MP3 (%s)", name.c_str(), mpg123_strerror(_handle));
        return false;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // On a freshly opened stream this parses far enough to find the first frame's format, so data
    // without a usable frame is refused here.
    if (mpg123_getformat(_handle, &rate, &channels, &encoding) != MPG123_OK) {
        Log::warning("audio: \"%s\" is not a readable MP3 file (%s)", name.c_str(), mpg123_strerror(_handle));
        return false;
    }
    // read() counts two bytes per sample, so no other encoding may get through.
    if (encoding != MPG123_ENC_SIGNED_16 || !setFormat(name, channels, int(rate))) {
        Log::warning("audio: \"%s\" has an MP3 layout that cannot be played", name.c_str());
        return false;
    }
    // Later frames must keep this layout; scanning gives the exact length.
    mpg123_format_none(_handle);
    mpg123_format(_handle, rate, channels, MPG123_ENC_SIGNED_16);
    if (mpg123_scan(_handle) != MPG123_OK) {
        Log::warning("audio: \"%s\" could not be scanned as MP3 (%s)", name.c_str(),
                     mpg123_strerror(_handle));
        return false;
    }
    const off_t length = mpg123_length(_handle);
    // A negative result means that mpg123 cannot tell the length; it is kept as unknown, whereas a
    // length of exactly zero is refused.
    _format.totalFrames = length >= 0 ? int64_t(length) : AudioFormat::UNKNOWN_LENGTH;
    if (_format.totalFrames == 0) {
        Log::warning("audio: \"%s\" holds no MP3 frames", name.c_str());
        return false;
    }
    return true;
}

int64_t AudioDecoderMp3::read(int16_t* out, int64_t frames) {
    // Once the end was reached, further reads give 0 without calling mpg123 until seek() resets
    // _ended.
    if (!_handle || frames <= 0 || _ended) return 0;
    // Two bytes per sample: a stereo frame takes 4 bytes, so 1024 frames ask for 4096.
    const size_t frameBytes = size_t(_format.channels) * 2;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t wanted = size_t(frames) * frameBytes;
    size_t doneBytes = 0;
    int spins = 0;
    while (doneBytes < wanted) {
        size_t got = 0;
        const int rc = mpg123_read(_handle, bytes + doneBytes, wanted - doneBytes, &got);
        // Count the bytes before looking at the status, since mpg123 can deliver data together
        // with a status other than MPG123_OK.
        doneBytes += got;
        if (rc == MPG123_DONE) {
            _ended = true;
            break;
        }
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(_handle, &rate, &channels, &encoding);
            // The notice also comes when the layout is the one already in use, and decoding then
            // goes on. A real change would make frameBytes and the reported rate wrong for the
            // rest.
            if (rate != _format.sampleRate || channels != _format.channels) {
                _failed = true;
                break;
            }
            continue;
        }
        if (rc != MPG123_OK) {
            _failed = true;
            break;
        }
        // Guard against a decoder that neither ends nor gives data.
        if (got == 0 && ++spins > 1000) {
            _failed = true;
            break;
        }
    }
    const int64_t done = int64_t(doneBytes / frameBytes);
    _position += done;
    return done;
}

bool AudioDecoderMp3::seek(int64_t frame) {
    if (!_handle) return false;
    if (frame < 0) frame = 0;
    if (_format.totalFrames >= 0 && frame > _format.totalFrames) frame = _format.totalFrames;
    const off_t at = mpg123_seek(_handle, off_t(frame), SEEK_SET);
    if (at < 0) return false;
    // Takes the position that mpg123 reports back, not the one asked for, so tell() matches what
    // the next read delivers.
    _position = int64_t(at);
    _ended = false;
    _failed = false;
    return true;
}

}  // namespace engine
