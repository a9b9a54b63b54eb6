#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "object/Object.h"

namespace zerv {

// An object that touched a portal and is to be carried to its other end:
// where it appears there (scene coordinates), on which layer, how long after
// the move it is shown (1/300 s), the centres of both ends and the child
// objects it had when it touched.
class PortalTouchedData : public engine::Ref {
public:
    // The record of object (may be null); its child objects are copied now.
    static engine::RefPtr<PortalTouchedData> create(Object* object, const engine::Vec2& appearPosition,
                                                    int sceneLayerId, int visibleDelay300);

    Object* getObject() const { return _object.get(); }
    void setObject(Object* object) { _object = object; }
    const engine::Vec2& getAppearPosition() const { return _appearPosition; }
    void setAppearPosition(const engine::Vec2& position) { _appearPosition = position; }
    int getsceneLayerId() const { return _sceneLayerId; }
    void setsceneLayerId(int id) { _sceneLayerId = id; }
    int getVisibleDelay300() const { return _visibleDelay300; }
    void setVisibleDelay300(int delay) { _visibleDelay300 = delay; }
    // Centre of the touched end, engine coordinates.
    const engine::Vec2& getSrcPortalCenterPos() const { return _srcPortalCenterPos; }
    void setSrcPortalCenterPos(const engine::Vec2& position) { _srcPortalCenterPos = position; }
    // Centre of the other end, scene coordinates.
    const engine::Vec2& getDstPortalCenterPos() const { return _dstPortalCenterPos; }
    void setDstPortalCenterPos(const engine::Vec2& position) { _dstPortalCenterPos = position; }
    // Where the object stood when the move started (scene coordinates); set
    // only for the push effects.
    const engine::Vec2& getsrcObjectPos() const { return _srcObjectPos; }
    void setsrcObjectPos(const engine::Vec2& position) { _srcObjectPos = position; }
    // False once the object was hidden at the touch: its display copy does
    // not show during the move.
    bool getNeedObjectMoveEffect() const { return _needObjectMoveEffect; }
    void setNeedObjectMoveEffect(bool need) { _needObjectMoveEffect = need; }
    const Object::ObjectList& getChildrenObjectList() const { return _childrenObjectList; }
    void setChildrenObjectList(Object::ObjectList list) { _childrenObjectList = std::move(list); }

private:
    PortalTouchedData() = default;
    bool init(Object* object, const engine::Vec2& appearPosition, int sceneLayerId, int visibleDelay300);

    engine::RefPtr<Object> _object;
    engine::Vec2 _appearPosition;
    int _sceneLayerId = 0;
    int _visibleDelay300 = 0;
    engine::Vec2 _srcPortalCenterPos;
    engine::Vec2 _dstPortalCenterPos;
    engine::Vec2 _srcObjectPos;
    bool _needObjectMoveEffect = true;
    Object::ObjectList _childrenObjectList;
};

}  // namespace zerv
