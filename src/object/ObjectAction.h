#pragma once

#include "engine/base/Ref.h"

namespace zerv {

namespace data {
class ObjectActionData;
}

// An action of a running object. Declared here with what the play state
// reads of it; the object runtime gives it its behaviour.
class ObjectAction : public engine::Ref {
public:
    // The action's definition; its id is the action id.
    virtual data::ObjectActionData* getObjectActionData() const = 0;
    // Advances the action's time and frame count by dt. Nothing runs yet.
    virtual void update(float /*dt*/) {}

protected:
    ObjectAction() = default;
};

}  // namespace zerv
