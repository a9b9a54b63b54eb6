#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class ActionManager;
class GLView;
class Renderer;
class Scene;
class Scheduler;

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW,
    MATRIX_STACK_PROJECTION,
    MATRIX_STACK_TEXTURE,
};

// Runs the game loop. One frame (mainLoop):
//   1. delta time = the animation interval (0 after setNextDeltaTimeZero),
//   2. window events are polled through the GL view (when there is one),
//      then the input hook delivers them and polls the game controllers,
//   3. unless paused: the scheduler update (actions first, then the
//      per-frame callbacks by priority, then the keyed callbacks),
//   4. a pending scene change is applied (the old scene exits and, when
//      replaced, is cleaned up and released),
//   5. the draw hook is called on the running scene (the render library
//      installs it; without one nothing is drawn),
//   6. the frame counter advances and the view swaps buffers.
// The step is fixed: the loop never feeds the measured frame time to the
// game. run() paces frames at the animation interval until end() or until the
// window is closed: with the display's vsync when it matches the interval,
// else by sleeping; a late frame is not made up (FramePacer).
class Director {
public:
    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _2D };

    static Director* getInstance();
    // Whether a director exists (asking does not make one).
    static bool hasInstance();
    // Ends the running scene and destroys the director (tests call it
    // between cases).
    static void purge();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- the loop -------------------------------------------------------------
    void run();
    void mainLoop();
    // One frame with the given step instead of the animation interval.
    void mainLoop(float fixedDelta);
    // The next frame ends the loop: the running scene exits and is cleaned
    // up, the scheduler is emptied and the view is closed.
    void end();
    bool isEnded() const { return _ended; }
    // While stopped, frames only poll the window.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _invalid; }
    // While paused, the scheduler (and so every action and update) is not
    // called; scenes still change and draw.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    // Measured wall-clock time of the last frame (for display only).
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    float getFrameRate() const { return _frameRate; }

    // --- scenes ----------------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect during the next frame, after the scheduler update.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return _runningScene.get(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // --- services -----------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler.get(); }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager.get(); }
    void setActionManager(ActionManager* actionManager);

    // --- view and sizes ---------------------------------------------------------------
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView.get(); }
    // The design resolution (points): from the view, else the size set here.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The window size used when there is no view (logic tests, headless runs).
    void setWinSize(const Size& size);
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);

    // --- drawing ------------------------------------------------------------------------
    // Called once a frame on the running scene; the render library installs
    // it (clear, visit, flush).
    void setDrawHook(std::function<void(Scene&)> hook) { _drawHook = std::move(hook); }
    const std::function<void(Scene&)>& getDrawHook() const { return _drawHook; }
    // Called once a frame right after the window is polled (also without a
    // view); the input library installs it to deliver the queued window
    // events and poll the game controllers between frames.
    void setInputHook(std::function<void()> hook) { _inputHook = std::move(hook); }
    // The renderer the render library created (owned there), or null.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }

    // Loads the projection matrix for the window size: _2D is an orthographic
    // projection of (0, 0)-(width, height) with z in [-1024, 1024]; _3D a 60
    // degree perspective whose z = 0 plane maps exactly onto the window.
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    float getZEye() const;
    void setDepthTest(bool on) { _depthTest = on; }
    bool isDepthTest() const { return _depthTest; }

    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();

    // The camera flag being drawn (0: none). Nodes whose camera mask does not
    // include it skip their own draw.
    void setVisitingCameraFlag(unsigned short flag) { _visitingCameraFlag = flag; }
    unsigned short getVisitingCameraFlag() const { return _visitingCameraFlag; }

private:
    Director();
    ~Director();

    void drawScene(float delta);
    void setNextScene();
    void shutdown();
    std::vector<Mat4>& stack(MATRIX_STACK_TYPE type);

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<GLView> _openGLView;
    Renderer* _renderer = nullptr;
    std::function<void(Scene&)> _drawHook;
    std::function<void()> _inputHook;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    std::vector<RefPtr<Scene>> _scenesStack;
    bool _sendCleanupToScene = false;

    float _animationInterval = 1.0f / 60.0f;
    float _deltaTime = 0.0f;
    bool _nextDeltaTimeZero = false;
    unsigned int _totalFrames = 0;
    bool _paused = false;
    bool _invalid = false;
    bool _purgeRequested = false;
    bool _ended = false;
    float _secondsPerFrame = 0.0f;
    float _frameRate = 0.0f;
    std::chrono::steady_clock::time_point _lastFrameStart;
    bool _hasLastFrameStart = false;

    Size _winSizeInPoints{960.0f, 640.0f};
    float _contentScaleFactor = 1.0f;
    Projection _projection = Projection::DEFAULT;
    bool _depthTest = false;
    std::vector<Mat4> _modelViewStack{Mat4()};
    std::vector<Mat4> _projectionStack{Mat4()};
    std::vector<Mat4> _textureStack{Mat4()};
    unsigned short _visitingCameraFlag = 0;
};

}  // namespace engine
