// The demo, a valid game, far within every budget of a scene: each of its
// scenes builds all its layers, none past the render textures' plan (which
// leaves far more than its reserve to what is drawn after it), and its
// fountain's particles and its objects' after-images take a small part of
// what a scene may hold, without a budget line. The figures are printed
// for the record of the margins.
#include <algorithm>
#include <iostream>

#include "DemoFixture.h"
#include "data/ProjectData.h"
#include "engine/render/RenderTexture.h"
#include "presentation/ParticleManager.h"
#include "scene/SceneBudget.h"
#include "support/LogCapture.h"

namespace {

using namespace e2etest;
using zerv::SceneBudget;

constexpr int WORKSHOP = 400;
constexpr int64_t KIB = 1024;

class DemoBudgetTest : public DemoFixture {
protected:
    static zerv::SceneBudget* budget() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene ? scene->getBudget() : nullptr;
    }
    // What the scene's layers are planned with: its layers' build costs and
    // the menu layers' share, as the scene plans them (their render
    // textures are planned against the render textures' own budget).
    static int64_t plannedBytes(int sceneId) {
        const zerv::data::ProjectData& project = *GameManager::getInstance()->getProjectData();
        const zerv::data::SceneData& scene = *project.getSceneData(sceneId);
        const SceneBudget::LayerCost cost =
            zerv::SceneLayer::constructionCost(scene, project.getSceneSize(scene), false);
        EXPECT_EQ(project.getMenuSceneData(), nullptr) << "the demo has no menu layers";
        return static_cast<int64_t>(scene.getLayerList().size()) * cost.buildBytes;
    }
};

TEST_F(DemoBudgetTest, EveryDemoSceneKeepsFarWithinTheBudgets) {
    testsupport::WarningCapture log;
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    for (const int id : {demo::TITLE, demo::FIELD, demo::GARDEN, WORKSHOP}) {
        const int64_t bytes = plannedBytes(id);
        std::cout << "[ measured ] demo scene " << id << ": layers planned at " << bytes / KIB << " KiB of "
                  << SceneBudget::LAYER_BYTES / KIB << " KiB\n";
        EXPECT_LT(bytes * 40, SceneBudget::LAYER_BYTES) << id;
    }
    const SceneBudget* field = budget();
    ASSERT_NE(field, nullptr);
    const int layers = static_cast<int>(
        GameManager::getInstance()->getCurrentScene()->getSceneData()->getLayerList().size());
    EXPECT_EQ(field->getBuiltLayerCount(), layers);
    EXPECT_EQ(field->getTexturedLayerCount(), layers);
    EXPECT_EQ(field->getLayerBytes(), plannedBytes(demo::FIELD));

    // Into the garden, where the fountain sprays; its particles and the
    // after-images of every object are watched for 10 s.
    ASSERT_NO_FATAL_FAILURE(takeTheFieldDoor());
    int64_t particles = 0;
    int64_t afterImages = 0;
    for (int frame = 0; frame < 600; ++frame) {
        runFrames(1);
        if (const SceneBudget* garden = budget()) {
            particles = std::max(particles, garden->getParticles());
            afterImages = std::max(afterImages, garden->getAfterImageBytes());
        }
    }
    std::cout << "[ measured ] demo garden: render textures hold " << engine::RenderTexture::getAllocatedBytes() / KIB
              << " KiB\n";
    std::cout << "[ measured ] demo garden: at most " << particles << " particles of "
              << SceneBudget::PARTICLES << ", " << afterImages << " bytes of after-images of "
              << SceneBudget::AFTER_IMAGE_SCENE_BYTES << "\n";
    EXPECT_GT(particles, 0) << "the fountain sprays";
    EXPECT_LT(particles * 100, SceneBudget::PARTICLES);
    EXPECT_EQ(afterImages, 0) << "no demo object leaves after-images";
    EXPECT_EQ(budget()->getLayerBytes(), plannedBytes(demo::GARDEN));
    // What the garden may draw through render textures after its plan: far
    // more than the screen picture the plan keeps for it.
    const int64_t screen = engine::RenderTexture::bytesOf(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT, false);
    std::cout << "[ measured ] demo garden: " << budget()->getLateRoom() / KIB
              << " KiB left for what is drawn after its plan (kept at least " << screen / KIB << " KiB)\n";
    EXPECT_GT(budget()->getLateRoom(), 40 * screen);
    for (const char* line : {"not made", "drawn without render textures", "after-images of", "not read",
                             "drawn without its render texture"})
        EXPECT_EQ(log.count(line), 0) << log.all();
}

}  // namespace
