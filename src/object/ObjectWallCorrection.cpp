// The object's side of the wall pass: what it clears and saves before the
// solver runs, how it takes the solver's results, and the references that
// keep the objects and tiles of its wall lists alive between frames.
//
// The correction may run on a worker thread. It then writes only this
// object's own fields, lists and nodes, and changes no reference count:
// references are taken and dropped in the after-update, on the main thread.

#include <cmath>
#include <utility>

#include "animation/Player.h"
#include "collision/CollisionNode.h"
#include "collision/CollisionQuery.h"
#include "collision/LockObjList.h"
#include "collision/Slope.h"
#include "collision/Tile.h"
#include "data/ObjectData.h"
#include "data/OthersSlopeData.h"
#include "data/PlayObjectData.h"
#include "data/TileData.h"
#include "data/TilesetData.h"
#include "object/Object.h"
#include "scene/Portal.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Keeps four decimals: 1.23456 becomes 12345.6, rounds to 12346 and comes back as 1.2346.
float roundToTenThousandth(float value) {
    return std::round(value * 10000.0f) * 0.0001f;
}

// One bit for each side, so sides add up: walls on the left and below give 2 + 8 = 10.
constexpr int UP = 1;
constexpr int LEFT = 2;
constexpr int RIGHT = 4;
constexpr int DOWN = 8;

void refill(Object::ObjectPointerList* own, const Object::ObjectPointerList* from) {
    // A list refilled from itself must stop here, because the clear below would empty the source
    // too. A null source leaves the list empty.
    if (!own || own == from) return;
    own->clear();
    if (!from) return;
    for (int i = 0; i < from->getCount(); ++i) {
        if (Object* object = from->at(i)) own->add(object);
    }
}

// A missing layer counts as the scene kind.
int sceneLayerKind(const SceneLayer* layer) {
    return layer && layer->getType() == SceneLayer::EnumType::Menu ? LAYER_KIND_MENU : LAYER_KIND_SCENE;
}

}  // namespace

bool Object::isFreeMovingPlayer() const {
    if (!_objectData || _objectData->getGroup() != data::ObjectData::EnumObjGroup::Player || !_playObjectData)
        return false;
    const data::PlaySwitchData* freeMove =
        _playObjectData->getSwitchData(static_cast<int>(data::EnumObjectSystemSwitch::FreeMove));
    return freeMove && freeMove->getValue();
}

