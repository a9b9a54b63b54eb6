/*
 * Checks the script objects for placed instances: the functions that run commands and conditions,
 * and the switches and variables of an instance. An action that records what it receives takes the
 * place of a real one, so a test can see which step ran, with what record and how often, without
 * the step's effects. A table lists the functions with their kinds and results, and the tests walk
 * it in order. Other tests use an instance with its real action, remove an instance or take the
 * scene away, and show that an instance is looked up by its ids at each call.
 */
#include <string>
#include <vector>

#include "ScriptSceneTestSupport.h"
#include "data/ObjectActionLinkConditionData.h"
#include "data/ObjectCommandData.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SwitchData.h"
#include "object/ObjectAction.h"

namespace {

namespace data = zerv::data;
using scripttest::STOPS;
using Command = data::ObjectCommandData;
using Condition = data::ObjectActionLinkConditionData;

// An action that records the records its steps receive (kind and, for
// commands, the record itself) and answers `reports` from every step that
// answers.
class RecordingAction : public zerv::ObjectAction {
public:
    // Borrows the data of the owner's action 1, so the owner must have an action with that id. The
    // action is initialised here but not yet current; SetUp installs it on the object.
    static engine::RefPtr<RecordingAction> make(zerv::Object* owner) {
        engine::RefPtr<RecordingAction> action(new RecordingAction());
        action->init(owner->getObjectAction(1)->getObjectActionData(), owner, false, -1);
        return action;
    }

    // The flag is needed because commands and conditions number their kinds separately: 0 is both
    // execCommandTemplateMove and isWallTouched.
    struct Seen {
        bool condition;
        int kind;
    };
    std::vector<Seen> seen;
    // Holds a reference, so the command record can still be examined after the call that built it
    // has returned. Conditions leave it untouched.
    engine::RefPtr<Command> lastCommand;
    // Set by the tests to choose what the answering steps return, which shows whether a step's
    // answer reaches the script.
    bool reports = true;

#define RECORD_COMMAND(Kind)                     \
    void execAction##Kind(Command* c) override { \
        record(c);                               \
    }
// For steps that return a bool. The comma operator records first and then returns the chosen
// answer.
#define RECORD_REPORTING_COMMAND(Kind)           \
    bool execAction##Kind(Command* c) override { \
        return record(c), reports;               \
    }
