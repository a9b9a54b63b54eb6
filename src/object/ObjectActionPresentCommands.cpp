// ObjectAction: sound, text, effect, movie, image and particle commands; menu show and hide.
//
// These executors choose targets and arguments and hand the work to the
// presentation managers, which own what they make.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameManager.h"
#include "app/TimerFloat.h"
#include "app/TimerVec2.h"
#include "data/AnimationData.h"
#include "data/LayerData.h"
#include "data/ObjectCommandEffectRemoveData.h"
#include "data/ObjectCommandEffectShowData.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/ObjectCommandMenuHideData.h"
#include "data/ObjectCommandMenuShowData.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandMovieShowData.h"
#include "data/ObjectCommandParticleRemoveData.h"
#include "data/ObjectCommandParticleShowData.h"
#include "data/ObjectCommandScrollMessageShowData.h"
#include "data/ObjectCommandSoundPlayData.h"
#include "data/ObjectCommandSoundPositionRememberData.h"
#include "data/ObjectCommandSoundStopData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "data/SceneData.h"
#include "data/Vertex4.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using ObjectArray = ObjectAction::ObjectArray;
using Sound = data::ObjectCommandSoundPlayData::EnumSound;
using LayerKind = SceneLayer::EnumType;
using data::EnumObjectSystemVariable;

// Command data counts durations in units of 1/300 second, while the fades and slides here are
// given in seconds. The effect and particle commands pass their durations on in the original
// units, so check which unit a callee takes before changing a call.
constexpr float UNITS_PER_SECOND = 300.0f;
constexpr int CONNECT_TIMELINE = 3;
// As the object id of a variable setting, 0 names the common variables, which belong to the play
// data and not to an object.
constexpr int NO_OBJECT = 0;
constexpr int OWNER = -2;
constexpr int LOCKED_BY_OWNER = -5;
constexpr int ALL_BUT_OWNER = -3;
// The same number as OWNER, but compared with effect ids and not with object ids. Keep the two
// apart when either one changes.
constexpr int EVERY_ID = -2;
constexpr int NO_ID = -1;
constexpr int POSITION_OWNER = 0;
constexpr int POSITION_LOCKED = 1;
constexpr float OPAQUE = 255.0f;
// A hide effect type, tested before slideOffset() is called, because slideOffset() would answer it
// with a zero offset and the layer would stay where it is.
constexpr int HIDE_AT_ONCE = -1;

int variableIdOf(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}

// Null without a game manager or when the manager has no project. The executors test the result
// and then do nothing.
data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

data::PlayData* playData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

// An effect that is switched off gets 0 seconds whatever duration is stored with it. With use set,
// 450 units give 450 / 300 = 1.5 seconds.
float seconds(bool use, int duration300) {
    return use ? static_cast<float>(duration300) / UNITS_PER_SECOND : 0.0f;
}

