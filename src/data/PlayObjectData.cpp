#include "data/PlayObjectData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <span>

#include "app/GameManager.h"
#include "data/GroupBit.h"
#include "data/JsonReader.h"
#include "data/PlayData.h"
#include "data/SaturatedInt.h"
#include "data/WholeNumber.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv::data {

namespace {

struct SystemVariableRow {
    EnumObjectSystemVariable id;
    const char* name;
    double initialValue;
    bool toBeSaved;
    const char* memo;
};

// Table order is the order the rows enter a record, and so the order of the
// save form and of name lookups ("X" finds variable 9 before ScalingX 32).
constexpr SystemVariableRow kSystemVariables[] = {
    {EnumObjectSystemVariable::ObjectID, "Object ID", 0, true, "Id of the object's definition"},
    {EnumObjectSystemVariable::HP, "HP", 0, true, "Hit points"},
    {EnumObjectSystemVariable::MaxHP, "Max HP", 0, true, "Upper limit of HP"},
    {EnumObjectSystemVariable::MinimumAttack, "Minimum attack", 0, true, "Lowest attack power"},
    {EnumObjectSystemVariable::MaximumAttack, "Maximum attack", 0, true, "Highest attack power"},
    {EnumObjectSystemVariable::CriticalRatio, "Critical ratio(%)", 0, true, "Damage ratio of a critical hit"},
    {EnumObjectSystemVariable::CriticalIncidence, "Critical incidence(%)", 0, true,
     "Chance of a critical hit"},
    {EnumObjectSystemVariable::DamageRatio, "Damage ratio", 0, true, "Ratio applied to damage taken"},
    {EnumObjectSystemVariable::DamageVariationValue, "Amount of Variation used to calculate damage spread", 0,
     true, "Spread of the damage dealt"},
    {EnumObjectSystemVariable::AttackAttribute, "Attack attribute", 0, true, "Attribute of attacks"},
    {EnumObjectSystemVariable::AreaAttribute, "Area attribute", -1, true, "Attribute of the area touched"},
    {EnumObjectSystemVariable::X, "X", 0, true, "Horizontal position"},
    {EnumObjectSystemVariable::Y, "Y", 0, true, "Vertical position"},
    {EnumObjectSystemVariable::DisplayDirection, "Display Direction", 0, true, "Direction shown"},
    {EnumObjectSystemVariable::ParentObjectInstanceID, "Parent Object Instance ID", -1, true,
     "Instance id of the parent object"},
    {EnumObjectSystemVariable::ScalingX, "X", 100, true, "Horizontal scaling (%)"},
    {EnumObjectSystemVariable::ScalingY, "Y", 100, true, "Vertical scaling (%)"},
    {EnumObjectSystemVariable::VelocityX, "Velocity X", 0, true, "Horizontal velocity"},
    {EnumObjectSystemVariable::VelocityY, "Velocity Y", 0, true, "Vertical velocity"},
    {EnumObjectSystemVariable::HorizontalMove, "Horizontal move", 0, true, "Horizontal move speed"},
    {EnumObjectSystemVariable::VerticalMove, "Vertical move", 0, true, "Vertical move speed"},
    {EnumObjectSystemVariable::HorizontalAccel, "Horizontal accel", 0, true, "Horizontal acceleration"},
    {EnumObjectSystemVariable::VerticalAccel, "Vertical accel", 0, true, "Vertical acceleration"},
    {EnumObjectSystemVariable::HorizontalMaxMove, "Horizontal max move", 0, true, "Horizontal top speed"},
    {EnumObjectSystemVariable::VerticalMaxMove, "Vertical max move", 0, true, "Vertical top speed"},
    {EnumObjectSystemVariable::HorizontalDecel, "Horizontal decel", 0, true, "Horizontal deceleration"},
    {EnumObjectSystemVariable::VerticalDecel, "Vertical decel", 0, true, "Vertical deceleration"},
    {EnumObjectSystemVariable::PlayerID, "Player ID", 0, true, "Player that operates the object"},
    {EnumObjectSystemVariable::DamageValue, "Damage value", 0, true, "Damage last taken"},
    {EnumObjectSystemVariable::InvincibleDuration, "Invincible duration", 0, true,
     "Seconds of invincibility after damage"},
    {EnumObjectSystemVariable::FixedAnimationFrame, "Fixed animation frame", -1, true,
     "Animation frame held, -1 for none"},
    {EnumObjectSystemVariable::InstanceID, "Instance ID", 0, true, "Id of this instance"},
    {EnumObjectSystemVariable::InstanceCount, "Instance count", 0, true, "Instances of the object"},
    {EnumObjectSystemVariable::SingleInstanceID, "Single instance ID", 0, true,
     "Instance that stands for the object"},
    {EnumObjectSystemVariable::ControllerID, "Controller ID", -1, false,
     "Controller that operates the object"},
    {EnumObjectSystemVariable::DurationToTakeOverAccelerationMoveSpeed,
     "Duration to take over acceleration move speed", 0.2, true, "Seconds to take over a move speed"},
    {EnumObjectSystemVariable::DispPriority, "Display priority", 0, true, "Drawing order"},
    {EnumObjectSystemVariable::InitialJumpSpeed, "Initial jump speed", 0, true,
     "Speed at the start of a jump"},
};

struct SystemSwitchRow {
    EnumObjectSystemSwitch id;
    const char* name;
    const char* memo;
};

constexpr SystemSwitchRow kSystemSwitches[] = {
    {EnumObjectSystemSwitch::Invincible, "Invincible", "Takes no damage"},
    {EnumObjectSystemSwitch::FreeMove, "Free move", "Moves regardless of walls"},
    {EnumObjectSystemSwitch::LockTarget, "Lock target", "Is locked by another object"},
    {EnumObjectSystemSwitch::PortalTouched, "Portal touched", "Touches a portal"},
    {EnumObjectSystemSwitch::CriticalDamaged, "Critical damaged", "Took a critical hit"},
    {EnumObjectSystemSwitch::Disabled, "Disabled", "Is disabled"},
    {EnumObjectSystemSwitch::SlipOnSlope, "Slip on slopes", "Slides down slopes"},
    {EnumObjectSystemSwitch::AffectOtherObjects, "Affect other physics", "Pushes other physics objects"},
    {EnumObjectSystemSwitch::AffectedByOtherObjects, "Affected by other physics",
     "Is pushed by other physics objects"},
    {EnumObjectSystemSwitch::FollowConnectedPhysics, "Follow connected physics",
     "Follows the physics it is connected to"},
    {EnumObjectSystemSwitch::DisplayAfterimage, "Display Afterimage", "Shows after-images"},
};

constexpr int toInt(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}
constexpr int toInt(EnumObjectSystemSwitch id) {
    return static_cast<int>(id);
}

// Variables that mirror an engine value (position, scale, display direction).
bool isEngineMirrored(int id) {
    using V = EnumObjectSystemVariable;
    return id == toInt(V::X) || id == toInt(V::Y) || id == toInt(V::ScalingX) || id == toInt(V::ScalingY) ||
           id == toInt(V::DisplayDirection);
}

bool isReadOnlyVariable(int id) {
    using V = EnumObjectSystemVariable;
    return id == toInt(V::ObjectID) || id == toInt(V::InstanceID) || id == toInt(V::InstanceCount) ||
           id == toInt(V::ParentObjectInstanceID);
}

bool isReadOnlySwitch(int id) {
    return id == toInt(EnumObjectSystemSwitch::LockTarget) ||
           id == toInt(EnumObjectSystemSwitch::PortalTouched);
}

// The initial values a definition's basic settings give the built-in
// variables, in the order they are applied.
struct InitialValue {
    EnumObjectSystemVariable id;
    double value;
};

std::vector<InitialValue> initialValuesOf(const ObjectData& o) {
    using V = EnumObjectSystemVariable;
    std::vector<InitialValue> values = {
        {V::ObjectID, static_cast<double>(o.getId())},
        {V::HP, static_cast<double>(o.getHp())},
        {V::MaxHP, static_cast<double>(o.getMaxHp())},
        {V::MinimumAttack, static_cast<double>(o.getMinAttack())},
        {V::MaximumAttack, static_cast<double>(o.getMaxAttack())},
        {V::DamageRatio, static_cast<double>(o.getInitialDamageRate())},
        {V::DamageVariationValue, static_cast<double>(o.getDamageVariationValue())},
    };
    if (o.getCritical()) {
        values.push_back({V::CriticalRatio, o.getCriticalRatio()});
        values.push_back({V::CriticalIncidence, o.getCriticalIncidence()});
    }
    const std::vector<InitialValue> rest = {
        {V::InvincibleDuration, o.getInvincibleDuration300() / 300.0},
        {V::HorizontalMove, o.getHorizontalMove()},
        {V::VerticalMove, o.getVerticalMove()},
        {V::HorizontalAccel, o.getHorizontalAccel()},
        {V::VerticalAccel, o.getVerticalAccel()},
        {V::HorizontalMaxMove, o.getHorizontalMaxMove()},
        {V::VerticalMaxMove, o.getVerticalMaxMove()},
        {V::HorizontalDecel, o.getHorizontalDecel()},
        {V::VerticalDecel, o.getVerticalDecel()},
        {V::DispPriority, static_cast<double>(o.getDispPriority())},
        {V::InitialJumpSpeed, o.getJumpInitialSpeed()},
    };
    values.insert(values.end(), rest.begin(), rest.end());
    return values;
}

// The row's initial value as the definition's basic settings give it.
double initialValueOf(const SystemVariableRow& row, const ObjectData& objectData) {
    for (const InitialValue& value : initialValuesOf(objectData)) {
        if (value.id == row.id) return value.value;
    }
    return row.initialValue;
}

engine::RefPtr<VariableData> definitionOf(const SystemVariableRow& row, double initialValue) {
    return VariableData::create(static_cast<uint32_t>(row.id), row.name, initialValue, row.toBeSaved,
                                row.memo);
}

engine::RefPtr<SwitchData> definitionOf(const SystemSwitchRow& row) {
    return SwitchData::create(static_cast<uint32_t>(row.id), row.name, false, true, row.memo);
}

// A write that clears the read-only flag for its duration.
template <class Record, class Value>
Value writeLifted(Record& record, Value value) {
    const bool readOnly = record.getReadOnly();
    record.setReadOnly(false);
    const Value previous = record.setValue(value);
    record.setReadOnly(readOnly);
    return previous;
}

// The list members of a record's save form, checked: a missing or non-array
// member gives nothing, with a warning.
std::span<const rapidjson::Value> listOf(const JsonReader& in, const char* key, uint32_t id) {
    const rapidjson::Value* list = in.find(key);
    if (!list || !list->IsArray()) {
        engine::Log::warning("save data: object %u: \"%s\" is %s; skipped", id, key,
                             list ? "not an array" : "missing");
        return {};
    }
    return in.toArray(list, key);
}

}  // namespace

