/*
 * Reads an object's around-character view from JSON: what is included, the fill and the size. The
 * create function wraps a new record and init fills it by key, with no failing path.
 */
#include "data/ObjectAroundCharacterViewSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectAroundCharacterViewSettingData> ObjectAroundCharacterViewSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectAroundCharacterViewSettingData> record(new ObjectAroundCharacterViewSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectAroundCharacterViewSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object around character view setting");
    _tileOn = in.getBool("tileOn");
    _objectOn = in.getBool("objectOn");
    // The number is stored without checking that it names a known view type.
    _viewType = static_cast<EnumViewType>(in.getInt(NumberKind::Selector, "viewType"));
    _multiplyFill = in.getBool("multiplyFill");
    // The fill channels stay plain integers with no narrowing cast here, so the value the reader
    // returns is kept whole.
    _fillA = in.getInt(NumberKind::ColorChannel, "fillA");
    _fillR = in.getInt(NumberKind::ColorChannel, "fillR");
    _fillG = in.getInt(NumberKind::ColorChannel, "fillG");
    _fillB = in.getInt(NumberKind::ColorChannel, "fillB");
    _transparency = in.getInt(NumberKind::Percent, "transparency");
    _width = in.getInt(NumberKind::Extent, "width");
    _height = in.getInt(NumberKind::Extent, "height");
    return true;
}

}  // namespace zerv::data
