// Wall passes of many objects spread over threads as the layer spreads
// them: the same positions with one thread as with several and whatever
// order the candidates were filed in, and objects pushing one another from
// both sides end apart, without the passes waiting on each other for good.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LockObjList.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::Actor;
using zerv::ObjectCollision;

constexpr float SIZE = 16;

// A player whose one wall area stands at its node, as a real player's
// areas follow it when a push moves the object in the middle of a frame.
class FollowingPlayer : public zerv::Player {
public:
    static engine::RefPtr<FollowingPlayer> create() { return engine::RefPtr<FollowingPlayer>(new FollowingPlayer()); }
    const std::vector<zerv::Vertex4>& getWallVertListCache() const override {
        // Read under the player's lock (the object's area query takes it).
        const Vec2 at = getDispPosition();
        _wall.assign(1, collisiontest::quadOf(Rect(at.x, at.y - SIZE, SIZE, SIZE)));
        return _wall;
    }

private:
    FollowingPlayer() { engine::Node::init(); }
    mutable std::vector<zerv::Vertex4> _wall;
};

class ThreadedWallPassTest : public wallstep::ResolveFixture {
protected:
    struct Body {
        engine::RefPtr<Actor> actor;
        Vec2 velocity;  // scene axes, per frame
    };

    // The wall area at a position: scene (x, y) is its top-left corner.
    static Rect areaAt(const Vec2& position) {
        return Rect(position.x, wallstep::SCENE_HEIGHT - position.y - SIZE, SIZE, SIZE);
    }
    Body body(const std::string& members, const Vec2& position, const Vec2& velocity) {
        Body b{actor(members), velocity};
        b.actor->setPlayer(FollowingPlayer::create().get());
        b.actor->setPosition(position);
        return b;
    }

    std::vector<Body> squeezedRows();

    // Frames of: every body moves by its velocity, then the wall passes run
    // spread over the threads (body i on thread i modulo the count), each
    // body taking its correction at the end of its pass. Returns every position of every
    // frame.
    // How the candidates of every pass are filed before the passes: none,
    // in the bodies' order, or the other way round.
    enum class Filing { None, InOrder, Reversed };
    std::vector<Vec2> run(std::vector<Body>& bodies, int threads, int frames, Filing filing) {
        std::vector<Vec2> trace;
        std::vector<Vec2> corrections(bodies.size());
        for (int frame = 0; frame < frames; ++frame) {
            for (Body& b : bodies) {
                const Vec2 from = b.actor->getPosition();
                b.actor->setOldPosition(from);
                b.actor->setPosition(from + b.velocity);
            }
            // Each body's place in the update order, as the layer writes it.
            for (size_t i = 0; i < bodies.size(); ++i) bodies[i].actor->setThreadPassNumber(static_cast<int>(i));
            for (Body& b : bodies) {
                const auto file = [&b](Body& other) {
                    if (other.actor != b.actor) b.actor->getObjectWallCollision()->addObject(other.actor.get());
                };
                if (filing == Filing::InOrder) std::for_each(bodies.begin(), bodies.end(), file);
                if (filing == Filing::Reversed) std::for_each(bodies.rbegin(), bodies.rend(), file);
            }
            const auto work = [&](int thread) {
                for (size_t i = static_cast<size_t>(thread); i < bodies.size(); i += static_cast<size_t>(threads)) {
                    Actor& owner = *bodies[i].actor;
                    zerv::LockObjList lockList;
                    zerv::lockObjListAdd(lockList, &owner);
                    int tileBits = 0;
                    int slopeBits = 0;
                    bool buried = false;
                    Vec2 returned;
                    std::vector<ObjectCollision::HitTileWall> touched, ahead;
                    ObjectCollision::ObjectPointerList left, right, up, down;
                    owner.getObjectWallCollision()->updateWall(lockList, 0, 0, corrections[i].x, corrections[i].y,
                                                               tileBits, touched, ahead, slopeBits, &left, &right,
                                                               &up, &down, buried, returned);
                    // Taken while the pass still holds the object, as the
                    // object's own wall step does: a push by another pass
                    // comes wholly before or wholly after it.
                    const Vec2 at = owner.getPosition();
                    owner.setPosition(Vec2(at.x + corrections[i].x, at.y - corrections[i].y));
                }
            };
            std::vector<std::thread> workers;
            for (int t = 1; t < threads; ++t) workers.emplace_back(work, t);
            work(0);
            for (std::thread& worker : workers) worker.join();
            for (const Body& b : bodies) trace.push_back(b.actor->getPosition());
        }
        return trace;
    }
};

