// The game's contact rules in the canvas's physics world: pairs of bodies of
// every kind overlap, the world steps once, and a listener added after the
// game manager's sees which pairs were let through to collide.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../scene/SceneTestSupport.h"
#include "AppTestSupport.h"
#include "app/GameManager.h"
#include "collision/Slope.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/OthersSlopeData.h"
#include "data/PhysicsPartData.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsWorld.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "scene/PhysicsBase.h"
#include "scene/PhysicsRopeParts.h"
#include "scene/Scene.h"

namespace {

// Every bit but the sign bit, the largest positive int. As a mask it matches any category bit the
// rows use.
constexpr int ALL_BITS = 0x7fffffff;
// Side of the square bodies. Two of them overlap while their centres are less than 20 apart on
// both axes, which the offsets in the tests rely on.
constexpr float BOX = 20.0f;

// An object of a layer with, optionally, a template move that ignores
// other objects' wall areas.
class ContactObject : public zerv::Object {
public:
    // The qualified call runs the plain node setup alone, without going through any init the
    // object class may have.
    explicit ContactObject(int layerId) {
        engine::Node::init();
        setLayerId(layerId);
    }

    // Runs a template-move command that ignores other objects' wall areas.
    void ignoreOtherObjectWalls() {
        // The command is parsed from JSON so that the flag arrives the way project data delivers
        // it. An ASSERT that fails here leaves this helper but not the test that called it.
        rapidjson::Document doc;
        doc.Parse(R"({"id": 1, "commandType": 0, "templateMove": {"ignoreOtherObjectWallArea": true}})");
        auto command = zerv::data::ObjectCommandTemplateMoveData::create(doc);
        ASSERT_TRUE(command);
        ASSERT_TRUE(command->getIgnoreOtherObjectWallArea());
        // The template move has to be attached first, because the next line fetches it back from
        // the object to hand it the command.
        setObjectTemplateMove(zerv::ObjectTemplateMove::create(this).get());
        getObjectTemplateMove()->setObjCommand(command.get());
    }
};

// A body's collision settings: group, layer bit (category and collision
// mask), non-collision groups (the tag).
struct Filter {
    // The rows use 1 for objects, 2 for parts, 3 for rope segments, -1 for the anchor, -2 for
    // tiles and -3 for slopes. It has no default, so Filter{1} is an object on layer bit 1 with no
    // non-collision groups.
    int group;
    int layerBits = 1;
    int noCollide = 0;
    int collisionBits = 0;  // 0: the layer bits
};

// Builds a minimal project with a live canvas, then lets each test place named bodies and step the
// world. Helpers name the node that carries the body after its row, the recorder turns each pair
// reaching pre-solve back into that name, and the test compares the collected names with what it
// expected. Bodies must be placed before step(), since contacts are found there.
class PhysicsContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singletons outlive a test, so both are dropped before getInstance() to keep state
        // from an earlier test out of this one.
        engine::Director::purge();
        GameManager::purge();
        manager = GameManager::getInstance();
        rapidjson::Document doc;
        // One screen of 640 x 480: scene y 140 is engine y 340.
        doc.Parse(R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
            "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
            "sceneList": [{"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1,
                           "vertScreenCount": 1}]})");
        {
            scenetest::LogCapture quiet;  // the minimal project lacks optional members
            project = zerv::data::ProjectData::create(doc, "");
        }
        ASSERT_TRUE(project);
        // The project goes in first, since the play data is created from it and the canvas and
        // scene follow.
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        // Entered by hand because no director loop runs the canvas here. TearDown makes the
        // matching onExit call.
        canvas->onEnter();
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());

        recorder = engine::EventListenerPhysicsContact::create();
        // A pair the game's own listener refuses does not get this far, so arriving here means it
        // was let through. The callback returns true for every contact and so adds no ruling of
        // its own.
        recorder->onContactPreSolve = [this](engine::PhysicsContact& contact,
                                             engine::PhysicsContactPreSolve&) {
            collided.insert(rowOf(contact));
            return true;
        };
        manager->getPhysicsWorld()->addContactListener(recorder.get());
    }
    void TearDown() override {
        // The scene and canvas are released while the manager still exists. The null check matters
        // because gtest runs TearDown even when an ASSERT in SetUp stopped before the canvas was
        // made.
        scene = nullptr;
        if (canvas) canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
        engine::Director::purge();
    }

    // The row both shapes' nodes are named after.
    static std::string rowOf(const engine::PhysicsContact& contact) {
        // Bodies of one row give its plain name. A contact between two rows gives a joined name
        // such as "parts+objects", which matches no row and so upsets the final count.
        const std::string a = contact.getShapeA()->getBody()->getNode()->getName();
        const std::string b = contact.getShapeB()->getBody()->getNode()->getName();
        return a == b ? a : a + "+" + b;
    }

    static engine::RefPtr<engine::PhysicsBody> body(const Filter& filter, bool dynamic,
                                                    engine::RefPtr<engine::PhysicsShape> shape) {
        engine::RefPtr<engine::PhysicsBody> made = engine::PhysicsBody::create();
        made->addShape(shape.get());
        made->setDynamic(dynamic);
        made->setGroup(filter.group);
        made->setCategoryBitmask(filter.layerBits);
        // Filter{1, 2} gets category 2 and mask 2, while Filter{1, 1, 0, ALL_BITS} gets category 1
        // and a mask that accepts any layer.
        made->setCollisionBitmask(filter.collisionBits ? filter.collisionBits : filter.layerBits);
        // Wide open, so that the contact test mask is not what keeps a pair from being reported.
        made->setContactTestBitmask(ALL_BITS);
        made->setTag(filter.noCollide);
        return made;
    }
    static engine::RefPtr<engine::PhysicsShape> box(float size = BOX) {
        return engine::PhysicsShapeBox::create(engine::Size(size, size));
    }

    // An object at place whose physics node (a child) carries its body.
    ContactObject* object(const std::string& row, const engine::Vec2& place, Filter filter, int layerId = 1) {
        // The owner stays at the origin, so the child's position is also its place on the canvas.
        // The name goes on the child because rowOf reads the node that carries the body. The
        // canvas keeps the owner after this returns, and the caller gets a plain pointer.
        auto owner = engine::makeRef<ContactObject>(layerId);
        auto node = engine::Node::create();
        node->setName(row);
        node->setPosition(place);
        node->setPhysicsBody(body(filter, true, box()).get());
        owner->addChild(node.get());
        canvas->addChild(owner.get());
        return owner.get();
    }
    // A physics part carrying its own body.
    template <class Part = zerv::PhysicsBase>
    Part* part(engine::RefPtr<Part> made, const std::string& row, const engine::Vec2& place, Filter filter,
               int layerId = 1, bool dynamic = true) {
        // Unlike an object, a part carries the body on itself, so the name, position and layer id
        // all go on the one node.
        made->setName(row);
        made->setPosition(place);
        made->setLayerId(layerId);
        made->setPhysicsBody(body(filter, dynamic, box()).get());
        canvas->addChild(made.get());
        return made.get();
    }
    zerv::PhysicsBase* disk(const std::string& row, const engine::Vec2& place, Filter filter,
                            int layerId = 1) {
        // The body is the same square box the other parts get, whatever the helper's name
        // suggests.
        return part(zerv::PhysicsBase::create(nullptr), row, place, filter, layerId);
    }
    zerv::PhysicsRopeParts* rope(const std::string& row, const engine::Vec2& place, int ropeId) {
        // Each call parses a record of its own, so two segments of one rope share an equal id and
        // not a shared record.
        rapidjson::Document doc;
        doc.Parse(R"({"id": 0, "partType": 1, "layerIndex": 0, "name": "rope", "priority": 0, "type": 3,
            "rope": {"coloring": true, "a": 255, "r": 0, "g": 0, "b": 0, "imageId": -1, "placementType": 0,
                     "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "length": 100, "width": 2,
                     "connectId1": -1, "connectX1": 0, "connectY1": 0, "connectId2": -1, "connectX2": 0,
                     "connectY2": 0}})");
        auto record = zerv::data::PhysicsPartData::create(doc);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(record);
        record->setId(ropeId);
        auto segment = zerv::PhysicsRopeParts::create(record.get(), nullptr, 1, 0, -1);
        EXPECT_TRUE(segment);
        return part(segment, row, place, Filter{3});
    }
    // A static node with one body: a tile edge, a tile box, an anchor.
    engine::Node* fixed(engine::RefPtr<engine::Node> node, const std::string& row, const engine::Vec2& place,
                        Filter filter, engine::RefPtr<engine::PhysicsShape> shape) {
        // The shape is relative to the node. Tiles pass a place and a shape starting at zero,
        // while slopes pass the origin and a shape in canvas coordinates.
        node->setName(row);
        node->setPosition(place);
        node->setPhysicsBody(body(filter, false, shape).get());
        canvas->addChild(node.get());
        return node.get();
    }
    // A slope of scene points (x, 140) to (x + 100, 140), engine y 340, with
    // its edge body.
    zerv::Slope* slope(const std::string& row, float x, bool passableFromUpper, bool passableFromLower) {
        rapidjson::Document doc;
        doc.Parse(R"({"startX": 0, "startY": 140, "endX": 100, "endY": 140})");
        auto data = zerv::data::OthersSlopeData::create(doc);
        // Drawn right to left; the slope keeps its ends left to right.
        data->setStartX(x + 100.0);
        // For x = 300 the data runs from 400 to 300, while the edge body below runs from 300 to
        // 400.
        data->setEndX(x);
        data->setPassableFromUpper(passableFromUpper);
        data->setPassableFromLower(passableFromLower);
        auto made = zerv::Slope::create(data.get(), 1, nullptr);
        fixed(made, row, engine::Vec2::ZERO, Filter{-3},
              engine::PhysicsShapeEdgeSegment::create(engine::Vec2(x, 340.0f),
                                                      engine::Vec2(x + 100.0f, 340.0f)));
        return made.get();
    }

    // One frame at 60 a second, driven through the manager so that its own update path is what
    // gets tested.
    void step() { manager->updatePhysics(1.0f / 60.0f); }

    GameManager* manager = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<engine::Scene> canvas;
    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<engine::EventListenerPhysicsContact> recorder;
    // A set, because one pair can reach pre-solve more than once. It gathers over all steps of a
    // test and is not cleared between them.
    std::set<std::string> collided;
};

