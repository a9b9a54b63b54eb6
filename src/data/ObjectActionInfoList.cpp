/*
 * Loads one entry, an action id with its off switch, from JSON; create allocates the record and
 * init fills it.
 */
#include "data/ObjectActionInfoList.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionInfoList> ObjectActionInfoList::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionInfoList> record(new ObjectActionInfoList());
    return record->init(json) ? record : nullptr;
}

bool ObjectActionInfoList::init(const rapidjson::Value& json) {
    JsonReader in(json, "object action info list");
    _id = in.getInt(NumberKind::Id, "id");
    // The entry's own id goes to the reader before the other members are read.
    in.setRecordId(_id);
    _actionId = in.getInt(NumberKind::Id, "actionId");
    _disabled = in.getBool("disabled");
    return true;
}

}  // namespace zerv::data
