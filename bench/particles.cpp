// One emitter with 10,000 live particles in gravity mode, per frame:
//
//   BM_ParticleUpdate10k  the update and the quads it builds (goal: under
//                         2 ms, an eighth of a 60 fps frame: "ratio_to_goal")
//   BM_ParticleDraw10k    the same emitter drawn: visit, record, upload and
//                         draw, in a hidden window (run it under xvfb-run
//                         when there is no display), with its draw calls
//                         ("draw_calls": one for the whole emitter)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "BenchWindow.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/GLViewImpl.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Renderer.h"

namespace {

using engine::RefPtr;

RefPtr<engine::ParticleSystemQuad> makeEmitter() {
    auto system = engine::ParticleSystemQuad::createWithTotalParticles(10000);
    system->setLife(1e6f);  // none dies during the run
    system->setLifeVar(0.0f);
    system->setSpeed(50.0f);
    system->setSpeedVar(20.0f);
    system->setAngle(90.0f);
    system->setAngleVar(180.0f);
    system->setGravity({0.0f, -9.8f});
    system->setRadialAccel(1.0f);
    system->setTangentialAccel(1.0f);
    system->setStartSize(8.0f);
    system->setEndSize(2.0f);
    system->setStartSpin(0.0f);
    system->setEndSpin(360.0f);
    system->setStartColor({1, 0.5f, 0, 1});
    system->setMiddleColor({0, 1, 0, 1});
    system->setMiddlePercent(50);
    system->setEndColor({0, 0, 1, 0});
    system->addParticles(10000);
    return system;
}

void BM_ParticleUpdate10k(benchmark::State& state) {
    RefPtr<engine::ParticleSystemQuad> system = makeEmitter();
    double best = 1e30;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        system->update(1.0f / 60.0f);
        benchmark::DoNotOptimize(system->getQuads().data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
    state.counters["ratio_to_goal"] = best / 2e-3;
}
BENCHMARK(BM_ParticleUpdate10k)->Unit(benchmark::kMicrosecond);

bool haveWindow() {
    return benchsupport::haveWindow("particles");
}

void BM_ParticleDraw10k(benchmark::State& state) {
    if (!haveWindow()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<engine::ParticleSystemQuad> system = makeEmitter();
    system->setPosition(480, 320);
    scene->addChild(system.get());
    engine::Renderer* renderer = engine::Renderer::getInstance();
    // The first frame builds the programs.
    renderer->drawScene(*scene);
    glFinish();
    for (auto _ : state) {
        system->update(1.0f / 60.0f);
        renderer->drawScene(*scene);
    }
    glFinish();
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
    state.counters["draw_calls"] = double(renderer->getDrawnBatches());
    state.counters["vertices"] = double(renderer->getDrawnVertices());
}
BENCHMARK(BM_ParticleDraw10k)->Unit(benchmark::kMillisecond);

}  // namespace
