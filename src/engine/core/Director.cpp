/*
 * Drives the program frame by frame: run repeats mainLoop, which shuts down, idles or calls
 * drawScene, and drawScene takes input, updates the scheduler, switches scenes, draws and swaps
 * buffers. Scene requests only change the stack and _nextScene; setNextScene carries them out
 * between update and drawing, so no scene is torn down inside its own callback. Ending is deferred
 * likewise: end sets a flag that the next mainLoop turns into shutdown. The matrix stacks are kept
 * here too, and their projection is rebuilt when the view or window size changes.
 */
#include "engine/core/Director.h"

#include <cmath>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/FramePacer.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {
Director* s_director = nullptr;
}

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

bool Director::hasInstance() {
    return s_director != nullptr;
}

void Director::purge() {
    Director* director = s_director;
    if (!director) return;
    // Scenes get their exit calls while the instance is still whole and reachable.
    director->shutdown();
    // Nodes released below may ask for the instance: keep it reachable
    // until the end of the destructor.
    delete director;
    s_director = nullptr;
}

Director::Director() {
    _scheduler = Scheduler::create();
    _actionManager = ActionManager::create();
    // The action manager is driven by the scheduler like any other callback, so pausing the
    // Director also stops the actions.
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);
    // There is no view yet, so this uses _winSizeInPoints; setOpenGLView and setWinSize build the
    // projection again.
    setProjection(_projection);
}

Director::~Director() {
    // Scenes are released while the scheduler and action manager still exist, because node
    // destructors may call them.
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.clear();
    if (_scheduler) _scheduler->unscheduleUpdate(_actionManager.get());
    _openGLView = nullptr;
}

// --- the loop ---------------------------------------------------------------------

void Director::run() {
    using Clock = FramePacer::Clock;
    FramePacer pacer(_animationInterval);
    // Zero matches no interval that setAnimationInterval accepts, so the first pass sets up the
    // pacer and vsync.
    float pacedInterval = 0.0f;
    while (!_ended) {
        if (_openGLView && _openGLView->windowShouldClose()) {
            end();
            // end only sets a flag, and the loop is about to break, so this extra call performs
            // the shutdown.
            mainLoop();
            break;
        }
        if (pacedInterval != _animationInterval) {
            // Waiting for the display paces frames only when its refresh
            // matches the interval; otherwise the loop sleeps.
            pacedInterval = _animationInterval;
            pacer.setInterval(pacedInterval);
            pacer.setVsync(_openGLView && _openGLView->enableVsync(pacedInterval));
        }
        mainLoop();
        // A time already past makes sleep_until return at once, so a late frame adds no wait.
        std::this_thread::sleep_until(pacer.frameEnded(Clock::now()));
    }
}

void Director::mainLoop() { mainLoop(_animationInterval); }

void Director::mainLoop(float fixedDelta) {
    if (_ended) return;
    // Tested before _invalid so that a requested end also works while the animation is stopped.
    if (_purgeRequested) {
        _purgeRequested = false;
        shutdown();
        return;
    }
    // A stopped animation still takes events and input, but neither updates nor draws.
    if (_invalid) {
        if (_openGLView) _openGLView->pollEvents();
        if (_inputHook) _inputHook();
        return;
    }
    drawScene(fixedDelta);
}

void Director::drawScene(float delta) {
    const auto start = std::chrono::steady_clock::now();
    // The first frame has no earlier start to measure from. The measurement only feeds the
    // reported figures: 0.02 seconds gives a rate of 50.
    if (_hasLastFrameStart) {
        _secondsPerFrame = std::chrono::duration<float>(start - _lastFrameStart).count();
        if (_secondsPerFrame > 0.0f) _frameRate = 1.0f / _secondsPerFrame;
    }
    _lastFrameStart = start;
    _hasLastFrameStart = true;

    // Fixed step: the delta is the animation interval (or the step given),
    // never the measured frame time. The game counts frames (timers, speeds
    // in dots per frame), so a slow frame slows the game down rather than
    // making objects jump; the pacing in run() never makes frames up.
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        // Negative steps become 0, and so does NaN, because std::max returns its first argument
        // when the comparison is false.
        _deltaTime = std::max(0.0f, delta);
    }

    // Input comes before the update so that the update sees this frame's events.
    if (_openGLView) _openGLView->pollEvents();
    if (_inputHook) _inputHook();
    // Pausing holds back only the scheduler; input, scene changes and drawing go on.
    if (!_paused) _scheduler->update(_deltaTime);
    // After the update and before drawing, so a scene replaced during the
    // update never draws a frame it has not updated.
    if (_nextScene) setNextScene();

    if (_runningScene && _drawHook) {
        // Keeps the scene alive through the hook even if _runningScene is changed meanwhile. The
        // push and pop around the call keep the hook's changes to the top model-view matrix out of
        // the next frame.
        RefPtr<Scene> scene = _runningScene;
        pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        _drawHook(*scene);
        popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    ++_totalFrames;
    if (_openGLView) _openGLView->swapBuffers();
}

