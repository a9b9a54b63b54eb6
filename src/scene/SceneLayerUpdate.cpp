// The frame update of a scene layer: appearance, the object phases with the
// threaded wall pass, the broad-phase refresh and the hit pass, and a menu
// layer's slide and fade.

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "collision/CollisionComponent.h"
#include "collision/CollisionNode.h"
#include "collision/CollisionQuery.h"
#include "collision/ObjectCollision.h"
#include "collision/WallGroupLinks.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"
#include "scene/WallPhaseOrder.h"

namespace zerv {

namespace {

// Below this many objects the wall pass stays on the main thread.
constexpr size_t MIN_THREADED_OBJECTS = 10;
// Nodes filed by position (the common detection), by attack box (group
// detections) and by wall box (rough-wall detections).
constexpr int KIND_WALL_BOX = 1;
constexpr int KIND_ATTACK_BOX = 3;
constexpr int KIND_POSITION = 5;

bool isOnCourse(const Object* object) {
    const data::ScenePartObjectData* part = object->getScenePartObjectData();
    return part && part->getCourseScenePartId() >= 0;
}

bool isPushedBack(const Object* object) {
    const data::ObjectData* definition = object->getObjectData();
    return definition && definition->getPushedbackByObject();
}

int priorityOf(const Object* object) {
    const data::ObjectData* definition = object->getObjectData();
    return definition ? definition->getPriority() : 0;
}

bool listHolds(const Object::ObjectPointerList* list, Object* object) {
    return list && list->contains(object);
}

// < 0 when a goes first, > 0 when b does, 0 when no rule tells them apart
// (the earlier one then stays first). Rules 4 and 5 put a carrier before
// what it carries; with contact cycles the answers are not transitive.
int compareUpdateOrder(Object* a, Object* b) {
    if (priorityOf(a) != priorityOf(b)) return priorityOf(a) > priorityOf(b) ? -1 : 1;
    if (isOnCourse(a) != isOnCourse(b)) return isOnCourse(a) ? -1 : 1;
    if (isPushedBack(a) != isPushedBack(b)) return isPushedBack(a) ? 1 : -1;
    if (listHolds(a->getDownWallObjectList(), b)) return 1;
    if (listHolds(b->getDownWallObjectList(), a)) return -1;
    if (listHolds(a->getUpWallObjectList(), b)) return -1;
    if (listHolds(b->getUpWallObjectList(), a)) return 1;
    return 0;
}

// A stable insertion sort: it stays within the list and ends whatever the
// comparison answers, which std::sort does not promise for an order that is
// not transitive.
void sortForUpdate(SceneLayer::ObjectList& objects) {
    for (size_t i = 1; i < objects.size(); ++i) {
        engine::RefPtr<Object> moving = std::move(objects[i]);
        size_t j = i;
        while (j > 0 && compareUpdateOrder(moving.get(), objects[j - 1].get()) < 0) {
            objects[j] = std::move(objects[j - 1]);
            --j;
        }
        objects[j] = std::move(moving);
    }
}

// Whether the group bits name the group of that detection index.
bool namesGroup(int bits, size_t group) {
    return (bits & groupBit(static_cast<int>(group))) != 0;
}

CollisionNode* collisionNodeOf(const Object* object, int kind) {
    CollisionComponent* component = object->getCollisionComponent(kind);
    return component ? component->getCollisionNode() : nullptr;
}

// Files the node into d as kind and reports its candidates to d's pair
// callback. cell < 0 computes the cell; the cell used is returned. With a
// reach, d may pass over the pairs its callback would turn down; without
// one (no area), such a detection has nothing to report.
int queryDetection(CollisionDetaction* d, CollisionNode* node, int kind, int cell = -1,
                   const engine::Rect* reach = nullptr) {
    if (!reach && d->getAreaPreTest()) return cell;
    node->setKind(kind);
    // calcNodeCell reads only the node and the tree's fixed sizes, which
    // change only in init and reset, never during a frame: no lock, so the
    // registration queries on the workers do not queue on the mutex.
    if (cell < 0) cell = d->calcNodeCell(node);
    node->setCell(cell);
    if (reach)
        d->checkNodeWithCells(node, *reach);
    else
        d->checkNodeWithCells(node);
    return cell;
}

void registerAllLocked(CollisionDetaction* d) {
    if (!d) return;
    std::lock_guard<std::mutex> lock(d->getMutex());
    d->registerAllNodes();
}

void registerAllLocked(const SceneLayer::DetectionList& detections) {
    for (const engine::RefPtr<CollisionDetaction>& d : detections) registerAllLocked(d.get());
}

// The detections of the lists, in list order.
std::vector<CollisionDetaction*> detectionsOf(std::initializer_list<const SceneLayer::DetectionList*> lists) {
    std::vector<CollisionDetaction*> detections;
    for (const SceneLayer::DetectionList* list : lists) {
        for (const engine::RefPtr<CollisionDetaction>& d : *list) {
            if (d) detections.push_back(d.get());
        }
    }
    return detections;
}

// Which detections each thread files afresh. A detection files only its
// own nodes into its own cells (each node belongs to one component and so
// to one detection), so the detections are independent and every cell list
// comes out as on one thread. The largest go first, each to the thread with
// the fewest nodes so far, so that the threads' shares come out even.
using FilingShares = std::vector<std::vector<CollisionDetaction*>>;

FilingShares filingShares(const std::vector<CollisionDetaction*>& detections, int threads) {
    const auto slotsOf = [](const CollisionDetaction* d) {
        return d->getNodeList() ? d->getNodeList()->getCount() : 0;
    };
    std::vector<CollisionDetaction*> bySize = detections;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&slotsOf](const CollisionDetaction* a, const CollisionDetaction* b) {
                         return slotsOf(a) > slotsOf(b);
                     });
    FilingShares shares(static_cast<size_t>(std::max(threads, 1)));
    std::vector<int> load(shares.size(), 0);
    for (CollisionDetaction* d : bySize) {
        const auto least = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        shares[least].push_back(d);
        load[least] += slotsOf(d);
    }
    return shares;
}

