/*
 * Builds the message command from JSON or a script object. The two paths must stay in step: a new
 * field needs a JSON read, a script default and a script read, or one source will ignore it. The
 * JSON path can fail in the base init, and create then yields nullptr; the script path ends with
 * true. Both leave the priority pair to readOverlayPriority, called last with the Message family.
 */
#include "data/ObjectCommandMessageShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/OverlayPriority.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandMessageShowData> ObjectCommandMessageShowData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandMessageShowData> command(new ObjectCommandMessageShowData());
    // The RefPtr owns the new command from the start, so a false init releases it on return with
    // no explicit delete.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandMessageShowData> ObjectCommandMessageShowData::create(JSContext* cx,
                                                                                  JS::HandleObject object) {
    engine::RefPtr<ObjectCommandMessageShowData> command(new ObjectCommandMessageShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandMessageShowData::init(const rapidjson::Value& json) {
    // Must come before the reads: on false, the function leaves without touching the message
    // fields.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _textFlag = in.getBool("textFlag");
    _textId = in.getInt(NumberKind::Id, "textId");
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableQualifierId = in.getInt(NumberKind::Id, "variableQualifierId");
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _fontId = in.getInt(NumberKind::Id, "fontId");
    _digitFlag = in.getBool("digitFlag");
    _digits = in.getInt(NumberKind::Count, "digits");
    _zeroPadding = in.getBool("zeroPadding");
    _comma = in.getBool("comma");
    // The field is its own fallback, so a missing key keeps what the object held before the call;
    // the flags above leave that case to the reader.
    _withoutDecimalPlaces = in.getBool("withoutDecimalPlaces", _withoutDecimalPlaces);
    // The four channels fall back to 0 when missing, whereas the script path starts them at 255.
    _colorA = in.getInt(NumberKind::ColorChannel, "colorA", 0);
    _colorR = in.getInt(NumberKind::ColorChannel, "colorR", 0);
    _colorG = in.getInt(NumberKind::ColorChannel, "colorG", 0);
    _colorB = in.getInt(NumberKind::ColorChannel, "colorB", 0);
    // The reader returns a plain int, so each enum field needs a cast; the cast itself doesn't
    // check the number against the enumerators.
    _windowType = static_cast<EnumWindow>(in.getInt(NumberKind::Selector, "windowType"));
    _templateId = static_cast<EnumWindowTemplate>(in.getInt(NumberKind::Id, "templateId"));
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _windowTransparency = in.getInt(NumberKind::Percent, "windowTransparency");
    _windowWidth = in.getInt(NumberKind::Extent, "windowWidth");
    _windowHeight = in.getInt(NumberKind::Extent, "windowHeight");
    _positionType = static_cast<EnumPosition>(in.getInt(NumberKind::Selector, "positionType"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    // Margins left out keep the held values, unlike the window size above, which passes no
    // fallback.
    _topBottomMargin = in.getInt(NumberKind::Extent, "topBottomMargin", _topBottomMargin);
    _leftRightMargin = in.getInt(NumberKind::Extent, "leftRightMargin", _leftRightMargin);
    _horzAlign = static_cast<EnumHorzAlign>(in.getInt(NumberKind::Selector, "horzAlign"));
    _vertAlign = static_cast<EnumVertAlign>(in.getInt(NumberKind::Selector, "vertAlign"));
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    _actionChangeHide = in.getBool("actionChangeHide");
    _closeByKey = in.getBool("closeByKey");
    _keyId = in.getInt(NumberKind::Id, "keyId");
    _objectStop = in.getBool("objectStop");
    _gameStop = in.getBool("gameStop");
    readOverlayPriority(in, OverlayPriorityFamily::Message, _priority, _priorityType);
    return true;
}

bool ObjectCommandMessageShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // This block has to assign the fields before the first read, since a property the script omits
    // leaves its field alone. A script that gives only textId = 5 ends with that id, textFlag
    // true, a 256 by 256 window, margins of 10 and a duration of 300.
    _textFlag = true;
    // Ids held as int start at -1 rather than 0, so an id the script left out can be told from id
    // 0.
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
    // Unlike the ids held as int, this one is an enum and starts at 0.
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
    // The reads follow their own order, not that of the defaults: the duration comes before the
    // colours, and the window size before its type. A script object with getters would run them in
    // this order, so moving a line can be visible to scripts.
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
    // The pair already holds false and 1 at this point, the starting values for a script that sets
    // no priority.
    readOverlayPriority(cx, object, OverlayPriorityFamily::Message, _priority, _priorityType);
    return true;
}

}  // namespace zerv::data
