// A layer's physics parts built from the records of its scene and of an
// object: ropes, pins, springs and axes joined in the game's physics world,
// and explosions and attraction areas pushing real bodies stepped by it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "data/PhysicsExplosionData.h"
#include "data/PhysicsPartData.h"
#include "data/PhysicsRopeData.h"
#include "data/PlaySwitchData.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsConstants.h"
#include "engine/physics/PhysicsJointGroove.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsJointSpring.h"
#include "engine/physics/PhysicsWorld.h"
#include "input/InputManager.h"
#include "object/ObjectPhysicsAnchors.h"
#include "scene/PhysicsAttraction.h"
#include "scene/PhysicsDisk.h"
#include "scene/PhysicsExprosion.h"
#include "scene/PhysicsForceRays.h"
#include "scene/PhysicsRopeParts.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using zerv::PhysicsBase;
using zerv::SceneLayer;

// Scene y runs down from the top while node positions run up, so a scene point (100, 100) is
// expected at (100, 480 - 100) = (100, 380). It must match the screenHeight in projectWith and the
// one vertical screen of scene 1.
constexpr float SCENE_HEIGHT = 480.0f;
constexpr float FRAME = 1.0f / 60.0f;
// Must equal the id in the switchList of projectWith; explosion() writes it into records and the
// switch test looks the switch up by it.
constexpr int SWITCH = 50;

// Members that disks, ropes, pins, springs and axes share. The text has no comma at either end, so
// builders put it first and go on with ", ".
const std::string kBase =
    R"("coloring": true, "a": 255, "r": 200, "g": 40, "b": 40, "imageId": -1, "placementType": 0,
       "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "nonCollisionGroup": [])";

// Wraps one record. The key names the nested object that holds the members, and type has to agree
// with it: 0 disk, 2 pin, 3 rope, 4 spring, 5 axis, 6 explosion, 7 force. layerIndex counts from 0
// while the tests' layer ids count from 1, so layerIndex 1 lands on layer 2.
std::string part(int id, int type, const std::string& key, const std::string& members, int priority = 0,
                 int layerIndex = 0) {
    // The two closing braces at the end close the nested object first and then the record, so
    // members must be balanced and must not end in a comma.
    return R"({"id": )" + std::to_string(id) + R"(, "name": "p", "folder": false, "partType": 1,
        "visible": true, "locked": false, "layerIndex": )" +
           std::to_string(layerIndex) + R"(, "priority": )" + std::to_string(priority) + R"(, "type": )" +
           std::to_string(type) + R"(, ")" + key + R"(": {)" + members + "}}";
}

// A disk of radius r centred at scene (x, y), of mass m.
std::string disk(int id, int x, int y, int r = 10, float mass = 1, int priority = 0, int layerIndex = 0) {
    // Width and height are the diameter, so r = 10 gives 20 x 20. The mass prints with decimals,
    // such as 1.000000, which is still a valid JSON number.
    return part(id, 0, "disk",
                kBase + R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "width": )" +
                    std::to_string(2 * r) + R"(, "height": )" + std::to_string(2 * r) +
                    R"(, "rotation": 0, "density": 1, "mass": )" + std::to_string(mass) +
                    R"(, "friction": 0.5, "repulsion": 0)",
                priority, layerIndex);
}

// Connection members for ropes and springs. An id above 0 names another part, and x and y are then
// 0 in these tests. With id 0 at end 1 the coordinates give a fixed point; with id 0 at end 2 a
// rope hangs free.
std::string ends(int id1, int x1, int y1, int id2, int x2, int y2) {
    return R"("connectId1": )" + std::to_string(id1) + R"(, "connectSubId1": -1, "connectX1": )" +
           std::to_string(x1) + R"(, "connectY1": )" + std::to_string(y1) + R"(, "connectId2": )" +
           std::to_string(id2) + R"(, "connectSubId2": -1, "connectX2": )" + std::to_string(x2) +
           R"(, "connectY2": )" + std::to_string(y2);
}

// Length is in metres and comes out as 96 pixels in the rope test, 48 to a metre. The points are a
// JSON array of inner scene points without the two ends, so n points make n + 1 segments and "[]"
// makes one.
std::string rope(int id, const std::string& points, const std::string& endMembers) {
    return part(id, 3, "rope", kBase + R"(, "length": 2, "width": 4, "pointList": )" + points + ", " + endMembers);
}

// An id of -1 means no part at that end: a pin with only an upper part fixes that part in place
// instead of welding two together.
std::string pin(int id, int upper, int lower) {
    return part(id, 2, "pin",
                kBase + R"(, "width": 8, "height": 8, "upperId": )" + std::to_string(upper) +
                    R"(, "upperSubId": -1, "upperX": 0, "upperY": 0, "lowerId": )" + std::to_string(lower) +
                    R"(, "lowerSubId": -1, "lowerX": 0, "lowerY": 0)");
}

