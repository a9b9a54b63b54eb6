// Object commands that act on the owner's layer, attack and existence, and
// on how the owner and the scene are drawn: layer moves, attack settings,
// disabling and bringing back, filter and screen effects, gravity, the
// view's rotation, the camera's display area and the scene shake, each run
// on a small project with the real managers and read back from them.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../platform/TestEnvironment.h"
#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "data/AnimeParticleData.h"
#include "data/ObjectCommandData.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "object/ObjectAction.h"
#include "presentation/ParticleManager.h"
#include "presentation/Shader.h"
#include "scene/Camera.h"
#include "scene/SceneBackground.h"
#include "scene/SceneGravity.h"
#include "scene/SceneShake.h"
#include "scene/SceneTopMost.h"
#include "support/PngFile.h"

using namespace objecttest;
using zerv::Object;
using zerv::Shader;
using testsupport::WarningCapture;

namespace {

// Feeds single object commands, built from JSON, to objects in a small scene and checks their
// effect on layers, play data, shaders, camera, gravity and shake. The fixture writes the
// project's pictures to a temporary folder before the base fixture sets up, then looks up the
// placed hero and crate. A case builds its commands with command(), passes them to run(), which
// executes them through the owner's current action, and reads the result from the scene's objects.
// Effects that take time are either judged by their target value or moved on by calling update by
// hand.
constexpr int kMaskSide = 640;
// One more than 8192, the thirteenth power of two. The refusal expected below speaks of 16384 x
// 16384, the next power of two, so a strip just 2 pixels high is enough to ask for a texture that
// is too large.
constexpr int kWideSide = 8193;
// Has to match the id of the Wide object in kSceneProject, because it is passed to make().
constexpr int WIDE = 4;

// A 1280 x 720 scene of three layers with the hero (animated) and a crate
// on layer 1; image 1 is a 640 x 640 picture, image 2 names a file that is
// not there, and image 3 is a strip of kWideSide x 2 (object 4, Wide, is
// made of it, and no render texture may be as large as its frame).
const char* const kSceneProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 1280, "screenHeight": 720, "tileWidth": 32, "tileHeight": 16,
  "imageList": [{"id": 1, "name": "mask", "folder": false, "filename": "img/mask.png"},
                {"id": 2, "name": "lost", "folder": false, "filename": "img/lost.png"},
                {"id": 3, "name": "wide", "folder": false, "filename": "img/wide.png"}],
  "animationList": [
    {"id": 10, "name": "hero", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]},
    {"id": 11, "name": "wide", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 3, "hdivCount": 1, "vdivCount": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
     "animationId": 10, "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1},
                                                             {"id": 2, "name": "Walk", "animMotionId": 1}]},
    {"id": 3, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Wide", "folder": false, "group": 1, "appearCondition": 1, "animationId": 11,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1},
                                          {"id": 2, "name": "Walk", "animMotionId": 1}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "middle", "tile": {}},
     "layer3": {"name": "back", "tile": {}},
     "scenePartList": [
       {"id": 20, "name": "crate", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3, "x": 100, "y": 200, "scalingX": 100, "scalingY": 100},
       {"id": 21, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 1, "x": 300, "y": 100, "scalingX": 100, "scalingY": 100}
     ]}
  ]
})";

// Builds one command from its type number, the name of its settings and their JSON text, braces
// included. For example, 7, layerMove and {"layerIndex": 1} give {"id": 1, "commandType": 7,
// "layerMove": {"layerIndex": 1}}. With an empty key the settings are left out and body is
// ignored. The id is 1 in every command, which is why the expected warnings name command 1. Parse
// errors are not looked at here; run() asserts that the command is not null.
engine::RefPtr<zerv::data::ObjectCommandData> command(int kind, const std::string& key, const std::string& body) {
    const std::string json = R"({"id": 1, "commandType": )" + std::to_string(kind) +
                             (key.empty() ? std::string() : R"(, ")" + key + R"(": )" + body) + "}";
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return zerv::data::ObjectCommandData::create(doc);
}

class ObjectSceneCommandTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kSceneProject; }
    // The picture names in the project, such as img/mask.png, are relative to this folder, and
    // SetUp writes the files under the same names.
    std::string projectFolder() const override { return folder.path() + "/"; }

    // Order matters: the pictures have to be on disk before ObjectFixture::SetUp brings up the
    // project, and the layer can be searched only after it. A fatal failure in here makes
    // GoogleTest skip the test body, so the cases may use hero and crate without checking them
    // again.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder / "img");
        // A plain opaque green square. Its equal sides keep the image's own proportions out of the
        // scale worked out in the covering image case.
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/mask.png", kMaskSide, kMaskSide,
                                              std::vector<engine::Color4B>(kMaskSide * kMaskSide,
                                                                           engine::Color4B{0, 255, 0, 255})));
        ASSERT_TRUE(testsupport::writePngFile(
            folder / "img/wide.png", kWideSide, 2,
            std::vector<engine::Color4B>(kWideSide * 2, engine::Color4B{0, 0, 255, 255})));
        ObjectFixture::SetUp();
        hero = placedBy(*layer, PART_HERO);
        crate = placedBy(*layer, PART_CRATE);
        ASSERT_TRUE(hero && crate);
        // run() works through the current action, so both objects need one from the start.
        ASSERT_TRUE(hero->getCurrentObjectAction() && crate->getCurrentObjectAction());
    }
    // The base fixture goes first, so the scene is taken down while the texture cache still
    // exists. The cache is a singleton and would otherwise carry this case's textures over to the
    // next one.
    void TearDown() override {
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }

    // Runs the commands through the owner's current action, as a frame does.
    static void run(Object* owner, const std::vector<engine::RefPtr<zerv::data::ObjectCommandData>>& commands) {
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
        // carries on with its next line.
        zerv::ObjectAction* action = owner->getCurrentObjectAction();
        ASSERT_NE(action, nullptr);
        zerv::ObjectAction::CommandList list;
        for (const auto& c : commands) {
            ASSERT_TRUE(c) << "a command of the case does not parse";
            list.push_back(c);
        }
        // The action takes over the whole list, and the single call below executes all of it; the
        // filter cases rely on this when they pass several effects at once.
        action->setObjCommandList(std::move(list));
        action->updateOtherExecAction();
    }
    static void run(Object* owner, const engine::RefPtr<zerv::data::ObjectCommandData>& c) {
        // The vector type is spelled out to reach the other overload. A bare {c} could match this
        // one again and recurse without end.
        run(owner, std::vector<engine::RefPtr<zerv::data::ObjectCommandData>>{c});
    }

    // Layer ids count from 1, while the layerIndex of a command counts from 0: index 1 is layer 2,
    // and index 8 would be layer 9.
    zerv::SceneLayer* sceneLayer(int id) const { return scene->getSceneLayer(id); }
    static bool onLayer(const zerv::SceneLayer* on, const Object* object) {
        for (const auto& entry : on->getObjectList())
            if (entry.get() == object) return true;
        return false;
    }
    // Reads the value the shader is heading for, not the one it has now, so a fade can be checked
    // without letting time pass. The shader must not be null.
    static float target(const Shader* shader) { return shader->getValue()->getTarget(); }

    // As a member, the folder outlives TearDown, so the pictures stay on disk until the scene is
    // gone.
    platform_test::TempFolder folder;
    // Borrowed pointers: the layer holds the objects, so each is good only until its object is
    // removed.
    Object* hero = nullptr;
    Object* crate = nullptr;
};

// --- layer move ----------------------------------------------------------------------------------

TEST_F(ObjectSceneCommandTest, LayerMoveGivesANewInstanceIdThatChildrenAndTheCameraFollow) {
    Object* child = make(CRATE, engine::Vec2(320, 120));
    ASSERT_NE(child, nullptr);
    hero->addChildObject(child, engine::Vec2::ZERO, -1);
    scene->getCamera()->setTargetObject(hero);
    const int before = hero->getInstanceId();
    const auto moveTo = [](int index) { return command(7, "layerMove", R"({"layerIndex": )" + std::to_string(index) + "}"); };

    // The hero already stands on index 0, so the command must change nothing, not even the
    // instance id.
    run(hero, moveTo(0));  // its own layer
    EXPECT_EQ(hero->getInstanceId(), before);
    EXPECT_TRUE(onLayer(layer, hero));

    run(hero, moveTo(1));
    zerv::SceneLayer* middle = sceneLayer(2);
    // Membership is recorded in several places, namely the layers' object lists, the object's
    // layer pointer and id, and its parent node. They all have to agree after the move.
    EXPECT_TRUE(onLayer(middle, hero));
    EXPECT_FALSE(onLayer(layer, hero));
    EXPECT_EQ(hero->getSceneLayer(), middle);
    EXPECT_EQ(hero->getLayerId(), 2);
    EXPECT_EQ(hero->getParent(), middle->getObjectSetNode());
    EXPECT_NE(hero->getInstanceId(), before);
    // The child stores its parent as an instance id, not as a pointer. If the move did not rewrite
    // it, the child would go on naming an id that its parent no longer has.
    EXPECT_EQ(variable(child, EnumObjectSystemVariable::ParentObjectInstanceID)->getValue(), hero->getInstanceId());
    // Leaving a layer for another must not count as removal, which would make the camera let go of
    // its target.
    EXPECT_EQ(scene->getCamera()->getTargetObject(), hero);
    // Still one hero: the move may neither count the hero twice nor lose it from the count.
    EXPECT_EQ(manager->getPlayData()->getVariableData(HERO, static_cast<int>(EnumObjectSystemVariable::InstanceCount))
                  ->getValue(),
              1);
}

