// The wall pass of one object: the wall areas of this frame become wall
// records, each record runs the wall step from where the records before it
// left the object, and the pass hands out the summed correction, the wall
// and slope bits and the objects met on each side. It also keeps the three
// record groups between frames and answers the tiles under the wall areas.
//
// The pass may run on a wall worker: it writes only this record, the owner
// and the owner's hit record, and changes no reference count.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "collision/CollisionQuery.h"
#include "collision/LockObjList.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallRules.h"
#include "collision/Tile.h"
#include "data/ObjectData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "object/Object.h"
#include "object/ObjectLoopMove.h"
#include "object/OthersLoopCourse.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

using namespace wallrules;

namespace {

float roundToTenThousandth(float value) {
    return std::round(value * 10000.0f) * 0.0001f;
}

// The object's centre in engine coordinates: its player's centre node, or
// its centre position turned from scene coordinates.
engine::Vec2 engineCentreOf(const Object* object) {
    if (const Player* player = object->getPlayer()) return player->getCenterNodePosition();
    return Scene::getPositionCocos2dFromScene(object->getCenterPosition(), object->getSceneData());
}

// Whether the pass works on wall areas: every object with candidates, every
// player-group object, and every object that collides with a tile group.
bool takesWallAreas(const Object* object, const std::vector<Object*>& candidates) {
    if (!candidates.empty()) return true;
    const data::ObjectData* definition = object->getObjectData();
    if (!definition) return false;
    if (definition->getGroup() == data::ObjectData::EnumObjGroup::Player) return true;
    return definition->getCollideWithTileGroupBit() > 0;
}

constexpr int ATTACK_KIND = 2;
// A point on a loop's lower side stands this much higher (scene axes).
constexpr float LOOP_LOWER_LIFT = 7.0f;

}  // namespace

void ObjectCollision::initWallHitInfoGroup() {
    const std::vector<Vertex4> quads = wallQuadsOf(_object);
    for (WallHitInfoGroup* group :
         {_wallHitInfoGroup.get(), _oldWallHitInfoGroup.get(), _prevWallHitInfoGroup.get()}) {
        group->remove();
        group->addWallHitInfo(quads);
    }
}

void ObjectCollision::lateUpdateWallHitInfoGroup() {
    std::vector<Vertex4> quads;
    const data::ObjectData* definition = _object->getObjectData();
    if (definition &&
        (definition->getCollideWithObjectGroupBit() != 0 || definition->getCollideWithTileGroupBit() != 0))
        quads = wallQuadsOf(_object);
    _prevWallHitInfoGroup->remove();
    _prevWallHitInfoGroup->addWallHitInfo(_wallHitInfoGroup->getWallHitInfoList());
    _wallHitInfoGroup->remove();
    _wallHitInfoGroup->addWallHitInfo(quads);
    _oldWallHitInfoGroup->remove();
    _oldWallHitInfoGroup->addWallHitInfo(quads);
}

ObjectCollision::TileList ObjectCollision::getWallCollisionTileList(const engine::Vec2& offset) const {
    // Moving the player moves its wall areas by the same offset: the quads
    // are shifted instead, so no node changes while a worker asks.
    std::vector<Vertex4> quads = wallQuadsOf(_object);
    for (Vertex4& quad : quads) quad += offset;
    const engine::Rect merged = Vertex4::getRectMerge(quads);
    const engine::Vec2 min(merged.getMinX(), merged.getMinY() - 1.0f);
    const engine::Vec2 max(merged.getMaxX() + 1.0f, merged.getMaxY() + 1.0f);
    return getLayerWallTileList(layerKindOf(_object), _object->getLayerId(), _object, min, max, engine::Vec2::ZERO);
}

void ObjectCollision::refreshWallCollisionTileList(TileList& tiles, const engine::Vec2& offset) const {
    tiles = getWallCollisionTileList(offset);
}

