/*
 * Turns JSON or a script object into the condition class of its kind, and does the reading that
 * the kinds share. A kind number goes to the factory's find(), and the builder found there creates
 * the object, whose init() comes back here for the shared keys and for the member with its own
 * parameters. The kind table below describes the numbers, while the factory's list decides which
 * classes can be built, so a new kind needs an entry in both.
 */
#include "data/ObjectActionLinkConditionData.h"

#include <array>
#include <cstddef>

#include <jsapi.h>

#include "data/ObjectActionLinkConditionFactory.h"
#include "engine/base/Log.h"
#include "script/ScriptProperty.h"

namespace zerv::data {
namespace {

using Type = ObjectActionLinkConditionData::EnumObjActionLinkConditionType;

// The condition kinds: the member holding the kind's parameters and whether
// scripts can build it. Every number below NOT_SET names a kind.
struct KindInfo {
    // Empty for a kind without parameters, never null, because kindParameters() looks at its first
    // character.
    const char* key;
    // Kept apart from key because kinds 18 and 19 exist but have an empty key.
    bool hasKind;
    // Answers hasScriptKind() only; createFromScript() goes by the factory's builder pointer.
    bool fromScript;
};

// The answer for negative numbers and for 26 to 999.
constexpr KindInfo kNoKind{"", false, false};

// The index is the kind number, so the rows must stay in enum order. The size follows NOT_SET: a
// kind added to the enum without a row here would leave a last row with a null key.
constexpr std::array<KindInfo, static_cast<size_t>(Type::NOT_SET)> kKindTable = {{
    /*  0 */ {"wallTouched", true, true},
    /*  1 */ {"noWall", true, false},
    /*  2 */ {"wallAhead", true, true},
    /*  3 */ {"noWallAhead", true, false},
    /*  4 */ {"objectWallTouched", true, true},
    /*  5 */ {"attackAreaTouched", true, true},
    /*  6 */ {"attackAreaNear", true, true},
    /*  7 */ {"objectNear", true, true},
    /*  8 */ {"objectFacingEachOther", true, true},
    /*  9 */ {"objectFacing", true, true},
    /* 10 */ {"objectFound", true, true},
    /* 11 */ {"objectFacingDirection", true, true},
    /* 12 */ {"hpZero", true, true},
    /* 13 */ {"cameraOutOfRange", true, true},
    /* 14 */ {"locked", true, true},
    /* 15 */ {"probability", true, true},
    /* 16 */ {"waitTime", true, false},
    /* 17 */ {"switchVariableChanged", true, true},
    /* 18 */ {"", true, true},
    /* 19 */ {"", true, true},
    /* 20 */ {"objectActionChanged", true, true},
    /* 21 */ {"slopeTouched", true, true},
    /* 22 */ {"buriedInWall", true, true},
    /* 23 */ {"noObjectWallTouched", true, false},
    /* 24 */ {"script", true, false},
    /* 25 */ {"objectHit", true, true},
}};

// Shared by all numbers from 1000 on, which lie beyond the table.
constexpr KindInfo kCustomKind{"custom", true, false};

const KindInfo& kindInfo(Type type) {
    // Must come before the range test, which would turn plugin numbers into kNoKind. So 25 gives
    // "objectHit", 26 gives kNoKind and 1005 gives "custom".
    if (ObjectActionLinkConditionData::isCustomType(type)) return kCustomKind;
    const auto number = static_cast<int32_t>(type);
    if (number < 0 || static_cast<size_t>(number) >= kKindTable.size()) return kNoKind;
    return kKindTable[static_cast<size_t>(number)];
}

}  // namespace

engine::RefPtr<ObjectActionLinkConditionData> ObjectActionLinkConditionData::create(
    const rapidjson::Value& json) {
    // This reader only serves to pick the builder and word the warnings; the new record reads the
    // JSON again in its init(). A type that yields no value counts as 0 and so builds the
    // wallTouched kind.
    JsonReader in(json, "object action link condition");
    // Silent: the record tells a kind out of range as it reads itself.
    const auto type = static_cast<EnumObjActionLinkConditionType>(in.getWhole(NumberKind::Selector, "type").value_or(0));
    const ObjectActionLinkConditionFactory::Builders* builders = ObjectActionLinkConditionFactory::find(type);
    if (!builders) {
        const int number = static_cast<int>(type);
        // Separates a number the table knows but the factory has no class for from one that names
        // nothing, such as 26 or -3.
        if (hasKind(type)) {
            engine::Log::warning("link condition %u: kind %d (%s) is not supported by this player; left out",
                                 in.getUint(NumberKind::Id, "id"), number, kindInfo(type).key);
        } else {
            engine::Log::warning("link condition %u: unknown kind %d; left out", in.getUint(NumberKind::Id, "id"), number);
        }
        return nullptr;
    }
    // Needs no null test, unlike fromScript, because kind() in the factory fills fromJson for each
    // class.
    return builders->fromJson(json);
}

engine::RefPtr<ObjectActionLinkConditionData> ObjectActionLinkConditionData::createFromScript(
    EnumObjActionLinkConditionType type, JSContext* cx, JS::HandleObject object) {
    const ObjectActionLinkConditionFactory::Builders* builders = ObjectActionLinkConditionFactory::find(type);
    // Refuses both a number without a class and a class that has only the JSON create().
    if (!builders || !builders->fromScript) {
        engine::Log::warning("link condition kind %d cannot be built from a script object",
                             static_cast<int>(type));
        return nullptr;
    }
    return builders->fromScript(cx, object);
}

IdTable<ObjectActionLinkConditionData> ObjectActionLinkConditionData::createList(
    std::span<const rapidjson::Value> elements) {
    IdTable<ObjectActionLinkConditionData> list;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].IsObject()) {
            // The index identifies the element here, since a value that is not an object has no
            // "id" to report.
            engine::Log::warning("link condition list: element %zu is not an object; left out", i);
            continue;
        }
        engine::RefPtr<ObjectActionLinkConditionData> condition = create(elements[i]);
        if (!condition) continue;  // the factory said why
        // Taken before the call below, because the condition pointer is moved from there.
        const auto id = static_cast<int64_t>(condition->getId());
        list.set(id, std::move(condition));
    }
    return list;
}

