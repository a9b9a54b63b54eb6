// The slope side of the wall step: a record landing on a slope, the list of
// slopes being passed through, the slopes a record touches and its height
// above them, and the slope order kept on a copy.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LockObjList.h"
#include "collision/Slope.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::recordOf;
using zerv::ObjectCollision;
using zerv::Slope;
using zerv::WallHitInfo;

constexpr float FLOOR = wallstep::SCENE_HEIGHT - 200;  // a flat slope at scene y 200

class SlopeResolutionTest : public wallstep::ResolveFixture {
protected:
    void SetUp() override {
        ResolveFixture::SetUp();
        hero = actor();
    }
    void TearDown() override {
        hero = nullptr;
        ResolveFixture::TearDown();
    }
    // A two-point slope (scene positions).
    engine::RefPtr<Slope> slope(const Vec2& a, const Vec2& b, bool passableFromUpper = false,
                                bool passableFromLower = false) {
        engine::RefPtr<Slope> made = Slope::create(a, b, passableFromUpper, passableFromLower);
        made->updateWorldSpaceRect();
        return made;
    }
    static std::vector<Slope*> entries(const ObjectCollision::SlopeList& list) {
        std::vector<Slope*> out;
        for (int i = 0; i < list.getCount(); ++i)
            if (Slope* s = list.at(i)) out.push_back(s);
        return out;
    }
    engine::RefPtr<wallstep::Actor> hero;
};

TEST_F(SlopeResolutionTest, AFallingRecordLandsOnASlopeAndStandsOnIt) {
    // Rising from (0, 84) to (512, 184) in layer space.
    auto rising = slope(Vec2(0, 300), Vec2(512, 200));
    const auto line = [](float x) { return 84 + x * 100 / 512; };
    ObjectCollision::SlopeList slopes;
    slopes.add(rising.get());
    // The wall area where the frame began, above the line, falling 10.
    const Rect before(100, 110, 16, 16);
    hero->getObjectCollision()->getWallHitInfoGroup()->addWallHitInfo(collisiontest::quadOf(before));
    hero->getObjectCollision()->getOldWallHitInfoGroup()->addWallHitInfo(collisiontest::quadOf(before));
    hero->setPosition(Vec2(300, 100));
    hero->setOldPosition2(Vec2(300, 100));

    zerv::LockObjList lockList;
    WallHitInfo record = recordOf(Rect(100, 100, 16, 16), hero.get());
    ObjectCollision::TileList tiles;
    int wallBit = 0;
    int slopeBit = 0;
    const Vec2 moved = hero->getObjectWallCollision()->newUpdateWallHitInfo(
        lockList, record, wallBit, nullptr, nullptr, slopeBit, Vec2(0, 10), nullptr, nullptr, tiles, &slopes, true);
    EXPECT_EQ(slopeBit, 8);
    // The fall goes on along the line, down to the left; its lower-right
    // corner stands on the line, lifted by the contact's 0.1.
    EXPECT_LT(moved.x, 0);
    EXPECT_NEAR(100 + moved.y, line(116 + moved.x) + 0.1f, 0.01f);
    EXPECT_EQ(entries(*hero->getSlopeTouchedList()), std::vector<Slope*>{rising.get()});
}

TEST_F(SlopeResolutionTest, ThePassableListFollowsThePassThroughOfEachSlope) {
    auto lower = slope(Vec2(0, 200), Vec2(512, 200), false, true);  // passable from below
    auto gone = slope(Vec2(0, 50), Vec2(512, 50));
    ObjectCollision::SlopeList slopes;
    slopes.add(lower.get());
    ObjectCollision::SlopeList passable;
    passable.add(gone.get());  // not asked any more: dropped
    bool lowerContact = false;
    bool upperContact = false;

    // Rising through the line from below: passes and is remembered.
    WallHitInfo record = recordOf(Rect(100, FLOOR - 4, 16, 16), hero.get());
    Vec2 move(0, 10);
    EXPECT_FALSE(ObjectCollision::pushRectOutOfSlopes(record, Rect(100, FLOOR - 14, 16, 16), lowerContact,
                                                      upperContact, &slopes, &passable, move, false, 0));
    EXPECT_EQ(entries(passable), std::vector<Slope*>{lower.get()});
    // Well above it and away: no longer passing.
    record = recordOf(Rect(100, FLOOR + 100, 16, 16), hero.get());
    move = Vec2(0, 10);
    ObjectCollision::pushRectOutOfSlopes(record, Rect(100, FLOOR + 90, 16, 16), lowerContact, upperContact,
                                         &slopes, &passable, move, false, 0);
    EXPECT_TRUE(entries(passable).empty());
    // The caller's list keeps its order.
    EXPECT_EQ(entries(slopes), std::vector<Slope*>{lower.get()});
}

TEST_F(SlopeResolutionTest, TouchedSlopesAndHeightAboveThem) {
    // Rising from (100, 84) to (300, 184) in layer space.
    auto rising = slope(Vec2(100, 300), Vec2(300, 200));
    auto passable = slope(Vec2(100, 300), Vec2(300, 200), true, false);
    ObjectCollision::SlopeList slopes;
    slopes.add(rising.get());

    ObjectCollision::SlopeList touched;
    ObjectCollision::collectTouchedSlopes(recordOf(Rect(190, 140, 16, 16)), &slopes, &touched);
    EXPECT_TRUE(entries(touched).empty());  // 3 above the line at its left edge
    ObjectCollision::collectTouchedSlopes(recordOf(Rect(190, 130, 16, 16)), &slopes, &touched);
    ObjectCollision::collectTouchedSlopes(recordOf(Rect(190, 130, 16, 16)), &slopes, &touched);
    EXPECT_EQ(entries(touched), std::vector<Slope*>{rising.get()});

    // Measured at the right edge, where the line is highest under it.
    float distance = 0;
    EXPECT_TRUE(ObjectCollision::getSlopeDistToUpper(&slopes, Rect(190, 200, 16, 16), distance));
    EXPECT_NEAR(distance, 200 - 137, 1e-3);
    ObjectCollision::SlopeList fromAbove;
    fromAbove.add(passable.get());
    distance = 0;
    EXPECT_FALSE(ObjectCollision::getSlopeDistToUpper(&fromAbove, Rect(190, 200, 16, 16), distance));
}

}  // namespace