TEST_F(ObjectSceneCommandTest, LayerMoveToAMissingLayerLeavesTheOwnerWhereItIs) {
    // The owner's only holder is its layer: the move must not free it.
    WarningCapture log;
    const int before = hero->getInstanceId();
    // Index 8 means layer 9, and the scene has three. The command has to be refused before the
    // owner is taken off its layer, and the warning names the layer id, not the index.
    run(hero, command(7, "layerMove", R"({"layerIndex": 8})"));
    EXPECT_TRUE(onLayer(layer, hero));
    EXPECT_EQ(hero->getSceneLayer(), layer);
    EXPECT_EQ(hero->getParent(), layer->getObjectSetNode());
    EXPECT_EQ(hero->getInstanceId(), before);
    EXPECT_EQ(log.count("no layer 9"), 1) << log.all();
}

TEST_F(ObjectSceneCommandTest, AnObjectMovingLayersDoesNotTakeTheCameraFromItsTarget) {
    scene->getCamera()->setTargetObject(hero);
    // The counterpart of the first move case: here the moving object is not the camera's target,
    // so the camera has to keep following the hero.
    run(crate, command(7, "layerMove", R"({"layerIndex": 2})"));
    EXPECT_TRUE(onLayer(sceneLayer(3), crate));
    EXPECT_EQ(scene->getCamera()->getTargetObject(), hero);
}

// --- attack, disable, bring back -----------------------------------------------------------------

TEST_F(ObjectSceneCommandTest, AttackSettingWritesRateGroupsAndAttribute) {
    struct Case {
        const char* body;
        int objectBits;
        int tileBits;
        int attribute;
    };
    // Each row ends with the expected object bits, tile bits and attribute, starting from 5, 1 and
    // 7. Attribute type 0 keeps the 7, type 1 takes the preset id 3, and type 2 takes the value 9.
    // The first row shows the two flags differing when off: the object bits stay 5, but the tile
    // bits go from 1 to 0.
    const Case cases[] = {
        // Without the object flag the groups stay; without the tile flag they clear.
        {R"("attackChange": 2.5, "hitObjectFlag": false, "objectGroupBit": 8, "hitTileFlag": false,
            "tileGroupBit": 4, "attributeType": 0, "attributePresetId": 3, "attributeValue": 9)", 5, 0, 7},
        {R"("attackChange": 2.5, "hitObjectFlag": true, "objectGroupBit": 8, "hitTileFlag": true,
            "tileGroupBit": 4, "attributeType": 1, "attributePresetId": 3, "attributeValue": 9)", 8, 4, 3},
        {R"("attackChange": 2.5, "hitObjectFlag": true, "objectGroupBit": 2, "hitTileFlag": true,
            "tileGroupBit": 6, "attributeType": 2, "attributePresetId": 3, "attributeValue": 9)", 2, 6, 9},
    };
    for (const Case& c : cases) {
        zerv::data::PlayObjectData* play = crate->getPlayObjectData();
        // The same crate serves all rows, so its settings are put back before each one. The
        // starting values differ from whatever a row writes, which tells a kept value from a
        // written one.
        play->setHitObjectGroupBit(5);
        play->setHitTileGroupBit(1);
        play->setAttackAttribute(7);
        run(crate, command(8, "attackSetting", std::string("{") + c.body + "}"));
        SCOPED_TRACE(c.body);
        // The rate is expected in every row, whatever the two hit flags say.
        EXPECT_DOUBLE_EQ(crate->getVariableAttackRate(), 2.5);
        EXPECT_EQ(play->getHitObjectGroupBit(), c.objectBits);
        EXPECT_EQ(play->getHitTileGroupBit(), c.tileBits);
        EXPECT_EQ(play->getAttackAttribute(), c.attribute);
    }
}

