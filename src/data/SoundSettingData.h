#pragma once

#include <rapidjson/document.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The three volumes in force and the project's own values, from which the
// settings menu can reset them.
class SoundSettingData : public engine::Ref {
public:
    static engine::RefPtr<SoundSettingData> create(const rapidjson::Value& json);

    // {"bgmVolume", "seVolume", "voiceVolume"}: the current volumes.
    rapidjson::Value serialize(rapidjson::Document::AllocatorType& allocator) const;
    static constexpr int MIN_VOLUME = 0;
    static constexpr int MAX_VOLUME = 100;

    // Sets the current volumes from a settings document. A member that is
    // absent keeps the current volume; one that is not an integer from
    // MIN_VOLUME to MAX_VOLUME keeps it too, with a warning. The initial
    // volumes stay as read from the project.
    bool deserialize(const rapidjson::Value& json);

    int getBgmVolume() const { return _bgmVolume; }
    int getSeVolume() const { return _seVolume; }
    int getVoiceVolume() const { return _voiceVolume; }
    int getInitBgmVolume() const { return _initBgmVolume; }
    int getInitSeVolume() const { return _initSeVolume; }
    int getInitVoiceVolume() const { return _initVoiceVolume; }
    void setBgmVolume(int volume) { _bgmVolume = volume; }
    void setSeVolume(int volume) { _seVolume = volume; }
    void setVoiceVolume(int volume) { _voiceVolume = volume; }
    void setInitBgmVolume(int volume) { _initBgmVolume = volume; }
    void setInitSeVolume(int volume) { _initSeVolume = volume; }
    void setInitVoiceVolume(int volume) { _initVoiceVolume = volume; }

private:
    SoundSettingData() = default;
    bool init(const rapidjson::Value& json);

    int _bgmVolume = 100;
    int _seVolume = 100;
    int _voiceVolume = 100;
    int _initBgmVolume = 100;
    int _initSeVolume = 100;
    int _initVoiceVolume = 100;
};

}  // namespace zerv::data
