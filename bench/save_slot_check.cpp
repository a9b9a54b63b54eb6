// One switch command (a common switch set, then what follows every switch
// or variable command: connected objects and the "save exists" switch)
// with the save slot of FileSlot holding a 2 MB save, beside the same
// command with no file in that slot. The commands of a turn run in one
// frame, as the commands of a busy frame do, and each turn is a new frame:
// the slot file is stamped by the first command of a turn. For scale: the
// stamp (once a frame), the hash of the slot's contents (once a frame while
// a slot just written cannot be told by its stamp) and one full read of
// that slot, which is what every command cost while the switch was
// answered by reading the slot.
//
// Target: overhead_ratio (what the slot adds, over the command without it)
// under 0.05.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/SaveSlotCache.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "scene/Scene.h"

namespace {

constexpr int kSavedSlot = 1;
constexpr int kEmptySlot = 2;
constexpr size_t kSlotBytes = size_t{2} << 20;
constexpr int kCommandsPerTurn = 200;
constexpr int kSwitch = 30;

const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [{"id": 30, "name": "door", "folder": false, "initialValue": false, "toBeSaved": true}],
  "objectList": [
    {"id": 1, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "disappearSetting": {"otherObjectDecrementHp": false}, "actionList": [{"id": 1, "name": "Idle"}]}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}}]
})";

// A save of scene 1 whose object records fill it to about kSlotBytes.
std::string largeSave() {
    std::string text = R"({"sceneData": {"sceneId": 1}, "playerDataList": {}, "initObjDataList": [)";
    for (int i = 0; text.size() < kSlotBytes; ++i) {
        if (i > 0) text += ",\n";
        text += R"({"objectId": 1, "instanceId": )" + std::to_string(i + 1) +
                R"(, "layerId": 1, "px": 12.5, "py": 40.25, "sx": 1.0, "sy": 1.0, "sceneId": 1,
                "scenePartsId": 0, "initialActionId": 1, "prevActionId": 1, "directionNo": 2, "courseId": -1,
                "coursePointId": -1, "playData": {"id": 1, "switchList": [], "variableList": []},
                "connectObject": [], "childObject": []})";
    }
    text += R"(], "initEndTakeoverObjList": [], "scriptPluginInternals": "{}",
      "playData": {"switchList": [], "variableList": [], "objectList": []}})";
    return text;
}

// The project in the game manager with scene 1 running, its save folder
// in a temporary folder holding the large save in kSavedSlot.
class World {
public:
    static World& get() {
        static World world;
        return world;
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // One command, with FileSlot naming slot.
    void command(int slot) {
        _slot->setValue(slot);
        _lit = !_lit;
        _switch->setValue(_lit);
        _manager->updateByChangingVariableAndSwitch();
    }
    // The play data has FileSlot and the switch, and the large slot holds a
    // save.
    bool ready() {
        if (!_slot || !_switch) return false;
        _slot->setValue(kSavedSlot);
        return _manager->isExistsSaveData();
    }
    std::string slotPath() const { return _manager->getSaveFilePath(kSavedSlot); }
    // The manager's frame ends: the slots are stamped again.
    void nextFrame() { _manager->update(0.0f); }
    void readSlot(int slot) {
        _slot->setValue(slot);
        benchmark::DoNotOptimize(_manager->isExistsSaveData());
    }

private:
    World() {
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "save_slot_check.XXXXXX").string();
        if (::mkdtemp(pattern.data())) _folder = pattern;
        engine::FileUtils::getInstance()->setWritablePath(_folder + "/writable/");
        GameManager::setApplicationPath(_folder + "/Game/");
        rapidjson::Document doc;
        doc.Parse(kProject);
        _project = zerv::data::ProjectData::create(doc, "");
        _manager = GameManager::getInstance();
        _manager->setProjectData(_project);
        _manager->setPlayData(zerv::data::PlayData::create(_project.get()));
        _scene = zerv::Scene::create(_project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        _manager->setCurrentScene(_scene.get());
        _manager->createAndGetSaveDir();
        std::ofstream(_manager->getSaveFilePath(kSavedSlot), std::ios::binary) << largeSave();
        zerv::data::PlayData* play = _manager->getPlayData();
        _slot =
            play->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot));
        _switch = play->getCommonSwitchData(kSwitch);
        if (_slot) _slot->setValue(kSavedSlot);
    }

    std::string _folder;
    engine::RefPtr<zerv::data::ProjectData> _project;
    engine::RefPtr<zerv::Scene> _scene;
    GameManager* _manager = nullptr;
    zerv::data::PlayVariableData* _slot = nullptr;
    zerv::data::PlaySwitchData* _switch = nullptr;
    bool _lit = false;
};

double median(std::vector<double>& times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

template <typename Work>
double microseconds(Work&& work, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           count;
}

// A turn of commands with each slot per iteration, taking turns, so both
// meet the same load of a shared host; reports each side's median command
// and their ratio.
void BM_SwitchCommandBesideASlot(benchmark::State& state) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError("the large slot holds no save");
        return;
    }
    std::vector<double> without;
    std::vector<double> beside;
    for (auto _ : state) {
        world.nextFrame();
        without.push_back(microseconds([&] { world.command(kEmptySlot); }, kCommandsPerTurn));
        world.nextFrame();
        beside.push_back(microseconds([&] { world.command(kSavedSlot); }, kCommandsPerTurn));
    }
    const double withoutUs = median(without);
    const double besideUs = median(beside);
    state.counters["withoutSlotUs"] = withoutUs;
    state.counters["besideSlotUs"] = besideUs;
    state.counters["overhead_ratio"] = (besideUs - withoutUs) / withoutUs;
}
BENCHMARK(BM_SwitchCommandBesideASlot)->Unit(benchmark::kMillisecond)->UseRealTime();

// One full read and check of the 2 MB slot.
void BM_FullReadOfTheSlot(benchmark::State& state) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError("the large slot holds no save");
        return;
    }
    for (auto _ : state) world.readSlot(kSavedSlot);
}
BENCHMARK(BM_FullReadOfTheSlot)->Unit(benchmark::kMillisecond);

// The hash of the 2 MB slot file's contents, taken once a frame while its
// stamp is too recent to tell it.
void BM_ContentHashOfTheSlot(benchmark::State& state) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError("the large slot holds no save");
        return;
    }
    const std::string path = world.slotPath();
    for (auto _ : state) benchmark::DoNotOptimize(SaveSlotCache::contentHashOf(path));
}
BENCHMARK(BM_ContentHashOfTheSlot)->Unit(benchmark::kMicrosecond);

// The stamp of the 2 MB slot file, taken once a frame.
void BM_StampOfTheSlot(benchmark::State& state) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError("the large slot holds no save");
        return;
    }
    const std::string path = world.slotPath();
    for (auto _ : state) benchmark::DoNotOptimize(SaveSlotCache::stampOf(path));
}
BENCHMARK(BM_StampOfTheSlot)->Unit(benchmark::kMicrosecond);

}  // namespace
