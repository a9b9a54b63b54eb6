#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SceneTestSupport.h"
#include "collision/CollisionDetaction.h"
#include "data/PlayData.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using scenetest::FakeLayer;
using zerv::Scene;
using zerv::SceneLayer;
using Kind = zerv::SceneLayer::EnumType;
using zerv::data::EnumProjectSystemSwitch;

constexpr float kFrame = 1.0f / 60.0f;

// Every call of one frame, in order, with its step.
struct Call {
    std::string name;
    float dt = 0.0f;
    float probe = 0.0f;
};

class Recorder {
public:
    // The probe is read at the moment of the call, so its value shows the state between two steps
    // of the frame. Without a probe the value is 0.
    void add(const std::string& name, float dt) { calls.push_back({name, dt, probe ? probe() : 0.0f}); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& call : calls) out.push_back(call.name);
        return out;
    }
    // Gives the first call of that exact name, or null if there was none. The pointer goes into
    // the vector, so it is good only until the next call is added or the list is cleared.
    const Call* find(const std::string& name) const {
        for (const Call& call : calls) {
            if (call.name == name) return &call;
        }
        return nullptr;
    }
    void clear() { calls.clear(); }

    std::vector<Call> calls;
    // Sampled with every call (a body's position, to place the physics step).
    std::function<float()> probe;
};

// The scene with its own not-yet-built steps recorded.
class RecordingScene : public Scene {
public:
    // The recorder is handed to the constructor, before init, so an override that init reaches
    // already has it. A failed init gives null, which the fixture asserts on.
    static engine::RefPtr<RecordingScene> create(zerv::data::SceneData* sceneData, Recorder* recorder) {
        engine::RefPtr<RecordingScene> scene(new RecordingScene(recorder));
        return scene->init(sceneData, -1, EnumCreateType::Transition) ? scene : nullptr;
    }
    // The overrides record and do not call the base, so the real work of these steps is left out.
    // The instance id in the name tells the objects of a menu layer apart.
    void earlyUpdateMenuObject(zerv::Object* object, float dt) override {
        _recorder->add("menuObject" + std::to_string(object->getInstanceId()) + ".early", dt);
    }
    void updateVariableTimer(float dt) override { _recorder->add("variableTimers", dt); }
    void updateCamera(float dt) override { _recorder->add("camera", dt); }
    void pauseShader() override { _recorder->add("pauseShader", 0.0f); }
    void resumeShader() override { _recorder->add("resumeShader", 0.0f); }
    void updateSceneRenderTextureList(float dt, bool) override { _recorder->add("renderPass", dt); }

private:
    explicit RecordingScene(Recorder* recorder) : _recorder(recorder) {}
    Recorder* _recorder;
};

// Stand-ins for the scene-wide parts and the managers, each recording its
// update under its name.
template <class Part>
class RecordingPart : public Part {
public:
    // The part is default-constructed and gets no init, so only the recorded update may be relied
    // on.
    RecordingPart(Recorder* recorder, std::string name) : _recorder(recorder), _name(std::move(name)) {}
    void update(float dt) override { _recorder->add(_name, dt); }

private:
    Recorder* _recorder;
    std::string _name;
};

class RecordingDetection : public zerv::CollisionDetaction {
public:
    RecordingDetection(Recorder* recorder, std::string name) : _recorder(recorder), _name(std::move(name)) {}
    // Registration has no time step, so 0 is recorded; the step checks leave this name out.
    void registerAllNodesIfPairs() override { _recorder->add(_name, 0.0f); }

private:
    Recorder* _recorder;
    std::string _name;
};

template <class Manager>
class RecordingManager : public Manager {
public:
    RecordingManager(Recorder* recorder, std::string name) : _recorder(recorder), _name(std::move(name)) {}
    static void install(Recorder* recorder, const std::string& name) {
        Manager::setInstance(engine::makeRef<RecordingManager>(recorder, name));
    }
    void update(float dt) override { _recorder->add(_name, dt); }

private:
    Recorder* _recorder;
    std::string _name;
};

