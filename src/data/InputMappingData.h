#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/FolderTree.h"
#include "data/InputMapping.h"
#include "data/OperationKey.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The project's "inputMapping": the assignment rows by row id and the
// operation keys by key id, both in insertion order. The project root keeps
// the mapping in force (which the settings file and the settings menu
// change) and a copy of the project's own. The operation keys are the 22
// built-in ones followed by the project's; a project key with a built-in id
// replaces that key and takes the last place.
class InputMappingData : public engine::Ref {
public:
    static engine::RefPtr<InputMappingData> create(const rapidjson::Value& json);
    // A copy: new rows and keys in other's order.
    static engine::RefPtr<InputMappingData> create(const InputMappingData& other);

    // Replaces both tables with copies of other's rows and keys.
    void copy(const InputMappingData& other);
    // The most rows a mapping takes: far more than any project's operation
    // keys times the inputs a player could bind to each. The controllers walk
    // every row for their queries, so rows past it are refused at load.
    static constexpr size_t MAX_INPUT_MAPPING_COUNT = 1024;

    // {"inputMappingList": [rows in table order]}.
    rapidjson::Value serialize(rapidjson::Document::AllocatorType& allocator) const;
    // Replaces the rows with those of "inputMappingList" (none when absent),
    // up to MAX_INPUT_MAPPING_COUNT (the rest refused with a warning); the
    // operation keys stay.
    bool deserialize(const rapidjson::Value& json);
    // The same for the settings file, which is outside input: a row that is
    // not an object, lacks one of its members or holds one of another type
    // is refused with a warning (InputMapping::createChecked), as are rows
    // past the limit. When a row was refused, every operation key left
    // without a row takes the rows `project` (the project's own mapping) has
    // for it, so that a damaged file cannot cut a key off. False when a row
    // was refused.
    bool deserializeSettings(const rapidjson::Value& json, const InputMappingData& project);

    InputMapping* getInputMapping(uint32_t id) const;
    OperationKey* getOperationKey(uint32_t id) const;
    size_t getInputMappingCount() const { return _inputMappingList.size(); }
    size_t getOperationKeyCount() const { return _operationKeyList.size(); }

    const IdTable<InputMapping>& getInputMappingList() const { return _inputMappingList; }
    void setInputMappingList(IdTable<InputMapping> list) { _inputMappingList = std::move(list); }
    const IdTable<OperationKey>& getOperationKeyList() const { return _operationKeyList; }
    void setOperationKeyList(IdTable<OperationKey> list) { _operationKeyList = std::move(list); }

private:
    InputMappingData() = default;
    bool init(const rapidjson::Value& json);
    // The row elements a mapping takes, with a warning for those beyond.
    static std::span<const rapidjson::Value> rowElements(const rapidjson::Value& json, const char* source);
    // Adds project's rows for the operation keys no row of this mapping has.
    void restoreUnboundKeys(const InputMappingData& project);

    IdTable<InputMapping> _inputMappingList;
    IdTable<OperationKey> _operationKeyList;
};

}  // namespace zerv::data