// Always joins parts 1 and 2, so the scene must also hold disks with those ids. Only end 1 can
// have its angle fixed here, which is why a single groove joint is expected when fix1 is true.
std::string spring(int id, bool fix1) {
    return part(id, 4, "spring",
                kBase + R"(, "fixConnectAngle1": )" + std::string(fix1 ? "true" : "false") +
                    R"(, "fixConnectAngle2": false, "springConstant": 1, "dampingCoefficient": 0.5,
                    "naturalLength": 2, "width": 6, )" +
                    ends(1, 0, 0, 2, 0, 0));
}

std::string axis(int id) {
    // Also joins parts 1 and 2. Switches, keys and brake are all turned off, leaving 30 rpm as the
    // value the test checks on the bodies.
    return part(id, 5, "axis", kBase + R"(, "width": 8, "height": 8, "addRightRotation": false,
        "reverseDirection": false, "addBrakeFunction": false, "enableBySwitch": false, "rpm": 30, "torque": 5,
        "dampingRatio": 50, "rightRotationSwitchId": 0, "rightRotationSwitchObjectId": 0,
        "rightRotationSwitchQualifierId": 0, "leftRotationSwitchId": 0, "leftRotationSwitchObjectId": 0,
        "leftRotationSwitchQualifierId": 0, "brakeSwitchId": 0, "brakeSwitchObjectId": 0,
        "brakeSwitchQualifierId": 0, "upperId": 1, "upperSubId": -1, "upperX": 0, "upperY": 0, "lowerId": 2,
        "lowerSubId": -1, "lowerX": 0, "lowerY": 0, "useVerificationKey": false, "rightRotationKeyId": 1,
        "leftRotationKeyId": 2, "brakeKeyId": 3)");
}

// Common members of explosions and attractions at scene (x, y): a band of
// the width, or (band < 0) a fan of the angle (0: unlimited).
std::string forceBase(int x, int y, int direction, int band, int fan, bool bySwitch, float strength) {
    // The sign of band picks the shape, and fan counts only when band is negative. Band 0 is still
    // a band, a single ray, whereas band -1 with fan 0 sets limitDirectionRange to false and so
    // means a full circle.
    const bool isBand = band >= 0;
    // connectId is 0, so connectX and connectY are the scene point the rays start from. Direction
    // is in degrees with 0 up and 90 to the right.
    return R"("rotateAccordingToConnectedObject": false, "limitDirectionRange": )" +
           std::string(isBand || fan > 0 ? "true" : "false") + R"(, "enableBySwitch": )" +
           (bySwitch ? "true" : "false") + R"(, "strength": )" + std::to_string(strength) +
           R"(, "direction": )" + std::to_string(direction) + R"(, "rangeType": )" + (isBand ? "1" : "0") +
           R"(, "fanAngle": )" + std::to_string(fan) + R"(, "bandWidth": )" + std::to_string(isBand ? band : 0) +
           R"(, "connectId": 0, "connectSubId": -1, "connectX": )" + std::to_string(x) + R"(, "connectY": )" +
           std::to_string(y) + R"(, "useVerificationKey": false)";
}

std::string explosion(int id, int x, int y, int direction, int band, int duration, bool bySwitch,
                      int fan = 0) {
    // Strength is fixed at 100, the figure the expected pushes are worked out from. A duration of
    // 300 grows over 60 frames and 0 acts at full strength at once. The switch id is filled in
    // only when the switch is enabled.
    return part(id, 6, "explosion",
                forceBase(x, y, direction, band, fan, bySwitch, 100) + R"(, "duration300": )" +
                    std::to_string(duration) + R"(, "effectiveDistance": 1000, "effectiveInfinite": false,
                    "switchId": )" +
                    std::to_string(bySwitch ? SWITCH : 0) +
                    R"(, "switchObjectId": 0, "switchQualifierId": 0, "keyId": 0)");
}

std::string attraction(int id, int x, int y, int direction, bool attract, bool constant) {
    // Band 0 gives one ray, so a test can work out the force by hand. The reach of 400 is the
    // length over which a force that is not constant fades to nothing.
    return part(id, 7, "force",
                forceBase(x, y, direction, 0, 0, false, 100) + R"(, "attractiveForce": )" +
                    (attract ? "true" : "false") + R"(, "constantForce": )" + (constant ? "true" : "false") +
                    R"(, "distance": 400, "infinite": false, "attractiveForceSwitchId": 0,
                    "attractiveForceSwitchObjectId": 0, "attractiveForceSwitchQualifierId": 0,
                    "repulsiveForceSwitchId": 0, "repulsiveForceSwitchObjectId": 0,
                    "repulsiveForceSwitchQualifierId": 0, "attractiveForceKeyId": 0, "repulsiveForceKeyId": 0)");
}

