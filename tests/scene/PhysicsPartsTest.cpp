// Physics parts made from their records, in the game's physics world: the
// bodies they carry, their collision bits, what they do each frame, and the
// layer's operations that join them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../input/ControllerTestSupport.h"
#include "SceneTestSupport.h"
#include "animation/BasePlayer.h"
#include "data/PhysicsAxisData.h"
#include "data/PhysicsDiskData.h"
#include "data/PhysicsPartData.h"
#include "data/PhysicsRopeData.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsJointSpring.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawNode.h"
#include "input/InputDataRaw.h"
#include "input/InputManager.h"
#include "scene/PhysicsAxis.h"
#include "scene/PhysicsDisk.h"
#include "scene/PhysicsPin.h"
#include "scene/PhysicsRectangle.h"
#include "scene/PhysicsRopeParts.h"
#include "scene/PhysicsSpring.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using zerv::PhysicsBase;
using zerv::SceneLayer;
using zerv::data::PhysicsPartData;

// Layers of this scene take collision bits 16 places higher than layers of other scenes: layer 3
// gets bit 18 here and bit 2 elsewhere.
constexpr int MENU_SCENE = 99999999;
// Records count y down from the top and nodes count it up from the bottom, so a record's y of 380
// becomes 480 - 380 = 100.
constexpr float SCENE_HEIGHT = 480.0f;
// These ids must agree with the switch list in kProject and with the switch ids in kAxis.
constexpr int RIGHT_SWITCH = 50;
constexpr int LEFT_SWITCH = 51;
constexpr int BRAKE_SWITCH = 52;
// Belongs to object 2, not to the project, so it is set through the object's own play data.
constexpr int OWN_SWITCH = 3000;

// One screen of 640 x 480; project switches 50 to 52; object 2 with switch
// 3000 and a physics priority of 5; object 3 moved by physics.
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [
    {"id": 50, "name": "Right", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""},
    {"id": 51, "name": "Left", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""},
    {"id": 52, "name": "Brake", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""}],
  "objectList": [
    {"id": 2, "name": "Cart", "folder": false, "group": 1, "priorityInPhysics": 5,
     "switchList": [{"id": 3000, "name": "Go", "folder": false, "initialValue": false, "toBeSaved": true,
                     "memo": ""}]},
    {"id": 3, "name": "Ball", "folder": false, "group": 1, "physicsSettingFlag": true,
     "physicsSetting": {"physicsAffected": true}}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "menu", "tile": {}}}]
})";

// The pieces below are bare member lists without braces or outer commas, joined with ", " where
// they meet. kBase has to stay above the strings built from it, because globals in a file are
// initialised from top to bottom.
const std::string kBase =
    R"("coloring": true, "a": 255, "r": 200, "g": 40, "b": 40, "imageId": -1, "placementType": 0,
       "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false)";
// Tests lean on these values: y 380 for the turned height, rotation 30, and repulsion 0.25, which
// comes out as the restitution of the shape.
const std::string kSolid = kBase + R"(, "x": 100, "y": 380, "width": 40, "height": 40, "rotation": 30,
    "density": 1, "mass": 2, "friction": 0.5, "repulsion": 0.25)";
// Starts without a comma, so whoever adds it writes the separator, as kAxis and the pin's record
// do.
const std::string kConnection = R"("upperId": 1, "upperX": 0, "upperY": 0, "lowerId": 2, "lowerX": 0,
    "lowerY": 0)";
// Three points make a rope of four segments, numbered 0 to 3. Width 4 becomes the width of each
// segment.
const std::string kRope = kBase + R"(, "length": 2, "width": 4, "pointList": [[10, 10], [20, 20], [30, 30]],
    "connectId1": 1, "connectX1": 0, "connectY1": 0, "connectId2": 2, "connectX2": 0, "connectY2": 0)";
// Width 6 shows up as the width of the spring's content.
const std::string kSpring = kBase + R"(, "fixConnectAngle1": false, "fixConnectAngle2": false,
    "springConstant": 1, "dampingCoefficient": 0.5, "naturalLength": 2, "width": 6, "connectId1": 1,
    "connectX1": 0, "connectY1": 0, "connectId2": 2, "connectX2": 0, "connectY2": 0)";
// Switches are on and keys off, and the axis test turns this round for its key cases. Key ids 1, 2
// and 3 are right, left and brake, and must match the mapping that test loads.
const std::string kAxis = kBase + R"(, "width": 8, "height": 8, "addRightRotation": false,
    "reverseDirection": false, "addBrakeFunction": true, "enableBySwitch": true, "rpm": 30, "torque": 5,
    "dampingRatio": 50, "rightRotationSwitchId": 50, "rightRotationSwitchObjectId": 0,
    "rightRotationSwitchQualifierId": 0, "leftRotationSwitchId": 51, "leftRotationSwitchObjectId": 0,
    "leftRotationSwitchQualifierId": 0, "brakeSwitchId": 52, "brakeSwitchObjectId": 0,
    "brakeSwitchQualifierId": 0, )" +
                          kConnection +
                          R"(, "useVerificationKey": false, "rightRotationKeyId": 1,
    "leftRotationKeyId": 2, "brakeKeyId": 3)";

// The number is written into the record as its type and also picks the key of the inner object, so
// the order must stay that of keys[] in record().
enum Kind { DISK = 0, RECTANGLE = 1, PIN = 2, ROPE = 3, SPRING = 4, AXIS = 5 };

// The default id 7 is what the tests look for in names and log lines, such as "Disk 7". A pin has
// no string of its own: its members are put together here from kBase, a size and kConnection.
RefPtr<PhysicsPartData> record(Kind kind, int id = 7, int priority = 0) {
    static const char* const keys[] = {"disk", "rectangle", "pin", "rope", "spring", "axis"};
    const std::string members = kind == DISK || kind == RECTANGLE ? kSolid
                                : kind == PIN    ? kBase + R"(, "width": 8, "height": 8, )" + kConnection
                                : kind == ROPE   ? kRope
                                : kind == SPRING ? kSpring
                                                 : kAxis;
    const std::string text = R"({"id": )" + std::to_string(id) +
                             R"(, "partType": 1, "layerIndex": 0, "name": "p", "priority": )" +
                             std::to_string(priority) + R"(, "type": )" + std::to_string(kind) + R"(, ")" +
                             keys[kind] + R"(": {)" + members + "}}";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    RefPtr<PhysicsPartData> made = PhysicsPartData::create(doc);
    EXPECT_TRUE(made && made->getPhysicsData()) << text;
    return made;
}

// Follows the pointer without a check, so Record must suit the kind the part was made with. Disks
// and rectangles both use PhysicsDiskData. The reference is good for as long as the part's record
// lives.
template <class Record>
Record& kindOf(const RefPtr<PhysicsPartData>& part) {
    return *part->getPhysicsDataAs<Record>();
}

