// The particle system's logic: emission, motion, colours over life,
// rotation, finishing and auto-removal. No window needed.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/ParticleSystemQuad.h"
#include "support/LogCapture.h"

using engine::Color4F;
using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using engine::RefPtr;
using engine::Vec2;

namespace {

// An emitter with no variance in effect (the random source answers 0).
RefPtr<ParticleSystemQuad> makeSystem(int total) {
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::createWithTotalParticles(total);
    // Set before any particle is added, because variance is drawn at emission. A test that wants
    // variance replaces this source afterwards.
    system->setRandomSource([] { return 0.0f; });
    // With a life of one second, the seconds passed to update equal the share of life lived: 0.25
    // s is 25 percent.
    system->setLife(1.0f);
    system->setStartSize(4.0f);
    system->setEndSize(4.0f);
    return system;
}

// Uses EXPECT rather than ASSERT, so one run reports every channel that differs, each with the
// case name.
void expectColor(const Color4F& got, const Color4F& want, const char* name) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << name;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << name;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << name;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << name;
}

// The colour runs in two straight stretches, start to middle and middle to end. With the middle at
// 25 percent, time 0.625 is (0.625 - 0.25) / 0.75 = half of the second stretch, so green and blue
// mix evenly and alpha falls to 0.5. At 0 or 100 percent the middle colour drops out, and half of
// life is an even mix of red and blue.
TEST(ParticleSystemTest, ColourPassesTheMiddleColourAtItsPercentOfLife) {
    const Color4F red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 0};
    struct Case {
        const char* name;
        float percent;
        float time;
        Color4F want;
    };
    const Case cases[] = {
        {"at the middle point", 25, 0.25f, green},
        {"half way to the middle", 25, 0.125f, {0.5f, 0.5f, 0, 1}},
        {"half way from middle to end", 25, 0.625f, {0, 0.5f, 0.5f, 0.5f}},
        {"no middle colour at 0 percent", 0, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {"no middle colour at 100 percent", 100, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        RefPtr<ParticleSystemQuad> system = makeSystem(1);
        system->setStartColor(red);
        system->setMiddleColor(green);
        system->setEndColor(blue);
        system->setMiddlePercent(c.percent);
        // Fills the only slot at age zero, so update ages exactly this particle and has no room to
        // emit another.
        system->addParticles(1);
        system->update(c.time);
        // Stops here if the particle is gone, since the next line reads slot 0.
        ASSERT_EQ(system->getParticleCount(), 1) << c.name;
        expectColor(system->getParticleData().color[0], c.want, c.name);
    }
}

TEST(ParticleSystemTest, ColourVarianceIsDrawnPerParticle) {
    RefPtr<ParticleSystemQuad> system = makeSystem(1);
    // Replaces the zero source of makeSystem, so each variance is added in full: 0.5 + 0.25 =
    // 0.75, while blue reaches 0.5 + 0.75 = 1.25 and is cut to 1.
    system->setRandomSource([] { return 1.0f; });
    system->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
    system->setStartColorVar({0.25f, 0.25f, 0.75f, 0});
    system->addParticles(1);
    expectColor(system->getParticleData().startColor[0], {0.75f, 0.75f, 1.0f, 0.5f}, "clamped to 1");
}

TEST(ParticleSystemTest, EndRotationCanBeRelativeToTheStart) {
    for (bool relative : {false, true}) {
        RefPtr<ParticleSystemQuad> system = makeSystem(1);
        system->setStartSpin(30);
        system->setEndSpin(60);
        system->setEndRotationIsRelative(relative);
        system->addParticles(1);
        // Half of life, so the angle is midway: (30 + 90) / 2 = 60 when relative, (30 + 60) / 2 =
        // 45 when not.
        system->update(0.5f);
        // Relative: from 30 to 30 + 60; else from 30 to 60.
        EXPECT_NEAR(system->getParticleData().rotation[0], relative ? 60.0f : 45.0f, 1e-4f) << relative;
    }
}

TEST(ParticleSystemTest, UpdateKeepsThePreviousPosition) {
    RefPtr<ParticleSystemQuad> system = makeSystem(1);
    system->setSpeed(100);
    system->setAngle(90);  // up
    system->setGravity({0, -100});
    system->addParticles(1);
    // This reference is read after both updates, so it must show the live arrays and not a
    // snapshot.
    const ParticleSystem::ParticleData& p = system->getParticleData();
    system->update(0.1f);
    EXPECT_NEAR(p.prevPosy[0], 0.0f, 1e-4f);
    EXPECT_NEAR(p.posy[0], 9.0f, 1e-3f);  // speed 100 - 10 after gravity, for 0.1 s
    // Gravity changes the speed before the move: 90 - 10 = 80, and 80 for 0.1 s adds 8 to the 9
    // already covered.
    system->update(0.1f);
    EXPECT_NEAR(p.prevPosy[0], 9.0f, 1e-3f);
    EXPECT_NEAR(p.posy[0], 17.0f, 1e-3f);
    EXPECT_NEAR(p.posx[0], 0.0f, 1e-3f);
}

TEST(ParticleSystemTest, RadiusModeTurnsAroundTheSourceAtAChangingRadius) {
    RefPtr<ParticleSystemQuad> system = makeSystem(1);
    // The mode has to be set before the particle is added, because each particle keeps the mode it
    // was emitted with.
    system->setEmitterMode(ParticleSystem::Mode::RADIUS);
    system->setStartRadius(10);
    system->setEndRadius(20);
    system->setAngle(0);
    system->setRotatePerSecond(180);
    system->addParticles(1);
    // Radius is midway between 10 and 20. The quarter turn from angle 0 leaves x at 0 and puts the
    // particle at y = -15.
    system->update(0.5f);  // half a turn per second: 90 degrees, radius 15
    const ParticleSystem::ParticleData& p = system->getParticleData();
    EXPECT_EQ(p.mode[0], static_cast<uint8_t>(ParticleSystem::Mode::RADIUS));
    EXPECT_NEAR(p.radius[0], 15.0f, 1e-4f);
    EXPECT_NEAR(p.posx[0], 0.0f, 1e-3f);
    EXPECT_NEAR(p.posy[0], -15.0f, 1e-3f);
}

TEST(ParticleSystemTest, NewParticlesTakeTheModeAndTouchCountOfTheirEmission) {
    RefPtr<ParticleSystemQuad> system = makeSystem(2);
    system->setTouchCount(3);
    system->addParticles(1);
    // Changes the emitter between two emissions. The first particle must keep mode 0 and touch
    // count 3, and only the second takes the new values.
    system->setEmitterMode(ParticleSystem::Mode::RADIUS);
    system->setTouchCount(5);
    system->addParticles(1);
    const ParticleSystem::ParticleData& p = system->getParticleData();
    EXPECT_EQ(p.mode[0], 0);
    EXPECT_EQ(p.mode[1], 1);
    EXPECT_EQ(p.touchCount[0], 3);
    EXPECT_EQ(p.touchCount[1], 5);
}

TEST(ParticleSystemTest, EmitsAtItsRateUpToItsTotal) {
    RefPtr<ParticleSystemQuad> system = makeSystem(5);
    system->setEmissionRate(10);
    // Longer than the 1.35 s simulated, so no particle dies and the counts show emission alone.
    system->setLife(10);
    // At 10 per second one particle is due every 0.1 s, so 0.35 s gives three. The next full
    // second would bring ten more, but the total stops it at five.
    system->update(0.35f);
    EXPECT_EQ(system->getParticleCount(), 3);
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 5);
    EXPECT_TRUE(system->isFull());
}