// Corrects the position x, y against the walls and stores what was touched. Old results are saved
// and cleared first, then the solver fills the tile bits, slope bits and side lists, and the
// corrected position goes to the player or the physics push-back. At the end, kind decides which
// saved results replace the new ones.
void Object::wallCollisionCorrection(float x, float y, EnumChangeAction kind) {
    // Inside the wall phase the phase's list holds the object already.
    LockObjList ownList;
    LockObjList* phaseList = WallPassScope::current();
    LockObjList& lockList = phaseList && phaseList->holds(this) ? *phaseList : ownList;
    lockObjListAdd(lockList, this);
    // Held in a local until the function ends, so it also covers the early return just below.
    const UnlockObjectOnExit release = unlockObjectOnExit(lockList, this);
    // Free move goes through walls.
    if (!_basePlayer || isFreeMovingPlayer()) return;

    // These four are copied before the pass overwrites them; the Setup and WallPhase branches at
    // the end need them.
    const int savedSameLayerBits = _objectSameLayerWallBit;
    const bool savedBuried = _buriedInWallFlag;
    const int savedTileBits = _tileWallBit;
    const TileWallList savedAhead = _aheadTileWall;

    if (_playObjectData) _playObjectData->setSystemVariableData(data::EnumObjectSystemVariable::AreaAttribute, -1);
    if (_objectMovement) {
        if (ObjectMovement::ObjectPointerList* lifts = _objectMovement->getObjectMoveLiftList()) lifts->clear();
        resetWallMoveValues();
    }
    if (_slopeTouchedList) _slopeTouchedList->clear();
    _overlapFlag = 0;

    float moveX = 0.0f;
    float moveY = 0.0f;
    int tileBits = 0;
    int slopeBits = 0;
    TileWallList linkTiles;
    TileWallList aheadTiles;
    engine::Vec2 returned;
    // Without a wall collision part the tile and slope bits stay 0 and both tile lists stay empty,
    // so the results of the last pass are still replaced.
    if (ObjectCollision* walls = _objectWallCollision.get()) {
        // The callback hands candidate objects to the wall collision, so this has to come before
        // updateWall, which solves against them.
        if (_sceneLayer)
            _sceneLayer->updateThreadWallCollision(
                this, [this](CollisionNode* node) { callbackDetactionWallCollision(node); });
        walls->updateWall(lockList, x, y, moveX, moveY, tileBits, linkTiles, aheadTiles, slopeBits,
                          _leftWallObjectList.get(), _rightWallObjectList.get(), _upWallObjectList.get(),
                          _downWallObjectList.get(), _buriedInWallFlag, returned);
        const int hitTileBits = _playObjectData ? _playObjectData->getHitTileGroupBit() : 0;
        if (hitTileBits != 0) walls->checkAttackHitWall(hitTileBits);
    }
    _tileWallBit = tileBits;
    // During an update this copies just the lists; outside one it also renews the references that
    // keep their tiles alive.
    autoReleaseRetainTileWallList(&linkTiles, &aheadTiles);
    _slopeBit = slopeBits;

    int objectBits = 0;
    int sameLayerBits = 0;
    const std::pair<const ObjectPointerList*, int> sides[] = {
        {_leftWallObjectList.get(), LEFT}, {_rightWallObjectList.get(), RIGHT},
        {_upWallObjectList.get(), UP}, {_downWallObjectList.get(), DOWN}};
    // Turns the side lists into bits, once for all objects and once for those on this object's
    // layer. With another layer's object on the left and one of the same layer below, objectBits
    // is 2 + 8 = 10 and sameLayerBits is 8.
    for (const auto& [list, bit] : sides) {
        if (!list || list->empty()) continue;
        objectBits |= bit;
        for (int i = 0; i < list->getCount(); ++i) {
            const Object* other = list->at(i);
            if (other && other->getSceneLayer() == _sceneLayer) sameLayerBits |= bit;
        }
    }
    _objectWallBit = objectBits;
    _objectSameLayerWallBit = sameLayerBits;
    _returnedPos = returned;

    engine::Vec2 corrected(roundToTenThousandth(x + moveX), roundToTenThousandth(y + moveY));
    // Without a physics setting the corrected position is applied directly. An object that follows
    // a connected body drops the correction, so x, y is also what gets stored as the old wall
    // position below.
    if (!hasPhysicsSetting()) {
        if (_player) _player->setPosition(corrected, false);
    } else if (isFollowConnectedPhysics()) {
        corrected = engine::Vec2(x, y);
    } else if (isPhysicsAffected()) {
        // The body carries the object: the correction becomes its push-back.
        _collisionPushBackVec = engine::Vec2(moveX, moveY);
    } else if (_player) {
        _player->setPosition(corrected, false);
    }

    // Loop courses: tested here because only here are all their inputs
    // current at once. The frame's move is still position minus old
    // position (the next line ends it), the wall areas stand where the
    // corrections put them, and a contact with a loop slope overrides the
    // slope bits the pass just set.
    if (_objectWallCollision) _objectWallCollision->updateLoopCourse();

    // Needs the player to be at its new position already, since it looks up tiles at the object's
    // centre.
    updateTileGimmickHitCenterPos();
    _oldPosition = getPosition();
    // Can differ from _oldPosition: for an object carried by its body, the correction is stored
    // here though the player was not moved by it.
    _oldWallPosition = corrected;
    const engine::Size size = getContentSize();
    _oldWallSize = engine::Vec2(size.width, size.height);

    // Setup puts the buried flag back in any case, but the old tile bits just when the pass found
    // none. WallPhase puts the tile bits back in any case and the same-layer bits just when none
    // were found: saved 8 and found 0 gives 8, saved 8 and found 2 gives 2. Both restore the tiles
    // ahead and leave the link tiles as the pass set them. Other kinds keep all new results.
    if (kind == EnumChangeAction::Setup) {
        _buriedInWallFlag = savedBuried;
        if (_tileWallBit == 0) _tileWallBit = savedTileBits;
        autoReleaseRetainTileWallList(nullptr, &savedAhead);
    } else if (kind == EnumChangeAction::WallPhase) {
        if (_objectSameLayerWallBit == 0) _objectSameLayerWallBit = savedSameLayerBits;
        _tileWallBit = savedTileBits;
        autoReleaseRetainTileWallList(nullptr, &savedAhead);
    }
}

