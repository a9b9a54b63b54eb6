#pragma once

#include "engine/base/Ref.h"

namespace zerv::data {
class SoundSettingData;
}

// Plays the project's music, sound effects and voices. Made on the first
// getInstance, which schedules its per-frame update at priority 4 (after the
// menu at 3); purge unschedules and releases it.
//
// So far this is the life cycle and the master volumes: init starts the
// engine's audio and takes the three volumes of the sound settings; nothing
// plays yet.
class AudioManager : public engine::Ref {
public:
    static constexpr int UPDATE_PRIORITY = 4;

    static AudioManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~AudioManager() override;

    // False when the settings are missing. Volumes are percentages.
    bool init(const zerv::data::SoundSettingData* soundSetting);
    virtual void update(float dt);

    // Master volumes, 0..1.
    float getBgmMasterVolume() const { return _bgmMasterVolume; }
    float getSeMasterVolume() const { return _seMasterVolume; }
    float getVoiceMasterVolume() const { return _voiceMasterVolume; }

private:
    AudioManager() = default;

    float _bgmMasterVolume = 1.0f;
    float _seMasterVolume = 1.0f;
    float _voiceMasterVolume = 1.0f;
};