TEST(ParticleSystemTest, PausedEmissionsLetTimeRunAndEmitNothing) {
    // Room for 50, so the total cannot hide particles made up for the paused second.
    RefPtr<ParticleSystemQuad> system = makeSystem(50);
    system->setEmissionRate(10);
    system->setLife(10);
    system->pauseEmissions();
    EXPECT_TRUE(system->isPaused());
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_FLOAT_EQ(system->getElapsed(), 1.0f);
    system->resumeEmissions();
    EXPECT_FALSE(system->isPaused());
    // Five from 0.55 s alone. If the paused second were caught up on, there would be 15.
    system->update(0.55f);
    EXPECT_EQ(system->getParticleCount(), 5);
}

TEST(ParticleSystemTest, FinishesWhenOutOfTimeAndRemovesItselfWhenAsked) {
    RefPtr<engine::Node> parent = engine::Node::create();
    RefPtr<ParticleSystemQuad> system = makeSystem(10);
    system->setDuration(0.25f);
    system->setEmissionRate(10);
    system->setLife(0.5f);
    system->setAutoRemoveOnFinish(true);
    // The local reference keeps the system alive after it leaves its parent, so it can still be
    // questioned at the end.
    parent->addChild(system.get());
    // Reaches 0.3 s, past the 0.25 s duration, with one particle emitted per step. Emission has
    // ended, but finishing also waits for the last particle to die.
    for (int i = 0; i < 3; ++i) system->update(0.1f);
    EXPECT_FALSE(system->isActive());
    EXPECT_FALSE(system->isFinished());  // the three emitted still live
    EXPECT_EQ(system->getParticleCount(), 3);
    EXPECT_EQ(system->getParent(), parent.get());
    // Another 0.5 s is a whole life, so even the particle from the third step is dead by now, and
    // the system takes itself off its parent.
    for (int i = 0; i < 5; ++i) system->update(0.1f);
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST(ParticleSystemTest, EndlessDurationKeepsEmittingAndElapsedIsWritable) {
    RefPtr<ParticleSystemQuad> system = makeSystem(10);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setEmissionRate(1);
    system->setLife(10);
    // A large elapsed time must not end an endless system. The update adds to the value written:
    // 1000 + 1.5.
    system->setElapsed(1000.0f);
    system->update(1.5f);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(system->getElapsed(), 1001.5f);
}

TEST(ParticleSystemTest, ResetKillsEveryParticleAndStartsAgain) {
    RefPtr<ParticleSystemQuad> system = makeSystem(10);
    system->setDuration(1);
    system->setEmissionRate(10);
    system->setLife(5);
    // Leaves five live particles, which the reset has to remove.
    system->update(0.55f);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.0f);
    // Half of the 0.1 s between emissions, so nothing new is due and a count of zero means the old
    // five are gone.
    system->update(0.05f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST(ParticleSystemTest, RelativeParticlesStayWhereTheParentHadTheEmitter) {
    RefPtr<ParticleSystemQuad> system = makeSystem(1);
    system->setPositionType(ParticleSystem::PositionType::RELATIVE);
    system->setPosition(100, 50);
    system->addParticles(1);
    system->setPosition(130, 50);  // the emitter moves on, the particle stays
    system->update(0.01f);
    // Held across both updates, so the second check reads the quads as rewritten by the second
    // update.
    const auto& q = system->getQuads();
    ASSERT_EQ(q.size(), 1u);
    // The middle of the bottom edge is the particle's x in the emitter's own space: emitted at
    // 100, seen from 130, it lies at -30.
    EXPECT_NEAR((q[0].bl.vertices.x + q[0].br.vertices.x) / 2, -30.0f, 1e-3f);
    // The type also acts on a living particle. Grouped ones move with the emitter, so the offset
    // returns to 0.
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->update(0.01f);
    EXPECT_NEAR((q[0].bl.vertices.x + q[0].br.vertices.x) / 2, 0.0f, 1e-3f);
}

// A negative count and one of 1 << 30 (1,073,741,824) give null and one log line each. Zero is a
// valid count and still makes a system.
TEST(ParticleSystemTest, CountsThatCannotBeHeldAreRefused) {
    testsupport::LogCapture log;
    EXPECT_EQ(ParticleSystemQuad::createWithTotalParticles(-1), nullptr);
    EXPECT_EQ(ParticleSystemQuad::createWithTotalParticles(1 << 30), nullptr);
    EXPECT_EQ(log.count("particles refused"), 2);
    EXPECT_NE(ParticleSystemQuad::createWithTotalParticles(0), nullptr);
}

}  // namespace
