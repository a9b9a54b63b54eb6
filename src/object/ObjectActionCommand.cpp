// ObjectAction: the clock, the command dispatcher and the executors.

#include <algorithm>

#include "app/GameManager.h"
#include "data/ObjectCommandBulletFireData.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectCommandWaitData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectTemplateMove.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using Kind = data::ObjectCommandData::EnumObjCommandType;

// Waits count in 1/300 s.
constexpr float UNITS_PER_SECOND = 300.0f;

// Keeps the project's save switch read-only for one command run and gives
// it back its own flag however the run ends.
class SaveSwitchGuard {
public:
    // With the guard off, or without a game manager, play data or switch, the pointer stays null
    // and the destructor has nothing to give back.
    explicit SaveSwitchGuard(bool on) {
        if (!on || !GameManager::hasInstance()) return;
        const data::PlayData* play = GameManager::getInstance()->getPlayData();
        _switch = play ? play->getCommonSwitchData(static_cast<int>(data::EnumProjectSystemSwitch::SaveFile))
                       : nullptr;
        if (!_switch) return;
        // The old flag is read before it is overwritten, so a switch that was read-only beforehand
        // is still read-only after the run.
        _readOnly = _switch->getReadOnly();
        _switch->setReadOnly(true);
    }
    ~SaveSwitchGuard() {
        if (_switch) _switch->setReadOnly(_readOnly);
    }
    // A copy would give the flag back a second time, at a moment when the switch may already have
    // been changed again.
    SaveSwitchGuard(const SaveSwitchGuard&) = delete;
    SaveSwitchGuard& operator=(const SaveSwitchGuard&) = delete;

private:
    // Null means no switch is being held; the reference keeps the switch alive until its flag is
    // restored.
    engine::RefPtr<data::PlaySwitchData> _switch;
    bool _readOnly = false;
};

// For executors that answer bool: true keeps the command for the next run while later commands
// still get their turn in this one.
int codeOf(bool keep) {
    return keep ? ObjectAction::Keep : ObjectAction::Finished;
}

}  // namespace

// The wait falls by the whole units in dt, the fraction being cut off, and stops at 0. With dt
// 0.25 a wait of 100 goes to 25, and the next step, which would give -50, leaves 0.
void ObjectAction::advanceClock(float dt) {
    _duration += dt;
    const int wait = _waitDuration300 + static_cast<int>(dt * -UNITS_PER_SECOND);
    _waitDuration300 = wait < 0 ? 0 : wait;
}

// The clock goes first, so a wait that reaches 0 in this frame lets the queue run in the same
// frame. The local reference keeps the action alive should a command make the owner let go of it.
void ObjectAction::update(float dt) {
    if (_ignored) return;
    const engine::RefPtr<ObjectAction> self(this);
    advanceClock(dt);
    updateOtherExecAction();
}

