#pragma once

#include <rapidjson/fwd.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One entry of the move-display-direction setting: an action of the object in which the motion follows the
// display direction.
class ObjectActionInfoList : public engine::Ref {
public:
    static engine::RefPtr<ObjectActionInfoList> create(const rapidjson::Value& json);

    // The action.
    int getActionId() const { return _actionId; }
    void setActionId(int actionId) { _actionId = actionId; }
    // The entry is switched off.
    bool getDisabled() const { return _disabled; }
    void setDisabled(bool disabled) { _disabled = disabled; }
    // The entry id.
    int getId() const { return _id; }
    void setId(int id) { _id = id; }

private:
    ObjectActionInfoList() = default;
    bool init(const rapidjson::Value& json);

    int _actionId = 0;
    bool _disabled = false;
    int _id = 0;
};

}  // namespace zerv::data
