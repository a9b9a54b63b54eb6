/*
 * Draws a trail of earlier looks of an object. Its records are built once, as many as the scene's
 * budget grants, and then reused: when the countdown runs out, update takes an idle record, or the
 * front one if all are busy, restarts it from the object's present state and puts it at the back.
 * Records on show therefore stand in the order of their start, which the reuse relies on.
 * Depending on the object's definition a record shows a player, an effect or particles. Names
 * ending in 300 hold times in 1/300 seconds.
 */
#include "object/ObjectAfterImage.h"

#include <algorithm>
#include <cmath>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/MotionData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "object/Object.h"
#include "object/ObjectPlayerCopy.h"
#include "presentation/EffectAnimation.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"
#include "presentation/Shader.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Turns seconds into the units of the stored durations: 0.1 seconds are 30 units.
constexpr float UNITS_PER_SECOND = 300.0f;
// Serves only until the trail's update renumbers the players by their place in the list.
constexpr int AFTER_IMAGE_Z_ORDER = -10;

// An object without play data, or without this switch, counts as switched off.
bool afterimageSwitchOn(const Object& object) {
    const data::PlayObjectData* play = object.getPlayObjectData();
    const data::PlaySwitchData* on =
        play ? play->getSwitchData(static_cast<int>(data::EnumObjectSystemSwitch::DisplayAfterimage)) : nullptr;
    return on && on->getValue();
}

engine::Color4B fillColorOf(const data::ObjectData& definition) {
    return engine::Color4B(definition.getFillAfterimageR(), definition.getFillAfterimageG(),
                           definition.getFillAfterimageB(), definition.getFillAfterimageA());
}

}  // namespace

// --- one record ---------------------------------------------------------------------------------------

engine::RefPtr<ObjectAfterImage::AfterImage> ObjectAfterImage::AfterImage::create() {
    return engine::RefPtr<AfterImage>(new AfterImage());
}

// The player is a child of the object, which would keep it after the record is gone, so it has to
// be taken out here. Effects and particles are not ended here; that is left to stop and
// stopEmitters.
ObjectAfterImage::AfterImage::~AfterImage() {
    if (_player) _player->removeFromParent();
}

// Decides once which form the record takes. A player is built here and reused by each start, while
// effects and particles only have their animation noted and are made anew each time. If the
// definition or the animation is missing, the record stays in the list but shows nothing.
void ObjectAfterImage::AfterImage::init(Object* object) {
    _object = object;
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    if (!definition) return;
    if (!definition->getUseAnimationAfterimage()) {
        _player = createObjectAnimationPlayer(*object);
    } else {
        const data::ProjectData* project =
            GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
        const int id = definition->getAfterimageAnimationId();
        // A negative id means no animation. It is tested before the cast, which would turn it into
        // a large unsigned id.
        data::AnimationData* animation = project && id >= 0 ? project->getAnimationData(static_cast<uint32_t>(id))
                                                            : nullptr;
        if (!animation) return;
        switch (animation->getType()) {
            case data::AnimationData::EnumAnimType::Motion: {
                _player = Player::create(animation);
                const auto& motions = animation->getMotionList();
                if (!motions.empty()) {
                    const data::MotionData* motion = motions.begin()->second.get();
                    // The first motion and its first direction are used. start plays them only if
                    // both ids are 0 or above; otherwise it copies the object's own motion.
                    _motionId = static_cast<int>(motion->getId());
                    const auto& directions = motion->getDirectionList();
                    if (!directions.empty()) _directionId = static_cast<int>(directions.begin()->first);
                }
                break;
            }
            case data::AnimationData::EnumAnimType::SingleMotion:
                _effectKind = true;
                _animation = animation;
                break;
            case data::AnimationData::EnumAnimType::Particle:
                _particleKind = true;
                _animation = animation;
                break;
        }
    }
    // The player is added to the object at once but stays hidden until start shows it.
    if (_player) {
        _usePlayer = true;
        object->addChild(_player.get(), AFTER_IMAGE_Z_ORDER);
        _player->setVisible(false);
    }
}