void registerAllShared(const FilingShares& shares, int index) {
    for (CollisionDetaction* d : shares[static_cast<size_t>(index)]) registerAllLocked(d);
}

// Thread index's share of n entries: one run of neighbours, so that what a
// thread writes (nodes, lists, table entries of its entries) does not share
// cache lines with another thread's writes.
std::pair<size_t, size_t> shareOf(size_t n, int threads, int index) {
    const size_t t = static_cast<size_t>(threads);
    const size_t i = static_cast<size_t>(index);
    return {n * i / t, n * (i + 1) / t};
}

// Runs work(object) for every object, in runs of neighbours over the
// pool's used threads when there are enough objects to share. work must
// write only its own object's state.
template <class Work>
void forEachObjectShared(const SceneLayer::ObjectList& objects, const Work& work) {
    const int threads = ThreadManager::getUsedThreadCount();
    if (threads < 2 || objects.size() < MIN_THREADED_OBJECTS) {
        for (const engine::RefPtr<Object>& object : objects) work(object.get());
        return;
    }
    ThreadManager::getInstance()->runPass(threads, [&objects, &work, threads](int index) {
        const auto [begin, end] = shareOf(objects.size(), threads, index);
        for (size_t i = begin; i < end; ++i) work(objects[i].get());
    });
}

// The pool's index of the calling thread (0 off the pool), looked up once
// per thread: a thread keeps its index for life, and the wall pair callback
// asks for it on every pair.
int currentThreadIndex() {
    thread_local const int index = ThreadManager::getInstance()->getCurrentThreadIndex();
    return index;
}

void enableCascadeOpacity(engine::Node* node) {
    node->setCascadeOpacityEnabled(true);
    for (engine::Node* child : node->getChildren()) enableCascadeOpacity(child);
}

}  // namespace

// --- frame phases --------------------------------------------------------------------------------

void SceneLayer::earlyUpdate(float dt) {
    for (size_t i = 0; i < _objectList.size(); ++i) {
        const engine::RefPtr<Object> object = _objectList[i];
        object->earlyUpdate(dt);
    }
}

