#pragma once

#include "data/OthersLoopData.h"
#include "data/SceneData.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

class Object;

// A loop-the-loop placed on a scene layer: a path from a start point once
// around a circle and on to an end point, which objects ride through.
//
// Not built yet: a loop keeps its part id, record and scene data; it has no
// path and no slopes, and its rectangle is empty.
class OthersLoopCourse : public OthersCourse {
public:
    // Null when the record is missing.
    static engine::RefPtr<OthersLoopCourse> create(int id, data::OthersLoopData* loopData,
                                                   data::SceneData* sceneData);

    data::OthersLoopData* getLoopData() const { return _loopData.get(); }
    // The bounds of the path, scene coordinates.
    virtual engine::Rect getRect() const { return engine::Rect(); }
    // Whether an object whose wall areas span min to max (layer space)
    // enters the loop at its start or at its end. Not built yet: never.
    virtual bool checkHitEnter(Object*, const engine::Vec2&, const engine::Vec2&) const { return false; }
    virtual bool checkHitExit(Object*, const engine::Vec2&, const engine::Vec2&) const { return false; }
    // Whether the object touches the loop's path: position receives where
    // it stands (scene coordinates), upper whether on the path's upper side.
    // Not built yet: never.
    virtual bool checkHit(Object*, const engine::Vec2&, const engine::Vec2&, engine::Vec2&, bool&) const {
        return false;
    }

protected:
    OthersLoopCourse() = default;

private:
    engine::RefPtr<data::OthersLoopData> _loopData;
};

}  // namespace zerv
