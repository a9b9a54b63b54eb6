/*
 * Reads an animation frame from JSON and hands out its scale, offset and center as float vectors.
 * init keeps these values as doubles in the file's units and has no failing path, so an incomplete
 * object still gives a frame; the getters convert on each call, so they follow later setter calls.
 */
#include "data/FrameData.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "data/JsonReader.h"
#include "data/NumberKind.h"

namespace zerv::data {
namespace {

// Narrowed to float, kept finite: values from a broken file cannot overflow.
float narrow(double value) {
    // Clamped before the cast, because converting a double beyond float's range is undefined
    // behaviour; 1e39 becomes FLT_MAX.
    return static_cast<float>(std::clamp(value, -double{FLT_MAX}, double{FLT_MAX}));
}

// Colour members keep the low 8 bits of the integer (256 reads as 0).
uint8_t lowByte(const JsonReader& in, const char* key) {
    // Going through uint32_t makes negatives wrap predictably: -1 gives 255, and 300 gives 44.
    return static_cast<uint8_t>(static_cast<uint32_t>(in.getInt(NumberKind::Bits, key)) & 0xFFu);
}

}  // namespace

engine::RefPtr<FrameData> FrameData::create(const rapidjson::Value& json) {
    engine::RefPtr<FrameData> record(new FrameData());
    return record->init(json) ? record : nullptr;
}

bool FrameData::init(const rapidjson::Value& json) {
    JsonReader in(json, "animation frame");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _frameCount300 = in.getInt(NumberKind::Duration300, "frameCount300", 0);
    _interpType = static_cast<Interpolate>(in.getInt(NumberKind::Selector, "interpType"));
    _playSe = in.getBool("playSe");
    _playSeId = in.getInt(NumberKind::Id, "playSeId");
    _playVoice = in.getBool("playVoice");
    _playVoiceId = in.getInt(NumberKind::Id, "playVoiceId");
    _centerOrigin = in.getBool("centerOrigin");
    const auto place = [&](const char* key) {
        return in.getDouble(NumberKind::Coordinate, key, 0.0);
    };
    _originX = place("originX");
    _originY = place("originY");
    _offsetX = place("offsetX");
    _offsetY = place("offsetY");
    _centerX = place("centerX");
    _centerY = place("centerY");
    // An absent percentage reads as 0, which getScale turns into a factor of 0, not 1.
    _scalingX = in.getDouble(NumberKind::Scaling, "scalingX", 0.0);
    _scalingY = in.getDouble(NumberKind::Scaling, "scalingY", 0.0);
    _flipX = in.getBool("flipX");
    _flipY = in.getBool("flipY");
    _rotation = in.getDouble(NumberKind::Physics, "rotation", 0.0);
    _alpha = lowByte(in, "alpha");
    _r = lowByte(in, "r");
    _g = lowByte(in, "g");
    _b = lowByte(in, "b");
    _imageTileX = in.getInt(NumberKind::Coordinate, "imageTileX");
    _imageTileY = in.getInt(NumberKind::Coordinate, "imageTileY");
    return true;
}

engine::Vec2 FrameData::getScale() const {
    // Percent to factor, computed in double and then narrowed: 150 gives 1.5.
    return {narrow(_scalingX * 0.01), narrow(_scalingY * 0.01)};
}

engine::Vec2 FrameData::getOffset() const {
    return {narrow(_offsetX), narrow(_offsetY)};
}

engine::Vec2 FrameData::getCenter() const {
    return {narrow(_centerX), narrow(_centerY)};
}

}  // namespace zerv::data
