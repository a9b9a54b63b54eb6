/*
 * Builds one layer of a scene or menu and keeps track of what lives on it. Creation sets up the
 * nodes, then tile maps, objects, portals, slopes and loops, and last the collision detections and
 * physics that need them. From then on an object's state is told by the list it is in: parts not
 * made yet wait in _uncreateObjectList, living objects stand in _objectList, and deleted ones wait
 * in _deleteObjectList or in the game manager's lists, which reach across scenes. removeObject
 * files the record, the reappear methods use it up, and updateObjectDispPriority turns priorities
 * and connections into child order.
 */
#include "scene/SceneLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <numeric>
#include <utility>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "collision/CollisionComponent.h"
#include "data/AnimationData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/OthersLoopData.h"
#include "data/OthersSlopeData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/PlayerCharacterData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "data/ScenePartOthersData.h"
#include "data/TransitionPortalData.h"
#include "engine/base/Log.h"
#include "object/ConnectObject.h"
#include "object/ObjectAction.h"
#include "object/ObjectAfterImage.h"
#include "object/ObjectPhysicsAnchors.h"
#include "presentation/ParticleManager.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

namespace {

using data::EnumObjectSystemSwitch;
using data::EnumObjectSystemVariable;
using data::EnumProjectSystemVariable;

// Object and project variables by their system ids.
constexpr int variableId(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}
constexpr int variableId(EnumProjectSystemVariable id) {
    return static_cast<int>(id);
}

// Game types that order the objects; any other keeps the children as they
// are.
constexpr int GAME_TYPE_SIDE_VIEW = 0;
constexpr int GAME_TYPE_TOP_VIEW = 1;
// An object made at run time (no placed part) draws above placed objects of
// its display priority.
constexpr int64_t UNPLACED_PART_PRIORITY = 999;
// Leaves room for the part priority under each display priority. Base 2 with part 5 sorts as 2005,
// a run-time object of base 2 as 2999, and base 3 starts at 3000, so a part priority has to stay
// within 0 to 999 to keep out of the next base.
constexpr int64_t SIDE_VIEW_PRIORITY_STEP = 1000;
// Players 1 to 4 keep their character in project variables 7 to 10 and the
// instance id of their object in 14 to 17.
constexpr int PLAYER_OBJECT_VARIABLE_BASE = variableId(EnumProjectSystemVariable::_1PObject);
// One less than the first variable because it is added to a player id, which starts at 1: player 1
// gets 13 + 1 = 14. The object base above is added to an index that starts at 0.
constexpr int PLAYER_INSTANCE_VARIABLE_BASE = variableId(EnumProjectSystemVariable::_1PInstance) - 1;
constexpr int ANY_CONDITION_HOLDS = 1;
constexpr int APPEAR_IN_VIEW = 0;
// The collision component (and node kind) of a portal's box.
constexpr int PORTAL_COMPONENT = 4;

// Compared with the definition's reappear condition as a plain int. A value outside this list
// leaves no record in recordReappearance, and checkObjectReappearCondition answers false for it.
enum ReappearCondition : int {
    REAPPEAR_IN_VIEW = 0,
    REAPPEAR_ON_SCENE_CHANGE = 1,
    REAPPEAR_BY_COMMAND = 2,
    NEVER_REAPPEAR = 3,
};

// The result is used unchecked here and in the methods below, so a layer needs the game manager
// from its creation to its end.
GameManager* gameManager() {
    return GameManager::getInstance();
}

data::ProjectData* projectData() {
    return gameManager()->getProjectData();
}

data::PlayData* playData() {
    return gameManager()->getPlayData();
}

data::ObjectData* definitionOf(int objectId) {
    data::ProjectData* project = projectData();
    // A negative id is turned away before the cast, which would make a huge unsigned id of -1.
    // Callers use the null result as their test for an id that names no object.
    if (!project || objectId < 0) return nullptr;
    return project->getObjectData(static_cast<uint32_t>(objectId));
}

// The whole part of a value, or fallback when it is not a number.
int wholeNumberOr(double value, int fallback) {
    // NaN is sorted out first because it has no whole part to convert. collectStartPoints passes
    // -1 as the fallback, which then counts as no character.
    return std::isnan(value) ? fallback : data::saturatedInt(value);
}

// Writes a variable by the ordinary rule: a read-only one is left alone, a
// mirrored one records the value as pending.
void writeVariable(data::PlayVariableData* variable, double value) {
    if (variable) variable->setValue(value);
}

template <class List, class Entry>
void appendOnce(List& list, Entry* entry) {
    // Duplicates are told by pointer, not by content: the same record is filed once however often
    // it is offered, while two separate records for one part would both stay.
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.emplace_back(entry);
}

template <class List, class Entry>
void eraseEntry(List& list, const Entry* entry) {
    // Removes the first match by pointer, and an absent entry is no error. The list may hold the
    // last reference, so a caller that goes on using the entry has to hold one of its own.
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found != list.end()) list.erase(found);
}

// A tile margin of n tiles: n tile widths across, n tile heights down.
engine::Vec2 tileMargin(int tiles) {
    const data::ProjectData* project = projectData();
    if (!project) return engine::Vec2::ZERO;
    return engine::Vec2(static_cast<float>(tiles) * project->getTileWidth(),
                        static_cast<float>(tiles) * project->getTileHeight());
}

// Cells of a grid over length pixels; 0 (logged) for a tile side that
// cannot divide.
int cellCount(float length, int tileSide) {
    if (tileSide <= 0) return 0;
    // Rounds up so that a strip narrower than a tile still gets its cell: 100 pixels with a tile
    // side of 32 are 3.125 tiles and give 4 cells.
    return static_cast<int>(std::ceil(length / static_cast<float>(tileSide)));
}

// The columns (tile widths across) and rows (tile heights down) of a
// layer's tile grids over size; none without a whole tile size.
std::pair<int, int> gridSize(const engine::Size& size) {
    const data::ProjectData* project = projectData();
    const int tileWidth = project ? project->getTileWidth() : 0;
    const int tileHeight = project ? project->getTileHeight() : 0;
    // One unusable side empties both counts, so callers get a grid without cells instead of a
    // division by zero.
    if (tileWidth <= 0 || tileHeight <= 0) return {0, 0};
    return {cellCount(size.width, tileWidth), cellCount(size.height, tileHeight)};
}

}  // namespace

// --- creation ------------------------------------------------------------------------------------

SceneBudget::LayerCost SceneLayer::constructionCost(const data::SceneData& sceneData, const engine::Size& size,
                                                    bool isMenu) {
    // Reckons the bytes before the layer exists, so it has to follow what init builds. Each tile
    // map costs two pointers a cell: with 8-byte pointers, a scene looping both ways over 20 x 10
    // cells counts 9 maps x 200 cells x 16 bytes = 28800 bytes.
    const auto [columns, rows] = gridSize(size);
    constexpr auto CELL_BYTES = static_cast<int64_t>(2 * sizeof(Tile*));  // a wall grid's and a tile grid's
    const int64_t gridBytes = int64_t{tileMapCountOf(sceneData, isMenu)} * CELL_BYTES *
                              std::max<int64_t>(columns, 0) * std::max<int64_t>(rows, 0);
    const data::ProjectData* project = projectData();
    const int64_t groups = project ? static_cast<int64_t>(project->getObjectGroup().size()) : 0;
    // One common detection plus three for each object group, in step with the three create calls
    // in initObject: a project with 4 groups counts 13.
    const int64_t detectionBytes = (1 + 3 * groups) * CollisionDetaction::bytesOfLevel(DETECTION_LEVEL);
    return {gridBytes + detectionBytes + NODE_BYTES};
}

int SceneLayer::tileMapCountOf(const data::SceneData& sceneData, bool isMenu) {
    if (isMenu) return 1;
    const bool vertical = sceneData.getVerticalLoop();
    const bool horizontal = sceneData.getHorizontalLoop();
    // Has to agree with the maps that initTileMapList adds: 1 without looping, 3 when the scene
    // loops one way, and 1 + 2 + 2 + 4 = 9 when it loops both ways, the last 4 being the corners.
    return 1 + (vertical ? 2 : 0) + (horizontal ? 2 : 0) + (vertical && horizontal ? 4 : 0);
}

engine::RefPtr<SceneLayer::changeRunningNode> SceneLayer::changeRunningNode::create() {
    engine::RefPtr<changeRunningNode> node(new changeRunningNode());
    return node->init() ? node : nullptr;
}

engine::RefPtr<SceneLayer> SceneLayer::create(Scene* scene, data::SceneData* sceneData, int layerId,
                                              bool portalMove, bool blendAdditive, int startPointGroupIndex) {
    engine::RefPtr<SceneLayer> layer(new SceneLayer());
    return layer->init(scene, sceneData, layerId, portalMove, blendAdditive, startPointGroupIndex) ? layer
                                                                                                   : nullptr;
}

engine::RefPtr<SceneLayer> SceneLayer::createMenu(Scene* scene, data::SceneData* sceneData, int layerId,
                                                  const engine::Size& size, bool blendAdditive) {
    engine::RefPtr<SceneLayer> layer(new SceneLayer());
    return layer->initMenu(scene, sceneData, layerId, size, blendAdditive) ? layer : nullptr;
}