void SceneLayer::lateUpdate(float dt) {
    // An object that removes itself changes the list: the scan starts again
    // and skips the objects already handled.
    std::unordered_set<const Object*> handled;
    size_t i = 0;
    while (i < _objectList.size()) {
        const engine::RefPtr<Object> object = _objectList[i];
        if (!handled.insert(object.get()).second) {
            ++i;
            continue;
        }
        const bool removes = object->getLateRemove();
        object->lateUpdate(dt);
        i = removes ? 0 : i + 1;
    }
}

void SceneLayer::loopVertical(bool fixedCamera) {
    for (const engine::RefPtr<Object>& object : ObjectList(_objectList)) object->loopVertical(fixedCamera);
}

void SceneLayer::loopHorizontal(bool showCopy) {
    for (const engine::RefPtr<Object>& object : ObjectList(_objectList)) object->loopHorizontal(showCopy);
}

void SceneLayer::updateObjectPriority() {
    // The key (priority + 1) * n - index ranks by priority, then by place in
    // the creation list; it is unique per entry. Ranked as plain pointers,
    // and the list is rewritten only when the order changed: most frames
    // it comes out as it was, and rebuilding it would count every
    // reference up and down again.
    const int64_t n = static_cast<int64_t>(_createObjectList.size());
    std::vector<std::pair<int64_t, Object*>> keyed;
    keyed.reserve(_createObjectList.size());
    for (int64_t i = 0; i < n; ++i) {
        Object* object = _createObjectList[static_cast<size_t>(i)].get();
        keyed.emplace_back((int64_t{priorityOf(object)} + 1) * n - i, object);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const bool same = std::equal(keyed.begin(), keyed.end(), _objectList.begin(), _objectList.end(),
                                 [](const auto& entry, const engine::RefPtr<Object>& object) {
                                     return entry.second == object.get();
                                 });
    if (same) return;
    ObjectList ranked;
    ranked.reserve(keyed.size());
    for (const auto& [key, object] : keyed) ranked.emplace_back(object);
    _objectList = std::move(ranked);
}

void SceneLayer::update(float dt) {
    if (_activeFlg == 0) return;
    updateObjectPriority();
    updateShader();
    appearWaitingObjects();
    reappearDeletedObjects();
    const bool skip = skipObjectsThisFrame();
    ThreadManager::getInstance();
    if (!skip) updateObjects(dt);
    updateLayerParts(dt);
    if (!skip) refreshTimelineCaches();
    registerGroupDetections();
    if (!skip) {
        const ObjectList objects = _objectList;
        registerObjects(objects);
        // On this thread: emptying a few lists is less work than moving
        // them to a worker and back before the hit pass reads them.
        for (const engine::RefPtr<Object>& object : objects) resetHitLists(object.get());
        for (const engine::RefPtr<Object>& object : objects) {
            if (ObjectCollision* collision = object->getObjectCollision()) collision->update();
        }
        for (const engine::RefPtr<Object>& object : objects) object->updatePortalActivation();
    }
    if (_type == EnumType::Menu) updateMenuMoveAndFade(dt);
    SceneSprite::updateAll(_sceneSpriteList, dt);
    updateObjectDispPriority();
}

void SceneLayer::appearWaitingObjects() {
    for (size_t index = _uncreateObjectList.size(); index-- > 0;) {
        if (index >= _uncreateObjectList.size()) continue;
        const engine::RefPtr<data::ScenePartObjectData> part = _uncreateObjectList[index];
        if (!part || !checkObjectAppearCondition(part.get())) continue;
        appearObject(part.get());
        const auto found = std::find(_uncreateObjectList.begin(), _uncreateObjectList.end(), part);
        if (found != _uncreateObjectList.end()) _uncreateObjectList.erase(found);
    }
}

void SceneLayer::reappearDeletedObjects() {
    // Each entry present now is examined once, whatever the calls add.
    const ReappearDataList entries = _deleteObjectList;
    for (const engine::RefPtr<data::ObjectReappearData>& entry : entries) {
        const auto found = std::find(_deleteObjectList.begin(), _deleteObjectList.end(), entry);
        if (!entry || found == _deleteObjectList.end() || !checkObjectReappearCondition(entry.get()))
            continue;
        _deleteObjectList.erase(found);
        if (data::ScenePartObjectData* part =
                getInitiallyPlacedScenePartObjectDataForReappearData(entry.get()))
            appearOrWait(part);
        else
            reappearObject(entry.get());
    }
}

bool SceneLayer::skipObjectsThisFrame() {
    if (_type != EnumType::Menu) return false;
    if (_menuWorkMargin > 0) {
        --_menuWorkMargin;
        return false;
    }
    if (_menuWorkMargin < 0) return false;
    const bool moving = (_alphaValue && _alphaValue->getState() != EventTimer::EnumState::Idle) ||
                        (_positionValue && _positionValue->getState() != EventTimer::EnumState::Idle);
    return !isDisplay() || moving;
}

void SceneLayer::updateObjects(float dt) {
    // The slopes' world fields, which the wall-pass workers only read. A
    // loop course's slopes are placed by the course's transform: refreshed
    // here, no worker computes it (nor fills the course's cached copy).
    for (const engine::RefPtr<Slope>& slope : _slopeList) slope->updateWorldSpaceRect();
    for (const engine::RefPtr<OthersLoopCourse>& course : _loopCourseList) {
        if (!course) continue;
        for (const engine::RefPtr<Slope>& slope : course->getSlopeList()) slope->updateWorldSpaceRect();
    }
    ObjectList work = _objectList;
    if (_firstFrame) runFirstFrame(work);
    sortForUpdate(work);
    // Each object's place in this order: the lock lists and the order in
    // which a wall pass walks its candidates read it, on one thread or many.
    for (size_t i = 0; i < work.size(); ++i) {
        work[i]->setThreadPassNumber(static_cast<int>(i));
        work[i]->setWallCollisionUpdateOrder(static_cast<int>(i));
    }

    int leading = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        if (isOnCourse(work[i].get()) || !isPushedBack(work[i].get())) leading = static_cast<int>(i) + 1;
    }
    for (size_t i = 0; i < work.size(); ++i) {
        if (static_cast<int>(i) < leading)
            work[i]->update(dt);
        else
            work[i]->objectUpdateBefore(dt);
    }
    updateWallPhase(work, leading, dt);
    // What the gimmicks of the (possibly threaded) wall passes asked of the
    // main thread: removals and the HP adjustments that read other objects.
    for (size_t i = static_cast<size_t>(leading); i < work.size(); ++i) work[i]->applyWallGimmickResults();
    for (size_t i = static_cast<size_t>(leading); i < work.size(); ++i) work[i]->objectUpdateAfter(dt);

    for (size_t index = work.size(); index-- > 0;) {
        Object* object = work[index].get();
        if (!checkObjectDisappearCondition(object)) continue;
        // An object that left this frame (changed into another or moved to
        // another layer) is gone or belongs to its new layer already.
        if (object->getSceneLayer() != this ||
            std::find(_objectList.begin(), _objectList.end(), object) == _objectList.end())
            continue;
        object->removeSelf(true, false);
    }
}

