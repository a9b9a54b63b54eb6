/*
 * Holds the BGM, sound effect and voice volumes, which come from the project and can be replaced
 * from a settings file. init fills both the current and the _init fields, so deserialize has to
 * follow it or its values are overwritten. serialize writes the current volumes under the keys
 * deserialize reads.
 */
#include "data/SoundSettingData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

constexpr NumberKind VOLUME{"volume", SoundSettingData::MIN_VOLUME, SoundSettingData::MAX_VOLUME};

}  // namespace

engine::RefPtr<SoundSettingData> SoundSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<SoundSettingData> record(new SoundSettingData());
    return record->init(json) ? record : nullptr;
}

bool SoundSettingData::init(const rapidjson::Value& json) {
    // Absent volumes read as 0 here, not as the constructor's 100: the
    // project file always carries them.
    const JsonReader in(json, "sound setting");
    _bgmVolume = in.getInt(VOLUME, "bgmVolume");
    _seVolume = in.getInt(VOLUME, "seVolume");
    _voiceVolume = in.getInt(VOLUME, "voiceVolume");
    // These copies keep the project's values, as deserialize changes only the current ones.
    _initBgmVolume = _bgmVolume;
    _initSeVolume = _seVolume;
    _initVoiceVolume = _voiceVolume;
    return true;
}

rapidjson::Value SoundSettingData::serialize(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value out(rapidjson::kObjectType);
    // Member storage comes from the given allocator, so the returned value must not outlive it.
    out.AddMember("bgmVolume", _bgmVolume, allocator);
    out.AddMember("seVolume", _seVolume, allocator);
    out.AddMember("voiceVolume", _voiceVolume, allocator);
    return out;
}

namespace {

// A volume of the settings file, or current when it has none that is usable.
int settingsVolume(const JsonReader& in, const char* key, int current) {
    const rapidjson::Value* value = in.find(key);
    if (!value) return current;
    // RapidJSON's IsInt is false for 80.5 and for the string "80", so both keep the current
    // volume.
    if (!value->IsInt()) {
        engine::Log::warning("settings file: \"soundData\".\"%s\" is not an integer; the current value stays",
                             key);
        return current;
    }
    return in.getInt(VOLUME, key, current);
}

}  // namespace

bool SoundSettingData::deserialize(const rapidjson::Value& json) {
    const JsonReader in(json, "soundData", "config.json");
    // Each volume falls back on its own: a file with only "seVolume" leaves the other two as they
    // are.
    _bgmVolume = settingsVolume(in, "bgmVolume", _bgmVolume);
    _seVolume = settingsVolume(in, "seVolume", _seVolume);
    _voiceVolume = settingsVolume(in, "voiceVolume", _voiceVolume);
    return true;
}

}  // namespace zerv::data