PlayObjectData::PlayDataSource PlayObjectData::playDataSource = &PlayObjectData::gameManagerPlayData;
PlayObjectData::SceneSource PlayObjectData::currentSceneSource = &PlayObjectData::gameManagerCurrentScene;

PlayData* PlayObjectData::gameManagerPlayData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

zerv::Scene* PlayObjectData::gameManagerCurrentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

engine::RefPtr<PlayObjectData> PlayObjectData::create(ObjectData* objectData) {
    engine::RefPtr<PlayObjectData> record(new PlayObjectData());
    return record->init(objectData) ? record : nullptr;
}

engine::RefPtr<PlayObjectData> PlayObjectData::create(const rapidjson::Value& json) {
    engine::RefPtr<PlayObjectData> record(new PlayObjectData());
    return record->init(json) ? record : nullptr;
}

PlayObjectData::~PlayObjectData() {
    // A record that outlives this one counts nothing any more.
    for (const auto& entry : _switchList) entry.second->setRequestCounter(nullptr);
    for (const auto& entry : _variableList) entry.second->setRequestCounter(nullptr);
}

void PlayObjectData::adoptRecords() {
    for (const auto& entry : _switchList) entry.second->setRequestCounter(_pendingRequests);
    for (const auto& entry : _variableList) entry.second->setRequestCounter(_pendingRequests);
}

