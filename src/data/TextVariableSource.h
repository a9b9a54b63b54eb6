#pragma once

#include <string_view>

namespace zerv::data {

class PlayData;
class PlayObjectData;

// Where the variable tags of shown texts (\V[object,variable]) find their
// values: the common variables of the play state and the play state of
// object instances of the running scene. The running game answers through
// RunningGameTextVariables; tests give their own.
class TextVariableSource {
public:
    virtual ~TextVariableSource() = default;

    // The play state whose common variables object id 0 names; null when
    // there is none.
    virtual const PlayData* getPlayData() const = 0;
    // The play state of the first instance of object objectId in the running
    // scene, scene layers first, then menu layers; null when none runs.
    virtual const PlayObjectData* getObjectPlayData(int objectId) const = 0;
    // The play state of the first instance named so on the scene layers: an
    // object placed under that name, else one made at run time from an
    // object definition of that name. Null when none runs.
    virtual const PlayObjectData* getObjectPlayDataByName(std::string_view name) const = 0;
};

}  // namespace zerv::data
