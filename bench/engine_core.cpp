// Costs of the engine core per frame: transforms of a large tree, the
// scheduler with many callbacks, and many running actions.
#include <benchmark/benchmark.h>

#include "engine/core/Director.h"
#include "engine/core/MoveBy.h"
#include "engine/core/Node.h"
#include "engine/core/RepeatForever.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sequence.h"

using namespace engine;

namespace {

// Builds a flat tree: every child hangs directly from the root, in rows of 100 spaced 10 apart.
// Child 250 lands at (500, 20) with z-order 5.
RefPtr<Node> makeTree(int count) {
    auto root = Node::create();
    for (int i = 0; i < count; ++i) {
        auto child = Node::create();
        child->setContentSize(Size(32, 32));
        child->setAnchorPoint(Vec2(0.5f, 0.5f));
        child->setPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 10.0f);
        // Z-orders cycle through 0 to 6, so the order of adding is not the z-order.
        child->setLocalZOrder(i % 7);
        root->addChild(child);
    }
    return root;
}

void BM_VisitMovingTree(benchmark::State& state) {
    Director::purge();
    auto root = makeTree(static_cast<int>(state.range(0)));
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        // A new angle for every child before each visit, so no frame can reuse the children's
        // transforms of the frame before.
        for (const auto& child : root->getChildren()) child->setRotation(angle);
        root->visit(nullptr, Mat4(), 0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisitMovingTree)->Arg(1000)->Arg(10000);

void BM_SchedulerFrame(benchmark::State& state) {
    Director::purge();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Only the elements' addresses matter, as target identities; the vector must not be resized
    // while callbacks are scheduled.
    std::vector<int> targets(static_cast<size_t>(state.range(0)));
    int sink = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        scheduler->schedulePerFrame([&sink](float) { ++sink; }, &targets[i], static_cast<int>(i % 5), false);
        // A second, keyed callback on the same target: an argument of 1000 means 2000 callbacks
        // registered.
        scheduler->schedule([&sink](float) { ++sink; }, &targets[i], 0.0f, false, "tick");
    }
    for (auto _ : state) scheduler->update(1.0f / 60.0f);
    benchmark::DoNotOptimize(sink);
    // The callbacks refer to locals of this function, while the scheduler belongs to the director,
    // so they must be gone before returning.
    for (auto& t : targets) scheduler->unscheduleAllForTarget(&t);
}
BENCHMARK(BM_SchedulerFrame)->Arg(100)->Arg(1000);

void BM_RunningActions(benchmark::State& state) {
    Director::purge();
    Director* director = Director::getInstance();
    auto scene = Scene::create();
    director->runWithScene(scene.get());
    director->mainLoop();
    for (int i = 0; i < state.range(0); ++i) {
        auto node = Node::create();
        scene->addChild(node);
        // Ten units right, then ten back, each in half a second: the offsets cancel, so nodes stay
        // near their start however many iterations run.
        node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                               MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)
                                                  .get())
                            .get());
    }
    for (auto _ : state) director->mainLoop();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Director::purge();
}
BENCHMARK(BM_RunningActions)->Arg(1000);

}  // namespace
