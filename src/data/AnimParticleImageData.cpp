/*
 * Makes particle image records from a plain id or from a JSON value in either of two shapes. Both
 * create overloads allocate first and hand the record back only when init accepts the input.
 */
#include "data/AnimParticleImageData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<AnimParticleImageData> AnimParticleImageData::create(int id) {
    engine::RefPtr<AnimParticleImageData> record(new AnimParticleImageData());
    return record->init(id) ? record : nullptr;
}

engine::RefPtr<AnimParticleImageData> AnimParticleImageData::create(const rapidjson::Value& json) {
    engine::RefPtr<AnimParticleImageData> record(new AnimParticleImageData());
    return record->init(json) ? record : nullptr;
}

bool AnimParticleImageData::init(int id) {
    _id = id;
    return true;
}

bool AnimParticleImageData::init(const rapidjson::Value& json) {
    const JsonReader in(json, "particle image");
    if (in.isObject()) {
        _id = in.getInt(NumberKind::Id, "id");
        _filename = in.getString("filename");
        return true;
    }
    // The number itself is the id: 5 gives a record with id 5 and an empty file name, to be set
    // later through setFilename.
    if (in.isNumber()) {
        _id = in.toInt(NumberKind::Id, &json, "id");
        return true;
    }
    engine::Log::warning("particle image entry is neither an object nor a number");
    return false;
}

}  // namespace zerv::data
