#pragma once

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/FolderTree.h"
#include "data/ObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Scene;
}

namespace zerv::data {

class PlayData;

// The built-in variables every object has, by id.
enum class EnumObjectSystemVariable : int32_t {
    ObjectID = 1,
    HP = 2,
    MaxHP = 3,
    MinimumAttack = 4,
    MaximumAttack = 5,
    DamageRatio = 6,
    AttackAttribute = 7,
    AreaAttribute = 8,
    X = 9,
    Y = 10,
    VelocityX = 11,
    VelocityY = 12,
    PlayerID = 13,
    DamageValue = 14,
    CriticalRatio = 15,
    CriticalIncidence = 16,
    InvincibleDuration = 17,
    FixedAnimationFrame = 18,
    InstanceID = 19,
    InstanceCount = 20,
    SingleInstanceID = 21,
    ControllerID = 22,
    HorizontalMove = 23,
    VerticalMove = 24,
    HorizontalAccel = 25,
    VerticalAccel = 26,
    HorizontalMaxMove = 27,
    VerticalMaxMove = 28,
    HorizontalDecel = 29,
    VerticalDecel = 30,
    DurationToTakeOverAccelerationMoveSpeed = 31,
    ScalingX = 32,
    ScalingY = 33,
    DispPriority = 34,
    InitialJumpSpeed = 35,
    DamageVariationValue = 36,
    DisplayDirection = 37,
    ParentObjectInstanceID = 38,
};

// The built-in switches every object has, by id.
enum class EnumObjectSystemSwitch : int32_t {
    Invincible = 1,
    FreeMove = 2,
    LockTarget = 3,
    PortalTouched = 4,
    CriticalDamaged = 5,
    Disabled = 6,
    SlipOnSlope = 7,
    AffectOtherObjects = 8,
    AffectedByOtherObjects = 9,
    FollowConnectedPhysics = 10,
    DisplayAfterimage = 11,
};

// The run-time switches and variables of an object: one record per object
// kind (kept by PlayData) and one per object instance (owned by the
// object). Both hold the definition's own switches and variables plus the
// built-in ones (HP, position, instance ids, controller ...), whose initial
// values come from the definition's basic settings.
//
// An instance's record (objectId not 0) shares InstanceCount (20) and
// SingleInstanceID (21) with its kind's record: lookups of those ids go to
// the kind's record in the play data.
//
// Lists iterate in insertion order, which is the order of the save form and
// of the name lookups.
class PlayObjectData : public engine::Ref {
public:
    // Keyed by the id read as a signed int, the form every lookup takes.
    using SwitchList = IdTable<PlaySwitchData>;
    using VariableList = IdTable<PlayVariableData>;

    // Where records reach the running game: the play data holding each
    // kind's record, and the running scene. They ask the game manager by
    // default; tests install their own.
    using PlayDataSource = PlayData* (*)();
    using SceneSource = zerv::Scene* (*)();
    static PlayDataSource playDataSource;
    static SceneSource currentSceneSource;
    static PlayData* gameManagerPlayData();
    static zerv::Scene* gameManagerCurrentScene();

    // The record of an object kind or instance, with the built-in rows and
    // their initial values. Writes those initial values into the variable
    // definitions the object declares itself (they are shared).
    static engine::RefPtr<PlayObjectData> create(ObjectData* objectData);
    // Read from the save form, without definitions until setup binds them.
    // Save files are outside input: wrong members are skipped with a warning.
    static engine::RefPtr<PlayObjectData> create(const rapidjson::Value& json);

    ~PlayObjectData() override;

    // Binds the record to a definition again (the project set up again, or
    // a record read from a save). Values are kept. Built-in rows that have
    // lost their definition (a record read from a save) get it back, so
    // that they keep their initial value, properties and name.
    void setup(ObjectData* objectData);

    // The save form: "id", "switchList", "variableList" (own lists).
    rapidjson::Value json(rapidjson::Document::AllocatorType& allocator) const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // 0 in a kind's record; the object id in an instance's record.
    uint32_t getObjectId() const { return _objectId; }
    void setObjectId(uint32_t objectId) { _objectId = objectId; }
    // Records are added only by the record itself (create, setup), so that
    // it can count their waiting requests.
    const SwitchList& getSwitchList() const { return _switchList; }
    const VariableList& getVariableList() const { return _variableList; }
    ObjectData* getObjectData() const { return _objectData.get(); }
    void setObjectData(ObjectData* objectData) { _objectData = objectData; }
    int getHitObjectGroupBit() const { return _hitObjectGroupBit; }
    void setHitObjectGroupBit(int bits) { _hitObjectGroupBit = bits; }
    int getHitTileGroupBit() const { return _hitTileGroupBit; }
    void setHitTileGroupBit(int bits) { _hitTileGroupBit = bits; }
    // Instance ids of the objects that lock this one.
    const std::vector<int>& getLockingObjectIdList() const { return _lockingObjectIdList; }
    void setLockingObjectIdList(std::vector<int> ids) { _lockingObjectIdList = std::move(ids); }

