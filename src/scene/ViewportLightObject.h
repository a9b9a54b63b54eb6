#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;
class SceneLayer;
class ViewportLight;

// The lights of one object: one light sprite per viewport-light setting of
// its definition, children of the object's scene layer.
//
// Not built yet: no holder is made (create answers null).
class ViewportLightObject : public engine::Ref {
public:
    // Null when the object or the light is null, or the object's
    // definition has no lights.
    static engine::RefPtr<ViewportLightObject> create(Object* object, ViewportLight* light,
                                                      SceneLayer* layer);

protected:
    ViewportLightObject() = default;
};

}  // namespace zerv