class RecordingGui : public GuiManager {
public:
    explicit RecordingGui(Recorder* recorder) : _recorder(recorder) {}
    // Hands back a plain pointer so that a test can switch the game stop. It does not own the
    // object and ends with the installed instance.
    static RecordingGui* install(Recorder* recorder) {
        auto gui = engine::makeRef<RecordingGui>(recorder);
        setInstance(gui);
        return gui.get();
    }
    void update(float dt) override { _recorder->add("gui", dt); }

private:
    Recorder* _recorder;
};

// A scene whose every frame participant records its calls: two scene
// layers (2 then 1, as the scene orders them), two menu layers (4 and 9999), the
// scene-wide parts and the managers.
class SceneUpdateTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = RecordingScene::create(sceneData(1), &recorder);
        ASSERT_TRUE(scene);
        const auto record = [this](const std::string& name, float dt) { recorder.add(name, dt); };

        layer2 = engine::makeRef<FakeLayer>(2, Kind::Scene, record);
        layer1 = engine::makeRef<FakeLayer>(1, Kind::Scene, record);
        // Layer 1 counts as registered from the start, while layer 2 does not and has one
        // detection. The first frame therefore records exactly one registration, and it belongs to
        // layer 2.
        layer1->setWallCollisionInit(true);
        layer2->setGroupWallCollisionDetections(
            {engine::makeRef<RecordingDetection>(&recorder, "layer2.registerWalls")});
        Scene::LayerList layers;
        // The order of these calls is the order in which the frame visits the layers, so 2 comes
        // before 1 in the expected lists although its number is higher.
        layers.set(2, layer2);
        layers.set(1, layer1);
        scene->setSceneLayerList(std::move(layers));

        menu4 = engine::makeRef<FakeLayer>(4, Kind::Menu, record);
        // 41 and 42 are instance ids, and they return in the names menuObject41 and menuObject42.
        // Layer 9999 stays empty, so it appears only with its own update and late update.
        menu4->add(project->getObjectData(3), 41);
        menu4->add(project->getObjectData(3), 42);
        auto hud = engine::makeRef<FakeLayer>(9999, Kind::Menu, record);
        Scene::LayerList menus;
        menus.set(4, menu4);
        menus.set(9999, hud);
        scene->setMenuLayerList(std::move(menus));

        using RecordingGravity = RecordingPart<zerv::SceneGravity>;
        using RecordingWater = RecordingPart<zerv::SceneWater>;
        using RecordingGameSpeed = RecordingPart<zerv::SceneGameSpeed>;
        using RecordingShake = RecordingPart<zerv::SceneShake>;
        using RecordingBackground = RecordingPart<zerv::SceneBackground>;
        using RecordingTopMost = RecordingPart<zerv::SceneTopMost>;
        using RecordingLight = RecordingPart<zerv::ViewportLight>;
        // Each makeRef result dies at the end of its statement, so the part lives on only through
        // the reference that the scene's setter takes.
        scene->setGravity(engine::makeRef<RecordingGravity>(&recorder, "gravity").get());
        scene->setWater(engine::makeRef<RecordingWater>(&recorder, "water").get());
        scene->setGameSpeed(engine::makeRef<RecordingGameSpeed>(&recorder, "gameSpeed").get());
        scene->setShake(engine::makeRef<RecordingShake>(&recorder, "shake").get());
        scene->setSceneBackground(engine::makeRef<RecordingBackground>(&recorder, "background").get());
        scene->setSceneTopMost(engine::makeRef<RecordingTopMost>(&recorder, "topMost").get());
        scene->setViewportLight(engine::makeRef<RecordingLight>(&recorder, "viewportLight").get());

        RecordingManager<ParticleManager>::install(&recorder, "particles");
        RecordingManager<EffectManager>::install(&recorder, "effects");
        RecordingManager<BulletManager>::install(&recorder, "bullets");
        RecordingManager<ImageManager>::install(&recorder, "images");
        RecordingManager<MovieManager>::install(&recorder, "movies");
        RecordingManager<PrimitiveManager>::install(&recorder, "primitives");
        gui = RecordingGui::install(&recorder);
    }

    // Whether the frame ran in full (shaders resumed) or waited (paused).
    bool runFrame(float dt = kFrame) {
        // Clearing first makes the log hold this frame alone. It also ends the life of pointers
        // that find gave for an earlier frame.
        recorder.clear();
        scene->update(dt);
        return recorder.find("resumeShader") != nullptr;
    }

    // Declared before the scene and the layers, so it is destroyed after them: they hold its
    // address and may still call it while they go.
    Recorder recorder;
    engine::RefPtr<RecordingScene> scene;
    engine::RefPtr<FakeLayer> layer1;
    engine::RefPtr<FakeLayer> layer2;
    engine::RefPtr<FakeLayer> menu4;
    RecordingGui* gui = nullptr;
};

