/*
 * Builds the movie command from either of two sources, a JSON value or a script object. Each
 * create makes a bare command and hands it to the init for its source, and both inits fill the
 * same fields. The JSON path fails when the base class rejects the value, and create then returns
 * null. The script path starts from its own set of defaults and reports success whatever the
 * object holds.
 */
#include "data/ObjectCommandMovieShowData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/OverlayPriority.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandMovieShowData> ObjectCommandMovieShowData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandMovieShowData> command(new ObjectCommandMovieShowData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandMovieShowData> ObjectCommandMovieShowData::create(JSContext* cx,
                                                                              JS::HandleObject object) {
    engine::RefPtr<ObjectCommandMovieShowData> command(new ObjectCommandMovieShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandMovieShowData::init(const rapidjson::Value& json) {
    // The base part goes first; when it fails, none of the fields below is touched.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _movieId = in.getInt(NumberKind::Id, "movieId");
    _loop = in.getBool("loop");
    _volume = in.getInt(NumberKind::Percent, "volume");
    _defaultSize = in.getBool("defaultSize");
    _width = in.getInt(NumberKind::Extent, "width");
    _height = in.getInt(NumberKind::Extent, "height");
    // The cast checks no range itself, so the enumerator numbers have to match the stored ones: 1
    // becomes LockedObjects.
    _positionType = static_cast<EnumPosition>(in.getInt(NumberKind::Selector, "positionType"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _vertAlign = static_cast<EnumVertAlign>(in.getInt(NumberKind::Selector, "vertAlign"));
    _horzAlign = static_cast<EnumHorzAlign>(in.getInt(NumberKind::Selector, "horzAlign"));
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    // The current value is passed as the fallback for a missing key: false on a fresh command, the
    // earlier value if init runs again on the same one.
    _hideOnObjectActionChange = in.getBool("hideOnObjectActionChange", _hideOnObjectActionChange);
    _stopObject = in.getBool("stopObject");
    _stopGame = in.getBool("stopGame");
    _fillBlack = in.getBool("fillBlack");
    readOverlayPriority(in, OverlayPriorityFamily::Media, _priority, _priorityType);
    return true;
}

bool ObjectCommandMovieShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // These defaults have to be set before the reads, since a script may give just some of the
    // properties. The id starts at -1, which shows nothing until movieId is given.
    _movieId = -1;
    _loop = false;
    _volume = 100;
    // While this is true, width and height don't count. A script that gives only width 640 still
    // gets the movie's own size; with defaultSize false as well it gets 640 by 256.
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
    _hideOnObjectActionChange = false;
    _stopObject = false;
    _stopGame = false;
    _fillBlack = false;
    _priority = false;
    _priorityType = 1;
    getJsPropertyInt(cx, object, "movieId", &_movieId);
    getJsPropertyBool(cx, object, "loop", &_loop);
    getJsPropertyInt(cx, object, "volume", &_volume);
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
    getJsPropertyBool(cx, object, "stopObject", &_stopObject);
    getJsPropertyBool(cx, object, "stopGame", &_stopGame);
    getJsPropertyBool(cx, object, "fillBlack", &_fillBlack);
    readOverlayPriority(cx, object, OverlayPriorityFamily::Media, _priority, _priorityType);
    return true;
}

}  // namespace zerv::data
