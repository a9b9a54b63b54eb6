#include <string>

#include "data/FilterEffect.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/MemberRange.h"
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
    const JsonReader in(json);
    const std::string record = "filter effect";
    _effectType = static_cast<EnumEffectType>(in.getInt("effectType"));
    _noise = in.getInt("noise");
    _mosaic = in.getInt("mosaic");
    _monochrome = in.getInt("monochrome");
    _sepia = in.getInt("sepia");
    _negaPosiReverse = in.getInt("negaPosiReverse");
    _defocus = in.getInt("defocus");
    _chromaticAberration = in.getInt("chromaticAberration");
    _darkness = in.getInt("darkness");
    _imageId = in.getInt("imageId");
    _imageTransparency = in.getInt("imageTransparency");
    _fillA = readIntWithin(in, record, "fillA", 0, COLOR_CHANNEL_MAX, 0);
    _fillR = readIntWithin(in, record, "fillR", 0, COLOR_CHANNEL_MAX, 0);
    _fillG = readIntWithin(in, record, "fillG", 0, COLOR_CHANNEL_MAX, 0);
    _fillB = readIntWithin(in, record, "fillB", 0, COLOR_CHANNEL_MAX, 0);
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _imagePlacement = static_cast<EnumPlacementType>(in.getInt("imagePlacement"));
    return true;
}

bool FilterEffect::init(JSContext* cx, JS::HandleObject object) {
    _effectType = EnumEffectType::Noise;
    _noise = _mosaic = _monochrome = _sepia = _negaPosiReverse = _defocus = _chromaticAberration = _darkness =
        100;
    _imageId = -1;
    _imageTransparency = 0;
    _imagePlacement = EnumPlacementType{0};
    _fillA = _fillR = _fillG = _fillB = 255;
    _duration300 = 300;
    if (!object) return true;

    int effectType = static_cast<int>(_effectType);
    if (getJsPropertyInt(cx, object, "effectType", &effectType))
        _effectType = static_cast<EnumEffectType>(effectType);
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
