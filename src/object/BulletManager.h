#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "object/FireBullet.h"

namespace zerv {
class Bullet;
class Object;
}  // namespace zerv

// The bullets fired in the running scene, one task per bullet of a shot:
// updated once a frame by the scene after its layers, all ended when the
// scene ends. Made on the first getInstance, released by purge; its lists
// outlive scene changes.
class BulletManager : public engine::Ref {
public:
    using FireBulletList = std::vector<engine::RefPtr<zerv::FireBullet>>;
    using LayerIdList = std::vector<int>;

    static BulletManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~BulletManager() override;

    // The tasks in the order they were made.
    virtual const FireBulletList& getFireBulletList() const { return _fireBulletList; }
    virtual void setFireBulletList(FireBulletList list) { _fireBulletList = std::move(list); }
    // The layers that are not active: their fired tasks stand still.
    virtual const LayerIdList& getDisabledLayerIdList() const { return _disabledLayerIdList; }
    virtual void setDisabledLayerIdList(LayerIdList list) { _disabledLayerIdList = std::move(list); }

    // One shot of the object's bullet setting from its connection point
    // connectId: one task per bullet, each bulletInterval300 after the one
    // before, as many as the on-screen limit still allows.
    void createBullet(zerv::Object* object, int settingId, int connectId);
    // The tasks of that object and setting, whatever their state.
    int getBulletCount(const zerv::Object* object, int settingId) const;

    // Advances every task by dt and drops the finished ones.
    virtual void update(float dt);
    // Ends every task; those already ending remove their bullets at the
    // next update. The disabled layers are forgotten.
    virtual void removeAllBullet();
    // The object leaves the scene: its tasks let go of it; their bullets
    // fly on.
    virtual void removeParentObject(zerv::Object* object);
    // The bullet leaves the scene: its task goes.
    virtual void removeBullet(zerv::Bullet* bullet);

protected:
    BulletManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<BulletManager> manager);

private:
    FireBulletList _fireBulletList;
    LayerIdList _disabledLayerIdList;
};