// All rows share one world and one step, so names must be unique and places must not touch.
TEST_F(PhysicsContactTest, PairsCollideByTheGamesRules) {
    struct Row {
        const char* name;
        bool collides;
    };
    std::vector<Row> rows;
    float x = 50.0f;
    // Each row's pair overlaps at its own place, far from the others.
    const auto next = [&](const char* name, bool collides) {
        // x moves before the row is built, so the first pair stands at 350 and the next at 650.
        // The widest shapes, the slopes, reach 50 to either side and stay clear of their
        // neighbours.
        rows.push_back({name, collides});
        x += 300.0f;
        return name;
    };
    const float y = 100.0f;
    const engine::Vec2 a(0.0f, 0.0f);
    // With boxes of 20 this leaves an overlap of 10 across and 15 up.
    const engine::Vec2 b(10.0f, 5.0f);

    // Two objects collide unless one runs a template move through other
    // objects' walls; layers are not asked (kept as the game has it).
    const char* row = next("objects", true);
    object(row, {x + a.x, y}, Filter{1});
    object(row, {x + b.x, y + b.y}, Filter{1});
    row = next("template move", false);
    object(row, {x, y}, Filter{1})->ignoreOtherObjectWalls();
    object(row, {x + b.x, y + b.y}, Filter{1});
    row = next("objects on two layers", true);
    // Both the layer ids and the layer bits differ here, the masks 1 and 2 share nothing, and the
    // pair still collides.
    object(row, {x, y}, Filter{1, 1}, 1);
    object(row, {x + b.x, y + b.y}, Filter{1, 2}, 2);

    // An object and a part.
    row = next("object and part", true);
    ContactObject* toucher = object(row, {x, y}, Filter{1});
    zerv::PhysicsBase* touched = disk(row, {x + b.x, y + b.y}, Filter{2});
    row = next("different layers", false);
    // Both filters keep layer bit 1, so the layer ids alone set this row apart from the one above.
    object(row, {x, y}, Filter{1}, 1);
    disk(row, {x + b.x, y + b.y}, Filter{2}, 2);
    row = next("shared non-collision group", false);
    // 0b0110 and 0b0010 have one bit in common, which is enough to keep the pair apart.
    object(row, {x, y}, Filter{1, 1, 0b0110});
    disk(row, {x + b.x, y + b.y}, Filter{2, 1, 0b0010});
    row = next("no shared category", false);
    // The open masks accept either category, so what remains to refuse the pair is that categories
    // 1 and 2 share no bit.
    object(row, {x, y}, Filter{1, 1, 0, ALL_BITS});
    disk(row, {x + b.x, y + b.y}, Filter{2, 2, 0, ALL_BITS});
    row = next("group 4", false);
    // Same as the "object and part" row except for the object's group, so the group decides the
    // result.
    object(row, {x, y}, Filter{4});
    disk(row, {x + b.x, y + b.y}, Filter{2});
    row = next("parts", true);
    disk(row, {x, y}, Filter{2});
    disk(row, {x + b.x, y + b.y}, Filter{2});

    // Rope segments.
    row = next("same rope", false);
    zerv::PhysicsRopeParts* segment = rope(row, {x, y}, 9);
    rope(row, {x + b.x, y + b.y}, 9);
    row = next("two ropes", true);
    rope(row, {x, y}, 9);
    rope(row, {x + b.x, y + b.y}, 10);
    row = next("rope and its ignore body", false);
    zerv::PhysicsRopeParts* fastened = rope(row, {x, y}, 11);
    // Set after both bodies exist but before the step, as the rule is asked when the contact
    // begins.
    fastened->setIgnoreBody(disk(row, {x + b.x, y + b.y}, Filter{2})->getPhysicsBody());
    row = next("rope and a part", true);
    zerv::PhysicsRopeParts* swinging = rope(row, {x, y}, 12);
    disk(row, {x + b.x, y + b.y}, Filter{2});

    // One-way slopes (engine y 340): from above, from below, on the line.
    row = next("slope passable from above, object above", false);
    // The slope is centred on x. The box spans 335 to 355, so it straddles the line at 340 with
    // its centre above, and the side is judged while the two overlap.
    slope(row, x - 50.0f, true, false);
    object(row, {x, 345.0f}, Filter{1});
    row = next("slope passable from above, object below", true);
    slope(row, x - 50.0f, true, false);
    object(row, {x, 335.0f}, Filter{1});
    row = next("slope passable from below, object below", false);
    slope(row, x - 50.0f, false, true);
    object(row, {x, 335.0f}, Filter{1});
    row = next("slope passable both ways, object on the line", true);
    // The centre is exactly on the line, neither above nor below, so neither passable flag lets
    // the object through.
    slope(row, x - 50.0f, true, true);
    object(row, {x, 340.0f}, Filter{1});

    // Tile edges collide from their left side (A to B), tile boxes always.
    row = next("tile edge, object above", true);
    // The node stands at the left end, so the edge runs from x - 25 to x + 25 and its left side,
    // going from A to B, faces up.
    fixed(engine::Node::create(), row, {x - 25.0f, y}, Filter{-2},
          engine::PhysicsShapeEdgeSegment::create(engine::Vec2::ZERO, engine::Vec2(50.0f, 0.0f)));
    object(row, {x, y + 5.0f}, Filter{1});
    row = next("tile edge, object below", false);
    fixed(engine::Node::create(), row, {x - 25.0f, y}, Filter{-2},
          engine::PhysicsShapeEdgeSegment::create(engine::Vec2::ZERO, engine::Vec2(50.0f, 0.0f)));
    object(row, {x, y - 5.0f}, Filter{1});
    row = next("tile box", true);
    fixed(engine::Node::create(), row, {x, y}, Filter{-2}, box(40.0f));
    object(row, {x + b.x, y + b.y}, Filter{1});
    row = next("anchor and part", true);
    fixed(engine::Node::create(), row, {x, y}, Filter{-1}, box());
    disk(row, {x + b.x, y + b.y}, Filter{2});

    step();
    for (const Row& r : rows) EXPECT_EQ(collided.contains(r.name), r.collides) << r.name;
    // Checks the other direction: a contact between rows would add a name the loop above never
    // looks up, and the sizes would differ.
    EXPECT_EQ(collided.size(), static_cast<size_t>(std::count_if(rows.begin(), rows.end(),
                                                                 [](const Row& r) { return r.collides; })));

    // A rope segment touched by anything but another segment is marked.
    EXPECT_FALSE(segment->getIsContacting());
    // This pair was refused a collision, yet the segment is marked: the mark follows the touch,
    // not the ruling.
    EXPECT_TRUE(fastened->getIsContacting());
    EXPECT_TRUE(swinging->getIsContacting());
    // The object keeps a record of the part it touches.
    ASSERT_EQ(toucher->getHitPhysicsObjList().size(), 1u);
    EXPECT_EQ(toucher->getHitPhysicsObjList()[0]->getPhysicsBody(), touched->getPhysicsBody());
}

