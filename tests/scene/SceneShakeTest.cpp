/*
 * Drives one SceneShake frame by frame and checks its swing offsets, states and fade strength.
 * Each test starts the shake with a command and calls update in steps of 1/60 s, collecting
 * offsets when the x timer reports the end of a swing. The sides depend on the global rand
 * sequence, so the test that needs a known side seeds it right before start, while the others
 * compare sizes only. The shake is brought back to rest before it is started again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "data/ObjectCommandSceneShakeData.h"
#include "scene/SceneShake.h"

namespace {

using zerv::SceneShake;
using ShakeState = zerv::SceneShake::EnumState;
using Fade = zerv::SceneShake::EnumFadeType;
constexpr float FRAME = 1.0f / 60.0f;

// Times are in 300ths of a second, so one frame is 5. The callers drop their reference at the end
// of the statement that calls start, so a shake that keeps the command needs a reference of its
// own.
engine::RefPtr<zerv::data::ObjectCommandSceneShakeData> command(int duration300, int interval300, bool fadeIn,
                                                                bool fadeOut, int dispersion = 0) {
    rapidjson::Document doc;
    doc.Parse(R"({"commandType": 43})");
    auto shake = zerv::data::ObjectCommandSceneShakeData::create(doc);
    shake->setDuration300(duration300);
    shake->setInterval300(interval300);
    shake->setFadeIn(fadeIn);
    shake->setFadeOut(fadeOut);
    shake->setWidth(10);
    shake->setHeight(6);
    shake->setWidthDispersion(dispersion);
    shake->setHeightDispersion(dispersion);
    return shake;
}

// The first side the shake swings to after srand(seed): negative when the
// first draw lies above the middle of 0..32767.
bool startsNegativeX(unsigned seed) {
    // This reseeds the global generator and uses up a draw, so the caller must seed again before
    // start. A draw of 16384 gives exactly 50 and counts as positive.
    std::srand(seed);
    return static_cast<float>(std::rand() % 32768) / 32768.0f * 100.0f > 50.0f;
}

class SceneShakeTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        shake = SceneShake::create(sceneData(1));
        ASSERT_TRUE(shake);
    }

    // The extreme offsets reached, one per swing, over the frames.
    std::vector<engine::Vec2> swings(int frames) {
        std::vector<engine::Vec2> out;
        for (int i = 0; i < frames; ++i) {
            shake->update(FRAME);
            // The offset is read in the very frame in which the timer ends, while the swing stands
            // at its full width.
            if (shake->getShakeX()->getState() == zerv::EventTimer::EnumState::End)
                out.push_back(shake->getMoveXY());
        }
        return out;
    }

    engine::RefPtr<SceneShake> shake;
};

TEST_F(SceneShakeTest, WithoutDispersionItAlternatesBetweenBothSidesStartingWhereTheSeedSays) {
    unsigned negativeSeed = 0;
    unsigned positiveSeed = 0;
    // 0 marks a side not found yet, so the search begins at 1.
    for (unsigned seed = 1; seed < 100 && (!negativeSeed || !positiveSeed); ++seed)
        (startsNegativeX(seed) ? negativeSeed : positiveSeed) = seed;
    ASSERT_TRUE(negativeSeed && positiveSeed);

    for (const unsigned seed : {negativeSeed, positiveSeed}) {
        std::srand(seed);
        shake->start(command(300, 30, false, false).get());  // one second, swings of 0.1 s
        const std::vector<engine::Vec2> reached = swings(30);
        ASSERT_GE(reached.size(), 4u) << seed;
        const float first = seed == negativeSeed ? -10.0f : 10.0f;
        for (size_t i = 0; i < reached.size(); ++i) {
            EXPECT_NEAR(reached[i].x, i % 2 == 0 ? first : -first, 1e-3) << seed << " swing " << i;
            EXPECT_NEAR(std::fabs(reached[i].y), 6.0f, 1e-3) << seed << " swing " << i;
            if (i > 0) {
                EXPECT_NEAR(reached[i].y, -reached[i - 1].y, 1e-3) << seed << " swing " << i;
            }
        }
        shake->stop();
        shake->update(FRAME);
        shake->update(FRAME);
    }
}

TEST_F(SceneShakeTest, StopAndTheEndOfItsTimeBringTheSceneBackToRest) {
    shake->start(command(300, 30, false, false).get());
    swings(10);
    EXPECT_NE(shake->getMoveXY(), engine::Vec2::ZERO);
    shake->stop();
    shake->update(FRAME);
    EXPECT_EQ(shake->getMoveXY(), engine::Vec2::ZERO);
    EXPECT_EQ(shake->getState(), ShakeState::Idle);
    EXPECT_EQ(shake->getFadeType(), Fade::None);
    EXPECT_EQ(shake->getObjCommand(), nullptr);
    swings(10);
    EXPECT_EQ(shake->getMoveXY(), engine::Vec2::ZERO);

    // Shorter than half a swing: it still ends at the first update after
    // its time.
    shake->start(command(3, 30, false, false).get());
    // A time of 3 is 0.01 s, less than one frame, yet each state takes an update of its own:
    // Shaking, Ending, Idle.
    shake->update(FRAME);
    EXPECT_EQ(shake->getState(), ShakeState::Shaking);
    shake->update(FRAME);
    EXPECT_EQ(shake->getState(), ShakeState::Ending);
    shake->update(FRAME);
    EXPECT_EQ(shake->getState(), ShakeState::Idle);
    EXPECT_EQ(shake->getMoveXY(), engine::Vec2::ZERO);
}

TEST_F(SceneShakeTest, TheFadeSetsTheStrengthOfEachSwingAndAShakeOfNoTimeStaysFinite) {
    struct Case {
        std::string what;
        int duration300;
        bool fadeIn, fadeOut;
        float firstStrength;
    };
    const std::vector<Case> cases = {
        {"constant", 300, false, false, 1.0f},
        {"fade in starts at nothing", 300, true, false, 0.0f},
        {"fade out starts at full", 300, false, true, 1.0f},
        {"in and out starts at nothing", 300, true, true, 0.0f},
        {"no time, fade in: full", 0, true, false, 1.0f},
        {"no time, fade out: nothing", 0, false, true, 0.0f},
        {"no time, in and out: nothing", 0, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        shake->start(command(c.duration300, 30, c.fadeIn, c.fadeOut).get());
        shake->update(FRAME);
        // The target is read instead of the offset because one frame of a 0.1 s swing does not get
        // there. The side is random, hence fabs.
        EXPECT_NEAR(std::fabs(shake->getShakeX()->getTargetValue()), 10.0f * c.firstStrength, 1e-3) << c.what;
        EXPECT_NEAR(std::fabs(shake->getShakeY()->getTargetValue()), 6.0f * c.firstStrength, 1e-3) << c.what;
        // With the update above this makes 41 frames, or 205 of 300: the timed cases are still
        // within their second, while those of no time must already be Idle.
        for (int i = 0; i < 40; ++i) {
            shake->update(FRAME);
            ASSERT_TRUE(std::isfinite(shake->getMoveXY().x) && std::isfinite(shake->getMoveXY().y)) << c.what;
        }
        if (c.duration300 == 0) {
            EXPECT_EQ(shake->getState(), ShakeState::Idle) << c.what;
        }
        shake->stop();
        shake->update(FRAME);
    }

    // Fading out, the swings shrink towards the end.
    shake->start(command(300, 30, false, true).get());
    const std::vector<engine::Vec2> reached = swings(60);
    ASSERT_GE(reached.size(), 3u);
    EXPECT_GT(std::fabs(reached.front().x), std::fabs(reached.back().x));
}

}  // namespace