// A plain node at a place with a box body, for the ends of joints.
RefPtr<engine::Node> bodyNode(const Vec2& place, bool dynamic = true) {
    // The box is 10 x 10, so (0, 5) is the middle of its top edge. The node has no parent; a test
    // that steps the world adds it to the canvas itself.
    RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(place);
    RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createBox(engine::Size(10.0f, 10.0f));
    body->setDynamic(dynamic);
    node->setPhysicsBody(body.get());
    return node;
}

// play() is given an empty body so that the class can be made at all; the tests use nothing but
// the player's origin.
class TestPlayer : public zerv::BasePlayer {
public:
    void play(int, int, float, bool, bool) override {}
};

// The game manager with the project and its physics world (the canvas).
class PhysicsPartsTest : public scenetest::SceneFixture {
protected:
    // The steps build on each other: the manager needs the project before play data can be made
    // from it, and the world is fetched once the canvas exists and has been entered.
    void SetUp() override {
        SceneFixture::SetUp();
        scenetest::LogCapture quiet;  // the small project lacks optional members
        project = scenetest::makeProject(kProject);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        // Gives the switches their running values, which the axis test sets and the axis reads.
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        // Called by hand; TearDown makes the matching onExit() call.
        canvas->onEnter();
        world = manager->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
    }
    // Parts are cleared first, while the canvas and the world still exist, so that they let go of
    // bodies, targets and objects before those go. The canvas may be null, because SetUp can stop
    // at a failed ASSERT before making it.
    void TearDown() override {
        for (const auto& part : made) part->clear();
        made.clear();
        if (canvas) canvas->onExit();
        canvas = nullptr;
        InputManager::purge();
        SceneFixture::TearDown();
    }

    // Stores the part for TearDown to clear and hands back a plain pointer, which stays good until
    // the list is emptied. A null part is not stored but is returned, so a test can check the
    // result of create() after the call.
    template <class Part>
    Part* keep(RefPtr<Part> part) {
        if (part) made.push_back(part);
        return part.get();
    }
    zerv::data::SceneData* scene(int id = 1) const { return sceneData(id); }
    void step() { manager->updatePhysics(1.0f / 60.0f); }

    RefPtr<engine::Scene> canvas;
    engine::PhysicsWorld* world = nullptr;
    // Holds a reference to each part, so a part taken out of its parent during a test is still
    // there to be checked.
    std::vector<RefPtr<PhysicsBase>> made;
};

TEST_F(PhysicsPartsTest, SolidsAndRopeSegmentsCarryTheirBodies) {
    struct Case {
        const char* name;
        Kind kind;
        float width, height, mass;
        int circleRadius;  // 0: not a circle
        int polygonPoints;
        // A disk's moment is mass x (a x a + b x b) / 4 with half the width and half the height:
        // 40 x 41 at mass 2 gives (400 + 420.25) x 2 / 4 = 410.125. A rectangle's is mass x (w x w
        // + h x h) / 3 with the full sides: 30 x 40 at mass 3 gives 2500.
        float wantMass, wantMoment;
    };
    // Equal sides give a true circle with half the width as radius. One pixel of difference is
    // enough for a polygon instead. A mass of zero or less is raised to 0.01, and the moment is
    // then worked out from that raised mass.
    const Case cases[] = {
        {"round disk", DISK, 40, 40, 2, 20, 0, 2, (400 + 400) * 2 / 4.0f},
        {"oval disk", DISK, 40, 41, 2, 0, zerv::PhysicsDisk::CIRCLE_POINT_MAX, 2, (400 + 420.25f) * 2 / 4.0f},
        {"disk without mass", DISK, 40, 40, 0, 20, 0, 0.01f, (400 + 400) * 0.01f / 4.0f},
        {"disk of negative mass", DISK, 40, 40, -3, 20, 0, 0.01f, (400 + 400) * 0.01f / 4.0f},
        {"rectangle", RECTANGLE, 30, 40, 3, 0, 4, 3, 3 * (900 + 1600) / 3.0f},
        {"rectangle without mass", RECTANGLE, 30, 40, 0, 0, 4, 0.01f, 0.01f * (900 + 1600) / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is changed before the part is made, since the body takes its size and mass
        // from it in create().
        RefPtr<PhysicsPartData> part = record(c.kind);
        auto& solid = kindOf<zerv::data::PhysicsDiskData>(part);
        solid.setWidth(c.width);
        solid.setHeight(c.height);
        solid.setMass(c.mass);
        // This local name hides the fixture's list, but keep() still adds to the list. The cast on
        // one arm gives both arms of the choice the same pointer type.
        PhysicsBase* made =
            c.kind == DISK
                ? static_cast<PhysicsBase*>(keep(zerv::PhysicsDisk::create(part.get(), scene(), 1, -1)))
                : keep(zerv::PhysicsRectangle::create(part.get(), scene(), 1, -1));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getName(), c.kind == DISK ? "Disk" : "Rectangle");
        EXPECT_EQ(made->getScenePartsId(), 7);
        EXPECT_EQ(made->getPosition(), Vec2(100.0f, SCENE_HEIGHT - 380.0f)) << "scene y turned upwards";
        EXPECT_EQ(made->getRotation(), 30.0f);
        EXPECT_EQ(made->getContentSize(), engine::Size(c.width, c.height));
        engine::PhysicsBody* body = made->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->getShapes().size(), 1u);
        // Just one of the two casts can succeed, and circleRadius says which; a radius of 0 in the
        // table means a polygon is expected.
        auto* circle = dynamic_cast<engine::PhysicsShapeCircle*>(body->getFirstShape());
        auto* polygon = dynamic_cast<engine::PhysicsShapePolygon*>(body->getFirstShape());
        if (c.circleRadius) {
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->getRadius(), static_cast<float>(c.circleRadius));
        } else {
            ASSERT_NE(polygon, nullptr);
            EXPECT_EQ(polygon->getPointsCount(), c.polygonPoints);
        }
        EXPECT_FLOAT_EQ(body->getMass(), c.wantMass);
        EXPECT_FLOAT_EQ(body->getMoment(), c.wantMoment);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_EQ(body->getGroup(), zerv::PhysicsDisk::BODY_GROUP);
        EXPECT_EQ(body->getLinearDamping(), 0.0f);
        EXPECT_EQ(body->getAngularDamping(), 0.0f);
        // The record's repulsion reaches the shape as restitution.
        EXPECT_FLOAT_EQ(body->getFirstShape()->getMaterial().restitution, 0.25f);
        ASSERT_EQ(made->getChildrenCount(), 1u) << "the coloured shape";
        EXPECT_NE(dynamic_cast<engine::DrawNode*>(made->getChildren()[0].get()), nullptr);
    }

    // A rope segment gets its body once it is given its length: 8 pixels
    // longer, light, damped, slow to turn.
    RefPtr<PhysicsPartData> rope = record(ROPE, 9);
    // The 2 is the segment's number within the rope and ends up in its name.
    zerv::PhysicsRopeParts* segment = keep(zerv::PhysicsRopeParts::create(rope.get(), scene(), 1, 2, -1));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->getName(), "RopeParts_2");
    // Without a length there is nothing to build a box from, so create() leaves the body out and
    // addContentSizeH() adds it.
    EXPECT_EQ(segment->getPhysicsBody(), nullptr);
    // 20 is asked for and 8 is added, so the height is 28; the width 4 comes from kRope.
    segment->addContentSizeH(20.0f);
    EXPECT_EQ(segment->getContentSize(), engine::Size(4.0f, 28.0f));
    engine::PhysicsBody* body = segment->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    auto* box = dynamic_cast<engine::PhysicsShapeBox*>(body->getFirstShape());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSize(), engine::Size(4.0f, 28.0f));
    EXPECT_FLOAT_EQ(body->getMass(), 0.05f);
    EXPECT_FLOAT_EQ(body->getMoment(), 1.0f);
    EXPECT_EQ(body->getLinearDamping(), 10.0f);
    EXPECT_EQ(body->getAngularDamping(), 10.0f);
    EXPECT_EQ(body->getAngularVelocityLimit(), 1.0f);
    EXPECT_EQ(body->getGroup(), zerv::PhysicsRopeParts::BODY_GROUP);
}

