#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "object/Object.h"

namespace zerv {

// An object that touched a portal and is to be carried to its other end:
// where it appears there (scene coordinates), on which layer, and how long
// after the move it is shown (1/300 s).
//
// Not built yet: the record keeps these four values; the object's children
// and the portal centres are not recorded.
class PortalTouchedData : public engine::Ref {
public:
    static engine::RefPtr<PortalTouchedData> create(Object* object, const engine::Vec2& appearPosition,
                                                    int sceneLayerId, int visibleDelay300);

    Object* getObject() const { return _object.get(); }
    const engine::Vec2& getAppearPosition() const { return _appearPosition; }
    int getsceneLayerId() const { return _sceneLayerId; }
    int getVisibleDelay300() const { return _visibleDelay300; }

private:
    PortalTouchedData() = default;

    engine::RefPtr<Object> _object;
    engine::Vec2 _appearPosition;
    int _sceneLayerId = 0;
    int _visibleDelay300 = 0;
};

}  // namespace zerv
