/*
 * Builds the image command from a parsed JSON value or a script object, each through its own
 * create and init pair. Both paths fill the same fields but start from different defaults: the
 * JSON path leans on the in-class initialisers and the reader's fallbacks, while the script path
 * writes a full set of its own and lets properties override it. Both finish by handing the two
 * priority fields to readOverlayPriority with the Media family.
 */
#include "data/ObjectCommandImageShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/OverlayPriority.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandImageShowData> ObjectCommandImageShowData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandImageShowData> command(new ObjectCommandImageShowData());
    // When init reports false, the result is nullptr and the local RefPtr drops the command on
    // return, so a caller gets a filled command or none.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandImageShowData> ObjectCommandImageShowData::create(JSContext* cx,
                                                                              JS::HandleObject object) {
    engine::RefPtr<ObjectCommandImageShowData> command(new ObjectCommandImageShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandImageShowData::init(const rapidjson::Value& json) {
    // The base part is read first; if it fails, nothing below runs and the image fields keep their
    // initialisers.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _defaultSize = in.getBool("defaultSize");
    _width = in.getInt(NumberKind::Extent, "width");
    _height = in.getInt(NumberKind::Extent, "height");
    _positionType = static_cast<EnumPosition>(in.getInt(NumberKind::Selector, "positionType"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    // The fallback is the value already held, Top (0) on a new command, so a second init on the
    // same object would keep the earlier alignment when the key is missing.
    _vertAlign = static_cast<EnumVertAlign>(in.getInt(NumberKind::Selector, "vertAlign", static_cast<int>(_vertAlign)));
    _horzAlign = static_cast<EnumHorzAlign>(in.getInt(NumberKind::Selector, "horzAlign", static_cast<int>(_horzAlign)));
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    _hideOnObjectActionChange = in.getBool("hideOnObjectActionChange", _hideOnObjectActionChange);
    _closeByOk = in.getBool("closeByOk");
    _stopObject = in.getBool("stopObject");
    _stopGame = in.getBool("stopGame");
    readOverlayPriority(in, OverlayPriorityFamily::Media, _priority, _priorityType);
    return true;
}

bool ObjectCommandImageShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Every field gets its script default before any property is read, because a property the
    // script leaves out doesn't touch its field. A script that sets only imageId to 5 gets that
    // image at its own size for 300/300 = 1 second; the 256 by 256 matters only once defaultSize
    // is false.
    _imageId = -1;
    _defaultSize = true;
    _width = 256;
    _height = 256;
    _positionType = static_cast<EnumPosition>(0);
    _useConnect = false;
    _connectId = -1;
    _vertAlign = static_cast<EnumVertAlign>(0);
    _horzAlign = static_cast<EnumHorzAlign>(0);
    _adjustX = 0;
    _adjustY = 0;
    _duration300 = 300;
    _durationUnlimited = false;
    _hideOnObjectActionChange = false;
    _closeByOk = false;
    _stopObject = false;
    _stopGame = false;
    _priority = false;
    _priorityType = 1;
    getJsPropertyInt(cx, object, "imageId", &_imageId);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    getJsPropertyBool(cx, object, "defaultSize", &_defaultSize);
    getJsPropertyInt(cx, object, "width", &_width);
    getJsPropertyInt(cx, object, "height", &_height);
    getJsPropertyEnum(cx, object, "positionType", &_positionType);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyEnum(cx, object, "vertAlign", &_vertAlign);
    getJsPropertyEnum(cx, object, "horzAlign", &_horzAlign);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyBool(cx, object, "hideOnObjectActionChange", &_hideOnObjectActionChange);
    getJsPropertyBool(cx, object, "closeByOk", &_closeByOk);
    getJsPropertyBool(cx, object, "stopObject", &_stopObject);
    getJsPropertyBool(cx, object, "stopGame", &_stopGame);
    readOverlayPriority(cx, object, OverlayPriorityFamily::Media, _priority, _priorityType);
    return true;
}

}  // namespace zerv::data
