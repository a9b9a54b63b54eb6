#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that removes screen effects from scene layers.
class ObjectCommandSceneEffectRemoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SceneEffectRemove;

    static engine::RefPtr<ObjectCommandSceneEffectRemoveData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSceneEffectRemoveData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Target layers: n >= 0 the scene layer with id n + 1; -1 every layer of the scene; -2, -3 and -4 the
    // layers with ids 0, 999998 and 999999. With -1 the removal also covers the layer with id 0.
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int layerIndex) { _layerIndex = layerIndex; }
    // The effects to remove: bit n for filter-effect type n.
    int getRemoveBit() const { return _removeBit; }
    void setRemoveBit(int removeBit) { _removeBit = removeBit; }
    // Time of the removal fade, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }

private:
    ObjectCommandSceneEffectRemoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _layerIndex = 0;
    int _removeBit = 0;
    int _duration300 = 0;
};

}  // namespace zerv::data