bool PlayObjectData::init(ObjectData* objectData) {
    if (!objectData) {
        engine::Log::warning("object play state: no object definition");
        return false;
    }
    _id = objectData->getId();
    _objectData = objectData;

    for (const auto& definition : objectData->getSwitchArray()) {
        putSwitch(static_cast<int>(definition->getId()), PlaySwitchData::create(definition.get()));
    }
    for (const SystemSwitchRow& row : kSystemSwitches) {
        if (!_switchList.contains(toInt(row.id))) {
            putSwitch(toInt(row.id), PlaySwitchData::create(definitionOf(row).get()));
        }
    }
    for (const SystemSwitchRow& row : kSystemSwitches) {
        if (isReadOnlySwitch(toInt(row.id))) _switchList.get(toInt(row.id))->setReadOnly(true);
    }

    for (const auto& definition : objectData->getVariableArray()) {
        putVariable(static_cast<int>(definition->getId()), PlayVariableData::create(definition.get()));
    }
    for (const SystemVariableRow& row : kSystemVariables) {
        const int id = toInt(row.id);
        engine::RefPtr<PlayVariableData> variable = _variableList.get(id);
        if (!variable) variable = PlayVariableData::create(definitionOf(row, row.initialValue).get());
        if (isEngineMirrored(id)) variable->setType(PlayVariableData::EnumType::External);
        putVariable(id, variable);
    }
    applyInitialValues(*objectData);
    for (const SystemVariableRow& row : kSystemVariables) {
        if (isReadOnlyVariable(toInt(row.id))) _variableList.get(toInt(row.id))->setReadOnly(true);
    }

    _hitObjectGroupBit = objectData->getHitObjectGroupBit();
    adoptRecords();
    return true;
}

