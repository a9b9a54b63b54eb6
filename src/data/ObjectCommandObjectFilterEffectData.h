#pragma once

#include <rapidjson/fwd.h>

#include <utility>

#include <js/TypeDecls.h>

#include "data/FilterEffect.h"
#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that applies a filter effect to the executing object's display.
class ObjectCommandObjectFilterEffectData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectFilterEffect;

    // The whole member "objectFilterEffect" is the filter effect.
    static engine::RefPtr<ObjectCommandObjectFilterEffectData> create(const rapidjson::Value& json);
    // The script object itself is the filter effect, over the filter effect's script defaults.
    static engine::RefPtr<ObjectCommandObjectFilterEffectData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The filter applied; never null once built.
    FilterEffect* getFilterEffect() const { return _filterEffect.get(); }
    void setFilterEffect(engine::RefPtr<FilterEffect> filterEffect) {
        _filterEffect = std::move(filterEffect);
    }
    // True the first time only: a filter that cannot be drawn is told once
    // for its command, however often the objects' actions apply it again.
    bool takeRefusalToTell() { return !std::exchange(_refusalTold, true); }

private:
    ObjectCommandObjectFilterEffectData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    engine::RefPtr<FilterEffect> _filterEffect;
    bool _refusalTold = false;
};

}  // namespace zerv::data
