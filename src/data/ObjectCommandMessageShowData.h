#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that opens a message window showing a text resource or a variable's value.
class ObjectCommandMessageShowData : public ObjectCommandData {
public:
    // Frame of the window: none (only a box of the given size), a template, or an image.
    enum class EnumWindow : int32_t {
        None = -1,
        Template = 0,
        Image = 1,
    };
    // Frame templates: black with a white border, black without border, white without border.
    enum class EnumWindowTemplate : int32_t {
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
    // Vertical alignment.
    enum class EnumVertAlign : int32_t {
        Top = 0,
        Center = 1,
        Bottom = 2,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::MessageShow;

    static engine::RefPtr<ObjectCommandMessageShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandMessageShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Show the text resource textId (true) or a variable's value (false).
    bool getTextFlag() const { return _textFlag; }
    void setTextFlag(bool textFlag) { _textFlag = textFlag; }
    // The text resource, drawn in its own font with the text tags expanded.
    int getTextId() const { return _textId; }
    void setTextId(int textId) { _textId = textId; }
    // Object of the shown variable: 0 the common variables, -2 the executing object, -5 the first object it
    // has locked, n > 0 object n with variableQualifierId.
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int variableObjectId) { _variableObjectId = variableObjectId; }
    // Which instance of that object.
    int getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(int variableQualifierId) { _variableQualifierId = variableQualifierId; }
    // The shown variable.
    int getVariableId() const { return _variableId; }
    void setVariableId(int variableId) { _variableId = variableId; }
    // Font of a shown variable.
    int getFontId() const { return _fontId; }
    void setFontId(int fontId) { _fontId = fontId; }
    // Show the number with a fixed count of digits.
    bool getDigitFlag() const { return _digitFlag; }
    void setDigitFlag(bool digitFlag) { _digitFlag = digitFlag; }
    // That count.
    int getDigits() const { return _digits; }
    void setDigits(int digits) { _digits = digits; }
    // Pad with leading zeros.
    bool getZeroPadding() const { return _zeroPadding; }
    void setZeroPadding(bool zeroPadding) { _zeroPadding = zeroPadding; }
    // Group thousands with commas.
    bool getComma() const { return _comma; }
    void setComma(bool comma) { _comma = comma; }
    // Drop the decimal places.
    bool getWithoutDecimalPlaces() const { return _withoutDecimalPlaces; }
    void setWithoutDecimalPlaces(bool withoutDecimalPlaces) { _withoutDecimalPlaces = withoutDecimalPlaces; }
    // Text colour, alpha first, 0 to 255 each.
    int getColorA() const { return _colorA; }
    void setColorA(int colorA) { _colorA = colorA; }
    int getColorR() const { return _colorR; }
    void setColorR(int colorR) { _colorR = colorR; }
    int getColorG() const { return _colorG; }
    void setColorG(int colorG) { _colorG = colorG; }
    int getColorB() const { return _colorB; }
    void setColorB(int colorB) { _colorB = colorB; }
    // Frame of the window.
    EnumWindow getWindowType() const { return _windowType; }
    void setWindowType(EnumWindow windowType) { _windowType = windowType; }
    // Template of a template frame.
    EnumWindowTemplate getTemplateId() const { return _templateId; }
    void setTemplateId(EnumWindowTemplate templateId) { _templateId = templateId; }
    // Image of an image frame.
    int getImageId() const { return _imageId; }
    void setImageId(int imageId) { _imageId = imageId; }
    // Window transparency in percent.
    int getWindowTransparency() const { return _windowTransparency; }
    void setWindowTransparency(int windowTransparency) { _windowTransparency = windowTransparency; }
    // Window width.
    int getWindowWidth() const { return _windowWidth; }
    void setWindowWidth(int windowWidth) { _windowWidth = windowWidth; }
    // Window height.
    int getWindowHeight() const { return _windowHeight; }
    void setWindowHeight(int windowHeight) { _windowHeight = windowHeight; }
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
    // Margin above and below the text; 0 when the file omits it, 10 from a script.
    int getTopBottomMargin() const { return _topBottomMargin; }
    void setTopBottomMargin(int topBottomMargin) { _topBottomMargin = topBottomMargin; }
    // Margin left and right of the text.
    int getLeftRightMargin() const { return _leftRightMargin; }
    void setLeftRightMargin(int leftRightMargin) { _leftRightMargin = leftRightMargin; }
    // Horizontal alignment of the text.
    EnumHorzAlign getHorzAlign() const { return _horzAlign; }
    void setHorzAlign(EnumHorzAlign horzAlign) { _horzAlign = horzAlign; }
    // Vertical alignment of the text.
    EnumVertAlign getVertAlign() const { return _vertAlign; }
    void setVertAlign(EnumVertAlign vertAlign) { _vertAlign = vertAlign; }
    // Display time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Stay until closed otherwise.
    bool getDurationUnlimited() const { return _durationUnlimited; }
    void setDurationUnlimited(bool durationUnlimited) { _durationUnlimited = durationUnlimited; }
    // Close when the executing object's action changes.
    bool getActionChangeHide() const { return _actionChangeHide; }
    void setActionChangeHide(bool actionChangeHide) { _actionChangeHide = actionChangeHide; }
    // Close when the operation key keyId is pressed.
    bool getCloseByKey() const { return _closeByKey; }
    void setCloseByKey(bool closeByKey) { _closeByKey = closeByKey; }
    // That operation key.
    int getKeyId() const { return _keyId; }
    void setKeyId(int keyId) { _keyId = keyId; }
    // The executing object stops while the window is open.
    bool getObjectStop() const { return _objectStop; }
    void setObjectStop(bool objectStop) { _objectStop = objectStop; }
    // The game stops while the window is open.
    bool getGameStop() const { return _gameStop; }
    void setGameStop(bool gameStop) { _gameStop = gameStop; }
    // Place it by priorityType instead of on the executing object.
    bool getPriority() const { return _priority; }
    void setPriority(bool priority) { _priority = priority; }
    // With priority: 0 on the top-most layer, 1 above layer 1 of the object's layers, 2 on the menu layer.
    int getPriorityType() const { return _priorityType; }
    void setPriorityType(int priorityType) { _priorityType = priorityType; }

private:
    ObjectCommandMessageShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _textFlag = false;
    int _textId = 0;
    int _variableObjectId = 0;
    int _variableQualifierId = 0;
    int _variableId = 0;
    int _fontId = 0;
    bool _digitFlag = false;
    int _digits = 0;
    bool _zeroPadding = false;
    bool _comma = false;
    bool _withoutDecimalPlaces = false;
    int _colorA = 0;
    int _colorR = 0;
    int _colorG = 0;
    int _colorB = 0;
    EnumWindow _windowType{};
    EnumWindowTemplate _templateId{};
    int _imageId = 0;
    int _windowTransparency = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    EnumPosition _positionType{};
    bool _useConnect = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    int _topBottomMargin = 0;
    int _leftRightMargin = 0;
    EnumHorzAlign _horzAlign{};
    EnumVertAlign _vertAlign{};
    int _duration300 = 0;
    bool _durationUnlimited = false;
    bool _actionChangeHide = false;
    bool _closeByKey = false;
    int _keyId = 0;
    bool _objectStop = false;
    bool _gameStop = false;
    bool _priority = false;
    int _priorityType = 1;
};

}  // namespace zerv::data
