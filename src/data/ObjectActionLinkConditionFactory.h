#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The builders of the link-condition kinds this build reads, by kind number.
// The list itself is in ObjectActionLinkConditionFactory.cpp: a new kind is
// one include and one line there. ObjectActionLinkConditionData's factories
// use it; nothing else needs to.
class ObjectActionLinkConditionFactory {
public:
    using JsonBuilder = engine::RefPtr<ObjectActionLinkConditionData> (*)(const rapidjson::Value& json);
    using ScriptBuilder = engine::RefPtr<ObjectActionLinkConditionData> (*)(JSContext* cx,
                                                                            JS::HandleObject object);

    struct Builders {
        ObjectActionLinkConditionData::EnumObjActionLinkConditionType type;
        JsonBuilder fromJson;
        // Null when the kind is read from project files only.
        ScriptBuilder fromScript;
    };

    // The builders of a kind; every plugin kind (1000 and above) shares the
    // custom kind's. Null when this build does not read the kind.
    static const Builders* find(ObjectActionLinkConditionData::EnumObjActionLinkConditionType type);
};

}  // namespace zerv::data
