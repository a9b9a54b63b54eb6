// An emitter set up from the project's emitter definition: its settings,
// colours, texture, start-up emission and lifecycle. No window needed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/MediaFaultLog.h"
#include "engine/render/TextureCache.h"
#include "presentation/Particle.h"
#include "support/LogCapture.h"

using engine::RefPtr;
using zerv::Particle;
using zerv::data::AnimeParticleData;

namespace {

// Creates single emitters from short JSON definitions and compares their settings, particle counts
// and particle data with numbers worked out by hand. No manager or group is involved: the tests
// call play, pause, stop, update and applyContact themselves. A new emitter has its emissions
// paused, so a test that expects updates to emit calls resumeEmissions first. Fields ending in 300
// count in 1/300 s, so a lifetime300 of 600 is two seconds. Contact tests replace the random
// source with a constant 0 to get repeatable particles.
RefPtr<AnimeParticleData> definition(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return AnimeParticleData::create(doc);
}

class ParticleTest : public ::testing::Test {
protected:
    // Drops cached textures, such as the built-in frame, so that each test loads its own.
    void TearDown() override { engine::TextureCache::destroyInstance(); }
    // Images must be in the list before this call, since the emitter picks its texture while it is
    // created. A second call replaces the definition held in data.
    RefPtr<Particle> make(const std::string& json) {
        data = definition(json);
        return Particle::create(7, data.get(), images, nullptr);
    }
    RefPtr<AnimeParticleData> data;
    Particle::ImageList images;
};

TEST_F(ParticleTest, SettingsComeFromTheDefinition) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(Particle&)> check;
    };
    // In the first case a lifetime of 0 is taken as 300, which gives 10 particles over 1 s and
    // avoids a division by zero.
    const Case cases[] = {
        {"life 0 counts as one second", R"({"emitVolume": 10, "lifetime300": 0})",
         [](Particle& p) { EXPECT_FLOAT_EQ(p.getEmissionRate(), 10.0f); }},
        {"rate is total over life", R"({"emitVolume": 30, "lifetime300": 600, "lifetimeDispersion": 150})",
         [](Particle& p) {
             // 30 particles over 600 / 300 = 2 s make 15 a second; the dispersion of 150 becomes
             // 0.5 s.
             EXPECT_FLOAT_EQ(p.getEmissionRate(), 15.0f);
             EXPECT_FLOAT_EQ(p.getLife(), 2.0f);
             EXPECT_FLOAT_EQ(p.getLifeVar(), 0.5f);
         }},
        {"gravity mode direction", R"({"emitVolume": 1, "direction": 30})",
         [](Particle& p) {
             EXPECT_EQ(p.getEmitterMode(), engine::ParticleSystem::Mode::GRAVITY);
             // The definition counts degrees clockwise from up, the engine counterclockwise from
             // the right: 90 - 30 = 60.
             EXPECT_FLOAT_EQ(p.getAngle(), 60.0f);
         }},
        {"radius mode direction", R"({"emitVolume": 1, "emitterMode": 1, "direction": 30})",
         [](Particle& p) {
             EXPECT_EQ(p.getEmitterMode(), engine::ParticleSystem::Mode::RADIUS);
             // Radius mode places a particle at minus the radius along its angle, so the angle is
             // turned by half a circle: 60 - 180 = -120.
             EXPECT_FLOAT_EQ(p.getAngle(), -120.0f);
         }},
        {"negative end radius", R"({"emitVolume": 1, "emitterMode": 1, "direction": 30, "endRotationWidth": -50})",
         [](Particle& p) {
             // A negative radius is stored as its absolute value, and the half turn is left out,
             // so the angle stays 60 as in gravity mode.
             EXPECT_FLOAT_EQ(p.getEndRadius(), 50.0f);
             EXPECT_FLOAT_EQ(p.getAngle(), 60.0f);
         }},
        {"turns per second", R"({"emitVolume": 1, "emitterMode": 1, "rotations": 0.5, "rotationsDispersion": 2})",
         [](Particle& p) {
             // 0.5 turns * 360 = 180 degrees a second, while the dispersion is passed on
             // unconverted.
             EXPECT_FLOAT_EQ(p.getRotatePerSecond(), 180.0f);
             EXPECT_FLOAT_EQ(p.getRotatePerSecondVar(), 2.0f);
         }},
        {"gravity down", R"({"emitVolume": 1, "gravityDirection": 180, "gravity": 9.8})",
         [](Particle& p) {
             // x is the sine and y the cosine of the direction, times 9.8; at 180 degrees the sine
             // is only nearly 0 in floats, hence the tolerance.
             EXPECT_NEAR(p.getGravity().x, 0.0f, 1e-5f);
             EXPECT_NEAR(p.getGravity().y, -9.8f, 1e-5f);
         }},
        {"gravity right", R"({"emitVolume": 1, "gravityDirection": 90, "gravity": 9.8})",
         [](Particle& p) {
             EXPECT_NEAR(p.getGravity().x, 9.8f, 1e-5f);
             EXPECT_NEAR(p.getGravity().y, 0.0f, 1e-5f);
         }},
        {"repulsion", R"({"emitVolume": 1, "repulsion": 1, "check": true, "disappearCount": 2})",
         [](Particle& p) {
             // The definition's repulsion is multiplied by 1.5.
             EXPECT_FLOAT_EQ(p.getRepulsion(), 1.5f);
             EXPECT_TRUE(p.getIsCheck());
             EXPECT_EQ(p.getTouchCount(), 2);
         }},
        {"source position y is flipped", R"({"emitVolume": 1, "x": 5, "y": 7, "xDispersion": 2})",
         [](Particle& p) {
             // The definition's y grows downwards and the engine's upwards, so 7 becomes -7. The
             // dispersion left out of the JSON is 0.
             EXPECT_EQ(p.getSourcePosition(), engine::Vec2(5, -7));
             EXPECT_EQ(p.getPosVar(), engine::Vec2(2, 0));
             EXPECT_EQ(p.getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
         }},
        {"not looping", R"({"emitVolume": 1, "duration300": 150})",
         [](Particle& p) {
             EXPECT_FLOAT_EQ(p.getDuration(), 0.5f);
             EXPECT_TRUE(p.isAutoRemoveOnFinish());
             EXPECT_TRUE(p.isPaused());
         }},
        {"looping", R"({"emitVolume": 1, "duration300": 150, "loop": true, "addMode": true})",
         [](Particle& p) {
             // Looping wins over the duration of 150: -1 means no end, and such an emitter must
             // not remove itself.
             EXPECT_FLOAT_EQ(p.getDuration(), -1.0f);
             EXPECT_FALSE(p.isAutoRemoveOnFinish());
             EXPECT_TRUE(p.isBlendAdditive());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Particle> p = make(c.json);
        ASSERT_NE(p, nullptr);
        c.check(*p);
    }
}

TEST_F(ParticleTest, AlphaScalesEveryChannelOfTheColours) {
    RefPtr<Particle> p = make(R"({"emitVolume": 1, "startR": 255, "startG": 128, "startB": 0, "startAlpha": 255,
                                 "endR": 10, "endAlpha": 200, "endAlphaDispersion": 51})");
    // The colours are premultiplied by this alpha: green is 128 / 255 * 0.5 = 0.251. Dispersions
    // shrink with them, so the end alpha's 51 / 255 = 0.2 becomes 0.1.
    p->setAlpha(0.5f);
    const engine::Color4F& c = p->getStartColor();
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0.251f, 1e-3f);
    EXPECT_NEAR(c.b, 0.0f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p->getEndColorVar().a, 0.1f, 1e-3f);
    // Without a middle colour in the file, the middle stage is the start one.
    EXPECT_NEAR(p->getMiddleColor().g, 0.251f, 1e-3f);
}