// Conditions are recorded by kind alone, with the flag set, and do not go through record, which
// takes commands.
#define RECORD_CONDITION(Check)                                                 \
    bool Check(Condition* c) override {                                         \
        return seen.push_back({true, static_cast<int>(c->getType())}), reports; \
    }
    // Since each line carries override, a name or return type that does not match the base class
    // fails to compile. A kind left out of this list would run its real step instead of being
    // recorded.
    RECORD_COMMAND(TemplateMove)
    RECORD_REPORTING_COMMAND(ObjectLock)
    RECORD_COMMAND(ObjectCreate)
    RECORD_COMMAND(ObjectChange)
    RECORD_COMMAND(ObjectMove)
    RECORD_REPORTING_COMMAND(ObjectPushPull)
    RECORD_COMMAND(LayerMove)
    RECORD_COMMAND(AttackSetting)
    RECORD_COMMAND(BulletFire)
    RECORD_COMMAND(Disappear)
    RECORD_COMMAND(DisappearObjectRecover)
    RECORD_COMMAND(Disable)
    RECORD_COMMAND(DisableObjectEnable)
    RECORD_COMMAND(ObjectFilterEffect)
    RECORD_COMMAND(ObjectFilterEffectRemove)
    RECORD_COMMAND(SceneEffect)
    RECORD_COMMAND(SceneEffectRemove)
    RECORD_COMMAND(SceneGravityChange)
    RECORD_COMMAND(SceneRotateFlip)
    RECORD_COMMAND(CameraAreaChange)
    RECORD_COMMAND(SoundPlay)
    RECORD_COMMAND(SoundStop)
    RECORD_COMMAND(SoundPositionRemember)
    RECORD_COMMAND(MessageShow)
    RECORD_COMMAND(ScrollMessageShow)
    RECORD_COMMAND(EffectShow)
    RECORD_COMMAND(EffectRemove)
    RECORD_COMMAND(ParticleShow)
    RECORD_COMMAND(ParticleRemove)
    RECORD_COMMAND(MovieShow)
    RECORD_COMMAND(ImageShow)
    RECORD_COMMAND(SwitchVariableChange)
    RECORD_COMMAND(SwitchVariableReset)
    RECORD_COMMAND(GameSpeedChange)
    RECORD_COMMAND(Timer)
    RECORD_COMMAND(SceneTerminate)
    RECORD_COMMAND(DirectionMove)
    RECORD_COMMAND(ForthBackMoveTurn)
    RECORD_REPORTING_COMMAND(ActionExec)
    RECORD_COMMAND(SceneShake)
    RECORD_COMMAND(LayerHide)
    RECORD_COMMAND(LayerShow)
    RECORD_COMMAND(LayerDisable)
    RECORD_COMMAND(LayerEnable)
    RECORD_COMMAND(MenuShow)
    RECORD_COMMAND(MenuHide)
    RECORD_COMMAND(DisplayDirectionMove)
    RECORD_COMMAND(FileLoad)
    RECORD_CONDITION(checkLinkConditionWallTouched)
    RECORD_CONDITION(checkLinkConditionWallAhead)
    RECORD_CONDITION(checkLinkConditionObjectWallTouched)
    RECORD_CONDITION(checkLinkConditionAttackAreaTouched)
    RECORD_CONDITION(checkLinkConditionAttackAreaNear)
    RECORD_CONDITION(checkLinkConditionObjectNear)
    RECORD_CONDITION(checkLinkConditionObjectFacingEachOther)
    RECORD_CONDITION(checkLinkConditionObjectFacing)
    RECORD_CONDITION(checkLinkConditionObjectFound)
    RECORD_CONDITION(checkLinkConditionObjectFacingDirection)
    RECORD_CONDITION(checkLinkConditionHpZero)
    RECORD_CONDITION(checkLinkConditionCameraOutOfRange)
    RECORD_CONDITION(checkLinkConditionLocked)
    RECORD_CONDITION(checkLinkConditionProbability)
    RECORD_CONDITION(checkLinkConditionSwitchVariableChanged)
    RECORD_CONDITION(checkLinkConditionAnimationFinished)
    RECORD_CONDITION(checkLinkConditionJumpTop)
    RECORD_CONDITION(checkLinkConditionObjectActionChanged)
    RECORD_CONDITION(checkLinkConditionSlopeTouched)
    RECORD_CONDITION(checkLinkConditionBuriedInWallData)
    RECORD_CONDITION(checkLinkConditionObjectHit)
#undef RECORD_COMMAND
#undef RECORD_REPORTING_COMMAND
#undef RECORD_CONDITION

private:
    void record(Command* c) {
        seen.push_back({false, static_cast<int>(c->getCommandType())});
        lastCommand = c;
    }
};