void ObjectCollision::markOverlapAndCentreTiles(const engine::Vec2& correction, bool withAreas) {
    Object* owner = _object;
    const engine::Vec2 centre = engineCentreOf(owner) + correction;
    const engine::Vec2 rounded(roundToTenThousandth(centre.x), roundToTenThousandth(centre.y));
    const engine::Size size = owner->getContentSize();
    const int kind = layerKindOf(owner);
    markTileOverlapFlag(owner,
                        getLayerOverlapMaskTileList(kind, rounded,
                                                    engine::Vec2(rounded.x + size.width, rounded.y - size.height)),
                        1);
    const TileList centreTiles = getLayerWallTileList(kind, 0, owner, rounded, rounded, engine::Vec2::ZERO);
    if (centreTiles.empty()) return;
    // Without wall areas the area attribute is taken from any tile there.
    const std::optional<CentreCell> cell = withAreas ? getCentreCell(owner, rounded) : std::nullopt;
    const engine::Vec2 cellAt =
        cell ? engine::Vec2(static_cast<float>(cell->column), static_cast<float>(cell->row))
             : engine::Vec2::ZERO;
    applyTileGimmicks(owner, centreTiles, 1, cell ? &cellAt : nullptr);
}

std::optional<ObjectCollision::CentreCell> ObjectCollision::getCentreCell(const Object* object,
                                                                         const engine::Vec2& point) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const int width = project ? project->getTileWidth() : 0;
    const int height = project ? project->getTileHeight() : 0;
    // A project without a tile size has no cells: nothing to divide by.
    if (width <= 0 || height <= 0) return std::nullopt;
    const data::SceneData* sceneData = object->getSceneData();
    const float sceneHeight =
        sceneData ? static_cast<float>(sceneData->getVertScreenCount() * project->getScreenHeight()) : 0.0f;
    // In double and bounded before the conversion: a point far outside
    // the scene has a cell no grid holds, never an int it cannot be.
    const double column = std::trunc(static_cast<double>(point.x) / width);
    const double row = std::trunc((static_cast<double>(sceneHeight) - point.y) / height);
    if (!std::isfinite(column) || !std::isfinite(row)) return std::nullopt;
    constexpr double LIMIT = 1 << 28;
    return CentreCell{static_cast<int>(std::clamp(column, -LIMIT, LIMIT)),
                      static_cast<int>(std::clamp(row, -LIMIT, LIMIT))};
}

void ObjectCollision::checkAttackHitWall(int tileGroupMask) {
    Object* owner = _object;
    std::vector<Vertex4> attacks;
    owner->getTimelineList(ATTACK_KIND, attacks);
    const int kind = layerKindOf(owner);
    const int layerId = std::max(owner->getLayerId(), 0);
    for (const Vertex4& quad : attacks) {
        const engine::Rect area = quad.getRect();
        if (area.size.width <= 0 || area.size.height <= 0) continue;
        for (Tile* tile : getLayerAttackTileList(kind, layerId, quad, owner)) {
            if (tile && tile->getTileData() && (tile->getGroupBit() & tileGroupMask) != 0)
                tile->setTouchAttackBox(true);
        }
    }
}

void ObjectCollision::updateLoopCourse() {
    Object* owner = _object;
    ObjectLoopMove* loop = owner->getObjectLoopMove();
    if (loop && loop->getMoving()) return;
    const std::vector<Vertex4> quads = wallQuadsOf(owner);
    if (quads.empty()) return;
    engine::Vec2 centre;
    engine::Vec2 min;
    engine::Vec2 max;
    calcVertex4ListBounds(quads, centre, min, max);
    // The layer asks in scene space: top-left to bottom-right.
    const data::SceneData* sceneData = owner->getSceneData();
    const engine::Vec2 from = Scene::getPositionSceneFromCocos2d(engine::Vec2(min.x, max.y), sceneData);
    const engine::Vec2 to = Scene::getPositionSceneFromCocos2d(engine::Vec2(max.x, min.y), sceneData);
    const std::optional<LoopCourseList> courses =
        getLayerCollisionLoopCourseList(layerKindOf(owner), owner->getLayerId(), from, to);
    if (!courses) return;
    for (OthersLoopCourse* course : *courses) {
        if (!course) continue;
        if (course->checkHitEnter(owner, min, max)) {
            if (loop) loop->startMove(course, false);
            return;
        }
        if (course->checkHitExit(owner, min, max)) {
            if (loop) loop->startMove(course, true);
            return;
        }
        engine::Vec2 position;
        bool upper = false;
        if (course->checkHit(owner, min, max, position, upper)) {
            if (!upper) position.y -= LOOP_LOWER_LIFT;
            owner->setPosition(position);
            owner->setSlopeBit(upper ? SLOPE_UPPER : SLOPE_LOWER);
            return;
        }
    }
}

