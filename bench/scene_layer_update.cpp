// One layer frame with 2,000 moving objects on a tile map with walls:
// object groups with wall, hit and attack areas that attack each other in
// pairs. The wall phase of every object works through the layer (tile
// query, group wall query with a callback, its own move). Three layers: in
// one each of two groups collides with its own group's walls only, so the
// wall passes form two sets that run apart; in another both groups collide
// with both groups' walls, so every pass may meet every other and the wall
// phase runs in one chain; in the third four groups each collide with
// their own, four sets. The same frames run with 1, 2, 3, 4 and 8 used
// threads (no worker, one, two, three, all seven); before a thread count
// reports, a fresh layer runs the check frames with it and must end in the
// same object states and candidate lists, ids met in the order met, as on
// one thread. Then the one-thread frame against the same layer with
// collisions off, and the thread gain measured with one thread and more
// taking turns frame by frame.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/GameManager.h"
#include "app/ThreadManager.h"
#include "collision/CollisionComponent.h"
#include "collision/ObjectCollision.h"
#include "collision/TileMap.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/Tile.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "scene/LayerWallWork.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "TimedTurns.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kCheckFrames = 60;
constexpr float kFrame = 1.0f / 60;
// Scene of 10 x 10 screens of 640 x 480: 200 x 150 tiles of 32, about 20
// objects a screen.
constexpr int kColumns = 200;
constexpr int kRows = 150;
constexpr float kWidth = kColumns * 32.0f;
constexpr float kHeight = kRows * 32.0f;

// Objects 1 to 4 are of groups 0 to 3; groups 0 and 1 attack each other,
// and so do 2 and 3. Each collides with the walls of the groups in its bits
// (WALLS_n); tileset 5 is one wall cell (its picture is missing: the tiles
// stay hidden, their walls stay).
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "objectGroup": ["Heroes", "Foes", "Allies", "Rivals"],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "pushedbackByObject": true,
     "collideWithObjectGroupBit": WALLS_0, "hitObjectGroupBit": 2},
    {"id": 2, "name": "Foe", "folder": false, "group": 1, "pushedbackByObject": true,
     "collideWithObjectGroupBit": WALLS_1, "hitObjectGroupBit": 1},
    {"id": 3, "name": "Ally", "folder": false, "group": 2, "pushedbackByObject": true,
     "collideWithObjectGroupBit": WALLS_2, "hitObjectGroupBit": 8},
    {"id": 4, "name": "Rival", "folder": false, "group": 3, "pushedbackByObject": true,
     "collideWithObjectGroupBit": WALLS_3, "hitObjectGroupBit": 4}],
  "imageList": [{"id": 1, "name": "walls", "folder": false, "filename": "img/walls.png"}],
  "tilesetList": [{"id": 5, "name": "walls", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],
  "sceneList": [
    {"id": 1, "name": "Arena", "folder": false, "horzScreenCount": 10, "vertScreenCount": 10,
     "disableLimitArea": true, "layer1": {"name": "front", "tile": {}}}]
})";

// Which groups' walls each group collides with: in two groups, each its
// own group's (two independent wall sets) or both groups' (one chain); in
// four groups, each its own (four sets).
enum class Walls { OwnGroup, BothGroups, FourOwnGroups };

int groupsOf(Walls walls) { return walls == Walls::FourOwnGroups ? 4 : 2; }

std::string projectJson(Walls walls) {
    std::string json = kProject;
    for (int group = 0; group < 4; ++group) {
        const std::string key = "WALLS_" + std::to_string(group);
        const int bits = walls == Walls::BothGroups ? 3 : 1 << group;
        json.replace(json.find(key), key.size(), std::to_string(bits));
    }
    return json;
}

engine::RefPtr<zerv::data::Tile> wallTile(int column, int row) {
    rapidjson::Document doc;
    doc.Parse(R"({"tilesetId": 5, "x": 0, "y": 0})");
    return zerv::data::Tile::create(doc, std::to_string(column) + "," + std::to_string(row));
}

// Moves in a straight line, turns back at the scene's edges and when its
// wall phase finds wall tiles; its areas follow it (layer space).
class Mover : public zerv::Object {
public:
    Mover() { engine::Node::init(); }

