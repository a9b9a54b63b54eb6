#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "data/OthersData.h"
#include "data/ScenePartData.h"

namespace zerv::data {

// A camera, course, slope or loop placed in a scene; its record is the
// OthersData kind that othersType names.
class ScenePartOthersData : public ScenePartData {
public:
    enum class OthersType : int32_t {
        Camera = 0,
        LineCourse = 1,
        CurveCourse = 2,
        CircleCourse = 3,
        Slope = 4,
        Loop = 5,
    };

    // Always succeeds; an unknown kind leaves the record null.
    static engine::RefPtr<ScenePartOthersData> create(const rapidjson::Value& json);

    OthersType getOthersType() const { return _othersType; }
    void setOthersType(OthersType type) { _othersType = type; }
    OthersData* getPart() const { return _part.get(); }
    void setPart(engine::RefPtr<OthersData> part) { _part = std::move(part); }
    // The record as T, or null when it is absent or of another kind.
    template <class T>
    T* getPartAs() const {
        return dynamic_cast<T*>(_part.get());
    }

private:
    ScenePartOthersData() = default;
    bool init(const rapidjson::Value& json) override;

    OthersType _othersType = OthersType::Camera;
    engine::RefPtr<OthersData> _part;
};

}  // namespace zerv::data
