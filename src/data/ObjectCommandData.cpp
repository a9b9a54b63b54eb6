/*
 * Turns the JSON elements of a command list, or a script object, into command records of the
 * matching kind. A command's "commandType" selects builders from ObjectCommandFactory, and the
 * chosen class's init comes back here, first to init for the shared keys and then to
 * kindParameters for its own member. A constant table indexed by kind number answers the questions
 * about names, keys and script support. Whether a kind can actually be built is decided by the
 * factory, not by that table.
 */
#include "data/ObjectCommandData.h"

#include <array>
#include <cstddef>
#include <string>

#include <js/RootingAPI.h>

#include "data/ObjectCommandFactory.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

using Type = ObjectCommandData::EnumObjCommandType;

// The command kinds: the name the action log shows, the member holding the
// kind's parameters, whether the number names a kind and whether scripts can
// build it.
struct KindInfo {
    const char* name;
    // Empty, not null, for a kind without parameters; kindParameters tests the first character.
    const char* key;
    bool hasKind;
    bool fromScript;
};

// Its strings are empty rather than null, so callers can print or test them without a null check.
constexpr KindInfo kNoKind{"", "", false, false};

// A row's position is its kind number, so unused numbers need their kNoKind row: dropping row 14
// would shift every later kind by one. The size comes from NOT_SET (57), giving rows 0 to 56. A
// new kind needs its row at the end and NOT_SET raised; a row too few would leave null strings in
// the last entry.
constexpr std::array<KindInfo, static_cast<size_t>(Type::NOT_SET)> kKindTable = {{
    /*  0 */ {"Template Move Settings", "templateMove", true, true},
    /*  1 */ {"Lock Object", "objectLock", true, true},
    /*  2 */ {"Generate Object", "objectCreate", true, true},
    /*  3 */ {"Change Object", "objectChange", true, true},
    /*  4 */ {"Move Object", "objectMove", true, true},
    /*  5 */ {"Push/Pull Object", "objectPushPull", true, true},
    /*  6 */ {"", "parentChildChange", true, false},
    /*  7 */ {"Move Layer", "layerMove", true, true},
    /*  8 */ {"Attack Settings", "attackSetting", true, true},
    /*  9 */ {"Fire Bullet", "bulletFire", true, true},
    /* 10 */ {"Destroy Object", "", true, true},
    /* 11 */ {"Restore Destroyed Object", "disappearObjectRecover", true, true},
    /* 12 */ {"Disable Object", "", true, true},
    /* 13 */ {"Enable Disabled Object", "disableObjectEnable", true, true},
    /* 14 */ kNoKind,
    /* 15 */ kNoKind,
    /* 16 */ kNoKind,
    /* 17 */ {"Apply Filter Effects on Object", "objectFilterEffect", true, true},
    /* 18 */ {"Delete Filter Effects from Object", "objectFilterEffectRemove", true, true},
    /* 19 */ {"Apply Screen Effects on Scene", "sceneEffect", true, true},
    /* 20 */ {"Delete Screen Effects from Scene", "sceneEffectRemove", true, true},
    /* 21 */ {"Change Scene Gravity Effects", "sceneGravityChange", true, true},
    /* 22 */ kNoKind,
    /* 23 */ {"Rotate/Flip Scene", "sceneRotateFlip", true, true},
    /* 24 */ {"Change Camera Display Area", "cameraAreaChange", true, true},
    /* 25 */ {"Audio Playback", "soundPlay", true, true},
    /* 26 */ {"Show Text", "messageShow", true, true},
    /* 27 */ {"Show Scrolling Text", "scrollMessageShow", true, true},
    /* 28 */ {"Show Effect", "effectShow", true, true},
    /* 29 */ {"Play Video", "movieShow", true, true},
    /* 30 */ {"Display Image", "imageShow", true, true},
    /* 31 */ {"Change Switch/Variable", "switchVariableChange", true, true},
    /* 32 */ {"Reset Switch/Variable", "switchVariableReset", true, true},
    /* 33 */ {"Change Game Speed", "gameSpeedChange", true, true},
    /* 34 */ {"Wait", "wait", true, false},
    /* 35 */ {"End Scene", "", true, true},
    /* 36 */ kNoKind,
    /* 37 */ kNoKind,
    /* 38 */ {"Set Move Direction and Move", "directionMove", true, true},
    /* 39 */ {"Back and Forth Moving and Turning", "forthBackMoveTurn", true, true},
    /* 40 */ {"Execute Object Action", "actionExec", true, true},
    /* 41 */ {"Show Particles", "particleShow", true, true},
    /* 42 */ {"Timer Function", "timer", true, true},
    /* 43 */ {"Shake Scene", "sceneShake", true, true},
    /* 44 */ {"Hide Effects", "effectRemove", true, true},
    /* 45 */ {"Hide Particles", "particleRemove", true, true},
    /* 46 */ {"Disable Layer Display", "layerHide", true, true},
    /* 47 */ {"Enable Layer Display", "layerShow", true, true},
    /* 48 */ {"Disable Layer Motion", "layerDisable", true, true},
    /* 49 */ {"Enable Layer Motion", "layerEnable", true, true},
    /* 50 */ {"Execute Script", "scriptEvaluate", true, false},
    /* 51 */ {"Stop Audio Item", "soundStop", true, true},
    /* 52 */ {"Show Menu Screen", "menuShow", true, true},
    /* 53 */ {"Hide Menu Screen", "menuHide", true, true},
    /* 54 */ {"Move Towards Display Direction", "displayDirectionMove", true, true},
    /* 55 */ {"Load a File", "loadFile", true, true},
    /* 56 */ {"Remember Audio Position", "soundPositionRemember", true, true},
}};

