// Damage of an attack: the default damage, the damage settings with their
// switches, attributes and criticals, the child that hands damage to its
// parent, and the hit-stop marks, on a small layer with a seeded generator.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ObjectTestSupport.h"
#include "object/ObjectDamaged.h"

using namespace objecttest;
using zerv::Object;
using zerv::ObjectDamaged;

namespace {

// Target: no damage settings. Striker: criticals allowed. Guarded: one
// damage setting (rate 50). Twice: two settings of rate 100. Limb: hands
// its damage to its parent. Ward: may not be attacked by its parent.
const char* const kDamageProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "switchList": [{"id": 1, "name": "guard", "folder": false, "initialValue": false}],
  "objectList": [
    {"id": 1, "name": "Target", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 2, "name": "Striker", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "critical": true, "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "Guarded", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "damagedSettingFlag": true,
     "damagedSettingList": [{"id": 1, "name": "half", "folder": false, "damagedRateFlag": true, "damagedRate": 50,
       "duration300": 300, "wink": true, "winkInterval300": 30, "objectSwitchId": -1, "systemSwitchId": -1}],
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Twice", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "damagedSettingFlag": true,
     "damagedSettingList": [
       {"id": 1, "name": "a", "folder": false, "damagedRateFlag": true, "damagedRate": 100, "duration300": 60,
        "objectSwitchId": -1, "systemSwitchId": -1},
       {"id": 2, "name": "b", "folder": false, "damagedRateFlag": true, "damagedRate": 100, "duration300": 60,
        "objectSwitchId": -1, "systemSwitchId": -1}],
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 5, "name": "Limb", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "childDamageType": 1, "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 6, "name": "Ward", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "unattackableToParent": true, "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

enum DamageIds : int { TARGET = 1, STRIKER = 2, GUARDED = 3, TWICE = 4, LIMB = 5, WARD = 6 };

// Gives the tests objects with known numbers, so that a plain hit takes 10 off an HP of 100 and
// each expected result can be worked out by hand. target and striker set the system variables,
// link builds a family, and setting reaches the record that steers a damage setting.
class ObjectDamageTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kDamageProject; }

    void SetUp() override {
        ObjectFixture::SetUp();
        std::srand(7);
    }

    // HP 100 of 1000, ratio 100 without variation.
    Object* target(int definition) {
        // Ratio 100 with variation 0 passes the attack on unchanged: a hit of 10 leaves HP at 90.
        Object* made = make(definition);
        set(made, EnumObjectSystemVariable::MaxHP, 1000);
        set(made, EnumObjectSystemVariable::HP, 100);
        set(made, EnumObjectSystemVariable::DamageRatio, 100);
        set(made, EnumObjectSystemVariable::DamageVariationValue, 0);
        return made;
    }
    // A fixed attack of 10.
    Object* striker() {
        Object* made = make(STRIKER);
        set(made, EnumObjectSystemVariable::MinimumAttack, 10);
        set(made, EnumObjectSystemVariable::MaximumAttack, 10);
        return made;
    }
    static void set(Object* object, EnumObjectSystemVariable id, double value) {
        variable(object, id)->setValue(value);
    }
    static double get(const Object* object, EnumObjectSystemVariable id) { return variable(object, id)->getValue(); }
    // The record belongs to the definition and not to the object, so a change made through it also
    // reaches later objects of that definition.
    static zerv::data::ObjectDamagedSettingData* setting(const Object* object, size_t index) {
        return object->getDamagedList().at(index)->getDamagedSettingData();
    }
    // A family link has two halves, the child's pointer up and the parent's list down. Both are
    // set because damage is handed up to a parent and hit-stop marks travel both ways.
    static void link(Object* parent, Object* child) {
        child->setOwnParentObject(parent);
        parent->getChildrenObjectList().emplace_back(child);
    }
};

// The attack of 10 is scaled by two percentages: rate 50 gives 10 x 0.5 = 5, ratio 200 gives 10 x
// 2 = 20, and ratio 0 takes nothing. No row makes a critical, so the switch stays off.
TEST_F(ObjectDamageTest, DefaultDamageIsTheAttackScaledByRateAndRatio) {
    struct Case {
        double rate;
        double ratio;
        double expected;
    };
    for (const Case& c : {Case{100, 100, 10}, Case{50, 100, 5}, Case{100, 200, 20}, Case{100, 0, 0}}) {
        Object* hit = target(TARGET);
        Object* attacker = striker();
        attacker->setVariableAttackRate(c.rate);
        set(hit, EnumObjectSystemVariable::DamageRatio, c.ratio);
        hit->damaged(attacker);
        EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), 100 - c.expected) << c.rate << " " << c.ratio;
        EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::DamageValue), c.expected);
        EXPECT_FALSE(objectSwitch(hit, EnumObjectSystemSwitch::CriticalDamaged)->getValue());
    }
}

