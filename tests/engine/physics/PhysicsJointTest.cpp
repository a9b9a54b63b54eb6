/*
 * Checks that pin, limit, spring and groove joints hold their bodies as configured, and that
 * joints end when they are removed or lose a body. The usual path is to create bodies, place them
 * through nodes, construct the joint, hand it to the world and step. Tests of motion often check
 * after every step, so a short violation cannot hide behind a good final state. Tests of lifetime
 * keep their own references, so that a destroyed joint or a removed body can still be questioned.
 * Joints may also be built and added before their nodes are in the scene.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysicsJointGroove.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsJointSpring.h"

using namespace engine;

namespace {

// A fixed step for the loops that check along the way; 600 steps make ten seconds.
constexpr float kDt = 1.0f / 60.0f;

// An immovable anchor like the runtime's: a box of zero size that collides
// with nothing.
RefPtr<PhysicsBody> anchorBody() {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(Size::ZERO);
    body->setGroup(-1);
    body->setContactTestBitmask(0);
    // A zero category meets no mask and a zero mask meets no category, so nothing can collide with
    // the anchor through its masks.
    body->setCategoryBitmask(0);
    body->setCollisionBitmask(0);
    body->setDynamic(false);
    // Infinite mass and moment keep joint forces from moving or turning the anchor.
    body->setMass(PHYSICS_INFINITY);
    body->setMoment(PHYSICS_INFINITY);
    return body;
}

// Until a node takes the body, the returned reference is its only owner.
// JointRemovalAndBodyDeathDestroyJoints relies on that to let a body die.
RefPtr<PhysicsBody> box() {
    return PhysicsBody::createBox(Size(10.0f, 10.0f), PhysicsMaterial(1.0f, 0.0f, 0.5f));
}

}  // namespace

TEST_F(PhysicsTest, PinByPivotHoldsThePointAfterManySteps) {
    world->setGravity(Vec2(0.0f, -490.0f));
    world->setIterations(30);
    RefPtr<PhysicsBody> anchor = anchorBody();
    RefPtr<PhysicsBody> bob = box();
    addBodyNode(anchor, Vec2(0.0f, 0.0f));
    Node* bobNode = addBodyNode(bob, Vec2(50.0f, 0.0f));
    // One pivot is given, and each body's own anchor is worked out from where the body stands now:
    // (0, 0) - (50, 0) = (-50, 0) for the bob. The bodies must therefore be placed before the
    // joint is constructed.
    auto pin = PhysicsJointPin::construct(anchor.get(), bob.get(), Vec2(0.0f, 0.0f));
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->getAnchr2().fuzzyEquals(Vec2(-50.0f, 0.0f), 1e-4f));
    world->addJoint(pin.get());

    float lowest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        world->step(kDt);
        // Chipmunk corrects joint errors softly: within a pixel.
        const Vec2 held = bob->local2World(pin->getAnchr2());
        // The pin sits at the origin, so the length of the held point is the joint's error itself.
        ASSERT_LT(held.length(), 1.5f) << "step " << i;
        EXPECT_NEAR(bobNode->getPosition().length(), 50.0f, 1.5f);
        lowest = std::min(lowest, bobNode->getPositionY());
    }
    // Starting level with the pin, the bob can reach about y = -50. Without this check a bob that
    // never moved would pass too.
    EXPECT_LT(lowest, -45.0f) << "the bob swung down";
}

TEST_F(PhysicsTest, PinByAnchorsJoinsTwoMovingBodies) {
    RefPtr<PhysicsBody> a = box();
    RefPtr<PhysicsBody> b = box();
    addBodyNode(a, Vec2(0.0f, 0.0f));
    addBodyNode(b, Vec2(20.0f, 0.0f));
    // Both anchors mean the same world point at the start: 0 + 10 and 20 - 10 are both x = 10.
    auto pin = PhysicsJointPin::construct(a.get(), b.get(), Vec2(10.0f, 0.0f), Vec2(-10.0f, 0.0f));
    ASSERT_TRUE(pin);
    world->addJoint(pin.get());
    // Applied off centre, so the body spins as well as moves and the pin is tested under rotation.
    a->applyImpulse(Vec2(0.0f, 500.0f), Vec2(-5.0f, 0.0f));
    b->applyImpulse(Vec2(300.0f, -200.0f));
    for (int i = 0; i < 300; ++i) {
        world->step(kDt);
        // Both bodies drift, so there is no fixed point to compare with; the two anchors are
        // compared with each other in world space.
        ASSERT_LT(a->local2World(pin->getAnchr1()).distance(b->local2World(pin->getAnchr2())), 0.5f) << i;
    }
}

TEST_F(PhysicsTest, LimitKeepsTheDistanceWithinBounds) {
    world->setGravity(Vec2(0.0f, -490.0f));
    RefPtr<PhysicsBody> anchor = anchorBody();
    RefPtr<PhysicsBody> bob = box();
    addBodyNode(anchor, Vec2(0.0f, 0.0f));
    Node* bobNode = addBodyNode(bob, Vec2(0.0f, -20.0f));
    auto limit = PhysicsJointLimit::construct(anchor.get(), bob.get(), Vec2::ZERO, Vec2::ZERO, 10.0f, 40.0f);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->getMin(), 10.0f);
    EXPECT_EQ(limit->getMax(), 40.0f);
    world->addJoint(limit.get());
    for (int i = 0; i < 600; ++i) {
        // A throw at 120 rises about 120² / (2 * 490) = 14.7. From 20 below, the first one reaches
        // the minimum of 10; later throws start near 40 and test the maximum as the bob falls
        // back.
        if (i % 120 == 0) bob->setVelocity(Vec2(0.0f, 120.0f));  // throw it up toward the anchor
        world->step(kDt);
        // A limit acts from the step after it is reached, so the bob may
        // pass it by one step's travel (up to 3 pixels here).
        const float distance = bobNode->getPosition().length();
        ASSERT_GE(distance, 7.0f) << i;
        ASSERT_LE(distance, 43.5f) << i;
    }
    // No more throws, so the bob comes to rest.
    steps(120);
    EXPECT_NEAR(bobNode->getPosition().length(), 40.0f, 0.5f) << "hangs at the maximum";

    // Both limits zero hold the anchors together, as a rope link does.
    limit->setMin(0.0f);
    // Lowering the minimum first keeps it at or below the maximum between the two calls.
    limit->setMax(0.0f);
    steps(300);
    EXPECT_LT(bobNode->getPosition().length(), 0.5f);
}

TEST_F(PhysicsTest, SpringSettlesAtItsRestLength) {
    RefPtr<PhysicsBody> anchor = anchorBody();
    RefPtr<PhysicsBody> bob = box();
    bob->setMass(1.0f);
    addBodyNode(anchor, Vec2(0.0f, 0.0f));
    Node* bobNode = addBodyNode(bob, Vec2(0.0f, -100.0f));
    auto spring =
        PhysicsJointSpring::construct(anchor.get(), bob.get(), Vec2::ZERO, Vec2::ZERO, 1000.0f / 48.0f, 5.0f);
    ASSERT_TRUE(spring);
    EXPECT_NEAR(spring->getRestLength(), 100.0f, 1e-3f) << "starts at the bodies' distance";
    // Differs from the starting distance, so the bob has to move to pass. No gravity is set here,
    // so the spring should settle at its rest length itself.
    spring->setRestLength(96.0f);
    spring->setStiffness(50.0f);
    world->addJoint(spring.get());
    // Pushes the bob away from the anchor, so the spring is stretched before it settles.
    bob->setVelocity(Vec2(0.0f, -200.0f));
    float farthest = 0.0f;
    for (int i = 0; i < 1200; ++i) {
        world->step(kDt);
        farthest = std::max(farthest, bobNode->getPosition().length());
    }
    EXPECT_GT(farthest, 100.0f) << "the spring stretched";
    EXPECT_NEAR(bobNode->getPosition().length(), 96.0f, 0.5f);
    EXPECT_FALSE(spring->isDestroyed());
}

TEST_F(PhysicsTest, GrooveKeepsTheAnchorOnItsLine) {
    world->setGravity(Vec2(0.0f, -490.0f));
    RefPtr<PhysicsBody> rail = anchorBody();
    RefPtr<PhysicsBody> slider = box();
    addBodyNode(rail, Vec2(0.0f, 0.0f));
    Node* sliderNode = addBodyNode(slider, Vec2(0.0f, 0.0f));
    auto groove = PhysicsJointGroove::construct(rail.get(), slider.get(), Vec2(-100.0f, 0.0f),
                                                Vec2(100.0f, 0.0f), Vec2::ZERO);
    ASSERT_TRUE(groove);
    world->addJoint(groove.get());
    // At 300 per second the slider covers the 100 to the groove's end in about a third of a
    // second, so the end stop is tested as well as the line.
    slider->setVelocity(Vec2(300.0f, 0.0f));
    for (int i = 0; i < 600; ++i) {
        world->step(kDt);
        // Gravity pulls straight down across the groove, so only the joint keeps y near 0.
        ASSERT_NEAR(sliderNode->getPositionY(), 0.0f, 0.5f) << i;
        ASSERT_LE(std::abs(sliderNode->getPositionX()), 100.5f) << i;
    }
}

TEST_F(PhysicsTest, JointIsDestroyedWhenABodyLeaves) {
    RefPtr<PhysicsBody> anchor = anchorBody();
    RefPtr<PhysicsBody> bob = box();
    addBodyNode(anchor, Vec2(0.0f, 0.0f));
    Node* bobNode = addBodyNode(bob, Vec2(0.0f, -100.0f));
    RefPtr<PhysicsJointSpring> spring =
        PhysicsJointSpring::construct(anchor.get(), bob.get(), Vec2::ZERO, Vec2::ZERO, 20.0f, 1.0f);
    world->addJoint(spring.get());
    // Makes sure the joint has been at work in the world before it is broken.
    steps(10);
    EXPECT_EQ(spring->getWorld(), world);
    ASSERT_EQ(bob->getJoints().size(), 1u);

    // The checks that follow run without a step in between, so the joint must be broken as part of
    // the removal.
    bobNode->removeFromParent();
    EXPECT_TRUE(spring->isDestroyed());
    EXPECT_EQ(spring->getWorld(), nullptr);
    // A destroyed joint lets go of its bodies, though the object lives on through the test's
    // reference.
    EXPECT_EQ(spring->getBodyA(), nullptr);
    EXPECT_TRUE(world->getAllJoints().empty());
    EXPECT_TRUE(anchor->getJoints().empty());
    EXPECT_TRUE(bob->getJoints().empty());
    // The world must go on stepping without the joint.
    steps(10);

    // A destroyed joint cannot come back.
    LogCapture log;
    // The attempt is refused with a log message and leaves the list of joints empty.
    world->addJoint(spring.get());
    EXPECT_TRUE(world->getAllJoints().empty());
    EXPECT_TRUE(log.contains("destroyed"));
}

TEST_F(PhysicsTest, JointRemovalAndBodyDeathDestroyJoints) {
    RefPtr<PhysicsBody> a = box();
    RefPtr<PhysicsBody> b = box();
    addBodyNode(a, Vec2(0.0f, 0.0f));
    addBodyNode(b, Vec2(20.0f, 0.0f));
    RefPtr<PhysicsJoint> pin = PhysicsJointPin::construct(a.get(), b.get(), Vec2(10.0f, 0.0f));
    world->addJoint(pin.get());
    // Removal destroys the joint for good; it is not merely detached for later use.
    world->removeJoint(pin.get());
    EXPECT_TRUE(pin->isDestroyed());

    // A joint whose body dies with its node goes too.
    RefPtr<PhysicsBody> loose = box();
    // This joint is never given to the world: constructing it is enough to tie it to the life of
    // its bodies.
    RefPtr<PhysicsJoint> limit =
        PhysicsJointLimit::construct(a.get(), loose.get(), Vec2::ZERO, Vec2::ZERO, 0.0f, 5.0f);
    loose = nullptr;
    EXPECT_TRUE(limit->isDestroyed());
    // Body a took part in both joints, so an empty list covers the removed pin as well as the
    // limit.
    EXPECT_TRUE(a->getJoints().empty());
}

TEST_F(PhysicsTest, JointWaitsForItsBodiesAndADynamicOne) {
    RefPtr<PhysicsBody> anchor = anchorBody();
    RefPtr<PhysicsBody> bob = box();
    RefPtr<Node> anchorNode = Node::create();
    anchorNode->setPhysicsBody(anchor.get());
    RefPtr<Node> bobNode = Node::create();
    bobNode->setPosition(30.0f, 0.0f);
    bobNode->setPhysicsBody(bob.get());

    // Joined and handed to the world before the nodes are in the scene, as
    // a scene layer builds its parts.
    auto limit = PhysicsJointLimit::construct(anchor.get(), bob.get(), Vec2::ZERO, Vec2::ZERO, 0.0f, 30.0f);
    // The world accepts the joint and reports itself as its world although neither body is in the
    // scene yet.
    world->addJoint(limit.get());
    EXPECT_EQ(limit->getWorld(), world);
    // Steps with a waiting joint must neither fail nor break it.
    steps(5);

    scene->addChild(anchorNode.get());
    scene->addChild(bobNode.get());
    world->setGravity(Vec2(-490.0f, 0.0f));
    bob->setDynamic(false);  // two immovable bodies: the joint rests
    steps(60);
    // Exact equality, because an immovable body must not shift at all under the leftward gravity.
    EXPECT_EQ(bobNode->getPositionX(), 30.0f);
    bob->setDynamic(true);
    // Gravity now pulls away from the anchor, and the bob is already at the maximum of 30, so only
    // the joint can hold it there.
    world->setGravity(Vec2(490.0f, 0.0f));
    steps(120);
    EXPECT_NEAR(bobNode->getPositionX(), 30.0f, 0.5f) << "held at the limit";
    EXPECT_FALSE(limit->isDestroyed());
}

TEST_F(PhysicsTest, RopeLikeChainStaysTogether) {
    world->setGravity(Vec2(0.0f, -490.0f));
    world->setIterations(30);
    RefPtr<PhysicsBody> anchor = anchorBody();
    addBodyNode(anchor, Vec2(0.0f, 0.0f));
    // A raw pointer is enough, as anchor and the segments vector keep the bodies alive.
    PhysicsBody* previous = anchor.get();
    Vec2 previousAnchor = Vec2::ZERO;
    std::vector<RefPtr<PhysicsBody>> segments;
    for (int i = 0; i < 6; ++i) {
        RefPtr<PhysicsBody> segment =
            PhysicsBody::createBox(Size(4.0f, 18.0f), PhysicsMaterial(1.0f, 0.0f, 0.5f));
        segment->setMass(0.05f);
        segment->setMoment(1.0f);
        segment->setLinearDamping(10.0f);
        segment->setAngularDamping(10.0f);
        segment->setAngularVelocityLimit(1.0f);
        // Members of one positive group collide whatever their masks say, so the joints must turn
        // collision off between neighbours.
        segment->setGroup(3);
        // Centres are 18 apart and the ends lie 9 from them, so segment 1's top, -27 + 9, meets
        // segment 0's bottom, -9 - 9, at y = -18.
        addBodyNode(segment, Vec2(0.0f, -9.0f - 18.0f * i));
        // Each link gets a pin and a limit of zero length at the same point. Both are wrapped as
        // the base joint type because a braced list needs a single element type.
        for (auto joint : {RefPtr<PhysicsJoint>(PhysicsJointPin::construct(previous, segment.get(),
                                                                           previousAnchor, Vec2(0.0f, 9.0f))),
                           RefPtr<PhysicsJoint>(PhysicsJointLimit::construct(
                               previous, segment.get(), previousAnchor, Vec2(0.0f, 9.0f), 0.0f, 0.0f))}) {
            joint->setCollisionEnable(false);
            world->addJoint(joint.get());
        }
        previous = segment.get();
        // The first link hangs from the anchor's centre; every later one hangs from the bottom end
        // of the segment before it.
        previousAnchor = Vec2(0.0f, -9.0f);
        segments.push_back(segment);
    }
    segments.back()->setVelocity(Vec2(200.0f, 0.0f));
    for (int i = 0; i < 600; ++i) {
        world->step(kDt);
        // Starts at 1 because each segment is compared with the one before it; the link to the
        // anchor is not measured.
        for (size_t s = 1; s < segments.size(); ++s) {
            const Vec2 top = segments[s]->local2World(Vec2(0.0f, 9.0f));
            const Vec2 bottom = segments[s - 1]->local2World(Vec2(0.0f, -9.0f));
            // Chipmunk corrects a joint's error by a tenth each step: the
            // thrown link is back in place within a second.
            if (i >= 60) {
                ASSERT_LT(top.distance(bottom), 0.5f) << "link " << s << " step " << i;
            }
        }
    }
}

// The order in which a scene layer is built: parts and pins first, in the
// layer's coordinates, then the layer is handed to the world and shown.
TEST_F(PhysicsTest, PivotGivenBeforeTheLayerIsShownIsInLayerSpace) {
    world->setGravity(Vec2(0.0f, -490.0f));
    RefPtr<Node> layer = Node::create();
    layer->setPosition(500.0f, 300.0f);
    RefPtr<Node> anchorNode = Node::create();
    anchorNode->setPosition(100.0f, 100.0f);
    RefPtr<PhysicsBody> anchor = anchorBody();
    anchorNode->setPhysicsBody(anchor.get());
    layer->addChild(anchorNode.get());
    RefPtr<Node> bobNode = Node::create();
    bobNode->setPosition(150.0f, 100.0f);
    RefPtr<PhysicsBody> bob = box();
    bobNode->setPhysicsBody(bob.get());
    layer->addChild(bobNode.get());

    // The layer is not in the scene yet, so its offset of (500, 300) plays no part. The pivot is
    // the anchor's own position, which gives (0, 0) there and 100 - 150 = -50 on the bob.
    auto pin = PhysicsJointPin::construct(anchor.get(), bob.get(), Vec2(100.0f, 100.0f));
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->getAnchr1().fuzzyEquals(Vec2::ZERO, 1e-4f));
    EXPECT_TRUE(pin->getAnchr2().fuzzyEquals(Vec2(-50.0f, 0.0f), 1e-4f));
    world->addJoint(pin.get());
    world->setRootNode(layer.get());
    scene->addChild(layer.get());
    steps(120);
    // Node positions are relative to the layer, so the pivot is still (100, 100) here after the
    // layer has been shown.
    EXPECT_NEAR(bobNode->getPosition().distance(Vec2(100.0f, 100.0f)), 50.0f, 1.5f);
    EXPECT_LT(bobNode->getPositionY(), 90.0f) << "swinging below the pin";
}