void ObjectAction::updateOtherExecAction() {
    // An executor may take the owner off its layer (object change, layer
    // move, disappearance) and with it this action: both stay alive until
    // the run ends, and the run ends as soon as the owner has left.
    const engine::RefPtr<ObjectAction> self(this);
    // An action made for scripts has no owner; ownerLeft then stays false and the run ends by the
    // queue, a wait, a hold or a stop alone.
    const engine::RefPtr<Object> owner(_object);
    // Parent and layer are remembered for comparison and not dereferenced, so it does not matter
    // whether they outlive the run.
    const engine::Node* parent = owner ? owner->getParent() : nullptr;
    const SceneLayer* layer = owner ? owner->getSceneLayer() : nullptr;
    const auto ownerLeft = [&] {
        return owner && (owner->getParent() != parent || owner->getSceneLayer() != layer);
    };

    // The request counts for one run: it is cleared before the first command, so a command that
    // sets it again addresses the next run and not this one.
    const bool guard = _disableChangingFileSaveSwitch;
    _disableChangingFileSaveSwitch = false;
    const SaveSwitchGuard saveSwitch(guard);

    _hasHoldCommandList = false;
    bool stop = false;
    // Commands to be kept are collected here and not left in the queue, because a kept command at
    // the front would be picked again at once and the loop would not end. If A answers Keep and B
    // KeepHold in a queue A, B, C, this holds A, B and the queue ends as A, B, C again.
    CommandList kept;
    while (!_objCommandList.empty()) {
        // Tested before each command, so a wait already running on entry leaves the whole queue as
        // it is.
        if (_waitDuration300 != 0 || _hasHoldCommandList || stop) break;
        // A counted copy, since the executor may replace or clear the queue that holds the
        // command.
        const engine::RefPtr<data::ObjectCommandData> command = _objCommandList.front();
        // Empty and ignored entries leave the queue without being run or logged.
        if (!command || command->getIgnored()) {
            _objCommandList.erase(_objCommandList.begin());
            continue;
        }
        bool keep = false;
        // Finished and codes unknown to the dispatcher fall to the default: the command is dropped
        // and the run goes on.
        switch (execCommand(command.get())) {
            case Keep:
                keep = true;
                break;
            case KeepHold:
                _hasHoldCommandList = true;
                keep = true;
                break;
            case Stop:
                stop = true;
                break;
            default:
                break;
        }
        // Written after the executor returns and whatever it answered, so a kept command is logged
        // again in each run that executes it.
        logExecAction(command.get());
        if (keep) kept.push_back(command);
        // The executor may have changed the queue, so the command is looked up and not assumed to
        // be at the front; if it is gone, nothing is erased.
        const auto found = std::find(_objCommandList.begin(), _objCommandList.end(), command);
        if (found != _objCommandList.end()) _objCommandList.erase(found);
        // Checked after the command is taken out, so commands behind it stay queued but do not run
        // for an owner that has moved or left.
        if (ownerLeft()) break;
    }
    // Kept commands go back to the front, in their order.
    _objCommandList.insert(_objCommandList.begin(), kept.begin(), kept.end());
}