// The functions of an instance object in their order: kind, whether it is
// a condition, whether it takes no parameter object, and its result when
// the step answers true; the reset command reads an array of entries.
struct Function {
    const char* name;
    // The number of the record's command type or condition type; the condition flag says which of
    // the two.
    int kind;
    bool condition;
    bool parameterless;
    // Expected script text when the step answers true. Most commands give 0 whatever happens, and
    // even execCommandObjectLock, whose step answers, gives 0.
    const char* whenTrue;
    // Rows that leave this out get an empty object; the reset command overrides it with an empty
    // array.
    const char* parameters = "{}";
};
// Names for plain booleans, to keep the rows readable: CMD and COND fill the condition column, and
// NONE marks a function that takes no parameter object.
constexpr bool CMD = false, COND = true, NONE = true;
// The order of the rows is part of the check, because row i must be the i-th own property of an
// instance object. It is not the order of the kinds: execCommandSoundStop, kind 51, stands right
// after kind 25. A new function needs its row in the matching place.
const Function kFunctions[] = {
    {"execCommandTemplateMove", 0, CMD, false, "0"},
    {"execCommandObjectLock", 1, CMD, false, "0"},
    {"execCommandObjectCreate", 2, CMD, false, "0"},
    {"execCommandObjectChange", 3, CMD, false, "0"},
    {"execCommandObjectMove", 4, CMD, false, "0"},
    {"execCommandObjectPushPull", 5, CMD, false, "1"},
    {"execCommandLayerMove", 7, CMD, false, "0"},
    {"execCommandAttackSetting", 8, CMD, false, "0"},
    {"execCommandBulletFire", 9, CMD, false, "0"},
    {"execCommandDisappear", 10, CMD, NONE, "0"},
    {"execCommandDisappearObjectRecover", 11, CMD, false, "0"},
    {"execCommandDisable", 12, CMD, NONE, "0"},
    {"execCommandDisableObjectEnable", 13, CMD, false, "0"},
    {"execCommandObjectFilterEffect", 17, CMD, false, "0"},
    {"execCommandObjectFilterEffectRemove", 18, CMD, false, "0"},
    {"execCommandSceneEffect", 19, CMD, false, "0"},
    {"execCommandSceneEffectRemove", 20, CMD, false, "0"},
    {"execCommandSceneGravityChange", 21, CMD, false, "0"},
    {"execCommandSceneRotateFlip", 23, CMD, false, "0"},
    {"execCommandCameraAreaChange", 24, CMD, false, "0"},
    {"execCommandSoundPlay", 25, CMD, false, "0"},
    {"execCommandSoundStop", 51, CMD, false, "0"},
    {"execCommandSoundPositionRemember", 56, CMD, false, "0"},
    {"execCommandMessageShow", 26, CMD, false, "0"},
    {"execCommandScrollMessageShow", 27, CMD, false, "0"},
    {"execCommandEffectShow", 28, CMD, false, "0"},
    {"execCommandEffectRemove", 44, CMD, false, "0"},
    {"execCommandParticleShow", 41, CMD, false, "0"},
    {"execCommandParticleRemove", 45, CMD, false, "0"},
    {"execCommandMovieShow", 29, CMD, false, "0"},
    {"execCommandImageShow", 30, CMD, false, "0"},
    {"execCommandSwitchVariableChange", 31, CMD, false, "0"},
    {"execCommandSwitchVariableReset", 32, CMD, false, "0", "[]"},
    {"execCommandGameSpeedChange", 33, CMD, false, "0"},
    {"execCommandTimer", 42, CMD, false, "0"},
    {"execCommandSceneTerminate", 35, CMD, NONE, "0"},
    {"execCommandDirectionMove", 38, CMD, false, "0"},
    {"execCommandForthBackMoveTurn", 39, CMD, false, "0"},
    {"execCommandActionExec", 40, CMD, false, "3"},
    {"execCommandSceneShake", 43, CMD, false, "0"},
    {"execCommandLayerHide", 46, CMD, false, "0"},
    {"execCommandLayerShow", 47, CMD, false, "0"},
    {"execCommandLayerDisable", 48, CMD, false, "0"},
    {"execCommandLayerEnable", 49, CMD, false, "0"},
    {"execCommandMenuShow", 52, CMD, false, "0"},
    {"execCommandMenuHide", 53, CMD, false, "0"},
    {"execCommandDisplayDirectionMove", 54, CMD, false, "0"},
    {"execCommandFileLoad", 55, CMD, false, "0"},
    {"isWallTouched", 0, COND, false, "true"},
    {"isWallAhead", 2, COND, false, "true"},
    {"isObjectWallTouched", 4, COND, false, "true"},
    {"isAttackAreaTouched", 5, COND, false, "true"},
    {"isAttackAreaNear", 6, COND, false, "true"},
    {"isObjectNear", 7, COND, false, "true"},
    {"isObjectFacingEachOther", 8, COND, false, "true"},
    {"isObjectFacing", 9, COND, false, "true"},
    {"isObjectFound", 10, COND, false, "true"},
    {"isObjectFacingDirection", 11, COND, false, "true"},
    {"isHpZero", 12, COND, false, "true"},
    {"isCameraOutOfRange", 13, COND, false, "true"},
    {"isLocked", 14, COND, false, "true"},
    {"isProbability", 15, COND, false, "true"},
    {"isSwitchVariableChanged", 17, COND, false, "true"},
    {"isAnimationFinished", 18, COND, NONE, "true"},
    {"isJumpTop", 19, COND, NONE, "true"},
    {"isObjectActionChanged", 20, COND, false, "true"},
    {"isSlopeTouched", 21, COND, false, "true"},
    {"isBuriedInWall", 22, COND, false, "true"},
    {"isObjectHit", 25, COND, false, "true"},
};

