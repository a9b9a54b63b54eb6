#pragma once

#include "app/TimerFloat.h"
#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

// The gravity of a scene: the vector objects fall by, its direction in
// degrees clockwise from up, and how long a change of it lasts (1/300 s, -1
// unlimited). The scene makes it from its definition and updates it once a
// frame; the scene-gravity command changes it for a while with set.
//
// The physics world falls by the scene's full strength (48 pixels a metre)
// in the current direction: a change of strength only reaches the objects.
class SceneGravity : public engine::Ref {
public:
    static constexpr int UNITS_PER_SECOND = 300;

    static engine::RefPtr<SceneGravity> create(data::SceneData* sceneData);

    // Turns by the rotation timer while it runs (cancelling a timed change),
    // else counts the time of a timed change and returns to the scene's own
    // gravity when it is used up.
    virtual void update(float dt);
    // Objects fall by percent of the scene's strength towards direction
    // (degrees) for duration (1/300 s) or without end; with applyToPhysics
    // the physics world turns too, at full strength.
    void set(float percent, float direction, int duration300, bool unlimited, bool applyToPhysics);

    data::SceneData* getSceneData() const { return _sceneData.get(); }
    void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }
    const engine::Vec2& getGravity() const { return _gravity; }
    void setGravity(const engine::Vec2& gravity) { _gravity = gravity; }
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration) { _duration300 = duration; }
    float getRotation() const { return _rotation; }
    void setRotation(float rotation) { _rotation = rotation; }
    TimerFloat* getTimerRotation() const { return _timerRotation.get(); }
    void setTimerRotation(TimerFloat* timer) { _timerRotation = timer; }
    // The time of the current change starts again.
    void clearElapsed() { _elapsed300 = 0; }

protected:
    SceneGravity() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    float sceneStrength() const;
    static void setPhysicsGravity(const engine::Vec2& gravity);

    engine::RefPtr<data::SceneData> _sceneData;
    engine::Vec2 _gravity{0.0f, -1.0f};
    int _duration300 = 0;
    float _rotation = 180.0f;
    engine::RefPtr<TimerFloat> _timerRotation;
    int _elapsed300 = 0;
};

}  // namespace zerv