SceneLayer::~SceneLayer() {
    // The parts are reference counted, so dropping the list need not end them. They are cleared
    // here, while the list still keeps each of them alive.
    for (const engine::RefPtr<PhysicsBase>& part : _physicsObjectList) {
        if (part) part->clear();
    }
}

bool SceneLayer::init(Scene* scene, data::SceneData* sceneData, int layerId, bool portalMove,
                      bool blendAdditive, int startPointGroupIndex) {
    if (!scene) return false;
    _type = EnumType::Scene;
    const engine::Size size(scene->getSceneSize().x, scene->getSceneSize().y);
    // Comes before the tile maps and objects because it sets _layerId and _layerData and makes the
    // nodes that both are hung under.
    if (!initCommon(scene, sceneData, layerId, size, blendAdditive)) return false;
    initTileMapList(sceneData, _layerData.get(), false, size);
    initObject(sceneData, layerId, false, portalMove, startPointGroupIndex);

    // Layers with lower ids are drawn in front; the HUD layer takes the
    // layer count.
    const int layerCount = static_cast<int>(sceneData->getLayerList().size());
    // With 5 layers, layer 1 gets 5 - 1 + 2 = 6 and layer 5 gets 2. The value is only stored here,
    // for the render texture.
    const int zOrder = layerId == data::LayerData::HUD_LAYER_ID ? layerCount : layerCount - layerId + 2;
    // The chain is made when the layer first needs one.
    _renderTextureZOrder = zOrder;
    _blendAdditiveFlag = blendAdditive;
    _firstFrame = true;
    return true;
}

bool SceneLayer::initMenu(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                          bool blendAdditive) {
    if (!scene) return false;
    _type = EnumType::Menu;
    // A menu takes its size from the caller instead of the scene. It passes -1 as start point
    // group because initObjectList places no players on menus: their start point parts are
    // skipped.
    if (!initCommon(scene, sceneData, layerId, size, blendAdditive)) return false;
    initTileMapList(sceneData, _layerData.get(), true, size);
    initObject(sceneData, layerId, true, false, -1);
    return true;
}

bool SceneLayer::initCommon(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                            bool blendAdditive) {
    if (!engine::Node::init()) return false;
    if (!sceneData) {
        // Stops before any member is set, since scene data is read without a check from here on,
        // beginning with the layer lookup.
        engine::Log::warning("SceneLayer %d: no scene data; the layer is not made", layerId);
        return false;
    }
    _scene = scene;
    _sceneData = sceneData;
    setContentSize(size);
    _layerId = layerId;
    // A null layer is tolerated: tilesOnGrid then returns an empty list and the layer is built
    // without tiles.
    _layerData = sceneData->getLayer(layerId);
    _blendAdditive = blendAdditive;
    // Has to follow the assignment of _layerId, because the particle manager is told the
    // visibility by layer id.
    setIsVisible(true);
    _physicsObjectList.clear();
    initChildren();
    _alphaValue = TimerFloat::create(static_cast<float>(INITIAL_ALPHA));
    _positionValue = TimerVec2::create(engine::Vec2::ZERO);
    // Either timer missing fails the whole creation, and the caller of create gets null.
    return _alphaValue && _positionValue;
}

void SceneLayer::initChildren() {
    _tileMapNode = engine::Node::create();
    addChild(_tileMapNode.get());
    _objectSetNode = changeRunningNode::create();
    addChild(_objectSetNode.get(), 1);
    _objectFrontNode = engine::Node::create();
    addChild(_objectFrontNode.get(), 1);
    _additiveParticleNode = engine::Node::create();
    addChild(_additiveParticleNode.get(), 1);
    // Counts the layer's own nodes while they are still empty. initTileMapList adds the first map
    // and its tiles to this number, but not the hidden copies.
    _initChildrenCount = getCountChildrenRecursively(this);
}

TileMap::TileList SceneLayer::tilesOnGrid(const data::LayerData* layerData, const engine::Size& size,
                                          int64_t& leftOut) {
    TileMap::TileList kept;
    leftOut = 0;
    if (!layerData) return kept;
    const TileMap::TileList& placed = layerData->getTileList();
    const auto [columns, rows] = gridSize(size);
    // Reserves no more than one tile for each cell. The lower bound of 0 keeps a negative count
    // from turning into a huge size_t.
    kept.reserve(std::min<size_t>(placed.size(), size_t(std::max(columns, 0)) * size_t(std::max(rows, 0))));
    // The list is in (column, row) order: tiles of one cell follow each
    // other, and the first of them is kept.
    const data::Tile* last = nullptr;
    for (const engine::RefPtr<data::Tile>& tile : placed) {
        const engine::Vec2& at = tile ? tile->getPosition() : engine::Vec2::ZERO;
        // Positions are in cells, not pixels, and the upper bound is exclusive: on a grid of 20
        // columns a tile at column 19 is kept and one at column 20 is left out. A null entry fails
        // the first test and is counted as left out too.
        const bool onGrid = tile && at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(columns) &&
                            at.y < static_cast<float>(rows);
        // Comparing with the last kept tile is enough only while the list stays sorted by cell; in
        // an unsorted list two tiles of one cell could both get through.
        if (!onGrid || (last && last->getPosition() == at)) {
            ++leftOut;
            continue;
        }
        last = tile.get();
        kept.push_back(tile);
    }
    return kept;
}

void SceneLayer::initTileMapList(data::SceneData* sceneData, data::LayerData* layerData, bool isMenu,
                                 const engine::Size& size) {
    // A layer holds the tiles of its grid, one a cell: a tile placed
    // outside it lies beyond the scene's edges and is never seen.
    int64_t leftOut = 0;
    // The tiles are filtered once, and the same list then feeds the visible map and its copies, so
    // they show the same picture.
    TileMap::TileList tiles = tilesOnGrid(layerData, size, leftOut);
    const auto [gridColumns, gridRows] = gridSize(size);
    if (leftOut > 0) {
        engine::Log::warning(
            "SceneLayer %d: %lld placed tiles lie outside its %d x %d tile grid or on a cell "
            "another tile takes; they are left out",
            _layerId, static_cast<long long>(leftOut), gridColumns, gridRows);
    }
    // Past the scene's budget a layer makes its first tiles only, and the
    // hidden copies none.
    const SceneBudget* budget = isMenu || !_scene ? nullptr : _scene->getBudget();
    // Menus, and layers without a budget, have no limit. Otherwise the list is cut at its end, and
    // as it runs column by column the tiles furthest to the right go first: with 800 tiles and a
    // limit of 500, the first 500 stay.
    const int64_t limit = budget ? budget->getTileLimit(_layerId) : std::numeric_limits<int64_t>::max();
    if (static_cast<int64_t>(tiles.size()) > limit) tiles.resize(static_cast<size_t>(limit));
    const TileMap::TileList noTiles;
    const bool copiesHaveTiles = !budget || budget->getCopiesHaveTiles();
    TileMapList maps;
    // The first map made is the real one and later ones count as copies, which is read from maps
    // being non-empty. A map that cannot be made is logged and left out, so the list may end up
    // shorter than tileMapCountOf says.
    const auto addMap = [&](const engine::Vec2& position, bool visible) -> TileMap* {
        const bool copy = !maps.empty();
        engine::RefPtr<TileMap> map = TileMap::create(copy && !copiesHaveTiles ? noTiles : tiles, this);
        if (!map) {
            engine::Log::warning("SceneLayer %d: a tile map cannot be made; the layer has no tiles there",
                                 _layerId);
            return nullptr;
        }
        map->setPosition(position);
        map->setVisible(visible);
        _tileMapNode->addChild(map.get());
        maps.push_back(map);
        return map.get();
    };

    // Adds the tiles and the map node itself to the base count: a map of 200 tiles adds 201.
    if (const TileMap* map = addMap(engine::Vec2::ZERO, true))
        _initChildrenCount += static_cast<int>(map->getChildrenList().size()) + 1;
    if (!isMenu) {
        // Hidden copies around the scene show the tiles across the edges of
        // a looping scene.
        const float width = size.width;
        const float height = size.height;
        const bool vertical = sceneData->getVerticalLoop();
        const bool horizontal = sceneData->getHorizontalLoop();
        if (vertical) {
            addMap(engine::Vec2(0.0f, height), false);
            addMap(engine::Vec2(0.0f, -height), false);
        }
        if (horizontal) {
            addMap(engine::Vec2(width, 0.0f), false);
            addMap(engine::Vec2(-width, 0.0f), false);
        }
        // A view over a corner of the scene crosses two edges at once, and the copies above leave
        // that spot bare. For a scene of 640 x 480 the corner copies sit at (-640, 480), (-640,
        // -480), (640, 480) and (640, -480).
        if (vertical && horizontal) {
            addMap(engine::Vec2(-width, height), false);
            addMap(engine::Vec2(-width, -height), false);
            addMap(engine::Vec2(width, height), false);
            addMap(engine::Vec2(width, -height), false);
        }
    }
    _tileMapList = std::move(maps);

    // Columns are tile widths across, rows tile heights down, as the tiles
    // are placed.
    const data::ProjectData* project = projectData();
    const int tileWidth = project ? project->getTileWidth() : 0;
    const int tileHeight = project ? project->getTileHeight() : 0;
    if (tileWidth <= 0 || tileHeight <= 0)
        engine::Log::warning("SceneLayer %d: the project's tile size is %d x %d; the tile grid is empty",
                             _layerId, tileWidth, tileHeight);
    // Worked out from the same size as the tile filter above, so the tiles kept there fit the
    // grids made here. With an unusable tile size the maps still get their call, with 0 x 0 cells.
    const auto [columns, rows] = gridSize(size);
    for (const engine::RefPtr<TileMap>& map : _tileMapList) map->initTileMap(columns, rows);
}