engine::Vec2 adjustOf(int x, int y) {
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

// --- targets ---------------------------------------------------------------------------------------------

// The objects the effect and particle removals act on, among the objects
// of the owner's layer kind: by group (-1 every object), by object (-2 the
// owner, -3 all but the owner, or a definition id) or every object.
ObjectArray removalTargets(const ObjectAction& action, int targettingType, int objectId, int group) {
    // May be null. "The owner" is then an empty list, and "all but the owner" filters nothing out.
    Object* owner = action.getObject();
    switch (targettingType) {
        case 0:
            return action.getTargetObjectByGroup(group, -1);
        case 1:
            if (objectId == OWNER) return owner ? ObjectArray{engine::RefPtr<Object>(owner)} : ObjectArray{};
            if (objectId == ALL_BUT_OWNER) {
                ObjectArray others;
                // The comparison is by pointer, not by definition id, so other instances made from
                // the owner's own definition stay in the list.
                for (const engine::RefPtr<Object>& object : action.getTargetObjectByGroup(-1, -1)) {
                    if (object.get() != owner) others.push_back(object);
                }
                return others;
            }
            // Definition ids start above 0. What is left here, such as 0 or -1, names no object
            // and gives an empty list, so the removal does nothing.
            if (objectId > 0) return action.getTargetObjectById(objectId, -1);
            return {};
        case 5:
            // This type ignores both the object id and the group stored in the command.
            return action.getTargetObjectByGroup(-1, -1);
        default:
            return {};
    }
}

// The owner (position type 0) or the objects it has locked (type 1).
ObjectArray ownerOrLocked(const ObjectAction& action, int positionType) {
    // A position type other than these two gives an empty list, which callers can loop over
    // without a special case.
    if (positionType == POSITION_OWNER) {
        Object* owner = action.getObject();
        return owner ? ObjectArray{engine::RefPtr<Object>(owner)} : ObjectArray{};
    }
    if (positionType == POSITION_LOCKED) return action.getTargetObjectLocked(-1);
    return {};
}

// --- variables --------------------------------------------------------------------------------------------

// Writes an object's variable by the set rule (a read-only one stays) and
// brings it into its limits.
void writeObjectVariable(const Object& object, int variableId, double value) {
    // An object without play data, or without a variable of this id, is passed over silently.
    data::PlayObjectData* play = object.getPlayObjectData();
    data::PlayVariableData* variable = play ? play->getVariableData(variableId) : nullptr;
    if (!variable) return;
    // The value is set first and limited afterwards, since adjustVariableData() works on what the
    // variable holds at that moment. Reversing the two lines would leave an out-of-range value in
    // place.
    variable->setValue(value);
    play->adjustVariableData(variable);
}

// Writes value into the variable an object setting with qualifier names.
void writeReferencedVariable(const ObjectAction& action, int objectId, int qualifierId, int variableId,
                             double value) {
    // Resolves the setting to a list of objects and writes to each of them. The common variables
    // are the exception: they have no object, so they are written directly and the function
    // returns early. A setting that matches nothing writes nothing.
    data::PlayData* play = playData();
    if (objectId == NO_OBJECT) {
        data::PlayVariableData* variable = play ? play->getCommonVariableData(variableId) : nullptr;
        if (!variable) return;
        variable->setValue(value);
        play->adjustCommonVariableData(variable);
        return;
    }
    ObjectArray targets;
    if (objectId == OWNER) {
        if (Object* owner = action.getObject()) targets.emplace_back(owner);
    } else if (objectId == LOCKED_BY_OWNER) {
        // Locked objects are looked up on scene and menu layers alike, unlike the other locked
        // lookups here, which pass -1.
        targets = action.getTargetObjectLocked(static_cast<int>(LayerKind::SceneAndMenu));
    } else if (objectId > 0) {
        constexpr int bothKinds = static_cast<int>(LayerKind::SceneAndMenu);
        // The qualifier picks among the instances of one definition: all of them, the kind's
        // single instance, or the one whose instance id equals the qualifier. All and Single are
        // tested first, so their values are never read as instance ids.
        if (qualifierId == static_cast<int>(data::ObjectCommandData::EnumQualifierType::All)) {
            targets = action.getTargetObjectById(objectId, bothKinds);
        } else if (qualifierId == static_cast<int>(data::ObjectCommandData::EnumQualifierType::Single)) {
            // The kind keeps the instance id of its single instance in a variable of its own. That
            // number is read here and then looked up as an object. If the variable or the object
            // is missing, the list stays empty.
            const data::PlayVariableData* single =
                play ? play->getVariableData(objectId, variableIdOf(EnumObjectSystemVariable::SingleInstanceID))
                     : nullptr;
            // Variables hold doubles, so the value is brought into the int range before it serves
            // as an instance id.
            Object* found =
                single ? action.getTargetObjectInstanceId(data::saturatedInt(single->getValue()), bothKinds) : nullptr;
            if (found) targets.emplace_back(found);
        } else if (qualifierId >= 0) {
            // Here the qualifier is itself an instance id. With instances 4, 7 and 9 of the
            // definition and a qualifier of 7, just instance 7 is written.
            for (const engine::RefPtr<Object>& object : action.getTargetObjectById(objectId, -1)) {
                if (object->getInstanceId() == qualifierId) targets.push_back(object);
            }
        }
    }
    for (const engine::RefPtr<Object>& object : targets) writeObjectVariable(*object, variableId, value);
}

// The id of the last entry of a channel's list (which is not empty).
int lastSoundId(const AudioManager::SoundList& list) {
    // Walks the whole list in its own order and keeps the key of the final entry, so entries 4, 9,
    // 7 give 7 and not the highest id. An empty list would give -1, which is why callers check for
    // that first.
    int last = -1;
    for (const auto& entry : list) last = entry.first;
    return last;
}

// --- menu layers ------------------------------------------------------------------------------------------

// The value a timer is at, or is heading for while it runs.
float settledAlpha(const TimerFloat& alpha) {
    // A layer at alpha 120 on its way to 0 answers 0, not 120. The menu show command relies on
    // this to notice that a layer still partly visible is in fact fading out and has to be set
    // back to opaque.
    return alpha.isProcessing() ? alpha.getTargetValue() : alpha.getValue();
}

// The width and height of the menu scene.
engine::Size menuSize(const data::ProjectData& project, const data::SceneData& menu) {
    // The menu scene is measured in whole screens: 2 screens across on a project 960 wide make a
    // width of 1920. Slides use this size, so a layer moves by the whole scene and not by one
    // screen.
    return engine::Size(static_cast<float>(menu.getHorzScreenCount() * project.getScreenWidth()),
                        static_cast<float>(menu.getVertScreenCount() * project.getScreenHeight()));
}

// Where a menu layer slides in from (show) or out to (hide), by effect
// type: 0 from below / upwards, 1 from above / downwards, 2 and 3 from the
// sides; the hide offsets are the show offsets turned round.
engine::Vec2 slideOffset(int effectType, const engine::Size& size, bool hide) {
    // Y grows upwards. With a height of 640, type 0 gives (0, -640) for show, so the layer rises
    // from below; for hide it gives (0, 640), so the layer leaves through the top.
    engine::Vec2 offset;
    switch (effectType) {
        case 0: offset = engine::Vec2(0.0f, -size.height); break;
        case 1: offset = engine::Vec2(0.0f, size.height); break;
        case 2: offset = engine::Vec2(size.width, 0.0f); break;
        case 3: offset = engine::Vec2(-size.width, 0.0f); break;
        // An unknown type means no movement at all, and there is nothing to turn round for hide.
        default: return engine::Vec2::ZERO;
    }
    return hide ? engine::Vec2(-offset.x, -offset.y) : offset;
}

// The menu objects' instance variables once a menu layer has joined: a kind
// with objects on the menu layers takes the lowest of their instance ids as
// its single instance (when it has none) and their number as its count, and
// every menu object takes its kind's count.
void updateMenuInstanceVariables(const Scene& scene) {
    // Works in two passes that must keep their order: the first stores the count with each kind,
    // the second reads it back from the kind and hands it to the menu objects.
    data::PlayData* play = playData();
    if (!play) return;
    const int singleId = variableIdOf(EnumObjectSystemVariable::SingleInstanceID);
    const int countId = variableIdOf(EnumObjectSystemVariable::InstanceCount);
    for (const auto& [objectId, kind] : play->getObjectList()) {
        if (!kind) continue;
        const int id = static_cast<int>(objectId);
        const ObjectArray found = scene.getObjectAll(id, LayerKind::Menu, -1);
        // A kind without objects on the menu layers keeps its stored count and single instance,
        // since its objects may be on the scene layers.
        if (found.empty()) continue;
        data::PlayVariableData* single = play->getVariableData(id, singleId);
        // Zero stands for "no single instance yet". A value already there is kept, so adding
        // another menu layer does not change which object the kind's single instance refers to.
        if (single && data::saturatedInt(single->getValue()) == 0) {
            int lowest = found.front()->getInstanceId();
            // The order of the list is not relied on: instance ids 12, 7 and 9 give 7.
            for (const engine::RefPtr<Object>& object : found) lowest = std::min(lowest, object->getInstanceId());
            single->setValue(lowest);
        }
        kind->setInstanceCount(static_cast<int>(found.size()));
    }
    for (const engine::RefPtr<Object>& object : scene.getObjectAll(LayerKind::Menu)) {
        const data::ObjectData* definition = object->getObjectData();
        const data::PlayVariableData* count =
            definition ? play->getVariableData(static_cast<int>(definition->getId()), countId) : nullptr;
        if (data::PlayObjectData* own = object->getPlayObjectData(); own && count)
            own->setInstanceCount(data::saturatedInt(count->getValue()));
    }
}

// A new menu layer of the menu scene's layer l, above every layer shown.
SceneLayer* addMenuLayer(Scene& scene, data::SceneData& menu, int layerId, const engine::Size& size) {
    // Read before the new layer exists, so the result is one above the layers already there and
    // does not count the new one.
    const int z = scene.getTopPrioritySceneLayer() + 1;
    engine::RefPtr<SceneLayer> layer = SceneLayer::createMenu(&scene, &menu, layerId, size, false);
    // Leaves before the scene's list is touched. A layer that could not be made, or that has no
    // parent to be drawn under, is therefore never listed as a menu layer.
    if (!layer || !scene.getSceneTopMost()) return nullptr;
    // Must be set before updateMenuInstanceVariables() runs below, because that function finds its
    // objects by the menu kind.
    layer->setType(LayerKind::Menu);
    // A copy of the list is changed and then handed back through the setter. The entry is keyed by
    // layer id, the same id execActionMenuShow() uses to find the layer next time.
    Scene::LayerList layers = scene.getMenuLayerList();
    layers.set(layerId, layer);
    scene.setMenuLayerList(std::move(layers));
    scene.getSceneTopMost()->addChild(layer.get(), z);
    // Comes last because it searches the scene: the new layer's objects count just when the layer
    // is in the menu list.
    updateMenuInstanceVariables(scene);
    return layer.get();
}

// These two layers stay up whatever the menu hide command asks for; both of its ways of choosing
// layers test this.
bool isFixedMenuLayer(int layerId) {
    return layerId == data::LayerData::HUD_LAYER_ID || layerId == data::LayerData::TOPMOST_LAYER_ID;
}

// Shown (not transparent) and in place (not sliding).
bool isShownInPlace(const SceneLayer& layer) {
    // Goes by the present values, not by the targets. A layer at alpha 120 while fading out still
    // counts as shown, and one at (0, -200) in the middle of a slide does not count as in place. A
    // missing timer counts as opaque or at rest.
    const TimerFloat* alpha = layer.getAlphaValue();
    const TimerVec2* position = layer.getPositionValue();
    const bool shown = !alpha || alpha->getValue() != 0.0f;
    const bool moving = position && position->getValue() != engine::Vec2::ZERO;
    return shown && !moving;
}

void hideMenuLayer(SceneLayer& layer, const data::ObjectCommandMenuHideData& hide, const engine::Size& size) {
    // The flag is true because slide and fade share this duration; whether each of them happens is
    // decided below.
    const float duration = seconds(true, hide.getDuration300());
    // Slide and fadeout are independent and run side by side when both are set. With a slide alone
    // the alpha is left as it is, and the layer counts as hidden because its position is no longer
    // zero.
    if (hide.getUseEffect()) {
        if (hide.getEffectType() == HIDE_AT_ONCE) {
            layer.setFade(0.0f, 0.0f, false);
            return;
        }
        if (TimerVec2* position = layer.getPositionValue())
            position->setValue(slideOffset(hide.getEffectType(), size, true), duration);
    }
    if (hide.getFadeout()) {
        // With neither slide nor fadeout the layer still has to go, so the second branch sets the
        // alpha to 0 without delay.
        layer.setFade(0.0f, duration, false);
    } else if (!hide.getUseEffect()) {
        layer.setFade(0.0f, 0.0f, false);
    }
    layer.setMenuWorkMargin(hide.getDisableObjects() ? 2 : -1);
}

}  // namespace

