/*
 * Turns the JSON of one animation into a record and then answers lookups by id. init reads the
 * head first; a folder reads its children and stops, and otherwise the type decides which tables
 * are filled. A single motion is wrapped into the motion table, so getMotionData and
 * getDirectionData serve both motion kinds. The lookups return plain pointers to records held by
 * the tables, so callers must not outlive those.
 */
#include "data/AnimationData.h"

#include <rapidjson/document.h>

#include <string>

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<AnimationData> AnimationData::create(const rapidjson::Value& json) {
    engine::RefPtr<AnimationData> record(new AnimationData());
    return record->init(json) ? record : nullptr;
}

bool AnimationData::init(const rapidjson::Value& json) {
    JsonReader in(json, "animation");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder returns before the type and memo are read, so its getType gives the default,
    // Motion, and means nothing.
    if (_folder) {
        _children = FolderTree::readChildren<AnimationData>(in, "animation");
        return true;
    }
    // The cast does not check the range: a type of 7 is stored as 7 and ends in the default case.
    _type = static_cast<EnumAnimType>(in.getInt(NumberKind::Selector, "type"));
    switch (_type) {
        case EnumAnimType::Motion:
            readOrigin(in);
            _resourceInfoList = FolderTree::readTable<ResourceInfoData>(in.getArray("resourceInfoList"),
                                                                        "animation resource");
            _motionList = FolderTree::readTable<MotionData>(in.getArray("motionList"), "animation motion");
            break;
        case EnumAnimType::SingleMotion:
            readOrigin(in);
            readSingleMotion(in);
            break;
        case EnumAnimType::Particle:
            _particleList =
                FolderTree::readTable<AnimeParticleData>(in.getArray("particleList"), "particle emitter");
            break;
        default:
            break;  // an unknown kind keeps only its head and memo
    }
    _memo = in.getString("memo");
    return true;
}

// Not called for particle animations, which keep the top-left default, so calcOriginPosition gives
// them (0, 0).
void AnimationData::readOrigin(const JsonReader& in) {
    _originType = static_cast<EnumOriginType>(in.getInt(NumberKind::Selector, "originType", 0));
    _originX = in.getInt(NumberKind::Coordinate, "originX");
    _originY = in.getInt(NumberKind::Coordinate, "originY");
}

void AnimationData::readSingleMotion(const JsonReader& in) {
    _frameCount300 = in.getInt(NumberKind::Duration300, "frameCount300", 0);
    _infiniteLoop = in.getBool("infiniteLoop", false);
    _loopCount = in.getInt(NumberKind::Count, "loopCount", 0);
    _reversePlay = in.getBool("reversePlay", false);
    _frameList = FolderTree::readTable<FrameData>(in.getArray("frameList"), "animation frame");
    // Absent, the one resource reads every member as 0.
    if (engine::RefPtr<ResourceInfoData> resource = ResourceInfoData::create(in.get("resourceInfo")))
        _resourceInfoList.set(resource->getId(), resource);
    // The motion is made from this animation itself, so this must stay after the frames, play
    // settings and resource are read; earlier, it could see only their defaults.
    if (engine::RefPtr<MotionData> motion = MotionData::create(*this))
        _motionList.set(motion->getId(), motion);
    _animationName = in.getString("animationName");
}

MotionData* AnimationData::getMotionData(int id) const {
    if (_folder) return nullptr;
    const engine::RefPtr<MotionData>* motion = _motionList.find(id);
    return motion ? motion->get() : nullptr;
}

DirectionData* AnimationData::getDirectionData(int motionId, int directionId) const {
    const MotionData* motion = getMotionData(motionId);
    return motion ? motion->getDirectionData(directionId) : nullptr;
}

ResourceInfoData* AnimationData::getResourceInfoData(int id) const {
    // The empty test guards the dereference of begin(). With -1 a caller reaches the resource of a
    // single-motion animation without knowing its id.
    if (id < 0) return _resourceInfoList.empty() ? nullptr : _resourceInfoList.begin()->second.get();
    const engine::RefPtr<ResourceInfoData>* resource = _resourceInfoList.find(id);
    return resource ? resource->get() : nullptr;
}

engine::Vec2 AnimationData::calcOriginPosition(const engine::Size& size) const {
    switch (_originType) {
        case EnumOriginType::Center:
            // A 64 x 48 picture gives (-32, 24) here and (-32, 48) for the bottom centre.
            return {-0.5f * size.width, 0.5f * size.height};
        case EnumOriginType::BottomCenter:
            return {-0.5f * size.width, size.height};
        case EnumOriginType::Custom:
            // Widened to 64 bits before the sign changes, since negating the lowest int would
            // overflow. An origin of 10, 20 gives (-10, 20).
            return {static_cast<float>(-static_cast<int64_t>(_originX)), static_cast<float>(_originY)};
        default:
            return {0.0f, 0.0f};
    }
}

}  // namespace zerv::data