void SceneLayer::initObject(data::SceneData* sceneData, int layerId, bool isMenu, bool portalMove,
                            int startPointGroupIndex) {
    // Portals, slopes and loops are made after the objects but before the detections. Menus get
    // slopes and loops but no portals.
    initObjectList(sceneData, layerId, sceneData->getId(), isMenu, portalMove, startPointGroupIndex);
    if (!isMenu) initPortals(sceneData, layerId);
    initOthers(sceneData, layerId, isMenu);

    // The detections have to exist first: the loop below registers each object in them, and the
    // portal components are given the common one.
    createGroupCollisionDetections(true);
    createGroupRoughWallCollisionDetections();
    createGroupWallCollisionDetections();
    // Goes through a copy, so that a change to _objectList while an object is being registered
    // cannot upset the loop.
    for (const engine::RefPtr<Object>& object : ObjectList(_objectList)) {
        addCollisionDetaction(object.get());
        createPhysicsObjectWithObject(object.get());
    }
    // Portals wait in the common detection for the objects that touch them,
    // and are driven by the layer's update, not the engine's.
    for (const engine::RefPtr<Portal>& portal : _portalObjectList) {
        if (engine::RefPtr<CollisionComponent> component =
                CollisionComponent::create(_commonCollisionDetection.get(), PORTAL_COMPONENT))
            portal->addComponent(component.get());
        portal->unscheduleUpdate();
    }
    createPhysicsObject(sceneData);
}

void SceneLayer::initPortals(data::SceneData* sceneData, int layerId) {
    PortalList portals;
    const data::ProjectData* project = projectData();
    if (project) {
        const int id = sceneData->getId();
        std::vector<engine::RefPtr<data::TransitionPortalData>> touching;
        data::ProjectData::getPortalDataList(project->getTransitionPortalList(), id, layerId, touching);
        int made = 0;
        for (const engine::RefPtr<data::TransitionPortalData>& portalData : touching) {
            const auto& areas = portalData->getAreaSettingList();
            const auto& moveSettings = portalData->getMoveSettingList();
            // A portal record has up to two ends, and each end on this scene and layer gets a node
            // of its own. A portal that links two spots of one layer therefore makes two.
            for (int end = 0; end < 2 && end < static_cast<int>(areas.size()); ++end) {
                const data::AreaSettingData* area = areas[end].get();
                // Area settings count layers from 0 and layer ids start at 1, so index 2 means
                // layer 3. A missing area skips that end only.
                if (!area || area->getSceneId() != id || area->getLayerIndex() + 1 != layerId) continue;
                data::MoveSettingData* moveSetting =
                    end < static_cast<int>(moveSettings.size()) ? moveSettings[end].get() : nullptr;
                // The running number goes up with each attempt, also when create fails, so the
                // numbers stay distinct but may have gaps.
                engine::RefPtr<Portal> portal =
                    Portal::create(portalData->getId(), made++, end, areas, portalData->getMovableList(),
                                   moveSetting, sceneData);
                if (!portal) continue;
                portals.push_back(portal);
                addChild(portal.get());
            }
        }
    }
    _portalObjectList = std::move(portals);
}

void SceneLayer::initOthers(data::SceneData* sceneData, int layerId, bool isMenu) {
    using Type = data::ScenePartOthersData::OthersType;
    SlopeList slopes;
    LoopCourseList loops;
    // The scene data is asked by layer index, which is one less than the layer id.
    for (const engine::RefPtr<data::ScenePartOthersData>& part :
         sceneData->getScenePartOthersList(layerId - 1)) {
        if (part->getOthersType() == Type::Slope) {
            if (auto slope = Slope::create(part->getPartAs<data::OthersSlopeData>(), layerId, sceneData)) {
                slopes.push_back(slope);
                addChild(slope.get());
            }
        } else if (part->getOthersType() == Type::Loop) {
            if (auto loop = OthersLoopCourse::create(static_cast<int>(part->getId()),
                                                     part->getPartAs<data::OthersLoopData>(), sceneData)) {
                loops.push_back(loop);
                addChild(loop.get());
            }
        }
    }
    _slopeList = std::move(slopes);
    _loopCourseList = std::move(loops);
    if (!isMenu && _slopeList.size() > 1) {
        // Waits until the list is complete, since each slope is checked against the whole list. A
        // single slope has no neighbour to connect to, and menus leave this step out.
        for (const engine::RefPtr<Slope>& slope : _slopeList) slope->checkConnect(_slopeList);
    }
}

// --- the placed objects of the layer -----------------------------------------------------------------

void SceneLayer::initObjectList(data::SceneData* sceneData, int layerId, int sceneId, bool isMenu,
                                bool portalMove, int startPointGroupIndex) {
    // Settles each placed part by the first case that fits: carried through a portal, chosen start
    // point, other start point or barred from returning, unknown object, due back after a scene
    // change, not yet due to appear, test play only, saved state, plain. Moving a case changes
    // what becomes of a part that fits two of them.
    _objectId = 0;
    ObjectList created;
    ScenePartObjectList uncreated;
    const ScenePartObjectList parts = sceneData->getScenePartObjectList(layerId - 1);

    std::vector<StartPointObjectData> chosen;
    // The choice is made for the whole layer before the loop, because whether a start point is
    // free depends on what the other players took.
    if (!isMenu) chosen = chooseStartPoints(collectStartPoints(parts, portalMove, startPointGroupIndex));

    const GameManager::PortalTouchedDataList& carried = gameManager()->getPortalTouchedPlayerList();
    // The part of an object now passing through a portal is left out; otherwise the traveller
    // would meet a fresh copy of itself.
    const auto arrivesThroughPortal = [&](const data::ScenePartObjectData* part) {
        return std::any_of(carried.begin(), carried.end(),
                           [&](const engine::RefPtr<PortalTouchedData>& touched) {
                               const Object* object = touched ? touched->getObject() : nullptr;
                               return object && object->getScenePartObjectData() == part;
                           });
    };
    const auto place = [&](const engine::RefPtr<Object>& object) {
        created.push_back(object);
        _objectSetNode->addChild(object.get());
    };

    for (int index = 0; index < static_cast<int>(parts.size()); ++index) {
        data::ScenePartObjectData* part = parts[index].get();
        if (!isMenu && arrivesThroughPortal(part)) continue;

        const auto start = std::find_if(chosen.begin(), chosen.end(), [&](const StartPointObjectData& entry) {
            return entry.partIndex == index;
        });
        if (start != chosen.end()) {
            if (engine::RefPtr<Object> object = createStartPointObject(*start)) place(object);
            continue;
        }
        // A start point that no player chose ends here and makes nothing. The two record lists
        // hold back parts whose objects were deleted for good or until a command calls them.
        if (part->isStartPointObject() || checkNotReappearObject(part) || checkCommandReappearObject(part))
            continue;

        const data::ObjectData* definition = definitionOf(part->getObjectId());
        if (!definition) {
            engine::Log::warning(
                "SceneLayer %d: placed part %u names object %d, which the project lacks; skipped", layerId,
                part->getId(), part->getObjectId());
            continue;
        }
        if (checkSceneChangeReappearObject(part)) {
            // It comes back through the reappear entry, or, when it appears
            // only in view, waits like a part not made yet.
            if (static_cast<int>(definition->getAppearCondition()) == APPEAR_IN_VIEW) {
                uncreated.emplace_back(part);
                // The part now waits in uncreated. Were its record left in the manager's list, the
                // pass after this loop would pick it up as well and the object could come twice.
                removeSceneChangeReappearObject(part);
            }
            continue;
        }
        if (!checkObjectAppearCondition(part)) {
            uncreated.emplace_back(part);
            continue;
        }
        // Parts sent to wait above have not been through this test; appearObject makes it when
        // their turn comes.
        if (definition->getTestplayOnly()) continue;
        if (ObjectTakeoverStatesData* state = getObjectTakeoverStatesAsScene(part)) {
            // Holds the state while the object is made from it and while it leaves the manager's
            // list, which may own the only other reference.
            const engine::RefPtr<ObjectTakeoverStatesData> keep(state);
            if (engine::RefPtr<Object> object = createTakeoverStatesObject(state, part)) place(object);
            if (isMenu) eraseEntry(gameManager()->getSceneEndTakeoverStatesObjectList(), state);
        } else if (engine::RefPtr<Object> object = createPlacedObject(part)) {
            place(object);
        }
    }
    gameManager()->removeTakeoverStatesObject(sceneId, layerId);

    // Objects deleted for the next build of the scene come back through the
    // reappear pass; their entries stay listed until they do.
    ReappearDataList reappearing;
    for (const engine::RefPtr<data::ObjectReappearData>& entry :
         gameManager()->getSceneChangeReappearObjectList()) {
        if (!entry || entry->getSceneId() != sceneId || entry->getSceneLayerId() != layerId) continue;
        // Compared by part id. A record whose part has already given an object in the loop above
        // is passed over, so that the object does not stand there twice.
        const bool madeAlready =
            std::any_of(created.begin(), created.end(), [&](const engine::RefPtr<Object>& object) {
                const data::ScenePartObjectData* placement = object->getScenePartObjectData();
                return placement && placement->getId() == entry->getScenePartsId();
            });
        if (!madeAlready) reappearing.push_back(entry);
    }

    // The copy has to come before the move, which empties created. Both lists begin equal: each
    // object of the first build also counts as newly created.
    _createObjectList = created;
    _objectList = std::move(created);
    _uncreateObjectList = std::move(uncreated);
    _deleteObjectList = std::move(reappearing);
}

