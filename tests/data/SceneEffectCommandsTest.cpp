// The commands that change how the object or the scene is shown or timed:
// filter and screen effects, gravity, rotation and flips, the camera area,
// game speed and shaking.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectCommandCameraAreaChangeData.h"
#include "data/ObjectCommandGameSpeedChangeData.h"
#include "data/ObjectCommandObjectFilterEffectData.h"
#include "data/ObjectCommandObjectFilterEffectRemoveData.h"
#include "data/ObjectCommandSceneEffectData.h"
#include "data/ObjectCommandSceneEffectRemoveData.h"
#include "data/ObjectCommandSceneGravityChangeData.h"
#include "data/ObjectCommandSceneRotateFlipData.h"
#include "data/ObjectCommandSceneShakeData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;
using Command = ObjectCommandData;
using Type = Command::EnumObjCommandType;
using Fields = std::function<Values(const Command&)>;

// The cast is unchecked, so a reader must only be handed a command of the kind it names. That
// pairing is made by hand in each table row; a row with the wrong reader would be undefined
// behaviour, not a failed comparison.
template <class K>
const K& as(const Command& c) {
    return static_cast<const K&>(c);
}

// Effect type, noise, fill A and duration: enough to tell the two roads' defaults apart.
Values effect(const FilterEffect* e) {
    // A missing effect becomes an empty list, so a row that expects values fails on the comparison
    // instead of dereferencing null.
    if (!e) return {};
    // The order here is the order of the expected lists. With nothing given, a file yields 0, 0,
    // 0, 0, 0 and a script 0, 100, -1, 255, 300.
    return values(e->getEffectType(), e->getNoise(), e->getImageId(), e->getFillA(), e->getDuration300());
}

const Fields kObjectFilter = [](const Command& c) {
    return effect(as<ObjectCommandObjectFilterEffectData>(c).getFilterEffect());
};
const Fields kObjectFilterRemove = [](const Command& c) {
    const auto& k = as<ObjectCommandObjectFilterEffectRemoveData>(c);
    return values(k.getRemoveBit(), k.getDuration300());
};
const Fields kSceneEffect = [](const Command& c) {
    const auto& k = as<ObjectCommandSceneEffectData>(c);
    // The layer index goes first and the five effect values are appended, so {2, 9, 0, 0, 128, 0}
    // is layer 2, effect type 9 and fill A 128. Without an effect only the layer index would be
    // left, which matches no row.
    Values v = values(k.getLayerIndex());
    const Values e = effect(k.getFilterEffect());
    v.insert(v.end(), e.begin(), e.end());
    return v;
};
const Fields kSceneEffectRemove = [](const Command& c) {
    const auto& k = as<ObjectCommandSceneEffectRemoveData>(c);
    return values(k.getLayerIndex(), k.getRemoveBit(), k.getDuration300());
};
// Numbers and flags share one list, so a flag is expected as 1 or 0: {50, 90.5, 600, 1} ends with
// an unlimited duration.
const Fields kGravity = [](const Command& c) {
    const auto& k = as<ObjectCommandSceneGravityChangeData>(c);
    return values(k.getGravity(), k.getDirection(), k.getDuration300(), k.getDurationUnlimited());
};
const Fields kRotateFlip = [](const Command& c) {
    const auto& k = as<ObjectCommandSceneRotateFlipData>(c);
    return values(k.getType(), k.getRotationFlag(), k.getRotation(), k.getAbsoluteRotation(), k.getFlipX(),
                  k.getFlipY(), k.getDuration300());
};
// The position type is listed although the rows expect 0 for it even where 3 or 2 is written; that
// is how they show it is ignored.
const Fields kCameraArea = [](const Command& c) {
    const auto& k = as<ObjectCommandCameraAreaChangeData>(c);
    return values(k.getXRate(), k.getYRate(), k.getDuration300(), k.getPositionType());
};
// The exclusion bits come last, after the two ids, so the rows for the older properties differ
// from the default row only in the group (ninth) and the bits (twelfth).
const Fields kGameSpeed = [](const Command& c) {
    const auto& k = as<ObjectCommandGameSpeedChangeData>(c);
    return values(k.getGameSpeed(), k.getDuration300(), k.getDurationUnlimited(), k.getTargetObject(),
                  k.getTargetEffect(), k.getTargetTile(), k.getTargetMenu(), k.getTargettingType(),
                  k.getTargetObjectGroup(), k.getTargetObjectId(), k.getTargetQualifierId(),
                  k.getExcludeObjectGroupBit());
};
const Fields kShake = [](const Command& c) {
    const auto& k = as<ObjectCommandSceneShakeData>(c);
    return values(k.getDuration300(), k.getFadeIn(), k.getFadeOut(), k.getInterval300(), k.getHeight(),
                  k.getHeightDispersion(), k.getWidth(), k.getWidthDispersion());
};

