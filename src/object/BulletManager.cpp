#include "object/BulletManager.h"

#include <utility>

namespace {

engine::RefPtr<BulletManager>& instanceSlot() {
    static engine::RefPtr<BulletManager> instance;
    return instance;
}

}  // namespace

BulletManager* BulletManager::getInstance() {
    engine::RefPtr<BulletManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<BulletManager>(new BulletManager());
    return instance.get();
}

bool BulletManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void BulletManager::purge() {
    instanceSlot() = nullptr;
}

void BulletManager::setInstance(engine::RefPtr<BulletManager> manager) {
    instanceSlot() = std::move(manager);
}

BulletManager::~BulletManager() = default;

void BulletManager::update(float) {}

void BulletManager::removeAllBullet() {}

void BulletManager::removeParentObject(zerv::Object*) {}

void BulletManager::removeBullet(zerv::Bullet*) {}
