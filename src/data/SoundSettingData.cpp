#include "data/SoundSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<SoundSettingData> SoundSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<SoundSettingData> record(new SoundSettingData());
    return record->init(json) ? record : nullptr;
}

bool SoundSettingData::init(const rapidjson::Value& json) {
    // Absent volumes read as 0 here, not as the constructor's 100: the
    // project file always carries them.
    const JsonReader in(json);
    _bgmVolume = in.getInt("bgmVolume");
    _seVolume = in.getInt("seVolume");
    _voiceVolume = in.getInt("voiceVolume");
    _initBgmVolume = _bgmVolume;
    _initSeVolume = _seVolume;
    _initVoiceVolume = _voiceVolume;
    return true;
}

rapidjson::Value SoundSettingData::serialize(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("bgmVolume", _bgmVolume, allocator);
    out.AddMember("seVolume", _seVolume, allocator);
    out.AddMember("voiceVolume", _voiceVolume, allocator);
    return out;
}

bool SoundSettingData::deserialize(const rapidjson::Value& json) {
    const JsonReader in(json);
    _bgmVolume = in.getInt("bgmVolume", _bgmVolume);
    _seVolume = in.getInt("seVolume", _seVolume);
    _voiceVolume = in.getInt("voiceVolume", _voiceVolume);
    return true;
}

}  // namespace zerv::data
