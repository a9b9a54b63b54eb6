#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// The life time of a primitive shape: its duration and the time it has
// lived so far, in seconds.
class PrimitiveTimer : public engine::Ref {
public:
    static engine::RefPtr<PrimitiveTimer> create(double duration);

    ~PrimitiveTimer() override;

    // elapsed += dt.
    virtual void update(double dt);
    virtual double getDuration() const { return _duration; }
    virtual void setDuration(double duration) { _duration = duration; }
    virtual double getElapsed() const { return _elapsed; }

    // True while the elapsed time has not passed the duration.
    bool isDuration() const { return _duration >= _elapsed; }

protected:
    explicit PrimitiveTimer(double duration) : _duration(duration) {}

private:
    double _duration;
    double _elapsed = 0.0;
};