TEST_F(ObjectDamageTest, AttackDrawStaysInItsRangeAndHpStaysAboveZero) {
    Object* hit = target(TARGET);
    Object* attacker = striker();
    set(attacker, EnumObjectSystemVariable::MinimumAttack, 3);
    set(attacker, EnumObjectSystemVariable::MaximumAttack, 6);
    // HP is refilled in each pass because fifty hits of 3 or more would take at least 150 from the
    // 100 and run into the clamp tested below.
    for (int i = 0; i < 50; ++i) {
        set(hit, EnumObjectSystemVariable::HP, 100);
        hit->damaged(attacker);
        const double damage = get(hit, EnumObjectSystemVariable::DamageValue);
        EXPECT_GE(damage, 3);
        EXPECT_LE(damage, 6);
        EXPECT_EQ(damage, static_cast<int>(damage));
    }
    set(attacker, EnumObjectSystemVariable::MinimumAttack, 500);
    set(attacker, EnumObjectSystemVariable::MaximumAttack, 500);
    hit->damaged(attacker);
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), 0);  // clamped
}

TEST_F(ObjectDamageTest, CriticalDoublesAndRaisesTheSwitchForThreeFrames) {
    Object* hit = target(TARGET);
    Object* attacker = striker();
    set(attacker, EnumObjectSystemVariable::CriticalIncidence, 100);
    set(attacker, EnumObjectSystemVariable::CriticalRatio, 200);
    // An incidence of 100 makes the critical certain, since the striker's definition allows it,
    // and a ratio of 200 turns the 10 into 20.
    hit->damaged(attacker);
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::DamageValue), 20);
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), 80);
    zerv::data::PlaySwitchData* critical = objectSwitch(hit, EnumObjectSystemSwitch::CriticalDamaged);
    EXPECT_TRUE(critical->getValue());
    // Frame by frame: on through the third interval, off by the fifth frame.
    const float interval = engine::Director::getInstance()->getAnimationInterval();
    for (int frame = 0; frame < 2; ++frame) hit->getPlayObjectData()->update(interval);
    EXPECT_TRUE(critical->getValue());
    // Five updates in total by now. The checks stand after the second and the fifth, which leaves
    // the exact frame of the change open.
    for (int frame = 0; frame < 3; ++frame) hit->getPlayObjectData()->update(interval);
    EXPECT_FALSE(critical->getValue());
}

TEST_F(ObjectDamageTest, DamageSettingScalesAndStartsItsBlinkingState) {
    Object* hit = target(GUARDED);
    hit->damaged(striker());
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), 95);
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::DamageValue), 5);
    ObjectDamaged* state = hit->getDamagedList().front().get();
    ASSERT_TRUE(state->isActive());
    // Interval 30/300 s: shown for the first half, hidden for the second.
    state->update(0.01f);
    // An update judges the time gathered so far and only then adds its own step. This one looked
    // at tick 0 and left 0.01 s x 300 = 3 ticks for the next.
    EXPECT_TRUE(state->getVisible());
    state->update(0.06f);  // t = 3 ticks at this update: visible
    state->update(0.0f);   // t = 21 ticks
    // By this look 3 + 0.06 x 300 = 21 ticks had gathered. The blink interval is 30 ticks with its
    // second half from 15 on, so 21 is hidden.
    EXPECT_FALSE(state->getVisible());
    state->update(1.0f);  // past the second of its duration on the next look
    // The step before brought the time to 1.07 s, past the setting's 300 ticks or 1 s, but the
    // state ends only when an update looks again. It ends visible, although the last look had
    // hidden the object.
    state->update(0.0f);
    EXPECT_FALSE(state->isActive());
    EXPECT_TRUE(state->getVisible());
}

