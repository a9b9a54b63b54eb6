#pragma once

#include <rapidjson/fwd.h>

#include "data/FilterEffect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A filter effect a scene sets when it starts.
class SceneFilterEffectData : public engine::Ref {
public:
    // Where the effect applies, besides a layer counted from 0.
    static constexpr int ALL_LAYERS_AND_BACKGROUND = -1;
    static constexpr int BACKGROUND = -2;
    // The scene's top-most drawing of all layers, without and with the menu
    // layers.
    static constexpr int TOPMOST_WITHOUT_MENU = -3;
    static constexpr int TOPMOST_WITH_MENU = -4;

    // Null when the filter effect cannot be made.
    static engine::RefPtr<SceneFilterEffectData> create(const rapidjson::Value& json);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    // A layer id minus 1, or one of the constants above.
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int index) { _layerIndex = index; }
    bool getDisabled() const { return _disabled; }
    void setDisabled(bool disabled) { _disabled = disabled; }
    FilterEffect* getFilterEffect() const { return _filterEffect.get(); }
    void setFilterEffect(engine::RefPtr<FilterEffect> effect) { _filterEffect = std::move(effect); }

private:
    SceneFilterEffectData() = default;
    bool init(const rapidjson::Value& json);

    int _id = 0;
    int _layerIndex = 0;
    bool _disabled = false;
    engine::RefPtr<FilterEffect> _filterEffect;
};

}  // namespace zerv::data
