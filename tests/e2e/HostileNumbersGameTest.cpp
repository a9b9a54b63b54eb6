// Numbers in project.json that no game can mean, each given to the player:
// a value outside what the runtime holds is refused with one line naming
// project.json, the record and the member, and the game runs on what is
// kept (the sanitizer build runs this table too, stopping at any report).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "support/LogCapture.h"

namespace {

// Scene 20 holds a hero (object 1, its one-frame animation, a bullet setting
// and a move restriction), a tile, and a physics disk; it falls at 10 and
// its layer scrolls with the camera.
std::string baseProject() {
    // The text continues the object that projectOpening leaves open, so it starts with a comma and
    // its last brace closes the project. The members edited through kTileSize and kPlayers are not
    // in this literal and have to come from the opening. Spacing and member order matter here: the
    // edits look for exact pieces of this text, so a reformatted line stops matching its anchor.
    return e2etest::projectOpening("Numbers", 320, 192) + R"(,
      "tilesetList": [{"id": 5, "name": "t", "folder": false, "tilesetType": 3, "imageId": 99,
                       "horzTileCount": 12, "vertTileCount": 1, "wallSetting": [15]}],
      "animationList": [{"id": 1, "name": "stand", "folder": false, "type": 1, "originType": 1,
        "originX": 0, "originY": 0, "frameCount300": 600, "infiniteLoop": true,
        "resourceInfo": {"id": 1, "image": true, "imageId": 99},
        "frameList": [{"id": 1, "frameCount300": 600, "alpha": 255, "r": 255, "g": 255, "b": 255,
                       "offsetX": 0, "scalingX": 100, "scalingY": 100, "rotation": 0}]}],
      "objectList": [{"id": 1, "name": "Hero", "folder": false, "group": 0, "animationId": 1,
        "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
        "fireBulletSettingFlag": true, "fireBulletSettingList": [{"id": 1, "name": "shot",
          "fireBulletCount": 3, "bulletInterval300": 30, "dispBulletCount": 5, "freeBulletMoveSpeed": 100}],
        "moveRestrictionSettingFlag": false, "moveRestrictionSettingList": [{"id": 1, "name": "box",
          "left": 0, "right": 320, "top": 0, "bottom": 192}]}],
      "sceneList": [{"id": 20, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "gravityAccel": 10, "layerMoveSpeed": [100], "limitAreaX": 0, "limitAreaY": 0, "limitAreaWidth": 320,
        "limitAreaHeight": 192,
        "layer1": {"name": "front", "tile": {"0,5": {"tilesetId": 5, "x": 0, "y": 0}}},
        "scenePartList": [
          {"id": 30, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
           "locked": false, "priority": 1, "objectId": 1, "x": 200, "y": 100, "scalingX": 100, "scalingY": 100},
          {"id": 31, "partType": 1, "layerIndex": 0, "name": "ball", "priority": 2, "type": 0,
           "disk": {"coloring": true, "a": 255, "r": 220, "g": 30, "b": 30, "imageId": -1, "placementType": 0,
                    "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "x": 60, "y": 40,
                    "width": 20, "height": 20, "rotation": 0, "density": 1, "mass": 1, "friction": 0.8,
                    "repulsion": 0.1}}]}]})";
}

