/*
 * Builds switch records from JSON or from plain values: create makes an empty record and hands it
 * to the matching init. Neither init returns false, so create has no failure of its own to report
 * as null.
 */
#include "data/SwitchData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<SwitchData> SwitchData::create(const rapidjson::Value& json) {
    engine::RefPtr<SwitchData> record(new SwitchData());
    return record->init(json) ? record : nullptr;
}

engine::RefPtr<SwitchData> SwitchData::create(uint32_t id, const std::string& name, bool initialValue,
                                              bool toBeSaved, const std::string& memo) {
    engine::RefPtr<SwitchData> record(new SwitchData());
    return record->init(id, name, initialValue, toBeSaved, memo) ? record : nullptr;
}

bool SwitchData::init(uint32_t id, const std::string& name, bool initialValue, bool toBeSaved,
                      const std::string& memo) {
    _id = id;
    _name = name;
    _initialValue = initialValue;
    _toBeSaved = toBeSaved;
    _memo = memo;
    return true;
}

bool SwitchData::init(const rapidjson::Value& json) {
    JsonReader in(json, "switch");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder takes nothing but its children from here on: the initial value and save flag stay
    // false and the memo empty, whatever the JSON holds for them. For a plain switch _children
    // stays null.
    if (_folder) {
        _children = FolderTree::readChildren<SwitchData>(in, "switch");
        return true;
    }
    _initialValue = in.getBool("initialValue");
    _toBeSaved = in.getBool("toBeSaved");
    _memo = in.getString("memo");
    return true;
}

}  // namespace zerv::data
