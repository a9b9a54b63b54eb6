#pragma once

#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

// A physics part of a scene or an object (disk, rectangle, rope segment,
// pin, spring, axis, explosion, attraction): a node that a layer builds from
// a physics part record, lists in its physics list and updates every frame.
// The physics contact callbacks find a part through the node its body sits
// on and read its layer, its scene-part id and its touching flag.
//
// Not built yet: a part keeps its ids, its two drawing priorities and its
// touching flag; clear and update do nothing.
class PhysicsBase : public engine::Node {
public:
    static engine::RefPtr<PhysicsBase> create(data::SceneData* sceneData);

    // Forgets the objects and bodies the part refers to (the part leaves).
    virtual void clear();
    // The id of the part's record (a rope segment carries its rope's id).
    virtual int getScenePartsId() const { return _scenePartsId; }
    virtual void setScenePartsId(int id) { _scenePartsId = id; }
    // The scene-part id of the object the part belongs to; -1 for a part of
    // the scene itself.
    virtual int getParentScenePartId() const { return _parentScenePartId; }
    virtual void setParentScenePartId(int id) { _parentScenePartId = id; }
    // Set by the contact callbacks when something else touches the part.
    virtual bool getIsContacting() const { return _isContacting; }
    virtual void setIsContacting(bool contacting) { _isContacting = contacting; }
    // The scene layer id (layer index + 1) the part lives in.
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    // The scene the part was built for.
    virtual int getSceneId() const { return _sceneId; }
    virtual void setSceneId(int sceneId) { _sceneId = sceneId; }
    // The layer draws its parts by display priority x 1000 + priority.
    virtual int getPriority() const { return _priority; }
    virtual void setPriority(int priority) { _priority = priority; }
    virtual int getDispPriority() const { return _dispPriority; }
    virtual void setDispPriority(int priority) { _dispPriority = priority; }

protected:
    PhysicsBase() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    int _scenePartsId = 0;
    int _parentScenePartId = -1;
    bool _isContacting = false;
    int _layerId = 0;
    int _sceneId = 0;
    int _priority = 0;
    int _dispPriority = 0;
};

}  // namespace zerv
