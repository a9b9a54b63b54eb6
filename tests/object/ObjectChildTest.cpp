// Children as a player sees them: a child stays where it was made while its
// parent stands still and moves with it, and a child that takes over its
// parent's intensity shows the parent's filter effects and blinks with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFixture.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "object/ConnectObject.h"
#include "presentation/Shader.h"

namespace objecttest {
namespace {

using CreateData = zerv::data::ObjectCommandObjectCreateData;
using zerv::Object;
using zerv::Shader;

// The values must equal the ids in the objectList of childProject, since make() and setObjectId()
// look objects up by them.
enum ChildIds : int {
    HERO = 1,     // the picture with a hand (connection point 2); hit, it blinks, darkens and turns blue
    SWORD = 2,    // follows directly and takes over its parent's intensity and scale
    STRIKER = 3,  // hits for 1
    KNIGHT = 4,   // carries a sword at its hand as a connected child
};

// This is the fill colour of the hero's "blue" damaged state, so the two must change together. The
// load test also sets it by hand on a saved sword.
constexpr engine::Color4B kFill{0, 0, 255, 255};

// The picture animation with a hand: connection area 2 at (20, 10) of the
// 32 x 32 frame, so neither the centre nor the position.
std::string handAnimation(int id) {
    // Hero and Knight share this as animation 11. The id 2 of the hand timeline is repeated in the
    // knight's connectionId, in setConnectId(2) and in getTimeline(3, 2, quad), so it can't be
    // changed here alone.
    return R"({"id": )" + std::to_string(id) + R"(, "name": "hand", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
     "motionList": [{"id": 1, "name": "stand", "infiniteLoop": true, "directionList": [
       {"id": 1, "name": "d", "resourceInfoId": 1, "directionBit": 64, "frameList": [)" +
           pictureFrame() + R"(],
        "timelineInfoList": [
          {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
            {"frame": 0, "x": 0, "y": 0, "width": 32, "height": 32, "valid": true}]},
          {"id": 2, "name": "hand", "timelineType": 3, "areaList": [
            {"frame": 0, "x": 20, "y": 10, "width": 1, "height": 1, "valid": true}]}]}]}]})";
}

