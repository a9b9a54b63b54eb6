#include "object/OthersLoopCourse.h"

namespace zerv {

engine::RefPtr<OthersLoopCourse> OthersLoopCourse::create(int id, data::OthersLoopData* loopData,
                                                          data::SceneData* sceneData) {
    if (!loopData) return nullptr;
    engine::RefPtr<OthersLoopCourse> course(new OthersLoopCourse());
    if (!course->initCourse(id, nullptr, sceneData)) return nullptr;
    course->_loopData = loopData;
    return course;
}

}  // namespace zerv