// One screen of 640 x 480 whose scene 1 holds the given physics parts;
// switch 50; object 2 carries three disks (priorities 1 to 3, the first
// below its physics priority 2); object 3 hangs a disk on a rope from a
// fixed anchor 40 pixels above it.
std::string projectWith(const std::string& parts) {
    // The disks sit 20 pixels apart and have priorities on both sides of the cart's own 2, so one
    // object shows both what goes behind it and what goes in front.
    const std::string objectParts = disk(11, 0, 0, 5, 1, 1) + "," + disk(12, 20, 0, 5, 1, 2) + "," +
                                    disk(13, 40, 0, 5, 1, 3);
    // The rope's end 1 has id 0 and y -40. Scene y runs down, so the anchor lies 40 pixels above
    // the object; end 2 holds disk 21.
    const std::string lanternParts = disk(21, 0, 0, 5) + "," + rope(22, "[]", ends(0, 0, -40, 21, 0, 0));
    // The parts text is pasted into scenePartList as it is, so it must be records joined by
    // commas. An empty string gives an empty list, which the object tests use.
    return R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [{"id": 50, "name": "Fire", "folder": false, "initialValue": false, "toBeSaved": true,
                  "memo": ""}],
  "objectList": [{"id": 2, "name": "Cart", "folder": false, "group": 1, "priorityInPhysics": 2,
                  "physicsSettingFlag": true, "physicsSetting": {"physicsAffected": true},
                  "physicsPartList": [)" +
           objectParts + R"(]},
                 {"id": 3, "name": "Lantern", "folder": false, "group": 1, "physicsSettingFlag": true,
                  "physicsSetting": {"physicsAffected": true}, "physicsPartList": [)" +
           lanternParts + R"(]}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}},
     "scenePartList": [)" +
           parts + R"(]}]
})";
}

// Fixture around one small project. load() has to come before partsOf, partById, joints or frame,
// since it fills the layers and the world they read. Tests that run several cases call TearDown
// and then SceneFixture::SetUp between them, so that bodies and joints of one case are not counted
// in the next.
class PhysicsJointsTest : public scenetest::SceneFixture {
protected:
    void TearDown() override {
        // Parts are cleared while their layers and the canvas still exist; then the lists, the
        // layers and the canvas go in that order. A second call finds no layers and no canvas and
        // goes straight on to the shared clean-up, which matters because gtest calls this once
        // more after a test has called it by hand.
        for (const auto& layer : layers) {
            for (const auto& made : layer->getPhysicsObjectList()) {
                if (made) made->clear();
            }
            layer->setPhysicsObjectList({});
        }
        layers.clear();
        // Balances the onEnter in load. The canvas is null when a case has already been torn down
        // or loading stopped before it was made.
        if (canvas) canvas->onExit();
        canvas = nullptr;
        InputManager::purge();
        SceneFixture::TearDown();
    }

    // Loads the project with the parts and builds layer 1 (and 2) of scene
    // 1 in the game's world, without gravity.
    void load(const std::string& parts, int layerCount = 1) {
        {
            // The inner scope ends before any part is built, so a LogCapture held by the test
            // still receives the messages of createPhysicsObject.
            scenetest::LogCapture quiet;  // the small project lacks optional members
            project = scenetest::makeProject(projectWith(parts));
        }
        ASSERT_TRUE(project);
        // The order matters: play data is made from the project, and the canvas is created once
        // the manager holds both. The world is fetched only after the canvas has been entered.
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        canvas->onEnter();
        world = manager->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        // All layers are in the canvas before the second loop builds any parts, so no layer builds
        // its parts in a half-made scene.
        for (int id = 1; id <= layerCount; ++id) {
            auto layer = engine::makeRef<scenetest::FakeLayer>(id, SceneLayer::EnumType::Scene);
            layer->setSceneData(sceneData(1));
            auto holder = SceneLayer::changeRunningNode::create();
            layer->addChild(holder.get());
            // Rope segments built from scene records become children of this holder, which the
            // rope test checks.
            layer->setObjectSetNode(holder.get());
            canvas->addChild(layer.get());
            layers.push_back(layer);
        }
        for (const auto& layer : layers) layer->createPhysicsObject(sceneData(1));
    }

    // Ids start at 1 and must not exceed the layerCount given to load, as the index is not
    // checked.
    SceneLayer& layer(int id = 1) { return *layers[static_cast<size_t>(id - 1)]; }

    // Picks parts by their real class and keeps the order of the layer's list, which the tests on
    // segment numbers and fans rely on. The pointers are borrowed and must not be used after
    // TearDown.
    template <class Part>
    std::vector<Part*> partsOf(int layerId = 1) {
        std::vector<Part*> found;
        for (const auto& made : layer(layerId).getPhysicsObjectList()) {
            if (auto* p = dynamic_cast<Part*>(made.get())) found.push_back(p);
        }
        return found;
    }

    PhysicsBase* partById(int id, int layerId = 1) {
        return SceneLayer::getConnectedPhysicsPartsFromList(&layer(layerId).getPhysicsObjectList(), id);
    }

    // Searches the whole world, not one layer, so a count covers every joint made by the loaded
    // records.
    template <class Joint>
    std::vector<Joint*> joints() const {
        std::vector<Joint*> found;
        for (const auto& joint : world->getAllJoints()) {
            if (auto* j = dynamic_cast<Joint*>(joint.get())) found.push_back(j);
        }
        return found;
    }

    // One frame of the layers' parts, then the physics step.
    void frame() {
        // Parts act before the step, so the forces they apply count in the same frame. Each list
        // is copied first, so an update that changes the layer's list can't break the loop.
        for (const auto& l : layers) {
            for (const auto& made : SceneLayer::PhysicsObjectList(l->getPhysicsObjectList())) made->update(FRAME);
        }
        manager->updatePhysics(FRAME);
    }

    RefPtr<engine::Scene> canvas;
    // Not owned. Each load fetches it again, so a pointer from an earlier case must not be kept.
    engine::PhysicsWorld* world = nullptr;
    std::vector<RefPtr<scenetest::FakeLayer>> layers;
};

// --- ropes ---------------------------------------------------------------------------------------------

TEST_F(PhysicsJointsTest, RopesAreChainsOfCappedSegmentsBetweenTheirEnds) {
    // End 1 at scene (100, 100); a disk 2 at (100, 300) for end 2.
    struct Case {
        // Heights has one entry for each expected segment, so its size also gives the expected
        // number of segments and, with end 2, of pins.
        const char* name;
        std::string points;
        int end2Id;
        std::vector<float> heights;  // content heights of the segments in order
        float limitMax;              // the ends' limit; < 0 for none
    };
    // The 2 m rope is 96 pixels, and the limit between the ends adds half a segment's height: 96 +
    // 40 / 2 = 116, or 96 + 208 / 2 = 200 for the single segment. With inner points the segments
    // come out at 40, shorter than the 50 pixels between the points; without them the one segment
    // covers the whole 200 pixels.
    const std::vector<Case> cases = {
        {"three points, 2 m", "[[100, 150], [100, 200], [100, 250]]", 2, {40, 40, 40, 40}, 96 + 20},
        {"no points: no cap", "[]", 2, {208}, 96 + 104},
        {"end 2 id 0 hangs free", "[[100, 150], [100, 200], [100, 250]]", 0, {40, 40, 40, 40}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(disk(2, 100, 300) + "," + rope(5, c.points, ends(0, 100, 100, c.end2Id, 0, 0)));
        const auto segments = partsOf<zerv::PhysicsRopeParts>();
        ASSERT_EQ(segments.size(), c.heights.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i]->getIdx(), static_cast<int>(i));
            EXPECT_EQ(segments[i]->getScenePartsId(), 5);
            EXPECT_FLOAT_EQ(segments[i]->getContentSize().height, c.heights[i]);
            EXPECT_EQ(segments[i]->getParent(), layer().getObjectSetNode());
        }
        // End 1 is a fixed anchor at the point; every link is a pin and a
        // limit of 0.
        const auto pins = joints<engine::PhysicsJointPin>();
        ASSERT_FALSE(pins.empty());
        // Relies on the joints keeping the order they were made in: the first pin ties the anchor,
        // as body A, to the first segment.
        engine::PhysicsBody* anchor = pins.front()->getBodyA();
        EXPECT_EQ(anchor->getGroup(), -1);
        EXPECT_FALSE(anchor->isDynamic());
        EXPECT_EQ(anchor->getNode()->getPosition(), Vec2(100, SCENE_HEIGHT - 100));
        // Each segment is pinned to what comes before it, the anchor or the previous segment, and
        // a second end adds one more. Four segments give 5 pins with disk 2 and 4 when the rope
        // hangs free.
        EXPECT_EQ(pins.size(), c.heights.size() + (c.end2Id > 0 ? 1 : 0));
        std::vector<float> maxima;
        // Links between neighbours have a maximum of 0, so a positive maximum singles out the one
        // limit that spans the rope from end to end.
        for (auto* limit : joints<engine::PhysicsJointLimit>()) {
            if (limit->getMax() > 0) maxima.push_back(limit->getMax());
        }
        if (c.limitMax < 0) {
            EXPECT_TRUE(maxima.empty());
        } else {
            ASSERT_EQ(maxima.size(), 1u);
            EXPECT_FLOAT_EQ(maxima[0], c.limitMax);
        }
        TearDown();
        SceneFixture::SetUp();
    }
}

