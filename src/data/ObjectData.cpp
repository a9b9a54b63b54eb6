/*
 * Builds an object definition from one JSON entry of the project file and answers lookups on it
 * afterwards. create() makes the object and runs init(), which reads the identity first, stops
 * there for a folder, and otherwise fills the plain members and hands the same JsonReader to the
 * read helpers. Action links are filtered before they are stored. Flat tables are searched by key,
 * while variables and switches sit in folder trees and are searched by recursion. The collision
 * tests compare group numbers with the group masks read during loading.
 */
#include "data/ObjectData.h"

#include <string>

#include "data/GroupBit.h"
#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// The key under which an id read as unsigned was stored.
int64_t idKey(int id) {
    // Going through uint32_t keeps the upper half zero: 7 stays 7, and -1 becomes 4294967295. A
    // direct cast to int64_t would extend the sign and miss a record stored under 4294967295.
    return static_cast<int64_t>(static_cast<uint32_t>(id));
}

// Looks at the table's own entries and does not go down into children. The pointer is borrowed:
// the table's RefPtr keeps the record alive, so a caller that may outlive the table needs a
// reference of its own.
template <class T>
T* findIn(const IdTable<T>& table, int id) {
    const engine::RefPtr<T>* record = table.find(idKey(id));
    // find gives null for an unknown key, so the result has to be tested before get() is called
    // through it.
    return record ? record->get() : nullptr;
}

// Depth-first, a record's children before the record itself; folders never
// match. (The project-level lookups compare a record before its children
// and match folders too.)
template <class T, class Match>
T* findChildrenFirst(const IdTable<T>* table, const Match& match) {
    // A null table counts as "not found", so the result of getChildren() can be passed in
    // unchecked.
    if (!table) return nullptr;
    for (const auto& entry : *table) {
        // The record is used without a null test; tables searched here must hold no empty
        // references.
        T* record = entry.second.get();
        // Descending before comparing decides which of two equal records wins: if a folder holding
        // variable 5 comes ahead of a top-level variable 5, the nested one is returned.
        if (const IdTable<T>* children = record->getChildren()) {
            if (T* found = findChildrenFirst(children, match)) return found;
        }
        // The folder test comes first, so match is not called on a folder at all.
        if (!record->getFolder() && match(*record)) return record;
    }
    // Nothing in this subtree matched; the level above then goes on with the folder's own record
    // and its siblings.
    return nullptr;
}

// Whether every [kind, id] pair of a link's "typeIdPair" is of kind 0, an
// action of the object itself. Links to anything else are not the object's.
bool linksOwnActions(const JsonReader& link) {
    // A link without pairs passes here and is judged later by its actionIdPair. With pairs [0, 3]
    // and [0, 5] the link is the object's own; with [0, 3] and [1, 5] the second pair rejects it.
    for (const rapidjson::Value& pair : link.getArray("typeIdPair")) {
        const auto kindAndId = link.toArray(&pair, "typeIdPair");
        // The emptiness test guards the access to element 0; a pair without elements does not
        // count against the link.
        if (!kindAndId.empty() && link.toInt(NumberKind::Selector, &kindAndId[0], "typeIdPair") != 0) return false;
    }
    return true;
}

// Appends to one shared vector throughout the recursion, which keeps file order: a, folder(b, c),
// d comes out as a, b, c, d. Only addresses are stored, so the parsed JSON must stay alive and
// unmodified while the result is in use.
void collectPhysicsParts(std::span<const rapidjson::Value> elements,
                         std::vector<const rapidjson::Value*>& out) {
    for (const rapidjson::Value& element : elements) {
        const JsonReader in(element);
        if (in.getBool("folder")) {
            collectPhysicsParts(in.getArray("children"), out);
        } else {
            // element is a reference into the span, so this is the address of the value in the
            // document and stays valid after the loop.
            out.push_back(&element);
        }
    }
}

}  // namespace

// The RefPtr holds the object before init() runs, so the object is released if init() reports
// failure or throws.
engine::RefPtr<ObjectData> ObjectData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectData> object(new ObjectData());
    return object->init(json) ? object : nullptr;
}

// Gives the same sequence from which readSettings() builds the physics part table, before equal
// priorities are merged there.
std::vector<const rapidjson::Value*> ObjectData::flattenPhysicsParts(
    std::span<const rapidjson::Value> elements) {
    std::vector<const rapidjson::Value*> parts;
    collectPhysicsParts(elements, parts);
    return parts;
}

