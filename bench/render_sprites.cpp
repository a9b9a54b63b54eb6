// Visits and renders 10,000 sprites that share one texture, in a hidden
// window (run it under xvfb-run when there is no display). Reports the CPU
// time per frame and the draw calls per frame ("draw_calls"). The target is
// well under 4 ms of CPU per frame with one draw call.
//
//   BM_VisitAndRender        one whole frame (clear, visit, record, upload,
//                            one draw call); on a machine without a GPU the
//                            time is mostly Mesa's software rasterizer
//   BM_VisitAndRenderMoving  the same with every sprite turning each frame
//   BM_VisitAndRecord        the engine's own CPU side: visit and record the
//                            10,000 quads (CPU transform to world space)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/GLViewImpl.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

constexpr int kSprites = 10000;

struct SpriteField {
    engine::RefPtr<engine::GLViewImpl> view;
    engine::RefPtr<engine::Scene> scene;
    std::vector<engine::Sprite*> sprites;

    bool setUp() {
        if (!std::getenv("DISPLAY")) return false;
        view = engine::GLViewImpl::createHidden("render_sprites", 960, 640);
        if (!view) return false;
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view.get());
        engine::Renderer::install();

        std::vector<unsigned char> pixels(32 * 32 * 4, 200);
        engine::RefPtr<engine::Image> image = engine::Image::create();
        image->initWithRawData(pixels.data(), pixels.size(), 32, 32, 8, false);
        engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(image.get());

        scene = engine::Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            engine::RefPtr<engine::Sprite> s = engine::Sprite::createWithTexture(texture.get());
            s->setPosition(float((i * 37) % 960), float((i * 53) % 640));
            s->setRotation(float(i % 360));
            // 8 x 8 on screen: the software rasterizer of the test machine
            // fills pixels on the CPU, and the point here is the engine's cost.
            s->setScale(0.25f);
            s->setOpacity(static_cast<uint8_t>(128 + i % 128));
            scene->addChild(s.get());
            sprites.push_back(s.get());
        }
        director->runWithScene(scene.get());
        director->mainLoop();  // enter the scene, upload the texture, build the programs
        return true;
    }
};

SpriteField& field() {
    static SpriteField f;
    static bool ready = f.setUp();
    return ready ? f : *static_cast<SpriteField*>(nullptr);
}

bool haveField() {
    static bool ok = [] {
        if (!std::getenv("DISPLAY")) return false;
        return !field().sprites.empty();
    }();
    return ok;
}

// The draw hook of one frame: clear, visit through the camera, flush to GL.
void BM_VisitAndRender(benchmark::State& state) {
    if (!haveField()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField& f = field();
    engine::Renderer* renderer = engine::Renderer::getInstance();
    for (auto _ : state) renderer->drawScene(*f.scene);
    glFinish();
    state.counters["draw_calls"] = double(renderer->getDrawnBatches());
    state.counters["vertices"] = double(renderer->getDrawnVertices());
}
BENCHMARK(BM_VisitAndRender)->Unit(benchmark::kMillisecond);

// The same while every sprite moves each frame (transforms recomputed).
void BM_VisitAndRenderMoving(benchmark::State& state) {
    if (!haveField()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField& f = field();
    engine::Renderer* renderer = engine::Renderer::getInstance();
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f;
        for (engine::Sprite* s : f.sprites) s->setRotation(s->getRotation() + 1.0f);
        renderer->drawScene(*f.scene);
    }
    glFinish();
    state.counters["draw_calls"] = double(renderer->getDrawnBatches());
}
BENCHMARK(BM_VisitAndRenderMoving)->Unit(benchmark::kMillisecond);

// Visit and record only (no GL): the CPU side of the renderer.
void BM_VisitAndRecord(benchmark::State& state) {
    if (!haveField()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField& f = field();
    engine::Renderer* renderer = engine::Renderer::getInstance();
    for (auto _ : state) {
        f.scene->visit(renderer, engine::Mat4::IDENTITY, 0);
        renderer->clear();
    }
}
BENCHMARK(BM_VisitAndRecord)->Unit(benchmark::kMillisecond);

}  // namespace
