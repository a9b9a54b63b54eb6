#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that scrolls a text resource over a background.
class ObjectCommandScrollMessageShowData : public ObjectCommandData {
public:
    // Background: none, a template, or an image.
    enum class EnumBackground : int32_t {
        None = -1,
        Template = 0,
        Image = 1,
    };
    // Frame templates: black with a white border, black without border, white without border.
    enum class EnumBackgroundTemplate : int32_t {
        BlackWithBorder = 0,
        Black = 1,
        White = 2,
    };
    // Where it opens: one at the executing object, or one at every object the executing object has locked.
    enum class EnumPosition : int32_t {
        Object = 0,
        LockedObjects = 1,
    };
    // Horizontal alignment.
    enum class EnumHorzAlign : int32_t {
        Left = 0,
        Center = 1,
        Right = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ScrollMessageShow;

    static engine::RefPtr<ObjectCommandScrollMessageShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandScrollMessageShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The text resource scrolled.
    int getTextId() const { return _textId; }
    void setTextId(int textId) { _textId = textId; }
    // Text colour, alpha first, 0 to 255 each.
    int getColorA() const { return _colorA; }
    void setColorA(int colorA) { _colorA = colorA; }
    int getColorR() const { return _colorR; }
    void setColorR(int colorR) { _colorR = colorR; }
    int getColorG() const { return _colorG; }
    void setColorG(int colorG) { _colorG = colorG; }
    int getColorB() const { return _colorB; }
    void setColorB(int colorB) { _colorB = colorB; }
    // Background of the text; an image background without an image (imageId below 0) is drawn as none.
    EnumBackground getBackgroundType() const { return _backgroundType; }
    void setBackgroundType(EnumBackground backgroundType) { _backgroundType = backgroundType; }
    // Template of a template background.
    EnumBackgroundTemplate getTemplateId() const { return _templateId; }
    void setTemplateId(EnumBackgroundTemplate templateId) { _templateId = templateId; }
    // Background image.
    int getImageId() const { return _imageId; }
    void setImageId(int imageId) { _imageId = imageId; }
    // Background transparency in percent.
    int getBackgroundTransparency() const { return _backgroundTransparency; }
    void setBackgroundTransparency(int backgroundTransparency) {
        _backgroundTransparency = backgroundTransparency;
    }
    // Background width.
    int getBackgroundWidth() const { return _backgroundWidth; }
    void setBackgroundWidth(int backgroundWidth) { _backgroundWidth = backgroundWidth; }
    // Background height.
    int getBackgroundHeight() const { return _backgroundHeight; }
    void setBackgroundHeight(int backgroundHeight) { _backgroundHeight = backgroundHeight; }
    // Where it opens.
    EnumPosition getPositionType() const { return _positionType; }
    void setPositionType(EnumPosition positionType) { _positionType = positionType; }
    // Place it at a connection point of the object.
    bool getUseConnect() const { return _useConnect; }
    void setUseConnect(bool useConnect) { _useConnect = useConnect; }
    // That connection point.
    int getConnectId() const { return _connectId; }
    void setConnectId(int connectId) { _connectId = connectId; }
    // Horizontal offset.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int adjustX) { _adjustX = adjustX; }
    // Vertical offset.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int adjustY) { _adjustY = adjustY; }
    // Horizontal alignment of the text.
    EnumHorzAlign getHorzAlign() const { return _horzAlign; }
    void setHorzAlign(EnumHorzAlign horzAlign) { _horzAlign = horzAlign; }
    // Margin above and below the text; 0 when the file omits it, 10 from a script.
    int getTopBottomMargin() const { return _topBottomMargin; }
    void setTopBottomMargin(int topBottomMargin) { _topBottomMargin = topBottomMargin; }
    // Margin left and right of the text.
    int getLeftRightMargin() const { return _leftRightMargin; }
    void setLeftRightMargin(int leftRightMargin) { _leftRightMargin = leftRightMargin; }
    // Scrolling speed.
    double getScrollSpeed() const { return _scrollSpeed; }
    void setScrollSpeed(double scrollSpeed) { _scrollSpeed = scrollSpeed; }
    // Scroll upwards (false downwards).
    bool getScrollUp() const { return _scrollUp; }
    void setScrollUp(bool scrollUp) { _scrollUp = scrollUp; }
    // Close when the executing object's action changes.
    bool getActionChangeHide() const { return _actionChangeHide; }
    void setActionChangeHide(bool actionChangeHide) { _actionChangeHide = actionChangeHide; }
    // The operation key keyId speeds the scrolling up.
    bool getSpeedUpByKey() const { return _speedUpByKey; }
    void setSpeedUpByKey(bool speedUpByKey) { _speedUpByKey = speedUpByKey; }
    // That operation key.
    int getKeyId() const { return _keyId; }
    void setKeyId(int keyId) { _keyId = keyId; }
    // The executing object stops while scrolling.
    bool getObjectStop() const { return _objectStop; }
    void setObjectStop(bool objectStop) { _objectStop = objectStop; }
    // The game stops while scrolling.
    bool getGameStop() const { return _gameStop; }
    void setGameStop(bool gameStop) { _gameStop = gameStop; }
    // Place it by priorityType instead of on the executing object.
    bool getPriority() const { return _priority; }
    void setPriority(bool priority) { _priority = priority; }
    // With priority: 0 on the top-most layer, 1 above layer 1 of the object's layers, 2 on the menu layer.
    int getPriorityType() const { return _priorityType; }
    void setPriorityType(int priorityType) { _priorityType = priorityType; }

private:
    ObjectCommandScrollMessageShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _textId = 0;
    int _colorA = 0;
    int _colorR = 0;
    int _colorG = 0;
    int _colorB = 0;
    EnumBackground _backgroundType{};
    EnumBackgroundTemplate _templateId{};
    int _imageId = 0;
    int _backgroundTransparency = 0;
    int _backgroundWidth = 0;
    int _backgroundHeight = 0;
    EnumPosition _positionType{};
    bool _useConnect = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    EnumHorzAlign _horzAlign{};
    int _topBottomMargin = 0;
    int _leftRightMargin = 0;
    double _scrollSpeed = 0.0;
    bool _scrollUp = false;
    bool _actionChangeHide = false;
    bool _speedUpByKey = false;
    int _keyId = 0;
    bool _objectStop = false;
    bool _gameStop = false;
    bool _priority = false;
    int _priorityType = 1;
};

}  // namespace zerv::data