// Meant for a freshly made object: several reads pass a member's current value as the fallback,
// and only before the first load is that the initial value from the header.
bool ObjectData::init(const rapidjson::Value& json) {
    // Members are read in the order of the project file's definition.
    JsonReader in(json, "object");
    // The id comes first so that the reader has it before the other members are read, and so that
    // the warnings below can name the object.
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder carries identity and children only. The early return leaves the rest at initial
    // values, including group 0, which equals Player, so code that walks the object list has to
    // ask getFolder() before using group, hit points or actions.
    if (_folder) {
        _children = FolderTree::readChildren<ObjectData>(in, "object");
        return true;
    }

    // The enum has a fixed underlying type, so a number without an enumerator, such as 5, is kept
    // unchanged by the cast.
    _group = static_cast<EnumObjGroup>(in.getInt(NumberKind::Selector, "group"));
    // The number stays (selectors compare it); only the bit is missing.
    if (!hasGroupBit(static_cast<int>(_group)))
        engine::Log::warning(
            "project.json: object %u \"%s\": \"group\" %d is outside 0 to 31, which group masks can name; "
            "no object collides with it or hits it by group",
            _id, _name.c_str(), static_cast<int>(_group));
    _animationId = in.getInt(NumberKind::Id, "animationId");
    _operatable = in.getBool("operatable");
    _priority = in.getInt(NumberKind::Whole, "priority");
    // The fallback is the member itself, which keeps the default in one place, the initialiser in
    // the header.
    _dispPriority = in.getInt(NumberKind::Whole, "dispPriority", _dispPriority);
    _initialActionId = in.getInt(NumberKind::Id, "initialActionId");
    _hitObjectGroupBit = in.getInt(NumberKind::Bits, "hitObjectGroupBit");
    _collideWithObjectGroupBit = in.getInt(NumberKind::Bits, "collideWithObjectGroupBit");
    _collideWithTileGroupBit = in.getInt(NumberKind::Bits, "collideWithTileGroupBit");
    _initialDisplayDirectionFlag = in.getBool("initialDisplayDirectionFlag");
    _initialDisplayDirection = in.getDouble(NumberKind::Angle, "initialDisplayDirection");
    // The object's own actions. Common actions arrive later, in readSettings(), and
    // getActionData() joins the two at lookup time.
    _actionList = FolderTree::readTable<ObjectActionData>(in.getArray("actionList"), "action");
    readActionLinks(in.getArray("actionLinkList"));
    _actionGroupList =
        FolderTree::readTable<ObjectActionGroupData>(in.getArray("actionGroupList"), "action group");
    _memo = in.getString("memo");
    _testplayOnly = in.getBool("testplayOnly");
    _appearCondition = static_cast<EnumAppearCondition>(in.getInt(NumberKind::Selector, "appearCondition"));
    _appearConditionTileCount = in.getInt(NumberKind::Count, "appearConditionTileCount");
    _reappearCondition = static_cast<EnumReappearCondition>(in.getInt(NumberKind::Selector, "reappearCondition"));
    _reappearConditionTileCount = in.getInt(NumberKind::Count, "reappearConditionTileCount");
    _hp = in.getInt(NumberKind::Whole, "hp");
    _maxHp = in.getInt(NumberKind::Whole, "maxHp");
    // Older files call the lowest attack "initialAttack".
    _minAttack = in.has("minAttack") ? in.getInt(NumberKind::Whole, "minAttack") : in.getInt(NumberKind::Whole, "initialAttack");
    _maxAttack = in.getInt(NumberKind::Whole, "maxAttack");
    _initialDamageRate = in.getInt(NumberKind::Percent, "initialDamageRate");
    _damageVariationValue = in.getInt(NumberKind::Whole, "damageVariationValue", _damageVariationValue);
    _critical = in.getBool("critical");
    // Read as a double, so fractions of a percent survive, unlike initialDamageRate, which is an
    // int.
    _criticalIncidence = in.getDouble(NumberKind::Percent, "criticalIncidence");
    _criticalRatio = in.getDouble(NumberKind::Percent, "criticalRatio");
    readMovement(in);
    _invincibleOnDamaged = in.getBool("invincibleOnDamaged");
    _invincibleDuration300 = in.getInt(NumberKind::Duration300, "invincibleDuration300", 0);
    _winkWhenInvincible = in.getBool("winkWhenInvincible");
    // Older files call the blink interval "winkDuration300".
    const char* const wink = in.has("winkInterval300") ? "winkInterval300" : "winkDuration300";
    // Only the newer name is tested, so it wins when both are present. When neither is, the read
    // is made under the older name with the member's initial value as fallback.
    _winkInterval300 = in.getInt(NumberKind::Duration300, wink, _winkInterval300);
    readAfterimageAndFollowing(in);
    _disappearWhenHp0 = in.getBool("disappearWhenHp0");
    _disappearWhenOutOfCamera = in.getBool("disappearWhenOutOfCamera");
    _disappearCameraMarginTileCount = in.getInt(NumberKind::Count, "disappearCameraMarginTileCount");
    _fixedInCamera = in.getBool("fixedInCamera");
    _limitFalldownAmount = in.getBool("limitFalldownAmount");
    _maxFalldownAmount = in.getDouble(NumberKind::Speed, "maxFalldownAmount");
    _pushedbackByObject = in.getBool("pushedbackByObject", _pushedbackByObject);
    _takeoverStatesAtSceneEnd = in.getBool("takeoverStatesAtSceneEnd", _takeoverStatesAtSceneEnd);

    readSettings(in);
    // Both lists may nest records in folders. The tables keep that nesting, and the getters by id
    // or name walk it.
    _variableList = FolderTree::readTable<VariableData>(in.getArray("variableList"), "object variable");
    _switchList = FolderTree::readTable<SwitchData>(in.getArray("switchList"), "object switch");
    return true;
}

