/*
 * Fills the command that creates an object, with one create and one init for JSON and another pair
 * for script objects. The JSON pair depends on the base class accepting the value and gives null
 * otherwise. The script pair sets the type through initScript, lays down defaults and then lets
 * the object's properties replace them, so it has no failing path of its own.
 */
#include "data/ObjectCommandObjectCreateData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectCreateData> ObjectCommandObjectCreateData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectCreateData> command(new ObjectCommandObjectCreateData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectCreateData> ObjectCommandObjectCreateData::create(JSContext* cx,
                                                                                    JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectCreateData> command(new ObjectCommandObjectCreateData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectCreateData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    // TYPE picks the parameters that belong to this kind of command; the script init passes the
    // same constant to initScript, so both sources yield the same type.
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    // Stored as a number and cast without a range check at this point, so renumbering the
    // enumerators would change what existing data means.
    _createPosition = static_cast<EnumCreatePosition>(in.getInt(NumberKind::Selector, "createPosition"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    _probability = in.getDouble(NumberKind::Percent, "probability");
    _childObject = in.getBool("childObject");
    _useRotation = in.getBool("useRotation");
    _lowerPriority = in.getBool("lowerPriority");
    _gridMagnet = in.getBool("gridMagnet");
    return true;
}

bool ObjectCommandObjectCreateData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Both ids start at -1 rather than 0, which keeps an id the script left out apart from an
    // explicit 0. With only objectId 4 given, the result is object 4 at position 0, no offset, a
    // chance of 100 percent and all the flags off.
    _objectId = -1;
    _createPosition = EnumCreatePosition{0};
    _useConnect = false;
    _connectId = -1;
    _adjustX = 0;
    _adjustY = 0;
    _probability = 100.0;
    _childObject = false;
    _useRotation = false;
    _lowerPriority = false;
    _gridMagnet = false;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyEnum(cx, object, "createPosition", &_createPosition);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyDouble(cx, object, "probability", &_probability);
    getJsPropertyBool(cx, object, "childObject", &_childObject);
    getJsPropertyBool(cx, object, "useRotation", &_useRotation);
    getJsPropertyBool(cx, object, "lowerPriority", &_lowerPriority);
    getJsPropertyBool(cx, object, "gridMagnet", &_gridMagnet);
    return true;
}

}  // namespace zerv::data
