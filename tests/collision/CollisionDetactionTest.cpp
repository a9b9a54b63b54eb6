#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "collision/CollisionCellList.h"
#include "collision/CollisionComponent.h"
#include "collision/CollisionDetaction.h"
#include "collision/CollisionNode.h"
#include "CollisionTestSupport.h"
#include "engine/base/Log.h"

namespace {

using collisiontest::TestObject;
using collisiontest::TestPortal;
using zerv::CollisionNode;
using Pair = std::pair<CollisionNode*, CollisionNode*>;

constexpr int HIT = 2;  // node kind filing the player's hit areas
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A 640 x 480 layer with a level-3 detector (cells 80 x 60) that records
// the pairs it reports, and objects whose hit box the test places.
class CollisionDetactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer = engine::Node::create();
        layer->setContentSize(engine::Size(640, 480));
        detector = zerv::CollisionDetaction::create();
        detector->init(layer.get(), 3, false, [this](CollisionNode* a, CollisionNode* b) {
            const std::lock_guard<std::mutex> lock(pairsMutex);
            pairs.emplace_back(a, b);
        });
    }

    // A node whose box has that centre and size (engine coordinates).
    CollisionNode* boxNode(engine::Vec2 centre, engine::Size size) {
        auto object = TestObject::create();
        placeBox(object.get(), centre, size);
        auto node = std::make_unique<CollisionNode>();
        node->setNode(object.get());
        node->setKind(HIT);
        nodes.push_back(std::move(node));
        return nodes.back().get();
    }
    static void placeBox(engine::Node* owner, engine::Vec2 centre, engine::Size size) {
        static_cast<TestObject*>(owner)->areas()->setArea(
            1, engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
    }
    CollisionNode* filedNode(engine::Vec2 centre, engine::Size size) {
        CollisionNode* node = boxNode(centre, size);
        detector->addNode(node);
        return node;
    }
    // The cells whose lists hold the node.
    std::vector<int> cellsHolding(const CollisionNode* node) const {
        std::vector<int> cells;
        for (int cell = 0; cell < detector->getCellCount(); ++cell) {
            if (detector->getCellMap()->getCell(cell)->contains(const_cast<CollisionNode*>(node))) cells.push_back(cell);
        }
        return cells;
    }

    engine::RefPtr<engine::Node> layer;
    engine::RefPtr<zerv::CollisionDetaction> detector;
    std::vector<std::unique_ptr<CollisionNode>> nodes;
    std::mutex pairsMutex;
    std::vector<Pair> pairs;
};

