/*
 * Runs a real scene and checks the results of the simulation in numbers: falling and resting, the
 * exchange of places between nodes and bodies, forces and mass, filtering, and ray casts. A node's
 * place goes into its body at the start of a step and the body's motion comes back to the node at
 * the end, so tests that move a node by hand step the world before they read the body or cast a
 * ray. A step of zero length makes that exchange without letting time pass. Engine rotations are
 * clockwise degrees while angular velocities are counter-clockwise radians, hence the changes of
 * sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Gives a wall or floor that gravity and collisions leave in place but that rays and falling boxes
// still meet.
RefPtr<PhysicsBody> staticBox(const Size& size) {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(size);
    body->setDynamic(false);
    return body;
}

}  // namespace

// --- falling and resting ------------------------------------------------------

TEST_F(PhysicsTest, BoxFallsOntoAnEdgeAndRests) {
    world->setGravity(Vec2(0.0f, -490.0f));
    world->setIterations(30);
    addBodyNode(PhysicsBody::createEdgeSegment(Vec2(-200.0f, 0.0f), Vec2(200.0f, 0.0f)), Vec2(0.0f, 0.0f));
    Node* box = addBodyNode(PhysicsBody::createBox(Size(20.0f, 20.0f), PhysicsMaterial(1.0f, 0.0f, 0.5f)),
                            Vec2(0.0f, 100.0f));

    // Half a second of free fall covers about 61, so the box is near y = 39 here and has not
    // reached the edge yet.
    steps(30);
    EXPECT_LT(box->getPositionY(), 100.0f) << "gravity pulls the box down";

    // With the steps above this makes ten seconds in all, enough for the box to land and settle.
    // Its material has no restitution, so it does not keep bouncing.
    steps(570);
    // Half the box plus the edge's border radius, within Chipmunk's slop.
    EXPECT_NEAR(box->getPositionY(), 11.0f, 0.5f);
    EXPECT_NEAR(box->getPositionX(), 0.0f, 0.01f);
    EXPECT_NEAR(box->getRotation(), 0.0f, 0.1f);
    // Being at the right height once is not rest. A second reading one second later shows that the
    // box neither sinks into the edge nor creeps off it.
    const float restingY = box->getPositionY();
    steps(60);
    EXPECT_NEAR(box->getPositionY(), restingY, 0.01f);
    EXPECT_LT(box->getPhysicsBody()->getVelocity().length(), 1.0f);
}

TEST_F(PhysicsTest, WorldWithoutGravityLeavesBodiesAlone) {
    Node* box = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(5.0f, 6.0f));
    steps(60);
    EXPECT_EQ(box->getPosition(), Vec2(5.0f, 6.0f));
    EXPECT_EQ(box->getRotation(), 0.0f);
}

// --- node and body in step ----------------------------------------------------------

TEST_F(PhysicsTest, BodyMovesItsNode) {
    Node* node = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(0.0f, 0.0f));
    PhysicsBody* body = node->getPhysicsBody();
    body->setVelocity(Vec2(60.0f, -30.0f));
    body->setAngularVelocity(std::numbers::pi_v<float>);  // half a turn per second, counter-clockwise
    // Sixty steps of 1/60 are one second, so the distances travelled equal the velocities set
    // above.
    steps(60);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), -30.0f, 0.01f);
    // Engine rotations are clockwise.
    EXPECT_NEAR(node->getRotation(), -180.0f, 0.05f);
    EXPECT_NEAR(body->getRotation(), -180.0f, 0.05f);
}

TEST_F(PhysicsTest, NodeMovedByHandCarriesItsBody) {
    Node* node = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(0.0f, 0.0f));
    PhysicsBody* body = node->getPhysicsBody();
    node->setPosition(40.0f, 25.0f);
    node->setRotation(30.0f);
    // Time stands still in this step, so the body's new values can come only from the node.
    world->step(0.0f);
    EXPECT_EQ(body->getPosition(), Vec2(40.0f, 25.0f));
    EXPECT_NEAR(body->getRotation(), 30.0f, 1e-4f);

    // A body that is moved by hand keeps its velocity from there on.
    body->setVelocity(Vec2(60.0f, 0.0f));
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 70.0f, 0.01f);
    // The body has reached x = 70. If the node's new place were ignored, the next half second
    // would end at 100 instead of 0 + 30 = 30.
    node->setPositionX(0.0f);
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 0.01f);
}

TEST_F(PhysicsTest, StaticBodyMovedByItsNodeIsSeenByRays) {
    Node* wall = addBodyNode(staticBox(Size(10.0f, 100.0f)), Vec2(100.0f, 0.0f));
    wall->setPositionX(200.0f);
    // Chipmunk does not refresh the index of static shapes during a step on its own, so the move
    // has to be passed on explicitly. The ray must meet the left side at 200 - 5 = 195; a stale
    // shape would be hit at 95.
    world->step(kDt);
    std::vector<Vec2> hits;
    world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void*) {
            hits.push_back(info.contact);
            return true;
        },
        Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].x, 195.0f, 0.01f);
}

TEST_F(PhysicsTest, ParentsPlaceTheBodyAndTakeItsMotionBack) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100.0f, 50.0f);
    parent->setRotation(90.0f);  // clockwise: the child's +x points down
    scene->addChild(parent.get());
    Node* child = addBodyNode(PhysicsBody::createBox(Size(4.0f, 4.0f)), Vec2(10.0f, 0.0f), parent.get());
    PhysicsBody* body = child->getPhysicsBody();

    // No step has run yet: the body is placed as soon as its node joins. The child's 10 along the
    // turned x axis points down, which gives (100, 50 - 10).
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(100.0f, 40.0f), 1e-3f));
    EXPECT_NEAR(body->getRotation(), 90.0f, 1e-3f);

    body->setVelocity(Vec2(0.0f, -60.0f));  // world down = the parent's +x
    steps(60);
    // The motion is converted back into the parent's space. The world fall of 60 is a move along
    // the parent's +x, so the child goes from 10 to 70 while its y and its own rotation stay at 0.
    EXPECT_TRUE(child->getPosition().fuzzyEquals(Vec2(70.0f, 0.0f), 0.01f)) << child->getPositionX();
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(100.0f, -20.0f), 0.01f));
    EXPECT_NEAR(child->getRotation(), 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, RootNodeKeepsItsSubtreeInItsOwnSpace) {
    RefPtr<Node> layer = Node::create();
    layer->setPosition(300.0f, 200.0f);
    scene->addChild(layer.get());
    // From here on body places are measured from the layer and not from the scene. This is why the
    // box reads (0, 10) below and not (300, 210).
    world->setRootNode(layer.get());
    world->setGravity(Vec2(0.0f, -490.0f));
    // The floor is 20 high with its centre at -10, so its top lies at y = 0 and the box, placed at
    // 10, starts just touching it.
    addBodyNode(staticBox(Size(400.0f, 20.0f)), Vec2(0.0f, -10.0f), layer.get());
    Node* box = addBodyNode(PhysicsBody::createBox(Size(20.0f, 20.0f), PhysicsMaterial(1.0f, 0.0f, 0.5f)),
                            Vec2(0.0f, 10.0f), layer.get());
    EXPECT_EQ(box->getPhysicsBody()->getPosition(), Vec2(0.0f, 10.0f));
    steps(60);
    const Vec2 resting = box->getPosition();

    // Scrolling the layer moves neither the floor nor the box within it.
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of (-5, 3) take the layer from (300, 200) to (0, 380). Were the bodies in
        // scene space, each of these moves would shift them under the solver and disturb the
        // resting contact.
        layer->setPosition(layer->getPosition() + Vec2(-5.0f, 3.0f));
        world->step(kDt);
    }
    EXPECT_TRUE(box->getPosition().fuzzyEquals(resting, 0.05f));

    // Forgetting the root puts bodies back into scene space.
    world->setRootNode(nullptr);
    // The zero step writes the scene places into the bodies, so the box goes from about (0, 10) to
    // about (0, 390) without having moved on screen.
    world->step(0.0f);
    EXPECT_TRUE(box->getPhysicsBody()->getPosition().fuzzyEquals(resting + layer->getPosition(), 0.05f));
}

TEST_F(PhysicsTest, PositionOffsetTurnsWithTheNode) {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(Size(2.0f, 2.0f));
    body->setPositionOffset(Vec2(5.0f, 0.0f));
    Node* node = addBodyNode(body, Vec2(10.0f, 10.0f));
    node->setRotation(90.0f);
    world->step(0.0f);
    // The offset is left out of the reported position, so turning the node does not change it.
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(10.0f, 10.0f), 1e-4f));
    // The body's origin sits 5 to the node's right, which now points down.
    EXPECT_TRUE(body->local2World(body->getPositionOffset()).fuzzyEquals(Vec2(10.0f, 5.0f), 1e-4f));
}

TEST_F(PhysicsTest, BodiesJoinAndLeaveWithTheirNodes) {
    RefPtr<Node> node = Node::create();
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(Size(4.0f, 4.0f));
    // The node is not in the running scene yet, so its body has no world to join.
    node->setPhysicsBody(body.get());
    EXPECT_EQ(body->getWorld(), nullptr);
    scene->addChild(node.get());
    EXPECT_EQ(body->getWorld(), world);
    ASSERT_EQ(world->getAllBodies().size(), 1u);
    EXPECT_EQ(world->getAllBodies()[0].get(), body.get());

    // The local references keep the node and the body alive after the scene lets go of them, so
    // both can be looked at and used again.
    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_TRUE(world->getAllBodies().empty());

    // A body set on a running node joins at once; replacing it leaves.
    scene->addChild(node.get());
    RefPtr<PhysicsBody> other = PhysicsBody::createCircle(3.0f);
    // Replacing the body has two effects that must both happen: the old one leaves the world and
    // the new one enters it, without the node being added again.
    node->setPhysicsBody(other.get());
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(other->getWorld(), world);
}

TEST_F(PhysicsTest, ADisabledBodyStaysOutOfTheSpaceUntilEnabledAgain) {
    world->setGravity(Vec2(0.0f, -490.0f));
    Node* falling = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(0.0f, 100.0f));
    Node* hanging = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(50.0f, 100.0f));
    // The pin ties the two bodies together so that the test also shows what becomes of a joint
    // when only one of its ends is disabled.
    RefPtr<PhysicsJoint> pin =
        PhysicsJointPin::construct(falling->getPhysicsBody(), hanging->getPhysicsBody(), Vec2(25.0f, 100.0f));
    ASSERT_TRUE(pin);
    world->addJoint(pin.get());
    // The callback returns true after each hit, so the ray runs on to its end, and the result
    // tells only whether it met anything.
    const auto raySees = [this](const Vec2& from, const Vec2& to) {
        int hits = 0;
        world->rayCast([&hits](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++hits > 0; }, from, to,
                       nullptr);
        return hits > 0;
    };

    falling->getPhysicsBody()->setEnabled(false);
    steps(30);
    EXPECT_EQ(falling->getPosition(), Vec2(0.0f, 100.0f));
    // Belonging to the world and taking part in the simulation are separate: a disabled body still
    // names its world although no ray can find it.
    EXPECT_EQ(falling->getPhysicsBody()->getWorld(), world);
    EXPECT_FALSE(raySees(Vec2(-20.0f, 100.0f), Vec2(20.0f, 100.0f)));
    // An active pin would tie this body to one that does not move. Its free fall shows that the
    // joint is suspended, and the next check that it is not destroyed.
    EXPECT_LT(hanging->getPositionY(), 100.0f) << "the other body falls on its own";
    EXPECT_FALSE(pin->isDestroyed());

    // A body set while disabled joins the world without entering the space.
    RefPtr<PhysicsBody> late = PhysicsBody::createBox(Size(10.0f, 10.0f));
    late->setEnabled(false);
    Node* lateNode = addBodyNode(late, Vec2(200.0f, 100.0f));
    steps(10);
    EXPECT_EQ(lateNode->getPosition(), Vec2(200.0f, 100.0f));

    // Both bodies must start to fall from where they were left, and the pin must still belong to
    // the same world without being added again.
    falling->getPhysicsBody()->setEnabled(true);
    late->setEnabled(true);
    steps(30);
    EXPECT_LT(falling->getPositionY(), 100.0f);
    EXPECT_LT(lateNode->getPositionY(), 100.0f);
    EXPECT_FALSE(pin->isDestroyed());
    EXPECT_EQ(pin->getWorld(), world);
}

// --- stepping ------------------------------------------------------------------------------

TEST_F(PhysicsTest, OnlyTheOwnerSteps) {
    Node* node = addBodyNode(PhysicsBody::createBox(Size(4.0f, 4.0f)), Vec2::ZERO);
    node->getPhysicsBody()->setVelocity(Vec2(60.0f, 0.0f));
    EXPECT_FALSE(world->isAutoStep());
    // With automatic stepping off, the frame update has to do nothing; otherwise a scene stepped
    // by hand would advance twice. A full second let through here would put the node at 60.
    world->update(1.0f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    world->setAutoStep(true);
    // Now the same call does move time on: half a second at 60 gives 30.
    world->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
}

TEST_F(PhysicsTest, BadTimeStepsAreRefused) {
    Node* node = addBodyNode(PhysicsBody::createBox(Size(4.0f, 4.0f)), Vec2::ZERO);
    // The velocity makes a wrongly accepted step visible: one of -1 second, for instance, would
    // put the node at -60.
    node->getPhysicsBody()->setVelocity(Vec2(60.0f, 0.0f));
    LogCapture log;
    world->step(std::nanf(""));
    world->step(-1.0f);
    world->step(INFINITY);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(PhysicsTest, GravityAndIterations) {
    world->setGravity(Vec2(3.0f, -4.0f));
    EXPECT_EQ(world->getGravity(), Vec2(3.0f, -4.0f));
    world->setIterations(30);
    EXPECT_EQ(world->getIterations(), 30);
    // The capture starts after the valid settings, so the two warnings belong to the two refused
    // values, and both getters must still give the earlier ones.
    LogCapture log;
    world->setIterations(0);
    world->setGravity(Vec2(NAN, 0.0f));
    EXPECT_EQ(world->getIterations(), 30);
    EXPECT_EQ(world->getGravity(), Vec2(3.0f, -4.0f));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(PhysicsTest, GravitySwitchAndDamping) {
    world->setGravity(Vec2(0.0f, -100.0f));
    Node* floating = addBodyNode(PhysicsBody::createBox(Size(4.0f, 4.0f)), Vec2(0.0f, 0.0f));
    floating->getPhysicsBody()->setGravityEnable(false);
    // The three boxes stand 100 apart, so they never touch and each shows only its own setting.
    Node* falling = addBodyNode(PhysicsBody::createBox(Size(4.0f, 4.0f)), Vec2(100.0f, 0.0f));
    Node* damped = addBodyNode(PhysicsBody::createBox(Size(4.0f, 4.0f)), Vec2(200.0f, 0.0f));
    damped->getPhysicsBody()->setLinearDamping(10.0f);
    steps(60);
    EXPECT_EQ(floating->getPositionY(), 0.0f);
    // One second under a gravity of -100, starting from rest, gives a speed of -100.
    EXPECT_NEAR(falling->getPhysicsBody()->getVelocity().y, -100.0f, 0.01f);
    // About the terminal speed g / damping (a little less in discrete steps).
    EXPECT_NEAR(damped->getPhysicsBody()->getVelocity().y, -10.0f, 1.0f);
}

TEST_F(PhysicsTest, AngularVelocityLimit) {
    Node* node = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2::ZERO);
    PhysicsBody* body = node->getPhysicsBody();
    body->setAngularVelocityLimit(3.0f);
    for (int i = 0; i < 60; ++i) {
        // An applied torque lasts for a single step, so it is renewed each time. The limit is
        // checked after every step because a single overshoot would be hidden by the final value.
        body->applyTorque(1e6f);
        world->step(kDt);
        EXPECT_LE(body->getAngularVelocity(), 3.0f + 1e-4f);
    }
    EXPECT_NEAR(body->getAngularVelocity(), 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, ForcesActForOneStepImpulsesAtOnce) {
    // A mass of 2 and a moment of 100 are given outright, so the expected velocities follow by
    // simple division.
    Node* node = addBodyNode(PhysicsBody::create(2.0f, 100.0f), Vec2::ZERO);
    PhysicsBody* body = node->getPhysicsBody();
    body->applyForce(Vec2(120.0f, 0.0f));
    world->step(0.5f);
    // 120 / 2 x 0.5 = 30. The second step must add nothing, since the force is cleared once it has
    // been used.
    EXPECT_NEAR(body->getVelocity().x, 30.0f, 1e-3f);  // F / m x dt
    world->step(0.5f);
    EXPECT_NEAR(body->getVelocity().x, 30.0f, 1e-3f);
    body->applyImpulse(Vec2(0.0f, 10.0f));
    // No step is needed: 10 / 2 = 5 is there as soon as the impulse is applied.
    EXPECT_NEAR(body->getVelocity().y, 5.0f, 1e-3f);
    // An impulse off the centre also turns the body; the vector is in the
    // body's frame, so a turned body is pushed along its own axes.
    body->setVelocity(Vec2::ZERO);
    node->setRotation(90.0f);
    // The node's rotation has to reach the body before the impulse, which is read in the body's
    // frame.
    world->step(0.0f);
    body->applyImpulse(Vec2(10.0f, 0.0f), Vec2(0.0f, 1.0f));
    // After the quarter turn clockwise the body's +x points down, so the push is (0, -10) and the
    // velocity -10 / 2 = -5. The lever (0, 1) with the push (10, 0) gives a torque of -10, and -10
    // / 100 = -0.1.
    EXPECT_TRUE(body->getVelocity().fuzzyEquals(Vec2(0.0f, -5.0f), 1e-3f));
    EXPECT_NEAR(body->getAngularVelocity(), -0.1f, 1e-4f);
}

TEST_F(PhysicsTest, MassAndMomentComeFromShapes) {
    RefPtr<PhysicsBody> box = PhysicsBody::createBox(Size(20.0f, 10.0f), PhysicsMaterial(2.0f, 0.5f, 0.5f));
    // Mass is area times density, 20 x 10 x 2 = 400. The moment is that of a solid box about its
    // centre, m (w² + h²) / 12, here about 16667.
    EXPECT_FLOAT_EQ(box->getMass(), 400.0f);
    EXPECT_NEAR(box->getMoment(), 400.0f * (400.0f + 100.0f) / 12.0f, 0.5f);
    RefPtr<PhysicsBody> circle = PhysicsBody::createCircle(10.0f, PhysicsMaterial(1.0f, 0.5f, 0.5f));
    EXPECT_NEAR(circle->getMass(), std::numbers::pi_v<float> * 100.0f, 1e-2f);
    EXPECT_FLOAT_EQ(circle->getFirstShape()->getArea(), std::numbers::pi_v<float> * 100.0f);

    // Shapes added without mass keep an explicit mass.
    RefPtr<PhysicsBody> body = PhysicsBody::create();
    body->setMass(7.0f);
    // The false keeps the shape's mass from being added, so the 7 set before must survive.
    body->addShape(PhysicsShapeBox::create(Size(10.0f, 10.0f)).get(), false);
    EXPECT_FLOAT_EQ(body->getMass(), 7.0f);
    body->removeAllShapes();
    EXPECT_TRUE(body->getShapes().empty());
}

TEST_F(PhysicsTest, FilteringSettingsReachEveryShape) {
    RefPtr<PhysicsBody> body = PhysicsBody::create();
    body->addShape(PhysicsShapeBox::create(Size(4.0f, 4.0f)).get());
    // One shape is added before the settings and one after them, so both ways are covered: passing
    // a setting on to the shapes already there and giving it to a later one.
    body->setGroup(-2);
    body->setCategoryBitmask(1 << 3);
    body->setCollisionBitmask(1 << 4);
    body->setContactTestBitmask(0x7fffffff);
    body->addShape(PhysicsShapeEdgeSegment::create(Vec2(0.0f, 0.0f), Vec2(5.0f, 0.0f)).get());
    for (const auto& shape : body->getShapes()) {
        EXPECT_EQ(shape->getGroup(), -2);
        EXPECT_EQ(shape->getCategoryBitmask(), 1 << 3);
        EXPECT_EQ(shape->getCollisionBitmask(), 1 << 4);
        EXPECT_EQ(shape->getContactTestBitmask(), 0x7fffffff);
        EXPECT_EQ(shape->getBody(), body.get());
    }
    // Shapes are listed in the order they were added, so index 1 is the edge.
    auto* edge = dynamic_cast<PhysicsShapeEdgeSegment*>(body->getShapes()[1].get());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getPointA(), Vec2(0.0f, 0.0f));
    EXPECT_EQ(edge->getPointB(), Vec2(5.0f, 0.0f));
    EXPECT_EQ(edge->getArea(), 0.0f);
    body->setTag(0b1010);
    EXPECT_EQ(body->getTag(), 0b1010);
}

// --- ray casts ------------------------------------------------------------------------------

TEST_F(PhysicsTest, RayCastReportsNearestFirstWithHitPoints) {
    // Added out of order so that the index order differs from the ray's.
    std::vector<Node*> boxes;
    // The boxes end up as index 0 at x = 300, 1 at 100 and 2 at 200. A cast that reported them in
    // order of creation would fail the checks below.
    for (float x : {300.0f, 100.0f, 200.0f})
        boxes.push_back(addBodyNode(staticBox(Size(20.0f, 20.0f)), Vec2(x, 0.0f)));
    world->step(0.0f);

    struct Hit {
        PhysicsShape* shape;
        Vec2 contact, normal;
        float fraction;
    };
    std::vector<Hit> hits;
    // Only the address matters: it has to come through the cast's data pointer unchanged.
    int marker = 7;
    world->rayCast(
        [&](PhysicsWorld& w, const PhysicsRayCastInfo& info, void* data) {
            EXPECT_EQ(&w, world);
            EXPECT_EQ(data, &marker);
            EXPECT_EQ(info.start, Vec2(0.0f, 0.0f));
            EXPECT_EQ(info.end, Vec2(400.0f, 0.0f));
            hits.push_back({info.shape, info.contact, info.normal, info.fraction});
            return true;
        },
        Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), &marker);

    ASSERT_EQ(hits.size(), 3u);
    // The ray meets the left sides, 10 before each centre. The fraction is the distance along the
    // ray, so the first hit has 90 / 400 = 0.225. The normals point back at the start, along -x.
    const float expectedX[] = {90.0f, 190.0f, 290.0f};
    Node* expectedNode[] = {boxes[1], boxes[2], boxes[0]};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].shape->getBody()->getNode(), expectedNode[i]) << i;
        EXPECT_NEAR(hits[i].contact.x, expectedX[i], 1e-3f);
        EXPECT_NEAR(hits[i].contact.y, 0.0f, 1e-3f);
        EXPECT_TRUE(hits[i].normal.fuzzyEquals(Vec2(-1.0f, 0.0f), 1e-4f));
        EXPECT_NEAR(hits[i].fraction, expectedX[i] / 400.0f, 1e-5f);
    }
}

TEST_F(PhysicsTest, RayCastStopsWhenTheCallbackSaysSo) {
    for (float x : {100.0f, 200.0f, 300.0f}) addBodyNode(staticBox(Size(20.0f, 20.0f)), Vec2(x, 0.0f));
    world->step(0.0f);
    int calls = 0;
    // The first call returns true since 1 < 2 and the second returns false, so the box at 300 is
    // never reported.
    world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++calls < 2; },
                   Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), nullptr);
    EXPECT_EQ(calls, 2);

    // From the far side the order reverses.
    std::vector<float> xs;
    world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void*) {
            xs.push_back(info.contact.x);
            return true;
        },
        Vec2(400.0f, 0.0f), Vec2(0.0f, 0.0f), nullptr);
    ASSERT_EQ(xs.size(), 3u);
    // Coming from the right, the ray meets the right sides, 10 beyond each centre: 310 first and
    // 110 last.
    EXPECT_NEAR(xs[0], 310.0f, 1e-3f);
    EXPECT_NEAR(xs[2], 110.0f, 1e-3f);
}

TEST_F(PhysicsTest, RayCastEdgeCases) {
    addBodyNode(staticBox(Size(20.0f, 20.0f)), Vec2(100.0f, 0.0f));
    world->step(0.0f);
    int calls = 0;
    auto count = [&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) {
        ++calls;
        return true;
    };
    // The point is the centre of the box, so it is the missing length that prevents a hit and not
    // a miss. The second ray does have length but passes at y = 50, well above the top of the box
    // at 10.
    world->rayCast(count, Vec2(100.0f, 0.0f), Vec2(100.0f, 0.0f), nullptr);
    EXPECT_EQ(calls, 0) << "a ray of no length meets nothing";
    world->rayCast(count, Vec2(0.0f, 50.0f), Vec2(400.0f, 50.0f), nullptr);
    EXPECT_EQ(calls, 0) << "a ray past the box";
    LogCapture log;
    world->rayCast(count, Vec2(NAN, 0.0f), Vec2(400.0f, 0.0f), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(PhysicsTest, RayCastCallbackMayRemoveBodies) {
    std::vector<Node*> nodes;
    for (float x : {100.0f, 200.0f, 300.0f})
        nodes.push_back(addBodyNode(staticBox(Size(20.0f, 20.0f)), Vec2(x, 0.0f)));
    world->step(0.0f);
    int calls = 0;
    world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) {
            // The second box goes while the first is being reported, when it would be next in
            // line. The cast has to notice this and go on to the third, which makes two calls. The
            // pointer in the list is not used again after the removal.
            if (++calls == 1) nodes[1]->removeFromParent();
            return true;
        },
        Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), nullptr);
    EXPECT_EQ(calls, 2) << "the removed body is skipped";
}
