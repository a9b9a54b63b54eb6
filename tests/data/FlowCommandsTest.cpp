// Wait, scene end, action execution, file load and plugin commands.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "data/ObjectCommandActionExecData.h"
#include "data/ObjectCommandCustomData.h"
#include "data/ObjectCommandFileLoadData.h"
#include "data/ObjectCommandSceneTerminateData.h"
#include "data/ObjectCommandWaitData.h"

namespace zerv::data {
namespace {

using FlowCommands = test::CommandRecordTest;
using FileLoad = ObjectCommandFileLoadData;

TEST_F(FlowCommands, WaitIsReadFromFilesOnly) {
    using T = ObjectCommandWaitData;
    checkFileFields<T>(34, "wait", {FIELD_INT(T, Duration300, 0, 0), FIELD_BOOL(T, StopGame, 0, 0)});
}

TEST_F(FlowCommands, ActionExecDefaults) {
    using T = ObjectCommandActionExecData;
    checkFields<T>(
        40, "actionExec",
        {FIELD_INT(T, ObjectId, 0, -1), FIELD_INT(T, QualifierId, 0, -1), FIELD_INT(T, ActionId, 0, -1)});
}

// The object offers its own type, id and ignored flag, and none of them may get through: the type
// comes from the argument 35, the id stays 0 and the flag false.
TEST_F(FlowCommands, SceneEndIgnoresTheScriptObject) {
    const auto command = fromScript(35, R"({commandType: 2, id: 4, ignored: true})");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->getCommandType(), Type::SceneTerminate);
    EXPECT_EQ(command->getId(), 0u);
    EXPECT_FALSE(command->getIgnored());
}

TEST_F(FlowCommands, FileLoadFlagsAndMask) {
    using T = FileLoad;
    // The four flags are checked one by one here, and the cases below check how they combine into
    // a mask.
    checkFields<T>(55, "loadFile",
                   {
                       FIELD_BOOL(T, ProjectCommonVariables, 0, 0),
                       FIELD_BOOL(T, ProjectCommonSwitches, 0, 0),
                       FIELD_BOOL(T, SceneAtTimeOfSave, 0, 0),
                       FIELD_BOOL(T, ObjectsStatesInSceneAtTimeOfSave, 0, 0),
                   });

    struct Case {
        const char* parameters;
        int mask;
    };
    // The mask adds 1 for variables, 2 for switches, 4 for the scene and 8 for object states.
    // Variables with object states give 1 + 8 = 9, and all four give 15.
    const Case fileCases[] = {
        {R"({"projectCommonSwitches": true})", 2},
        {R"({"projectCommonVariables": true, "objectsStatesInSceneAtTimeOfSave": true})", 9},
        {R"({"projectCommonVariables": true, "projectCommonSwitches": true, "sceneAtTimeOfSave": true,
             "objectsStatesInSceneAtTimeOfSave": true})",
         15},
        {R"({"sceneAtTimeOfSave": 1})", 0},  // only JSON true is true
        {R"({})", 0},
    };
    for (const Case& c : fileCases) {
        SCOPED_TRACE(c.parameters);
        const auto command = fromJson(commandJson(55, "loadFile", c.parameters));
        EXPECT_EQ(as<FileLoad>(command).getLoadMask(), c.mask);
    }
    // Scripts are more lenient than files: the number 1 counts as true here but not in JSON. A
    // string such as 'yes' still counts as false.
    const Case scriptCases[] = {
        {"{objectsStatesInSceneAtTimeOfSave: 1}", 8},  // numbers turn into flags
        {"{sceneAtTimeOfSave: true, projectCommonVariables: 0}", 4},
        {"{projectCommonSwitches: 'yes'}", 0},
        {"{}", 0},
    };
    for (const Case& c : scriptCases) {
        SCOPED_TRACE(c.parameters);
        const auto command = fromScript(55, c.parameters);
        EXPECT_EQ(as<FileLoad>(command).getLoadMask(), c.mask);
    }
}

TEST_F(FlowCommands, PluginCommandsKeepTheirNumber) {
    struct Case {
        int type;
        int plugin;
        int command;
    };
    // The type number carries both indexes: after taking off 1000, the hundreds are the plugin and
    // the rest is the command. 1203 leaves 203, plugin 2 and command 3. 1099 and 1100 lie on
    // either side of the step from plugin 0 to plugin 1.
    const Case cases[] = {{1000, 0, 0}, {1203, 2, 3}, {1099, 0, 99}, {1100, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto command =
            fromJson(commandJson(c.type, "custom", R"({"customId": 4, "valueJson": "{\"speed\": 2}"})"));
        const auto& custom = as<ObjectCommandCustomData>(command);
        // The record keeps its full number and is not folded into one shared custom type, although
        // the name below is the same for every case.
        EXPECT_EQ(static_cast<int>(custom.getCommandType()), c.type);
        EXPECT_EQ(custom.getPluginIndex(), c.plugin);
        EXPECT_EQ(custom.getPluginCommandIndex(), c.command);
        EXPECT_EQ(custom.getCustomId(), 4);
        // The value is a JSON text stored inside a JSON string. Reading the file removes the
        // escaping, and the inner text is handed on unparsed.
        EXPECT_EQ(custom.getValueJson(), R"({"speed": 2})");
        EXPECT_STREQ(ObjectCommandData::getCommandTypeName(custom.getCommandType()), "カスタム");
    }
    test::LogCapture log;
    // The same number that worked from JSON above must give null from a script.
    EXPECT_EQ(fromScript(1203, "{}"), nullptr) << "scripts cannot build plugin commands";
}

}  // namespace
}  // namespace zerv::data