TEST_F(PhysicsJointsTest, ARopeWhoseFirstEndIsMissingKeepsItsSegmentsButHoldsNoEnds) {
    scenetest::LogCapture log;
    // No part has id 99, so end 1 can't be resolved. The one inner point still gives two segments.
    load(disk(2, 100, 300) + "," + rope(5, "[[100, 200]]", ends(99, 0, 0, 2, 0, 0)));
    EXPECT_EQ(partsOf<zerv::PhysicsRopeParts>().size(), 2u);
    // Only the zero limits of the links may remain; a positive one would mean the ends had been
    // tied together after all.
    for (auto* limit : joints<engine::PhysicsJointLimit>()) EXPECT_EQ(limit->getMax(), 0.0f);
    EXPECT_TRUE(log.contains("rope 5 has no first end"));
}

// --- pins, springs, axes -------------------------------------------------------------------------------

TEST_F(PhysicsJointsTest, PinsWeldOrFixSpringsAndAxesTakeTheirUnits) {
    // A pinned pair welds with five pins; a pin with only an upper end
    // fixes its part in place.
    load(disk(1, 100, 100) + "," + disk(2, 130, 100) + "," + disk(3, 300, 100) + "," + pin(7, 1, 2) + "," +
         pin(8, 3, -1));
    // Exactly five also shows that pin 8 adds no joint: it works by changing the body of disk 3.
    // In each weld the lower part is body A and the upper part is body B.
    const auto welds = joints<engine::PhysicsJointPin>();
    ASSERT_EQ(welds.size(), 5u);
    for (auto* weld : welds) {
        EXPECT_FALSE(weld->isCollisionEnabled());
        EXPECT_EQ(weld->getBodyA(), partById(2)->getPhysicsBody());
        EXPECT_EQ(weld->getBodyB(), partById(1)->getPhysicsBody());
    }
    engine::PhysicsBody* fixed = partById(3)->getPhysicsBody();
    EXPECT_FALSE(fixed->isDynamic());
    // Mass and moment must both be infinite, so that neither pushes nor turning forces can move
    // the fixed part.
    EXPECT_EQ(fixed->getMass(), engine::PHYSICS_INFINITY);
    EXPECT_EQ(fixed->getMoment(), engine::PHYSICS_INFINITY);
    // Half a second of steps shows that a welded part stays dynamic, unlike the one fixed by pin
    // 8.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(partById(1)->getPhysicsBody()->isDynamic());

    // A spring of constant 1 and natural length 2 m, with a groove at end 1;
    // an axis of 30 rpm.
    TearDown();
    SceneFixture::SetUp();
    load(disk(1, 100, 100) + "," + disk(2, 200, 100) + "," + spring(7, true) + "," + axis(8));
    const auto springs = joints<engine::PhysicsJointSpring>();
    ASSERT_EQ(springs.size(), 1u);
    // Pixels replace metres at 48 to one: the constant 1 becomes 1000 / 48, about 20.83, and the
    // natural length 2 becomes 96.
    EXPECT_FLOAT_EQ(springs[0]->getStiffness(), 1000.0f / 48.0f);
    EXPECT_FLOAT_EQ(springs[0]->getRestLength(), 96.0f);
    EXPECT_EQ(joints<engine::PhysicsJointGroove>().size(), 1u);
    // The 30 rpm are expected as a limit of 3, a tenth of the number, and on both bodies rather
    // than only one.
    EXPECT_FLOAT_EQ(partById(1)->getPhysicsBody()->getAngularVelocityLimit(), 3.0f);
    EXPECT_FLOAT_EQ(partById(2)->getPhysicsBody()->getAngularVelocityLimit(), 3.0f);
    EXPECT_EQ(joints<engine::PhysicsJointPin>().size(), 1u) << "the axis's pin";
}

