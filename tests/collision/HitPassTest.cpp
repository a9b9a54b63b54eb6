// The hit pass: attack areas against the hit areas of the candidates, the
// reports both objects get, damage, and the hand-over of touched portals.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "CollisionTestSupport.h"
#include "app/GameManager.h"
#include "collision/ObjectCollision.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "object/ObjectDamageInvincible.h"
#include "object/ObjectVisible.h"

namespace {

using collisiontest::quadOf;
using engine::Rect;
using engine::Vec2;
using zerv::ObjectCollision;
using zerv::ObjectWallIntersect;

// An after-damage invincibility a test sets.
class SetInvincible : public zerv::ObjectDamageInvincible {
public:
    explicit SetInvincible(zerv::Object* object) : ObjectDamageInvincible(object) {}
    // Starting only counts the call and gives the preset answer; it doesn't switch invincible on.
    // A second attack quad in the same pass therefore still finds the target vulnerable, which the
    // row with two attack quads relies on.
    bool start(bool forced) override {
        EXPECT_FALSE(forced);
        ++starts;
        return accepts;
    }
    bool isInvincible() const override { return invincible; }
    bool invincible = false;
    bool accepts = true;
    int starts = 0;
};

// An object of a group with area quads, its own collision record, an
// invincibility the test sets, and the attackers of its damage calls.
class HitObject : public zerv::Object {
public:
    // members is raw JSON placed after the group, without a leading comma. For example,
    // "unattackableToParent": true ends up as one more member of the definition, while an empty
    // string closes the object right after the group.
    HitObject(int group, const std::string& members = "") {
        engine::Node::init();
        rapidjson::Document doc;
        doc.Parse((R"({"id": 1, "name": "o", "folder": false, "group": )" + std::to_string(group) +
                   (members.empty() ? "" : ", " + members) + "}")
                      .c_str());
        auto definition = zerv::data::ObjectData::create(doc);
        setObjectData(definition.get());
        setPlayObjectData(zerv::data::PlayObjectData::create(definition.get()).get());
        setObjectCollision(ObjectCollision::create(this).get());
        player = collisiontest::AreaPlayer::create();
        setPlayer(player.get());
        auto visible = zerv::ObjectVisible::create(true, this);
        // Kept in a field as well as handed to the visible, so that a test can still set the flags
        // and read the start count after construction.
        invincible = engine::makeRef<SetInvincible>(this);
        visible->setObjectDamageInvincible(invincible.get());
        setObjectVisible(visible.get());
    }
    // Each call adds an entry, so one comparison of the vector checks both how often the object
    // was damaged and by whom.
    void damaged(zerv::Object* attacker) override { attackers.push_back(attacker); }

    // The reports hold both objects: dropped as the layer does each frame.
    void clearReports() {
        getCollisionAttackHitList().clear();
        getCollisionHitAttackList().clear();
        getAttackObjectList().clear();
    }
    // Bit n of the mask stands for group n: 1 lets the object hit group 0, 1 << 8 group 8, and
    // INT32_MIN, which has just the top bit set, group 31.
    void hits(int groupBits) { getPlayObjectData()->setHitObjectGroupBit(groupBits); }
    // Puts the target on the candidate list by hand, in place of a broad phase, so that a test can
    // run update() on its own.
    void candidate(zerv::Object* target) { getObjectCollision()->getHitObjectList().push_back(target); }

