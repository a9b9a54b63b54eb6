#pragma once

#include <string_view>

#include "data/TextVariableSource.h"

namespace zerv::data {

// The variables of the running game for shown texts: the game manager's play
// state and the object instances of its current scene.
class RunningGameTextVariables : public TextVariableSource {
public:
    const PlayData* getPlayData() const override;
    const PlayObjectData* getObjectPlayData(int objectId) const override;
    const PlayObjectData* getObjectPlayDataByName(std::string_view name) const override;
};

}  // namespace zerv::data
