#pragma once

#include <cstdint>
#include <vector>

#include "collision/CollisionDetaction.h"
#include "data/LayerData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "object/Object.h"
#include "presentation/RenderTextureCtrl.h"

namespace zerv {

class Scene;

// One layer of the running scene, or one layer of the menu scene shown over
// it: the node that holds the layer's tile maps, objects, portals, slopes,
// courses and physics parts, its collision detections and its render
// texture. The scene makes one per layer and runs its early update, update
// and late update every frame.
//
// Not built yet: a layer is an empty node with its id, type, scene, scene
// data and layer data. It places nothing: its object list stays as set (the
// scene reads it), it has no detections and no render-texture controller
// unless they are set, and earlyUpdate, update, lateUpdate, loopVertical,
// loopHorizontal, createShader, createReappearObject and end do nothing.
// isDisplay is true.
class SceneLayer : public engine::Node {
public:
    // A layer's own type is Scene or Menu. As a query argument
    // SceneAndMenu means the scene layers first, then the menu layers.
    enum class EnumType : int32_t {
        Scene = 0,
        Menu = 1,
        SceneAndMenu = 2,
    };

    using ObjectList = std::vector<engine::RefPtr<Object>>;
    using DetectionList = std::vector<engine::RefPtr<CollisionDetaction>>;

    // A scene layer of sceneData; null without a scene.
    static engine::RefPtr<SceneLayer> create(Scene* scene, data::SceneData* sceneData, int layerId,
                                             bool portalMove, bool blendAdditive, int startPointGroupIndex);
    // A menu layer of the menu scene's sceneData, of the given size; null
    // without a scene.
    static engine::RefPtr<SceneLayer> createMenu(Scene* scene, data::SceneData* sceneData, int layerId,
                                                 const engine::Size& size, bool blendAdditive);
    ~SceneLayer() override;

    virtual EnumType getType() const { return _type; }
    virtual void setType(EnumType type) { _type = type; }
    Scene* getScene() const { return _scene; }
    int getLayerId() const { return _layerId; }
    void setLayerId(int layerId) { _layerId = layerId; }
    data::SceneData* getSceneData() const { return _sceneData.get(); }
    data::LayerData* getLayerData() const { return _layerData.get(); }

    // The layer's objects in update order. A null entry ends the list for
    // every walk of it.
    const ObjectList& getObjectList() const { return _objectList; }
    void setObjectList(ObjectList objects) { _objectList = std::move(objects); }

    // One wall detection per object group; the scene registers their nodes
    // once, on the layer's first updated frame, and then sets the flag.
    const DetectionList& getGroupWallCollisionDetections() const { return _groupWallCollisionDetections; }
    void setGroupWallCollisionDetections(DetectionList list) {
        _groupWallCollisionDetections = std::move(list);
    }
    const DetectionList& getGroupCollisionDetections() const { return _groupCollisionDetections; }
    void setGroupCollisionDetections(DetectionList list) { _groupCollisionDetections = std::move(list); }
    const DetectionList& getGroupRoughWallCollisionDetections() const {
        return _groupRoughWallCollisionDetections;
    }
    void setGroupRoughWallCollisionDetections(DetectionList list) {
        _groupRoughWallCollisionDetections = std::move(list);
    }
    CollisionDetaction* getCommonCollisionDetection() const { return _commonCollisionDetection.get(); }
    void setCommonCollisionDetection(CollisionDetaction* detection) { _commonCollisionDetection = detection; }
    bool getWallCollisionInit() const { return _wallCollisionInit; }
    void setWallCollisionInit(bool done) { _wallCollisionInit = done; }

    // The controller the layer is drawn through; null when it is drawn
    // directly.
    RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    void setRenderTexture(RenderTextureCtrl* ctrl) { _renderTexture = ctrl; }

    // Frame phases run by the scene.
    virtual void earlyUpdate(float dt);
    void update(float dt) override;
    virtual void lateUpdate(float dt);
    // Wrap the objects across a looping scene.
    virtual void loopVertical(bool fixedCamera);
    virtual void loopHorizontal(bool fixedCamera);
    // A menu layer counts as shown while it lies on the screen and is not
    // fully transparent.
    virtual bool isDisplay() const;
    // Applies the scene's filter effects aimed at the layer, on the layer
    // the scene is shown on.
    virtual void createShader(engine::Layer* layer);
    // Brings back the deleted objects whose reappear condition holds.
    virtual void createReappearObject();
    // Removes every object (the scene ends).
    virtual void end();

protected:
    SceneLayer() = default;
    virtual bool init(Scene* scene, data::SceneData* sceneData, int layerId, bool portalMove,
                      bool blendAdditive, int startPointGroupIndex);
    virtual bool initMenu(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                          bool blendAdditive);

private:
    bool initCommon(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                    bool blendAdditive);

    Scene* _scene = nullptr;
    EnumType _type = EnumType::Scene;
    int _layerId = 0;
    engine::RefPtr<data::SceneData> _sceneData;
    engine::RefPtr<data::LayerData> _layerData;
    bool _blendAdditive = false;
    ObjectList _objectList;
    DetectionList _groupCollisionDetections;
    DetectionList _groupRoughWallCollisionDetections;
    DetectionList _groupWallCollisionDetections;
    engine::RefPtr<CollisionDetaction> _commonCollisionDetection;
    bool _wallCollisionInit = false;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
};

}  // namespace zerv
