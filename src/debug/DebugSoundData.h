/*
 * Plain storage for nine volumes: current, default and edit sets of bgm, se and voice. No set
 * follows another: create() fills them all, and afterwards a value moves between sets only when a
 * caller reads it from one and sets it in the other.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The values of the Sound page, volumes in percent (0 to 100): the stored
// ones (current), the project's initial ones (default) and the ones on the
// page (edit).
class DebugSoundData : public engine::Ref {
public:
    // Edit values start as the current ones.
    static engine::RefPtr<DebugSoundData> create(float defaultBgm, float defaultSe, float defaultVoice, float bgm,
                                                 float se, float voice);
    ~DebugSoundData() override;
    virtual bool init();

    virtual float getBgm() const { return _bgm; }
    // Stored as given, like in the other setters: nothing here clamps to 0 to 100 or passes the
    // volume on to the sound output.
    virtual void setBgm(float volume) { _bgm = volume; }
    virtual float getSe() const { return _se; }
    virtual void setSe(float volume) { _se = volume; }
    virtual float getVoice() const { return _voice; }
    virtual void setVoice(float volume) { _voice = volume; }
    virtual float getDefaultBgm() const { return _defaultBgm; }
    virtual void setDefaultBgm(float volume) { _defaultBgm = volume; }
    virtual float getDefaultSe() const { return _defaultSe; }
    virtual void setDefaultSe(float volume) { _defaultSe = volume; }
    virtual float getDefaultVoice() const { return _defaultVoice; }
    virtual void setDefaultVoice(float volume) { _defaultVoice = volume; }
    virtual float getEditBgm() const { return _editBgm; }
    virtual void setEditBgm(float volume) { _editBgm = volume; }
    virtual float getEditSe() const { return _editSe; }
    virtual void setEditSe(float volume) { _editSe = volume; }
    virtual float getEditVoice() const { return _editVoice; }
    virtual void setEditVoice(float volume) { _editVoice = volume; }

protected:
    // Protected, so outside code has to go through create().
    DebugSoundData() = default;

private:
    // The zeros of all nine fields last only until create() sets them.
    float _bgm = 0.0f;
    float _se = 0.0f;
    float _voice = 0.0f;
    float _defaultBgm = 0.0f;
    float _defaultSe = 0.0f;
    float _defaultVoice = 0.0f;
    float _editBgm = 0.0f;
    float _editSe = 0.0f;
    float _editVoice = 0.0f;
};

}  // namespace zerv
