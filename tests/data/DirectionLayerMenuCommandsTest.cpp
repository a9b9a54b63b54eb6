// The commands that move the object in a direction, switch scene layers and
// show or hide menu screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectCommandDirectionMoveData.h"
#include "data/ObjectCommandDisplayDirectionMoveData.h"
#include "data/ObjectCommandForthBackMoveTurnData.h"
#include "data/ObjectCommandLayerDisable.h"
#include "data/ObjectCommandLayerEnable.h"
#include "data/ObjectCommandLayerHide.h"
#include "data/ObjectCommandLayerShow.h"
#include "data/ObjectCommandMenuHideData.h"
#include "data/ObjectCommandMenuShowData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;
using Command = ObjectCommandData;
using Type = Command::EnumObjCommandType;
using Fields = std::function<Values(const Command&)>;

// An unchecked downcast: K must be the real class of the command. The tables below keep this true
// by pairing each type with the reader written for it.
template <class K>
const K& as(const Command& c) {
    return static_cast<const K&>(c);
}

// The readers flatten a command into one list of numbers, so a single loop can compare kinds that
// have different getters. Booleans appear as 0 or 1, and the order of the getters here fixes the
// order of the expected values in the tables.
const Fields kDirectionMove = [](const Command& c) {
    const auto& k = as<ObjectCommandDirectionMoveData>(c);
    return values(k.getDirection(), k.getDirectionId(), k.getMoveDistance(), k.getMoveDistanceEnabled());
};
const Fields kForthBack = [](const Command& c) {
    const auto& k = as<ObjectCommandForthBackMoveTurnData>(c);
    // The last value is not stored in the JSON but worked out from the move and turn types, so the
    // rows for this kind test that calculation too.
    return values(k.getMoveType(), k.getTurnType(), k.getDirectionId(), k.getMoveDirectionId());
};
const Fields kDisplayMove = [](const Command& c) {
    const auto& k = as<ObjectCommandDisplayDirectionMoveData>(c);
    return values(k.getMoveDistance(), k.getReverse(), k.getDistanceOverride());
};
// One reader serves the hide, show, disable and enable commands, since their two fields come from
// a shared base class. The cast therefore goes to that base and not to the concrete kind.
const Fields kLayer = [](const Command& c) {
    const auto& k = static_cast<const ObjectCommandLayerData&>(c);
    return values(k.getExceptFlag(), k.getLayerIndex());
};
const Fields kMenuShow = [](const Command& c) {
    const auto& k = as<ObjectCommandMenuShowData>(c);
    return values(k.getLayerId(), k.getUseEffect(), k.getEffectType(), k.getFadein(), k.getDuration300());
};
const Fields kMenuHide = [](const Command& c) {
    const auto& k = as<ObjectCommandMenuHideData>(c);
    return values(k.getHideExceptInitial(), k.getUseEffect(), k.getEffectType(), k.getFadeout(),
                  k.getDuration300(), k.getDisableObjects());
};

// One row for either source. The file test wraps the members in a complete command, whereas the
// script test evaluates them as an object by themselves.
struct Case {
    Type type;
    Fields fields;
    const char* members;  // file: the kind's sub-object members (null: none); script: the object literal
    Values expected;
};

