#pragma once

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The water of a scene: a value that objects read, with how long it lasts
// (1/300 s, -1 unlimited). The scene makes it from its definition and
// updates it once a frame.
//
// Not built yet: it starts at water 0, unlimited, and update does nothing.
class SceneWater : public engine::Ref {
public:
    static engine::RefPtr<SceneWater> create(data::SceneData* sceneData);

    virtual void update(float dt);

    data::SceneData* getSecenData() const { return _secenData.get(); }
    void setSecenData(data::SceneData* sceneData) { _secenData = sceneData; }
    float getWater() const { return _water; }
    void setWater(float water) { _water = water; }
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration) { _duration300 = duration; }

protected:
    SceneWater() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    engine::RefPtr<data::SceneData> _secenData;
    float _water = 0.0f;
    int _duration300 = -1;
};

}  // namespace zerv