// --- sounds ----------------------------------------------------------------------------------------------

void ObjectAction::execActionSoundPlay(data::ObjectCommandData* command) {
    // A command of another type, or an action without an object, plays nothing.
    const auto* play = dynamic_cast<const data::ObjectCommandSoundPlayData*>(command);
    if (!play || !_object) return;
    // -1 stands for "no start position". It also stays when the variable cannot be read, so a
    // broken setting plays the sound as if no position had been given.
    double start = -1.0;
    if (play->getSpecifyAudioPosition()) {
        double value = 0.0;
        if (GameManager::getInstance()->getVariableValue(
                play->getAudioPositionVariableObjectId(),
                static_cast<int>(play->getAudioPositionVariableQualifierId()), play->getAudioPositionVariableId(),
                value, _object))
            start = value;
    }
    // Without fade-in this is 0 and the stored duration is not used.
    const float fade = seconds(play->getFadein(), play->getDuration300());
    const auto startSeconds = static_cast<float>(start);
    switch (play->getSoundType()) {
        case Sound::Se:
            _object->playSeObject(play->getSeId(), play->getLoop(), play->getVolume(), play->getPan(),
                                  play->getPitch(), fade, startSeconds);
            break;
        case Sound::Voice:
            _object->playVoiceObject(play->getVoiceId(), play->getLoop(), play->getVolume(), play->getPan(),
                                     play->getPitch(), fade, startSeconds);
            break;
        case Sound::Bgm:
            _object->playBgmObject(play->getBgmId(), play->getLoop(), play->getVolume(), play->getPan(),
                                   play->getPitch(), fade, startSeconds);
            break;
    }
}

