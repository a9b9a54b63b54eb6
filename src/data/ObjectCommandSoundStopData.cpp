/*
 * Fills a sound stop command from JSON or from a script object, with create returning null if the
 * chosen init fails. Both paths end in the same fields and share the same defaults for everything
 * after the sound type: no fade, 300 units of fade time, ids of -1 and no limit to the executing
 * object. The JSON path takes them from the member initialisers, the script path writes them out.
 */
#include "data/ObjectCommandSoundStopData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSoundStopData> ObjectCommandSoundStopData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSoundStopData> command(new ObjectCommandSoundStopData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSoundStopData> ObjectCommandSoundStopData::create(JSContext* cx,
                                                                              JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSoundStopData> command(new ObjectCommandSoundStopData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSoundStopData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _soundType = static_cast<EnumSound>(in.getInt(NumberKind::Selector, "soundType"));
    // From here on the field's present value is the fallback, so an absent key keeps it. On a new
    // command without "duration300" that is 300, which is one second.
    _fadeout = in.getBool("fadeout", _fadeout);
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", _duration300);
    _seId = in.getInt(NumberKind::Id, "seId", _seId);
    _voiceId = in.getInt(NumberKind::Id, "voiceId", _voiceId);
    _bgmId = in.getInt(NumberKind::Id, "bgmId", _bgmId);
    _stopOnlySoundByThisObject = in.getBool("stopOnlySoundByThisObject", _stopOnlySoundByThisObject);
    return true;
}

bool ObjectCommandSoundStopData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Set before the reads so that absent properties leave these values standing. An object with
    // soundType 2 and bgmId 5 stops BGM 5 without a fade.
    _soundType = static_cast<EnumSound>(0);
    _fadeout = false;
    _duration300 = 300;
    _seId = -1;
    _voiceId = -1;
    _bgmId = -1;
    _stopOnlySoundByThisObject = false;
    getJsPropertyEnum(cx, object, "soundType", &_soundType);
    getJsPropertyBool(cx, object, "fadeout", &_fadeout);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyInt(cx, object, "seId", &_seId);
    getJsPropertyInt(cx, object, "voiceId", &_voiceId);
    getJsPropertyInt(cx, object, "bgmId", &_bgmId);
    getJsPropertyBool(cx, object, "stopOnlySoundByThisObject", &_stopOnlySoundByThisObject);
    // The results of the reads are not checked, so a missing property does not make create return
    // null.
    return true;
}

}  // namespace zerv::data
