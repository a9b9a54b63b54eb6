#pragma once

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

// The shake of a scene: moves the shown scene back and forth while a shake
// started by an object command lasts. The scene makes it from its
// definition and updates it once a frame.
//
// Not built yet: it keeps the scene definition; no shake is ever started,
// update does nothing and the offset stays (0, 0).
class SceneShake : public engine::Ref {
public:
    static engine::RefPtr<SceneShake> create(data::SceneData* sceneData);

    virtual void update(float dt);
    // The offset the shake moves the view by this frame.
    virtual const engine::Vec2& getMoveXY() const { return _moveXY; }

    data::SceneData* getSceneData() const { return _sceneData.get(); }

protected:
    SceneShake() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    engine::RefPtr<data::SceneData> _sceneData;
    engine::Vec2 _moveXY;
};

}  // namespace zerv