// One entry serves every number from 1000 up, so all plugin commands share the member "custom" and
// none is offered to scripts.
constexpr KindInfo kCustomKind{"カスタム", "custom", true, false};

// Total over all numbers: 12 gives row 12, 1203 the plugin entry, and -1, 57 or 999 give kNoKind.
// The sign is tested before the cast to size_t, which would turn a negative number into a huge
// one. The returned reference is to a constant, so pointers taken from it stay valid.
const KindInfo& kindInfo(Type type) {
    if (ObjectCommandData::isCustomType(type)) return kCustomKind;
    const auto number = static_cast<int32_t>(type);
    if (number < 0 || static_cast<size_t>(number) >= kKindTable.size()) return kNoKind;
    return kKindTable[static_cast<size_t>(number)];
}

}  // namespace

engine::RefPtr<ObjectCommandData> ObjectCommandData::create(const rapidjson::Value& json) {
    // When no whole number can be had, the kind becomes 0, which is TemplateMove and not an
    // unknown kind.
    JsonReader in(json, "object command");
    // Silent: the record tells a kind out of range as it reads itself.
    const auto type = static_cast<EnumObjCommandType>(in.getWhole(NumberKind::Selector, "commandType").value_or(0));
    const ObjectCommandFactory::Builders* builders = ObjectCommandFactory::find(type);
    if (!builders) {
        const int number = static_cast<int>(type);
        // Two cases end here: a number the table knows but the factory has no class for, and one
        // that names nothing, such as 14 or 57. The id is read straight from the JSON because no
        // command exists yet to ask for it.
        if (hasKind(type)) {
            engine::Log::warning("object command %u: kind %d (%s) is not supported by this player; left out",
                                 in.getUint(NumberKind::Id, "id"), number, kindInfo(type).key);
        } else {
            engine::Log::warning("object command %u: unknown kind %d; left out", in.getUint(NumberKind::Id, "id"), number);
        }
        return nullptr;
    }
    // The whole element is passed on, not just the parameter member, since the kind's init also
    // reads the shared keys from it.
    return builders->fromJson(json);
}

engine::RefPtr<ObjectCommandData> ObjectCommandData::createFromScript(EnumObjCommandType type, JSContext* cx,
                                                                      JS::HandleObject object) {
    const ObjectCommandFactory::Builders* builders = ObjectCommandFactory::find(type);
    // A kind may have builders and still lack the script one, as it is optional. This goes by the
    // factory's pointer, whereas hasScriptKind answers from the table, so a change to one needs
    // the other kept in step.
    if (!builders || !builders->fromScript) {
        engine::Log::warning("object command kind %d cannot be built from a script object",
                             static_cast<int>(type));
        return nullptr;
    }
    return builders->fromScript(cx, object);
}

// One bad element costs only itself; the rest of the list is still built. Ids 5, 7, 5 end up as 7,
// 5, with the last command read holding id 5.
IdTable<ObjectCommandData> ObjectCommandData::createList(std::span<const rapidjson::Value> elements) {
    IdTable<ObjectCommandData> list;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].IsObject()) {
            engine::Log::warning("object command list: element %zu is not an object; left out", i);
            continue;
        }
        engine::RefPtr<ObjectCommandData> command = create(elements[i]);
        if (!command) continue;  // the factory said why
        // The id is taken before the move, because the order in which call arguments are evaluated
        // is not fixed and command could already be empty. Widening to 64 bits keeps large
        // unsigned ids positive.
        const auto id = static_cast<int64_t>(command->getId());
        list.set(id, std::move(command));
    }
    return list;
}

const char* ObjectCommandData::getCommandTypeName(EnumObjCommandType type) {
    return kindInfo(type).name;
}

const char* ObjectCommandData::getCommandTypeKey(EnumObjCommandType type) {
    return kindInfo(type).key;
}

bool ObjectCommandData::hasKind(EnumObjCommandType type) {
    return kindInfo(type).hasKind;
}

bool ObjectCommandData::hasScriptKind(EnumObjCommandType type) {
    return kindInfo(type).fromScript;
}

// Can be false where hasKind is true: the table lists the kind but the factory has no class for
// it.
bool ObjectCommandData::isKindBuilt(EnumObjCommandType type) {
    return ObjectCommandFactory::find(type) != nullptr;
}

bool ObjectCommandData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object command");
    _id = in.getUint(NumberKind::Id, "id");
    // Set as soon as the id is known, so that the reads below are tied to this command.
    in.setRecordId(_id);
    // The number is kept as the file gives it, not replaced by the class's TYPE; plugin commands
    // depend on this to work out their indexes.
    _commandType = static_cast<EnumObjCommandType>(in.getInt(NumberKind::Selector, "commandType"));
    _ignored = in.getBool("ignored");
    _instanceConfigurable = in.getBool("instanceConfigurable");
    return true;
}

// Call it after init has run, since it labels the reader with _id, which is 0 until then. A kind
// with an empty key gets the null value instead of a lookup under an empty name.
JsonReader ObjectCommandData::kindParameters(const rapidjson::Value& json, EnumObjCommandType type) const {
    const char* key = getCommandTypeKey(type);
    JsonReader in(key[0] ? JsonReader(json).get(key) : JsonReader::nullValue(), key);
    in.setRecordRole("command");
    in.setRecordId(_id);
    return in;
}


}  // namespace zerv::data
