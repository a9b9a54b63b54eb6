// The renderer under load, side by side in one run, in a hidden window (run
// it under xvfb-run when there is no display). Every case reports its draw
// calls per frame ("draw_calls") and the vertices drawn ("vertices").
//
//   BM_Frame/textures:N          10,000 sprites whose textures alternate
//                                among N (1, 2, 8): one whole frame (clear,
//                                visit, record, upload, draw). On a machine
//                                without a GPU part of the time is Mesa's
//                                software rasterizer.
//   BM_Record/textures:N         the engine's own CPU side of the same:
//                                visit, record and batch the 10,000 quads
//                                (no GL draw)
//   BM_FrameMoving/textures:N    a whole frame with every sprite turning
//   BM_ShaderStatePerSprite/...  2,000 sprites, each with a program state of
//                                its own on one custom program: "same" with
//                                equal values, "distinct" with a value each;
//                                "distinct" reports "ratio_to_same", its
//                                main-thread CPU time per frame over that of
//                                "same" in the same run (goal: 2 at most)
//   BM_RenderTextureChain        2,000 sprites drawn into a render texture,
//                                that drawn with a shader into a second one,
//                                that drawn with another shader on screen
//
// Targets: the interleaved cases within 2x of the one-texture case in CPU
// time, with at most one draw call per 8 textures.
//
// The window is opened and the driver warmed (programs built, a few frames
// drawn) before the first case, so no case pays for the driver's start.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "BenchWindow.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLViewImpl.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::RefPtr;

constexpr int kSprites = 10000;
constexpr int kStateSprites = 2000;

// A tint applied by a program of the game's own (shader effects).
constexpr const char* kTintVert = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texCoord;
uniform mat4 CC_PMatrix;
out vec4 v_color;
out vec2 v_uv;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_color = a_color;
    v_uv = a_texCoord;
}
)";

constexpr const char* kTintFrag = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D CC_Texture0;
uniform vec4 u_tint;
out vec4 fragColor;
void main() {
    fragColor = v_color * texture(CC_Texture0, v_uv) * u_tint;
}
)";

RefPtr<engine::Texture2D> makeTexture(unsigned char shade);
RefPtr<engine::Sprite> makeSprite(engine::Texture2D* texture, int i);

// A few frames of sprites: the driver's first draws build its own state.
void warmDriver() {
    RefPtr<engine::Texture2D> texture = makeTexture(128);
    RefPtr<engine::Scene> scene = engine::Scene::create();
    for (int i = 0; i < 1000; ++i) scene->addChild(makeSprite(texture.get(), i).get());
    for (int frame = 0; frame < 10; ++frame) engine::Renderer::getInstance()->drawScene(*scene);
    glFinish();
}

bool haveWindow() {
    return benchsupport::haveWindow("render_sprites", warmDriver);
}

RefPtr<engine::Texture2D> makeTexture(unsigned char shade) {
    std::vector<unsigned char> pixels(32 * 32 * 4, shade);
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(pixels.data(), pixels.size(), 32, 32, 8, false);
    return engine::Texture2D::createWithImage(image.get());
}

RefPtr<engine::Sprite> makeSprite(engine::Texture2D* texture, int i) {
    RefPtr<engine::Sprite> s = engine::Sprite::createWithTexture(texture);
    s->setPosition(float((i * 37) % 960), float((i * 53) % 640));
    s->setRotation(float(i % 360));
    // 8 x 8 on screen: the software rasterizer of the test machine fills
    // pixels on the CPU, and the point here is the engine's cost.
    s->setScale(0.25f);
    s->setOpacity(static_cast<uint8_t>(128 + i % 128));
    return s;
}

// A scene of sprites whose textures alternate among a number of textures.
struct SpriteField {
    RefPtr<engine::Scene> scene;
    std::vector<RefPtr<engine::Texture2D>> textures;
    std::vector<engine::Sprite*> sprites;

    explicit SpriteField(int textureCount) {
        for (int t = 0; t < textureCount; ++t) textures.push_back(makeTexture(static_cast<unsigned char>(80 + 20 * t)));
        scene = engine::Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            RefPtr<engine::Sprite> s = makeSprite(textures[size_t(i) % textures.size()].get(), i);
            scene->addChild(s.get());
            sprites.push_back(s.get());
        }
        // The first frame builds the programs.
        engine::Renderer::getInstance()->drawScene(*scene);
        glFinish();
    }
};

SpriteField& spriteField(int textureCount) {
    static std::map<int, std::unique_ptr<SpriteField>> fields;
    auto& f = fields[textureCount];
    if (!f) f = std::make_unique<SpriteField>(textureCount);
    return *f;
}

void reportDraws(benchmark::State& state) {
    engine::Renderer* renderer = engine::Renderer::getInstance();
    state.counters["draw_calls"] = double(renderer->getDrawnBatches());
    state.counters["vertices"] = double(renderer->getDrawnVertices());
}