void ObjectAction::execActionSoundStop(data::ObjectCommandData* command) {
    using StopSound = data::ObjectCommandSoundStopData::EnumSound;
    const auto* stop = dynamic_cast<const data::ObjectCommandSoundStopData*>(command);
    // There is no test for an owner yet, because stopping sounds everywhere does not need one.
    // Just the branch limited to this object does.
    if (!stop) return;
    const float fade = seconds(stop->getFadeout(), stop->getDuration300());
    // Chooses between two scopes: the sounds played through this object, or those of the audio
    // manager as a whole. In both, an id of -1 stops every sound of the chosen type.
    if (stop->getStopOnlySoundByThisObject()) {
        if (!_object) return;
        switch (stop->getSoundType()) {
            case StopSound::Se:
                if (stop->getSeId() == -1) _object->stopAllSeObject(fade);
                else _object->stopSeObject(stop->getSeId(), fade);
                break;
            case StopSound::Voice:
                if (stop->getVoiceId() == -1) _object->stopAllVoiceObject(fade);
                else _object->stopVoiceObject(stop->getVoiceId(), fade);
                break;
            case StopSound::Bgm:
                if (stop->getBgmId() == -1) _object->stopAllBgmObject(fade);
                else _object->stopBgmObject(stop->getBgmId(), fade);
                break;
        }
        // Leaves even when no case matched, so a command limited to this object never reaches the
        // audio manager's own stop calls below.
        return;
    }
    AudioManager* audio = AudioManager::getInstance();
    switch (stop->getSoundType()) {
        case StopSound::Se:
            if (stop->getSeId() == -1) audio->stopAllSe(fade);
            else audio->stopSe(stop->getSeId(), fade, -1);
            break;
        case StopSound::Voice:
            if (stop->getVoiceId() == -1) audio->stopAllVoice(fade);
            else audio->stopVoice(stop->getVoiceId(), fade, -1);
            break;
        case StopSound::Bgm:
            if (stop->getBgmId() == -1) audio->stopAllBgm(fade);
            else audio->stopBgm(stop->getBgmId(), fade, -1);
            break;
    }
}