// This is the first frame of a scene that loops both ways. Tests without looping remove the
// ".loop" names, and later frames also lack the wall registration. Menu layers have no early entry
// of their own; their objects are updated one by one instead. The physics step leaves no entry and
// is checked by its own test.
const std::vector<std::string> kRunningFrame = {
    "resumeShader", "variableTimers", "gravity", "water", "gameSpeed", "shake",
    // walls of a layer not registered before, then the early updates
    "layer2.registerWalls", "layer2.early", "layer1.early", "menuObject41.early", "menuObject42.early",
    // (the physics step)
    "background", "layer2.update", "layer1.update", "layer4.update", "layer9999.update", "topMost",
    "particles", "effects", "bullets", "viewportLight", "images", "movies", "camera", "layer2.late",
    "layer1.late", "layer4.late", "layer9999.late",
    // scene wrap-around: vertical, then horizontal, scene layers only
    "layer2.loopV", "layer1.loopV", "layer2.loopH", "layer1.loopH", "gui", "primitives", "renderPass"};

const std::vector<std::string> kWaitingFrame = {"pauseShader", "images", "movies", "camera", "renderPass"};

TEST_F(SceneUpdateTest, AFrameRunsEveryPartInTheFixedOrderWithTheStep) {
    sceneData(1)->setVerticalLoop(true);
    sceneData(1)->setHorizontalLoop(true);
    EXPECT_TRUE(runFrame());
    EXPECT_EQ(recorder.names(), kRunningFrame);
    // Shader, loop and register calls carry no step and are recorded with 0, so they are left out
    // of this check.
    for (const Call& call : recorder.calls) {
        if (call.name.find("Shader") == std::string::npos && call.name.find("loop") == std::string::npos &&
            call.name.find("register") == std::string::npos) {
            EXPECT_FLOAT_EQ(call.dt, kFrame) << call.name;
        }
    }
    // The frame itself sets this mark, and the mark is what keeps the second frame from
    // registering the walls again.
    EXPECT_TRUE(layer2->getWallCollisionInit());

    // The walls of a layer are registered on its first frame only; without
    // looping the layers do not wrap.
    sceneData(1)->setVerticalLoop(false);
    sceneData(1)->setHorizontalLoop(false);
    EXPECT_TRUE(runFrame());
    std::vector<std::string> second = kRunningFrame;
    // The rest of the list must stay the same and in the same order, so only the names that may go
    // are erased from a copy.
    std::erase_if(second, [](const std::string& name) {
        return name == "layer2.registerWalls" || name.find(".loop") != std::string::npos;
    });
    EXPECT_EQ(recorder.names(), second);
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), 2 * kFrame);
}

TEST_F(SceneUpdateTest, TheWrapAroundKnowsAFixedCamera) {
    sceneData(1)->setHorizontalLoop(true);
    // Camera part 7 follows nothing (a fixed position), part 3 the player.
    for (const auto& cameraObject : scene->getCameraObjectList()) {
        // In the project, part 7 has followTargetType 3 and part 3 has 0. The first must give the
        // fixed form of the wrap-around and the second the plain one.
        if (cameraObject->getId() == 7) scene->setCurrentCameraObject(cameraObject.get());
    }
    runFrame();
    EXPECT_NE(recorder.find("layer1.loopH fixed"), nullptr);
    for (const auto& cameraObject : scene->getCameraObjectList()) {
        if (cameraObject->getId() == 3) scene->setCurrentCameraObject(cameraObject.get());
    }
    runFrame();
    // find compares whole names, so "layer1.loopH fixed" would not satisfy this check.
    EXPECT_NE(recorder.find("layer1.loopH"), nullptr);
    sceneData(1)->setHorizontalLoop(false);
}

