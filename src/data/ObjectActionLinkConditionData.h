#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <span>

#include <js/TypeDecls.h>

#include "data/FolderTree.h"
#include "data/JsonReader.h"
#include "data/ObjectCommandData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One link condition of an action link. Each kind of condition is a class
// derived from this one; create() is the factory that reads a condition of
// the project file into the class its "type" names, and createFromScript()
// builds a kind from a script object (the script API asks with it whether the
// condition holds now).
//
// A kind class provides
//   static constexpr EnumObjActionLinkConditionType TYPE;
//   static engine::RefPtr<Kind> create(const rapidjson::Value& json);
// and, when the kind can be built from a script object,
//   static engine::RefPtr<Kind> create(JSContext* cx, JS::HandleObject object);
// overrides init(json) (calling this class's init first), and is entered with
// one line in the kind list of ObjectActionLinkConditionFactory.cpp.
class ObjectActionLinkConditionData : public engine::Ref {
public:
    // Kind numbers. Numbers from CUSTOM on are plugin conditions, which keep
    // their own number as type; NOT_SET marks a record before init.
    enum class EnumObjActionLinkConditionType : int32_t {
        WallTouched = 0,
        NoWall = 1,
        WallAhead = 2,
        NoWallAhead = 3,
        ObjectWallTouched = 4,
        AttackAreaTouched = 5,
        AttackAreaNear = 6,
        ObjectNear = 7,
        ObjectFacingEachOther = 8,
        ObjectFacing = 9,
        ObjectFound = 10,
        ObjectFacingDirection = 11,
        HpZero = 12,
        CameraOutOfRange = 13,
        Locked = 14,
        Probability = 15,
        WaitTime = 16,
        SwitchVariableChanged = 17,
        AnimationFinished = 18,
        JumpTop = 19,
        ObjectActionChanged = 20,
        SlopeTouched = 21,
        BuriedInWall = 22,
        NoObjectWallTouched = 23,
        Script = 24,
        ObjectHit = 25,
        NOT_SET = 26,
        CUSTOM = 1000,
    };

    // The same instance choice as the commands' (single, every, or an id).
    using EnumQualifierType = ObjectCommandData::EnumQualifierType;

    // The factory: the condition of the kind "type" names, or null (with a
    // warning) for a number that names no kind or a kind this build does not
    // read.
    static engine::RefPtr<ObjectActionLinkConditionData> create(const rapidjson::Value& json);
    // The script road of the factory: the kind's create(cx, object), or null
    // (with a warning) when the kind cannot be built from a script object.
    static engine::RefPtr<ObjectActionLinkConditionData> createFromScript(EnumObjActionLinkConditionType type,
                                                                          JSContext* cx,
                                                                          JS::HandleObject object);
    // Builds a link's condition list: each element through the factory, in
    // order; null results are left out, and a later condition with an id
    // already present replaces the earlier one at the end.
    static IdTable<ObjectActionLinkConditionData> createList(std::span<const rapidjson::Value> elements);

    // The member of a condition object that holds the kind's own parameters;
    // empty for kinds without parameters and numbers without a kind.
    static const char* getTypeKey(EnumObjActionLinkConditionType type);
    // Whether the number names a kind (plugin kinds included).
    static bool hasKind(EnumObjActionLinkConditionType type);
    // Whether the kind can be built from a script object.
    static bool hasScriptKind(EnumObjActionLinkConditionType type);
    // Whether this build reads the kind (its class is in the factory).
    static bool isKindBuilt(EnumObjActionLinkConditionType type);
    static bool isCustomType(EnumObjActionLinkConditionType type) {
        return static_cast<int32_t>(type) >= static_cast<int32_t>(EnumObjActionLinkConditionType::CUSTOM);
    }

    ~ObjectActionLinkConditionData() override = default;

    // Reads the keys every kind shares: "id", "type", "ignored", "condAnd"
    // (absent read as 0 and false) and the optional "notFlag". Kinds call it
    // first from their own init. Always true.
    virtual bool init(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    EnumObjActionLinkConditionType getType() const { return _type; }
    void setType(EnumObjActionLinkConditionType type) { _type = type; }
    // Switched off in the editor: the condition takes no part in its group.
    bool getIgnored() const { return _ignored; }
    void setIgnored(bool ignored) { _ignored = ignored; }
    // True: joined by AND with the next condition of the link; false: the
    // condition closes its group.
    bool getCondAnd() const { return _condAnd; }
    void setCondAnd(bool condAnd) { _condAnd = condAnd; }
    // The condition's result is inverted.
    bool getNotFlag() const { return _notFlag; }
    void setNotFlag(bool notFlag) { _notFlag = notFlag; }

protected:
    ObjectActionLinkConditionData() = default;

    // The shared part of a kind's script-side init: the kind's own number;
    // id, ignored, condAnd and notFlag keep their presets (0, false, true,
    // false).
    void initScript(EnumObjActionLinkConditionType type) { _type = type; }
    // The member holding the parameters of kind `type` (getTypeKey); reads
    // as an object whose members are all absent when it is missing.
    JsonReader kindParameters(const rapidjson::Value& json, EnumObjActionLinkConditionType type) const;
    // An object group from a script object: the integer property groupName
    // when it is defined; otherwise typeByTypeName (a name ending with a
    // colon, such as "objectTypeByType:") minus 1 when that is readable.
    // True when group was written.
    static bool readScriptObjectGroup(JSContext* cx, JS::HandleObject object, const char* groupName,
                                      const char* typeByTypeName, int* group);

private:
    uint32_t _id = 0;
    EnumObjActionLinkConditionType _type = EnumObjActionLinkConditionType::NOT_SET;
    bool _ignored = false;
    bool _condAnd = true;
    bool _notFlag = false;
};

}  // namespace zerv::data