bool PlayObjectData::init(const rapidjson::Value& json) {
    JsonReader in(json, "saved object state", "save data");
    if (!in.isObject()) {
        engine::Log::warning("save data: an object state is not a JSON object; skipped");
        return false;
    }
    // An id that is no whole number within int range would take the place
    // of another kind's state.
    const std::optional<int64_t> id = in.getWhole(SAVED_RECORD_ID, "id");
    if (!id) {
        engine::Log::warning("save data: an object state without a whole-number \"id\" from 0 to %d; skipped",
                             INT_MAX);
        return false;
    }
    _id = static_cast<uint32_t>(*id);

    size_t index = 0;
    const auto isRecord = [this, &index](const rapidjson::Value& element, const char* kind) {
        if (!element.IsObject()) {
            engine::Log::warning("save data: object %u: %s %zu is not an object; skipped", _id, kind, index);
            return false;
        }
        if (!JsonReader(element).getWhole(SAVED_RECORD_ID, "id")) {
            engine::Log::warning(
                "save data: object %u: %s %zu has no whole-number \"id\" from 0 to %d; skipped", _id, kind,
                index, INT_MAX);
            return false;
        }
        return true;
    };
    for (const rapidjson::Value& element : listOf(in, "switchList", _id)) {
        if (isRecord(element, "switch")) {
            engine::RefPtr<PlaySwitchData> record = PlaySwitchData::create(element);
            putSwitch(static_cast<int>(record->getId()), record);
        }
        ++index;
    }
    index = 0;
    for (const rapidjson::Value& element : listOf(in, "variableList", _id)) {
        if (isRecord(element, "variable")) {
            engine::RefPtr<PlayVariableData> record = PlayVariableData::create(element);
            putVariable(static_cast<int>(record->getId()), record);
        }
        ++index;
    }
    adoptRecords();
    return true;
}

