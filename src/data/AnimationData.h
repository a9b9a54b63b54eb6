#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/AnimeParticleData.h"
#include "data/DirectionData.h"
#include "data/FolderTree.h"
#include "data/FrameData.h"
#include "data/MotionData.h"
#include "data/ResourceInfoData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace zerv::data {

// An animation of the project ("animationList"), of one of three kinds:
//  - a motion animation (type 0): resources cut into cells and motions, each
//    with directions holding frames and timelines;
//  - a single-motion animation (type 1): frames, one resource and play
//    settings on the animation itself, wrapped into one motion (id 1) with
//    one direction (id 1) so that the same runtime plays both kinds;
//  - a particle animation (type 2): particle emitters.
// Durations are in 1/300 s. Read-only after load.
class AnimationData : public engine::Ref {
public:
    enum class EnumAnimType : int32_t {
        Motion = 0,
        SingleMotion = 1,
        Particle = 2,
    };
    // Where the drawing origin lies; see calcOriginPosition.
    enum class EnumOriginType : int32_t {
        TopLeft = 0,
        Center = 1,
        BottomCenter = 2,
        Custom = 3,
    };

    static engine::RefPtr<AnimationData> create(const rapidjson::Value& json);

    // Null for a folder or when there is no such motion.
    MotionData* getMotionData(int id) const;
    // Direction directionId of motion motionId; null when either is missing.
    DirectionData* getDirectionData(int motionId, int directionId) const;
    // A negative id stands for the first resource; null when none matches.
    ResourceInfoData* getResourceInfoData(int id) const;
    // The drawing origin for a picture of `size`: (0, 0) for the top-left,
    // (-w/2, h/2) centred, (-w/2, h) bottom centre, (-originX, originY)
    // custom, (0, 0) for any other type.
    engine::Vec2 calcOriginPosition(const engine::Size& size) const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    EnumAnimType getType() const { return _type; }
    void setType(EnumAnimType type) { _type = type; }
    EnumOriginType getOriginType() const { return _originType; }
    void setOriginType(EnumOriginType type) { _originType = type; }
    int getOriginX() const { return _originX; }
    void setOriginX(int x) { _originX = x; }
    int getOriginY() const { return _originY; }
    void setOriginY(int y) { _originY = y; }
    // Single-motion animations: display duration and loop settings.
    int getFrameCount300() const { return _frameCount300; }
    void setFrameCount300(int count) { _frameCount300 = count; }
    bool getInfiniteLoop() const { return _infiniteLoop; }
    void setInfiniteLoop(bool loop) { _infiniteLoop = loop; }
    int getLoopCount() const { return _loopCount; }
    void setLoopCount(int count) { _loopCount = count; }
    bool getReversePlay() const { return _reversePlay; }
    void setReversePlay(bool reverse) { _reversePlay = reverse; }
    const IdTable<ResourceInfoData>& getResourceInfoList() const { return _resourceInfoList; }
    void setResourceInfoList(IdTable<ResourceInfoData> list) { _resourceInfoList = std::move(list); }
    const IdTable<MotionData>& getMotionList() const { return _motionList; }
    void setMotionList(IdTable<MotionData> list) { _motionList = std::move(list); }
    // Single-motion animations: the frames.
    const IdTable<FrameData>& getFrameList() const { return _frameList; }
    void setFrameList(IdTable<FrameData> list) { _frameList = std::move(list); }
    // Particle animations: the emitters.
    const IdTable<AnimeParticleData>& getParticleList() const { return _particleList; }
    void setParticleList(IdTable<AnimeParticleData> list) { _particleList = std::move(list); }
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<AnimationData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<AnimationData>> children) { _children = std::move(children); }
    // Single-motion animations: the animation inside an animation-only
    // resource; empty when the file names none.
    const std::string& getAnimationName() const { return _animationName; }
    void setAnimationName(std::string name) { _animationName = std::move(name); }

private:
    AnimationData() = default;
    bool init(const rapidjson::Value& json);
    void readOrigin(const JsonReader& in);
    void readSingleMotion(const JsonReader& in);

    uint32_t _id = 0;
    std::string _name;
    EnumAnimType _type = EnumAnimType::Motion;
    EnumOriginType _originType = EnumOriginType::TopLeft;
    int _originX = 0;
    int _originY = 0;
    int _frameCount300 = 0;
    bool _infiniteLoop = false;
    int _loopCount = 0;
    bool _reversePlay = false;
    IdTable<ResourceInfoData> _resourceInfoList;
    IdTable<MotionData> _motionList;
    IdTable<FrameData> _frameList;
    IdTable<AnimeParticleData> _particleList;
    std::string _memo;
    bool _folder = false;
    std::unique_ptr<IdTable<AnimationData>> _children;
    std::string _animationName;
};

}  // namespace zerv::data
