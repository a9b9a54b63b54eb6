#pragma once

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

// The gravity of a scene: the vector objects fall by, its direction in
// degrees clockwise from up, and how long a change of it lasts (1/300 s, -1
// unlimited). The scene makes it from its definition and updates it once a
// frame.
//
// Not built yet: init sets the scene's own gravity (direction and strength
// from the definition, unlimited); update does nothing, so timed changes and
// turning are not there, and init leaves the physics world alone.
class SceneGravity : public engine::Ref {
public:
    static engine::RefPtr<SceneGravity> create(data::SceneData* sceneData);

    virtual void update(float dt);

    data::SceneData* getSceneData() const { return _sceneData.get(); }
    void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }
    const engine::Vec2& getGravity() const { return _gravity; }
    void setGravity(const engine::Vec2& gravity) { _gravity = gravity; }
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration) { _duration300 = duration; }
    float getRotation() const { return _rotation; }
    void setRotation(float rotation) { _rotation = rotation; }
    // The time of the current change starts again.
    void clearElapsed() { _elapsed300 = 0; }

protected:
    SceneGravity() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    engine::RefPtr<data::SceneData> _sceneData;
    engine::Vec2 _gravity{0.0f, -1.0f};
    int _duration300 = 0;
    float _rotation = 180.0f;
    int _elapsed300 = 0;
};

}  // namespace zerv