TEST_F(ObjectSceneCommandTest, DisableHidesSwitchesOnAndDropsFollowingParticles) {
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true})");
    zerv::ParticleGroup::DefinitionList definitions;
    definitions.set(1, zerv::data::AnimeParticleData::create(doc));
    ParticleManager* particles = ParticleManager::getInstance();
    // Hero and crate get the same particles, so the crate's set shows that disabling the hero
    // drops only the hero's own.
    ASSERT_TRUE(particles->addParticle(hero, 1, 1, 3, engine::Vec2(), -1, 600, false, definitions, false, hero));
    ASSERT_TRUE(particles->addParticle(crate, 1, 1, 3, engine::Vec2(), -1, 600, false, definitions, false, crate));

    run(hero, command(12, "", ""));
    EXPECT_FALSE(hero->isVisible());
    EXPECT_TRUE(objectSwitch(hero, EnumObjectSystemSwitch::Disabled)->getValue());
    EXPECT_TRUE(particles->getParticleArray(hero).empty());
    EXPECT_EQ(particles->getParticleArray(crate).size(), 1u);

    // The crate gives the order, since the hero is the one disabled. An objectId of -1 brings
    // nobody back; it takes the kind's id, 1 for Hero, in the next command.
    run(crate, command(13, "disableObjectEnable", R"({"objectId": -1})"));
    EXPECT_TRUE(objectSwitch(hero, EnumObjectSystemSwitch::Disabled)->getValue());
    run(crate, command(13, "disableObjectEnable", R"({"objectId": 1})"));
    EXPECT_FALSE(objectSwitch(hero, EnumObjectSystemSwitch::Disabled)->getValue());
    EXPECT_TRUE(hero->isVisible());
}

TEST_F(ObjectSceneCommandTest, DisappearMarksTheOwnerAndRecoveryBringsBackItsKind) {
    // The command only sets a mark on the crate. The removal itself is done by hand below.
    run(crate, command(10, "", ""));
    EXPECT_TRUE(crate->getLateRemove());

    // The layer was holding the crate, so the pointer must not be used from here on. The hero runs
    // the remaining commands, and the crate is looked up through its scene part.
    crate->removeSelf(false, false);
    ASSERT_EQ(placedBy(*layer, PART_CRATE), nullptr);
    run(hero, command(11, "disappearObjectRecover", R"({"objectId": -1})"));
    EXPECT_EQ(placedBy(*layer, PART_CRATE), nullptr);
    run(hero, command(11, "disappearObjectRecover", R"({"objectId": 1})"));  // no hero was destroyed
    EXPECT_EQ(placedBy(*layer, PART_CRATE), nullptr);
    // Only the id of the removed kind, 3 for Crate, brings it back; -1 and the hero's id 1 leave
    // the part empty.
    run(hero, command(11, "disappearObjectRecover", R"({"objectId": 3})"));
    EXPECT_NE(placedBy(*layer, PART_CRATE), nullptr);
}

// --- filter effects on the object ----------------------------------------------------------------

