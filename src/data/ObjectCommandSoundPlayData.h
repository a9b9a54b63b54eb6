#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that plays a sound effect, a voice or a BGM.
class ObjectCommandSoundPlayData : public ObjectCommandData {
public:
    // The kind of audio: sound effect, voice or background music.
    enum class EnumSound : int32_t {
        Se = 0,
        Voice = 1,
        Bgm = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SoundPlay;

    static engine::RefPtr<ObjectCommandSoundPlayData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSoundPlayData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Which of the three ids is played.
    EnumSound getSoundType() const { return _soundType; }
    void setSoundType(EnumSound soundType) { _soundType = soundType; }
    // Sound-effect resource (soundType Se).
    int getSeId() const { return _seId; }
    void setSeId(int seId) { _seId = seId; }
    // Voice resource (soundType Voice).
    int getVoiceId() const { return _voiceId; }
    void setVoiceId(int voiceId) { _voiceId = voiceId; }
    // BGM resource (soundType Bgm).
    int getBgmId() const { return _bgmId; }
    void setBgmId(int bgmId) { _bgmId = bgmId; }
    // Play repeatedly.
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Fade the item in.
    bool getFadein() const { return _fadein; }
    void setFadein(bool fadein) { _fadein = fadein; }
    // Fade-in time in 1/300 s, used with fadein.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Playback volume; 100 is the normal level.
    int getVolume() const { return _volume; }
    void setVolume(int volume) { _volume = volume; }
    // Stereo position.
    int getPan() const { return _pan; }
    void setPan(int pan) { _pan = pan; }
    // Pitch shift.
    int getPitch() const { return _pitch; }
    void setPitch(int pitch) { _pitch = pitch; }
    // Start playback at the position held in a variable.
    bool getSpecifyAudioPosition() const { return _specifyAudioPosition; }
    void setSpecifyAudioPosition(bool specifyAudioPosition) { _specifyAudioPosition = specifyAudioPosition; }
    // Object of that variable (0 the common variables).
    int getAudioPositionVariableObjectId() const { return _audioPositionVariableObjectId; }
    void setAudioPositionVariableObjectId(int audioPositionVariableObjectId) {
        _audioPositionVariableObjectId = audioPositionVariableObjectId;
    }
    // Which instance of that object.
    EnumQualifierType getAudioPositionVariableQualifierId() const {
        return _audioPositionVariableQualifierId;
    }
    void setAudioPositionVariableQualifierId(EnumQualifierType audioPositionVariableQualifierId) {
        _audioPositionVariableQualifierId = audioPositionVariableQualifierId;
    }
    // The variable whose value is the start position.
    int getAudioPositionVariableId() const { return _audioPositionVariableId; }
    void setAudioPositionVariableId(int audioPositionVariableId) {
        _audioPositionVariableId = audioPositionVariableId;
    }

private:
    ObjectCommandSoundPlayData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumSound _soundType = EnumSound{0};
    int _seId = -1;
    int _voiceId = -1;
    int _bgmId = -1;
    bool _loop = false;
    bool _fadein = false;
    int _duration300 = 300;
    int _volume = 100;
    int _pan = 0;
    int _pitch = 0;
    bool _specifyAudioPosition = false;
    int _audioPositionVariableObjectId = -1;
    EnumQualifierType _audioPositionVariableQualifierId = EnumQualifierType{-1};
    int _audioPositionVariableId = -1;
};

}  // namespace zerv::data
