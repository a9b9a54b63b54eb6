/*
 * Builds scene layers through the shared fixture and checks whom their start points place: which
 * player, at which part, as which character. The tests read the outcome back from the finished
 * layer, either as pairs of player id and part id or as the object that one part made. What
 * decides the outcome is set beforehand: the manager's lists of players and objects carried
 * through a portal, and the project variables that hold a player's character. These must be filled
 * before buildLayer runs, since the placing happens while the layer is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "app/GameManager.h"
#include "engine/physics/PhysicsBody.h"
#include "scene/PortalTouchedData.h"

namespace {

using namespace layertest;
using zerv::SceneLayer;

class StartPointTest : public LayerFixture {
protected:
    // The players placed by the layer: (player id, start-point part id).
    static std::vector<std::pair<int, uint32_t>> players(const SceneLayer& layer) {
        std::vector<std::pair<int, uint32_t>> out;
        for (const auto& object : layer.getObjectList()) {
            // The placement pointer is tested before it is asked for its kind, so objects without
            // placement data are passed over. The pairs keep the order of the layer's object list,
            // not that of the player ids.
            const auto* placement = object->getScenePartObjectData();
            if (placement && placement->isStartPointObject())
                out.emplace_back(object->getPlayObjectData()->getPlayerId(), object->getScenePartsId());
        }
        return out;
    }
};

TEST_F(StartPointTest, TwoPlayersAllowedAtTheSameTwoPointsNeverShareOneAndEitherMayChooseFirst) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    std::set<uint32_t> heroPoints;
    for (unsigned seed = 1; seed <= 64; ++seed) {
        // A new seed before each build gives another draw between the two points, and a failure
        // prints the seed that brings the same draw back.
        std::srand(seed);
        engine::RefPtr<SceneLayer> layer = buildLayer(scene.get());
        const auto placed = players(*layer);
        // The pairs are indexed below, so a wrong count has to end the test here instead of
        // reading past the vector's end.
        ASSERT_EQ(placed.size(), 2u) << seed;
        EXPECT_NE(placed[0].second, placed[1].second) << seed;
        EXPECT_NE(placed[0].first, placed[1].first) << seed;
        for (const auto& [player, point] : placed) {
            if (player == 1) heroPoints.insert(point);
        }
    }
    // With 64 even and independent draws, player 1 would miss one of the two points with a chance
    // of 2 * 2^-64, so a point missing here means a fixed choice. Equality also catches a third
    // point.
    EXPECT_EQ(heroPoints, (std::set<uint32_t>{START_A, START_B}));
}

TEST_F(StartPointTest, OnlyTheStartPointsOfTheGroupPlacePlayers) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    engine::RefPtr<SceneLayer> group1 = buildLayer(scene.get(), 1, 1);
    EXPECT_EQ(players(*group1), (std::vector<std::pair<int, uint32_t>>{{1, START_GROUP_1}}));
    // No start point belongs to group 5; the layer then places nobody rather than falling back on
    // another group's points.
    engine::RefPtr<SceneLayer> noGroup = buildLayer(scene.get(), 1, 5);
    EXPECT_TRUE(players(*noGroup).empty());
}

TEST_F(StartPointTest, ThePlacedPlayerGetsItsNumberLayerBitAndInstanceVariable) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    engine::RefPtr<SceneLayer> layer = buildLayer(scene.get(), 1, 1);
    LayerObject* hero = placedBy(*layer, START_GROUP_1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getObjectData()->getId(), static_cast<uint32_t>(HERO));
    EXPECT_EQ(hero->getPlayObjectData()->getPlayerId(), 1);
    // Instance id from the placement (the factory's); player 1's instance
    // variable takes it.
    EXPECT_EQ(hero->getInstanceId(), static_cast<int>(START_GROUP_1));
    EXPECT_DOUBLE_EQ(commonVariable(EnumProjectSystemVariable::_1PInstance)->getValue(), START_GROUP_1);
    EXPECT_DOUBLE_EQ(commonVariable(EnumProjectSystemVariable::_1PObject)->getValue(), HERO);

    // The body of a player with a physics node takes its layer's bit.
    const auto withBody = [](zerv::SceneLayer* layer, zerv::data::ScenePartObjectData* placement,
                             int objectId) {
        engine::RefPtr<zerv::Object> object = makeFromPlacement(layer, placement, objectId);
        auto* own = dynamic_cast<LayerObject*>(object.get());
        // The temporary RefPtr ends with this statement, so the setter has to hold a reference of
        // its own: the next line already works on the node.
        own->setphysicsNode(engine::Node::create().get());
        own->getphysicsNode()->setPhysicsBody(engine::PhysicsBody::createBox(engine::Size(4, 4)).get());
        return object;
    };
    // Has to be installed before the next layer is created, because the layer calls the factory
    // while it places its player.
    zerv::Object::setCreateWithSceneDataAndScenePartObjectData(withBody);
    engine::RefPtr<SceneLayer> back = zerv::SceneLayer::create(scene.get(), sceneData(1), 2, false, false, 1);
    LayerObject* onBack = placedBy(*back, 30);
    ASSERT_NE(onBack, nullptr);
    // Counting layers from 1, layer 2 has the bit 1 << (2 - 1) = 2, and both masks take it.
    EXPECT_EQ(onBack->getphysicsNode()->getPhysicsBody()->getCategoryBitmask(), 2);
    EXPECT_EQ(onBack->getphysicsNode()->getPhysicsBody()->getCollisionBitmask(), 2);
}

TEST_F(StartPointTest, TheCharacterComesFromItsVariableElseFromThePlayerCharacterData) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double variable;
        bool readOnly;
        int placed;  // the character placed, 0 for none
        // The character placed is written back, so a fallback to HERO also replaces the unusable
        // number, unless the variable is read-only.
        double variableAfter;
    };
    // The fraction is cut off, not rounded: HEROINE + 0.75 places HEROINE and leaves the whole
    // number in the variable. The last case names an object that exists, so there is no fallback
    // to HERO and the start point stays empty.
    const Case cases[] = {
        {-1, false, HERO, HERO},             // none chosen: the first line of the player-character data
        {HEROINE, false, HEROINE, HEROINE},  // the game chose another character
        {99, false, HERO, HERO},             // not an object of the project
        {nan, false, HERO, HERO},            // not a number
        {1e12, false, HERO, HERO},           // beyond int
        {static_cast<double>(HEROINE) + 0.75, false, HEROINE, HEROINE},
        {-1, true, HERO, -1},              // a read-only variable keeps its value
        {TEST_HERO, false, 0, TEST_HERO},  // test-play only: never made
    };
    for (const Case& c : cases) {
        zerv::data::PlayVariableData* character = commonVariable(EnumProjectSystemVariable::_1PObject);
        // The case before may have left the variable read-only. Lifting that first lets the new
        // value in, and the flag goes on only once the value is set.
        character->setReadOnly(false);
        character->setValue(c.variable);
        character->setReadOnly(c.readOnly);
        scenetest::LogCapture quiet;
        engine::RefPtr<SceneLayer> layer = buildLayer(scene.get(), 1, 1);
        LayerObject* hero = placedBy(*layer, START_GROUP_1);
        const std::string label = std::to_string(c.variable) + (c.readOnly ? " read-only" : "");
        if (c.placed == 0) {
            EXPECT_EQ(hero, nullptr) << label;
        } else {
            ASSERT_NE(hero, nullptr) << label;
            EXPECT_EQ(hero->getObjectData()->getId(), static_cast<uint32_t>(c.placed)) << label;
        }
        EXPECT_DOUBLE_EQ(character->getValue(), c.variableAfter) << label;
    }
}

TEST_F(StartPointTest, APlayerThatAPortalBringsIsNotPlacedAgain) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    // The entry stays in the list for the next three builds; the last argument of buildLayer
    // decides whether it counts.
    manager->getIgnoreCreatePlayerList().push_back(GameManager::IgnoreCreateObjectData::create(1, HERO));
    // Only on a move through a portal.
    EXPECT_EQ(players(*buildLayer(scene.get(), 1, 1, false)).size(), 1u);
    EXPECT_TRUE(players(*buildLayer(scene.get(), 1, 1, true)).empty());
    // A start point that a carried player would have taken takes no
    // further player.
    EXPECT_TRUE(players(*buildLayer(scene.get(), 1, 0, true)).empty());

    // With player 2 carried, player 1 still gets one of the shared points.
    manager->getIgnoreCreatePlayerList() = {GameManager::IgnoreCreateObjectData::create(2, HEROINE)};
    // Group 0 has two points and places two players when nobody is carried, so a count of one
    // shows that player 2's share stays unused.
    const auto placed = players(*buildLayer(scene.get(), 1, 0, true));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].first, 1);
}

TEST_F(StartPointTest, PlayersBeyondTheFourthLeaveTheVariablesAfterTheirsAlone) {
    // Players 5 and 6 would read and write variables 11 and 12 as their
    // characters.
    project = scenetest::makeProject(layerProject(0, 6));
    // The play data is made from the project, so both are replaced together, and the fixture's
    // pointer is fetched again to follow them.
    manager->setProjectData(project);
    manager->setPlayData(zerv::data::PlayData::create(project.get()));
    playData = manager->getPlayData();
    // Cut to whole numbers, both values would be valid characters, and writing a character back
    // would drop the fraction. The .5 and .25 still being there at the end proves that neither
    // variable was touched.
    commonVariable(EnumProjectSystemVariable::PortalMoveStartTime)
        ->setValue(static_cast<double>(HEROINE) + 0.5);
    commonVariable(EnumProjectSystemVariable::FileSlot)->setValue(static_cast<double>(HERO) + 0.25);
    engine::RefPtr<zerv::Scene> scene = currentScene();
    engine::RefPtr<SceneLayer> layer = buildLayer(scene.get(), 1, 2);
    // One point for everyone: player 1 or 2 takes it (3 and 4 have no
    // character).
    const auto placed = players(*layer);
    ASSERT_EQ(placed.size(), 1u);
    // The draw is not seeded here, so either of the two players with a character may win the
    // point.
    EXPECT_LE(placed[0].first, 2);
    EXPECT_DOUBLE_EQ(commonVariable(EnumProjectSystemVariable::PortalMoveStartTime)->getValue(),
                     static_cast<double>(HEROINE) + 0.5);
    EXPECT_DOUBLE_EQ(commonVariable(EnumProjectSystemVariable::FileSlot)->getValue(),
                     static_cast<double>(HERO) + 0.25);
}

TEST_F(StartPointTest, AnObjectCarriedThroughAPortalIsNotBuiltAgainFromItsPart) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    engine::RefPtr<SceneLayer> first = buildLayer(scene.get());
    LayerObject* always = placedBy(*first, PART_ALWAYS);
    ASSERT_NE(always, nullptr);
    // The list gets a raw pointer to an object of the first layer, which stays in scope while the
    // second layer is built.
    manager->getPortalTouchedPlayerList().push_back(
        zerv::PortalTouchedData::create(always, engine::Vec2(1, 2), 1, 0));
    engine::RefPtr<SceneLayer> again = buildLayer(scene.get());
    EXPECT_EQ(placedBy(*again, PART_ALWAYS), nullptr);
    EXPECT_NE(placedBy(*again, PART_RETURNER), nullptr);
}

}  // namespace
