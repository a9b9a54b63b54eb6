#pragma once

#include <cstdint>

#include "data/PlayVariableData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A play variable that counts seconds: up like a stopwatch, or down to 0
// like a countdown, once a frame while the timer runs. The variable is
// written by the ordinary rule, so a read-only one never changes. The scene
// keeps one per variable.
class SceneVariableTimer : public engine::Ref {
public:
    enum class EnumCountType : int32_t { CountUp = 0, CountDown = 1 };

    // A stopped timer driving variable; null without a variable.
    static engine::RefPtr<SceneVariableTimer> create(data::PlayVariableData* variable,
                                                     EnumCountType countType);

    virtual EnumCountType getCountType() const { return _countType; }
    virtual void setCountType(EnumCountType countType) { _countType = countType; }
    virtual data::PlayVariableData* getVariableData() const { return _variableData.get(); }
    virtual void setVariableData(data::PlayVariableData* variable) { _variableData = variable; }

    // The variable takes value and the timer runs from now.
    void start(double value);
    void end();
    bool isRunning() const { return _elapsed >= 0.0f; }
    // Counts dt seconds while the timer runs.
    void update(float dt);

protected:
    SceneVariableTimer() = default;
    virtual bool init(data::PlayVariableData* variable, EnumCountType countType);

private:
    EnumCountType _countType = EnumCountType::CountUp;
    engine::RefPtr<data::PlayVariableData> _variableData;
    // Seconds since the (re)start; -1 while stopped.
    float _elapsed = -1.0f;
};

}  // namespace zerv
