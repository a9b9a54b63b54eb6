// Limit tiles: the four tiles around a rectangle, the objects they hold,
// following the camera, and the set in force chosen by switches.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "TileTestSupport.h"
#include "collision/LimitTile.h"
#include "collision/LimitTileSet.h"
#include "collision/LimitTileSetList.h"
#include "data/ObjectMoveRestrictionSettingData.h"
#include "data/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using zerv::LimitTile;
using zerv::LimitTileSet;
using zerv::LimitTileSetList;

// An object of a definition with its own play state.
class PlainObject : public zerv::Object {
public:
    // The play state is built from the same definition the object is given, so what the set asks
    // of the object and what the definition says belong together.
    explicit PlainObject(zerv::data::ObjectData* definition) {
        engine::Node::init();
        setObjectData(definition);
        setPlayObjectData(zerv::data::PlayObjectData::create(definition).get());
    }
};

// Builds a restriction record from just the keys a case cares about. The callers keep the returned
// RefPtr in a local until the test ends, because the sets are handed its bare pointer.
engine::RefPtr<zerv::data::ObjectMoveRestrictionSettingData> setting(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return zerv::data::ObjectMoveRestrictionSettingData::create(doc);
}

class LimitTileTest : public tiletest::TileFixture {
protected:
    // The id selects a definition of the test project. The tests use 1 for the hero and 2 for the
    // slime, and each call makes a separate object even for the same id.
    engine::RefPtr<PlainObject> object(int id) {
        return engine::makeRef<PlainObject>(projectData->getObjectData(static_cast<uint32_t>(id)));
    }
    // A set of the scene (96 pixels high) owned by owner, switched by s.
    std::unique_ptr<LimitTileSet> ownedSet(const zerv::Object* owner,
                                           const zerv::data::ObjectMoveRestrictionSettingData* s) {
        auto set = LimitTileSet::create(1, Rect(0, 0, 128, 96), Size(32, 32), sceneData(tiletest::SCENE));
        // The owner is a property of the single tile, not of the set, so it has to be put on all
        // of them before the set is asked about its switches.
        for (const auto& tile : set->getLimitTileList()) tile->setObject(owner);
        set->setSettingData(s);
        return set;
    }
};

TEST_F(LimitTileTest, ASetPutsOneTileOnEachSideOfItsRect) {
    // The big scene is 384 pixels high; corners are lower-left, y up.
    struct Case {
        Rect rect;
        Rect left, right, up, down;
    };
    // The rect is given with y down from the scene's top, the tiles with y up. In the first case
    // the rect's lower edge is 384 - 64 - 128 = 192 and its upper edge 320. The left tile
    // therefore starts at x 32 - 32 = 0 and y 192, the up tile at y 320, and the down tile one
    // tile height lower at 192 - 32 = 160.
    const Case cases[] = {
        {{32, 64, 256, 128}, {0, 192, 32, 128}, {288, 192, 32, 128}, {32, 320, 256, 32}, {32, 160, 256, 32}},
        // A rect at (0, 0): the left tile lies left of the scene, the up tile above it.
        {{0, 0, 100, 50}, {-32, 334, 32, 50}, {100, 334, 32, 50}, {0, 384, 100, 32}, {0, 302, 100, 32}},
    };
    for (const Case& c : cases) {
        auto set = LimitTileSet::create(3, c.rect, Size(32, 32), sceneData(tiletest::BIG));
        // An assert, because the loop below indexes four entries. Their order is left, right, up,
        // down, and the expected names and rects rely on it.
        ASSERT_EQ(set->getLimitTileList().size(), 4u);
        const char* names[] = {"limitTileLeft", "limitTileRight", "limitTileUp", "limitTileDown"};
        const Rect* expected[] = {&c.left, &c.right, &c.up, &c.down};
        for (size_t i = 0; i < 4; ++i) {
            const LimitTile* tile = set->getLimitTileList()[i].get();
            EXPECT_EQ(tile->getName(), names[i]);
            EXPECT_EQ(tile->convertToLayerSpaceRect(), *expected[i]) << names[i];
            // Before a camera has moved the set, the first place and the current place are the
            // same. Later moves are measured from the first place.
            EXPECT_EQ(tile->getInitPos(), tile->getPosition());
            EXPECT_EQ(tile->getLayerId(), 3);
            EXPECT_EQ(tile->getType(), zerv::Tile::EnumType::Limit);
            EXPECT_EQ(tile->getTilesetId(), -1);
            EXPECT_EQ(tile->getObject(), nullptr);
        }
        EXPECT_EQ(set->getSceneData(), sceneData(tiletest::BIG));
        EXPECT_EQ(set->getSettingData(), nullptr);
    }
}

// An owner replaces the player group rule instead of adding to it: the free tile holds the hero
// and not the slime, while the tile owned by the slime holds the slime and not the hero. A null
// object is held by neither.
TEST_F(LimitTileTest, ATileHoldsItsOwnerOrElseThePlayerGroup) {
    auto hero = object(1);
    auto slime = object(2);
    auto free = LimitTile::create(1, Size(32, 32));
    auto owned = LimitTile::create(1, Size(32, 32));
    owned->setObject(slime.get());
    struct Case {
        const LimitTile* tile;
        const zerv::Object* object;
        bool held;
    };
    const Case cases[] = {
        {free.get(), hero.get(), true},    {free.get(), slime.get(), false}, {free.get(), nullptr, false},
        {owned.get(), slime.get(), true},  {owned.get(), hero.get(), false}, {owned.get(), nullptr, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].tile->isNeedCheck(cases[i].object), cases[i].held) << i;
}