void ObjectAction::execActionSoundPositionRemember(data::ObjectCommandData* command) {
    using RememberSound = data::ObjectCommandSoundPositionRememberData::EnumSound;
    const auto* remember = dynamic_cast<const data::ObjectCommandSoundPositionRememberData*>(command);
    if (!remember) return;
    const AudioManager* audio = AudioManager::getInstance();
    // Stays -1 when no sound of the type is listed, and is written to the variable all the same.
    // execActionSoundPlay() uses the same number for "no start position", so playing from such a
    // variable acts like a plain play.
    float time = -1.0f;
    switch (remember->getSoundType()) {
        case RememberSound::Se:
            // lastSoundId() needs a list with entries, hence the test. When several sounds play,
            // the position remembered is that of the last one listed.
            if (!audio->getSeList().empty()) time = audio->getSeCurrentTime(lastSoundId(audio->getSeList()), -1);
            break;
        case RememberSound::Voice:
            if (!audio->getVoiceList().empty())
                time = audio->getVoiceCurrentTime(lastSoundId(audio->getVoiceList()), -1);
            break;
        case RememberSound::Bgm:
            // Background music offers a plain list of ids, so its last element takes the place of
            // lastSoundId(). The list is held in a local variable, which keeps it valid for both
            // the test and the call.
            if (const std::vector<int> ids = audio->getBgmIdList(); !ids.empty())
                time = audio->getBgmCurrentTime(ids.back(), -1);
            break;
        default:
            break;
    }
    // The variable may belong to several objects, for example to all instances of a definition;
    // each of them then gets the same time.
    writeReferencedVariable(*this, remember->getVariableObjectId(),
                            static_cast<int>(remember->getVariableQualifierId()), remember->getVariableId(), time);
}

// --- messages --------------------------------------------------------------------------------------------