SceneLayer::StartPointCandidates SceneLayer::collectStartPoints(const ScenePartObjectList& parts,
                                                                bool portalMove,
                                                                int startPointGroupIndex) const {
    const data::ProjectData* project = projectData();
    data::PlayData* play = playData();
    // An empty result means that no player is placed; chooseStartPoints then has nothing to draw
    // from.
    if (!project || !play) return {};
    // Only four players have character and instance variables.
    const int players = std::clamp(project->getPlayerCount(), 0, data::PlayerCharacterData::PLAYER_COUNT);
    if (project->getPlayerCount() > players)
        engine::Log::warning("SceneLayer %d: the project has %d players; only players 1 to %d are placed",
                             _layerId, project->getPlayerCount(), players);
    const data::PlayerCharacterData* characters = project->getPlayerCharacterData();
    const auto defaultCharacters =
        characters ? characters->getPlayerCharacterLine(0)
                   : std::array<int, data::PlayerCharacterData::PLAYER_COUNT>{-1, -1, -1, -1};
    const GameManager::IgnoreCreateObjectDataList& ignored = gameManager()->getIgnoreCreatePlayerList();

    // One list for each player, indexed from 0, while the entries carry the player id counted from
    // 1.
    StartPointCandidates candidates(static_cast<size_t>(players));
    for (int index = 0; index < static_cast<int>(parts.size()); ++index) {
        const engine::RefPtr<data::ScenePartObjectData>& part = parts[index];
        if (!part->isStartPointObject() || part->getStartPointGroupIndex() != startPointGroupIndex) continue;
        for (int player = 0; player < players; ++player) {
            // Each bit stands for a player, so one start point can be offered to several: the
            // value 5 (binary 101) offers it to players 1 and 3.
            if (!(part->getStartPointPlayerBit() & (1 << player))) continue;
            data::PlayVariableData* character =
                play->getCommonVariableData(PLAYER_OBJECT_VARIABLE_BASE + player);
            // The character variable decides first. If it names no object of the project, the
            // first character line does, and a -1 there leaves the player out without a warning.
            int objectId = character ? wholeNumberOr(character->getValue(), -1) : -1;
            if (!definitionOf(objectId)) objectId = defaultCharacters[static_cast<size_t>(player)];
            if (objectId == -1) continue;
            if (!definitionOf(objectId)) {
                engine::Log::warning(
                    "SceneLayer %d: player %d's character %d is not in the project; not placed", _layerId,
                    player + 1, objectId);
                continue;
            }
            const bool alreadyCarried =
                portalMove && std::any_of(ignored.begin(), ignored.end(), [&](const auto& entry) {
                    return entry && entry->getPlayerId() == player + 1 && entry->getObjectId() == objectId;
                });
            if (alreadyCarried) break;
            candidates[static_cast<size_t>(player)].push_back({part, objectId, player + 1, index});
            // Afterwards the variable names the character in use, also when the default line
            // supplied it.
            writeVariable(character, objectId);
        }
    }
    return candidates;
}

// Players choose in random order, each a random start point among those
// left; the generator is the C library's, seeded at start-up.
std::vector<SceneLayer::StartPointObjectData> SceneLayer::chooseStartPoints(
    const StartPointCandidates& candidates) const {
    std::vector<size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // A Fisher-Yates shuffle: from the back, each place is swapped with a random one at or before
    // it. With 4 players the first step draws j from 0 to 3, the next from 0 to 2, and so on.
    for (size_t i = order.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(std::rand()) % i;
        std::swap(order[i - 1], order[j]);
    }
    std::vector<StartPointObjectData> chosen;
    for (const size_t player : order) {
        // Candidates are matched by part, since the same start point may be listed for several
        // players. If two players share their only start point, the one drawn first gets it and
        // the other finds nothing free and is not placed.
        std::vector<const StartPointObjectData*> free;
        for (const StartPointObjectData& candidate : candidates[player]) {
            const bool taken =
                std::any_of(chosen.begin(), chosen.end(),
                            [&](const StartPointObjectData& entry) { return entry.part == candidate.part; });
            if (!taken) free.push_back(&candidate);
        }
        if (!free.empty()) chosen.push_back(*free[static_cast<size_t>(std::rand()) % free.size()]);
    }
    return chosen;
}

engine::RefPtr<Object> SceneLayer::createStartPointObject(const StartPointObjectData& chosen) {
    const data::ObjectData* definition = definitionOf(chosen.objectId);
    // A test play character gives null without a warning, and initObjectList then places nothing
    // at this start point.
    if (!definition || definition->getTestplayOnly()) return nullptr;
    engine::RefPtr<Object> object =
        Object::createWithSceneDataAndScenePartObjectData(this, chosen.part.get(), chosen.objectId);
    if (!object) {
        engine::Log::warning("SceneLayer %d: player %d (object %d) cannot be made at start point %u; skipped",
                             _layerId, chosen.playerId, chosen.objectId, chosen.part->getId());
        return nullptr;
    }
    object->setId(publishObjectId());
    object->setLayerId(_layerId);
    object->setScenePartsId(chosen.part->getId());
    object->setPhysicsBitMask(_layerId, sceneId());
    data::PlayObjectData* play = object->getPlayObjectData();
    // The player id is stored with the object as well, and addOtherSceneObject reads it there to
    // write the instance variable again after a change of scene.
    if (play) play->setPlayerId(chosen.playerId);
    if (_type == EnumType::Scene && playData()) {
        // For player 2 this writes variable 13 + 2 = 15. The object's instance id has to be
        // settled by now, as its value is copied.
        writeVariable(playData()->getCommonVariableData(PLAYER_INSTANCE_VARIABLE_BASE + chosen.playerId),
                      object->getInstanceId());
    }
    return object;
}

engine::RefPtr<Object> SceneLayer::createPlacedObject(data::ScenePartObjectData* part) {
    // Passes -1 where createStartPointObject passes a character, because here the part itself
    // names the object. The result is in no list and under no node yet: place does that during the
    // first build and addObject later.
    engine::RefPtr<Object> object = Object::createWithSceneDataAndScenePartObjectData(this, part, -1);
    if (!object) {
        engine::Log::warning("SceneLayer %d: object %d of placed part %u cannot be made; skipped", _layerId,
                             part->getObjectId(), part->getId());
        return nullptr;
    }
    object->setId(publishObjectId());
    object->setLayerId(_layerId);
    object->setScenePartsId(part->getId());
    object->setPhysicsBitMask(_layerId, sceneId());
    return object;
}

// --- nodes ---------------------------------------------------------------------------------------

void SceneLayer::addChild(engine::Node* child, int localZOrder, int tag) {
    // The mask is set before the child joins the layer. Both overloads have to do it, or a child
    // added by name would miss the menu camera.
    if (child && _type == EnumType::Menu) child->setCameraMask(MENU_CAMERA_MASK, true);
    engine::Node::addChild(child, localZOrder, tag);
}

void SceneLayer::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    if (child && _type == EnumType::Menu) child->setCameraMask(MENU_CAMERA_MASK, true);
    engine::Node::addChild(child, localZOrder, name);
}

void SceneLayer::setPosition(const engine::Vec2& target, float seconds) {
    // The node does not move here: the target goes to the position timer.
    if (_positionValue) _positionValue->setValue(target, seconds);
}

void SceneLayer::setIsVisible(bool visible) {
    _isVisible = visible;
    ParticleManager::getInstance()->setVisible(_layerId, visible);
}

bool SceneLayer::isExist() const {
    // Hidden copies count like the visible map. Parts still waiting to appear do not, so a layer
    // holding nothing else answers false.
    const bool tiles =
        std::any_of(_tileMapList.begin(), _tileMapList.end(),
                    [](const engine::RefPtr<TileMap>& map) { return map->getChildrenCount() > 0; });
    return tiles || !_objectList.empty();
}


int SceneLayer::sceneId() const {
    return _sceneData ? _sceneData->getId() : -1;
}

bool SceneLayer::isMenuScene() const {
    return sceneId() == data::SceneData::MENU_SCENE_ID;
}

// --- frame phases --------------------------------------------------------------------------------

// --- appearance, disappearance and reappearance -----------------------------------------------------

