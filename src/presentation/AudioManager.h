#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class ActionInterval;
}

namespace zerv::data {
class SoundSettingData;
}

// Plays the project's music, sound effects and voices. Made on the first
// getInstance, which schedules its per-frame update at priority 4 (after the
// menu at 3); purge unschedules and releases it.
//
// So far this is the life cycle and the master volumes: init starts the
// engine's audio and takes the three volumes of the sound settings. Not
// built yet: nothing plays; the play, stop and preload members answer
// neutral values (no instance; a preload completes at once, unloaded), and
// the BGM master volume changes at once.
class AudioManager : public engine::Ref {
public:
    static constexpr int UPDATE_PRIORITY = 4;

    // One playing instance of a sound.
    class AudioInfo;
    // Called when a preload has finished, with whether the sound loaded.
    using PreloadCallback = std::function<void(bool loaded)>;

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

    // --- music ------------------------------------------------------------------------
    // The BGM master volume (0 while muted).
    virtual float getBgmVolume() const { return _bgmMasterVolume; }
    // Moves the BGM master volume to volume over the seconds.
    virtual void setBgmVolume(float volume, float seconds);
    // An action that fades the BGM master volume to target over duration;
    // the caller runs it.
    virtual engine::RefPtr<engine::ActionInterval> fadeOutBgmVolume(float duration, float target);
    // Plays the project's BGM id; volume, pan and pitch 0 take the sound's
    // own. The new instance, or null.
    virtual AudioInfo* playBgm(int id, bool loop, int volume, int pan, int pitch, float fadeInSeconds,
                               float startSeconds);
    virtual void preloadBgm(int id, PreloadCallback callback);
    // Every BGM instance fades out over the seconds and ends.
    virtual void stopAllBgm(float seconds);
    // The same for the instances no object owns.
    virtual void stopAllBgmNonObject(float seconds);

    // --- sound effects and voices -------------------------------------------------------
    virtual void preloadSe(int id, PreloadCallback callback = {});
    virtual void stopAllSe(float seconds = 0.0f);
    virtual void stopAllVoice(float seconds = 0.0f);

protected:
    AudioManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests), with the per-frame update moved to it; null purges.
    static void setInstance(engine::RefPtr<AudioManager> manager);

private:
    float _bgmMasterVolume = 1.0f;
    float _seMasterVolume = 1.0f;
    float _voiceMasterVolume = 1.0f;
};