// One row of the table: how the base project is spoiled, and what the player must then log and do.
// A row that leaves out plays expects scene 20 to run, so a refused project or scene has to say
// false.
struct Hostile {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Replacements in the base project, in order.
    std::vector<std::pair<std::string, std::string>> edits;
    // The one line the start logs; empty: no line naming project.json.
    const char* line;
    // Whether scene 20 plays (else the project or the scene is refused).
    bool plays = true;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Hostile. A failure then shows the row's name instead of a dump of the struct's bytes.
void PrintTo(const Hostile& c, std::ostream* out) {
    *out << c.name;
}

// The anchors carry neighbouring members because an edit changes the first match in the text. A
// bare "scalingX": 100 would hit the animation's frame, which stands before the scene, and leave
// the placed hero as it was.
const std::string kHero = R"("objectId": 1, "x": 200, "y": 100, "scalingX": 100, "scalingY": 100)";
// Both sizes are in one anchor, so a replacement has to write the two again, the unchanged one
// included.
const std::string kTileSize = R"("tileWidth": 32, "tileHeight": 32)";
const std::string kScreens = R"("horzScreenCount": 1, "vertScreenCount": 1)";
// A key without its value: the replacement puts a new member in front and must end with this same
// key, as in "playerCount": 0, "playerCharacter": so that the old value still follows it.
const std::string kPlayers = R"("playerCharacter":)";
// Starts at "offsetX", which the base text has in the animation frame alone; "rotation": 0 by
// itself also stands in the disk.
const std::string kFrame = R"("offsetX": 0, "scalingX": 100, "scalingY": 100, "rotation": 0)";
// The trailing comma is part of the anchor, so the replacement has to keep it or the disk's next
// member no longer parses.
const std::string kDisk = R"("x": 60, "y": 40,)";
const std::string kDiskSize = R"("width": 20, "height": 20)";
// Ends just after the opening bracket. What is inserted there becomes the first scene part, so it
// needs a comma at its end to part it from the hero.
const std::string kParts = R"("scenePartList": [)";
// The whole action with its closing brace, so that standWith can open it again and add members.
// The match is case-sensitive: the animation named "stand" is not touched.
const std::string kStand = R"({"id": 1, "name": "Stand", "animMotionId": 1})";

// A slope or a camera placed in scene 20 with the members given.
std::pair<std::string, std::string> slopeWith(const std::string& members) {
    // The members given close the slope object, so they must be non-empty and end without a comma;
    // the two braces after them close the slope and the scene part. Id 32 is free, since the base
    // scene uses 30 and 31.
    return {kParts, kParts + R"({"id": 32, "name": "ramp", "folder": false, "partType": 2, "layerIndex": 0,
        "visible": true, "locked": false, "priority": 1, "othersType": 4,
        "slope": {"startX": 0, "startY": 150, "endX": 320, "endY": 100, )" +
                        members + "}},"};
}
// Works as slopeWith does, with the same anchor and the same rule for the members. The pair it
// returns is an edit for projectWith; nothing is changed until that runs.
std::pair<std::string, std::string> cameraWith(const std::string& members) {
    return {kParts, kParts + R"({"id": 33, "name": "view", "folder": false, "partType": 2, "layerIndex": 0,
        "visible": true, "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": 320, "height": 192, "followTargetType": 3,
        "switchObjectId": -1, )" +
                        members + "}},"};
}
// The hero's standing action with those members.
std::pair<std::string, std::string> standWith(const std::string& members) {
    // Writes the action again with the members after "animMotionId". For WaitKept that adds a
    // command list with "duration300" 600, inside 0 to 64800000, so no line is expected; WaitHuge
    // passes 1e30 through the same path and expects one.
    return {kStand, R"({"id": 1, "name": "Stand", "animMotionId": 1, )" + members + "}"};
}

