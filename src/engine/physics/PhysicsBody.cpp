/*
 * Wraps one Chipmunk body and keeps it in step with the node that owns it. Mass, moment and the
 * dynamic and rotation switches live in fields, and applyBodyType writes them to Chipmunk.
 * pullFromNode copies the node's pose to the body and pushToNode copies the simulated pose back;
 * the _synced fields remember the last exchange, so neither takes the other's write for a new
 * move. Shape and body type changes that arrive while the world is locked wait through
 * whenUnlocked. The owner's enter, exit, add and remove calls move the body in and out of the
 * scene's physics world.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_helper;

namespace {

// Chipmunk's velocity integration plus the body's own gravity switch,
// damping and speed limits.
void integrateVelocity(cpBody* cpb, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(cpb));
    // Without a PhysicsBody in the user data there are no own settings to apply, so Chipmunk's
    // plain integration is all that happens.
    if (!body) {
        cpBodyUpdateVelocity(cpb, gravity, damping, dt);
        return;
    }
    cpBodyUpdateVelocity(cpb, body->isGravityEnabled() ? gravity : cpvzero, damping, dt);

    cpVect v = cpBodyGetVelocity(cpb);
    // Exponential decay makes the loss independent of the step size: two steps of half a second
    // multiply to the factor of one full second. Damping 0.5 leaves exp(-0.5), about 0.61 of the
    // speed, after a second.
    if (body->getLinearDamping() > 0.0f) v = cpvmult(v, std::exp(-body->getLinearDamping() * dt));
    const double speed = cpvlength(v);
    // Scaling the whole vector keeps its direction: (6, 8) has speed 10, and a limit of 5 makes it
    // (3, 4). The setter refuses negative limits, so a speed above the limit is never zero in the
    // division.
    if (speed > body->getVelocityLimit()) v = cpvmult(v, body->getVelocityLimit() / speed);
    cpBodySetVelocity(cpb, v);

    double w = cpBodyGetAngularVelocity(cpb);
    if (body->getAngularDamping() > 0.0f) w *= std::exp(-body->getAngularDamping() * dt);
    const double limit = body->getAngularVelocityLimit();
    // std::clamp needs its low bound not above the high one, which holds because the setter
    // refuses negative and NaN limits.
    w = std::clamp(w, -limit, limit);
    cpBodySetAngularVelocity(cpb, w);
}

// Infinity passes on purpose of the callers: applyBodyType turns an infinite mass into a kinematic
// body.
bool validMass(float mass) {
    return !std::isnan(mass) && mass > 0.0f;
}

}  // namespace

// --- creation ----------------------------------------------------------------

PhysicsBody::PhysicsBody() {
    _cpBody = cpBodyNew(PHYSICS_MASS_DEFAULT, PHYSICS_MOMENT_DEFAULT);
    // This pointer is how integrateVelocity gets from the Chipmunk body back to the damping and
    // limits stored here.
    cpBodySetUserData(_cpBody, this);
    cpBodySetVelocityUpdateFunc(_cpBody, integrateVelocity);
    setName("PhysicsBody");
}

PhysicsBody::~PhysicsBody() {
    // The world holds the bodies it simulates, so a dying body is in none.
    for (PhysicsJoint* joint : getJoints()) joint->destroy(true);
    // The joint loop above runs over the copy that getJoints makes, so unlinkJoint may change
    // _joints meanwhile. Shapes can outlive the body through other references, so they are
    // detached before cpBodyFree.
    for (const RefPtr<PhysicsShape>& shape : _shapes) shape->detach();
    _shapes.clear();
    cpBodyFree(_cpBody);
}

RefPtr<PhysicsBody> PhysicsBody::create() {
    return RefPtr<PhysicsBody>(new PhysicsBody());
}

RefPtr<PhysicsBody> PhysicsBody::create(float mass) {
    RefPtr<PhysicsBody> body = create();
    body->setMass(mass);
    return body;
}

// A refused mass or moment is logged and leaves the default in place; the body is returned all the
// same.
RefPtr<PhysicsBody> PhysicsBody::create(float mass, float moment) {
    RefPtr<PhysicsBody> body = create();
    body->setMass(mass);
    body->setMoment(moment);
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                              const Vec2& offset) {
    RefPtr<PhysicsBody> body = create();
    body->addShape(PhysicsShapeCircle::create(radius, material, offset));
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                           const Vec2& offset) {
    RefPtr<PhysicsBody> body = create();
    body->addShape(PhysicsShapeBox::create(size, material, offset));
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    RefPtr<PhysicsBody> body = create();
    body->addShape(PhysicsShapePolygon::create(points, count, material, offset));
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b,
                                                   const PhysicsMaterial& material, float border) {
    RefPtr<PhysicsBody> body = create();
    // Made static before the shape arrives, so applyBodyType inside addShape already sees the
    // final kind.
    body->setDynamic(false);
    body->addShape(PhysicsShapeEdgeSegment::create(a, b, material, border));
    return body;
}

// Runs fn at once, or hands it to the world while that is locked. The queued closure holds a
// reference to the body, which keeps the raw this captured by the callers valid until it runs.
template <class F>
void PhysicsBody::whenUnlocked(F&& fn) {
    if (_world && _world->isLocked()) {
        _world->runWhenUnlocked(
            [self = RefPtr<PhysicsBody>(this), fn = std::forward<F>(fn)]() mutable { fn(); });
    } else {
        fn();
    }
}

// --- shapes ------------------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    if (!shape) {
        Log::warning("PhysicsBody::addShape: no shape given");
        return nullptr;
    }
    // Adding a shape twice is harmless: the second call returns before its mass could be counted
    // again.
    if (shape->getBody() == this) return shape;
    if (shape->getBody()) {
        Log::warning("PhysicsBody::addShape: the shape belongs to another body");
        return nullptr;
    }
    // The caller gets the shape back although it is not attached yet. The extra reference keeps it
    // alive until the deferred call, which goes through all the checks above again.
    if (_world && _world->isLocked()) {
        RefPtr<PhysicsShape> keep(shape);
        whenUnlocked([this, keep, addMassAndMoment] { addShape(keep.get(), addMassAndMoment); });
        return shape;
    }
    _shapes.emplace_back(shape);
    shape->attach(this);
    // The body's filter values replace whatever the shape had, so per-shape values must be set
    // after adding.
    shape->setGroup(_group);
    shape->setCategoryBitmask(_categoryBitmask);
    shape->setCollisionBitmask(_collisionBitmask);
    shape->setContactTestBitmask(_contactTestBitmask);
    if (addMassAndMoment) addMassAndMomentOf(shape, 1.0f);
    // Writes the mass fields changed just above to Chipmunk. The shape enters the space only after
    // this, with its filter and the body's type settled.
    applyBodyType();
    if (_world) _world->addShapeToSpace(shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    if (!shape || shape->getBody() != this) return;
    // Keeps the shape alive through the steps below, since _shapes may hold the last other
    // reference to it. It also serves as the value to erase.
    RefPtr<PhysicsShape> keep(shape);
    if (_world && _world->isLocked()) {
        whenUnlocked([this, keep, reduceMassAndMoment] { removeShape(keep.get(), reduceMassAndMoment); });
        return;
    }
    // Order matters: the shape leaves the space while it still belongs to this body, and is
    // detached only afterwards.
    if (_world) _world->removeShapeFromSpace(shape);
    if (reduceMassAndMoment) addMassAndMomentOf(shape, -1.0f);
    shape->detach();
    std::erase(_shapes, keep);
    applyBodyType();
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    if (_world && _world->isLocked()) {
        whenUnlocked([this, reduceMassAndMoment] { removeAllShapes(reduceMassAndMoment); });
        return;
    }
    // Iterates over a copy, because removeShape erases from _shapes.
    const std::vector<RefPtr<PhysicsShape>> shapes = _shapes;
    for (const RefPtr<PhysicsShape>& shape : shapes) removeShape(shape.get(), reduceMassAndMoment);
}

// With duplicate tags the shape added first wins; null when none matches.
PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (const RefPtr<PhysicsShape>& shape : _shapes) {
        if (shape->getTag() == tag) return shape.get();
    }
    return nullptr;
}

// Only the sign of the argument counts, not its size. The default mass is a placeholder that the
// first real one replaces: adding shapes of 2 and 3 gives 2, then 5; removing both gives 2 or 3,
// then the default again. Zero and infinite shape values are skipped, and an infinite body value
// stays. Only fields change here, so callers follow up with applyBodyType.
void PhysicsBody::addMassAndMomentOf(const PhysicsShape* shape, float sign) {
    const float mass = shape->getMass();
    const float moment = shape->getMoment();
    if (std::isfinite(mass) && mass > 0.0f && std::isfinite(_mass)) {
        if (sign > 0.0f) {
            _mass = _massDefault ? mass : _mass + mass;
            _massDefault = false;
        } else if (!_massDefault) {
            _mass -= mass;
            // Written as a negation so that it catches NaN along with zero and a remainder pushed
            // below zero by rounding.
            if (!(_mass > 0.0f)) {
                _mass = PHYSICS_MASS_DEFAULT;
                _massDefault = true;
            }
        }
    }
    // The moment follows the same rules with its own default flag, so one of the two can be a
    // placeholder while the other is real.
    if (std::isfinite(moment) && moment > 0.0f && std::isfinite(_moment)) {
        if (sign > 0.0f) {
            _moment = _momentDefault ? moment : _moment + moment;
            _momentDefault = false;
        } else if (!_momentDefault) {
            _moment -= moment;
            if (!(_moment > 0.0f)) {
                _moment = PHYSICS_MOMENT_DEFAULT;
                _momentDefault = true;
            }
        }
    }
}

// --- joints -------------------------------------------------------------------------

std::vector<PhysicsJoint*> PhysicsBody::getJoints() const {
    // A snapshot that callers may walk while joints are being unlinked. The raw pointers carry no
    // ownership.
    std::vector<PhysicsJoint*> joints;
    joints.reserve(_joints.size());
    for (const RefPtr<PhysicsJoint>& joint : _joints) joints.push_back(joint.get());
    return joints;
}

void PhysicsBody::linkJoint(PhysicsJoint* joint) {
    _joints.emplace_back(joint);
}

void PhysicsBody::unlinkJoint(PhysicsJoint* joint) {
    // A joint that is not linked is ignored. Erasing drops this body's reference, which may be the
    // last one.
    auto it =
        std::find_if(_joints.begin(), _joints.end(), [joint](const auto& j) { return j.get() == joint; });
    if (it != _joints.end()) _joints.erase(it);
}

// --- kind, mass, moment -------------------------------------------------------------

void PhysicsBody::applyBodyType() {
    if (_world && _world->isLocked()) {
        whenUnlocked([this] { applyBodyType(); });
        return;
    }
    // The static switch is tested first, so a non-dynamic body stays static even with infinite
    // mass.
    cpBodyType type = CP_BODY_TYPE_DYNAMIC;
    if (!_dynamic) {
        type = CP_BODY_TYPE_STATIC;
    } else if (std::isinf(_mass)) {
        // Chipmunk has no dynamic body of infinite mass; a kinematic body
        // moves the same way: only by its velocity and by hand.
        type = CP_BODY_TYPE_KINEMATIC;
    }
    // Only a real change reaches Chipmunk and the world, so this method can be called after any
    // setter.
    if (cpBodyGetType(_cpBody) != type) {
        cpBodySetType(_cpBody, type);
        if (_world) _world->bodyTypeChanged(this);
    }
    // Follows the type change because Chipmunk recalculates mass and moment when a body turns
    // dynamic. For the other kinds the values just wait in the fields until the body is dynamic
    // again. An infinite moment keeps torques and collisions from turning the body.
    if (type == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetMass(_cpBody, _mass);
        cpBodySetMoment(_cpBody, _rotationEnabled ? _moment : INFINITY);
    }
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (_dynamic == dynamic) return;
    _dynamic = dynamic;
    applyBodyType();
}

void PhysicsBody::setMass(float mass) {
    if (!validMass(mass)) {
        Log::warning("PhysicsBody::setMass: refused mass %g (must be positive)", mass);
        return;
    }
    _mass = mass;
    // From now on shapes add to this value instead of replacing it: after setMass(5), a counted
    // shape of mass 2 gives 7.
    _massDefault = false;
    applyBodyType();
}

void PhysicsBody::setMoment(float moment) {
    if (!validMass(moment)) {
        Log::warning("PhysicsBody::setMoment: refused moment %g (must be positive)", moment);
        return;
    }
    _moment = moment;
    _momentDefault = false;
    applyBodyType();
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (_rotationEnabled == enable) return;
    // _moment itself is untouched, so turning rotation on again restores the earlier moment.
    _rotationEnabled = enable;
    applyBodyType();
}

// --- damping and limits --------------------------------------------------------------

namespace {

// Infinity is accepted, and as a limit it means none: no speed exceeds it and the clamp changes
// nothing. A refused value leaves the old setting.
bool checkNonNegative(float value, const char* what) {
    if (std::isnan(value) || value < 0.0f) {
        Log::warning("PhysicsBody::%s: refused %g (must be 0 or more)", what, value);
        return false;
    }
    return true;
}

}  // namespace

void PhysicsBody::setLinearDamping(float damping) {
    if (checkNonNegative(damping, "setLinearDamping")) _linearDamping = damping;
}

void PhysicsBody::setAngularDamping(float damping) {
    if (checkNonNegative(damping, "setAngularDamping")) _angularDamping = damping;
}

void PhysicsBody::setVelocityLimit(float limit) {
    if (checkNonNegative(limit, "setVelocityLimit")) _velocityLimit = limit;
}

void PhysicsBody::setAngularVelocityLimit(float limit) {
    if (checkNonNegative(limit, "setAngularVelocityLimit")) _angularVelocityLimit = limit;
}

// --- motion -------------------------------------------------------------------------

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!isFinite(velocity)) {
        Log::warning("PhysicsBody::setVelocity: refused (%g, %g)", velocity.x, velocity.y);
        return;
    }
    // A static body ignores the call without a warning; a kinematic one takes it, since velocity
    // is what moves it.
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_STATIC) return;
    cpBodySetVelocity(_cpBody, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    return toVec2(cpBodyGetVelocity(_cpBody));
}

void PhysicsBody::setAngularVelocity(float velocity) {
    if (!std::isfinite(velocity)) {
        Log::warning("PhysicsBody::setAngularVelocity: refused %g", velocity);
        return;
    }
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_STATIC) return;
    cpBodySetAngularVelocity(_cpBody, velocity);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(_cpBody));
}

void PhysicsBody::applyForce(const Vec2& force, const Vec2& point) {
    if (!isFinite(force) || !isFinite(point)) {
        Log::warning("PhysicsBody::applyForce: refused force (%g, %g) at (%g, %g)", force.x, force.y, point.x,
                     point.y);
        return;
    }
    // Static and kinematic bodies do not respond to forces, so the call has no effect on them.
    if (cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC) return;
    // Force and point are both in the body's local frame, so the push turns with the body. It
    // accumulates until the next step uses it.
    cpBodyApplyForceAtLocalPoint(_cpBody, toCp(force), toCp(point));
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& point) {
    if (!isFinite(impulse) || !isFinite(point)) {
        Log::warning("PhysicsBody::applyImpulse: refused impulse (%g, %g) at (%g, %g)", impulse.x, impulse.y,
                     point.x, point.y);
        return;
    }
    if (cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC) return;
    // Unlike a force, an impulse changes the velocity immediately.
    cpBodyApplyImpulseAtLocalPoint(_cpBody, toCp(impulse), toCp(point));
}

void PhysicsBody::applyTorque(float torque) {
    if (!std::isfinite(torque)) {
        Log::warning("PhysicsBody::applyTorque: refused %g", torque);
        return;
    }
    if (cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC) return;
    // Chipmunk only offers a setter, so the sum is formed here: torques of 2 and 3 before a step
    // act as 5.
    cpBodySetTorque(_cpBody, cpBodyGetTorque(_cpBody) + torque);
}

void PhysicsBody::resetForces() {
    // Clears what has accumulated for the next step; the current velocities stay.
    cpBodySetForce(_cpBody, cpvzero);
    cpBodySetTorque(_cpBody, 0.0);
}

Vec2 PhysicsBody::getPosition() const {
    // The Chipmunk origin lies at the place plus the rotated offset, so the offset is taken off
    // again. Unrotated, with offset (10, 0) and origin (110, 50), the answer is (100, 50).
    const Vec2 origin = toVec2(cpBodyGetPosition(_cpBody));
    return origin - rotateClockwise(_positionOffset, getRotation());
}

float PhysicsBody::getRotation() const {
    return angleToRotation(cpBodyGetAngle(_cpBody));
}

void PhysicsBody::setRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::warning("PhysicsBody::setRotation: refused %g", degrees);
        return;
    }
    // Read before the angle changes, because getPosition depends on it. The origin is then rebuilt
    // around this place, so the body turns about its position and not about the Chipmunk origin.
    // The _synced fields are left alone, so pushToNode will carry the turn to the node.
    const Vec2 place = getPosition();
    cpBodySetAngle(_cpBody, rotationToAngle(degrees));
    cpBodySetPosition(_cpBody, toCp(place + rotateClockwise(_positionOffset, degrees)));
    if (_world) _world->bodyMoved(this);
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (!isFinite(offset)) {
        Log::warning("PhysicsBody::setPositionOffset: refused (%g, %g)", offset.x, offset.y);
        return;
    }
    // Taken with the old offset, so that the reported position is the same before and after.
    const Vec2 place = getPosition();
    _positionOffset = offset;
    cpBodySetPosition(_cpBody, toCp(place + rotateClockwise(offset, getRotation())));
    // Recording the shifted origin keeps pushToNode from taking the shift for simulated motion.
    _syncedX = cpBodyGetPosition(_cpBody).x;
    _syncedY = cpBodyGetPosition(_cpBody).y;
    if (_world) _world->bodyMoved(this);
}

Vec2 PhysicsBody::local2World(const Vec2& point) const {
    // Points here are relative to the body's place, Chipmunk's to its origin. With offset (10, 0),
    // the local point (10, 0) becomes (0, 0), the origin itself.
    return toVec2(cpBodyLocalToWorld(_cpBody, toCp(point - _positionOffset)));
}

Vec2 PhysicsBody::world2Local(const Vec2& point) const {
    // The exact inverse of local2World: the offset is added after the conversion.
    return toVec2(cpBodyWorldToLocal(_cpBody, toCp(point))) + _positionOffset;
}

// --- filtering ---------------------------------------------------------------------

void PhysicsBody::setGroup(int group) {
    // Stored as well as passed on, so that addShape can give it to later shapes. It overwrites
    // values set on single shapes; the three mask setters work alike.
    _group = group;
    for (const RefPtr<PhysicsShape>& shape : _shapes) shape->setGroup(group);
}

void PhysicsBody::setCategoryBitmask(int bitmask) {
    _categoryBitmask = bitmask;
    for (const RefPtr<PhysicsShape>& shape : _shapes) shape->setCategoryBitmask(bitmask);
}

void PhysicsBody::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    for (const RefPtr<PhysicsShape>& shape : _shapes) shape->setCollisionBitmask(bitmask);
}

void PhysicsBody::setContactTestBitmask(int bitmask) {
    _contactTestBitmask = bitmask;
    for (const RefPtr<PhysicsShape>& shape : _shapes) shape->setContactTestBitmask(bitmask);
}

// --- the owner node and the world ----------------------------------------------------

void PhysicsBody::onEnter() {
    enterWorld();
}
void PhysicsBody::onExit() {
    leaveWorld();
}

void PhysicsBody::onAdd() {
    // Take the node's place at once, so that the body answers with it even
    // before the node enters a world.
    _synced = false;
    // Forced, since the pose remembered from an earlier owner must not suppress the copy.
    pullFromNode(true);
    // A node already running has its scene at hand, so the body joins now; otherwise onEnter does
    // it later.
    if (getOwner() && getOwner()->isRunning()) enterWorld();
}

void PhysicsBody::onRemove() {
    leaveWorld();
}

void PhysicsBody::enterWorld() {
    Node* owner = getOwner();
    Scene* scene = owner ? owner->getScene() : nullptr;
    PhysicsWorld* world = scene ? scene->getPhysicsWorld<PhysicsWorld>() : nullptr;
    // A missing owner, scene or world leaves the body outside any simulation, without a warning.
    if (world) world->addBody(this);
}

void PhysicsBody::leaveWorld() {
    if (_world) _world->removeBody(this);
}

// Returns true only when the body was actually placed; a missing owner, a bad pose and an
// unchanged node all give false.
bool PhysicsBody::pullFromNode(bool force) {
    Node* owner = getOwner();
    if (!owner) return false;
    Vec2 place;
    float rotation = 0.0f;
    if (!PhysicsWorld::nodePose(owner, _world, &place, &rotation)) {
        // Warns once per run of bad poses; the next finite pose arms the warning again.
        if (!_badPoseLogged) {
            Log::warning(
                "PhysicsBody: the node's place (%g, %g) or rotation %g is not finite; the body stays",
                place.x, place.y, rotation);
            _badPoseLogged = true;
        }
        return false;
    }
    _badPoseLogged = false;
    // Exact comparison is right here, as these are stored copies of earlier readings. An untouched
    // node must not overwrite the body, whose double-precision pose would be lost to rounding.
    if (!force && _synced && place == _syncedNodePosition && rotation == _syncedNodeRotation) return false;
    _syncedNodePosition = place;
    _syncedNodeRotation = rotation;
    _synced = true;
    const Vec2 origin = place + rotateClockwise(_positionOffset, rotation);
    cpBodySetAngle(_cpBody, rotationToAngle(rotation));
    cpBodySetPosition(_cpBody, toCp(origin));
    // Read back from Chipmunk so that pushToNode compares against exactly the stored doubles.
    _syncedX = cpBodyGetPosition(_cpBody).x;
    _syncedY = cpBodyGetPosition(_cpBody).y;
    _syncedAngle = cpBodyGetAngle(_cpBody);
    return true;
}

void PhysicsBody::pushToNode() {
    Node* owner = getOwner();
    // Nothing is pushed before a first successful pull, as there would be no angle to measure the
    // turn from.
    if (!owner || !_synced) return;
    const cpVect p = cpBodyGetPosition(_cpBody);
    const double angle = cpBodyGetAngle(_cpBody);
    if (p.x == _syncedX && p.y == _syncedY && angle == _syncedAngle) return;

    // Must be computed before _syncedAngle is overwritten. From a synced angle of 1.0 to 1.25 now,
    // the node is turned by 0.25.
    const double turned = angle - _syncedAngle;
    _syncedX = p.x;
    _syncedY = p.y;
    _syncedAngle = angle;
    PhysicsWorld::placeNode(owner, _world,
                            toVec2(p) - rotateClockwise(_positionOffset, angleToRotation(angle)), turned);
    Vec2 place;
    float rotation = 0.0f;
    // The node's own reading can differ slightly from what was written, so it is read back and
    // remembered. Otherwise the next pullFromNode would see a moved node and reset the body. A
    // pose that is not finite leaves the old record.
    if (PhysicsWorld::nodePose(owner, _world, &place, &rotation)) {
        _syncedNodePosition = place;
        _syncedNodeRotation = rotation;
    }
}

}  // namespace engine
