#pragma once

#include "data/ObjectAdditionalDisplayData.h"
#include "presentation/Gui.h"

namespace zerv {
namespace data {
class PlayVariableData;
}

// An additional display of an object (a text or a gauge) that follows it
// on screen from its set-up until it leaves the scene. It never stops
// anything and never closes by itself.
class ObjectParameterUi : public Gui {
public:
    // The variable shown: the parent object's (with useParent, when the
    // target has one and the parent has the variable), else by object id:
    // 0 a common variable, -2 the target's own, 1 or more the variable of
    // the current instance of that object's single instance id.
    data::PlayVariableData* getPlayVariableData(bool useParent, int objectId, int variableId) const;

    const data::ObjectAdditionalDisplayData* getDisplayData() const { return _data; }

protected:
    ObjectParameterUi() = default;

    // Not retained: the object's definition keeps it.
    data::ObjectAdditionalDisplayData* _data = nullptr;
};

}  // namespace zerv
