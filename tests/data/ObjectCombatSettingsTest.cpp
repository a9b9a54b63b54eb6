// An object's disappear, bullet, invincibility, damage and common-action
// settings as the object definition reads them, and the reappear record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectData.h"
#include "data/ObjectReappearData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using test::Values;
using test::values;
using CommandType = ObjectCommandData::EnumObjCommandType;

// Splices the given members into a minimal definition with id 1 and name "o". The argument is bare
// JSON members without braces, and it must hold at least one member, because the text before it
// already ends in a comma.
engine::RefPtr<ObjectData> object(const std::string& members) {
    return ObjectData::create(parseJson(R"({"id": 1, "name": "o", )" + members + "}"));
}

// The seven settings without their enclosing braces, so that a case can either close the record at
// once or append an "objCommandList" to it. As numbers they read 1, 5, 1, 2, 3, 4, 6, with the
// flag counting as 1.
constexpr const char* kFullDisappear =
    R"("otherObjectDecrementHp": true, "decrement": 5, "targetObjectType": 1, "targetObjectGroup": 2,
       "targetObjectId": 3, "damageRange": 4, "cameraRangeAdjust": 6)";

// The flag is set in each case here, so a missing setting can only come from the record's own
// contents. A refused record costs the object just this setting: the object itself is still
// created and its flag still reads true.
TEST(ObjectCombatSettings, DisappearSettingIsWholeOrAbsent) {
    struct Case {
        // The complete JSON object placed behind "disappearSetting", braces included.
        std::string setting;
        bool built;
        Values fields;                    // when built
        std::vector<CommandType> commands;  // when built, in run order
    };
    // The second case traces the command list. Kind 14 names no command and is skipped. The last
    // entry repeats id 1, so it replaces the kind 35 entry and takes its place at the end of the
    // order. What remains is id 3 with kind 10 (Disappear), followed by id 1 with kind 12
    // (Disable).
    const Case cases[] = {
        {std::string("{") + kFullDisappear + "}", true, {1, 5, 1, 2, 3, 4, 6}, {}},
        {std::string("{") + kFullDisappear +
             R"(, "objCommandList": [{"id": 1, "commandType": 35}, {"id": 2, "commandType": 14},
                                     {"id": 3, "commandType": 10}, {"id": 1, "commandType": 12}]})",
         true,
         {1, 5, 1, 2, 3, 4, 6},
         {CommandType::Disappear, CommandType::Disable}},
        // Any one of the seven settings missing rejects the whole record.
        {R"({"otherObjectDecrementHp": true, "decrement": 5, "targetObjectType": 1, "targetObjectGroup": 2,
             "targetObjectId": 3, "damageRange": 4})",
         false, {}, {}},
        {R"({"decrement": 5, "targetObjectType": 1, "targetObjectGroup": 2, "targetObjectId": 3,
             "damageRange": 4, "cameraRangeAdjust": 6})",
         false, {}, {}},
        {"{}", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Has to exist before the object is created, because the warning checked below is logged
        // while the definition is being read. A new capture in each pass keeps one case's warnings
        // out of the next.
        LogCapture log;
        const auto o = object(R"("disappearSettingFlag": true, "disappearSetting": )" + c.setting);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->getDisappearSettingFlag());
        const ObjectDisappearSettingData* setting = o->getDisappearSetting();
        if (!c.built) {
            EXPECT_EQ(setting, nullptr);
            // Refusal is reported as well as acted on: the caller gets a null setting and the log
            // gets a line.
            EXPECT_TRUE(log.contains("no disappear setting")) << testing::PrintToString(log.lines);
            continue;
        }
        // An ASSERT and not an EXPECT, as the getters below dereference the pointer.
        ASSERT_NE(setting, nullptr);
        // Flags and integers are brought into one list of numbers and compared by position, so the
        // getters must stay in the order used by the expected fields.
        EXPECT_EQ(values(setting->getOtherObjectDecrementHp(), setting->getDecrement(),
                         setting->getTargetObjectType(), setting->getTargetObjectGroup(),
                         setting->getTargetObjectId(), setting->getDamageRange(), setting->getCameraRangeAdjust()),
                  c.fields);
        std::vector<CommandType> commands;
        // The table yields pairs of id and record in run order. Collecting only the kinds checks
        // the order as well as the content; the first case expects an empty list because it has no
        // "objCommandList".
        for (const auto& entry : setting->getObjCommandList()) commands.push_back(entry.second->getCommandType());
        EXPECT_EQ(commands, c.commands);
    }
}

