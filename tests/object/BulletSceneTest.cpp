// A small scene driven frame by frame as the scene drives it (the layer,
// the bullet manager, the layer's late update): a shooter's fire command sends a three-bullet
// spread that flies apart and is gone once its bullets change into
// nothing; a hero carries a connected sword that follows its facing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "data/Helpers.h"
#include "object/Bullet.h"
#include "object/ConnectObject.h"

namespace objecttest {
namespace {

using zerv::Bullet;
using zerv::ConnectObject;
using zerv::Object;

enum SceneIds : int {
    SHOOTER = 1,  // fires setting 1 when its action starts
    SHOT = 2,     // flies 4 px a frame; after 0.5 s changes into nothing
    HERO = 3,     // carries a sword 12 px ahead of its centre
    SWORD = 4,
};

const char* const kSceneProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Shooter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Fire", "objCommandList": [
       {"id": 1, "commandType": 9, "bulletFire": {"bulletId": 1, "connectId": -1}}]}],
     "fireBulletSettingList": [
       {"id": 1, "name": "spread", "bulletObjectId": 2, "fireBulletCount": 3, "bulletInterval300": 0,
        "dispBulletCount": 3, "initialBulletLocus": 3, "nextBulletLocus": 0,
        "oneDirectionAngle": 90, "oneDirectionSpreadRange": 30, "oneDirectionSpreadType": 0}]},
    {"id": 2, "name": "Shot", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 4, "verticalMove": 4,
     "actionList": [{"id": 1, "name": "Fly", "moveSpeed": 100, "upDownMoveSpeed": 100},
                    {"id": 2, "name": "Gone", "objCommandList": [
                      {"id": 1, "commandType": 3, "objectChange": {"objectId": -1, "probability": 100}}]}],
     "actionLinkList": [{"id": 1, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0,
       "linkConditionList": [{"id": 1, "type": 16, "condAnd": false, "waitTime": {"time": 0.5}}]}]},
    {"id": 3, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "connectSettingFlag": true,
     "connectSettingList": [{"id": 1, "name": "sword", "objectId": 4, "objectSwitch": true,
       "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 0, "adjustX": 12, "adjustY": 0}],
     "actionList": [{"id": 1, "name": "Stand"}]},
    {"id": 4, "name": "Sword", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Hold"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class BulletSceneTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kSceneProject; }

    void frame() {
        layer->update(kFrame);
        BulletManager::getInstance()->update(kFrame);
        layer->lateUpdate(kFrame);
    }

    std::vector<Bullet*> flying() const {
        std::vector<Bullet*> list;
        for (const auto& object : layer->getObjectList()) {
            if (auto* bullet = dynamic_cast<Bullet*>(object.get())) list.push_back(bullet);
        }
        return list;
    }
};

TEST_F(BulletSceneTest, AThreeBulletSpreadFliesApartAndIsGone) {
    Object* shooter = make(SHOOTER, {100, 240});
    ASSERT_NE(shooter, nullptr);
    frame();
    std::vector<Bullet*> shot = flying();
    ASSERT_EQ(shot.size(), 3u);
    const float angles[] = {90, 105, 75};
    for (size_t i = 0; i < shot.size(); ++i)
        EXPECT_NEAR(zerv::getDegreeFromVector(shot[i]->getObjectMovement()->getDirection()), angles[i], 1e-3f) << i;

    for (int i = 0; i < 10; ++i) frame();
    // Right along the middle one; the 105-degree bullet below it (y down),
    // the 75-degree one above it.
    const engine::Vec2 middle = shot[0]->getPosition();
    EXPECT_GT(middle.x, 130.0f);
    EXPECT_NEAR(middle.y, 240.0f, 1e-3f);
    EXPECT_GT(shot[1]->getPosition().y, middle.y + 5.0f);
    EXPECT_LT(shot[2]->getPosition().y, middle.y - 5.0f);
    // The limit of three holds while they fly.
    BulletManager::getInstance()->createBullet(shooter, 1, -1);
    EXPECT_EQ(BulletManager::getInstance()->getFireBulletList().size(), 3u);

    for (int i = 0; i < 40 && !flying().empty(); ++i) frame();
    EXPECT_TRUE(flying().empty());
    EXPECT_TRUE(BulletManager::getInstance()->getFireBulletList().empty());
    EXPECT_EQ(layer->getObjectList().size(), 1u);  // the shooter
}

TEST_F(BulletSceneTest, TheConnectedSwordFollowsTheHerosFacing) {
    Object* hero = make(HERO, {300, 200});
    ASSERT_NE(hero, nullptr);
    frame();
    ASSERT_EQ(hero->getConnectObjectList().size(), 1u);
    auto* sword = dynamic_cast<ConnectObject*>(hero->getConnectObjectList()[0].get());
    ASSERT_NE(sword, nullptr);
    struct Step {
        int facing;
        engine::Vec2 heroAt;
        float swordX;
    };
    const Step steps[] = {
        {6, {300, 200}, 312},
        {4, {300, 200}, 288},
        {4, {250, 180}, 238},
        {6, {250, 180}, 262},
    };
    for (const Step& step : steps) {
        hero->setDispDirection(step.facing);
        hero->setPosition(step.heroAt);
        frame();
        const std::string at = std::to_string(step.facing) + " at " + std::to_string(step.heroAt.x);
        EXPECT_EQ(sword->getPosition(), engine::Vec2(step.swordX, step.heroAt.y)) << at;
    }
    // The hero leaves: the sword stays behind as a free object.
    hero->removeSelf(false, true);
    frame();
    EXPECT_FALSE(sword->getIsConnecting());
    EXPECT_EQ(sword->getConnectBaseObject(), nullptr);
}

}  // namespace
}  // namespace objecttest