TEST_F(PhysicsJointsTest, AnObjectsPartsAreReadByPriorityAndHangUnderIt) {
    load("");
    auto cart = engine::makeRef<scenetest::FakeObject>(project->getObjectData(2), 1);
    // Object positions use scene coordinates with y down, unlike the node positions checked below.
    cart->setPosition(Vec2(200, 100));
    layer().addChild(cart.get());
    layer().createPhysicsObjectWithObject(cart.get());
    // Parts of an object are entered in the layer's list as well as in the object's own, so they
    // can be found here without the cart.
    const auto disks = partsOf<zerv::PhysicsDisk>();
    ASSERT_EQ(disks.size(), 3u) << "keys 1 to 3 of three parts";
    EXPECT_EQ(cart->getPhysicsPartsList().size(), 3u);
    // Base: the cart's place with y mirrored, (200, 380); parts at
    // (base.x + x, base.y - y).
    EXPECT_EQ(disks[0]->getPosition(), Vec2(200, 380));
    EXPECT_EQ(disks[2]->getPosition(), Vec2(240, 380));
    ASSERT_NE(cart->getBackPhysicsNode(), nullptr);
    EXPECT_EQ(cart->getBackPhysicsNode()->getLocalZOrder(), -9);
    EXPECT_EQ(disks[0]->getParent(), cart->getBackPhysicsNode()) << "priority 1 below 2";
    // A priority equal to the object's own counts as in front; only a lower one goes to the back
    // node.
    EXPECT_EQ(disks[1]->getParent(), cart->getFrontPhysicsNode());
    // The parts are held by two lists. This drops the cart's references, and TearDown empties the
    // layer's.
    for (auto* d : disks) d->clear();
    cart->getPhysicsPartsList().clear();
}

TEST_F(PhysicsJointsTest, AnObjectsFixedAnchorsLeaveWithItsParts) {
    load("");
    auto lantern = engine::makeRef<scenetest::FakeObject>(project->getObjectData(3), 1);
    lantern->setPosition(Vec2(200, 100));
    lantern->setSceneLayer(&layer());
    layer().addChild(lantern.get());
    // The counts are taken with the lantern in the layer but before it has parts, so every round
    // must come back to exactly these numbers.
    const size_t children = layer().getChildrenCount();
    const size_t bodies = world->getAllBodies().size();
    const size_t joints = world->getAllJoints().size();
    // Repeating the build and removal makes anything left behind add up, so a single forgotten
    // anchor, body or joint shows in the next count.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        layer().createPhysicsObjectWithObject(lantern.get());
        const zerv::ObjectPhysicsAnchors* anchors = zerv::ObjectPhysicsAnchors::find(*lantern);
        ASSERT_NE(anchors, nullptr);
        ASSERT_EQ(anchors->getAnchorList().size(), 1u);
        engine::Node* anchor = anchors->getAnchorList().front().get();
        EXPECT_EQ(anchor->getParent(), &layer());
        // The lantern's scene y of 100 is 380 upward, and the anchor 40 pixels above it is at 420.
        EXPECT_EQ(anchor->getPosition(), Vec2(200, SCENE_HEIGHT - 100 + 40));
        EXPECT_EQ(layer().getChildrenCount(), children + 1);
        frame();
        lantern->removeAllPhysicsParts();
        // The anchors record outlives the removal, so the pointer found above is still used here;
        // only its list is emptied.
        EXPECT_TRUE(anchors->getAnchorList().empty());
        EXPECT_EQ(layer().getChildrenCount(), children);
        EXPECT_TRUE(layer().getPhysicsObjectList().empty());
        // One more step runs before counting, so that removals the world carries out during a step
        // are included.
        manager->updatePhysics(FRAME);
        EXPECT_EQ(world->getAllBodies().size(), bodies);
        EXPECT_EQ(world->getAllJoints().size(), joints);
    }
}

