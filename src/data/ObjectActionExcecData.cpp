/*
 * Loads an action request from JSON, with every member required: create returns the record only if
 * init has read all five.
 */
#include "data/ObjectActionExcecData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionExcecData> ObjectActionExcecData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionExcecData> record(new ObjectActionExcecData());
    return record->init(json) ? record : nullptr;
}

bool ObjectActionExcecData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "object action call");
    // The chain stops at the first failed read. Members read before it are already set, but create
    // then drops the whole record.
    return in.read("actionBox", _actionBox) && in.read(NumberKind::Id, "actionId", _actionId) &&
           in.read(NumberKind::Id, "commonActionId", _commonActionId) && in.read(NumberKind::Id, "objectId", _objectId) &&
           in.read(NumberKind::Id, "qualifierId", _qualifierId);
}

}  // namespace zerv::data