void ObjectCollision::updateWall(LockObjList& lockList, float, float, float& moveX, float& moveY, int& tileWallBit,
                                 std::vector<HitTileWall>& linkConditionTileWall,
                                 std::vector<HitTileWall>& aheadTileWall, int& slopeBit, ObjectPointerList* left,
                                 ObjectPointerList* right, ObjectPointerList* up, ObjectPointerList* down,
                                 bool& buried, engine::Vec2& returnedPosition) {
    Object* owner = _object;
    moveX = 0.0f;
    moveY = 0.0f;
    tileWallBit = 0;
    slopeBit = 0;
    buried = false;
    // Positions move on a 1/10000 pixel grid; what is left below it is the
    // rounding of the trip through engine space, not a move (a trace of
    // upward move would make a slope let go of an object walking down it).
    const engine::Vec2 moved = owner->getPosition() - owner->getOldPosition();
    const engine::Vec2 move(roundToTenThousandth(moved.x), roundToTenThousandth(moved.y));

    const std::vector<Vertex4> quads = takesWallAreas(owner, _objectList) ? wallQuadsOf(owner) : std::vector<Vertex4>{};
    if (quads.empty()) {
        markOverlapAndCentreTiles(engine::Vec2::ZERO, false);
        for (ObjectPointerList* side : {left, right, up, down})
            if (side) side->clear();
        reset();
        return;
    }

    sortByUpdateOrder(_objectList);
    _wallHitInfoGroup->remove();
    _wallHitInfoGroup->addWallHitInfo(quads);

    // Tiles of the pass: the areas widened by a pixel at the bottom, the
    // right and the top, and swept back over the move.
    const engine::Vec2 boundMin = _wallHitInfoGroup->getBoundMin();
    const engine::Vec2 boundMax = _wallHitInfoGroup->getBoundMax();
    const engine::Vec2 engineMove(move.x, -move.y);
    const int kind = layerKindOf(owner);
    const int layerId = owner->getLayerId();
    TileList wallTiles = getLayerWallTileList(kind, layerId, owner, boundMin + engine::Vec2(0.0f, -1.0f),
                                              boundMax + engine::Vec2(1.0f, 1.0f), engineMove);
    const std::unique_ptr<SlopeList> slopes =
        getLayerCollisionSlopeList(kind, layerId, boundMin, boundMax, engineMove);

    if (ObjectCollision* hit = owner->getObjectCollision()) {
        if (SlopeCheckRect* check = hit->getSlopeCheckRect()) {
            check->setRect(engine::Rect());
            check->setPointList({});
        }
    }

    engine::Vec2 correction;
    const WallHitInfoGroup::WallHitInfoList records = _wallHitInfoGroup->getWallHitInfoList();
    bool first = true;
    for (const WallHitInfo& source : records) {
        WallHitInfo record = source;
        record.boundMin += correction;
        record.boundMax += correction;
        int recordWallBit = 0;
        int recordSlopeBit = 0;
        const engine::Vec2 step =
            newUpdateWallHitInfo(lockList, record, recordWallBit, &linkConditionTileWall, &aheadTileWall,
                                 recordSlopeBit, move, _upWallObjectList.get(), _downWallObjectList.get(), wallTiles,
                                 slopes.get(), first);
        first = false;
        tileWallBit |= recordWallBit;
        slopeBit |= recordSlopeBit;
        correction += step;
    }
    moveX = correction.x;
    moveY = correction.y;

    markOverlapAndCentreTiles(correction, true);

    if (left && left == owner->getLeftWallObjectList()) {
        owner->autoReleaseRetainWallObjectList(_leftWallObjectList.get(), _rightWallObjectList.get(),
                                               _upWallObjectList.get(), _downWallObjectList.get());
    } else {
        const std::pair<ObjectPointerList*, ObjectPointerList*> sides[] = {
            {left, _leftWallObjectList.get()},
            {right, _rightWallObjectList.get()},
            {up, _upWallObjectList.get()},
            {down, _downWallObjectList.get()}};
        for (const auto& [given, own] : sides) {
            if (!given) continue;
            given->clear();
            given->append(*own);
        }
    }
    buried = _buriedInWallFlag;
    returnedPosition = _returnedPos;
    reset();
}

}  // namespace zerv