void Director::end() { _purgeRequested = true; }

void Director::shutdown() {
    // Callbacks go first, so none stays scheduled for nodes that are about to be torn down.
    _scheduler->unscheduleAll();
    if (_runningScene) {
        RefPtr<Scene> scene = _runningScene;
        // Exit calls go only to a scene that is running; cleanup follows in either case.
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.clear();
    _ended = true;
    if (_openGLView) _openGLView->end();
}

void Director::stopAnimation() { _invalid = true; }

void Director::startAnimation() {
    _invalid = false;
    // Without this the whole stopped period would be measured as one very long frame.
    _hasLastFrameStart = false;
    setNextDeltaTimeZero(true);
}

void Director::pause() { _paused = true; }

void Director::resume() {
    // Resuming when not paused must not cost the running game a zero-length step.
    if (!_paused) return;
    _paused = false;
    _deltaTime = 0.0f;
    setNextDeltaTimeZero(true);
}

void Director::setAnimationInterval(float interval) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // isfinite turns away infinity.
    if (!(interval > 0.0f) || !std::isfinite(interval)) {
        Log::warning("Director: animation interval %g refused", static_cast<double>(interval));
        return;
    }
    _animationInterval = interval;
}

// --- scenes ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        Log::warning("Director: runWithScene with no scene");
        return;
    }
    // The stack is tested too because a scene pushed earlier may still be waiting to enter, with
    // nothing running yet.
    if (_runningScene || !_scenesStack.empty()) {
        Log::warning("Director: a scene already runs; runWithScene replaces it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        Log::warning("Director: replaceScene with no scene");
        return;
    }
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Asking again for the scene already waiting changes nothing.
    if (scene == _nextScene.get()) return;
    if (_nextScene) {
        // A replacement that never ran: it entered nothing, so it only
        // needs releasing.
        _nextScene = nullptr;
    }
    // The outgoing scene will not return, so it gets cleanup. Only the top entry is exchanged: A,
    // B replaced by C gives A, C.
    _sendCleanupToScene = true;
    _scenesStack.back() = scene;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        Log::warning("Director: pushScene with no scene");
        return;
    }
    // The covered scene stays on the stack and will return, so it exits without cleanup and keeps
    // its state.
    _sendCleanupToScene = false;
    _scenesStack.emplace_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) return;
    _scenesStack.pop_back();
    // Popping the last scene ends the program. _runningScene is left set so that shutdown can send
    // it its exit and cleanup calls.
    if (_scenesStack.empty()) {
        end();
        return;
    }
    // The popped scene is gone for good and gets cleanup; with A, B on the stack, A enters again.
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::setNextScene() {
    RefPtr<Scene> old = _runningScene;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        // Follows onExit, so the scene has left the running state before it is cleaned up.
        if (_sendCleanupToScene) old->cleanup();
    }
    _runningScene = _nextScene;
    // Cleared before the new scene enters, so a scene change requested from its onEnter is kept
    // for the next switch rather than wiped.
    _nextScene = nullptr;
    old = nullptr;  // a replaced scene is released before the new one enters
    if (_runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// --- services --------------------------------------------------------------------------

void Director::setScheduler(Scheduler* scheduler) {
    // Null is ignored, so a call cannot leave the Director without a scheduler, which drawScene
    // uses unchecked.
    if (!scheduler || scheduler == _scheduler.get()) return;
    // The action manager has to move along, or actions would stop with the old scheduler.
    _scheduler->unscheduleUpdate(_actionManager.get());
    _scheduler = scheduler;
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);
}

void Director::setActionManager(ActionManager* actionManager) {
    if (!actionManager || actionManager == _actionManager.get()) return;
    // Unscheduled before the assignment, which may release the old manager.
    _scheduler->unscheduleUpdate(_actionManager.get());
    _actionManager = actionManager;
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);
}