// Takes the snapshot. The values of an earlier run are reset first, as records are reused, and
// then the form chosen in init is shown.
void ObjectAfterImage::AfterImage::start() {
    const data::ObjectData* definition = _object ? _object->getObjectData() : nullptr;
    if (!definition) return;
    _active = true;
    _alpha = 1.0f;
    _remaining300 = static_cast<float>(definition->getAfterimageDuration300());
    if (_effectKind) startEffect();
    if (_particleKind) startParticles();
    // The object needs a player of its own as well, because the transform is copied from it.
    // Effects and particles have been started by now and do not depend on this.
    if (!_usePlayer || !_player || !_object->getPlayer()) return;
    _player->setVisible(true);
    copyObjectPlayerTransform(*_object, *_player);
    if (_motionId >= 0 && _directionId >= 0)
        _player->play(_motionId, _directionId, false, true);
    else
        copyObjectPlayerMotion(*_object, *_player, true);
    // A step of zero time brings the player up to date with the pose just set without advancing
    // it.
    _player->update(0.0f);
    if (definition->getFillAfterimage()) {
        if (Shader* shader = _player->setShader(Shader::ParticleAfterimage, 0.0f, 0.0f))
            shader->setShaderRgbaColor(fillColorOf(*definition));
    }
    if (definition->getFadeoutAfterimage()) {
        // Fill and fade-out share one shader, so the one the fill has just set is taken up again
        // and a new one is set only if there is none. The alpha then goes back to 1, since a
        // reused record may still hold the value its last fade ended with.
        Shader* shader = _player->getShader(Shader::ParticleAfterimage);
        if (!shader) shader = _player->setShader(Shader::ParticleAfterimage, 0.0f, 0.0f);
        if (shader) shader->setShaderAlpha(1.0f);
    }
}

// The effect and the particles stay where the object stood at the snapshot:
// they follow nothing, like the frozen copy of a player.
void ObjectAfterImage::AfterImage::startEffect() {
    // The definition is used without a test: start, the only caller, has already checked the
    // object and its definition. The same holds for startParticles.
    const data::ObjectData& definition = *_object->getObjectData();
    if (!_animation) return;
    _effectAnimation = EffectManager::getInstance()->addEffectAnimation(
        _object->getPosition(), _object->getLayerId(), definition.getAfterimageDuration300(), _animation.get());
    if (_effectAnimation && definition.getFillAfterimage()) _effectAnimation->setFillColor(fillColorOf(definition));
}

void ObjectAfterImage::AfterImage::startParticles() {
    const data::ObjectData& definition = *_object->getObjectData();
    if (!_animation) return;
    // No owner node: the emitters keep only a raw pointer to it, and the
    // particles may outlive the object.
    _particleGroup = ParticleManager::getInstance()->addParticle(
        nullptr, _object->getSceneIdOfFirstCreated(), _object->getLayerId(), static_cast<int>(_animation->getId()),
        _object->getPosition(), -1, static_cast<float>(definition.getAfterimageDuration300()), false,
        _animation->getParticleList(), false, nullptr);
    if (!_particleGroup) return;
    // The after-image shader is needed for filling and for fading, but the colour is set only when
    // filling, so a group that merely fades keeps its own colours.
    if (definition.getFillAfterimage() || definition.getFadeoutAfterimage()) _particleGroup->setShaderAfterimage();
    if (definition.getFillAfterimage()) _particleGroup->setAfterimageColor(fillColorOf(definition));
}

// Stays at 1 until the fade begins, then falls in a straight line to 0 at the end. With a duration
// of 300 and a fade start of 100, a remaining time of 100 gives 200 elapsed and a span of 200, so
// 1 - 100 / 200 = 0.5. A start at or after the end leaves no span and gives 1, which also avoids
// dividing by 0.
float ObjectAfterImage::AfterImage::fadeAlpha() const {
    const data::ObjectData* definition = _object->getObjectData();
    const float duration = static_cast<float>(definition->getAfterimageDuration300());
    const float start = static_cast<float>(definition->getFadeoutAfterimageStart300());
    const float elapsed = std::trunc(duration - _remaining300);
    const float span = std::trunc(duration - start);
    if (elapsed < start || !(span > 0.0f)) return 1.0f;
    return std::max(0.0f, 1.0f - (elapsed - start) / span);
}

