/*
 * Builds a variable, or a folder of variables, from JSON or from values passed in. Each create
 * allocates the record and runs the init with matching parameters, which fills the fields.
 */
#include "data/VariableData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<VariableData> VariableData::create(const rapidjson::Value& json) {
    engine::RefPtr<VariableData> record(new VariableData());
    return record->init(json) ? record : nullptr;
}

engine::RefPtr<VariableData> VariableData::create(uint32_t id, const std::string& name, double initialValue,
                                                  bool toBeSaved, const std::string& memo) {
    engine::RefPtr<VariableData> record(new VariableData());
    return record->init(id, name, initialValue, toBeSaved, memo) ? record : nullptr;
}

bool VariableData::init(uint32_t id, const std::string& name, double initialValue, bool toBeSaved,
                        const std::string& memo) {
    // The folder flag and the children are not touched here, so they keep the values they had at
    // construction.
    _id = id;
    _name = name;
    _initialValue = initialValue;
    _toBeSaved = toBeSaved;
    _memo = memo;
    return true;
}

bool VariableData::init(const rapidjson::Value& json) {
    JsonReader in(json, "variable");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder takes only id, name and children. Returning here leaves the initial value, the save
    // flag and the memo unread, even if the JSON has them.
    if (_folder) {
        _children = FolderTree::readChildren<VariableData>(in, "variable");
        return true;
    }
    _initialValue = in.getDouble(NumberKind::Real, "initialValue");
    _toBeSaved = in.getBool("toBeSaved");
    _memo = in.getString("memo");
    return true;
}

}  // namespace zerv::data
