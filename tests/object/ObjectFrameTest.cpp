/*
 * Steps single objects through frames and checks what a frame leaves behind: wait counter, clocks,
 * position, scale, drawing and removal. The tests make objects through the fixture, set a state by
 * hand, run update or its separate before, wall-collision and after steps, and read the object
 * back. The system variables work in both directions: a value written to one goes into the object
 * in the next update, otherwise the variable takes the object's value. Object positions are scene
 * coordinates with y down, while the player stands in engine coordinates with y up.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "engine/core/Scheduler.h"
#include "object/ConnectObject.h"
#include "scene/SceneGameSpeed.h"

namespace objecttest {
namespace {

using zerv::Object;

// A game speed that answers a set factor for each object.
class SetGameSpeed : public zerv::SceneGameSpeed {
public:
    // init runs in the constructor, so makeRef hands out a game speed that can go straight into
    // the scene.
    explicit SetGameSpeed(zerv::data::SceneData* sceneData) { init(sceneData); }
    // The type plays no part, and an object without an entry runs at normal speed.
    float getTimeScale(Type, const Object* object) const override {
        const auto found = factors.find(object);
        return found == factors.end() ? 1.0f : found->second;
    }
    // Keyed by the object's address, without owning the object. The test fills it after the scene
    // has the game speed, as the objects are made later.
    std::map<const Object*, float> factors;
};

class ObjectFrameTest : public ObjectFixture {};

TEST_F(ObjectFrameTest, AWaitCounterHoldsTheObjectUntilItRunsOut) {
    // 30 units of 1/300 s at 5 a frame: frames 1 to 5 only wait, frame 6
    // runs. A negative counter holds the object for good.
    struct Case {
        int wait;
        std::vector<int> left;  // after each frame
        int firstRunningFrame;  // 0: never
    };
    // The counter stops at 0: 7 goes to 2 and then to 0, not to -3, which would hold the object
    // for good. The frame that brings it to 0 already runs, so 30 units hold back five frames, not
    // six.
    const Case cases[] = {
        {30, {25, 20, 15, 10, 5, 0, 0}, 6},
        {7, {2, 0, 0}, 2},
        {0, {0, 0}, 1},
        {-1, {-1, -1, -1, -1, -1, -1, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        Object* crate = make(CRATE);
        crate->setWaitDuration300(c.wait);
        int firstRunning = 0;
        for (size_t frame = 0; frame < c.left.size(); ++frame) {
            crate->update(kFrame);
            EXPECT_EQ(crate->getWaitDuration300(), c.left[frame]) << c.wait << " frame " << frame + 1;
            // The return flag is set in a frame that only waited, so the first frame without it is
            // the first that ran. 0 remains when there is none.
            if (!crate->getReturnFlag() && firstRunning == 0) firstRunning = static_cast<int>(frame) + 1;
        }
        EXPECT_EQ(firstRunning, c.firstRunningFrame) << c.wait;
        EXPECT_EQ(crate->getFrameCount(), static_cast<int>(c.left.size())) << "every before-update counts";
    }
}

TEST_F(ObjectFrameTest, ACommandsPositionWinsOverTheObjectsOwnForOneFrame) {
    // X = 100 written to the mirrored variable moves the object there at
    // the end of the frame; the variable then mirrors the object again.
    for (const int objectId : {CRATE, HERO}) {
        Object* object = make(objectId, {40, 60});
        // Y is not written, so the object has to keep its own 60 there.
        variable(object, EnumObjectSystemVariable::X)->setValue(100);
        object->update(kFrame);
        EXPECT_EQ(object->getPosition(), engine::Vec2(100, 60)) << objectId;
        EXPECT_DOUBLE_EQ(variable(object, EnumObjectSystemVariable::X)->getValue(), 100) << objectId;
        EXPECT_DOUBLE_EQ(variable(object, EnumObjectSystemVariable::Y)->getValue(), 60) << objectId;
        EXPECT_TRUE(object->isExternalValueXy()) << objectId;
        // The player has to arrive in the same frame, at the flipped height: scene y 60 is
        // kSceneHeight - 60.
        if (objectId == HERO) {
            EXPECT_EQ(object->getPlayer()->getPosition(), engine::Vec2(100, kSceneHeight - 60));
        }

        // Without a new write the second frame goes the other way: the object keeps 120.5, the
        // variable gets 120, and its old value is the 100 of the frame before. If that 100 still
        // counted as a command, the object would jump back.
        object->setPosition(120.5f, 60);
        object->update(kFrame);
        EXPECT_FALSE(object->isExternalValueXy()) << objectId;
        EXPECT_EQ(object->getPosition(), engine::Vec2(120.5f, 60)) << objectId;
        EXPECT_DOUBLE_EQ(variable(object, EnumObjectSystemVariable::X)->getValue(), 120) << "whole pixels";
        EXPECT_DOUBLE_EQ(variable(object, EnumObjectSystemVariable::X)->getOldValue(), 100) << objectId;
    }
}

TEST_F(ObjectFrameTest, TheScalingVariablesSetTheScaleAndMirrorItOtherwise) {
    Object* hero = make(HERO);
    // The variables are in percent: 50 gives a scale of 0.5, and a scale of 3 is mirrored as 300.
    variable(hero, EnumObjectSystemVariable::ScalingX)->setValue(50);
    variable(hero, EnumObjectSystemVariable::ScalingY)->setValue(50);
    hero->update(kFrame);
    EXPECT_FLOAT_EQ(hero->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(hero->getPlayer()->getScaleX(), 0.5f);

    // The variables still hold 50 from the frame before. They were not written since, so the new
    // scale must win over them.
    hero->setScale(engine::Vec2(3, 2));
    hero->update(kFrame);
    EXPECT_DOUBLE_EQ(variable(hero, EnumObjectSystemVariable::ScalingX)->getValue(), 300);
    EXPECT_DOUBLE_EQ(variable(hero, EnumObjectSystemVariable::ScalingY)->getValue(), 200);
    EXPECT_FLOAT_EQ(hero->getScaleX(), 3.0f);
}

TEST_F(ObjectFrameTest, EachObjectKeepsItsOwnTimeStepAndTheSchedulersStaysOne) {
    auto speed = engine::makeRef<SetGameSpeed>(project->getSceneData(1));
    scene->setGameSpeed(speed.get());
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    struct Case {
        int objectId;
        float ownScale;
        float gameSpeed;
        float step;
    };
    // The step is kFrame times the own scale times the game speed: for the hero 2.0 * 0.5 = 1, a
    // full frame.
    const Case cases[] = {
        {CRATE, 1.0f, 0.5f, kFrame / 2}, {CRATE, 0.5f, 1.0f, kFrame / 2}, {CRATE, 1.0f, 1.0f, kFrame},
        {HERO, 2.0f, 0.5f, kFrame},      {GHOST, 1.0f, 0.5f, kFrame / 2},  // no action: the frame ends early
    };
    std::vector<Object*> objects;
    for (const Case& c : cases) {
        Object* object = make(c.objectId);
        object->setTimeScale(c.ownScale);
        speed->factors[object] = c.gameSpeed;
        objects.push_back(object);
    }
    // All the before-updates of a frame, then the after-updates, as the
    // layer runs them.
    for (int frame = 0; frame < 2; ++frame) {
        for (Object* object : objects) object->objectUpdateBefore(kFrame);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_FLOAT_EQ(static_cast<float>(objects[i]->getDuration()), cases[i].step) << i;
            EXPECT_FLOAT_EQ(objects[i]->getTimeScale(), cases[i].ownScale * cases[i].gameSpeed) << i;
        }
        // At this point the objects are all between their before and after steps, so a time step
        // kept in one shared place would hold the last object's value.
        for (Object* object : objects) object->objectUpdateWallCollision(kFrame);
        for (Object* object : objects) object->objectUpdateAfter(kFrame);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_FLOAT_EQ(objects[i]->getTimeScale(), cases[i].ownScale) << i << " frame " << frame;
            // -1 means that no scale is set aside. The ghost has to get there too, although its
            // frame ends early.
            EXPECT_FLOAT_EQ(objects[i]->getTimeScaleTmp(), -1.0f) << i << " frame " << frame;
        }
        EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.0f);
    }
}

TEST_F(ObjectFrameTest, APausedActionKeepsItsClockUntilThePauseRunsOut) {
    Object* crate = make(CRATE);
    zerv::ObjectAction* action = crate->getCurrentObjectAction();
    crate->update(kFrame);
    EXPECT_FLOAT_EQ(action->getDuration(), kFrame);
    // 0.05 s is three frames. The action is ignored at once, before the next update.
    crate->pauseAction(0.05f);
    EXPECT_TRUE(action->getIgnored());
    crate->update(kFrame);
    EXPECT_FLOAT_EQ(action->getDuration(), kFrame) << "an ignored action's clock stands";
    // Ten frames are about 0.17 s, well past the pause, so the exact frame in which it ends does
    // not matter.
    for (int frame = 0; frame < 10; ++frame) crate->update(kFrame);
    EXPECT_FALSE(action->getIgnored());
    EXPECT_GT(action->getDuration(), kFrame);
}

TEST_F(ObjectFrameTest, ThePortalTouchedSwitchGoesOffAtEveryBeforeUpdate) {
    Object* crate = make(CRATE);
    zerv::data::PlaySwitchData* touched = objectSwitch(crate, EnumObjectSystemSwitch::PortalTouched);
    for (const bool readOnly : {false, true}) {
        // The value is set with the lock off and the lock follows, so the before-update meets a
        // switch that is on in both passes. It has to clear even a read-only one and leave the
        // lock as it found it.
        touched->setReadOnly(false);
        touched->setValue(true);
        touched->setReadOnly(readOnly);
        crate->objectUpdateBefore(kFrame);
        EXPECT_FALSE(touched->getValue()) << readOnly;
        EXPECT_EQ(touched->getReadOnly(), readOnly);
        crate->objectUpdateAfter(kFrame);
    }
}

TEST_F(ObjectFrameTest, TheSceneLoopWrapsThePositionAndKeepsTheFramesMove) {
    scene->setSceneSize(engine::Vec2(1000, 800));
    struct Case {
        bool horizontal;
        engine::Vec2 old;
        engine::Vec2 position;
        engine::Vec2 wrapped;
        engine::Vec2 wrappedOld;
    };
    // Both positions shift by the same scene size, so their difference, the frame's move,
    // survives: 990 to 1010 becomes -10 to 10, still 20 px. The old position may therefore lie
    // outside the scene. With only the position wrapped, the move would read as -980 px.
    const Case cases[] = {
        {true, {990, 50}, {1010, 50}, {10, 50}, {-10, 50}},
        {true, {10, 50}, {-30, 50}, {970, 50}, {1010, 50}},
        {true, {500, 50}, {520, 50}, {520, 50}, {500, 50}},  // inside: untouched
        {false, {50, 790}, {50, 805}, {50, 5}, {50, -10}},
        {false, {50, 10}, {50, -2}, {50, 798}, {50, 810}},
    };
    for (const Case& c : cases) {
        Object* crate = make(CRATE);
        crate->setOldPosition(c.old);
        crate->setPosition(c.position);
        if (c.horizontal)
            crate->loopHorizontal(false);
        else
            crate->loopVertical(false);
        EXPECT_EQ(crate->getPosition(), c.wrapped) << c.position.x << "," << c.position.y;
        EXPECT_EQ(crate->getOldPosition(), c.wrappedOld) << c.position.x << "," << c.position.y;
    }
}

TEST_F(ObjectFrameTest, AnObjectRemovedInItsOwnUpdateIsFreedAfterIt) {
    Object* crate = make(CRATE);
    crate->setDisappearFlag(true);
    const int before = Object::getObjectCount();
    // The layer holds the only reference; the update removes the object.
    crate->update(kFrame);
    EXPECT_EQ(Object::getObjectCount(), before - 1);
    // crate is now just an address to compare with; the object behind it is gone.
    for (const auto& object : layer->getObjectList()) EXPECT_NE(object.get(), crate);
}

TEST_F(ObjectFrameTest, ThePlayerIsDrawnOnlyAsPartOfItsObject) {
    // A player that records whether it was shown when drawn.
    class SeenPlayer : public zerv::Player {
    public:
        SeenPlayer() { engine::Node::init(); }
        void visit(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override {
            // Recorded before the base class runs, so it is the state the drawing starts from.
            seen.push_back(isVisible());
            zerv::Player::visit(renderer, transform, flags);
        }
        std::vector<bool> seen;
    };
    Object* hero = make(HERO);
    auto player = engine::makeRef<SeenPlayer>();
    // The recording player takes over both roles of the hero's own: a child, so that visit reaches
    // it, and the object's player, so that the object shows and hides it.
    hero->removeChild(hero->getPlayer(), true);
    hero->addChild(player.get(), 0, "player");
    hero->setPlayer(player.get());
    for (const bool playerVisible : {true, false}) {
        hero->setPlayerVisible(playerVisible);
        // A hidden player still gets its visit and adds an entry: the object hides it by its flag,
        // not by leaving it out.
        hero->visit(nullptr, engine::Mat4::IDENTITY, 0);
        EXPECT_FALSE(player->isVisible()) << "hidden outside its object's drawing";
    }
    // Shown while its object is drawn, unless the object hides it.
    EXPECT_EQ(player->seen, (std::vector<bool>{true, false}));
}

// A connected object of the crate's definition, made by a stand-in
// factory: the parts that make real connected objects come later.
class LoadedConnectObject : public zerv::ConnectObject {
public:
    // Has the form setCreate expects; the second argument is not used. The object starts at (0,
    // 0), so any other position seen in the test comes from the load.
    static engine::RefPtr<zerv::ConnectObject> make(Object* base, int) {
        auto object = engine::makeRef<LoadedConnectObject>();
        if (!object->init(base->getSceneLayer(), CRATE, -1, {0, 0}, {1, 1}, 0, -1, -1, -1, -1))
            return nullptr;
        return object;
    }
};

TEST_F(ObjectFrameTest, ConnectedObjectsOfALoadAreMadeAgainInTheFirstUpdate) {
    zerv::ConnectObject::setCreate(&LoadedConnectObject::make);
    Object* hero = make(HERO);
    Object* saved = make(CRATE, {70, 80});
    saved->getPlayObjectData()->setInstanceId(77);
    // Taken now, because the update removes the saved object from the layer while its state lives
    // on in the new one.
    zerv::data::PlayObjectData* savedState = saved->getPlayObjectData();
    hero->setConnectObjectLoadList({{77, 1}, {78, 2}});  // 78 no longer exists
    hero->update(kFrame);
    zerv::ConnectObject::setCreate(&zerv::ConnectObject::_create);

    EXPECT_TRUE(hero->getConnectObjectLoadList().empty());
    ASSERT_EQ(hero->getConnectObjectList().size(), 1u);
    const Object* made = hero->getConnectObjectList()[0].get();
    EXPECT_EQ(made->getPlayObjectData(), savedState);
    EXPECT_EQ(made->getPosition(), engine::Vec2(70, 80));
    for (const auto& object : layer->getObjectList()) EXPECT_NE(object.get(), saved);
}

}  // namespace
}  // namespace objecttest
