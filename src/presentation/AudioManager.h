#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "scene/ValueTimer.h"

class FadeToBgmVolume;

namespace zerv::data {
class SoundSettingData;
}

// Plays the project's sounds on three channels, music (BGM), sound effects
// (SE) and voices, by project sound id through the engine's audio. Every
// playing instance keeps its own volume so that it can fade in and out; the
// channels have master volumes (the player's settings, 0..1) and are scaled
// by the play state's channel variables (24 BgmVolume, 25 SeVolume, 26
// VoiceVolume, in percent).
//
// Made on the first getInstance, which schedules its per-frame update at
// priority 4 (after the menu at 3); purge unschedules and releases it. All
// members run on the main thread, where the engine also delivers its finish
// and preload callbacks.
class AudioManager : public engine::Ref {
public:
    static constexpr int UPDATE_PRIORITY = 4;

    // One playing instance of a sound (presentation/AudioInfo.h).
    class AudioInfo;
    // Called when a preload has finished, with whether the sound loaded.
    using PreloadCallback = std::function<void(bool loaded)>;
    // The instances of one sound id, by the engine's audio id.
    using AudioInfoList = engine::OrderedMap<int, engine::RefPtr<AudioInfo>>;
    // A channel's instances, by project sound id. An id keeps its entry when
    // its last instance ends.
    using SoundList = engine::OrderedMap<int, std::unique_ptr<AudioInfoList>>;

    static AudioManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~AudioManager() override;

    // Starts the engine's audio and takes the master volumes of the sound
    // settings (percent). False, and nothing made, when the settings are
    // missing.
    bool init(const zerv::data::SoundSettingData* soundSetting);
    // Advances the master and instance volumes, hands changed volumes to the
    // engine and ends the instances whose stop has brought them to 0.
    virtual void update(float dt);

    // While set every master volume reads 0.
    virtual bool getMute() const { return _mute; }
    virtual void setMute(bool mute) { _mute = mute; }
    virtual const SoundList& getBgmList() const;
    virtual void setBgmList(SoundList list);
    virtual const SoundList& getSeList() const;
    virtual void setSeList(SoundList list);
    virtual const SoundList& getVoiceList() const;
    virtual void setVoiceList(SoundList list);

    // --- playing ------------------------------------------------------------------------
    // Plays a project sound. Volume (percent), pan and pitch (-50..50) of 0
    // take the sound's own values; the volume rises from 0 over fadeInSeconds
    // (none for 0); startSeconds goes to the engine as it is. The new
    // instance, or null for an unknown id or a file the engine cannot play.
    // A sound effect first ends the sounding instances of its own id.
    virtual AudioInfo* playBgm(int id, bool loop, int volume, int pan, int pitch, float fadeInSeconds,
                               float startSeconds);
    AudioInfo* playSe(int id, bool loop, int volume, int pan, int pitch, float fadeInSeconds,
                      float startSeconds);
    AudioInfo* playVoice(int id, bool loop, int volume, int pan, int pitch, float fadeInSeconds,
                         float startSeconds);
    // With the sound's own volume, pan and pitch, from the start, no fade;
    // sound effects and voices also take the sound's loop flag.
    AudioInfo* playBgm(int id, bool loop);
    virtual AudioInfo* playSe(int id);
    AudioInfo* playVoice(int id);

    // --- stopping -----------------------------------------------------------------------
    // Fades the id's instances (audio id -1: all of them, else that one) to 0
    // over the seconds; each ends at the first update that finds it at 0, so
    // a stop over 0 s ends it at the next update.
    void stopBgm(int id, float seconds, int audioId = -1);
    void stopSe(int id, float seconds, int audioId = -1);
    void stopVoice(int id, float seconds, int audioId = -1);
    // The same for the instances no object owns (no finish callback).
    void stopBgmNonObject(int id, float seconds, int audioId = -1);
    virtual void stopAllBgm(float seconds);
    virtual void stopAllBgmNonObject(float seconds);
    virtual void stopAllSe(float seconds = 0.0f);
    virtual void stopAllVoice(float seconds = 0.0f);
    void stopAll(float seconds);

    // --- volumes and state --------------------------------------------------------------
    // Master volumes, 0..1. Without a fade: a new value takes effect at the
    // next update whatever the seconds.
    void setVolume(float volume, float seconds);
    virtual void setBgmVolume(float volume, float seconds);
    void setSeVolume(float volume, float seconds);
    void setVoiceVolume(float volume, float seconds);
    // The master volume (0 while muted or before init).
    virtual float getBgmVolume() const;
    float getSeVolume() const;
    float getVoiceVolume() const;
    // Variable 24, 25 or 26 of the play state / 100; 0 for any other id.
    float getVariableVolume(int variableId) const;

