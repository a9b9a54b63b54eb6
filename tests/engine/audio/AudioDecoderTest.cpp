/*
 * Checks decoding from in-memory bytes to 16-bit samples. A table of known fixtures drives the
 * format, seek and truncation tests, which open a decoder through one helper, decode the sound
 * whole and compare it with the table's numbers. The rest feed in bytes that are no sound, let two
 * readers share one decoded buffer, or patch loop points inside a WAV. Positions and lengths are
 * in frames, while buffers hold interleaved samples, so sizes and indexes are multiplied by the
 * channel count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDecoderPcm.h"

namespace {

using engine::AudioDecoder;
using engine::AudioFormat;

// The decoder gets its bytes through a shared pointer to a const string, so the data doesn't
// depend on the caller's copy staying alive.
std::unique_ptr<AudioDecoder> open(const std::string& name, std::string bytes) {
    return AudioDecoder::create(name, std::make_shared<const std::string>(std::move(bytes)));
}

// Zero crossings per second of one channel: twice the tone's frequency.
double toneFrequency(const std::vector<int16_t>& samples, int channels, int rate) {
    // Stepping by the channel count looks at the first channel only. Zero counts as positive, so a
    // sample landing exactly on zero gives one crossing, not two. A 440 Hz tone of 3 s has about
    // 2640 crossings: 2640 / 2 / 3 = 440.
    int crossings = 0;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t i = 1; i < frames; ++i) {
        const int a = samples[(i - 1) * channels], b = samples[i * channels];
        if ((a < 0 && b >= 0) || (a >= 0 && b < 0)) ++crossings;
    }
    return crossings / 2.0 / (double(frames) / rate);
}

// Expected values of one fixture. Lengths and loop points are in frames at the file's own rate:
// tone.ogg loops from 22050 for 33075 frames, which at 22050 Hz is 1.0 to 2.5 s.
struct FileCase {
    const char* file;
    int channels;
    int rate;
    int64_t frames;
    uint32_t loopStart;
    uint32_t loopLength;
    double tone;
};

const FileCase kFiles[] = {
    {"tone.ogg", 1, 22050, 66150, 22050, 33075, 440},
    {"loop.wav", 1, 8000, 16000, 4000, 8000, 330},
    {"tone.mp3", 2, 44100, 66150, AudioFormat::NO_LOOP, AudioFormat::NO_LOOP, 660},
};

TEST(AudioDecoder, ReadsFormatLengthLoopPointsAndSamplesOfEachFixture) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        auto decoder = open(c.file, audiotest::readFixture(c.file));
        ASSERT_TRUE(decoder);
        const AudioFormat& f = decoder->getFormat();
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.totalFrames, c.frames);
        EXPECT_EQ(f.loopStart, c.loopStart);
        EXPECT_EQ(f.loopLength, c.loopLength);

        auto samples = engine::AudioDecoderPcm::decodeAll(*decoder, c.file);
        ASSERT_TRUE(samples);
        EXPECT_EQ(int64_t(samples->size()), c.frames * c.channels);
        // The 3% margin is 13.2 Hz at 440, enough for crossings lost at the ends or moved by lossy
        // coding, yet far too small to hide a wrong rate or channel count.
        EXPECT_NEAR(toneFrequency(*samples, c.channels, c.rate), c.tone, c.tone * 0.03);
    }
}

TEST(AudioDecoder, SeekLandsOnTheRequestedFrame) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        auto decoder = open(c.file, audiotest::readFixture(c.file));
        ASSERT_TRUE(decoder);
        auto all = engine::AudioDecoderPcm::decodeAll(*decoder, c.file);
        ASSERT_TRUE(all);
        // A third of the way in is frame 22050 for tone.ogg and tone.mp3, and 5333 for loop.wav.
        const int64_t at = c.frames / 3;
        ASSERT_TRUE(decoder->seek(at));
        EXPECT_EQ(decoder->tell(), at);
        // read() counts frames but writes samples, so 100 frames of stereo need room for 200
        // values.
        std::vector<int16_t> part(size_t(100 * c.channels));
        ASSERT_EQ(decoder->read(part.data(), 100), 100);
        EXPECT_EQ(decoder->tell(), at + 100);
        // Lossy decoders may differ by rounding after a seek; the tone must match.
        for (size_t i = 0; i < part.size(); ++i) {
            EXPECT_NEAR(part[i], (*all)[size_t(at * c.channels) + i], 200) << i;
        }
        // Past the end clamps; reading there gives nothing.
        EXPECT_TRUE(decoder->seek(c.frames + 1000));
        EXPECT_EQ(decoder->read(part.data(), 100), 0);
    }
}

TEST(AudioDecoder, SharedPcmIsReadIndependentlyByEachReader) {
    auto decoder = open("loop.wav", audiotest::readFixture("loop.wav"));
    ASSERT_TRUE(decoder);
    auto samples = engine::AudioDecoderPcm::decodeAll(*decoder, "loop.wav");
    // Both readers hold the same sample buffer but keep their own position: seeking a to 5000 must
    // leave b at frame 0.
    engine::AudioDecoderPcm a(decoder->getFormat(), samples), b(decoder->getFormat(), samples);
    std::vector<int16_t> bufA(10), bufB(10);
    a.seek(5000);
    EXPECT_EQ(a.read(bufA.data(), 10), 10);
    EXPECT_EQ(b.read(bufB.data(), 10), 10);
    EXPECT_EQ(bufA[0], (*samples)[5000]);
    EXPECT_EQ(bufB[0], (*samples)[0]);
    EXPECT_EQ(a.getFormat().loopStart, 4000u);
    a.seek(15995);
    // Only 16000 - 15995 = 5 frames remain, so the read comes back short instead of failing.
    EXPECT_EQ(a.read(bufA.data(), 10), 5);
}

TEST(AudioDecoder, RefusesDataThatIsNoSound) {
    audiotest::LogCapture log;
    // The strings with embedded zero bytes are built with an explicit length; without it they
    // would end at the first zero.
    const std::pair<const char*, std::string> cases[] = {
        {"empty.ogg", ""},
        {"text.wav", "this is not a sound file at all"},
        {"fake.ogg", std::string("OggS") + std::string(200, '\x01')},
        {"fake.mp3", std::string("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + std::string(300, '\0')},
        {"riff.wav", std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(open(name, bytes)) << name;
    }
    // One capture spans the whole loop, so this asks for at least one log line over all the cases,
    // not one for each.
    EXPECT_TRUE(log.contains("audio:"));
}

TEST(AudioDecoder, TruncatedFilesFailOrDecodeWhatIsThereWithoutCrashing) {
    for (const FileCase& c : kFiles) {
        const std::string whole = audiotest::readFixture(c.file);
        // The cuts run from 1% of the file, near its start, to 97%, where almost all of the sound
        // is left.
        for (const double fraction : {0.01, 0.05, 0.3, 0.6, 0.97}) {
            SCOPED_TRACE(std::string(c.file) + " cut at " + std::to_string(fraction));
            const std::string cut = whole.substr(0, size_t(double(whole.size()) * fraction));
            auto decoder = open(c.file, cut);
            if (!decoder) continue;  // refused: the clean failure
            // Accepted: every read stops at or before the promised length.
            auto samples = engine::AudioDecoderPcm::decodeAll(*decoder, c.file);
            if (samples) {
                // The limit is the frame count of the whole file, whatever length the cut file's
                // decoder reports. A null result from decodeAll is accepted too.
                EXPECT_LE(int64_t(samples->size()) / c.channels, c.frames);
            }
        }
        // A cut inside the headers is always refused.
        EXPECT_FALSE(open(c.file, whole.substr(0, 24))) << c.file;
    }
}

TEST(AudioDecoder, BadLoopPointsAreDroppedOrCutToTheSound) {
    // The WAV fixture with its 'smpl' loop moved past the data.
    std::string wav = audiotest::readFixture("loop.wav");
    const auto smpl = wav.find("smpl");
    ASSERT_NE(smpl, std::string::npos);
    // The end field lies 56 bytes after the chunk's tag and the start field 4 bytes before it, at
    // 52.
    const size_t endField = smpl + 8 + 36 + 12;  // chunk header, smpl header, loop id/type/start
    // WAV numbers are little-endian, so the lowest byte goes first: 99999 is 0x1869F and is
    // written as 9F 86 01 00.
    auto writeU32 = [&](size_t pos, uint32_t v) {
        for (int i = 0; i < 4; ++i) wav[pos + i] = char((v >> (8 * i)) & 0xFF);
    };
    writeU32(endField, 99999);
    {
        audiotest::LogCapture log;
        auto decoder = open("loop.wav", wav);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->getFormat().loopStart, 4000u);
        // The end is cut to the 16000 frames present: 16000 - 4000 = 12000.
        EXPECT_EQ(decoder->getFormat().loopLength, 12000u);
        EXPECT_TRUE(log.contains("past its end"));
    }
    writeU32(endField - 4, 20000);  // start past the data
    {
        audiotest::LogCapture log;
        auto decoder = open("loop.wav", wav);
        ASSERT_TRUE(decoder);
        // A start of 20000 lies beyond all 16000 frames, so nothing is left to cut to and the loop
        // is dropped while the sound still opens.
        EXPECT_FALSE(decoder->getFormat().hasLoop());
    }
}

}  // namespace
