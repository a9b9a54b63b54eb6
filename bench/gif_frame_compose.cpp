// Composing one picture of a GIF from the file's bytes, as a frame is
// composed when it is asked for: a whole frame of 1920 x 1080 (a plain
// picture of tiles, and noise, the worst case for the decoder), a band kept
// over the picture before it, and a whole frame of 640 x 360.
//
// The counter frame_share is the part of a 1/60 s frame one picture takes
// (in processor time).
// Targets: a kept band and a 640 x 360 frame take a small part of a frame
// (< 0.25); a whole 1920 x 1080 frame may take more than one, which is why
// the picture after the one shown is composed ahead on another thread.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "animation/GifSource.h"

namespace {

enum class Content { Tiles, Noise };

int writeToString(GifFileType* file, const GifByteType* bytes, int length) {
    static_cast<std::string*>(file->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
}

// A GIF of two frames: a whole picture, then a band 1920 wide and 40 high
// kept over it.
std::string twoFrames(int width, int height, Content content) {
    std::string bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, &writeToString, &error);
    if (!file) return {};
    EGifSetGifVersion(file, true);
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                           static_cast<GifByteType>(i / 2)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = EGifPutScreenDesc(file, width, height, 8, 0, map) == GIF_OK;
    uint32_t seed = 1;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int frame = 0; frame < 2 && ok; ++frame) {
        GraphicsControlBlock control{};
        control.DisposalMode = frame == 0 ? DISPOSAL_UNSPECIFIED : DISPOSE_DO_NOT;
        control.DelayTime = 2;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType block[4];
        const size_t length = EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK;
        const int rows = frame == 0 ? height : 40;
        ok = ok &&
             EGifPutImageDesc(file, 0, frame == 0 ? 0 : height / 2, width, rows, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < rows; ++y) {
            for (int x = 0; x < width; ++x) {
                line[static_cast<size_t>(x)] =
                    content == Content::Noise
                        ? static_cast<GifPixelType>((seed = seed * 1103515245u + 12345u) >> 24)
                        : static_cast<GifPixelType>((x / 64 + y / 64 + frame) % 16);
            }
            ok = EGifPutLine(file, line.data(), width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(file, &error) == GIF_OK && ok ? bytes : std::string();
}

// The calling thread's processor time: what composing costs, however busy
// the machine is.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void composeFrame(benchmark::State& state, int width, int height, Content content, int frame) {
    const zerv::GifSource::Result read = zerv::GifSource::read(twoFrames(width, height, content), {});
    if (!read.source) {
        state.SkipWithError("the GIF was not read");
        return;
    }
    const zerv::GifSource::Picture first = read.source->compose(0, nullptr);
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = threadSeconds();
        zerv::GifSource::Picture picture = read.source->compose(frame, first.pixels.get());
        seconds += threadSeconds() - start;
        benchmark::DoNotOptimize(picture.pixels->data());
    }
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) * 60.0;
}

void BM_WholeFrame1920x1080Tiles(benchmark::State& state) {
    composeFrame(state, 1920, 1080, Content::Tiles, 0);
}
void BM_WholeFrame1920x1080Noise(benchmark::State& state) {
    composeFrame(state, 1920, 1080, Content::Noise, 0);
}
void BM_KeptBand1920x1080(benchmark::State& state) {
    composeFrame(state, 1920, 1080, Content::Tiles, 1);
}
void BM_WholeFrame640x360Tiles(benchmark::State& state) {
    composeFrame(state, 640, 360, Content::Tiles, 0);
}

BENCHMARK(BM_WholeFrame1920x1080Tiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrame1920x1080Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptBand1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrame640x360Tiles)->Unit(benchmark::kMillisecond);

}  // namespace
