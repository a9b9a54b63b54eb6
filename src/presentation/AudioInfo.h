#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "presentation/AudioManager.h"
#include "scene/ValueTimer.h"

namespace zerv {
class Object;
}

// One playing instance of a sound: its project sound id, the engine's audio
// id, its own volume (0..1, moved linearly by fades and stops) and the loop
// region of its file. The audio manager keeps it from a successful play
// until the engine reports its end or a stop has brought its volume to 0.
class AudioManager::AudioInfo : public engine::Ref {
public:
    // Called when the engine reports the end of a sound of the instance's id.
    using FinishCallback = std::function<void(AudioInfo* info)>;

    static engine::RefPtr<AudioInfo> create();

    ~AudioInfo() override;

    // Advances the volume and keeps a looping sound inside its loop region.
    virtual void update(float dt);
    // The volume timer starts at volume, with the straight-line fade.
    virtual bool init(int soundId, int audioId, float volume, bool loop, int pan, int pitch);

    virtual int getSoundId() const { return _soundId; }
    virtual void setSoundId(int soundId) { _soundId = soundId; }
    virtual int getAudioId() const { return _audioId; }
    virtual void setAudioId(int audioId) { _audioId = audioId; }
    virtual zerv::ValueTimer<float>* getVolumeTimer() const { return _volumeTimer.get(); }
    virtual void setVolumeTimer(zerv::ValueTimer<float>* timer) { _volumeTimer = timer; }
    virtual bool getLoop() const { return _loop; }
    virtual void setLoop(bool loop) { _loop = loop; }
    // As passed to play: 0 where the sound's own value was used.
    virtual int getPan() const { return _pan; }
    virtual void setPan(int pan) { _pan = pan; }
    virtual int getPitch() const { return _pitch; }
    virtual void setPitch(int pitch) { _pitch = pitch; }
    // Seconds; -1 when the file has no loop region.
    virtual float getLoopStart() const { return _loopStart; }
    virtual void setLoopStart(float seconds) { _loopStart = seconds; }
    virtual float getLoopEnd() const { return _loopEnd; }
    virtual void setLoopEnd(float seconds) { _loopEnd = seconds; }
    // Set once the play position has reached the loop start.
    virtual bool getPassedLoopStart() const { return _passedLoopStart; }
    virtual void setPassedLoopStart(bool passed) { _passedLoopStart = passed; }
    virtual const FinishCallback& getFinishCallback() const { return _finishCallback; }
    virtual void setFinishCallback(FinishCallback callback) { _finishCallback = std::move(callback); }
    // The object that played the sound; not retained (the object clears it
    // when it lets go of the sound).
    virtual zerv::Object* getOwnerObject() const { return _ownerObject; }
    virtual void setOwnerObject(zerv::Object* object) { _ownerObject = object; }

    // Set by the stop operations: the instance ends once its volume is 0.
    bool getStopping() const { return _stopping; }
    void setStopping(bool stopping) { _stopping = stopping; }
    // A paused instance keeps its volume where it is until resumed.
    bool getVolumePaused() const { return _volumePaused; }
    void setVolumePaused(bool paused) { _volumePaused = paused; }
    // The instance volume now.
    float getVolume() const { return _volumeTimer ? _volumeTimer->getValue() : 0.0f; }

protected:
    AudioInfo() = default;

private:
    void applyLoopRegion();

    int _soundId = -1;
    int _audioId = -1;
    engine::RefPtr<zerv::ValueTimer<float>> _volumeTimer;
    bool _stopping = false;
    bool _loop = false;
    int _pan = 0;
    int _pitch = 0;
    float _loopStart = -1.0f;
    float _loopEnd = -1.0f;
    bool _passedLoopStart = false;
    bool _volumePaused = false;
    FinishCallback _finishCallback;
    zerv::Object* _ownerObject = nullptr;
};
