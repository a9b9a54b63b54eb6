/*
 * Keeps a list of speed changes and answers which time scale a type or object runs at. Setting a
 * change appends it, update advances the entries and drops those that have ended, and getTimeScale
 * searches from the newest back, so list order is priority.
 */
#include "scene/SceneGameSpeed.h"

#include <algorithm>

#include "data/ObjectData.h"
#include "object/Object.h"
#include "presentation/GuiManager.h"

namespace zerv {

namespace {

// Initial capacity only, not a limit: the list grows past it.
constexpr size_t RESERVED_ENTRIES = 10;

}  // namespace

// Every field counts, even those the targeting type does not use, and so does list order: {A, B}
// and {B, A} are different targets.
bool SceneGameSpeed::Target::operator==(const Target& other) const {
    return type == other.type && targetingType == other.targetingType && objectGroup == other.objectGroup &&
           objectId == other.objectId && objectList == other.objectList;
}

engine::RefPtr<SceneGameSpeed> SceneGameSpeed::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneGameSpeed> part(new SceneGameSpeed());
    return part->init(sceneData) ? part : nullptr;
}

bool SceneGameSpeed::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _sceneData = sceneData;
    _dataList.reserve(RESERVED_ENTRIES);
    return true;
}

void SceneGameSpeed::set(Type type, TargetingType targetingType, int objectGroup, int objectId,
                         std::optional<ObjectList> objectList, float percent, float duration300) {
    GameSpeed gameSpeed;
    gameSpeed.set(percent, duration300);
    set(Target{type, targetingType, objectGroup, objectId, std::move(objectList)}, gameSpeed);
}

void SceneGameSpeed::set(const Target& target, const GameSpeed& gameSpeed) {
    // Erasing and appending, not overwriting in place, makes a repeated target the newest: with A,
    // B stored, setting A again leaves B, A. The target must not refer into _dataList, since the
    // erase would shift it before it is copied.
    if (auto entry = find(target); entry != _dataList.end()) remove(entry);
    _dataList.push_back(Data{target, gameSpeed});
}

std::vector<SceneGameSpeed::Data>::iterator SceneGameSpeed::find(const Target& target) {
    return std::find_if(_dataList.begin(), _dataList.end(),
                        [&](const Data& data) { return data.target == target; });
}

void SceneGameSpeed::remove(std::vector<Data>::iterator entry) {
    _dataList.erase(entry);
}

void SceneGameSpeed::update(float dt) {
    std::vector<bool> running;
    running.reserve(_dataList.size());
    for (Data& data : _dataList) running.push_back(data.gameSpeed.update(dt));
    size_t index = 0;
    // The index is captured by reference, so it pairs results with entries even if the predicate
    // is copied: {true, false, true} drops the second entry.
    std::erase_if(_dataList, [&](const Data&) { return !running[index++]; });
}

void SceneGameSpeed::removeObject(Object* object) {
    if (!object) return;
    for (Data& data : _dataList) {
        // The entry itself stays until its speed ends; by list targeting, an emptied list matches
        // nothing.
        if (data.target.objectList) std::erase(*data.target.objectList, object);
    }
}

bool SceneGameSpeed::matches(const Target& target, Type type, const Object* object) {
    const bool typeMatches =
        target.type == type ||
        (type == Type::MenuTile && (target.type == Type::Tile || target.type == Type::Menu));
    if (!typeMatches) return false;
    if (target.type != Type::Object) return true;
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    switch (target.targetingType) {
        case TargetingType::ObjectGroup:
            // Group -1 matches even without an object or definition.
            return target.objectGroup == -1 ||
                   (definition && static_cast<int>(definition->getGroup()) == target.objectGroup);
        case TargetingType::ObjectId:
            return definition && static_cast<int>(definition->getId()) == target.objectId;
        case TargetingType::ObjectList:
        case TargetingType::ObjectList2:
            // The object itself: ids are per layer, so another layer's
            // object may carry the same one.
            return object && target.objectList &&
                   std::any_of(target.objectList->begin(), target.objectList->end(),
                               [&](const engine::RefPtr<Object>& listed) { return listed.get() == object; });
        case TargetingType::AllObjects:
            return true;
    }
    return false;
}

float SceneGameSpeed::getTimeScale(Type type, const Object* object) const {
    if (type == Type::Object && GuiManager::getInstance()->getObjectStop()) return 0.0f;
    // Scales are not multiplied: if two entries match, the newer one alone decides.
    for (auto entry = _dataList.rbegin(); entry != _dataList.rend(); ++entry) {
        if (matches(entry->target, type, object)) return entry->gameSpeed.getTimeScale();
    }
    return 1.0f;
}

}  // namespace zerv
