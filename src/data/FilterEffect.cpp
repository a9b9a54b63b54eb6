/*
 * Fills one effect record from project-file JSON or from a script object. Each create allocates
 * the record and hands it to the init for its source. The JSON init assigns every member straight
 * from the reader, while the script init first writes a full set of defaults and then lets the
 * object's properties override them. Both fill the strengths of all effect types, whichever type
 * is selected.
 */
#include <string>

#include "data/FilterEffect.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<FilterEffect> FilterEffect::create(const rapidjson::Value& json) {
    engine::RefPtr<FilterEffect> effect(new FilterEffect());
    return effect->init(json) ? effect : nullptr;
}

engine::RefPtr<FilterEffect> FilterEffect::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<FilterEffect> effect(new FilterEffect());
    return effect->init(cx, object) ? effect : nullptr;
}

bool FilterEffect::init(const rapidjson::Value& json) {
    const JsonReader in(json, "filter effect");
    // The cast keeps a number that has no enumerator, so code that switches on the type must cope
    // with unlisted values.
    _effectType = static_cast<EnumEffectType>(in.getInt(NumberKind::Selector, "effectType"));
    _noise = in.getInt(NumberKind::Percent, "noise");
    _mosaic = in.getInt(NumberKind::Percent, "mosaic");
    _monochrome = in.getInt(NumberKind::Percent, "monochrome");
    _sepia = in.getInt(NumberKind::Percent, "sepia");
    _negaPosiReverse = in.getInt(NumberKind::Selector, "negaPosiReverse");
    _defocus = in.getInt(NumberKind::Percent, "defocus");
    _chromaticAberration = in.getInt(NumberKind::Percent, "chromaticAberration");
    _darkness = in.getInt(NumberKind::Percent, "darkness");
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _imageTransparency = in.getInt(NumberKind::Percent, "imageTransparency");
    _fillA = in.getInt(NumberKind::ColorChannel, "fillA", 0);
    _fillR = in.getInt(NumberKind::ColorChannel, "fillR", 0);
    _fillG = in.getInt(NumberKind::ColorChannel, "fillG", 0);
    _fillB = in.getInt(NumberKind::ColorChannel, "fillB", 0);
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _imagePlacement = static_cast<EnumPlacementType>(in.getInt(NumberKind::Selector, "imagePlacement"));
    return true;
}

bool FilterEffect::init(JSContext* cx, JS::HandleObject object) {
    // All defaults are written before the null test, because the member initialisers are mostly 0
    // and would otherwise show through in a record made without an object.
    _effectType = EnumEffectType::Noise;
    _noise = _mosaic = _monochrome = _sepia = _negaPosiReverse = _defocus = _chromaticAberration = _darkness =
        100;
    _imageId = -1;
    _imageTransparency = 0;
    _imagePlacement = EnumPlacementType{0};
    _fillA = _fillR = _fillG = _fillB = 255;
    // One second, as the unit is 1/300 s.
    _duration300 = 300;
    if (!object) return true;

    // The property reader writes through an int pointer, so the enum goes through a local int and
    // is assigned only when the read reports success.
    int effectType = static_cast<int>(_effectType);
    if (getJsPropertyInt(cx, object, "effectType", &effectType))
        _effectType = static_cast<EnumEffectType>(effectType);
    // The results of these reads are ignored, so a property that is left out does not fail the
    // record. An object holding only effectType 3 and sepia 40 gives a Sepia effect of strength
    // 40, with the other strengths at 100 and a duration of 300.
    getJsPropertyInt(cx, object, "noise", &_noise);
    getJsPropertyInt(cx, object, "mosaic", &_mosaic);
    getJsPropertyInt(cx, object, "monochrome", &_monochrome);
    getJsPropertyInt(cx, object, "sepia", &_sepia);
    getJsPropertyInt(cx, object, "negaPosiReverse", &_negaPosiReverse);
    getJsPropertyInt(cx, object, "defocus", &_defocus);
    getJsPropertyInt(cx, object, "chromaticAberration", &_chromaticAberration);
    getJsPropertyInt(cx, object, "darkness", &_darkness);
    getJsPropertyInt(cx, object, "imageId", &_imageId);
    getJsPropertyInt(cx, object, "imageTransparency", &_imageTransparency);
    // Same detour through an int as for the effect type.
    int placement = static_cast<int>(_imagePlacement);
    if (getJsPropertyInt(cx, object, "imagePlacement", &placement))
        _imagePlacement = static_cast<EnumPlacementType>(placement);
    getJsPropertyInt(cx, object, "fillA", &_fillA);
    getJsPropertyInt(cx, object, "fillR", &_fillR);
    getJsPropertyInt(cx, object, "fillG", &_fillG);
    getJsPropertyInt(cx, object, "fillB", &_fillB);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

}  // namespace zerv::data
