#pragma once

#include "data/EventTimer.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

namespace zerv {

// A project image shown over an object by an execute-action command; it
// fades in to its opacity and fades out before the display node drops it.
class PlayerSprite : public engine::Sprite {
public:
    // The opacity fade: an integer moving from a start to an end value over
    // the timer's duration, truncated towards zero at every step.
    class OpacityTimer : public EventTimer {
    public:
        static engine::RefPtr<OpacityTimer> create();

        using EventTimer::init;
        // Sets all four values to value and installs the step and end
        // callbacks.
        virtual bool init(int value);

        int getValue() const { return _value; }
        int getEndValue() const { return _endValue; }
        // Moves from the current value to endValue over seconds.
        void restart(int endValue, float seconds);

    protected:
        OpacityTimer() = default;

    private:
        int _value = 0;
        int _endValue = 0;
        int _startValue = 0;
        int _previousValue = 0;
    };

    // Null when the project has no such image or it cannot be loaded.
    static engine::RefPtr<PlayerSprite> create(int imageId, int opacity, float seconds);

    virtual bool init(int imageId, int opacity, float seconds);
    virtual int getImageId() const { return _imageId; }
    virtual void setImageId(int imageId) { _imageId = imageId; }
    virtual OpacityTimer* getOpacityTimer() const { return _opacityTimer.get(); }
    virtual void setOpacityTimer(OpacityTimer* timer) { _opacityTimer = timer; }

    // Advances the fade and shows its value.
    void update(float dt) override;

protected:
    PlayerSprite() = default;

private:
    int _imageId = -1;
    engine::RefPtr<OpacityTimer> _opacityTimer;
};

}  // namespace zerv
