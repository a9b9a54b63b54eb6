#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class GLProgramState;
class PhysicsBody;
class Renderer;
class Scene;
class Scheduler;

// A node of the scene graph.
//
// Geometry: engine space is y-up with the origin bottom-left; rotation is in
// degrees clockwise; the anchor (a fraction of the content size, may be
// negative or above 1) is the point placed at the position and the pivot of
// rotation and scale. The node-to-parent transform is
//   T(position [+ anchorInPoints when the anchor is ignored])
//   * R(rotation skew x/y, 3D rotation) * S(scale) * K(skew) * T(-anchorInPoints)
// and is computed from the stored fields only: runtime classes override the
// virtual getters with logical values that must not leak into the geometry.
//
// Children are kept in order of addition; sortAllChildren() (called by visit)
// orders them stably by (local z, order of arrival). setLocalZOrder gives the
// node a fresh order of arrival, so it goes after its equals.
//
// Rendering: visit() skips an invisible node, sorts the children, visits the
// children with local z < 0, draws itself, then visits the rest. draw() is a
// no-op here; the render library's node classes override it. The Renderer
// type is only declared in this library. Nodes defined here that need GL to
// draw (LayerColor) forward draw() to a function the render library
// registers (LayerColor::setDrawFunction). A node whose camera mask lacks the
// flag of the camera being drawn (Director::setVisitingCameraFlag) skips its
// own draw but still visits its children. Flags passed down: the parent's
// flags plus FLAGS_TRANSFORM_DIRTY / FLAGS_CONTENT_SIZE_DIRTY when this node
// changed since its last visit.
//
// Lifetime: children, components, the physics body and actions are owned
// (RefPtr); the parent and a component's owner are raw back-pointers. A node
// that is destroyed removes its actions and scheduled callbacks.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    enum : uint32_t {
        FLAGS_TRANSFORM_DIRTY = 1,
        FLAGS_CONTENT_SIZE_DIRTY = 2,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };

    static RefPtr<Node> create();
    virtual bool init() { return true; }

    ~Node() override;

    // --- position ---------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x) { setPosition(x, _position.y); }
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y) { setPosition(_position.x, y); }
    virtual float getPositionY() const { return _position.y; }
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return _positionZ; }
    // Sets z, then x and y through the (virtual) setPosition.
    virtual void setPosition3D(const Vec3& position);
    // From the stored fields.
    virtual Vec3 getPosition3D() const { return {_position.x, _position.y, _positionZ}; }

    // --- scale --------------------------------------------------------------
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScaleZ(float scaleZ);
    // The x scale (the classic getter; equal scales are the usual case).
    virtual float getScale() const { return _scaleX; }
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    virtual float getScaleZ() const { return _scaleZ; }

    // --- rotation (degrees, clockwise) --------------------------------------
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual void setRotationSkewY(float degrees);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    // x and y rotate about those axes; z is the clockwise rotation.
    virtual void setRotation3D(const Vec3& degrees);
    virtual Vec3 getRotation3D() const { return {_rotationX, _rotationY, _rotationZ_X}; }
    // The same rotation as a quaternion (stored as the angles above; a
    // rotation about +z by a counter-clockwise angle is a clockwise rotation
    // of minus that angle).
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const;

    // --- skew (degrees) -------------------------------------------------------
    virtual void setSkewX(float degrees);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const { return _skewY; }

    // --- anchor and size -----------------------------------------------------
    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }
    // When true the position places the bottom-left corner, not the anchor
    // (the anchor stays the pivot). Scenes and layers start with it set.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // --- visibility, opacity and colour --------------------------------------
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // displayed = own * parentOpacity / 255; passed on to the children when
    // this node cascades its opacity.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // --- ordering -------------------------------------------------------------
    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    void updateOrderOfArrival();
    virtual void reorderChild(Node* child, int localZOrder);
    // Stable sort of the children by (local z, order of arrival), when needed.
    virtual void sortAllChildren();

    // --- camera mask ------------------------------------------------------------
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    virtual unsigned short getCameraMask() const { return _cameraMask; }

    // --- name and tag -------------------------------------------------------------
    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    // First direct child with the name / tag, or null.
    virtual Node* getChildByName(const std::string& name) const;
    virtual Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject.get(); }

    // --- hierarchy ----------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);

    const std::vector<RefPtr<Node>>& getChildren() const { return _children; }
    std::vector<RefPtr<Node>>& getChildren() { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void setParent(Node* parent) { _parent = parent; }
    // The scene this node is in (itself when it is one), or null.
    Scene* getScene() const;

    // --- running state ---------------------------------------------------------------
    bool isRunning() const { return _running; }
    // Sets the running flag alone, with no enter or exit events: a parent whose
    // flag is cleared around a remove and an add lets a child change parents
    // without those events (its actions and schedules carry on); restore it after.
    void setRunningFlag(bool running) { _running = running; }
    // Called first in the matching callback below.
    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(std::function<void()> callback) {
        _onEnterTransitionDidFinishCallback = std::move(callback);
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(std::function<void()> callback) {
        _onExitTransitionDidStartCallback = std::move(callback);
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }
    // Entering / leaving the running scene. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks of the node and its subtree.
    virtual void cleanup();

    // --- components ---------------------------------------------------------------------
    // Components are keyed by name; adding one whose name is taken fails.
    // Adding schedules the node's update, which updates the components.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();
    Component* getComponent(const std::string& name) const;
    template <class T>
    T* getComponent(const std::string& name) const {
        return dynamic_cast<T*>(getComponent(name));
    }

    // The physics body lives in its own slot (not among the named
    // components). It gets onAdd when attached (the node may already be
    // running), onEnter/onExit with the node, onRemove when replaced or when
    // the node dies.
    virtual void setPhysicsBody(Component* body);
    template <class T = PhysicsBody>
    T* getPhysicsBody() const {
        return static_cast<T*>(_physicsBody.get());
    }

    // --- actions -------------------------------------------------------------------------
    // Actions of a node that is not running start paused until onEnter.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    ActionManager* getActionManager() const { return _actionManager.get(); }

    // --- schedules -------------------------------------------------------------------------
    // The per-frame update calls update(dt).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isScheduled(const std::string& key) const;
    // A keyed callback every interval seconds (0: every frame), repeat + 1
    // times (REPEAT_FOREVER by default) after an initial delay.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    Scheduler* getScheduler() const { return _scheduler.get(); }

    // Pauses / resumes this node's actions and scheduled callbacks.
    virtual void pause();
    virtual void resume();

    // The per-frame update: updates the components.
    virtual void update(float delta);

    // --- transforms -----------------------------------------------------------------------------
    // The node-to-parent transform, recomputed when a stored field changed
    // (_transformDirty tells an override whether this call recomputes), then
    // multiplied by the additional transform when one is set.
    virtual const Mat4& getNodeToParentTransform() const;
    // An extra transform applied inside the node (after its own); null or
    // identity removes it.
    virtual void setAdditionalTransform(const Mat4* additional);
    void setAdditionalTransform(const Mat4& additional) { setAdditionalTransform(&additional); }
    bool hasAdditionalTransform() const { return _useAdditionalTransform; }
    virtual Mat4 getParentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    // The transform to an ancestor's space (the world when it is null or not
    // an ancestor).
    Mat4 getNodeToParentTransform(const Node* ancestor) const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point rather than the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // The last transform computed by visit (parent transform * own).
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // --- rendering ---------------------------------------------------------------------------------
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    // The program state the drawing nodes of the render library (sprites,
    // labels, draw nodes, and the sprites of a batch node that holds one)
    // draw with; they put their default one here when they are made, and a
    // shader given to a node tree replaces it. Null is ignored. Kept as a
    // Ref because the program-state type belongs to the render library (as
    // with the physics body).
    template <class T = GLProgramState>
    T* getGLProgramState() const {
        return static_cast<T*>(_glProgramState.get());
    }
    template <class T>
    void setGLProgramState(T* state) {
        static_assert(std::is_base_of_v<GLProgramState, T>, "a program state is expected");
        if (state) _glProgramState = state;
    }

protected:
    Node();

    // Called when the displayed colour or opacity changes (sprites refresh
    // their vertex colours).
    virtual void updateColor() {}
    void updateCascadeOpacity();
    void updateCascadeColor();
    void disableCascadeOpacity();
    void disableCascadeColor();
    void markTransformDirty();
    bool isVisitableByVisitingCamera() const;
    // The transform from the stored fields alone.
    Mat4 computeNodeToParentTransform() const;

    // Geometry.
    Vec2 _position;
    float _positionZ = 0.0f;
    float _scaleX = 1.0f, _scaleY = 1.0f, _scaleZ = 1.0f;
    float _rotationX = 0.0f, _rotationY = 0.0f;
    float _rotationZ_X = 0.0f, _rotationZ_Y = 0.0f;
    float _skewX = 0.0f, _skewY = 0.0f;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;

    mutable Mat4 _transform;             // with the additional transform
    mutable Mat4 _transformWithoutAdditional;
    mutable bool _transformDirty = true;
    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;  // since the last visit
    bool _contentSizeDirty = true;  // since the last visit
    Mat4 _modelViewTransform;

    bool _visible = true;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;

    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    float _globalZOrder = 0.0f;
    bool _reorderChildDirty = false;
    unsigned short _cameraMask = 1;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    std::vector<RefPtr<Node>> _children;
    Node* _parent = nullptr;

    bool _running = false;
    bool _isTransitionFinished = false;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    OrderedMap<std::string, RefPtr<Component>> _components;
    RefPtr<Component> _physicsBody;
    RefPtr<Ref> _glProgramState;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;

private:
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, bool cleanup);
    template <class F>
    void forEachChildSnapshot(F&& f);
};

}  // namespace engine