TEST_F(SceneUpdateTest, MenuLayerObjectsGetTheirEarlyUpdateWithoutSceneLayers) {
    // With no scene layers left, this shows that the menu objects' early updates do not hang on
    // the loop over those layers.
    scene->setSceneLayerList({});
    runFrame();
    EXPECT_NE(recorder.find("menuObject41.early"), nullptr);
    EXPECT_NE(recorder.find("menuObject42.early"), nullptr);
}

TEST_F(SceneUpdateTest, AWaitingFrameRunsOnlyImagesMoviesCameraAndRenderPass) {
    scene->setWaitDuration300(-1);
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(recorder.names(), kWaitingFrame);
    for (const Call& call : recorder.calls) {
        // pauseShader is recorded with 0; the other four calls get the real step, since waiting
        // alone does not stop time for them.
        if (call.name != "pauseShader") {
            EXPECT_FLOAT_EQ(call.dt, kFrame) << call.name;
        }
    }
    // The scene's clock advances in a waiting frame too.
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), kFrame);
}

TEST_F(SceneUpdateTest, TheWaitCounterCountsDownInThreeHundredthsAndReleasesOnTheRightFrame) {
    struct Case {
        int wait;
        int framesWaiting;          // frames in the waiting branch before the first full frame
        std::vector<int> counters;  // the counter after each frame
    };
    const std::vector<Case> cases = {
        {0, 0, {0}},     {3, 0, {0}},     // 3 - 5 is not positive: the first frame runs in full
        {5, 0, {0}},                      // exactly used up
        {6, 1, {1, 0}},  {7, 1, {2, 0}},  // 7 - 5 = 2 waits; 2 - 5 runs
        {10, 1, {5, 0}}, {11, 2, {6, 1, 0}},
    };
    // Each frame first takes 5 off the counter, since 1/60 s is 5 of 300, and waits only if
    // something is left. For 11 that gives 6, then 1, both waiting; the third frame would reach
    // -4, is held at 0 and runs in full. Each case ends at 0, so the next starts without a
    // leftover.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        scene->setWaitDuration300(c.wait);
        for (size_t frame = 0; frame < c.counters.size(); ++frame) {
            const bool ran = runFrame();
            EXPECT_EQ(ran, static_cast<int>(frame) >= c.framesWaiting) << "frame " << frame;
            EXPECT_EQ(scene->getWaitDuration300(), c.counters[frame]) << "frame " << frame;
        }
    }

    // One second of waiting is 300: sixty frames of 1/60 s, the last runs.
    scene->setWaitDuration300(300);
    // 59 frames take 295 off 300 and leave 5. The sixtieth uses that up exactly and therefore
    // runs.
    for (int frame = 1; frame < 60; ++frame) ASSERT_FALSE(runFrame()) << frame;
    EXPECT_EQ(scene->getWaitDuration300(), 5);
    EXPECT_TRUE(runFrame());
}

TEST_F(SceneUpdateTest, ANegativeWaitHoldsUntilTheCounterIsSetAgain) {
    scene->setWaitDuration300(-1);
    // A negative counter is not counted in either direction: after five frames it is still -1, and
    // only setting it to 0 lets the scene go on.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(runFrame());
    EXPECT_EQ(scene->getWaitDuration300(), -1);
    scene->setWaitDuration300(0);
    EXPECT_TRUE(runFrame());
}

