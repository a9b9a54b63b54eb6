#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that stores the playback position of an audio item in a variable.
class ObjectCommandSoundPositionRememberData : public ObjectCommandData {
public:
    // The kind of audio: sound effect, voice or background music.
    enum class EnumSound : int32_t {
        Se = 0,
        Voice = 1,
        Bgm = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SoundPositionRemember;

    static engine::RefPtr<ObjectCommandSoundPositionRememberData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSoundPositionRememberData> create(JSContext* cx,
                                                                         JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Kind of audio whose position is stored.
    EnumSound getSoundType() const { return _soundType; }
    void setSoundType(EnumSound soundType) { _soundType = soundType; }
    // Object of the receiving variable (0 the common variables).
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int variableObjectId) { _variableObjectId = variableObjectId; }
    // Which instance of that object.
    EnumQualifierType getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(EnumQualifierType variableQualifierId) {
        _variableQualifierId = variableQualifierId;
    }
    // The variable that receives the position.
    int getVariableId() const { return _variableId; }
    void setVariableId(int variableId) { _variableId = variableId; }

private:
    ObjectCommandSoundPositionRememberData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumSound _soundType = EnumSound{0};
    int _variableObjectId = -1;
    EnumQualifierType _variableQualifierId = EnumQualifierType{-1};
    int _variableId = -1;
};

}  // namespace zerv::data
