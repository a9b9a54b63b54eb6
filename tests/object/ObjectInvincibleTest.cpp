// Invincibility and visibility: the after-damage invincibility with its
// duration and blinking, the invincibility periods driven by switches, and
// the object's visibility through the visible timer.

#include <gtest/gtest.h>

#include <string>

#include "ObjectTestSupport.h"
#include "object/ObjectDamaged.h"
#include "object/ObjectVisible.h"

using namespace objecttest;
using zerv::Object;
using zerv::ObjectVisible;

namespace {

// Tough: after-damage invincibility, blinking every 32/300 s. Flat: the
// same with a blink interval of 0. Soft: no after-damage invincibility.
// Shielded: a period on common switch 1 making its hit areas attack, and a
// period without a switch lasting 32/300 s. Winker: a damage setting that
// blinks with interval 0.
const char* const kInvincibleProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "switchList": [{"id": 1, "name": "shield", "folder": false, "initialValue": false}],
  "objectList": [
    {"id": 1, "name": "Tough", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "invincibleOnDamaged": true, "winkWhenInvincible": true, "winkInterval300": 32,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 2, "name": "Flat", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "invincibleOnDamaged": true, "winkWhenInvincible": true, "winkInterval300": 0,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "Soft", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Shielded", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "invincibleSettingFlag": true,
     "invincibleSettingList": [
       {"id": 1, "name": "shield", "folder": false, "infinite": true, "wallAreaAttack": true,
        "wink": true, "winkInterval300": 0, "objectSwitchId": -1, "systemSwitchId": 1},
       {"id": 2, "name": "pulse", "folder": false, "duration300": 32, "objectSwitchId": -1,
        "systemSwitchId": -1}],
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 5, "name": "Winker", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "damagedSettingFlag": true,
     "damagedSettingList": [{"id": 1, "name": "w", "folder": false, "duration300": 300, "wink": true,
       "winkInterval300": 0, "objectSwitchId": -1, "systemSwitchId": -1}],
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

// The values are the ids in the project's objectList, so the two have to change together.
enum InvincibleIds : int { TOUGH = 1, FLAT = 2, SOFT = 3, SHIELDED = 4, WINKER = 5 };

// Swaps in the project above and steps just the visibility part of a frame.
class ObjectInvincibleTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kInvincibleProject; }

    static zerv::ObjectDamageInvincible* afterDamage(const Object* object) {
        return object->getObjectVisible()->getObjectDamageInvincible();
    }
    // The system switch that mirrors the state. The tests read it beside isInvincible because the
    // two have to agree.
    static bool invincibleSwitch(const Object* object) {
        return objectSwitch(object, EnumObjectSystemSwitch::Invincible)->getValue();
    }
    // Calls updateVisible instead of the whole update, so the rest of a frame stays out of the
    // result. 60 calls are one second.
    static void frames(Object* object, int count) {
        for (int i = 0; i < count; ++i) object->updateVisible(kFrame);
    }
};

TEST_F(ObjectInvincibleTest, AfterDamageInvincibilityLastsInvincibleDuration) {
    Object* tough = make(TOUGH);
    // The variable is in seconds: 55 frames are 0.92 s, still inside, and 65 are 1.08 s, past the
    // end. The distance to frame 60 keeps rounding out of the result.
    variable(tough, EnumObjectSystemVariable::InvincibleDuration)->setValue(1);
    ASSERT_TRUE(afterDamage(tough)->start(false));
    EXPECT_TRUE(tough->isInvincible());
    EXPECT_TRUE(invincibleSwitch(tough));
    frames(tough, 55);
    EXPECT_TRUE(tough->isInvincible());
    frames(tough, 10);
    EXPECT_FALSE(tough->isInvincible());
    EXPECT_FALSE(invincibleSwitch(tough));
    // This state blinks, so its end must not leave the object hidden.
    EXPECT_TRUE(tough->isVisible());
}

TEST_F(ObjectInvincibleTest, WithoutTheSettingTheStateEndsAtItsFirstUpdate) {
    Object* soft = make(SOFT);
    // Active and invincible are two things: without the setting the state starts, but it neither
    // protects the object nor turns the switch on, and the first update ends it.
    afterDamage(soft)->start(false);
    EXPECT_FALSE(soft->isInvincible());
    EXPECT_FALSE(invincibleSwitch(soft));
    EXPECT_TRUE(afterDamage(soft)->isActive());
    soft->updateVisible(kFrame);
    EXPECT_FALSE(afterDamage(soft)->isActive());

    // Forced (the Invincible switch pass): invincible until it is ended.
    afterDamage(soft)->start(true);
    EXPECT_TRUE(soft->isInvincible());
    // end on the visibility as a whole also ends the forced state, which does not depend on the
    // object's setting.
    soft->getObjectVisible()->end();
    EXPECT_FALSE(soft->isInvincible());
}

TEST_F(ObjectInvincibleTest, BlinkingOfAfterDamageInvincibility) {
    Object* tough = make(TOUGH);
    // Ten seconds, so that the state outlasts the frames watched here.
    variable(tough, EnumObjectSystemVariable::InvincibleDuration)->setValue(10);
    afterDamage(tough)->start(false);
    // Frames of 5/300 s against an interval of 32/300 s: ticks 0-15 of each
    // interval show, 16-31 hide.
    std::string pattern;
    // The first update shows tick 0, so the twelve frames stand at 0, 5, ... 55. Ticks 0 to 15
    // give four shown, 20 to 30 three hidden, 35 to 45 (3 to 13 of the second interval) three
    // shown, 50 and 55 two hidden.
    for (int i = 0; i < 12; ++i) {
        tough->updateVisible(kFrame);
        pattern += tough->isVisible() ? 'o' : '-';
    }
    EXPECT_EQ(pattern, "oooo---ooo--");
    EXPECT_EQ(tough->getPlayerVisible(), tough->isVisible());

    Object* flat = make(FLAT);
    variable(flat, EnumObjectSystemVariable::InvincibleDuration)->setValue(10);
    afterDamage(flat)->start(false);
    frames(flat, 3);
    EXPECT_FALSE(flat->isVisible());  // interval 0 hides while invincible
}

TEST_F(ObjectInvincibleTest, IntervalZeroDoesNotBlinkDamagedStatesOrPeriods) {
    Object* winker = make(WINKER);
    // The damaged state lasts 300/300 s, so it covers the ten frames below.
    winker->getDamagedList().front()->start(nullptr);
    ASSERT_TRUE(winker->getDamagedList().front()->isActive());
    Object* shielded = make(SHIELDED);
    // Turns on the shield period, which blinks with interval 0 as well. Unlike the after-damage
    // state, where 0 hides the object, neither of the two may hide it.
    manager->getPlayData()->getCommonSwitchData(1)->setValue(true);
    for (int i = 0; i < 10; ++i) {
        winker->updateVisible(kFrame);
        shielded->updateVisible(kFrame);
        EXPECT_TRUE(winker->isVisible());
        EXPECT_TRUE(shielded->isVisible());
    }
}

TEST_F(ObjectInvincibleTest, PeriodsFollowTheirSwitches) {
    Object* shielded = make(SHIELDED);
    const ObjectVisible* visible = shielded->getObjectVisible();
    ASSERT_EQ(visible->getObjectInvincibleList().size(), 2u);
    // The list keeps the order of the project's invincibleSettingList: shield first, then pulse.
    zerv::ObjectInvincible* shield = visible->getObjectInvincibleList()[0].get();
    zerv::ObjectInvincible* pulse = visible->getObjectInvincibleList()[1].get();

    shielded->updateVisible(kFrame);
    EXPECT_FALSE(shield->isActive());
    // The shield alone has wallAreaAttack, so this query tells it apart from the pulse, which
    // needs no switch and also makes the object invincible.
    EXPECT_FALSE(visible->isWallAreaAttackWhenInvincible());
    zerv::data::PlaySwitchData* condition = manager->getPlayData()->getCommonSwitchData(1);
    condition->setValue(true);
    shielded->updateVisible(kFrame);
    EXPECT_TRUE(shield->isActive());
    EXPECT_TRUE(shielded->isInvincible());
    EXPECT_TRUE(visible->isWallAreaAttackWhenInvincible());
    // Ending a period turns its switch off.
    shield->end();
    // A switch left on would start the period again at a later update.
    EXPECT_FALSE(condition->getValue());

    // Without a switch: on for 32/300 s, ends, then starts again the frame
    // after.
    std::string pattern;
    // The pulse began in the first of the two updates above. At 5 ticks a frame from 0, it stands
    // at 30 in its seventh update and passes 32 in its eighth: five more frames on, one off, then
    // on again.
    for (int i = 0; i < 10; ++i) {
        shielded->updateVisible(kFrame);
        pattern += pulse->isActive() ? 'o' : '-';
    }
    EXPECT_EQ(pattern, "ooooo-oooo");
}

TEST_F(ObjectInvincibleTest, TakenOverPeriodsGoOnWhereTheSourcesWere) {
    Object* source = make(SHIELDED);
    manager->getPlayData()->getCommonSwitchData(1)->setValue(true);
    // The switch is on as well, so both periods are running when they are taken over.
    frames(source, 3);  // the pulse is three frames into its run
    ASSERT_TRUE(source->getObjectVisible()->getObjectInvincibleList()[1]->isActive());

    Object* copy = make(SHIELDED);
    copy->getObjectVisible()->takeOver(*source->getObjectVisible());
    const auto& periods = copy->getObjectVisible()->getObjectInvincibleList();
    // Checked before the copy has had an update of its own, so the running state can only come
    // from takeOver.
    EXPECT_TRUE(periods[0]->isActive());
    EXPECT_TRUE(periods[1]->isActive());
    EXPECT_TRUE(copy->isInvincible());

    // Frame by frame the pulse runs out and starts again as the source's
    // does, not as a fresh object's.
    Object* fresh = make(SHIELDED);
    const auto pulseOf = [](const Object* object) {
        return object->getObjectVisible()->getObjectInvincibleList()[1]->isActive() ? 'o' : '-';
    };
    std::string wanted;
    std::string got;
    std::string restarted;
    // Eight frames are enough to tell them apart: source and copy are off in the fifth, the eighth
    // update of the source's run, while the fresh object's pulse is off in the eighth.
    for (int i = 0; i < 8; ++i) {
        for (Object* object : {source, copy, fresh}) object->updateVisible(kFrame);
        wanted += pulseOf(source);
        got += pulseOf(copy);
        restarted += pulseOf(fresh);
    }
    // Makes sure that the gap lies within the frames compared; without it, equal patterns would
    // say little about the timing.
    EXPECT_NE(wanted.find('-'), std::string::npos) << wanted;
    EXPECT_EQ(got, wanted);
    EXPECT_NE(got, restarted);
    // The pulse has no switch, so its end leaves common switch 1 on and the endless shield
    // running.
    EXPECT_TRUE(periods[0]->isActive());
}

TEST_F(ObjectInvincibleTest, SetVisibleGoesThroughTheTimerAndEndRestoresIt) {
    Object* soft = make(SOFT);
    soft->setVisible(false);
    EXPECT_FALSE(soft->isVisible());
    // The updates must not bring the object back: a hide without a duration holds until end.
    frames(soft, 3);
    EXPECT_FALSE(soft->isVisible());
    EXPECT_FALSE(soft->getPlayerVisible());
    soft->getObjectVisible()->end();
    // Visibility is read after one more update, which applies the ended timer.
    frames(soft, 1);
    EXPECT_TRUE(soft->isVisible());

    // A timed show or hide comes back by itself.
    soft->getObjectVisible()->start(false, 0.1f);
    frames(soft, 3);
    EXPECT_FALSE(soft->isVisible());
    frames(soft, 5);
    EXPECT_TRUE(soft->isVisible());
}

}  // namespace
