/*
 * Gives an object's animation a second player and brings it into step with the object's own one.
 * The first function builds that player from the project's animation data; the other two copy
 * state one way, from the object to the copy. Transform and motion are taken separately, and a
 * source part that is absent leaves the matching part of the copy as it was.
 */
#include "object/ObjectPlayerCopy.h"

#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/DirectionData.h"
#include "data/MotionData.h"
#include "data/ObjectData.h"
#include "data/ProjectData.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<Player> createObjectAnimationPlayer(const Object& object) {
    const data::ObjectData* definition = object.getObjectData();
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // The sign is tested before the cast below: an id of -1 would turn into 4294967295 as a
    // uint32_t and be looked up as if it were real.
    if (!definition || !project || definition->getAnimationId() < 0) return nullptr;
    data::AnimationData* animation = project->getAnimationData(static_cast<uint32_t>(definition->getAnimationId()));
    return animation ? Player::create(animation) : nullptr;
}

void copyObjectPlayerTransform(const Object& object, Player& copy) {
    const Player* source = object.getPlayer();
    if (!source) return;
    engine::Node* from = source->getAutoGenerationNode();
    engine::Node* to = copy.getAutoGenerationNode();
    if (from && to) {
        to->setRotation(from->getRotation());
        to->setScale(from->getScaleX(), from->getScaleY());
    }
    copy.setRotation(source->getRotation());
    engine::Node* fromCentre = source->getAutoGenerationCenterNode();
    engine::Node* toCentre = copy.getAutoGenerationCenterNode();
    if (fromCentre && toCentre) toCentre->setRotation(fromCentre->getRotation());
    copy.setPosition(source->getPosition(), false);
    copy.setScale(source->getScaleX(), source->getScaleY());
}

void copyObjectPlayerMotion(const Object& object, Player& copy, bool ignoredSound) {
    const BasePlayer* base = object.getBasePlayer();
    const AnimationMotion* motion = base ? base->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    if (!motion || !motion->getMotionData() || !direction || !direction->getDirectionData()) return;
    copy.play(static_cast<int>(motion->getMotionData()->getId()),
              static_cast<int>(direction->getDirectionData()->getId()), false, ignoredSound);
    // Fetched after play, so this is the motion play has just selected; the three values below
    // would be lost on whichever motion was current before.
    const BasePlayer* copyBase = copy.getBasePlayer();
    AnimationMotion* copyMotion = copyBase ? copyBase->getCurrentAnimationMotion() : nullptr;
    if (!copyMotion) return;
    copyMotion->setFrameDataNo(motion->getFrameDataNo());
    copyMotion->setElapsedTime(motion->getElapsedTime());
    copyMotion->setPlayedFrameCount300(motion->getPlayedFrameCount300());
}

}  // namespace zerv