void PlayObjectData::applyInitialValues(const ObjectData& objectData) {
    for (const InitialValue& value : initialValuesOf(objectData))
        setInitSystemVariableData(value.id, value.value);
}

void PlayObjectData::setup(ObjectData* objectData) {
    if (!objectData) {
        engine::Log::warning("object play state %u: set up without a definition; left as it is", _id);
        return;
    }
    for (const auto& definition : objectData->getSwitchArray()) {
        if (PlaySwitchData* target = getSwitchData(static_cast<int>(definition->getId()))) {
            target->setSwitchData(definition.get());
        } else {
            putSwitch(static_cast<int>(definition->getId()), PlaySwitchData::create(definition.get()));
        }
    }
    for (const auto& definition : objectData->getVariableArray()) {
        const int id = static_cast<int>(definition->getId());
        PlayVariableData* target = redirectsToKind(id) ? kindVariable(id) : ownVariable(id);
        if (target) {
            target->setVariableData(definition.get());
        } else {
            putVariable(static_cast<int>(definition->getId()),
                              PlayVariableData::create(definition.get()));
        }
    }
    // A record read from a save has no definitions; the object's own ones
    // came back above, the built-in rows come back here. Without them a
    // reset would zero ScalingX, ControllerID and the like instead of
    // returning them to their initial values.
    attachSystemSwitches();
    attachSystemVariables(*objectData);
    adoptRecords();

    _hitObjectGroupBit = objectData->getHitObjectGroupBit();
    _objectData = objectData;
}

void PlayObjectData::attachSystemSwitches() {
    for (const SystemSwitchRow& row : kSystemSwitches) {
        const int id = toInt(row.id);
        PlaySwitchData* record = getSwitchData(id);
        if (record && record->getSwitchData()) continue;
        if (record) {
            record->setSwitchData(definitionOf(row).get());
        } else {
            putSwitch(id, PlaySwitchData::create(definitionOf(row).get()));
            record = getSwitchData(id);
        }
        if (isReadOnlySwitch(id)) record->setReadOnly(true);
    }
}

void PlayObjectData::attachSystemVariables(const ObjectData& objectData) {
    for (const SystemVariableRow& row : kSystemVariables) {
        const int id = toInt(row.id);
        PlayVariableData* record = ownVariable(id);
        if (record && record->getVariableData()) continue;
        const engine::RefPtr<VariableData> definition = definitionOf(row, initialValueOf(row, objectData));
        if (record) {
            record->setVariableData(definition.get());
        } else {
            putVariable(id, PlayVariableData::create(definition.get()));
            record = ownVariable(id);
        }
        if (isEngineMirrored(id)) record->setType(PlayVariableData::EnumType::External);
        if (isReadOnlyVariable(id)) record->setReadOnly(true);
    }
}

rapidjson::Value PlayObjectData::json(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("id", rapidjson::Value(_id), allocator);
    rapidjson::Value switches(rapidjson::kArrayType);
    for (const auto& entry : _switchList) switches.PushBack(entry.second->json(allocator), allocator);
    out.AddMember("switchList", switches, allocator);
    rapidjson::Value variables(rapidjson::kArrayType);
    for (const auto& entry : _variableList) variables.PushBack(entry.second->json(allocator), allocator);
    out.AddMember("variableList", variables, allocator);
    return out;
}

// --- lookups ---------------------------------------------------------------------------

PlaySwitchData* PlayObjectData::getSwitchData(int id) const {
    if (id >= 0 && id < DIRECT_SWITCH_SLOTS) return _directSwitches[static_cast<size_t>(id)];
    const engine::RefPtr<PlaySwitchData>* found = _switchList.find(id);
    return found ? found->get() : nullptr;
}