// One row shape serves both tests. The type picks the record that is built and the reader casts to
// that record, so the two must be changed together.
struct Case {
    Type type;
    Fields fields;
    const char* members;  // file: the kind's sub-object members (null: none); script: the object literal
    // Must follow the order in which the row's reader lists its values, since the lists are
    // compared position by position.
    Values expected;
};

// Builds the command as the project file holds it, with the kind's own members in a sub-object
// named by its type key. Null members leave that sub-object out altogether, which is a different
// input from an empty one.
std::string commandJson(Type type, const char* members) {
    std::string json = R"({"id": 5, "commandType": )" + std::to_string(static_cast<int>(type));
    if (members) json += std::string(R"(, ")") + Command::getCommandTypeKey(type) + R"(": {)" + members + "}";
    return json + "}";
}

// Members left out of the file come back as 0 in these rows, except the type of a rotate and flip
// command, which comes back as 1 even when the whole sub-object is absent.
TEST(SceneEffectCommands, ReadFromTheProjectFile) {
    // The remove bits 513 are 512 + 1, so a reader that kept only the low eight bits would return
    // 1 and fail. The scene effect with only a layer index still yields five effect values, so its
    // effect exists even when the file has none.
    const Case cases[] = {
        {Type::ObjectFilterEffect, kObjectFilter, R"("effectType": 1, "noise": 30, "duration300": 60)",
         {1, 30, 0, 0, 60}},
        {Type::ObjectFilterEffect, kObjectFilter, nullptr, {0, 0, 0, 0, 0}},
        {Type::ObjectFilterEffectRemove, kObjectFilterRemove, R"("removeBit": 513, "duration300": 90)", {513, 90}},
        {Type::SceneEffect, kSceneEffect, R"("layerIndex": 2, "filterEffect": {"effectType": 9, "fillA": 128})",
         {2, 9, 0, 0, 128, 0}},
        {Type::SceneEffect, kSceneEffect, R"("layerIndex": -3)", {-3, 0, 0, 0, 0, 0}},
        {Type::SceneEffectRemove, kSceneEffectRemove, R"("layerIndex": -1, "removeBit": 4, "duration300": 0)",
         {-1, 4, 0}},
        {Type::SceneGravityChange, kGravity,
         R"("gravity": 50, "direction": 90.5, "duration300": 600, "durationUnlimited": true)", {50, 90.5, 600, 1}},
        // Without "type" and "absoluteRotation": apply, adding to the rotation.
        {Type::SceneRotateFlip, kRotateFlip, R"("rotationFlag": true, "rotation": 45, "duration300": 30)",
         {1, 1, 45, 0, 0, 0, 30}},
        {Type::SceneRotateFlip, kRotateFlip,
         R"("type": 0, "absoluteRotation": true, "flipX": true, "flipY": true)", {0, 0, 0, 1, 1, 1, 0}},
        {Type::SceneRotateFlip, kRotateFlip, nullptr, {1, 0, 0, 0, 0, 0, 0}},
        // The position of the scaled area is never read.
        {Type::CameraAreaChange, kCameraArea, R"("xRate": 2, "yRate": 0.5, "duration300": 150, "positionType": 3)",
         {2, 0.5, 150, 0}},
        {Type::GameSpeedChange, kGameSpeed,
         R"("gameSpeed": 50.5, "duration300": 300, "durationUnlimited": true, "targetObject": true,
            "targetEffect": true, "targetTile": false, "targetMenu": true, "targettingType": 1,
            "targetObjectGroup": 2, "targetObjectId": 7, "targetQualifierId": -2, "excludeObjectGroupBit": 3)",
         {50.5, 300, 1, 1, 1, 0, 1, 1, 2, 7, -2, 3}},
        {Type::SceneShake, kShake,
         R"("duration300": 100, "fadeIn": true, "fadeOut": true, "interval300": 10, "height": 4,
            "heightDispersion": 2, "width": 6, "widthDispersion": 1)",
         {100, 1, 1, 10, 4, 2, 6, 1}},
        {Type::SceneShake, kShake, nullptr, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string json = commandJson(c.type, c.members);
        SCOPED_TRACE(json);
        const auto command = Command::create(parseJson(json));
        // Stops the test at a null command, because the checks after it dereference the pointer.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        // The 5 is the id that commandJson writes into every command.
        EXPECT_EQ(command->getId(), 5u);
        EXPECT_EQ(c.fields(*command), c.expected);
    }
}

