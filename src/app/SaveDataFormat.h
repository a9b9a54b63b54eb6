#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/NumberKind.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Object;
class ObjectTakeoverStatesData;
class RenderTextureCtrl;
class Scene;
namespace data {
class PlayData;
}
}  // namespace zerv

// The document of a save slot: "sceneData", "playerDataList",
// "initObjDataList", "initEndTakeoverObjList", "scriptPluginInternals" and
// "playData", in this order, each record with its members in a fixed order.
namespace savedata {

// The largest save slot file read or written: far above what the records
// of a game's objects fill, it keeps an outsize or hand-made file from
// stalling a load. A save that would be larger is not written at all, so
// every slot the player writes is one it reads back.
constexpr int64_t MAX_FILE_SIZE = int64_t{16} << 20;

using Allocator = rapidjson::Document::AllocatorType;
using TakeoverList = std::vector<engine::RefPtr<zerv::ObjectTakeoverStatesData>>;

// Fills document (an empty object) with the save of the running scene. The
// document refers to pluginInternals, which must outlive it.
void writeSave(rapidjson::Document& document, zerv::Scene& scene, const zerv::data::PlayData& playData,
               const TakeoverList& takeovers, const std::string& pluginInternals);

// The shader records of a render texture ("kind", "value", "seconds",
// "ignored"); an empty array for none.
rapidjson::Value shaderList(const zerv::RenderTextureCtrl* texture, Allocator& allocator);
// The record of one object.
rapidjson::Value objectRecord(const zerv::Object& object, Allocator& allocator);

// The BGM volume written for an instance at volume (0..1): whole percent,
// at least 1 for an audible one; -1 for a silent one, which is left out
// (a load reads 0 as "the sound's own volume").
int savedBgmVolume(float volume);

// The kinds of record that hold numbers in a save, outside the play data
// (whose switches and variables PlayData reads).
enum class SavedRecord {
    Scene,       // "sceneData"
    Shader,      // an entry of a shader list (the scene's, a layer's, an object's)
    Music,       // an entry of "sceneData"."bgm"
    Object,      // a record of "playerDataList" or "initObjDataList"
    Connection,  // an entry of an object's "connectObject"
    Child,       // an entry of an object's "childObject"
    CourseMove,  // an object's "objectCourseMoveData"
    Takeover,    // a record of "initEndTakeoverObjList"
};

// What a saved number is read as.
enum class SavedType { Int, Uint, Float };

// Camera turns: any angle a float holds. A relative turn adds to the last
// one, so a spin that runs for hours passes any bound; the value is kept as
// it was, so that a later turn back runs the same way it would have.
inline constexpr zerv::data::NumberKind SAVED_TURN{"camera turn", -double{std::numeric_limits<float>::max()},
                                                   double{std::numeric_limits<float>::max()}};
// Positions and follow offsets of saved objects: any a float holds. Nothing
// keeps an object within its scene (one that falls out of it falls on as
// long as the game runs), and a position sizes nothing.
inline constexpr zerv::data::NumberKind SAVED_POSITION{
    "saved position", -double{std::numeric_limits<float>::max()}, double{std::numeric_limits<float>::max()}};
// How far along its course a course object is: up to the length of the
// longest course, 65536 points each at most 2^26 pixels from the next.
inline constexpr zerv::data::NumberKind COURSE_DISTANCE{"course distance", 0.0, 4398046511104.0};
// A restored instance id stays far below the end of the int range, so that
// the instance counter has room for the objects made after the load.
inline constexpr zerv::data::NumberKind RESTORED_INSTANCE_ID{"restored instance id", 0.0, 1073741824.0};
// A timed change's time left; -1 when it is not timed.
inline constexpr zerv::data::NumberKind SAVED_TIME_LEFT300{"time left (1/300 s)", -1.0,
                                                           zerv::data::NumberKind::Duration300.hi};

// One number member of a saved record: the kind and type the load reads it
// as, and, for the ids and counters a record is refused for, the kind its
// whole record must hold it within (null for none).
struct SavedNumber {
    SavedRecord record;
    const char* name;
    const zerv::data::NumberKind& kind;
    SavedType type;
    const zerv::data::NumberKind* recordKind = nullptr;
};

namespace detail {
using K = zerv::data::NumberKind;
using R = SavedRecord;
using T = SavedType;
inline constexpr SavedNumber SAVED_NUMBERS[] = {
    {R::Scene, "sceneId", K::Id, T::Int},
    {R::Scene, "camAnchorX", K::Coordinate, T::Float},
    {R::Scene, "camAnchorY", K::Coordinate, T::Float},
    {R::Scene, "rotation", SAVED_TURN, T::Float},
    {R::Scene, "flipX", SAVED_TURN, T::Float},
    {R::Scene, "flipY", SAVED_TURN, T::Float},
    {R::Scene, "gravityX", K::Speed, T::Float},
    {R::Scene, "gravityY", K::Speed, T::Float},
    {R::Scene, "duration300", SAVED_TIME_LEFT300, T::Int},
    {R::Shader, "kind", K::Selector, T::Int},
    {R::Shader, "value", K::Real, T::Float},
    {R::Shader, "seconds", K::Seconds, T::Float},
    {R::Music, "bgmId", K::Id, T::Int, &K::Whole},
    {R::Music, "bgmVolume", K::Percent, T::Int, &K::Whole},
    {R::Music, "bgmPan", K::Percent, T::Int, &K::Whole},
    {R::Music, "bgmPitch", K::Percent, T::Int, &K::Whole},
    {R::Object, "objectId", K::Id, T::Int, &K::Id},
    {R::Object, "instanceId", K::Id, T::Int, &RESTORED_INSTANCE_ID},
    {R::Object, "layerId", K::Id, T::Int, &K::Whole},
    {R::Object, "px", SAVED_POSITION, T::Float},
    {R::Object, "py", SAVED_POSITION, T::Float},
    {R::Object, "sx", K::ScaleFactor, T::Float},
    {R::Object, "sy", K::ScaleFactor, T::Float},
    {R::Object, "sceneId", K::Id, T::Int, &K::Whole},
    {R::Object, "scenePartsId", K::Id, T::Uint, &K::Id},
    {R::Object, "initialActionId", K::Id, T::Int, &K::Whole},
    {R::Object, "prevActionId", K::Id, T::Int, &K::Whole},
    {R::Object, "directionNo", K::Selector, T::Int, &K::Whole},
    {R::Object, "courseId", K::Id, T::Int, &K::Whole},
    {R::Object, "coursePointId", K::Id, T::Int, &K::Whole},
    {R::Object, "takeOverAnimMotionId", K::Id, T::Int, &K::Whole},
    {R::Connection, "instanceId", K::Id, T::Int, &K::Whole},
    {R::Connection, "settingId", K::Id, T::Int, &K::Whole},
    {R::Child, "instanceId", K::Id, T::Int, &K::Whole},
    {R::Child, "offsetX", SAVED_POSITION, T::Float},
    {R::Child, "offsetY", SAVED_POSITION, T::Float},
    {R::Child, "connectId", K::Id, T::Int, &K::Whole},
    {R::CourseMove, "moveDist", COURSE_DISTANCE, T::Float},
    {R::CourseMove, "currentPointId", K::Id, T::Int, &K::Whole},
    {R::CourseMove, "currentPointIdx", K::Selector, T::Int, &K::Whole},
    {R::CourseMove, "loopCount", K::Whole, T::Int, &K::Whole},
    {R::CourseMove, "moveX", K::Coordinate, T::Float},
    {R::CourseMove, "moveY", K::Coordinate, T::Float},
    {R::CourseMove, "currentPosX", K::Coordinate, T::Float},
    {R::CourseMove, "currentPosY", K::Coordinate, T::Float},
    {R::Takeover, "id", K::Id, T::Int, &K::Id},
    {R::Takeover, "layerId", K::Id, T::Int, &K::Whole},
    {R::Takeover, "px", SAVED_POSITION, T::Float},
    {R::Takeover, "py", SAVED_POSITION, T::Float},
    {R::Takeover, "sx", K::ScaleFactor, T::Float},
    {R::Takeover, "sy", K::ScaleFactor, T::Float},
    {R::Takeover, "sceneId", K::Id, T::Int, &K::Whole},
    {R::Takeover, "scenePartsId", K::Id, T::Uint, &K::Id},
    {R::Takeover, "actionNo", K::Selector, T::Int, &K::Whole},
    {R::Takeover, "directionNo", K::Selector, T::Int, &K::Whole},
    {R::Takeover, "dispDirection", K::Selector, T::Int, &K::Whole},
    {R::Takeover, "takeOverAnimMotionId", K::Id, T::Int, &K::Whole},
};
}  // namespace detail

// Every number a load reads from a save outside its play data. The load
// reads each through savedNumber, so a member it reads is one listed here.
constexpr std::span<const SavedNumber> savedNumbers() {
    return detail::SAVED_NUMBERS;
}

// The entry of a member; a member not listed does not compile.
consteval const SavedNumber& savedNumber(SavedRecord record, std::string_view name) {
    for (const SavedNumber& number : detail::SAVED_NUMBERS)
        if (number.record == record && number.name == name) return number;
    throw "not a saved number";
}

// Null when the document is a save: an object whose "sceneData" (with an
// integer "sceneId") and "playData" are objects; else what it lacks.
const char* missingMember(const rapidjson::Value& document);

}  // namespace savedata