TEST_F(ParticleTest, ANegativeParticleCountIsRefused) {
    // The capture has to exist before the emitter is made, because the message is written during
    // creation. It names the id from the JSON, not the 7 that make passes.
    testsupport::LogCapture log;
    make(R"({"id": 4, "emitVolume": -5})");
    EXPECT_EQ(log.count(R"(particle emitter 4: "emitVolume" -5 is outside 0 to 1048576; read as 0)"), 1) << log.all();
}

TEST_F(ParticleTest, UnknownImageGivesTheBuiltInFrame) {
    // The image list is empty here, so no id can be found.
    RefPtr<Particle> p = make(R"({"emitVolume": 1, "templateId": 42})");
    EXPECT_EQ(p->getTextureId(), -9999);
    ASSERT_NE(p->getTexture(), nullptr);
    // Comparing pointers shows that the emitter uses the shared cached texture and not a copy.
    EXPECT_EQ(p->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("boundingbox"));
    EXPECT_EQ(p->getTexture()->getContentSize(), engine::Size(16, 16));
}

TEST_F(ParticleTest, AnImageThatFailsToLoadKeepsTheDefaultTexture) {
    RefPtr<zerv::data::AnimParticleImageData> image = zerv::data::AnimParticleImageData::create(3);
    image->setFilename("/nonexistent/img/particle003.png");
    images.set(3, image);
    engine::MediaFaultLog::getInstance()->clear();  // told by no earlier case
    testsupport::LogCapture log;
    RefPtr<Particle> p = make(R"({"emitVolume": 1, "templateId": 3, "disableAntiAlias": true})");
    // Unlike an unknown image, one that is listed but cannot be loaded keeps its id and gets no
    // built-in frame.
    EXPECT_EQ(p->getTextureId(), 3);
    EXPECT_EQ(p->getTexture(), nullptr);
    // Told by the picture, once for the file however many particles ask.
    EXPECT_EQ(log.count("particle003.png"), 1) << log.all();
    RefPtr<Particle> again = make(R"({"emitVolume": 1, "templateId": 3, "disableAntiAlias": true})");
    EXPECT_EQ(again->getTexture(), nullptr);
    EXPECT_EQ(log.count("particle003.png"), 1) << log.all();
}

