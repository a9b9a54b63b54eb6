/*
 * Reads one filter effect record: its id, target layer and disabled flag, then the effect itself,
 * which FilterEffect::create builds from the nested value. When that fails, a warning names the
 * record's id and create gives null.
 */
#include "data/SceneFilterEffectData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<SceneFilterEffectData> SceneFilterEffectData::create(const rapidjson::Value& json) {
    engine::RefPtr<SceneFilterEffectData> record(new SceneFilterEffectData());
    return record->init(json) ? record : nullptr;
}

bool SceneFilterEffectData::init(const rapidjson::Value& json) {
    JsonReader in(json, "scene filter effect");
    _id = in.getInt(NumberKind::Id, "id");
    in.setRecordId(_id);
    _layerIndex = in.getInt(NumberKind::Selector, "layerIndex");
    _disabled = in.getBool("disabled");
    _filterEffect = FilterEffect::create(in.get("filterEffect"));
    if (!_filterEffect) {
        engine::Log::warning("scene filter effect %d: its effect cannot be read", _id);
        return false;
    }
    return true;
}

}  // namespace zerv::data
