// Object: parents and children, connected objects and their switches, the
// collision relation lists, the limit area, the disappear stage of removal
// and the portal move direction.

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "collision/CollisionNode.h"
#include "collision/CollisionQuery.h"
#include "collision/WallHitInfoGroup.h"
#include "data/ObjectConnectSettingData.h"
#include "data/ObjectDisappearSettingData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "object/ConnectObject.h"
#include "object/ConnectSettingSwitch.h"
#include "object/Object.h"
#include "object/ObjectAfterImage.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Gives -1 for an object that is no ConnectObject or has no setting, so such an object never
// matches a setting id of 0 or above.
int settingIdOf(const Object& object) {
    const auto* connected = dynamic_cast<const ConnectObject*>(&object);
    const data::ObjectConnectSettingData* setting = connected ? connected->getObjectConnectSettingData() : nullptr;
    return setting ? static_cast<int>(setting->getId()) : -1;
}

}  // namespace

// --- parents and children -------------------------------------------------------------------------------

void Object::addChildObject(Object* child, const engine::Vec2& offset, int connectId) {
    if (!child || child == this) return;
    // A child already in the list is left as it is: the new offset and connect id are not taken
    // over.
    if (std::find(_childrenObjectList.begin(), _childrenObjectList.end(), child) != _childrenObjectList.end())
        return;
    _childrenObjectList.emplace_back(child);
    child->changeParentObject(this, offset, connectId);
}

// Changes this side alone; the child's own parent pointer, offset and connect id stay as they
// were.
void Object::removeChildObject(Object* child) {
    const auto found = std::find(_childrenObjectList.begin(), _childrenObjectList.end(), child);
    if (found != _childrenObjectList.end()) _childrenObjectList.erase(found);
}

// Changes the child's side and takes it out of the old parent's list. Entering it in the new
// parent's list is the part of addChildObject, which does so before calling this.
void Object::changeParentObject(Object* parent, const engine::Vec2& offset, int connectId) {
    // The old parent may hold the last reference but one to this object.
    const engine::RefPtr<Object> self(this);
    // Has to come before setOwnParentObject, after which the old parent could no longer be reached
    // from here.
    if (Object* old = getOwnParentObject()) old->removeChildObject(this);
    setOwnParentObject(parent);
    _parentFollowPosOffset = offset;
    _parentFollowConnectId = connectId;
}

// --- connected objects ------------------------------------------------------------------------------------

void Object::getSwitchInfoCreateConnectObject() {
    // Records the present value of each named switch, keyed by its data pointer. The next
    // checkCreateConnectObject compares against the record and passes over settings whose switch
    // has not changed since.
    if (!_objectData) return;
    for (const auto& entry : _objectData->getConnectSettingList()) {
        if (!entry.second) continue;
        bool none = false;
        if (const data::PlaySwitchData* named = connectSettingSwitch(*entry.second, *this, &none))
            _switchInfoCreateConnectObjectList[named] = named->getValue();
    }
}