PlayVariableData* PlayObjectData::ownVariable(int id) const {
    if (id >= 0 && id < DIRECT_VARIABLE_SLOTS) return _directVariables[static_cast<size_t>(id)];
    const engine::RefPtr<PlayVariableData>* found = _variableList.find(id);
    return found ? found->get() : nullptr;
}

void PlayObjectData::putSwitch(int id, engine::RefPtr<PlaySwitchData> record) {
    if (id >= 0 && id < DIRECT_SWITCH_SLOTS) _directSwitches[static_cast<size_t>(id)] = record.get();
    _switchList.set(id, std::move(record));
}

void PlayObjectData::putVariable(int id, engine::RefPtr<PlayVariableData> record) {
    if (id >= 0 && id < DIRECT_VARIABLE_SLOTS) _directVariables[static_cast<size_t>(id)] = record.get();
    _variableList.set(id, std::move(record));
}

bool PlayObjectData::redirectsToKind(int id) const {
    return _objectId != 0 && (id == toInt(EnumObjectSystemVariable::InstanceCount) ||
                              id == toInt(EnumObjectSystemVariable::SingleInstanceID));
}

PlayVariableData* PlayObjectData::kindVariable(int id) const {
    PlayData* playData = playDataSource ? playDataSource() : nullptr;
    if (!playData) return nullptr;
    const PlayObjectData* kind = playData->getObjectData(static_cast<int>(_objectId));
    // A record entered as its own kind would otherwise ask itself forever.
    if (kind == this) return ownVariable(id);
    return kind ? kind->getVariableData(id) : nullptr;
}

PlayVariableData* PlayObjectData::getVariableData(int id) const {
    return redirectsToKind(id) ? kindVariable(id) : ownVariable(id);
}

PlaySwitchData* PlayObjectData::getSwitchDataByName(std::string_view name) const {
    for (const auto& entry : _switchList) {
        const SwitchData* definition = entry.second->getSwitchData();
        if (definition && definition->getName() == name) return entry.second.get();
    }
    return nullptr;
}

PlayVariableData* PlayObjectData::getVariableDataByName(std::string_view name) const {
    for (const auto& entry : _variableList) {
        const VariableData* definition = entry.second->getVariableData();
        if (!definition || definition->getName() != name) continue;
        const int id = static_cast<int>(entry.second->getId());
        return redirectsToKind(id) ? kindVariable(id) : entry.second.get();
    }
    return nullptr;
}

// --- built-in values -----------------------------------------------------------------------

bool PlayObjectData::setSystemSwitchData(EnumObjectSystemSwitch id, bool value) {
    PlaySwitchData* record = getSwitchData(toInt(id));
    return record ? record->setValue(value) : false;
}

double PlayObjectData::setSystemVariableData(EnumObjectSystemVariable id, double value) {
    PlayVariableData* record = getVariableData(toInt(id));
    return record ? record->setValue(value) : 0.0;
}

void PlayObjectData::setInitSystemSwitchData(EnumObjectSystemSwitch id, bool value) {
    PlaySwitchData* record = getSwitchData(toInt(id));
    if (!record) return;
    if (SwitchData* definition = record->getSwitchData()) {
        definition->setInitialValue(value);
        record->reset();
    } else {
        record->reset();
        record->initValue(value);
    }
}

void PlayObjectData::setInitSystemVariableData(EnumObjectSystemVariable id, double value) {
    PlayVariableData* record = getVariableData(toInt(id));
    if (!record) return;
    if (VariableData* definition = record->getVariableData()) {
        definition->setInitialValue(value);
        record->reset();
    } else {
        record->reset();
        record->initValue(value);
    }
}

void PlayObjectData::setInstanceId(int id) {
    if (PlayVariableData* record = ownVariable(toInt(EnumObjectSystemVariable::InstanceID))) {
        writeLifted(*record, static_cast<double>(id));
    }
}

