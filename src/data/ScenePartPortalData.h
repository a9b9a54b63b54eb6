#pragma once

#include <rapidjson/fwd.h>

#include "data/ScenePartData.h"

namespace zerv::data {

// A portal part of a scene. Portals are defined project-wide, so scenes
// never make one; the kind exists for the scene's (empty) portal table.
class ScenePartPortalData : public ScenePartData {
public:
    ScenePartPortalData() = default;
    // Reads the members every part has.
    bool init(const rapidjson::Value& json) override { return ScenePartData::init(json); }
};

}  // namespace zerv::data