    engine::RefPtr<collisiontest::AreaPlayer> player;
    engine::RefPtr<SetInvincible> invincible;
    std::vector<zerv::Object*> attackers;
};

// The area kinds under which the areas are stored in the player.
constexpr int WALL = 0, HIT = 1, ATTACK = 2;

// A missing contact gives -1 instead of an access past the end, so a test that expects a side
// fails with a readable value.
int bitsOf(const zerv::Object::ContactList& list, size_t i) {
    return i < list.size() ? ObjectWallIntersect::getWallBit(&list[i]->getIntersectList()) : -1;
}

// Each row sends one fresh attacker and target through a single update() and compares what both of
// them hold afterwards.
TEST(HitPassTest, AttacksAgainstCandidates) {
    struct Case {
        const char* name;
        int targetGroup;
        int hitBits;
        std::vector<Rect> attacks;
        Rect hit;
        // The rows are filled by position, so all four flags must be written out, defaults
        // included, or the numbers after them would land in the wrong members.
        bool invincible = false, accepts = true, unattackableChild = false, lateRemove = false;
        // damage counts the damaged() calls and also the reports on either side. attackObjects is
        // counted apart, because an invincible target gets no damage but is still put on the
        // attacker's list.
        int damage, attackObjects;
        // The attacker's hit flag. It doesn't follow the damage: when the invincibility refuses to
        // start, there is no damage and no report, yet the flag is set.
        bool touched;
    };
    const Rect box(0, 0, 10, 10);
    // With box at 0 to 10, the usual hit area at x 5 to 15 overlaps it by 5. A hit area starting
    // at x 10 shares only an edge and still counts, while one starting at y 10 doesn't. The last
    // rows guard against shift counts that wrap at 32: -1 would turn into 31, 40 into 8 and 32
    // into 0, and the target would be hit through another group's bit.
    const Case cases[] = {
        {"hit", 0, 1, {box}, {5, 0, 10, 10}, false, true, false, false, 1, 1, true},
        {"group bit missing", 1, 1, {box}, {5, 0, 10, 10}, false, true, false, false, 0, 0, false},
        {"child never hits its parent", 0, 1, {box}, {5, 0, 10, 10}, false, true, true, false, 0, 0, false},
        {"invincible target is still listed", 0, 1, {box}, {5, 0, 10, 10}, true, true, false, false, 0, 1, false},
        {"invincibility refuses the start", 0, 1, {box}, {5, 0, 10, 10}, false, false, false, false, 0, 1, true},
        {"two attack quads damage twice", 0, 1, {box, {2, 2, 6, 6}}, {5, 0, 10, 10}, false, true, false, false, 2,
         2, true},
        {"attack edge on a hit edge beside it", 0, 1, {box}, {10, 0, 10, 10}, false, true, false, false, 1, 1, true},
        {"attack edge on a hit edge above it", 0, 1, {box}, {0, 10, 10, 10}, false, true, false, false, 0, 0,
         false},
        {"attacker about to be removed", 0, 1, {box}, {5, 0, 10, 10}, false, true, false, true, 0, 0, false},
        {"no attack area", 0, 1, {}, {5, 0, 10, 10}, false, true, false, false, 0, 0, false},
        {"group 31 is the last bit", 31, INT32_MIN, {box}, {5, 0, 10, 10}, false, true, false, false, 1, 1, true},
        // Groups no mask can name are hit by no one, not as an alias.
        {"group -1 is not group 31", -1, INT32_MIN, {box}, {5, 0, 10, 10}, false, true, false, false, 0, 0, false},
        {"group -1 by every bit", -1, -1, {box}, {5, 0, 10, 10}, false, true, false, false, 0, 0, false},
        {"group 40 is not group 8", 40, 1 << 8, {box}, {5, 0, 10, 10}, false, true, false, false, 0, 0, false},
        {"group 32 is not group 0", 32, 1, {box}, {5, 0, 10, 10}, false, true, false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto attackerRef = engine::makeRef<HitObject>(0, c.unattackableChild ? R"("unattackableToParent": true)" : "");
        auto targetRef = engine::makeRef<HitObject>(c.targetGroup);
        HitObject& attacker = *attackerRef;
        HitObject& target = *targetRef;
        attacker.hits(c.hitBits);
        std::vector<zerv::Vertex4> attacks;
        for (const Rect& r : c.attacks) attacks.push_back(quadOf(r));
        attacker.player->setAreas(ATTACK, attacks);
        target.player->setArea(HIT, c.hit);
        target.invincible->invincible = c.invincible;
        target.invincible->accepts = c.accepts;
        // The attacker is the child here: the flag in its definition matters only towards the
        // object set as its parent.
        if (c.unattackableChild) attacker.setOwnParentObject(&target);
        attacker.setLateRemove(c.lateRemove);
        attacker.candidate(&target);

        // Only the attacker's record is updated. The target's reports and damage must come out of
        // this one call.
        attacker.getObjectCollision()->update();

        const int reported = c.damage;
        // A vector of damage copies of the attacker's address, so zero expects an empty list and
        // two expects the same attacker twice.
        EXPECT_EQ(target.attackers, std::vector<zerv::Object*>(static_cast<size_t>(c.damage), &attacker));
        EXPECT_EQ(attacker.getAttackObjectList().size(), static_cast<size_t>(c.attackObjects));
        // The sizes are asserted, not just expected, because the loop below indexes both lists up
        // to reported.
        ASSERT_EQ(attacker.getCollisionAttackHitList().size(), static_cast<size_t>(reported));
        ASSERT_EQ(target.getCollisionHitAttackList().size(), static_cast<size_t>(reported));
        for (int i = 0; i < reported; ++i) {
            EXPECT_EQ(attacker.getCollisionAttackHitList()[static_cast<size_t>(i)]->getObject(), &target);
            EXPECT_EQ(target.getCollisionHitAttackList()[static_cast<size_t>(i)]->getObject(), &attacker);
        }
        EXPECT_EQ(attacker.getHitThisFrame(), c.touched);
        // The flag belongs to the attacking side; being hit doesn't set it on the target.
        EXPECT_FALSE(target.getHitThisFrame());
        // The parent link and the mutual reports are undone while both references are still held.
        // At the end of the round targetRef is let go before attackerRef.
        attacker.setOwnParentObject(nullptr);
        attacker.clearReports();
        target.clearReports();
    }
}

TEST(HitPassTest, BothSidesReportTheirTouchedSides) {
    auto attackerRef = engine::makeRef<HitObject>(0);
    auto targetRef = engine::makeRef<HitObject>(0);
    HitObject& attacker = *attackerRef;
    HitObject& target = *targetRef;
    attacker.hits(1);
    // The attack covers x 0 to 10 and the hit area x 5 to 15, so the attacker's right edge at 10
    // lies inside the target and the target's left edge at 5 inside the attacker.
    attacker.player->setArea(ATTACK, Rect(0, 0, 10, 10));
    target.player->setArea(HIT, Rect(5, 0, 10, 10));
    attacker.candidate(&target);
    attacker.getObjectCollision()->update();
    // The attack came in from the left: the attacker touched with its
    // right side, the target was touched on its left side.
    EXPECT_EQ(bitsOf(attacker.getCollisionAttackHitList(), 0), 4);
    EXPECT_EQ(bitsOf(target.getCollisionHitAttackList(), 0), 2);
    // One attack quad on one hit quad asks the invincibility to start exactly once.
    EXPECT_EQ(target.invincible->starts, 1);
    attacker.clearReports();
    target.clearReports();
}

// A portal is taken only by an object of group 0 that has a wall area and isn't warped, while no
// portal move is under way. Each of the next three rows breaks one condition; the last two follow
// the end of a warp.
TEST(HitPassTest, PortalsGoToThePlayerGroupWithAWallArea) {
    struct Case {
        const char* name;
        int group;
        bool wallArea, warped, withPortal, portalMoving;
        bool taken, stillWarped;
    };
    const Case cases[] = {
        {"player group", 0, true, false, true, false, true, false},
        {"other group", 1, true, false, true, false, false, false},
        {"no wall area", 0, false, false, true, false, false, false},
        {"during a portal move", 0, true, false, true, true, false, false},
        {"warped and out of every portal", 0, true, true, false, false, false, false},
        {"warped and still in a portal", 0, true, true, true, false, false, true},
    };
    auto portal = collisiontest::TestPortal::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is shared by all rows, so the flag is written in every round and not only
        // where it is true.
        GameManager::getInstance()->setIsPortalMoving(c.portalMoving);
        auto objectRef = engine::makeRef<HitObject>(c.group);
        HitObject& object = *objectRef;
        if (c.wallArea) object.player->setArea(WALL, Rect(0, 0, 10, 10));
        object.setIsPortalWarped(c.warped);
        // 7 is just an id that differs from -1, the value expected once the warp is over.
        object.setWarpedTransitionPortalId(c.warped ? 7 : -1);
        if (c.withPortal) object.getObjectCollision()->getPortalList().push_back(portal.get());

        object.getObjectCollision()->update();

        EXPECT_EQ(object.getCollisionPortalHitList().size(), c.taken ? 1u : 0u);
        EXPECT_EQ(object.getHitThisFrame(), c.taken);
        // The list is emptied whether or not the portal was taken, so a portal must be added again
        // before each update() that should see it.
        EXPECT_TRUE(object.getObjectCollision()->getPortalList().empty());
        // The warp ends in the first update() without a portal on the list, and the stored id goes
        // back to -1 with it. While a portal is still listed, both stay and the portal isn't taken
        // again.
        EXPECT_EQ(object.getIsPortalWarped(), c.stillWarped);
        EXPECT_EQ(object.getWarpedTransitionPortalId(), c.stillWarped ? 7 : -1);
    }
    // The rows changed state in a shared instance, which shouldn't reach the tests that follow.
    GameManager::purge();
}

TEST(ObjectCollisionTest, ResetKeepsOnlyThePortals) {
    auto objectRef = engine::makeRef<HitObject>(0);
    auto otherRef = engine::makeRef<HitObject>(0);
    HitObject& object = *objectRef;
    HitObject& other = *otherRef;
    auto portal = collisiontest::TestPortal::create();
    ObjectCollision* collision = object.getObjectCollision();
    // Every list and value checked below is filled first, since a reset that skipped one would go
    // unnoticed if it were still empty.
    collision->getWallHitInfoGroup()->addWallHitInfo(quadOf(Rect(0, 0, 4, 4)));
    collision->getLeftWallObjectList()->add(&other);
    collision->addObject(&other);
    collision->getHitObjectList().push_back(&other);
    collision->getWallObjectList().push_back(&other);
    collision->getPortalList().push_back(portal.get());
    collision->setReturnedPos(Vec2(1, 2));
    collision->setBuriedInWallFlag(true);
    collision->reset();
    EXPECT_EQ(collision->getWallHitInfoGroup()->getWallHitInfoListCount(), 0);
    EXPECT_TRUE(collision->getLeftWallObjectList()->empty());
    EXPECT_TRUE(collision->getObjectList().empty() && collision->getHitObjectList().empty() &&
                collision->getWallObjectList().empty());
    // The portals survive reset(); it is update() that empties their list, as the portal test
    // above shows.
    EXPECT_EQ(collision->getPortalList().size(), 1u);
    EXPECT_EQ(collision->getReturnedPos(), Vec2::ZERO);
    EXPECT_FALSE(collision->getBuriedInWallFlag());
}

TEST(ObjectCollisionTest, SlopeCheckRectGrowsUpToTheRecordsMoved) {
    auto check = ObjectCollision::SlopeCheckRect::create();
    Rect rect(0, 0, 10, 10);
    // The rectangle is passed in and changed in place. Without records the move of (1, 2) alone
    // neither shifts nor enlarges it.
    check->updateSlopeCheckRect(rect, {}, Vec2(1, 2));
    EXPECT_EQ(rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(check->getRect(), rect);
    EXPECT_TRUE(check->getPointList().empty());

    zerv::WallHitInfo low, high;
    low.boundMin = Vec2(2, 3);
    low.boundMax = Vec2(6, 5);
    high.boundMin = Vec2(4, 8);
    high.boundMax = Vec2(8, 15);
    check->updateSlopeCheckRect(rect, {low, high}, Vec2(1, 2));
    // The highest top edge moved by the step decides: 15 + 2 = 17, while the lower record reaches
    // only 5 + 2 = 7. The width stays 10 although the move has an x part.
    EXPECT_EQ(rect, Rect(0, 0, 10, 17));
    EXPECT_EQ(check->getRect(), rect);
    // One point per record, in the order given: its lower corner plus the move, so (2, 3) becomes
    // (3, 5) and (4, 8) becomes (5, 10).
    EXPECT_EQ(check->getPointList(), (std::vector<Vec2>{{3, 5}, {5, 10}}));
}

}  // namespace