TEST_F(PhysicsJointsTest, RecordsWithValuesTheWorldCannotTakeAreSkipped) {
    struct Case {
        const char* name;
        std::string parts;
        // Changes the parsed record before anything is built from it. JSON has no way to write
        // NaN, so a value that is not finite has to be set this way.
        std::function<void(zerv::data::PhysicsPartData&)> spoil;
        const char* logged;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"rope length", rope(5, "[]", ends(0, 100, 100, 0, 100, 200)),
         [&](auto& p) { p.template getPhysicsDataAs<zerv::data::PhysicsRopeData>()->setLength(nan); },
         "rope 5 has a value that is not finite"},
        {"explosion strength", explosion(6, 100, 100, 0, 0, 0, false),
         [&](auto& p) { p.template getPhysicsDataAs<zerv::data::PhysicsExplosionData>()->setStrength(nan); },
         "explosion 6 is not built"},
        {"pin without an upper end", disk(2, 100, 100) + "," + pin(7, 99, 2), [](auto&) {},
         "pin 7 has no upper end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer capture must exist before the build, as it collects the message checked below;
        // the inner one takes only the messages of loading.
        scenetest::LogCapture log;
        {
            scenetest::LogCapture quiet;
            project = scenetest::makeProject(projectWith(c.parts));
        }
        // The values are spoilt between parsing and building, a point load() offers no way into,
        // so this test repeats its steps by hand.
        for (const auto& entry : project->getSceneData(1)->getScenePartPhysicsList()) c.spoil(*entry.second);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        canvas = manager->createCanvas(0, false);
        canvas->onEnter();
        world = manager->getPhysicsWorld();
        auto l = engine::makeRef<scenetest::FakeLayer>(1, SceneLayer::EnumType::Scene);
        l->setSceneData(project->getSceneData(1));
        canvas->addChild(l.get());
        layers.push_back(l);
        l->createPhysicsObject(project->getSceneData(1));
        EXPECT_TRUE(log.contains(c.logged));
        // A message alone is not enough: a skipped record must not leave a joint behind either.
        EXPECT_TRUE(world->getAllJoints().empty());
        TearDown();
        SceneFixture::SetUp();
    }
}

// --- explosions ----------------------------------------------------------------------------------------

// The push an explosion or attraction gave the disk this frame, as mass x
// change of velocity.
struct PushMeter {
    engine::PhysicsBody* body;
    // The velocity at the last reading. It has to be set again after anything else changes the
    // velocity, or that change is counted as a push.
    Vec2 last;
    Vec2 take() {
        const Vec2 v = body->getVelocity();
        // Mass times the change of velocity: a disk of mass 10 that gains 10 pixels a second
        // upward was pushed with (0, 100).
        const Vec2 push = (v - last) * body->getMass();
        last = v;
        return push;
    }
};

TEST_F(PhysicsJointsTest, AnExplosionGrowsOverItsDurationThenRests) {
    // Up from scene (100, 400) to a disk 100 pixels above, of mass 10.
    load(disk(2, 100, 300, 10, 10) + "," + explosion(6, 100, 400, 0, 0, 300, false));
    PushMeter meter{partById(2)->getPhysicsBody(), Vec2::ZERO};
    for (int f = 1; f <= 62; ++f) {
        // The parts are updated without frame(), so the push is read before the physics step can
        // alter the velocity.
        for (const auto& made : SceneLayer::PhysicsObjectList(layer().getPhysicsObjectList())) made->update(FRAME);
        const Vec2 push = meter.take();
        // Frame 1 gives 0, frame 31 gives 100 * 30 / 60 = 50 and frame 61 the full 100; from frame
        // 62 on there is nothing. The disk drifts away meanwhile, yet the push does not fade with
        // distance.
        const float want = f <= 61 ? 100.0f * static_cast<float>(f - 1) / 60.0f : 0.0f;
        EXPECT_NEAR(push.y, want, 0.05f) << "frame " << f;
        EXPECT_NEAR(push.x, 0.0f, 1e-3f);
        manager->updatePhysics(FRAME);
        // Takes in whatever the step did to the velocity, so that the next reading holds the
        // explosion's push alone.
        meter.last = meter.body->getVelocity();
    }
    // Found by its class, because a finished explosion gives up its part id and reads -1 instead
    // of 6.
    auto* explosionPart = partsOf<zerv::PhysicsExprosion>().front();
    EXPECT_FALSE(explosionPart->getIsActive());
    EXPECT_EQ(explosionPart->getScenePartsId(), -1);
}

