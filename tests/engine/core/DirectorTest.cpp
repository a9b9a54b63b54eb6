/*
 * Drives the director's frame loop without a real window and checks when scenes enter and leave,
 * which time steps the scheduler hands out, and how sizes and matrices come out. A tracing scene
 * and a fake view append to a string log owned by the test, so the order of events can be compared
 * as a list. Scene changes and the request to end are carried out by the loop, not by the call
 * that asks for them, so a frame has to run before their effect shows. A table covers how design
 * sizes map onto frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestSupport.h"
#include "engine/core/DelayTime.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

using DirectorTest = CoreTest;

class TracingScene : public Scene {
public:
    static RefPtr<TracingScene> create(const std::string& name, std::vector<std::string>* log) {
        RefPtr<TracingScene> scene(new TracingScene());
        scene->init();
        scene->setName(name);
        scene->_log = log;
        return scene;
    }
    // The log must outlive the scene. The director keeps its reference until it changes scenes or
    // is purged, and TearDown runs after a test's locals are gone, so tests that leave a traced
    // scene running call purge before they return.
    ~TracingScene() override { _log->push_back(getName() + ".destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _log->push_back(getName() + ".entered");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(getName() + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        _log->push_back(getName() + ".cleanup");
    }

private:
    std::vector<std::string>* _log = nullptr;
};

// A window that records what the loop asks of it.
class FakeView : public GLView {
public:
    static RefPtr<FakeView> create(float width, float height, std::vector<std::string>* log = nullptr) {
        RefPtr<FakeView> view(new FakeView());
        view->_log = log;
        view->setFrameSize(width, height);
        return view;
    }
    bool isOpenGLReady() override { return true; }
    void pollEvents() override {
        ++polls;
        if (_log) _log->push_back("poll");
    }
    void swapBuffers() override {
        if (_log) _log->push_back("swap");
    }
    // A negative closeAfterPolls keeps the window open; otherwise it asks to close once that many
    // polls have been made.
    bool windowShouldClose() override { return closeAfterPolls >= 0 && polls >= closeAfterPolls; }
    void end() override { ended = true; }
    void setFullscreen(bool on) override { fullscreen = on; }
    bool isFullscreen() const override { return fullscreen; }
    void setCursorVisible(bool) override {}

    int polls = 0;
    int closeAfterPolls = -1;
    bool ended = false;
    bool fullscreen = false;

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(DirectorTest, RunWithSceneEntersOnTheFirstFrame) {
    std::vector<std::string> log;
    auto scene = TracingScene::create("A", &log);
    // Just queues the scene: until the next frame it is neither entered nor reported as the
    // running scene.
    director()->runWithScene(scene.get());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    director()->mainLoop();
    EXPECT_TRUE(scene->isRunning());
    EXPECT_EQ(director()->getRunningScene(), scene.get());
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.entered"}));
    Director::purge();  // while the log is alive
}

TEST_F(DirectorTest, ReplaceSceneAppliesAfterTheUpdateAndReleasesTheOldScene) {
    std::vector<std::string> log;
    auto first = TracingScene::create("A", &log);
    auto second = TracingScene::create("B", &log);
    director()->setDrawHook([&](Scene& scene) { log.push_back("draw " + scene.getName()); });
    director()->runWithScene(first.get());
    director()->mainLoop();
    // Leaves a 10 s action pending on A; A.destroyed in the log below shows that it does not keep
    // the scene alive.
    first->runAction(DelayTime::create(10).get());
    int frame = 0;
    // Only its address matters: it identifies the callback to the scheduler when it is added and
    // removed.
    int target;
    Scene* firstRaw = first.get();
    director()->getScheduler()->schedulePerFrame(
        [&](float) {
            if (++frame != 2) return;
            // Reached in the second of the two frames below. A keeps running through the callback,
            // so firstRaw still points to a live scene; the switch follows the update, and B is
            // entered and drawn in that same frame.
            director()->replaceScene(second.get());
            log.push_back(std::string("replaced, A running: ") + (firstRaw->isRunning() ? "yes" : "no"));
        },
        &target, 1, false);
    first = nullptr;  // the director holds the only reference
    log.clear();
    director()->mainLoop();
    director()->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"draw A", "replaced, A running: yes", "A.exit", "A.cleanup",
                                             "A.destroyed", "B.enter", "B.entered", "draw B"}));
    EXPECT_EQ(director()->getRunningScene(), second.get());
    director()->getScheduler()->unscheduleUpdate(&target);
    Director::purge();
}

TEST_F(DirectorTest, EndExitsTheSceneOnTheNextFrameAndStopsTheLoop) {
    std::vector<std::string> log;
    auto view = FakeView::create(640, 480);
    director()->setOpenGLView(view.get());
    auto scene = TracingScene::create("A", &log);
    director()->runWithScene(scene.get());
    director()->mainLoop();
    int updates = 0;
    int target;
    director()->getScheduler()->schedulePerFrame([&](float) { ++updates; }, &target, 0, false);
    // Just a request: the next frame carries it out and does not reach the scheduled callback, so
    // updates stays 0.
    director()->end();
    EXPECT_FALSE(director()->isEnded());
    director()->mainLoop();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(view->ended);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // A.destroyed is absent because the local pointer still holds the scene. Being declared after
    // log, that pointer goes first when the test returns, so the destructor can still write its
    // entry.
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.entered", "A.exit", "A.cleanup"}));
    director()->mainLoop();
    EXPECT_EQ(updates, 0);
}

TEST_F(DirectorTest, RunLoopsUntilEnd) {
    auto scene = Scene::create();
    director()->runWithScene(scene.get());
    int frames = 0;
    int target;
    director()->getScheduler()->schedulePerFrame(
        [&](float) {
            if (++frames == 3) director()->end();
        },
        &target, 0, false);
    director()->run();
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, RunStopsWhenTheWindowCloses) {
    auto view = FakeView::create(640, 480);
    // The second poll makes windowShouldClose true, and run ends without a third.
    view->closeAfterPolls = 2;
    director()->setOpenGLView(view.get());
    director()->runWithScene(Scene::create().get());
    director()->run();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(view->ended);
    EXPECT_EQ(view->polls, 2);
}

TEST_F(DirectorTest, FrameOrderPollsUpdatesThenSwaps) {
    std::vector<std::string> log;
    auto view = FakeView::create(640, 480, &log);
    director()->setOpenGLView(view.get());
    director()->setDrawHook([&](Scene&) { log.push_back("draw"); });
    director()->runWithScene(Scene::create().get());
    int target;
    director()->getScheduler()->schedulePerFrame([&](float) { log.push_back("update"); }, &target, 0, false);
    director()->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"poll", "update", "draw", "swap"}));
}

TEST_F(DirectorTest, DeltaTimeIsTheFixedStepUnlessZeroed) {
    std::vector<float> deltas;
    int target;
    director()->getScheduler()->schedulePerFrame([&](float dt) { deltas.push_back(dt); }, &target, 0, false);
    director()->mainLoop();
    // Holds for one frame. The deltas are 1/60, then 0, then the 0.5 passed in, which takes the
    // place of the interval, then the new interval of 1/30.
    director()->setNextDeltaTimeZero(true);
    director()->mainLoop();
    director()->mainLoop(0.5f);
    director()->setAnimationInterval(1.0f / 30.0f);
    director()->mainLoop();
    EXPECT_EQ(deltas, (std::vector<float>{1.0f / 60.0f, 0.0f, 0.5f, 1.0f / 30.0f}));
    EXPECT_EQ(director()->getDeltaTime(), 1.0f / 30.0f);
    EXPECT_EQ(director()->getTotalFrames(), 4u);
    director()->setAnimationInterval(0.0f);  // refused
    EXPECT_EQ(director()->getAnimationInterval(), 1.0f / 30.0f);
}

TEST_F(DirectorTest, PauseSkipsTheSchedulerAndResumeStartsAtZero) {
    std::vector<float> deltas;
    int draws = 0;
    director()->setDrawHook([&](Scene&) { ++draws; });
    director()->runWithScene(Scene::create().get());
    int target;
    director()->getScheduler()->schedulePerFrame([&](float dt) { deltas.push_back(dt); }, &target, 0, false);
    director()->mainLoop();
    director()->pause();
    director()->mainLoop();
    director()->mainLoop();
    EXPECT_EQ(deltas.size(), 1u);
    // Paused frames still draw but skip the updates: 3 draws against 1 delta.
    EXPECT_EQ(draws, 3);
    director()->resume();
    director()->mainLoop();
    EXPECT_EQ(deltas.back(), 0.0f);
}

TEST_F(DirectorTest, StoppedAnimationOnlyPollsTheWindow) {
    auto view = FakeView::create(640, 480);
    director()->setOpenGLView(view.get());
    int updates = 0;
    int target;
    director()->getScheduler()->schedulePerFrame([&](float) { ++updates; }, &target, 0, false);
    director()->stopAnimation();
    director()->mainLoop();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(view->polls, 1);
    // The first frame after a restart has a delta of 0, so the time spent stopped does not count
    // as elapsed.
    director()->startAnimation();
    director()->mainLoop();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, SizesWithoutAWindow) {
    director()->setWinSize(Size(800, 600));
    director()->setContentScaleFactor(2.0f);
    EXPECT_EQ(director()->getWinSize(), Size(800, 600));
    // Pixels are the window size times the scale factor: 800 * 2 by 600 * 2.
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1600, 1200));
    EXPECT_EQ(director()->getVisibleSize(), Size(800, 600));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    director()->setWinSize(Size(0, 10));  // refused
    EXPECT_EQ(director()->getWinSize(), Size(800, 600));
}

TEST_F(DirectorTest, ProjectionsMapTheWindowOntoClipSpace) {
    director()->setWinSize(Size(800, 600));
    for (auto projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        director()->setProjection(projection);
        const Mat4& p = director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        // Takes a point at z = 0 through the column-major matrix, so the third column drops out
        // and m[12], m[13] and m[15] are the constant terms. Dividing by w lets one check serve
        // both projections: opposite corners of the window must land on -1 and 1, and its centre
        // on 0.
        auto clip = [&](float x, float y) {
            const float* m = p.m;
            const float cx = m[0] * x + m[4] * y + m[12];
            const float cy = m[1] * x + m[5] * y + m[13];
            const float cw = m[3] * x + m[7] * y + m[15];
            return Vec2(cx / cw, cy / cw);
        };
        EXPECT_TRUE(clip(0, 0).fuzzyEquals(Vec2(-1, -1), 1e-4f));
        EXPECT_TRUE(clip(800, 600).fuzzyEquals(Vec2(1, 1), 1e-4f));
        EXPECT_TRUE(clip(400, 300).fuzzyEquals(Vec2(0, 0), 1e-4f));
    }
}

TEST_F(DirectorTest, MatrixStacksPushAndPop) {
    const auto mv = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    director()->loadIdentityMatrix(mv);
    // Saves the identity, so that the pop below undoes the translation, whose x sits in m[12].
    director()->pushMatrix(mv);
    director()->multiplyMatrix(mv, Mat4::createTranslation(5, 0, 0));
    EXPECT_FLOAT_EQ(director()->getMatrix(mv).m[12], 5);
    director()->popMatrix(mv);
    EXPECT_TRUE(director()->getMatrix(mv).isIdentity());
    director()->popMatrix(mv);  // underflow is refused, not a crash
    EXPECT_TRUE(director()->getMatrix(mv).isIdentity());
}

// --- design resolution --------------------------------------------------------------------------

struct ResolutionCase {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    // In frame pixels, while visibleSize and visibleOrigin are in design units.
    Rect viewport;
    Size visibleSize;
    Vec2 visibleOrigin;
};

class ResolutionTable : public CoreTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionTable, MapsDesignOntoFrame) {
    const ResolutionCase& c = GetParam();
    auto view = FakeView::create(c.frame.width, c.frame.height);
    view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX) << c.name;
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY) << c.name;
    EXPECT_EQ(view->getViewPortRect(), c.viewport) << c.name;
    EXPECT_EQ(view->getVisibleSize(), c.visibleSize) << c.name;
    EXPECT_EQ(view->getVisibleOrigin(), c.visibleOrigin) << c.name;
}

// The frame allows 1280 / 640 = 2 across and 720 / 480 = 1.5 down. SHOW_ALL takes the smaller: 640
// * 1.5 = 960, leaving (1280 - 960) / 2 = 160 at the side. NO_BORDER takes the larger: 480 * 2 =
// 960, so the viewport starts at (720 - 960) / 2 = -120, which hides 60 design units at the bottom
// and leaves 720 / 2 = 360 visible. FIXED_HEIGHT keeps 1.5 and rounds the width 853.33 up to 854;
// 854 * 1.5 = 1281 is one pixel too wide, hence x = -0.5.
const ResolutionCase kResolutionCases[] = {
    {"show all, wide frame: pillarbox", {1280, 720}, {640, 480}, ResolutionPolicy::SHOW_ALL, 1.5f, 1.5f,
     {160, 0, 960, 720}, {640, 480}, {0, 0}},
    {"show all, tall frame: letterbox", {640, 960}, {640, 480}, ResolutionPolicy::SHOW_ALL, 1, 1,
     {0, 240, 640, 480}, {640, 480}, {0, 0}},
    {"show all, exact fit", {1280, 960}, {640, 480}, ResolutionPolicy::SHOW_ALL, 2, 2, {0, 0, 1280, 960},
     {640, 480}, {0, 0}},
    {"exact fit stretches", {1280, 720}, {640, 480}, ResolutionPolicy::EXACT_FIT, 2, 1.5f, {0, 0, 1280, 720},
     {640, 480}, {0, 0}},
    {"no border crops", {1280, 720}, {640, 480}, ResolutionPolicy::NO_BORDER, 2, 2, {0, -120, 1280, 960},
     {640, 360}, {0, 60}},
    {"fixed height widens the design", {1280, 720}, {640, 480}, ResolutionPolicy::FIXED_HEIGHT, 1.5f, 1.5f,
     {-0.5f, 0, 1281, 720}, {854, 480}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, ResolutionTable, ::testing::ValuesIn(kResolutionCases));

TEST_F(DirectorTest, WindowPointsMapToDesignCoordinates) {
    auto view = FakeView::create(1280, 720);
    view->setFrameZoomFactor(2.0f);
    // The scale is 1.5 and the viewport starts at x = 160. Window point (320, 0) is halved by the
    // zoom to (160, 0); x becomes (160 - 160) / 1.5 = 0, and y is flipped to 720 and divided to
    // give 480. Likewise (2240, 1440) becomes (1120, 720), then x = 960 / 1.5 = 640 and y = 0.
    view->setDesignResolutionSize(640, 480, ResolutionPolicy::SHOW_ALL);
    // The window is twice the frame; its origin is top-left, y down.
    EXPECT_TRUE(view->convertWindowToDesign(320, 0).fuzzyEquals(Vec2(0, 480), 1e-4f));
    EXPECT_TRUE(view->convertWindowToDesign(2240, 1440).fuzzyEquals(Vec2(640, 0), 1e-4f));
    EXPECT_TRUE(view->convertWindowToDesign(1280, 720).fuzzyEquals(Vec2(320, 240), 1e-4f));
    view->setFrameZoomFactor(0.0f);  // refused: back to 1
    EXPECT_EQ(view->getFrameZoomFactor(), 1.0f);
}

TEST_F(DirectorTest, SizesComeFromTheView) {
    auto view = FakeView::create(1280, 720);
    director()->setOpenGLView(view.get());
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720));  // the frame until a design is set
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::NO_BORDER);
    // Changing the frame after the design must recompute the mapping. The scale becomes 960 / 720
    // = 1.333, the larger of the two ratios, so 1280 / 1.333 = 960 design units are visible across
    // and the origin moves to (1280 - 960) / 2 = 160.
    view->setFrameSize(1280, 960);
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720));
    EXPECT_EQ(director()->getVisibleSize(), Size(960, 720));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(160, 0));
    // The projection follows the design size.
    const Mat4& p = director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // The right edge of the design, x = 1280, must reach clip x = 1. There is no division by w
    // here, so the check relies on w being 1 for the projection in force.
    EXPECT_NEAR(p.m[0] * 1280 + p.m[12], 1.0f, 1e-5f);
}

}  // namespace