// The two settings carry complementary keys: apart from id and name, whatever one gives, the other
// leaves out. Each getter is therefore seen once with its key present and once with it absent, and
// an absent key must read as zero or false without the setting being refused.
TEST(ObjectCombatSettings, BulletSettingsReadOptionalPathKeysAsZero) {
    const auto o = object(R"("fireBulletSettingFlag": true, "fireBulletSettingList": [
        {"id": 4, "name": "shot", "bulletObjectId": 9, "bulletChild": true, "fireBulletCount": 3,
         "bulletInterval300": 30, "dispBulletCount": 5, "dispBulletUnlimited": false,
         "setActionDirectionToFireObjectDirection": true, "towardObjectGroupBit": 2, "oneDirectionAngle": 45,
         "oneDirectionSpreadRange": 10, "oneDirectionSpreadType": 1, "followLockedObjectPerformance": 7,
         "followObjectInsideCameraPerformance": 8, "followObjectInsideCameraTargetObjectGroupBit": 6,
         "boomerangComebackPerformance": 11, "freeBulletGravityFlag": true, "freeBulletGravity": 0.5,
         "freeBulletMoveSpeedFlag": true, "freeBulletMoveSpeed": 2},
        {"id": 5, "name": "boomerang", "initialBulletLocus": 2, "nextBulletLocus": 3,
         "followLockedObjectStartDelayStart300": 1, "followLockedObjectStartDelayEnd300": 2,
         "followObjectInsideCameraStartDelayStart300": 3, "followObjectInsideCameraStartDelayEnd300": 4,
         "boomerangTurnDuration300": 60, "boomerangDecelBeforeTurn": true, "boomerangTurnWhenTouchingWall": true}])");
    // Lists the 28 values in a fixed order that both expected lists below follow. The two bullet
    // locus values, for example, sit in places seven and eight: 0 and 0 for "shot", which omits
    // them, and 2 and 3 for "boomerang". A getter added here needs a number at the same place in
    // both lists.
    const auto fields = [](const ObjectFireBulletSettingData& s) {
        return values(s.getBulletObjectId(), s.getBulletChild(), s.getFireBulletCount(), s.getBulletInterval300(),
                      s.getDispBulletCount(), s.getDispBulletUnlimited(), s.getInitialBulletLocus(),
                      s.getNextBulletLocus(), s.getSetActionDirectionToFireObjectDirection(),
                      s.getTowardObjectGroupBit(), s.getOneDirectionAngle(), s.getOneDirectionSpreadRange(),
                      s.getOneDirectionSpreadType(), s.getFollowLockedObjectPerformance(),
                      s.getFollowLockedObjectStartDelayStart300(), s.getFollowLockedObjectStartDelayEnd300(),
                      s.getFollowObjectInsideCameraPerformance(), s.getFollowObjectInsideCameraStartDelayStart300(),
                      s.getFollowObjectInsideCameraStartDelayEnd300(),
                      s.getFollowObjectInsideCameraTargetObjectGroupBit(), s.getBoomerangTurnDuration300(),
                      s.getBoomerangDecelBeforeTurn(), s.getBoomerangComebackPerformance(),
                      s.getBoomerangTurnWhenTouchingWall(), s.getFreeBulletGravityFlag(), s.getFreeBulletGravity(),
                      s.getFreeBulletMoveSpeedFlag(), s.getFreeBulletMoveSpeed());
    };
    // The lookup goes by the setting's "id", not by its position in the list, so 4 finds the first
    // entry.
    const ObjectFireBulletSettingData* shot = o->getFireBulletSettingData(4);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getName(), "shot");
    EXPECT_EQ(fields(*shot), (Values{9, 1, 3, 30, 5, 0, 0, 0, 1, 2, 45, 10, 1, 7, 0, 0, 8, 0, 0, 6, 0, 0, 11, 0,
                                     1, 0.5, 1, 2}));
    const ObjectFireBulletSettingData* boomerang = o->getFireBulletSettingData(5);
    ASSERT_NE(boomerang, nullptr);
    EXPECT_EQ(fields(*boomerang), (Values{0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 1, 2, 0, 3, 4, 0, 60, 1, 0, 1,
                                          0, 0, 0, 0}));
    // Ids that no entry carries give null, and so does a negative id; there is no fallback to the
    // first setting.
    EXPECT_EQ(o->getFireBulletSettingData(6), nullptr);
    EXPECT_EQ(o->getFireBulletSettingData(-1), nullptr);
}