// Times named duration300 or winkInterval300 count 300ths of a second: 120 is 0.4 s for a damaged
// state and 30 is 0.1 s for a blink phase. Both damaged states have a rate of 100, so one hit
// starts the two together, and their effects have duration 0, so they do not fade in.
std::string childProject() {
    return std::string(R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32, )") +
           pictureImageList() + R"(,
  "animationList": [)" +
           pictureObjectAnimation(10) + ", " + handAnimation(11) + R"(],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 1, "appearCondition": 1, "animationId": 11,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
     "damagedSettingFlag": true,
     "damagedSettingList": [
       {"id": 1, "name": "blue", "folder": false, "damagedRateFlag": true, "damagedRate": 100,
        "duration300": 120, "wink": true, "winkInterval300": 30, "objectSwitchId": -1, "systemSwitchId": -1,
        "filterEffectFlag": true, "filterEffect": {"effectType": 9, "fillR": 0, "fillG": 0, "fillB": 255,
        "fillA": 255, "duration300": 0}},
       {"id": 2, "name": "dark", "folder": false, "damagedRateFlag": true, "damagedRate": 100,
        "duration300": 120, "objectSwitchId": -1, "systemSwitchId": -1,
        "filterEffectFlag": true, "filterEffect": {"effectType": 7, "darkness": 40, "duration300": 0}}]},
    {"id": 2, "name": "Sword", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "followType": 1, "takeoverIntensity": true, "takeoverScaling": true,
     "actionList": [{"id": 1, "name": "Hold", "animMotionId": 1}]},
    {"id": 3, "name": "Striker", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Knight", "folder": false, "group": 1, "appearCondition": 1, "animationId": 11,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
     "connectSettingFlag": true,
     "connectSettingList": [{"id": 1, "name": "sword", "objectId": 2, "objectSwitch": true,
       "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 2, "connectionId": 2,
       "adjustX": 5, "adjustY": 3, "childObject": true}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";
}

class ObjectChildTest : public PictureFixture {
protected:
    const char* projectText() const override {
        // The string is static because the caller gets a bare pointer into it; a local one would
        // be gone on return.
        static const std::string text = childProject();
        return text.c_str();
    }
    void SetUp() override {
        // The base set-up comes first because the next line needs the scene. Without gravity
        // nothing falls, so a change of position in these tests comes from a move or from
        // following a parent.
        PictureFixture::SetUp();
        scene->getGravity()->setGravity(engine::Vec2::ZERO);
    }

    // One frame is an update of the whole layer followed by its lateUpdate, both with the same
    // time step. Tests that need just one step of one object call that object directly instead.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            layer->update(kFrame);
            layer->lateUpdate(kFrame);
        }
    }

    // The result keeps the order of the layer's list, which swordOf relies on to find the newest
    // sword. The pointers are borrowed and do not keep the objects alive.
    std::vector<Object*> swords() const {
        std::vector<Object*> out;
        for (const auto& object : layer->getObjectList()) {
            // An object may have no object data, so that is checked before its id is read.
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == SWORD)
                out.push_back(object.get());
        }
        return out;
    }

    // A sword made by the hero's create command as its child.
    Object* swordOf(Object* hero, CreateData::EnumCreatePosition at, bool useConnect) {
        rapidjson::Document doc;
        // An empty objectCreate leaves the other parameters at their defaults; the setters below
        // change just what the tests depend on.
        doc.Parse(R"({"objectCreate": {}})");
        engine::RefPtr<CreateData> create = CreateData::create(doc);
        create->setObjectId(SWORD);
        create->setCreatePosition(at);
        create->setUseConnect(useConnect);
        // Id 2 is the hand area of the hero's animation; the create position cases pass useConnect
        // to choose whether it counts.
        create->setConnectId(2);
        // The uneven adjustment (3, 4) keeps the sword off its anchor point, so a follow step that
        // snapped it back to the anchor would show as a move.
        create->setAdjustX(3);
        create->setAdjustY(4);
        create->setChildObject(true);
        const size_t before = swords().size();
        hero->execActionObjectCreate(create.get());
        // The new sword is found by comparing the list before and after. Exactly one more must be
        // there, and it is taken from the end; if none or several were added, the caller gets
        // nullptr.
        return swords().size() == before + 1 ? swords().back() : nullptr;
    }

    // The hero hit once by a striker: both damaged states start.
    void hit(Object* hero) {
        // The striker stands far away and damaged() is called directly, so the hit does not depend
        // on the two areas touching.
        Object* striker = make(STRIKER, engine::Vec2(500, 400));
        // Equal minimum and maximum attack leave no spread in the damage, and 100 HP lets the hero
        // outlast a hit of 1, so the damaged states can run their course.
        variable(striker, EnumObjectSystemVariable::MinimumAttack)->setValue(1);
        variable(striker, EnumObjectSystemVariable::MaximumAttack)->setValue(1);
        variable(hero, EnumObjectSystemVariable::MaxHP)->setValue(100);
        variable(hero, EnumObjectSystemVariable::HP)->setValue(100);
        hero->damaged(striker);
    }

    static void expectAt(const Object* object, const engine::Vec2& at) {
        EXPECT_NEAR(object->getPosition().x, at.x, 1e-3);
        EXPECT_NEAR(object->getPosition().y, at.y, 1e-3);
    }
};