void ObjectAction::execActionMessageShow(data::ObjectCommandData* command) {
    using Position = data::ObjectCommandMessageShowData::EnumPosition;
    auto* message = dynamic_cast<data::ObjectCommandMessageShowData*>(command);
    if (!message || !_object) return;
    GuiManager* gui = GuiManager::getInstance();
    // Other position types need one message, made without a second object. For locked objects one
    // message is made per object, so with three locked objects three appear, and with none locked
    // nothing is shown.
    if (message->getPositionType() != Position::LockedObjects) {
        gui->addActionCommandMessageGui(_object, nullptr, message);
        return;
    }
    for (const engine::RefPtr<Object>& locked : getTargetObjectLocked(-1))
        gui->addActionCommandMessageGui(_object, locked.get(), message);
}

void ObjectAction::execActionScrollMessageShow(data::ObjectCommandData* command) {
    using Position = data::ObjectCommandScrollMessageShowData::EnumPosition;
    auto* message = dynamic_cast<data::ObjectCommandScrollMessageShowData*>(command);
    if (!message || !_object) return;
    GuiManager* gui = GuiManager::getInstance();
    // Follows the same rule as execActionMessageShow(): one message without a target, or one for
    // each locked object.
    if (message->getPositionType() != Position::LockedObjects) {
        gui->addActionCommandScrollMessageGui(_object, nullptr, message);
        return;
    }
    for (const engine::RefPtr<Object>& locked : getTargetObjectLocked(-1))
        gui->addActionCommandScrollMessageGui(_object, locked.get(), message);
}

// --- effects ---------------------------------------------------------------------------------------------

void ObjectAction::execActionEffectShow(data::ObjectCommandData* command) {
    const auto* show = dynamic_cast<const data::ObjectCommandEffectShowData*>(command);
    const data::ProjectData* project = projectData();
    // The id is tested for being negative before the cast below, which would turn -1 into
    // 4294967295 and ask the project for that.
    if (!show || !_object || !project || show->getEffectId() < 0) return;
    data::AnimationData* animation = project->getAnimationData(static_cast<uint32_t>(show->getEffectId()));
    // Effects and particles share the project's animations. This command accepts just the
    // single-motion type and shows nothing for another one.
    if (!animation || animation->getType() != data::AnimationData::EnumAnimType::SingleMotion) return;

    // -1 tells the manager that the effect has no end. A real duration stays in 1/300 second units
    // here.
    const int duration300 = show->getDurationUnlimited() ? -1 : show->getDuration300();
    const engine::Vec2 offset = adjustOf(show->getAdjustX(), show->getAdjustY());
    EffectManager* effects = EffectManager::getInstance();
    switch (static_cast<int>(show->getPositionType())) {
        case POSITION_OWNER:
            // A connection point is used for the owner alone. With locked objects the connection
            // setting is ignored and the offset counts for each object.
            if (show->getUseConnect())
                effects->addEffectAnimation(_object, offset, show->getConnectId(), duration300, animation, false);
            else
                effects->addEffectAnimation(_object, offset, duration300, animation, false);
            break;
        case POSITION_LOCKED:
            for (const engine::RefPtr<Object>& locked : getTargetObjectLocked(-1))
                effects->addEffectAnimation(locked.get(), offset, duration300, animation, false);
            break;
        default:
            break;
    }
}

void ObjectAction::execActionEffectRemove(data::ObjectCommandData* command) {
    const auto* remove = dynamic_cast<const data::ObjectCommandEffectRemoveData*>(command);
    // An unset effect id ends the command before any target is looked up, unlike -2 below, which
    // removes all effects of each target.
    if (!remove || remove->getEffectId() == NO_ID) return;
    EffectManager* effects = EffectManager::getInstance();
    // The targets are gathered in full before the first removal, and the list holds a reference to
    // each, so a removal cannot disturb the loop.
    const ObjectArray targets = removalTargets(*this, static_cast<int>(remove->getTargettingType()),
                                               remove->getTargetObjectId(), remove->getTargetObjectGroup());
    for (const engine::RefPtr<Object>& target : targets) {
        if (remove->getEffectId() == EVERY_ID)
            effects->removeEffectAll(target.get(), true);
        else
            effects->removeEffect(target.get(), remove->getEffectId(), true);
    }
}

// --- movies and images -----------------------------------------------------------------------------------

void ObjectAction::execActionMovieShow(data::ObjectCommandData* command) {
    auto* show = dynamic_cast<data::ObjectCommandMovieShowData*>(command);
    if (!show || !_object) return;
    MovieManager::getInstance()->addMovie(_object, show);
}