void SceneLayer::runFirstFrame(const ObjectList& work) {
    Object::updateTimelineListCache(work);
    if (_commonCollisionDetection) {
        std::lock_guard<std::mutex> lock(_commonCollisionDetection->getMutex());
        _commonCollisionDetection->registerAllNodes();
    }
    registerAllLocked(_groupCollisionDetections);
    registerAllLocked(_groupRoughWallCollisionDetections);
    for (const engine::RefPtr<Object>& object : work) registerObject(object.get(), true);
    for (const engine::RefPtr<Object>& object : work) resetHitLists(object.get());
    for (const engine::RefPtr<Object>& object : work) {
        if (ObjectCollision* collision = object->getObjectCollision()) collision->update();
    }
    _firstFrame = false;
}

void SceneLayer::updateLayerParts(float dt) {
    for (const engine::RefPtr<Portal>& portal : PortalList(_portalObjectList)) {
        if (portal) portal->update(dt);
    }
    for (const engine::RefPtr<PhysicsBase>& part : PhysicsObjectList(_physicsObjectList)) {
        if (part) part->update(dt);
    }
    for (const engine::RefPtr<TileMap>& tileMap : TileMapList(_tileMapList)) {
        if (tileMap) tileMap->update(dt);
    }
}

void SceneLayer::registerGroupDetections() const {
    const std::vector<CollisionDetaction*> detections =
        detectionsOf({&_groupCollisionDetections, &_groupRoughWallCollisionDetections});
    const int threads = ThreadManager::getUsedThreadCount();
    if (threads < 2 || detections.size() < 2 || _objectList.size() < MIN_THREADED_OBJECTS) {
        for (CollisionDetaction* d : detections) registerAllLocked(d);
        return;
    }
    const FilingShares shares = filingShares(detections, threads);
    ThreadManager::getInstance()->runPass(threads, [&shares](int index) { registerAllShared(shares, index); });
}

