/*
 * Reads a scene part that stands for a camera, course, slope or loop and builds the one record
 * that describes it. init reads the shared members, then othersType, whose value picks both the
 * JSON member to read and the class that reads it. The result is stored through setPart, and
 * getPartAs gives it back as its real type.
 */
#include "data/ScenePartOthersData.h"

#include "data/JsonReader.h"
#include "data/OthersCameraData.h"
#include "data/OthersCircleCourseData.h"
#include "data/OthersCurveCourseData.h"
#include "data/OthersLineCourseData.h"
#include "data/OthersLoopData.h"
#include "data/OthersSlopeData.h"

namespace zerv::data {

engine::RefPtr<ScenePartOthersData> ScenePartOthersData::create(const rapidjson::Value& json) {
    engine::RefPtr<ScenePartOthersData> record(new ScenePartOthersData());
    return record->init(json) ? record : nullptr;
}

bool ScenePartOthersData::init(const rapidjson::Value& json) {
    ScenePartData::init(json);
    JsonReader in(json, "scene part others");
    // A number that names no enumerator, such as 9, matches no case below, so part stays null
    // while init still returns true.
    _othersType = static_cast<OthersType>(in.getInt(NumberKind::Selector, "othersType"));
    // Slopes and loops take the part's display priority when it has one.
    const bool hasDispPriority = in.has("dispPriority");
    engine::RefPtr<OthersData> part;
    switch (_othersType) {
        case OthersType::Camera:
            part = OthersCameraData::create(in.get("camera"));
            break;
        case OthersType::LineCourse:
            part = OthersLineCourseData::create(in.get("lineCourse"));
            break;
        case OthersType::CurveCourse:
            part = OthersCurveCourseData::create(in.get("curveCourse"));
            break;
        case OthersType::CircleCourse:
            part = OthersCircleCourseData::create(in.get("circleCourse"));
            break;
        case OthersType::Slope: {
            auto slope = OthersSlopeData::create(in.get("slope"));
            // The priority is set before the move, which leaves slope empty. Without a
            // dispPriority on the part, the slope keeps what its own create gave it.
            if (slope && hasDispPriority) slope->setDispPriority(getDispPriority());
            part = std::move(slope);
            break;
        }
        case OthersType::Loop: {
            auto loop = OthersLoopData::create(in.get("loop"));
            if (loop && hasDispPriority) loop->setDispPriority(getDispPriority());
            part = std::move(loop);
            break;
        }
    }
    setPart(std::move(part));
    return true;
}

}  // namespace zerv::data