TEST_F(PhysicsJointsTest, AnExplosionWithoutDurationPushesEachFrameItsSwitchIsOn) {
    load(disk(2, 100, 300, 10, 10) + "," + explosion(6, 100, 400, 0, 0, 0, true));
    PushMeter meter{partById(2)->getPhysicsBody(), Vec2::ZERO};
    zerv::data::PlaySwitchData* fire = playData->getCommonSwitchData(SWITCH);
    ASSERT_NE(fire, nullptr);
    // Starts and ends with the switch off, and holds it on for three frames to show that the push
    // repeats in each of them, not just when the switch changes.
    const bool on[] = {false, true, true, true, false, false};
    for (bool state : on) {
        fire->setValue(state);
        frame();
        EXPECT_NEAR(meter.take().y, state ? 100.0f : 0.0f, 0.05f);
    }
}

TEST_F(PhysicsJointsTest, ExplosionRaysStopAtTheFirstBodyAndActOnlyOnTheirLayer) {
    // Explosion on layer 1 aiming right (direction 90) from scene (100, 100):
    // disk 3 on layer 2 at x 200, disk 2 on layer 1 behind it at x 300, and
    // disk 4 on layer 1 above the explosion.
    load(disk(2, 300, 100) + "," + disk(3, 200, 100, 10, 1, 0, 1) + "," + disk(4, 100, 20) + "," +
             explosion(6, 100, 100, 90, 0, 0, false),
         2);
    PushMeter behind{partById(2)->getPhysicsBody(), Vec2::ZERO};
    PushMeter shield{partById(3, 2)->getPhysicsBody(), Vec2::ZERO};
    PushMeter above{partById(4)->getPhysicsBody(), Vec2::ZERO};
    // Rays are stopped by bodies of any layer, but only a body of the explosion's own layer is
    // pushed. Disk 3 therefore blocks the ray and yet stays at rest itself.
    frame();
    EXPECT_EQ(behind.take(), Vec2::ZERO) << "shielded by another layer's body";
    EXPECT_EQ(shield.take(), Vec2::ZERO) << "not its layer";
    EXPECT_EQ(above.take(), Vec2::ZERO) << "not in the ray's way";

    // Without the shield the ray reaches it: b = 450 - 90 = 0, to the right.
    partById(3, 2)->getPhysicsBody()->getNode()->setPosition(Vec2(200, 0));
    // A step of no length, meant to let the world take in the shield's new place before the next
    // ray is cast, without moving any body.
    manager->updatePhysics(0.0f);
    auto* part = partsOf<zerv::PhysicsExprosion>().front();
    // An explosion with neither duration nor switch fires only once. Resetting this flag lets the
    // same part fire again with the way now clear.
    part->setIsActiveOnce(false);
    frame();
    EXPECT_GT(behind.take().x, 99.0f);
}

