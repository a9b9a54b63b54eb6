/*
 * Holds what the project file says about one kind of object and hands it out through small const
 * getters. Instances come from create(), which runs the private init() once; after that,
 * setOperatable() is the only public method of this class that changes a member. An entry can also
 * be a folder, for which only the id, name, folder flag and children are read. Much optional
 * behaviour is stored as a flag beside its setting or list, and the user of the setting has to
 * test the flag. Raw pointers returned here are borrowed from this object's tables and smart
 * pointers.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/FolderTree.h"
#include "data/ObjectActionData.h"
#include "data/ObjectActionGroupData.h"
#include "data/ObjectActionLinkData.h"
#include "data/ObjectAdditionalDisplayData.h"
#include "data/ObjectAroundCharacterViewSettingData.h"
#include "data/ObjectCommonActionGroupData.h"
#include "data/ObjectCommonActionSettingData.h"
#include "data/ObjectConnectSettingData.h"
#include "data/ObjectDamagedSettingData.h"
#include "data/ObjectDisappearSettingData.h"
#include "data/ObjectEffectSettingData.h"
#include "data/ObjectFireBulletSettingData.h"
#include "data/ObjectInvincibleSettingData.h"
#include "data/ObjectMoveDispDirectionSettingData.h"
#include "data/ObjectMoveRestrictionSettingData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/ObjectViewportLightSettingData.h"
#include "data/PhysicsPartData.h"
#include "data/SwitchData.h"
#include "data/VariableData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The definition of one kind of game object, an entry of the project's
// "objectList" (folders nest entries under "children"): identity and group,
// display and hit settings, hit points and attack, movement and jump, after-
// images and following, the action graph, the object's own variables and
// switches, and its setting lists. Read-only after load.
class ObjectData : public engine::Ref {
public:
    // Object group index; groups beyond these are the project's own.
    enum class EnumObjGroup : int32_t {
        Player = 0,
        // Further group numbers have no enumerator but are still valid values of the type, because
        // its underlying type is fixed as int32_t.
        Enemy = 1,
    };
    // The remaining enumerations are stored as read; the parts of the
    // runtime that act on them give their values a meaning.
    enum class EnumAppearCondition : int32_t {};
    // Without enumerators but with a fixed int32_t beneath, each of these types can hold whatever
    // number the file gives. Being distinct types, they cannot be mixed up: an EnumMoveType passed
    // where an EnumFollowType is expected does not compile.
    enum class EnumReappearCondition : int32_t {};
    enum class EnumMoveType : int32_t {};
    enum class EnumFollowType : int32_t {};
    enum class EnumChildDamageType : int32_t {};

    // The result is null when init() reports failure, so test it before use.
    static engine::RefPtr<ObjectData> create(const rapidjson::Value& json);

    // The entries of a physics-part folder tree in order, folders replaced by
    // their contents (a folder without "children" gives nothing). Each entry
    // becomes one physics part of the object, keyed by its priority.
    static std::vector<const rapidjson::Value*> flattenPhysicsParts(
        std::span<const rapidjson::Value> elements);

    // Unsigned, while the lookups take an int. An id above 2147483647 travels through that int as
    // a negative number, 4294967295 as -1, and the lookup casts it back.
    uint32_t getId() const { return _id; }
    const std::string& getName() const { return _name; }
    // When true, the getters from getGroup() on return initial values and not data from the file.
    bool getFolder() const { return _folder; }
    // Null unless the entry is a folder.
    const IdTable<ObjectData>* getChildren() const { return _children.get(); }

    // Can be a number outside the two enumerators, so a switch over it needs a default branch.
    EnumObjGroup getGroup() const { return _group; }
    int getAnimationId() const { return _animationId; }
    bool getOperatable() const { return _operatable; }
    // Scripts can change the flag of the definition for the rest of the run.
    void setOperatable(bool operatable) { _operatable = operatable; }
    int getPriority() const { return _priority; }
    int getDispPriority() const { return _dispPriority; }
    // The three masks are raw ints. Shifting an int by a negative count or by 32 or more is
    // undefined in C++, so a group number must be checked against 0 to 31 before it is turned into
    // a bit to test here.
    int getHitObjectGroupBit() const { return _hitObjectGroupBit; }
    int getCollideWithObjectGroupBit() const { return _collideWithObjectGroupBit; }
    int getCollideWithTileGroupBit() const { return _collideWithTileGroupBit; }
    // Common actions are not in this table; they are reached through getActionData() or
    // getCommonActionSettingList().
    const IdTable<ObjectActionData>& getActionList() const { return _actionList; }
    // Only links between two of the object's own actions.
    const IdTable<ObjectActionLinkData>& getActionLinkList() const { return _actionLinkList; }
    const IdTable<ObjectActionGroupData>& getActionGroupList() const { return _actionGroupList; }
    const std::string& getMemo() const { return _memo; }
    // Loading does not check that an action with this id exists, so looking it up with
    // getActionData() can give null.
    int getInitialActionId() const { return _initialActionId; }
    bool getInitialDisplayDirectionFlag() const { return _initialDisplayDirectionFlag; }
    // Filled whether or not the flag above is set, so test the flag before using the direction.
    double getInitialDisplayDirection() const { return _initialDisplayDirection; }
    bool getTestplayOnly() const { return _testplayOnly; }
    EnumAppearCondition getAppearCondition() const { return _appearCondition; }
    int getAppearConditionTileCount() const { return _appearConditionTileCount; }
    EnumReappearCondition getReappearCondition() const { return _reappearCondition; }
    int getReappearConditionTileCount() const { return _reappearConditionTileCount; }
    // Hit points and attack are handed out as read: loading neither clamps hp to maxHp nor puts
    // the lowest and highest attack in order.
    int getHp() const { return _hp; }
    int getMaxHp() const { return _maxHp; }
    int getMinAttack() const { return _minAttack; }
    int getMaxAttack() const { return _maxAttack; }
    int getInitialDamageRate() const { return _initialDamageRate; }
    int getDamageVariationValue() const { return _damageVariationValue; }
    bool getCritical() const { return _critical; }
    double getCriticalRatio() const { return _criticalRatio; }
    double getCriticalIncidence() const { return _criticalIncidence; }
    bool getInvincibleOnDamaged() const { return _invincibleOnDamaged; }
    int getInvincibleDuration300() const { return _invincibleDuration300; }
    bool getWinkWhenInvincible() const { return _winkWhenInvincible; }
    int getWinkInterval300() const { return _winkInterval300; }
    bool getDisappearWhenHp0() const { return _disappearWhenHp0; }
    bool getDisappearWhenOutOfCamera() const { return _disappearWhenOutOfCamera; }
    int getDisappearCameraMarginTileCount() const { return _disappearCameraMarginTileCount; }
    bool getFixedInCamera() const { return _fixedInCamera; }
    bool getPushedbackByObject() const { return _pushedbackByObject; }
    bool getTakeoverStatesAtSceneEnd() const { return _takeoverStatesAtSceneEnd; }
    EnumMoveType getMoveType() const { return _moveType; }
    // Three separate flags and not one choice: a file can set more than one, and nothing in this
    // class picks between them.
    bool getNormalAccelMove() const { return _normalAccelMove; }
    bool getTankAccelMove() const { return _tankAccelMove; }
    bool getCarAccelMove() const { return _carAccelMove; }
    bool getSlipOnSlope() const { return _slipOnSlope; }
    bool getDiagonalMoveWithPolar() const { return _diagonalMoveWithPolar; }
    bool getMoveAroundWithinDots() const { return _moveAroundWithinDots; }
    int getDotsToMoveAround() const { return _dotsToMoveAround; }
    // The key getters return ids as read from the file; loading does not check that such a key
    // exists.
    int getUpMoveKeyId() const { return _upMoveKeyId; }
    int getDownMoveKeyId() const { return _downMoveKeyId; }
    int getLeftMoveKeyId() const { return _leftMoveKeyId; }
    int getRightMoveKeyId() const { return _rightMoveKeyId; }
    int getForwardMoveKeyId() const { return _forwardMoveKeyId; }
    int getBackwardMoveKeyId() const { return _backwardMoveKeyId; }
    int getLeftTurnKeyId() const { return _leftTurnKeyId; }
    int getRightTurnKeyId() const { return _rightTurnKeyId; }
    double getHorizontalMove() const { return _horizontalMove; }
    double getVerticalMove() const { return _verticalMove; }
    double getHorizontalAccel() const { return _horizontalAccel; }
    double getHorizontalMaxMove() const { return _horizontalMaxMove; }
    double getHorizontalDecel() const { return _horizontalDecel; }
    double getVerticalAccel() const { return _verticalAccel; }
    double getVerticalMaxMove() const { return _verticalMaxMove; }
    double getVerticalDecel() const { return _verticalDecel; }
    double getForwardMove() const { return _forwardMove; }
    double getBackwardMove() const { return _backwardMove; }
    double getForwardAccel() const { return _forwardAccel; }
    double getForwardMaxMove() const { return _forwardMaxMove; }
    double getForwardDecel() const { return _forwardDecel; }
    double getBackwardAccel() const { return _backwardAccel; }
    double getBackwardMaxMove() const { return _backwardMaxMove; }
    double getBackwardDecel() const { return _backwardDecel; }
    double getLeftTurn() const { return _leftTurn; }
    double getRightTurn() const { return _rightTurn; }
    double getJumpInitialSpeed() const { return _jumpInitialSpeed; }
    double getGravity() const { return _gravity; }
    bool getMovableWhenJumping() const { return _movableWhenJumping; }
    bool getMovableWhenFalling() const { return _movableWhenFalling; }
    bool getFallOnCollideWithWall() const { return _fallOnCollideWithWall; }
    bool getFallOnCollideWithHitbox() const { return _fallOnCollideWithHitbox; }
    int getJumpInputOperationKeyId() const { return _jumpInputOperationKeyId; }
    int getAffectInputDuration300() const { return _affectInputDuration300; }
    bool getLimitFalldownAmount() const { return _limitFalldownAmount; }
    double getMaxFalldownAmount() const { return _maxFalldownAmount; }
    bool getAfterimage() const { return _afterimage; }
    int getAfterimageCount() const { return _afterimageCount; }
    // Read as seconds, while the getters whose names end in 300 are read as Duration300. The two
    // kinds must not be mixed in arithmetic without conversion.
    double getAfterimageInterval() const { return _afterimageInterval; }
    int getAfterimageDuration300() const { return _afterimageDuration300; }
    bool getFillAfterimage() const { return _fillAfterimage; }
    uint8_t getFillAfterimageA() const { return _fillAfterimageA; }
    uint8_t getFillAfterimageR() const { return _fillAfterimageR; }
    uint8_t getFillAfterimageG() const { return _fillAfterimageG; }
    uint8_t getFillAfterimageB() const { return _fillAfterimageB; }
    bool getFadeoutAfterimage() const { return _fadeoutAfterimage; }
    double getFadeoutAfterimageStart300() const { return _fadeoutAfterimageStart300; }
    // 1 when afterimages show an animation, else 0.
    int getUseAnimationAfterimage() const { return _useAnimationAfterimage; }
    int getAfterimageAnimationId() const { return _afterimageAnimationId; }
    EnumFollowType getFollowType() const { return _followType; }
    // An interval by time here, by length in the next getter. Both are filled whatever
    // getFollowType() returns, so the caller has to pick.
    double getFollowIntervalByTime300() const { return _followIntervalByTime300; }
    double getFollowIntervalByLocusLength() const { return _followIntervalByLocusLength; }
    EnumChildDamageType getChildDamageType() const { return _childDamageType; }
    bool getUnattackableToParent() const { return _unattackableToParent; }
    bool getTakeoverDispDirection() const { return _takeoverDispDirection; }
    bool getTakeoverAngle() const { return _takeoverAngle; }
    bool getTakeoverScaling() const { return _takeoverScaling; }
    bool getTakeoverIntensity() const { return _takeoverIntensity; }
    // From here to getMoveRestrictionSettingFlag() stand the file's switches for the settings
    // further down. None of them changes what the setting getters return, so flag and setting have
    // to be tested together.
    bool getDisappearSettingFlag() const { return _disappearSettingFlag; }
    bool getFireBulletSettingFlag() const { return _fireBulletSettingFlag; }
    bool getEffectSettingFlag() const { return _effectSettingFlag; }
    bool getConnectSettingFlag() const { return _connectSettingFlag; }
    bool getMoveDispDirectionSettingFlag() const { return _moveDispDirectionSettingFlag; }
    bool getPhysicsSettingFlag() const { return _physicsSettingFlag; }
    bool getViewportLightSettingFlag() const { return _viewportLightSettingFlag; }
    // The one flag that alters an answer of this class: while it is false, getActionData() does
    // not find common actions.
    bool getCommonActionSettingFlag() const { return _commonActionSettingFlag; }
    bool getAroundCharacterViewSettingFlag() const { return _aroundCharacterViewSettingFlag; }
    bool getInvincibleSettingFlag() const { return _invincibleSettingFlag; }
    bool getDamagedSettingFlag() const { return _damagedSettingFlag; }
    bool getMoveRestrictionSettingFlag() const { return _moveRestrictionSettingFlag; }
    // The object's own variables and switches, folder trees.
    const IdTable<VariableData>& getVariableList() const { return _variableList; }
    // The nesting is kept in this table; getSwitchArray() gives the same switches flat and without
    // the folders.
    const IdTable<SwitchData>& getSwitchList() const { return _switchList; }
    int getPriorityInPhysics() const { return _priorityInPhysics; }

    // The setting records. The disappear setting is null when the file's
    // setting lacks one of its members; the additional-display list is null
    // when the file has none; the other lists are empty when absent, and the
    // single settings are read from an empty object when absent.
    ObjectDisappearSettingData* getDisappearSetting() const { return _disappearSetting.get(); }
    // The reference is good for as long as this object lives. To keep a record longer, copy its
    // RefPtr out of the table.
    const IdTable<ObjectFireBulletSettingData>& getFireBulletSettingList() const {
        return _fireBulletSettingList;
    }
    const IdTable<ObjectEffectSettingData>& getEffectSettingList() const { return _effectSettingList; }
    const IdTable<ObjectConnectSettingData>& getConnectSettingList() const { return _connectSettingList; }
    // A pointer where the other lists give references, so test it before iterating.
    const IdTable<ObjectAdditionalDisplayData>* getAdditionalDisplayList() const {
        return _additionalDisplayList.get();
    }
    ObjectMoveDispDirectionSettingData* getMoveDispDirectionSetting() const {
        return _moveDispDirectionSetting.get();
    }
    // Filled even while getPhysicsSettingFlag() is false, so a non-null result does not mean that
    // the setting applies.
    ObjectPhysicsSettingData* getPhysicsSetting() const { return _physicsSetting.get(); }
    const IdTable<ObjectViewportLightSettingData>& getViewportLightSettingList() const {
        return _viewportLightSettingList;
    }
    // The action inside a setting is reached with its getObjAction(), which can give null.
    const IdTable<ObjectCommonActionSettingData>& getCommonActionSettingList() const {
        return _commonActionSettingList;
    }
    ObjectCommonActionGroupData* getCommonActionGroup() const { return _commonActionGroup.get(); }
    ObjectAroundCharacterViewSettingData* getAroundCharacterViewSetting() const {
        return _aroundCharacterViewSetting.get();
    }
    const IdTable<ObjectInvincibleSettingData>& getInvincibleSettingList() const {
        return _invincibleSettingList;
    }
    const IdTable<ObjectDamagedSettingData>& getDamagedSettingList() const { return _damagedSettingList; }
    const IdTable<ObjectMoveRestrictionSettingData>& getMoveRestrictionSettingList() const {
        return _moveRestrictionSettingList;
    }
    // The physics parts: the "physicsPartList" folder tree flattened by
    // flattenPhysicsParts and keyed by priority (the later of two equal
    // priorities wins).
    const IdTable<PhysicsPartData>& getPhysicsPartList() const { return _physicsPartList; }

    // The setting of this id; null when there is none.
    ObjectFireBulletSettingData* getFireBulletSettingData(int id) const;
    // The pointer stays valid for the life of this object, since no public method replaces or
    // empties a list after loading.
    ObjectViewportLightSettingData* getViewportLightSettingData(int id) const;

    // The action of this id; an id of actionList wins over the common
    // actions, which are searched in order only while
    // commonActionSettingFlag is set.
    ObjectActionData* getActionData(int id) const;
    // Unlike getActionData(), this lookup and the next have no second place to search: an id
    // missing from the object's own table gives null.
    ObjectActionLinkData* getActionLinkData(int id) const;
    ObjectActionGroupData* getActionGroupData(int id) const;
    // Depth-first, a record's children before the record; folders are never
    // returned, even when their id or name matches.
    VariableData* getVariableData(int id) const;
    // Takes a view, so a literal or a slice of a longer string can be looked up without building a
    // std::string.
    VariableData* getVariableDataByName(std::string_view name) const;
    SwitchData* getSwitchData(int id) const;
    // If several switches share the name, the one met first in the walk is returned; the others
    // can be reached by id or through the list.
    SwitchData* getSwitchDataByName(std::string_view name) const;
    // Every non-folder record, a record's children before the record.
    std::vector<engine::RefPtr<VariableData>> getVariableArray() const {
        return FolderTree::flatten(&_variableList);
    }
    // Builds a new vector on each call, so keep the result when it is needed repeatedly. Its
    // RefPtrs hold the records alive on their own.
    std::vector<engine::RefPtr<SwitchData>> getSwitchArray() const {
        return FolderTree::flatten(&_switchList);
    }

    // True for a folder as well, because its group stays at the initial 0; test getFolder() first
    // when entries are mixed.
    bool isGroupPlayer() const { return _group == EnumObjGroup::Player; }
    // A group of the project's own, such as 2, fails both tests, so "not a player" does not mean
    // "an enemy".
    bool isGroupEnemy() const { return _group == EnumObjGroup::Enemy; }
    // The group's bit (data::groupBit): 0 for a group outside 0 to 31.
    int getGroupBit() const;
    // Whether collideWithObjectGroupBit names the group (never past 0-31).
    bool isCollideWithObjectGroup(int group) const;
    // Both objects list each other's group.
    bool isCollideWith(const ObjectData* other) const;

private:
    // Private together with init(), so other code cannot get hold of an object that has not been
    // loaded.
    ObjectData() = default;
    bool init(const rapidjson::Value& json);
    // The helpers share init()'s view of the same JSON object and write straight into the members.
    // They return nothing, so trouble they meet in one part is not reported to init() as a
    // failure.
    void readMovement(const JsonReader& in);
    void readAfterimageAndFollowing(const JsonReader& in);
    // Takes the raw elements and not the reader, since each one has to be inspected before a
    // record is made of it.
    void readActionLinks(std::span<const rapidjson::Value> elements);
    void readSettings(const JsonReader& in);

    uint32_t _id = 0;
    std::string _name;
    bool _folder = false;
    // Null for an ordinary entry. Holding the table through a pointer also avoids placing a table
    // of ObjectData directly inside ObjectData, which is still an incomplete type at this point.
    std::unique_ptr<IdTable<ObjectData>> _children;

    // Value-initialised to 0. A number outside 0 to 31 is kept here unchanged, and it is
    // getGroupBit() that answers 0 for it.
    EnumObjGroup _group{};
    int _animationId = 0;
    // The one member that can differ from the project file after loading, through setOperatable().
    bool _operatable = false;
    int _priority = 0;
    // init() passes this member back to the reader as the fallback, so the initialiser is the
    // default for a file that lacks the value. The same goes for other members passed that way,
    // and editing such an initialiser changes how those files load.
    int _dispPriority = 0;
    // An int used as a set of bits. A mask with its top bit set reads as a negative number, so
    // test the result of an AND with != 0 and not with > 0.
    int _hitObjectGroupBit = 0;
    int _collideWithObjectGroupBit = 0;
    int _collideWithTileGroupBit = 0;
    IdTable<ObjectActionData> _actionList;
    // Can hold fewer links than the file lists, because readActionLinks() leaves some out.
    IdTable<ObjectActionLinkData> _actionLinkList;
    IdTable<ObjectActionGroupData> _actionGroupList;
    std::string _memo;
    // A 0 can be the initial value or an id read from the file; no separate marker tells the two
    // apart.
    int _initialActionId = 0;
    bool _initialDisplayDirectionFlag = false;
    double _initialDisplayDirection = 0.0;
    bool _testplayOnly = false;
    EnumAppearCondition _appearCondition{};
    int _appearConditionTileCount = 0;
    EnumReappearCondition _reappearCondition{};
    int _reappearConditionTileCount = 0;
    int _hp = 0;
    int _maxHp = 0;
    int _minAttack = 0;
    int _maxAttack = 0;
    int _initialDamageRate = 0;
    int _damageVariationValue = 0;
    bool _critical = false;
    double _criticalRatio = 0.0;
    double _criticalIncidence = 0.0;
    bool _invincibleOnDamaged = false;
    // Of the six members whose names end in 300, four are whole numbers;
    // _fadeoutAfterimageStart300 and _followIntervalByTime300 are doubles.
    int _invincibleDuration300 = 0;
    bool _winkWhenInvincible = false;
    int _winkInterval300 = 0;
    bool _disappearWhenHp0 = false;
    bool _disappearWhenOutOfCamera = false;
    int _disappearCameraMarginTileCount = 0;
    bool _fixedInCamera = false;
    bool _pushedbackByObject = false;
    bool _takeoverStatesAtSceneEnd = false;
    EnumMoveType _moveType{};
    bool _normalAccelMove = false;
    bool _tankAccelMove = false;
    bool _carAccelMove = false;
    bool _slipOnSlope = false;
    bool _diagonalMoveWithPolar = false;
    // The distance in the next member is stored whether or not this is set.
    bool _moveAroundWithinDots = false;
    int _dotsToMoveAround = 0;
    int _upMoveKeyId = 0;
    int _downMoveKeyId = 0;
    int _leftMoveKeyId = 0;
    int _rightMoveKeyId = 0;
    int _forwardMoveKeyId = 0;
    int _backwardMoveKeyId = 0;
    int _leftTurnKeyId = 0;
    int _rightTurnKeyId = 0;
    double _horizontalMove = 0.0;
    double _verticalMove = 0.0;
    double _horizontalAccel = 0.0;
    double _horizontalMaxMove = 0.0;
    double _horizontalDecel = 0.0;
    double _verticalAccel = 0.0;
    double _verticalMaxMove = 0.0;
    double _verticalDecel = 0.0;
    double _forwardMove = 0.0;
    double _backwardMove = 0.0;
    double _forwardAccel = 0.0;
    double _forwardMaxMove = 0.0;
    double _forwardDecel = 0.0;
    double _backwardAccel = 0.0;
    double _backwardMaxMove = 0.0;
    double _backwardDecel = 0.0;
    double _leftTurn = 0.0;
    double _rightTurn = 0.0;
    double _jumpInitialSpeed = 0.0;
    double _gravity = 0.0;
    bool _movableWhenJumping = false;
    bool _movableWhenFalling = false;
    // This and the next are the only flags in the class that start as true. A folder, which skips
    // the movement part of loading, keeps them that way too.
    bool _fallOnCollideWithWall = true;
    bool _fallOnCollideWithHitbox = true;
    int _jumpInputOperationKeyId = 0;
    int _affectInputDuration300 = 0;
    // The limit itself is in the next member and is stored even while this is false.
    bool _limitFalldownAmount = false;
    double _maxFalldownAmount = 0.0;
    bool _afterimage = false;
    int _afterimageCount = 0;
    double _afterimageInterval = 0.0;
    int _afterimageDuration300 = 0;
    bool _fillAfterimage = false;
    // uint8_t is normally a character type, so a C++ stream prints 65 as the letter A; convert a
    // channel to int before writing it out as a number.
    uint8_t _fillAfterimageA = 0;
    uint8_t _fillAfterimageR = 0;
    uint8_t _fillAfterimageG = 0;
    uint8_t _fillAfterimageB = 0;
    bool _fadeoutAfterimage = false;
    double _fadeoutAfterimageStart300 = 0.0;
    // An int that holds only 0 or 1, so comparing with 1 and testing for non-zero agree.
    int _useAnimationAfterimage = 0;
    int _afterimageAnimationId = 0;
    EnumFollowType _followType{};
    double _followIntervalByTime300 = 0.0;
    double _followIntervalByLocusLength = 0.0;
    EnumChildDamageType _childDamageType{};
    bool _unattackableToParent = false;
    bool _takeoverDispDirection = false;
    bool _takeoverAngle = false;
    bool _takeoverScaling = false;
    bool _takeoverIntensity = false;
    // Twelve flags, each for the setting or list of the same name below. The additional displays,
    // the common action group and the physics parts have no flag named after them.
    bool _disappearSettingFlag = false;
    bool _fireBulletSettingFlag = false;
    bool _effectSettingFlag = false;
    bool _connectSettingFlag = false;
    bool _moveDispDirectionSettingFlag = false;
    bool _physicsSettingFlag = false;
    bool _viewportLightSettingFlag = false;
    bool _commonActionSettingFlag = false;
    bool _aroundCharacterViewSettingFlag = false;
    bool _invincibleSettingFlag = false;
    bool _damagedSettingFlag = false;
    bool _moveRestrictionSettingFlag = false;
    // Ownership through RefPtr is shared: a caller that takes a RefPtr of its own can keep the
    // record beyond the life of this object.
    engine::RefPtr<ObjectDisappearSettingData> _disappearSetting;
    IdTable<ObjectFireBulletSettingData> _fireBulletSettingList;
    IdTable<ObjectEffectSettingData> _effectSettingList;
    IdTable<ObjectConnectSettingData> _connectSettingList;
    // Sole owner of its table, so the pointer from getAdditionalDisplayList() must not be used
    // once this object is gone.
    std::unique_ptr<IdTable<ObjectAdditionalDisplayData>> _additionalDisplayList;
    engine::RefPtr<ObjectMoveDispDirectionSettingData> _moveDispDirectionSetting;
    engine::RefPtr<ObjectPhysicsSettingData> _physicsSetting;
    IdTable<ObjectViewportLightSettingData> _viewportLightSettingList;
    // Scanned by getActionData() for the actions inside the settings, where the table's order
    // decides between equal action ids.
    IdTable<ObjectCommonActionSettingData> _commonActionSettingList;
    engine::RefPtr<ObjectCommonActionGroupData> _commonActionGroup;
    engine::RefPtr<ObjectAroundCharacterViewSettingData> _aroundCharacterViewSetting;
    IdTable<ObjectInvincibleSettingData> _invincibleSettingList;
    IdTable<ObjectDamagedSettingData> _damagedSettingList;
    IdTable<ObjectMoveRestrictionSettingData> _moveRestrictionSettingList;
    // The keys are priorities, so looking a part up by its id would find the wrong record or none.
    // The number of entries can be smaller than the number of parts in the file.
    IdTable<PhysicsPartData> _physicsPartList;
    // The top level of the tree. Records inside folders are held by their folder's own table, so
    // the size of this one is not the number of variables; the same goes for the switches.
    IdTable<VariableData> _variableList;
    IdTable<SwitchData> _switchList;
    // A value of the object itself, separate from the part priorities that serve as keys in
    // _physicsPartList.
    int _priorityInPhysics = 0;
};

}  // namespace zerv::data
