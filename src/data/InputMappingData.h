#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>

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
    // {"inputMappingList": [rows in table order]}.
    rapidjson::Value serialize(rapidjson::Document::AllocatorType& allocator) const;
    // Replaces the rows with those of "inputMappingList" (none when absent);
    // the operation keys stay.
    bool deserialize(const rapidjson::Value& json);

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

    IdTable<InputMapping> _inputMappingList;
    IdTable<OperationKey> _operationKeyList;
};

}  // namespace zerv::data
