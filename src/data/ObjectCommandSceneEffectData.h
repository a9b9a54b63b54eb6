#pragma once

#include <rapidjson/fwd.h>

#include <utility>

#include <js/TypeDecls.h>

#include "data/FilterEffect.h"
#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that applies a screen effect to scene layers.
class ObjectCommandSceneEffectData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SceneEffect;

    // Fails when its filter effect cannot be built from the member "filterEffect".
    static engine::RefPtr<ObjectCommandSceneEffectData> create(const rapidjson::Value& json);
    // The property "filterEffect" is the filter effect; without it the effect has the filter effect's script
    // defaults.
    static engine::RefPtr<ObjectCommandSceneEffectData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The screen effect; never null once built.
    FilterEffect* getFilterEffect() const { return _filterEffect.get(); }
    void setFilterEffect(engine::RefPtr<FilterEffect> filterEffect) {
        _filterEffect = std::move(filterEffect);
    }

    // Target layers: n >= 0 the scene layer with id n + 1; -1 every layer of the scene; -2, -3 and -4 the
    // layers with ids 0, 999998 and 999999.
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int layerIndex) { _layerIndex = layerIndex; }

private:
    ObjectCommandSceneEffectData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _layerIndex = 0;
    engine::RefPtr<FilterEffect> _filterEffect;
};

}  // namespace zerv::data