TEST_F(PhysicsPartsTest, InvisiblePartsHaveBodiesAndNoDrawing) {
    RefPtr<PhysicsPartData> disk = record(DISK);
    RefPtr<PhysicsPartData> rectangle = record(RECTANGLE);
    RefPtr<PhysicsPartData> rope = record(ROPE);
    RefPtr<PhysicsPartData> pin = record(PIN);
    // Set through the base class, because the setting belongs to what the four kinds share. It has
    // to be on before the parts are made.
    for (const auto& part : {disk, rectangle, rope, pin})
        static_cast<zerv::data::PhysicsBaseData*>(part->getPhysicsData())->setInvisible(true);
    // The order counts: index 2 is the rope segment and index 3 the pin in the checks below.
    PhysicsBase* parts[] = {keep(zerv::PhysicsDisk::create(disk.get(), scene(), 1, -1)),
                            keep(zerv::PhysicsRectangle::create(rectangle.get(), scene(), 1, -1)),
                            keep(zerv::PhysicsRopeParts::create(rope.get(), scene(), 1, 0, -1)),
                            keep(zerv::PhysicsPin::create(pin.get(), scene(), 1, -1))};
    // A segment has no body until it gets a length, and this test expects one.
    static_cast<zerv::PhysicsRopeParts*>(parts[2])->addContentSizeH(10.0f);
    for (PhysicsBase* part : parts) {
        SCOPED_TRACE(part->getName());
        // The records ask for colour, so without the invisible setting the solids would have a
        // shape as their child.
        EXPECT_EQ(part->getChildrenCount(), 0u);
        EXPECT_EQ(part->getPhysicsBody() != nullptr, part != parts[3]) << "a pin never has a body";
    }
}

