#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that hides effects of chosen objects.
class ObjectCommandEffectRemoveData : public ObjectCommandData {
public:
    // The objects affected: by group, by object, or every object of the scene.
    enum class EnumTargettingType : int32_t {
        ObjectGroup = 0,
        Object = 1,
        All = 5,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::EffectRemove;

    static engine::RefPtr<ObjectCommandEffectRemoveData> create(const rapidjson::Value& json);
    // From a script object; the older "targetObjectType" (groups counted from 1) stands in for
    // "targetObjectGroup" when that is undefined.
    static engine::RefPtr<ObjectCommandEffectRemoveData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // What to hide: -1 nothing, -2 every effect, otherwise that effect.
    int getEffectId() const { return _effectId; }
    void setEffectId(int effectId) { _effectId = effectId; }
    // With targetting by object: -2 the executing object, -3 every object but the executing one, n > 0 every
    // instance of object n, -1 none.
    int getTargetObjectId() const { return _targetObjectId; }
    void setTargetObjectId(int targetObjectId) { _targetObjectId = targetObjectId; }
    // With targetting by group: the group whose objects are affected; -1 every group.
    int getTargetObjectGroup() const { return _targetObjectGroup; }
    void setTargetObjectGroup(int targetObjectGroup) { _targetObjectGroup = targetObjectGroup; }
    // How the objects are chosen; other values choose nothing.
    EnumTargettingType getTargettingType() const { return _targettingType; }
    void setTargettingType(EnumTargettingType targettingType) { _targettingType = targettingType; }

private:
    ObjectCommandEffectRemoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _effectId = 0;
    int _targetObjectId = 0;
    int _targetObjectGroup = 0;
    EnumTargettingType _targettingType{};
};

}  // namespace zerv::data
