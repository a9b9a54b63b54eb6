#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The Performance/Speed Settings window: a pause button, a one-frame step
// button and the game's frame rate. The game scene reads the state each
// frame: while paused (1) the scene is only drawn; a step (2) runs one whole
// frame and leaves the game paused.
class DebugPerformanceAndSpeedSettingsWindow : public engine::Ref {
public:
    enum State : int { STATE_RUN = 0, STATE_PAUSED = 1, STATE_STEP = 2 };
    static constexpr int MAX_FRAME_RATE = 120;

    static engine::RefPtr<DebugPerformanceAndSpeedSettingsWindow> create();
    ~DebugPerformanceAndSpeedSettingsWindow() override;

    // Frame rate from the game; state run.
    virtual bool init();

    virtual int getFrameRate() const { return _frameRate; }
    virtual void setFrameRate(int frameRate) { _frameRate = frameRate; }
    virtual int getState() const { return _state; }
    virtual void setState(int state) { _state = state; }
    virtual bool getShown() const { return _shown; }
    virtual void setShown(bool shown) { _shown = shown; }

    // The pause button reads "||" while running and ">" otherwise; pressing
    // it pauses a running game and runs a paused one (a pending step stays).
    const char* getPauseButtonLabel() const;
    void pressPauseButton();
    // "|>": one frame, then paused.
    void pressStepButton();
    // A frame rate typed into the window: from 1 to 120 it becomes the
    // game's rate and the director's interval; anything else is refused
    // (false) and the game keeps its rate.
    bool applyFrameRate(int frameRate);

    // One frame of the window, while shown.
    void draw();

protected:
    DebugPerformanceAndSpeedSettingsWindow() = default;

private:
    static void setGameFrameRate(int frameRate);

    int _frameRate = 60;
    int _state = STATE_RUN;
    bool _shown = false;
};

}  // namespace zerv