    void objectUpdateBefore(float) override {
        if (zerv::ObjectCollision* collision = getObjectCollision()) collision->reset();
        engine::Vec2 p = getPosition() + velocity;
        if (p.x < 0 || p.x > kWidth) velocity.x = -velocity.x;
        if (p.y < 0 || p.y > kHeight) velocity.y = -velocity.y;
        setOldPosition(getPosition());
        setPosition(getPosition() + velocity);
        placeAreas();
    }
    void objectUpdateWallCollision(float) override {
        // The ids met are sorted only when the outcome is taken.
        layerwork::wallWork(*this, finds, false);
        if (finds.tiles > 0) velocity = -velocity;
    }
    void objectUpdateAfter(float) override { placeAreas(); }

    void placeAreas() {
        const engine::Vec2 c(getPosition().x, kHeight - getPosition().y);
        const float facing = velocity.x < 0 ? -1.0f : 1.0f;
        layerwork::AreaPlayer::setArea(area->wall, area->wallRect, engine::Rect(c.x - 12, c.y - 12, 24, 24));
        layerwork::AreaPlayer::setArea(area->hit, area->hitRect, engine::Rect(c.x - 10, c.y - 12, 20, 24));
        layerwork::AreaPlayer::setArea(area->attack, area->attackRect,
                                       engine::Rect(c.x + (facing > 0 ? 8.0f : -24.0f), c.y - 6, 16, 12));
    }

    engine::RefPtr<layerwork::AreaPlayer> area = engine::makeRef<layerwork::AreaPlayer>();
    engine::Vec2 velocity;
    layerwork::WallFinds finds;
};

// What the frames leave, per object in creation order.
struct Outcome {
    std::vector<engine::Vec2> positions;
    std::vector<engine::Vec2> velocities;
    std::vector<layerwork::WallFinds> finds;
    std::vector<std::vector<int>> hits;
    std::vector<std::vector<int>> walls;
    bool operator==(const Outcome&) const = default;
};

std::vector<int> idsOf(const std::vector<zerv::Object*>& objects) {
    std::vector<int> ids;
    for (const zerv::Object* object : objects) ids.push_back(object->getId());
    return ids;
}

void setUsedThreads(int count) {
    ThreadManager::changeUsedThreadCount(count - ThreadManager::getUsedThreadCount());
}

