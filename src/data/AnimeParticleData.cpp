#include <string>

#include "data/AnimeParticleData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<AnimeParticleData> AnimeParticleData::create(const rapidjson::Value& json) {
    engine::RefPtr<AnimeParticleData> record(new AnimeParticleData());
    return record->init(json) ? record : nullptr;
}

bool AnimeParticleData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "particle emitter " + std::to_string(_id);
    _description = in.getString("description");
    _playSe = in.getBool("playSe");
    _playSeId = in.getInt("playSeId");
    _playVoice = in.getBool("playVoice");
    _playVoiceId = in.getInt("playVoiceId");
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _loop = in.getBool("loop");
    _emitVolume = in.getDouble("emitVolume");
    _instantEmit = in.getBool("instantEmit");
    _previousEmit = in.getBool("previousEmit");
    _lifetime300 = readIntWithin(in, record, "lifetime300", 0, DURATION300_LIMIT, 0);
    _lifetimeDispersion = in.getDouble("lifetimeDispersion");
    _direction = in.getDouble("direction");
    _directionDispersion = in.getDouble("directionDispersion");
    _disableAntiAlias = in.getBool("disableAntiAlias");
    _speed = in.getDouble("speed");
    _speedDispersion = in.getDouble("speedDispersion");
    _startSize = in.getDouble("startSize");
    _startSizeDispersion = in.getDouble("startSizeDispersion");
    _endSize = in.getDouble("endSize");
    _endSizeDispersion = in.getDouble("endSizeDispersion");
    _startRotation = in.getDouble("startRotation");
    _startRotationDispersion = in.getDouble("startRotationDispersion");
    _endRotation = in.getDouble("endRotation");
    _endRotationDispersion = in.getDouble("endRotationDispersion");
    _endRotationIsRelative = in.getBool("endRotationIsRelative");
    _addMode = in.getBool("addMode");
    _emitterMode = in.getInt("emitterMode");
    _rotations = in.getDouble("rotations");
    _rotationsDispersion = in.getDouble("rotationsDispersion");
    _startRotationWidth = in.getDouble("startRotationWidth");
    _startRotationWidthDispersion = in.getDouble("startRotationWidthDispersion");
    _endRotationWidth = in.getDouble("endRotationWidth");
    _endRotationWidthDispersion = in.getDouble("endRotationWidthDispersion");
    _normalAccel = in.getDouble("normalAccel");
    _normalAccelDispersion = in.getDouble("normalAccelDispersion");
    _tangentAccel = in.getDouble("tangentAccel");
    _tangentAccelDispersion = in.getDouble("tangentAccelDispersion");
    _gravityDirection = in.getDouble("gravityDirection");
    _gravity = in.getDouble("gravity");
    _x = in.getDouble("x");
    _xDispersion = in.getDouble("xDispersion");
    _y = in.getDouble("y");
    _yDispersion = in.getDouble("yDispersion");
    _startAlpha = readIntWithin(in, record, "startAlpha", 0, COLOR_CHANNEL_MAX, 0);
    _startAlphaDispersion = readIntWithin(in, record, "startAlphaDispersion", 0, COLOR_CHANNEL_MAX, 0);
    _startR = in.getInt("startR");
    _startRDispersion = in.getInt("startRDispersion");
    _startG = in.getInt("startG");
    _startGDispersion = in.getInt("startGDispersion");
    _startB = in.getInt("startB");
    _startBDispersion = in.getInt("startBDispersion");
    _middleAlpha = readIntWithin(in, record, "middleAlpha", 0, COLOR_CHANNEL_MAX, _startAlpha);
    _middleAlphaDispersion =
        readIntWithin(in, record, "middleAlphaDispersion", 0, COLOR_CHANNEL_MAX, _startAlphaDispersion);
    _middleR = in.getInt("middleR", _startR);
    _middleRDispersion = in.getInt("middleRDispersion", _startRDispersion);
    _middleG = in.getInt("middleG", _startG);
    _middleGDispersion = in.getInt("middleGDispersion", _startGDispersion);
    _middleB = in.getInt("middleB", _startB);
    _middleBDispersion = in.getInt("middleBDispersion", _startBDispersion);
    _middlePercent = in.getInt("middlePercent", 0);
    _endAlpha = readIntWithin(in, record, "endAlpha", 0, COLOR_CHANNEL_MAX, 0);
    _endAlphaDispersion = readIntWithin(in, record, "endAlphaDispersion", 0, COLOR_CHANNEL_MAX, 0);
    _endR = in.getInt("endR");
    _endRDispersion = in.getInt("endRDispersion");
    _endG = in.getInt("endG");
    _endGDispersion = in.getInt("endGDispersion");
    _endB = in.getInt("endB");
    _endBDispersion = in.getInt("endBDispersion");
    _check = in.getBool("check");
    _touchDisappear = in.getBool("touchDisappear");
    _disappearCount = in.getInt("disappearCount");
    _touchBound = in.getBool("touchBound");
    _repulsion = in.getDouble("repulsion");
    _templateId = in.getInt("templateId");
    return true;
}

}  // namespace zerv::data