bool SceneLayer::isWithinCurrentCamera(const engine::Rect& rect, int marginTiles) const {
    // Asks the game manager's current scene, which need not be the layer's own. Without a scene or
    // camera the answer is false, so code that acts on something being out of view has to test for
    // a current scene first, as the reappear and disappear checks do.
    const Scene* current = gameManager()->getCurrentScene();
    const Camera* camera = current ? current->getCamera() : nullptr;
    return camera && camera->isPositionScreenWithinCamera(rect, tileMargin(marginTiles));
}

bool SceneLayer::checkObjectAppearCondition(const data::ScenePartObjectData* part) const {
    const data::ObjectData* definition = part ? definitionOf(part->getObjectId()) : nullptr;
    if (!definition) return false;
    switch (static_cast<int>(definition->getAppearCondition())) {
        case ANY_CONDITION_HOLDS:
            return true;
        case APPEAR_IN_VIEW: {
            // Tests the part's position as a point, so the object's size plays no role. With a
            // tile count of 2 and tiles of 32 x 32 the margin is (64, 64) pixels.
            const engine::Rect at(static_cast<float>(part->getX()), static_cast<float>(part->getY()), 0.0f,
                                  0.0f);
            return isWithinCurrentCamera(at, definition->getAppearConditionTileCount());
        }
        default:
            // An unlisted condition is never met here, and callers then leave the part in the
            // waiting list.
            return false;
    }
}

bool SceneLayer::checkObjectReappearCondition(data::ObjectReappearData* reappearData) {
    const data::ObjectData* definition = reappearData ? definitionOf(reappearData->getObjectId()) : nullptr;
    if (!definition) return false;
    switch (static_cast<int>(definition->getReappearCondition())) {
        case REAPPEAR_IN_VIEW: {
            // Without a current scene the position would look out of view and set the flag too
            // early.
            if (!gameManager()->getCurrentScene()) return false;
            const engine::Vec2& position = reappearData->getInitialPosition();
            const engine::Rect at(position.x, position.y, 0.0f, 0.0f);
            // Only a position that has left the view since the deletion
            // lets the object come back.
            if (!isWithinCurrentCamera(at, definition->getReappearConditionTileCount())) {
                reappearData->setReappearFlag(true);
                return false;
            }
            // recordReappearance cleared the flag at the deletion. An object deleted in view thus
            // gets false while its position stays in view, has the flag set once the position is
            // outside, and gets true when the camera returns.
            return reappearData->getReappearFlag();
        }
        case REAPPEAR_ON_SCENE_CHANGE:
            // This question has a side effect: the record leaves the manager's list. Ask it only
            // when a true answer is acted on at once, as createReappearObject does, and while
            // another list still holds the record.
            eraseEntry(gameManager()->getSceneChangeReappearObjectList(), reappearData);
            return true;
        default:
            return false;
    }
}

bool SceneLayer::checkObjectDisappearCondition(Object* object) const {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    if (!definition) return false;
    // The test for a current scene keeps objects from vanishing when there is no scene whose
    // camera could show them.
    if (definition->getDisappearWhenOutOfCamera() && gameManager()->getCurrentScene()) {
        const engine::Vec2 corner = object->getLeftDownPosition();
        const engine::Size size = object->getContentSize();
        const engine::Rect bounds(corner.x, corner.y, size.width, size.height);
        // Uses the object's rectangle from its lower left corner, where the appear and reappear
        // checks use a bare point.
        if (!isWithinCurrentCamera(bounds, definition->getDisappearCameraMarginTileCount())) return true;
    }
    if (definition->getDisappearWhenHp0()) {
        const data::PlayObjectData* play = object->getPlayObjectData();
        // Exactly 0 counts as used up. An object without play data does not vanish by this rule.
        if (play && play->getHp() <= 0.0) return true;
    }
    return false;
}

void SceneLayer::appearObject(data::ScenePartObjectData* part) {
    const data::ObjectData* definition = part ? definitionOf(part->getObjectId()) : nullptr;
    if (!definition || definition->getTestplayOnly()) return;
    // The object arrives after the pass in initObject that registers the first ones, so physics,
    // collision and lights are set up for it alone. addObject comes last, so it joins the lists
    // and the node tree fully prepared.
    const engine::RefPtr<Object> object = createPlacedObject(part);
    if (!object) return;
    createPhysicsObjectWithObject(object.get());
    addCollisionDetaction(object.get());
    addViewportLightObject(object.get());
    addObject(object.get());
}

void SceneLayer::reappearObject(data::ObjectReappearData* reappearData) {
    if (!reappearData) return;
    const int objectId = reappearData->getObjectId();
    const data::ObjectData* definition = definitionOf(objectId);
    if (!definition || definition->getTestplayOnly()) return;
    const engine::RefPtr<Object> object = Object::createReappearData(this, reappearData);
    if (!object) {
        engine::Log::warning("SceneLayer %d: deleted object %d of part %u cannot be made again; skipped",
                             _layerId, objectId, reappearData->getScenePartsId());
        return;
    }
    object->setId(publishObjectId());
    object->setLayerId(_layerId);
    object->setPhysicsBitMask(_layerId, sceneId());
    object->setScenePartsId(reappearData->getScenePartsId());
    // A placed object takes its part's id as instance id, the same on each return. One made at run
    // time has no part and asks the scene for a number.
    if (data::PlayObjectData* play = object->getPlayObjectData()) {
        if (const data::ScenePartObjectData* placement = object->getScenePartObjectData())
            play->setInstanceId(static_cast<int>(placement->getId()));
        else if (_scene)
            play->setInstanceId(_scene->getObjectInstanceId(objectId, isMenuScene()));
    }
    takeInstanceCount(object.get(), objectId);
    createPhysicsObjectWithObject(object.get());
    // The new object has a reappear record of its own. With the part id copied into it, the next
    // deletion and return can find the part again.
    if (data::ObjectReappearData* own = object->getObjectReappearData())
        own->setScenePartsId(reappearData->getScenePartsId());
    addCollisionDetaction(object.get());
    addViewportLightObject(object.get());
    addObject(object.get());
}

void SceneLayer::takeInstanceCount(Object* object, int objectId) {
    data::PlayData* play = playData();
    if (!_scene || !play) return;
    const data::PlayVariableData* count =
        play->getVariableData(objectId, variableId(EnumObjectSystemVariable::InstanceCount));
    // Starts from the count held in the variable: 3 becomes 4. At the largest int the count stays
    // where it is instead of overflowing.
    const int before = count ? data::saturatedInt(count->getValue()) : 0;
    _scene->setObjectInstanceCount(objectId, before < std::numeric_limits<int>::max() ? before + 1 : before);
    // The object receives the figure the scene now holds, not the local sum, so the two cannot
    // differ. The scene's update follows once its own count is set.
    if (data::PlayObjectData* own = object->getPlayObjectData())
        own->setInstanceCount(_scene->getObjectInstanceCount(objectId));
    _scene->updateObjectInstanceCount(objectId);
}

void SceneLayer::addViewportLightObject(Object* object) {
    ViewportLight* light = _scene ? _scene->getViewportLight() : nullptr;
    ViewportLightSceneLayer* holder = light ? light->getViewportLightSceneLayer(_layerId) : nullptr;
    const data::ObjectData* definition = object->getObjectData();
    // Lights need the scene's viewport light, its entry for this layer, and a definition with the
    // flag on and at least one setting; if any is absent, the object simply goes without.
    if (!holder || !definition || !definition->getViewportLightSettingFlag() ||
        definition->getViewportLightSettingList().empty())
        return;
    if (engine::RefPtr<ViewportLightObject> lights = ViewportLightObject::create(object, light, this))
        holder->getViewportLightObjectList().push_back(lights);
}

engine::RefPtr<Object> SceneLayer::createTakeoverStatesObject(ObjectTakeoverStatesData* state,
                                                              data::ScenePartObjectData* part) {
    if (!state) return nullptr;
    // Parts give their scale in percent, so 150 becomes 1.5. Position, direction and action come
    // from the saved state, so the object stands where it was left and not where the part was
    // placed.
    const engine::Vec2 scale = part ? engine::Vec2(static_cast<float>(part->getScalingX() * 0.01),
                                                   static_cast<float>(part->getScalingY() * 0.01))
                                    : engine::Vec2(1.0f, 1.0f);
    const float rotation = part ? static_cast<float>(part->getRotation()) : 0.0f;
    engine::RefPtr<Object> object =
        Object::create(this, state->getObjectId(), state->getActionNo(), state->getPosition(), scale,
                       rotation, state->getDispDirection(), -1, -1, state->getTakeOverAnimMotionId());
    if (!object) {
        engine::Log::warning(
            "SceneLayer %d: object %d of part %u cannot be made from its take-over state; skipped", _layerId,
            state->getObjectId(), state->getScenePartsId());
        return nullptr;
    }
    object->setId(publishObjectId());
    object->setLayerId(_layerId);
    object->setPhysicsBitMask(_layerId, sceneId());
    object->setScenePartsId(state->getScenePartsId());
    // Takes the place of the play data that create made, so the object goes on with its saved
    // variables and switches. The part is set by hand as well, since this form of create is not
    // given one.
    object->setPlayObjectData(state->getPlayObjectData());
    object->setScenePartObjectData(part);
    object->setTakeOverAnimMotionId(state->getTakeOverAnimMotionId());
    return object;
}

