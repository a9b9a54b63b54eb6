#pragma once

// The switch a connect setting names, shared by the object change (which
// carries connected children over) and the connect-switch check.

#include "app/GameManager.h"
#include "data/ObjectConnectSettingData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "object/Object.h"

namespace zerv {

// The object's own switch or a common one. none is set for id -1; the
// result is null for none or a missing switch.
inline const data::PlaySwitchData* connectSettingSwitch(const data::ObjectConnectSettingData& setting,
                                                        const Object& object, bool* none) {
    const int id = setting.getObjectSwitch() ? setting.getObjectSwitchId() : setting.getSystemSwitchId();
    *none = id == -1;
    if (*none) return nullptr;
    if (setting.getObjectSwitch()) {
        const data::PlayObjectData* play = object.getPlayObjectData();
        return play ? play->getSwitchData(id) : nullptr;
    }
    const data::PlayData* play = GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
    return play ? play->getCommonSwitchData(id) : nullptr;
}

}  // namespace zerv
