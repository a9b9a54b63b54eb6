#pragma once

#include "engine/core/ScaleTo.h"

namespace engine {

// Multiplies the target's scale by the given factors over the duration.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY, float scaleZ);

    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

}  // namespace engine
