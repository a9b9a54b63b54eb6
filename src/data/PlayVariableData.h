#pragma once

#include <rapidjson/fwd.h>

#include "data/PlayValueData.h"
#include "data/VariableData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A variable of the running game: a project-common variable or one of an
// object's. Values are doubles; see PlayValueData for the shared behaviour.
class PlayVariableData : public PlayValueData<double, VariableData> {
public:
    // Bound to the definition and starting at its initial value.
    static engine::RefPtr<PlayVariableData> create(VariableData* variableData);
    // Read from the save form, without a definition until one is set.
    static engine::RefPtr<PlayVariableData> create(const rapidjson::Value& json);

    VariableData* getVariableData() const { return definition(); }
    void setVariableData(VariableData* variableData) { setDefinition(variableData); }

private:
    PlayVariableData() = default;
};

}  // namespace zerv::data
