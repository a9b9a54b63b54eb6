// One emitter with 10,000 live particles in gravity mode: the update and the
// quads it builds, per frame (goal: under 2 ms, an eighth of a 60 fps frame).
#include <benchmark/benchmark.h>

#include "engine/render/ParticleSystemQuad.h"

namespace {

void BM_ParticleUpdate10k(benchmark::State& state) {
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
    for (auto _ : state) {
        system->update(1.0f / 60.0f);
        benchmark::DoNotOptimize(system->getQuads().data());
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
}
BENCHMARK(BM_ParticleUpdate10k)->Unit(benchmark::kMicrosecond);

}  // namespace
