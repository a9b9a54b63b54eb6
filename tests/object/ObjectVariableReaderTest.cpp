// Values that no whole number holds (not a number, infinities, 1e300) in
// the variables the runtime reads as ids, counts and frames: every reader
// takes the nearest int (0 for not a number) and goes on. Run under the
// undefined-behaviour sanitizer, a plain conversion anywhere fails it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ObjectTestSupport.h"
#include "data/SaturatedInt.h"
#include "object/ObjectDamaged.h"
#include "scene/Camera.h"

namespace objecttest {
namespace {

using zerv::Object;
using V = EnumObjectSystemVariable;

// Puts extreme doubles into system variables and then calls the code that uses them as whole
// numbers, checking that it finishes and takes no wrong object. A table holds one function per
// reader, and the test runs each with every value. The functions share the fixture's manager and
// scene, so each makes the objects it needs and removes them again before it returns.
class VariableReaderTest : public ObjectFixture {
protected:
    // Reads a variable kept for the definition as a whole, such as its single instance id. The
    // variable helper used elsewhere in the tests takes an object and reads that instance's own.
    zerv::data::PlayVariableData* kindVariable(int objectId, V id) const {
        return manager->getPlayData()->getVariableData(objectId, static_cast<int>(id));
    }
    // Whether a link out of the owner's action with this one condition
    // fires.
    static bool holds(Object* owner, const std::string& condition) {
        rapidjson::Document doc;
        const std::string text = R"({"id": 7, "actionIdPair": [1, 1], "priority": 1, "changeConditionType": 0,
            "linkConditionList": [{"id": 3, "type": 17, "condAnd": false, "switchVariableChanged": )" +
                                 condition + "}]}";
        doc.Parse(text.c_str());
        zerv::ObjectAction* action = owner->getCurrentObjectAction();
        if (!action) return false;
        action->registActionLink({zerv::data::ObjectActionLinkData::create(doc)});
        // The check gives -1 when no link fires, and any other result counts as fired.
        return action->checkActionLinkCondition() != -1;
    }
};

// The function returns nothing, as fatal assertions require. One that fails ends only that run,
// and the loop goes on with the next value.
struct Reader {
    const char* name;
    std::function<void(double)> read;
};

TEST_F(VariableReaderTest, EveryReaderTakesTheNearestWholeNumber) {
    // By the nearest-int rule, infinity and 1e300 become the largest int and their negatives the
    // smallest. 1e300 is finite, so a check for infinity alone would let it through.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    const Reader readers[] = {
        {"the fixed animation frame",
         [this](double v) {
             Object* hero = make(HERO);
             ASSERT_TRUE(hero && hero->getBasePlayer());
             variable(hero, V::FixedAnimationFrame)->setValue(v);
             // The update is what reads the frame. No particular picture is expected, only that it
             // comes through.
             hero->update(kFrame);
             hero->removeSelf(false, true);
         }},
        {"the single instance handed on at removal",
         [this](double v) {
             Object* crate = make(CRATE);
             zerv::data::PlayVariableData* single = kindVariable(CRATE, V::SingleInstanceID);
             ASSERT_NE(single, nullptr);
             single->setValue(v);
             crate->removeSelf(false, true);
             // Not the leaving object's id: left as it was.
             EXPECT_EQ(std::isnan(single->getValue()), std::isnan(v));
             // Compared only for real numbers, since not a number never equals itself. The check
             // above covers that case.
             if (!std::isnan(v)) {
                 EXPECT_EQ(single->getValue(), v);
             }
         }},
        {"an object found by its instance id",
         [this](double v) {
             Object* hero = make(HERO);
             Object* crate = make(CRATE);
             // Taken before the variable is overwritten, because the search below must ask for the
             // id the crate used to have.
             const int id = crate->getInstanceId();
             zerv::data::PlayVariableData* instance = variable(crate, V::InstanceID);
             // The instance id is read-only by default and has to be opened before the test can
             // overwrite it.
             instance->setReadOnly(false);
             instance->setValue(v);
             EXPECT_NE(hero->getCurrentObjectAction()->getTargetObjectInstanceId(id, 2), crate);
             crate->removeSelf(false, true);
             hero->removeSelf(false, true);
         }},
        {"a condition on a kind's single instance",
         [this](double v) {
             Object* hero = make(HERO);
             Object* crate = make(CRATE);
             // The qualifier -1 in the condition asks for the single instance. With this value
             // there it names nobody, so the link must not fire although a crate exists.
             kindVariable(CRATE, V::SingleInstanceID)->setValue(v);
             objectSwitch(crate, EnumObjectSystemSwitch::Disabled)->setValue(true);
             const int disabled = static_cast<int>(EnumObjectSystemSwitch::Disabled);
             EXPECT_FALSE(holds(
                 hero, R"({"swtch": true, "switchObjectId": 3, "switchQualifierId": -1, "switchId": )" +
                           std::to_string(disabled) + R"(, "switchCondition": 0})"));
             crate->removeSelf(false, true);
             hero->removeSelf(false, true);
         }},
        {"the attack drawn",
         [this](double v) {
             Object* crate = make(CRATE);
             // Both ends of the attack range get the same value, so the draw has no ordinary bound
             // to fall back on and must still be finite, even from infinity.
             variable(crate, V::MinimumAttack)->setValue(v);
             variable(crate, V::MaximumAttack)->setValue(v);
             EXPECT_TRUE(std::isfinite(zerv::ObjectDamaged::drawAttack(crate)));
             crate->removeSelf(false, true);
         }},
        {"the game manager's single instance id",
         [this](double v) {
             Object* crate = make(CRATE);
             kindVariable(CRATE, V::SingleInstanceID)->setValue(v);
             // Filled by the call below. It has to stay empty, since the single instance id
             // matches no crate.
             GameManager::SwitchDataList found;
             manager->getSwitchVariableDataList(-1, CRATE, static_cast<int>(EnumObjectSystemSwitch::Disabled), found);
             EXPECT_TRUE(found.empty());
             crate->removeSelf(false, true);
         }},
        {"an object's controller, player and attack attribute",
         [this](double v) {
             Object* crate = make(CRATE);
             zerv::data::PlayObjectData* play = crate->getPlayObjectData();
             for (const V id : {V::ControllerID, V::PlayerID, V::AttackAttribute}) variable(crate, id)->setValue(v);
             // The getters must agree with the shared conversion exactly: not a number gives 0,
             // and infinity the largest int.
             EXPECT_EQ(play->getControllerId(), zerv::data::saturatedInt(v));
             EXPECT_EQ(play->getPlayerId(), zerv::data::saturatedInt(v));
             EXPECT_EQ(play->getAttackAttribute(), zerv::data::saturatedInt(v));
             crate->removeSelf(false, true);
         }},
        {"the auto-scroll switch of a kind's single instance",
         [this](double v) {
             zerv::data::SceneData* data = scene->getSceneData();
             data->setScreenAutoScroll(true);
             data->setScreenAutoScrollSpeed(1.0);
             data->setScreenAutoScrollSwitchObjectId(CRATE);
             data->setScreenAutoScrollSwitchQualifierId(-1);
             data->setScreenAutoScrollSwitchId(static_cast<int>(EnumObjectSystemSwitch::Disabled));
             Object* crate = make(CRATE);
             // The crate's switch is on, so a camera that took the crate for the single instance
             // would have its scroll switch and could move.
             objectSwitch(crate, EnumObjectSystemSwitch::Disabled)->setValue(true);
             kindVariable(CRATE, V::SingleInstanceID)->setValue(v);
             // No instance of the kind is its single one: the camera does not scroll.
             const engine::Vec2 before = scene->getCamera()->getPosition();
             scene->getCamera()->update(kFrame);
             EXPECT_EQ(scene->getCamera()->getPosition(), before);
             // The scene data outlives this function, so scrolling is turned off again for
             // whatever runs next.
             data->setScreenAutoScroll(false);
             crate->removeSelf(false, true);
         }},
    };
    for (const Reader& reader : readers) {
        for (const double v : values) {
            // Names the reader and the value in any failure, since all 40 combinations run through
            // the same call.
            SCOPED_TRACE(std::string(reader.name) + " with " + std::to_string(v));
            reader.read(v);
        }
    }
}

}  // namespace
}  // namespace objecttest