void ObjectAction::execActionImageShow(data::ObjectCommandData* command) {
    auto* show = dynamic_cast<data::ObjectCommandImageShowData*>(command);
    if (!show || !_object || show->getImageId() < 0) return;
    // A picture whose file fails to load is reported where it is made.
    const data::ProjectData* project = projectData();
    // Asks the project first, so a command naming an image that does not exist leaves a message in
    // the log and never reaches the image manager.
    if (!project || !project->getImageData(static_cast<uint32_t>(show->getImageId()))) {
        engine::Log::warning("show image: the project has no image %d; nothing is shown", show->getImageId());
        return;
    }
    ImageManager::getInstance()->addImage(_object, show);
}

// --- particles -------------------------------------------------------------------------------------------

void ObjectAction::execActionParticleShow(data::ObjectCommandData* command) {
    const auto* show = dynamic_cast<const data::ObjectCommandParticleShowData*>(command);
    const data::ProjectData* project = projectData();
    // Has no test for an owner: ownerOrLocked() returns an empty list without one, and the loop
    // then does nothing.
    if (!show || !project || show->getParticleId() < 0) return;
    const data::AnimationData* animation = project->getAnimationData(static_cast<uint32_t>(show->getParticleId()));
    if (!animation) return;

    const int positionType = show->getPositionType();
    // Connection points count for the owner's position alone; for locked objects the connection id
    // stays -1 and the particles start from the object's centre.
    const bool atConnection = positionType == POSITION_OWNER && show->getUseConnect();
    const int connectionId = atConnection ? show->getConnectId() : -1;
    const engine::Vec2 adjust = adjustOf(show->getAdjustX(), show->getAdjustY());
    ParticleManager* particles = ParticleManager::getInstance();
    for (const engine::RefPtr<Object>& target : ownerOrLocked(*this, positionType)) {
        engine::Vec2 position = target->getCenterPosition();
        if (atConnection && show->getConnectId() >= 0) {
            Vertex4 quad;
            // Without this connection point in the current timeline the target is skipped, rather
            // than showing the particles at its centre. The first corner of the quad is in scene
            // coordinates and is converted to match the positions used below.
            if (!target->getTimeline(CONNECT_TIMELINE, show->getConnectId(), quad)) continue;
            position = Scene::getPositionCocos2dFromScene(quad[0]);
        }
        // The effect follows the object at this offset from its position.
        const engine::Vec2 followAdjust = position + adjust - target->getPosition();
        // Scene and layer are the target's, not the owner's, so particles on a locked object
        // belong to that object's layer. The duration is passed in 1/300 second units.
        ParticleGroup* group = particles->addParticle(
            target.get(), target->getSceneIdOfFirstCreated(), target->getLayerId(), show->getParticleId(),
            followAdjust, connectionId, static_cast<float>(show->getDuration300()), show->getDurationUnlimited(),
            animation->getParticleList(), false, _object);
        // Only the command's own adjustment goes in here, without the distance to the centre or
        // connection point. The manager may return no group, so the result is tested.
        if (group) group->setPositionOffset(adjust);
    }
}

void ObjectAction::execActionParticleRemove(data::ObjectCommandData* command) {
    const auto* remove = dynamic_cast<const data::ObjectCommandParticleRemoveData*>(command);
    // -1 ends the command. Other ids, -2 included, are passed on unchanged; there is no separate
    // call for all particles as there is for effects.
    if (!remove || remove->getParticleId() == NO_ID) return;
    ParticleManager* particles = ParticleManager::getInstance();
    const ObjectArray targets = removalTargets(*this, static_cast<int>(remove->getTargettingType()),
                                               remove->getTargetObjectId(), remove->getTargetObjectGroup());
    for (const engine::RefPtr<Object>& target : targets)
        particles->stopEmitteParticlesOfFollowed(target.get(), remove->getParticleId(), true, false);
}

// --- menus -----------------------------------------------------------------------------------------------

