// The command dispatcher hands every object command kind to its executor:
// an action whose executors only record their calls runs one command of
// each kind.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "data/ObjectCommandData.h"
#include "object/ObjectAction.h"

namespace objecttest {
namespace {

using Kind = zerv::data::ObjectCommandData::EnumObjCommandType;

// Each executor writes its name down and does nothing else.
class RecordingAction : public zerv::ObjectAction {
public:
    // The action is initialised from action 1 of the object's data, so the object passed in must
    // have one. If init refuses, the caller gets nullptr.
    static engine::RefPtr<RecordingAction> create(zerv::Object* object) {
        engine::RefPtr<RecordingAction> action(new RecordingAction());
        zerv::data::ObjectActionData* data = object->getObjectData()->getActionData(1);
        return action->init(data, object, false, -1) ? action : nullptr;
    }
    // Calls are kept in order and with repeats, so comparing the whole list also catches a second
    // or a wrong executor.
    std::vector<std::string> calls;

// The method's own name becomes the recorded text, so a renamed executor needs its new name in the
// test's table as well. The override makes the build fail if ObjectAction has no such virtual
// method.
#define RECORD_VOID(name)                                                \
    void name(zerv::data::ObjectCommandData*) override { calls.push_back(#name); }
// This form is for executors that return a value; the fixed false or 0 stands in for the outcome
// of the real work.
#define RECORD_RESULT(type, name, result)                                \
    type name(zerv::data::ObjectCommandData*) override {                 \
        calls.push_back(#name);                                          \
        return result;                                                   \
    }
    // Each executor named in the test's table needs a line here. Without one its call would go
    // unrecorded, and the comparison for that kind would fail.
    RECORD_VOID(execActionObjectCreate)
    RECORD_VOID(execActionObjectChange)
    RECORD_VOID(execActionTemplateMove)
    RECORD_RESULT(bool, execActionObjectLock, false)
    RECORD_VOID(execActionObjectMove)
    RECORD_RESULT(bool, execActionObjectPushPull, false)
    RECORD_VOID(execActionLayerMove)
    RECORD_VOID(execActionAttackSetting)
    RECORD_VOID(execActionBulletFire)
    RECORD_VOID(execActionDisappear)
    RECORD_VOID(execActionDisappearObjectRecover)
    RECORD_VOID(execActionDisable)
    RECORD_VOID(execActionDisableObjectEnable)
    RECORD_VOID(execActionObjectFilterEffect)
    RECORD_VOID(execActionObjectFilterEffectRemove)
    RECORD_VOID(execActionSceneEffect)
    RECORD_VOID(execActionSceneEffectRemove)
    RECORD_VOID(execActionSceneGravityChange)
    RECORD_VOID(execActionSceneRotateFlip)
    RECORD_VOID(execActionCameraAreaChange)
    RECORD_VOID(execActionSoundPlay)
    RECORD_VOID(execActionMessageShow)
    RECORD_VOID(execActionScrollMessageShow)
    RECORD_VOID(execActionEffectShow)
    RECORD_VOID(execActionMovieShow)
    RECORD_VOID(execActionImageShow)
    RECORD_VOID(execActionSwitchVariableChange)
    RECORD_VOID(execActionSwitchVariableReset)
    RECORD_VOID(execActionGameSpeedChange)
    RECORD_VOID(execActionSceneTerminate)
    RECORD_VOID(execActionDirectionMove)
    RECORD_VOID(execActionForthBackMoveTurn)
    RECORD_RESULT(bool, execActionActionExec, false)
    RECORD_VOID(execActionParticleShow)
    RECORD_VOID(execActionTimer)
    RECORD_VOID(execActionSceneShake)
    RECORD_VOID(execActionEffectRemove)
    RECORD_VOID(execActionParticleRemove)
    RECORD_VOID(execActionLayerHide)
    RECORD_VOID(execActionLayerShow)
    RECORD_VOID(execActionLayerDisable)
    RECORD_VOID(execActionLayerEnable)
    RECORD_RESULT(int, execActionScriptEvaluate, 0)
    RECORD_VOID(execActionSoundStop)
    RECORD_VOID(execActionMenuShow)
    RECORD_VOID(execActionMenuHide)
    RECORD_VOID(execActionDisplayDirectionMove)
    RECORD_VOID(execActionFileLoad)
    RECORD_VOID(execActionSoundPositionRemember)
    RECORD_RESULT(int, execActionCustom, 0)
#undef RECORD_VOID
#undef RECORD_RESULT

private:
    // A private constructor leaves create() as the way in, so no action is used without init.
    RecordingAction() = default;
};

// A command of the kind with its parameters left at their defaults.
engine::RefPtr<zerv::data::ObjectCommandData> commandOf(int kind, const char* key) {
    // For kind 2 and "objectCreate" the text is {"id": 1, "commandType": 2, "objectCreate": {}}.
    // An empty key, as for kind 10, leaves the parameter member out and gives {"id": 1,
    // "commandType": 10}.
    rapidjson::Document doc;
    const std::string text = R"({"id": 1, "commandType": )" + std::to_string(kind) +
                             (*key ? std::string(R"(, ")") + key + R"(": {})" : std::string()) + "}";
    doc.Parse(text.c_str());
    return zerv::data::ObjectCommandData::create(doc);
}

using ObjectCommandDispatchTest = ObjectFixture;

// Each row goes the whole way from JSON through the command's data to the dispatcher, so a kind
// that is read wrongly fails here as well as one that is dispatched wrongly.
TEST_F(ObjectCommandDispatchTest, EveryKindReachesItsExecutor) {
    struct Case {
        int kind;
        const char* key;
        const char* executor;
    };
    // The numbers are the commandType values of the project format and have gaps. Kind 34, the
    // wait, is left out because no executor is called for it; it is checked after the loop. Key
    // and executor names do not always match, as with loadFile and execActionFileLoad.
    const Case cases[] = {
        {0, "templateMove", "execActionTemplateMove"},
        {1, "objectLock", "execActionObjectLock"},
        {2, "objectCreate", "execActionObjectCreate"},
        {3, "objectChange", "execActionObjectChange"},
        {4, "objectMove", "execActionObjectMove"},
        {5, "objectPushPull", "execActionObjectPushPull"},
        {7, "layerMove", "execActionLayerMove"},
        {8, "attackSetting", "execActionAttackSetting"},
        {9, "bulletFire", "execActionBulletFire"},
        {10, "", "execActionDisappear"},
        {11, "disappearObjectRecover", "execActionDisappearObjectRecover"},
        {12, "", "execActionDisable"},
        {13, "disableObjectEnable", "execActionDisableObjectEnable"},
        {17, "objectFilterEffect", "execActionObjectFilterEffect"},
        {18, "objectFilterEffectRemove", "execActionObjectFilterEffectRemove"},
        {19, "sceneEffect", "execActionSceneEffect"},
        {20, "sceneEffectRemove", "execActionSceneEffectRemove"},
        {21, "sceneGravityChange", "execActionSceneGravityChange"},
        {23, "sceneRotateFlip", "execActionSceneRotateFlip"},
        {24, "cameraAreaChange", "execActionCameraAreaChange"},
        {25, "soundPlay", "execActionSoundPlay"},
        {26, "messageShow", "execActionMessageShow"},
        {27, "scrollMessageShow", "execActionScrollMessageShow"},
        {28, "effectShow", "execActionEffectShow"},
        {29, "movieShow", "execActionMovieShow"},
        {30, "imageShow", "execActionImageShow"},
        {31, "switchVariableChange", "execActionSwitchVariableChange"},
        {32, "switchVariableReset", "execActionSwitchVariableReset"},
        {33, "gameSpeedChange", "execActionGameSpeedChange"},
        {35, "", "execActionSceneTerminate"},
        {38, "directionMove", "execActionDirectionMove"},
        {39, "forthBackMoveTurn", "execActionForthBackMoveTurn"},
        {40, "actionExec", "execActionActionExec"},
        {41, "particleShow", "execActionParticleShow"},
        {42, "timer", "execActionTimer"},
        {43, "sceneShake", "execActionSceneShake"},
        {44, "effectRemove", "execActionEffectRemove"},
        {45, "particleRemove", "execActionParticleRemove"},
        {46, "layerHide", "execActionLayerHide"},
        {47, "layerShow", "execActionLayerShow"},
        {48, "layerDisable", "execActionLayerDisable"},
        {49, "layerEnable", "execActionLayerEnable"},
        {50, "scriptEvaluate", "execActionScriptEvaluate"},
        {51, "soundStop", "execActionSoundStop"},
        {52, "menuShow", "execActionMenuShow"},
        {53, "menuHide", "execActionMenuHide"},
        {54, "displayDirectionMove", "execActionDisplayDirectionMove"},
        {55, "loadFile", "execActionFileLoad"},
        {56, "soundPositionRemember", "execActionSoundPositionRemember"},
        {1000, "custom", "execActionCustom"},
    };
    // One object serves all rows, since the recording executors leave it unchanged.
    zerv::Object* crate = make(CRATE);
    ASSERT_NE(crate, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executor);
        engine::RefPtr<zerv::data::ObjectCommandData> command = commandOf(c.kind, c.key);
        // A null command means that the kind was refused while reading, before the dispatcher had
        // a part in it.
        ASSERT_TRUE(command) << "kind " << c.kind << " is read";
        // This separates a kind that changed on reading from one that was sent to the wrong
        // executor.
        ASSERT_EQ(static_cast<int>(command->getCommandType()), c.kind);
        // A new action for each row starts with an empty call list and no held commands from the
        // row before.
        engine::RefPtr<RecordingAction> action = RecordingAction::create(crate);
        ASSERT_TRUE(action);
        action->setObjCommandList({command});
        // This is the call that walks the command list and dispatches.
        action->updateOtherExecAction();
        // The list must hold exactly this one name: no call, two calls or another executor all
        // fail.
        EXPECT_EQ(action->calls, std::vector<std::string>{c.executor});
    }

    // A wait runs inline: it sets the object's wait and holds the action.
    engine::RefPtr<RecordingAction> action = RecordingAction::create(crate);
    // The wait gets its own action, so the empty call list checked below can't be due to an
    // earlier row.
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "commandType": 34, "wait": {"duration300": 30}})");
    action->setObjCommandList({zerv::data::ObjectCommandData::create(doc)});
    action->updateOtherExecAction();
    // Nothing is recorded because the wait does its work in the dispatcher itself.
    EXPECT_TRUE(action->calls.empty());
    // The wait is kept on the object and not on the action, in 300ths of a second, so 30 is 0.1 s.
    EXPECT_EQ(crate->getWaitDuration300(), 30);
    // The action must report that it is holding its command list, although the wait was the only
    // command in it.
    EXPECT_TRUE(action->getHasHoldCommandList());
}

}  // namespace
}  // namespace objecttest