TEST_F(ObjectSceneCommandTest, FilterEffectsGoOnThePlayerAndRemovalBitsFadeOnlyTheirs) {
    const auto effect = [](const std::string& body) {
        return command(17, "objectFilterEffect", "{" + body + R"(, "duration300": 0})");
    };
    // All four effects go through in one run, which shows that they add up on the player instead
    // of replacing one another.
    run(hero, {effect(R"("effectType": 0, "noise": 40)"), effect(R"("effectType": 5, "defocus": 60)"),
               effect(R"("effectType": 3, "sepia": 80)"),
               effect(R"("effectType": 9, "fillR": 10, "fillG": 20, "fillB": 30, "fillA": 255)")});
    zerv::Player* player = hero->getPlayer();
    ASSERT_NE(player, nullptr);
    const struct {
        Shader::ShaderKind kind;
        float value;
    } shown[] = {{Shader::Noisy, 0.4f}, {Shader::Blur, 0.6f}, {Shader::ColorSepia, 0.8f}, {Shader::ColorRgba, 1.0f}};
    for (const auto& s : shown) {
        Shader* shader = player->getShader(s.kind);
        ASSERT_NE(shader, nullptr) << Shader::getKindName(s.kind);
        EXPECT_FLOAT_EQ(target(shader), s.value) << Shader::getKindName(s.kind);
    }
    EXPECT_NE(hero->getCurrentObjectAction()->getObjectFilterEffectCommandData(), nullptr);

    // Each bit of removeBit stands for the effectType of the same number: 33 is 1 + 32, bits 0 and
    // 5, so noise and blur go. Sepia (bit 3) and the colour fill (bit 9) are not in it and keep
    // their targets.
    run(hero, command(18, "objectFilterEffectRemove", R"({"removeBit": 33, "duration300": 150})"));
    // The removal is a fade, so the shaders are still on the player and only their target has
    // dropped to 0.
    EXPECT_FLOAT_EQ(target(player->getShader(Shader::Noisy)), 0.0f);
    EXPECT_FLOAT_EQ(target(player->getShader(Shader::Blur)), 0.0f);
    EXPECT_FLOAT_EQ(target(player->getShader(Shader::ColorSepia)), 0.8f);
    EXPECT_FLOAT_EQ(target(player->getShader(Shader::ColorRgba)), 1.0f);
    // The remembered command is dropped even though two of the effects are still showing.
    EXPECT_EQ(hero->getCurrentObjectAction()->getObjectFilterEffectCommandData(), nullptr);
}

TEST_F(ObjectSceneCommandTest, AFilterEffectOnAnObjectWithoutPlayerIsOnlyRemembered) {
    // The Crate kind has no animationId in the project, so there is no player to put a shader on.
    ASSERT_EQ(crate->getPlayer(), nullptr);
    run(crate, command(17, "objectFilterEffect", R"({"effectType": 0, "noise": 40})"));
    EXPECT_NE(crate->getCurrentObjectAction()->getObjectFilterEffectCommandData(), nullptr);
}