// The seventeen numbers of a filter effect.
Values effectValues(const FilterEffect& e) {
    // The order fixes the slots of the expected lists: effect type in slot 0, sepia in slot 4,
    // duration in slot 16. Inserting a value here shifts all later slots.
    return values(e.getEffectType(), e.getNoise(), e.getMosaic(), e.getMonochrome(), e.getSepia(),
                  e.getNegaPosiReverse(), e.getDefocus(), e.getChromaticAberration(), e.getDarkness(),
                  e.getImageId(), e.getImageTransparency(), e.getImagePlacement(), e.getFillA(), e.getFillR(),
                  e.getFillG(), e.getFillB(), e.getDuration300());
}

// The same member text goes into a damaged and an invincible setting, so that any difference in
// the result comes from how the two kinds treat "filterEffectFlag". The damaged setting has an
// effect record only while the flag is true; the invincible one has a record in each of the four
// cases.
TEST(ObjectCombatSettings, DamageSettingsReadTheirFilterEffectOnlyWithTheFlagInvincibilityAlways) {
    const Values sepia{3, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60};
    // What an effect reads as when its JSON object is missing. The parentheses matter: they ask
    // for 17 zeros, whereas braces would list the two numbers 17 and 0.
    const Values zero(17, 0.0);
    struct Case {
        const char* setting;  // members of both settings besides id and name
        // An empty optional means that no effect record exists at all, which differs from a record
        // whose numbers are all zero.
        std::optional<Values> damaged;
        Values invincible;
    };
    // Taken in order: the flag is false but an effect is given, so only the invincible setting
    // reads it; the flag is true, so both read it; the flag is true without an effect, so both
    // hold zeros; the flag is false without an effect, so the damaged setting has none and the
    // invincible one holds zeros.
    const Case cases[] = {
        {R"("filterEffectFlag": false, "filterEffect": {"effectType": 3, "sepia": 40, "duration300": 60})",
         std::nullopt, sepia},
        {R"("filterEffectFlag": true, "filterEffect": {"effectType": 3, "sepia": 40, "duration300": 60})", sepia,
         sepia},
        {R"("filterEffectFlag": true)", zero, zero},
        {R"("filterEffectFlag": false)", std::nullopt, zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Both lists receive this one record with id 2, which is the id looked up below.
        const std::string setting = std::string(R"({"id": 2, "name": "s", )") + c.setting + "}";
        const auto o = object(R"("damagedSettingList": [)" + setting + R"(], "invincibleSettingList": [)" +
                              setting + "]");
        // The lookup returns a pointer to the table's entry, which is itself a pointer to the
        // setting. That is why the entry is dereferenced once more before its getters are called.
        const auto* damaged = o->getDamagedSettingList().find(2);
        const auto* invincible = o->getInvincibleSettingList().find(2);
        // Both pointers are dereferenced from here on, so a missing entry has to end the test.
        ASSERT_TRUE(damaged && invincible);
        if (c.damaged) {
            ASSERT_NE((*damaged)->getFilterEffect(), nullptr);
            EXPECT_EQ(effectValues(*(*damaged)->getFilterEffect()), *c.damaged);
        } else {
            EXPECT_EQ((*damaged)->getFilterEffect(), nullptr);
        }
        ASSERT_NE((*invincible)->getFilterEffect(), nullptr);
        EXPECT_EQ(effectValues(*(*invincible)->getFilterEffect()), c.invincible);
    }
}

// Gives the plain members of both kinds recognisable values. True and false are mixed among
// neighbouring flags, such as "dioRecvParent" and "dioRecvChild", so that two swapped getters
// would show. "filterEffectFlag" is left out of both records and must read as false.
TEST(ObjectCombatSettings, DamageAndInvincibilitySettingsReadEveryMember) {
    const auto o = object(R"(
        "damagedSettingList": [{"id": 1, "name": "hit", "damagedRateFlag": true, "damagedRate": 150,
            "damagedScript": "x * 2", "attributeType": 1, "attributePresetId": 2, "attributeValue": 3,
            "attributeEqual": true, "critical": true, "criticalRate": 20, "duration300": 45.5, "wink": true,
            "winkInterval300": 6, "dioGameSpeed": 0.25, "dioEffectDuration": 1.5, "dioReceiving": true,
            "dioRecvParent": false, "dioRecvChild": true, "dioDealing": true, "dioDealParent": true,
            "dioDealChild": false, "playSe": true, "seId": 8, "objectSwitch": true, "objectSwitchId": 4,
            "systemSwitchId": 5}],
        "invincibleSettingList": [{"id": 7, "name": "star", "duration300": 900, "infinite": true, "wink": true,
            "winkInterval300": 10, "finishWink": true, "finishWinkInterval300": 5, "finishWinkDuration300": 150,
            "wallAreaAttack": true, "playBgm": true, "bgmId": 3, "objectSwitch": false, "objectSwitchId": 1,
            "systemSwitchId": 2}])");
    // Two dereferences: one for the pointer to the table's entry, one for the pointer held in that
    // entry.
    const ObjectDamagedSettingData& d = **o->getDamagedSettingList().find(1);
    EXPECT_EQ(d.getName(), "hit");
    EXPECT_EQ(d.getDamagedScript(), "x * 2");
    // The getters do not follow the order of the JSON: the critical values come before the
    // attribute values here. The tenth number is the omitted filter effect flag, hence 0, and the
    // 45.5 before it shows that this duration keeps its fraction.
    EXPECT_EQ(values(d.getDamagedRateFlag(), d.getDamagedRate(), d.getCritical(), d.getCriticalRate(),
                     d.getAttributeType(), d.getAttributePresetId(), d.getAttributeValue(), d.getAttributeEqual(),
                     d.getDuration300(), d.getFilterEffectFlag(), d.getWink(), d.getWinkInterval300(),
                     d.getDioGameSpeed(), d.getDioEffectDuration(), d.getDioReceiving(), d.getDioRecvParent(),
                     d.getDioRecvChild(), d.getDioDealing(), d.getDioDealParent(), d.getDioDealChild(),
                     d.getPlaySe(), d.getSeId(), d.getObjectSwitch(), d.getObjectSwitchId(), d.getSystemSwitchId()),
              (Values{1, 150, 1, 20, 1, 2, 3, 1, 45.5, 0, 1, 6, 0.25, 1.5, 1, 0, 1, 1, 1, 0, 1, 8, 1, 4, 5}));
    const ObjectInvincibleSettingData& i = **o->getInvincibleSettingList().find(7);
    EXPECT_EQ(i.getName(), "star");
    // The third number is the omitted filter effect flag, hence 0. The durations 900 and 150 and
    // the intervals 10 and 5 differ from one another, so reading one in place of another would
    // fail.
    EXPECT_EQ(values(i.getDuration300(), i.getInfinite(), i.getFilterEffectFlag(), i.getWink(),
                     i.getWinkInterval300(), i.getFinishWink(), i.getFinishWinkInterval300(),
                     i.getFinishWinkDuration300(), i.getWallAreaAttack(), i.getPlayBgm(), i.getBgmId(),
                     i.getObjectSwitch(), i.getObjectSwitchId(), i.getSystemSwitchId()),
              (Values{900, 1, 0, 1, 10, 1, 5, 150, 1, 1, 3, 0, 1, 2}));
}

// Holds two deliberate clashes. Action 5 exists both as the object's own action and as the common
// action of setting 1, and action 9 is given by settings 2 and 3 under different names. Setting 3
// has no links. The text is bare members without a trailing comma, so callers put the flag and a
// comma in front of it.
constexpr const char* kCommonActions = R"(
    "actionList": [{"id": 1, "name": "stand"}, {"id": 5, "name": "own five"}],
    "commonActionSettingList": [
        {"id": 1, "objAction": {"id": 5, "name": "common five"},
         "objActionLink": {"id": 10, "typeIdPair": [[1, 3], [2, 5]]}, "objActionLink2": {"id": 11}},
        {"id": 2, "objAction": {"id": 9, "name": "common nine"}, "objActionLink": {"id": 12},
         "objActionLink2": {"id": 13, "actionIdPair": [9, 1]}},
        {"id": 3, "objAction": {"id": 9, "name": "later nine"}}],
    "commonActionGroup": {"id": 4, "name": "box", "a": 10, "r": 20, "g": 30, "b": 40,
        "actionIdList": [9, 5], "x": 1, "y": 2, "width": 300, "height": 200, "collapsed": true})";