TEST_F(CollisionDetactionTest, FilesABoxAtTwiceItsExtentIntoTheSmallestCellHoldingIt) {
    struct Case {
        const char* name;
        engine::Vec2 centre;
        engine::Size size;
        int cell;
    };
    const Case cases[] = {
        {"one deepest cell", {100, 100}, {10, 10}, 24},
        {"corners in two level-3 cells", {80, 60}, {10, 10}, 5},
        {"straddling the middle", {320, 240}, {10, 10}, 0},
        {"left edge at 0", {10, 100}, {10, 10}, 23},
        {"left edge at -0.1", {9.9f, 100}, {10, 10}, 0},
        {"bottom edge below 0", {100, 9.9f}, {10, 10}, 0},
        {"right edge at the width", {630, 100}, {10, 10}, 0},
        {"top edge at the height", {100, 470}, {10, 10}, 0},
        {"right edge just inside", {629.9f, 100}, {10, 10}, 44},
        // A box that is not finite files at the root: never a cell number
        // worked out of a NaN or an infinity.
        {"a centre that is not a number", {kNaN, 100}, {10, 10}, 0},
        {"a size that is not a number", {100, 100}, {10, kNaN}, 0},
        {"an endless size", {100, 100}, {kInf, 10}, 0},
        {"a centre at minus infinity", {100, -kInf}, {10, 10}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(detector->calcNodeCell(boxNode(c.centre, c.size)), c.cell) << c.name;
    EXPECT_EQ(detector->getCellCount(), 85);
    EXPECT_EQ(detector->getUnitSize(), engine::Size(80, 60));
}

// Cells of deep trees take codes from both bytes of each coordinate.
TEST(CollisionDetactionMortonTest, InterleavesTheLow16BitsOfEachCoordinate) {
    struct Case {
        uint32_t a;
        uint32_t b;
        uint32_t code;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 1},
        {0, 1, 2},
        {0xffff, 0, 0x55555555u},
        {0, 0xffff, 0xaaaaaaaau},
        {0x1234, 0x0f0f, 0x01ae05bau},
        {0x8001, 0x0100, 0x40020001u},
        {0x12345, 0, 0x04051011u},  // bits above the 16th are dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(zerv::CollisionDetaction::calcMortonCode(c.a, c.b), c.code) << std::hex << c.a << " " << c.b;
}

TEST_F(CollisionDetactionTest, NodesWithoutABoxGoToTheLastCell) {
    const auto noAreas = TestObject::create();
    const auto noPlayer = TestObject::create(false);
    const auto plainNode = engine::Node::create();
    struct Case {
        const char* name;
        engine::Node* owner;
        int kind;
        int cell;
    };
    const Case cases[] = {
        {"wall areas of the player, none", noAreas.get(), 1, 84},
        {"hit areas, none", noAreas.get(), 2, 84},
        {"attack areas, none", noAreas.get(), 3, 84},
        {"hit areas without a player", noPlayer.get(), 2, 84},
        {"a portal kind on an object", noAreas.get(), 4, 84},
        {"a position on a plain node", plainNode.get(), 5, 84},
        {"kind 6", noAreas.get(), 6, 84},
        {"kind -1", noAreas.get(), -1, 84},
        // Kind 0 on a node that is no object: an empty box at the origin.
        {"moving wall box of a plain node", plainNode.get(), 0, 21},
    };
    for (const Case& c : cases) {
        CollisionNode node;
        node.setNode(c.owner);
        node.setKind(c.kind);
        EXPECT_EQ(detector->calcNodeCell(&node), c.cell) << c.name;
    }
}

TEST_F(CollisionDetactionTest, EachAreaKindFilesItsOwnCacheOfThePlayer) {
    // Wall areas in cell 24, hit areas in cell 21, attack areas straddling
    // the middle.
    const auto object = TestObject::create();
    object->areas()->setArea(0, engine::Rect(95, 95, 10, 10));
    object->areas()->setArea(1, engine::Rect(35, 25, 10, 10));
    object->areas()->setArea(2, engine::Rect(315, 235, 10, 10));
    const std::vector<std::pair<int, int>> cases = {{1, 24}, {2, 21}, {3, 0}};
    for (const auto& [kind, cell] : cases) {
        CollisionNode node;
        node.setNode(object.get());
        node.setKind(kind);
        EXPECT_EQ(detector->calcNodeCell(&node), cell) << kind;
    }
}

TEST_F(CollisionDetactionTest, APortalReachesThreeTimesItsSizeAroundItsMiddle) {
    // 32 x 32 at (100, 100): centre (116, 116), size 96, tested 20 to 212.
    const auto portal = TestPortal::create();
    portal->setContentSize(engine::Size(32, 32));
    CollisionNode node;
    node.setNode(portal.get());
    node.setKind(4);
    portal->setPosition(100, 100);
    EXPECT_EQ(detector->calcNodeCell(&node), 1);  // columns 0-2, rows 0-3
    portal->setPosition(79.9f, 100);               // left edge below 0
    EXPECT_EQ(detector->calcNodeCell(&node), 0);
}

TEST_F(CollisionDetactionTest, TheWallBoxStretchesBackOverTheMovement) {
    const auto object = TestObject::create();
    object->areas()->setArea(0, engine::Rect(100, 130, 10, 10));
    CollisionNode node;
    node.setNode(object.get());
    node.setKind(0);
    // Movement in scene space (y down) since the previous frame.
    const std::vector<std::pair<engine::Vec2, int>> cases = {
        {{0, 0}, 30},    // box 95..115 x 125..145: column 1, row 2
        {{0, 10}, 30},   // came from above: 120..160 stays in row 2
        {{0, -10}, 1},   // came from below: 110..150 crosses into row 1
        {{30, 0}, 7},    // came from the left: 50..130 crosses into column 0
    };
    for (const auto& [moved, cell] : cases) {
        object->setOldPosition(object->getPosition() - moved);
        EXPECT_EQ(detector->calcNodeCell(&node), cell) << moved.x << ", " << moved.y;
    }
}

TEST_F(CollisionDetactionTest, ThePassReportsEveryPairOfACellAndItsAncestorsOnceInFilingOrder) {
    CollisionNode* root = filedNode({320, 240}, {10, 10});   // cell 0
    CollisionNode* a = filedNode({100, 100}, {10, 10});      // cell 24
    CollisionNode* parent = filedNode({80, 60}, {10, 10});   // cell 5
    CollisionNode* b = filedNode({110, 110}, {4, 4});        // cell 24
    CollisionNode* nothing = boxNode({0, 0}, {0, 0});        // no hit areas: cell 84
    static_cast<TestObject*>(nothing->getNode())->areas()->setAreas(1, {});
    detector->addNode(nothing);
    CollisionNode* corner = filedNode({40, 30}, {10, 10});   // cell 21

    detector->update();

    const std::vector<Pair> expected = {
        {parent, root},                                                       // 5 under the root
        {corner, root}, {corner, parent},                                     // 21 under 5
        {a, b}, {a, root}, {a, parent}, {b, root}, {b, parent},               // 24 under 5
        {nothing, root},                                                      // 84 under 20, 4, 0
    };
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(nothing->getCell(), 84);
}

TEST_F(CollisionDetactionTest, APassWithOneSlotReportsNothingAndEmptiesTheCells) {
    CollisionNode* only = filedNode({100, 100}, {10, 10});
    detector->registerNode(only);
    ASSERT_EQ(cellsHolding(only), std::vector<int>{24});
    detector->update();
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(cellsHolding(only).empty());
}

TEST_F(CollisionDetactionTest, AQueryMeetsItsCellItsDescendantsAndItsAncestors) {
    CollisionNode* root = filedNode({320, 240}, {10, 10});    // 0
    CollisionNode* parent = filedNode({80, 60}, {10, 10});    // 5
    CollisionNode* child = filedNode({100, 100}, {10, 10});   // 24
    CollisionNode* sibling = filedNode({80, 300}, {10, 10});  // elsewhere under the root
    CollisionNode* deep = filedNode({40, 30}, {10, 10});      // 21
    detector->registerAllNodes();

    detector->checkNodeWithCells(parent);
    const std::vector<Pair> expected = {{deep, parent}, {child, parent}, {root, parent}};
    EXPECT_EQ(pairs, expected);

    // The visiting walks meet the same nodes in the same order, also from a
    // cell the node is not filed in (the root: every cell below it).
    std::vector<Pair> visited;
    const auto visit = [&](CollisionNode* other) { visited.push_back({other, parent}); };
    detector->visitNodeWithCells(parent, visit);
    EXPECT_EQ(visited, expected);
    pairs.clear();
    visited.clear();
    detector->checkNodeFromCell(parent, 0);
    detector->visitNodeFromCell(parent, 0, visit);
    EXPECT_EQ(pairs.size(), 4u);
    EXPECT_EQ(visited, pairs);
    (void)sibling;
}

// With the area pre-test a query with a reach reports only the nodes whose
// area as filed meets it; a node moved to another cell since is reported
// whatever its area, and without the pre-test the reach tests nothing.
TEST_F(CollisionDetactionTest, AReachPassesOverNodesWhoseFiledAreaMissesIt) {
    CollisionNode* querier = filedNode({100, 100}, {10, 10});  // 24
    CollisionNode* touching = filedNode({112, 100}, {10, 10});  // 24, from x = 107
    CollisionNode* apart = filedNode({130, 100}, {10, 10});     // 24
    CollisionNode* root = filedNode({320, 240}, {10, 10});      // 0
    CollisionNode* top = filedNode({320, 250}, {10, 10});       // 0
    CollisionNode* elsewhere = filedNode({500, 400}, {10, 10});
    detector->registerAllNodes();
    const engine::Rect reach(95, 95, 12, 10);  // to x = 107

    detector->setAreaPreTest(true);
    // Moved onto the querier but not filed again: its filed area still misses.
    placeBox(apart->getNode(), {100, 100}, {10, 10});
    detector->checkNodeWithCells(querier, reach);
    EXPECT_EQ(pairs, (std::vector<Pair>{{touching, querier}}));

    // Refiled into another cell by a move: its filed area is forgotten.
    pairs.clear();
    placeBox(root->getNode(), {80, 60}, {10, 10});  // 5, an ancestor of 24
    detector->updateNodeCell(root);
    placeBox(root->getNode(), {320, 240}, {10, 10});
    detector->checkNodeWithCells(querier, reach);
    EXPECT_EQ(pairs, (std::vector<Pair>{{touching, querier}, {root, querier}}));
    // A query from the root walks every cell the reach may meet.
    pairs.clear();
    detector->checkNodeWithCells(top, reach);
    EXPECT_EQ(pairs, (std::vector<Pair>{{root, top}, {querier, top}, {touching, top}}));

    pairs.clear();
    detector->setAreaPreTest(false);
    detector->checkNodeWithCells(querier, reach);
    EXPECT_EQ(pairs, (std::vector<Pair>{{touching, querier}, {apart, querier}, {root, querier}, {top, querier}}));
    (void)elsewhere;
}

// Crowded cells are read through a grid of their areas: every query with a
// reach reports the same pairs in the same order as a detection whose
// nodes were filed one by one, which reads its cells in full. The boxes
// are seeded; some reach out of the layer (the root), some are large (met
// apart from the buckets) and some nodes have no area (the last cell, met
// by every reach).
TEST_F(CollisionDetactionTest, CrowdedCellsReportWhatAFullReadReports) {
    std::vector<Pair> fullPairs;
    const auto full = zerv::CollisionDetaction::create();
    full->init(layer.get(), 3, false,
               [&fullPairs](CollisionNode* a, CollisionNode* b) { fullPairs.emplace_back(a, b); });
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-20, 660), y(-20, 500), size(2, 48);
    std::vector<CollisionNode*> queried;
    for (int i = 0; i < 1500; ++i) {
        const bool large = i % 97 == 0;
        CollisionNode* node = boxNode({x(random), y(random)}, large ? engine::Size(200, 150)
                                                                    : engine::Size(size(random), size(random)));
        if (i % 40 == 0) static_cast<TestObject*>(node->getNode())->areas()->setAreas(1, {});
        detector->addNode(node);
        full->addNode(node);
        queried.push_back(node);
    }
    for (const auto& d : {detector, full}) d->setAreaPreTest(true);
    detector->registerAllNodes();
    for (CollisionNode* node : queried) full->registerNode(node);
    const auto gridSlots = [](const zerv::CollisionDetaction& d, int cell) {
        return zerv::CollisionCellList::of(*d.getCellMap()->getCell(cell)).getGridSlots();
    };
    ASSERT_GT(gridSlots(*detector, 0), 0);
    ASSERT_GT(gridSlots(*detector, detector->getCellCount() - 1), 0);
    ASSERT_EQ(gridSlots(*full, 0), 0);

    for (CollisionNode* node : queried) {
        const engine::Rect box = static_cast<TestObject*>(node->getNode())->getPlayer()->getHitVertRectCache();
        const engine::Rect around(box.origin.x - 30, box.origin.y - 30, box.size.width + 60, box.size.height + 60);
        for (const engine::Rect& reach : {box, around, engine::Rect(-100, -100, 900, 700), engine::Rect(700, 500, 5, 5),
                                          engine::Rect(kNaN, 0, 10, 10)}) {
            pairs.clear();
            fullPairs.clear();
            detector->checkNodeWithCells(node, reach);
            full->checkNodeWithCells(node, reach);
            ASSERT_EQ(pairs, fullPairs);
        }
    }
    // A cell noted again reads in full until the next filing of every node.
    detector->registerNode(boxNode({320, 240}, {10, 10}));
    EXPECT_EQ(gridSlots(*detector, 0), 0);
}

// A node the node list holds twice is filed once.
TEST_F(CollisionDetactionTest, ANodeEnteredTwiceIsFiledOnce) {
    CollisionNode* node = filedNode({100, 100}, {10, 10});
    detector->addNode(node);
    detector->registerAllNodes();
    EXPECT_EQ(detector->getCellMap()->getCell(24)->getCount(), 1);
    detector->update();
    EXPECT_EQ(detector->getCellMap()->getCell(24)->getCount(), 1);
    EXPECT_TRUE(pairs.empty());
}

TEST_F(CollisionDetactionTest, AQueryOfANodeNeverFiledReportsNothingAndLogs) {
    CollisionNode* filed = filedNode({320, 240}, {10, 10});
    CollisionNode* stray = boxNode({100, 100}, {10, 10});
    detector->registerAllNodes();
    std::vector<std::string> logged;
    const auto previous = engine::Log::setSink([&](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    detector->checkNodeWithCells(stray);
    engine::Log::setSink(previous);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(logged.size(), 1u);
    (void)filed;
}

TEST_F(CollisionDetactionTest, RegisteringTwiceAfterAMoveLeavesTheNodeInBothCells) {
    CollisionNode* node = filedNode({100, 100}, {10, 10});
    detector->registerNode(node);
    placeBox(node->getNode(), {40, 30}, {10, 10});
    detector->registerNode(node);
    EXPECT_EQ(cellsHolding(node), (std::vector<int>{21, 24}));
}

TEST_F(CollisionDetactionTest, UpdateNodeCellLocksOnlyWhenTheCellChanges) {
    CollisionNode* node = filedNode({100, 100}, {10, 10});
    detector->registerAllNodes();
    {
        const std::lock_guard<std::mutex> held(detector->getMutex());
        auto unmoved = std::async(std::launch::async, [&] { detector->updateNodeCell(node); });
        ASSERT_EQ(unmoved.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    EXPECT_EQ(cellsHolding(node), std::vector<int>{24});
    placeBox(node->getNode(), {40, 30}, {10, 10});
    detector->updateNodeCell(node);
    EXPECT_EQ(node->getCell(), 21);
    EXPECT_EQ(cellsHolding(node), std::vector<int>{21});
}

TEST_F(CollisionDetactionTest, ResetGivesTheLayerItsExitCallbackBack) {
    int layerExits = 0;
    layer->setonExitTransitionDidStartCallback([&] { ++layerExits; });
    // Hooked: the layer's exit runs its own callback, then resets the detector.
    auto hooked = zerv::CollisionDetaction::create();
    hooked->init(layer.get(), 3, true, nullptr);
    layer->onExitTransitionDidStart();
    EXPECT_EQ(layerExits, 1);
    EXPECT_EQ(hooked->getNodeList(), nullptr);
    layer->onExitTransitionDidStart();  // the earlier callback is back
    EXPECT_EQ(layerExits, 2);

    hooked->init(layer.get(), 3, true, nullptr);
    hooked->reset();
    layer->getonExitTransitionDidStartCallback()();
    EXPECT_EQ(layerExits, 3);

    // Not hooked: reset leaves the layer without an exit callback.
    auto plain = zerv::CollisionDetaction::create();
    plain->init(layer.get(), 3, false, nullptr);
    plain->reset();
    EXPECT_FALSE(layer->getonExitTransitionDidStartCallback());
    EXPECT_EQ(plain->getCellMap(), nullptr);
}

TEST_F(CollisionDetactionTest, ALevelOutsideZeroToEightIsClampedAndLogged) {
    std::vector<std::string> logged;
    const auto previous = engine::Log::setSink([&](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    const std::vector<std::pair<int, int>> cases = {{9, 8}, {-1, 0}, {0, 0}, {8, 8}};
    for (const auto& [level, used] : cases) {
        auto other = zerv::CollisionDetaction::create();
        other->init(layer.get(), level, false, nullptr);
        EXPECT_EQ(other->getLevel(), used) << level;
        EXPECT_EQ(other->getCellCount(), ((1 << (2 * (used + 1))) - 1) / 3) << level;
    }
    engine::Log::setSink(previous);
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(CollisionDetactionTest, BeforeInitAndAfterResetNothingIsFiledOrReported) {
    auto bare = zerv::CollisionDetaction::create();
    CollisionNode* node = boxNode({100, 100}, {10, 10});
    for (int round = 0; round < 2; ++round) {
        bare->addNode(node);
        bare->registerNode(node);
        bare->registerAllNodes();
        bare->update();
        bare->checkNodeWithCells(node);
        bare->notifyPair(node, node);
        bare->removeNode(node);
        EXPECT_EQ(bare->getNodeList(), nullptr);
        bare->init(layer.get(), 3, false, [](CollisionNode*, CollisionNode*) { FAIL(); });
        bare->reset();
    }
}

TEST(CollisionComponentTest, NamesByKind) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "CollisionComponent0"}, {1, "CollisionComponent1"}, {2, "CollisionComponent2"},
        {3, "CollisionComponent3"}, {4, "CollisionComponent4"}, {5, "CollisionComponent?"},
        {-1, "CollisionComponent?"}, {100, "CollisionComponent?"}};
    for (const auto& [kind, name] : cases) EXPECT_EQ(zerv::CollisionComponent::getComponentName(kind), name) << kind;
    auto detector = zerv::CollisionDetaction::create();
    EXPECT_EQ(zerv::CollisionComponent::create(detector.get(), 2)->getName(), "CollisionComponent2");
}

TEST_F(CollisionDetactionTest, AComponentEntersItsNodeWithItsOwnerAndTakesItOutForGood) {
    const auto object = TestObject::create();
    placeBox(object.get(), {100, 100}, {10, 10});
    auto component = zerv::CollisionComponent::create(detector.get(), HIT);
    object->addComponent(component.get());
    CollisionNode* node = component->getCollisionNode();
    component->onEnter();
    component->onEnter();  // already entered: not added again
    EXPECT_EQ(node->getNode(), object.get());
    EXPECT_EQ(node->getKind(), HIT);
    EXPECT_EQ(detector->getNodeList()->getCount(), 1);
    EXPECT_EQ(detector->getNodeList()->at(0), node);

    CollisionNode* other = filedNode({100, 100}, {10, 10});
    detector->registerAllNodes();
    component->onExit();
    EXPECT_EQ(node->getNode(), nullptr);
    EXPECT_EQ(detector->getNodeList()->at(0), nullptr);
    // The node left the cells with the detector: a query no longer meets it.
    detector->checkNodeWithCells(other);
    EXPECT_TRUE(pairs.empty());
}

// Wall workers move and query their own nodes at once against one detector.
TEST_F(CollisionDetactionTest, WorkersMovingAndQueryingTheirOwnNodesAtOnce) {
    constexpr int WORKERS = 4, PER_WORKER = 40;
    std::vector<std::vector<CollisionNode*>> owned(WORKERS);
    std::mt19937 seed(7);
    std::uniform_real_distribution<float> x(0, 640), y(0, 480);
    for (auto& list : owned)
        for (int i = 0; i < PER_WORKER; ++i) list.push_back(filedNode({x(seed), y(seed)}, {8, 8}));
    detector->registerAllNodes();
    std::vector<std::thread> workers;
    for (int w = 0; w < WORKERS; ++w) {
        workers.emplace_back([&, w] {
            std::mt19937 random(static_cast<unsigned>(w));
            for (int round = 0; round < 50; ++round) {
                for (CollisionNode* node : owned[static_cast<size_t>(w)]) {
                    placeBox(node->getNode(), {x(random), y(random)}, {8, 8});
                    detector->updateNodeCell(node);
                    detector->checkNodeWithCells(node);
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (const auto& list : owned) {
        for (CollisionNode* node : list) EXPECT_EQ(cellsHolding(node), std::vector<int>{node->getCell()});
    }
    for (const Pair& pair : pairs) EXPECT_NE(pair.first, pair.second);
}

}  // namespace
