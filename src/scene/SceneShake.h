#pragma once

#include <cstdint>

#include "data/ObjectCommandSceneShakeData.h"
#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "scene/SceneShakeTimer.h"

namespace zerv {

// The shake of a scene: while a shake started by an object command lasts,
// the shown scene swings between random offsets around a width and a height,
// at full strength or growing, fading, or growing then fading. The scene
// updates it once a frame and the camera adds getMoveXY to the view.
class SceneShake : public engine::Ref {
public:
    using ShakeTimer = SceneShakeTimer;

    enum class EnumFadeType : int32_t { None = 0, Constant = 1, FadeIn = 2, FadeOut = 3, FadeInOut = 4 };
    enum class EnumState : int32_t { Idle = 0, Starting = 1, Shaking = 2, Ending = 3 };

    // Null when a timer cannot be made.
    static engine::RefPtr<SceneShake> create(data::SceneData* sceneData);

    // One step of the shake, then both swings advance by dt.
    virtual void update(float dt);
    // Shakes by the command from the rest position, or anew from where a
    // running shake stands.
    void start(data::ObjectCommandSceneShakeData* command);
    // The shake ends in the next update.
    void stop();
    // The offset the shake moves the view by this frame.
    virtual const engine::Vec2& getMoveXY() const { return _moveXY; }
    void setMoveXY(const engine::Vec2& offset) { _moveXY = offset; }

    data::SceneData* getSceneData() const { return _sceneData.get(); }
    void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }
    EnumFadeType getFadeType() const { return _fadeType; }
    void setFadeType(EnumFadeType type) { _fadeType = type; }
    EnumState getState() const { return _state; }
    void setState(EnumState state) { _state = state; }
    data::ObjectCommandSceneShakeData* getObjCommand() const { return _objCommand.get(); }
    void setObjCommand(data::ObjectCommandSceneShakeData* command) { _objCommand = command; }
    ShakeTimer* getShakeX() const { return _shakeX.get(); }
    void setShakeX(ShakeTimer* timer) { _shakeX = timer; }
    ShakeTimer* getShakeY() const { return _shakeY.get(); }
    void setShakeY(ShakeTimer* timer) { _shakeY = timer; }

protected:
    SceneShake() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    void step();
    // Both timers start towards the next random offsets over seconds.
    void swing(float seconds);
    // The strength of the fade type at the current time.
    float strength() const;
    void finish();

    engine::RefPtr<data::SceneData> _sceneData;
    EnumFadeType _fadeType = EnumFadeType::None;
    EnumState _state = EnumState::Idle;
    engine::RefPtr<data::ObjectCommandSceneShakeData> _objCommand;
    engine::Vec2 _moveXY;
    engine::RefPtr<ShakeTimer> _shakeX;
    engine::RefPtr<ShakeTimer> _shakeY;
    bool _flipX = false;
    bool _flipY = false;
    float _elapsed = 0.0f;
};

}  // namespace zerv
