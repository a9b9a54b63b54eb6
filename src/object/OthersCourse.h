#pragma once

#include <cstdint>

#include "data/OthersCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

// A course placed in a scene (a line, a curve or a circle) that objects and
// cameras move along. The scene makes one per course part and keeps them in
// its course list, found by part id.
//
// Not built yet: a course only keeps its part id, its record and the scene
// data; it has no points and moves nothing. The pause switch is a plain flag.
class OthersCourse : public engine::Node {
public:
    // The scene part id of the course.
    int getId() const { return _id; }
    data::OthersCourseData* getCourseData() const { return _courseData.get(); }
    data::SceneData* getSceneData() const { return _sceneData.get(); }
    bool getPausedBySwitch() const { return _pausedBySwitch; }
    virtual void setPausedBySwitch(bool paused) { _pausedBySwitch = paused; }

protected:
    OthersCourse() = default;
    bool initCourse(int id, data::OthersCourseData* courseData, data::SceneData* sceneData);

private:
    int _id = -1;
    engine::RefPtr<data::OthersCourseData> _courseData;
    engine::RefPtr<data::SceneData> _sceneData;
    bool _pausedBySwitch = false;
};

}  // namespace zerv
