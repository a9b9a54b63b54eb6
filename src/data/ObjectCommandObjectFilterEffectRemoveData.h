#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that removes filter effects from the executing object.
class ObjectCommandObjectFilterEffectRemoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectFilterEffectRemove;

    static engine::RefPtr<ObjectCommandObjectFilterEffectRemoveData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandObjectFilterEffectRemoveData> create(JSContext* cx,
                                                                            JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The effects to remove: bit n removes filter-effect type n (bits 0 to 9).
    int getRemoveBit() const { return _removeBit; }
    void setRemoveBit(int removeBit) { _removeBit = removeBit; }
    // Time of the removal fade, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }

private:
    ObjectCommandObjectFilterEffectRemoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _removeBit = 0;
    int _duration300 = 0;
};

}  // namespace zerv::data