// Nothing here depends on moveType or on the acceleration flags: all figures are read, and
// choosing between them is left to the code that moves the object.
void ObjectData::readMovement(const JsonReader& in) {
    _moveType = static_cast<EnumMoveType>(in.getInt(NumberKind::Selector, "moveType"));
    _normalAccelMove = in.getBool("normalAccelMove");
    _tankAccelMove = in.getBool("tankAccelMove");
    _carAccelMove = in.getBool("carAccelMove");
    _slipOnSlope = in.getBool("slipOnSlope");
    _diagonalMoveWithPolar = in.getBool("diagonalMoveWithPolar");
    _moveAroundWithinDots = in.getBool("moveAroundWithinDots", _moveAroundWithinDots);
    _dotsToMoveAround = in.getInt(NumberKind::Whole, "dotsToMoveAround", _dotsToMoveAround);
    _upMoveKeyId = in.getInt(NumberKind::Id, "upMoveKeyId");
    _downMoveKeyId = in.getInt(NumberKind::Id, "downMoveKeyId");
    _leftMoveKeyId = in.getInt(NumberKind::Id, "leftMoveKeyId");
    _rightMoveKeyId = in.getInt(NumberKind::Id, "rightMoveKeyId");
    _forwardMoveKeyId = in.getInt(NumberKind::Id, "forwardMoveKeyId");
    _backwardMoveKeyId = in.getInt(NumberKind::Id, "backwardMoveKeyId");
    _leftTurnKeyId = in.getInt(NumberKind::Id, "leftTurnKeyId");
    _rightTurnKeyId = in.getInt(NumberKind::Id, "rightTurnKeyId");
    _horizontalMove = in.getDouble(NumberKind::Speed, "horizontalMove");
    _verticalMove = in.getDouble(NumberKind::Speed, "verticalMove");
    _horizontalAccel = in.getDouble(NumberKind::Speed, "horizontalAccel");
    _horizontalMaxMove = in.getDouble(NumberKind::Speed, "horizontalMaxMove");
    _horizontalDecel = in.getDouble(NumberKind::Speed, "horizontalDecel");
    _verticalAccel = in.getDouble(NumberKind::Speed, "verticalAccel");
    _verticalMaxMove = in.getDouble(NumberKind::Speed, "verticalMaxMove");
    _verticalDecel = in.getDouble(NumberKind::Speed, "verticalDecel");
    _forwardMove = in.getDouble(NumberKind::Speed, "forwardMove");
    _backwardMove = in.getDouble(NumberKind::Speed, "backwardMove");
    _forwardAccel = in.getDouble(NumberKind::Speed, "forwardAccel");
    _forwardMaxMove = in.getDouble(NumberKind::Speed, "forwardMaxMove");
    _forwardDecel = in.getDouble(NumberKind::Speed, "forwardDecel");
    _backwardAccel = in.getDouble(NumberKind::Speed, "backwardAccel");
    _backwardMaxMove = in.getDouble(NumberKind::Speed, "backwardMaxMove");
    _backwardDecel = in.getDouble(NumberKind::Speed, "backwardDecel");
    _leftTurn = in.getDouble(NumberKind::Speed, "leftTurn");
    _rightTurn = in.getDouble(NumberKind::Speed, "rightTurn");
    _jumpInitialSpeed = in.getDouble(NumberKind::Speed, "jumpInitialSpeed");
    _gravity = in.getDouble(NumberKind::Speed, "gravity");
    _movableWhenJumping = in.getBool("movableWhenJumping");
    _movableWhenFalling = in.getBool("movableWhenFalling");
    // This flag and the next start as true in the header, so their fallback is true, while the
    // other flags read here start as false.
    _fallOnCollideWithWall = in.getBool("fallOnCollideWithWall", _fallOnCollideWithWall);
    _fallOnCollideWithHitbox = in.getBool("fallOnCollideWithHitbox", _fallOnCollideWithHitbox);
    _jumpInputOperationKeyId = in.getInt(NumberKind::Id, "jumpInputOperationKeyId", _jumpInputOperationKeyId);
    _affectInputDuration300 = in.getInt(NumberKind::Duration300, "affectInputDuration300", 0);
}

