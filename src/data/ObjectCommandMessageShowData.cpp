#include "data/ObjectCommandMessageShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/MemberRange.h"
#include "data/OverlayPriority.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandMessageShowData> ObjectCommandMessageShowData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandMessageShowData> command(new ObjectCommandMessageShowData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandMessageShowData> ObjectCommandMessageShowData::create(JSContext* cx,
                                                                                  JS::HandleObject object) {
    engine::RefPtr<ObjectCommandMessageShowData> command(new ObjectCommandMessageShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandMessageShowData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    const std::string record = recordName(TYPE);
    _textFlag = in.getBool("textFlag");
    _textId = in.getInt("textId");
    _variableObjectId = in.getInt("variableObjectId");
    _variableQualifierId = in.getInt("variableQualifierId");
    _variableId = in.getInt("variableId");
    _fontId = in.getInt("fontId");
    _digitFlag = in.getBool("digitFlag");
    _digits = in.getInt("digits");
    _zeroPadding = in.getBool("zeroPadding");
    _comma = in.getBool("comma");
    _withoutDecimalPlaces = in.getBool("withoutDecimalPlaces", _withoutDecimalPlaces);
    _colorA = readIntWithin(in, record, "colorA", 0, COLOR_CHANNEL_MAX, 0);
    _colorR = readIntWithin(in, record, "colorR", 0, COLOR_CHANNEL_MAX, 0);
    _colorG = readIntWithin(in, record, "colorG", 0, COLOR_CHANNEL_MAX, 0);
    _colorB = readIntWithin(in, record, "colorB", 0, COLOR_CHANNEL_MAX, 0);
    _windowType = static_cast<EnumWindow>(in.getInt("windowType"));
    _templateId = static_cast<EnumWindowTemplate>(in.getInt("templateId"));
    _imageId = in.getInt("imageId");
    _windowTransparency = in.getInt("windowTransparency");
    _windowWidth = in.getInt("windowWidth");
    _windowHeight = in.getInt("windowHeight");
    _positionType = static_cast<EnumPosition>(in.getInt("positionType"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt("connectId");
    _adjustX = in.getInt("adjustX");
    _adjustY = in.getInt("adjustY");
    _topBottomMargin = in.getInt("topBottomMargin", _topBottomMargin);
    _leftRightMargin = in.getInt("leftRightMargin", _leftRightMargin);
    _horzAlign = static_cast<EnumHorzAlign>(in.getInt("horzAlign"));
    _vertAlign = static_cast<EnumVertAlign>(in.getInt("vertAlign"));
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    _actionChangeHide = in.getBool("actionChangeHide");
    _closeByKey = in.getBool("closeByKey");
    _keyId = in.getInt("keyId");
    _objectStop = in.getBool("objectStop");
    _gameStop = in.getBool("gameStop");
    readOverlayPriority(in, OverlayPriorityFamily::Message, _priority, _priorityType);
    return true;
}

bool ObjectCommandMessageShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _textFlag = true;
    _textId = -1;
    _variableObjectId = -1;
    _variableQualifierId = -1;
    _variableId = -1;
    _fontId = -1;
    _digitFlag = false;
    _digits = 0;
    _zeroPadding = false;
    _comma = false;
    _withoutDecimalPlaces = false;
    _colorA = 255;
    _colorR = 255;
    _colorG = 255;
    _colorB = 255;
    _windowType = static_cast<EnumWindow>(0);
    _templateId = static_cast<EnumWindowTemplate>(0);
    _imageId = -1;
    _windowTransparency = 0;
    _windowWidth = 256;
    _windowHeight = 256;
    _positionType = static_cast<EnumPosition>(0);
    _useConnect = false;
    _connectId = -1;
    _adjustX = 0;
    _adjustY = 0;
    _topBottomMargin = 10;
    _leftRightMargin = 10;
    _horzAlign = static_cast<EnumHorzAlign>(0);
    _vertAlign = static_cast<EnumVertAlign>(0);
    _duration300 = 300;
    _durationUnlimited = false;
    _actionChangeHide = false;
    _closeByKey = false;
    _keyId = -1;
    _objectStop = false;
    _gameStop = false;
    _priority = false;
    _priorityType = 1;
    getJsPropertyBool(cx, object, "textFlag", &_textFlag);
    getJsPropertyInt(cx, object, "textId", &_textId);
    getJsPropertyInt(cx, object, "variableObjectId", &_variableObjectId);
    getJsPropertyInt(cx, object, "variableQualifierId", &_variableQualifierId);
    getJsPropertyInt(cx, object, "variableId", &_variableId);
    getJsPropertyInt(cx, object, "fontId", &_fontId);
    getJsPropertyBool(cx, object, "digitFlag", &_digitFlag);
    getJsPropertyInt(cx, object, "digits", &_digits);
    getJsPropertyBool(cx, object, "zeroPadding", &_zeroPadding);
    getJsPropertyBool(cx, object, "comma", &_comma);
    getJsPropertyBool(cx, object, "withoutDecimalPlaces", &_withoutDecimalPlaces);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    getJsPropertyInt(cx, object, "colorA", &_colorA);
    getJsPropertyInt(cx, object, "colorR", &_colorR);
    getJsPropertyInt(cx, object, "colorG", &_colorG);
    getJsPropertyInt(cx, object, "colorB", &_colorB);
    getJsPropertyInt(cx, object, "windowWidth", &_windowWidth);
    getJsPropertyInt(cx, object, "windowHeight", &_windowHeight);
    getJsPropertyEnum(cx, object, "windowType", &_windowType);
    getJsPropertyEnum(cx, object, "templateId", &_templateId);
    getJsPropertyInt(cx, object, "imageId", &_imageId);
    getJsPropertyInt(cx, object, "windowTransparency", &_windowTransparency);
    getJsPropertyEnum(cx, object, "positionType", &_positionType);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyInt(cx, object, "topBottomMargin", &_topBottomMargin);
    getJsPropertyInt(cx, object, "leftRightMargin", &_leftRightMargin);
    getJsPropertyEnum(cx, object, "horzAlign", &_horzAlign);
    getJsPropertyEnum(cx, object, "vertAlign", &_vertAlign);
    getJsPropertyBool(cx, object, "actionChangeHide", &_actionChangeHide);
    getJsPropertyBool(cx, object, "closeByKey", &_closeByKey);
    getJsPropertyInt(cx, object, "keyId", &_keyId);
    getJsPropertyBool(cx, object, "objectStop", &_objectStop);
    getJsPropertyBool(cx, object, "gameStop", &_gameStop);
    readOverlayPriority(cx, object, OverlayPriorityFamily::Message, _priority, _priorityType);
    return true;
}

}  // namespace zerv::data
