// The commands that play and stop audio, remember an audio position, and
// show or hide effects and particles.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectCommandEffectRemoveData.h"
#include "data/ObjectCommandEffectShowData.h"
#include "data/ObjectCommandParticleRemoveData.h"
#include "data/ObjectCommandParticleShowData.h"
#include "data/ObjectCommandSoundPlayData.h"
#include "data/ObjectCommandSoundPositionRememberData.h"
#include "data/ObjectCommandSoundStopData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;
using Command = ObjectCommandData;
using Type = Command::EnumObjCommandType;
using Fields = std::function<Values(const Command&)>;

// The cast is not checked at run time, so K must be the class that belongs to the command's type.
// The case tables ensure this by pairing each type with its own reader.
template <class K>
const K& as(const Command& c) {
    return static_cast<const K&>(c);
}

// Each reader puts a command's fields into one list, so that a single comparison covers them all.
// The expected lists depend on this order, with booleans as 1 or 0: {0, 4, -1, -1, 1, 1, 60, ...}
// is sound type 0, sound effect 4, no voice or music id, loop and fade-in on, duration 60. A
// getter added here needs a new value at the same place in every SoundPlay case.
const Fields kPlay = [](const Command& c) {
    const auto& k = as<ObjectCommandSoundPlayData>(c);
    return values(k.getSoundType(), k.getSeId(), k.getVoiceId(), k.getBgmId(), k.getLoop(), k.getFadein(),
                  k.getDuration300(), k.getVolume(), k.getPan(), k.getPitch(), k.getSpecifyAudioPosition(),
                  k.getAudioPositionVariableObjectId(), k.getAudioPositionVariableQualifierId(),
                  k.getAudioPositionVariableId());
};
// The order differs from kPlay: fade and duration come before the three ids. {2, 1, 150, 1, 2, 3,
// 1} therefore reads as type 2, fading over 150, ids 1, 2 and 3, and only sounds of this object.
const Fields kStop = [](const Command& c) {
    const auto& k = as<ObjectCommandSoundStopData>(c);
    return values(k.getSoundType(), k.getFadeout(), k.getDuration300(), k.getSeId(), k.getVoiceId(), k.getBgmId(),
                  k.getStopOnlySoundByThisObject());
};
const Fields kRemember = [](const Command& c) {
    const auto& k = as<ObjectCommandSoundPositionRememberData>(c);
    return values(k.getSoundType(), k.getVariableObjectId(), k.getVariableQualifierId(), k.getVariableId());
};
const Fields kEffectShow = [](const Command& c) {
    const auto& k = as<ObjectCommandEffectShowData>(c);
    return values(k.getEffectId(), k.getPositionType(), k.getUseConnect(), k.getConnectId(), k.getAdjustX(),
                  k.getAdjustY(), k.getDuration300(), k.getDurationUnlimited());
};
// In field order: positionType comes last although the file lists it second.
const Fields kParticleShow = [](const Command& c) {
    const auto& k = as<ObjectCommandParticleShowData>(c);
    return values(k.getParticleId(), k.getUseConnect(), k.getConnectId(), k.getAdjustX(), k.getAdjustY(),
                  k.getDuration300(), k.getDurationUnlimited(), k.getPositionType());
};
// The target follows the effect id as object id, group and targeting type; kParticleRemove uses
// the same order, so the expected lists of both kinds read alike.
const Fields kEffectRemove = [](const Command& c) {
    const auto& k = as<ObjectCommandEffectRemoveData>(c);
    return values(k.getEffectId(), k.getTargetObjectId(), k.getTargetObjectGroup(), k.getTargettingType());
};
const Fields kParticleRemove = [](const Command& c) {
    const auto& k = as<ObjectCommandParticleRemoveData>(c);
    return values(k.getParticleId(), k.getTargetObjectId(), k.getTargetObjectGroup(), k.getTargettingType());
};

// Both tests share this struct, but members means something different in each: bare members
// without braces for the file test, a whole object literal for the script test. The reader in
// fields must match type.
struct Case {
    Type type;
    Fields fields;
    const char* members;  // file: the kind's sub-object members (null: none); script: the object literal
    Values expected;
};