// A filter whose render texture is refused (a frame wider than any texture
// may be, or the render textures' budget spent) is told once for its
// command, however often the object's action changes and applies it again;
// a second command with its filter is told once as well. Once the budget
// has room, the same command's filter is drawn: it is tried at each change,
// only not told again.
TEST_F(ObjectSceneCommandTest, AFilterWhoseRenderTextureIsRefusedIsToldOncePerCommandAndOneThatFitsIsDrawn) {
    // The budget is given back however the case ends.
    struct BudgetKept {
        // The budget is static and shared by the whole process, and a failed ASSERT returns from
        // the test at once, so a destructor puts it back. The stored figure also serves to restore
        // the budget inside the loop.
        const int64_t bytes = engine::RenderTexture::getBudgetBytes();
        ~BudgetKept() { engine::RenderTexture::setBudgetBytes(bytes); }
    } budget;
    struct Case {
        const char* name;
        int objectId;
        bool spendTheBudget;
        std::string line;
    };
    const Case cases[] = {
        {"a frame wider than a texture may be", WIDE, false,
         "object \"Wide\" (4): the filter effect of command 1 is not drawn: a render texture of "
         "16384 x 16384 is larger than any texture may be; not told again for this command"},
        {"the budget spent", HERO, true,
         "object \"Hero\" (1): the filter effect of command 1 is not drawn: the render textures' "
         "budget has no room for its render texture; not told again for this command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal in the first case comes from the object's size, so it needs a Wide object;
        // the second uses the placed hero, whose frame would fit.
        Object* owner = c.objectId == HERO ? hero : make(c.objectId);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(owner->getPlayer(), nullptr);
        // A budget equal to what is already allocated leaves no room for even one more texture.
        if (c.spendTheBudget)
            engine::RenderTexture::setBudgetBytes(engine::RenderTexture::getAllocatedBytes());
        // A new capture for each case, so the counts below start from nothing.
        WarningCapture log;
        const auto noise =
            command(17, "objectFilterEffect", R"({"effectType": 0, "noise": 40, "duration300": 0})");
        // The first attempt happens here. The 120 action changes that follow try again each time,
        // swapping between actions 2 and 1, and must add no further warning.
        run(owner, noise);
        // Every frame the object changes its action, which applies the
        // filter again.
        for (int frame = 0; frame < 120; ++frame) owner->setup(frame % 2 == 0 ? 2 : 1, -1, -1, false);
        // The command has to survive the action changes although it was never drawn; otherwise
        // there would be nothing left to apply once the budget has room.
        EXPECT_EQ(owner->getCurrentObjectAction()->getObjectFilterEffectCommandData(), noise.get());
        EXPECT_EQ(owner->getPlayer()->getShader(Shader::Noisy), nullptr);
        EXPECT_EQ(log.count(c.line), 1) << log.all();
        // The engine's own line of a spent budget, once while it stays spent.
        EXPECT_EQ(log.lines.size(), c.spendTheBudget ? 2u : 1u) << log.all();

        const auto sepia =
            command(17, "objectFilterEffect", R"({"effectType": 3, "sepia": 80, "duration300": 0})");
        // This command carries the same id 1 as the first, yet it is told anew, so what counts is
        // the command object and not its id. The total is now 2; with the engine's single line,
        // the budget case comes to 3 lines in all.
        run(owner, sepia);
        for (int frame = 0; frame < 120; ++frame) owner->setup(frame % 2 == 0 ? 2 : 1, -1, -1, false);
        EXPECT_EQ(log.count("the filter effect of command 1 is not drawn"), 2) << log.all();
        EXPECT_EQ(log.lines.size(), c.spendTheBudget ? 3u : 2u) << log.all();

        // Restored before the next pass or the code after the loop. Only the budget case can
        // recover by this, since the wide frame stays too large whatever the budget.
        engine::RenderTexture::setBudgetBytes(budget.bytes);
        if (c.spendTheBudget) {
            // Room again: the command's filter is drawn at the next change.
            owner->setup(2, -1, -1, false);
            // The sepia command ran last and is the one remembered, so its shader is the one to
            // look for.
            Shader* shown = owner->getPlayer()->getShader(Shader::ColorSepia);
            ASSERT_NE(shown, nullptr);
            EXPECT_FLOAT_EQ(target(shown), 0.8f);
            EXPECT_EQ(log.lines.size(), 3u) << log.all();
        }
    }
    // A filter that fits is drawn, and nothing is told.
    Object* other = make(HERO);
    // A newly made hero has no refused filter behind it, so this run shows the plain successful
    // path.
    ASSERT_NE(other, nullptr);
    WarningCapture log;
    run(other, command(17, "objectFilterEffect", R"({"effectType": 0, "noise": 40, "duration300": 0})"));
    for (int frame = 0; frame < 10; ++frame) other->setup(frame % 2 == 0 ? 2 : 1, -1, -1, false);
    Shader* noise = other->getPlayer()->getShader(Shader::Noisy);
    ASSERT_NE(noise, nullptr);
    EXPECT_FLOAT_EQ(target(noise), 0.4f);
    EXPECT_EQ(log.all(), "");
}

// --- screen effects ------------------------------------------------------------------------------

TEST_F(ObjectSceneCommandTest, DarknessUsesTheMaskOnLayersAndThePlainKindOnScreens) {
    // Index 2 is layer 3. Negative indexes name other targets: -1 reaches the background and the
    // layers together, -2 the background, and -3 the topmost screen. The same effectType 7 thus
    // ends up as a different shader kind depending on its target.
    run(hero, command(19, "sceneEffect", R"({"layerIndex": 2, "filterEffect": {"effectType": 7, "darkness": 50}})"));
    EXPECT_NE(sceneLayer(3)->getShader(Shader::ColorDarkMask), nullptr);
    EXPECT_EQ(sceneLayer(3)->getShader(Shader::ColorDark), nullptr);
    // A layer that was not named must stay untouched.
    EXPECT_EQ(sceneLayer(1)->getShader(Shader::ColorDarkMask), nullptr);

    run(hero, command(19, "sceneEffect", R"({"layerIndex": -3, "filterEffect": {"effectType": 7, "darkness": 50}})"));
    Shader* dark = scene->getSceneTopMost()->getShader(Shader::ColorDark);
    ASSERT_NE(dark, nullptr);
    EXPECT_FLOAT_EQ(target(dark), 0.5f);
    EXPECT_EQ(scene->getSceneTopMost()->getShader(Shader::ColorDarkMask), nullptr);
}

TEST_F(ObjectSceneCommandTest, EveryTargetGetsTheEffectAndRemovalBitsFadeOnlyTheirs) {
    const auto effect = [](const std::string& body) {
        return command(19, "sceneEffect", R"({"layerIndex": -1, "filterEffect": {)" + body + "}}");
    };
    run(hero, {effect(R"("effectType": 0, "noise": 40)"), effect(R"("effectType": 5, "defocus": 60)"),
               effect(R"("effectType": 3, "sepia": 80)")});
    zerv::SceneBackground* background = scene->getSceneBackground();
    for (const Shader::ShaderKind kind : {Shader::Noisy, Shader::Blur, Shader::ColorSepia}) {
        ASSERT_NE(background->getShader(kind), nullptr) << Shader::getKindName(kind);
        // One command with index -1 has to reach the background and layers 1 to 3.
        for (int id = 1; id <= 3; ++id) ASSERT_NE(sceneLayer(id)->getShader(kind), nullptr) << id;
    }

    // As with objects, 33 selects bits 0 and 5, noise and blur, and leaves sepia at 0.8.
    run(hero, command(20, "sceneEffectRemove", R"({"layerIndex": -1, "removeBit": 33, "duration300": 150})"));
    // The background and a layer are different types, so each is wrapped in a function that
    // fetches a shader by kind, and one loop can check both.
    const std::vector<std::function<Shader*(Shader::ShaderKind)>> chains = {
        [&](Shader::ShaderKind k) { return background->getShader(k); },
        [&](Shader::ShaderKind k) { return sceneLayer(2)->getShader(k); }};
    for (const auto& chain : chains) {
        EXPECT_FLOAT_EQ(target(chain(Shader::Noisy)), 0.0f);
        EXPECT_FLOAT_EQ(target(chain(Shader::Blur)), 0.0f);
        EXPECT_FLOAT_EQ(target(chain(Shader::ColorSepia)), 0.8f);
    }
}

TEST_F(ObjectSceneCommandTest, ACoveringImageEffectScalesByTheSceneAndTheImage) {
    run(hero, command(19, "sceneEffect", R"({"layerIndex": -3, "filterEffect":
        {"effectType": 8, "imageId": 1, "imageTransparency": 25, "imagePlacement": 3}})"));
    zerv::RenderTextureCtrl* chain = scene->getSceneTopMost()->getRenderTexture();
    ASSERT_NE(chain, nullptr);
    Shader* image = scene->getSceneTopMost()->getShader(Shader::Image);
    ASSERT_NE(image, nullptr);
    // The setting is transparency and the shader holds the opposite: 25 percent gives 1 - 0.25 =
    // 0.75.
    EXPECT_FLOAT_EQ(target(image), 0.75f);
    EXPECT_NE(image->getUserData(), nullptr);
    // A missing uniform comes back as (99, 99), far from any expected value, so the check fails
    // with a readable message instead of reading through a null pointer.
    const auto uniform = [&](const char* name) {
        const engine::UniformValue* value = image->getProgramState()->getUniformValue(name);
        return value ? engine::Vec2(value->getFloat(0), value->getFloat(1)) : engine::Vec2(99.0f, 99.0f);
    };
    // The scene is 1280 / 640 = 2 images wide and 720 / 640 = 1.125 images high, and 2 / 1.125 is
    // about 1.78 across against 1 down. The offset centres the surplus: (1 - 1.78) / 2 = -0.39
    // across and (1 - 1) / 2 = 0 down.
    EXPECT_NEAR(uniform("sxy").x, 1.78f, 0.01f);
    EXPECT_NEAR(uniform("sxy").y, 1.0f, 0.01f);
    EXPECT_NEAR(uniform("imgXy").x, -0.39f, 0.01f);
    EXPECT_NEAR(uniform("imgXy").y, 0.0f, 0.01f);
    EXPECT_EQ(uniform("resolution"), engine::Vec2(1280.0f, 720.0f));
}

TEST_F(ObjectSceneCommandTest, AnImageEffectWithoutItsImageAddsNothing) {
    struct Case {
        int imageId;
        const char* logged;
    };
    // Two ways to lack an image: id 7 is not in the project's list, while id 2 is listed but its
    // file was never written. In both cases the background must not even get a render texture
    // chain.
    for (const Case& c : {Case{7, "no image 7"}, Case{2, "image 2"}}) {
        WarningCapture log;
        run(hero, command(19, "sceneEffect", R"({"layerIndex": -2, "filterEffect": {"effectType": 8, "imageId": )" +
                                                 std::to_string(c.imageId) + R"(, "imagePlacement": 1}})"));
        EXPECT_EQ(scene->getSceneBackground()->getRenderTexture(), nullptr) << c.imageId;
        EXPECT_EQ(log.count(c.logged), 1) << log.all();
    }
}

// --- gravity, view and shake ---------------------------------------------------------------------

TEST_F(ObjectSceneCommandTest, RotationAddsUpAndAFlipWhileTurningIsIgnored) {
    zerv::Camera* camera = scene->getCamera();
    zerv::CameraRotation* aboutZ = camera->getCameraRotationZ();
    zerv::CameraRotation* aboutY = camera->getCameraRotationY();
    // Moves all three axes by three steps of 1.0, enough to finish every turn used in this case.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            for (zerv::CameraRotation* r : {aboutZ, aboutY, camera->getCameraRotationX()}) r->update(1.0f);
        }
    };
    const auto turn = command(23, "sceneRotateFlip", R"({"type": 1, "rotationFlag": true, "rotation": 30,
        "absoluteRotation": false, "duration300": 60})");
    run(hero, turn);
    settle();
    run(hero, turn);
    settle();
    // The turns are relative, so two of 30 add up to 60; the camera holds the angle with the
    // opposite sign.
    EXPECT_FLOAT_EQ(aboutZ->getValue(), -60.0f);

    const auto flipX = command(23, "sceneRotateFlip", R"({"type": 1, "flipX": true, "duration300": 300})");
    run(hero, flipX);
    // A short step that leaves the flip unfinished, so the second command arrives in the middle of
    // the turn. A horizontal flip is a turn about the Y axis, and ending at 180 shows that just
    // one was counted.
    aboutY->update(0.1f);
    run(hero, flipX);  // still turning: ignored
    settle();
    EXPECT_FLOAT_EQ(aboutY->getValue(), 180.0f);

    // Type 0 takes the view back to its start, undoing both the -60 about Z and the 180 about Y.
    run(hero, command(23, "sceneRotateFlip", R"({"type": 0, "duration300": 0})"));
    settle();
    EXPECT_FLOAT_EQ(aboutZ->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(aboutY->getValue(), 0.0f);
}

