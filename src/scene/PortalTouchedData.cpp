/*
 * Builds the record that takes one object through a portal: create allocates it and hands over to
 * init, which stores the arrival data and copies the child list.
 */
#include "scene/PortalTouchedData.h"

namespace zerv {

engine::RefPtr<PortalTouchedData> PortalTouchedData::create(Object* object,
                                                            const engine::Vec2& appearPosition,
                                                            int sceneLayerId, int visibleDelay300) {
    engine::RefPtr<PortalTouchedData> data(new PortalTouchedData());
    return data->init(object, appearPosition, sceneLayerId, visibleDelay300) ? data : nullptr;
}

bool PortalTouchedData::init(Object* object, const engine::Vec2& appearPosition, int sceneLayerId,
                             int visibleDelay300) {
    _object = object;
    _appearPosition = appearPosition;
    _sceneLayerId = sceneLayerId;
    _visibleDelay300 = visibleDelay300;
    // The children at touch time travel with it, whatever they do meanwhile.
    if (object) _childrenObjectList = object->getChildrenObjectList();
    // Nothing here fails, so create returns a record even for a null object, whose child list
    // stays empty.
    return true;
}

}  // namespace zerv