    // Seconds: with audio id -1 the position of the id's last instance, else
    // of that instance; -1 when there is none.
    float getBgmCurrentTime(int id, int audioId = -1) const;
    float getSeCurrentTime(int id, int audioId = -1) const;
    float getVoiceCurrentTime(int id, int audioId = -1) const;

    // Pausing holds the instance in the engine and its volume where it is.
    void pauseBgm(int id);
    void resumeBgm(int id);
    void pauseSe(int id);
    void resumeSe(int id);
    void pauseVoice(int id);
    void resumeVoice(int id);
    void pauseAll();
    void resumeAll();

    // Whether the id has at least one instance.
    bool isPlayingBgm(int id) const;
    bool isPlayingSe(int id) const;
    bool isPlayingVoice(int id) const;
    // BGM: the ids with at least one instance. SE and voice: every id of the
    // list, also those whose instances have all ended.
    std::vector<int> getBgmIdList() const;
    std::vector<int> getSeIdList() const;
    std::vector<int> getVoiceIdList() const;

    // Loads the sound's file ahead of playing; nothing (and no callback) for
    // an id the project does not hold.
    virtual void preloadBgm(int id, PreloadCallback callback);
    virtual void preloadSe(int id, PreloadCallback callback = {});
    void preloadVoice(int id, PreloadCallback callback);

    // An action that moves the BGM master volume from its value now (0 while
    // muted) to target over duration; the caller runs it.
    virtual engine::RefPtr<FadeToBgmVolume> fadeOutBgmVolume(float duration, float target);

protected:
    AudioManager();
    // Makes manager the one instance (a derived kind stands in for it in
    // tests), with the per-frame update moved to it; null purges.
    static void setInstance(engine::RefPtr<AudioManager> manager);
    // Loop points as the engine reports them, in frames; start and length
    // are all ones when the sound has none.
    struct LoopInfo {
        unsigned int sampleRate = 0;
        unsigned int loopStart = ~0u;
        unsigned int loopLength = ~0u;
    };

    // The engine calls of playing, in one place each.
    // Starts a sound; the audio id, or negative on failure. Pan is the
    // engine's -1..1, pitch its play rate.
    virtual int playEngine(const std::string& filePath, bool loop, float volume, float pitch, float pan,
                           float startSeconds);
    virtual LoopInfo getLoopInfoOfAudio(int audioId) const;
    virtual LoopInfo getLoopInfoOfFile(const std::string& filePath) const;

private:
    enum class ChannelKind { Bgm = 0, Se = 1, Voice = 2 };
    struct Channel {
        SoundList list;
        // Null until init.
        engine::RefPtr<zerv::ValueTimer<float>> masterVolume;
    };
    struct SoundRecord;

    Channel& channel(ChannelKind kind);
    const Channel& channel(ChannelKind kind) const;
    // The project's record of the id on the channel; false when it has none.
    static bool findSound(ChannelKind kind, int id, SoundRecord& record);
    // Master volume x channel variable / 100: what instance volumes scale by.
    float channelScale(ChannelKind kind) const;
    float masterVolume(ChannelKind kind) const;
    void setMasterVolume(ChannelKind kind, float volume, float seconds);

    AudioInfo* play(ChannelKind kind, int id, bool loop, int volume, int pan, int pitch, float fadeInSeconds,
                    float startSeconds);
    void readLoopRegion(ChannelKind kind, const std::string& filePath, AudioInfo& info) const;
    void stop(ChannelKind kind, int id, float seconds, int audioId, bool nonObjectOnly);
    void stopEvery(ChannelKind kind, float seconds, bool nonObjectOnly);
    void setPaused(ChannelKind kind, int id, bool paused);
    float currentTime(ChannelKind kind, int id, int audioId) const;
    bool isPlaying(ChannelKind kind, int id) const;
    void preload(ChannelKind kind, int id, PreloadCallback callback);
    void removeStopped(ChannelKind kind);
    // The engine reported that audioId ended.
    void onFinished(ChannelKind kind, int audioId);

    bool _mute = false;
    // Set by a successful init; nothing plays before.
    bool _initialized = false;
    std::array<Channel, 3> _channels;
};
