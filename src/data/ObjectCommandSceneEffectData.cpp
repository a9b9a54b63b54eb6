/*
 * Builds the command that puts a screen effect on scene layers, from project JSON or from a script
 * object. Unlike a command of plain numbers, it owns a nested FilterEffect, and either init fails
 * if that cannot be built. create then returns null, so a command it hands out has an effect.
 */
#include "data/ObjectCommandSceneEffectData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "engine/base/Log.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSceneEffectData> ObjectCommandSceneEffectData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSceneEffectData> command(new ObjectCommandSceneEffectData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSceneEffectData> ObjectCommandSceneEffectData::create(JSContext* cx,
                                                                                  JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSceneEffectData> command(new ObjectCommandSceneEffectData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSceneEffectData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _layerIndex = in.getInt(NumberKind::Selector, "layerIndex");
    _filterEffect = FilterEffect::create(in.get("filterEffect"));
    if (!_filterEffect) {
        // The id in the message belongs to the base class, whose init has already run at this
        // point.
        engine::Log::warning("scene effect command %u: its filter effect cannot be read; left out", getId());
        return false;
    }
    return true;
}

bool ObjectCommandSceneEffectData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // A script without layerIndex targets every layer. A stored 0 would mean the single layer with
    // id 0 + 1 = 1.
    _layerIndex = -1;
    getJsPropertyInt(cx, object, "layerIndex", &_layerIndex);
    // An absent property, or one that is not an object, gives the script defaults.
    JS::RootedValue effect(cx);
    getJsProperty(cx, object, "filterEffect", &effect);
    // isObject is false for null as well as undefined, so both end up as a null object here.
    // Rooting keeps the object alive and its pointer current if the garbage collector runs while
    // the effect is being built.
    JS::RootedObject effectObject(cx, effect.isObject() ? &effect.toObject() : nullptr);
    _filterEffect = FilterEffect::create(cx, effectObject);
    return _filterEffect != nullptr;
}

}  // namespace zerv::data