// Scene layer 1 holds Crates 71 and 72 (72 runs a recording action); the
// menu layer holds Facing 73.
class ScriptInstanceObjectsTest : public scripttest::ScriptSceneFixture {
protected:
    void SetUp() override {
        ScriptSceneFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this check
        // the lines below would go on with a scene that may not exist.
        if (HasFatalFailure()) return;
        zerv::SceneLayer* layer = scene->getSceneLayer(1);
        ASSERT_FALSE(scene->getMenuLayerList().empty());
        zerv::SceneLayer* menu = scene->getMenuLayerList().begin()->second.get();
        crate = make(layer, objecttest::CRATE, 71);
        recorded = make(layer, objecttest::CRATE, 72);
        menuFacing = make(menu, objecttest::FACING, 73);
        ASSERT_TRUE(crate && recorded && menuFacing);
        // Only instance 72 gets the recorder. Instance 71 keeps its real action, so that other
        // tests can watch actual effects.
        recorder = RecordingAction::make(recorded);
        recorded->setCurrentObjectAction(recorder.get());
    }
    void TearDown() override {
        // The action was made for an object of the scene, so this reference goes before the base
        // fixture takes the scene down.
        recorder = nullptr;
        ScriptSceneFixture::TearDown();
    }

    // Builds the script text of a call; for the row isJumpTop with receiver "o" and an empty
    // argument it gives o.isJumpTop().
    static std::string callOf(const Function& f, const std::string& receiver, const char* argument) {
        return receiver + "." + f.name + "(" + argument + ")";
    }

    // Plain pointers that keep nothing alive; a test that removes an instance has to hold a
    // reference of its own.
    zerv::Object* crate = nullptr;
    zerv::Object* recorded = nullptr;
    zerv::Object* menuFacing = nullptr;
    engine::RefPtr<RecordingAction> recorder;
};

// Goes through the table once and proves for each row the property's position, the record's kind,
// the number of steps run and the value given back.
TEST_F(ScriptInstanceObjectsTest, EveryFunctionBuildsItsRecordAndRunsItsStepAtOnce) {
    run("var o = Zerv.objectInstances.get(72);");
    // The four extra properties are id, objectId, switches and variables. Comparing the total also
    // catches a function that was added without a row.
    ASSERT_EQ(eval("Object.getOwnPropertyNames(o).length"), std::to_string(std::size(kFunctions) + 4));
    for (size_t i = 0; i < std::size(kFunctions); ++i) {
        const Function& f = kFunctions[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(eval("Object.getOwnPropertyNames(o)[" + std::to_string(i) + "]"),
                  '"' + std::string(f.name) + '"');
        // Both answers are tried because a single one could not tell a passed-on result from a
        // constant. For execCommandActionExec true gives 3 and false gives 0, while
        // execCommandTimer gives 0 both times.
        for (const bool reports : {true, false}) {
            recorder->reports = reports;
            recorder->seen.clear();
            const std::string falseResult = f.condition ? "false" : "0";
            EXPECT_EQ(outcome(callOf(f, "o", f.parameterless ? "" : f.parameters)),
                      reports ? f.whenTrue : falseResult);
            // One entry straight after the call means that the step ran during the call, not in a
            // later update, and did not run twice.
            ASSERT_EQ(recorder->seen.size(), 1u);
            EXPECT_EQ(recorder->seen[0].condition, f.condition);
            EXPECT_EQ(recorder->seen[0].kind, f.kind);
        }
        // A number in place of the parameter object ends the script, unless
        // the kind takes none.
        recorder->seen.clear();
        // The loop above ended with reports set to false, so a function without parameters ignores
        // the 5 and gives its false result. The others stop before any step, which the next check
        // confirms by an empty list.
        EXPECT_EQ(outcome(callOf(f, "o", "5")),
                  f.parameterless ? std::string(f.condition ? "false" : "0") : STOPS);
        EXPECT_EQ(recorder->seen.size(), f.parameterless ? 1u : 0u);
    }
}

// Uses a command whose record has a readable member, to follow a value from the script's object
// into the native record.
TEST_F(ScriptInstanceObjectsTest, TheParameterObjectReachesTheRecordReaderUnchanged) {
    using MoveType = data::ObjectCommandTemplateMoveData::EnumMoveType;
    run("var o = Zerv.objectInstances.get(72);");
    const struct {
        const char* argument;
        MoveType moveType;
    } cases[] = {{"{}", MoveType::Bound},
                 {"{moveType: 6}", MoveType::Stop},
                 {"{moveType: 3, other: 'x'}", MoveType::Random}};
    // An absent moveType gives Bound, the numbers 6 and 3 give Stop and Random, and the unknown
    // member "other" does not disturb the reading.
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(std::string("o.execCommandTemplateMove(") + c.argument + ")"), "0") << c.argument;
        // The cast checks that a record of the right class was built, not merely one with the
        // right kind number; it gives null for another class.
        const auto* move =
            dynamic_cast<const data::ObjectCommandTemplateMoveData*>(recorder->lastCommand.get());
        ASSERT_TRUE(move) << c.argument;
        EXPECT_EQ(move->getMoveType(), c.moveType) << c.argument;
    }
    checkOutcomes({{"o.execCommandTemplateMove(5)", STOPS},
                   {"o.execCommandTemplateMove()", STOPS},
                   {"o.execCommandTemplateMove(null)", STOPS}});
}

