#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Moves the executing object to another scene layer.
class ObjectCommandLayerMoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::LayerMove;

    static engine::RefPtr<ObjectCommandLayerMoveData> create(const rapidjson::Value& json);
    // From a script object: layer index -1 unless "layerIndex" is given.
    static engine::RefPtr<ObjectCommandLayerMoveData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "layerMove" (an absent index reads as 0).
    bool init(const rapidjson::Value& json) override;

    // Index of the scene layer the object moves to (index n is the layer with id n + 1).
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int value) { _layerIndex = value; }

private:
    ObjectCommandLayerMoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _layerIndex = 0;
};

}  // namespace zerv::data
