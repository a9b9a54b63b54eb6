/*
 * Turns project JSON or a script object into a command that scrolls a text over a background. Each
 * create overload allocates a command, runs the init for its source and passes the command on only
 * if that succeeds. File loading starts with the shared base fields and can fail there; script
 * loading sets the type, then a full set of defaults, then reads the properties into the same
 * fields. Both end by letting readOverlayPriority settle the layer choice, which is why neither
 * init reads those two fields itself.
 */
#include "data/ObjectCommandScrollMessageShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/OverlayPriority.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandScrollMessageShowData> ObjectCommandScrollMessageShowData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandScrollMessageShowData> command(new ObjectCommandScrollMessageShowData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandScrollMessageShowData> ObjectCommandScrollMessageShowData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandScrollMessageShowData> command(new ObjectCommandScrollMessageShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandScrollMessageShowData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _textId = in.getInt(NumberKind::Id, "textId");
    // A file without colour keys gives 0 for all four channels, alpha included, whereas a script
    // starts from opaque white with 255 in each.
    _colorA = in.getInt(NumberKind::ColorChannel, "colorA", 0);
    _colorR = in.getInt(NumberKind::ColorChannel, "colorR", 0);
    _colorG = in.getInt(NumberKind::ColorChannel, "colorG", 0);
    _colorB = in.getInt(NumberKind::ColorChannel, "colorB", 0);
    // The cast keeps whatever number the reader returns, even one with no enumerator, so code that
    // switches on these enums has to allow for other values.
    _backgroundType = static_cast<EnumBackground>(in.getInt(NumberKind::Selector, "backgroundType"));
    _templateId = static_cast<EnumBackgroundTemplate>(in.getInt(NumberKind::Id, "templateId"));
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _backgroundTransparency = in.getInt(NumberKind::Percent, "backgroundTransparency");
    _backgroundWidth = in.getInt(NumberKind::Extent, "backgroundWidth");
    _backgroundHeight = in.getInt(NumberKind::Extent, "backgroundHeight");
    _positionType = static_cast<EnumPosition>(in.getInt(NumberKind::Selector, "positionType"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    // The margins fall back to the fields' own values, 0 in a new command. Running init again on a
    // used command would keep its old margins when the keys are absent.
    _topBottomMargin = in.getInt(NumberKind::Extent, "topBottomMargin", _topBottomMargin);
    _leftRightMargin = in.getInt(NumberKind::Extent, "leftRightMargin", _leftRightMargin);
    _horzAlign = static_cast<EnumHorzAlign>(in.getInt(NumberKind::Selector, "horzAlign"));
    _scrollSpeed = in.getDouble(NumberKind::Speed, "scrollSpeed");
    _scrollUp = in.getBool("scrollUp");
    _actionChangeHide = in.getBool("actionChangeHide");
    _speedUpByKey = in.getBool("speedUpByKey");
    _keyId = in.getInt(NumberKind::Id, "keyId");
    _objectStop = in.getBool("objectStop");
    _gameStop = in.getBool("gameStop");
    readOverlayPriority(in, OverlayPriorityFamily::Message, _priority, _priorityType);
    return true;
}

bool ObjectCommandScrollMessageShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _textId = -1;
    _colorA = 255;
    _colorR = 255;
    _colorG = 255;
    _colorB = 255;
    // 0 selects a template background and the 1 on the next line picks the black frame without
    // border, so the default needs no image and imageId can stay at -1.
    _backgroundType = static_cast<EnumBackground>(0);
    _templateId = static_cast<EnumBackgroundTemplate>(1);
    _imageId = -1;
    _backgroundTransparency = 0;
    _backgroundWidth = 256;
    _backgroundHeight = 256;
    // 0 opens the message at the executing object itself; with useConnect off, no connection point
    // has to be named.
    _positionType = static_cast<EnumPosition>(0);
    _useConnect = false;
    _connectId = -1;
    _adjustX = 0;
    _adjustY = 0;
    _horzAlign = static_cast<EnumHorzAlign>(0);
    _topBottomMargin = 10;
    _leftRightMargin = 10;
    _scrollSpeed = 1.0;
    _scrollUp = true;
    _actionChangeHide = false;
    _speedUpByKey = false;
    _keyId = -1;
    _objectStop = false;
    _gameStop = false;
    // With priority off the message is placed on the executing object; type 1, above layer 1,
    // matters once priority is turned on.
    _priority = false;
    _priorityType = 1;
    // No outcome of the reads from here on is checked, so this init returns true whatever the
    // object holds.
    getJsPropertyInt(cx, object, "textId", &_textId);
    getJsPropertyDouble(cx, object, "scrollSpeed", &_scrollSpeed);
    getJsPropertyBool(cx, object, "scrollUp", &_scrollUp);
    getJsPropertyInt(cx, object, "colorA", &_colorA);
    getJsPropertyInt(cx, object, "colorR", &_colorR);
    getJsPropertyInt(cx, object, "colorG", &_colorG);
    getJsPropertyInt(cx, object, "colorB", &_colorB);
    getJsPropertyInt(cx, object, "backgroundWidth", &_backgroundWidth);
    getJsPropertyInt(cx, object, "backgroundHeight", &_backgroundHeight);
    getJsPropertyEnum(cx, object, "backgroundType", &_backgroundType);
    getJsPropertyEnum(cx, object, "templateId", &_templateId);
    getJsPropertyInt(cx, object, "imageId", &_imageId);
    getJsPropertyInt(cx, object, "backgroundTransparency", &_backgroundTransparency);
    getJsPropertyInt(cx, object, "topBottomMargin", &_topBottomMargin);
    getJsPropertyInt(cx, object, "leftRightMargin", &_leftRightMargin);
    getJsPropertyEnum(cx, object, "horzAlign", &_horzAlign);
    getJsPropertyEnum(cx, object, "positionType", &_positionType);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyBool(cx, object, "actionChangeHide", &_actionChangeHide);
    getJsPropertyBool(cx, object, "speedUpByKey", &_speedUpByKey);
    getJsPropertyInt(cx, object, "keyId", &_keyId);
    getJsPropertyBool(cx, object, "objectStop", &_objectStop);
    getJsPropertyBool(cx, object, "gameStop", &_gameStop);
    // Has to follow the defaults above, since it works on the same two fields they set.
    readOverlayPriority(cx, object, OverlayPriorityFamily::Message, _priority, _priorityType);
    return true;
}

}  // namespace zerv::data