TEST_F(PhysicsContactTest, AnObjectLeavingAPartKeepsNoRecordOfIt) {
    ContactObject* hero = object("hero", {100.0f, 100.0f}, Filter{1});
    // Its centre is 12 from the hero's, an overlap of 8. The last argument makes the body static,
    // so the crate stays put between steps.
    zerv::PhysicsBase* crate =
        part(zerv::PhysicsBase::create(nullptr), "crate", {112.0f, 100.0f}, Filter{2}, 1, false);
    zerv::PhysicsBase* barrel = disk("barrel", {95.0f, 100.0f}, Filter{2});
    step();
    // Bound by reference to the hero's own list, so the checks after later steps see it change
    // without fetching it again.
    const auto& records = hero->getHitPhysicsObjList();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        // Either part may come first, as the order of the records is not part of the rule.
        EXPECT_TRUE(record->getPhysicsBody() == crate->getPhysicsBody() ||
                    record->getPhysicsBody() == barrel->getPhysicsBody());
        // The normal points from one shape to the other, along x here.
        EXPECT_NEAR(std::abs(record->getNormal().x), 1.0f, 1e-3);
    }

    // Away from the crate, still on the barrel.
    hero->getChildren()[0]->setPosition({80.0f, 100.0f});
    // Moving the child moves the body. The hero now spans 70 to 90, short of the crate's left side
    // at 102 but still over the barrel, which was placed with its left side at 85.
    step();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getPhysicsBody(), barrel->getPhysicsBody());
    hero->getChildren()[0]->setPosition({600.0f, 400.0f});
    step();
    EXPECT_TRUE(records.empty());
}

TEST_F(PhysicsContactTest, GravityPointsByDegreesClockwiseFromUpInMetres) {
    engine::PhysicsWorld* world = manager->getPhysicsWorld();
    manager->setGravity(9.8f, 90.0f);
    // A metre is 48 units, so 9.8 becomes 470.4, and 90 degrees clockwise from up is to the right,
    // along positive x.
    EXPECT_NEAR(world->getGravity().x, 9.8f * 48.0f, 1e-2);
    EXPECT_NEAR(world->getGravity().y, 0.0f, 1e-3);
    manager->setGravity(2.0f, 180.0f);
    EXPECT_NEAR(world->getGravity().x, 0.0f, 1e-3);
    // 180 degrees is straight down, so 2 metres becomes -96 on an axis that points up.
    EXPECT_NEAR(world->getGravity().y, -96.0f, 1e-3);

    EXPECT_EQ(manager->getPhysicsIterations(), 30);
    // The new count must reach the physics world itself, so it is read back from there and not
    // from the manager.
    manager->setPhysicsIterations(12);
    EXPECT_EQ(world->getIterations(), 12);
}

}  // namespace