void SceneLayer::addObject(Object* object) {
    if (!object) return;
    // Puts the object in the three places that removeObject clears again. Nothing checks for
    // duplicates, so call it once for each object.
    if (_objectSetNode) _objectSetNode->addChild(object);
    _objectList.emplace_back(object);
    _createObjectList.emplace_back(object);
}

void SceneLayer::removeObject(Object* object, bool noReappear) {
    if (!object) return;
    // The lists below may own the last references. Without this one the object could be freed at
    // eraseEntry while the code after it still uses it.
    const engine::RefPtr<Object> keepAlive(object);
    // Filed before the object is taken apart. Connected objects are left out, because they are
    // made anew from the settings of their base.
    if (!noReappear && !dynamic_cast<ConnectObject*>(object)) recordReappearance(object);

    if (object->getRemoveLayerMoveFlag()) {
        // It moves to another layer with its connections; only the drawing
        // order records go.
        const Object::ObjectList connected = object->getConnectObjectList();
        for (const engine::RefPtr<Object>& other : connected)
            object->removeConnectObjectDispPriority(other.get());
    } else {
        object->unconnectAllConnectObject();
    }
    if (ObjectAfterImage* afterImage = object->getObjectAfterImage()) afterImage->stop();
    object->finalize();
    // An object moving to another layer keeps its fixed anchors.
    const engine::RefPtr<ObjectPhysicsAnchors> anchors =
        object->getRemoveLayerMoveFlag() ? ObjectPhysicsAnchors::find(*object) : nullptr;
    object->removeAllComponents();
    if (anchors && !anchors->getAnchorList().empty()) {
        if (ObjectPhysicsAnchors* kept = ObjectPhysicsAnchors::attach(*object)) {
            for (const auto& anchor : anchors->getAnchorList()) kept->add(anchor.get());
        }
    }

    eraseEntry(_objectList, object);
    eraseEntry(_createObjectList, object);
    if (_objectSetNode && object->getParent() == _objectSetNode.get())
        _objectSetNode->removeChild(object, true);

    if (const data::ObjectData* definition = object->getObjectData()) {
        // Done after the object's components are gone, so that the wall detection of its group
        // registers its nodes anew without them. The detection's mutex is held for the whole step.
        if (CollisionDetaction* detection =
                getGroupWallCollisionDetection(static_cast<int>(definition->getGroup()))) {
            const std::lock_guard<std::mutex> lock(detection->getMutex());
            detection->registerAllNodesIfPairs();
        }
    }
    // Speed changes hold references to the objects they target. Left there, the removed object
    // would stay alive and listed for as long as the change lasts.
    if (SceneGameSpeed* gameSpeed = _scene ? _scene->getGameSpeed() : nullptr)
        gameSpeed->removeObject(object);
}

void SceneLayer::recordReappearance(Object* object) {
    const data::ObjectData* definition = object->getObjectData();
    data::ObjectReappearData* reappearData = object->getObjectReappearData();
    if (!definition || !reappearData) return;
    GameManager* manager = gameManager();
    const uint32_t partsId = object->getScenePartsId();
    // The condition decides which list gets the record. Objects that return by view stay with this
    // layer, while the other kinds go to the game manager, where the next build of the scene looks
    // them up.
    switch (static_cast<int>(definition->getReappearCondition())) {
        case REAPPEAR_IN_VIEW:
            // Starts the round described by checkObjectReappearCondition: the position first has
            // to leave the view.
            reappearData->setReappearFlag(false);
            appendOnce(_deleteObjectList, reappearData);
            break;
        case REAPPEAR_ON_SCENE_CHANGE:
            // Stamped with the present scene, because the build pass and listsPart match records
            // by scene id.
            reappearData->setSceneId(sceneId());
            appendOnce(manager->getSceneChangeReappearObjectList(), reappearData);
            break;
        case REAPPEAR_BY_COMMAND:
            // Objects that vanish with their scene are not deleted by the
            // game: they come back with it.
            if (partsId == 0 || isMenuScene() || manager->isSceneChanging()) break;
            reappearData->setSceneId(sceneId());
            reappearData->setScenePartsId(partsId);
            appendOnce(manager->getCommandReappearObjectList(), reappearData);
            break;
        case NEVER_REAPPEAR:
            // Such a record exists to hold back a placed part at the next build, and part id 0
            // names none. Objects that go because their scene has ended are not recorded either,
            // or they would stay away for good.
            if (partsId == 0 || isMenuScene()) break;
            if (_scene && _scene->getScenePhase() == Scene::EnumPhase::Ended) break;
            reappearData->setScenePartsId(partsId);
            appendOnce(manager->getNotReappearObjectList(), reappearData);
            break;
        default:
            break;
    }
}

data::ScenePartObjectData* SceneLayer::getInitiallyPlacedScenePartObjectDataForReappearData(
    const data::ObjectReappearData* reappearData) const {
    // A record from another scene gives null before its part id is compared with parts of this
    // one. Callers take null to mean an object without a placed part here and rebuild it from the
    // record.
    if (!reappearData || !_sceneData || reappearData->getSceneId() != sceneId()) return nullptr;
    for (const engine::RefPtr<data::ScenePartObjectData>& part :
         _sceneData->getScenePartObjectList(_layerId - 1)) {
        if (part->getId() == reappearData->getScenePartsId()) return part.get();
    }
    return nullptr;
}

namespace {

bool listsPart(const GameManager::ObjectReappearDataList& list, int sceneId,
               const data::ScenePartObjectData* part) {
    // Scene and part have to agree; the layer is not compared.
    return part &&
           std::any_of(list.begin(), list.end(), [&](const engine::RefPtr<data::ObjectReappearData>& entry) {
               return entry && entry->getSceneId() == sceneId && entry->getScenePartsId() == part->getId();
           });
}

}  // namespace

bool SceneLayer::checkNotReappearObject(const data::ScenePartObjectData* part) const {
    return listsPart(gameManager()->getNotReappearObjectList(), sceneId(), part);
}

bool SceneLayer::checkCommandReappearObject(const data::ScenePartObjectData* part) const {
    return listsPart(gameManager()->getCommandReappearObjectList(), sceneId(), part);
}

bool SceneLayer::checkSceneChangeReappearObject(const data::ScenePartObjectData* part) const {
    return listsPart(gameManager()->getSceneChangeReappearObjectList(), sceneId(), part);
}

void SceneLayer::removeCommandReappearObject(const data::ScenePartObjectData* part) {
    if (!part) return;
    // Clears every record of the part in this scene, so that the next build is no longer held back
    // by one of them.
    std::erase_if(gameManager()->getCommandReappearObjectList(), [&](const auto& entry) {
        return entry && entry->getSceneId() == sceneId() && entry->getScenePartsId() == part->getId();
    });
}

void SceneLayer::removeSceneChangeReappearObject(const data::ScenePartObjectData* part) {
    if (!part) return;
    GameManager::ObjectReappearDataList& list = gameManager()->getSceneChangeReappearObjectList();
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
        return entry && entry->getSceneId() == sceneId() && entry->getScenePartsId() == part->getId();
    });
    if (found != list.end()) list.erase(found);
}

ObjectTakeoverStatesData* SceneLayer::getObjectTakeoverStatesAsScene(
    const data::ScenePartObjectData* part) const {
    if (!part) return nullptr;
    // Scene, layer, part and object id all have to agree, so a state is not applied to a part that
    // names another object. The manager's list owns the result, and a caller that may change the
    // list needs a reference of its own.
    for (const engine::RefPtr<ObjectTakeoverStatesData>& state :
         gameManager()->getSceneEndTakeoverStatesObjectList()) {
        if (state && state->getSceneId() == sceneId() && state->getSceneLayerId() == _layerId &&
            state->getScenePartsId() == part->getId() && state->getObjectId() == part->getObjectId())
            return state.get();
    }
    return nullptr;
}

bool SceneLayer::checkObjectTakeoverStatesAsScene(const data::ScenePartObjectData* part) const {
    return getObjectTakeoverStatesAsScene(part) != nullptr;
}

void SceneLayer::appearOrWait(data::ScenePartObjectData* part) {
    // A part called back still has to meet its appear condition: one that appears in view goes to
    // the waiting list until the camera comes near.
    if (checkObjectAppearCondition(part))
        appearObject(part);
    else
        _uncreateObjectList.emplace_back(part);
}

void SceneLayer::reappearObjectByAction(int objectId) {
    const auto bringBack = [&](ReappearDataList& list) {
        // Runs from the back, so that erasing an entry shifts only those already visited. The test
        // against the size covers a list that shrank further while an object was being made, and
        // the held reference keeps the record usable until it is erased.
        for (size_t index = list.size(); index-- > 0;) {
            if (index >= list.size()) continue;
            const engine::RefPtr<data::ObjectReappearData> entry = list[index];
            if (!entry || entry->getObjectId() != objectId || entry->getSceneId() != sceneId() ||
                entry->getSceneLayerId() != _layerId)
                continue;
            if (data::ScenePartObjectData* part =
                    getInitiallyPlacedScenePartObjectDataForReappearData(entry.get())) {
                appearOrWait(part);
            } else {
                entry->setReappearFlag(true);
                reappearObject(entry.get());
            }
            eraseEntry(list, entry.get());
        }
    };
    // The three lists where a return can be pending. The list of objects that never reappear is
    // not searched, so a command does not bring those back.
    bringBack(_deleteObjectList);
    bringBack(gameManager()->getSceneChangeReappearObjectList());
    bringBack(gameManager()->getCommandReappearObjectList());
}