// Wraps the members in a sub-object named by the type's key. With null members the sub-object is
// left out altogether, which gives just the id and the type and tests a command whose details are
// missing.
std::string commandJson(Type type, const char* members) {
    std::string json = R"({"id": 8, "commandType": )" + std::to_string(static_cast<int>(type));
    if (members) json += std::string(R"(, ")") + Command::getCommandTypeKey(type) + R"(": {)" + members + "}";
    return json + "}";
}

TEST(DirectionLayerMenuCommands, ReadFromTheProjectFile) {
    // Members left out of a file read as zero or false, apart from the flag noted further down.
    // Negative direction ids such as -3 and -2 pass through unchanged. For the combined moves,
    // forwards with a left turn (1 and 2) heads for keypad direction 7.
    const Case cases[] = {
        {Type::DirectionMove, kDirectionMove, R"("direction": 90.5, "directionId": 6)", {90.5, 6, 0, 0}},
        {Type::DirectionMove, kDirectionMove,
         R"("direction": 45, "directionId": -3, "moveDistance": 64, "moveDistanceEnabled": true)", {45, -3, 64, 1}},
        // Backwards turning right heads for keypad direction 1.
        {Type::ForthBackMoveTurn, kForthBack, R"("moveType": 2, "turnType": 1, "directionId": 4)", {2, 1, 4, 1}},
        {Type::ForthBackMoveTurn, kForthBack, R"("moveType": 1, "turnType": 2, "directionId": -2)", {1, 2, -2, 7}},
        {Type::ForthBackMoveTurn, kForthBack, nullptr, {0, 0, 0, 0}},
        {Type::DisplayDirectionMove, kDisplayMove, R"("moveDistance": 32, "reverse": true)", {32, 1, 0}},
        {Type::DisplayDirectionMove, kDisplayMove, R"("moveDistance": 32, "distanceOverride": true)", {32, 0, 1}},
        {Type::LayerHide, kLayer, R"("exceptFlag": true, "layerIndex": 2)", {1, 2}},
        {Type::LayerShow, kLayer, R"("layerIndex": 0)", {0, 0}},
        {Type::LayerDisable, kLayer, R"("exceptFlag": true, "layerIndex": 1)", {1, 1}},
        {Type::LayerEnable, kLayer, nullptr, {0, 0}},
        {Type::MenuShow, kMenuShow,
         R"("layerId": 3, "useEffect": true, "effectType": 2, "fadein": true, "duration300": 60)", {3, 1, 2, 1, 60}},
        // "disableObjects" is true unless the file says otherwise.
        {Type::MenuHide, kMenuHide,
         R"("hideExceptInitial": true, "useEffect": true, "effectType": 1, "fadeout": true, "duration300": 30)",
         {1, 1, 1, 1, 30, 1}},
        {Type::MenuHide, kMenuHide, R"("disableObjects": false)", {0, 0, 0, 0, 0, 0}},
        {Type::MenuHide, kMenuHide, nullptr, {0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::string json = commandJson(c.type, c.members);
        SCOPED_TRACE(json);
        // Creation goes through the common base, which has to pick the class from the type number
        // in the JSON. The type is checked before the reader runs because the reader's downcast
        // relies on it.
        const auto command = Command::create(parseJson(json));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        EXPECT_EQ(c.fields(*command), c.expected);
    }
}

TEST(DirectionLayerMenuCommands, ForthBackMovesCombineIntoOneKeypadDirection) {
    // Rows: no movement, forwards, backwards; columns: no turn, right, left.
    const int expected[3][3] = {{0, 6, 4}, {8, 9, 7}, {2, 1, 3}};
    for (int move = 0; move < 3; ++move) {
        for (int turn = 0; turn < 3; ++turn) {
            // The concatenated string is a temporary that lives until the end of this statement,
            // so the pointer from c_str() stays valid while commandJson reads it.
            const auto command = Command::create(parseJson(commandJson(
                Type::ForthBackMoveTurn,
                (R"("moveType": )" + std::to_string(move) + R"(, "turnType": )" + std::to_string(turn)).c_str())));
            EXPECT_EQ(as<ObjectCommandForthBackMoveTurnData>(*command).getMoveDirectionId(), expected[move][turn])
                << move << " " << turn;
        }
    }
    // Move type 3 is outside the table and must give no direction at all, not a neighbouring
    // entry.
    const auto unknown = Command::create(parseJson(commandJson(Type::ForthBackMoveTurn, R"("moveType": 3)")));
    EXPECT_EQ(as<ObjectCommandForthBackMoveTurnData>(*unknown).getMoveDirectionId(), 0);
}

TEST(DirectionLayerMenuCommands, MenuAndDisplayMovesFromValuesCarryTheirKind) {
    // The factories that take values set the command type themselves. Their arguments come in the
    // same order as the reader lists the getters, so each expected list repeats the call.
    const auto show = ObjectCommandMenuShowData::create(4, true, 1, false, 90);
    EXPECT_EQ(show->getCommandType(), Type::MenuShow);
    EXPECT_EQ(kMenuShow(*show), (Values{4, 1, 1, 0, 90}));
    const auto hide = ObjectCommandMenuHideData::create(false, true, 2, true, 15, false);
    EXPECT_EQ(hide->getCommandType(), Type::MenuHide);
    EXPECT_EQ(kMenuHide(*hide), (Values{0, 1, 2, 1, 15, 0}));
    const auto move = ObjectCommandDisplayDirectionMoveData::create(48, true, true);
    EXPECT_EQ(move->getCommandType(), Type::DisplayDirectionMove);
    EXPECT_EQ(kDisplayMove(*move), (Values{48, 1, 1}));
}

using DirectionLayerMenuCommandsFromScripts = test::ScriptObjects;

TEST_F(DirectionLayerMenuCommandsFromScripts, TakeTheScriptDefaults) {
    // Defaults for scripts differ from those for files. An absent layer index is -1 here and 0 in
    // a file, an absent duration is 300 instead of 0, and an absent effect type is -1 instead of
    // 0. The disableObjects flag defaults to true in both. Numbers are converted as well: 1.7
    // becomes layer 1 and a flag of 0 becomes false.
    const Case cases[] = {
        // 270 degrees, display direction following the movement.
        {Type::DirectionMove, kDirectionMove, "{}", {270, -2, 0, 0}},
        {Type::DirectionMove, kDirectionMove, "{direction: 12.5, moveDistance: 10, moveDistanceEnabled: true}",
         {12.5, -2, 10, 1}},
        {Type::ForthBackMoveTurn, kForthBack, "{}", {0, 0, -2, 0}},
        {Type::ForthBackMoveTurn, kForthBack, "{moveType: 1, turnType: 1}", {1, 1, -2, 9}},
        {Type::DisplayDirectionMove, kDisplayMove, "{}", {0, 0, 0}},
        {Type::LayerHide, kLayer, "{}", {0, -1}},
        {Type::LayerShow, kLayer, "{layerIndex: 3}", {0, 3}},
        {Type::LayerDisable, kLayer, "{exceptFlag: true}", {1, -1}},
        {Type::LayerEnable, kLayer, "{exceptFlag: 0, layerIndex: 1.7}", {0, 1}},
        {Type::MenuShow, kMenuShow, "{}", {-1, 0, -1, 0, 300}},
        {Type::MenuHide, kMenuHide, "{}", {0, 0, -1, 0, 300, 1}},
        {Type::MenuHide, kMenuHide, "{disableObjects: false, hideExceptInitial: true}", {1, 0, -1, 0, 300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.members);
        // The root keeps the object reachable and its handle up to date if the garbage collector
        // runs while the command is being read.
        JS::RootedObject o(cx(), object(c.members));
        // The type is passed separately because the script object holds just the command's own
        // members, without a type number.
        const auto command = Command::createFromScript(c.type, cx(), o);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        EXPECT_EQ(c.fields(*command), c.expected);
    }
}

}  // namespace
}  // namespace zerv::data
