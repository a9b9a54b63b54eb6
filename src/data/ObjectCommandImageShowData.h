#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that shows an image over the game.
class ObjectCommandImageShowData : public ObjectCommandData {
public:
    // Where it opens: one at the executing object, or one at every object the executing object has locked.
    enum class EnumPosition : int32_t {
        Object = 0,
        LockedObjects = 1,
    };
    // Vertical alignment.
    enum class EnumVertAlign : int32_t {
        Top = 0,
        Center = 1,
        Bottom = 2,
    };
    // Horizontal alignment.
    enum class EnumHorzAlign : int32_t {
        Left = 0,
        Center = 1,
        Right = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ImageShow;

    static engine::RefPtr<ObjectCommandImageShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandImageShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The image resource; a negative id shows nothing.
    int getImageId() const { return _imageId; }
    void setImageId(int imageId) { _imageId = imageId; }
    // Show at the image's own size.
    bool getDefaultSize() const { return _defaultSize; }
    void setDefaultSize(bool defaultSize) { _defaultSize = defaultSize; }
    // Display width when not at the own size.
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    // Display height.
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    // Where it shows.
    EnumPosition getPositionType() const { return _positionType; }
    void setPositionType(EnumPosition positionType) { _positionType = positionType; }
    // Place it at a connection point of the object.
    bool getUseConnect() const { return _useConnect; }
    void setUseConnect(bool useConnect) { _useConnect = useConnect; }
    // That connection point.
    int getConnectId() const { return _connectId; }
    void setConnectId(int connectId) { _connectId = connectId; }
    // Vertical alignment.
    EnumVertAlign getVertAlign() const { return _vertAlign; }
    void setVertAlign(EnumVertAlign vertAlign) { _vertAlign = vertAlign; }
    // Horizontal alignment.
    EnumHorzAlign getHorzAlign() const { return _horzAlign; }
    void setHorzAlign(EnumHorzAlign horzAlign) { _horzAlign = horzAlign; }
    // Horizontal offset.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int adjustX) { _adjustX = adjustX; }
    // Vertical offset.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int adjustY) { _adjustY = adjustY; }
    // Display time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Stay until closed otherwise.
    bool getDurationUnlimited() const { return _durationUnlimited; }
    void setDurationUnlimited(bool durationUnlimited) { _durationUnlimited = durationUnlimited; }
    // Close when the executing object's action changes.
    bool getHideOnObjectActionChange() const { return _hideOnObjectActionChange; }
    void setHideOnObjectActionChange(bool hideOnObjectActionChange) {
        _hideOnObjectActionChange = hideOnObjectActionChange;
    }
    // Close when the OK operation key is pressed.
    bool getCloseByOk() const { return _closeByOk; }
    void setCloseByOk(bool closeByOk) { _closeByOk = closeByOk; }
    // The executing object stops while the image is shown.
    bool getStopObject() const { return _stopObject; }
    void setStopObject(bool stopObject) { _stopObject = stopObject; }
    // The game stops while the image is shown.
    bool getStopGame() const { return _stopGame; }
    void setStopGame(bool stopGame) { _stopGame = stopGame; }
    // Place it by priorityType instead of at the executing object.
    bool getPriority() const { return _priority; }
    void setPriority(bool priority) { _priority = priority; }
    // With priority: 0 on the top-most layer, 1 above layer 1 of the object's layers, 2 on the menu layer.
    int getPriorityType() const { return _priorityType; }
    void setPriorityType(int priorityType) { _priorityType = priorityType; }

private:
    ObjectCommandImageShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _imageId = 0;
    bool _defaultSize = false;
    int _width = 0;
    int _height = 0;
    EnumPosition _positionType{};
    bool _useConnect = false;
    int _connectId = 0;
    EnumVertAlign _vertAlign{};
    EnumHorzAlign _horzAlign{};
    int _adjustX = 0;
    int _adjustY = 0;
    int _duration300 = 0;
    bool _durationUnlimited = false;
    bool _hideOnObjectActionChange = false;
    bool _closeByOk = false;
    bool _stopObject = false;
    bool _stopGame = false;
    bool _priority = false;
    int _priorityType = 1;
};

}  // namespace zerv::data
