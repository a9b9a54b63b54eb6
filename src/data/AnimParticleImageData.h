#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One image that particles can use. Ids -1 to -31 are the player's built-in
// images; the project root sets every record's file name.
class AnimParticleImageData : public engine::Ref {
public:
    static constexpr int BUILT_IN_PARTICLE_ID_START = 1;
    static constexpr int BUILT_IN_PARTICLE_ID_MAX = 31;

    static engine::RefPtr<AnimParticleImageData> create(int id);
    // An object {"id", "filename"} or a bare number (the id). Any other
    // value is not a particle image: null.
    static engine::RefPtr<AnimParticleImageData> create(const rapidjson::Value& json);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    const std::string& getFilename() const { return _filename; }
    void setFilename(std::string filename) { _filename = std::move(filename); }

private:
    AnimParticleImageData() = default;
    bool init(int id);
    bool init(const rapidjson::Value& json);

    int _id = 0;
    std::string _filename;
};

}  // namespace zerv::data
