#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "data/PlayValueData.h"
#include "data/SwitchData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A switch of the running game: a project-common switch or one of an
// object's. Commands, link conditions, scripts, the menu and the objects
// read and write it; see PlayValueData for the shared behaviour.
class PlaySwitchData : public PlayValueData<bool, SwitchData> {
public:
    // The outcome of the last write, comparing the value before it.
    enum class EnumState : int32_t {
        SwitchedOn = 0,
        SwitchedOff = 1,
        NoChange = 2,
    };

    // Bound to the definition and starting at its initial value.
    static engine::RefPtr<PlaySwitchData> create(SwitchData* switchData);
    // Read from the save form, without a definition until one is set.
    static engine::RefPtr<PlaySwitchData> create(const rapidjson::Value& json);

    SwitchData* getSwitchData() const { return definition(); }
    void setSwitchData(SwitchData* switchData) { setDefinition(switchData); }

    EnumState isState() const;

private:
    PlaySwitchData() = default;
};

}  // namespace zerv::data