TEST_F(LimitTileTest, ASetFollowsTheCameraFromTheScreensTopLeft) {
    engine::RefPtr<zerv::Scene> scene =
        zerv::Scene::create(sceneData(tiletest::BIG), -1, zerv::Scene::EnumCreateType::Transition);
    ASSERT_TRUE(scene);
    engine::RefPtr<zerv::Camera> camera = zerv::Camera::create(scene.get());
    ASSERT_TRUE(camera);
    // Half of this screen size, 64 by 48, is the distance from the screen's corner to the camera's
    // centre, and topLeftCentre below is built from it.
    camera->setScreenSize(Size(128, 96));
    auto set = LimitTileSet::create(1, Rect(32, 64, 256, 128), Size(32, 32), sceneData(tiletest::BIG));
    set->UpdatePosByCamera(nullptr);
    // Without a camera the tiles stay at their first place.
    EXPECT_EQ(set->getLimitTileList()[0]->getPosition(), set->getLimitTileList()[0]->getInitPos());

    // The camera at the centre of the top-left screen: every tile at its
    // first place. Moving the camera moves every tile as much.
    const Vec2 topLeftCentre(64, 384 - 48);
    // The moves are not cumulative. After (100, -40) the third entry expects each tile at its
    // first place plus (-8, 12), whereas adding to the last position would give (92, -28).
    const Vec2 moves[] = {{0, 0}, {100, -40}, {-8, 12}};
    for (const Vec2& move : moves) {
        // The new value only shows after an update, so one follows at once. The assert makes sure
        // that the camera has arrived before the set reads it.
        camera->getCameraPosition2()->setValue(topLeftCentre + move, 0.0f);
        camera->getCameraPosition2()->update(1.0f);
        ASSERT_EQ(camera->getPosition2(), topLeftCentre + move);
        set->UpdatePosByCamera(camera.get());
        for (const auto& tile : set->getLimitTileList())
            EXPECT_EQ(tile->getPosition(), tile->getInitPos() + move) << tile->getName();
    }
}

TEST_F(LimitTileTest, TheSetInForceIsTheFirstWhoseSwitchIsOnElseOneWithoutSwitch) {
    auto hero = object(1);
    // Five kinds of setting: a common switch that is off, a common one that is on, one of the
    // object's own that is on, and two that lead to no existing switch, by id -1 and by an own id
    // the hero lacks.
    const auto commonOff = setting(R"({"objectSwitch": false, "systemSwitchId": 50})");
    const auto commonOn = setting(R"({"objectSwitch": false, "systemSwitchId": 51})");
    const auto ownOn = setting(R"({"objectSwitch": true, "objectSwitchId": 3000})");
    const auto none = setting(R"({"objectSwitch": false, "systemSwitchId": -1})");
    const auto ownMissing = setting(R"({"objectSwitch": true, "objectSwitchId": 77})");

    struct Probe {
        const zerv::data::ObjectMoveRestrictionSettingData* s;
        bool enabled, hasSwitch;
    };
    for (const Probe& p : {Probe{commonOff.get(), false, true}, Probe{commonOn.get(), true, true},
                           Probe{ownOn.get(), true, true}, Probe{none.get(), true, false},
                           Probe{ownMissing.get(), true, false}}) {
        // Starts as the opposite of the expected answer, so the check fails if the call leaves the
        // out parameter untouched.
        bool hasSwitch = !p.hasSwitch;
        EXPECT_EQ(ownedSet(hero.get(), p.s)->isSwitchEnable(&hasSwitch), p.enabled);
        EXPECT_EQ(hasSwitch, p.hasSwitch);
    }

    struct Case {
        const char* name;
        std::vector<const zerv::data::ObjectMoveRestrictionSettingData*> sets;
        int inForce;  // index, -1 for none
    };
    // A set whose existing switch is on beats one without a switch wherever it stands; list order
    // decides only among equals. In the fifth case the set at 0 is off and drops out, no switch is
    // on, and so the first set without a switch, at 1, is in force.
    const Case cases[] = {
        {"a missing switch counts as on", {none.get()}, 0},
        {"an existing switch that is on wins over an earlier set without", {none.get(), commonOn.get()}, 1},
        {"the earlier of two sets that are on", {ownOn.get(), commonOn.get()}, 0},
        {"a set that is off never counts", {commonOff.get()}, -1},
        {"off, then without switch", {commonOff.get(), ownMissing.get(), none.get()}, 1},
        {"empty", {}, -1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LimitTileSetList> list = LimitTileSetList::create();
        std::vector<LimitTileSet*> sets;
        for (const auto* s : c.sets) {
            auto set = ownedSet(hero.get(), s);
            // The bare pointer is noted before the move empties the unique_ptr. The list owns the
            // set from then on, so the pointer stays good for the comparison while the list lives.
            sets.push_back(set.get());
            list->add(std::move(set));
        }
        // Compares identity, not content, so two sets with equal settings would still be told
        // apart.
        EXPECT_EQ(list->getEnableLimitTileSet(), c.inForce < 0 ? nullptr : sets[static_cast<size_t>(c.inForce)])
            << c.name;
    }
}

}  // namespace