TEST_F(ObjectDamageTest, SettingWithoutRateStillAppliesWithNoDamage) {
    Object* hit = target(GUARDED);
    set(hit, EnumObjectSystemVariable::DamageValue, 7);
    // The setting still counts as applying without its rate, so the default damage stays out and
    // HP is not touched. The 7 written before shows that DamageValue is set to 0 and not just left
    // as it was.
    setting(hit, 0)->setDamagedRateFlag(false);
    hit->damaged(striker());
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), 100);
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::DamageValue), 0);
    EXPECT_TRUE(hit->getDamagedList().front()->isActive());
}

TEST_F(ObjectDamageTest, TwoApplyingSettingsTakeHpTwice) {
    Object* hit = target(TWICE);
    hit->damaged(striker());
    // Each setting takes its own 10, so 100 - 10 - 10 = 80. The default damage is not added, as
    // that would give 70.
    EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), 80);
    for (const auto& state : hit->getDamagedList()) EXPECT_TRUE(state->isActive());
}

TEST_F(ObjectDamageTest, IgnoredSettingsFallBackToTheDefaultDamage) {
    struct Case {
        const char* name;
        void (*configure)(zerv::data::ObjectDamagedSettingData*);
        bool applies;
    };
    // The attacker's attribute is 3 in each row. Type 1 compares it with the preset id and type 2
    // with the value, where the equal flag off turns the test round: 3 against 3 fails and 4
    // passes. Type 3 matches nothing. Common switch 1 starts off, and 900 names no switch of the
    // object, so both hold the setting back.
    const Case cases[] = {
        {"common switch off", [](auto* s) { s->setSystemSwitchId(1); }, false},
        {"missing own switch", [](auto* s) { s->setObjectSwitch(true); s->setObjectSwitchId(900); }, false},
        {"own switch on", [](auto* s) { s->setObjectSwitch(true); s->setObjectSwitchId(1); }, true},
        {"preset attribute differs", [](auto* s) { s->setAttributeType(1); s->setAttributePresetId(2); }, false},
        {"preset attribute equal", [](auto* s) { s->setAttributeType(1); s->setAttributePresetId(3); }, true},
        {"value equal", [](auto* s) { s->setAttributeType(2); s->setAttributeValue(3); s->setAttributeEqual(true); }, true},
        {"value not equal, same", [](auto* s) { s->setAttributeType(2); s->setAttributeValue(3); }, false},
        {"value not equal, other", [](auto* s) { s->setAttributeType(2); s->setAttributeValue(4); }, true},
        {"unknown type", [](auto* s) { s->setAttributeType(3); }, false},
    };
    for (const Case& c : cases) {
        Object* hit = target(GUARDED);
        // The switch is on in each row, yet the rows that expect 90 still lose HP, so damaged does
        // not stop at it by itself.
        objectSwitch(hit, EnumObjectSystemSwitch::Invincible)->setValue(true);  // own switch 1
        Object* attacker = striker();
        set(attacker, EnumObjectSystemVariable::AttackAttribute, 3);
        // The setting belongs to the definition: back to "always applies".
        zerv::data::ObjectDamagedSettingData* s = setting(hit, 0);
        // Each field a row may touch goes back first, or the previous row's change would carry
        // over. A new field used in the table has to be added here.
        s->setSystemSwitchId(-1);
        s->setObjectSwitch(false);
        s->setObjectSwitchId(-1);
        s->setAttributeType(0);
        s->setAttributePresetId(0);
        s->setAttributeValue(0);
        s->setAttributeEqual(false);
        c.configure(s);
        hit->damaged(attacker);
        // The setting halves the attack; the default damage does not.
        EXPECT_DOUBLE_EQ(get(hit, EnumObjectSystemVariable::HP), c.applies ? 95 : 90) << c.name;
        EXPECT_EQ(hit->getDamagedList().front()->isActive(), c.applies) << c.name;
    }
}