TEST_F(SceneUpdateTest, TheGameStopMakesTheStepZeroButTheGuiRunsOnTheRealStep) {
    gui->setGameStop(true);
    EXPECT_TRUE(runFrame());
    // The game stop leaves out no call. The loop names are missing because this scene does not
    // loop, and the wall registration stays because this is its first frame.
    EXPECT_EQ(recorder.names(), [] {
        std::vector<std::string> names = kRunningFrame;
        std::erase_if(names, [](const std::string& name) { return name.find(".loop") != std::string::npos; });
        return names;
    }());
    for (const Call& call : recorder.calls) {
        if (call.name == "gui") {
            EXPECT_FLOAT_EQ(call.dt, kFrame);
        } else {
            // The comparison is exact because the step must be zero itself and not merely small.
            EXPECT_EQ(call.dt, 0.0f) << call.name;
        }
    }
    // The scene's own clock still advances by the real step.
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), kFrame);

    // A positive wait does not count down while the game stands.
    scene->setWaitDuration300(7);
    // With a step of 0 nothing is taken off, so 7 stays 7 and the frame keeps waiting, however
    // often it runs.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(runFrame());
        EXPECT_EQ(scene->getWaitDuration300(), 7);
        EXPECT_EQ(recorder.find("images")->dt, 0.0f);
    }
    gui->setGameStop(false);
    // The first frame after the stop counts again: 7 - 5 = 2 is still positive, so this frame
    // waits as well.
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(scene->getWaitDuration300(), 2);
}

TEST_F(SceneUpdateTest, UpdateVisitKeepsImagesMoviesCameraAndDrawingGoingWithAStillCamera) {
    // Called in place of update, this gives the four calls of a waiting frame without pauseShader.
    // Images keep the real step, the camera gets 0 and the scene's clock stands still.
    scene->updateVisit(kFrame);
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"images", "movies", "camera", "renderPass"}));
    EXPECT_EQ(recorder.find("camera")->dt, 0.0f);
    EXPECT_FLOAT_EQ(recorder.find("images")->dt, kFrame);
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), 0.0f);
}

// --- request switches ---------------------------------------------------------------------------------

struct RequestCase {
    EnumProjectSystemSwitch id;
    // A pointer to the getter lets one loop read each flag next to the switch that raises it.
    bool (Scene::*flag)() const;
};

// The position in this table is also the position in the vector from flags(). A new entry needs
// its setter in clearFlags as well, or its flag would carry over from one frame to the next.
const std::vector<RequestCase> kRequests = {
    {EnumProjectSystemSwitch::Init, &Scene::getRequestSwitchInit},
    {EnumProjectSystemSwitch::SaveFile, &Scene::getRequestSwitchSaveFile},
    {EnumProjectSystemSwitch::DeleteFile, &Scene::getRequestSwitchDeleteFile},
    {EnumProjectSystemSwitch::CopyFile, &Scene::getRequestSwitchCopyFile},
    {EnumProjectSystemSwitch::LoadFile, &Scene::getRequestSwitchLoadFile},
};

class SceneRequestTest : public SceneUpdateTest {
protected:
    zerv::data::PlaySwitchData* systemSwitch(EnumProjectSystemSwitch id) const {
        // The system switches are kept among the common switches, with the enum value as their id.
        return playData->getCommonSwitchData(static_cast<int>(id));
    }
    std::vector<bool> flags() const {
        std::vector<bool> out;
        for (const RequestCase& request : kRequests) out.push_back((scene.get()->*request.flag)());
        return out;
    }
    // The scene raises these flags but leaves them raised, so a test that looks at a single frame
    // has to lower them first.
    void clearFlags() {
        scene->setRequestSwitchInit(false);
        scene->setRequestSwitchSaveFile(false);
        scene->setRequestSwitchDeleteFile(false);
        scene->setRequestSwitchCopyFile(false);
        scene->setRequestSwitchLoadFile(false);
    }
};

TEST_F(SceneRequestTest, EachSystemSwitchThatIsOnRaisesItsOwnFlagAndGoesOff) {
    for (size_t i = 0; i < kRequests.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(kRequests[i].id));
        clearFlags();
        zerv::data::PlaySwitchData* request = systemSwitch(kRequests[i].id);
        ASSERT_NE(request, nullptr);
        request->setValue(true);
        runFrame();
        // All flags are compared, not just the one expected, so a switch that raised a second flag
        // would show up here.
        std::vector<bool> expected(kRequests.size(), false);
        expected[i] = true;
        EXPECT_EQ(flags(), expected);
        EXPECT_FALSE(request->getValue());
        // The scene turns the switch off by way of its value, and the true it held before moves to
        // the old value.
        EXPECT_TRUE(request->getOldValue());
    }
}

