/*
 * Works out where a new bullet starts, which way it leaves and which way it faces. create picks
 * the kind from the setting, and the four initial overrides share one course: find the firing
 * position, choose a base angle, then let aim apply the spread for this bullet of the shot. A
 * firing position that cannot be found stops them before direction and facing are touched. The
 * kinds differ in where the angle comes from: a facing, a movement, the nearest target or a fixed
 * number.
 */
#include "object/InitialBulletLocus.h"

#include <limits>

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "data/ObjectData.h"
#include "object/Bullet.h"
#include "object/BulletLocus.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {


// Null for a missing setting as well as for an unknown kind, so callers have to check the result.
engine::RefPtr<InitialBulletLocus> InitialBulletLocus::create(data::ObjectFireBulletSettingData* setting) {
    if (!setting) return nullptr;
    engine::RefPtr<InitialBulletLocus> locus;
    switch (static_cast<int>(setting->getInitialBulletLocus())) {
        case 0: locus = engine::makeRef<InitialBulletLocusFree>(); break;
        case 1: locus = engine::makeRef<InitialBulletLocusFireObjectDirection>(); break;
        case 2: locus = engine::makeRef<InitialBulletLocusTowardObject>(); break;
        case 3: locus = engine::makeRef<InitialBulletLocusOneDirection>(); break;
        default: return nullptr;
    }
    return locus->init(setting) ? locus : nullptr;
}

InitialBulletLocus::InitialBulletLocus() = default;
InitialBulletLocus::~InitialBulletLocus() = default;

bool InitialBulletLocus::init(data::ObjectFireBulletSettingData* setting) {
    _setting = setting;
    return true;
}

Object* InitialBulletLocus::getTargetObject() const {
    return _targetObject.get();
}

void InitialBulletLocus::setTargetObject(Object* target) {
    _targetObject = target;
}

// The position is written straight into the member; the overrides call this first and give up when
// it returns false.
bool InitialBulletLocus::initial(Object* parent, int connectId) {
    return BulletLocus::firingPosition(parent, connectId, &_position);
}

// Direction comes out of the spread calculation, while the facing is stored as given. A caller
// whose facing depends on the spread direction passes -1 and sets it afterwards.
void InitialBulletLocus::aim(float degrees, int count, int maxCount, int dispDirection) {
    _direction = BulletLocus::calcDirection(_setting.get(), degrees, count, maxCount);
    _dispDirection = dispDirection;
}

namespace {

// The display direction of an object, worked out from what it shows when
// it has none yet.
int shownDirection(const Object& object) {
    // 0 means no facing yet here, so it is worked out on the spot; the object itself is not
    // changed.
    const int direction = object.getDispDirection();
    return direction != 0 ? direction : object.calcDispDirection(nullptr);
}

// An object without a movement gives the zero vector.
engine::Vec2 movementDirection(const Object& object) {
    const ObjectMovement* movement = object.getObjectMovement();
    return movement ? movement->getDirection() : engine::Vec2::ZERO;
}

}  // namespace

bool InitialBulletLocusFree::initial(Object* parent, int connectId, Bullet* bullet, int count, int maxCount) {
    if (!InitialBulletLocus::initial(parent, connectId)) return false;
    const data::ObjectFireBulletSettingData* setting = getObjectFireBulletSettingData();
    int direction = 0;
    engine::Vec2 base;
    if (setting && setting->getSetActionDirectionToFireObjectDirection()) {
        direction = shownDirection(*parent);
        base = parent->getPlayer() && parent->isAutoGeneration() ? movementDirection(*parent)
                                                                  : getDirectionVector(direction);
    } else {
        // The bullet is not made yet, so this aims up; a bullet with an
        // auto-generated animation is aimed again once it exists.
        direction = bullet ? bullet->calcDispDirection(nullptr) : 0;
        base = getDirectionVector(direction);
    }
    aim(getDegreeFromVector(base), count, maxCount, direction);
    return true;
}

