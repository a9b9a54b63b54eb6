/*
 * Prepares sound commands from project JSON or a script object, covering sound effects, voices and
 * background music with one set of fields. Both sources fill all three resource ids, and the sound
 * type tells which of them counts. File loading depends on the shared base fields loading first,
 * while the script init starts from its own defaults and always returns true. From the loop flag
 * onwards both sources share the same defaults, taken from the field initialisers in one case and
 * from explicit assignments in the other.
 */
#include "data/ObjectCommandSoundPlayData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSoundPlayData> ObjectCommandSoundPlayData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSoundPlayData> command(new ObjectCommandSoundPlayData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSoundPlayData> ObjectCommandSoundPlayData::create(JSContext* cx,
                                                                              JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSoundPlayData> command(new ObjectCommandSoundPlayData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSoundPlayData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _soundType = static_cast<EnumSound>(in.getInt(NumberKind::Selector, "soundType"));
    _seId = in.getInt(NumberKind::Id, "seId");
    _voiceId = in.getInt(NumberKind::Id, "voiceId");
    _bgmId = in.getInt(NumberKind::Id, "bgmId");
    // From here down the fallback is each field's current value. A new command without the volume
    // key therefore gets 100, but a second init on the same command would keep the earlier volume.
    _loop = in.getBool("loop", _loop);
    _fadein = in.getBool("fadein", _fadein);
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", _duration300);
    _volume = in.getInt(NumberKind::Percent, "volume", _volume);
    _pan = in.getInt(NumberKind::Percent, "pan", _pan);
    _pitch = in.getInt(NumberKind::Percent, "pitch", _pitch);
    _specifyAudioPosition = in.getBool("specifyAudioPosition", _specifyAudioPosition);
    _audioPositionVariableObjectId =
        in.getInt(NumberKind::Id, "audioPositionVariableObjectId", _audioPositionVariableObjectId);
    // The enum goes out as an int for the fallback and the result is cast back, so a missing key
    // leaves a new command's qualifier at -1.
    _audioPositionVariableQualifierId = static_cast<EnumQualifierType>(
        in.getInt(NumberKind::Id, "audioPositionVariableQualifierId", static_cast<int>(_audioPositionVariableQualifierId)));
    _audioPositionVariableId = in.getInt(NumberKind::Id, "audioPositionVariableId", _audioPositionVariableId);
    return true;
}

bool ObjectCommandSoundPlayData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // 0 is the sound effect kind, so a script that wants a voice or music has to set soundType as
    // well as the id.
    _soundType = static_cast<EnumSound>(0);
    _seId = -1;
    _voiceId = -1;
    _bgmId = -1;
    _loop = false;
    _fadein = false;
    // 300 units of 1/300 s are a one-second fade, which applies when fadein is on.
    _duration300 = 300;
    _volume = 100;
    _pan = 0;
    _pitch = 0;
    _specifyAudioPosition = false;
    _audioPositionVariableObjectId = -1;
    _audioPositionVariableQualifierId = static_cast<EnumQualifierType>(-1);
    _audioPositionVariableId = -1;
    getJsPropertyEnum(cx, object, "soundType", &_soundType);
    getJsPropertyInt(cx, object, "seId", &_seId);
    getJsPropertyInt(cx, object, "voiceId", &_voiceId);
    getJsPropertyInt(cx, object, "bgmId", &_bgmId);
    getJsPropertyBool(cx, object, "loop", &_loop);
    getJsPropertyBool(cx, object, "fadein", &_fadein);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyInt(cx, object, "volume", &_volume);
    getJsPropertyInt(cx, object, "pan", &_pan);
    getJsPropertyInt(cx, object, "pitch", &_pitch);
    getJsPropertyBool(cx, object, "specifyAudioPosition", &_specifyAudioPosition);
    getJsPropertyInt(cx, object, "audioPositionVariableObjectId", &_audioPositionVariableObjectId);
    getJsPropertyEnum(cx, object, "audioPositionVariableQualifierId", &_audioPositionVariableQualifierId);
    getJsPropertyInt(cx, object, "audioPositionVariableId", &_audioPositionVariableId);
    return true;
}

}  // namespace zerv::data