void SceneLayer::enableObjectByAction(int objectId) {
    for (const engine::RefPtr<Object>& object : ObjectList(_objectList)) {
        const data::ObjectData* definition = object->getObjectData();
        // Reaches each living object of this definition, not just the first. Parts still waiting
        // and deleted objects are not touched.
        if (!definition || static_cast<int>(definition->getId()) != objectId) continue;
        object->setDisabled(false);
        object->setVisible(true);
    }
}

void SceneLayer::createReappearObject() {
    for (;;) {
        // Searches from the start after each return, because making an object may change the list
        // and spoil an iterator.
        const auto found = std::find_if(_deleteObjectList.begin(), _deleteObjectList.end(),
                                        [&](const engine::RefPtr<data::ObjectReappearData>& entry) {
                                            return checkObjectReappearCondition(entry.get());
                                        });
        if (found == _deleteObjectList.end()) return;
        const engine::RefPtr<data::ObjectReappearData> entry = *found;
        if (data::ScenePartObjectData* part =
                getInitiallyPlacedScenePartObjectDataForReappearData(entry.get()))
            appearOrWait(part);
        else
            reappearObject(entry.get());
        // Erased also when the object was not made or only went to wait. Left in place, the entry
        // could be found again at once and the loop would not end.
        eraseEntry(_deleteObjectList, entry.get());
    }
}

engine::RefPtr<Object> SceneLayer::addOtherSceneObject(Object* source, const engine::Vec2& position) {
    const data::ObjectData* definition = source ? source->getObjectData() : nullptr;
    if (!definition || definition->getTestplayOnly()) return nullptr;
    const int objectId = static_cast<int>(definition->getId());

    const ObjectAction* action = source->getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    const int actionId = actionData ? static_cast<int>(actionData->getId()) : -1;
    // Settled before the copy is made, since create needs it. A negative value means the source
    // shows no motion, which also decides below whether the player's visibility is taken over.
    const int motionId = carriedMotionId(*source);

    // Makes a second object in this layer and copies the state over step by step. The source is
    // only read, so removing it is left to the caller.
    engine::RefPtr<Object> object = Object::create(
        this, objectId, actionId, position, engine::Vec2(source->getScaleX(), source->getScaleY()),
        source->getRotation(), source->getMoveDirection(), -1, -1, motionId);
    if (!object) {
        engine::Log::warning("SceneLayer %d: object %d carried from another scene cannot be made; skipped",
                             _layerId, objectId);
        return nullptr;
    }
    object->setId(publishObjectId());
    object->setLayerId(_layerId);
    object->setPhysicsBitMask(_layerId, sceneId());

    object->setScenePartsId(source->getScenePartsId());
    data::ScenePartObjectData* placement = source->getScenePartObjectData();
    object->setScenePartObjectData(placement);
    takeOverCarriedParts(*object, *source, motionId >= 0);

    addViewportLightObject(object.get());
    addObject(object.get());

    data::PlayObjectData* play = object->getPlayObjectData();
    takeOverCarriedPlayData(*object, *source, position);

    // A carried player counts its instance with the menu scene's counter.
    const bool startPoint = placement && placement->isStartPointObject();
    if (play && _scene) {
        // Set after the play data was taken over, because that copies the source's variables, and
        // the new instance needs its own id and count on top of them.
        play->setInstanceId(_scene->getObjectInstanceId(objectId, startPoint));
        takeInstanceCount(object.get(), objectId);
        const int playerId = play->getPlayerId();
        // The id is checked against 1 to 4 before it is added to the base, since any other value
        // would write to a variable that belongs to something else.
        if (startPoint && playerId >= 1 && playerId <= data::PlayerCharacterData::PLAYER_COUNT &&
            playData()) {
            writeVariable(playData()->getCommonVariableData(PLAYER_INSTANCE_VARIABLE_BASE + playerId),
                          object->getInstanceId());
        }
    }

    addCollisionDetaction(object.get());
    object->setIsPortalWarped(source->getIsPortalWarped());
    // The kind's play record holds the single instance id and the count of
    // every instance, so the other play states of the kind see them already.
    data::ObjectReappearData* own = object->getObjectReappearData();
    const data::ObjectReappearData* sourceReappear = source->getObjectReappearData();
    // For a return by view the scene id is not stamped again at the deletion, so this one decides
    // whether the record finds its placed part here or is rebuilt without it.
    if (own && sourceReappear) own->setSceneId(sourceReappear->getSceneId());
    return object;
}

engine::RefPtr<Object> SceneLayer::addOtherSceneConnectObject(ConnectObject* source, Object* base,
                                                              const engine::Vec2& position) {
    const data::ObjectConnectSettingData* setting = source ? source->getObjectConnectSettingData() : nullptr;
    // The base has to stand in this layer already, so carry it over before the objects connected
    // to it.
    if (!setting || !base || base->getSceneLayer() != this) return nullptr;
    const int settingId = static_cast<int>(setting->getId());
    engine::RefPtr<ConnectObject> made = ConnectObject::create(base, settingId);
    if (!made) {
        engine::Log::warning(
            "SceneLayer %d: the object of connect setting %d carried from another scene cannot "
            "be made; skipped",
            _layerId, settingId);
        return nullptr;
    }
    // The base's list holds it, so that the base's own settings, read at its
    // first update, do not make it a second time.
    ObjectList connected = base->getConnectObjectList();
    connected.emplace_back(made.get());
    base->setConnectObjectList(std::move(connected));

    const ObjectAction* action = source->getCurrentObjectAction();
    if (action) made->playAction(action->getId(), source->getMoveDirection(), -1);
    // As a plain carried object: its turn, and the motion it shows.
    made->setRotation(source->getRotation());
    // Comes after playAction, which may choose a motion of its own; the motion the source shows
    // replaces it.
    takeOverCarriedMotion(*made, *source);
    takeOverCarriedParts(*made, *source, action != nullptr);
    takeOverCarriedPlayData(*made, *source, position);
    // The node is moved by hand, as ConnectObject::create is not given a position, unlike the
    // create call in addOtherSceneObject.
    made->setPosition(position);
    made->setIsPortalWarped(source->getIsPortalWarped());
    return made;
}

void SceneLayer::takeOverCarriedMotion(Object& object, const Object& source) {
    const int motion = carriedMotionId(source);
    // Nothing to carry, or the motion is already showing; leaving here avoids starting it again
    // from the beginning.
    if (motion < 0 || motion == object.getCurrentAnimMotionId()) return;
    const data::ProjectData* project = projectData();
    const data::ObjectData* definition = object.getObjectData();
    const int animationId = definition ? definition->getAnimationId() : -1;
    data::AnimationData* animation =
        project && animationId >= 0 ? project->getAnimationData(static_cast<uint32_t>(animationId)) : nullptr;
    // The motion has to exist in this object's own animation, as the id is looked up there. If it
    // does not, the object keeps what its action gave it.
    if (!animation || !animation->getMotionData(motion)) return;
    ObjectAction* action = object.getCurrentObjectAction();
    const int direction = object.getAnimDirectionId(
        object.getObjectData(), action ? action->getObjectActionData() : nullptr, motion, false);
    Player* player = object.getPlayer();
    if (!player) {
        // The action named no motion of its own and left the object bare.
        const engine::Vec2 position = object.getPosition();
        player = object.createPlayer(animation);
        if (!player) return;
        object.setPosition(position);
        object.setScale(engine::Vec2(object.getScaleX(), object.getScaleY()));
        object.setRotation(source.getRotation());
    }
    object.setCurrentAnimMotionId(motion);
    player->play(motion, direction, false, false);
    // Read after play, so that the object points at the base player in use for the new motion.
    object.setBasePlayer(player->getBasePlayer());
}

int SceneLayer::carriedMotionId(const Object& source) {
    const ObjectAction* action = source.getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    const int motion = actionData ? actionData->getAnimMotionId() : -1;
    // A motion named by the action comes first, then the one recorded on the object itself. A
    // negative result means that neither names one.
    return motion >= 0 ? motion : source.getCurrentAnimMotionId();
}

void SceneLayer::takeOverCarriedParts(Object& object, const Object& source, bool playerVisibility) {
    object.setSceneIdOfFirstCreated(source.getSceneIdOfFirstCreated());
    data::PlayObjectData* play = object.getPlayObjectData();
    const data::PlayObjectData* sourcePlay = source.getPlayObjectData();
    if (play && sourcePlay) {
        // The disabled switch goes over here, ahead of the full switch list in
        // takeOverCarriedPlayData. If the source lacks it, the object keeps its own value.
        const data::PlaySwitchData* disabled =
            sourcePlay->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::Disabled));
        if (disabled) play->setSystemSwitchData(EnumObjectSystemSwitch::Disabled, disabled->getValue());
    }
    ObjectVisible* visible = object.getObjectVisible();
    if (visible && source.getObjectVisible()) visible->takeOver(*source.getObjectVisible());
    Player* player = object.getPlayer();
    const Player* sourcePlayer = source.getPlayer();
    // Callers pass false when no motion or action was carried; the player then keeps the
    // visibility it was made with.
    if (playerVisibility && player && sourcePlayer) player->setVisible(sourcePlayer->isVisible());
    object.setJumpActionFlag(source.getJumpActionFlag());
    ObjectMovement* movement = object.getObjectMovement();
    if (movement && source.getObjectMovement()) movement->takeOverState(*source.getObjectMovement());
}