void ObjectAction::execActionMenuShow(data::ObjectCommandData* command) {
    const auto* show = dynamic_cast<const data::ObjectCommandMenuShowData*>(command);
    Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    data::ProjectData* project = projectData();
    data::SceneData* menu = project ? project->getMenuSceneData() : nullptr;
    if (!show || !scene || !menu || show->getLayerId() < 0) return;
    const data::LayerData* definition = menu->getLayer(show->getLayerId());
    if (!definition) {
        engine::Log::warning("show menu: the menu scene has no layer %d; nothing is shown", show->getLayerId());
        return;
    }
    // From here on the id of the definition is used, for the lookup in the scene as well as for a
    // new layer.
    const int layerId = definition->getLayerId();
    const engine::Size size = menuSize(*project, *menu);

    SceneLayer* layer = scene->getMenuLayer(layerId);
    // Holds an existing layer for the rest of the function; for a new layer it stays empty.
    const engine::RefPtr<SceneLayer> keep(layer);
    if (layer) {
        // Shown again where it belongs, fully opaque.
        if (TimerVec2* position = layer->getPositionValue()) position->setValue(engine::Vec2::ZERO, 0.0f);
        // A layer fading out at alpha 120 is heading for 0, so it is set to 255 here. One that is
        // already opaque or on its way there is left alone.
        if (TimerFloat* alpha = layer->getAlphaValue(); alpha && settledAlpha(*alpha) != OPAQUE)
            alpha->setValue(OPAQUE, 0.0f);
    } else {
        layer = addMenuLayer(*scene, *menu, layerId, size);
        if (!layer) return;
    }

    // If neither slide nor fade-in is set, this goes unused and the layer simply stands in place.
    const float duration = seconds(true, show->getDuration300());
    bool started = false;
    if (show->getUseEffect()) {
        if (TimerVec2* position = layer->getPositionValue()) {
            // The layer is first put at its start offset, then sent to zero. For type 3 and a
            // width of 960 it goes from (-960, 0) to (0, 0). The update between the two makes the
            // offset the current value, so the slide starts from there.
            position->setValue(slideOffset(show->getEffectType(), size, false), 0.0f);
            position->update(0.0f);
            position->setValue(engine::Vec2::ZERO, duration);
        }
        started = true;
    }
    if (show->getFadein()) {
        if (TimerFloat* alpha = layer->getAlphaValue()) {
            // A new layer and one reset to opaque above both have to start from 0, or the fade to
            // 255 would have nothing to show.
            if (settledAlpha(*alpha) != 0.0f) alpha->setValue(0.0f, 0.0f);
            alpha->update(0.0f);
        }
        layer->setRemoveSelfFlag(false);
        layer->setFade(OPAQUE, duration, false);
        started = true;
    }
    // Applies the start position and alpha now, so the layer is not left at its old state until
    // the next regular update.
    if (started) layer->update(0.0f);
}

void ObjectAction::execActionMenuHide(data::ObjectCommandData* command) {
    const auto* hide = dynamic_cast<const data::ObjectCommandMenuHideData*>(command);
    Scene* scene = getScene();
    data::ProjectData* project = projectData();
    const data::SceneData* menu = project ? project->getMenuSceneData() : nullptr;
    if (!hide || !scene || !menu || !scene->getSceneData()) return;
    const int initial = scene->getSceneData()->getInitialMenuLayerId();

    // Layers are chosen first and hidden afterwards. The references keep them alive while
    // hideMenuLayer() works, even if the scene's list changes.
    std::vector<engine::RefPtr<SceneLayer>> hidden;
    const Scene::LayerList& layers = scene->getMenuLayerList();
    if (hide->getHideExceptInitial()) {
        for (const auto& entry : layers) {
            const int id = entry.second->getLayerId();
            // Takes every suitable layer. One that is transparent or sliding is passed over, so
            // hiding twice does not restart a slide already under way.
            if (id != initial && !isFixedMenuLayer(id) && isShownInPlace(*entry.second)) hidden.push_back(entry.second);
        }
    } else {
        std::vector<engine::RefPtr<SceneLayer>> ordered;
        for (const auto& entry : layers) ordered.push_back(entry.second);
        // Without the exception option a single layer goes: the last suitable one in the order of
        // the list. If layers 3, 5 and 6 are listed and 6 is transparent, 5 is hidden and 3 stays.
        // The initial layer is not spared here.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            if (!isFixedMenuLayer((*it)->getLayerId()) && isShownInPlace(**it)) {
                hidden.push_back(*it);
                break;
            }
        }
    }
    const engine::Size size = menuSize(*project, *menu);
    for (const engine::RefPtr<SceneLayer>& layer : hidden) hideMenuLayer(*layer, *hide, size);
}

}  // namespace zerv