void SceneLayer::registerObject(Object* object, bool firstFrame) const {
    registerObjectCommon(object, firstFrame);
    registerObjectGroups(object, firstFrame);
}

void SceneLayer::refreshTimelineCaches() const {
    const auto refresh = [](Object* object) { object->updateTimelineListCache(); };
    if (ThreadManager::getUsedThreadCount() < 2 || !settleObjectAncestors()) {
        for (const engine::RefPtr<Object>& object : _objectList) refresh(object.get());
        return;
    }
    forEachObjectShared(_objectList, refresh);
}

bool SceneLayer::settleObjectAncestors() const {
    // An object's refresh works its player's transform out from the nodes
    // above the player: its own object's node, written by that refresh
    // alone, and the nodes above it, which every refresh reads. Those are
    // brought up to date here, once, so that no refresh writes them.
    std::vector<const engine::Node*> settled;
    for (const engine::RefPtr<Object>& object : _objectList) {
        const Player* player = object->getPlayer();
        const engine::Node* above = player ? player->getParent() : nullptr;
        if (above == object.get()) above = object->getParent();
        if (!above || std::find(settled.begin(), settled.end(), above) != settled.end()) continue;
        for (const engine::Node* node = above; node; node = node->getParent()) {
            if (dynamic_cast<const Object*>(node) || dynamic_cast<const Player*>(node)) return false;
        }
        above->getNodeToWorldTransform();
        settled.push_back(above);
    }
    return true;
}

void SceneLayer::registerObjects(const ObjectList& objects) const {
    // Portal touches (the common detection) write switches and run on this
    // thread. Each group and rough-wall query writes only its own object's
    // candidate lists and reads filed nodes no one moves now, so those
    // queries are spread over the pool; every list comes out as on one
    // thread, since its order depends only on its own query.
    // Without a filed node (a portal) the common detection has no pair to
    // report: its queries are passed over.
    if (_commonCollisionDetection && _commonCollisionDetection->hasFiledNodes()) {
        for (const engine::RefPtr<Object>& object : objects) registerObjectCommon(object.get(), false);
    }
    forEachObjectShared(objects, [this](Object* object) { registerObjectGroups(object, false); });
}

void SceneLayer::registerObjectCommon(Object* object, bool firstFrame) const {
    if (!_commonCollisionDetection) return;
    CollisionNode* node = collisionNodeOf(object, firstFrame ? 0 : 2);
    if (!node || (!firstFrame && !node->getNode())) return;
    const int savedKind = node->getKind();
    const int savedCell = node->getCell();
    queryDetection(_commonCollisionDetection.get(), node, KIND_POSITION);
    node->setKind(savedKind);
    node->setCell(savedCell);
}