const char* ObjectActionLinkConditionData::getTypeKey(EnumObjActionLinkConditionType type) {
    return kindInfo(type).key;
}

bool ObjectActionLinkConditionData::hasKind(EnumObjActionLinkConditionType type) {
    return kindInfo(type).hasKind;
}

bool ObjectActionLinkConditionData::hasScriptKind(EnumObjActionLinkConditionType type) {
    return kindInfo(type).fromScript;
}

// Asks the factory rather than the kind table, so it can differ from hasKind().
bool ObjectActionLinkConditionData::isKindBuilt(EnumObjActionLinkConditionType type) {
    return ObjectActionLinkConditionFactory::find(type) != nullptr;
}

bool ObjectActionLinkConditionData::init(const rapidjson::Value& json) {
    JsonReader in(json, "link condition");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    in.setRecordId(_id);
    // The number is stored as read, without a range check, which is how a plugin condition keeps
    // its own number.
    _type = static_cast<EnumObjActionLinkConditionType>(in.getInt(NumberKind::Selector, "type"));
    _ignored = in.getBool("ignored");
    // Read without a presence test: an absent "condAnd" closes the group.
    _condAnd = in.getBool("condAnd");
    // The current value is the default, so an absent key keeps the preset.
    _notFlag = in.getBool("notFlag", _notFlag);
    return true;
}

JsonReader ObjectActionLinkConditionData::kindParameters(const rapidjson::Value& json,
                                                         EnumObjActionLinkConditionType type) const {
    const char* key = getTypeKey(type);
    // An empty key means the kind has no parameters, so no member is looked up and the reader gets
    // the null value instead. The id set below comes from init(), which must therefore have run
    // first.
    JsonReader in(key[0] ? JsonReader(json).get(key) : JsonReader::nullValue(), key);
    in.setRecordRole("condition");
    in.setRecordId(_id);
    return in;
}

bool ObjectActionLinkConditionData::readScriptObjectGroup(JSContext* cx, JS::HandleObject object,
                                                          const char* groupName, const char* typeByTypeName,
                                                          int* group) {
    if (!cx || !group) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, groupName, &value);
    // A defined groupName decides alone: if it cannot be read as an integer the result is false,
    // and typeByTypeName is not tried.
    if (!jsvalIsUndefined(value)) return getJsPropertyInt(cx, object, groupName, group);
    int typeByType = 0;
    // On failure group is left untouched. Otherwise the value is shifted down by one, so 3 gives
    // group 2 and 0 gives -1.
    if (!getJsPropertyInt(cx, object, typeByTypeName, &typeByType)) return false;
    *group = typeByType - 1;
    return true;
}

}  // namespace zerv::data