TEST_F(ObjectChildTest, AChildStaysWhereItWasMadeAndMovesWithItsParent) {
    struct Case {
        const char* name;
        CreateData::EnumCreatePosition at;
        bool useConnect;
    };
    // The rows differ in the anchor that the create command uses. In the last one the anchor is a
    // third object, yet the sword must still follow the hero and not that object.
    const Case cases[] = {
        {"at the parent's connection point", CreateData::EnumCreatePosition::ThisObject, true},
        {"at the parent's centre", CreateData::EnumCreatePosition::ThisObject, false},
        {"at an object the parent locked on", CreateData::EnumCreatePosition::LockedObjects, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* hero = make(HERO, engine::Vec2(200, 100));
        ASSERT_TRUE(hero && hero->getPlayer());
        // The parent's centre is neither its position nor its hand.
        ASSERT_GT(hero->getCenterPosition().distance(hero->getPosition()), 1.0f);
        if (c.at == CreateData::EnumCreatePosition::LockedObjects) {
            Object* mark = make(STRIKER, engine::Vec2(260, 140));
            // The lock is stored on the locked object, under the instance id of the one that
            // locks. It has to be there before the create command runs, which looks for its target
            // then.
            mark->getPlayObjectData()->addLocking(hero->getInstanceId());
        }
        Object* sword = swordOf(hero, c.at, c.useConnect);
        ASSERT_NE(sword, nullptr);
        ASSERT_EQ(sword->getOwnParentObject(), hero);
        // The place is recorded and not computed, so the test is about drift from it and not about
        // the anchor rules.
        const engine::Vec2 made = sword->getPosition();

        // Several frames are run because an offset applied anew in each frame would build up and
        // show here.
        frames(3);
        expectAt(sword, made);

        hero->setPosition(engine::Vec2(240, 60));
        frames(1);
        // The hero went from (200, 100) to (240, 60), so the sword must have moved by (40, -40) as
        // well.
        expectAt(sword, made + engine::Vec2(40, -40));
        // Both are removed so that the next row starts with its own hero and sword at the same
        // place.
        hero->removeSelf(false, true);
        sword->removeSelf(false, true);
    }
}

TEST_F(ObjectChildTest, AConnectedChildHangsAtItsBasesConnectionPoint) {
    Object* knight = make(KNIGHT, engine::Vec2(200, 100));
    ASSERT_NE(knight, nullptr);
    // The knight's connected sword is looked for after one frame, with no create command given:
    // the connect setting alone brings it about.
    frames(1);
    ASSERT_EQ(knight->getConnectObjectList().size(), 1u);
    // The list hands out a more general type; the cast gives null if the entry is some other kind
    // of object.
    auto* sword = dynamic_cast<zerv::ConnectObject*>(knight->getConnectObjectList()[0].get());
    ASSERT_NE(sword, nullptr);
    ASSERT_EQ(sword->getOwnParentObject(), knight);
    zerv::Vertex4 quad;
    // Type 3 is the connect timeline and 2 its id. The hand is read from the live frame, so the
    // expectation holds whatever the animation's origin is.
    ASSERT_TRUE(knight->getTimeline(3, 2, quad));
    // The quad is in engine coordinates with y up, while object positions are in scene coordinates
    // with y down, so the corner is converted before the adjustment is added.
    const engine::Vec2 hand = zerv::Scene::getPositionSceneFromCocos2d(quad[0], knight->getSceneData());
    expectAt(sword, hand + engine::Vec2(5, 3));

    // The sword must stay at the hand plus (5, 3) from the connect setting; adding the adjustment
    // again in each frame would carry it away.
    frames(2);
    expectAt(sword, hand + engine::Vec2(5, 3));
    knight->setPosition(knight->getPosition() + engine::Vec2(-30, 20));
    frames(1);
    // The hand is still the one read before the move, so the knight's step is added to the
    // adjustment: (5, 3) + (-30, 20) = (-25, 23).
    expectAt(sword, hand + engine::Vec2(-25, 23));
}

TEST_F(ObjectChildTest, AChildShowsItsParentsFilterEffectsUntilTheyEnd) {
    Object* hero = make(HERO, engine::Vec2(200, 100));
    Object* sword = swordOf(hero, CreateData::EnumCreatePosition::ThisObject, true);
    ASSERT_TRUE(hero && sword && sword->getPlayer());
    hit(hero);
    // The effects need frames to start on the hero and to be taken over by the sword before they
    // are compared.
    frames(2);
    const zerv::Player* from = hero->getPlayer();
    const zerv::Player* to = sword->getPlayer();
    ASSERT_NE(from->getShader(Shader::ColorRgba), nullptr);
    ASSERT_NE(from->getShader(Shader::ColorDark), nullptr);
    for (const Shader::ShaderKind kind : {Shader::ColorRgba, Shader::ColorDark}) {
        SCOPED_TRACE(Shader::getKindName(kind));
        const Shader* own = to->getShader(kind);
        ASSERT_NE(own, nullptr);
        EXPECT_FLOAT_EQ(own->getIntensity(), from->getShader(kind)->getIntensity());
        // Two intensities of zero would also be equal, so this makes sure that an effect is really
        // showing.
        EXPECT_GT(own->getIntensity(), 0.0f);
    }
    // The colour is a setting of its own beside the intensity and has to be copied too.
    const engine::Color4B fill = to->getShader(Shader::ColorRgba)->getShaderRgbaColor();
    EXPECT_EQ(fill, kFill);

    // The parent's states end after 0.4 s; the child's effects go with them.
    frames(40);
    // The 40 frames outlast the 0.4 s states as long as kFrame is longer than 0.01 s. The shaders
    // must then be gone from both players, not merely be at intensity 0.
    for (const Shader::ShaderKind kind : {Shader::ColorRgba, Shader::ColorDark}) {
        EXPECT_EQ(from->getShader(kind), nullptr) << Shader::getKindName(kind);
        EXPECT_EQ(to->getShader(kind), nullptr) << Shader::getKindName(kind);
    }
}

TEST_F(ObjectChildTest, AConnectedObjectMadeAgainAfterALoadShowsTheShadersItHad) {
    Object* knight = make(KNIGHT, engine::Vec2(200, 100));
    Object* saved = make(SWORD, engine::Vec2(70, 80));
    ASSERT_TRUE(knight && saved && saved->getPlayer());
    // The number itself is arbitrary; it only has to match the first value in the load list below.
    saved->getPlayObjectData()->setInstanceId(79);
    // The two effects get different intensities, so copying one shader's value to the other would
    // be noticed.
    ASSERT_NE(saved->getPlayer()->setShader(Shader::ColorDark, 0.4f, 0.0f), nullptr);
    Shader* fill = saved->getPlayer()->setShader(Shader::ColorRgba, 1.0f, 0.0f);
    ASSERT_NE(fill, nullptr);
    fill->setShaderRgbaColor(kFill);
    // This has to run before the knight's update, or the copies could be taken from shaders that
    // have not reached 0.4 and 1 yet.
    saved->update(kFrame);  // the shaders reach their values
    // The entry pairs the saved sword's instance id 79 with 1, the id of the knight's connect
    // setting. The list is handed over before the update that makes the object again.
    knight->setConnectObjectLoadList({{79, 1}});
    knight->update(kFrame);
    frames(1);  // the copies reach their values

    ASSERT_FALSE(knight->getConnectObjectList().empty());
    const zerv::Player* player = knight->getConnectObjectList().back()->getPlayer();
    ASSERT_NE(player, nullptr);
    const Shader* dark = player->getShader(Shader::ColorDark);
    ASSERT_NE(dark, nullptr);
    EXPECT_FLOAT_EQ(dark->getIntensity(), 0.4f);
    const Shader* colour = player->getShader(Shader::ColorRgba);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getShaderRgbaColor(), kFill);
}