void SceneLayer::registerObjectGroups(Object* object, bool firstFrame) const {
    CollisionNode* node = collisionNodeOf(object, firstFrame ? 0 : 2);
    if (!node || (!firstFrame && !node->getNode())) return;
    const data::PlayObjectData* play = object->getPlayObjectData();
    const data::ObjectData* definition = object->getObjectData();
    const int hitBits = play ? play->getHitObjectGroupBit() : 0;
    const int savedKind = node->getKind();
    const int savedCell = node->getCell();

    const size_t groups =
        firstFrame ? std::min<size_t>(2, _groupCollisionDetections.size()) : _groupCollisionDetections.size();
    engine::Rect reach;
    const bool attacks = attackReach(object, reach);
    for (size_t i = 0; i < groups; ++i) {
        CollisionDetaction* d = _groupCollisionDetections[i].get();
        if (d && namesGroup(hitBits, i))
            queryDetection(d, node, KIND_ATTACK_BOX, -1, attacks ? &reach : nullptr);
    }
    if (!firstFrame && definition) {
        const int wallBits = definition->getCollideWithObjectGroupBit();
        const bool walls = wallReach(object, reach);
        int wallCell = -1;
        for (size_t j = 0; j < _groupRoughWallCollisionDetections.size(); ++j) {
            CollisionDetaction* d = _groupRoughWallCollisionDetections[j].get();
            if (d && namesGroup(wallBits, j))
                wallCell = queryDetection(d, node, KIND_WALL_BOX, wallCell, walls ? &reach : nullptr);
        }
    }
    node->setKind(savedKind);
    node->setCell(savedCell);
}

void SceneLayer::resetHitLists(Object* object) {
    if (object->getKeepCollisionLists()) {
        object->setKeepCollisionLists(false);
        return;
    }
    object->getCollisionAttackHitList().clear();
    object->getCollisionHitAttackList().clear();
    object->setCollisionWallWallChecked(false);
    object->getCollisionWallWallList().clear();
    object->getCollisionPortalHitList().clear();
    object->getAttackObjectList().clear();
}

void SceneLayer::updateMenuMoveAndFade(float dt) {
    GameManager* manager = GameManager::getInstance();
    Scene* scene = manager->getCurrentScene();
    float scale = 1;
    if (scene && scene->getGameSpeed())
        scale = scene->getGameSpeed()->getTimeScale(SceneGameSpeed::Type::Menu, nullptr);
    const float step = scale * dt;
    if (_positionValue) {
        _positionValue->update(step);
        engine::Node::setPosition(_positionValue->getValue());
    }
    if (!_alphaValue) return;
    _alphaValue->update(step);
    const float alpha = _alphaValue->getValue();
    engine::RenderTexture* texture = _renderTexture ? _renderTexture->getFirstRenderTexture() : nullptr;
    if (texture && texture->getSprite()) {
        texture->getSprite()->setOpacity(static_cast<uint8_t>(static_cast<int>(alpha)));
    } else {
        enableCascadeOpacity(this);
        setOpacity(static_cast<uint8_t>(static_cast<int>(alpha)));
    }
    // Effects and particles draw with their own opacity: they fade apart.
    EffectManager::getInstance()->setAlpha(this, alpha / 255.0f);
    ParticleManager::getInstance()->setAlpha(this, alpha / 255.0f);
    if (!_removeSelfFlag || alpha != 0) return;

    const engine::RefPtr<SceneLayer> self(this);
    if (scene) {
        Scene::LayerList layers = scene->getMenuLayerList();
        for (const auto& [key, layer] : scene->getMenuLayerList()) {
            if (layer.get() == this) {
                layers.erase(key);
                break;
            }
        }
        scene->setMenuLayerList(std::move(layers));
    }
    if (engine::Layer* parent = manager->getCurrentLayer(); parent && getParent() == parent)
        parent->removeChild(this, true);
    _removeSelfFlag = false;
}

// --- wall phase ----------------------------------------------------------------------------------

void SceneLayer::prepareWallPhase(const ObjectList& sorted) {
    // Each object's wall node is looked up once, by its place in the update
    // order, for its queries.
    _wallPassNodes.clear();
    _wallPassNodes.reserve(sorted.size());
    for (const engine::RefPtr<Object>& object : sorted)
        _wallPassNodes.push_back(WallPassNode{object.get(), collisionNodeOf(object.get(), 0)});
}