TEST_F(ObjectSceneCommandTest, TheSameCameraAreaDoesNotRestartItsTimer) {
    zerv::CameraVec2* scale = scene->getCamera()->getCommandScale();
    const auto area = command(24, "cameraAreaChange", R"({"xRate": 2, "yRate": 1.5, "duration300": 30})");
    run(hero, area);
    // Shows that a new area does start the timer, without which the Idle expected at the end would
    // prove nothing.
    EXPECT_NE(scale->getState(), zerv::EventTimer::EnumState::Idle);
    for (int i = 0; i < 3; ++i) scale->update(1.0f);
    ASSERT_EQ(scale->getValue(), engine::Vec2(2.0f, 1.5f));
    ASSERT_EQ(scale->getState(), zerv::EventTimer::EnumState::Idle);
    // The scale already stands at (2, 1.5), so repeating the command must leave the finished timer
    // alone.
    run(hero, area);
    EXPECT_EQ(scale->getState(), zerv::EventTimer::EnumState::Idle);
}

TEST_F(ObjectSceneCommandTest, GravityAndShakeReachTheScene) {
    run(hero, command(21, "sceneGravityChange",
                      R"({"gravity": 50, "direction": 90, "duration300": 300, "durationUnlimited": false})"));
    EXPECT_FLOAT_EQ(scene->getGravity()->getRotation(), 90.0f);
    EXPECT_EQ(scene->getGravity()->getDuration300(), 300);

    run(hero, command(43, "sceneShake", R"({"duration300": 300, "interval300": 6, "width": 20, "height": 20})"));
    zerv::SceneShake* shake = scene->getShake();
    EXPECT_NE(shake->getState(), zerv::SceneShake::EnumState::Idle);
    bool moved = false;
    // A single step may happen to leave the view unmoved, so up to 30 frames are tried, stopping
    // at the first shift.
    for (int i = 0; i < 30 && !moved; ++i) {
        shake->update(kFrame);
        moved = shake->getMoveXY() != engine::Vec2::ZERO;
    }
    EXPECT_TRUE(moved);
}

}  // namespace