TEST_F(PhysicsJointsTest, FansAndBandsCastTheirRays) {
    struct Case {
        const char* name;
        bool fan;
        // The angle here is in degrees counterclockwise from the right, so 90 is up. A record's
        // direction d turns into 450 - d, which makes its 0 come out as 90 as well.
        int angle, size;
        int rays;
        Vec2 firstOffset, lastOffset;  // across the direction, band only
    };
    // There is one ray for each degree or pixel plus one: 30 degrees give 31, and a band of 10
    // gives 11 at offsets -5 to 5. A full circle gives 361, its first and last rays lying on each
    // other. A negative band gives none.
    const Case cases[] = {
        {"fan, full circle", true, 90, 360, 361, {}, {}},
        {"fan of 30 degrees", true, 90, 30, 31, {}, {}},
        {"band of 10 upward", false, 90, 10, 11, {-5, 0}, {5, 0}},
        {"band of -1", false, 90, -1, 0, {}, {}},
        // Past 2048 pixels only the middle of the band casts.
        {"band of 2048", false, 90, 2048, 2049, {-1024, 0}, {1024, 0}},
        {"band of a million", false, 90, 1000000, 2049, {-1024, 0}, {1024, 0}},
        {"band of 2049", false, 90, 2049, 2049, {-1024, 0}, {1024, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Vec2, Vec2>> rays;
        // Keeps the start and end of each ray; the third argument is not needed for these checks.
        const auto record = [&](const Vec2& s, const Vec2& e, const Vec2&) { rays.emplace_back(s, e); };
        if (c.fan)
            zerv::PhysicsForceRays::castFan(c.angle, c.size, Vec2(0, 0), 10.0f, record);
        else
            zerv::PhysicsForceRays::castBand(c.angle, c.size, Vec2(0, 0), 10.0f, record);
        ASSERT_EQ(static_cast<int>(rays.size()), c.rays);
        if (c.rays == 0) continue;
        if (c.fan) {
            // The fan is centred on its angle: 30 degrees round 90 run from 75 to 105. The factor
            // turns degrees into radians.
            EXPECT_NEAR(rays.front().second.x, 10 * std::cos((c.angle - c.size / 2) * 0.017453292f), 1e-4);
            EXPECT_NEAR(rays.back().second.y, 10 * std::sin((c.angle + c.size / 2) * 0.017453292f), 1e-4);
        } else {
            // An upward band shifts its rays along x only, and every ray keeps the full length of
            // 10.
            EXPECT_NEAR(rays.front().first.x, c.firstOffset.x, 1e-4);
            EXPECT_NEAR(rays.back().first.x, c.lastOffset.x, 1e-4);
            EXPECT_NEAR(rays.front().second.y, 10.0f, 1e-4);
        }
    }
    // The record's fan angle is capped at a full circle; an unlimited fan is
    // a full circle whatever its angle.
    load(explosion(6, 100, 100, 0, -1, 0, false, 1000) + "," + explosion(7, 100, 100, 0, -1, 0, false, 0));
    const auto fans = partsOf<zerv::PhysicsExprosion>();
    ASSERT_EQ(fans.size(), 2u);
    // A reference to the explosion's own record, so the change below reaches what fanAngle reads.
    zerv::data::PhysicsExplosionData& limited = *fans[0]->getPhysicsData();
    EXPECT_TRUE(fans[0]->getIsFan());
    EXPECT_EQ(zerv::PhysicsForceRays::fanAngle(limited), 360);
    limited.setFanAngle(-30);
    // The sign is dropped, so -30 opens as wide as 30, just as 1000 was cut to 360 above.
    EXPECT_EQ(zerv::PhysicsForceRays::fanAngle(limited), 30);
    fans[1]->getPhysicsData()->setFanAngle(30);
    // This record was made with fan 0, which leaves its range unlimited, so an angle set later has
    // no effect.
    EXPECT_EQ(zerv::PhysicsForceRays::fanAngle(*fans[1]->getPhysicsData()), 360);
}

TEST_F(PhysicsJointsTest, AFullFanSharesItsStrengthOverThreeHundredSixtyRays) {
    // A fan round scene (100, 100); one disk of radius 30 at 60 pixels to
    // the right meets the rays of about 60 degrees.
    load(disk(2, 160, 100, 30, 10) + "," + explosion(6, 100, 100, 0, -1, 0, false));
    PushMeter meter{partById(2)->getPhysicsBody(), Vec2::ZERO};
    frame();
    const Vec2 push = meter.take();
    // Each ray pushes with 100 / 360 along its direction: the rays meeting
    // the disk span the angles within asin(30 / 60) = 30 degrees of 0.
    float want = 0;
    // Sums the x share of the 61 rays from -30 to 30 degrees, which comes to about 16.2 of the
    // total strength of 100.
    for (int d = -30; d <= 30; ++d) want += 100.0f / 360.0f * std::cos(d * 0.017453292f);
    // Rays at the very edge only graze the disk and may hit or miss, so the sum may be off by two
    // rays. Across, the two halves cancel out except for one ray at most.
    EXPECT_NEAR(push.x, want, 100.0f / 360.0f * 2);
    EXPECT_NEAR(push.y, 0.0f, 100.0f / 360.0f);
}

// --- attraction ----------------------------------------------------------------------------------------

TEST_F(PhysicsJointsTest, AttractionPassesThroughBodiesAndFadesAlongItsRay) {
    // Rays of 400 pixels to the right from scene (100, 100). Disk 3 of layer
    // 2 stands in the way at x 150; disk 2 of layer 1, radius 10, meets the
    // ray at x 200, a quarter of the way.
    struct Case {
        const char* name;
        bool attract, constant;
        // Positive pushes away from the area, negative pulls towards it.
        float want;  // force along x
    };
    // The ray meets the disk's near edge at x 210 - 10 = 200, which is 100 of its 400 pixels.
    // Fading leaves 100 * (1 - 100 / 400) = 75; a constant force keeps the full 100, negative
    // because it pulls to the left.
    const Case cases[] = {
        {"repels from the first frame, fading", false, false, 75.0f},
        {"attracts, constant", true, true, -100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(disk(2, 210, 100, 10, 1) + "," + disk(3, 150, 100, 10, 1, 0, 1) + "," +
                 attraction(7, 100, 100, 90, c.attract, c.constant),
             2);
        engine::PhysicsBody* body = partById(2)->getPhysicsBody();
        engine::PhysicsBody* other = partById(3, 2)->getPhysicsBody();
        frame();
        // Unlike an explosion's push, this is a force that acts over the step: with mass 1, 75
        // gives 75 / 60 = 1.25 pixels a second after one frame.
        EXPECT_NEAR(body->getVelocity().x, c.want * FRAME, 1e-3f);
        EXPECT_NEAR(body->getVelocity().y, 0.0f, 1e-3f);
        // Disk 3 stands across the ray but neither blocks it, as it would an explosion's, nor is
        // moved by it.
        EXPECT_EQ(other->getVelocity(), Vec2::ZERO) << "another layer";
        TearDown();
        SceneFixture::SetUp();
    }
}

}  // namespace