void ObjectAfterImage::AfterImage::tick(float dt) {
    if (!_active || !(_remaining300 > 0.0f) || !_object) return;
    const data::ObjectData* definition = _object->getObjectData();
    if (!definition) return;
    if (definition->getFadeoutAfterimage()) {
        // Worked out before this step's time is taken off, so the first tick after a start still
        // shows the full alpha.
        _alpha = fadeAlpha();
        Shader* shader = _player ? _player->getShader(Shader::ParticleAfterimage) : nullptr;
        if (shader) shader->setShaderAlpha(_alpha);
        if (_effectAnimation) _effectAnimation->setAlpha(_alpha);
        if (_particleGroup) _particleGroup->setAfterimageAlpha(_alpha);
    }
    // A copy of the object's own look stays frozen; an after-image
    // animation plays on.
    if (_player) _player->update(definition->getUseAnimationAfterimage() ? dt : 0.0f);
    // A step of 0.02 seconds takes off 6 units, so a duration of 60 lasts about ten steps.
    _remaining300 -= dt * UNITS_PER_SECOND;
    if (_remaining300 <= 0.0f) stop();
}

// Frees the record for the next snapshot. It may be called on an idle record, which update does
// both while the switch is off and before each restart.
void ObjectAfterImage::AfterImage::stop() {
    _active = false;
    _remaining300 = 0.0f;
    if (_player) _player->setVisible(false);
    // The effect may have ended by itself, so the manager is asked whether it still has it before
    // it is deleted.
    if (_effectAnimation && EffectManager::hasInstance() &&
        EffectManager::getInstance()->existsEffect(_effectAnimation.get())) {
        _effectAnimation->deleteEffect();
        if (Player* player = _effectAnimation->getPlayer()) player->setVisible(false);
    }
    _effectAnimation = nullptr;
    // Must come before the pointer is cleared, because stopEmitters works through it.
    stopEmitters();
    _particleGroup = nullptr;
}

// Only stops the emission. The pointer and the active state are kept, so the trail's own stop can
// use it without resetting the records.
void ObjectAfterImage::AfterImage::stopEmitters() const {
    if (_particleGroup && ParticleManager::hasInstance() &&
        ParticleManager::getInstance()->existsParticleGroup(_particleGroup.get()))
        _particleGroup->changeProccess(ParticleGroup::STOP, false);
}

// --- the trail ----------------------------------------------------------------------------------------

engine::RefPtr<ObjectAfterImage> ObjectAfterImage::create(Object* object) {
    engine::RefPtr<ObjectAfterImage> afterImage(new ObjectAfterImage());
    // Null only when there is no object. A definition without after-images still gives a trail,
    // with an empty list.
    return afterImage->init(object) ? afterImage : nullptr;
}

engine::RefPtr<ObjectAfterImage::AfterImage> ObjectAfterImage::createAfterImage(Object* object) {
    engine::RefPtr<AfterImage> record = AfterImage::create();
    record->init(object);
    return record;
}

bool ObjectAfterImage::init(Object* object) {
    _object = object;
    if (!object) return false;
    // The length of one frame in units: at 60 frames a second it is 5. interval300 uses it as its
    // lower limit, so it has to be set before the countdown below.
    _frame300 = engine::Director::getInstance()->getAnimationInterval() * UNITS_PER_SECOND;
    _afterImageList.clear();
    const data::ObjectData* definition = object->getObjectData();
    const int count = definition ? definition->getAfterimageCount() : 0;
    if (count > 0) {
        // Starting with a full interval means that the first snapshot comes one interval after
        // creation, not at once.
        _countdown300 = interval300();
        createRecords(*definition, count);
    }
    return true;
}

void ObjectAfterImage::createRecords(const data::ObjectData& definition, int64_t wanted) {
    // The first record shows what each takes; the object's scene (a budget
    // of the trail's own without one) grants how many the trail keeps.
    engine::RefPtr<AfterImage> first = createAfterImage(_object);
    const SceneLayer* layer = _object->getSceneLayer();
    const Scene* scene = layer ? layer->getScene() : nullptr;
    engine::RefPtr<SceneBudget> budget = scene ? scene->getBudget() : nullptr;
    if (!budget) budget = SceneBudget::create(nullptr);
    int64_t granted = 0;
    _budgetShare = budget->takeAfterImages(definition, wanted, recordBytes(*first, definition), granted);
    // When nothing is granted, `first` goes out of scope and its destructor takes the player out
    // of the object again.
    if (granted <= 0) return;
    _afterImageList.reserve(static_cast<size_t>(granted));
    _afterImageList.push_back(std::move(first));
    // Starts at 1 because the measured record is already in the list: a grant of 3 adds two more.
    for (int64_t i = 1; i < granted; ++i) _afterImageList.push_back(createAfterImage(_object));
}