TEST_F(ParticleTest, InstantEmissionEmitsEverythingAtTheStartOnly) {
    // Spread over the 10 s life this would be 2 particles a second; instant emission makes all 20
    // in play.
    RefPtr<Particle> p = make(R"({"emitVolume": 20, "lifetime300": 3000, "instantEmit": true})");
    p->stop(true);
    p->play();
    EXPECT_EQ(p->getParticleCount(), 20);
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.0f);
    // Without this the emitter would stay at 20 merely because its emissions are paused. The
    // second of updates below would add 2 at the normal rate, and is too short for any particle to
    // die.
    p->resumeEmissions();
    for (int i = 0; i < 60; ++i) p->update(1.0f / 60.0f);
    EXPECT_EQ(p->getParticleCount(), 20);
}

TEST_F(ParticleTest, PreviousEmissionRunsAWholeCycleAhead) {
    // 30 particles living 1 s: 30 updates of 1/30 s at the start.
    RefPtr<Particle> p = make(R"({"emitVolume": 30, "lifetime300": 300, "loop": true, "previousEmit": true,
                                 "speed": 30, "direction": 0})");
    p->stop(true);
    p->play();
    // One less than 30 is accepted because summing float steps can miss the last emission.
    EXPECT_GE(p->getParticleCount(), 29);
    float highest = 0.0f;
    for (int i = 0; i < p->getParticleCount(); ++i)
        highest = std::max(highest, p->getParticleData().posy[static_cast<size_t>(i)]);
    // Direction 0 is up, so at speed 30 a particle can rise by about 30 in its one second of life.
    EXPECT_GT(highest, 25.0f);  // the oldest has flown for almost a second
    // The run ahead does not count towards the emitter's own time.
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.0f);
    EXPECT_TRUE(p->isPaused());  // emissions wait for the group

    // The same emitter without previousEmit starts empty, so the particles above come from the run
    // ahead alone.
    RefPtr<Particle> plain = make(R"({"emitVolume": 30, "lifetime300": 300, "loop": true})");
    plain->stop(true);
    plain->play();
    EXPECT_EQ(plain->getParticleCount(), 0);
}

TEST_F(ParticleTest, PlayPauseAndStopFollowTheirFlags) {
    RefPtr<Particle> p = make(R"({"emitVolume": 100, "lifetime300": 3000, "loop": true})");
    // Lets the updates below emit; the play and stop flags are separate from this pause of
    // emissions.
    p->resumeEmissions();
    p->stop(true);
    EXPECT_TRUE(p->getStopped());
    p->pause();  // a stopped emitter does not pause
    EXPECT_FALSE(p->getPaused());
    p->play();
    EXPECT_FALSE(p->getStopped());
    EXPECT_TRUE(p->isActive());
    // 100 particles over 10 s are 10 a second, so 0.25 s yields 2.5, of which 2 whole particles
    // appear.
    p->update(0.25f);
    const int count = p->getParticleCount();
    EXPECT_EQ(count, 2);
    p->pause();
    EXPECT_TRUE(p->getPaused());
    p->update(1.0f);  // paused: nothing moves, nothing is emitted
    EXPECT_EQ(p->getParticleCount(), count);
    // Stopping with false lifts the pause but does not set the stopped flag; the emitter only
    // becomes inactive.
    p->stop(false);  // live particles go on, no new ones
    EXPECT_FALSE(p->getPaused());
    EXPECT_FALSE(p->getStopped());
    EXPECT_FALSE(p->isActive());
    // The particles live 10 s, so none dies in this second, and an active emitter would have added
    // 10.
    p->update(1.0f);
    EXPECT_EQ(p->getParticleCount(), count);
    p->stop(true);
    p->update(0.01f);
    EXPECT_EQ(p->getParticleCount(), 0);
}

}  // namespace