// Brings the connected objects in line with their settings. A setting that uses no switch is made
// when forced or on frame 0 and removed otherwise, unless keepUnswitched leaves it alone. A
// setting whose switch can't be found is removed. The others follow their switch: recorded false
// and now true makes the object, recorded true and still true does nothing, and with no record the
// present value decides.
void Object::checkCreateConnectObject(bool force, bool keepUnswitched) {
    if (!_objectData || !_objectData->getConnectSettingFlag()) return;
    // Keeps this object alive until the end of the pass, whatever connecting and unconnecting let
    // go of.
    const engine::RefPtr<Object> self(this);
    const bool create = force || _frameCount == 0;
    const auto make = [this](int settingId) {
        // One connected object per setting id: a second request for the same setting ends here, so
        // forcing the check again makes no duplicates.
        for (const engine::RefPtr<Object>& connected : _connectObjectList) {
            if (connected && settingIdOf(*connected) == settingId) return;
        }
        engine::RefPtr<ConnectObject> made = ConnectObject::create(this, settingId);
        if (!made) return;
        _connectObjectList.emplace_back(made.get());
        // The list gets the new object before its physics is built; without a scene layer it is
        // listed but gets no physics here.
        if (_sceneLayer) _sceneLayer->createPhysicsObjectWithObject(made.get());
    };
    const auto remove = [this](int settingId) {
        const auto found = std::find_if(_connectObjectList.begin(), _connectObjectList.end(),
                                        [&](const auto& connected) { return connected && settingIdOf(*connected) == settingId; });
        if (found == _connectObjectList.end()) return;
        // A counted copy and not a reference to the list's slot, so the object outlives both
        // unconnect and the erase.
        const engine::RefPtr<Object> leaving = *found;
        // The cast rests on settingIdOf, which gives a setting's id to nothing but a
        // ConnectObject.
        static_cast<ConnectObject*>(leaving.get())->unconnect();
        if (leaving->getForceDisabled()) leaving->setLateRemove(true);
        _connectObjectList.erase(std::find(_connectObjectList.begin(), _connectObjectList.end(), leaving));
    };
    for (const auto& entry : _objectData->getConnectSettingList()) {
        const data::ObjectConnectSettingData* setting = entry.second.get();
        if (!setting) continue;
        const int settingId = static_cast<int>(setting->getId());
        bool none = false;
        const data::PlaySwitchData* named = connectSettingSwitch(*setting, *this, &none);
        // The helper's null result has two meanings, and this flag tells them apart: the setting
        // uses no switch, or it names one that was not found.
        if (none) {
            if (keepUnswitched) continue;
            create ? make(settingId) : remove(settingId);
        } else if (!named) {
            remove(settingId);
        } else {
            const auto recorded = _switchInfoCreateConnectObjectList.find(named);
            if (recorded != _switchInfoCreateConnectObjectList.end() && recorded->second == named->getValue())
                continue;
            named->getValue() ? make(settingId) : remove(settingId);
        }
    }
    // The record serves a single check. Kept longer, it would make a later check skip switches on
    // the strength of old values.
    _switchInfoCreateConnectObjectList.clear();
}

void Object::unconnectAllConnectObject() {
    // Walks a copy, so the loop holds even if unconnect changes the list. The list itself is not
    // emptied here.
    const ObjectList connected = _connectObjectList;
    for (const engine::RefPtr<Object>& object : connected) {
        if (auto* connection = dynamic_cast<ConnectObject*>(object.get())) connection->unconnect();
    }
}

void Object::removeAfterimage() {
    if (_objectAfterImage) _objectAfterImage->stop();
}

// --- collision relation lists --------------------------------------------------------------------------------

void Object::removeCollisionHitAttack(const Object* other) {
    // Drops the first record of the other object and no further ones; null records are passed
    // over, and no match leaves the list unchanged.
    const auto found = std::find_if(_collisionHitAttackList.begin(), _collisionHitAttackList.end(),
                                    [&](const auto& record) { return record && record->getObject() == other; });
    if (found != _collisionHitAttackList.end()) _collisionHitAttackList.erase(found);
}

void Object::removeCollisionAttackHit(const Object* other) {
    const auto found = std::find_if(_collisionAttackHitList.begin(), _collisionAttackHitList.end(),
                                    [&](const auto& record) { return record && record->getObject() == other; });
    if (found != _collisionAttackHitList.end()) _collisionAttackHitList.erase(found);
}

void Object::removeCollisionWallWall(const Object* other) {
    const auto found = std::find(_collisionWallWallList.begin(), _collisionWallWallList.end(), other);
    if (found != _collisionWallWallList.end()) _collisionWallWallList.erase(found);
}

// Collects candidates for updateCollisionWallWallList. The same object can be reported through
// several nodes, so it is entered once, and this object's own nodes are ignored.
void Object::callbackDetectionWallCollision(CollisionNode* node) {
    Object* other = node ? node->getObject() : nullptr;
    if (!other || other == this) return;
    if (std::find(_collisionWallWallList.begin(), _collisionWallWallList.end(), other) == _collisionWallWallList.end())
        _collisionWallWallList.emplace_back(other);
}

