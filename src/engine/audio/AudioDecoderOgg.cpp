/*
 * Decodes Ogg Vorbis data through vorbisfile, with callbacks that read from a MemoryStream. open()
 * checks the layout and length, then looks in the comments for loop points and passes them to
 * setLoop(). read() gathers blocks from ov_read until the request is filled, stepping over a
 * limited number of gaps. seek() moves by sample frame and clears an earlier failure.
 */
#include "engine/audio/AudioDecoderOgg.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"

namespace engine {
namespace {

size_t readCallback(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    auto* stream = static_cast<AudioDecoder::MemoryStream*>(source);
    // The contract is that of fread, which returns whole items and not bytes: 10 bytes read with
    // size 4 count as 2.
    return stream->read(ptr, size * count) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    // vorbisfile wants 0 or -1 from a seek, not the new position; it asks for that through
    // tellCallback.
    return static_cast<AudioDecoder::MemoryStream*>(source)->seek(offset, whence) < 0 ? -1 : 0;
}

long tellCallback(void* source) {
    return long(static_cast<AudioDecoder::MemoryStream*>(source)->pos);
}

// A comment value as a frame count: decimal digits only.
bool parseFrames(std::string_view text, int64_t& out) {
    // Twelve digits reach at most 999,999,999,999, so the sum below cannot overflow 64 bits.
    if (text.empty() || text.size() > 12) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

AudioDecoderOgg::~AudioDecoderOgg() {
    // When opening fails, vorbisfile clears the structure itself, so ov_clear is called only after
    // a successful open.
    if (_open) ov_clear(&_file);
}

bool AudioDecoderOgg::open(const std::string& name, Bytes data) {
    _stream.data = std::move(data);
    _stream.pos = 0;
    // There is no close callback, because the bytes belong to _stream and go away with the
    // decoder.
    const ov_callbacks callbacks{readCallback, seekCallback, nullptr, tellCallback};
    const int rc = ov_open_callbacks(&_stream, &_file, nullptr, 0, callbacks);
    if (rc != 0) {
        Log::warning("audio: \"%s\" is not a readable Ogg Vorbis file (error %d)", name.c_str(), rc);
        return false;
    }
    _open = true;
    const vorbis_info* info = ov_info(&_file, -1);
    // Returning here leaves _open set, so the destructor still clears the file.
    if (!info || !setFormat(name, info->channels, int(info->rate))) return false;
    const ogg_int64_t total = ov_pcm_total(&_file, -1);
    _format.totalFrames = total >= 0 ? total : AudioFormat::UNKNOWN_LENGTH;
    if (_format.totalFrames == 0) {
        Log::warning("audio: \"%s\" holds no samples", name.c_str());
        return false;
    }
    // Needs totalFrames to be set already, since a missing loop length is worked out from it.
    readLoopComments(name);
    return true;
}

void AudioDecoderOgg::readLoopComments(const std::string& name) {
    const vorbis_comment* comment = ov_comment(&_file, -1);
    if (!comment) return;
    int64_t start = -1, length = -1;
    bool bad = false;
    for (int i = 0; i < comment->comments; ++i) {
        if (!comment->user_comments[i] || comment->comment_lengths[i] <= 0) continue;
        // Uses the stored length of the comment instead of relying on a terminator.
        const std::string_view entry(comment->user_comments[i], size_t(comment->comment_lengths[i]));
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        // strcasecmp needs a terminated string, hence the copy. Keys match in either case, so
        // "LoopStart=400" counts.
        const std::string key(entry.substr(0, eq));
        const std::string_view value = entry.substr(eq + 1);
        if (strcasecmp(key.c_str(), "LOOPSTART") == 0) {
            // The |= keeps an earlier failure, so one malformed value drops the loop even if a
            // valid one follows. Of several valid values the last one wins.
            bad |= !parseFrames(value, start);
        } else if (strcasecmp(key.c_str(), "LOOPLENGTH") == 0) {
            bad |= !parseFrames(value, length);
        }
    }
    if (bad) {
        Log::warning("audio: \"%s\" has a loop comment that is not a frame count; no loop", name.c_str());
        return;
    }
    if (start < 0 && length < 0) return;
    // A start without a length loops to the end of the file.
    if (length < 0 && _format.totalFrames >= 0) length = _format.totalFrames - start;
    setLoop(name, start, length);
}

int64_t AudioDecoderOgg::read(int16_t* out, int64_t frames) {
    if (!_open || frames <= 0) return 0;
    const int channels = _format.channels;
    int64_t done = 0;
    int holes = 0;
    while (done < frames) {
        // The cap of 65536 bytes keeps the value within int whatever the caller asks for; 100
        // stereo frames come to 400 bytes.
        const int64_t wantBytes = std::min<int64_t>((frames - done) * channels * 2, 1 << 16);
        int bitstream = 0;
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. ov_read may
        // return far less than requested, hence the loop.
        const long got = ov_read(&_file, reinterpret_cast<char*>(out + done * channels), int(wantBytes), 0, 2,
                                 1, &bitstream);
        if (got == 0) break;
        // Up to 63 gaps are skipped in one call; the 64th falls through to the error branch.
        if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: go on after it
        if (got < 0) {
            _failed = true;
            break;
        }
        // A chained stream whose later link differs in layout cannot be played on.
        const vorbis_info* info = ov_info(&_file, bitstream);
        if (!info || info->channels != channels) {
            _failed = true;
            break;
        }
        // ov_read counts bytes: 4096 bytes of stereo are 1024 frames.
        done += got / (2 * channels);
    }
    _position += done;
    return done;
}

bool AudioDecoderOgg::seek(int64_t frame) {
    if (!_open) return false;
    if (frame < 0) frame = 0;
    if (_format.totalFrames >= 0 && frame > _format.totalFrames) frame = _format.totalFrames;
    if (ov_pcm_seek(&_file, frame) != 0) return false;
    _position = frame;
    _failed = false;
    return true;
}

}  // namespace engine
