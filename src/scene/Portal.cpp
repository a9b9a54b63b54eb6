#include "scene/Portal.h"

namespace zerv {

engine::RefPtr<Portal> Portal::create(int id, int nameNumber, int portalType,
                                      const AreaSettingList& areaSettings, const std::vector<bool>& movables,
                                      data::MoveSettingData* moveSettingData, data::SceneData* sceneData) {
    engine::RefPtr<Portal> portal(new Portal());
    return portal->init(id, nameNumber, portalType, areaSettings, movables, moveSettingData, sceneData)
               ? portal
               : nullptr;
}

bool Portal::init(int id, int /*nameNumber*/, int portalType, const AreaSettingList& areaSettings,
                  const std::vector<bool>& movables, data::MoveSettingData* moveSettingData,
                  data::SceneData* /*sceneData*/) {
    if (!engine::Node::init()) return false;
    _id = id;
    _portalType = portalType;
    const auto index = static_cast<size_t>(portalType);
    _isMovable = portalType >= 0 && index < movables.size() && movables[index];
    if (portalType >= 0 && index < areaSettings.size() && areaSettings[index])
        _sceneLayerId = areaSettings[index]->getLayerIndex() + 1;
    _moveSettingData = moveSettingData;
    return true;
}

void Portal::update(float) {}

}  // namespace zerv
