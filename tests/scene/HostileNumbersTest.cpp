// Numbers in project.json that no game can mean, each through the project
// readers and then through scene 1 built from the project, its layers run
// for some frames: a value outside what the runtime can hold is refused at
// read with one warning naming project.json, the record and the member and
// reads as the record's default, a value within reads as itself without a
// word, and nothing done with what is kept is undefined (the sanitizer
// build runs this table too).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/SceneResourceList.h"
#include "data/AnimationData.h"
#include "data/DirectionData.h"
#include "data/NumberKind.h"
#include "data/ObjectActionData.h"
#include "data/ObjectCommandWaitData.h"
#include "data/ObjectData.h"
#include "data/OthersCameraData.h"
#include "data/OthersSlopeData.h"
#include "data/ScenePartObjectData.h"
#include "data/ScenePartOthersData.h"
#include "object/ObjectTestSupport.h"

namespace {

using objecttest::kFrame;
using zerv::data::ProjectData;

// The member a case looks at, as the project read it.
using Reading = double (*)(const ProjectData&);

// One row of the table. The edits change the project's text before it is parsed, the warning is
// checked against the log, and a row that stops after the warning leaves read null, so only the
// log and the run are checked for it.
struct Hostile {
    // Also serves as the gtest parameter name, so it must be unique in the table and hold only
    // letters, digits and underscores; gtest stops on a name that breaks this.
    const char* name;
    // Replacements in the object tests' project, in order.
    std::vector<std::pair<std::string, std::string>> edits;
    // A line the load logs; empty: no project.json line at all.
    const char* warning;
    // When set, what the member reads as: the record's default for a value
    // refused, the value itself for one kept.
    Reading read = nullptr;
    // Looked at only when read is set, and compared exactly, with no tolerance.
    double reads = 0.0;
};

// The records the cases edit, null when the project lacks them.
template <class T>
const T* othersPart(const ProjectData& project) {
    // Entries are tried in list order and the first whose part is a T is returned, so a row that
    // reads a slope or a camera back should place just one of them.
    for (const auto& entry : project.getSceneData(1)->getScenePartOthersList()) {
        if (const T* part = entry.second->getPartAs<T>()) return part;
    }
    // Null is not reported here: member() turns it into NaN, which then fails the comparison of a
    // row that expected the record.
    return nullptr;
}
// Object 1 is the one kHero places in scene 1 and the one the "object 1" warnings name.
const zerv::data::ObjectData* hero(const ProjectData& project) {
    return project.getObjectData(1);
}
// Action 1 is the one kStand spells out, so whatever standWith() puts in its place is read back
// through here.
const zerv::data::ObjectActionData* heroStand(const ProjectData& project) {
    return hero(project) ? hero(project)->getActionData(1) : nullptr;
}
// Follows the hero's animation, the 10 of kHeroHead, down to its first frame. Each step may find
// nothing, and then the result is null.
const zerv::data::FrameData* heroFrame(const ProjectData& project) {
    const zerv::data::AnimationData* animation = project.getAnimationData(10);
    const zerv::data::DirectionData* direction = animation ? animation->getDirectionData(1, 1) : nullptr;
    // The empty check has to come before begin() is dereferenced below, as an empty list has no
    // first entry to look at.
    if (!direction || direction->getFrameList().empty()) return nullptr;
    return direction->getFrameList().begin()->second.get();
}
// Finds a command only in rows that use heroWaits(): kStand itself has no objCommandList, so in
// the unedited project the list is empty and the result null.
const zerv::data::ObjectCommandWaitData* heroWait(const ProjectData& project) {
    const zerv::data::ObjectActionData* stand = heroStand(project);
    if (!stand || stand->getObjCommandList().empty()) return nullptr;
    // Gives null when the first command is of another type, so a wait read as something else ends
    // as NaN and not as a stray number.
    return dynamic_cast<const zerv::data::ObjectCommandWaitData*>(
        stand->getObjCommandList().begin()->second.get());
}

// The member Get of the record Find finds; NaN, which equals nothing, when
// the record is missing.
template <class T, const T* (*Find)(const ProjectData&), auto Get>
double member(const ProjectData& project) {
    // Find and Get are template arguments and not captured values, so each instantiation is an
    // ordinary function whose address fits the Reading pointer of a row.
    const T* record = Find(project);
    // The cast gives getters of different types one signature. A 32-bit int or a float goes into a
    // double unchanged, so the exact comparison with the row's number loses nothing.
    return record ? static_cast<double>((record->*Get)()) : NAN;
}

using zerv::data::FrameData;
using zerv::data::ObjectActionData;
using zerv::data::ObjectCommandWaitData;
using zerv::data::ObjectData;
using zerv::data::OthersCameraData;
using zerv::data::OthersSlopeData;
// Gives the instantiation a constant name that can be passed as the Find argument of member().
constexpr auto kSlope = othersPart<OthersSlopeData>;
constexpr auto kCamera = othersPart<OthersCameraData>;
// Read back as -10 in SlopeChangesKept and as 0 once -1e20 is refused. The range in that warning
// starts at -2147483647, not at -2147483648, so each value kept can be negated within an int.
constexpr Reading kSlopeHpChange = member<OthersSlopeData, kSlope, &OthersSlopeData::getHpChange>;
constexpr Reading kSlopeMoveSpeedChange =
    member<OthersSlopeData, kSlope, &OthersSlopeData::getMoveSpeedChange>;
constexpr Reading kSlopeMoveX = member<OthersSlopeData, kSlope, &OthersSlopeData::getMoveX>;
constexpr Reading kSlopeTriggerPeriod = member<OthersSlopeData, kSlope, &OthersSlopeData::getTriggerPeriod>;
// The refused -2147483648 does fit an int; it is turned away because the member's own range,
// -100000 to 100000, is narrower than its type.
constexpr Reading kSlopeGravityEffectChange =
    member<OthersSlopeData, kSlope, &OthersSlopeData::getGravityEffectChange>;
constexpr Reading kSlopeFriction = member<OthersSlopeData, kSlope, &OthersSlopeData::getPhysicsFriction>;
constexpr Reading kCameraMaxScaling = member<OthersCameraData, kCamera, &OthersCameraData::getMaxScaling>;
// FrameDurationKept has no edits at all: it reads the 30 the unedited project holds, which shows
// that this reader reaches the frame the two refused rows change.
constexpr Reading kFrameDuration = member<FrameData, heroFrame, &FrameData::getFrameCount300>;
// Needs a row built with heroWaits(); for any row without a command on the standing action it
// gives NaN.
constexpr Reading kWaitDuration =
    member<ObjectCommandWaitData, heroWait, &ObjectCommandWaitData::getDuration300>;
constexpr Reading kInvincibleDuration = member<ObjectData, hero, &ObjectData::getInvincibleDuration300>;
// The rows write "winkDuration300" but read the interval: the 12 given under that name in
// OlderWinkKept must arrive here, and the warning for -12 must name the member as it was written.
constexpr Reading kWinkInterval = member<ObjectData, hero, &ObjectData::getWinkInterval300>;
constexpr Reading kStandAlpha = member<ObjectActionData, heroStand, &ObjectActionData::getA>;
constexpr Reading kStandRed = member<ObjectActionData, heroStand, &ObjectActionData::getR>;
// The kept row reads green because its 128 differs from both ends of the range and from the 0 a
// refused colour reads as, so only the value itself can pass.
constexpr Reading kStandGreen = member<ObjectActionData, heroStand, &ObjectActionData::getG>;

// This and the strings below are anchors: each must occur in objecttest::kProject character for
// character, spaces included, or projectWith() gives up on the row. They must also stay above
// kCases, which copies them while it is initialised, since objects of one source file are
// initialised in the order they are defined.
const std::string kHero = R"("objectId": 1, "x": 300, "y": 100, "scalingX": 100, "scalingY": 100)";
const std::string kCrate = R"("objectId": 3, "x": 100, "y": 200)";
// A refused tile width reads as 0 although the accepted range is 1 to 4096: the fallback is the
// record's default, not the nearest bound, so the scene then has to run with a width of 0.
const std::string kSize = R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16)";
// Used to add members to the project itself. The anchor ends in a comma, so a replacement must end
// in one as well to keep the JSON whole.
const std::string kFlow = R"("transitionFlow": {},)";
// Used to add members to scene 1, with the same need for a closing comma.
const std::string kScene = R"("initialMenuLayerId": 1,)";
// TileKeyRowHuge fills the empty tile list with a row of 10000000000000000000, more than a signed
// 64-bit integer holds (9223372036854775807). The row's other edit adds tileset 5, which that tile
// refers to.
const std::string kTiles = R"("layer1": {"name": "front", "tile": {}})";
const std::string kObjects = R"("objectList": [)";
const std::string kParts = R"("scenePartList": [)";
const std::string kStand = R"({"id": 1, "name": "Stand", "animMotionId": 1})";
const std::string kHeroHead = R"("animationId": 10, "initialActionId": 1,)";

