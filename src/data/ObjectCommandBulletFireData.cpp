/*
 * Builds the bullet firing command from project JSON or a script object, each through its own
 * init. The difference to keep in mind is the missing bullet id: a script command then holds -1,
 * which fires nothing, while a JSON command holds 0, which is a valid setting index.
 */
#include "data/ObjectCommandBulletFireData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandBulletFireData> ObjectCommandBulletFireData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandBulletFireData> command(new ObjectCommandBulletFireData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandBulletFireData> ObjectCommandBulletFireData::create(JSContext* cx,
                                                                                JS::HandleObject object) {
    engine::RefPtr<ObjectCommandBulletFireData> command(new ObjectCommandBulletFireData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandBulletFireData::init(const rapidjson::Value& json) {
    // Runs before the command's own values are read; if it fails, create returns null.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _bulletId = in.getInt(NumberKind::Id, "bulletId");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    return true;
}

bool ObjectCommandBulletFireData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Replaces the member default 0, so that a script object without bulletId does not fire
    // setting 0.
    _bulletId = -1;
    _connectId = -1;
    getJsPropertyInt(cx, object, "bulletId", &_bulletId);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    return true;
}

}  // namespace zerv::data