TEST_F(PhysicsPartsTest, ValuesTheWorldCannotTakeGiveNoBodyAndAWrongKindGivesNoPart) {
    struct Case {
        const char* name;
        Kind kind;
        // A plain function pointer, so the lambdas in the table may not capture anything.
        void (*spoil)(PhysicsPartData&);
        const char* logged;
    };
    const auto solid = [](PhysicsPartData& p) -> zerv::data::PhysicsDiskData& {
        return *p.getPhysicsDataAs<zerv::data::PhysicsDiskData>();
    };
    // Static, so that those lambdas can use it without capturing it; a plain local would not
    // compile there.
    static decltype(solid) s = solid;
    // Two kinds of bad value are told apart. Zero and negative sizes share one message. NaN and
    // 1e300 share the other: 1e300 is a finite double, but far beyond what a float can hold, so it
    // is no longer finite once turned into one.
    const Case cases[] = {
        {"disk of width 0", DISK, [](PhysicsPartData& p) { s(p).setWidth(0); }, "Disk 7: a size of zero"},
        {"rectangle of negative height", RECTANGLE, [](PhysicsPartData& p) { s(p).setHeight(-5); },
         "Rectangle 7: a size of zero"},
        {"disk of mass NaN", DISK,
         [](PhysicsPartData& p) { s(p).setMass(std::numeric_limits<double>::quiet_NaN()); },
         "Disk 7: a value that is not a finite number"},
        {"rectangle far away", RECTANGLE, [](PhysicsPartData& p) { s(p).setX(1e300); },
         "Rectangle 7: a value that is not a finite number"},
        {"rope of width 0", ROPE,
         [](PhysicsPartData& p) { p.getPhysicsDataAs<zerv::data::PhysicsRopeData>()->setWidth(0); },
         "RopeParts_0 7: a width or length of zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<PhysicsPartData> part = record(c.kind);
        c.spoil(*part);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        scenetest::LogCapture log;
        PhysicsBase* made = nullptr;
        if (c.kind == DISK) made = keep(zerv::PhysicsDisk::create(part.get(), scene(), 1, -1));
        if (c.kind == RECTANGLE) made = keep(zerv::PhysicsRectangle::create(part.get(), scene(), 1, -1));
        // The rope's width is tested when the length arrives, so the refusal comes from
        // addContentSizeH() and not from create().
        if (c.kind == ROPE) {
            auto* segment = keep(zerv::PhysicsRopeParts::create(part.get(), scene(), 1, 0, -1));
            ASSERT_NE(segment, nullptr);
            segment->addContentSizeH(10.0f);
            made = segment;
        }
        ASSERT_NE(made, nullptr) << "the part is kept";
        // A refused value costs the part its body alone. Code that uses a part must therefore be
        // ready for a null body.
        EXPECT_EQ(made->getPhysicsBody(), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.back());
    }

    // Each kind takes only its own record: a rectangle's record is no disk's,
    // and a spring checks its record as the others do.
    scenetest::LogCapture log;
    EXPECT_EQ(zerv::PhysicsDisk::create(record(RECTANGLE).get(), scene(), 1, -1), nullptr);
    EXPECT_EQ(zerv::PhysicsRectangle::create(record(DISK).get(), scene(), 1, -1), nullptr);
    EXPECT_EQ(zerv::PhysicsPin::create(record(AXIS).get(), scene(), 1, -1), nullptr);
    EXPECT_EQ(zerv::PhysicsAxis::create(record(PIN).get(), scene(), 1, -1), nullptr);
    EXPECT_EQ(zerv::PhysicsRopeParts::create(record(SPRING).get(), scene(), 1, 0, -1), nullptr);
    // The joint is null here, yet the log line checked below shows that the refusal came from the
    // record's kind.
    EXPECT_EQ(zerv::PhysicsSpring::create(record(DISK).get(), scene(), 1, nullptr, -1), nullptr);
    EXPECT_TRUE(log.contains("physics part 7 is not a spring"));
    EXPECT_TRUE(log.contains("physics part 7 is not a disk"));
}

TEST_F(PhysicsPartsTest, BodiesTakeTheLayerBitAndTheNonCollisionGroupsInTheirTag) {
    struct Case {
        const char* name;
        int layerId, sceneId;
        // Group n sets bit n of the tag, counted within 32 bits: {1, 3} gives binary 1010, 33
        // wraps round to bit 1, and -1 to bit 31.
        std::vector<int> groups;
        // A layer takes bit layer - 1, and the menu scene adds 16: layer 3 gives bit 2 or bit 18.
        // For 9999 the sum is 10014, and 10014 - 312 x 32 = 30.
        uint32_t bits;
        int tag;
    };
    const Case cases[] = {
        {"layer 3 of the menu scene", 3, MENU_SCENE, {}, 1u << 18, 0},
        {"layer 3 of another scene", 3, 1, {1, 3}, 1u << 2, 0b1010},
        // 9999 - 1 + 16 wraps around the 32 bits of the mask.
        {"menu layer 9999", 9999, MENU_SCENE, {33, -1}, 1u << 30, static_cast<int>(0b10 | 1u << 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<PhysicsPartData> part = record(DISK);
        // The groups must be in the record before create(), which is where the tag is set.
        kindOf<zerv::data::PhysicsDiskData>(part).setNonCollisionGroup(c.groups);
        zerv::PhysicsDisk* disk =
            keep(zerv::PhysicsDisk::create(part.get(), scene(c.sceneId), c.layerId, -1));
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(disk->getLayerId(), c.layerId);
        EXPECT_EQ(disk->getSceneId(), c.sceneId);
        engine::PhysicsBody* body = disk->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        // Category and collision mask hold the same single bit, which ties a part to the bodies of
        // its own layer. Layer 3 of the field and layer 3 of the menu, bits 2 and 18, share none.
        EXPECT_EQ(static_cast<uint32_t>(body->getCategoryBitmask()), c.bits);
        EXPECT_EQ(static_cast<uint32_t>(body->getCollisionBitmask()), c.bits);
        // Contact tests have every bit set but the sign bit, whatever the layer, so this mask does
        // not narrow by layer as the other two do.
        EXPECT_EQ(body->getContactTestBitmask(), 0x7fffffff);
        EXPECT_EQ(body->getTag(), c.tag);
    }
}

TEST_F(PhysicsPartsTest, AnAxisWaitsTurnsAndBrakesBySwitchesAndKeys) {
    using controllertest::CODE_W;
    using controllertest::CODE_X;
    using controllertest::CODE_Z;
    InputManager* input = InputManager::getInstance();
    // The first number of each row is the key id that kAxis refers to: 1 turns right on Z, 2 turns
    // left on X and 3 brakes on W.
    ASSERT_TRUE(input->init(controllertest::mapping({{1, 1, -1, -1, -1, controllertest::pcKey(CODE_Z)},
                                                     {2, 2, -1, -1, -1, controllertest::pcKey(CODE_X)},
                                                     {3, 3, -1, -1, -1, controllertest::pcKey(CODE_W)}})
                                .get()));
    // The values are the key codes themselves, so a case's key goes straight to the raw input.
    // NO_KEY is 0 and is never sent.
    enum Key { NO_KEY = 0, RIGHT_KEY = CODE_Z, LEFT_KEY = CODE_X, BRAKE_KEY = CODE_W };
    struct Case {
        const char* name;
        bool fromStart, reverse, byKeys, ownSwitch;
        std::vector<int> switchesOn;
        Key key;
        float spin;  // the bodies' angular velocity, counter-clockwise
        bool waiting;
        float direction;
        bool braking;
        float torque;  // on each body: torque 5 x 48 x direction, or braked
    };
    // The drive gives 5 x 48 = 240 times the direction, so turning right is -240. While waiting
    // the direction already reads -1, but no torque is given. A brake gives 120 against a spin in
    // the drive's way, the same for -1 and -2 radians a second. When the bodies spin against the
    // drive, its full -240 stays, as that already slows them.
    const Case cases[] = {
        {"waits for a command", false, false, false, false, {}, NO_KEY, 0, true, -1, false, 0},
        {"turns right from the start", true, false, false, false, {}, NO_KEY, 0, false, -1, false, -240},
        {"reversed, left from the start", true, true, false, false, {}, NO_KEY, 0, false, 1, false, 240},
        {"right switch", false, false, false, false, {RIGHT_SWITCH}, NO_KEY, 0, false, -1, false, -240},
        {"left switch", false, false, false, false, {LEFT_SWITCH}, NO_KEY, 0, false, 1, false, 240},
        {"both: the left is read last",
         false,
         false,
         false,
         false,
         {RIGHT_SWITCH, LEFT_SWITCH},
         NO_KEY,
         0,
         false,
         1,
         false,
         240},
        {"braking while turning the drive's way",
         true,
         false,
         false,
         false,
         {BRAKE_SWITCH},
         NO_KEY,
         -1,
         false,
         -1,
         true,
         120},
        {"braking while turning the other way",
         true,
         false,
         false,
         false,
         {BRAKE_SWITCH},
         NO_KEY,
         1,
         false,
         -1,
         true,
         -240},
        {"the object's own switch",
         false,
         false,
         false,
         true,
         {OWN_SWITCH},
         NO_KEY,
         0,
         false,
         -1,
         false,
         -240},
        {"right key", false, false, true, false, {}, RIGHT_KEY, 0, false, -1, false, -240},
        {"left key", false, false, true, false, {}, LEFT_KEY, 0, false, 1, false, 240},
        {"brake key held", true, false, true, false, {}, BRAKE_KEY, -2, false, -1, true, 120},
        {"the brake switch is not read with keys",
         true,
         false,
         true,
         false,
         {BRAKE_SWITCH},
         NO_KEY,
         -2,
         false,
         -1,
         false,
         -240},
    };
    // One object serves all cases, so what a case sets on it stays until the next one resets it.
    auto cart = engine::makeRef<scenetest::FakeObject>(project->getObjectData(2), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch values live in the play data, which outlasts a case; without this a switch
        // from the case before would still be on.
        for (int id : {RIGHT_SWITCH, LEFT_SWITCH, BRAKE_SWITCH})
            playData->getCommonSwitchData(id)->setValue(false);
        cart->getPlayObjectData()->getSwitchData(OWN_SWITCH)->setValue(false);
        for (int id : c.switchesOn) {
            // The object's switch is not among the project's, so it has to be set in another
            // place.
            if (id == OWN_SWITCH)
                cart->getPlayObjectData()->getSwitchData(OWN_SWITCH)->setValue(true);
            else
                playData->getCommonSwitchData(id)->setValue(true);
        }
        RefPtr<PhysicsPartData> part = record(AXIS);
        auto& data = kindOf<zerv::data::PhysicsAxisData>(part);
        data.setAddRightRotation(c.fromStart);
        data.setReverseDirection(c.reverse);
        // Switches and keys are turned on in turn, never together, so each case tests one way of
        // giving commands.
        data.setEnableBySwitch(!c.byKeys);
        data.setUseVerificationKey(c.byKeys);
        if (c.ownSwitch) {
            // With this object id the switch is read from the axis's root object, which is why
            // setRootObject() follows below. It must be set before the axis is updated.
            data.setRightRotationSwitchObjectId(-2);
            data.setRightRotationSwitchId(OWN_SWITCH);
        }
        zerv::PhysicsAxis* axis = keep(zerv::PhysicsAxis::create(part.get(), scene(), 1, -1));
        ASSERT_NE(axis, nullptr);
        if (c.ownSwitch) axis->setRootObject(cart.get());
        // Both nodes stay in these locals until the checks are done, because the axis works on
        // their bodies.
        RefPtr<engine::Node> upper = bodyNode(Vec2(0, 0));
        RefPtr<engine::Node> lower = bodyNode(Vec2(50, 0));
        axis->setAxisUpperTarget(upper->getPhysicsBody());
        axis->setAxisLowerTarget(lower->getPhysicsBody());
        // Both bodies get the same spin, so the same torque is expected on each.
        for (engine::Node* node : {upper.get(), lower.get()})
            node->getPhysicsBody()->setAngularVelocity(c.spin);

        if (c.key != NO_KEY) input->getInputDataRaw()->registerKeyPressed(c.key, 0);
        // The order matters: the key press is registered, the input manager takes it in, and then
        // the axis asks for it. Updating the axis first would show it the keys of the frame
        // before.
        input->update(1.0f / 60.0f);
        axis->update(1.0f / 60.0f);
        EXPECT_EQ(axis->isWaiting(), c.waiting);
        EXPECT_EQ(axis->getRotateDirectionValue(), c.direction);
        EXPECT_EQ(axis->getIsBraking(), c.braking);
        // Read straight from the Chipmunk body and before any step of the world, since a step uses
        // up the torque and sets it back to zero.
        for (engine::Node* node : {upper.get(), lower.get()})
            EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetTorque(node->getPhysicsBody()->getCPBody())),
                            c.torque);
        // The release needs an update of its own, or the next case would begin with the key still
        // down.
        if (c.key != NO_KEY) input->getInputDataRaw()->registerKeyReleased(c.key, 0);
        input->update(1.0f / 60.0f);
    }
}

TEST_F(PhysicsPartsTest, ARopeSegmentPullsHalfWayAndBringsItsLimitJointEndsTogether) {
    struct Case {
        const char* name;
        Vec2 other;
        bool otherMovable, otherOnStillObject;
        float segmentRotation;
        Vec2 segmentAnchor;
        Vec2 wantSegment, wantOther;
        // False for the case where update() ends early and leaves the old position as it was.
        bool oldPositionRecorded;
    };
    // The segment starts from (0, 0), half-way between (-8, 0) and (8, 0). With the other end at
    // (10, 0) the gap is 10, and each movable end takes half: both land on (5, 0). If the other
    // end holds, the segment still goes just 5. Turned by 90 degrees, the anchor sits at (10, 0),
    // 10 short of (20, 0), so the nodes move to (5, 0) and (15, 0).
    const Case cases[] = {
        {"two movable ends meet in the middle", {10, 0}, true, false, 0, {0, 0}, {5, 0}, {5, 0}, true},
        {"a static end: the segment goes half the way",
         {10, 0},
         false,
         false,
         0,
         {0, 0},
         {5, 0},
         {10, 0},
         true},
        {"an object not moved by physics holds", {10, 0}, true, true, 0, {0, 0}, {5, 0}, {10, 0}, true},
        // The anchor (0, 10) turns with its node: 90 degrees clockwise it
        // points right.
        {"a turned anchor", {20, 0}, true, false, 90, {0, 10}, {5, 0}, {15, 0}, true},
        {"anchors that coincide end the update", {10, 0}, true, false, 0, {10, 0}, {0, 0}, {10, 0}, false},
    };
    // Object 2 has no physics setting in kProject, so a node hanging under it counts as held, even
    // with a dynamic body.
    auto still = engine::makeRef<scenetest::FakeObject>(project->getObjectData(2), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<PhysicsPartData> rope = record(ROPE);
        zerv::PhysicsRopeParts* segment = keep(zerv::PhysicsRopeParts::create(rope.get(), scene(), 1, 0, -1));
        // Gives the segment its body; without it there would be nothing to tie the joint to.
        segment->addContentSizeH(10.0f);
        segment->setRotation(c.segmentRotation);
        segment->setOldPos(Vec2(-8, 0));
        segment->setPosition(Vec2(-8, 0));
        RefPtr<engine::Node> other = bodyNode(c.other, c.otherMovable);
        if (c.otherOnStillObject) still->addChild(other.get());
        // The joint is never added to the world and the world is not stepped, so what moves the
        // two nodes is the segment's update() alone.
        auto limit = engine::PhysicsJointLimit::construct(segment->getPhysicsBody(), other->getPhysicsBody(),
                                                          c.segmentAnchor, Vec2::ZERO, 0, 0);
        ASSERT_TRUE(limit);
        // Half-way back from (0, 0) to where it was.
        segment->setPosition(Vec2(8, 0));
        segment->update(1.0f / 60.0f);
        EXPECT_LT(segment->getPosition().distance(c.wantSegment), 1e-4f);
        EXPECT_LT(other->getPosition().distance(c.wantOther), 1e-4f);
        // The next update would pull half-way back towards this position, so it has to be the
        // place reached after the joint was served, not the one before.
        EXPECT_LT(segment->getOldPos().distance(c.oldPositionRecorded ? c.wantSegment : Vec2(-8, 0)), 1e-4f);
        other->removeFromParent();
    }
}

TEST_F(PhysicsPartsTest, ASpringStretchesBetweenItsAnchorsAndGoesWithItsJoint) {
    RefPtr<engine::Node> a = bodyNode(Vec2(100, 100));
    RefPtr<engine::Node> b = bodyNode(Vec2(200, 100));
    // The spring and both nodes share the canvas as parent, so the places compared below are in
    // the same coordinates.
    canvas->addChild(a.get());
    canvas->addChild(b.get());
    RefPtr<engine::PhysicsJointSpring> joint = engine::PhysicsJointSpring::construct(
        a->getPhysicsBody(), b->getPhysicsBody(), Vec2::ZERO, Vec2(0, 5), 1000.0f / 48.0f, 0.5f);
    ASSERT_TRUE(joint);
    world->addJoint(joint.get());
    RefPtr<PhysicsPartData> part = record(SPRING);
    zerv::PhysicsSpring* spring = keep(zerv::PhysicsSpring::create(part.get(), scene(), 1, joint.get(), -1));
    ASSERT_NE(spring, nullptr);
    // Fixes the length at which the spring is drawn unscaled. Later lengths are shown by scaling
    // against this 100.
    spring->setUp(100.0f);
    EXPECT_EQ(spring->getContentSize(), engine::Size(6.0f, 100.0f));
    canvas->addChild(spring);

    // The anchor (0, 5) of b, turned with b, lies 150 to the right.
    b->setRotation(90.0f);
    // Turned a quarter clockwise, the anchor (0, 5) becomes (5, 0), so the end lies at 245 + 5 =
    // 250, which is 150 from the node at 100.
    b->setPosition(Vec2(245, 100));
    spring->update(1.0f / 60.0f);
    // The scale is 150 / 100 = 1.5, and the spring is centred between its ends at (100 + 250) / 2
    // = 175.
    EXPECT_FLOAT_EQ(spring->getScaleY(), 1.5f);
    EXPECT_EQ(spring->getPosition(), Vec2(175, 100));
    EXPECT_FLOAT_EQ(spring->getRotation(), -90.0f) << "its y axis points from b to a";

    // Marks the joint as destroyed but leaves the spring in place; the spring finds out at its
    // next update and then leaves its parent.
    world->removeJoint(joint.get());
    ASSERT_TRUE(joint->isDestroyed());
    spring->update(1.0f / 60.0f);
    // The plain pointer is still good after the removal, because keep() stored a reference.
    EXPECT_EQ(spring->getParent(), nullptr);
}

TEST_F(PhysicsPartsTest, TurningANodeFromTwoPoints) {
    struct Case {
        Vec2 a, b;
        float rotation;
    };
    // In each case the node's y axis ends up pointing from b to a. The angle is not brought into
    // one turn: with b straight below a it is 360 and not 0, which looks the same on screen but
    // differs as a number.
    const Case cases[] = {
        {{0, 0}, {10, 0}, -90}, {{0, 0}, {0, 10}, -180}, {{0, 0}, {0, -10}, 360}, {{0, 0}, {-10, 0}, -270}};
    RefPtr<PhysicsBase> part = PhysicsBase::create(scene());
    for (const Case& c : cases) {
        part->setRotationFromTwoVec(c.a, c.b);
        EXPECT_NEAR(part->getRotation(), c.rotation, 1e-4) << c.b.x << "," << c.b.y;
    }
}

// --- the layer's connections -------------------------------------------------------------

TEST_F(PhysicsPartsTest, AnchorsTurnClockwiseAndRopeEndsPickTheirSegment) {
    struct Turn {
        Vec2 anchor;
        float degrees;
        Vec2 want;
    };
    // Positive degrees turn clockwise with y upwards, as node rotations do, so a point above the
    // centre goes to its right.
    for (const Turn& t : {Turn{{0, 10}, 90, {10, 0}}, Turn{{10, 0}, 90, {0, -10}},
                          Turn{{0, 10}, -90, {-10, 0}}, Turn{{3, 4}, 0, {3, 4}}}) {
        const Vec2 got = SceneLayer::rotateAnchor(t.anchor, t.degrees);
        // Sine and cosine of 90 degrees leave tiny remainders, so exact equality would fail.
        EXPECT_NEAR(got.x, t.want.x, 1e-5);
        EXPECT_NEAR(got.y, t.want.y, 1e-5);
    }

    // A rope of 3 points: segments 0 to 3, of lengths 10, 20, 30, 40.
    RefPtr<PhysicsPartData> rope = record(ROPE, 9);
    SceneLayer::PhysicsObjectList segments;
    for (int i = 0; i < 4; ++i) {
        auto segment = zerv::PhysicsRopeParts::create(rope.get(), scene(), 1, i, -1);
        // addContentSizeH() adds 8, so 8 is taken off first: segment 0 gets 10 - 8 = 2 and ends up
        // 10 long.
        segment->addContentSizeH(static_cast<float>(10 * (i + 1)) - 8.0f);
        // Every segment stands at a different x, so a wrong choice shows in the position as well.
        segment->setPosition(Vec2(static_cast<float>(i), 0));
        segments.push_back(segment);
        // These segments are not made through keep(), so they are put into the list for TearDown
        // by hand.
        made.push_back(segment);
    }
    struct Case {
        const char* name;
        engine::Node* node;
        int id, pointIndex;
        const SceneLayer::PhysicsObjectList* ropes;
        engine::Node* want;
        Vec2 anchor;
        bool isRope;
    };
    RefPtr<engine::Node> plain = bodyNode(Vec2::ZERO);
    const SceneLayer::PhysicsObjectList none;
    // No right answer equals this value, so finding it afterwards proves that nothing was written.
    const Vec2 untouched(-1, -1);
    // The node passed in may be any segment of the rope; id and point number decide which one is
    // returned. Point n is the upper end of segment n, half its length up: segment 1 is 20 long,
    // hence (0, 10). Point 4, one past the last, is the lower end of segment 3, hence (0, -20). If
    // no segment fits, the node itself comes back.
    const Case cases[] = {
        {"point c + 1: the lower end of the last segment",
         segments[0].get(),
         9,
         4,
         &segments,
         segments[3].get(),
         {0, -20},
         true},
        {"point 3: the upper end of segment 3",
         segments[0].get(),
         9,
         3,
         &segments,
         segments[3].get(),
         {0, 20},
         true},
        {"point 1", segments[2].get(), 9, 1, &segments, segments[1].get(), {0, 10}, true},
        {"another rope", segments[0].get(), 8, 1, &segments, segments[0].get(), untouched, true},
        {"no ropes", segments[0].get(), 9, 1, &none, segments[0].get(), untouched, true},
        {"not a rope segment", plain.get(), 9, 1, &none, plain.get(), untouched, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 anchor = untouched;
        Vec2 position = untouched;
        // Starts as the opposite of what is expected, so the call has to write the answer itself,
        // even when it finds no segment.
        bool isRope = !c.isRope;
        EXPECT_EQ(
            SceneLayer::checkConnectToRope(c.node, c.id, c.pointIndex, anchor, position, c.ropes, isRope),
            c.want);
        EXPECT_EQ(isRope, c.isRope);
        EXPECT_EQ(anchor, c.anchor);
        // The position follows the anchor: both are written when a segment is found, and neither
        // when none is.
        EXPECT_EQ(position, c.anchor == untouched ? untouched : c.want->getPosition());
    }
}

TEST_F(PhysicsPartsTest, ConnectionsFindObjectsWithABodyThenParts) {
    auto layerRef = engine::makeRef<scenetest::FakeLayer>(1, SceneLayer::EnumType::Scene);
    scenetest::FakeLayer& layer = *layerRef;
    layer.setSceneData(scene());
    scenetest::FakeObject* bodiless = layer.add(project->getObjectData(2), 1);
    bodiless->setScenePartsId(20);
    // The node is there but has no body, which is what makes the search pass over this object.
    bodiless->setphysicsNode(engine::Node::create().get());
    scenetest::FakeObject* solid = layer.add(project->getObjectData(2), 2);
    solid->setScenePartsId(21);
    RefPtr<engine::Node> physicsNode = bodyNode(Vec2::ZERO);
    solid->setphysicsNode(physicsNode.get());
    RefPtr<PhysicsBase> ownPart = PhysicsBase::create(scene());
    ownPart->setScenePartsId(5);
    // Reached through the object's id 21 together with the sub-id 5, not by 5 alone.
    solid->getPhysicsPartsList().push_back(ownPart);

    RefPtr<PhysicsBase> layerPart = PhysicsBase::create(scene());
    layerPart->setScenePartsId(20);
    RefPtr<PhysicsBase> hidden = PhysicsBase::create(scene());
    hidden->setScenePartsId(30);
    // The empty slot stands before the last part on purpose: what comes after it is not found,
    // even with the right id.
    layer.setPhysicsObjectList({layerPart, nullptr, hidden});
    RefPtr<PhysicsBase> extraPart = PhysicsBase::create(scene());
    extraPart->setScenePartsId(20);
    // Has the same id 20 as the layer's part and the object without a body, so the result shows
    // who is asked first.
    const SceneLayer::PhysicsObjectList extra{extraPart};

    struct Case {
        const char* name;
        int id, subId;
        const SceneLayer::PhysicsObjectList* extra;
        engine::Node* want;
        bool isObject;
    };
    // A sub-id of -1 asks for the thing itself: first objects with a body, then the extra list,
    // then the layer's parts. Any other sub-id used here asks for a part inside the object with
    // that id, and gives null if either is not found. An object found by its body gives its
    // physics node, not the object.
    const Case cases[] = {
        {"an object with a body", 21, -1, nullptr, physicsNode.get(), true},
        {"an object without a body is passed over", 20, -1, nullptr, layerPart.get(), false},
        {"the builder's parts come first", 20, -1, &extra, extraPart.get(), false},
        {"the scan stops at an empty slot", 30, -1, nullptr, nullptr, false},
        {"a part of an object", 21, 5, nullptr, ownPart.get(), false},
        {"a missing part of an object", 21, 6, nullptr, nullptr, false},
        {"no such object", 99, 5, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool isObject = false;
        EXPECT_EQ(layer.getConnectedTarget(c.id, c.subId, c.extra, isObject), c.want);
        // True just when the target is an object's own node; a part inside an object counts as a
        // part.
        EXPECT_EQ(isObject, c.isObject);
    }
    layer.setObjectList({});
}

TEST_F(PhysicsPartsTest, StaticAnchorsAndTwoJoinedEnds) {
    auto layerRef = engine::makeRef<scenetest::FakeLayer>(1, SceneLayer::EnumType::Scene);
    scenetest::FakeLayer& layer = *layerRef;
    layer.setSceneData(scene());
    // The flag says that y is counted from the top: 80 becomes 480 - 80 = 400. Without it the
    // place is taken as it stands.
    RefPtr<engine::Node> anchor = layer.createStaticPhysicNode(Vec2(30, 80), true);
    EXPECT_EQ(anchor->getPosition(), Vec2(30, SCENE_HEIGHT - 80));
    EXPECT_EQ(layer.createStaticPhysicNode(Vec2(30, 80), false)->getPosition(), Vec2(30, 80));
    engine::PhysicsBody* fixed = anchor->getPhysicsBody();
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->isDynamic());
    EXPECT_EQ(fixed->getGroup(), -1);
    // With no category, collision or contact bits the anchor touches nothing and only serves as an
    // end for joints.
    EXPECT_EQ(fixed->getCategoryBitmask(), 0);
    EXPECT_EQ(fixed->getCollisionBitmask(), 0);
    EXPECT_EQ(fixed->getContactTestBitmask(), 0);
    EXPECT_EQ(fixed->getMass(), engine::PHYSICS_INFINITY);
    EXPECT_EQ(fixed->getMoment(), engine::PHYSICS_INFINITY);

    // A hanging box joined to the anchor: its top stays on the anchor.
    RefPtr<engine::Node> box = bodyNode(Vec2(30, SCENE_HEIGHT - 80 - 5));
    // Both nodes go into the canvas so that their bodies are in the world before they are joined.
    canvas->addChild(anchor.get());
    canvas->addChild(box.get());
    auto first = SceneLayer::ConnectTarget::create();
    first->setTarget(anchor.get());
    auto second = SceneLayer::ConnectTarget::create();
    second->setTarget(box.get());
    // In the box's own coordinates this is the middle of its top edge, which lies right on the
    // static node. The first target keeps its default anchor.
    second->setAnchor(Vec2(0, 5));
    SceneLayer::jointTwoConnectTarget(first.get(), second.get());
    // One call makes two joints, a pin and then a limit; the checks below rely on that order in
    // the world's list.
    ASSERT_EQ(world->getAllJoints().size(), 2u);
    EXPECT_NE(dynamic_cast<engine::PhysicsJointPin*>(world->getAllJoints()[0].get()), nullptr);
    auto* limit = dynamic_cast<engine::PhysicsJointLimit*>(world->getAllJoints()[1].get());
    ASSERT_NE(limit, nullptr);
    // A longest distance of 0 lets the two anchors not part at all.
    EXPECT_EQ(limit->getMax(), 0.0f);
    for (const auto& joint : world->getAllJoints()) EXPECT_FALSE(joint->isCollisionEnabled());
    // Half a second at 480 a second squared would drop a loose box by about 60, so staying within
    // 0.5 shows that the joints hold.
    world->setGravity(Vec2(0, -480));
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(box->getPhysicsBody()->local2World(Vec2(0, 5)).distance(anchor->getPosition()), 0.0f, 0.5f);

    // Without a body at one end nothing is joined.
    scenetest::LogCapture log;
    // This node has no body, so the call has to log and leave without adding to the two joints
    // already there.
    second->setTarget(engine::Node::create().get());
    SceneLayer::jointTwoConnectTarget(first.get(), second.get());
    EXPECT_EQ(world->getAllJoints().size(), 2u);
    EXPECT_TRUE(log.contains("not joined"));
}

TEST_F(PhysicsPartsTest, AnObjectsPartsHangUnderItsBackOrFrontNodeAndAnchorsGainItsOrigin) {
    auto cart = engine::makeRef<scenetest::FakeObject>(project->getObjectData(2), 1);  // physics priority 5
    struct Case {
        const char* name;
        int priority;
        bool parented;
        bool back;
    };
    // Against the object's physics priority of 5, a part of 4 goes behind and one of 5 or more in
    // front, so equal counts as front. A part that already has a parent is not moved.
    const Case cases[] = {
        {"below the physics priority", 4, false, true},
        {"at the physics priority", 5, false, false},
        {"above", 9, false, false},
        {"a part with a parent stays", 1, true, true},
    };
    RefPtr<engine::Node> elsewhere = engine::Node::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<PhysicsBase> part = PhysicsBase::create(scene());
        part->setPriority(c.priority);
        if (c.parented) elsewhere->addChild(part.get());
        SceneLayer::registDrawListForPhysicsPartsWithObjectByDrawPriority(cart.get(), part.get());
        // The cart is shared by the cases, so the holder node of an earlier case may be the one
        // found here.
        engine::Node* holder = c.back ? cart->getBackPhysicsNode() : cart->getFrontPhysicsNode();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getParent(), cart.get());
        // The back node sits at -9 and the front node at 5 among the object's children, whatever
        // the part's own priority is.
        EXPECT_EQ(holder->getLocalZOrder(), c.back ? -9 : 5);
        EXPECT_EQ(part->getParent(), c.parented ? elsewhere.get() : holder);
        if (!c.parented) {
            // Within its holder a part is ordered by its own priority.
            EXPECT_EQ(part->getLocalZOrder(), c.priority);
        }
    }

    Vec2 anchor(1, 2);
    Vec2 position(10, 10);
    SceneLayer::getObjectAnchorAndPos(cart.get(), anchor, position);
    // Without a player there is no origin to add, so both values must come back as they went in.
    EXPECT_EQ(position, Vec2(10, 10)) << "no player";
    TestPlayer player;
    player.setOrigin(Vec2(3, -4));
    // The cart keeps a plain pointer to a player on this stack frame, so it is taken back before
    // the test ends.
    cart->setBasePlayer(&player);
    SceneLayer::getObjectAnchorAndPos(cart.get(), anchor, position);
    // The origin (3, -4) is added to the position alone: (10 + 3, 10 - 4). The anchor is passed by
    // reference too but stays as it was.
    EXPECT_EQ(position, Vec2(13, 6));
    EXPECT_EQ(anchor, Vec2(1, 2));
    cart->setBasePlayer(nullptr);
}