// A slope or a camera placed in scene 1 with the members given.
std::pair<std::string, std::string> slopeWith(const std::string& members) {
    // The part goes in front of the existing ones, so its text ends in a comma after closing the
    // slope and the part. The fixed members end in a comma too: the members given must not be
    // empty and must not end in one themselves.
    return {kParts, kParts + R"({"id": 32, "name": "ramp", "folder": false, "partType": 2, "layerIndex": 0,
        "visible": true, "locked": false, "priority": 1, "othersType": 4,
        "slope": {"startX": 0, "startY": 300, "endX": 600, "endY": 200, )" +
                        members + "}},"};
}
std::pair<std::string, std::string> cameraWith(const std::string& members) {
    return {kParts, kParts + R"({"id": 33, "name": "view", "folder": false, "partType": 2, "layerIndex": 0,
        "visible": true, "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": 640, "height": 480, "followTargetType": 3,
        "switchObjectId": -1, )" +
                        members + "}},"};
}
// The hero's standing action with those members, or running that command.
std::pair<std::string, std::string> standWith(const std::string& members) {
    // Replaces the whole action, keeping its id, name and motion. The members given follow a
    // comma, so they must not be empty.
    return {kStand, R"({"id": 1, "name": "Stand", "animMotionId": 1, )" + members + "}"};
}
// The duration is passed as text so that "1e30" reaches the parser exactly as written. The
// brackets added here close the wait, the command and the list; standWith() closes the action. Id
// 5 is the number the "wait command 5" warnings name.
std::pair<std::string, std::string> heroWaits(const std::string& duration) {
    return standWith(R"("objCommandList": [{"id": 5, "commandType": 34, "wait": {"duration300": )" +
                     duration + "}}]");
}