// The members are read whatever afterimage and followType say, so a figure can be set while its
// feature is off.
void ObjectData::readAfterimageAndFollowing(const JsonReader& in) {
    _afterimage = in.getBool("afterimage");
    _afterimageCount = in.getInt(NumberKind::Count, "afterimageCount");
    _afterimageInterval =
        in.getDouble(NumberKind::Seconds, "afterimageInterval", 0.0);
    _afterimageDuration300 = in.getInt(NumberKind::Duration300, "afterimageDuration300", 0);
    _fillAfterimage = in.getBool("fillAfterimage");
    // The low 8 bits of each channel.
    _fillAfterimageA = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "fillAfterimageA"));
    // The cast wraps modulo 256 and does not clamp: 255 stays 255, 300 becomes 44 and -1 becomes
    // 255.
    _fillAfterimageR = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "fillAfterimageR"));
    _fillAfterimageG = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "fillAfterimageG"));
    _fillAfterimageB = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "fillAfterimageB"));
    _fadeoutAfterimage = in.getBool("fadeoutAfterimage");
    // Kept as a double although afterimageDuration300 is an int, so a fractional start is not cut
    // off.
    _fadeoutAfterimageStart300 =
        in.getDouble(NumberKind::Duration300, "fadeoutAfterimageStart300", 0.0);
    _useAnimationAfterimage = in.getBool("useAnimationAfterimage") ? 1 : 0;
    _afterimageAnimationId = in.getInt(NumberKind::Id, "afterimageAnimationId");
    _followType = static_cast<EnumFollowType>(in.getInt(NumberKind::Selector, "followType"));
    _followIntervalByTime300 =
        in.getDouble(NumberKind::Duration300, "followIntervalByTime300", 0.0);
    _followIntervalByLocusLength = in.getDouble(NumberKind::Extent, "followIntervalByLocusLength");
    _childDamageType = static_cast<EnumChildDamageType>(in.getInt(NumberKind::Selector, "childDamageType"));
    _unattackableToParent = in.getBool("unattackableToParent");
    _takeoverDispDirection = in.getBool("takeoverDispDirection", _takeoverDispDirection);
    _takeoverAngle = in.getBool("takeoverAngle");
    _takeoverScaling = in.getBool("takeoverScaling");
    _takeoverIntensity = in.getBool("takeoverIntensity");
}

