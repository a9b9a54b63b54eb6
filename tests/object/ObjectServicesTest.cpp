// What an object does on behalf of its commands: the objects an
// object-create command makes, and the sounds the object plays and keeps.
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "engine/audio/AudioEngine.h"
#include "presentation/AudioInfo.h"
#include "presentation/AudioManager.h"

namespace objecttest {
namespace {

using CreateData = zerv::data::ObjectCommandObjectCreateData;
using Info = AudioManager::AudioInfo;

// Runs objects in a small one-scene project and checks two services: making further objects from a
// create command, and playing sounds that the object then tracks in its own lists. A test builds a
// command from an empty JSON body, sets the fields it cares about, runs it on a maker object and
// looks for the result in the layer's object list. The sound tests start sounds on an object and
// then stop them, let them run out or release the object. Objects, audio manager and audio engine
// share state, so the fixture resets the audio singletons around each test, and sound time passes
// only through frames().
enum ServiceIds : int {
    MAKER = 1,  // animated, connection point 5 at (4, 2) of its 16 x 8 frame
    SPARK = 2,
    TEST_ONLY = 3,  // made only in test play
};

// SE 1 and voice 1 are 1.5 s sounds; BGM 1 is a 2 s sound.
const char* const kServicesProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "soundSetting": {"bgmVolume": 100, "seVolume": 100, "voiceVolume": 100},
  "bgmList": [{"id": 1, "name": "Wave", "folder": false, "filename": "loop.wav", "volume": 100}],
  "seList": [{"id": 1, "name": "Beep", "folder": false, "filename": "tone.mp3", "volume": 100}],
  "voiceList": [{"id": 1, "name": "Hello", "folder": false, "filename": "tone.mp3", "volume": 100}],
  "animationList": [
    {"id": 10, "name": "maker", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]},
         {"id": 5, "name": "muzzle", "timelineType": 3, "areaList": [
           {"frame": 0, "x": 4, "y": 2, "width": 1, "height": 1, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Maker", "folder": false, "group": 1, "appearCondition": 1,
     "animationId": 10, "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]},
    {"id": 2, "name": "Spark", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "followType": 1, "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "TestOnly", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "testplayOnly": true, "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectServicesTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kServicesProject; }
    // The bare file names in the project's sound lists, such as loop.wav and tone.mp3, are found
    // relative to this folder.
    std::string projectFolder() const override { return std::string(ZERV_FIXTURES_DIR) + "/audio/"; }

    // The audio manager and engine are global, so leftovers of an earlier test are dropped first.
    // The output mode is switched while the engine is down. In Clock mode playback advances by the
    // time passed to update(), so a test can run through seconds of sound without waiting for
    // them.
    void SetUp() override {
        AudioManager::purge();
        engine::AudioEngine::end();
        engine::AudioEngine::setOutputMode(engine::AudioEngine::OutputMode::Clock);
        ObjectFixture::SetUp();
        audio = AudioManager::getInstance();
        // This has to follow the base SetUp, which provides the project whose sound settings are
        // read here.
        ASSERT_TRUE(audio->init(project->getSoundSetting()));
    }
    // The base goes first, so its objects are torn down while the audio manager they play through
    // still exists. The output mode is put back last, because later tests in the same process
    // would otherwise inherit Clock.
    void TearDown() override {
        ObjectFixture::TearDown();
        AudioManager::purge();
        engine::AudioEngine::end();
        engine::AudioEngine::setOutputMode(engine::AudioEngine::OutputMode::Auto);
    }

    // Steps both audio layers by the same time, manager before engine. 60 frames make one second,
    // so a 1.5 s sound needs 90 frames and the 2 s music needs 120.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            audio->update(kFrame);
            engine::AudioEngine::update(kFrame);
        }
    }

    // Fields that a test does not set keep the defaults CreateData takes from an empty
    // "objectCreate". Each call returns a fresh command, so settings from one creation do not leak
    // into the next.
    static engine::RefPtr<CreateData> command(int objectId) {
        rapidjson::Document doc;
        doc.Parse(R"({"objectCreate": {}})");
        engine::RefPtr<CreateData> data = CreateData::create(doc);
        data->setObjectId(objectId);
        return data;
    }

    // The objects of the layer made from the definition.
    std::vector<zerv::Object*> madeOf(int objectId) const {
        std::vector<zerv::Object*> out;
        // The result keeps the order of the layer's list. Tests rely on this when they take
        // element [1] as the object made last.
        for (const auto& object : layer->getObjectList()) {
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                out.push_back(object.get());
        }
        return out;
    }

    AudioManager* audio = nullptr;
};

// A command whose position cannot be resolved has to make nothing, rather than fall back to the
// maker's own position. The maker has connection point 5 but no point 6, and no object is locked,
// so the matching cases expect 0.
TEST_F(ObjectServicesTest, CreateCommandMakesObjectsOnlyWhereItsPositionExists) {
    struct Case {
        const char* name;
        int objectId;
        CreateData::EnumCreatePosition position;
        bool useConnect;
        int connectId;
        size_t made;
    };
    const Case cases[] = {
        {"at this object", SPARK, CreateData::EnumCreatePosition::ThisObject, false, 0, 1},
        {"at a connection point it has", SPARK, CreateData::EnumCreatePosition::ThisObject, true, 5, 1},
        {"at a connection point it lacks", SPARK, CreateData::EnumCreatePosition::ThisObject, true, 6, 0},
        {"a test-play-only definition", TEST_ONLY, CreateData::EnumCreatePosition::ThisObject, false, 0, 0},
        {"at locked objects, none locked", SPARK, CreateData::EnumCreatePosition::LockedObjects, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* maker = make(MAKER, engine::Vec2(200, 100));
        ASSERT_NE(maker, nullptr);
        // Objects from earlier cases stay in the layer, so only the difference counts: the second
        // case starts with one spark, ends with two and so reports 1.
        const size_t before = madeOf(c.objectId).size();
        engine::RefPtr<CreateData> create = command(c.objectId);
        create->setCreatePosition(c.position);
        create->setUseConnect(c.useConnect);
        create->setConnectId(c.connectId);
        maker->execActionObjectCreate(create.get());
        EXPECT_EQ(madeOf(c.objectId).size() - before, c.made);
    }
}

TEST_F(ObjectServicesTest, MadeObjectsAreRegisteredAndPlacedAtTheirPoint) {
    zerv::Object* maker = make(MAKER, engine::Vec2(200, 100));
    ASSERT_NE(maker, nullptr);
    // The project's only scene has id 1. A value of 7 on the new object can therefore only have
    // been handed down from its maker.
    maker->setSceneIdOfFirstCreated(7);
    engine::RefPtr<CreateData> create = command(SPARK);
    create->setAdjustX(10);
    create->setAdjustY(-4);
    create->setGridMagnet(true);
    create->setLowerPriority(true);
    maker->execActionObjectCreate(create.get());
    ASSERT_EQ(madeOf(SPARK).size(), 1u);
    zerv::Object* spark = madeOf(SPARK).front();
    // The offset is added to the maker's centre, not to its position. The command names no create
    // position, so this also pins down the default: at the object that runs it.
    const engine::Vec2 expected = maker->getCenterPosition() + engine::Vec2(10, -4);
    EXPECT_NEAR(spark->getPosition().x, expected.x, 1e-3);
    EXPECT_NEAR(spark->getPosition().y, expected.y, 1e-3);
    EXPECT_EQ(spark->getLayerId(), maker->getLayerId());
    EXPECT_EQ(spark->getSceneIdOfFirstCreated(), 7);
    EXPECT_NE(spark->getId(), maker->getId());
    EXPECT_NE(spark->getInstanceId(), maker->getInstanceId());
    // The grid magnet only leaves a request on the new object here. The position checked above is
    // still the plain offset, not a tile corner.
    EXPECT_TRUE(spark->getNeedAbsorbToTileCorners());
    // The maker, not the new object, keeps the link that records their drawing order. The next
    // lines check that it names the spark and carries the lower priority over from the command.
    ASSERT_EQ(maker->getConnectObjectDispPriorityList().size(), 1u);
    EXPECT_EQ(maker->getConnectObjectDispPriorityList()[0]->getObject(), spark);
    EXPECT_TRUE(maker->getConnectObjectDispPriorityList()[0]->getLowerPriority());
    // Sharing a display priority link does not make the spark a child. That takes
    // setChildObject(true), which this command leaves out.
    EXPECT_EQ(spark->getOwnParentObject(), nullptr);

    // At the connection point: the area's first corner in scene coordinates.
    create = command(SPARK);
    create->setUseConnect(true);
    create->setConnectId(5);
    maker->execActionObjectCreate(create.get());
    ASSERT_EQ(madeOf(SPARK).size(), 2u);
    zerv::Vertex4 quad;
    // 3 and 5 are the timelineType and id of the "muzzle" entry in the project. The quad comes
    // back in engine coordinates, so its corner must be converted before it can be compared with
    // an object position.
    ASSERT_TRUE(maker->getTimeline(3, 5, quad));
    const engine::Vec2 point =
        zerv::Scene::getPositionSceneFromCocos2d(quad[0], maker->getSceneData());
    EXPECT_NEAR(madeOf(SPARK)[1]->getPosition().x, point.x, 1e-3);
    EXPECT_NEAR(madeOf(SPARK)[1]->getPosition().y, point.y, 1e-3);
}

TEST_F(ObjectServicesTest, ChildFollowsAtTheOffsetItWasMadeWith) {
    zerv::Object* maker = make(MAKER, engine::Vec2(200, 100));
    zerv::Object* target = make(SPARK, engine::Vec2(260, 140));
    ASSERT_TRUE(maker && target);
    // The lock is recorded on the target and holds the instance id of the object that locked it.
    // With LockedObjects, the command run by the maker looks for targets carrying that id.
    target->getPlayObjectData()->addLocking(maker->getInstanceId());
    engine::RefPtr<CreateData> create = command(SPARK);
    create->setCreatePosition(CreateData::EnumCreatePosition::LockedObjects);
    create->setChildObject(true);
    maker->execActionObjectCreate(create.get());
    ASSERT_EQ(madeOf(SPARK).size(), 2u);
    // The target is a spark too and was made first, so [0] is the target and [1] is the child.
    zerv::Object* child = madeOf(SPARK)[1];
    EXPECT_EQ(child->getOwnParentObject(), maker);
    EXPECT_EQ(child->getPlayObjectData()->getParentObjectInstanceId(), maker->getInstanceId());
    // Made at the target, it stays there while the maker stands still and
    // then moves as the maker moves.
    const engine::Vec2 made = child->getPosition();
    EXPECT_EQ(made, target->getCenterPosition());
    // The first update runs with the maker unmoved. A child that snapped to its parent instead of
    // keeping its offset would jump away from the target here.
    child->updateAsChild(kFrame);
    EXPECT_NEAR(child->getPosition().x, made.x, 1e-3);
    EXPECT_NEAR(child->getPosition().y, made.y, 1e-3);

    const engine::Vec2 start = maker->getPosition();
    // Going from (200, 100) to (300, 50) moves the maker by (100, -50), and the child has to shift
    // by the same amount from where it was made.
    maker->setPosition(engine::Vec2(300, 50));
    child->updateAsChild(kFrame);
    const engine::Vec2 expected = made + (engine::Vec2(300, 50) - start);
    EXPECT_NEAR(child->getPosition().x, expected.x, 1e-3);
    EXPECT_NEAR(child->getPosition().y, expected.y, 1e-3);
}

// Playing an SE id again replaces the instance the object already tracks under it, unlike voices,
// which pile up.
TEST_F(ObjectServicesTest, SoundEffectIdKeepsOnlyItsNewestInstance) {
    zerv::Object* object = make(SPARK);
    object->playSeObject(1);
    object->playSeObject(1);
    const auto* entry = object->getSeList().find(1);
    ASSERT_TRUE(entry);
    // The list maps a sound id to a second map, from audio id to sound info. Two plays of the same
    // id leave one entry in the inner map.
    ASSERT_EQ((*entry)->size(), 1u);
    Info* second = (*entry)->begin()->second.get();
    object->stopSeObject(1, 0.0f);
    EXPECT_TRUE(second->getStopping());
    EXPECT_EQ(second->getOwnerObject(), nullptr);
    // No frame has run since the stop, so the entry was removed by the stop call itself and not by
    // a finish callback.
    EXPECT_TRUE(object->getSeList().empty());
}

TEST_F(ObjectServicesTest, StoppingAVoiceIdStopsEveryInstance) {
    zerv::Object* object = make(SPARK);
    object->playVoiceObject(1);
    object->playVoiceObject(1);
    const auto* entry = object->getVoiceList().find(1);
    ASSERT_TRUE(entry);
    ASSERT_EQ((*entry)->size(), 2u);
    // Stopping empties the object's voice list, so the test takes its own references first to be
    // able to look at the instances afterwards.
    std::vector<engine::RefPtr<Info>> instances;
    for (const auto& [audioId, info] : **entry) instances.push_back(info);
    object->stopVoiceObject(1, 0.0f);
    for (const auto& info : instances) {
        EXPECT_TRUE(info->getStopping());
        // With the callback cleared, the end of a stopped voice no longer reports back to the
        // object, which has already forgotten it.
        EXPECT_FALSE(info->getFinishCallback());
    }
    EXPECT_TRUE(object->getVoiceList().empty());
    // The stop takes effect in the audio engine as updates run, so a few frames pass before the
    // playing count is read.
    frames(2);
    EXPECT_EQ(engine::AudioEngine::getPlayingAudioCount(), 0);
}

// Nothing is stopped by hand here: each sound runs out and its finish has to clear the object's
// entry. The lists are first checked to be filled, as an empty list at the end would otherwise
// prove nothing.
TEST_F(ObjectServicesTest, FinishedSoundsLeaveNoEntry) {
    zerv::Object* object = make(SPARK);
    object->playSeObject(1);
    object->playVoiceObject(1);
    object->playBgmObject(1, false, 0, 0, 0, 0.0f, 0.0f);
    ASSERT_FALSE(object->getSeList().empty());
    ASSERT_FALSE(object->getVoiceList().empty());
    ASSERT_FALSE(object->getBgmList().empty());
    frames(150);  // 2.5 s: every sound has ended
    EXPECT_TRUE(object->getSeList().empty());
    EXPECT_TRUE(object->getVoiceList().empty());
    EXPECT_TRUE(object->getBgmList().empty());
}

TEST_F(ObjectServicesTest, ReleasedObjectGetsNoCallbackFromItsMusic) {
    // Created directly instead of through make(), whose objects the layer's list holds as well.
    // The reference kept here is what keeps the object alive, so clearing it destroys the object.
    engine::RefPtr<zerv::Object> object =
        zerv::Object::create(layer, SPARK, -1, engine::Vec2(10, 10), engine::Vec2(1, 1), 0, -1, -1, -1, -1);
    ASSERT_TRUE(object);
    object->playBgmObject(1, false, 0, 0, 0, 0.0f, 0.0f);
    const auto* entry = object->getBgmList().find(1);
    ASSERT_TRUE(entry);
    // A counted reference keeps the sound info readable after the object and its BGM list are
    // gone.
    engine::RefPtr<Info> info = (*entry)->begin()->second;
    object = nullptr;  // released while the music plays
    EXPECT_EQ(info->getOwnerObject(), nullptr);
    EXPECT_FALSE(info->getFinishCallback());
    frames(150);  // the music ends without reaching the released object
    // The 2 s music has run out within the 2.5 s stepped, so the manager has dropped it even
    // though no owner was left to be told.
    EXPECT_FALSE(audio->isPlayingBgm(1));
}

}  // namespace
}  // namespace objecttest
