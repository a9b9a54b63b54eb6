/*
 * Chooses a decoder for a sound held in memory and does the checks that the decoders share.
 * create() looks at the leading bytes, then at the extension, builds the matching decoder and
 * hands it the data through open(). While opening, a decoder reports its layout through
 * setFormat() and any loop points through setLoop(). setLoop() compares against the total length,
 * so that must be stored first. MemoryStream takes the place of a file: the codec libraries read
 * and seek in the bytes through it.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioDecoderMp3.h"
#include "engine/audio/AudioDecoderOgg.h"
#include "engine/audio/AudioDecoderSndfile.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

enum class Kind { Ogg, Sndfile, Mp3 };

std::string lowerExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    // A dot inside a directory name does not count: "music.d/theme" gives an empty string, while
    // "a/Theme.OGG" gives "ogg".
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool startsWith(const std::string& data, size_t offset, const char* magic) {
    const size_t n = std::strlen(magic);
    // The size test makes data shorter than the signature a plain mismatch.
    return data.size() >= offset + n && data.compare(offset, n, magic) == 0;
}

// MPEG audio frame header: 11 sync bits, a defined version and layer.
bool looksLikeMpegFrame(const std::string& data) {
    if (data.size() < 4) return false;
    const auto b0 = uint8_t(data[0]), b1 = uint8_t(data[1]);
    // Version bits 01 and layer bits 00 are reserved, so they rule a header out. FF FB passes:
    // 0xFB & 0x18 is 0x18 and 0xFB & 0x06 is 0x02.
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) != 0;
}

Kind detect(const std::string& name, const std::string& data) {
    if (startsWith(data, 0, "OggS")) return Kind::Ogg;
    // Bytes 4 to 7 hold the chunk size and are skipped. A RIFF file of another form type falls
    // through to the later tests.
    if ((startsWith(data, 0, "RIFF") || startsWith(data, 0, "RIFX")) && startsWith(data, 8, "WAVE"))
        return Kind::Sndfile;
    if (startsWith(data, 0, "FORM") || startsWith(data, 0, "fLaC")) return Kind::Sndfile;
    // A tagged file starts with the ID3 tag rather than a frame, so the sync test alone would miss
    // it.
    if (startsWith(data, 0, "ID3") || looksLikeMpegFrame(data)) return Kind::Mp3;
    const std::string ext = lowerExtension(name);
    if (ext == "ogg" || ext == "oga") return Kind::Ogg;
    if (ext == "mp3") return Kind::Mp3;
    // Unrecognised data goes to libsndfile, and its open() then accepts or refuses it.
    return Kind::Sndfile;
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::create(const std::string& name, Bytes data) {
    if (!data || data->empty()) {
        Log::warning("audio: \"%s\" is empty", name.c_str());
        return nullptr;
    }
    std::unique_ptr<AudioDecoder> decoder;
    bool ok = false;
    // detect() is done with the bytes before a case moves the pointer into open().
    switch (detect(name, *data)) {
        case Kind::Ogg: {
            auto d = std::make_unique<AudioDecoderOgg>();
            ok = d->open(name, std::move(data));
            decoder = std::move(d);
            break;
        }
        case Kind::Mp3: {
            auto d = std::make_unique<AudioDecoderMp3>();
            ok = d->open(name, std::move(data));
            decoder = std::move(d);
            break;
        }
        case Kind::Sndfile: {
            auto d = std::make_unique<AudioDecoderSndfile>();
            ok = d->open(name, std::move(data));
            decoder = std::move(d);
            break;
        }
    }
    // A decoder whose open() failed is destroyed here, and its destructor releases whatever open()
    // had acquired.
    if (!ok) return nullptr;
    return decoder;
}

bool AudioDecoder::setFormat(const std::string& name, int channels, int sampleRate) {
    if (channels < 1 || channels > 2) {
        Log::warning("audio: \"%s\" has %d channels; only mono and stereo are played", name.c_str(),
                     channels);
        return false;
    }
    if (sampleRate < 1000 || sampleRate > 384000) {
        Log::warning("audio: \"%s\" has an unusable sample rate %d", name.c_str(), sampleRate);
        return false;
    }
    // Both values are stored only after both checks pass, so a refused format leaves _format as it
    // was.
    _format.channels = channels;
    _format.sampleRate = sampleRate;
    return true;
}

void AudioDecoder::setLoop(const std::string& name, int64_t start, int64_t length) {
    const int64_t total = _format.totalFrames;
    // Keeping both values below NO_LOOP means the casts to 32 bits at the end lose nothing and
    // cannot produce the marker by accident.
    if (start < 0 || length <= 0 || start >= int64_t(AudioFormat::NO_LOOP) ||
        length >= int64_t(AudioFormat::NO_LOOP)) {
        Log::warning("audio: \"%s\" has invalid loop points (start %lld, length %lld); ignored", name.c_str(),
                     (long long)start, (long long)length);
        return;
    }
    // An unknown length is negative and skips both comparisons with the end.
    if (total >= 0 && start >= total) {
        Log::warning("audio: \"%s\" loop start %lld lies past its end (%lld frames); ignored", name.c_str(),
                     (long long)start, (long long)total);
        return;
    }
    if (total >= 0 && start + length > total) {
        Log::warning("audio: \"%s\" loop end %lld lies past its end (%lld frames); cut to the end",
                     name.c_str(), (long long)(start + length), (long long)total);
        // With 1000 frames, start 900 and length 200, the end would be 1100, so the length becomes
        // 100.
        length = total - start;
    }
    _format.loopStart = uint32_t(start);
    _format.loopLength = uint32_t(length);
}

size_t AudioDecoder::MemoryStream::read(void* out, size_t bytes) {
    const int64_t left = size() - pos;
    // seek() may have left pos past the end, which makes left negative; it must be caught before
    // the cast to size_t.
    if (left <= 0 || bytes == 0) return 0;
    const size_t n = std::min<size_t>(bytes, size_t(left));
    std::memcpy(out, data->data() + pos, n);
    pos += int64_t(n);
    return n;
}

int64_t AudioDecoder::MemoryStream::seek(int64_t offset, int whence) {
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = pos;
            break;
        case SEEK_END:
            base = size();
            break;
        default:
            // An unknown whence fails without touching pos, as does a target before the start.
            return -1;
    }
    const int64_t target = base + offset;
    // Like lseek, a position past the end is allowed; reads there get nothing.
    if (target < 0) return -1;
    pos = target;
    return pos;
}

}  // namespace engine
