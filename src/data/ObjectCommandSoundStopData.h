#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that stops sound effects, voices or BGMs.
class ObjectCommandSoundStopData : public ObjectCommandData {
public:
    // The kind of audio: sound effect, voice or background music.
    enum class EnumSound : int32_t {
        Se = 0,
        Voice = 1,
        Bgm = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SoundStop;

    static engine::RefPtr<ObjectCommandSoundStopData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSoundStopData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Which kind of audio is stopped.
    EnumSound getSoundType() const { return _soundType; }
    void setSoundType(EnumSound soundType) { _soundType = soundType; }
    // Fade the item out instead of cutting it.
    bool getFadeout() const { return _fadeout; }
    void setFadeout(bool fadeout) { _fadeout = fadeout; }
    // Fade-out time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Sound effect to stop; -1 every sound effect.
    int getSeId() const { return _seId; }
    void setSeId(int seId) { _seId = seId; }
    // Voice to stop; -1 every voice.
    int getVoiceId() const { return _voiceId; }
    void setVoiceId(int voiceId) { _voiceId = voiceId; }
    // BGM to stop; -1 every BGM.
    int getBgmId() const { return _bgmId; }
    void setBgmId(int bgmId) { _bgmId = bgmId; }
    // Stop only items the executing object started.
    bool getStopOnlySoundByThisObject() const { return _stopOnlySoundByThisObject; }
    void setStopOnlySoundByThisObject(bool stopOnlySoundByThisObject) {
        _stopOnlySoundByThisObject = stopOnlySoundByThisObject;
    }

private:
    ObjectCommandSoundStopData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumSound _soundType = EnumSound{0};
    bool _fadeout = false;
    int _duration300 = 300;
    int _seId = -1;
    int _voiceId = -1;
    int _bgmId = -1;
    bool _stopOnlySoundByThisObject = false;
};

}  // namespace zerv::data
