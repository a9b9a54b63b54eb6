#pragma once

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The water of a scene: a value that objects read, with how long it lasts
// (1/300 s, -1 unlimited). The scene makes it from its definition and
// updates it once a frame; when a timed value's time is used up the water
// goes back to 0.
class SceneWater : public engine::Ref {
public:
    static constexpr int UNITS_PER_SECOND = 300;

    static engine::RefPtr<SceneWater> create(data::SceneData* sceneData);

    virtual void update(float dt);
    // Water for duration (1/300 s) or without end.
    void set(float water, int duration300, bool unlimited);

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
    int _elapsed300 = 0;
};

}  // namespace zerv
