#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "scene/ViewportLightObject.h"

namespace zerv {

class Object;
class SceneLayer;
class ViewportLight;

// The lights of one scene layer: the light holders of the layer's objects
// and the darkness mask they are cut into.
//
// Not built yet: the holder keeps its layer, its light and the list of
// object holders it is given; it draws nothing, removeObject removes
// nothing (holders do not know their object yet), and the light is on only
// while setSwitch says so.
class ViewportLightSceneLayer : public engine::Ref {
public:
    using ViewportLightObjectList = std::vector<engine::RefPtr<ViewportLightObject>>;

    static engine::RefPtr<ViewportLightSceneLayer> create(SceneLayer* layer, ViewportLight* light);

    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    ViewportLight* getViewportLight() const { return _viewportLight; }
    ViewportLightObjectList& getViewportLightObjectList() { return _viewportLightObjectList; }
    // Removes the object's light holder and its light sprites.
    virtual void removeObject(Object* object);
    // Whether the light is switched on (the layer's dark mask then stays).
    virtual bool isSwitch() const { return _switch; }
    void setSwitch(bool on) { _switch = on; }

protected:
    ViewportLightSceneLayer() = default;

private:
    SceneLayer* _sceneLayer = nullptr;
    ViewportLight* _viewportLight = nullptr;
    ViewportLightObjectList _viewportLightObjectList;
    bool _switch = false;
};

}  // namespace zerv