// Instance 71 runs its real action here, so the commands have visible effects, and the extra
// arguments to execCommandDisappear are ignored.
TEST_F(ScriptInstanceObjectsTest, BuiltStepsActOnTheInstanceItself) {
    run("var o = Zerv.objectInstances.get(71);");
    checkOutcomes({{"o.execCommandDisable()", "0"}, {"o.execCommandDisappear(1, 2)", "0"}});
    // Switch 6 is the one the script knows as DisabledId.
    EXPECT_TRUE(crate->getPlayObjectData()->getSwitchData(6)->getValue());
    // The object is marked for late removal and still exists right after the call. The other crate
    // stays unmarked, so the command reached the receiver's instance alone.
    EXPECT_TRUE(crate->getLateRemove());
    EXPECT_FALSE(recorded->getLateRemove());
}

TEST_F(ScriptInstanceObjectsTest, LookupsFollowTheReceiversNumbers) {
    // An object id of -1 leaves the search open to any object, so Crate is found without naming
    // object 3. Absent names give -1 and absent ids null, while wrong argument types stop the
    // script.
    checkOutcomes({
        {"Zerv.objectInstances.get()", STOPS},
        {"Zerv.objectInstances.get('71')", STOPS},
        {"Zerv.objectInstances.get(999)", "null"},
        {"[Zerv.objectInstances.get(71).id, Zerv.objectInstances.get(71).objectId]", "[71,3]"},
        // The menu layer's instance is found by id but never by name.
        {"Zerv.objectInstances.get(73).objectId", "2"},
        {"Zerv.objectInstances.getIdByName(2, 'Facing')", "-1"},
        {"Zerv.objectInstances.getIdByName(3, 'Crate')", "71"},
        {"Zerv.objectInstances.getIdByName(-1, 'Crate')", "71"},
        {"Zerv.objectInstances.getIdByName(3, 'Nobody')", "-1"},
        {"Zerv.objectInstances.getIdByName(3)", STOPS},
        {"Zerv.objectInstances.getIdByName('3', 'Crate')", STOPS},
        {"Zerv.objectInstances.getIdByName(3, 7)", STOPS},
    });

    // Another id on a kept object addresses that instance.
    run("var o = Zerv.objectInstances.get(71); o.id = 72;");
    // The step of instance 72 ran, as the recorder shows, although the object was fetched for 71.
    EXPECT_EQ(outcome("o.isJumpTop()"), "true");
    EXPECT_EQ(recorder->seen.size(), 1u);
    run("o.id = 'x';");
    EXPECT_EQ(outcome("o.isJumpTop()"), STOPS);
    // Instance 71 belongs to object 3, so with objectId 2 the two numbers no longer agree. That
    // counts as not found and gives null, unlike an id of the wrong type, which stops the script.
    run("o.id = 71; o.objectId = 2;");
    EXPECT_EQ(outcome("o.isJumpTop()"), "null");
}