int PlayObjectData::getInstanceId() const {
    const PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::InstanceID));
    return record ? saturatedInt(record->getValue()) : 0;
}

void PlayObjectData::setControllerId(int id) {
    setSystemVariableData(EnumObjectSystemVariable::ControllerID, id);
}

int PlayObjectData::getControllerId() const {
    const PlayVariableData* record = ownVariable(toInt(EnumObjectSystemVariable::ControllerID));
    return record ? saturatedInt(record->getValue()) : 0;
}

void PlayObjectData::setPlayerId(int id) {
    setSystemVariableData(EnumObjectSystemVariable::PlayerID, id);
}

int PlayObjectData::getPlayerId() const {
    const PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::PlayerID));
    return record ? saturatedInt(record->getValue()) : 0;
}

void PlayObjectData::setAttackAttribute(int attribute) {
    setSystemVariableData(EnumObjectSystemVariable::AttackAttribute, attribute);
}

int PlayObjectData::getAttackAttribute() const {
    const PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::AttackAttribute));
    return record ? saturatedInt(record->getValue()) : 0;
}

void PlayObjectData::setHp(double hp) {
    setSystemVariableData(EnumObjectSystemVariable::HP, hp);
}

double PlayObjectData::getHp() const {
    const PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::HP));
    return record ? record->getValue() : 0.0;
}

double PlayObjectData::addHp(double delta) {
    PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::HP));
    return record ? record->setValue(record->getValue() + delta) : 0.0;
}

int PlayObjectData::setInstanceCount(int count) {
    PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::InstanceCount));
    return record ? saturatedInt(writeLifted(*record, static_cast<double>(count))) : 0;
}

int PlayObjectData::getInstanceCount() const {
    const PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::InstanceCount));
    return record ? saturatedInt(record->getValue()) : 0;
}

bool PlayObjectData::setLockTarget(bool lockTarget) {
    PlaySwitchData* record = getSwitchData(toInt(EnumObjectSystemSwitch::LockTarget));
    return record ? writeLifted(*record, lockTarget) : false;
}

bool PlayObjectData::setPortalTouched(bool touched) {
    PlaySwitchData* record = getSwitchData(toInt(EnumObjectSystemSwitch::PortalTouched));
    return record ? writeLifted(*record, touched) : false;
}

void PlayObjectData::setParentObjectInstanceId(int id) {
    if (PlayVariableData* record = ownVariable(toInt(EnumObjectSystemVariable::ParentObjectInstanceID))) {
        writeLifted(*record, static_cast<double>(id));
    }
}

int PlayObjectData::getParentObjectInstanceId() const {
    const PlayVariableData* record = getVariableData(toInt(EnumObjectSystemVariable::ParentObjectInstanceID));
    return record ? saturatedInt(record->getValue()) : 0;
}

// --- locks and groups -------------------------------------------------------------------------

void PlayObjectData::addLocking(int instanceId) {
    _lockingObjectIdList.push_back(instanceId);
}

void PlayObjectData::removeLocking(int instanceId) {
    const auto last = std::find(_lockingObjectIdList.rbegin(), _lockingObjectIdList.rend(), instanceId);
    if (last != _lockingObjectIdList.rend()) _lockingObjectIdList.erase(std::next(last).base());
}

bool PlayObjectData::isLocked(int instanceId) const {
    return std::find(_lockingObjectIdList.begin(), _lockingObjectIdList.end(), instanceId) !=
           _lockingObjectIdList.end();
}

bool PlayObjectData::isHitObjectGroup(int group) const { return namesGroup(_hitObjectGroupBit, group); }

// --- take-over, reset, adjust, update ------------------------------------------------------------

void PlayObjectData::takeOverSwitchList(const PlayObjectData* source) {
    if (!source) return;
    for (const auto& entry : source->_switchList) {
        const PlaySwitchData* from = entry.second.get();
        PlaySwitchData* to = nullptr;
        if (from->getId() >= 2000) {
            if (const SwitchData* definition = from->getSwitchData())
                to = getSwitchDataByName(definition->getName());
        } else {
            to = getSwitchData(static_cast<int>(entry.first));
        }
        if (to && !to->getReadOnly()) to->setValue(from->getValue());
    }
}

