// Area quads in layer space: wall quads stay axis-aligned and only scale,
// hit and attack quads follow every turn, connection points are points;
// widening by side bits; kind selectors; the per-kind caches and their
// reading from worker threads.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PlayerTestSupport.h"
#include "animation/Player.h"
#include "data/Vertex4.h"

namespace playertest {
namespace {

using zerv::Player;
using zerv::Vertex4;

// Compares the area quads a player gives in layer space with corners worked out by hand. The
// fixture puts one player at (100, 200) and starts a motion on it; the tests then turn, scale,
// move or update it and ask for its quads. They ask either directly, by timeline id or kind, or
// through cachedQuads, which rebuilds a stale cache before copying it out. The last test sends two
// threads down that same path and expects the main thread's quads from both.
void expectQuad(const Vertex4& got, const Vertex4& want, const std::string& label) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << label << " corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << label << " corner " << i;
    }
}

// The quads of one kind the way the object asks for them: under the lock,
// rebuilt when stale.
std::vector<Vertex4> cachedQuads(Player& player, int kind) {
    std::vector<Vertex4> quads;
    // One lock spans the check, the clear, the rebuild and the copy. If it were released in
    // between, another thread could empty the cache after this one had filled it.
    player.lock();
    if (player.isUpdateTimelineVertListCache(kind)) {
        // Emptied first because updateTimelineVertListCache can add to what a cache holds: in the
        // cache test below, a second call brings the attack cache to two quads.
        player.VertListCacheClear(kind);
        player.updateTimelineVertListCache(kind);
    }
    player.getTimelineVertListCache(kind, quads);
    player.unlock();
    return quads;
}

class PlayerAreaTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        player = makePlayer();
        player->play(STAND, 1, false, false);
        player->setPosition(100, 200, false);
    }

    engine::RefPtr<Player> player;
};

TEST_F(PlayerAreaTest, WallQuadsOnlyScaleWhileHitQuadsTurn) {
    // The 32 x 32 areas hang below and right of the player at (100, 200).
    constexpr float d = 22.627417f;  // 32 / sqrt(2)
    struct Case {
        float rotation;
        float scale;
        Vertex4 wall;  // lower-left, lower-right, upper-right, upper-left
        Vertex4 hit;   // the area's top-left, top-right, bottom-right, bottom-left
    };
    // At 45 degrees the area's centre, 16 right and 16 down, swings to 22.63 straight below the
    // player, at (100, 177.37). The wall keeps upright sides 16 from that centre, so x runs from
    // 84 to 116. The hit quad keeps its first corner on the player and turns its edges clockwise,
    // each 32 long edge giving d in x and d in y.
    const Case cases[] = {
        {0, 1, {{100, 168}, {132, 168}, {132, 200}, {100, 200}}, {{100, 200}, {132, 200}, {132, 168}, {100, 168}}},
        {45, 1, {{84, 161.372583f}, {116, 161.372583f}, {116, 193.372583f}, {84, 193.372583f}},
         {{100, 200}, {100 + d, 200 - d}, {100, 200 - 2 * d}, {100 - d, 200 - d}}},
        {45, 2, {{68, 122.745166f}, {132, 122.745166f}, {132, 186.745166f}, {68, 186.745166f}},
         {{100, 200}, {100 + 2 * d, 200 - 2 * d}, {100, 200 - 4 * d}, {100 - 2 * d, 200 - 2 * d}}},
    };
    // One player goes through all cases, so the hit quads match only if a new turn or scale makes
    // their cache stale.
    for (const Case& c : cases) {
        player->setRotation(c.rotation);
        player->setScale(c.scale, c.scale);
        const std::string label = std::to_string(c.rotation) + " x" + std::to_string(c.scale);
        const std::vector<Vertex4> walls = cachedQuads(*player, 0);
        const std::vector<Vertex4> hits = cachedQuads(*player, 1);
        // The two size checks end the test on a mismatch, before element 0 of an empty list could
        // be read.
        ASSERT_EQ(walls.size(), 1u) << label;
        ASSERT_EQ(hits.size(), 1u) << label << ": the empty hit area gives no quad";
        expectQuad(walls[0], c.wall, label + " wall");
        expectQuad(hits[0], c.hit, label + " hit");
    }
}