// The flags gate nothing here: a list or setting is read even when its flag is false, so whoever
// uses it must test the flag. Inside this class only getActionData() does so.
void ObjectData::readSettings(const JsonReader& in) {
    // Each setting is read after its flag. A single setting missing from the
    // file is read from an empty object, so it is always there (except the
    // disappear setting, which the file must give whole).
    _disappearSettingFlag = in.getBool("disappearSettingFlag");
    // A null result is kept as it is, so getDisappearSetting() can be null even while the flag is
    // true.
    _disappearSetting = ObjectDisappearSettingData::create(in.get("disappearSetting"));
    _fireBulletSettingFlag = in.getBool("fireBulletSettingFlag");
    _fireBulletSettingList = FolderTree::readTable<ObjectFireBulletSettingData>(
        in.getArray("fireBulletSettingList"), "fire bullet setting");
    _effectSettingFlag = in.getBool("effectSettingFlag");
    _effectSettingList =
        FolderTree::readTable<ObjectEffectSettingData>(in.getArray("effectSettingList"), "effect setting");
    _connectSettingFlag = in.getBool("connectSettingFlag");
    _connectSettingList =
        FolderTree::readTable<ObjectConnectSettingData>(in.getArray("connectSettingList"), "connect setting");
    // Absence is recorded as a null pointer, while a list that is present but empty gives an empty
    // table, so callers can tell the two apart.
    if (in.has("additionalDisplayList")) {
        _additionalDisplayList = std::make_unique<IdTable<ObjectAdditionalDisplayData>>(
            FolderTree::readTable<ObjectAdditionalDisplayData>(in.getArray("additionalDisplayList"),
                                                               "additional display"));
    }
    _moveDispDirectionSettingFlag = in.getBool("moveDispDirectionSettingFlag");
    _moveDispDirectionSetting =
        ObjectMoveDispDirectionSettingData::create(in.get("moveDispDirectionSetting"));
    _physicsSettingFlag = in.getBool("physicsSettingFlag");
    _physicsSetting = ObjectPhysicsSettingData::create(in.get("physicsSetting"));
    _priorityInPhysics = in.getInt(NumberKind::Whole, "priorityInPhysics", _priorityInPhysics);
    _viewportLightSettingFlag = in.getBool("viewportLightSettingFlag");
    _viewportLightSettingList = FolderTree::readTable<ObjectViewportLightSettingData>(
        in.getArray("viewportLightSettingList"), "viewport light setting");
    _commonActionSettingFlag = in.getBool("commonActionSettingFlag");
    _commonActionSettingList = FolderTree::readTable<ObjectCommonActionSettingData>(
        in.getArray("commonActionSettingList"), "common action setting");
    _commonActionGroup = ObjectCommonActionGroupData::create(in.get("commonActionGroup"));
    _aroundCharacterViewSettingFlag = in.getBool("aroundCharacterViewSettingFlag");
    _aroundCharacterViewSetting =
        ObjectAroundCharacterViewSettingData::create(in.get("aroundCharacterViewSetting"));
    _invincibleSettingFlag = in.getBool("invincibleSettingFlag");
    _invincibleSettingList = FolderTree::readTable<ObjectInvincibleSettingData>(
        in.getArray("invincibleSettingList"), "invincible setting");
    _damagedSettingFlag = in.getBool("damagedSettingFlag");
    _damagedSettingList =
        FolderTree::readTable<ObjectDamagedSettingData>(in.getArray("damagedSettingList"), "damaged setting");
    _moveRestrictionSettingFlag = in.getBool("moveRestrictionSettingFlag", _moveRestrictionSettingFlag);
    _moveRestrictionSettingList = FolderTree::readTable<ObjectMoveRestrictionSettingData>(
        in.getArray("moveRestrictionSettingList"), "move restriction setting");
    _physicsPartList.clear();
    // Flattening first makes parts from different folders share one set of keys. Parts a (priority
    // 1), folder(b (2)) and c (2) leave a under 1 and c under 2.
    for (const rapidjson::Value* element : flattenPhysicsParts(in.getArray("physicsPartList"))) {
        // An element that gives no part is passed over; the remaining parts and the load itself go
        // on.
        if (engine::RefPtr<PhysicsPartData> part = PhysicsPartData::create(*element)) {
            // Taken out before the move. As two arguments of one call their order of evaluation
            // would be unspecified, and the part could already be gone when asked for its
            // priority.
            const int64_t priority = part->getPriority();
            _physicsPartList.set(priority, std::move(part));
        }
    }
}

