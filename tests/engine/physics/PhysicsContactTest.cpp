/*
 * Checks which pairs of shapes collide, which contact callbacks they raise, and what those
 * callbacks may do to the physics world. Most tests build either two overlapping discs or a ball
 * above an edge floor, register a listener, step the world, and read the result from positions and
 * callback counts. A pair first has to pass the group and mask filter and any joint that turns
 * collision off; then the begin answer decides for the whole touch and the pre-solve answer for a
 * single step. Contact-test masks only control whether listeners hear of a pair, not whether it
 * collides.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsShapeCircle.h"

using namespace engine;

namespace {

// Counts the callbacks of a listener and answers begin as told.
struct ContactCounter {
    RefPtr<EventListenerPhysicsContact> listener = EventListenerPhysicsContact::create();
    int begin = 0, preSolve = 0, postSolve = 0, separate = 0;
    // Both answers are read when the callback runs, so a test can set them after construction.
    // True lets the collision go ahead.
    bool beginAnswer = true;
    bool preSolveAnswer = true;

    // The callbacks capture this, so a counter must not be copied or moved: its listener would go
    // on counting in the old object.
    ContactCounter() {
        listener->onContactBegin = [this](PhysicsContact& contact) {
            EXPECT_EQ(contact.getEventCode(), PhysicsContact::EventCode::BEGIN);
            ++begin;
            return beginAnswer;
        };
        listener->onContactPreSolve = [this](PhysicsContact&, PhysicsContactPreSolve&) {
            ++preSolve;
            return preSolveAnswer;
        };
        listener->onContactPostSolve = [this](PhysicsContact&, const PhysicsContactPostSolve&) {
            ++postSolve;
        };
        listener->onContactSeparate = [this](PhysicsContact& contact) {
            EXPECT_EQ(contact.getEventCode(), PhysicsContact::EventCode::SEPARATE);
            ++separate;
        };
    }
};

// One body's filter settings. A shared nonzero group decides alone, by its sign; otherwise each
// side's category must share a bit with the other side's collision mask.
struct FilterSide {
    int group;
    int category;
    int collision;
    // Compared with the other side's category, like the collision mask, but it affects the
    // callbacks only.
    int contactTest;
};

// One row of the filter table. The two results are separate because a pair can collide silently;
// no row expects events without a collision.
struct FilterCase {
    const char* name;
    FilterSide a;
    FilterSide b;
    bool collide;
    bool events;
};

// All bits set, so as a mask it meets every nonzero category.
constexpr int kAll = -1;

// In "masks meet one way only", b's category 2 meets a's mask 2, but a's category 1 & b's mask 2
// is 0, and one miss is enough to refuse. In "contact-test mask must meet both ways" the collision
// masks of 3 meet both categories, yet b's contact test 2 & a's category 1 is 0, so the pair
// collides without callbacks.
const FilterCase kFilterCases[] = {
    {"masks meet", {0, 1, 1, kAll}, {0, 1, 1, kAll}, true, true},
    {"masks meet one way only", {0, 1, 2, kAll}, {0, 2, 2, kAll}, false, false},
    {"same positive group overrides the masks", {3, 1, 0, kAll}, {3, 2, 0, kAll}, true, true},
    {"same negative group never collides", {-2, kAll, kAll, kAll}, {-2, kAll, kAll, kAll}, false, false},
    {"different negative groups use the masks", {-1, 1, 1, kAll}, {-2, 1, 1, kAll}, true, true},
    {"different positive groups use the masks", {1, 1, 2, kAll}, {2, 1, 2, kAll}, false, false},
    {"group zero against a group uses the masks", {0, 4, 4, kAll}, {5, 4, 4, kAll}, true, true},
    {"contact-test mask silences the callbacks", {0, 1, 1, 0}, {0, 1, 1, kAll}, true, false},
    {"contact-test mask must meet both ways", {0, 1, 3, kAll}, {0, 2, 3, 2}, true, false},
    {"contact test met both ways", {0, 1, 3, 2}, {0, 2, 3, 1}, true, true},
};

class PhysicsFilterTable : public PhysicsTest, public ::testing::WithParamInterface<FilterCase> {};

// Writes all four values, so no default of the body can influence a row. It runs after the body
// has been added but before the first step.
void applySide(PhysicsBody* body, const FilterSide& side) {
    body->setGroup(side.group);
    body->setCategoryBitmask(side.category);
    body->setCollisionBitmask(side.collision);
    body->setContactTestBitmask(side.contactTest);
}

}  // namespace

// Two overlapping discs: when they collide they are pushed apart.
TEST_P(PhysicsFilterTable, DecidesCollisionAndCallbacks) {
    const FilterCase& c = GetParam();
    ContactCounter counter;
    world->addContactListener(counter.listener.get());
    Node* a = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(0.0f, 0.0f));
    // The radii add up to 20 and the centres are 15 apart, so the discs start with an overlap of
    // 5.
    Node* b = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(15.0f, 0.0f));
    applySide(a->getPhysicsBody(), c.a);
    applySide(b->getPhysicsBody(), c.b);

    // The static check must agree with what the simulation does below.
    EXPECT_EQ(PhysicsShape::canCollide(*a->getPhysicsBody()->getFirstShape(),
                                       *b->getPhysicsBody()->getFirstShape()),
              c.collide);
    steps(30);
    const float distance = a->getPosition().distance(b->getPosition());
    if (c.collide) {
        // Discs that just touch are 20 apart; the solver tolerates a little overlap, hence the
        // slightly lower bound.
        EXPECT_GT(distance, 19.5f);
    } else {
        EXPECT_FLOAT_EQ(distance, 15.0f);
    }
    // Begin comes once for the touch, not once for each of the 30 steps.
    EXPECT_EQ(counter.begin, c.events ? 1 : 0);
    // Discs that were pushed apart still rest against each other, so their touch has not ended.
    EXPECT_EQ(counter.separate, 0);
    b->setPosition(100.0f, 0.0f);
    steps(2);
    EXPECT_EQ(counter.separate, c.events ? 1 : 0) << "moved apart by hand";
}

INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsFilterTable, ::testing::ValuesIn(kFilterCases), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in a test name, so "contact-test
    // mask" turns into "contact_test_mask". Row names must stay distinct after this replacement.
    std::string name = info.param.name;
    for (char& ch : name) {
        // The cast is needed because std::isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST_F(PhysicsTest, JointWithCollisionOffKeepsItsBodiesApart) {
    for (bool collisionEnabled : {false, true}) {
        RefPtr<PhysicsBody> bodyA = PhysicsBody::createCircle(10.0f);
        RefPtr<PhysicsBody> bodyB = PhysicsBody::createCircle(10.0f);
        RefPtr<Node> holder = Node::create();
        // The first pair stays in the scene during the second pass. An offset of 100, far more
        // than two radii, keeps the pairs from touching.
        holder->setPositionY(collisionEnabled ? 100.0f : 0.0f);
        scene->addChild(holder.get());
        Node* a = addBodyNode(bodyA, Vec2(0.0f, 0.0f), holder.get());
        Node* b = addBodyNode(bodyB, Vec2(15.0f, 0.0f), holder.get());
        // The range 0 to 100 holds both the starting 15 and the pushed-apart 20, so the joint
        // itself never pulls and only its collision flag can make a difference.
        auto joint =
            PhysicsJointLimit::construct(bodyA.get(), bodyB.get(), Vec2::ZERO, Vec2::ZERO, 0.0f, 100.0f);
        ASSERT_TRUE(joint);
        joint->setCollisionEnable(collisionEnabled);
        world->addJoint(joint.get());
        // The discs' filters are not touched here, so the answer can differ between the passes
        // only through the joint.
        EXPECT_EQ(PhysicsShape::canCollide(*bodyA->getFirstShape(), *bodyB->getFirstShape()),
                  collisionEnabled);
        steps(30);
        const float distance = a->getPosition().distance(b->getPosition());
        if (collisionEnabled) {
            EXPECT_GT(distance, 19.5f);
        } else {
            EXPECT_FLOAT_EQ(distance, 15.0f);
        }
    }
}

TEST_F(PhysicsTest, BeginAnswerDecidesOnlyWherePreFilterAllows) {
    ContactCounter counter;
    counter.beginAnswer = false;
    world->addContactListener(counter.listener.get());
    Node* a = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(0.0f, 0.0f));
    Node* b = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(15.0f, 0.0f));
    // Opens the contact test, since the listener is asked only when these masks meet.
    for (Node* n : {a, b}) n->getPhysicsBody()->setContactTestBitmask(kAll);
    steps(30);
    EXPECT_FLOAT_EQ(a->getPosition().distance(b->getPosition()), 15.0f) << "the listener refused the pair";
    EXPECT_EQ(counter.begin, 1) << "begin is asked once per touch";
    EXPECT_EQ(counter.preSolve, 0);

    // A pair the pre-filter refuses never reaches the listener, whatever it
    // would answer.
    ContactCounter second;
    // The first pair still overlaps, but its touch has already begun, so the new listener is not
    // asked about it. The zero expected at the end depends on that.
    world->removeContactListener(counter.listener.get());
    world->addContactListener(second.listener.get());
    Node* c = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(0.0f, 100.0f));
    Node* d = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(15.0f, 100.0f));
    for (Node* n : {c, d}) {
        n->getPhysicsBody()->setContactTestBitmask(kAll);
        // A shared negative group refuses the pair even though the contact test is wide open.
        n->getPhysicsBody()->setGroup(-4);
    }
    steps(30);
    EXPECT_FLOAT_EQ(c->getPosition().distance(d->getPosition()), 15.0f);
    EXPECT_EQ(second.begin, 0);
}

// A single refusal outweighs an acceptance, and both listeners are still asked exactly once.
TEST_F(PhysicsTest, AllListenersMustAgree) {
    ContactCounter yes, no;
    no.beginAnswer = false;
    world->addContactListener(yes.listener.get());
    world->addContactListener(no.listener.get());
    Node* a = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(0.0f, 0.0f));
    Node* b = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(15.0f, 0.0f));
    for (Node* n : {a, b}) n->getPhysicsBody()->setContactTestBitmask(kAll);
    steps(10);
    EXPECT_EQ(yes.begin, 1);
    EXPECT_EQ(no.begin, 1);
    EXPECT_FLOAT_EQ(a->getPosition().distance(b->getPosition()), 15.0f);
}

TEST_F(PhysicsTest, CallbacksOfABallOnAFloor) {
    world->setGravity(Vec2(0.0f, -490.0f));
    ContactCounter counter;
    PhysicsShape* floorShape = nullptr;
    PhysicsContactData firstContact;
    // Replaces the counter's own begin callback, so it must count by itself. It captures
    // floorShape by reference and therefore sees the value assigned further down.
    counter.listener->onContactBegin = [&](PhysicsContact& contact) {
        ++counter.begin;
        EXPECT_EQ(contact.getWorld(), world);
        // Either shape may come first in the contact, so the test works out which one is the
        // floor.
        const bool floorIsA = contact.getShapeA() == floorShape;
        EXPECT_TRUE(floorIsA || contact.getShapeB() == floorShape);
        // Copied so that it can be checked after the steps. The normal points from A to B, so with
        // the floor as A it points up and is negated to give the expected (0, -1).
        firstContact = *contact.getContactData();
        if (floorIsA) firstContact.normal = -firstContact.normal;  // from the ball toward the floor
        return true;
    };
    world->addContactListener(counter.listener.get());

    RefPtr<PhysicsBody> floor = PhysicsBody::createEdgeSegment(Vec2(-100.0f, 0.0f), Vec2(100.0f, 0.0f));
    floor->setContactTestBitmask(kAll);
    floorShape = floor->getFirstShape();
    addBodyNode(floor, Vec2::ZERO);
    RefPtr<PhysicsBody> ball = PhysicsBody::createCircle(10.0f, PhysicsMaterial(1.0f, 0.0f, 0.5f));
    ball->setContactTestBitmask(kAll);
    Node* ballNode = addBodyNode(ball, Vec2(0.0f, 40.0f));

    steps(120);
    // A bouncing ball would separate and begin again. One begin and no separate mean it stayed on
    // the floor from the first touch, while the solve callbacks ran step after step.
    EXPECT_EQ(counter.begin, 1);
    EXPECT_GT(counter.preSolve, 10);
    EXPECT_GT(counter.postSolve, 10);
    EXPECT_EQ(counter.separate, 0);
    ASSERT_GE(firstContact.count, 1);
    EXPECT_NEAR(firstContact.points[0].x, 0.0f, 0.5f);
    EXPECT_TRUE(firstContact.normal.fuzzyEquals(Vec2(0.0f, -1.0f), 1e-3f));

    // Leaving the world separates the pair.
    ballNode->removeFromParent();
    // No step runs in between: removing the node reports the separation at once.
    EXPECT_EQ(counter.separate, 1);
}

TEST_F(PhysicsTest, PreSolveCanRefuseAStep) {
    world->setGravity(Vec2(0.0f, -490.0f));
    ContactCounter counter;
    counter.preSolveAnswer = false;
    world->addContactListener(counter.listener.get());
    RefPtr<PhysicsBody> floor = PhysicsBody::createEdgeSegment(Vec2(-100.0f, 0.0f), Vec2(100.0f, 0.0f));
    floor->setContactTestBitmask(kAll);
    addBodyNode(floor, Vec2::ZERO);
    RefPtr<PhysicsBody> ball = PhysicsBody::createCircle(10.0f);
    ball->setContactTestBitmask(kAll);
    Node* ballNode = addBodyNode(ball, Vec2(0.0f, 40.0f));
    steps(60);
    // A ball held by the floor would rest with its centre near y = 10.
    EXPECT_LT(ballNode->getPositionY(), -50.0f) << "the ball fell through";
    EXPECT_EQ(counter.postSolve, 0);
    // Compares the two counts without fixing a number: whatever began must also have ended once
    // the ball is through.
    EXPECT_EQ(counter.begin, counter.separate);
}

TEST_F(PhysicsTest, CallbacksMayChangeTheWorld) {
    world->setGravity(Vec2(0.0f, -490.0f));
    auto listener = EventListenerPhysicsContact::create();
    Node* ballNode = nullptr;
    int begins = 0, separates = 0;
    RefPtr<PhysicsBody> spawned;
    // Captures ballNode by reference, as the node is created only after the listener is
    // registered.
    listener->onContactBegin = [&](PhysicsContact& contact) {
        ++begins;
        // All of these wait until the step is over.
        PhysicsBody* floorBody = contact.getShapeA()->getBody()->getNode() == ballNode
                                     ? contact.getShapeB()->getBody()
                                     : contact.getShapeA()->getBody();
        floorBody->setDynamic(false);
        floorBody->addShape(PhysicsShapeCircle::create(3.0f).get());
        spawned = PhysicsBody::createCircle(5.0f);
        // About 707 from the floor's origin, which is within the joint's limit of 1000, so the new
        // joint does not pull.
        addBodyNode(spawned, Vec2(500.0f, 500.0f));
        world->addJoint(
            PhysicsJointLimit::construct(floorBody, spawned.get(), Vec2::ZERO, Vec2::ZERO, 0.0f, 1000.0f));
        // Removes one of the touching bodies during its own begin. The begin must still be matched
        // by exactly one separate.
        ballNode->removeFromParent();
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    world->addContactListener(listener.get());

    RefPtr<PhysicsBody> floor = PhysicsBody::createEdgeSegment(Vec2(-100.0f, 0.0f), Vec2(100.0f, 0.0f));
    floor->setContactTestBitmask(kAll);
    Node* floorNode = addBodyNode(floor, Vec2::ZERO);
    RefPtr<PhysicsBody> ball = PhysicsBody::createCircle(10.0f);
    ball->setContactTestBitmask(kAll);
    ballNode = addBodyNode(ball, Vec2(0.0f, 40.0f));
    steps(60);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separates, 1);
    // The test's own reference keeps the ball alive after its node is gone, so its state can still
    // be read.
    EXPECT_EQ(ball->getWorld(), nullptr);
    // The edge segment plus the circle added in the callback.
    EXPECT_EQ(floorNode->getPhysicsBody()->getShapes().size(), 2u);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->getWorld(), world);
    EXPECT_EQ(world->getAllJoints().size(), 1u);
}

TEST_F(PhysicsTest, BodyDyingInsideAStepTakesItsJointsAlong) {
    world->setGravity(Vec2(0.0f, -490.0f));
    RefPtr<PhysicsBody> loose = PhysicsBody::createCircle(5.0f);  // never enters the world
    RefPtr<PhysicsBody> floor = PhysicsBody::createEdgeSegment(Vec2(-100.0f, 0.0f), Vec2(100.0f, 0.0f));
    floor->setContactTestBitmask(kAll);
    addBodyNode(floor, Vec2::ZERO);
    RefPtr<PhysicsBody> ball = PhysicsBody::createCircle(10.0f);
    ball->setContactTestBitmask(kAll);
    addBodyNode(ball, Vec2(0.0f, 40.0f));
    // Held by a RefPtr so that isDestroyed can still be asked once the joint has been broken.
    RefPtr<PhysicsJoint> joint =
        PhysicsJointLimit::construct(ball.get(), loose.get(), Vec2::ZERO, Vec2::ZERO, 0.0f, 1.0f);
    world->addJoint(joint.get());

    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact&) {
        // Gives up the test's reference to a jointed body while the world is in the middle of a
        // step.
        loose = nullptr;
        return true;
    };
    world->addContactListener(listener.get());
    steps(60);
    EXPECT_FALSE(loose);
    EXPECT_TRUE(joint->isDestroyed());
    EXPECT_TRUE(world->getAllJoints().empty());
    // The surviving partner must drop its link to the joint too.
    EXPECT_TRUE(ball->getJoints().empty());
}
