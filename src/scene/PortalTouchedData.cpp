#include "scene/PortalTouchedData.h"

namespace zerv {

engine::RefPtr<PortalTouchedData> PortalTouchedData::create(Object* object,
                                                            const engine::Vec2& appearPosition,
                                                            int sceneLayerId, int visibleDelay300) {
    engine::RefPtr<PortalTouchedData> data(new PortalTouchedData());
    data->_object = object;
    data->_appearPosition = appearPosition;
    data->_sceneLayerId = sceneLayerId;
    data->_visibleDelay300 = visibleDelay300;
    return data;
}

}  // namespace zerv
