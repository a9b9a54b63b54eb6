#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that rotates or flips the scene.
class ObjectCommandSceneRotateFlipData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SceneRotateFlip;

    static engine::RefPtr<ObjectCommandSceneRotateFlipData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSceneRotateFlipData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // 0 returns the scene to no rotation and no flip; 1 applies the rotation and flips.
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    // Rotate the scene.
    bool getRotationFlag() const { return _rotationFlag; }
    void setRotationFlag(bool rotationFlag) { _rotationFlag = rotationFlag; }
    // Rotation angle in degrees.
    double getRotation() const { return _rotation; }
    void setRotation(double rotation) { _rotation = rotation; }
    // Set the scene's rotation to rotation instead of adding rotation to it.
    bool getAbsoluteRotation() const { return _absoluteRotation; }
    void setAbsoluteRotation(bool absoluteRotation) { _absoluteRotation = absoluteRotation; }
    // Toggle the horizontal flip.
    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flipX) { _flipX = flipX; }
    // Toggle the vertical flip.
    bool getFlipY() const { return _flipY; }
    void setFlipY(bool flipY) { _flipY = flipY; }
    // Time the rotation or flip takes, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }

private:
    ObjectCommandSceneRotateFlipData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _type = 1;
    bool _rotationFlag = false;
    double _rotation = 0.0;
    bool _absoluteRotation = false;
    bool _flipX = false;
    bool _flipY = false;
    int _duration300 = 0;
};

}  // namespace zerv::data
