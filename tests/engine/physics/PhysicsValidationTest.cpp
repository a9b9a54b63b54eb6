/*
 * Hands shapes, bodies, joints and nodes values that the solver could not work with, such as NaN,
 * infinities, negative sizes or missing bodies, and checks that they stop at the engine's own
 * layer. A refused creation gives back nothing, a refused setter leaves the old value, and a
 * captured log shows that the refusal was reported. Several tests step the world afterwards,
 * because a bad number that slipped through would surface only there. The rest covers odd but
 * legal input: infinite mass, shapes without extent, joints between static bodies and a world that
 * goes before its bodies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysicsJointGroove.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsJointSpring.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"

using namespace engine;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The creation is kept as a callable so that it runs inside the loop, under that case's own log
// capture, and not while the table is being built.
struct RefusedShape {
    const char* name;
    std::function<bool()> made;  // true when a shape came back
};

}  // namespace

// Chipmunk aborts on its own failed assertions; each of these would reach
// one if it were passed on.
TEST_F(PhysicsTest, DegenerateShapesAreRefused) {
    // All three points lie on y = x, so their hull has no area and no mass or moment can be
    // derived from it.
    const Vec2 line[] = {{0.0f, 0.0f}, {5.0f, 5.0f}, {10.0f, 10.0f}};
    const Vec2 twoPoints[] = {{0.0f, 0.0f}, {5.0f, 5.0f}};
    const Vec2 withNaN[] = {{0.0f, 0.0f}, {5.0f, kNaN}, {10.0f, 0.0f}};
    // The lambdas capture the point arrays by reference, so the arrays have to outlive the loop
    // that calls them.
    const std::vector<RefusedShape> cases = {
        {"polygon of two points", [&] { return bool(PhysicsShapePolygon::create(twoPoints, 2)); }},
        {"polygon without points", [&] { return bool(PhysicsShapePolygon::create(nullptr, 3)); }},
        {"collinear polygon", [&] { return bool(PhysicsShapePolygon::create(line, 3)); }},
        {"polygon with NaN", [&] { return bool(PhysicsShapePolygon::create(withNaN, 3)); }},
        {"negative box", [] { return bool(PhysicsShapeBox::create(Size(-1.0f, 5.0f))); }},
        {"infinite box", [] { return bool(PhysicsShapeBox::create(Size(kInf, 5.0f))); }},
        {"negative radius", [] { return bool(PhysicsShapeCircle::create(-2.0f)); }},
        {"NaN offset",
         [] {
             return bool(PhysicsShapeCircle::create(2.0f, PHYSICSSHAPE_MATERIAL_DEFAULT, Vec2(kNaN, 0.0f)));
         }},
        {"negative friction",
         [] { return bool(PhysicsShapeCircle::create(2.0f, PhysicsMaterial(1.0f, 0.5f, -1.0f))); }},
        {"NaN restitution",
         [] { return bool(PhysicsShapeBox::create(Size(2.0f, 2.0f), PhysicsMaterial(1.0f, kNaN, 0.5f))); }},
        {"edge with NaN",
         [] { return bool(PhysicsShapeEdgeSegment::create(Vec2(kNaN, 0.0f), Vec2(1.0f, 0.0f))); }},
        {"edge with negative border",
         [] {
             return bool(PhysicsShapeEdgeSegment::create(Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f),
                                                         PHYSICSSHAPE_MATERIAL_DEFAULT, -1.0f));
         }},
    };
    for (const RefusedShape& c : cases) {
        // A new capture for each case keeps a message from an earlier case from satisfying the
        // check of a later one.
        LogCapture log;
        EXPECT_FALSE(c.made()) << c.name;
        EXPECT_TRUE(log.contains("refused")) << c.name;
    }
    // A body made from a refused shape has no shape but works.
    LogCapture log;
    // Only the shape is refused here. The caller still gets a body, so code that uses the result
    // without a null check keeps running, and the two steps below show that the world can carry a
    // body with no shapes.
    RefPtr<PhysicsBody> body = PhysicsBody::createPolygon(line, 3);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->getShapes().empty());
    addBodyNode(body, Vec2::ZERO);
    steps(2);
}

TEST_F(PhysicsTest, BodyValuesChipmunkWouldRejectAreRefused) {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(Size(10.0f, 10.0f));
    addBodyNode(body, Vec2::ZERO);
    const float mass = body->getMass();
    const float moment = body->getMoment();
    LogCapture log;
    // Positive infinity is missing from the list because PHYSICS_INFINITY is a legal mass. Four
    // values through two setters must give exactly eight warnings, one for each call.
    for (float bad : {0.0f, -1.0f, kNaN, -kInf}) {
        body->setMass(bad);
        body->setMoment(bad);
    }
    EXPECT_EQ(body->getMass(), mass);
    EXPECT_EQ(body->getMoment(), moment);
    EXPECT_EQ(log.lines.size(), 8u);

    // The count starts again from zero: the ten calls below must each add one warning, so a setter
    // that swallowed its bad value silently would show up as a smaller number.
    log.lines.clear();
    body->setVelocity(Vec2(kNaN, 0.0f));
    body->setAngularVelocity(kInf);
    body->applyForce(Vec2(kInf, 0.0f));
    body->applyImpulse(Vec2(1.0f, 0.0f), Vec2(kNaN, 0.0f));
    body->applyTorque(kNaN);
    body->setLinearDamping(-1.0f);
    body->setAngularDamping(kNaN);
    body->setAngularVelocityLimit(-2.0f);
    body->setPositionOffset(Vec2(kInf, 0.0f));
    body->setRotation(kNaN);
    EXPECT_EQ(log.lines.size(), 10u);
    // A NaN or infinity kept in the velocity, force or damping would reach the position during
    // these steps. With no gravity and nothing accepted, the body must still be at exactly zero.
    steps(10);
    EXPECT_EQ(body->getVelocity(), Vec2::ZERO);
    EXPECT_EQ(body->getPosition(), Vec2::ZERO);
}

TEST_F(PhysicsTest, NodeWithANonFinitePlaceLeavesItsBodyAlone) {
    Node* node = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(5.0f, 5.0f));
    LogCapture log;
    // The node itself takes the NaN; it is the hand-over from node to body during the step that
    // has to stop it. The body then stays at its last good place, (5, 5).
    node->setPosition(kNaN, 0.0f);
    steps(3);
    EXPECT_TRUE(log.contains("not finite"));
    EXPECT_EQ(log.lines.size(), 1u) << "said once, not every step";
    EXPECT_EQ(node->getPhysicsBody()->getPosition(), Vec2(5.0f, 5.0f));
    // A finite place must be picked up again, so the refusal may not leave the body cut off from
    // its node.
    node->setPosition(7.0f, 5.0f);
    steps(1);
    EXPECT_EQ(node->getPhysicsBody()->getPosition(), Vec2(7.0f, 5.0f));
}

TEST_F(PhysicsTest, InfiniteMassBodiesMoveOnlyByVelocityAndHand) {
    world->setGravity(Vec2(0.0f, -100.0f));
    RefPtr<PhysicsBody> heavy = PhysicsBody::createBox(Size(20.0f, 20.0f));
    heavy->setMass(PHYSICS_INFINITY);
    // Gravity accelerates a body whatever its mass, so infinite mass alone would not keep y at
    // exactly 0.
    heavy->setGravityEnable(false);
    EXPECT_EQ(heavy->getMass(), PHYSICS_INFINITY);
    Node* heavyNode = addBodyNode(heavy, Vec2(0.0f, 0.0f));
    // Both boxes are 20 wide with centres 15 apart, so they start with an overlap of 5 and the
    // solver pushes them apart from the first step.
    Node* light = addBodyNode(PhysicsBody::createBox(Size(20.0f, 20.0f)), Vec2(15.0f, 0.0f));
    light->getPhysicsBody()->setGravityEnable(false);
    heavy->applyImpulse(Vec2(1000.0f, 0.0f));
    heavy->setVelocity(Vec2(30.0f, 0.0f));
    // Sixty steps of 1/60 make one second, so a velocity of 30 carries the heavy box to x = 30.
    // Its right side is then at 40, and the light box, starting at 15, can be beyond 40 only if it
    // was pushed along.
    steps(60);
    EXPECT_NEAR(heavyNode->getPositionX(), 30.0f, 0.01f)
        << "neither pushed by the overlap nor by the impulse";
    EXPECT_EQ(heavyNode->getPositionY(), 0.0f);
    EXPECT_GT(light->getPositionX(), 40.0f) << "the light box was pushed away";

    // Back to a finite mass: gravity and impulses act again.
    heavy->setMass(5.0f);
    heavy->setGravityEnable(true);
    // Half a second under a gravity of -100 is a fall of roughly 12, so the limit of -1 leaves
    // plenty of room.
    steps(30);
    EXPECT_LT(heavyNode->getPositionY(), -1.0f);
}

TEST_F(PhysicsTest, RotationDisabledBodyKeepsItsAngle) {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(Size(10.0f, 10.0f));
    body->setRotationEnable(false);
    Node* node = addBodyNode(body, Vec2::ZERO);
    // The impulse acts 5 to the side of the centre, which would spin a free body. Here only its
    // linear part may show, as a rise in y.
    body->applyImpulse(Vec2(0.0f, 100.0f), Vec2(5.0f, 0.0f));
    steps(30);
    EXPECT_EQ(node->getRotation(), 0.0f);
    EXPECT_GT(node->getPositionY(), 0.0f);
}

TEST_F(PhysicsTest, ZeroSizeAndZeroLengthShapesTakePartInNothing) {
    world->setGravity(Vec2(0.0f, -490.0f));
    // A zero-size box with every mask open, under a falling box.
    RefPtr<PhysicsBody> point = PhysicsBody::createBox(Size::ZERO);
    point->setDynamic(false);
    addBodyNode(point, Vec2(0.0f, 0.0f));
    RefPtr<PhysicsBody> edge = PhysicsBody::createEdgeSegment(Vec2(3.0f, 0.0f), Vec2(3.0f, 0.0f));
    addBodyNode(edge, Vec2(0.0f, 0.0f));
    Node* falling = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(0.0f, 20.0f));
    steps(60);
    // In one second of free fall the box drops about 245, from 20 to around -225. Ending below
    // -100 means that neither shape on its way held it up.
    EXPECT_LT(falling->getPositionY(), -100.0f);
    int hits = 0;
    // The ray runs along y = 0 through both the point at x = 0 and the edge at x = 3, while the
    // falling box is far below by now. A hit could therefore come only from a shape that should
    // not count.
    world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++hits > 0; },
                   Vec2(-10.0f, 0.0f), Vec2(10.0f, 0.0f), nullptr);
    EXPECT_EQ(hits, 0);
}

TEST_F(PhysicsTest, BadJointsAreRefused) {
    RefPtr<PhysicsBody> a = PhysicsBody::createBox(Size(10.0f, 10.0f));
    RefPtr<PhysicsBody> b = PhysicsBody::createBox(Size(10.0f, 10.0f));
    struct Case {
        const char* name;
        std::function<bool()> made;
    };
    const std::vector<Case> cases = {
        {"pin without a body",
         [&] { return bool(PhysicsJointPin::construct(a.get(), nullptr, Vec2::ZERO)); }},
        {"pin of a body with itself",
         [&] { return bool(PhysicsJointPin::construct(a.get(), a.get(), Vec2::ZERO)); }},
        {"pin at NaN", [&] { return bool(PhysicsJointPin::construct(a.get(), b.get(), Vec2(kNaN, 0.0f))); }},
        {"limit max below min",
         [&] {
             // The maximum has to be at least the minimum. Equal bounds are accepted: the test
             // with two static bodies builds a limit from 0 to 0.
             return bool(PhysicsJointLimit::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, 5.0f, 4.0f));
         }},
        {"limit negative min",
         [&] {
             return bool(PhysicsJointLimit::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, -1.0f, 4.0f));
         }},
        {"spring negative stiffness",
         [&] {
             return bool(
                 PhysicsJointSpring::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, -1.0f, 0.0f));
         }},
        {"spring NaN damping",
         [&] {
             return bool(PhysicsJointSpring::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, 1.0f, kNaN));
         }},
        {"groove without a body",
         [&] {
             return bool(
                 PhysicsJointGroove::construct(nullptr, b.get(), Vec2::ZERO, Vec2(1.0f, 0.0f), Vec2::ZERO));
         }},
        {"groove at infinity",
         [&] {
             return bool(
                 PhysicsJointGroove::construct(a.get(), b.get(), Vec2::ZERO, Vec2(kInf, 0.0f), Vec2::ZERO));
         }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(c.made()) << c.name;
        EXPECT_TRUE(log.contains("refused")) << c.name;
    }
    // Every case but the groove without a first body was given this body, so a refused joint that
    // had already registered itself would still be listed here.
    EXPECT_TRUE(a->getJoints().empty());

    LogCapture log;
    // This joint is valid, so the two warnings can come only from the setters that follow.
    auto spring = PhysicsJointSpring::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, 1.0f, 1.0f);
    spring->setRestLength(-3.0f);
    spring->setMaxForce(kNaN);
    EXPECT_EQ(log.lines.size(), 2u);
    // A null joint must simply be survived. The call stands after the count, so the test does not
    // depend on whether it logs.
    world->addJoint(nullptr);
}

TEST_F(PhysicsTest, JointBetweenTwoStaticBodiesIsHarmless) {
    RefPtr<PhysicsBody> a = PhysicsBody::createBox(Size(10.0f, 10.0f));
    RefPtr<PhysicsBody> b = PhysicsBody::createBox(Size(10.0f, 10.0f));
    // Static bodies have no inverse mass. With two of them a joint has nothing it can move, and a
    // solver that divided by the sum of the inverse masses would divide by zero.
    a->setDynamic(false);
    b->setDynamic(false);
    addBodyNode(a, Vec2(0.0f, 0.0f));
    addBodyNode(b, Vec2(40.0f, 0.0f));
    // The joints are converted to the base type so that one list can hold all three, and the list
    // keeps them alive until the world has been given each of them.
    for (RefPtr<PhysicsJoint> joint :
         {RefPtr<PhysicsJoint>(PhysicsJointPin::construct(a.get(), b.get(), Vec2(20.0f, 0.0f))),
          RefPtr<PhysicsJoint>(
              PhysicsJointSpring::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, 10.0f, 1.0f)),
          RefPtr<PhysicsJoint>(
              PhysicsJointLimit::construct(a.get(), b.get(), Vec2::ZERO, Vec2::ZERO, 0.0f, 0.0f))}) {
        world->addJoint(joint.get());
    }
    steps(30);
    EXPECT_EQ(world->getAllJoints().size(), 3u);
}

TEST_F(PhysicsTest, ShapeOfAnotherBodyIsRefused) {
    RefPtr<PhysicsBody> a = PhysicsBody::createBox(Size(10.0f, 10.0f));
    RefPtr<PhysicsBody> b = PhysicsBody::create();
    LogCapture log;
    // A shape belongs to one body at a time. Handing over one that is already attached gives null
    // instead of moving it, and its owner stays as it was.
    EXPECT_EQ(b->addShape(a->getFirstShape()), nullptr);
    EXPECT_EQ(b->addShape(nullptr), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(a->getFirstShape()->getBody(), a.get());
}

TEST_F(PhysicsTest, WorldDiesBeforeItsBodies) {
    RefPtr<PhysicsBody> a = PhysicsBody::createBox(Size(10.0f, 10.0f));
    RefPtr<PhysicsBody> b = PhysicsBody::createBox(Size(10.0f, 10.0f));
    addBodyNode(a, Vec2(0.0f, 0.0f));
    addBodyNode(b, Vec2(5.0f, 0.0f));
    world->addJoint(PhysicsJointPin::construct(a.get(), b.get(), Vec2(2.0f, 0.0f)));
    steps(5);
    // The scene leaves the stage before its world is taken away. From the next line on the
    // fixture's world pointer must not be used, which is why TearDown asks the scene for its world
    // again.
    scene->onExit();
    scene->setPhysicsWorld(nullptr);
    EXPECT_EQ(a->getWorld(), nullptr);
    EXPECT_TRUE(a->getJoints().empty());
    // This also balances the onExit above, since TearDown calls onExit once more.
    scene->onEnter();  // no world any more: bodies stay out
    EXPECT_EQ(a->getWorld(), nullptr);
}