// The project in the game manager and one layer of its scene with the wall
// map and the objects; everything goes when it goes.
class World {
public:
    // Without collisions the objects enter no detection: their frames run
    // every phase but find no candidates.
    explicit World(Walls walls, bool collisions = true) : groups(groupsOf(walls)), collisions(collisions) {
        GameManager::purge();
        engine::Director::purge();
        rapidjson::Document doc;
        doc.Parse(projectJson(walls).c_str());
        project = zerv::data::ProjectData::create(doc, "");
        GameManager* manager = GameManager::getInstance();
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        manager->setCurrentScene(scene.get());
        layer = zerv::SceneLayer::create(scene.get(), project->getSceneData(1), 1, false, false, 0);
        buildWalls();
        addMovers();
    }
    ~World() {
        for (const auto& mover : movers) mover->removeAllComponents();
        movers.clear();
        layer = nullptr;
        GameManager::getInstance()->setCurrentScene(nullptr);
        scene = nullptr;
        GameManager::purge();
        engine::Director::purge();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool valid() const { return project && scene && layer && movers.size() == kObjects; }
    int groupCount() const { return groups; }

    void frames(int count) {
        for (int i = 0; i < count; ++i) layer->update(kFrame);
    }

    Outcome outcome() const {
        Outcome out;
        for (const auto& mover : movers) {
            out.positions.push_back(mover->getPosition());
            out.velocities.push_back(mover->velocity);
            out.finds.push_back(mover->finds);
            out.hits.push_back(idsOf(mover->getObjectCollision()->getHitObjectList()));
            out.walls.push_back(idsOf(mover->getObjectCollision()->getWallObjectList()));
        }
        return out;
    }

private:
    // A wall all round the scene and a pillar of 2 x 2 tiles every 8 tiles.
    void buildWalls() {
        zerv::TileMap::TileList tiles;
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                const bool edge = column == 0 || row == 0 || column == kColumns - 1 || row == kRows - 1;
                const bool pillar = column % 8 >= 4 && column % 8 < 6 && row % 8 >= 4 && row % 8 < 6;
                if (edge || pillar) tiles.push_back(wallTile(column, row));
            }
        }
        engine::RefPtr<zerv::TileMap> map = zerv::TileMap::create(tiles, layer.get());
        if (!map) return;
        map->initTileMap(kColumns, kRows);
        layer->setTileMapList({map});
    }

    // Spread over the scene by a fixed generator, half of each group.
    void addMovers() {
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kObjects; ++i) {
            auto mover = engine::makeRef<Mover>();
            zerv::data::ObjectData* definition = project->getObjectData(static_cast<uint32_t>(1 + i % groups));
            mover->setObjectData(definition);
            mover->setSceneLayer(layer.get());
            mover->setSceneData(layer->getSceneData());
            auto play = zerv::data::PlayObjectData::create(definition);
            play->setHitObjectGroupBit(definition->getHitObjectGroupBit());
            mover->setPlayObjectData(play.get());
            mover->setId(layer->publishObjectId());
            mover->setPlayer(mover->area.get());
            mover->setObjectCollision(zerv::ObjectCollision::create(mover.get()).get());
            mover->setPosition(engine::Vec2(48 + next() * (kWidth - 96), 48 + next() * (kHeight - 96)));
            mover->velocity = engine::Vec2(next() * 6 - 3, next() * 6 - 3);
            mover->setOldPosition(mover->getPosition());
            mover->placeAreas();
            layer->addObject(mover.get());
            if (!collisions) {
                movers.push_back(mover);
                continue;
            }
            layer->addCollisionDetaction(mover.get());
            // The layer is not running: its objects' components enter now.
            for (int index = 0; index < 3; ++index) {
                if (auto* component = mover->getComponent<zerv::CollisionComponent>(
                        zerv::CollisionComponent::getComponentName(index)))
                    component->onEnter();
            }
            movers.push_back(mover);
        }
    }

    int groups;
    bool collisions;
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<zerv::SceneLayer> layer;
    std::vector<engine::RefPtr<Mover>> movers;
};

// The check frames on a fresh layer at that thread count.
Outcome checkRun(Walls walls, int threads) {
    setUsedThreads(threads);
    World world(walls);
    world.frames(kCheckFrames);
    return world.outcome();
}