TEST_F(SceneRequestTest, AllRequestsOfOneFrameAreRaisedTogetherAndNeverClearedByTheScene) {
    for (const RequestCase& request : kRequests) systemSwitch(request.id)->setValue(true);
    runFrame();
    EXPECT_EQ(flags(), std::vector<bool>(kRequests.size(), true));
    for (const RequestCase& request : kRequests) EXPECT_FALSE(systemSwitch(request.id)->getValue());

    // Switches that are off leave the raised flags alone.
    runFrame();
    EXPECT_EQ(flags(), std::vector<bool>(kRequests.size(), true));
}

TEST_F(SceneRequestTest, AReadOnlyRequestSwitchAsksEveryFrameAndStaysOn) {
    zerv::data::PlaySwitchData* save = systemSwitch(EnumProjectSystemSwitch::SaveFile);
    // The value goes in before the switch becomes read-only. The scene's attempt to turn it off
    // then has no effect, so the request comes back each frame.
    save->initValue(true);
    save->setReadOnly(true);
    for (int frame = 0; frame < 3; ++frame) {
        // Lowered in each round, so a raised flag can only come from the frame that follows.
        clearFlags();
        runFrame();
        EXPECT_TRUE(scene->getRequestSwitchSaveFile());
        EXPECT_TRUE(save->getValue());
    }
}

TEST_F(SceneRequestTest, AMirroredRequestSwitchRecordsItsOffValueAsPending) {
    zerv::data::PlaySwitchData* load = systemSwitch(EnumProjectSystemSwitch::LoadFile);
    load->setType(zerv::data::PlaySwitchData::EnumType::External);
    load->setValue(true);
    runFrame();
    EXPECT_TRUE(scene->getRequestSwitchLoadFile());
    EXPECT_FALSE(load->getValue());
    // For a switch of type External, turning it off also leaves a record: the first check says
    // that a value is pending, the second that this value is off.
    EXPECT_TRUE(load->isExternalValue());
    EXPECT_FALSE(load->getExternalValue());
}

TEST_F(SceneRequestTest, AWaitingSceneReadsNoRequest) {
    systemSwitch(EnumProjectSystemSwitch::SaveFile)->setValue(true);
    scene->setWaitDuration300(-1);
    runFrame();
    EXPECT_FALSE(scene->getRequestSwitchSaveFile());
    // The switch is left on and not used up while the scene waits, so the first full frame still
    // finds the request.
    EXPECT_TRUE(systemSwitch(EnumProjectSystemSwitch::SaveFile)->getValue());
    scene->setWaitDuration300(0);
    runFrame();
    EXPECT_TRUE(scene->getRequestSwitchSaveFile());
}

// --- the physics step ---------------------------------------------------------------------------------

TEST_F(SceneUpdateTest, ThePhysicsStepRunsBetweenTheEarlyUpdatesAndTheBackground) {
    engine::RefPtr<engine::Scene> canvas = manager->createCanvas(0, false);
    ASSERT_TRUE(canvas);
    canvas->onEnter();
    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createBox(engine::Size(48.0f, 48.0f));
    body->setGroup(1);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(100.0f, 100.0f);
    node->setPhysicsBody(body.get());
    canvas->addChild(node.get());
    // 60 units per second over one frame of 1/60 s moves the body by 1, from 100 to 101. Any call
    // recorded before the physics step sees 100, any call after it 101.
    body->setVelocity(engine::Vec2(60.0f, 0.0f));
    recorder.probe = [&] { return body->getPosition().x; };

    runFrame();
    const Call* early = recorder.find("menuObject42.early");
    const Call* background = recorder.find("background");
    ASSERT_NE(early, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(early->probe, 100.0f);
    EXPECT_NEAR(background->probe, 101.0f, 1e-3);
    // The last call of the frame still sees 101, so the frame makes one step and not a second one
    // later on.
    EXPECT_NEAR(recorder.calls.back().probe, 101.0f, 1e-3);

    // No step while the scene waits.
    scene->setWaitDuration300(-1);
    runFrame();
    EXPECT_NEAR(body->getPosition().x, 101.0f, 1e-3);
    // The probe refers to the local body, while the recorder belongs to the fixture and outlives
    // this function. It has to be taken out before the body goes.
    recorder.probe = nullptr;
    canvas->onExit();
}

}  // namespace