bool InitialBulletLocusFireObjectDirection::initial(Object* parent, int connectId, Bullet*, int count,
                                                    int maxCount) {
    if (!InitialBulletLocus::initial(parent, connectId)) return false;
    int direction = parent->getDispDirection();
    engine::Vec2 base;
    const data::ObjectData* definition = parent->getObjectData();
    // With a move type other than 0 the aim comes from the movement, and the facing is passed on
    // as it is, even when it is 0. Otherwise a facing of 0 is worked out first, since the aim is
    // built from it.
    if (definition && static_cast<int>(definition->getMoveType()) != 0) {
        base = movementDirection(*parent);
    } else {
        if (direction == 0) direction = parent->calcDispDirection(nullptr);
        base = getDirectionVector(direction);
    }
    aim(getDegreeFromVector(base), count, maxCount, direction);
    return true;
}

bool InitialBulletLocusTowardObject::initial(Object* parent, int connectId, Bullet*, int count, int maxCount) {
    if (!InitialBulletLocus::initial(parent, connectId)) return false;
    const data::ObjectFireBulletSettingData* setting = getObjectFireBulletSettingData();
    SceneLayer* layer = parent->getSceneLayer();
    Scene* scene = layer && layer->getScene() ? layer->getScene()
                                              : (GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene()
                                                                            : nullptr);
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    const int groups = setting ? setting->getTowardObjectGroupBit() : 0;
    const engine::Vec2 from = parent->getCenterPosition();
    // The search radius is the screen's diagonal: a screen of 300 by 400 gives 500. Without a
    // camera no search takes place.
    float range = 0.0f;
    if (camera) {
        const engine::Size& screen = camera->getScreenSize();
        range = engine::Vec2(screen.width, screen.height).length();
    }

    Object* target = nullptr;
    float nearest = range;
    if (layer && camera) {
        for (const engine::RefPtr<Object>& candidate : layer->getObjectList()) {
            const data::ObjectData* definition = candidate ? candidate->getObjectData() : nullptr;
            // A group bit shared with the setting is enough. With no setting the mask is 0 and
            // nothing qualifies.
            if (!definition || (groups & definition->getGroupBit()) == 0) continue;
            const auto* bullet = dynamic_cast<const Bullet*>(candidate.get());
            // Bullets fired by the same parent are passed over, so a shot does not aim at its
            // sister bullets.
            if (bullet && bullet->getParentObject() == parent) continue;
            // Only a candidate that shows on the screen counts.
            const engine::Vec2 at = candidate->getPosition();
            const engine::Size& size = candidate->getContentSize();
            if (!camera->isPositionScreenWithinCamera(engine::Rect(at.x, at.y, size.width, size.height))) continue;
            const float distance = candidate->getCenterPosition().distance(from);
            // The strict test keeps the earlier object in the list when two are equally near, and
            // leaves out one exactly at the search radius.
            if (distance < nearest) {
                nearest = distance;
                target = candidate.get();
            }
        }
    }
    // Without a target the angle stays 0, which is straight up.
    float degrees = 0.0f;
    if (target) {
        engine::Vec2 v = target->getCenterPosition() - from;
        // Scene y grows downward but directions have y up, so y is flipped before the angle is
        // taken. From (100, 150) to a target at (100, 50) the difference is (0, -100); flipped to
        // (0, 100) it gives 0 degrees, up.
        v.y = -v.y;
        degrees = getDegreeFromVector(v);
        setTargetObject(target);
    }
    aim(degrees, count, maxCount, -1);
    // The facing is read back from the direction after the spread, so bullets of one shot can face
    // different ways. It has to follow aim, which sets the direction and stores -1 as the facing.
    setDispDirection(getDirectionFromDegree(getDegreeFromVector(getDirection())));
    return true;
}

bool InitialBulletLocusOneDirection::initial(Object* parent, int connectId, Bullet*, int count, int maxCount) {
    if (!InitialBulletLocus::initial(parent, connectId)) return false;
    const data::ObjectFireBulletSettingData* setting = getObjectFireBulletSettingData();
    // A missing setting counts as angle 0. The facing is again derived from the finished
    // direction.
    aim(static_cast<float>(setting ? setting->getOneDirectionAngle() : 0), count, maxCount, -1);
    setDispDirection(getDirectionFromDegree(getDegreeFromVector(getDirection())));
    return true;
}

}  // namespace zerv
