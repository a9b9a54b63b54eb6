/*
 * Holds the values of one animation frame, filled from JSON by create and open to change through
 * plain setters. The setters store what they get without checks, and the vector and colour getters
 * are computed from the same fields on each call, so no derived value can go stale. Scale is kept
 * in percent, and only getScale turns it into a factor.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv::data {

// One frame of an animation direction. The frames of a direction play one
// after another in list order, each for its own frameCount300 (1/300 s),
// showing cell (imageTileX, imageTileY) of the direction's resource.
class FrameData : public engine::Ref {
public:
    // How the frame's values move towards the next frame.
    enum class Interpolate : int32_t {
        // The numbers are the file's: init casts interpType straight to this enum, so renumbering
        // changes how existing data is read.
        None = 0,
        Linear = 1,
        Spline = 2,
    };

    // Every member is read without a presence test: absent ones read as 0.
    static engine::RefPtr<FrameData> create(const rapidjson::Value& json);

    // Alpha is not part of this colour; code that needs it reads getAlpha().
    engine::Color3B getColor() const { return {_r, _g, _b}; }
    // The scale as a factor (100 percent gives 1).
    engine::Vec2 getScale() const;
    // Narrowed from double to float and held within float's finite range; getOffsetX() and
    // getOffsetY() keep the full precision.
    engine::Vec2 getOffset() const;
    engine::Vec2 getCenter() const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    int getFrameCount300() const { return _frameCount300; }
    void setFrameCount300(int count) { _frameCount300 = count; }
    Interpolate getInterpType() const { return _interpType; }
    void setInterpType(Interpolate type) { _interpType = type; }
    // The flag and the id are independent: init reads playSeId even when playSe is false, so test
    // the flag before using the id.
    bool getPlaySe() const { return _playSe; }
    void setPlaySe(bool play) { _playSe = play; }
    int getPlaySeId() const { return _playSeId; }
    void setPlaySeId(int id) { _playSeId = id; }
    bool getPlayVoice() const { return _playVoice; }
    void setPlayVoice(bool play) { _playVoice = play; }
    int getPlayVoiceId() const { return _playVoiceId; }
    void setPlayVoiceId(int id) { _playVoiceId = id; }
    // Stored beside the origin coordinates; setting it leaves originX and originY as they are.
    bool getCenterOrigin() const { return _centerOrigin; }
    void setCenterOrigin(bool center) { _centerOrigin = center; }
    double getOriginX() const { return _originX; }
    void setOriginX(double x) { _originX = x; }
    double getOriginY() const { return _originY; }
    void setOriginY(double y) { _originY = y; }
    double getOffsetX() const { return _offsetX; }
    void setOffsetX(double x) { _offsetX = x; }
    double getOffsetY() const { return _offsetY; }
    void setOffsetY(double y) { _offsetY = y; }
    double getCenterX() const { return _centerX; }
    void setCenterX(double x) { _centerX = x; }
    double getCenterY() const { return _centerY; }
    void setCenterY(double y) { _centerY = y; }
    // Percent.
    double getScalingX() const { return _scalingX; }
    // Takes percent, not a factor: 50 makes the x of getScale() 0.5.
    void setScalingX(double x) { _scalingX = x; }
    double getScalingY() const { return _scalingY; }
    void setScalingY(double y) { _scalingY = y; }
    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flip) { _flipX = flip; }
    bool getFlipY() const { return _flipY; }
    void setFlipY(bool flip) { _flipY = flip; }
    // Degrees.
    double getRotation() const { return _rotation; }
    // Stored as given, with no wrapping to one turn: 450 stays 450.
    void setRotation(double rotation) { _rotation = rotation; }
    uint8_t getAlpha() const { return _alpha; }
    // The parameter is already 8 bits wide, so an int of 300 passed here arrives as 44.
    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getR() const { return _r; }
    void setR(uint8_t r) { _r = r; }
    uint8_t getG() const { return _g; }
    void setG(uint8_t g) { _g = g; }
    uint8_t getB() const { return _b; }
    void setB(uint8_t b) { _b = b; }
    int getImageTileX() const { return _imageTileX; }
    void setImageTileX(int x) { _imageTileX = x; }
    int getImageTileY() const { return _imageTileY; }
    void setImageTileY(int y) { _imageTileY = y; }

private:
    // Private, so outside code gets its frames through create, already held by a RefPtr.
    FrameData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    int _frameCount300 = 0;
    Interpolate _interpType = Interpolate::None;
    bool _playSe = false;
    int _playSeId = 0;
    bool _playVoice = false;
    int _playVoiceId = 0;
    bool _centerOrigin = false;
    double _originX = 0.0;
    double _originY = 0.0;
    double _offsetX = 0.0;
    double _offsetY = 0.0;
    double _centerX = 0.0;
    double _centerY = 0.0;
    // Zero percent until init or a setter runs, so the scale does not default to full size.
    double _scalingX = 0.0;
    double _scalingY = 0.0;
    bool _flipX = false;
    bool _flipY = false;
    double _rotation = 0.0;
    uint8_t _alpha = 0;
    uint8_t _r = 0;
    uint8_t _g = 0;
    uint8_t _b = 0;
    int _imageTileX = 0;
    int _imageTileY = 0;
};

}  // namespace zerv::data