namespace {

// One particle, emitted at rest at the origin, then given contacts.
TEST_F(ParticleTest, ContactsBounceStopOrWearTheParticleOut) {
    struct Case {
        const char* name;
        const char* json;
        int contacts;
        bool alive;
        engine::Vec2 direction;  // gravity mode: after the last contact
    };
    // disappearCount is the number of touches a particle survives up to: with 2 the second one
    // ends it, and 0 sets no limit. A bounce takes the given direction as it is, and without
    // touchBound the direction becomes zero.
    const Case cases[] = {
        {"disappear count 2 lives after one touch",
         R"({"emitVolume": 1, "lifetime300": 3000, "touchDisappear": true, "disappearCount": 2, "touchBound": true})",
         1, true, {3, 4}},
        {"disappear count 2 dies at the second touch",
         R"({"emitVolume": 1, "lifetime300": 3000, "touchDisappear": true, "disappearCount": 2, "touchBound": true})",
         2, false, {3, 4}},
        {"disappear count 0 never dies",
         R"({"emitVolume": 1, "lifetime300": 3000, "touchDisappear": true, "disappearCount": 0, "touchBound": true})",
         3, true, {3, 4}},
        {"without bounce the particle stops",
         R"({"emitVolume": 1, "lifetime300": 3000, "touchBound": false})", 1, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Particle> p = make(c.json);
        p->setRandomSource([] { return 0.0f; });
        // Away from the origin, so that a contact point stored without subtracting the start
        // position would show.
        p->setPosition(100, 50);
        // Emits directly, whatever the state of the emissions.
        p->addParticles(1);
        for (int n = 0; n < c.contacts; ++n) p->applyContact(0, {110, 60}, {3, 4});
        const auto& d = p->getParticleData();
        EXPECT_FLOAT_EQ(d.posx[0], 110.0f - d.startPosX[0]);
        EXPECT_FLOAT_EQ(d.posy[0], 60.0f - d.startPosY[0]);
        EXPECT_EQ(d.dirX[0], c.direction.x);
        EXPECT_EQ(d.dirY[0], c.direction.y);
        // A worn-out particle is removed by the next update and not by the contact, which is why
        // its data could still be read above.
        p->update(0.01f);
        EXPECT_EQ(p->getParticleCount(), c.alive ? 1 : 0);
    }
}

TEST_F(ParticleTest, AStoppedParticleIsStillPulledByGravity) {
    RefPtr<Particle> p = make(R"({"emitVolume": 1, "lifetime300": 3000, "speed": 100, "gravity": 10,
                                 "gravityDirection": 180})");
    p->setRandomSource([] { return 0.0f; });
    p->addParticles(1);
    // touchBound is not set, so the contact discards both the speed of 100 and the direction
    // passed in.
    p->applyContact(0, {0, 0}, {50, 50});
    // Gravity changes the velocity first, 0 - 10 * 1 = -10, and the position then moves by the new
    // velocity, to -10. In the other order the particle would still be at 0.
    p->update(1.0f);
    const auto& d = p->getParticleData();
    EXPECT_NEAR(d.dirX[0], 0.0f, 1e-4f);
    EXPECT_NEAR(d.dirY[0], -10.0f, 1e-4f);
    EXPECT_NEAR(d.posy[0], -10.0f, 1e-4f);
}

TEST_F(ParticleTest, RadiusModeContactReversesTheTurnOrStopsIt) {
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        RefPtr<Particle> p = make(std::string(R"({"emitVolume": 1, "lifetime300": 3000, "emitterMode": 1,
                                 "rotations": 1, "repulsion": 1, "touchBound": )") +
                                  (bound ? "true" : "false") + "}");
        p->setRandomSource([] { return 0.0f; });
        p->addParticles(1);
        const auto& d = p->getParticleData();
        // Copied before the contact, because d refers to the live data and the contact overwrites
        // this value.
        const float turn = d.degreesPerSecond[0];
        // The emitter is at the origin, so the contact point's distance, 20, becomes the radius.
        // The new turn follows from the old one, not from the direction passed, which is zero
        // here.
        p->applyContact(0, {0, 20}, {0, 0});
        EXPECT_NEAR(d.radius[0], 20.0f, 1e-4f);
        // The radius mode puts a particle at -radius along its angle.
        EXPECT_NEAR(-std::cos(d.angle[0]) * d.radius[0], 0.0f, 1e-3f);
        EXPECT_NEAR(-std::sin(d.angle[0]) * d.radius[0], 20.0f, 1e-3f);
        // The repulsion of 1 becomes a factor of 1.5, and the minus sign reverses the turn;
        // without touchBound the turning ends.
        EXPECT_NEAR(d.degreesPerSecond[0], bound ? -1.5f * turn : 0.0f, 1e-4f);
    }
}

}  // namespace
