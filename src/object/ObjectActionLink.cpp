// ObjectAction: which link out of the action fires, by its input part and
// its condition groups.

#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "data/ObjectActionLinkConditionWaitTimeData.h"
#include "data/ObjectInputConditionData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectLoopMove.h"
#include "object/ObjectMovement.h"
#include "presentation/GuiManager.h"

namespace zerv {

namespace {

using ChangeType = data::ObjectActionLinkData::EnumChangeConditionType;
using ConditionKind = data::ObjectActionLinkConditionData::EnumObjActionLinkConditionType;
using TriggerType = data::ObjectInputConditionData::EnumTriggerType;

// The operation keys for up, down, left and right of each direction input
// type.
struct DirectionKeys {
    // The table below fills these fields by position, so changing their order would swap the keys
    // without an error.
    int up, down, left, right;
};
// The row is the direction input type, 0 to 2. Type 1 gives up 13, down 14, left 15 and right 16.
constexpr DirectionKeys kDirectionKeys[] = {{9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};

}  // namespace

// Returns the id of the action to go to, or -1 to stay. Links are tried in the order of the list,
// and the first that fires ends the walk, so the input of later links is not queried in that call.
int ObjectAction::checkActionLinkCondition() {
    if (_ignored || _nextObjectActionLinkList.empty()) return -1;
    if (GuiManager::hasInstance() && GuiManager::getInstance()->getObjectStop()) return -1;
    // A condition may also release this action, so it holds a reference to itself while the walk
    // runs.
    const engine::RefPtr<ObjectAction> self(this);
    // A condition (a script, say) may change the owner's links: walk a copy.
    const NextLinkList links = _nextObjectActionLinkList;
    for (const auto& [priority, list] : links) {
        for (const engine::RefPtr<data::ObjectActionLinkData>& link : list) {
            if (!link) continue;
            // Both parts are worked out before linkFires looks at the change type, even for a type
            // that ignores them, because an input query can leave a trace in the input manager.
            const bool input = checkInputCondition(link.get());
            const int conditions = checkLinkCondition(link.get());
            if (!linkFires(link.get(), input, conditions)) continue;

            // The firing link is stored before the target is worked out, so it is set even when
            // the target ends up as -1.
            setObjectActionLinkData(link.get());
            // A common action goes back to the action held in _preActionId and ignores the link's
            // own target.
            int target = _isCommon ? _preActionId : link->getNextActionId();
            // With no target named, the initial action of the object's definition is used; an
            // action without an object asks its own object data. If there is no definition either,
            // the result is -1, the same as when no link fires.
            if (target == -1) {
                const data::ObjectData* definition = _object ? _object->getObjectData() : getObjectData();
                target = definition ? definition->getInitialActionId() : -1;
            }
            if (_object) {
                const ObjectAction* next = _object->getObjectAction(target);
                const data::ObjectActionData* nextData = next ? next->getObjectActionData() : nullptr;
                // The jump flag is raised here, before the caller receives the target. It is not
                // cleared for a target that is not jumpable.
                if (nextData && nextData->getJumpable()) _object->setJumpAction(true);
            }
            return target;
        }
    }
    return -1;
}

// The conditions value has three states: -1 for nothing to test, 0 for failed, 1 for held.
// Treating -1 as failed would stop links that have an input part alone.
bool ObjectAction::linkFires(data::ObjectActionLinkData* link, bool input, int conditions) const {
    switch (link->getChangeConditionType()) {
        case ChangeType::LinkCondition:
            if (conditions == -1) return input;
            if (input) return conditions == 1;
            // Input is false here. That blocks a link which asks for input or for the absence of
            // input; a link that asks for neither fires on its conditions alone.
            return !link->getNoInput() && !link->getUseInput() && conditions == 1;
        case ChangeType::InputOrLinkCondition:
            if (conditions == -1) return input;
            return input || conditions == 1;
        case ChangeType::AnimationFinished: {
            const BasePlayer* basePlayer = _object ? _object->getBasePlayer() : nullptr;
            // With no player the link fires at once, so an object that cannot animate does not
            // wait for an end that will not come.
            if (!basePlayer) return true;
            // Without a motion there is nothing that could have finished.
            const AnimationMotion* motion = basePlayer->getCurrentAnimationMotion();
            return motion && motion->isAllAnimationFinished();
        }
        case ChangeType::Always:
            return true;
        default:
            return false;
    }
}

bool ObjectAction::checkInputCondition(const data::ObjectActionLinkData* link) {
    if (!_object) return false;
    // While the loop move drives the object by itself, the input part is false, even for a link
    // that wants no input.
    if (const ObjectLoopMove* loop = _object->getObjectLoopMove(); loop && loop->getMovingAuto()) return false;
    InputManager* input = InputManager::getInstance();
    const int controllerId = _object->getControllerId();
    // Absence of input is enough on its own, and the groups below are then not queried.
    if (link->getNoInput() && input->isNoneInput(controllerId)) return true;
    if (!link->getUseInput()) return false;
    const auto& groups = link->getInputConditionGroupList();
    if (groups.empty()) return false;
    const int instanceId = _object->getInstanceId();
    bool holds = false;
    // Groups are alternatives, while the conditions inside one group must hold together.
    for (const auto& group : groups) {
        // Every condition is asked: the input manager remembers which
        // precede inputs a query has seen.
        std::size_t count = 0;
        for (const auto& condition : group) {
            if (condition && checkInputConditionOne(*condition, controllerId, instanceId)) ++count;
        }
        // A null condition adds nothing to the count but is part of the size, so its group cannot
        // hold. A group with no entries gives 0 == 0 and holds.
        if (count == group.size()) holds = true;
    }
    return holds;
}

bool ObjectAction::checkInputConditionOne(const data::ObjectInputConditionData& condition, int controllerId,
                                          int instanceId) {
    InputManager* input = InputManager::getInstance();
    const TriggerType trigger = condition.getTriggerType();
    const int accept = static_cast<int>(condition.getAcceptFrameCount());
    // The accept frame count and the instance id go to the triggered and released queries; the two
    // state queries, pressed and releasing, look at key and controller alone.
    const auto query = [&](int key) {
        switch (trigger) {
            case TriggerType::Pressed: return input->isPressed(key, controllerId);
            case TriggerType::Triggered:
                return input->isTriggered(key, controllerId, TriggerType::Triggered, instanceId, accept);
            case TriggerType::Released:
                return input->isReleased(key, controllerId, TriggerType::Released, instanceId, accept);
            case TriggerType::Releasing: return input->isReleasing(key, controllerId);
            default: return false;
        }
    };
    // A condition names either one key or a set of directions; with a key, the direction fields
    // are not read.
    if (condition.getUseKey()) return query(condition.getOperationKeyId());

    const int type = static_cast<int>(condition.getDirectionInputType());
    // Keeps the index inside the three rows of the key table.
    if (type < 0 || type > 2) return false;
    const DirectionKeys& keys = kDirectionKeys[type];
    const uint32_t bits = condition.getDirectionBit();
    // Bits are numbered like a numeric keypad: 2 is down, 4 left, 6 right, 8 up, and the odd ones
    // are the diagonals. Bits 2 and 8 set give 4 + 256 = 260, which holds for down or up. Bit 5,
    // the middle, is not tested.
    const auto has = [&](int direction) { return (bits & (1u << direction)) != 0; };
    bool holds = false;
    // Every set bit is asked in this order; a diagonal asks its second key
    // only when the first holds.
    if (has(1) && query(keys.left) && query(keys.down)) holds = true;
    if (has(2) && query(keys.down)) holds = true;
    if (has(3) && query(keys.right) && query(keys.down)) holds = true;
    if (has(4) && query(keys.left)) holds = true;
    if (has(6) && query(keys.right)) holds = true;
    if (has(7) && query(keys.left) && query(keys.up)) holds = true;
    if (has(8) && query(keys.up)) holds = true;
    if (has(9) && query(keys.right) && query(keys.up)) holds = true;
    return holds;
}

// Groups are alternatives and the conditions in a group must all hold. Gives -1 when there is
// nothing to test, which linkFires treats differently from a failed 0.
int ObjectAction::checkLinkCondition(data::ObjectActionLinkData* link) {
    const auto& groups = link->getLinkConditionGroupList();
    if (link->getLinkConditionList().empty() || groups.empty()) return -1;
    bool anyCounts = false;
    for (const auto& group : groups) {
        for (const auto& condition : group) {
            if (condition && !condition->getIgnored()) anyCounts = true;
        }
    }
    // A link whose conditions are all ignored behaves like one without conditions.
    if (!anyCounts) return -1;

    int result = 0;
    for (const auto& group : groups) {
        bool holds = true;
        bool tested = false;
        for (const auto& condition : group) {
            if (!condition || condition->getIgnored()) continue;
            tested = true;
            // Equality means failure: a true answer fails with the not flag set, and a false
            // answer fails without it. The break then spares the rest of this group, though later
            // groups are still tried even after one has held.
            if (checkLinkConditionOne(condition.get(), link) == condition->getNotFlag()) {
                holds = false;
                break;
            }
        }
        // Without the tested flag, a group made up of ignored conditions would count as holding
        // and could fire the link.
        if (holds && tested) result = 1;
    }
    return result;
}

// Answers for the bare condition; the not flag is applied by the caller. The link is passed along
// for the script and custom kinds, which need it.
bool ObjectAction::checkLinkConditionOne(Condition* condition, data::ObjectActionLinkData* link) {
    switch (condition->getType()) {
        case ConditionKind::WallTouched: return checkLinkConditionWallTouched(condition);
        case ConditionKind::NoWall: return checkLinkConditionNoWall(condition);
        case ConditionKind::WallAhead: return checkLinkConditionWallAhead(condition);
        case ConditionKind::NoWallAhead: return checkLinkConditionNoWallAhead(condition);
        case ConditionKind::ObjectWallTouched: return checkLinkConditionObjectWallTouched(condition);
        case ConditionKind::AttackAreaTouched: return checkLinkConditionAttackAreaTouched(condition);
        case ConditionKind::AttackAreaNear: return checkLinkConditionAttackAreaNear(condition);
        case ConditionKind::ObjectNear: return checkLinkConditionObjectNear(condition);
        case ConditionKind::ObjectFacingEachOther: return checkLinkConditionObjectFacingEachOther(condition);
        case ConditionKind::ObjectFacing: return checkLinkConditionObjectFacing(condition);
        case ConditionKind::ObjectFound: return checkLinkConditionObjectFound(condition);
        case ConditionKind::ObjectFacingDirection: return checkLinkConditionObjectFacingDirection(condition);
        case ConditionKind::HpZero: return checkLinkConditionHpZero(condition);
        case ConditionKind::CameraOutOfRange: return checkLinkConditionCameraOutOfRange(condition);
        case ConditionKind::Locked: return checkLinkConditionLocked(condition);
        case ConditionKind::Probability: return checkLinkConditionProbability(condition);
        case ConditionKind::WaitTime: {
            const auto* wait = dynamic_cast<const data::ObjectActionLinkConditionWaitTimeData*>(condition);
            // The wait is over as soon as the duration equals the set time, not one step later.
            // Data of the wrong class counts as not yet over.
            return wait && static_cast<double>(_duration) >= wait->getTime();
        }
        case ConditionKind::SwitchVariableChanged: return checkLinkConditionSwitchVariableChanged(condition);
        case ConditionKind::AnimationFinished: return checkLinkConditionAnimationFinished(condition);
        case ConditionKind::JumpTop: return checkLinkConditionJumpTop(condition);
        case ConditionKind::ObjectActionChanged: return checkLinkConditionObjectActionChanged(condition);
        case ConditionKind::SlopeTouched: return checkLinkConditionSlopeTouched(condition);
        case ConditionKind::BuriedInWall: return checkLinkConditionBuriedInWallData(condition);
        case ConditionKind::NoObjectWallTouched: return checkLinkConditionNoObjectWallTouched(condition);
        case ConditionKind::Script: return checkLinkConditionScript(condition, static_cast<int>(link->getId()));
        case ConditionKind::ObjectHit: return checkLinkConditionObjectHit(condition);
        default:
            // Types from 1000 up belong to plugins. An unknown type below that gives false, which
            // the caller turns into a held condition when the not flag is set.
            if (static_cast<int>(condition->getType()) >= 1000) return checkLinkConditionCustom(condition, link);
            return false;
    }
}

}  // namespace zerv
