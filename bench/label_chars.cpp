// 2,000 one-character labels, the way message windows draw text (one label
// per character), in a hidden window (run it under xvfb-run when there is
// no display), side by side with one font size and with two sizes that
// alternate (two atlases interleaved). The target is well under 4 ms of CPU
// per frame ("ratio_to_goal" of a whole frame), with one draw call for both.
// Each case has labels of its own.
//
//   BM_VisitAndRender/sizes:N  one whole frame: clear, visit, record the
//                              quads, upload, draw; on a machine without a
//                              GPU part of the time is Mesa's software
//                              rasterizer
//   BM_VisitAndRecord/sizes:N  the engine's own CPU side: visit and record
//   BM_RelayoutText            a new text on every label (a message window
//                              whose text changed): each label set up again
//                              in place
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchWindow.h"
#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/GLViewImpl.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"

namespace {

constexpr int kLabels = 2000;
constexpr int kColumns = 50;

// Latin and Japanese, as the message windows show.
const char* const kText =
    "The quick brown fox jumps over the lazy dog. 吾輩は猫である。名前はまだ無い。"
    "どこで生れたかとんと見当がつかぬ。0123456789!?";

bool haveWindow() {
    return benchsupport::haveWindow("label_chars");
}

// Font sizes of the labels: one size, or two alternating.
float sizeOf(int sizes, int i) {
    return sizes == 2 && i % 2 ? 24.0f : 16.0f;
}

struct LabelField {
    engine::RefPtr<engine::Scene> scene;
    std::vector<engine::Label*> labels;
    std::vector<std::string> characters;
    int sizes = 1;

    bool setUp(int sizeCount) {
        if (!haveWindow()) return false;
        sizes = sizeCount;
        std::u32string text;
        engine::Utf8::toUtf32(kText, text);
        for (char32_t c : text) {
            std::string one;
            engine::Utf8::fromUtf32(std::u32string(1, c), one);
            characters.push_back(one);
        }
        const std::string font = engine::FontLibrary::getInstance()->getDefaultFontPath();
        scene = engine::Scene::create();
        for (int i = 0; i < kLabels; ++i) {
            engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(
                engine::TTFConfig(font, sizeOf(sizes, i)), characters[size_t(i) % characters.size()]);
            if (!label) return false;
            label->setAnchorPoint(engine::Vec2(0, 1));
            label->setAliasTexParameters();
            label->setPosition(float(10 + (i % kColumns) * 18), float(630 - (i / kColumns) * 15));
            scene->addChild(label.get());
            labels.push_back(label.get());
        }
        // The first frame renders the letters and builds the programs.
        engine::Renderer::getInstance()->drawScene(*scene);
        glFinish();
        return true;
    }
};

// The labels of a case: each case has a field of its own (the relayout
// case changes its labels' texts).
LabelField* field(const char* caseName, int sizes) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<LabelField>> fields;
    auto& f = fields[{caseName, sizes}];
    if (!f) {
        f = std::make_unique<LabelField>();
        if (!f->setUp(sizes)) f.reset();
    }
    return f.get();
}

void BM_VisitAndRender(benchmark::State& state) {
    LabelField* f = field("render", static_cast<int>(state.range(0)));
    if (!f) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    engine::Renderer* renderer = engine::Renderer::getInstance();
    double best = 1e30;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        renderer->drawScene(*f->scene);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    glFinish();
    state.counters["ratio_to_goal"] = best / 4e-3;
    state.counters["draw_calls"] = double(renderer->getDrawnBatches());
    state.counters["vertices"] = double(renderer->getDrawnVertices());
}
BENCHMARK(BM_VisitAndRender)->ArgName("sizes")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_VisitAndRecord(benchmark::State& state) {
    LabelField* f = field("record", static_cast<int>(state.range(0)));
    if (!f) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    engine::Renderer* renderer = engine::Renderer::getInstance();
    for (auto _ : state) {
        f->scene->visit(renderer, engine::Mat4::IDENTITY, 0);
        renderer->clear();
    }
}
BENCHMARK(BM_VisitAndRecord)->ArgName("sizes")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RelayoutText(benchmark::State& state) {
    LabelField* f = field("relayout", 1);
    if (!f) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const engine::TTFConfig config(engine::FontLibrary::getInstance()->getDefaultFontPath(), 16);
    size_t shift = 0;
    for (auto _ : state) {
        ++shift;
        for (size_t i = 0; i < f->labels.size(); ++i)
            f->labels[i]->initWithTTF(config, f->characters[(i + shift) % f->characters.size()]);
    }
}
BENCHMARK(BM_RelayoutText)->Unit(benchmark::kMillisecond);

}  // namespace
