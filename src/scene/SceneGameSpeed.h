#pragma once

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The game speed of a scene: the time scales that objects, effects, tiles and
// menus run at while a speed change lasts. The scene makes it from its
// definition and updates it once a frame.
//
// Not built yet: it keeps the scene definition; every speed is normal,
// update does nothing and no object is a target.
class SceneGameSpeed : public engine::Ref {
public:
    static engine::RefPtr<SceneGameSpeed> create(data::SceneData* sceneData);

    virtual void update(float dt);
    // The object leaves every target list (it leaves its layer).
    virtual void removeObject(Object* object);

    data::SceneData* getSceneData() const { return _sceneData.get(); }

protected:
    SceneGameSpeed() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    engine::RefPtr<data::SceneData> _sceneData;
};

}  // namespace zerv
