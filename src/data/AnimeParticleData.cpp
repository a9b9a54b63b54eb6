/*
 * Builds one particle emitter record from a JSON object. The factory allocates an empty record and
 * hands it to init, which copies the members over one by one through a single JsonReader; no unit
 * is converted on the way. Absent members do not stop the load, so a sparse object still gives a
 * usable record. Order matters in two places: the id is read before everything else, and the start
 * colour before the middle colour that falls back to it.
 */
#include <string>

#include "data/AnimeParticleData.h"

#include "data/JsonReader.h"

namespace zerv::data {

namespace {
// Particles an emitter keeps alive at once; the scene's particle budget
// decides how many of them all are made.
constexpr NumberKind EMIT_VOLUME{"particle count", 0.0, 1048576.0};
}  // namespace

// The new object goes straight into a RefPtr, so it is released by itself if init reports failure.
// init returns true on its only path, so callers get a record even for an object with few members.
engine::RefPtr<AnimeParticleData> AnimeParticleData::create(const rapidjson::Value& json) {
    engine::RefPtr<AnimeParticleData> record(new AnimeParticleData());
    return record->init(json) ? record : nullptr;
}

bool AnimeParticleData::init(const rapidjson::Value& json) {
    JsonReader in(json, "particle emitter");
    _id = in.getUint(NumberKind::Id, "id");
    // The reader is given the id before the remaining members are read, so keep these two steps
    // ahead of the other reads.
    in.setRecordId(_id);
    _description = in.getString("description");
    _playSe = in.getBool("playSe");
    // Stored whether or not playSe is set; the flag and the id are independent here, and a reader
    // of the record must test the flag first. The voice pair below works the same way.
    _playSeId = in.getInt(NumberKind::Id, "playSeId");
    _playVoice = in.getBool("playVoice");
    _playVoiceId = in.getInt(NumberKind::Id, "playVoiceId");
    // Kept in 1/300 s, so 450 means 1.5 seconds. The value is stored even when loop is set,
    // although it then has no use.
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _loop = in.getBool("loop");
    // Read as a double with the file's own number kind, so a fractional amount is not cut to a
    // whole number here.
    _emitVolume = in.getDouble(EMIT_VOLUME, "emitVolume");
    _instantEmit = in.getBool("instantEmit");
    _previousEmit = in.getBool("previousEmit");
    _lifetime300 = in.getInt(NumberKind::Duration300, "lifetime300", 0);
    _lifetimeDispersion = in.getDouble(NumberKind::Percent, "lifetimeDispersion");
    _direction = in.getDouble(NumberKind::Angle, "direction");
    _directionDispersion = in.getDouble(NumberKind::Angle, "directionDispersion");
    _disableAntiAlias = in.getBool("disableAntiAlias");
    _speed = in.getDouble(NumberKind::Speed, "speed");
    _speedDispersion = in.getDouble(NumberKind::Speed, "speedDispersion");
    _startSize = in.getDouble(NumberKind::Extent, "startSize");
    _startSizeDispersion = in.getDouble(NumberKind::Extent, "startSizeDispersion");
    _endSize = in.getDouble(NumberKind::Extent, "endSize");
    _endSizeDispersion = in.getDouble(NumberKind::Extent, "endSizeDispersion");
    _startRotation = in.getDouble(NumberKind::Angle, "startRotation");
    _startRotationDispersion = in.getDouble(NumberKind::Angle, "startRotationDispersion");
    _endRotation = in.getDouble(NumberKind::Angle, "endRotation");
    _endRotationDispersion = in.getDouble(NumberKind::Angle, "endRotationDispersion");
    _endRotationIsRelative = in.getBool("endRotationIsRelative");
    _addMode = in.getBool("addMode");
    // The mode does not decide which members are read: the gravity values (speed, accelerations,
    // gravity) and the radius values (rotations, rotation widths) are all stored, and the choice
    // between them is left to the user of the record.
    _emitterMode = in.getInt(NumberKind::Selector, "emitterMode");
    _rotations = in.getDouble(NumberKind::Angle, "rotations");
    _rotationsDispersion = in.getDouble(NumberKind::Angle, "rotationsDispersion");
    _startRotationWidth = in.getDouble(NumberKind::Angle, "startRotationWidth");
    _startRotationWidthDispersion = in.getDouble(NumberKind::Angle, "startRotationWidthDispersion");
    _endRotationWidth = in.getDouble(NumberKind::Angle, "endRotationWidth");
    _endRotationWidthDispersion = in.getDouble(NumberKind::Angle, "endRotationWidthDispersion");
    _normalAccel = in.getDouble(NumberKind::Speed, "normalAccel");
    _normalAccelDispersion = in.getDouble(NumberKind::Speed, "normalAccelDispersion");
    _tangentAccel = in.getDouble(NumberKind::Speed, "tangentAccel");
    _tangentAccelDispersion = in.getDouble(NumberKind::Speed, "tangentAccelDispersion");
    _gravityDirection = in.getDouble(NumberKind::Angle, "gravityDirection");
    _gravity = in.getDouble(NumberKind::Speed, "gravity");
    _x = in.getDouble(NumberKind::Coordinate, "x");
    _xDispersion = in.getDouble(NumberKind::Coordinate, "xDispersion");
    _y = in.getDouble(NumberKind::Coordinate, "y");
    _yDispersion = in.getDouble(NumberKind::Coordinate, "yDispersion");
    // The start colour must be complete before the middle colour is read, because the fields
    // filled here are passed as fallbacks below. Read later, they would still hold their initial 0
    // and a missing middle colour would turn black and transparent.
    _startAlpha = in.getInt(NumberKind::ColorChannel, "startAlpha", 0);
    _startAlphaDispersion = in.getInt(NumberKind::ColorChannel, "startAlphaDispersion", 0);
    _startR = in.getInt(NumberKind::ColorChannel, "startR");
    _startRDispersion = in.getInt(NumberKind::ColorChannel, "startRDispersion");
    _startG = in.getInt(NumberKind::ColorChannel, "startG");
    _startGDispersion = in.getInt(NumberKind::ColorChannel, "startGDispersion");
    _startB = in.getInt(NumberKind::ColorChannel, "startB");
    _startBDispersion = in.getInt(NumberKind::ColorChannel, "startBDispersion");
    // Each channel falls back by itself, and so does each spread. With startAlpha 255, startR 200
    // and only middleR given as 50, the middle colour gets alpha 255 and red 50.
    _middleAlpha = in.getInt(NumberKind::ColorChannel, "middleAlpha", _startAlpha);
    _middleAlphaDispersion =
        in.getInt(NumberKind::ColorChannel, "middleAlphaDispersion", _startAlphaDispersion);
    _middleR = in.getInt(NumberKind::ColorChannel, "middleR", _startR);
    _middleRDispersion = in.getInt(NumberKind::ColorChannel, "middleRDispersion", _startRDispersion);
    _middleG = in.getInt(NumberKind::ColorChannel, "middleG", _startG);
    _middleGDispersion = in.getInt(NumberKind::ColorChannel, "middleGDispersion", _startGDispersion);
    _middleB = in.getInt(NumberKind::ColorChannel, "middleB", _startB);
    _middleBDispersion = in.getInt(NumberKind::ColorChannel, "middleBDispersion", _startBDispersion);
    // At 0 the middle colour lies at birth, which fits the fallback above: without any middle
    // members the colour runs straight from start to end.
    _middlePercent = in.getInt(NumberKind::Percent, "middlePercent", 0);
    // The end colour has no fallback to the start colour. A file that leaves it out gets alpha 0,
    // so the particle fades out towards its death.
    _endAlpha = in.getInt(NumberKind::ColorChannel, "endAlpha", 0);
    _endAlphaDispersion = in.getInt(NumberKind::ColorChannel, "endAlphaDispersion", 0);
    _endR = in.getInt(NumberKind::ColorChannel, "endR");
    _endRDispersion = in.getInt(NumberKind::ColorChannel, "endRDispersion");
    _endG = in.getInt(NumberKind::ColorChannel, "endG");
    _endGDispersion = in.getInt(NumberKind::ColorChannel, "endGDispersion");
    _endB = in.getInt(NumberKind::ColorChannel, "endB");
    _endBDispersion = in.getInt(NumberKind::ColorChannel, "endBDispersion");
    _check = in.getBool("check");
    _touchDisappear = in.getBool("touchDisappear");
    // Kept regardless of touchDisappear, as repulsion is kept regardless of touchBound.
    _disappearCount = in.getInt(NumberKind::Count, "disappearCount");
    _touchBound = in.getBool("touchBound");
    _repulsion = in.getDouble(NumberKind::Physics, "repulsion");
    // Read as signed, unlike the record's own id, because the built-in images have negative ids.
    _templateId = in.getInt(NumberKind::Id, "templateId");
    return true;
}

}  // namespace zerv::data
