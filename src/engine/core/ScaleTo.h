#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Scales the target to the given factors over the duration.
class ScaleTo : public ActionInterval {
public:
    // Uniform: x, y and z.
    static RefPtr<ScaleTo> create(float duration, float scale);
    // x and y; z goes to 1.
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY, float scaleZ);
    bool initWithDuration(float duration, float scaleX, float scaleY, float scaleZ);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;

    float _startScaleX = 1.0f, _startScaleY = 1.0f, _startScaleZ = 1.0f;
    float _endScaleX = 1.0f, _endScaleY = 1.0f, _endScaleZ = 1.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f, _deltaZ = 0.0f;
};

}  // namespace engine