CollisionNode* SceneLayer::wallNodeOf(const Object* object) const {
    // The table holds only while the phase runs; any other query looks up.
    const int pass = object->getThreadPassNumber();
    if (pass >= 0 && static_cast<size_t>(pass) < _wallPassNodes.size() &&
        _wallPassNodes[static_cast<size_t>(pass)].object == object)
        return _wallPassNodes[static_cast<size_t>(pass)].node;
    return collisionNodeOf(object, 0);
}

void SceneLayer::updateWallPhase(const ObjectList& sorted, int leading, float dt) {
    prepareWallPhase(sorted);
    // The wall node table holds only while the phase runs, however it ends.
    struct TableClearing {
        std::vector<WallPassNode>& table;
        ~TableClearing() { table.clear(); }
    } const tableClearing{_wallPassNodes};
    // Every wall node is filed afresh, in one order, before the passes that
    // query it: the cell lists then do not depend on the order in which
    // objects (or the workers) reach their queries.
    const int threads = ThreadManager::getUsedThreadCount();
    if (threads < 2 || sorted.size() < MIN_THREADED_OBJECTS) {
        registerAllLocked(_groupWallCollisionDetections);
        for (size_t i = static_cast<size_t>(leading); i < sorted.size(); ++i)
            sorted[i]->objectUpdateWallCollision(dt);
        return;
    }
    std::vector<Object*> work;
    for (size_t i = static_cast<size_t>(leading); i < sorted.size(); ++i) work.push_back(sorted[i].get());
    // Passes of objects that can meet run in update order on one thread:
    // the phase then ends as it does on one thread.
    WallGroupLinks links;
    for (const engine::RefPtr<Object>& object : sorted) links.link(object.get());
    // The thread that takes a set files the wall detections its passes
    // query before running them. Every object of a group some object
    // collides with belongs to that group's set, so no other thread reads
    // or moves those nodes meanwhile; and the objects' data are brought to
    // that thread once for both.
    const DetectionList& walls = _groupWallCollisionDetections;
    std::vector<int> filingSets(walls.size());
    for (size_t group = 0; group < walls.size(); ++group)
        filingSets[group] = links.setOfGroup(static_cast<int>(group));
    WallPhaseOrder order(work, links, [&walls, &filingSets](int set) {
        for (size_t group = 0; group < walls.size(); ++group) {
            if (filingSets[group] == set) registerAllLocked(walls[group].get());
        }
    });
    if (order.isOneChain()) {
        // One set holds every pass: it runs here, the workers would only
        // wait for it.
        registerAllLocked(walls);
        for (Object* object : work) object->objectUpdateWallCollision(dt);
        return;
    }
    // The detections no set files: no pass of the phase queries them.
    for (size_t group = 0; group < walls.size(); ++group) {
        if (filingSets[group] < 0 || !order.runsSet(filingSets[group])) registerAllLocked(walls[group].get());
    }

    ThreadManager* pool = ThreadManager::getInstance();
    _wallPassJobs.assign(static_cast<size_t>(threads), WallPassJob{});
    for (int t = 1; t < threads; ++t) {
        WallPassJob& job = _wallPassJobs[static_cast<size_t>(t)];
        job.threadIndex = t;
        job.workList = &work;
        job.end = static_cast<int>(work.size());
        job.dt = dt;
        job.order = &order;
    }
    for (int t = 1; t < threads; ++t) {
        pool->postJob(pool->getThreadInfo(t), &SceneLayer::objectUpdateWallCollisionThread,
                      &_wallPassJobs[static_cast<size_t>(t)]);
    }
    order.runShare(0, threads, [&work, dt](size_t i) { work[i]->objectUpdateWallCollision(dt); });
    for (int t = 1; t < threads; ++t) pool->collectJob(pool->getThreadInfo(t));
    _wallPassJobs.clear();
}

void SceneLayer::objectUpdateWallCollisionThread(ThreadManager::ThreadInfo* info) {
    auto* job = static_cast<WallPassJob*>(info->jobArg);
    const int threads = ThreadManager::getUsedThreadCount();
    if (!job || !job->workList || !job->order || threads < 1) return;
    const std::vector<Object*>& work = *job->workList;
    const float dt = job->dt;
    job->order->runShare(job->threadIndex, threads, [&work, dt](size_t i) { work[i]->objectUpdateWallCollision(dt); });
}

