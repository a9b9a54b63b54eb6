#pragma once

#include "data/OthersCameraData.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

// A camera part placed in a scene: a rectangle of the scene with what the
// camera follows while the part is active, and the switch that activates it.
// The scene makes one per camera part.
//
// Not built yet: it keeps its part id and record; the switch values start
// off and are plain fields, and there is no course move.
class CameraObject : public engine::Node {
public:
    // Null when the record is missing.
    static engine::RefPtr<CameraObject> create(int id, data::OthersCameraData* cameraData);

    // The scene part id.
    int getId() const { return _id; }
    data::OthersCameraData* getCameraData() const { return _cameraData.get(); }
    bool getSwitchValue() const { return _switchValue; }
    void setSwitchValue(bool value) { _switchValue = value; }
    bool getSwitchValueOld() const { return _switchValueOld; }
    void setSwitchValueOld(bool value) { _switchValueOld = value; }

protected:
    CameraObject() = default;
    virtual bool init(int id, data::OthersCameraData* cameraData);

private:
    int _id = -1;
    engine::RefPtr<data::OthersCameraData> _cameraData;
    bool _switchValue = false;
    bool _switchValueOld = false;
};

}  // namespace zerv
