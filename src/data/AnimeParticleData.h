#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One emitter of a particle animation (an animation's "particleList"). The
// record keeps the file's values unconverted; the particle runtime turns them
// into an engine particle system (times in 1/300 s, directions in degrees
// clockwise from up, colours 0 to 255). Read-only after load.
//
// Every member is read without a presence test (absent: 0 / false), except
// the middle colour, which falls back to the start colour, and
// "middlePercent", which falls back to 0.
class AnimeParticleData : public engine::Ref {
public:
    static engine::RefPtr<AnimeParticleData> create(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // Not read from the file: always empty.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& getDescription() const { return _description; }
    void setDescription(std::string description) { _description = std::move(description); }
    // Sound effect / voice played when the emitter starts.
    bool getPlaySe() const { return _playSe; }
    void setPlaySe(bool value) { _playSe = value; }
    int getPlaySeId() const { return _playSeId; }
    void setPlaySeId(int value) { _playSeId = value; }
    bool getPlayVoice() const { return _playVoice; }
    void setPlayVoice(bool value) { _playVoice = value; }
    int getPlayVoiceId() const { return _playVoiceId; }
    void setPlayVoiceId(int value) { _playVoiceId = value; }
    // Emitting time in 1/300 s; used only without loop.
    int getDuration300() const { return _duration300; }
    void setDuration300(int value) { _duration300 = value; }
    // Emit without end; an emitter without loop removes itself when done.
    bool getLoop() const { return _loop; }
    void setLoop(bool value) { _loop = value; }
    // Total number of particles of the system.
    double getEmitVolume() const { return _emitVolume; }
    void setEmitVolume(double value) { _emitVolume = value; }
    // Emit the particles at once when the emitter starts.
    bool getInstantEmit() const { return _instantEmit; }
    void setInstantEmit(bool value) { _instantEmit = value; }
    // Start with an initial emission (with loop and without instantEmit).
    bool getPreviousEmit() const { return _previousEmit; }
    void setPreviousEmit(bool value) { _previousEmit = value; }
    // Particle life in 1/300 s, and its spread.
    int getLifetime300() const { return _lifetime300; }
    void setLifetime300(int value) { _lifetime300 = value; }
    double getLifetimeDispersion() const { return _lifetimeDispersion; }
    void setLifetimeDispersion(double value) { _lifetimeDispersion = value; }
    // Emission direction, degrees clockwise from up, and its spread.
    double getDirection() const { return _direction; }
    void setDirection(double value) { _direction = value; }
    double getDirectionDispersion() const { return _directionDispersion; }
    void setDirectionDispersion(double value) { _directionDispersion = value; }
    // Draw the particle texture without smoothing.
    bool getDisableAntiAlias() const { return _disableAntiAlias; }
    void setDisableAntiAlias(bool value) { _disableAntiAlias = value; }
    // Gravity mode: speed and its spread.
    double getSpeed() const { return _speed; }
    void setSpeed(double value) { _speed = value; }
    double getSpeedDispersion() const { return _speedDispersion; }
    void setSpeedDispersion(double value) { _speedDispersion = value; }
    // Sizes at birth and death in pixels, with spreads.
    double getStartSize() const { return _startSize; }
    void setStartSize(double value) { _startSize = value; }
    double getStartSizeDispersion() const { return _startSizeDispersion; }
    void setStartSizeDispersion(double value) { _startSizeDispersion = value; }
    double getEndSize() const { return _endSize; }
    void setEndSize(double value) { _endSize = value; }
    double getEndSizeDispersion() const { return _endSizeDispersion; }
    void setEndSizeDispersion(double value) { _endSizeDispersion = value; }
    // Spin at birth and death in degrees, with spreads.
    double getStartRotation() const { return _startRotation; }
    void setStartRotation(double value) { _startRotation = value; }
    double getStartRotationDispersion() const { return _startRotationDispersion; }
    void setStartRotationDispersion(double value) { _startRotationDispersion = value; }
    double getEndRotation() const { return _endRotation; }
    void setEndRotation(double value) { _endRotation = value; }
    double getEndRotationDispersion() const { return _endRotationDispersion; }
    void setEndRotationDispersion(double value) { _endRotationDispersion = value; }
    // The end spin is relative to the start spin.
    bool getEndRotationIsRelative() const { return _endRotationIsRelative; }
    void setEndRotationIsRelative(bool value) { _endRotationIsRelative = value; }
    // Additive blending.
    bool getAddMode() const { return _addMode; }
    void setAddMode(bool value) { _addMode = value; }
    // 1 radius mode; any other value gravity mode.
    int getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(int value) { _emitterMode = value; }
    // Radius mode: turns per second and its spread.
    double getRotations() const { return _rotations; }
    void setRotations(double value) { _rotations = value; }
    double getRotationsDispersion() const { return _rotationsDispersion; }
    void setRotationsDispersion(double value) { _rotationsDispersion = value; }
    // Radius mode: radius at birth and death in pixels, with spreads; a negative end
    // radius is used by its magnitude and turns the emission angle by 180 degrees.
    double getStartRotationWidth() const { return _startRotationWidth; }
    void setStartRotationWidth(double value) { _startRotationWidth = value; }
    double getStartRotationWidthDispersion() const { return _startRotationWidthDispersion; }
    void setStartRotationWidthDispersion(double value) { _startRotationWidthDispersion = value; }
    double getEndRotationWidth() const { return _endRotationWidth; }
    void setEndRotationWidth(double value) { _endRotationWidth = value; }
    double getEndRotationWidthDispersion() const { return _endRotationWidthDispersion; }
    void setEndRotationWidthDispersion(double value) { _endRotationWidthDispersion = value; }
    // Gravity mode: radial and tangential acceleration, with spreads.
    double getNormalAccel() const { return _normalAccel; }
    void setNormalAccel(double value) { _normalAccel = value; }
    double getNormalAccelDispersion() const { return _normalAccelDispersion; }
    void setNormalAccelDispersion(double value) { _normalAccelDispersion = value; }
    double getTangentAccel() const { return _tangentAccel; }
    void setTangentAccel(double value) { _tangentAccel = value; }
    double getTangentAccelDispersion() const { return _tangentAccelDispersion; }
    void setTangentAccelDispersion(double value) { _tangentAccelDispersion = value; }
    // Gravity mode: direction and strength of gravity.
    double getGravityDirection() const { return _gravityDirection; }
    void setGravityDirection(double value) { _gravityDirection = value; }
    double getGravity() const { return _gravity; }
    void setGravity(double value) { _gravity = value; }
    // Emitter position offset in pixels (y pointing down), with spreads.
    double getX() const { return _x; }
    void setX(double value) { _x = value; }
    double getXDispersion() const { return _xDispersion; }
    void setXDispersion(double value) { _xDispersion = value; }
    double getY() const { return _y; }
    void setY(double value) { _y = value; }
    double getYDispersion() const { return _yDispersion; }
    void setYDispersion(double value) { _yDispersion = value; }
    // Colour at birth, 0 to 255, with spreads.
    int getStartAlpha() const { return _startAlpha; }
    void setStartAlpha(int value) { _startAlpha = value; }
    int getStartAlphaDispersion() const { return _startAlphaDispersion; }
    void setStartAlphaDispersion(int value) { _startAlphaDispersion = value; }
    int getStartR() const { return _startR; }
    void setStartR(int value) { _startR = value; }
    int getStartRDispersion() const { return _startRDispersion; }
    void setStartRDispersion(int value) { _startRDispersion = value; }
    int getStartG() const { return _startG; }
    void setStartG(int value) { _startG = value; }
    int getStartGDispersion() const { return _startGDispersion; }
    void setStartGDispersion(int value) { _startGDispersion = value; }
    int getStartB() const { return _startB; }
    void setStartB(int value) { _startB = value; }
    int getStartBDispersion() const { return _startBDispersion; }
    void setStartBDispersion(int value) { _startBDispersion = value; }
    // Colour at middlePercent of the life; the start colour when the file has none.
    int getMiddleAlpha() const { return _middleAlpha; }
    void setMiddleAlpha(int value) { _middleAlpha = value; }
    int getMiddleAlphaDispersion() const { return _middleAlphaDispersion; }
    void setMiddleAlphaDispersion(int value) { _middleAlphaDispersion = value; }
    int getMiddleR() const { return _middleR; }
    void setMiddleR(int value) { _middleR = value; }
    int getMiddleRDispersion() const { return _middleRDispersion; }
    void setMiddleRDispersion(int value) { _middleRDispersion = value; }
    int getMiddleG() const { return _middleG; }
    void setMiddleG(int value) { _middleG = value; }
    int getMiddleGDispersion() const { return _middleGDispersion; }
    void setMiddleGDispersion(int value) { _middleGDispersion = value; }
    int getMiddleB() const { return _middleB; }
    void setMiddleB(int value) { _middleB = value; }
    int getMiddleBDispersion() const { return _middleBDispersion; }
    void setMiddleBDispersion(int value) { _middleBDispersion = value; }
    // Where in a particle's life the middle colour lies, in percent.
    int getMiddlePercent() const { return _middlePercent; }
    void setMiddlePercent(int value) { _middlePercent = value; }
    // Colour at death, with spreads.
    int getEndAlpha() const { return _endAlpha; }
    void setEndAlpha(int value) { _endAlpha = value; }
    int getEndAlphaDispersion() const { return _endAlphaDispersion; }
    void setEndAlphaDispersion(int value) { _endAlphaDispersion = value; }
    int getEndR() const { return _endR; }
    void setEndR(int value) { _endR = value; }
    int getEndRDispersion() const { return _endRDispersion; }
    void setEndRDispersion(int value) { _endRDispersion = value; }
    int getEndG() const { return _endG; }
    void setEndG(int value) { _endG = value; }
    int getEndGDispersion() const { return _endGDispersion; }
    void setEndGDispersion(int value) { _endGDispersion = value; }
    int getEndB() const { return _endB; }
    void setEndB(int value) { _endB = value; }
    int getEndBDispersion() const { return _endBDispersion; }
    void setEndBDispersion(int value) { _endBDispersion = value; }
    // The particle image: built-in ids -1 to -31 or the project's own ids.
    int getTemplateId() const { return _templateId; }
    void setTemplateId(int value) { _templateId = value; }
    // The particles are tested for collision.
    bool getCheck() const { return _check; }
    void setCheck(bool value) { _check = value; }
    // A particle disappears after disappearCount touches.
    bool getTouchDisappear() const { return _touchDisappear; }
    void setTouchDisappear(bool value) { _touchDisappear = value; }
    int getDisappearCount() const { return _disappearCount; }
    void setDisappearCount(int value) { _disappearCount = value; }
    // A touching particle bounces with repulsion.
    bool getTouchBound() const { return _touchBound; }
    void setTouchBound(bool value) { _touchBound = value; }
    double getRepulsion() const { return _repulsion; }
    void setRepulsion(double value) { _repulsion = value; }

private:
    AnimeParticleData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    std::string _description;
    bool _playSe = false;
    int _playSeId = 0;
    bool _playVoice = false;
    int _playVoiceId = 0;
    int _duration300 = 0;
    bool _loop = false;
    double _emitVolume = 0.0;
    bool _instantEmit = false;
    bool _previousEmit = false;
    int _lifetime300 = 0;
    double _lifetimeDispersion = 0.0;
    double _direction = 0.0;
    double _directionDispersion = 0.0;
    bool _disableAntiAlias = false;
    double _speed = 0.0;
    double _speedDispersion = 0.0;
    double _startSize = 0.0;
    double _startSizeDispersion = 0.0;
    double _endSize = 0.0;
    double _endSizeDispersion = 0.0;
    double _startRotation = 0.0;
    double _startRotationDispersion = 0.0;
    double _endRotation = 0.0;
    double _endRotationDispersion = 0.0;
    bool _endRotationIsRelative = false;
    bool _addMode = false;
    int _emitterMode = 0;
    double _rotations = 0.0;
    double _rotationsDispersion = 0.0;
    double _startRotationWidth = 0.0;
    double _startRotationWidthDispersion = 0.0;
    double _endRotationWidth = 0.0;
    double _endRotationWidthDispersion = 0.0;
    double _normalAccel = 0.0;
    double _normalAccelDispersion = 0.0;
    double _tangentAccel = 0.0;
    double _tangentAccelDispersion = 0.0;
    double _gravityDirection = 0.0;
    double _gravity = 0.0;
    double _x = 0.0;
    double _xDispersion = 0.0;
    double _y = 0.0;
    double _yDispersion = 0.0;
    int _startAlpha = 0;
    int _startAlphaDispersion = 0;
    int _startR = 0;
    int _startRDispersion = 0;
    int _startG = 0;
    int _startGDispersion = 0;
    int _startB = 0;
    int _startBDispersion = 0;
    int _middleAlpha = 0;
    int _middleAlphaDispersion = 0;
    int _middleR = 0;
    int _middleRDispersion = 0;
    int _middleG = 0;
    int _middleGDispersion = 0;
    int _middleB = 0;
    int _middleBDispersion = 0;
    int _middlePercent = 0;
    int _endAlpha = 0;
    int _endAlphaDispersion = 0;
    int _endR = 0;
    int _endRDispersion = 0;
    int _endG = 0;
    int _endGDispersion = 0;
    int _endB = 0;
    int _endBDispersion = 0;
    int _templateId = 0;
    bool _check = false;
    bool _touchDisappear = false;
    int _disappearCount = 0;
    bool _touchBound = false;
    double _repulsion = 0.0;
};

}  // namespace zerv::data