// The script objects are fetched while the instance exists, so they outlive it and their calls
// have to cope with its absence.
TEST_F(ScriptInstanceObjectsTest, AGoneInstanceGivesNullEverywhere) {
    run("var o = Zerv.objectInstances.get(72), s = o.switches, v = o.variables, sw = s.get(1);");
    // Keeps the native object alive past its removal, since the layer check below still uses the
    // pointer.
    const engine::RefPtr<zerv::Object> keep(recorded);
    recorded->removeSelf(true, false);
    EXPECT_FALSE(holds(scene->getSceneLayer(1), recorded));
    // Valid parameters are passed, so null can come only from the missing instance and not from a
    // refused argument.
    for (const Function& f : kFunctions) EXPECT_EQ(outcome(callOf(f, "o", f.parameters)), "null") << f.name;
    EXPECT_TRUE(recorder->seen.empty());
    checkOutcomes({{"s.get(1)", "null"},
                   // The value object was replaced all the same.
                   {"s.switch !== sw && s.switch.instanceId", "72"},
                   {"s.getIdByName('Invincible')", "-1"},
                   {"v.get(2)", "null"},
                   {"sw.getValue()", "null"},
                   {"sw.setValue(true)", "null"},
                   {"Zerv.objectInstances.get(72)", "null"}});
}

TEST_F(ScriptInstanceObjectsTest, WithoutACurrentSceneNothingIsFoundAndTheScriptGoesOn) {
    run("var o = Zerv.objectInstances.get(71), s = o.switches.get(1), v = o.variables;");
    // The scene itself lives on in the fixture; GameManager merely stops naming it, which is
    // enough for the lookups to find nothing.
    GameManager::getInstance()->setCurrentScene(nullptr);
    checkOutcomes({{"Zerv.objectInstances.get(71)", "null"},
                   {"Zerv.objectInstances.getIdByName(3, 'Crate')", "-1"},
                   {"o.execCommandDisappear()", "null"},
                   {"o.isWallTouched({})", "null"},
                   {"s.getValue()", "null"},
                   {"v.get(2)", "null"},
                   {"v.getIdByName('HP')", "-1"}});
    // Put back so that the next check can use the instance again. The crate is unmarked, which
    // shows that the earlier execCommandDisappear had no delayed effect.
    GameManager::getInstance()->setCurrentScene(scene.get());
    EXPECT_FALSE(crate->getLateRemove());

    // An instance without a current action runs nothing.
    crate->setCurrentObjectAction(nullptr);
    // The instance is found this time but has no action to run the step, and the script sees the
    // same null as for a missing instance.
    EXPECT_EQ(outcome("o.execCommandDisappear()"), "null");
    EXPECT_FALSE(crate->getLateRemove());
}