void Object::updateCollisionWallWallList() {
    // The flag limits the work to one run until it is cleared elsewhere. It is set before the
    // layer is looked up, so a missing layer leaves an empty list that is not tried again in the
    // meantime.
    if (_collisionWallWallChecked) return;
    _collisionWallWallChecked = true;
    _collisionWallWallList.clear();
    Scene* scene = currentScene();
    SceneLayer* layer = scene ? scene->getSceneLayer(_layerId) : nullptr;
    if (!layer) return;
    // The broad phase gathers candidates; only those whose walls touch this
    // object's walls on a side stay.
    const SceneLayer::WallCollisionCallback callback = [this](CollisionNode* node) {
        callbackDetectionWallCollision(node);
    };
    layer->updateWallCollision(this, callback);
    // Plain pointers are enough here because _collisionWallWallList still holds its references; it
    // is replaced at the very end, when touching has its own.
    std::vector<Object*> candidates;
    candidates.reserve(_collisionWallWallList.size());
    for (const engine::RefPtr<Object>& candidate : _collisionWallWallList) candidates.push_back(candidate.get());

    std::vector<Vertex4> quads;
    getTimelineList(0, quads);
    const std::unique_ptr<WallHitInfoGroup> group = WallHitInfoGroup::create(this);
    group->addWallHitInfo(quads);
    ObjectList touching;
    for (const WallHitInfo& record : group->getWallHitInfoList())
        collectSideTouchingWallObjects(record, candidates, touching);
    _collisionWallWallList = std::move(touching);
}

// --- limit area -------------------------------------------------------------------------------------

void Object::changePositionInLimitArea(data::SceneData* sceneData) {
    // Pushes an object of group 0 back inside the scene's limit area, judged by the rect of its
    // walls and not by its position. Without walls, or with a rect of zero size, nothing is moved.
    if (!sceneData || !_objectData || static_cast<int>(_objectData->getGroup()) != 0 || !_objectCollision) return;
    const WallHitInfoGroup* walls = _objectCollision->getOldWallHitInfoGroup();
    if (!walls) return;
    const engine::Rect r = walls->getRect();
    if (r.size.width == 0.0f && r.size.height == 0.0f) return;
    const float width = sceneData->getLimitAreaWidth();
    const float height = sceneData->getLimitAreaHeight();
    // The area's lower edge in engine coordinates (y up).
    const float bottom =
        Scene::getPositionCocos2dFromScene(engine::Vec2(0.0f, sceneData->getLimitAreaY() + height), sceneData).y;
    const engine::Rect l(sceneData->getLimitAreaX(), bottom, width, height);
    // An object wider or taller than the area could not satisfy both opposite edges, so it is not
    // moved on either axis.
    if (r.size.width > l.size.width || r.size.height > l.size.height || sceneData->getDisableLimitArea()) return;

    float dx = 0.0f;
    if (r.getMinX() < l.getMinX())
        dx = l.getMinX() - r.getMinX();
    else if (l.getMaxX() < r.getMaxX())
        dx = l.getMaxX() - r.getMaxX();
    // dy is counted downwards and negated when applied. Walls reaching 500 under a top edge of 480
    // give dy = 20 and a move of -20; walls at 0 with a bottom edge of 10 give -10 and a move of
    // +10.
    float dy = 0.0f;
    if (l.getMaxY() < r.getMaxY())
        dy = r.getMaxY() - l.getMaxY();
    else if (r.getMinY() < l.getMinY())
        dy = r.getMinY() - l.getMinY();
    if (dx == 0.0f && dy == 0.0f) return;
    addPosition(engine::Vec2(dx, -dy));
    // The old position follows, so the correction doesn't show up as a difference between old and
    // new. The wall group is refreshed after that because the rect read above predates the shift.
    setOldPosition(getPosition());
    _objectCollision->lateUpdateWallHitInfoGroup();
}

// --- disappearing -------------------------------------------------------------------------------------

void Object::startDisappearing() {
    const data::ObjectDisappearSettingData* setting = _objectData->getDisappearSetting();
    if (setting) {
        if (_currentObjectAction) {
            const data::ScenePartObjectData* placement = _scenePartObjectData.get();
            // A placed object may bring its own disappear commands, which are combined with the
            // setting's; an object without a placement uses the setting's alone.
            const ObjectAction::CommandTable commands =
                placement ? _currentObjectAction->getObjCommandListByInstanceConfigurable(
                                &setting->getObjCommandList(), &placement->getDisappearActionCommandList())
                          : setting->getObjCommandList();
            // Works on a copy of the action's list and puts it back whole: the disappear commands
            // go behind those already there, and null ones are left out.
            ObjectAction::CommandList queue = _currentObjectAction->getObjCommandList();
            for (const auto& [id, command] : commands) {
                if (command) queue.push_back(command);
            }
            _currentObjectAction->setObjCommandList(std::move(queue));
        }
        if (setting->getOtherObjectDecrementHp()) decrementOthersHp(*setting);
    }
    // Raised even when there is no disappear setting; in that case no commands are queued and no
    // HP is taken.
    _disappearFlag = true;
}