// Requests a reset of the five wall values through their flag, while the two wall move distances
// are set to zero at once. Missing values are skipped.
void Object::resetWallMoveValues() {
    ObjectMovement* movement = _objectMovement.get();
    if (!movement) return;
    for (ObjectMovement::Value* value : {movement->getWallMoveSpeed(), movement->getWallJump(), movement->getWallSlip(),
                                         movement->getWallGravityEffect(), movement->getWallFriction()}) {
        if (value) value->setResetRequested(true);
    }
    movement->setWallMoveX(0.0f);
    movement->setWallMoveY(0.0f);
}

void Object::applyWallGimmickResults() {
    // Both flags are read and cleared before anything acts on them, so each request is carried out
    // once. Removal comes last, and no member is touched after it.
    const bool adjust = std::exchange(_wallGimmickAdjust, false);
    const bool removal = std::exchange(_wallGimmickRemoval, false);
    if (adjust && _playObjectData) _playObjectData->adjustData();
    if (removal) removeSelf(true, false);
}

// Tells whether contact with a damaging or healing tile or slope should take effect now. Contact
// time adds up for each tile or slope, and the answer is true when it reaches the period. When
// both a tile and a slope are given, the tile decides.
bool Object::isHpChangeTrigger(const Tile* tile, const data::TileData* tileData, const Slope* slope,
                               const data::OthersSlopeData* slopeData) {
    if (!tile && !slope) return false;
    const bool menuTile =
        tile && tile->getSceneLayer() && tile->getSceneLayer()->getType() == SceneLayer::EnumType::Menu;
    // One contact is worth a sixtieth of a second, scaled by the game speed: a scale of 0.5 makes
    // it half as much, so a period takes twice as many contacts.
    float step = 1.0f / 60.0f;
    if (const Scene* scene = currentScene(); scene && scene->getGameSpeed())
        step *= scene->getGameSpeed()->getTimeScale(
            menuTile ? SceneGameSpeed::Type::MenuTile : SceneGameSpeed::Type::Tile, nullptr);
    double period = 1.0 / 60.0;
    if (tile) {
        if (tileData && tileData->getTriggerPeriodically()) period = tileData->getTriggerPeriod();
    } else if (slopeData && slopeData->getTriggerPeriodically()) {
        period = slopeData->getTriggerPeriod();
    }
    // A tile is told apart by its tileset and cell. A slope uses its negated id in the first
    // place, so slope 7 becomes (-7, 0, 0).
    const auto key = tile ? std::make_tuple(tile->getTilesetId(), tile->getX(), tile->getY())
                          : std::make_tuple(-slope->getId(), 0, 0);
    HpChangeTrigger& entry = _hpChangeTriggers[key];
    // While touched is set, another contact with the same tile or slope adds no time and gives
    // false.
    if (entry.touched) return false;
    entry.touched = true;
    entry.seconds += step;
    if (period <= entry.seconds) {
        // The rest is carried over so that rounding up to whole contacts does not slow the rhythm:
        // with a period of 0.05, 0.04 seconds plus a step of 0.0167 gives true and leaves 0.0067.
        entry.seconds = static_cast<float>(entry.seconds - period);
        return true;
    }
    return false;
}

// --- references of the wall lists ------------------------------------------------------------

void Object::retainWallObjectList() {
    // Collects one reference per list entry, so an object found on two sides is held twice. Null
    // entries are skipped.
    WallReferences held;
    for (const ObjectPointerList* list : {_leftWallObjectList.get(), _rightWallObjectList.get(),
                                          _upWallObjectList.get(), _downWallObjectList.get()}) {
        if (!list) continue;
        for (int i = 0; i < list->getCount(); ++i) {
            if (Object* object = list->at(i)) held.emplace_back(object);
        }
    }
    for (const TileWallList* tiles : {&_linkConditionTileWall, &_aheadTileWall}) {
        for (const ObjectCollision::HitTileWall& entry : *tiles) {
            if (entry.tile) held.emplace_back(entry.tile);
        }
    }
    // The new references first, then the old ones go.
    _wallReferences.swap(held);
    // An object in both the old and the new lists keeps at least one reference throughout, so its
    // count does not fall to zero in between.
    _releasedWallReferences.clear();
}

void Object::autoReleaseWallObjectList() {
    // Dropped at the next after-update (or with the object): whatever reads
    // the lists during this frame still finds their objects alive.
    if (_releasedWallReferences.empty()) {
        _releasedWallReferences.swap(_wallReferences);
    } else {
        // A second call before the released list is cleared must add to it. Overwriting it would
        // drop the references still waiting there.
        for (engine::RefPtr<engine::Ref>& reference : _wallReferences)
            _releasedWallReferences.push_back(std::move(reference));
        _wallReferences.clear();
    }
}