TEST_F(ObjectDamageTest, ChildThatPassesDamageOnSparesItself) {
    Object* body = target(TARGET);
    Object* limb = target(LIMB);
    link(body, limb);
    limb->damaged(striker());
    EXPECT_DOUBLE_EQ(get(limb, EnumObjectSystemVariable::HP), 100);
    EXPECT_DOUBLE_EQ(get(body, EnumObjectSystemVariable::HP), 90);

    Object* loose = target(LIMB);  // without a parent it takes the hit
    loose->damaged(striker());
    EXPECT_DOUBLE_EQ(get(loose, EnumObjectSystemVariable::HP), 90);
}

TEST_F(ObjectDamageTest, ParentIsNotAttackableForAProtectedChild) {
    Object* parent = target(TARGET);
    Object* child = target(WARD);
    Object* plain = target(TARGET);
    Object* other = target(TARGET);
    link(parent, child);
    link(parent, plain);
    // A family link alone blocks nothing: plain has the same parent as the Ward. The check turns
    // false when the link and the Ward's own setting come together, and a stranger still passes.
    EXPECT_TRUE(plain->checkAttackableObject(parent));
    EXPECT_FALSE(child->checkAttackableObject(parent));
    EXPECT_TRUE(child->checkAttackableObject(other));
    other->setLateRemove(true);
    EXPECT_FALSE(other->checkAttackableObject(child));
}

TEST_F(ObjectDamageTest, HitStopMarksTheAttackersParentsAndTheTargetsChildren) {
    // The object hit and the attacker each stand in the middle of a family, with relatives above
    // and below, so that a mark going the wrong way would show.
    Object* hit = target(GUARDED);
    Object* hitChild = target(TARGET);
    Object* hitGrandChild = target(TARGET);
    Object* hitParent = target(TARGET);
    link(hit, hitChild);
    link(hitChild, hitGrandChild);
    link(hitParent, hit);
    Object* attacker = striker();
    Object* attackerParent = target(TARGET);
    Object* attackerGrandParent = target(TARGET);
    Object* attackerChild = target(TARGET);
    link(attackerParent, attacker);
    link(attackerGrandParent, attackerParent);
    link(attacker, attackerChild);

    zerv::data::ObjectDamagedSettingData* s = setting(hit, 0);
    s->setDioEffectDuration(0.5);
    // Given in percent and read back as a factor: 25 becomes 0.25. The duration of 0.5 passes
    // through as it is.
    s->setDioGameSpeed(25);
    // Receiving concerns the object hit, with its children down to the grandchild; dealing
    // concerns the attacker, with its parents up to the grandparent.
    s->setDioReceiving(true);
    s->setDioRecvChild(true);
    s->setDioDealing(true);
    s->setDioDealParent(true);
    hit->damaged(attacker);

    for (Object* marked : {hit, hitChild, hitGrandChild, attacker, attackerParent, attackerGrandParent}) {
        EXPECT_TRUE(marked->getHitStopExecuting());
        EXPECT_FLOAT_EQ(marked->getHitStopGameSpeed(), 0.25f);
        EXPECT_FLOAT_EQ(marked->getHitStopEffectDuration(), 0.5f);
    }
    EXPECT_TRUE(hitChild->getHitStopChild());
    EXPECT_TRUE(attackerParent->getHitStopParent());
    for (Object* untouched : {hitParent, attackerChild}) EXPECT_FALSE(untouched->getHitStopExecuting());
}

}  // namespace