// The object's own actions are searched first, then the common actions in the order of their
// settings, and the latter only while the flag is set. So 5 gives "own five" with either flag, and
// 9 gives "common nine" from setting 2, not "later nine" from setting 3. Id 2 finds nothing,
// because it is the id of a setting and not of an action.
TEST(ObjectCombatSettings, GetActionDataFindsCommonActionsWhileTheirFlagIsSet) {
    struct Case {
        bool flag;
        int id;
        const char* name;  // null: no action
    };
    const Case cases[] = {
        {true, 1, "stand"},       {true, 5, "own five"}, {true, 9, "common nine"},
        {true, 2, nullptr},       {false, 9, nullptr},   {false, 5, "own five"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.id));
        // The flag goes in as JSON text, followed by the comma that the shared members need in
        // front of them.
        const auto o = object(std::string(R"("commonActionSettingFlag": )") + (c.flag ? "true" : "false") + "," +
                              kCommonActions);
        const ObjectActionData* action = o->getActionData(c.id);
        if (!c.name) {
            EXPECT_EQ(action, nullptr);
        } else {
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->getName(), c.name);
        }
    }
}

TEST(ObjectCombatSettings, CommonActionLinksAndGroupAreReadAsTheyStand) {
    const auto o = object(std::string(R"("commonActionSettingFlag": true,)") + kCommonActions);
    ASSERT_EQ(o->getCommonActionSettingList().size(), 3u);
    // Found by the setting's own id 1, not by the id 5 of the action inside it.
    const ObjectCommonActionSettingData& first = **o->getCommonActionSettingList().find(1);
    // A link naming actions of other kinds is still read.
    ASSERT_NE(first.getObjActionLink(), nullptr);
    EXPECT_EQ(first.getObjActionLink()->getId(), 10u);
    // Each entry of "typeIdPair" is a kind followed by an action id, and only the ids are kept:
    // [[1, 3], [2, 5]] becomes 3 and 5. In the object's own "actionLinkList", a kind other than 0
    // would have the link dropped.
    EXPECT_EQ(first.getObjActionLink()->getActionIdPair(), (std::vector<int>{3, 5}));
    ASSERT_NE(first.getObjActionLink2(), nullptr);
    EXPECT_EQ(first.getObjActionLink2()->getId(), 11u);
    // The game object points the entry link at the common action.
    first.getObjActionLink()->setActionIdPair({-1, 5});
    // The next action is the second number of the pair, read from the pair as it now stands. The
    // link can be changed although the setting is reached through a const reference.
    EXPECT_EQ(first.getObjActionLink()->getNextActionId(), 5);
    // Without its links the setting still has link records, read from empty objects.
    const ObjectCommonActionSettingData& third = **o->getCommonActionSettingList().find(3);
    ASSERT_NE(third.getObjActionLink(), nullptr);
    // An empty pair is accepted here, while an entry of "actionLinkList" that names no two actions
    // is left out with a warning.
    EXPECT_TRUE(third.getObjActionLink()->getActionIdPair().empty());

    const ObjectCommonActionGroupData* group = o->getCommonActionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "box");
    EXPECT_EQ(values(group->getId(), group->getA(), group->getR(), group->getG(), group->getB(), group->getX(),
                     group->getY(), group->getWidth(), group->getHeight(), group->getCollapsed()),
              (Values{4, 10, 20, 30, 40, 1, 2, 300, 200, 1}));
    // The ids keep the order of the JSON and are not sorted: 9 stays ahead of 5.
    EXPECT_EQ(group->getActionIdList(), (std::vector<int>{9, 5}));

    // An object without the group still has one, read from an empty object.
    const auto bare = object(R"("group": 0)");
    ASSERT_NE(bare->getCommonActionGroup(), nullptr);
    // The group record exists but holds zeros and an empty list, so its presence alone does not
    // show that the definition had a group.
    EXPECT_EQ(bare->getCommonActionGroup()->getA(), 0);
    EXPECT_TRUE(bare->getCommonActionGroup()->getActionIdList().empty());
}

// Ids for which 0 could be a real value start at -1: scene, layer, object, action, course and
// course point. The scene parts id starts at 0 instead. The scale starts at 1 on both axes, since
// 0 would shrink the object to nothing, and the position, rotation, direction and reappear flag
// start at zero.
TEST(ObjectCombatSettings, AFreshReappearRecordHasNoPlaceYet) {
    const auto r = ObjectReappearData::create();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(values(r->getSceneId(), r->getScenePartsId(), r->getSceneLayerId(), r->getObjectId(),
                     r->getInitialActionId(), r->getInitialPosition().x, r->getInitialPosition().y,
                     r->getInitialScale().x, r->getInitialScale().y, r->getInitialRotation(),
                     r->getInitialMoveDirectionId(), r->getReappearFlag(), r->getInitialCourseId(),
                     r->getInitialCoursePointId()),
              (Values{-1, 0, -1, -1, -1, 0, 0, 1, 1, 0, 0, 0, -1, -1}));
}

}  // namespace
}  // namespace zerv::data