void Object::releaseWallReferences() {
    // The references move into locals and go when the function returns. By then both members are
    // empty, so a destructor that reaches back to this object finds no half-cleared list.
    WallReferences held = std::move(_wallReferences);
    WallReferences released = std::move(_releasedWallReferences);
    _wallReferences.clear();
    _releasedWallReferences.clear();
}

void Object::autoReleaseRetainWallObjectList(ObjectPointerList* left, ObjectPointerList* right,
                                             ObjectPointerList* up, ObjectPointerList* down) {
    // During an update no reference count may change, so the lists are refilled alone. Otherwise
    // the old references are set aside first, which keeps the old entries alive while the lists
    // are rewritten.
    if (!_inUpdate) autoReleaseWallObjectList();
    refill(_leftWallObjectList.get(), left);
    refill(_rightWallObjectList.get(), right);
    refill(_upWallObjectList.get(), up);
    refill(_downWallObjectList.get(), down);
    if (!_inUpdate) retainWallObjectList();
}

void Object::autoReleaseRetainTileWallList(const TileWallList* linkCondition, const TileWallList* ahead) {
    if (!_inUpdate) autoReleaseWallObjectList();
    // A null argument leaves that list as it is, which lets the correction restore the tiles ahead
    // without touching the link tiles.
    if (linkCondition) _linkConditionTileWall = *linkCondition;
    if (ahead) _aheadTileWall = *ahead;
    if (!_inUpdate) retainWallObjectList();
}

// --- wall candidates, gimmick tiles and portals ---------------------------------------------

void Object::callbackDetactionWallCollision(CollisionNode* node) {
    Object* other = node ? node->getObject() : nullptr;
    // Only other objects on the same layer count as candidates, and of those only groups that this
    // object's data collides with.
    if (!other || other == this || other->getSceneLayer() != _sceneLayer || !_objectData || !_objectWallCollision)
        return;
    const data::ObjectData* otherData = other->getObjectData();
    if (!otherData) return;
    if (_objectData->isCollideWithObjectGroup(static_cast<int>(otherData->getGroup())))
        _objectWallCollision->addObject(other);
}

// Makes the other objects' wall collisions forget this object. It goes through all layers of the
// same kind, menu or scene, and does nothing without a current scene.
void Object::removeDetactionWallCollision() {
    Scene* scene = currentScene();
    if (!scene) return;
    const Scene::LayerList& layers = sceneLayerKind(_sceneLayer) == LAYER_KIND_MENU ? scene->getMenuLayerList()
                                                                                      : scene->getSceneLayerList();
    for (const auto& entry : layers) {
        if (!entry.second) continue;
        for (const engine::RefPtr<Object>& other : entry.second->getObjectList()) {
            if (other && other.get() != this) {
                if (ObjectCollision* walls = other->getObjectWallCollision()) walls->forgetObject(this);
            }
        }
    }
}

void Object::updateTileGimmickHitCenterPos() {
    if (!_objectData) return;
    const engine::Vec2 centre = _player ? _player->getCenterNodePosition() : toEngine(getCenterPosition());
    const int groupBit = _objectData->getGroupBit();
    // The centre is passed as both ends, so the lookup is for the one spot where the object
    // stands.
    for (Tile* tile : getLayerWallTileList(sceneLayerKind(_sceneLayer), -1, this, centre, centre, engine::Vec2::ZERO)) {
        const data::TileData* tileData = tile ? tile->getTileData() : nullptr;
        const data::TilesetData* tileset = tile ? tile->getTilesetData() : nullptr;
        if (!tileData || !tileset || static_cast<int>(tileset->getTilesetType()) != 1) continue;
        // Marks the tile when its target mask contains this object's group: mask 6 and group bit 4
        // share a bit, mask 6 and group bit 8 do not.
        if ((tileData->getGimmickTargetObjectGroupBit() & groupBit) != 0) tile->setObjectOverlapped(true);
    }
}

void Object::updatePortalActivation() {
    // Goes through a copy, so the hit list may change during addTouchObject and the portals stay
    // alive. The first portal that accepts the object ends the search.
    for (const engine::RefPtr<Portal>& portal : PortalList(_collisionPortalHitList)) {
        if (portal && portal->addTouchObject(this)) break;
    }
}

}  // namespace zerv