    // --- lookups (null when absent) ---------------------------------------------
    PlaySwitchData* getSwitchData(int id) const;
    // Ids 20 and 21 of an instance's record give the kind's variable.
    PlayVariableData* getVariableData(int id) const;
    // The first record whose definition has this name (byte for byte);
    // records without a definition never match.
    PlaySwitchData* getSwitchDataByName(std::string_view name) const;
    PlayVariableData* getVariableDataByName(std::string_view name) const;

    // --- built-in values ---------------------------------------------------------
    // Ordinary writes; return the previous value.
    bool setSystemSwitchData(EnumObjectSystemSwitch id, bool value);
    double setSystemVariableData(EnumObjectSystemVariable id, double value);
    // Change the initial value of the record's definition (shared with its
    // source), then reset the record to it.
    void setInitSystemSwitchData(EnumObjectSystemSwitch id, bool value);
    void setInitSystemVariableData(EnumObjectSystemVariable id, double value);

    void setInstanceId(int id);
    int getInstanceId() const;
    void setControllerId(int id);
    int getControllerId() const;
    void setPlayerId(int id);
    int getPlayerId() const;
    void setAttackAttribute(int attribute);
    int getAttackAttribute() const;
    void setHp(double hp);
    double getHp() const;
    // HP becomes HP + delta; returns the previous HP.
    double addHp(double delta);
    // In an instance's record this is the kind's count. Returns the
    // previous count.
    int setInstanceCount(int count);
    int getInstanceCount() const;
    bool setLockTarget(bool lockTarget);
    bool setPortalTouched(bool touched);
    void setParentObjectInstanceId(int id);
    int getParentObjectInstanceId() const;

    // --- locks and groups ---------------------------------------------------------
    void addLocking(int instanceId);
    // Removes the last entry equal to the id.
    void removeLocking(int instanceId);
    bool isLocked(int instanceId) const;
    bool getLock() const { return !_lockingObjectIdList.empty(); }
    bool isHitObjectGroup(int group) const;

    // --- take-over, reset, adjust, update -----------------------------------------------
    // Copy the source's values into the matching writable records of this
    // one; ids from 2000 on match by definition name.
    void takeOverSwitchList(const PlayObjectData* source);
    void takeOverVariableList(const PlayObjectData* source);
    // Every switch and variable back to its initial value; with
    // keepInstanceIds, InstanceID and SingleInstanceID keep their state.
    void reset(bool keepInstanceIds);
    // Clamps HP to 0..MaxHP and moves a SingleInstanceID whose instance is
    // gone to the lowest live instance id.
    void adjustVariableData(PlayVariableData* variable);
    void adjustSwitchData(PlaySwitchData* /*switchData*/) {}
    void adjustData();
    // Advances the delayed requests: switches, then variables. Nothing to
    // walk while none waits.
    void update(float dt);

private:
    PlayObjectData() = default;
    bool init(ObjectData* objectData);
    bool init(const rapidjson::Value& json);

    // Built-in rows: made when missing, their definition given back when
    // lost, their fixed properties applied.
    void attachSystemSwitches();
    void attachSystemVariables(const ObjectData& objectData);
    void applyInitialValues(const ObjectData& objectData);
    PlayVariableData* ownVariable(int id) const;
    // The kind's variable for ids 20 and 21 of an instance's record.
    bool redirectsToKind(int id) const;
    PlayVariableData* kindVariable(int id) const;
    void adjustSingleInstanceId(PlayVariableData* variable);
    // Every record enters the lists through these, which keep the direct
    // slots of the built-in ids in step with the lists.
    void putSwitch(int id, engine::RefPtr<PlaySwitchData> record);
    void putVariable(int id, engine::RefPtr<PlayVariableData> record);
    // Every record of the lists counts its requests in this record's
    // counter.
    void adoptRecords();

    uint32_t _id = 0;
    uint32_t _objectId = 0;
    SwitchList _switchList;
    VariableList _variableList;
    // The records of the built-in ids, also held by the lists: the object
    // phases read them every frame (Disabled, HP, ...), and a slot spares
    // the hash lookup. Null for an id the lists do not hold.
    static constexpr int DIRECT_SWITCH_SLOTS = 16;
    static constexpr int DIRECT_VARIABLE_SLOTS = 40;
    std::array<PlaySwitchData*, DIRECT_SWITCH_SLOTS> _directSwitches{};
    std::array<PlayVariableData*, DIRECT_VARIABLE_SLOTS> _directVariables{};
    engine::RefPtr<ObjectData> _objectData;
    int _hitObjectGroupBit = 0;
    int _hitTileGroupBit = 0;
    std::vector<int> _lockingObjectIdList;
    // Requests waiting among the records of the lists.
    PlaySwitchData::RequestCounter _pendingRequests = std::make_shared<int>(0);
};

}  // namespace zerv::data
