#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "data/Vertex4.h"

namespace objecttest {
namespace {

using zerv::Object;

class ObjectGeometryTest : public ObjectFixture {};

TEST_F(ObjectGeometryTest, ThePlayerStandsOnTheNearestTenThousandthOfTheScenePosition) {
    Object* hero = make(HERO);
    struct Case {
        engine::Vec2 position;
        engine::Vec2 player;  // engine coordinates, exact
        engine::Vec2 node;    // where the node is drawn: whole pixels
    };
    const Case cases[] = {
        {{10.00004f, 20}, {10.0f, kSceneHeight - 20}, {10, kSceneHeight - 20}},
        {{10.00006f, 20.7f}, {10.0001f, 459.3f}, {10, 459}},
        {{0.00005f, 20}, {0.0001f, kSceneHeight - 20}, {0, kSceneHeight - 20}},  // halves away from zero
        {{-0.00005f, 20}, {-0.0001f, kSceneHeight - 20}, {0, kSceneHeight - 20}},
        {{-3.25f, 500}, {-3.25f, -20}, {-3, -20}},
    };
    for (const Case& c : cases) {
        hero->setPosition(c.position);
        const std::string label = std::to_string(c.position.x) + "," + std::to_string(c.position.y);
        EXPECT_FLOAT_EQ(hero->getPlayer()->getPosition().x, c.player.x) << label;
        EXPECT_FLOAT_EQ(hero->getPlayer()->getPosition().y, c.player.y) << label;
        EXPECT_EQ(hero->getPlayer()->getDispPosition(), c.node) << label;
    }
    // The object keeps the scene position it was given until it reads the
    // player again.
    hero->setPosition(10.00004f, 20);
    EXPECT_EQ(hero->getPlayer()->getPosition().x, 10.0f);
}

TEST_F(ObjectGeometryTest, AnObjectsPlayerShowsItsMotionAndListsItsAreasInLayerSpace) {
    Object* hero = make(HERO, {300, 100});
    zerv::Player* player = hero->getPlayer();
    ASSERT_NE(player, nullptr);
    // The animation direction of an action is chosen by the action
    // switching, which comes later: play the direction here.
    player->play(1, 1, false, false);
    hero->setBasePlayer(player->getBasePlayer());
    ASSERT_NE(player->getBasePlayer(), nullptr);
    EXPECT_EQ(player->getBasePlayer()->getObjectNode(), hero) << "frame sounds play through the object";
    EXPECT_EQ(player->getCurrentActionNo(), 1);

    // The wall area hangs below and right of the player at (300, 380) up;
    // moving the layer moves the world, not the layer's space.
    for (const engine::Vec2 layerAt : {engine::Vec2(0, 0), engine::Vec2(50, 20)}) {
        hero->getSceneLayer()->setPosition(layerAt);
        player->update(0.0f);
        std::vector<zerv::Vertex4> walls;
        hero->getTimelineList(0, walls);
        ASSERT_EQ(walls.size(), 1u);
        EXPECT_EQ(walls[0].getRect(), engine::Rect(300, 372, 16, 8)) << layerAt.x;
    }
    hero->addPosition(engine::Vec2(5, 0));
    std::vector<zerv::Vertex4> walls;
    hero->getTimelineList(0, walls);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].getRect().origin, engine::Vec2(305, 372)) << "walls follow the player at once";
    std::vector<zerv::Vertex4> hits;
    hero->getTimelineList(1, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(ObjectGeometryTest, AddPositionTakesAnEngineDelta) {
    for (const int objectId : {CRATE, HERO}) {
        Object* object = make(objectId, {50, 60});
        object->addPosition(engine::Vec2(3, 4));
        EXPECT_EQ(object->getPosition(), engine::Vec2(53, 56)) << objectId;
    }
}

TEST_F(ObjectGeometryTest, TheDisplayPositionIsCutTowardsZeroInEngineCoordinates) {
    // 20.2 down is 459.8 up, cut to 459, which is 21 down.
    for (const int objectId : {CRATE, HERO}) {
        Object* object = make(objectId, {10.7f, 20.2f});
        EXPECT_EQ(object->getDispPosition(), engine::Vec2(10, 21)) << objectId;
    }
}

TEST_F(ObjectGeometryTest, StateQueries) {
    Object* crate = make(CRATE);
    // The timed buried state runs out after its frames.
    crate->setBuriedInWallFlag(true, 3);
    crate->setBuriedInWallFlag(false, 9);  // ignored while one runs
    for (int update = 1; update <= 3; ++update) {
        EXPECT_TRUE(crate->isBuriedInWall()) << update;
        crate->updateBurieInWall();
    }
    EXPECT_FALSE(crate->isBuriedInWall());

    EXPECT_FALSE(crate->setDisabled(true));
    EXPECT_TRUE(crate->setDisabled(true));
    EXPECT_TRUE(crate->getDisabled());

    Object* other = make(CRATE);
    crate->addConnectObjectDispPriority(other, true);
    crate->removeConnectObjectDispPriority(make(CRATE));
    EXPECT_EQ(crate->getConnectObjectDispPriorityList().size(), 1u);
    crate->removeConnectObjectDispPriority(other);
    EXPECT_TRUE(crate->getConnectObjectDispPriorityList().empty());

    // A start point's controller is its player id, without asking input.
    auto startPoint = placementOf(
        R"({"id": 9, "objectId": 99999999, "startPointGroupIndex": 0, "startPointPlayerBit": 1})");
    engine::RefPtr<Object> player =
        Object::createWithSceneDataAndScenePartObjectData(layer, startPoint.get(), HERO);
    ASSERT_NE(player, nullptr);
    player->getPlayObjectData()->setPlayerId(3);
    EXPECT_EQ(player->getControllerId(), 3);
    EXPECT_FALSE(InputManager::hasInstance());
}

}  // namespace
}  // namespace objecttest