// Takes HP from the objects the setting picks on layers of this object's kind, or of the Scene
// kind when it has no layer. Type 0 picks by group and type 1 by object id; another type picks
// nobody.
void Object::decrementOthersHp(const data::ObjectDisappearSettingData& setting) {
    Scene* scene = currentScene();
    if (!scene) return;
    const SceneLayer::EnumType kind = _sceneLayer ? _sceneLayer->getType() : SceneLayer::EnumType::Scene;
    const bool byGroup = static_cast<int>(setting.getTargetObjectType()) == 0;
    const int group = setting.getTargetObjectGroup();
    const int objectId = setting.getTargetObjectId();
    const bool anywhere = static_cast<int>(setting.getDamageRange()) == 1;
    const Camera* camera = scene->getCamera();
    const float margin = static_cast<float>(setting.getCameraRangeAdjust());
    for (const engine::RefPtr<Object>& target : scene->getObjectAll(kind)) {
        const data::ObjectData* definition = target ? target->getObjectData() : nullptr;
        if (!definition) continue;
        bool chosen = false;
        // Group -1 stands for every group, and this object is not left out. By id, -3 means all
        // but this object, -2 this object alone, and other values name a definition, so all its
        // instances are picked.
        if (byGroup)
            chosen = group == -1 || static_cast<int>(definition->getGroup()) == group;
        else if (static_cast<int>(setting.getTargetObjectType()) == 1)
            chosen = objectId == -3   ? target.get() != this
                     : objectId == -2 ? target.get() == this
                                      : static_cast<int>(definition->getId()) == objectId;
        if (!chosen) continue;
        if (!anywhere) {
            const engine::Rect rect(target->getPosition(), target->getContentSize());
            // Outside the whole-scene range a target has to pass the camera's test, so without a
            // camera nobody is hit.
            if (!camera || !camera->isPositionScreenWithinCamera(rect, engine::Vec2(margin, margin))) continue;
        }
        if (data::PlayObjectData* play = target->getPlayObjectData()) {
            // The decrement goes in as a negative amount: 5 becomes addHp(-5.0). adjustData
            // follows for each target, after its HP has changed.
            play->addHp(-static_cast<double>(setting.getDecrement()));
            play->adjustData();
        }
    }
}

// --- portal move direction --------------------------------------------------------------------------------

int Object::getPortalMoveDispBit() const {
    // The result is cached. A negative field means not worked out yet, while 0 is a finished
    // answer meaning no movement, so later moves change nothing until the field is made negative
    // again.
    if (_portalMoveDispBit >= 0) return _portalMoveDispBit;
    _portalMoveDispBit = 0;
    const engine::Vec2 position = getPosition();
    const engine::Vec2 v(position.x - _premoveObjectPosition.x, -(position.y - _premoveObjectPosition.y));
    if (v.x == 0.0f && v.y == 0.0f) return _portalMoveDispBit;
    double a = std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * 180.0 / M_PI;
    // atan2 gives -180 to 180 degrees; this brings the angle into 0 up to but not including 360,
    // so -180 becomes 180.
    a = std::fmod(a + 360.0, 360.0);
    // Counter-clockwise from the right, 45 degrees a sector: keypad 6, 9,
    // 8, 7, 4, 1, 2, 3.
    static constexpr int SECTORS[] = {6, 9, 8, 7, 4, 1, 2, 3};
    // Adding 22.5 centres each sector on its direction, and the modulo folds the last half sector
    // back to the first: 350 gives 372.5 / 45, floor 8, sector 0. A move straight to the right is
    // also sector 0, keypad 6, bit 64; one to the left is sector 4, keypad 4, bit 16.
    const int sector = static_cast<int>(std::floor((a + 22.5) / 45.0)) % 8;
    _portalMoveDispBit = 1 << SECTORS[sector];
    return _portalMoveDispBit;
}

}  // namespace zerv
