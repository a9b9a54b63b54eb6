/*
 * Keeps two tables keyed by id: the rows that bind inputs, and the operation keys those rows feed.
 * init reads the project's rows and then builds the key list, built-in keys first.
 * deserializeSettings can later replace the rows with those of a settings file. Both readers take
 * their rows through rowElements, which caps the count. If the settings file loses a row to the
 * cap or to a check, restoreUnboundKeys fills the gaps from the project's mapping where the ids
 * allow it.
 */
#include "data/InputMappingData.h"

#include <array>
#include <string>
#include <unordered_set>

#include "app/GameManager.h"
#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// The name is the untranslated text; init passes it to GameManager::tr at run time, which lets the
// table itself be constexpr.
struct BuiltInKey {
    uint32_t id;
    const char* name;
};

// Ids 21 to 25 are not built in.
constexpr std::array<BuiltInKey, 22> BUILT_IN_KEYS = {{
    {1, "A"},
    {2, "B"},
    {3, "X"},
    {4, "Y"},
    {5, "R1"},
    {6, "R2"},
    {7, "L1"},
    {8, "L2"},
    {9, "Up"},
    {10, "Down"},
    {11, "Left"},
    {12, "Right"},
    {13, "Left stick(Up)"},
    {14, "Left stick(Down)"},
    {15, "Left stick(Left)"},
    {16, "Left stick(Right)"},
    {17, "Right stick(Up)"},
    {18, "Right stick(Down)"},
    {19, "Right stick(Left)"},
    {20, "Right stick(Right)"},
    {26, "OK"},
    {27, "CANCEL"},
}};

}  // namespace

engine::RefPtr<InputMappingData> InputMappingData::create(const rapidjson::Value& json) {
    engine::RefPtr<InputMappingData> mapping(new InputMappingData());
    return mapping->init(json) ? mapping : nullptr;
}

engine::RefPtr<InputMappingData> InputMappingData::create(const InputMappingData& other) {
    engine::RefPtr<InputMappingData> mapping(new InputMappingData());
    mapping->copy(other);
    return mapping;
}

bool InputMappingData::init(const rapidjson::Value& json) {
    deserialize(json);
    _operationKeyList.clear();
    // The names are shown in the settings menu in the player's language.
    for (const BuiltInKey& key : BUILT_IN_KEYS)
        _operationKeyList.set(key.id, OperationKey::create(key.id, GameManager::tr(key.name, "")));
    for (const rapidjson::Value& element : JsonReader(json).getArray("operationKeyList")) {
        // A bad entry costs only itself; the remaining keys are still read.
        if (!element.IsObject()) {
            engine::Log::warning("operation key list: an entry that is not an object is left out");
            continue;
        }
        engine::RefPtr<OperationKey> key = OperationKey::create(element);
        _operationKeyList.set(key->getId(), key);
    }
    return true;
}

void InputMappingData::copy(const InputMappingData& other) {
    // Both tables are built aside and moved in at the end, so the source is not disturbed while it
    // is walked, even if it is this object. Rows are duplicated, so editing one in the copy leaves
    // the original alone.
    IdTable<InputMapping> rows;
    for (const auto& entry : other._inputMappingList) {
        engine::RefPtr<InputMapping> row = InputMapping::create(entry.second.get());
        // Keyed by the row's own id, not by the key it had in the source table, so an id changed
        // through setId takes effect here.
        rows.set(row->getId(), row);
    }
    IdTable<OperationKey> keys;
    for (const auto& entry : other._operationKeyList) {
        engine::RefPtr<OperationKey> key = OperationKey::create(entry.second.get());
        keys.set(key->getId(), key);
    }
    _inputMappingList = std::move(rows);
    _operationKeyList = std::move(keys);
}

// Writes the rows only; the operation keys are not part of the output.
rapidjson::Value InputMappingData::serialize(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value rows(rapidjson::kArrayType);
    for (const auto& entry : _inputMappingList) rows.PushBack(entry.second->serialize(allocator), allocator);
    rapidjson::Value json(rapidjson::kObjectType);
    json.AddMember("inputMappingList", rows, allocator);
    return json;
}