// --- view and sizes -------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView.get()) return;
    _openGLView = view;
    // A view can bring its own design size, which getWinSize prefers, so the projection has to
    // follow.
    setProjection(_projection);
}

Size Director::getWinSize() const {
    if (_openGLView) {
        const Size& design = _openGLView->getDesignResolutionSize();
        // A design size counts only when both sides are positive; otherwise the size set by
        // setWinSize applies.
        if (design.width > 0.0f && design.height > 0.0f) return design;
    }
    return _winSizeInPoints;
}

// 960x640 points with a factor of 2 give 1920x1280.
Size Director::getWinSizeInPixels() const { return getWinSize() * _contentScaleFactor; }

Size Director::getVisibleSize() const {
    if (_openGLView && _openGLView->getDesignResolutionSize().width > 0.0f) return _openGLView->getVisibleSize();
    return getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    if (_openGLView && _openGLView->getDesignResolutionSize().width > 0.0f)
        return _openGLView->getVisibleOrigin();
    return Vec2::ZERO;
}

void Director::setWinSize(const Size& size) {
    if (size.width <= 0.0f || size.height <= 0.0f) {
        Log::warning("Director: window size %gx%g refused", static_cast<double>(size.width),
                     static_cast<double>(size.height));
        return;
    }
    _winSizeInPoints = size;
    setProjection(_projection);
}

void Director::setContentScaleFactor(float scaleFactor) {
    // The negated form refuses NaN as well as zero and negative factors.
    if (!(scaleFactor > 0.0f)) {
        Log::warning("Director: content scale factor %g refused", static_cast<double>(scaleFactor));
        return;
    }
    _contentScaleFactor = scaleFactor;
}

// --- matrices -----------------------------------------------------------------------------

float Director::getZEye() const { return getWinSize().height / 1.154700538379252f; }

void Director::setProjection(Projection projection) {
    const Size size = getWinSize();
    _projection = projection;
    switch (projection) {
        case Projection::_2D: {
            // Maps one unit to one point with (0,0) at the bottom left. Only the top matrix of the
            // stack is replaced.
            loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                       Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f));
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            break;
        }
        case Projection::_3D: {
            // At this distance a 60 degree vertical view just covers the window height at z = 0,
            // so flat content keeps its 2D size: height 640 gives about 554.26, and 2 * 554.26 *
            // tan(30 degrees) is 640 again.
            const float zeye = getZEye();
            // A zero height falls back to a square aspect instead of dividing by zero.
            const float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
            const Mat4 perspective = Mat4::createPerspective(60.0f, aspect, 10.0f, zeye + size.height / 2.0f);
            // Looking down -z from (w/2, h/2, zeye) at (w/2, h/2, 0), y up:
            // the view is a translation.
            const Mat4 view = Mat4::createTranslation(-size.width / 2.0f, -size.height / 2.0f, -zeye);
            // The view is folded into the projection, which lets the model-view stack start from
            // identity in both modes.
            loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * view);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            break;
        }
        // The caller loads its own matrices, so nothing is overwritten here.
        case Projection::CUSTOM:
            break;
    }
}

std::vector<Mat4>& Director::stack(MATRIX_STACK_TYPE type) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return _projectionStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return _textureStack;
        default:
            return _modelViewStack;
    }
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    auto& s = stack(type);
    // Starts from a copy of the current top, so later changes build on it and popMatrix restores
    // the state before them.
    s.push_back(s.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    auto& s = stack(type);
    // The bottom matrix is never popped, because the other methods use back() without checking for
    // an empty stack.
    if (s.size() <= 1) {
        Log::warning("Director: matrix stack underflow");
        return;
    }
    s.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { stack(type).back() = Mat4(); }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { stack(type).back() = mat; }

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { stack(type).back() *= mat; }

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    // The cast only lets this share the switch in stack; nothing is modified.
    return const_cast<Director*>(this)->stack(type).back();
}

void Director::resetMatrixStack() {
    _modelViewStack.assign(1, Mat4());
    _projectionStack.assign(1, Mat4());
    _textureStack.assign(1, Mat4());
    // Puts the projection back after the reset; with CUSTOM it stays identity until the caller
    // loads one.
    setProjection(_projection);
}

}  // namespace engine