void SceneLayer::takeOverCarriedPlayData(Object& object, const Object& source, const engine::Vec2& position) {
    data::PlayObjectData* play = object.getPlayObjectData();
    const data::PlayObjectData* sourcePlay = source.getPlayObjectData();
    if (!play || !sourcePlay) return;
    // The copy is an instance of its own, with its own parent.
    const int instanceId = play->getInstanceId();
    const int parentInstanceId = play->getParentObjectInstanceId();
    play->takeOverVariableList(sourcePlay);
    play->takeOverSwitchList(sourcePlay);
    play->setInstanceId(instanceId);
    play->setParentObjectInstanceId(parentInstanceId);
    // The position variables mirror the new place. Not left pending like a
    // command's write: the first after-update would put the object back
    // there and so undo its first move.
    for (const auto& [id, value] : {std::pair{EnumObjectSystemVariable::X, position.x},
                                    std::pair{EnumObjectSystemVariable::Y, position.y}}) {
        if (data::PlayVariableData* variable = play->getVariableData(variableId(id)))
            variable->initValue(value);
    }
    // The lists brought over the source's direction variable, so it is worked out again from this
    // object.
    object.updateDisplayDirectionVariable();
}

void SceneLayer::end() {
    // Takes the front anew each round, since removing one object may take others out of the list
    // and an iterator would not survive that. Passing true files no reappear records, as the layer
    // itself is ending.
    while (!_objectList.empty()) {
        const engine::RefPtr<Object> first = _objectList.front();
        if (!first) {
            _objectList.erase(_objectList.begin());
            continue;
        }
        removeObject(first.get(), true);
    }
}

// --- display order -------------------------------------------------------------------------------

namespace {

// What an object or a physics part is ordered by: the first key, then the
// second; the candidate order decides the rest.
struct DrawCandidate {
    engine::Node* node = nullptr;
    // Null for a physics part, which has no connections to follow.
    Object* object = nullptr;
    // 64 bits wide because the side view key multiplies by 1000: a base of 3000000 gives
    // 3000000000, more than a 32-bit int holds.
    int64_t key = 0;
    double second = 0.0;
};

// The base priority D and part priority P of an object. An object placed by
// a part (not a start point) takes the part's; variable 34 overrides D
// while a command or script holds it apart from the definition's value.
void displayKeysOf(const Object& object, int64_t* base, int64_t* part) {
    const data::ObjectData* definition = object.getObjectData();
    const int own = definition ? definition->getDispPriority() : 0;
    const data::ScenePartObjectData* placement = object.getScenePartObjectData();
    const bool placed = placement && !placement->isStartPointObject();
    *base = placed ? placement->getDispPriority() : own;
    *part = placed ? placement->getPriority() : UNPLACED_PART_PRIORITY;
    const data::PlayObjectData* play = object.getPlayObjectData();
    const data::PlayVariableData* variable =
        play ? play->getVariableData(variableId(EnumObjectSystemVariable::DispPriority)) : nullptr;
    if (!variable) return;
    const int current = data::saturatedInt(variable->getValue());
    // A variable equal to the definition's value counts as untouched. With definition 5 and part
    // 8, a variable of 5 leaves the base at 8, while a variable of 7 makes it 7.
    if (current != own) *base = current;
}

}  // namespace

void SceneLayer::updateObjectDispPriority() {
    const data::ProjectData* project = projectData();
    if (!_objectSetNode || !project) return;
    const int gameType = static_cast<int>(project->getGameType());
    if (gameType != GAME_TYPE_SIDE_VIEW && gameType != GAME_TYPE_TOP_VIEW) return;
    const bool topView = gameType == GAME_TYPE_TOP_VIEW;
    // Menus of a side-view game are sorted by display priority alone, then by instance id; part
    // priorities do not count there.
    const bool sideView = !topView && _type != EnumType::Menu;
    const float sceneHeight =
        static_cast<float>(project->getScreenHeight()) * (_sceneData ? _sceneData->getVertScreenCount() : 0);

    std::unordered_set<const Object*> connected;
    // Objects with connection records of their own; the others (usually
    // all) are placed without the bookkeeping of connections.
    std::unordered_set<const Object*> connecting;
    // Collects both sides of each connection first. An object listed by another is then left out
    // of the sort, as it is drawn next to the one that lists it, whatever its own priority.
    for (const engine::RefPtr<Object>& object : _objectList) {
        for (const auto& record : object->getConnectObjectDispPriorityList()) {
            if (record && record->getObject()) {
                connected.insert(record->getObject());
                connecting.insert(object.get());
            }
        }
    }

    std::vector<DrawCandidate> candidates;
    candidates.reserve(_objectList.size() + _physicsObjectList.size());
    for (const engine::RefPtr<Object>& object : _objectList) {
        if (connected.contains(object.get())) continue;
        int64_t base = 0;
        int64_t part = 0;
        displayKeysOf(*object, &base, &part);
        // In a top view the second key is the height on the screen, so objects of equal priority
        // overlap by position. Otherwise the instance id decides.
        DrawCandidate candidate{object.get(), object.get(),
                                sideView ? base * SIDE_VIEW_PRIORITY_STEP + part : base,
                                topView ? object->getDispPosition().y : object->getInstanceId()};
        candidates.push_back(candidate);
    }
    for (const engine::RefPtr<PhysicsBase>& part : _physicsObjectList) {
        // Parts hung under another node are not ordered here, since their z-order would not
        // compare with the objects'.
        if (!part || part->getParent() != _objectSetNode.get()) continue;
        const int64_t base = part->getDispPriority();
        // In a top view the y of a physics part is turned over to compare with the display
        // position of objects: in a scene 960 pixels high, a part at y 200 sorts as 760.
        DrawCandidate candidate{part.get(), nullptr,
                                sideView ? base * SIDE_VIEW_PRIORITY_STEP + part->getPriority() : base,
                                topView ? sceneHeight - part->getPosition().y : 0.0};
        candidates.push_back(candidate);
    }
    // The sort is stable, so full ties keep the order of the lists, objects before physics parts,
    // and do not swap places from one call to the next.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const DrawCandidate& a, const DrawCandidate& b) {
                         return a.key != b.key ? a.key < b.key : a.second < b.second;
                     });

    std::vector<engine::Node*> order;
    order.reserve(candidates.size());
    std::unordered_set<const Object*> placed;
    for (const DrawCandidate& candidate : candidates) {
        // Neither connected nor connecting: placed once, here, and never
        // reached through a connection.
        if (candidate.object && !connecting.contains(candidate.object))
            order.push_back(candidate.object);
        else if (candidate.object)
            appendWithConnections(candidate.object, order, placed);
        else
            order.push_back(candidate.node);
    }
    int zOrder = 1;
    for (engine::Node* node : order) {
        // A node under another parent is not touched but still uses up its number. Gaps do no
        // harm, as only the relative order counts.
        if (node->getParent() == _objectSetNode.get()) _objectSetNode->reorderChild(node, zOrder);
        ++zOrder;
    }
}

void SceneLayer::appendWithConnections(Object* object, std::vector<engine::Node*>& order,
                                       std::unordered_set<const Object*>& placed) const {
    // An object is placed once, also when connections form a cycle.
    if (!placed.insert(object).second) return;
    // Works depth first: connections behind go into the order before the object and the others
    // after it, each with its own connections around it. If A has B behind and C in front, the
    // result is B, A, C.
    std::vector<Object*> inFront;
    for (const auto& record : object->getConnectObjectDispPriorityList()) {
        Object* other = record ? record->getObject() : nullptr;
        if (!other) continue;
        // Behind when the record says so, or when the timeline it hangs at
        // lies on the back side of its parent (or, for a connected object,
        // of this object).
        bool behind = record->getLowerPriority();
        if (!behind) {
            const Object* parent = other->getOwnParentObject();
            const Player* parentPlayer = parent ? parent->getPlayer() : nullptr;
            behind = parentPlayer && parentPlayer->getTimelineBackside(other->getParentFollowConnectId());
        }
        if (!behind) {
            const auto* connection = dynamic_cast<const ConnectObject*>(other);
            const Player* player = object->getPlayer();
            behind = connection && player && player->getTimelineBackside(connection->getConnectionId());
        }
        if (behind)
            appendWithConnections(other, order, placed);
        else
            inFront.push_back(other);
    }
    order.push_back(object);
    for (Object* other : inFront) appendWithConnections(other, order, placed);
}

void SceneLayer::sortObjectByLocalZOrder(ObjectList& objects) {
    // Sorts by the z-orders that updateObjectDispPriority has set, lowest first; equal ones keep
    // their order. The list must not hold null entries.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const engine::RefPtr<Object>& a, const engine::RefPtr<Object>& b) {
                         return a->getLocalZOrder() < b->getLocalZOrder();
                     });
}

}  // namespace zerv
