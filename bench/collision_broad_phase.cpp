// The broad phase of one scene layer against Chipmunk's bounding-box tree:
// the same seeded boxes (8 to 64 px on a layer of 4 x 4 screens of
// 640 x 480) filed once into a level-3 detector and into a cpBBTree, then
// one query per box through each, with the box itself as the reach: both
// report the pairs whose boxes meet, and must report as many.
//
// Target: ratio_to_tree (the detector's pass over the tree's) under 2, at
// 2,000 and at 20,000 boxes.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <memory>
#include <random>
#include <vector>

#include "animation/Player.h"
#include "collision/CollisionDetaction.h"
#include "collision/CollisionNode.h"
#include "data/Vertex4.h"
#include "engine/core/Node.h"
#include "object/Object.h"
#include "TimedTurns.h"

namespace {

constexpr float kLayerWidth = 640.0f * 4, kLayerHeight = 480.0f * 4;
constexpr int kHitNode = 2;

// A player whose hit areas are one box.
class BoxPlayer : public zerv::Player {
public:
    static engine::RefPtr<BoxPlayer> create(const engine::Rect& box) {
        engine::RefPtr<BoxPlayer> player(new BoxPlayer());
        player->_box = box;
        player->_quads = {zerv::Vertex4({box.getMinX(), box.getMinY()}, {box.getMaxX(), box.getMinY()},
                                        {box.getMaxX(), box.getMaxY()}, {box.getMinX(), box.getMaxY()})};
        return player;
    }
    const std::vector<zerv::Vertex4>& getHitVertListCache() const override { return _quads; }
    engine::Rect getHitVertRectCache() const override { return _box; }

private:
    BoxPlayer() = default;
    engine::Rect _box;
    std::vector<zerv::Vertex4> _quads;
};

class BoxObject : public zerv::Object {
public:
    static engine::RefPtr<BoxObject> create(const engine::Rect& box) {
        engine::RefPtr<BoxObject> object(new BoxObject());
        object->setPlayer(BoxPlayer::create(box).get());
        return object;
    }
};

std::vector<engine::Rect> seededBoxes(int count) {
    std::mt19937 random(20240);
    std::uniform_real_distribution<float> size(8.0f, 64.0f), x(0.0f, kLayerWidth - 64.0f), y(0.0f, kLayerHeight - 64.0f);
    std::vector<engine::Rect> boxes;
    for (int i = 0; i < count; ++i) boxes.emplace_back(x(random), y(random), size(random), size(random));
    return boxes;
}

cpBB bbOf(void* box) {
    const auto* rect = static_cast<const engine::Rect*>(box);
    return cpBBNew(rect->getMinX(), rect->getMinY(), rect->getMaxX(), rect->getMaxY());
}

cpCollisionID countPair(void* queried, void* other, cpCollisionID id, void* data) {
    if (queried != other) ++*static_cast<long long*>(data);
    return id;
}

// The boxes filed into an area-tested detector, each queried with its own
// box as the reach: the pairs whose boxes meet, as the tree reports them.
class DetectorSide {
public:
    explicit DetectorSide(const std::vector<engine::Rect>& boxes) : _boxes(boxes) {
        _layer->setContentSize(engine::Size(kLayerWidth, kLayerHeight));
        _detector->init(_layer.get(), 3, false, [this](zerv::CollisionNode*, zerv::CollisionNode*) { ++_pairs; });
        _detector->setAreaPreTest(true);
        for (const engine::Rect& box : boxes) {
            _nodes.push_back(std::make_unique<zerv::CollisionNode>());
            _nodes.back()->setNode(BoxObject::create(box).get());
            _nodes.back()->setKind(kHitNode);
            _detector->addNode(_nodes.back().get());
        }
        const std::lock_guard<std::mutex> lock(_detector->getMutex());
        _detector->registerAllNodes();
    }
    DetectorSide(const DetectorSide&) = delete;
    DetectorSide& operator=(const DetectorSide&) = delete;

    long long pass() {
        _pairs = 0;
        for (size_t i = 0; i < _nodes.size(); ++i) _detector->checkNodeWithCells(_nodes[i].get(), _boxes[i]);
        return _pairs;
    }

private:
    const std::vector<engine::Rect>& _boxes;
    engine::RefPtr<engine::Node> _layer = engine::Node::create();
    engine::RefPtr<zerv::CollisionDetaction> _detector = zerv::CollisionDetaction::create();
    std::vector<std::unique_ptr<zerv::CollisionNode>> _nodes;
    long long _pairs = 0;
};

// The same boxes in a cpBBTree, each queried with its own box.
class TreeSide {
public:
    explicit TreeSide(std::vector<engine::Rect>& boxes) : _boxes(boxes), _tree(cpBBTreeNew(bbOf, nullptr)) {
        for (size_t i = 0; i < boxes.size(); ++i)
            cpSpatialIndexInsert(_tree, &boxes[i], static_cast<cpHashValue>(i));
    }
    ~TreeSide() { cpSpatialIndexFree(_tree); }
    TreeSide(const TreeSide&) = delete;
    TreeSide& operator=(const TreeSide&) = delete;

    long long pass() {
        long long pairs = 0;
        for (engine::Rect& box : _boxes) cpSpatialIndexQuery(_tree, &box, bbOf(&box), countPair, &pairs);
        return pairs;
    }

private:
    std::vector<engine::Rect>& _boxes;
    cpSpatialIndex* _tree;
};

// One pass of each per iteration, taking turns, so both meet the same load
// of a shared host; reports each side's median pass and their ratio.
void BM_DetectorAgainstTree(benchmark::State& state) {
    std::vector<engine::Rect> boxes = seededBoxes(static_cast<int>(state.range(0)));
    DetectorSide detector(boxes);
    TreeSide tree(boxes);
    const long long pairs = tree.pass();
    if (detector.pass() != pairs) {
        state.SkipWithError("the detector's pairs differ from the tree's");
        return;
    }
    benchsupport::TimedTurns turns;
    for (auto _ : state) {
        turns.round([&detector] { benchmark::DoNotOptimize(detector.pass()); },
                    [&tree] { benchmark::DoNotOptimize(tree.pass()); });
    }
    state.counters["detectorMs"] = turns.firstMs();
    state.counters["treeMs"] = turns.secondMs();
    state.counters["ratio_to_tree"] = turns.ratio();
    state.counters["pairs"] = static_cast<double>(pairs);
}

// Passes at 20,000 boxes take a tenth of a second or more: the minimum time
// gives their medians a dozen or more of them.
BENCHMARK(BM_DetectorAgainstTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
