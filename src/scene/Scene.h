#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "scene/SceneLayer.h"

namespace zerv {

class Object;

// The running scene. Declared here with the object queries the play state
// uses; the scene runtime gives it its contents.
class Scene : public engine::Node {
public:
    // The first object, walking the layers of the kind in table order and
    // each layer's objects in order, whose definition id is objectId and
    // whose InstanceID is instanceId (a negative id matches any); kind
    // SceneAndMenu tries the scene layers, then the menu layers. Null when
    // there is none.
    virtual Object* getObjectInstance(int objectId, int instanceId, SceneLayer::EnumType kind) const = 0;
    // Every object of that definition id on the layers of the kind whose
    // layer id is layerId (-1 any layer); SceneAndMenu gives the scene layers'
    // objects followed by the menu layers'.
    virtual std::vector<engine::RefPtr<Object>> getObjectAll(int objectId, SceneLayer::EnumType kind,
                                                             int layerId) const = 0;

protected:
    Scene() = default;
};

}  // namespace zerv