TEST_F(PlayerAreaTest, ConnectionPointsWideningAndSelectors) {
    Vertex4 point;
    // A connection point fills all four corners with the same position. Local y runs downwards, so
    // (16, 16) lands at 100 + 16 and 200 - 16.
    ASSERT_TRUE(player->convertToLayerSpaceTimelineVertex4(CONNECT, point, 0, 0));
    expectQuad(point, {{116, 184}, {116, 184}, {116, 184}, {116, 184}}, "connect");
    EXPECT_EQ(player->convertToLayerSpacePosition({16, 16}, false), engine::Vec2(116, 184));

    // An empty hit area answers true but leaves the quad as it was; a
    // timeline without keyframes answers false.
    Vertex4 untouched({1, 1}, {2, 2}, {3, 3}, {4, 4});
    EXPECT_TRUE(player->convertToLayerSpaceTimelineVertex4(EMPTY_HIT, untouched, 0, 0));
    EXPECT_EQ(untouched, Vertex4({1, 1}, {2, 2}, {3, 3}, {4, 4}));
    EXPECT_FALSE(player->convertToLayerSpaceTimelineVertex4(NO_AREAS, untouched, 0, 0));
    EXPECT_FALSE(player->convertToLayerSpaceTimelineVertex4(99, untouched, 0, 0));

    // Left and right bits widen x only, on both kinds of corner order.
    for (const int id : {WALL, HIT}) {
        Vertex4 plain;
        Vertex4 wide;
        ASSERT_TRUE(player->convertToLayerSpaceTimelineVertex4(id, plain, 0, 0));
        ASSERT_TRUE(player->convertToLayerSpaceTimelineVertex4(id, wide, Player::Left | Player::Right, 3));
        // Comparing the enclosing rectangles leaves the corner order out of it. With 3 on both
        // sides, x goes from 100 to 97 and the width from 32 to 38.
        const engine::Rect a = plain.getRect();
        const engine::Rect b = wide.getRect();
        EXPECT_EQ(b, engine::Rect(a.origin.x - 3, a.origin.y, a.size.width + 6, a.size.height)) << id;
    }
    Vertex4 up;
    ASSERT_TRUE(player->convertToLayerSpaceTimelineVertex4(HIT, up, Player::Up | Player::Down, 2));
    // Up and down by 2 move the lower edge from 168 to 166 and make the height 32 + 4; x and width
    // stay.
    EXPECT_EQ(up.getRect(), engine::Rect(100, 166, 32, 36));

    struct Selector {
        int kind;
        size_t quads;
    };
    for (const Selector s : {Selector{5, 3}, Selector{4, 4}, Selector{3, 1}, Selector{2, 1}, Selector{7, 0}}) {
        // A new list for each kind, so the size is that kind's own count. Kind 7 selects nothing
        // and leaves the list empty.
        std::vector<Vertex4> quads;
        player->convertToLayerSpaceTimelineVertex4List(s.kind, quads, 0, 0);
        EXPECT_EQ(quads.size(), s.quads) << s.kind;
    }
    EXPECT_EQ(player->getTimelineCountMax(2), 1) << "the attack timeline without keyframes is left out";
    EXPECT_TRUE(player->getTimelineBackside(HIT));
    EXPECT_FALSE(player->getTimelineBackside(WALL));
    EXPECT_FALSE(player->getTimelineValid(NO_AREAS));
    EXPECT_TRUE(player->getTimelineValid(WALL));
    EXPECT_FALSE(player->getTimelineBackside(-1));
}

TEST_F(PlayerAreaTest, CachesAreServedUntilThePlayerMovesOrIsUpdated) {
    const std::vector<Vertex4> first = cachedQuads(*player, 1);
    EXPECT_FALSE(player->isUpdateTimelineVertListCache(1));
    EXPECT_TRUE(player->isUpdateTimelineVertListCache(2)) << "each kind keeps its own cache";
    EXPECT_TRUE(player->isUpdateTimelineVertListCache(0)) << "walls are rebuilt on every query";
    EXPECT_EQ(player->getHitVertRectCache(), engine::Rect(100, 168, 32, 32));

    player->setPosition(110, 200, false);
    EXPECT_TRUE(player->isUpdateTimelineVertListCache(1));
    // Corner 0 of a hit quad is the area's top-left, which sits on the player. Reading it also
    // refreshes the cache, so the stale answer after the update below comes from the update and
    // not from this move.
    EXPECT_EQ(cachedQuads(*player, 1)[0][0], engine::Vec2(110, 200));
    player->update(1.0f / 60.0f);
    EXPECT_TRUE(player->isUpdateTimelineVertListCache(1));

    // Into the attack cache, which is not emptied first.
    player->lock();
    player->VertListCacheClear(2);
    player->updateTimelineVertListCache(2);
    // The second argument sends the hit quads into the attack cache, next to the attack quad
    // already there: 1 + 1 = 2.
    player->updateTimelineVertListCache(1, true);
    player->unlock();
    EXPECT_EQ(player->getAttackVertListCache().size(), 2u);
    EXPECT_EQ(player->getAttackVertRectCache(), engine::Rect(110, 168, 32, 32)) << "the hit area holds the attack area";
    player->VertListCacheClear(5);
    EXPECT_TRUE(player->getConnectVertListCache().empty());
}

TEST_F(PlayerAreaTest, WorkersReadTheQuadsTheMainThreadSees) {
    player->setRotation(30);
    player->setScale(1.5f, 1.5f);
    player->update(1.0f / 60.0f);
    const std::vector<Vertex4> walls = cachedQuads(*player, 0);
    const std::vector<Vertex4> hits = cachedQuads(*player, 1);
    player->update(1.0f / 60.0f);  // stale again: the workers rebuild

    // Each worker writes to its own pair of vectors, which are read only after the joins and so
    // need no lock. Every pass replaces the last, so the comparison sees the quads of pass 200.
    auto work = [this](std::vector<Vertex4>* seenWalls, std::vector<Vertex4>* seenHits) {
        for (int i = 0; i < 200; ++i) {
            *seenWalls = cachedQuads(*player, 0);
            *seenHits = cachedQuads(*player, 1);
        }
    };
    std::vector<Vertex4> walls1, hits1, walls2, hits2;
    std::thread a(work, &walls1, &hits1);
    std::thread b(work, &walls2, &hits2);
    a.join();
    b.join();
    EXPECT_EQ(walls1, walls);
    EXPECT_EQ(walls2, walls);
    EXPECT_EQ(hits1, hits);
    EXPECT_EQ(hits2, hits);
}

}  // namespace
}  // namespace playertest
