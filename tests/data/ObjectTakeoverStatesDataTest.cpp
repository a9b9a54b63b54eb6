/*
 * Checks the snapshot of an object's state that is taken either from a placed object or from play
 * state alone. The fixture builds an object with scene, scene part, action and a chain of fake
 * players, so that the direction can be followed from the object's player through the base player
 * and its motion to the direction data. The tests then remove links from that setup and expect
 * either -1 for the missing number or no snapshot at all.
 */
#include "data/ObjectTakeoverStatesData.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "PlayFakes.h"
#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "data/DirectionData.h"
#include "data/ObjectActionData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"

namespace zerv {
namespace {

using data::test::FakeObject;
using data::test::FakeObjectAction;
using data::test::FakePlayer;
using data::test::objectData;
using data::test::parseJson;

// Last link of the fake chain. It holds the direction data itself and hands out a plain pointer,
// which is null until a test sets the field.
class FakeAnimationDirection : public AnimationDirection {
public:
    data::DirectionData* getDirectionData() const override { return directionData.get(); }
    engine::RefPtr<data::DirectionData> directionData;
};

class FakeAnimationMotion : public AnimationMotion {
public:
    AnimationDirection* getCurrentDirection() const override { return direction.get(); }
    engine::RefPtr<FakeAnimationDirection> direction;
};

class FakeBasePlayer : public BasePlayer {
public:
    // Playing does nothing, so the current motion changes only when a test assigns the field
    // below.
    void play(int, int, float, bool, bool) override {}
    AnimationMotion* getCurrentAnimationMotion() const override { return motion.get(); }
    engine::RefPtr<FakeAnimationMotion> motion;
};

// A placed object with a player showing direction 3 and action 12.
class ObjectTakeoverStates : public testing::Test {
protected:
    // Uses a different number for nearly every property, so a snapshot that mixes up two sources
    // fails. In particular, the displayed direction is 6 while the player's direction data has id
    // 3.
    void SetUp() override {
        object = engine::makeRef<FakeObject>();
        object->setObjectData(objectData(5).get());
        // The play state is built from the object's own definition, so setObjectData has to run
        // before this.
        object->setPlayObjectData(data::PlayObjectData::create(object->getObjectData()).get());
        object->setScenePartObjectData(
            data::ScenePartObjectData::create(parseJson(R"({"id": 44, "objectId": 5})")).get());
        object->setSceneData(
            data::SceneData::create(parseJson(R"({"id": 8, "name": "Stage"})"), engine::Size(32, 32)).get());
        object->setLayerId(2);
        object->setPosition(120, 48);
        object->setScale(engine::Vec2(2.0f, 0.5f));
        object->setDispDirection(6);
        object->setTakeOverAnimMotionId(4);

        action = engine::makeRef<FakeObjectAction>();
        action->actionData = data::ObjectActionData::create(parseJson(R"({"id": 12, "name": "Run"})"));
        object->setCurrentObjectAction(action.get());

        auto direction = engine::makeRef<FakeAnimationDirection>();
        direction->directionData = data::DirectionData::create(parseJson(R"({"id": 3})"));
        motion = engine::makeRef<FakeAnimationMotion>();
        motion->direction = direction;
        basePlayer.motion = motion;
        object->player = engine::makeRef<FakePlayer>();
        // The player gets the address of a fixture member, so a test can still change the motion
        // through basePlayer after SetUp.
        object->player->basePlayer = &basePlayer;
    }

    engine::RefPtr<FakeObject> object;
    engine::RefPtr<FakeObjectAction> action;
    engine::RefPtr<FakeAnimationMotion> motion;
    FakeBasePlayer basePlayer;
};

// Reads back each value set up above. The part id is compared as unsigned, and the direction
// number 3 comes from the player chain, not from the displayed direction 6.
TEST_F(ObjectTakeoverStates, CopiesAPlacedObjectsState) {
    const auto state = ObjectTakeoverStatesData::create(object.get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getSceneId(), 8);
    EXPECT_EQ(state->getSceneLayerId(), 2);
    EXPECT_EQ(state->getScenePartsId(), 44u);
    EXPECT_EQ(state->getObjectId(), 5);
    EXPECT_EQ(state->getPosition(), engine::Vec2(120, 48));
    EXPECT_EQ(state->getScale(), engine::Vec2(2.0f, 0.5f));
    EXPECT_EQ(state->getDirectionNo(), 3);
    EXPECT_EQ(state->getActionNo(), 12);
    EXPECT_EQ(state->getPlayObjectData(), object->getPlayObjectData()) << "shared, not copied";
    EXPECT_EQ(state->getDispDirection(), 6);
    EXPECT_EQ(state->getTakeOverAnimMotionId(), 4);
}

// Takes links away one after another, and each removal stays in force for the next step. A missing
// motion or player costs just the direction number and a missing action just the action number; a
// snapshot is still made each time.
TEST_F(ObjectTakeoverStates, DirectionIsMinusOneWithoutPlayerOrMotion) {
    basePlayer.motion = nullptr;
    EXPECT_EQ(ObjectTakeoverStatesData::create(object.get())->getDirectionNo(), -1);
    object->player = nullptr;
    EXPECT_EQ(ObjectTakeoverStatesData::create(object.get())->getDirectionNo(), -1);
    object->setCurrentObjectAction(nullptr);
    EXPECT_EQ(ObjectTakeoverStatesData::create(object.get())->getActionNo(), -1);
}

// Without scene part data there is no snapshot, although the object, its play state and its scene
// are still set. Callers must expect null here.
TEST_F(ObjectTakeoverStates, AnObjectMadeAtRunTimeHasNone) {
    object->setScenePartObjectData(nullptr);
    EXPECT_EQ(ObjectTakeoverStatesData::create(object.get()), nullptr);
    // The cast picks the overload: create accepts an object or a play state, and a bare nullptr
    // would fit both.
    EXPECT_EQ(ObjectTakeoverStatesData::create(static_cast<const Object*>(nullptr)), nullptr);
}

// With play state as the only source, the object id 5 comes from the definition behind it, and the
// scene, action, direction and motion numbers checked here stay at -1.
TEST(ObjectTakeoverStatesFromPlayState, HoldsOnlyThePlayState) {
    const auto playObjectData = data::PlayObjectData::create(objectData(5).get());
    const auto state = ObjectTakeoverStatesData::create(playObjectData.get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getPlayObjectData(), playObjectData.get());
    EXPECT_EQ(state->getObjectId(), 5);
    EXPECT_EQ(state->getSceneId(), -1);
    // The part id is unsigned, so its unset value is the largest 32-bit number rather than -1.
    EXPECT_EQ(state->getScenePartsId(), UINT32_MAX);
    EXPECT_EQ(state->getActionNo(), -1);
    EXPECT_EQ(state->getDirectionNo(), -1);
    EXPECT_EQ(state->getTakeOverAnimMotionId(), -1);
    EXPECT_EQ(ObjectTakeoverStatesData::create(static_cast<data::PlayObjectData*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace zerv
