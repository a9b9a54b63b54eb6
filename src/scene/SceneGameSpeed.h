#pragma once

#include <cstdint>

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The game speed of a scene: the time scales that objects, effects, tiles and
// menus run at while a speed change lasts. The scene makes it from its
// definition and updates it once a frame.
//
// Not built yet: it keeps the scene definition; every speed is normal
// (getTimeScale answers 1), update does nothing and no object is a target.
class SceneGameSpeed : public engine::Ref {
public:
    // What a speed change applies to.
    enum class Type : int32_t {
        Effect = 0,
        Tile = 1,
        Menu = 2,
        Object = 3,
        MenuTile = 4,
    };

    static engine::RefPtr<SceneGameSpeed> create(data::SceneData* sceneData);

    virtual void update(float dt);
    // The object leaves every target list (it leaves its layer).
    virtual void removeObject(Object* object);
    // The speed factor for that kind of target (an object may be null);
    // 1 while no change applies.
    virtual float getTimeScale(Type type, const Object* object) const;
    float getTimeScale(const Object* object) const { return getTimeScale(Type::Object, object); }

    data::SceneData* getSceneData() const { return _sceneData.get(); }

protected:
    SceneGameSpeed() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    engine::RefPtr<data::SceneData> _sceneData;
};

}  // namespace zerv
