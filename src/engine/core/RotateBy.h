#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Rotates the target by an angle (degrees, clockwise) over the duration.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float deltaAngle);
    static RefPtr<RotateBy> create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;

    float _deltaAngleX = 0.0f, _deltaAngleY = 0.0f;
    float _startAngleX = 0.0f, _startAngleY = 0.0f;
};

}  // namespace engine