TEST_F(ThreadedWallPassTest, StandingWalkingAndFallingGiveTheSamePositionsOnAnyNumberOfThreads) {
    // A floor along row 9 (top at y 96 engine, 288 scene) and a wall block
    // at column 12.
    std::vector<wallstep::Cell> cells;
    for (int column = 0; column < 16; ++column) cells.push_back({column, 9});
    cells.push_back({12, 8});
    place(cells);
    const auto trace = [&](int threads) {
        std::vector<Body> bodies;
        for (int i = 0; i < 12; ++i) {
            // Apart from one another: standing, walking right into the
            // block, and falling from different heights.
            const float x = 8.0f + 32.0f * static_cast<float>(i);
            const Vec2 velocity = i % 3 == 0 ? Vec2(0, 0) : (i % 3 == 1 ? Vec2(1.5f, 3) : Vec2(0, 4.5f));
            bodies.push_back(body(R"("group": 1, "collideWithTileGroupBit": 255)",
                                  Vec2(x, 200.0f + 7.0f * static_cast<float>(i % 4)), velocity));
        }
        return run(bodies, threads, 90, Filing::None);
    };
    const std::vector<Vec2> one = trace(1);
    // They did land on the floor.
    EXPECT_NEAR(one[one.size() - 1].y + SIZE, 288.0f, 1.0f);
    for (const int threads : {2, 8}) EXPECT_EQ(trace(threads), one) << threads << " threads";
}

// Rows of pusher, box, box, pusher walking into one another, the boxes
// giving way to objects.
std::vector<ThreadedWallPassTest::Body> ThreadedWallPassTest::squeezedRows() {
    std::vector<Body> bodies;
    for (int row = 0; row < 4; ++row) {
        const float y = 40.0f + 40.0f * static_cast<float>(row);
        bodies.push_back(body(R"("group": 0, "collideWithObjectGroupBit": 2)", Vec2(100, y), Vec2(2, 0)));
        bodies.push_back(body(R"("group": 1, "collideWithObjectGroupBit": 3, "pushedbackByObject": true)",
                              Vec2(140, y), Vec2(0, 0)));
        bodies.push_back(body(R"("group": 1, "collideWithObjectGroupBit": 3, "pushedbackByObject": true)",
                              Vec2(160, y), Vec2(0, 0)));
        bodies.push_back(body(R"("group": 0, "collideWithObjectGroupBit": 2)", Vec2(200, y), Vec2(-2, 0)));
    }
    // On the layer, so that a push chain meets the objects in front.
    zerv::SceneLayer::ObjectList onLayer;
    for (const Body& b : bodies) onLayer.emplace_back(b.actor.get());
    layer->setObjectList(onLayer);
    return bodies;
}

TEST_F(ThreadedWallPassTest, ObjectsPushingFromBothSidesAcrossThreadsEndApart) {
    place({});
    // Passes wait for one another only now and then, in ever other orders:
    // the threaded runs are repeated. Every run ends (no two passes wait on
    // each other for good) with no two objects inside each other.
    for (const auto& [threads, repeats] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{8, 15}}) {
        for (int repeat = 0; repeat < repeats; ++repeat) {
            std::vector<Body> bodies = squeezedRows();
            run(bodies, threads, 60, Filing::InOrder);
            layer->setObjectList({});
            for (size_t i = 0; i < bodies.size(); ++i) {
                for (size_t j = i + 1; j < bodies.size(); ++j) {
                    const Rect a = areaAt(bodies[i].actor->getPosition());
                    const Rect b = areaAt(bodies[j].actor->getPosition());
                    const float overlapX = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
                    const float overlapY = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
                    ASSERT_FALSE(overlapX > 0.7f && overlapY > 0.7f)
                        << threads << " threads, run " << repeat << ": " << i << " and " << j;
                }
            }
        }
    }
}

TEST_F(ThreadedWallPassTest, CandidatesFiledInAnyOrderGiveTheSamePositions) {
    // A pusher walks into a box that gives way, above a block that does not
    // and stands a pixel nearer. Meeting the box first it pushes it before
    // the block stops it; meeting the block first it never reaches the box.
    // Workers file the candidates of a pass in whatever order they reach
    // the broad phase: the pass walks them in the update order (pusher, box,
    // block) either way.
    place({});
    std::vector<Vec2> traces[2];
    for (const Filing filing : {Filing::InOrder, Filing::Reversed}) {
        std::vector<Body> bodies;
        bodies.push_back(body(R"("group": 0, "collideWithObjectGroupBit": 2)", Vec2(100, 100), Vec2(4, 0)));
        bodies.push_back(body(R"("group": 1, "collideWithObjectGroupBit": 3, "pushedbackByObject": true)",
                              Vec2(118, 92), Vec2(0, 0)));
        bodies.push_back(body(R"("group": 1, "collideWithObjectGroupBit": 1)", Vec2(117, 108), Vec2(0, 0)));
        zerv::SceneLayer::ObjectList onLayer;
        for (const Body& b : bodies) onLayer.emplace_back(b.actor.get());
        layer->setObjectList(onLayer);
        traces[filing == Filing::Reversed] = run(bodies, 1, 1, filing);
        layer->setObjectList({});
    }
    ASSERT_EQ(traces[0].size(), 3u);
    EXPECT_GT(traces[0][1].x, 118.0f) << "the box was pushed";
    EXPECT_EQ(traces[1], traces[0]);
}

}  // namespace
