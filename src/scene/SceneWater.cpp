/*
 * Holds a water value and counts its lifetime in whole 1/300 s units; a negative duration switches
 * the count off.
 */
#include "scene/SceneWater.h"

namespace zerv {

engine::RefPtr<SceneWater> SceneWater::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneWater> water(new SceneWater());
    return water->init(sceneData) ? water : nullptr;
}

bool SceneWater::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _secenData = sceneData;
    _water = 0.0f;
    _duration300 = -1;
    _elapsed300 = 0;
    return true;
}

void SceneWater::set(float water, int duration300, bool unlimited) {
    _water = water;
    _duration300 = unlimited ? -1 : duration300;
    _elapsed300 = 0;
}

void SceneWater::update(float dt) {
    if (_duration300 < 0) return;
    _elapsed300 += static_cast<int>(dt * UNITS_PER_SECOND);
    // Reaching the duration exactly counts as used up, so a duration of 0 clears the water at the
    // next update.
    if (_elapsed300 >= _duration300) {
        _water = 0.0f;
        _duration300 = -1;
        _elapsed300 = 0;
    }
}

}  // namespace zerv