// Prepares a maximum of 10 for HP and a read-only FreeMove, so that writes meet both a limit and a
// refusal.
TEST_F(ScriptInstanceObjectsTest, SwitchesAndVariablesOfAnInstance) {
    data::PlayObjectData* play = crate->getPlayObjectData();
    play->getVariableData(3)->setValue(10);     // MaxHP
    play->getSwitchData(2)->setReadOnly(true);  // FreeMove
    run("var o = Zerv.objectInstances.get(71), s = o.switches.get(o.switches.InvincibleId), "
        "f = o.switches.get(2), hp = o.variables.get(o.variables.HPId);");
    // A successful call is not proof of a stored value: the writes to the read-only switch give
    // true and it stays false, and setting HP to 50 gives true and leaves 10. Switches accept
    // booleans and whole numbers, but 1.5 stops the script.
    checkOutcomes({
        {"s", R"({"instanceId":71,"objectId":3,"switchId":1})"},
        {"s.setValue(1)", "true"},
        {"s.getValue()", "true"},
        {"s.setValue(0)", "true"},
        {"s.getValue()", "false"},
        {"s.setValue(1.5)", STOPS},
        {"s.setValue()", STOPS},
        {"[f.setValue(true), f.setValue(1), f.getValue()]", "[true,true,false]"},
        {"o.switches.get(999)", "null"},
        {"o.switches.get('1')", STOPS},
        {"o.switches.getIdByName('no such switch')", "-1"},
        {"o.switches.getIdByName(1)", STOPS},
        {"hp.setValue(50)", "true"},
        {"hp.getValue()", "10"},
        {"hp.setValue('1')", STOPS},
        {"o.variables.get(o.variables.DamageVariationValueId).variableId", "36"},
    });
    // Reads the same values natively. Instance 72 is of the same kind but keeps its own switches,
    // so nothing written to 71 may show there.
    EXPECT_FALSE(play->getSwitchData(1)->getValue());
    EXPECT_DOUBLE_EQ(play->getVariableData(2)->getValue(), 10.0);
    EXPECT_FALSE(recorded->getPlayObjectData()->getSwitchData(1)->getValue());

    // Names are those of the switches' definitions.
    if (const data::SwitchData* definition = play->getSwitchData(5)->getSwitchData()) {
        // The expected name is taken from the definition rather than spelled out, so the check
        // holds whatever the switch is called.
        EXPECT_EQ(outcome("o.switches.getIdByName('" + definition->getName() + "')"), "5");
    }

    // getValue answers a double even for a whole value.
    JS::RootedValue value(cx());
    // Evaluated directly because the JSON text is 10 for an int32 and for a double alike; the type
    // shows only on the raw value.
    ASSERT_TRUE(core()->evalString("hp.getValue()", &value));
    EXPECT_TRUE(value.isDouble());

    // A changed receiver id addresses another switch of the instance.
    run("s.switchId = 2;");
    // Switch 2 is the read-only FreeMove, still false, so the object now reads that switch instead
    // of Invincible.
    EXPECT_EQ(outcome("s.getValue()"), "false");
    run("s.instanceId = 'x';");
    EXPECT_EQ(outcome("s.getValue()"), STOPS);
}

TEST_F(ScriptInstanceObjectsTest, TheIdConstantsAreThePlainCopiesOfEachInstanceObject) {
    run("var o = Zerv.objectInstances.get(71);");
    // Checks the names and their order; the next check pairs them with the numbers 1 to 11,
    // followed by instance id 71 and object id 3.
    EXPECT_EQ(
        eval("Object.keys(o.switches)"),
        R"(["InvincibleId","FreeMoveId","LockTargetId","PortalTouchedId","CriticalDamagedId","DisabledId",)"
        R"("SlipOnSlopeId","AffectOtherObjectsId","AffectedByOtherObjectsId","FollowConnectedPhysicsId",)"
        R"("DisplayAfterimageId","instanceId","objectId"])");
    EXPECT_EQ(eval("Object.values(o.switches)"), "[1,2,3,4,5,6,7,8,9,10,11,71,3]");
    EXPECT_EQ(
        eval("Object.values(o.variables)"),
        "[1,2,3,4,5,6,36,7,8,9,10,37,38,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,"
        "33,34,35,71,3]");
    // The variable ids are not in number order: 36 stands between 6 and 7, and these three names
    // sit around that place.
    EXPECT_EQ(eval("Object.keys(o.variables).slice(5, 8)"),
              R"(["DamageRatioId","DamageVariationValueId","AttackAttributeId"])");
    EXPECT_EQ(eval("Object.keys(o).slice(-4)"), R"(["id","objectId","switches","variables"])");
    // The constants can be written and deleted, but a freshly fetched object has them intact, so a
    // script can spoil no copy but its own.
    EXPECT_EQ(eval("o.switches.InvincibleId = 9; delete o.variables.HPId; "
                   "[Zerv.objectInstances.get(71).switches.InvincibleId, "
                   "Zerv.objectInstances.get(71).variables.HPId]"),
              "[1,2]");
}

}  // namespace