// The span looks into json without copying, so json must stay alive and unchanged while the rows
// are read. Rows over the limit are cut from the end: three too many means the last three are
// dropped.
std::span<const rapidjson::Value> InputMappingData::rowElements(const rapidjson::Value& json,
                                                                const char* source) {
    const std::span<const rapidjson::Value> elements = JsonReader(json).getArray("inputMappingList");
    if (elements.size() <= MAX_INPUT_MAPPING_COUNT) return elements;
    engine::Log::warning("%s: \"inputMappingList\" has %zu rows; the %zu beyond the first %zu are refused",
                         source, elements.size(), elements.size() - MAX_INPUT_MAPPING_COUNT,
                         MAX_INPUT_MAPPING_COUNT);
    return elements.first(MAX_INPUT_MAPPING_COUNT);
}

bool InputMappingData::deserialize(const rapidjson::Value& json) {
    IdTable<InputMapping> rows;
    for (const rapidjson::Value& element : rowElements(json, "project file")) {
        // Uses the lenient create, so a project row with absent members is kept with 0 or false in
        // their place, unlike a settings row.
        engine::RefPtr<InputMapping> row = InputMapping::create(element);
        rows.set(row->getId(), row);
    }
    _inputMappingList = std::move(rows);
    return true;
}

bool InputMappingData::deserializeSettings(const rapidjson::Value& json, const InputMappingData& project) {
    const std::span<const rapidjson::Value> elements = rowElements(json, "settings file");
    // rowElements returns fewer rows than the array holds only when it cut some off, so the
    // shorter size means a refusal.
    bool refused = elements.size() < JsonReader(json).getArray("inputMappingList").size();
    IdTable<InputMapping> rows;
    for (size_t i = 0; i < elements.size(); ++i) {
        std::string problem;
        engine::RefPtr<InputMapping> row = InputMapping::createChecked(elements[i], &problem);
        if (!row) {
            engine::Log::warning("settings file: input mapping row %zu is refused: %s", i, problem.c_str());
            refused = true;
            continue;
        }
        rows.set(row->getId(), row);
    }
    _inputMappingList = std::move(rows);
    // Runs after the new rows are in place, because it looks for keys they leave unbound. A file
    // read without refusals is taken as it stands, so an operation key it leaves without a row
    // stays that way.
    if (refused) restoreUnboundKeys(project);
    // False does not mean that nothing was loaded: the accepted rows are already in use.
    return !refused;
}

void InputMappingData::restoreUnboundKeys(const InputMappingData& project) {
    // Collected once and not extended in the loop below, so a key with several project rows gets
    // them all back. If project rows 1 and 2 feed key 9 and the file kept no row for it, both
    // return; if it kept one, neither does.
    std::unordered_set<int> bound;
    for (const auto& entry : _inputMappingList) bound.insert(entry.second->getKeyId());
    for (const auto& [id, row] : project._inputMappingList) {
        if (bound.contains(row->getKeyId())) continue;
        // The file's row wins a clash of ids: if it uses id 5 for key 3, the project's row 5 for
        // key 7 is not restored.
        if (_inputMappingList.find(id)) {
            engine::Log::warning(
                "settings file: the project's input mapping row %lld for operation key %d stays out: the "
                "file gives its id to another row",
                static_cast<long long>(id), row->getKeyId());
            continue;
        }
        // Adds a copy, so later changes to this mapping do not reach the project's row.
        _inputMappingList.set(id, InputMapping::create(row.get()));
    }
}

// The table keeps its reference, so the pointer is only borrowed and may dangle once the rows are
// replaced. An unknown id gives null.
InputMapping* InputMappingData::getInputMapping(uint32_t id) const {
    const engine::RefPtr<InputMapping>* row = _inputMappingList.find(id);
    return row ? row->get() : nullptr;
}

OperationKey* InputMappingData::getOperationKey(uint32_t id) const {
    const engine::RefPtr<OperationKey>* key = _operationKeyList.find(id);
    return key ? key->get() : nullptr;
}

}  // namespace zerv::data