int64_t ObjectAfterImage::recordBytes(const AfterImage& record, const data::ObjectData& definition) {
    const Player* player = record.getPlayer();
    if (!player) return RECORD_BYTES;
    // Counts the textures a player takes: 3 for a SpriteStudio player and 0 for others. Filling or
    // fading adds 1 to the former and 2 to the latter, so the totals are 4 and 2.
    int textures = player->getType() == BasePlayer::Type::SpriteStudio ? 3 : 0;
    if (definition.getFillAfterimage() || definition.getFadeoutAfterimage()) textures += textures > 0 ? 1 : 2;
    const engine::Size& side = player->getRenderTextureSize();
    // Negative sides count as 0, and both sides are widened to 64 bits before the product so that
    // large textures do not overflow. At 4 bytes a texel, two textures of 256 by 128 take 262144
    // bytes.
    const auto texels = static_cast<int64_t>(std::max(side.width, 0.0f)) * static_cast<int64_t>(std::max(side.height, 0.0f));
    return RECORD_BYTES + NODE_BYTES * (1 + SceneLayer::getCountChildrenRecursively(player)) +
           int64_t{textures} * 4 * texels;
}

float ObjectAfterImage::interval300() const {
    const data::ObjectData* definition = _object ? _object->getObjectData() : nullptr;
    const float interval = definition ? static_cast<float>(definition->getAfterimageInterval()) * UNITS_PER_SECOND
                                      : 0.0f;
    // Never shorter than one frame: an interval of 0 gives 5 units at 60 frames a second, while
    // 0.1 seconds give 30.
    return std::max(interval, _frame300);
}

void ObjectAfterImage::update(float dt) {
    if (!_object) return;
    // With the switch off the records are cleared on each update and the countdown stands still,
    // going on from its old value when the switch comes back on.
    if (!afterimageSwitchOn(*_object)) {
        for (const auto& record : _afterImageList) record->stop();
        return;
    }
    // Comes before the search for an idle record, so one that runs out in this step can be reused
    // at once. A record started below gets its first tick in the next update.
    for (const auto& record : _afterImageList) record->tick(dt);
    if (_countdown300 > 0.0f) {
        _countdown300 -= dt * UNITS_PER_SECOND;
        if (_countdown300 <= 0.0f && !_afterImageList.empty()) {
            auto next = std::find_if(_afterImageList.begin(), _afterImageList.end(),
                                     [](const auto& record) { return !record->isActive(); });
            // With all records busy the front one is taken, as it was started longest ago.
            if (next == _afterImageList.end()) next = _afterImageList.begin();
            // Holds the record across the erase. Without this reference the list could drop the
            // last one, and the destructor would remove the player.
            const engine::RefPtr<AfterImage> record = *next;
            _afterImageList.erase(next);
            // A record that is still busy has to let go of its effect and particles first, because
            // start overwrites both pointers.
            record->stop();
            record->start();
            _afterImageList.push_back(record);
            // Adding instead of assigning carries the overshoot along: 2 units left minus a step
            // of 5 gives -3, and an interval of 30 then makes 27, so the rhythm does not drift.
            _countdown300 += interval300();
        }
    }
    for (size_t i = 0; i < _afterImageList.size(); ++i) {
        // Numbers the players by list place. With three records the front one gets -1 and the one
        // restarted last gets -3.
        if (Player* player = _afterImageList[i]->getPlayer())
            player->setLocalZOrder(-static_cast<int>(i + 1));
    }
}

// Ends only the particle emission; players, effects and the records' remaining times are left as
// they are.
void ObjectAfterImage::stop() {
    for (const auto& record : _afterImageList) record->stopEmitters();
}

}  // namespace zerv