TEST_F(PhysicsPartsTest, ClearForgetsWhatThePartRefersTo) {
    auto cart = engine::makeRef<scenetest::FakeObject>(project->getObjectData(2), 1);
    RefPtr<PhysicsPartData> part = record(AXIS);
    // Kept like the other parts, so TearDown clears it a second time; clear() has to stand being
    // called twice.
    zerv::PhysicsAxis* axis = keep(zerv::PhysicsAxis::create(part.get(), scene(), 1, -1));
    RefPtr<engine::Node> body = bodyNode(Vec2::ZERO);
    axis->setRootObject(cart.get());
    axis->setFollowObject(cart.get());
    axis->setFollowerPhysicsBody(body->getPhysicsBody());
    axis->setAxisUpperTarget(body->getPhysicsBody());
    axis->setConnectToBaseList({{engine::Node::create(), engine::Node::create()}});
    // Counted once root and followed object are both set, so clear() must bring it down by exactly
    // two, one for each role.
    const int before = cart->getReferenceCount();
    axis->clear();
    EXPECT_EQ(cart->getReferenceCount(), before - 2);
    EXPECT_EQ(axis->getRootObject(), nullptr);
    EXPECT_EQ(axis->getFollowObject(), nullptr);
    EXPECT_EQ(axis->getFollowerPhysicsBody(), nullptr);
    EXPECT_EQ(axis->getAxisUpperTarget(), nullptr);
    EXPECT_EQ(axis->getPhysicsData(), nullptr);
    EXPECT_TRUE(axis->getConnectToBaseList().empty());
    // The record and the targets are gone by now, so update() must cope with null in their place.
    axis->update(1.0f / 60.0f);  // nothing left to do
}