// A warning is matched as part of a line: rows that stop at "is outside" leave the range and the
// fallback open, the longer ones fix both. Where a row spoils two members, as FarOutside does with
// x and y, only the line for the one quoted is counted. Rows with an empty warning use values the
// readers must accept, such as a scale of 0 or ids at the ends of an int.
const Hostile kCases[] = {
    {"FarOutside",
     {{kHero, R"("objectId": 1, "x": 1e30, "y": -1e30, "scalingX": 100, "scalingY": 100)"}},
     R"(project.json: scene part 21: "x" 1e+30 is outside)"},
    {"ScaleZero", {{kHero, R"("objectId": 1, "x": 300, "y": 100, "scalingX": 0, "scalingY": 0)"}}, ""},
    {"ScaleHuge",
     {{kHero, R"("objectId": 1, "x": 300, "y": 100, "scalingX": 1e30, "scalingY": -1e30)"}},
     R"(project.json: scene part 21: "scalingY" -1e+30 is outside)"},
    {"GravityHuge", {{kScene, R"("initialMenuLayerId": 1, "gravityAccel": 1e308,)"}},
     R"(project.json: scene 1: "gravityAccel" 1e+308 is outside)"},
    {"TileWidthIntMax",
     {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 2147483647, "tileHeight": 16)"}},
     R"(project.json: project: "tileWidth" 2147483647 is outside 1 to 4096; read as 0)"},
    {"TileWidthHuge", {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 1e308, "tileHeight": 16)"}},
     R"(project.json: project: "tileWidth" 1e+308 is outside)"},
    {"TileHeightNegative",
     {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": -16)"}},
     R"(project.json: project: "tileHeight" -16 is outside)"},
    {"TileHeightZero", {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 0)"}},
     R"(project.json: project: "tileHeight" 0 is outside)"},
    {"PlayerCountZero", {{kFlow, R"("transitionFlow": {}, "playerCount": 0,)"}},
     R"(project.json: project: "playerCount" 0 is outside 1 to 4; read as 1)"},
    {"PlayerCountIntMin", {{kFlow, R"("transitionFlow": {}, "playerCount": -2147483648,)"}},
     R"(project.json: project: "playerCount" -2147483648 is outside)"},
    {"ObjectIdIntMax", {{kCrate, R"("objectId": 2147483647, "x": 100, "y": 200)"}}, ""},
    {"ObjectIdIntMin", {{kCrate, R"("objectId": -2147483648, "x": 100, "y": 200)"}}, ""},
    {"GroupAndIdsAtTheLimits",
     {{kObjects, R"("objectList": [{"id": 2147483647, "name": "Edge", "folder": false, "group": 0,
        "animationId": -2147483648, "initialActionId": 2147483647, "hitObjectGroupBit": -2147483648},)"}},
     ""},
    {"TileKeyRowHuge",
     {{kFlow, R"("transitionFlow": {}, "tilesetList": [{"id": 5, "name": "t", "folder": false,
        "tilesetType": 3, "imageId": 99, "horzTileCount": 12, "vertTileCount": 1, "wallSetting": [15]}],)"},
      {kTiles, R"("layer1": {"name": "front", "tile": {"0,10000000000000000000":
        {"tilesetId": 5, "x": 0, "y": 10000000000000000000}}})"}},
     ""},
    {"AreaWidthHuge", {{R"("width": 16, "height": 8)", R"("width": 1e30, "height": 8)"}},
     R"(project.json: animation area of frame 0: "width" 1e+30 is outside -1048576 to 1048576; read as 0)"},
    {"AnimationOriginIntMax", {{R"("type": 0,)", R"("type": 0, "originX": 2147483647,)"}},
     R"(project.json: animation 10: "originX" 2147483647 is outside -16777216 to 16777216; read as 0)"},
    {"FrameScaleHuge", {{R"("alpha": 255, "scalingX": 100)", R"("alpha": 255, "scalingX": 1e30)"}},
     R"(project.json: animation frame 1: "scalingX" 1e+30 is outside -1677721600 to 1677721600; read as 0)"},
    {"FrameCentreNegativeHuge", {{R"("alpha": 255,)", R"("alpha": 255, "centerY": -1e30,)"}},
     R"(project.json: animation frame 1: "centerY" -1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"MoveRestrictionIntMin", {{R"("left": 10)", R"("left": -2147483648)"}},
     R"(project.json: move restriction 1: "left" -2147483648 is outside -16777216 to 16777216; read as 0)"},
    {"LimitAreaNegativeWidth", {{kScene, R"("initialMenuLayerId": 1, "limitAreaWidth": -1,)"}},
     R"(project.json: scene 1: "limitAreaWidth" -1 is outside 0 to 1048576; read as 0)"},
    {"LimitCameraFarOutside", {{kScene, R"("initialMenuLayerId": 1, "limitCameraY": 2147483647,)"}},
     R"(project.json: scene 1: "limitCameraY" 2147483647 is outside -16777216 to 16777216; read as 0)"},
    {"LayerSpeedHuge", {{kScene, R"("initialMenuLayerId": 1, "layerMoveSpeed": [100, -1e30],)"}},
     R"(project.json: scene 1: "layerMoveSpeed[1]" -1e+30 is outside -100000 to 100000; read as 0)"},
    {"AutoScrollSpeedHuge", {{kScene, R"("initialMenuLayerId": 1, "screenAutoScrollSpeed": 1e20,)"}},
     R"(project.json: scene 1: "screenAutoScrollSpeed" 1e+20 is outside -1000000 to 1000000; read as 0)"},
    {"BulletCountIntMax",
     {{R"("name": "Crate", "folder": false,)", R"("name": "Crate", "folder": false, "fireBulletSettingFlag": true,
        "fireBulletSettingList": [{"id": 7, "name": "b", "fireBulletCount": 2147483647, "dispBulletCount": 5}],)"}},
     R"(project.json: bullet setting 7: "fireBulletCount" 2147483647 is outside 0 to 10000; read as 0)"},
    {"BulletDisplayCountNegative",
     {{R"("name": "Crate", "folder": false,)", R"("name": "Crate", "folder": false, "fireBulletSettingFlag": true,
        "fireBulletSettingList": [{"id": 7, "name": "b", "fireBulletCount": 3, "dispBulletCount": -1}],)"}},
     R"(project.json: bullet setting 7: "dispBulletCount" -1 is outside 0 to 10000; read as 0)"},
    {"PhysicsDiskNegativeHeight",
     {{R"("scenePartList": [)", R"("scenePartList": [
       {"id": 31, "partType": 1, "layerIndex": 0, "name": "ball", "priority": 2, "type": 0,
        "disk": {"coloring": true, "a": 255, "r": 220, "g": 30, "b": 30, "imageId": -1, "placementType": 0,
                 "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "x": 60, "y": 40,
                 "width": 20, "height": -1e30, "rotation": 0, "density": 1, "mass": 1, "friction": 0.8,
                 "repulsion": 0.1}},)"}},
     R"(project.json: physics body: "height" -1e+30 is outside 0 to 1048576; record not read)"},
    {"SlopeEndFarOutside",
     {{R"("scenePartList": [)", R"("scenePartList": [
       {"id": 32, "name": "ramp", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 4,
        "slope": {"startX": 0, "startY": 300, "endX": 1e30, "endY": 200}},)"}},
     R"(project.json: slope: "endX" 1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"CameraWidthNegative",
     {{R"("scenePartList": [)", R"("scenePartList": [
       {"id": 33, "name": "view", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": -640, "height": 480, "followTargetType": 3, "switchObjectId": -1}},)"}},
     R"(project.json: camera: "width" -640 is outside 0 to 1048576; read as 0)"},
    {"SlopeChangesKept",
     {slopeWith(R"("moveSpeedChanged": true, "moveSpeedChange": -50, "jumpChanged": true, "jumpChange": 150,
        "moveXFlag": true, "moveX": 2.5, "slipChanged": true, "slipChange": 80, "hpChanged": true,
        "hpChange": -10, "triggerPeriodically": true, "triggerPeriod": 0.5, "gravityEffectChanged": true,
        "gravityEffectChange": 200, "physicsFriction": 0.8, "physicsRepulsion": 0.2)")},
     "",
     kSlopeHpChange,
     -10},
    {"SlopeMoveSpeedChangeHuge",
     {slopeWith(R"("moveSpeedChanged": true, "moveSpeedChange": 1e30)")},
     R"(project.json: slope: "moveSpeedChange" 1e+30 is outside -100000 to 100000; read as 0)",
     kSlopeMoveSpeedChange,
     0},
    {"SlopeMoveXHuge",
     {slopeWith(R"("moveXFlag": true, "moveX": -1e30)")},
     R"(project.json: slope: "moveX" -1e+30 is outside -1000000 to 1000000; read as 0)",
     kSlopeMoveX,
     0},
    {"SlopeHpChangeBeyondInt",
     {slopeWith(R"("hpChanged": true, "hpChange": -1e20)")},
     R"(project.json: slope: "hpChange" -1e+20 is outside -2147483647 to 2147483647; read as 0)",
     kSlopeHpChange,
     0},
    {"SlopeTriggerPeriodNegative",
     {slopeWith(R"("hpChanged": true, "hpChange": -1, "triggerPeriodically": true,
        "triggerPeriod": -1)")},
     R"(project.json: slope: "triggerPeriod" -1 is outside 0 to 216000; read as 0)",
     kSlopeTriggerPeriod,
     0},
    {"SlopeGravityEffectIntMin",
     {slopeWith(R"("gravityEffectChanged": true, "gravityEffectChange": -2147483648)")},
     R"(project.json: slope: "gravityEffectChange" -2147483648 is outside -100000 to 100000; read as 0)",
     kSlopeGravityEffectChange,
     0},
    {"SlopeFrictionHuge",
     {slopeWith(R"("physicsFriction": 1e30)")},
     R"(project.json: slope: "physicsFriction" 1e+30 is outside -1000000 to 1000000; read as 0)",
     kSlopeFriction,
     0},
    {"CameraMaxScalingKept",
     {cameraWith(R"("scaleToShowAllPlayers": true, "maxScaling": 250)")},
     "",
     kCameraMaxScaling,
     250},
    {"CameraMaxScalingHuge",
     {cameraWith(R"("scaleToShowAllPlayers": true, "maxScaling": 1e30)")},
     R"(project.json: camera: "maxScaling" 1e+30 is outside -1677721600 to 1677721600; read as 0)",
     kCameraMaxScaling,
     0},
    {"FrameDurationKept", {}, "", kFrameDuration, 30},
    {"FrameDurationNegative",
     {{R"("frameCount300": 30)", R"("frameCount300": -1)"}},
     R"(project.json: animation frame 1: "frameCount300" -1 is outside 0 to 64800000; read as 0)",
     kFrameDuration,
     0},
    {"FrameDurationIntMax",
     {{R"("frameCount300": 30)", R"("frameCount300": 2147483647)"}},
     R"(project.json: animation frame 1: "frameCount300" 2147483647 is outside 0 to 64800000; read as 0)",
     kFrameDuration,
     0},
    {"WaitKept", {heroWaits("600")}, "", kWaitDuration, 600},
    {"WaitNegative",
     {heroWaits("-300")},
     R"(project.json: wait command 5: "duration300" -300 is outside 0 to 64800000; read as 0)",
     kWaitDuration,
     0},
    {"WaitHuge",
     {heroWaits("1e30")},
     R"(project.json: wait command 5: "duration300" 1e+30 is outside 0 to 64800000; read as 0)",
     kWaitDuration,
     0},
    {"InvincibleDurationHuge",
     {{kHeroHead, kHeroHead + R"( "invincibleDuration300": 1e30,)"}},
     R"(project.json: object 1: "invincibleDuration300" 1e+30 is outside 0 to 64800000; read as 0)",
     kInvincibleDuration,
     0},
    {"OlderWinkNegative",
     {{kHeroHead, kHeroHead + R"( "winkDuration300": -12,)"}},
     R"(project.json: object 1: "winkDuration300" -12 is outside 0 to 64800000; read as 0)",
     kWinkInterval,
     0},
    {"OlderWinkKept", {{kHeroHead, kHeroHead + R"( "winkDuration300": 12,)"}}, "", kWinkInterval, 12},
    {"ActionColourKept", {standWith(R"("a": 255, "r": 0, "g": 128, "b": 255)")}, "", kStandGreen, 128},
    {"ActionAlphaAbove",
     {standWith(R"("a": 256, "r": 0, "g": 128, "b": 255)")},
     R"(project.json: action 1: "a" 256 is outside 0 to 255; read as 0)",
     kStandAlpha,
     0},
    {"ActionRedNegative",
     {standWith(R"("a": 255, "r": -1, "g": 128, "b": 255)")},
     R"(project.json: action 1: "r" -1 is outside 0 to 255; read as 0)",
     kStandRed,
     0},
};

// Applies the edits one after another, each to the text the previous one left, so a later edit may
// also match something an earlier one put in.
std::string projectWith(const Hostile& c) {
    std::string text = objecttest::kProject;
    for (const auto& [from, to] : c.edits) {
        const size_t at = text.find(from);
        // Returns a sentence that is no JSON in place of the project. If the edit were merely
        // skipped, a row that expects no warning could pass on the unedited project with nothing
        // tested.
        if (at == std::string::npos) return "the test's edit does not apply: " + from;
        // Replaces the first occurrence only. Repeating until the anchor is gone would never end
        // for slopeWith() and cameraWith(), whose replacement contains the anchor again.
        text.replace(at, from.size(), to);
    }
    return text;
}

// gtest sets the parameter before it constructs the fixture, so GetParam() may be used in the
// member initialisers.
class HostileNumbersTest : public objecttest::ObjectFixture, public ::testing::WithParamInterface<Hostile> {
protected:
    // The pointer goes into text, which is const and lives as long as the fixture. The base class
    // must not ask for it in its own constructor: this override and text do not exist yet at that
    // point.
    const char* projectText() const override { return text.c_str(); }

    const std::string text = projectWith(GetParam());
    // Catches the load's warnings too.
    objecttest::LogCapture log{objecttest::LogCapture::Filter::WarningsAndErrors};
};

// By the time the body runs the fixture has loaded project and scene, so the log already holds
// what the load said. It is checked first, then the values kept, and last the running scene.
TEST_P(HostileNumbersTest, IsRefusedAtReadAndRunsWithoutFault) {
    const Hostile& c = GetParam();
    // An empty warning asks for more than silence about one member: no line of the load may name
    // project.json. A given warning must appear exactly once, so a repeated line fails as a
    // missing one does.
    if (*c.warning)
        EXPECT_EQ(log.count(c.warning), 1) << log.all();
    else
        EXPECT_FALSE(log.contains("project.json:")) << log.all();
    if (c.read) {
        // A record that was not found reads as NaN and fails here even where the row expects 0.
        EXPECT_EQ(c.read(*project), c.reads);
    }

    // What a refused placement keeps is a place a float holds exactly.
    for (const auto& entry : project->getSceneData(1)->getScenePartObjectList()) {
        // The coordinate ranges in the warnings end at 16777216, which is 2 to the 24th: up to
        // there a float holds each whole number, while 16777217 would round to 16777216. A NaN
        // fails this check as well, since it compares as neither less nor equal.
        EXPECT_LE(std::abs(entry.second->getX()), zerv::data::NumberKind::Coordinate.hi);
        EXPECT_LE(std::abs(entry.second->getY()), zerv::data::NumberKind::Coordinate.hi);
    }
    // The result is dropped on purpose of the check: the call only has to get through the project
    // with the numbers that were kept.
    SceneResourceList(*project, *project->getSceneData(1)).collectSoundEffects();
    // Nothing is expected inside the loop; a crash or a sanitizer report is the failure. For rows
    // such as ScaleZero and ObjectIdIntMax, which are read without a word, this is where the
    // accepted numbers are put to use.
    for (int frame = 0; frame < 10; ++frame) {
        for (const auto& entry : scene->getSceneLayerList()) entry.second->update(kFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, HostileNumbersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
