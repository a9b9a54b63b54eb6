/*
 * Drives animation motions built from small JSON records and checks what they push into a
 * recorder's callbacks along with their own clock, loop and frame state. An update presents the
 * frame for the clock as it stood and then advances, so many tests follow a timed update with
 * update(0.0f) to see the new position. Frame lengths count 1/300 s, whereas fixed frames and
 * timeline keyframes count 1/60 s. The groups cover the clock, fast-forward, fixed frames,
 * interpolated values, timeline areas and frame sounds.
 */
#include "animation/AnimationMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/core/Director.h"
#include "object/Object.h"

namespace zerv {
namespace {

using animtest::motionData;
using animtest::plainFrames;
using animtest::Recorder;

// One eighth of a second, exact in binary, is 37.5/300 s: longer than one 30/300 s frame and
// shorter than two, so two updates cross the end of a 0.2 s direction.
constexpr float kStep = 0.125f;

// A motion of the record, with the recorder's callbacks, playing direction 1.
struct Playing {
    // Only prepares the motion: nothing is shown until the test calls play. A constructor cannot
    // use ASSERT_TRUE, which returns from the function, so a failed creation is recorded and the
    // null motion is left for the test to meet.
    Playing(const std::string& settings, const std::string& frames, const std::string& timelines = "")
        : data(motionData(settings, frames, timelines)), motion(AnimationMotion::create(data.get(), nullptr)) {
        EXPECT_TRUE(motion);
        if (motion) motion->setCallbacks(recorder.callbacks());
    }
    // Has to be declared before motion, since members are initialised in this order and motion is
    // created from data.get().
    engine::RefPtr<data::MotionData> data;
    engine::RefPtr<AnimationMotion> motion;
    Recorder recorder;
};

class AnimationMotionTest : public testing::Test {
protected:
    // The director is shared through getInstance, and the fast-forward test changes its animation
    // interval; purging before and after each test keeps such a setting from reaching the next
    // one.
    void SetUp() override { engine::Director::purge(); }
    void TearDown() override { engine::Director::purge(); }
};

// --- the clock --------------------------------------------------------------------------------------------

struct Tick {
    float time;     // the clock after the update
    // Chosen from the clock before the advance, so it can lag behind time: after the first update
    // the clock is 0.125 s, inside frame 1, yet frame 0 was presented.
    int shown;      // the frame the update presented
    bool reached;   // ReachedLastFrame
    bool finished;  // isAllAnimationFinished
    bool reversing;
};

// The settings are JSON members for the motion record, lengths holds one frame length in 1/300 s
// per frame, and reverseStart becomes the third argument of play. The number of ticks decides how
// many updates run.
struct ClockCase {
    const char* name;
    const char* settings;
    std::vector<int> lengths;
    bool reverseStart;
    std::vector<Tick> ticks;  // one per update of kStep seconds
};

// Two frames of 30/300 s: a direction of 0.2 s; updates of 0.125 s.
TEST_F(AnimationMotionTest, ClockFollowsLoopAndReverseSettings) {
    // Forward, the clock runs 0.125, then 0.25 - 0.2 = 0.05, then 0.175, then 0.3 - 0.2 = 0.1.
    // With reverse play the overshoot at the end is cut, 0.25 becoming 0.2, while an infinite loop
    // mirrors the undershoot at the start: 0.075 - 0.125 = -0.05 becomes 0.05. A finite loop holds
    // the clock at its end instead, 0.2 forward or 0 in reverse.
    const ClockCase cases[] = {
        {"infinite forward wraps by the remainder, reporting the end in that update only",
         R"("infiniteLoop": true)",
         {30, 30},
         false,
         {{0.125f, 0, false, false, false},
          {0.05f, 1, true, false, false},
          {0.175f, 0, false, false, false},
          {0.1f, 1, true, false, false}}},
        {"two loops, then the last frame stays with every update reporting the end",
         R"("loopCount": 2)",
         {30, 30},
         false,
         {{0.125f, 0, false, false, false},
          {0.05f, 1, true, false, false},
          {0.175f, 0, false, false, false},
          {0.2f, 1, true, true, false},
          {0.2f, 1, true, true, false},
          {0.2f, 1, true, true, false}}},
        {"reverse infinite: 0 to the end (turning without report), back to 0 (with report)",
         R"("infiniteLoop": true, "reversePlay": true)",
         {30, 30},
         false,
         {{0.125f, 0, false, false, false},
          {0.2f, 1, false, false, true},
          {0.075f, 1, false, false, true},
          {0.05f, 0, true, false, false},
          {0.175f, 0, false, false, false}}},
        {"reverse finite ends on frame 0, still reversing",
         R"("loopCount": 1, "reversePlay": true)",
         {30, 30},
         false,
         {{0.125f, 0, false, false, false},
          {0.2f, 1, false, false, true},
          {0.075f, 1, false, false, true},
          {0.0f, 0, true, true, true},
          {0.0f, 0, true, true, true}}},
        {"a reverse start without reverse play keeps falling",
         R"("loopCount": 1)",
         {30, 30},
         true,
         {{-0.125f, 0, false, false, true}, {-0.25f, 0, false, false, true}}},
        {"a direction of length 0 stays at 0 and still counts its loops",
         R"("loopCount": 2)",
         {0, 0},
         false,
         {{0.0f, 0, true, false, false}, {0.0f, 0, true, true, false}, {0.0f, 0, true, true, false}}},
        {"an infinite direction of length 0 stays at 0",
         R"("infiniteLoop": true)",
         {0},
         false,
         {{0.0f, 0, true, false, false}, {0.0f, 0, true, false, false}}},
        {"a reverse infinite direction of length 0 stays at 0",
         R"("infiniteLoop": true, "reversePlay": true)",
         {0},
         false,
         {{0.0f, 0, false, false, true}, {0.0f, 0, true, false, false}, {0.0f, 0, false, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Playing p(c.settings, plainFrames(c.lengths));
        ASSERT_TRUE(p.motion);
        p.motion->play(1, 0.0f, c.reverseStart);
        EXPECT_EQ(p.recorder.shownFrame(), 0) << "play shows frame 0 at once";
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            const Tick& expected = c.ticks[i];
            p.motion->update(kStep);
            SCOPED_TRACE("update " + std::to_string(i + 1));
            // A remainder by a direction length of 0 would be NaN, so the zero-length cases are
            // checked for a finite clock before its value is compared.
            EXPECT_TRUE(std::isfinite(p.motion->getElapsedTime()));
            EXPECT_NEAR(p.motion->getElapsedTime(), expected.time, 1e-5f);
            EXPECT_EQ(p.recorder.shownFrame(), expected.shown);
            EXPECT_EQ(p.motion->getReachedLastFrame(), expected.reached);
            EXPECT_EQ(p.motion->isAllAnimationFinished(), expected.finished);
            EXPECT_EQ(p.motion->getReversing(), expected.reversing);
        }
    }
}

// The direction lasts 0.2 s. At 0.125 s it is unfinished and at 0.25 s one length has passed,
// although reverse play has only just turned round; an infinite loop still keeps the whole
// animation from counting as finished.
TEST_F(AnimationMotionTest, AnimationFinishedAfterOneDirectionLengthWhateverTheLoops) {
    Playing p(R"("infiniteLoop": true, "reversePlay": true)", plainFrames({30, 30}));
    p.motion->play(1);
    p.motion->update(0.125f);
    EXPECT_FALSE(p.motion->isAnimationFinished());
    p.motion->update(0.125f);
    EXPECT_TRUE(p.motion->isAnimationFinished());
    EXPECT_FALSE(p.motion->isAllAnimationFinished());
}

TEST_F(AnimationMotionTest, IgnoredOrIdleMotionsStandStill) {
    Playing p(R"("infiniteLoop": true)", plainFrames({30, 30}));
    p.motion->update(kStep);
    EXPECT_EQ(p.recorder.offsetX, -1.0f) << "idle: nothing pushed";
    // The record only has direction 1, so asking for 7 must not start the motion.
    p.motion->play(7);
    EXPECT_FALSE(p.motion->isRunning()) << "unknown direction";
    p.motion->play(1);
    p.motion->setIgnored(true);
    p.motion->update(kStep);
    // Time passing while ignored is not credited to the clock, which still stands where play put
    // it.
    EXPECT_EQ(p.motion->getElapsedTime(), 0.0f);
    p.motion->setIgnored(false);
    // Comes last because the callbacks are gone afterwards and the recorder would see nothing
    // more.
    p.motion->stop();
    EXPECT_FALSE(p.motion->isRunning());
    EXPECT_FALSE(p.motion->getCallbacks().offsetFunc) << "stop drops the callbacks";
}

// play(direction, seconds) fast-forwards in steps of the director's interval
// by rules of its own.
TEST_F(AnimationMotionTest, FastForwardDiffersFromUpdates) {
    struct Case {
        const char* name;
        const char* settings;
        std::vector<int> lengths;
        float interval;
        float seconds;
        float time;
        int shown;
        uint32_t loops;
        bool finished;
        bool reversing;
    };
    // In the first case one step of 0.25 s lands on the end of frame 0, which is kept. In the
    // second, four steps reach 0.25 and 0.5, then pass the end twice; each pass counts a loop and
    // the clock is held at 0.5, giving 2 loops although loopCount is 1.
    const Case cases[] = {
        // Landing exactly on a frame's end keeps that frame (an update
        // moves on).
        {"equality keeps the frame", R"("infiniteLoop": true)", {75, 75}, 0.25f, 0.25f, 0.25f, 0, 0, false, false},
        // The loop counter goes up before it is compared, also after the end.
        {"loop counted first", R"("loopCount": 1)", {75, 75}, 0.25f, 1.0f, 0.5f, 0, 2, true, false},
        // Back past 0 the clock is mirrored without limit and reversing
        // ends, also on the last loop.
        {"reverse end clears reversing", R"("loopCount": 1, "reversePlay": true)", {75}, 0.75f, 1.5f, 0.0f, 0, 1,
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before play, which does the whole fast-forward in steps of this interval
        // during the call.
        engine::Director::getInstance()->setAnimationInterval(c.interval);
        Playing p(c.settings, plainFrames(c.lengths));
        p.motion->play(1, c.seconds, false);
        EXPECT_NEAR(p.motion->getElapsedTime(), c.time, 1e-6f);
        EXPECT_EQ(p.recorder.shownFrame(), c.shown);
        EXPECT_EQ(p.motion->getPlayedLoopCount(), c.loops);
        EXPECT_EQ(p.motion->isAllAnimationFinished(), c.finished);
        EXPECT_EQ(p.motion->getReversing(), c.reversing);
        // Counts the time asked for, not the clock position: 1.0 s gives 300 even though the clock
        // was held at 0.5 s.
        EXPECT_FLOAT_EQ(p.motion->getPlayedFrameCount300(), c.seconds * 300.0f);
    }
}

// The counterpart of the "equality keeps the frame" case: the same two frames and the same 0.25 s,
// but reached through update, which makes frame 1 current.
TEST_F(AnimationMotionTest, UpdateMovesOnAtAFramesExactEnd) {
    Playing p(R"("infiniteLoop": true)", plainFrames({75, 75}));
    p.motion->play(1);
    p.motion->update(0.25f);
    EXPECT_EQ(p.motion->getFrameDataNo(), 1);
    EXPECT_TRUE(p.motion->getFrameChanged());
    // The first update presented frame 0 before advancing, so a zero-length one is needed to
    // present frame 1 without moving the clock.
    p.motion->update(0.0f);
    EXPECT_EQ(p.recorder.shownFrame(), 1);
}

// --- fixed frames -----------------------------------------------------------------------------------------

TEST_F(AnimationMotionTest, FixedFramesFreezeAndRelease) {
    Playing p(R"("infiniteLoop": true)", plainFrames({30, 30, 30}));
    p.motion->play(1);
    p.motion->update(kStep);

    // 7/60 s equals 35/300 s, and frame 1 covers 30 to 60 of those units.
    p.motion->setFixedFrame(7);  // 35/300 s: inside frame 1
    EXPECT_EQ(p.motion->getFixedFrameNo(), 1);
    EXPECT_FLOAT_EQ(p.motion->getElapsedTime(), 35.0f / 300.0f);
    // Unfrozen, these three updates would add 0.375 s and wrap the 0.3 s direction, so a clock
    // that still ran would show up here.
    for (int i = 0; i < 3; ++i) p.motion->update(kStep);
    EXPECT_EQ(p.recorder.shownFrame(), 1);
    EXPECT_FLOAT_EQ(p.motion->getElapsedTime(), 35.0f / 300.0f) << "frozen: the clock stands";
    EXPECT_FALSE(p.motion->getFrameChanged());

    p.motion->setFixedFrame(-1);
    // The two getters mark "not fixed" differently: -2 for the frame number and -1 for the 1/60 s
    // position.
    EXPECT_EQ(p.motion->getFixedFrameNo(), -2);
    EXPECT_EQ(p.motion->getFixedFrame(), -1);
    EXPECT_FLOAT_EQ(p.motion->getElapsedTime(), 35.0f / 300.0f) << "release leaves the clock";

    // A position past the end is pulled back to 89/300 s, one unit short of the length, so it
    // still falls inside the last frame.
    p.motion->setFixedFrame(500);  // beyond the end (90/300 s)
    EXPECT_EQ(p.motion->getFixedFrameNo(), 2);
    EXPECT_FLOAT_EQ(p.motion->getElapsedTime(), 89.0f / 300.0f);
    p.motion->update(kStep);
    EXPECT_EQ(p.recorder.shownFrame(), 2);

    // Fixing by frame number also sets the 1/60 s position and moves the clock to the start of
    // that frame, here 0.
    p.motion->setFixedFrameNo(0);
    EXPECT_EQ(p.motion->getFixedFrame(), 0);
    EXPECT_FLOAT_EQ(p.motion->getElapsedTime(), 0.0f);
    p.motion->update(kStep);
    EXPECT_EQ(p.recorder.shownFrame(), 0);
}

TEST_F(AnimationMotionTest, AnEmptyDirectionGivesNoCell) {
    Playing p(R"("infiniteLoop": true)", plainFrames({30, 30}));
    p.motion->play(1);
    EXPECT_EQ(p.recorder.spriteFrameCalls, 0) << "no image resource: no cell to give";
    // Without cells the empty direction rule is the one that gives (null).
    Playing empty(R"("infiniteLoop": true)", "");
    empty.motion->play(1);
    // One call with a null sprite frame and a zero-width rect tells the receiver that there is
    // nothing to draw, whereas a direction with frames but no image makes no call.
    EXPECT_EQ(empty.recorder.spriteFrameCalls, 1);
    EXPECT_TRUE(empty.recorder.spriteFrameNull);
    EXPECT_EQ(empty.recorder.rect.size.width, 0.0f);
    empty.motion->update(kStep);
    EXPECT_EQ(empty.motion->getElapsedTime(), 0.0f) << "an empty direction never advances";
}

// --- frame values -----------------------------------------------------------------------------------------

TEST_F(AnimationMotionTest, LinearValues) {
    // Frame 1 lasts 75/300 s; the second update presents the values at 0.125 s,
    // half-way through it.
    Playing p(R"("infiniteLoop": true)",
              R"({"id": 1, "frameCount300": 75, "interpType": 1, "alpha": 0, "r": 10, "g": 200, "b": 7,
                  "offsetX": 0.1, "offsetY": 0, "scalingX": 100, "scalingY": 50, "rotation": 0, "centerX": 3},
                 {"id": 2, "frameCount300": 75, "alpha": 255, "r": 11, "g": 100, "b": 7,
                  "offsetX": 0.1, "offsetY": 10, "scalingX": 200, "scalingY": 50, "rotation": 90, "centerX": 3})");
    p.motion->play(1);
    p.motion->update(0.125f);
    // The first update presented time 0 and moved on to 0.125 s; this one presents that midpoint.
    p.motion->update(0.0f);
    EXPECT_EQ(p.recorder.alpha, 127) << "127.5 truncated";
    EXPECT_EQ(p.recorder.r, 10) << "10.5 truncated";
    EXPECT_EQ(p.recorder.g, 150);
    EXPECT_EQ(p.recorder.b, 7);
    // Compared exactly because interpolating between two equal floats could round to a
    // neighbouring value.
    EXPECT_EQ(p.recorder.offsetX, 0.1f) << "equal values push the next frame's exactly";
    EXPECT_FLOAT_EQ(p.recorder.offsetY, 5.0f);
    // Scaling is stored in percent: midway between 100 and 200 is 150, pushed as 1.5.
    EXPECT_FLOAT_EQ(p.recorder.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(p.recorder.scaleY, 0.5f);
    EXPECT_FLOAT_EQ(p.recorder.rotation, 45.0f);
}

// With a length of 0 there is no fraction of the frame to interpolate by, as it would be 0/0. The
// frame's own alpha 40 and offset 3 are expected rather than the next frame's 255 and 9.
TEST_F(AnimationMotionTest, ZeroLengthLinearFramePushesItsOwnValues) {
    Playing p(R"("infiniteLoop": true)",
              R"({"id": 1, "frameCount300": 0, "interpType": 1, "alpha": 40, "offsetY": 3},
                 {"id": 2, "frameCount300": 30, "alpha": 255, "offsetY": 9})");
    p.motion->play(1);
    EXPECT_EQ(p.recorder.alpha, 40);
    EXPECT_EQ(p.recorder.offsetY, 3.0f);
}

TEST_F(AnimationMotionTest, SplineValuesAreRoundedAndClampedBytes) {
    // Alpha 0, 255, 255, 0 on frames of 30/300 s: between frames 1 and 2 the
    // curve rises above 255.
    Playing p(R"("infiniteLoop": true)",
              R"({"id": 1, "frameCount300": 30, "interpType": 2, "alpha": 0, "offsetY": 0},
                 {"id": 2, "frameCount300": 30, "interpType": 2, "alpha": 255, "offsetY": 1},
                 {"id": 3, "frameCount300": 30, "interpType": 2, "alpha": 255, "offsetY": 0},
                 {"id": 4, "frameCount300": 30, "interpType": 2, "alpha": 0, "offsetY": 0})");
    p.motion->play(1);
    p.motion->update(45.0f / 300.0f);  // to the middle of frame 2
    p.motion->update(0.0f);
    // A natural spline through the four points reaches about 293 here, which would wrap to 37 in a
    // byte.
    EXPECT_EQ(p.recorder.alpha, 255) << "overshoot clamps, never wraps";
    // offsetY 0, 1, 0, 0 at x = 30, 45, 60, 90 on abscissae 0, 30, 60, 90.
    EXPECT_GT(p.recorder.offsetY, 0.5f);
    EXPECT_LT(p.recorder.offsetY, 1.0f);
}

// Only the middle frame asks for the spline, yet the curve passes through all three points. With
// unit spacing the second derivative at the middle point is -3 and 0 at both ends, so halfway the
// value is 0.5 + 3/16 = 0.6875.
TEST_F(AnimationMotionTest, SplineThroughThreeFramesMatchesTheSpline) {
    // Frame 1 of three: points (0, 0), (30, 1), (60, 0); half-way through
    // frame 1 (x = 45) the natural spline gives 0.6875.
    Playing p(R"("infiniteLoop": true)",
              R"({"id": 1, "frameCount300": 30, "rotation": 0},
                 {"id": 2, "frameCount300": 30, "interpType": 2, "rotation": 1},
                 {"id": 3, "frameCount300": 30, "rotation": 0})");
    p.motion->play(1);
    p.motion->update(45.0f / 300.0f);
    p.motion->update(0.0f);
    EXPECT_NEAR(p.recorder.rotation, 0.6875f, 1e-5f);
}

// --- timelines --------------------------------------------------------------------------------------------

TEST_F(AnimationMotionTest, TimelineAreas) {
    // Keyframes at 1/60 s frames 0, 4 (twice) and 8; the first two linear.
    const std::string timelines = R"(
        {"id": 5, "name": "hit", "timelineType": 1, "areaList": [
            {"frame": 0, "x": 0, "y": 0, "width": 10, "height": 10, "valid": true, "interpType": 1},
            {"frame": 4, "x": 100, "y": 0, "width": 10, "height": 10, "valid": true, "interpType": 1},
            {"frame": 4, "x": 40, "y": 2, "width": 20, "height": 20, "valid": true, "backside": true},
            {"frame": 8, "x": 7, "y": 7, "width": 1, "height": 1, "valid": true, "interpType": 1}]},
        {"id": 6, "name": "wall", "timelineType": 0, "areaList": [
            {"frame": 2, "x": 1, "y": 1, "width": 1, "height": 1, "valid": false}]})";
    // A single frame of 300/300 s covers 60 timeline frames, so fixed positions up to 30 stay
    // inside the direction.
    Playing p(R"("infiniteLoop": true)", plainFrames({300}), timelines);
    const AnimationDirection* direction = p.motion->getAnimationDirection(1);
    ASSERT_NE(direction, nullptr);
    // The pointers are taken once and read again in each case, because the motion updates these
    // timeline objects in place.
    const AnimationTimeline* hit = *direction->getAnimationTimelineList().find(5);
    const AnimationTimeline* wall = *direction->getAnimationTimelineList().find(6);
    struct Case {
        int frame60;
        engine::Rect rect;
        bool backSide;
        bool hitValid;
        bool wallValid;
    };
    // At frame 1 the x value is a quarter of the way from 0 to 100, hence 25. Frame 6 keeps x 40
    // because the later keyframe on frame 4 has no interpolation. At frame 30 the last keyframe
    // asks for linear but has none after it, so its values stay. The wall's only keyframe is not
    // valid, so the wall is invalid throughout.
    const Case cases[] = {
        {0, {0, 0, 10, 10}, false, true, false},
        // Linear towards the next keyframe in the list: the first of the two
        // on frame 4.
        {1, {25, 0, 10, 10}, false, true, false},
        {2, {50, 0, 10, 10}, false, true, false},
        {4, {40, 2, 20, 20}, true, true, false},    // two on one frame: the later
        {6, {40, 2, 20, 20}, true, true, false},    // no interpolation
        {30, {7, 7, 1, 1}, false, true, false},     // the last keeps its values
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame60));
        p.motion->play(1);
        // Fixing moves the clock, and the zero-length update then works out the timeline values
        // for that position.
        p.motion->setFixedFrame(c.frame60);
        p.motion->update(0.0f);
        EXPECT_EQ(hit->getValid(), c.hitValid);
        EXPECT_EQ(hit->getBackSide(), c.backSide);
        EXPECT_EQ(wall->getValid(), c.wallValid);
        const engine::Rect& rect = hit->getRect();
        EXPECT_FLOAT_EQ(rect.origin.x, c.rect.origin.x);
        EXPECT_FLOAT_EQ(rect.origin.y, c.rect.origin.y);
        EXPECT_FLOAT_EQ(rect.size.width, c.rect.size.width);
        EXPECT_FLOAT_EQ(rect.size.height, c.rect.size.height);
        // Released so that the next case starts from a motion that is not fixed.
        p.motion->setFixedFrame(-1);
    }
}

// --- sounds -----------------------------------------------------------------------------------------------

class SoundObject : public Object {
public:
    // Runs the node's own init here, since the test makes the object directly with makeRef.
    SoundObject() { engine::Node::init(); }
    // Recording text instead of playing puts sounds and voices in one list, so their order
    // relative to each other is checked too.
    void playSeObject(int id) override { played.push_back("se " + std::to_string(id)); }
    void playVoiceObject(int id) override { played.push_back("voice " + std::to_string(id)); }
    std::vector<std::string> played;
};

TEST_F(AnimationMotionTest, FrameSoundsStartWhenTheirFrameIsFirstShown) {
    Playing p(R"("infiniteLoop": true)",
              R"({"id": 1, "frameCount300": 30, "playSe": true, "playSeId": 4},
                 {"id": 2, "frameCount300": 30, "playVoice": true, "playVoiceId": 9})");
    auto object = engine::makeRef<SoundObject>();
    // Set before play, because play itself shows frame 0 and with it requests the first sound.
    p.motion->setObjectNode(object.get());
    p.motion->play(1);
    p.motion->update(kStep);  // shows frame 0 again: no sound
    p.motion->update(kStep);  // shows frame 1
    p.motion->update(kStep);  // wrapped: frame 0 again
    // The first "se 4" comes from play, "voice 9" from the second update and the last "se 4" from
    // the third, after the clock wrapped from 0.25 to 0.05 s.
    EXPECT_EQ(object->played, (std::vector<std::string>{"se 4", "voice 9", "se 4"}));

    object->played.clear();
    p.motion->setIgnoredSound(true);
    p.motion->play(1);
    p.motion->update(kStep);
    // The second update reaches frame 1, so both the sound and the voice have had their turn to be
    // suppressed.
    p.motion->update(kStep);
    EXPECT_TRUE(object->played.empty());
}

}  // namespace
}  // namespace zerv
