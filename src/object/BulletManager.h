#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Bullet;
class Object;
}  // namespace zerv

// The bullets fired in the running scene: updated once a frame by the scene
// after its layers, all removed when the scene ends. Made on the first getInstance, released by purge.
//
// Not built yet: no bullet is ever fired; update, removeAllBullet,
// removeParentObject and removeBullet do nothing.
class BulletManager : public engine::Ref {
public:
    static BulletManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~BulletManager() override;

    // Advances every bullet by dt.
    virtual void update(float dt);
    // Ends and removes every bullet.
    virtual void removeAllBullet();
    // The object leaves the scene: no bullet keeps it as its firing object.
    virtual void removeParentObject(zerv::Object* object);
    // The bullet leaves the scene.
    virtual void removeBullet(zerv::Bullet* bullet);

protected:
    BulletManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<BulletManager> manager);
};
