#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Rotates the target to an angle (degrees, clockwise) the short way round.
// Separate x and y angles drive the rotation skews.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float angle);
    static RefPtr<RotateTo> create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angleX, float angleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;

    float _dstAngleX = 0.0f, _dstAngleY = 0.0f;
    float _startAngleX = 0.0f, _startAngleY = 0.0f;
    float _diffAngleX = 0.0f, _diffAngleY = 0.0f;
};

}  // namespace engine
