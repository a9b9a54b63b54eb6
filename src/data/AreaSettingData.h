#pragma once

#include <rapidjson/fwd.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One area of a portal: a rectangle on a layer of a scene, with the settings
// of the portal placed there.
class AreaSettingData : public engine::Ref {
public:
    // Null (logged) when a member is missing.
    static engine::RefPtr<AreaSettingData> create(const rapidjson::Value& json);

    // Top-left corner in scene pixels, y down.
    int getX() const { return _x; }
    void setX(int x) { _x = x; }
    int getY() const { return _y; }
    void setY(int y) { _y = y; }
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    int getSceneId() const { return _sceneId; }
    void setSceneId(int id) { _sceneId = id; }
    // Counted from 0: the layer id minus 1.
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int index) { _layerIndex = index; }
    // A move through this area keeps the object's horizontal position.
    bool getKeepHorzPosition() const { return _keepHorzPosition; }
    void setKeepHorzPosition(bool keep) { _keepHorzPosition = keep; }
    bool getKeepVertPosition() const { return _keepVertPosition; }
    void setKeepVertPosition(bool keep) { _keepVertPosition = keep; }
    // Bit d for keypad direction d: directions in which an object that has
    // arrived may enter again.
    int getRePortalDirectionBit() const { return _rePortalDirectionBit; }
    void setRePortalDirectionBit(int bits) { _rePortalDirectionBit = bits; }

private:
    AreaSettingData() = default;
    bool init(const rapidjson::Value& json);

    int _x = 0;
    int _y = 0;
    int _width = 0;
    int _height = 0;
    int _sceneId = 0;
    int _layerIndex = 0;
    bool _keepHorzPosition = false;
    bool _keepVertPosition = false;
    int _rePortalDirectionBit = 0;
};

}  // namespace zerv::data