using SceneEffectCommandsFromScripts = test::ScriptObjects;

// Here the kind is an argument and the members sit directly on the script object, with no
// sub-object between. Absent members take defaults that mostly differ from the file's: a shake
// without members lasts 300 here and 0 there.
TEST_F(SceneEffectCommandsFromScripts, TakeTheScriptDefaultsAndTheOlderProperties) {
    // An object type of 3 becomes group 2, but a given group of 5 wins over it. Excluding enemies
    // gives bit 2 and excluding both gives 3, while a given bit set of 8 stays 8 and is not merged
    // with the player flag. A value of the wrong kind, such as 'up' for a direction or 7 for a
    // filter effect, leaves the default in place.
    const Case cases[] = {
        // The object itself is the filter effect, over the filter effect's script defaults.
        {Type::ObjectFilterEffect, kObjectFilter, "{effectType: 4}", {4, 100, -1, 255, 300}},
        {Type::ObjectFilterEffectRemove, kObjectFilterRemove, "{}", {0, 300}},
        // Without "filterEffect" the screen effect has the script defaults.
        {Type::SceneEffect, kSceneEffect, "{}", {-1, 0, 100, -1, 255, 300}},
        {Type::SceneEffect, kSceneEffect, "{layerIndex: 0, filterEffect: {effectType: 2, noise: 5}}",
         {0, 2, 5, -1, 255, 300}},
        {Type::SceneEffect, kSceneEffect, "{filterEffect: 7}", {-1, 0, 100, -1, 255, 300}},
        {Type::SceneEffectRemove, kSceneEffectRemove, "{}", {-1, 0, 300}},
        {Type::SceneGravityChange, kGravity, "{}", {100, 180, 300, 0}},
        {Type::SceneGravityChange, kGravity, "{gravity: 25.5, direction: 'up'}", {25.5, 180, 300, 0}},
        {Type::SceneRotateFlip, kRotateFlip, "{}", {1, 0, 0, 0, 0, 0, 300}},
        {Type::SceneRotateFlip, kRotateFlip, "{type: 0, rotation: 90, absoluteRotation: true}",
         {0, 0, 90, 1, 0, 0, 300}},
        {Type::CameraAreaChange, kCameraArea, "{xRate: 3, positionType: 2}", {3, 1, 300, 0}},
        {Type::GameSpeedChange, kGameSpeed, "{}", {100, 300, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0}},
        // Older properties: groups counted from 1, and the player and enemy flags.
        {Type::GameSpeedChange, kGameSpeed, "{targetObjectType: 3, excludeEnemyObject: true}",
         {100, 300, 0, 0, 0, 0, 0, 0, 2, -1, -1, 2}},
        {Type::GameSpeedChange, kGameSpeed,
         "{targetObjectType: 3, targetObjectGroup: 5, excludePlayerObject: true, excludeEnemyObject: true}",
         {100, 300, 0, 0, 0, 0, 0, 0, 5, -1, -1, 3}},
        {Type::GameSpeedChange, kGameSpeed, "{excludeObjectGroupBit: 8, excludePlayerObject: true}",
         {100, 300, 0, 0, 0, 0, 0, 0, 0, -1, -1, 8}},
        // A defined but unreadable bit set keeps the default and does not fall back.
        {Type::GameSpeedChange, kGameSpeed, "{excludeObjectGroupBit: 'x', excludePlayerObject: true}",
         {100, 300, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0}},
        {Type::SceneShake, kShake, "{}", {300, 0, 0, 30, 16, 16, 8, 8}},
        {Type::SceneShake, kShake, "{height: 2, fadeOut: true}", {300, 0, 1, 30, 2, 16, 8, 8}},
    };
    for (const Case& c : cases) {
        // The members are joined to a string here, so no row of this table may leave them null as
        // the file table does.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.members);
        // Rooted so that the garbage collector cannot free the object while the command is being
        // built from it.
        JS::RootedObject o(cx(), object(c.members));
        const auto command = Command::createFromScript(c.type, cx(), o);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        // No id is written in these rows, and a command built from a script starts with 0.
        EXPECT_EQ(command->getId(), 0u);
        EXPECT_EQ(c.fields(*command), c.expected);
    }
}

}  // namespace
}  // namespace zerv::data