SceneLayer::WallPassJob* SceneLayer::currentWallPassJob() const {
    if (_wallPassJobs.empty()) return nullptr;
    const int index = currentThreadIndex();
    if (index <= 0 || static_cast<size_t>(index) >= _wallPassJobs.size()) return nullptr;
    // Each worker touches only its own record; the vector itself is not
    // resized while the pass runs.
    return const_cast<WallPassJob*>(&_wallPassJobs[static_cast<size_t>(index)]);
}

void SceneLayer::updateThreadWallCollision(Object* object, const WallCollisionCallback& callback,
                                           const engine::Vec2& offset) {
    wallQuery(object, callback, true, offset);
}

void SceneLayer::updateWallCollision(Object* object, const WallCollisionCallback& callback) {
    wallQuery(object, callback, false);
}

void SceneLayer::wallQuery(Object* object, const WallCollisionCallback& callback, bool threaded,
                           const engine::Vec2& offset) {
    CollisionNode* node = object ? wallNodeOf(object) : nullptr;
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    if (!node || !definition) return;
    const int wallBits = definition->getCollideWithObjectGroupBit();
    // A group without a bit is named by no object: its objects meet none
    // (and take part in no set of the threaded wall phase).
    if (wallBits == 0 || !data::hasGroupBit(static_cast<int>(definition->getGroup()))) return;
    if (CollisionDetaction* own = getGroupWallCollisionDetection(static_cast<int>(definition->getGroup())))
        own->updateNodeCell(node);
    // An empty callback has nothing to hear (and would throw on a pair).
    if (!callback) return;

    WallPassJob* job = threaded ? currentWallPassJob() : nullptr;
    Object*& slotObject = job ? job->wallCollisionObject : _wallCollisionObject;
    const WallCollisionCallback*& slotCallback = job ? job->wallCollisionCallback : _detectWallCollisionFunc;
    slotObject = object;
    slotCallback = &callback;
    // The layer's own wall detections report to callbackDetectionWallCollision:
    // their pairs go straight to what reportWallPair would do with them, with
    // the querying node's side worked out once (a call of reportWallPair per
    // pair costs a tenth of the layer frame).
    const bool nodeIsObject = node->getObject() == object;
    const auto report = [object, node, nodeIsObject, &callback](CollisionNode* other) {
        if (other->getObject() == object)
            callback(node);
        else if (nodeIsObject)
            callback(other);
    };
    const bool displaced = !offset.isZero();
    for (size_t j = 0; j < _groupWallCollisionDetections.size(); ++j) {
        CollisionDetaction* d = _groupWallCollisionDetections[j].get();
        if (!d || !namesGroup(wallBits, j)) continue;
        if (displaced) {
            const int cell = d->calcNodeCell(node, offset);
            if (_wallPairsToLayer)
                d->visitNodeFromCell(node, cell, report);
            else
                d->checkNodeFromCell(node, cell);
        } else if (_wallPairsToLayer) {
            d->visitNodeWithCells(node, report);
        } else {
            d->checkNodeWithCells(node);
        }
    }
    slotObject = nullptr;
    slotCallback = nullptr;
}

void SceneLayer::callbackDetectionWallCollision(CollisionNode* a, CollisionNode* b) {
    const WallPassJob* job = currentWallPassJob();
    const Object* object = job ? job->wallCollisionObject : _wallCollisionObject;
    const WallCollisionCallback* callback = job ? job->wallCollisionCallback : _detectWallCollisionFunc;
    reportWallPair(object, callback, a, b);
}

void SceneLayer::reportWallPair(const Object* object, const WallCollisionCallback* callback, CollisionNode* a,
                                CollisionNode* b) {
    if (!object || !callback || !a || !b) return;
    if (a->getObject() == object)
        (*callback)(b);
    else if (b->getObject() == object)
        (*callback)(a);
}

}  // namespace zerv
