/*
 * Keeps a Chipmunk space in step with the engine's nodes, bodies, shapes and joints. A step pulls
 * poses from the nodes, settles which bodies and joints belong in the space, advances Chipmunk and
 * pushes the result back to the nodes. Chipmunk cannot be changed while it steps or answers a
 * query, so many changes made from callbacks wait in _pending until _lockDepth and Chipmunk's own
 * lock are clear. Contact objects live in _contacts, keyed by arbiter, from the begin callback to
 * the separate callback.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

using namespace physics_helper;

namespace {

constexpr cpVect kDefaultGravity{0.0, -98.0};

// Holds the world locked for Chipmunk calls that may run callbacks, and runs
// what they deferred once the outermost lock ends.
class LockScope {
public:
    LockScope(int& depth, std::function<void()> onUnlock) : _depth(depth), _onUnlock(std::move(onUnlock)) {
        ++_depth;
    }
    // Scopes can nest, for example a ray cast made from a contact callback. Only the scope that
    // brings the depth back to 0 runs the deferred work; an inner one leaves it queued.
    ~LockScope() {
        if (--_depth == 0) _onUnlock();
    }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

private:
    int& _depth;
    std::function<void()> _onUnlock;
};

PhysicsContactData readContactData(cpArbiter* arbiter) {
    PhysicsContactData data;
    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    // The smaller of the two counts bounds the loop, so that points never overflows its fixed
    // size.
    data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < data.count; ++i) data.points[i] = toVec2(set.points[i].pointA);
    data.normal = toVec2(set.normal);
    return data;
}

// 2x2 determinant of a transform's linear part: negative for a mirror.
float linearDeterminant(const Mat4& m) {
    // Mirroring x gives -1 * 1 - 0 * 0 = -1, while a plain rotation gives 1.
    return m.m[0] * m.m[5] - m.m[1] * m.m[4];
}

}  // namespace

// --- contact callbacks ---------------------------------------------------------

struct PhysicsWorld::ContactCallbacks {
    // Null means that begin made no contact for this pair, so the later callbacks have nobody to
    // tell.
    static PhysicsContact* contactOf(PhysicsWorld* world, cpArbiter* arbiter) {
        auto it = world->_contacts.find(arbiter);
        return it == world->_contacts.end() ? nullptr : it->second.get();
    }

    // Decides whether a new pair may touch at all. Chipmunk ignores a pair refused here until its
    // shapes separate. The pre-filter comes first, so listeners are not asked about pairs it
    // rejects.
    static cpBool begin(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        CP_ARBITER_GET_SHAPES(arbiter, a, b);
        auto* shapeA = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
        auto* shapeB = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
        if (!shapeA || !shapeB || !PhysicsShape::canCollide(*shapeA, *shapeB)) return cpFalse;
        // The pair collides but gets no contact object, so its later callbacks stay silent too. A
        // listener added while the shapes already touch hears of them only after they part and
        // meet again.
        if (world->_destroying || !PhysicsShape::wantsContactEvents(*shapeA, *shapeB)) return cpTrue;
        const auto listeners = world->activeListeners();
        if (listeners.empty()) return cpTrue;

        auto owned = std::make_unique<PhysicsContact>(world, shapeA, shapeB);
        PhysicsContact& contact = *owned;
        // The map owns the contact from here on, and the reference taken above stays valid because
        // the object itself does not move.
        world->_contacts[arbiter] = std::move(owned);
        contact.setContactData(readContactData(arbiter));
        contact.setEventCode(PhysicsContact::EventCode::BEGIN);
        bool collide = true;
        for (const auto& listener : listeners) {
            // A refusal does not end the loop: the remaining listeners still hear the event, and
            // one refusal is enough to stop the collision.
            if (listener->onContactBegin && !listener->onContactBegin(contact)) collide = false;
        }
        return collide;
    }

    static cpBool preSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        PhysicsContact* contact = contactOf(world, arbiter);
        // A pair without a contact object has already passed the filter in begin, so it goes on
        // colliding.
        if (!contact || world->_destroying) return cpTrue;
        contact->setContactData(readContactData(arbiter));
        contact->setEventCode(PhysicsContact::EventCode::PRESOLVE);
        PhysicsContactPreSolve solve(arbiter);
        bool collide = true;
        for (const auto& listener : world->activeListeners()) {
            // A refusal here holds for the current step, whereas one from begin lasts until the
            // shapes separate.
            if (listener->onContactPreSolve && !listener->onContactPreSolve(*contact, solve)) collide = false;
        }
        return collide;
    }

    static void postSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        PhysicsContact* contact = contactOf(world, arbiter);
        if (!contact || world->_destroying) return;
        // The points and normal are not read again, so listeners see those stored by preSolve.
        contact->setEventCode(PhysicsContact::EventCode::POSTSOLVE);
        const PhysicsContactPostSolve solve(arbiter);
        for (const auto& listener : world->activeListeners()) {
            if (listener->onContactPostSolve) listener->onContactPostSolve(*contact, solve);
        }
    }

    static void separate(cpArbiter* arbiter, cpSpace*, cpDataPointer data) {
        static_cast<PhysicsWorld*>(data)->destroyContact(arbiter, true);
    }
};

// Takes the contact out of the map before telling the listeners, so the entry is already gone
// while they run. Chipmunk reuses arbiters, and an entry left behind could be mistaken for the
// contact of a later pair. The local pointer keeps the contact alive until the last listener
// returns.
void PhysicsWorld::destroyContact(cpArbiter* arbiter, bool notify) {
    auto it = _contacts.find(arbiter);
    if (it == _contacts.end()) return;
    std::unique_ptr<PhysicsContact> contact = std::move(it->second);
    _contacts.erase(it);
    if (!notify || _destroying) return;
    contact->setEventCode(PhysicsContact::EventCode::SEPARATE);
    for (const auto& listener : activeListeners()) {
        if (listener->onContactSeparate) listener->onContactSeparate(*contact);
    }
}

// Returns a snapshot that holds references, so a listener may add or remove listeners, itself
// included, while the callbacks loop over it. The enabled state is read once: a listener disabled
// halfway through a round is still called in that round.
std::vector<RefPtr<EventListenerPhysicsContact>> PhysicsWorld::activeListeners() const {
    std::vector<RefPtr<EventListenerPhysicsContact>> active;
    for (const auto& listener : _listeners) {
        if (listener->isEnabled()) active.push_back(listener);
    }
    return active;
}

// --- creation -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    _space = cpSpaceNew();
    cpSpaceSetUserData(_space, this);
    cpSpaceSetGravity(_space, kDefaultGravity);
    cpSpaceSetIterations(_space, PHYSICS_ITERATIONS_DEFAULT);
    // The default handler serves pairs whose collision types have no handler of their own. Its
    // userData is how the static callbacks find their way back to this world.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space);
    handler->beginFunc = &ContactCallbacks::begin;
    handler->preSolveFunc = &ContactCallbacks::preSolve;
    handler->postSolveFunc = &ContactCallbacks::postSolve;
    handler->separateFunc = &ContactCallbacks::separate;
    handler->userData = this;
}

// The order matters. _destroying silences the listeners first, then joints go before the bodies
// they connect. Removing shapes can still run separate callbacks, which look in _contacts, so the
// map is cleared after that. The space is freed last because the removals above need it. Clearing
// _pending drops closures that hold a plain pointer to this world.
PhysicsWorld::~PhysicsWorld() {
    _destroying = true;
    _pending.clear();
    removeAllJoints(true);
    removeAllBodies();
    _pending.clear();
    _contacts.clear();
    cpSpaceFree(_space);
}

RefPtr<PhysicsWorld> PhysicsWorld::create() {
    return RefPtr<PhysicsWorld>(new PhysicsWorld());
}

RefPtr<PhysicsWorld> PhysicsWorld::construct(Scene* scene) {
    if (!scene) {
        Log::warning("PhysicsWorld::construct: no scene given");
        return nullptr;
    }
    RefPtr<PhysicsWorld> world = create();
    world->_scene = scene;
    // _scene is a plain pointer back to the scene and does not keep it alive.
    scene->setPhysicsWorld(world.get());
    return world;
}

RefPtr<Scene> PhysicsWorld::createSceneWithPhysics() {
    RefPtr<Scene> scene = Scene::create();
    // The returned reference is dropped here on purpose, as the scene's physics slot holds the
    // world.
    if (scene) construct(scene.get());
    return scene;
}

// --- settings -----------------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec2& gravity) {
    // A single NaN or infinity in gravity would spread into the velocity of the dynamic bodies it
    // acts on.
    if (!isFinite(gravity)) {
        Log::warning("PhysicsWorld::setGravity: refused (%g, %g)", gravity.x, gravity.y);
        return;
    }
    cpSpaceSetGravity(_space, toCp(gravity));
}

Vec2 PhysicsWorld::getGravity() const {
    return toVec2(cpSpaceGetGravity(_space));
}

void PhysicsWorld::setIterations(int iterations) {
    if (iterations < 1) {
        Log::warning("PhysicsWorld::setIterations: refused %d (must be 1 or more)", iterations);
        return;
    }
    cpSpaceSetIterations(_space, iterations);
}

int PhysicsWorld::getIterations() const {
    return cpSpaceGetIterations(_space);
}

// --- locking ------------------------------------------------------------------------------

bool PhysicsWorld::isLocked() const {
    return _lockDepth > 0 || cpSpaceIsLocked(_space);
}

// Runs fn at once or queues it, so the caller cannot assume that the change has happened on
// return. Queued closures should hold references to what they touch and test its state again,
// since other changes may run before them.
void PhysicsWorld::runWhenUnlocked(std::function<void()> fn) {
    if (isLocked()) {
        _pending.push_back(std::move(fn));
    } else {
        fn();
    }
}

void PhysicsWorld::flushPending() {
    while (!_pending.empty() && !isLocked()) {
        std::vector<std::function<void()>> pending;
        // Swapping the queue out first lets a closure queue more work without disturbing the loop.
        // The outer loop then picks up the new entries, unless something has locked the world
        // again.
        pending.swap(_pending);
        for (auto& fn : pending) fn();
    }
}

// --- stepping -------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        Log::warning("PhysicsWorld::step: refused time step %g", dt);
        return;
    }
    if (isLocked()) {
        Log::warning("PhysicsWorld::step: refused a step from inside a step or query");
        return;
    }
    // A callback or deferred change may drop the last outside reference to the world, which must
    // survive until this method returns.
    RefPtr<PhysicsWorld> keep(this);
    flushPending();

    // Works on a copy, since callbacks and deferred changes can alter _bodies during the step. A
    // body that leaves meanwhile stays alive through the copy, which is why later code checks its
    // world again.
    const std::vector<RefPtr<PhysicsBody>> bodies = _bodies;
    // A disabled body (Component::setEnabled) keeps its place in the world
    // but is out of the space from the next step on: it neither moves nor
    // touches anything, and its joints wait, until it is enabled again.
    const auto enabledChanged = [this](const RefPtr<PhysicsBody>& body) {
        // True when the enabled flag and actual membership of the space disagree. Bodies that have
        // left this world do not count.
        return body->getWorld() == this && body->isEnabled() != (cpBodyGetSpace(body->getCPBody()) == _space);
    };
    if (std::any_of(bodies.begin(), bodies.end(), enabledChanged)) {
        // Joints of disabled bodies leave the space before their bodies do;
        // the refresh below brings back those of enabled ones.
        refreshJoints();
        for (const RefPtr<PhysicsBody>& body : bodies) {
            if (!enabledChanged(body)) continue;
            if (body->isEnabled()) {
                // The pose is pulled before the shapes are added, so that they enter Chipmunk's
                // index at the node's present place.
                body->pullFromNode(true);
                cpSpaceAddBody(_space, body->getCPBody());
                for (const RefPtr<PhysicsShape>& shape : body->getShapes()) addShapeToSpace(shape.get());
            } else {
                // Shapes leave before their body, so that none stays in the space attached to a
                // body that is no longer there.
                for (const RefPtr<PhysicsShape>& shape : body->getShapes()) removeShapeFromSpace(shape.get());
                cpSpaceRemoveBody(_space, body->getCPBody());
            }
        }
    }
    for (const RefPtr<PhysicsBody>& body : bodies) {
        // A body whose pose changed needs its shapes indexed again before the solver or a query
        // looks for them.
        if (body->pullFromNode(false)) bodyMoved(body.get());
    }
    refreshJoints();

    if (dt > 0.0f) {
        // Kinematic bodies (dynamic ones of infinite mass) are left out of
        // Chipmunk's velocity integration; gravity still pulls them.
        const cpVect g = cpSpaceGetGravity(_space);
        for (const RefPtr<PhysicsBody>& body : bodies) {
            cpBody* cpb = body->getCPBody();
            if (cpBodyGetType(cpb) == CP_BODY_TYPE_KINEMATIC && body->isGravityEnabled() &&
                cpBodyGetSpace(cpb) == _space) {
                // With the default gravity of -98 and a dt of 0.5, this adds -49 to the vertical
                // velocity.
                cpBodySetVelocity(cpb, cpvadd(cpBodyGetVelocity(cpb), cpvmult(g, dt)));
            }
        }
        {
            // The unlock action is empty because deferred changes have to wait until the nodes are
            // updated; the flush at the end of the step runs them.
            LockScope lock(_lockDepth, [] {});
            cpSpaceStep(_space, dt);
        }
        for (const RefPtr<PhysicsBody>& body : bodies) {
            // Chipmunk clears the forces of dynamic bodies as it integrates their velocity. For
            // the other types that has to happen here, or forces would pile up from step to step.
            if (cpBodyGetType(body->getCPBody()) != CP_BODY_TYPE_DYNAMIC) body->resetForces();
        }
    }

    for (const RefPtr<PhysicsBody>& body : bodies) {
        if (body->getWorld() == this) body->pushToNode();
    }
    flushPending();
}

void PhysicsWorld::update(float dt) {
    if (_autoStep) step(dt);
}

// --- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body) {
        Log::warning("PhysicsWorld::addBody: no body given");
        return;
    }
    if (body->_world == this) return;
    if (isLocked()) {
        RefPtr<PhysicsBody> keep(body);
        // The closure holds a reference, so the body survives until the queue runs even if the
        // caller lets go of it.
        runWhenUnlocked([this, keep] { addBody(keep.get()); });
        return;
    }
    if (body->_world) body->_world->removeBody(body);
    _bodies.emplace_back(body);
    body->_world = this;
    body->applyBodyType();
    body->pullFromNode(true);
    // A disabled body belongs to the world but stays out of the space.
    if (body->isEnabled()) {
        cpSpaceAddBody(_space, body->getCPBody());
        for (const RefPtr<PhysicsShape>& shape : body->getShapes()) addShapeToSpace(shape.get());
    }
    refreshJoints();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    RefPtr<PhysicsBody> keep(body);
    if (isLocked()) {
        runWhenUnlocked([this, keep] { removeBody(keep.get()); });
        return;
    }
    // Joints go first and are destroyed, not just detached: a constraint must not outlast its body
    // in the space.
    for (PhysicsJoint* joint : body->getJoints()) {
        if (joint->getWorld() == this) removeJoint(joint, true);
    }
    for (const RefPtr<PhysicsShape>& shape : body->getShapes()) removeShapeFromSpace(shape.get());
    if (cpBodyGetSpace(body->getCPBody()) == _space) cpSpaceRemoveBody(_space, body->getCPBody());
    body->_world = nullptr;
    std::erase_if(_bodies, [body](const RefPtr<PhysicsBody>& b) { return b.get() == body; });
}

void PhysicsWorld::removeAllBodies() {
    // removeBody erases from _bodies, so the loop needs a copy.
    const std::vector<RefPtr<PhysicsBody>> bodies = _bodies;
    for (const RefPtr<PhysicsBody>& body : bodies) removeBody(body.get());
}

void PhysicsWorld::addShapeToSpace(PhysicsShape* shape) {
    if (!shape) return;
    if (isLocked()) {
        RefPtr<PhysicsShape> keep(shape);
        runWhenUnlocked([this, keep] { addShapeToSpace(keep.get()); });
        return;
    }
    cpShape* cps = shape->getCPShape();
    PhysicsBody* body = shape->getBody();
    // Makes repeated calls harmless: a shape already in a space, without a Chipmunk shape or on a
    // body of another world is left alone.
    if (!cps || !body || body->_world != this || cpShapeGetSpace(cps)) return;
    // Shapes of a disabled body stay out; step adds them when the body is enabled again.
    if (cpBodyGetSpace(body->getCPBody()) != _space) return;
    cpSpaceAddShape(_space, cps);
}

void PhysicsWorld::removeShapeFromSpace(PhysicsShape* shape) {
    cpShape* cps = shape ? shape->getCPShape() : nullptr;
    if (!cps || cpShapeGetSpace(cps) != _space) return;
    // Removing a touching shape runs its separate callbacks.
    LockScope lock(_lockDepth, [this] { flushPending(); });
    cpSpaceRemoveShape(_space, cps);
}

void PhysicsWorld::bodyTypeChanged(PhysicsBody* body) {
    if (body->_world != this) return;
    runWhenUnlocked([this, keep = RefPtr<PhysicsBody>(body)] {
        // The body may have left the world while this waited in the queue.
        if (keep->_world != this) return;
        bodyMoved(keep.get());
        // A change of type can give a waiting joint its first dynamic body, or take away the last
        // one from a joint that is active.
        refreshJoints();
    });
}

void PhysicsWorld::bodyMoved(PhysicsBody* body) {
    if (body->_world != this || cpBodyGetSpace(body->getCPBody()) != _space) return;
    // Chipmunk keeps each shape's place in its index; refresh it so that
    // queries before the next step see the new place.
    runWhenUnlocked([this, keep = RefPtr<PhysicsBody>(body)] {
        if (cpBodyGetSpace(keep->getCPBody()) == _space)
            cpSpaceReindexShapesForBody(_space, keep->getCPBody());
    });
}

// --- joints -----------------------------------------------------------------------------------------

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) {
        Log::warning("PhysicsWorld::addJoint: no joint given");
        return;
    }
    if (joint->isDestroyed()) {
        Log::warning("PhysicsWorld::addJoint: refused a destroyed joint");
        return;
    }
    if (joint->_world == this) return;
    // Taking the joint out of its former world may drop the last other reference, so this one has
    // to exist first.
    RefPtr<PhysicsJoint> keep(joint);
    if (isLocked()) {
        runWhenUnlocked([this, keep] {
            if (!keep->isDestroyed()) addJoint(keep.get());
        });
        return;
    }
    if (joint->_world) joint->_world->removeJoint(joint, false);
    _joints.push_back(keep);
    joint->_world = this;
    refreshJoints();
}

// With destroy false the joint stays usable and can be added to a world again. During a step or
// query the removal is queued, and until then the joint still belongs to this world.
void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    if (!joint || joint->_world != this) return;
    RefPtr<PhysicsJoint> keep(joint);
    if (isLocked()) {
        runWhenUnlocked([this, keep, destroy] { removeJoint(keep.get(), destroy); });
        return;
    }
    detachJoint(joint);
    if (destroy) joint->destroy();
}

void PhysicsWorld::detachJoint(PhysicsJoint* joint) {
    if (joint->_inSpace) {
        // Only joints of bodies in this world are in the space, and those
        // bodies cannot die while the world holds them; a locked space here
        // would be a broken invariant.
        if (cpSpaceIsLocked(_space)) {
            Log::error("PhysicsWorld: a joint in the space was detached during a step");
        } else {
            cpSpaceRemoveConstraint(_space, joint->getCPConstraint());
        }
        joint->_inSpace = false;
    }
    joint->_world = nullptr;
    // This may release the last reference, so a caller that goes on using the joint must hold its
    // own, as removeJoint does.
    std::erase_if(_joints, [joint](const RefPtr<PhysicsJoint>& j) { return j.get() == joint; });
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    const std::vector<RefPtr<PhysicsJoint>> joints = _joints;
    for (const RefPtr<PhysicsJoint>& joint : joints) removeJoint(joint.get(), destroy);
}

// Compares what each joint should be with what it is, and adds or removes its constraint to match.
// It can be called after any change to bodies or joints. While locked it does nothing, and step
// calls it again before the next advance.
void PhysicsWorld::refreshJoints() {
    if (isLocked()) return;
    for (const RefPtr<PhysicsJoint>& joint : _joints) {
        PhysicsBody* a = joint->getBodyA();
        PhysicsBody* b = joint->getBodyB();
        // A constraint between two bodies that cannot move has no solution
        // (Chipmunk aborts on it), so it waits until one of them is dynamic.
        const bool wanted = !joint->isDestroyed() && joint->isEnabled() && a && b && a->_world == this &&
                            b->_world == this && a->isEnabled() && b->isEnabled() &&
                            cpBodyGetSpace(a->getCPBody()) == _space && cpBodyGetSpace(b->getCPBody()) == _space &&
                            (cpBodyGetType(a->getCPBody()) == CP_BODY_TYPE_DYNAMIC ||
                             cpBodyGetType(b->getCPBody()) == CP_BODY_TYPE_DYNAMIC);
        // _inSpace records membership, so a constraint is not added twice or removed when it is
        // absent; Chipmunk treats either as an error.
        if (wanted && !joint->_inSpace) {
            cpSpaceAddConstraint(_space, joint->getCPConstraint());
            joint->_inSpace = true;
        } else if (!wanted && joint->_inSpace) {
            cpSpaceRemoveConstraint(_space, joint->getCPConstraint());
            joint->_inSpace = false;
        }
    }
}

// --- listeners ------------------------------------------------------------------------------------------

void PhysicsWorld::addContactListener(EventListenerPhysicsContact* listener) {
    if (!listener) return;
    for (const auto& l : _listeners) {
        if (l.get() == listener) return;
    }
    _listeners.emplace_back(listener);
}

void PhysicsWorld::removeContactListener(EventListenerPhysicsContact* listener) {
    std::erase_if(_listeners, [listener](const auto& l) { return l.get() == listener; });
}

// --- queries ----------------------------------------------------------------------------------------------

namespace {

// Holds a reference to the shape, because the hits are delivered after the query, when a deferred
// change or an earlier callback may have removed it.
struct RayHit {
    RefPtr<PhysicsShape> shape;
    cpVect point;
    cpVect normal;
    double alpha;
};

// Runs inside the query, so it just collects. The user's callback is called later, with this
// query's lock released, and may then change the world.
void collectRayHit(cpShape* shape, cpVect point, cpVect normal, cpFloat alpha, void* data) {
    auto* physicsShape = static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
    if (physicsShape)
        static_cast<std::vector<RayHit>*>(data)->push_back({physicsShape, point, normal, alpha});
}

}  // namespace

// Works in three stages: collect the hits under the lock, sort them by distance, then call func.
// For a ray from (0,0) to (100,0), a hit at x = 25 has alpha 0.25 and comes before one at x = 60
// with 0.6. Equal distances keep Chipmunk's order.
void PhysicsWorld::rayCast(const RayCastCallback& func, const Vec2& start, const Vec2& end, void* data) {
    if (!func) return;
    if (!isFinite(start) || !isFinite(end)) {
        Log::warning("PhysicsWorld::rayCast: refused ray (%g, %g)-(%g, %g)", start.x, start.y, end.x, end.y);
        return;
    }
    if (start == end) return;
    std::vector<RayHit> hits;
    {
        LockScope lock(_lockDepth, [this] { flushPending(); });
        cpSpaceSegmentQuery(_space, toCp(start), toCp(end), 0.0, CP_SHAPE_FILTER_ALL, collectRayHit, &hits);
    }
    // Chipmunk reports hits in index order; callers rely on the nearest
    // shape coming first (a near body shields the ones behind it).
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.alpha < b.alpha; });
    RefPtr<PhysicsWorld> keep(this);
    for (const RayHit& hit : hits) {
        // A callback may have removed later shapes.
        if (!hit.shape->getBody() || hit.shape->getBody()->getWorld() != this) continue;
        PhysicsRayCastInfo info;
        info.shape = hit.shape.get();
        info.start = start;
        info.end = end;
        info.contact = toVec2(hit.point);
        info.normal = toVec2(hit.normal);
        info.fraction = static_cast<float>(hit.alpha);
        info.data = data;
        // A false answer ends the cast, so farther shapes are not reported.
        if (!func(*this, info, data)) break;
    }
}

// --- coordinate spaces -------------------------------------------------------------------------------------

void PhysicsWorld::setRootNode(Node* node) {
    if (!node) {
        _rootNodes.clear();
        return;
    }
    // Handing in the same node twice has no effect. The list holds references, so the nodes live
    // until it is cleared or the world goes.
    if (!isRootNode(node)) _rootNodes.emplace_back(node);
}

bool PhysicsWorld::isRootNode(const Node* node) const {
    return std::any_of(_rootNodes.begin(), _rootNodes.end(),
                       [node](const RefPtr<Node>& n) { return n.get() == node; });
}

// Multiplies the transforms of the ancestors between the node and the space its body uses. The
// walk stops before a root node or the topmost ancestor, whose own transform is left out. For a
// node under B, under A, under the scene, the result is A * B; directly under the scene it is the
// identity.
Mat4 PhysicsWorld::parentToSpace(const Node* node, const PhysicsWorld* world) {
    Mat4 transform;
    for (const Node* p = node->getParent(); p && p->getParent(); p = p->getParent()) {
        if (world && world->isRootNode(p)) break;
        transform = p->getNodeToParentTransform() * transform;
    }
    return transform;
}

bool PhysicsWorld::nodePose(const Node* node, const PhysicsWorld* world, Vec2* place, float* rotation) {
    const Mat4 parent = parentToSpace(node, world);
    Vec2 local = node->getPosition();
    // Such a node's position does not refer to its anchor point, so the anchor offset is added to
    // get the place. placeNode subtracts it again.
    if (node->isIgnoreAnchorPointForPosition()) local += node->getAnchorPointInPoints();
    *place = parent.isIdentity() ? local : parent.transformPoint(local);
    float parentRotation = 0.0f;
    float sign = 1.0f;
    if (!parent.isIdentity()) {
        // The parent's rotation is read from where it sends the x axis. A parent that mirrors x
        // sends it to (-1, 0), which counts as a half turn, and the node's own rotation is then
        // subtracted, because a mirror reverses the sense of turning.
        const Vec3 axis = parent.transformVector(Vec3(1.0f, 0.0f, 0.0f));
        parentRotation = angleToRotation(std::atan2(axis.y, axis.x));
        if (linearDeterminant(parent) < 0.0f) sign = -1.0f;
    }
    *rotation = parentRotation + sign * node->getRotation();
    return isFinite(*place) && std::isfinite(*rotation);
}

// The inverse of nodePose for the place. Rotation is applied as a change, so the parent's rotation
// does not enter; only a mirroring parent flips its sign. A turn of exactly 0 leaves the node's
// rotation untouched.
void PhysicsWorld::placeNode(Node* node, const PhysicsWorld* world, const Vec2& place, double turnedRadians) {
    const Mat4 parent = parentToSpace(node, world);
    Vec2 local = parent.isIdentity() ? place : parent.getInversed().transformPoint(place);
    if (node->isIgnoreAnchorPointForPosition()) local -= node->getAnchorPointInPoints();
    node->setPosition(local);
    if (turnedRadians != 0.0) {
        const float sign = linearDeterminant(parent) < 0.0f ? -1.0f : 1.0f;
        node->setRotation(node->getRotation() + sign * angleToRotation(turnedRadians));
    }
}

}  // namespace engine