// Custom types are sorted out before the switch and answer with their own code. Executors without
// a result fall through to Finished, so their command runs once and leaves the queue.
int ObjectAction::execCommand(data::ObjectCommandData* command) {
    const Kind kind = command->getCommandType();
    if (data::ObjectCommandData::isCustomType(kind)) return execActionCustom(command);
    switch (kind) {
        case Kind::TemplateMove: execActionTemplateMove(command); break;
        case Kind::ObjectLock: return codeOf(execActionObjectLock(command));
        case Kind::ObjectCreate: execActionObjectCreate(command); break;
        case Kind::ObjectChange: execActionObjectChange(command); break;
        case Kind::ObjectMove: execActionObjectMove(command); break;
        case Kind::ObjectPushPull: return codeOf(execActionObjectPushPull(command));
        case Kind::LayerMove: execActionLayerMove(command); break;
        case Kind::AttackSetting: execActionAttackSetting(command); break;
        case Kind::BulletFire: execActionBulletFire(command); break;
        case Kind::Disappear: execActionDisappear(command); break;
        case Kind::DisappearObjectRecover: execActionDisappearObjectRecover(command); break;
        case Kind::Disable: execActionDisable(command); break;
        case Kind::DisableObjectEnable: execActionDisableObjectEnable(command); break;
        case Kind::ObjectFilterEffect: execActionObjectFilterEffect(command); break;
        case Kind::ObjectFilterEffectRemove: execActionObjectFilterEffectRemove(command); break;
        case Kind::SceneEffect: execActionSceneEffect(command); break;
        case Kind::SceneEffectRemove: execActionSceneEffectRemove(command); break;
        case Kind::SceneGravityChange: execActionSceneGravityChange(command); break;
        case Kind::SceneRotateFlip: execActionSceneRotateFlip(command); break;
        case Kind::CameraAreaChange: execActionCameraAreaChange(command); break;
        case Kind::SoundPlay: execActionSoundPlay(command); break;
        case Kind::MessageShow: execActionMessageShow(command); break;
        case Kind::ScrollMessageShow: execActionScrollMessageShow(command); break;
        case Kind::EffectShow: execActionEffectShow(command); break;
        case Kind::MovieShow: execActionMovieShow(command); break;
        case Kind::ImageShow: execActionImageShow(command); break;
        case Kind::SwitchVariableChange: execActionSwitchVariableChange(command); break;
        case Kind::SwitchVariableReset: execActionSwitchVariableReset(command); break;
        case Kind::GameSpeedChange: execActionGameSpeedChange(command); break;
        case Kind::Wait:
            // Run inline, the wait also holds the action's later commands.
            execActionWait(command);
            // The hold is set through the flag while the result stays Finished, so the wait
            // command itself leaves the queue. Answering KeepHold would queue it again, and the
            // wait would start over in the next run.
            _hasHoldCommandList = true;
            break;
        case Kind::SceneTerminate: execActionSceneTerminate(command); break;
        case Kind::DirectionMove: execActionDirectionMove(command); break;
        case Kind::ForthBackMoveTurn: execActionForthBackMoveTurn(command); break;
        // True ends the run, but the command is removed like a finished one and those behind it
        // stay in the queue.
        case Kind::ActionExec: return execActionActionExec(command) ? Stop : Finished;
        case Kind::ParticleShow: execActionParticleShow(command); break;
        case Kind::Timer: execActionTimer(command); break;
        case Kind::SceneShake: execActionSceneShake(command); break;
        case Kind::EffectRemove: execActionEffectRemove(command); break;
        case Kind::ParticleRemove: execActionParticleRemove(command); break;
        case Kind::LayerHide: execActionLayerHide(command); break;
        case Kind::LayerShow: execActionLayerShow(command); break;
        case Kind::LayerDisable: execActionLayerDisable(command); break;
        case Kind::LayerEnable: execActionLayerEnable(command); break;
        case Kind::ScriptEvaluate: return execActionScriptEvaluate(command);
        case Kind::SoundStop: execActionSoundStop(command); break;
        case Kind::MenuShow: execActionMenuShow(command); break;
        case Kind::MenuHide: execActionMenuHide(command); break;
        case Kind::DisplayDirectionMove: execActionDisplayDirectionMove(command); break;
        case Kind::FileLoad: execActionFileLoad(command); break;
        case Kind::SoundPositionRemember: execActionSoundPositionRemember(command); break;
        // Kind 6, the numbers without a kind and 57 to 999 run nothing.
        default: break;
    }
    return Finished;
}

// With the stop-game flag the wait goes to the scene, and without a scene nothing waits: it does
// not fall back to the object. A record of another type sets no wait, though the dispatcher still
// holds the run.
void ObjectAction::execActionWait(data::ObjectCommandData* command) {
    const auto* wait = dynamic_cast<const data::ObjectCommandWaitData*>(command);
    if (!wait) return;
    if (wait->getStopGame()) {
        if (Scene* scene = getScene()) scene->setWaitDuration300(wait->getDuration300());
    } else if (_object) {
        _object->setWaitDuration300(wait->getDuration300());
    }
}

// The mover belongs to the owner, so without an owner or a mover the command passes with no effect
// and still counts as finished.
void ObjectAction::execActionTemplateMove(data::ObjectCommandData* command) {
    auto* move = dynamic_cast<data::ObjectCommandTemplateMoveData*>(command);
    ObjectTemplateMove* mover = _object ? _object->getObjectTemplateMove() : nullptr;
    if (move && mover) mover->start(move);
}

void ObjectAction::execActionBulletFire(data::ObjectCommandData* command) {
    const auto* fire = dynamic_cast<const data::ObjectCommandBulletFireData*>(command);
    // A negative bullet id fires nothing; 0 is a valid id.
    if (!fire || !_object || fire->getBulletId() < 0) return;
    BulletManager::getInstance()->createBullet(_object, fire->getBulletId(), fire->getConnectId());
}

}  // namespace zerv
