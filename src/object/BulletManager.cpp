/*
 * Keeps the list of fire tasks, one for each bullet of a shot, and drives them every frame.
 * createBullet adds tasks with growing delays, update advances them and drops the finished ones,
 * and the remove methods end or flag tasks when bullets or firing objects go away. The single
 * instance lives in a function-local slot, which getInstance fills on demand and purge empties.
 */
#include "object/BulletManager.h"

#include <algorithm>
#include <utility>

#include "data/ObjectData.h"
#include "data/SceneData.h"
#include "object/Bullet.h"
#include "object/Object.h"

namespace {

engine::RefPtr<BulletManager>& instanceSlot() {
    static engine::RefPtr<BulletManager> instance;
    return instance;
}

using zerv::FireBullet;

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

void BulletManager::createBullet(zerv::Object* object, int settingId, int connectId) {
    const zerv::data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    zerv::data::ObjectFireBulletSettingData* setting =
        definition ? definition->getFireBulletSettingData(settingId) : nullptr;
    // An object without that setting has nothing to fire.
    if (!setting) return;
    int count = setting->getFireBulletCount();
    const int existing = getBulletCount(object, settingId);
    // Tasks already in the list count against the limit. With a limit of 5, 3 existing and 4
    // wanted, 2 are made; if the limit is already exceeded, count turns negative and the loop
    // below makes none.
    if (!setting->getDispBulletUnlimited() && setting->getDispBulletCount() < existing + count)
        count = std::min(setting->getDispBulletCount() - existing, setting->getFireBulletCount());
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<FireBullet> task =
            FireBullet::create(object, setting, connectId, i * setting->getBulletInterval300());
        if (!task) continue;
        task->setCount(i);
        // This is the reduced count, not the setting's, so each task knows how many bullets this
        // shot was really planned with.
        task->setMaxCount(count);
        _fireBulletList.push_back(task);
    }
}

int BulletManager::getBulletCount(const zerv::Object* object, int settingId) const {
    return static_cast<int>(std::count_if(_fireBulletList.begin(), _fireBulletList.end(), [&](const auto& task) {
        const zerv::data::ObjectFireBulletSettingData* setting = task->getFireBulletSettingData();
        return task->getObject() == object && setting && static_cast<int>(setting->getId()) == settingId;
    }));
}

void BulletManager::update(float dt) {
    // A bullet that leaves in a task's update may take other tasks with it.
    const FireBulletList tasks = _fireBulletList;
    for (const engine::RefPtr<FireBullet>& task : tasks) {
        const zerv::Bullet* bullet = task->getBullet();
        // The layer check applies only once a task has its bullet. A task without one is updated
        // even if its layer is disabled, and in the menu scene disabled layers hold nothing back.
        if (bullet) {
            const zerv::data::SceneData* sceneData = bullet->getSceneData();
            const bool menu = sceneData && sceneData->getId() == zerv::data::SceneData::MENU_SCENE_ID;
            const bool disabled = std::find(_disabledLayerIdList.begin(), _disabledLayerIdList.end(),
                                            task->getLayerId()) != _disabledLayerIdList.end();
            if (!menu && disabled) continue;
        }
        task->update(dt);
    }
    std::erase_if(_fireBulletList, [](const auto& task) { return task->getState() == FireBullet::EnumState::Done; });
}

void BulletManager::removeAllBullet() {
    std::erase_if(_fireBulletList, [](const engine::RefPtr<FireBullet>& task) {
        if (task->getState() == FireBullet::EnumState::Ending) return false;
        task->end();
        return true;
    });
    // The manager outlives the scene, so ids left here would go on holding back later tasks with
    // the same layer id.
    _disabledLayerIdList.clear();
}

void BulletManager::removeParentObject(zerv::Object* object) {
    for (const engine::RefPtr<FireBullet>& task : _fireBulletList) {
        // The task is only flagged and stays in the list; acting on the flag is left to the task.
        if (task->getObject() == object) task->setRemoveParentObjectFlag(true);
    }
}

void BulletManager::removeBullet(zerv::Bullet* bullet) {
    // Without this check a null argument would match the first task that has no bullet and end it.
    if (!bullet) return;
    const auto found = std::find_if(_fireBulletList.begin(), _fireBulletList.end(),
                                    [&](const auto& task) { return task->getBullet() == bullet; });
    if (found == _fireBulletList.end() || (*found)->getState() == FireBullet::EnumState::Ending) return;
    (*found)->end();
    _fireBulletList.erase(found);
}