TEST_F(ObjectChildTest, AChildTakesOverItsParentsInnerScale) {
    Object* hero = make(HERO, engine::Vec2(200, 100));
    Object* sword = swordOf(hero, CreateData::EnumCreatePosition::ThisObject, false);
    ASSERT_TRUE(hero && sword && hero->getPlayer()->getNodePlayer() && sword->getPlayer()->getNodePlayer());
    // The object's scale and its player node's scale are separate levels. Four different numbers
    // make a swap of axes or of levels visible.
    hero->setScale(engine::Vec2(2.0f, 0.5f));
    hero->getPlayer()->getNodePlayer()->setScale(1.5f, 3.0f);
    // Calling the child step directly runs the takeover without a layer frame, which might change
    // the scales in other ways.
    sword->updateAsChild(kFrame);
    EXPECT_FLOAT_EQ(sword->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sword->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(sword->getPlayer()->getNodePlayer()->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sword->getPlayer()->getNodePlayer()->getScaleY(), 3.0f);
}

TEST_F(ObjectChildTest, AChildBlinksWithItsParent) {
    if (!attachWindow()) GTEST_SKIP() << "no display for GL tests";
    Object* hero = make(HERO, engine::Vec2(100, 100));
    // Far from the hero, so what is drawn there is the sword alone.
    hit(hero);
    Object* sword = swordOf(hero, CreateData::EnumCreatePosition::ThisObject, false);
    ASSERT_NE(sword, nullptr);
    // The offset replaces the one from the create command and puts the sword 300 to the side and
    // 200 along y from the hero.
    sword->setParentFollowPosOffset(engine::Vec2(300, 200));
    const engine::Color4F clear(0.0f, 0.0f, 0.0f, 0.0f);
    // This is the clear colour in bytes; a pixel that still has it counts as not drawn.
    const engine::Color4B nothing{0, 0, 0, 0};
    const int total = kTargetWidth * kTargetHeight;
    int shownFrames = 0;
    int hiddenFrames = 0;
    // The blink interval is 0.1 s, so the 20 frames have to cover more than that to meet a change
    // of phase.
    for (int frame = 0; frame < 20; ++frame) {
        frames(1);
        // The state is read after the frame and before the drawing, so both belong to the same
        // moment of the blink.
        const bool heroShown = hero->getPlayerVisible();
        (heroShown ? shownFrames : hiddenFrames) += 1;
        // Just the sword is visited, so the hero can't add pixels to the count.
        const std::vector<engine::Color4B> pixels = drawnOver(clear, [sword](engine::Renderer* renderer) {
            sword->visit(renderer, engine::Mat4::IDENTITY, 0);
        });
        ASSERT_EQ(static_cast<int>(pixels.size()), total);
        const int drawn = total - count(pixels, nothing);
        if (heroShown)
            EXPECT_GT(drawn, 0) << "frame " << frame;
        else
            EXPECT_EQ(drawn, 0) << "frame " << frame;
    }
    // The blink has both phases in these frames.
    EXPECT_GT(shownFrames, 0);
    // Without a hidden and a shown frame, one branch of the loop would never have been tested.
    EXPECT_GT(hiddenFrames, 0);
    // The sword's own visibility is untouched: only its drawing follows.
    EXPECT_TRUE(sword->getPlayerVisible());
}

}  // namespace
}  // namespace objecttest