void BM_Frame(benchmark::State& state) {
    if (!haveWindow()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField& f = spriteField(static_cast<int>(state.range(0)));
    engine::Renderer* renderer = engine::Renderer::getInstance();
    for (auto _ : state) renderer->drawScene(*f.scene);
    glFinish();
    reportDraws(state);
}
BENCHMARK(BM_Frame)->ArgName("textures")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_Record(benchmark::State& state) {
    if (!haveWindow()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField& f = spriteField(static_cast<int>(state.range(0)));
    engine::Renderer* renderer = engine::Renderer::getInstance();
    size_t drawCalls = 0;
    for (auto _ : state) {
        f.scene->visit(renderer, engine::Mat4::IDENTITY, 0);
        drawCalls = renderer->batchWithoutDrawing();
    }
    state.counters["draw_calls"] = double(drawCalls);
}
BENCHMARK(BM_Record)->ArgName("textures")->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FrameMoving(benchmark::State& state) {
    if (!haveWindow()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField& f = spriteField(static_cast<int>(state.range(0)));
    engine::Renderer* renderer = engine::Renderer::getInstance();
    for (auto _ : state) {
        for (engine::Sprite* s : f.sprites) s->setRotation(s->getRotation() + 1.0f);
        renderer->drawScene(*f.scene);
    }
    glFinish();
    reportDraws(state);
}
BENCHMARK(BM_FrameMoving)->ArgName("textures")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// CPU time of this thread: the driver's own threads rasterize apart.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

engine::GLProgram* tintProgram() {
    static RefPtr<engine::GLProgram> program = engine::GLProgram::createWithByteArrays(kTintVert, kTintFrag);
    return program.get();
}

// 2,000 sprites on one texture, each with a program state of its own.
struct StateField {
    RefPtr<engine::Scene> scene;
    RefPtr<engine::Texture2D> texture = makeTexture(200);

    explicit StateField(bool distinct) {
        scene = engine::Scene::create();
        for (int i = 0; i < kStateSprites; ++i) {
            RefPtr<engine::Sprite> s = makeSprite(texture.get(), i);
            RefPtr<engine::GLProgramState> state = engine::GLProgramState::create(tintProgram());
            const float r = distinct ? float(i % 100) / 100.0f : 0.5f;
            state->setUniformVec4("u_tint", r, 1.0f, 1.0f, 1.0f);
            s->setGLProgramState(state.get());
            scene->addChild(s.get());
        }
        engine::Renderer::getInstance()->drawScene(*scene);
        glFinish();
    }
};

void BM_ShaderStatePerSprite(benchmark::State& state) {
    if (!haveWindow()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    static StateField same(false), distinct(true);
    static double sameBest = 0;
    StateField& f = state.range(0) ? distinct : same;
    engine::Renderer* renderer = engine::Renderer::getInstance();
    double best = 1e30;
    for (auto _ : state) {
        const double start = threadSeconds();
        renderer->drawScene(*f.scene);
        best = std::min(best, threadSeconds() - start);
    }
    glFinish();
    reportDraws(state);
    if (!state.range(0)) sameBest = best;
    if (state.range(0) && sameBest > 0) state.counters["ratio_to_same"] = best / sameBest;
}
BENCHMARK(BM_ShaderStatePerSprite)->ArgName("distinct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 2,000 sprites into render texture A; A drawn with a shader into B; B
// drawn with another shader on screen. The passes are recorded the way a
// scene's update records them, then the frame is drawn.
struct ChainField {
    RefPtr<engine::Scene> scene;
    RefPtr<engine::Node> layer;
    RefPtr<engine::RenderTexture> first, second;
    std::vector<RefPtr<engine::Texture2D>> textures;

    ChainField() {
        for (int t = 0; t < 2; ++t) textures.push_back(makeTexture(static_cast<unsigned char>(100 + 60 * t)));
        layer = engine::Node::create();
        for (int i = 0; i < kStateSprites; ++i) layer->addChild(makeSprite(textures[size_t(i) % 2].get(), i).get());
        first = engine::RenderTexture::create(960, 640);
        second = engine::RenderTexture::create(960, 640);
        first->setPosition(480, 320);
        second->setPosition(480, 320);
        RefPtr<engine::GLProgramState> a = engine::GLProgramState::create(tintProgram());
        a->setUniformVec4("u_tint", 1.0f, 0.5f, 0.5f, 1.0f);
        first->getSprite()->setGLProgramState(a.get());
        RefPtr<engine::GLProgramState> b = engine::GLProgramState::create(tintProgram());
        b->setUniformVec4("u_tint", 0.5f, 1.0f, 0.5f, 1.0f);
        second->getSprite()->setGLProgramState(b.get());
        scene = engine::Scene::create();
        scene->addChild(second.get());
        frame();
        glFinish();
    }
    void frame() {
        engine::Renderer* renderer = engine::Renderer::getInstance();
        first->beginWithClear(0, 0, 0, 0);
        layer->visit(renderer, engine::Mat4::IDENTITY, 0);
        first->end();
        second->beginWithClear(0, 0, 0, 0);
        first->visit(renderer, engine::Mat4::IDENTITY, 0);
        second->end();
        renderer->drawScene(*scene);
    }
};

void BM_RenderTextureChain(benchmark::State& state) {
    if (!haveWindow()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    static ChainField f;
    for (auto _ : state) f.frame();
    glFinish();
    reportDraws(state);
}
BENCHMARK(BM_RenderTextureChain)->Unit(benchmark::kMillisecond);

}  // namespace
