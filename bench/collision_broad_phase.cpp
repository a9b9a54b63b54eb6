// The broad phase of one scene layer against Chipmunk's bounding-box tree:
// the same seeded boxes (8 to 64 px on a layer of 4 x 4 screens of
// 640 x 480) filed once into a level-3 detector and into a cpBBTree, then
// one query per box through each. The counters give the candidate pairs
// each reports per pass (the detector's include its coarser cells).
//
// Target: the detector's query time within 2x of the tree's, at 2,000 and
// at 20,000 boxes.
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

void BM_Detector(benchmark::State& state) {
    const std::vector<engine::Rect> boxes = seededBoxes(static_cast<int>(state.range(0)));
    const auto layer = engine::Node::create();
    layer->setContentSize(engine::Size(kLayerWidth, kLayerHeight));
    long long pairs = 0;
    const auto detector = zerv::CollisionDetaction::create();
    detector->init(layer.get(), 3, false, [&pairs](zerv::CollisionNode*, zerv::CollisionNode*) { ++pairs; });
    std::vector<std::unique_ptr<zerv::CollisionNode>> nodes;
    for (const engine::Rect& box : boxes) {
        nodes.push_back(std::make_unique<zerv::CollisionNode>());
        nodes.back()->setNode(BoxObject::create(box).get());
        nodes.back()->setKind(kHitNode);
        detector->addNode(nodes.back().get());
    }
    {
        const std::lock_guard<std::mutex> lock(detector->getMutex());
        detector->registerAllNodes();
    }
    for (auto _ : state) {
        pairs = 0;
        for (const auto& node : nodes) detector->checkNodeWithCells(node.get());
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["candidate_pairs"] = static_cast<double>(pairs);
}

cpBB bbOf(void* box) {
    const auto* rect = static_cast<const engine::Rect*>(box);
    return cpBBNew(rect->getMinX(), rect->getMinY(), rect->getMaxX(), rect->getMaxY());
}

cpCollisionID countPair(void* queried, void* other, cpCollisionID id, void* data) {
    if (queried != other) ++*static_cast<long long*>(data);
    return id;
}

void BM_BBTree(benchmark::State& state) {
    std::vector<engine::Rect> boxes = seededBoxes(static_cast<int>(state.range(0)));
    cpSpatialIndex* tree = cpBBTreeNew(bbOf, nullptr);
    for (size_t i = 0; i < boxes.size(); ++i) cpSpatialIndexInsert(tree, &boxes[i], static_cast<cpHashValue>(i));
    long long pairs = 0;
    for (auto _ : state) {
        pairs = 0;
        for (engine::Rect& box : boxes) cpSpatialIndexQuery(tree, &box, bbOf(&box), countPair, &pairs);
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["candidate_pairs"] = static_cast<double>(pairs);
    cpSpatialIndexFree(tree);
}

BENCHMARK(BM_Detector)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BBTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
