#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that changes the scene's gravity for a while.
class ObjectCommandSceneGravityChangeData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SceneGravityChange;

    static engine::RefPtr<ObjectCommandSceneGravityChangeData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSceneGravityChangeData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Strength of the gravity in percent.
    double getGravity() const { return _gravity; }
    void setGravity(double gravity) { _gravity = gravity; }
    // Direction of the gravity in degrees clockwise from up (180 straight down).
    double getDirection() const { return _direction; }
    void setDirection(double direction) { _direction = direction; }
    // How long the change lasts, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // The change lasts until changed again; duration300 is ignored.
    bool getDurationUnlimited() const { return _durationUnlimited; }
    void setDurationUnlimited(bool durationUnlimited) { _durationUnlimited = durationUnlimited; }

private:
    ObjectCommandSceneGravityChangeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    double _gravity = 0.0;
    double _direction = 0.0;
    int _duration300 = 0;
    bool _durationUnlimited = false;
};

}  // namespace zerv::data
