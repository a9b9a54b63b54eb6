#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/ActionInterval.h"

// An action that moves the BGM master volume of the audio manager in a
// straight line from a start volume to a target over its duration; each
// step sets the volume at once.
class FadeToBgmVolume : public engine::ActionInterval {
public:
    static engine::RefPtr<FadeToBgmVolume> create(float duration, float startVolume, float targetVolume);
    bool initWithDurationVolume(float duration, float startVolume, float targetVolume);

    void update(float t) override;

    float getTargetVolume() const { return _targetVolume; }
    float getStartVolume() const { return _startVolume; }

protected:
    FadeToBgmVolume() = default;

private:
    float _targetVolume = 0.0f;
    float _startVolume = 0.0f;
};
