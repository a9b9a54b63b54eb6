// Game objects of one definition (one action, no animation) on one layer:
// making 2,000 of them from their placements beside making only their
// 2,000 play states, and one frame of every phase of 2,000 objects.
//
// Targets: the objects cost at most three times their play states; a frame
// of 2,000 objects takes at most 4 ms (a quarter of a 1/60 s frame).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/ScenePartObjectData.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

// Number of crates in every case. It sizes the placement list and the item counts, so the timings
// of the three cases all refer to the same amount of work.
constexpr int kObjects = 2000;
constexpr float kFrame = 1.0f / 60.0f;

// The ids here are tied to the code below: object 1, scene 1 and its layer1 are looked up by
// number in World, and each placement names objectId 1. The scene measures 4 x 4 screens of 640 x
// 480, that is 2560 x 1920, the bounds the placements are spread over.
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "objectList": [
    {"id": 1, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "disappearSetting": {"otherObjectDecrementHp": false},
     "variableList": [{"id": 2000, "name": "score", "folder": false, "initialValue": 0, "toBeSaved": true}],
     "switchList": [{"id": 3000, "name": "lit", "folder": false, "initialValue": false, "toBeSaved": true}],
     "actionList": [{"id": 1, "name": "Idle"}]}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 4, "vertScreenCount": 4,
     "layer1": {"name": "front", "tile": {}}}]
})";

// The project loaded into the game manager, scene 1 built, and the
// placements of kObjects crates spread over the scene.
class World {
public:
    // Built on the first call, before the timed loop of whichever case runs first, then shared by
    // the later ones. What a case leaves behind in the scene is therefore visible to the next.
    static World& get() {
        static World world;
        return world;
    }

    zerv::SceneLayer* layer() const { return _scene->getSceneLayer(1); }
    zerv::data::ObjectData* definition() const { return _project->getObjectData(1); }
    const std::vector<engine::RefPtr<zerv::data::ScenePartObjectData>>& placements() const {
        return _placements;
    }

private:
    World() {
        // The data reader's notes on optional members are not what is
        // measured.
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        rapidjson::Document doc;
        // The document ends with this constructor while the project lives on in _project, so the
        // definition must not point into it.
        doc.Parse(kProject);
        _project = zerv::data::ProjectData::create(doc, "");
        GameManager* manager = GameManager::getInstance();
        manager->setProjectData(_project);
        // The play data is made from the project's definition, so the project has to be loaded
        // first.
        manager->setPlayData(zerv::data::PlayData::create(_project.get()));
        _scene = zerv::Scene::create(_project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        manager->setCurrentScene(_scene.get());
        for (int i = 0; i < kObjects; ++i) {
            // Ids run from 100 to 2099, one per placement. The two strides scatter the crates: i =
            // 100 gives x = 3700 % 2560 = 1140 and y = 5300 % 1920 = 1460. As 37 shares no factor
            // with 2560, no two crates have the same x.
            const std::string json = "{\"id\": " + std::to_string(100 + i) +
                                     ", \"objectId\": 1, \"x\": " + std::to_string((i * 37) % 2560) +
                                     ", \"y\": " + std::to_string((i * 53) % 1920) +
                                     ", \"scalingX\": 100, \"scalingY\": 100}";
            rapidjson::Document part;
            part.Parse(json.c_str());
            _placements.push_back(zerv::data::ScenePartObjectData::create(part));
        }
    }

    // Members are released in reverse order, so the scene goes before the project it was made
    // from.
    engine::RefPtr<zerv::data::ProjectData> _project;
    engine::RefPtr<zerv::Scene> _scene;
    std::vector<engine::RefPtr<zerv::data::ScenePartObjectData>> _placements;
};

void BM_PlayStatesAlone(benchmark::State& state) {
    World& world = World::get();
    std::vector<engine::RefPtr<zerv::data::PlayObjectData>> made;
    // Room for a whole round up front, which clear() keeps, so no timed push_back pays for growing
    // the vector.
    made.reserve(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i)
            made.push_back(zerv::data::PlayObjectData::create(world.definition()));
        // Releasing the states is left out, so the time covers creation alone.
        state.PauseTiming();
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlayStatesAlone)->Unit(benchmark::kMillisecond);

// Divide this time by that of BM_PlayStatesAlone to get the ratio of the first target. The objects
// get no published id and are not added to the layer here.
void BM_ObjectsFromPlacements(benchmark::State& state) {
    World& world = World::get();
    std::vector<engine::RefPtr<zerv::Object>> made;
    made.reserve(kObjects);
    for (auto _ : state) {
        for (const auto& placement : world.placements())
            made.push_back(
                zerv::Object::createWithSceneDataAndScenePartObjectData(world.layer(), placement.get(), -1));
        state.PauseTiming();
        // The size is tested first, so back() is not reached on an empty vector. Checked with the
        // clock stopped.
        if (made.size() != static_cast<size_t>(kObjects) || !made.back()) state.SkipWithError("not made");
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectsFromPlacements)->Unit(benchmark::kMillisecond);

void BM_OneFrameOfEveryPhase(benchmark::State& state) {
    World& world = World::get();
    zerv::SceneLayer* layer = world.layer();
    for (const auto& placement : world.placements()) {
        engine::RefPtr<zerv::Object> object =
            zerv::Object::createWithSceneDataAndScenePartObjectData(layer, placement.get(), -1);
        object->setId(layer->publishObjectId());
        layer->addObject(object.get());
    }
    // A list of its own, taken once before timing, so every phase of every frame walks the same
    // objects.
    const zerv::SceneLayer::ObjectList objects = layer->getObjectList();
    for (auto _ : state) {
        // Each phase passes over all the objects before the next one starts. The step is a fixed
        // 1/60 s, however long the frame really took, and the objects' state carries over between
        // iterations.
        for (const auto& object : objects) object->earlyUpdate(kFrame);
        for (const auto& object : objects) object->objectUpdateBefore(kFrame);
        for (const auto& object : objects) object->objectUpdateWallCollision(kFrame);
        for (const auto& object : objects) object->objectUpdateAfter(kFrame);
        for (const auto& object : objects) object->lateUpdate(kFrame);
    }
    // One item is one object taken through all five phases.
    state.SetItemsProcessed(state.iterations() * kObjects);
    // The layer belongs to the shared World, and the library may call this function several times
    // while it settles the iteration count, each call adding 2,000 objects again.
    layer->end();
}
BENCHMARK(BM_OneFrameOfEveryPhase)->Unit(benchmark::kMillisecond);

}  // namespace