void PlayObjectData::takeOverVariableList(const PlayObjectData* source) {
    if (!source) return;
    for (const auto& entry : source->_variableList) {
        const int id = static_cast<int>(entry.first);
        const PlayVariableData* from = source->getVariableData(id);
        if (!from) continue;
        PlayVariableData* to = nullptr;
        if (from->getId() >= 2000) {
            if (const VariableData* definition = from->getVariableData()) {
                to = getVariableDataByName(definition->getName());
            }
        } else {
            to = getVariableData(id);
        }
        if (to && !to->getReadOnly()) to->setValue(from->getValue());
    }
}

void PlayObjectData::reset(bool keepInstanceIds) {
    for (const auto& entry : _switchList) entry.second->reset();
    for (const auto& entry : _variableList) {
        const bool instanceId = entry.first == toInt(EnumObjectSystemVariable::InstanceID) ||
                                entry.first == toInt(EnumObjectSystemVariable::SingleInstanceID);
        if (keepInstanceIds && instanceId) continue;
        entry.second->reset();
    }
}

void PlayObjectData::adjustVariableData(PlayVariableData* variable) {
    if (!variable) return;
    switch (static_cast<EnumObjectSystemVariable>(variable->getId())) {
        case EnumObjectSystemVariable::HP: {
            double hp = variable->getValue();
            if (const PlayVariableData* maxHp = ownVariable(toInt(EnumObjectSystemVariable::MaxHP))) {
                if (hp > maxHp->getValue()) hp = maxHp->getValue();
            }
            if (hp < 0) hp = 0;
            // Written also when unchanged, so the previous value then equals it.
            variable->setValue(hp);
            break;
        }
        case EnumObjectSystemVariable::SingleInstanceID:
            adjustSingleInstanceId(variable);
            break;
        default:
            break;
    }
}

void PlayObjectData::adjustSingleInstanceId(PlayVariableData* variable) {
    zerv::Scene* scene = currentSceneSource ? currentSceneSource() : nullptr;
    if (!scene || !_objectData) return;
    const int objectId = static_cast<int>(_objectData->getId());
    const int current = saturatedInt(variable->getValue());
    using Kind = SceneLayer::EnumType;
    if (scene->getObjectInstance(objectId, current, Kind::SceneAndMenu)) return;

    // The instance is gone: look on the kind of layer of the object holding
    // this record (both kinds for a kind's record).
    Kind kind = Kind::SceneAndMenu;
    for (const auto& object : scene->getObjectAll(objectId, Kind::SceneAndMenu, -1)) {
        if (!object) break;
        if (object->getPlayObjectData() == this) {
            if (const SceneLayer* layer = object->getSceneLayer()) kind = layer->getType();
            break;
        }
    }
    const Object* lowest = nullptr;
    for (const auto& object : scene->getObjectAll(objectId, kind, -1)) {
        if (!object) break;
        if (!lowest || object->getInstanceId() < lowest->getInstanceId()) lowest = object.get();
    }
    if (!lowest) return;
    const int instanceId = lowest->getInstanceId();
    if (instanceId > 0 && instanceId != current) variable->setValue(instanceId);
}

void PlayObjectData::adjustData() {
    for (const auto& entry : _variableList)
        adjustVariableData(getVariableData(static_cast<int>(entry.first)));
}

void PlayObjectData::update(float dt) {
    // Every object runs this each frame; most have no request at all.
    if (*_pendingRequests <= 0) return;
    for (const auto& entry : _switchList) {
        if (entry.second->hasRequest()) entry.second->update(dt);
    }
    for (const auto& entry : _variableList) {
        if (entry.second->hasRequest()) entry.second->update(dt);
    }
}

}  // namespace zerv::data
