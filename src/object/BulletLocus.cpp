/*
 * Computes where a bullet starts, which way it leaves and how that direction changes. The initial
 * locus supplies place and aim, the next locus supplies the later directions, and _direction holds
 * the current one for the bullet to read. The order is init, initial, start, then update once a
 * frame, and end. The static spread functions work purely on angles in degrees, and calcDirection
 * picks one by the setting's spread type and turns the result into a vector.
 */
#include "object/BulletLocus.h"

#include <cstdlib>

#include "data/Helpers.h"
#include "object/Bullet.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<BulletLocus> BulletLocus::create(Bullet* bullet, Object* parent,
                                                data::ObjectFireBulletSettingData* setting, int connectId) {
    engine::RefPtr<BulletLocus> locus(new BulletLocus());
    return locus->init(bullet, parent, setting, connectId) ? locus : nullptr;
}

BulletLocus::BulletLocus() = default;
BulletLocus::~BulletLocus() = default;

bool BulletLocus::init(Bullet* bullet, Object* parent, data::ObjectFireBulletSettingData* setting, int connectId) {
    // Kept as a plain pointer because the bullet itself holds a counted reference to this locus; a
    // second counted one back would keep both alive for good.
    _bullet = bullet;
    _parentObject = parent;
    _setting = setting;
    _connectId = connectId;
    _initialBulletLocus = InitialBulletLocus::create(setting);
    _nextBulletLocus = NextBulletLocus::create(setting);
    return _initialBulletLocus && _nextBulletLocus;
}

Object* BulletLocus::getParentObject() const {
    return _parentObject.get();
}

void BulletLocus::setParentObject(Object* parent) {
    _parentObject = parent;
}

bool BulletLocus::initial(int count, int maxCount) {
    if (!_initialBulletLocus || !_nextBulletLocus || !_parentObject) return false;
    // The initial locus goes first because it can refuse the shot; the next locus is then left
    // untouched.
    if (!_initialBulletLocus->initial(_parentObject.get(), _connectId, _bullet, count, maxCount)) return false;
    _nextBulletLocus->initial(_parentObject.get(), _bullet);
    _nextBulletLocus->setConnectId(_connectId);
    return true;
}

void BulletLocus::start(int count, int maxCount) {
    if (!_bullet || !_initialBulletLocus || !_nextBulletLocus) return;
    const engine::Vec2 initial = _initialBulletLocus->getDirection();
    _direction = initial;
    if (ObjectMovement* movement = _bullet->getObjectMovement())
        movement->setDirection(_bullet->directionCorrection(initial));
    // Only the boomerang kind is given the launch direction and the target here. The other kinds
    // get neither from this method.
    if (dynamic_cast<NextBulletLocusBoomerang*>(_nextBulletLocus.get())) {
        _nextBulletLocus->setDirection(initial, true);
        _nextBulletLocus->setTargetObject(_initialBulletLocus->getTargetObject());
    }
    engine::Vec2 position;
    // The firing point is read again rather than reused from initial, so a parent that has moved
    // since then still fires from where it is now. If the point can no longer be read, the
    // parent's centre stands in and the bullet leaves anyway.
    if (_parentObject && firingPosition(_parentObject.get(), _connectId, &position)) _bullet->setPosition(position);
    else if (_parentObject) _bullet->setPosition(_parentObject->getCenterPosition());
    _nextBulletLocus->start(count, maxCount);
}

void BulletLocus::end() {
    if (_nextBulletLocus) _nextBulletLocus->end();
}

void BulletLocus::update(float dt) {
    if (!_nextBulletLocus) return;
    _nextBulletLocus->update(dt);
    _direction = _nextBulletLocus->getDirection();
}

float BulletLocus::getMoveSpeed() const {
    float speed = 1.0f;
    // The setting holds a percentage: 150 gives 1.5, and a boomerang deceleration of 0.5 brings
    // that down to 0.75. Without the flag the base factor is 1.
    if (_setting && _setting->getFreeBulletMoveSpeedFlag())
        speed = static_cast<float>(_setting->getFreeBulletMoveSpeed() * 0.01);
    if (const auto* boomerang = dynamic_cast<const NextBulletLocusBoomerang*>(_nextBulletLocus.get()))
        speed *= boomerang->getDecelMoveSpeed();
    return speed;
}