const Outcome& singleThreadOutcome(Walls walls) {
    static std::map<Walls, Outcome> outcomes;
    const auto found = outcomes.find(walls);
    return found != outcomes.end() ? found->second : outcomes.emplace(walls, checkRun(walls, 1)).first->second;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void layerFrames(benchmark::State& state, Walls walls) {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    const int threads = static_cast<int>(state.range(0));
    const Outcome& reference = singleThreadOutcome(walls);
    // The comparison means something only when every kind of find occurs.
    double met = 0, tiles = 0, hits = 0, wallCands = 0;
    for (size_t i = 0; i < reference.finds.size(); ++i) {
        met += static_cast<double>(reference.finds[i].met.size());
        tiles += reference.finds[i].tiles;
        hits += static_cast<double>(reference.hits[i].size());
        wallCands += static_cast<double>(reference.walls[i].size());
    }
    if (reference.finds.size() != kObjects || met == 0 || tiles == 0 || hits == 0 || wallCands == 0) {
        state.SkipWithError("the layer was not built, or its objects find nothing");
        return;
    }
    if (checkRun(walls, threads) != reference) {
        state.SkipWithError("the states or candidate lists differ from one thread's");
        return;
    }
    setUsedThreads(threads);
    World world(walls);
    if (!world.valid()) {
        state.SkipWithError("the layer was not built");
        return;
    }
    world.frames(10);  // past the first-frame registration
    for (auto _ : state) world.frames(1);
    state.counters["threads"] = threads;
    // What the last check frame found, over all objects.
    state.counters["met"] = met;
    state.counters["tiles"] = tiles;
    state.counters["hitCands"] = hits;
    state.counters["wallCands"] = wallCands;
}

// The thread gain taken frame by frame: one layer runs its frames
// alternately on one thread and on the argument's count. Reports each
// count's median frame, the main thread's median time on the processor in
// a frame of the argument's count, and their ratio; each iteration is one
// frame of each, and enough of them are taken for a median whatever the
// command line's minimum time.
void layerFrameRatio(benchmark::State& state, Walls walls) {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    const int threads = static_cast<int>(state.range(0));
    setUsedThreads(1);
    World world(walls);
    if (!world.valid()) {
        state.SkipWithError("the layer was not built");
        return;
    }
    world.frames(10);  // past the first-frame registration
    benchsupport::TimedTurns turns;
    std::vector<double> sharedMain;
    for (auto _ : state) {
        setUsedThreads(1);
        turns.timeFirst([&world] { world.frames(1); });
        setUsedThreads(threads);
        const double cpuStart = threadCpuMs();
        turns.timeSecond([&world] { world.frames(1); });
        sharedMain.push_back(threadCpuMs() - cpuStart);
    }
    state.counters["oneThreadMs"] = turns.firstMs();
    state.counters["threadsMs"] = turns.secondMs();
    state.counters["mainThreadMs"] = benchsupport::TimedTurns::median(sharedMain);
    state.counters["speedup"] = turns.firstMs() / turns.secondMs();
    state.counters["threads"] = threads;
}

// The one-thread frame against the same layer with collisions off (its
// objects enter no detection), frames taken in turns: the ratio stays put
// when the host's load moves both. Target: the frame under 8 ms on an idle
// host, where it took 12.4 ms with a reference frame that this ratio
// relates it to.
void layerFrameAgainstReference(benchmark::State& state, Walls walls) {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    setUsedThreads(1);
    World world(walls);
    World reference(walls, false);
    if (!world.valid() || !reference.valid()) {
        state.SkipWithError("the layer was not built");
        return;
    }
    world.frames(10);
    reference.frames(10);
    benchsupport::TimedTurns turns;
    for (auto _ : state) turns.round([&world] { world.frames(1); }, [&reference] { reference.frames(1); });
    state.counters["frameMs"] = turns.firstMs();
    state.counters["collisionsOffMs"] = turns.secondMs();
    state.counters["ratio_to_collisions_off"] = turns.ratio();
}

void BM_LayerFrameOf2000Objects(benchmark::State& state) { layerFrames(state, Walls::OwnGroup); }
void BM_LayerFrameOf2000ObjectsInOneWallChain(benchmark::State& state) { layerFrames(state, Walls::BothGroups); }
void BM_LayerFrameOf2000ObjectsInFourWallSets(benchmark::State& state) { layerFrames(state, Walls::FourOwnGroups); }

// No worker, one, two, three and all seven.
void threadCounts(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 2, 3, 4, 8}) b->Arg(threads);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LayerFrameOf2000Objects)->Apply(threadCounts);
BENCHMARK(BM_LayerFrameOf2000ObjectsInOneWallChain)->Apply(threadCounts);
BENCHMARK(BM_LayerFrameOf2000ObjectsInFourWallSets)->Apply(threadCounts);

void BM_LayerFrameAgainstCollisionsOff(benchmark::State& state) { layerFrameAgainstReference(state, Walls::OwnGroup); }
BENCHMARK(BM_LayerFrameAgainstCollisionsOff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_LayerFrameThreadsAgainstOne(benchmark::State& state) { layerFrameRatio(state, Walls::OwnGroup); }
void BM_LayerFrameThreadsAgainstOneInOneWallChain(benchmark::State& state) {
    layerFrameRatio(state, Walls::BothGroups);
}
void BM_LayerFrameThreadsAgainstOneInFourWallSets(benchmark::State& state) {
    layerFrameRatio(state, Walls::FourOwnGroups);
}
void ratioCounts(benchmark::internal::Benchmark* b) {
    for (int threads : {2, 3, 4}) b->Arg(threads);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
}
BENCHMARK(BM_LayerFrameThreadsAgainstOne)->Apply(ratioCounts);
BENCHMARK(BM_LayerFrameThreadsAgainstOneInOneWallChain)->Apply(ratioCounts);
BENCHMARK(BM_LayerFrameThreadsAgainstOneInFourWallSets)->Apply(ratioCounts);

}  // namespace