// The result has the form {"id": 2, "commandType": N, "key": {members}}, with the key taken from
// getCommandTypeKey. A null pointer leaves the sub-object out completely, which is not the same as
// passing one that is empty.
std::string commandJson(Type type, const char* members) {
    std::string json = R"({"id": 2, "commandType": )" + std::to_string(static_cast<int>(type));
    if (members) json += std::string(R"(, ")") + Command::getCommandTypeKey(type) + R"(": {)" + members + "}";
    return json + "}";
}

TEST(SoundEffectCommands, ReadFromTheProjectFile) {
    // Two kinds of fallback are mixed in these lists. Required members that are missing read 0, so
    // a SoundPlay without a sub-object has the ids 0, 0, 0. Optional ones keep presets such as
    // duration 300, volume 100 and variable ids of -1. ParticleRemove has four zeros without its
    // sub-object, so all four of its members follow the first rule.
    const Case cases[] = {
        // Only the four required members: the optional ones keep their presets.
        {Type::SoundPlay, kPlay, R"("soundType": 2, "seId": 1, "voiceId": 2, "bgmId": 3)",
         {2, 1, 2, 3, 0, 0, 300, 100, 0, 0, 0, -1, -1, -1}},
        {Type::SoundPlay, kPlay,
         R"("soundType": 0, "seId": 4, "voiceId": -1, "bgmId": -1, "loop": true, "fadein": true,
            "duration300": 60, "volume": 80, "pan": -50, "pitch": 20, "specifyAudioPosition": true,
            "audioPositionVariableObjectId": 0, "audioPositionVariableQualifierId": -2,
            "audioPositionVariableId": 9)",
         {0, 4, -1, -1, 1, 1, 60, 80, -50, 20, 1, 0, -2, 9}},
        // Without a sub-object the required members read 0.
        {Type::SoundPlay, kPlay, nullptr, {0, 0, 0, 0, 0, 0, 300, 100, 0, 0, 0, -1, -1, -1}},
        // Stops every voice without fading.
        {Type::SoundStop, kStop, R"("soundType": 1)", {1, 0, 300, -1, -1, -1, 0}},
        {Type::SoundStop, kStop,
         R"("soundType": 2, "fadeout": true, "duration300": 150, "seId": 1, "voiceId": 2, "bgmId": 3,
            "stopOnlySoundByThisObject": true)",
         {2, 1, 150, 1, 2, 3, 1}},
        {Type::SoundPositionRemember, kRemember,
         R"("soundType": 2, "variableObjectId": 0, "variableQualifierId": -1, "variableId": 4)", {2, 0, -1, 4}},
        {Type::SoundPositionRemember, kRemember, nullptr, {0, 0, 0, 0}},
        {Type::EffectShow, kEffectShow,
         R"("effectId": 3, "positionType": 1, "useConnect": true, "connectId": 2, "adjustX": -4, "adjustY": 5,
            "duration300": 120, "durationUnlimited": true)",
         {3, 1, 1, 2, -4, 5, 120, 1}},
        {Type::ParticleShow, kParticleShow,
         R"("particleId": 6, "positionType": 1, "useConnect": true, "connectId": 1, "adjustX": 2, "adjustY": 3,
            "duration300": 30, "durationUnlimited": false)",
         {6, 1, 1, 2, 3, 30, 0, 1}},
        {Type::EffectRemove, kEffectRemove,
         R"("effectId": -1, "targetObjectId": -3, "targetObjectGroup": 2, "targettingType": 1)", {-1, -3, 2, 1}},
        {Type::ParticleRemove, kParticleRemove,
         R"("particleId": 8, "targetObjectId": 4, "targetObjectGroup": -1, "targettingType": 5)", {8, 4, -1, 5}},
        {Type::ParticleRemove, kParticleRemove, nullptr, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string json = commandJson(c.type, c.members);
        SCOPED_TRACE(json);
        // The parsed document is a temporary that is gone after this statement, so the values
        // compared below must have been copied into the command.
        const auto command = Command::create(parseJson(json));
        // A null command ends the test here, since the checks below dereference it.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        EXPECT_EQ(c.fields(*command), c.expected);
    }
}

using SoundEffectCommandsFromScripts = test::ScriptObjects;

TEST_F(SoundEffectCommandsFromScripts, TakeTheScriptDefaultsAndTheOlderGroupProperty) {
    // Scripts fall back differently from the file: "{}" gives SoundPlay the ids -1, where a file
    // without the sub-object gives 0. Values are also converted more freely, so loop: 1 counts as
    // true and volume: 50.9 is cut to 50. For the group, targetObjectType: 1 becomes 1 - 1 = 0,
    // but targetObjectGroup wins when both are given, hence the 3. With neither of them the group
    // is -1.
    const Case cases[] = {
        {Type::SoundPlay, kPlay, "{}", {0, -1, -1, -1, 0, 0, 300, 100, 0, 0, 0, -1, -1, -1}},
        {Type::SoundPlay, kPlay, "{soundType: 1, voiceId: 7, loop: 1, volume: 50.9}",
         {1, -1, 7, -1, 1, 0, 300, 50, 0, 0, 0, -1, -1, -1}},
        {Type::SoundStop, kStop, "{}", {0, 0, 300, -1, -1, -1, 0}},
        {Type::SoundStop, kStop, "{soundType: 2, fadeout: true, bgmId: 4}", {2, 1, 300, -1, -1, 4, 0}},
        {Type::SoundPositionRemember, kRemember, "{}", {0, -1, -1, -1}},
        {Type::EffectShow, kEffectShow, "{}", {-1, 0, 0, -1, 0, 0, 300, 0}},
        {Type::ParticleShow, kParticleShow, "{positionType: 1, particleId: 3}", {3, 0, -1, 0, 0, 300, 0, 1}},
        // Every effect of every object of the scene.
        {Type::EffectRemove, kEffectRemove, "{}", {-2, -1, -1, 5}},
        {Type::EffectRemove, kEffectRemove, "{effectId: 3, targettingType: 0, targetObjectGroup: 1}", {3, -1, 1, 0}},
        // The older "targetObjectType" counts groups from 1.
        {Type::ParticleRemove, kParticleRemove, "{targetObjectType: 1}", {-2, -1, 0, 5}},
        {Type::ParticleRemove, kParticleRemove, "{targetObjectType: 1, targetObjectGroup: 3}", {-2, -1, 3, 5}},
        {Type::ParticleRemove, kParticleRemove, "{targetObjectId: -2, targettingType: 1}", {-2, -2, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.members);
        // The object is held in a rooted handle because creating the command may run the script
        // engine's garbage collector, which could otherwise free or move it while it is being
        // read.
        JS::RootedObject o(cx(), object(c.members));
        // The type is passed separately, since the object literal holds only the kind's own
        // properties and nothing that names the command.
        const auto command = Command::createFromScript(c.type, cx(), o);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        EXPECT_EQ(c.fields(*command), c.expected);
    }
}

}  // namespace
}  // namespace zerv::data