// Rows ending in "Kept", and others with an empty line, pin down values that must pass without a
// report. A refused value is not clamped: "tileWidth" 2147483647 is read as 0 although its range
// starts at 1, while "playerCount" falls back to 1, a physics body is dropped whole and a bad
// screen count refuses the scene. The expected text uses the log's own number format, 1e308
// showing as 1e+308. The table copies the anchor strings above when it is initialised, so they
// must stay defined before it.
const Hostile kCases[] = {
    {"FarOutside", {{kHero, R"("objectId": 1, "x": 1e30, "y": 100, "scalingX": 100, "scalingY": 100)"}},
     R"(project.json: scene part 30: "x" 1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"ScaleZero", {{kHero, R"("objectId": 1, "x": 200, "y": 100, "scalingX": 0, "scalingY": 0)"}}, ""},
    {"ScaleHuge", {{kHero, R"("objectId": 1, "x": 200, "y": 100, "scalingX": 1e30, "scalingY": 100)"}},
     R"(project.json: scene part 30: "scalingX" 1e+30 is outside -1677721600 to 1677721600; read as 0)"},
    {"GravityHuge", {{R"("gravityAccel": 10)", R"("gravityAccel": 1e308)"}},
     R"(project.json: scene 20: "gravityAccel" 1e+308 is outside -1000000 to 1000000; read as 0)"},
    {"TileWidthIntMax", {{kTileSize, R"("tileWidth": 2147483647, "tileHeight": 32)"}},
     R"(project.json: project: "tileWidth" 2147483647 is outside 1 to 4096; read as 0)"},
    {"TileWidthHuge", {{kTileSize, R"("tileWidth": 1e308, "tileHeight": 32)"}},
     R"(project.json: project: "tileWidth" 1e+308 is outside 1 to 4096; read as 0)"},
    {"TileHeightNegative", {{kTileSize, R"("tileWidth": 32, "tileHeight": -32)"}},
     R"(project.json: project: "tileHeight" -32 is outside 1 to 4096; read as 0)"},
    {"TileHeightZero", {{kTileSize, R"("tileWidth": 32, "tileHeight": 0)"}},
     R"(project.json: project: "tileHeight" 0 is outside 1 to 4096; read as 0)"},
    {"TileKeyRowHuge",
     {{R"("0,5": {"tilesetId": 5, "x": 0, "y": 0})",
       R"("0,10000000000000000000": {"tilesetId": 5, "x": 0, "y": 10000000000000000000})"}},
     ""},
    {"PlayerCountZero", {{kPlayers, R"("playerCount": 0, "playerCharacter":)"}},
     R"(project.json: project: "playerCount" 0 is outside 1 to 4; read as 1)"},
    {"PlayerCountIntMin", {{kPlayers, R"("playerCount": -2147483648, "playerCharacter":)"}},
     R"(project.json: project: "playerCount" -2147483648 is outside 1 to 4; read as 1)"},
    {"ScreenCountNegative", {{kScreens, R"("horzScreenCount": -1, "vertScreenCount": 1)"}},
     R"(project.json: scene 20: "horzScreenCount" is -1; the scene is refused)", false},
    {"ScreenCountHuge", {{kScreens, R"("horzScreenCount": 2147483647, "vertScreenCount": 1)"}},
     R"(project.json: scene 20: "horzScreenCount" 2147483647 gives the scene)", false},
    {"PlacedObjectIdIntMax", {{R"("objectId": 1,)", R"("objectId": 2147483647,)"}}, ""},
    {"PlacedObjectIdIntMin", {{R"("objectId": 1,)", R"("objectId": -2147483648,)"}}, ""},
    {"ObjectIdsAtTheLimits",
     {{R"({"id": 1, "name": "Hero")", R"({"id": 2147483647, "name": "Hero")"},
      {R"("animationId": 1,)", R"("animationId": -2147483648,)"},
      {R"("initialActionId": 1,)", R"("initialActionId": 2147483647,)"}},
     ""},
    {"LimitAreaNegativeWidth", {{R"("limitAreaWidth": 320)", R"("limitAreaWidth": -320)"}},
     R"(project.json: scene 20: "limitAreaWidth" -320 is outside 0 to 1048576; read as 0)"},
    {"LimitAreaFarOutside", {{R"("limitAreaX": 0)", R"("limitAreaX": -1e30)"}},
     R"(project.json: scene 20: "limitAreaX" -1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"LayerSpeedHuge", {{R"("layerMoveSpeed": [100])", R"("layerMoveSpeed": [1e30])"}},
     R"(project.json: scene 20: "layerMoveSpeed[0]" 1e+30 is outside -100000 to 100000; read as 0)"},
    {"BulletCountIntMax", {{R"("fireBulletCount": 3)", R"("fireBulletCount": 2147483647)"}},
     R"(project.json: bullet setting 1: "fireBulletCount" 2147483647 is outside 0 to 10000; read as 0)"},
    {"BulletIntervalNegative", {{R"("bulletInterval300": 30)", R"("bulletInterval300": -2147483648)"}},
     R"(project.json: bullet setting 1: "bulletInterval300" -2147483648 is outside 0 to 200000; read as 0)"},
    {"AnimationOriginIntMax", {{R"("originX": 0)", R"("originX": 2147483647)"}},
     R"(project.json: animation 1: "originX" 2147483647 is outside -16777216 to 16777216; read as 0)"},
    {"FrameScaleHuge", {{kFrame, R"("offsetX": 0, "scalingX": -1e30, "scalingY": 100, "rotation": 0)"}},
     R"(project.json: animation frame 1: "scalingX" -1e+30 is outside -1677721600 to 1677721600; read as 0)"},
    {"FrameOffsetHuge", {{kFrame, R"("offsetX": 1e30, "scalingX": 100, "scalingY": 100, "rotation": 0)"}},
     R"(project.json: animation frame 1: "offsetX" 1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"MoveRestrictionIntMin", {{R"("left": 0)", R"("left": -2147483648)"}},
     R"(project.json: move restriction 1: "left" -2147483648 is outside -16777216 to 16777216; read as 0)"},
    {"DiskNegativeWidth", {{kDiskSize, R"("width": -20, "height": 20)"}},
     R"(project.json: physics body: "width" -20 is outside 0 to 1048576; record not read)"},
    {"DiskFarOutside", {{kDisk, R"("x": 1e30, "y": 40,)"}},
     R"(project.json: physics body: "x" 1e+30 is outside -16777216 to 16777216; record not read)"},
    {"SlopeEndFarOutside",
     {{R"("scenePartList": [)", R"("scenePartList": [
          {"id": 32, "name": "ramp", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
           "locked": false, "priority": 1, "othersType": 4,
           "slope": {"startX": 0, "startY": 150, "endX": 1e30, "endY": 100}},)"}},
     R"(project.json: slope: "endX" 1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"CameraWidthNegative",
     {{R"("scenePartList": [)", R"("scenePartList": [
          {"id": 33, "name": "view", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
           "locked": false, "priority": 1, "othersType": 0, "camera": {"x": 0, "y": 0, "width": -320,
           "height": 192, "followTargetType": 3, "switchObjectId": -1}},)"}},
     R"(project.json: camera: "width" -320 is outside 0 to 1048576; read as 0)"},
    {"SlopeChangesKept",
     {slopeWith(R"("moveSpeedChanged": true, "moveSpeedChange": 50, "hpChanged": true, "hpChange": -1,
        "triggerPeriodically": true, "triggerPeriod": 0.5, "gravityEffectChanged": true,
        "gravityEffectChange": 50)")},
     ""},
    {"SlopeMoveSpeedChangeHuge", {slopeWith(R"("moveSpeedChanged": true, "moveSpeedChange": 1e30)")},
     R"(project.json: slope: "moveSpeedChange" 1e+30 is outside -100000 to 100000; read as 0)"},
    {"SlopeTriggerPeriodNegative",
     {slopeWith(R"("hpChanged": true, "hpChange": -1, "triggerPeriodically": true, "triggerPeriod": -1e30)")},
     R"(project.json: slope: "triggerPeriod" -1e+30 is outside 0 to 216000; read as 0)"},
    {"CameraMaxScalingKept", {cameraWith(R"("scaleToShowAllPlayers": true, "maxScaling": 200)")}, ""},
    {"CameraMaxScalingHuge", {cameraWith(R"("scaleToShowAllPlayers": true, "maxScaling": -1e30)")},
     R"(project.json: camera: "maxScaling" -1e+30 is outside -1677721600 to 1677721600; read as 0)"},
    {"FrameDurationNegative",
     {{R"([{"id": 1, "frameCount300": 600,)", R"([{"id": 1, "frameCount300": -600,)"}},
     R"(project.json: animation frame 1: "frameCount300" -600 is outside 0 to 64800000; read as 0)"},
    {"WaitKept",
     {standWith(R"("objCommandList": [{"id": 5, "commandType": 34, "wait": {"duration300": 600}}])")}, ""},
    {"WaitHuge",
     {standWith(R"("objCommandList": [{"id": 5, "commandType": 34, "wait": {"duration300": 1e30}}])")},
     R"(project.json: wait command 5: "duration300" 1e+30 is outside 0 to 64800000; read as 0)"},
    {"ActionAlphaAbove", {standWith(R"("a": 256, "r": 0, "g": 0, "b": 0)")},
     R"(project.json: action 1: "a" 256 is outside 0 to 255; read as 0)"},
    // Tokens that are no JSON number: the project is not read at all.
    {"NaNToken", {{R"("gravityAccel": 10)", R"("gravityAccel": NaN)"}}, "project.json: JSON parse error at byte",
     false},
    {"InfinityToken", {{R"("gravityAccel": 10)", R"("gravityAccel": Infinity)"}},
     "project.json: JSON parse error at byte", false},
    {"MinusInfinityToken", {{kHero, R"("objectId": 1, "x": -Infinity, "y": 100, "scalingX": 100, "scalingY": 100)"}},
     "project.json: JSON parse error at byte", false},
    {"BeyondDoubleToken", {{R"("gravityAccel": 10)", R"("gravityAccel": 1e400)"}},
     "project.json: JSON parse error at byte", false},
};

// Builds the project text for a row by applying its edits to a fresh base, so no row sees
// another's changes.
std::string projectWith(const Hostile& c) {
    std::string text = baseProject();
    // Each edit searches the text the earlier ones left. ObjectIdsAtTheLimits relies on this to
    // change the object's id, its animation and its first action in one project.
    for (const auto& [from, to] : c.edits) {
        const size_t at = text.find(from);
        // An anchor that is not found gives a sentence that is no JSON, so a row that expects
        // scene 20 to play fails instead of running the unedited base.
        if (at == std::string::npos) return "the test's edit does not apply: " + from;
        // Just the first occurrence is replaced, over the anchor's length; the new text may be
        // longer or shorter.
        text.replace(at, from.size(), to);
    }
    return text;
}

// Gives every row its own player folder and project, written from the row's edited text.
class HostileNumbersGameTest : public e2etest::PlayerFixture, public ::testing::WithParamInterface<Hostile> {
protected:
    // The base fixture takes the project text in its constructor, before the parameter interface
    // is constructed. GetParam can be called this early because it is static and GoogleTest sets
    // the parameter before it creates the fixture.
    HostileNumbersGameTest() : PlayerFixture("Numbers", projectWith(GetParam())) {}
};

TEST_P(HostileNumbersGameTest, IsRefusedWithItsLineAndTheGameRunsOn) {
    const Hostile& c = GetParam();
    // Declared outside the block below, so it is listening before the player exists and still
    // holds the lines after the player is destroyed.
    testsupport::WarningCapture log;
    {
        // Lives in its own block: the player is torn down before the lines are counted, so
        // whatever it logs while closing counts too.
        AppDelegate app({"zerv-player", "-projectFile", project});
        app.initGLContextAttrs();
        // A refusal may show in two ways: the launch itself fails, or it succeeds and no scene is
        // entered. Both branches check plays, so a row need not say which it expects.
        if (app.applicationDidFinishLaunching()) {
            // Stops as soon as scene 20 is current. A refused scene never gets there and uses up
            // the 200 frames before the check below.
            for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
            // -1 is what a started player must report when its scene was refused, so ending up in
            // some other scene fails as well.
            EXPECT_EQ(currentSceneId(), c.plays ? 20 : -1);
            // Loading is not enough: the kept values also have to survive 60 frames of play, and a
            // second line naming project.json in that time would break the count below.
            runFrames(60);
        } else {
            EXPECT_FALSE(c.plays);
        }
    }
    // The lines naming project.json, beside the start-up's own report of a
    // project it cannot load. The player's audio and worker threads outlive
    // it and may still log: the lines are read from a copy.
    std::vector<std::string> named;
    for (const std::string& line : log.snapshot()) {
        // The start-up's own report is left out, since counting it would make two lines where a
        // row allows one.
        if (line.find("project.json:") != std::string::npos &&
            line.find("Cannot load the project file") == std::string::npos)
            named.push_back(line);
    }
    // One line exactly, or none when the row's line is empty: a value reported twice fails as
    // surely as one not reported. This has to be an ASSERT, because named.front() below needs a
    // line to be there. The test reads the first character, so a row's line may be empty but not
    // null.
    ASSERT_EQ(named.size(), *c.line ? 1u : 0u) << log.all();
    if (*c.line) {
        // Looks for the row's text anywhere in the logged line, so a row may stop early: the parse
        // errors end at "at byte", before the position, and ScreenCountHuge ends at "gives the
        // scene".
        EXPECT_NE(named.front().find(c.line), std::string::npos) << named.front();
    }
}

// Runs the test once per row, named after the row rather than by its index, so adding or moving
// rows does not rename the others. ValuesIn reads kCases during static initialisation, so this
// must stay below the table.
INSTANTIATE_TEST_SUITE_P(Members, HostileNumbersGameTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
