/*
 * Runs a scene's variable timers frame by frame and reads the outcome from the variables
 * themselves. startVariableTimer takes the variable, the direction (true counts up, false down)
 * and the seconds to start from; updateVariableTimer then moves the value by the time passed. The
 * scene holds one timer per variable in these tests, and a timer stays in its list, even at zero,
 * until endVariableTimer or removeObjectVariableTimer takes it out.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "scene/Scene.h"
#include "scene/SceneVariableTimer.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Common variables 30 and 31; the Hero (object 1) has its own variable 3000.
const char* const kTimerProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "variableList": [
    {"id": 30, "name": "Clock", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
    {"id": 31, "name": "Other", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true,
     "variableList": [{"id": 3000, "name": "Own", "folder": false, "initialValue": 0, "toBeSaved": true,
                       "memo": ""}]}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "initialMenuLayerId": 0, "layer1": {"name": "front", "tile": {}}}]
})";

class SceneVariableTimerTest : public scenetest::SceneFixture {
protected:
    // The order matters: the play data is made from the project, and the variable is looked up in
    // the play data the manager now holds. clock is a plain pointer into that data, so a test that
    // sets other play data has to fetch it again.
    void SetUp() override {
        SceneFixture::SetUp();
        project = scenetest::makeProject(kTimerProject);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        scene = makeScene(1);
        clock = playData->getCommonVariableData(30);
        ASSERT_NE(clock, nullptr);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) scene->updateVariableTimer(FRAME);
    }

    engine::RefPtr<zerv::Scene> scene;
    zerv::data::PlayVariableData* clock = nullptr;
};

TEST_F(SceneVariableTimerTest, CountsUpAndDownToZeroAndStopsWhenEnded) {
    scene->startVariableTimer(clock, false, 3.0);
    frames(240);  // four seconds
    // Three seconds counted down for four would give -1, so an exact 0 shows that the countdown
    // stops there.
    EXPECT_EQ(clock->getValue(), 0.0);

    zerv::data::PlayVariableData* other = playData->getCommonVariableData(31);
    scene->startVariableTimer(other, true, 1.0);
    frames(60);
    // The tolerance is for rounding: 1/60 has no exact float, and sixty such steps add up to only
    // nearly one second.
    EXPECT_NEAR(other->getValue(), 2.0, 1e-4);
    // The countdown of clock, though it has reached zero, is still in the list.
    EXPECT_EQ(scene->getVariableTimerList().size(), 2u);

    scene->endVariableTimer(other);
    frames(60);
    EXPECT_NEAR(other->getValue(), 2.0, 1e-4);
    EXPECT_EQ(scene->getVariableTimerList().size(), 1u);
    scene->endVariableTimer(other);  // no timer any more: nothing happens
    EXPECT_EQ(scene->getVariableTimerList().size(), 1u);
}

TEST_F(SceneVariableTimerTest, ASecondStartRestartsOrTurnsTheRunningTimer) {
    scene->startVariableTimer(clock, false, 10.0);
    frames(60);
    EXPECT_NEAR(clock->getValue(), 9.0, 1e-4);

    // The other direction keeps the value and the running timer.
    scene->startVariableTimer(clock, true, 100.0);
    // The 100 is not used here. Only the direction turns, so sixty more frames lead from 9 back to
    // 10.
    EXPECT_NEAR(clock->getValue(), 9.0, 1e-4);
    frames(60);
    EXPECT_NEAR(clock->getValue(), 10.0, 1e-4);

    // The same direction starts again from the new value.
    scene->startVariableTimer(clock, true, 5.0);
    // The new start value is written by the call itself, before any frame runs.
    EXPECT_EQ(clock->getValue(), 5.0);
    frames(30);
    EXPECT_NEAR(clock->getValue(), 5.5, 1e-4);
    EXPECT_EQ(scene->getVariableTimerList().size(), 1u);
}

TEST_F(SceneVariableTimerTest, AReadOnlyVariableNeverChanges) {
    clock->setValue(7.0);
    clock->setReadOnly(true);
    scene->startVariableTimer(clock, true, 0.0);
    frames(60);
    // Neither the start value of 0 nor the second that has passed reaches the variable.
    EXPECT_EQ(clock->getValue(), 7.0);
    EXPECT_EQ(scene->getVariableTimerList().size(), 1u);  // it runs all the same
}

TEST_F(SceneVariableTimerTest, AnObjectsTimersGoWithIt) {
    auto hero = engine::makeRef<scenetest::FakeObject>(project->getObjectData(1), 5);
    zerv::data::PlayVariableData* own = hero->getPlayObjectData()->getVariableData(3000);
    ASSERT_NE(own, nullptr);
    scene->startVariableTimer(own, true, 0.0);
    scene->startVariableTimer(clock, true, 0.0);

    // Only the timers on the hero's own variables go; clock is a common variable and keeps its
    // timer.
    scene->removeObjectVariableTimer(hero.get());
    ASSERT_EQ(scene->getVariableTimerList().size(), 1u);
    EXPECT_EQ(scene->getVariableTimerList().front()->getVariableData(), clock);
    frames(60);
    // No frame ran before the removal, so own still has its start value, and the sixty frames
    // since then have not moved it.
    EXPECT_EQ(own->getValue(), 0.0);
    EXPECT_NEAR(clock->getValue(), 1.0, 1e-4);
}

}  // namespace
