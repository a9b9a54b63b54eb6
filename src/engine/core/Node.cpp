/*
 * Stores a node's geometry, displayed colour and opacity, children and running state, and walks
 * the tree to draw it. Geometry setters change fields and raise dirty flags; the local matrix is
 * rebuilt when next read, and visit multiplies it down the tree. Enter, exit and cleanup events
 * also travel from parent to child, while actions and timed callbacks are handed to the shared
 * action manager and scheduler. Since callbacks may change the lists being walked, loops that run
 * them mostly work on copies that hold references, or check the live list again.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Component.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {

// Shared by all parents and only incremented, so a later arrival has the larger number. It is a
// plain integer without locking, so nodes must be added and reordered from one thread.
uint64_t s_globalOrderOfArrival = 0;

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

RefPtr<Node> Node::create() {
    RefPtr<Node> node(new Node());
    return node->init() ? node : nullptr;
}

Node::Node() {
    Director* director = Director::getInstance();
    // The node keeps its own references to both managers, so they are still alive for the
    // destructor's calls even if the director lets go of them first.
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
}

Node::~Node() {
    // A child can outlive this node through another reference, and its raw parent pointer would
    // then point at freed memory. No exit or cleanup events are sent from here.
    for (auto& child : _children) child->_parent = nullptr;
    // Inside a destructor a virtual call binds to Node's own version, so an override in a derived
    // class does not run at this point.
    removeAllComponents();
    if (_physicsBody) {
        _physicsBody->onRemove();
        _physicsBody->setOwner(nullptr);
    }
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// The flags have different readers: getNodeToParentTransform clears the first and visit the
// second. If getBoundingBox refreshes the matrix between two frames, visit can still tell the
// children that this node moved.
void Node::markTransformDirty() {
    _transformDirty = true;
    _transformUpdated = true;
}

// --- position ------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setPosition(float x, float y) {
    // An unchanged position returns early, so the cached matrix stays valid and the subtree is not
    // told of a move.
    if (_position.x == x && _position.y == y) return;
    _position.set(x, y);
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

// --- scale, rotation, skew ----------------------------------------------------------------

void Node::setScale(float scale) {
    // All three are compared because the per-axis setters can leave them unequal.
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    // Both halves are compared because getRotation reports only the x one: after
    // setRotationSkewX(30), setRotation(30) still has to bring the y angle to 30.
    if (_rotationZ_X == degrees && _rotationZ_Y == degrees) return;
    _rotationZ_X = _rotationZ_Y = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    if (_rotationZ_X == degrees) return;
    _rotationZ_X = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    if (_rotationZ_Y == degrees) return;
    _rotationZ_Y = degrees;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
    _rotationX = degrees.x;
    _rotationY = degrees.y;
    _rotationZ_X = _rotationZ_Y = degrees.z;
    markTransformDirty();
}

void Node::setRotationQuat(const Quaternion& q) {
    // Angles of Rz * Ry * Rx, with z turned into the clockwise convention.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float rx = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
    // Rounding can push this value slightly past 1 even for a unit quaternion, and asin would then
    // return NaN. The clamp pins it to a quarter turn.
    const float sinY = std::clamp(2.0f * (w * y - z * x), -1.0f, 1.0f);
    const float ry = std::asin(sinY);
    const float rz = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
    _rotationX = rx / kDegreesToRadians;
    _rotationY = ry / kDegreesToRadians;
    // A quarter turn counter-clockwise about z, (0, 0, 0.7071, 0.7071), gives rz of 90 degrees and
    // is stored as -90. Writing both z angles drops any earlier rotation skew.
    _rotationZ_X = _rotationZ_Y = -rz / kDegreesToRadians;
    markTransformDirty();
}

Quaternion Node::getRotationQuat() const {
    const Quaternion qx = Quaternion::fromAxisAngle(Vec3(1, 0, 0), _rotationX * kDegreesToRadians);
    const Quaternion qy = Quaternion::fromAxisAngle(Vec3(0, 1, 0), _rotationY * kDegreesToRadians);
    // Only the x half of the z rotation is read, so a node with different x and y angles loses
    // that skew in the result.
    const Quaternion qz = Quaternion::fromAxisAngle(Vec3(0, 0, 1), -_rotationZ_X * kDegreesToRadians);
    return qz * qy * qx;
}

void Node::setSkewX(float degrees) {
    if (_skewX == degrees) return;
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    if (_skewY == degrees) return;
    _skewY = degrees;
    markTransformDirty();
}

// --- anchor and size ----------------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    // Derived from the anchor and the size, so setContentSize has to recompute it too. A 200 x 100
    // node with anchor (0.5, 0.25) gets (100, 25).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    // The fraction is what stays fixed: widening the node from 200 to 400 moves an anchor of 0.5
    // from 100 to 200 points.
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    markTransformDirty();
    _contentSizeDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// --- visibility, opacity, colour -------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // While the node is hidden, visit returns before the subtree receives any flags, so it misses
    // moves made higher up. Marking the node here makes its next visit pass FLAGS_TRANSFORM_DIRTY
    // down.
    if (visible) markTransformDirty();
}

void Node::setOpacity(uint8_t opacity) {
    // The displayed value is provisional here; updateCascadeOpacity recomputes it with the
    // parent's factor.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The cast truncates: an own opacity of 128 under a parent factor of 128 gives 64.25 and is
    // stored as 64. A factor of 255 leaves the value unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (size_t i = 0; i < _children.size(); ++i) _children[i]->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::updateCascadeOpacity() {
    // 255 is the neutral factor, used for a root and for a child whose parent does not cascade.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // A factor of 255 gives each child back its own opacity. A child that cascades passes its
    // result further down by itself.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->updateDisplayedOpacity(255);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    // The flag is stored before the refresh because updateDisplayedOpacity reads it to decide
    // whether to go on to the children.
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled and truncated on its own: 200 under a parent channel of 100 gives
    // 78.4 and is stored as 78.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (size_t i = 0; i < _children.size(); ++i) _children[i]->updateDisplayedColor(_displayedColor);
    }
}

void Node::updateCascadeColor() {
    // White is the neutral colour here, as 255 is the neutral factor for opacity.
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->updateDisplayedColor(Color3B::WHITE);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

// --- ordering ----------------------------------------------------------------------------------

void Node::updateOrderOfArrival() { _orderOfArrival = ++s_globalOrderOfArrival; }

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    _localZOrder = localZOrder;
    // The parent marks its list as unsorted and renews this node's arrival number. Without a
    // parent the value is just kept, and addChild(child) uses it later.
    if (_parent) _parent->reorderChild(this, localZOrder);
}

void Node::setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        Log::warning("Node: reorderChild of a node that is not a child");
        return;
    }
    // Sorting is put off until sortAllChildren runs, so many reorders between two visits cost one
    // sort.
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Children with (z, arrival) of (1, 4), (0, 7) and (0, 5) end up as (0, 5), (0, 7), (1, 4).
    std::stable_sort(_children.begin(), _children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren) {
        for (size_t i = 0; i < _children.size(); ++i) _children[i]->setCameraMask(mask, applyChildren);
    }
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes start with an empty name, so searching for one would match the first unnamed child.
    if (name.empty()) return nullptr;
    for (const auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : _children)
        if (child->_tag == tag) return child.get();
    return nullptr;
}

// --- hierarchy ------------------------------------------------------------------------------------

template <class F>
void Node::forEachChildSnapshot(F&& f) {
    // The copy lets callbacks add or remove children without breaking the loop, and its references
    // keep a removed child alive until the end. The parent test skips a child that an earlier
    // callback took away; a child added meanwhile is not in the copy and is not called.
    const std::vector<RefPtr<Node>> snapshot = _children;
    for (const auto& child : snapshot)
        if (child->_parent == this) f(child.get());
}

void Node::addChild(Node* child) {
    // Passing the child's current z and name back in leaves both unchanged, and its tag is not
    // touched either.
    if (child) addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->_name);
}

// The empty name is a filler: with the last argument true the helper writes the tag and leaves the
// child's name alone.
void Node::addChild(Node* child, int localZOrder, int tag) { addChildHelper(child, localZOrder, tag, "", true); }

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // INVALID_TAG is a filler in the same way: the helper writes the name and the child keeps its
    // tag.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child) {
        Log::warning("Node: addChild with no child");
        return;
    }
    // A child is never moved implicitly. To change parents it has to be removed from the old one
    // first, otherwise the call leaves both parents unchanged.
    if (child->_parent) {
        Log::warning("Node: addChild of a node that already has a parent");
        return;
    }
    if (child == this) {
        Log::warning("Node: a node cannot be its own child");
        return;
    }
    // This node's own matrix is still valid, so _transformDirty is left alone. The flag makes the
    // next visit pass FLAGS_TRANSFORM_DIRTY down, which the new child needs because its parent
    // space is new.
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.emplace_back(child);
    child->_localZOrder = localZOrder;
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent is set before onEnter so that the child's callback can already reach its parent
    // and scene.
    child->setParent(this);
    child->updateOrderOfArrival();
    // When this node is not running, the child waits in the list and is entered by this node's own
    // onEnter.
    if (_running) {
        child->onEnter();
        // A child added from onEnter gets onEnterTransitionDidFinish from
        // the parent's own call later, not twice.
        if (_isTransitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
    // The new child has not seen the parent's colour yet. The refresh starts at this node, so the
    // siblings are recomputed as well.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

void Node::detachChild(Node* child, bool cleanup) {
    // The list may hold the last reference to the child, which is still used after the callbacks
    // and while it is being erased.
    RefPtr<Node> keep(child);
    if (_running && child->_running) {
        // The exit events run while the child is still attached, so its callbacks can still reach
        // the parent and the scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, a running child's actions and schedules are only paused by onExit, and they
    // continue when it is entered again under a new parent.
    if (cleanup) child->cleanup();
    // The callbacks may have removed the child already.
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return;
    child->setParent(nullptr);
    _children.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        Log::warning("Node: removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
    else
        Log::warning("Node: removeChildByName: no child named '%s'", name.c_str());
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // The list is emptied before any callback runs, so callbacks see no children here although
    // each child still reports this node as its parent. The local vector keeps the removed
    // children alive until the loop is done.
    children.swap(_children);
    for (const auto& child : children) {
        if (_running && child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // Children added by the callbacks above stay.
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns. Callers must not touch it afterwards unless they hold a reference of their own.
    if (_parent) _parent->removeChild(this, cleanup);
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    // In a detached subtree the topmost node is not a Scene, and the cast then yields null.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- running state -------------------------------------------------------------------------------

void Node::onEnter() {
    if (_onEnterCallback) {
        const auto callback = _onEnterCallback;  // it may replace itself
        callback();
    }
    // Cleared on each entry, so a child added before the transition ends does not get
    // onEnterTransitionDidFinish ahead of its parent.
    _isTransitionFinished = false;
    {
        std::vector<RefPtr<Component>> components;
        // Components are copied with references because one component's onEnter may add or remove
        // others, which would disturb a loop over the map itself.
        for (auto& entry : _components) components.push_back(entry.second);
        for (auto& component : components) component->onEnter();
    }
    if (_physicsBody) {
        RefPtr<Component> body = _physicsBody;
        body->onEnter();
    }
    // By index over the live list: children added by a child's onEnter are
    // entered too (they were added while this node was not running yet).
    for (size_t i = 0; i < _children.size(); ++i) {
        // Holds the child in case its own onEnter removes it from the list.
        RefPtr<Node> child = _children[i];
        if (!child->_running) child->onEnter();
    }
    // Releases the actions and schedules that were added in a paused state while the node was not
    // running.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    if (_onEnterTransitionDidFinishCallback) {
        const auto callback = _onEnterTransitionDidFinishCallback;  // it may replace itself
        callback();
    }
    // Set before the children are told: a child added by one of their callbacks is missing from
    // the snapshot, and with the flag already set addChildHelper makes the call for it.
    _isTransitionFinished = true;
    forEachChildSnapshot([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback) {
        const auto callback = _onExitTransitionDidStartCallback;  // it may replace itself
        callback();
    }
    forEachChildSnapshot([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    if (_onExitCallback) {
        const auto callback = _onExitCallback;  // it may replace itself
        callback();
    }
    {
        std::vector<RefPtr<Component>> components;
        for (auto& entry : _components) components.push_back(entry.second);
        for (auto& component : components) component->onExit();
    }
    if (_physicsBody) {
        RefPtr<Component> body = _physicsBody;
        body->onExit();
    }
    pause();
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // under a node that is leaving.
    _running = false;
    forEachChildSnapshot([](Node* child) {
        if (child->_running) child->onExit();
    });
}

void Node::cleanup() {
    // Unlike the pause in onExit, this discards the actions, so a node that is added again has to
    // start them anew.
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSnapshot([](Node* child) { child->cleanup(); });
}

// --- components ---------------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    if (!component) {
        Log::warning("Node: addComponent with no component");
        return false;
    }
    if (component->getOwner()) {
        Log::warning("Node: component '%s' already has an owner", component->getName().c_str());
        return false;
    }
    if (_components.contains(component->getName())) {
        Log::warning("Node: a component named '%s' already exists", component->getName().c_str());
        return false;
    }
    // Components are updated from the node's update.
    scheduleUpdate();
    // Stored and given its owner before onAdd, so the component can already use its node and be
    // found by name from that callback.
    _components.set(component->getName(), component);
    component->setOwner(this);
    component->onAdd();
    return true;
}

bool Node::removeComponent(const std::string& name) {
    RefPtr<Component>* found = _components.find(name);
    if (!found) return false;
    // This reference keeps the component alive after the map entry is gone. The found pointer is
    // not used past this point, since onRemove may change the map.
    RefPtr<Component> component = *found;
    component->onRemove();
    component->setOwner(nullptr);
    _components.erase(name);
    return true;
}

bool Node::removeComponent(Component* component) {
    if (!component) return false;
    RefPtr<Component>* found = _components.find(component->getName());
    // The entry under this name may be a different component. Comparing pointers avoids removing
    // that one in its place.
    if (!found || found->get() != component) return false;
    return removeComponent(component->getName());
}

void Node::removeAllComponents() {
    while (!_components.empty()) {
        // The loop takes the first entry again each time because removal changes the map. The name
        // is copied since the entry that holds it is about to be erased.
        const std::string name = _components.begin()->first;
        removeComponent(name);
        _components.erase(name);  // in case onRemove re-added it
    }
}

Component* Node::getComponent(const std::string& name) const {
    const RefPtr<Component>* found = _components.find(name);
    return found ? found->get() : nullptr;
}

void Node::setPhysicsBody(Component* body) {
    if (body == _physicsBody.get()) return;
    if (body && body->getOwner() && body->getOwner() != this) {
        Log::warning("Node: the physics body belongs to another node");
        return;
    }
    if (_physicsBody) {
        // The old body gets its callbacks while it is still in the slot, and this reference keeps
        // it alive once the slot is cleared. Passing null stops after this step and leaves the
        // node without a body.
        RefPtr<Component> old = _physicsBody;
        if (_running) old->onExit();
        old->onRemove();
        old->setOwner(nullptr);
        _physicsBody = nullptr;
    }
    if (body) {
        _physicsBody = body;
        body->setOwner(this);
        body->onAdd();
    }
}

// --- actions ----------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        Log::warning("Node: runAction with no action");
        return nullptr;
    }
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

// --- schedules ----------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) { _scheduler->scheduleUpdate(this, priority, !_running); }

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat of 0 means a single call, made once the delay has passed.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

void Node::pause() {
    // Acts on this node alone. Its children carry on with their own actions and schedules, so
    // stopping a whole subtree means pausing each node in it.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
}

void Node::update(float delta) {
    if (_components.empty()) return;
    std::vector<RefPtr<Component>> components;
    for (auto& entry : _components) components.push_back(entry.second);
    // The owner test skips a component that an earlier one removed during this same update; the
    // copied list still contains it.
    for (auto& component : components)
        if (component->getOwner() == this && component->isEnabled()) component->update(delta);
}

// --- transforms ------------------------------------------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const {
    // The returned reference is to the cached member, so its contents change at the next
    // recomputation. Copy the matrix to keep an old value.
    if (!_transformDirty) return _transform;
    _transformWithoutAdditional = computeNodeToParentTransform();
    _transform = _useAdditionalTransform ? _transformWithoutAdditional * _additionalTransform
                                          : _transformWithoutAdditional;
    _transformDirty = false;
    return _transform;
}

void Node::setAdditionalTransform(const Mat4* additional) {
    _useAdditionalTransform = additional && !additional->isIdentity();
    // The matrix is copied, so the caller's one need not outlive the call, and later changes to it
    // have no effect here.
    _additionalTransform = _useAdditionalTransform ? *additional : Mat4();
    markTransformDirty();
}

Mat4 Node::computeNodeToParentTransform() const {

    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // This offset cancels the final anchor shift for an unrotated, unscaled node: with position
    // (10, 10) and anchor (50, 25) the translation becomes (60, 35), then returns to (10, 10),
    // which is the bottom-left corner.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    // Clockwise degrees: negative radians. Different x and y angles skew.
    const float radiansX = -_rotationZ_X * kDegreesToRadians;
    const float radiansY = -_rotationZ_Y * kDegreesToRadians;
    const float cx = std::cos(radiansX), sx = std::sin(radiansX);
    const float cy = std::cos(radiansY), sy = std::sin(radiansY);

    Mat4 m;
    // The flat case writes the product of translation, z rotation and scale directly and saves the
    // matrix multiplications. Elements not assigned keep the values a new Mat4 starts with.
    if (_rotationX == 0.0f && _rotationY == 0.0f) {
        // The y angle turns the x axis and the x angle turns the y axis, so unequal angles shear
        // the node. At 90 degrees clockwise the sine is -1, and (1, 0) maps to (0, -1), pointing
        // down.
        m.m[0] = cy * _scaleX;
        m.m[1] = sy * _scaleX;
        m.m[4] = -sx * _scaleY;
        m.m[5] = cx * _scaleY;
        m.m[10] = _scaleZ;
        m.m[12] = x;
        m.m[13] = y;
        m.m[14] = z;
    } else {
        Mat4 rotationZ;
        rotationZ.m[0] = cy;
        rotationZ.m[1] = sy;
        rotationZ.m[4] = -sx;
        rotationZ.m[5] = cx;
        // Unlike z, the x and y angles are used with their sign unchanged.
        const float ax = _rotationX * kDegreesToRadians;
        const float ay = _rotationY * kDegreesToRadians;
        Mat4 rotationX;
        rotationX.m[5] = std::cos(ax);
        rotationX.m[6] = std::sin(ax);
        rotationX.m[9] = -std::sin(ax);
        rotationX.m[10] = std::cos(ax);
        Mat4 rotationY;
        rotationY.m[0] = std::cos(ay);
        rotationY.m[2] = -std::sin(ay);
        rotationY.m[8] = std::sin(ay);
        rotationY.m[10] = std::cos(ay);
        // The rightmost factor acts first: scale, then x, y and z rotation, then translation.
        // Changing the order would turn or scale the position as well.
        m = Mat4::createTranslation(x, y, z) * rotationZ * rotationY * rotationX *
            Mat4::createScale(_scaleX, _scaleY, _scaleZ);
    }

    if (_skewX != 0.0f || _skewY != 0.0f) {
        Mat4 skew;
        // Multiplied on the right, the skew acts before scale and rotation. An x skew of 45
        // degrees makes m[4] equal 1, so a point at height 10 shifts 10 to the right.
        skew.m[1] = std::tan(_skewY * kDegreesToRadians);
        skew.m[4] = std::tan(_skewX * kDegreesToRadians);
        m = m * skew;
    }

    // Finally move the anchor to the origin: m * T(-anchorInPoints).
    if (!_anchorPointInPoints.isZero()) {
        const float ax = -_anchorPointInPoints.x;
        const float ay = -_anchorPointInPoints.y;
        // Translating on the right changes only the last column, so three sums replace a full
        // multiplication. With scale 2 and anchor (50, 25), x drops by 100 and y by 50, which puts
        // the scaled anchor exactly on the position.
        m.m[12] += m.m[0] * ax + m.m[4] * ay;
        m.m[13] += m.m[1] * ax + m.m[5] * ay;
        m.m[14] += m.m[2] * ax + m.m[6] * ay;
    }

    return m;
}

// Computed on each call, since only the forward matrix is cached. A scale of 0 on an axis leaves
// the matrix without a true inverse.
Mat4 Node::getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }

Mat4 Node::getNodeToParentTransform(const Node* ancestor) const {
    Mat4 t = getNodeToParentTransform();
    // Each parent goes on the left, so a point passes through the node's own matrix first and then
    // outwards. The ancestor's own matrix is left out; with null the loop includes the root.
    for (const Node* p = _parent; p && p != ancestor; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Node space starts at the bottom-left corner: with the anchor at (50, 25), node point (60,
    // 25) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    // Rotation or skew can make any corner the outermost one, so all four are mapped. A 100 x 50
    // node turned by 90 degrees gives a box 50 wide and 100 high.
    const Vec2 corners[4] = {t.transformPoint(Vec2(0.0f, 0.0f)), t.transformPoint(Vec2(_contentSize.width, 0.0f)),
                             t.transformPoint(Vec2(0.0f, _contentSize.height)),
                             t.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- rendering ------------------------------------------------------------------------------------------------

bool Node::isVisitableByVisitingCamera() const {
    const unsigned short flag = Director::getInstance()->getVisitingCameraFlag();
    // A flag of 0 sets no restriction. Otherwise one shared bit is enough: mask 3 passes for flag
    // 2, mask 1 does not.
    return flag == 0 || (flag & _cameraMask) != 0;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // Multiplied again on every visit, even when the local matrix is cached, because the parent's
    // transform may have changed.
    _modelViewTransform = parentTransform * getNodeToParentTransform();
    // Cleared before the children and draw run, so a change they make to this node is reported on
    // the next visit and not lost.
    _transformUpdated = false;
    _contentSizeDirty = false;

    Director* director = Director::getInstance();
    // Paired with the popMatrix at the end; a return added in between would leave the director's
    // stack one matrix too deep.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children[i].get();
        // The split relies on the sort just done: with z values -2, -1, 0 and 3, the first two are
        // drawn behind this node and the loop stops at index 2, where the second loop picks up.
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

}  // namespace engine
