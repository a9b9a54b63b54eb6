#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// An object's around-character view: what the view around it shows and how the rest is filled.
class ObjectAroundCharacterViewSettingData : public engine::Ref {
public:
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumViewType : int32_t {};

    static engine::RefPtr<ObjectAroundCharacterViewSettingData> create(const rapidjson::Value& json);

    // Tiles are included in the view.
    bool getTileOn() const { return _tileOn; }
    void setTileOn(bool tileOn) { _tileOn = tileOn; }
    // Objects are included in the view.
    bool getObjectOn() const { return _objectOn; }
    void setObjectOn(bool objectOn) { _objectOn = objectOn; }
    // Shape of the view.
    EnumViewType getViewType() const { return _viewType; }
    void setViewType(EnumViewType viewType) { _viewType = viewType; }
    // The fill is multiplied.
    bool getMultiplyFill() const { return _multiplyFill; }
    void setMultiplyFill(bool multiplyFill) { _multiplyFill = multiplyFill; }
    // Fill colour.
    int getFillA() const { return _fillA; }
    void setFillA(int fillA) { _fillA = fillA; }
    int getFillR() const { return _fillR; }
    void setFillR(int fillR) { _fillR = fillR; }
    int getFillG() const { return _fillG; }
    void setFillG(int fillG) { _fillG = fillG; }
    int getFillB() const { return _fillB; }
    void setFillB(int fillB) { _fillB = fillB; }
    // Transparency.
    int getTransparency() const { return _transparency; }
    void setTransparency(int transparency) { _transparency = transparency; }
    // Size of the view.
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }

private:
    ObjectAroundCharacterViewSettingData() = default;
    bool init(const rapidjson::Value& json);

    bool _tileOn = false;
    bool _objectOn = false;
    EnumViewType _viewType{};
    bool _multiplyFill = false;
    int _fillA = 0;
    int _fillR = 0;
    int _fillG = 0;
    int _fillB = 0;
    int _transparency = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace zerv::data
