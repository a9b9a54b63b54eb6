// One whole main-loop frame (Director::mainLoop: poll, scheduler with
// running actions and update callbacks, visit, render) in a hidden window
// (run it under xvfb-run when there is no display). The scene: 3,000 sprites
// on 4 interleaved textures, 1,000 of them turning by an action, 200 update
// callbacks, 200 labels in two sizes.
//
// Besides the mean time per frame it reports the spread of single frames in
// milliseconds: "p50", "p90", "p99", "max" and "stddev". Pacing (sleeping
// or waiting for the display) is not part of the frame and not measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RepeatForever.h"
#include "engine/core/RotateBy.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/GL.h"
#include "engine/render/GLViewImpl.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"

namespace {

using engine::RefPtr;

// The scene and all it needs, kept alive between calls of the benchmark. The scheduled callbacks
// capture this object and use addresses inside it, so it must be neither moved nor copied once set
// up.
struct LoopField {
    RefPtr<engine::GLViewImpl> view;
    RefPtr<engine::Scene> scene;
    std::vector<RefPtr<engine::Texture2D>> textures;
    std::vector<int> callbackTargets = std::vector<int>(200);
    int sink = 0;

    // Meant to run once. False means no display, no window or no label; what was made up to then
    // stays in the fields.
    bool setUp() {
        if (!std::getenv("DISPLAY")) return false;
        view = engine::GLViewImpl::createHidden("frame_loop", 960, 640);
        if (!view) return false;
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view.get());
        engine::Renderer::install();

        for (int t = 0; t < 4; ++t) {
            // One value fills all four channels, alpha included: 90, 130, 170 and 210 for the four
            // textures.
            std::vector<unsigned char> pixels(32 * 32 * 4, static_cast<unsigned char>(90 + 40 * t));
            RefPtr<engine::Image> image = engine::Image::create();
            image->initWithRawData(pixels.data(), pixels.size(), 32, 32, 8, false);
            textures.push_back(engine::Texture2D::createWithImage(image.get()));
        }
        scene = engine::Scene::create();
        for (int i = 0; i < 3000; ++i) {
            // Sprites added one after another never share a texture, which keeps the renderer from
            // drawing long runs with one.
            RefPtr<engine::Sprite> s = engine::Sprite::createWithTexture(textures[size_t(i) % 4].get());
            // Scatters the sprites without a random generator, the same in every run: sprite 100
            // sits at (820, 180). Positions repeat after 1920 sprites.
            s->setPosition(float((i * 37) % 960), float((i * 53) % 640));
            s->setScale(0.25f);
            scene->addChild(s.get());
            // Every third sprite turns; as 3 and 4 share no factor, the turning ones are spread
            // over all four textures.
            if (i % 3 == 0)
                s->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f).get()).get());
        }
        const std::string font = engine::FontLibrary::getInstance()->getDefaultFontPath();
        for (int i = 0; i < 200; ++i) {
            // Letter and size both follow the index, and 26 is even, so a letter keeps one size: A
            // is always 16, B always 24. Label 120 is a Q of size 16 at (370, 540).
            RefPtr<engine::Label> label = engine::Label::createWithTTF(
                engine::TTFConfig(font, i % 2 ? 24.0f : 16.0f), std::string(1, char('A' + i % 26)));
            if (!label) return false;
            label->setPosition(float(10 + (i % 50) * 18), float(600 - (i / 50) * 30));
            scene->addChild(label.get());
        }
        engine::Scheduler* scheduler = director->getScheduler();
        for (size_t i = 0; i < callbackTargets.size(); ++i)
            scheduler->schedulePerFrame([this](float) { ++sink; }, &callbackTargets[i], int(i % 5), false);
        director->runWithScene(scene.get());
        director->mainLoop();  // enter the scene, upload, build the programs
        // Waits for the drawing of the set-up frame, so that its cost does not run into the first
        // timed one.
        glFinish();
        return true;
    }
};

// Both statics are initialized on the first call, in this order. A failed set-up is remembered:
// later calls return null without trying again.
LoopField* field() {
    static LoopField f;
    static bool ready = f.setUp();
    return ready ? &f : nullptr;
}

// Nearest-rank percentile of times already in ascending order, with p above 0. For 15 times and p
// = 0.90, 13.5 rounds up to rank 14, which is index 13.
double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0.0;
    const size_t i = std::min(sorted.size() - 1, size_t(std::ceil(p * double(sorted.size()))) - 1);
    return sorted[i];
}

void BM_MainLoopFrame(benchmark::State& state) {
    LoopField* f = field();
    if (!f) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    std::vector<double> frames;
    // Room for 4096 frames up front, so the vector need not grow during the loop before that.
    frames.reserve(4096);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop();
        // GL may return before the drawing is done; waiting here counts that work in the frame
        // that asked for it.
        glFinish();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The percentiles and the maximum, read from the back, both depend on this order.
    std::sort(frames.begin(), frames.end());
    const double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size());
    double variance = 0.0;
    for (double t : frames) variance += (t - mean) * (t - mean);
    state.counters["p50"] = percentile(frames, 0.50);
    state.counters["p90"] = percentile(frames, 0.90);
    state.counters["p99"] = percentile(frames, 0.99);
    state.counters["max"] = frames.back();
    // Divides by the number of frames, not by one less, so a single frame gives 0.
    state.counters["stddev"] = std::sqrt(variance / double(frames.size()));
    state.counters["draw_calls"] = double(engine::Renderer::getInstance()->getDrawnBatches());
}
// The longer minimum time is for the tail: at 10 ms a frame, three seconds give about 300 frames,
// so p99 rests on the slowest few.
BENCHMARK(BM_MainLoopFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
