#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The builders of the command kinds this build reads, by kind number. The
// list itself is in ObjectCommandFactory.cpp: a new kind is one include and
// one line there. ObjectCommandData's factories use it; nothing else needs to.
class ObjectCommandFactory {
public:
    using JsonBuilder = engine::RefPtr<ObjectCommandData> (*)(const rapidjson::Value& json);
    using ScriptBuilder = engine::RefPtr<ObjectCommandData> (*)(JSContext* cx, JS::HandleObject object);

    struct Builders {
        ObjectCommandData::EnumObjCommandType type;
        JsonBuilder fromJson;
        // Null when the kind is read from project files only.
        ScriptBuilder fromScript;
    };

    // The builders of a kind; every plugin kind (1000 and above) shares the
    // custom kind's. Null when this build does not read the kind.
    static const Builders* find(ObjectCommandData::EnumObjCommandType type);
};

}  // namespace zerv::data