TEST_F(PhysicsPartsTest, MarkersRideOnTheSolidTheyArePinnedTo) {
    RefPtr<PhysicsPartData> part = record(RECTANGLE);
    zerv::PhysicsRectangle* plank = keep(zerv::PhysicsRectangle::create(part.get(), scene(), 1, -1));
    canvas->addChild(plank);
    RefPtr<PhysicsPartData> pinRecord = record(PIN, 8);
    zerv::PhysicsPin* pin = keep(zerv::PhysicsPin::create(pinRecord.get(), scene(), 1, -1));
    // The pin hangs under the canvas, not under the plank, so it does not follow by itself and has
    // to be moved by the plank's update().
    canvas->addChild(pin);
    RefPtr<engine::Node> carrier = engine::Node::create();
    // Measured from the plank's lower-left corner: its centre is (20, 20), so the carrier sits 20
    // to the right of the centre.
    carrier->setPosition(Vec2(40, 20));  // the plank's right edge, half-way up
    plank->addChild(carrier.get());
    // Each pair ties a node that rides on the plank to the marker that has to follow it.
    plank->setConnectToBaseList({{carrier, pin}});

    plank->setRotation(90.0f);
    // The carrier turns with its parent at once, but the pin stays put until this call copies
    // place and rotation to it.
    plank->update(1.0f / 60.0f);
    // The plank (40 x 40 around (100, 100)) turned a quarter clockwise: its
    // right edge now faces down.
    EXPECT_NEAR(pin->getPosition().x, 100.0f, 1e-3);
    // A quarter turn clockwise takes the offset (20, 0) to (0, -20), so from (100, 100) the pin
    // comes to (100, 80).
    EXPECT_NEAR(pin->getPosition().y, 100.0f - 20.0f, 1e-3);
    EXPECT_EQ(pin->getRotation(), 90.0f);
}

}  // namespace