bool BulletLocus::firingPosition(Object* parent, int connectId, engine::Vec2* position) {
    if (!parent) return false;
    // Only negative ids mean the centre; 0 counts as a connection point here. The output is
    // written only on success, so a caller must not use it after false.
    if (connectId < 0) {
        *position = parent->getCenterPosition();
        return true;
    }
    // The first corner of the connection area, read from the animation
    // (none without one or while disabled).
    Vertex4 quad;
    if (!parent->getTimeline(3, connectId, quad)) return false;
    *position = Scene::getPositionSceneFromCocos2d(quad[0], parent->getSceneData());
    return true;
}

// --- spreads ------------------------------------------------------------------------------------

float BulletLocus::getFixDirection(float degrees, float range, int count, int maxCount) {
    const int i = count;
    const int n = maxCount;
    // An odd count puts bullet 0 on the centre line and the others in turn on the plus and minus
    // side. With range 40 and 5 bullets the step is 10 and the offsets are 0, +10, -10, +20, -20.
    // The early return for bullet 0 also keeps a single shot away from the division by n - 1.
    if (n % 2 != 0) {
        if (i == 0) return degrees;
        const float step = range / static_cast<float>(n - 1);
        return i % 2 != 0 ? degrees + static_cast<float>((i + 1) / 2) * step
                          : degrees - static_cast<float>(i / 2) * step;
    }
    // A pair stands on the edges of the range: range 40 gives -20 and +20, where the general even
    // formula below would give only -10 and +10.
    if (n == 2) {
        const float step = range / 2.0f;
        return i == 0 ? degrees - step : degrees + step;
    }
    // An even count leaves the centre line free and starts half a step to each side. With range 40
    // and 4 bullets the step is 10 and the offsets are -5, +5, -15, +15.
    const float step = range / static_cast<float>(n);
    const float half = step * 0.5f;
    return i % 2 != 0 ? degrees + static_cast<float>((i - 1) / 2) * step + half
                      : degrees - (static_cast<float>(i / 2) * step + half);
}

float BulletLocus::getRandomDirection(float degrees, float range) {
    const int q = std::rand() % 32768;
    // Here range reaches to each side, so the full width is twice the range, unlike the fixed
    // spread. With range 30, q = 0 gives -30 and q = 32767 gives +30.
    return degrees - range + (static_cast<float>(q) / 32767.0f) * 2.0f * range;
}

float BulletLocus::getWaiperDirection(float degrees, float range, int count, int maxCount) {
    if (maxCount <= 0) return degrees;
    // One shot of maxCount bullets makes one full swing of four times the range, first to the
    // minus side. With range 40 and 8 bullets the step is 20 and the offsets run 0, -20, -40, -20,
    // 0, 20, 40, 20.
    const float step = 4.0f * range / static_cast<float>(maxCount);
    float offset = 0.0f;
    bool up = false;
    for (int k = 1; k < maxCount && k <= count; ++k) {
        if (up) {
            offset += step;
            if (offset >= range) {
                // Whatever goes past the limit is reflected back inside: at range 40 an offset of
                // 50 becomes 30. The lower limit does the same with the sign turned.
                offset = 2.0f * range - offset;
                up = false;
            }
        } else {
            offset -= step;
            if (offset < -range) {
                offset = -2.0f * range - offset;
                up = true;
            }
        }
    }
    return degrees + offset;
}

engine::Vec2 BulletLocus::calcDirection(const data::ObjectFireBulletSettingData* setting, float degrees, int count,
                                        int maxCount) {
    if (!setting) return engine::Vec2::ZERO;
    const auto range = static_cast<float>(setting->getOneDirectionSpreadRange());
    switch (static_cast<int>(setting->getOneDirectionSpreadType())) {
        case 0: return getVectorFromDegree(getFixDirection(degrees, range, count, maxCount));
        case 1: return getVectorFromDegree(getWaiperDirection(degrees, range, count, maxCount));
        case 2: return getVectorFromDegree(getRandomDirection(degrees, range));
        default: return engine::Vec2::ZERO;
    }
}

}  // namespace zerv