// Four gates stand before storage: the element must be an object, its pairs must name the object's
// own actions, create() must give a link, and the pair must have both ends. The first and last log
// a warning here, the middle two drop the link without one. A dropped link does not fail the
// object.
void ObjectData::readActionLinks(std::span<const rapidjson::Value> elements) {
    _actionLinkList.clear();
    // Counts by index because the first warning names the element by position; an element that is
    // not an object has no id to print.
    for (size_t i = 0; i < elements.size(); ++i) {
        const JsonReader entry(elements[i]);
        if (!entry.isObject()) {
            engine::Log::warning("object %u: action link list element %zu is not an object; left out", _id,
                                 i);
            continue;
        }
        // Tested on the raw JSON, so no record is built for a link that belongs elsewhere.
        if (!linksOwnActions(entry)) continue;
        engine::RefPtr<ObjectActionLinkData> link = ObjectActionLinkData::create(elements[i]);
        if (!link) continue;
        // The runtime follows a link by the two ends of its pair; a link
        // without both cannot be followed.
        if (link->getActionIdPair().size() < 2) {
            engine::Log::warning(
                "object %u: action link %u names no previous and next action (\"actionIdPair\" or "
                "\"typeIdPair\"); left out",
                _id, link->getId());
            continue;
        }
        // The id is copied out before std::move gives the link away. Widening the unsigned id
        // yields the same key as idKey(), on which getActionLinkData() depends.
        const auto id = static_cast<int64_t>(link->getId());
        _actionLinkList.set(id, std::move(link));
    }
}

// Own actions are found by key. The common ones need a scan, because the wanted id belongs to the
// action held inside each setting and not to the setting.
ObjectActionData* ObjectData::getActionData(int id) const {
    if (ObjectActionData* action = findIn(_actionList, id)) return action;
    if (!_commonActionSettingFlag) return nullptr;
    // Compared as unsigned, in step with idKey(), so -1 asks for id 4294967295 in both halves of
    // the search.
    const auto wanted = static_cast<uint32_t>(id);
    for (const auto& entry : _commonActionSettingList) {
        ObjectActionData* action = entry.second->getObjAction();
        // A setting may have no action, hence the null test. Of several common actions with one
        // id, the first in table order is returned.
        if (action && action->getId() == wanted) return action;
    }
    return nullptr;
}

// Does not look at fireBulletSettingFlag, so a setting is returned even while the flag is false.
ObjectFireBulletSettingData* ObjectData::getFireBulletSettingData(int id) const {
    return findIn(_fireBulletSettingList, id);
}

ObjectViewportLightSettingData* ObjectData::getViewportLightSettingData(int id) const {
    return findIn(_viewportLightSettingList, id);
}

// Also null for a link that the file contains but readActionLinks() left out.
ObjectActionLinkData* ObjectData::getActionLinkData(int id) const {
    return findIn(_actionLinkList, id);
}

ObjectActionGroupData* ObjectData::getActionGroupData(int id) const {
    return findIn(_actionGroupList, id);
}

// findIn() would not reach records inside folders, so this walks the tree and compares ids one by
// one; the cost grows with the number of variables.
VariableData* ObjectData::getVariableData(int id) const {
    const auto wanted = static_cast<uint32_t>(id);
    return findChildrenFirst(&_variableList, [wanted](const VariableData& v) { return v.getId() == wanted; });
}

// The lambda copies the view, not the text, which is enough because the search ends before this
// returns. The comparison is exact, including case.
VariableData* ObjectData::getVariableDataByName(std::string_view name) const {
    return findChildrenFirst(&_variableList, [name](const VariableData& v) { return v.getName() == name; });
}

SwitchData* ObjectData::getSwitchData(int id) const {
    const auto wanted = static_cast<uint32_t>(id);
    return findChildrenFirst(&_switchList, [wanted](const SwitchData& s) { return s.getId() == wanted; });
}

// An empty name gets no special treatment: it finds the first non-folder switch whose name is
// empty.
SwitchData* ObjectData::getSwitchDataByName(std::string_view name) const {
    return findChildrenFirst(&_switchList, [name](const SwitchData& s) { return s.getName() == name; });
}

int ObjectData::getGroupBit() const { return groupBit(static_cast<int>(_group)); }

// Asks this object's mask alone; isCollideWith() adds the other side.
bool ObjectData::isCollideWithObjectGroup(int group) const {
    return namesGroup(_collideWithObjectGroupBit, group);
}

// Agreement must be mutual: an object of group 0 whose mask names group 1 collides with one of
// group 1 only if that one's mask names group 0. An object whose group is outside 0 to 31 gets
// false against everything, since no mask can name it.
bool ObjectData::isCollideWith(const ObjectData* other) const {
    if (!other) return false;
    return isCollideWithObjectGroup(static_cast<int>(other->getGroup())) &&
           other->isCollideWithObjectGroup(static_cast<int>(_group));
}

}  // namespace zerv::data
