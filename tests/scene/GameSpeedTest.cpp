/*
 * Checks how SceneGameSpeed turns a stack of speed changes, given in percent, into the time scale
 * of an object, an effect or a menu tile. A change is set with a type, a targeting and a duration,
 * takes effect on the next update in which time passes, and is then asked for through
 * getTimeScale, where the newest match decides. Most tests work on a SceneGameSpeed of their own
 * with two fake objects. The last one goes through a whole scene and reads the scale back by
 * instance id, as input does.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "input/InputManager.h"
#include "scene/GameSpeed.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneInputAccess.h"

namespace {

using Speed = zerv::SceneGameSpeed;
using Type = zerv::SceneGameSpeed::Type;
using Targeting = zerv::SceneGameSpeed::TargetingType;
constexpr float FRAME = 1.0f / 60.0f;

// The Hero (object 1) is in group 0, the Slime (object 2) and the Coin
// (object 3) in group 1.
class GameSpeedTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the project and scene data used below come from
        // it.
        SceneFixture::SetUp();
        speed = Speed::create(sceneData(1));
        ASSERT_TRUE(speed);
        hero = engine::makeRef<scenetest::FakeObject>(project->getObjectData(1), 5);
        slime = engine::makeRef<scenetest::FakeObject>(project->getObjectData(2), 6);
        hero->setId(100);
        slime->setId(101);
    }

    // Each set is followed by one frame so that it takes effect.
    void set(Type type, Targeting targeting, int group, int objectId, float percent, float duration = -1.0f,
             std::optional<Speed::ObjectList> list = std::nullopt) {
        // The targeting decides whether group, objectId or list counts; callers pass 0 or no list
        // for the rest. The default duration of -1 leaves a change in force through the later
        // frames of a test.
        speed->set(type, targeting, group, objectId, std::move(list), percent, duration);
        speed->update(FRAME);
    }

    engine::RefPtr<Speed> speed;
    engine::RefPtr<scenetest::FakeObject> hero;
    engine::RefPtr<scenetest::FakeObject> slime;
};

TEST_F(GameSpeedTest, TheNewestMatchingChangeDecidesForItsTargets) {
    // The cases build on each other: the four scales are what holds after this change on top of
    // all earlier ones, so moving or removing a case alters the numbers that follow.
    struct Case {
        std::string what;
        std::function<void()> change;
        float hero, slime, effect, menuTile;
    };
    // The lambdas only run in the loop below, one per case, so building this table changes no
    // speed. After the group -1 case, for example, the hero drops from 0.3 to 0.4's change; when
    // the hero later leaves the list, the 0.7 no longer matches and that 0.4 counts again.
    const std::vector<Case> cases = {
        {"nothing set", [] {}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"every object", [&] { set(Type::Object, Targeting::AllObjects, 0, 0, 50.0f); }, 0.5f, 0.5f, 1.0f,
         1.0f},
        {"group 0 over every object", [&] { set(Type::Object, Targeting::ObjectGroup, 0, 0, 200.0f); }, 2.0f,
         0.5f, 1.0f, 1.0f},
        {"every object again: replaced and newest",
         [&] { set(Type::Object, Targeting::AllObjects, 0, 0, 30.0f); }, 0.3f, 0.3f, 1.0f, 1.0f},
        {"group -1 is every group", [&] { set(Type::Object, Targeting::ObjectGroup, -1, 0, 40.0f); }, 0.4f,
         0.4f, 1.0f, 1.0f},
        {"the slime's definition", [&] { set(Type::Object, Targeting::ObjectId, 0, 2, 10.0f); }, 0.4f, 0.1f,
         1.0f, 1.0f},
        {"the hero by list",
         [&] { set(Type::Object, Targeting::ObjectList, 0, 0, 70.0f, -1.0f, Speed::ObjectList{hero}); }, 0.7f,
         0.1f, 1.0f, 1.0f},
        {"effects", [&] { set(Type::Effect, Targeting::AllObjects, 0, 0, 20.0f); }, 0.7f, 0.1f, 0.2f, 1.0f},
        {"a menu tile asks tiles", [&] { set(Type::Tile, Targeting::AllObjects, 0, 0, 60.0f); }, 0.7f, 0.1f,
         0.2f, 0.6f},
        {"and menus", [&] { set(Type::Menu, Targeting::AllObjects, 0, 0, 80.0f); }, 0.7f, 0.1f, 0.2f, 0.8f},
        {"the hero leaves the list", [&] { speed->removeObject(hero.get()); }, 0.4f, 0.1f, 0.2f, 0.8f},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_FLOAT_EQ(speed->getTimeScale(hero.get()), c.hero) << c.what;
        EXPECT_FLOAT_EQ(speed->getTimeScale(slime.get()), c.slime) << c.what;
        EXPECT_FLOAT_EQ(speed->getTimeScale(Type::Effect, nullptr), c.effect) << c.what;
        EXPECT_FLOAT_EQ(speed->getTimeScale(Type::MenuTile, nullptr), c.menuTile) << c.what;
    }
    // Equal targets replaced each other: every object, group 0, group -1, the
    // slime, the list (now empty), effects, tiles, menus.
    EXPECT_EQ(speed->getDataList().size(), 8u);

    // The stop overrides the hero's 0.4 and also holds when no object is given, while effects keep
    // their own 0.2.
    GuiManager::getInstance()->setObjectStop(true);
    EXPECT_EQ(speed->getTimeScale(hero.get()), 0.0f);
    EXPECT_EQ(speed->getTimeScale(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(speed->getTimeScale(Type::Effect, nullptr), 0.2f);
}

TEST_F(GameSpeedTest, AListedObjectIsMatchedItselfNotByItsIdOnTheLayer) {
    // Ids count per layer: a hero of another layer may carry the same one.
    const auto twin = engine::makeRef<scenetest::FakeObject>(project->getObjectData(1), 5);
    // The twin now shares definition, constructor number and layer id with the hero, so only the
    // identity of the object can tell them apart.
    twin->setId(hero->getId());
    set(Type::Object, Targeting::ObjectList, 0, 0, 50.0f, -1.0f, Speed::ObjectList{hero});
    set(Type::Object, Targeting::ObjectList2, 0, 0, 25.0f, -1.0f, Speed::ObjectList{slime});
    // Both list changes hold at once, since the two list targetings do not replace each other. Had
    // the ids been compared, the twin would get the hero's 0.5 instead of 1.
    EXPECT_FLOAT_EQ(speed->getTimeScale(hero.get()), 0.5f);
    EXPECT_FLOAT_EQ(speed->getTimeScale(slime.get()), 0.25f);
    EXPECT_FLOAT_EQ(speed->getTimeScale(twin.get()), 1.0f);
}

TEST_F(GameSpeedTest, AChangeWaitsForTimeToRunAndOutlivesItsDurationByOneFrame) {
    // Called directly rather than through the helper, which would already run one frame and hide
    // the waiting state checked next.
    speed->set(Type::Object, Targeting::AllObjects, 0, 0, std::nullopt, 50.0f, 10.0f);  // two frames
    speed->update(0.0f);
    EXPECT_EQ(speed->getTimeScale(hero.get()), 1.0f) << "set while time stands still";
    speed->update(FRAME);
    EXPECT_EQ(speed->getTimeScale(hero.get()), 0.5f);
    speed->update(FRAME);
    EXPECT_EQ(speed->getTimeScale(hero.get()), 0.5f) << "ended, still in force";
    ASSERT_EQ(speed->getDataList().size(), 1u);
    // The state turns to Ended in the second frame, yet the entry stays in the list and keeps
    // scaling until the next update removes it.
    EXPECT_EQ(speed->getDataList().front().gameSpeed.getState(), zerv::GameSpeed::State::Ended);
    speed->update(FRAME);
    EXPECT_EQ(speed->getTimeScale(hero.get()), 1.0f);
    EXPECT_TRUE(speed->getDataList().empty());

    // An ended change gives way to the older one beneath it.
    set(Type::Object, Targeting::AllObjects, 0, 0, 25.0f);
    set(Type::Object, Targeting::ObjectGroup, 0, 0, 300.0f, 5.0f);
    // A duration of 5 is used up within the single frame the helper runs, so the 300 percent is in
    // its last frame here and the next update uncovers the 25 percent below.
    EXPECT_EQ(speed->getTimeScale(hero.get()), 3.0f);
    speed->update(FRAME);
    EXPECT_EQ(speed->getTimeScale(hero.get()), 0.25f);
}

TEST_F(GameSpeedTest, InputAgesAPressByTheSpeedOfTheObjectBehindIt) {
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    auto layer = engine::makeRef<scenetest::FakeLayer>(1, zerv::SceneLayer::EnumType::Scene);
    scenetest::FakeObject* placed = layer->add(project->getObjectData(1), 9);
    auto menu = engine::makeRef<scenetest::FakeLayer>(4, zerv::SceneLayer::EnumType::Menu);
    menu->add(project->getObjectData(3), 10);
    zerv::Scene::LayerList layers;
    layers.set(1, layer);
    scene->setSceneLayerList(std::move(layers));
    zerv::Scene::LayerList menus;
    menus.set(4, menu);
    scene->setMenuLayerList(std::move(menus));
    // The input access below is created without a scene, so the manager must already know this one
    // for the instance ids to be found.
    manager->setCurrentScene(scene.get());

    // This is the scene's own speed object, not the fixture's, so changes made on the latter would
    // not reach the objects placed here.
    zerv::SceneGameSpeed* sceneSpeed = scene->getGameSpeed();
    sceneSpeed->set(Type::Object, Targeting::ObjectId, 0, 1, std::nullopt, 50.0f, -1.0f);
    sceneSpeed->set(Type::Menu, Targeting::AllObjects, 0, 0, std::nullopt, 20.0f, -1.0f);
    sceneSpeed->update(FRAME);
    EXPECT_EQ(placed->getGameSpeed(), 0.5f);

    engine::RefPtr<zerv::SceneInputAccess> access = zerv::SceneInputAccess::create();
    // Starts at a value no speed here gives, so a scale that was never written would be noticed.
    float scale = -1.0f;
    ASSERT_TRUE(access->getInstanceTimeScale(9, scale));
    EXPECT_EQ(scale, 0.5f);
    // Instance 10 is the Coin in the menu layer, so the 20 percent for menus applies to it, while
    // instance 9 above took the 50 percent set for definition 1.
    ASSERT_TRUE(access->getInstanceTimeScale(10, scale));
    EXPECT_FLOAT_EQ(scale, 0.2f);
    // No layer holds an instance 11, which is reported by the return value rather than by a
    // default scale.
    EXPECT_FALSE(access->getInstanceTimeScale(11, scale));
    // Takes the scene out of the manager before the local reference to it ends, so that it does
    // not stay current after this test.
    manager->setCurrentScene(nullptr);
}

}  // namespace
