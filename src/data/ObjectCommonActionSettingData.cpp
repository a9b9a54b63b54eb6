#include "data/ObjectCommonActionSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommonActionSettingData> ObjectCommonActionSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommonActionSettingData> record(new ObjectCommonActionSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectCommonActionSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object common action setting");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    // The links are built as they stand: unlike the object's own links, a
    // "typeIdPair" naming other kinds does not keep them out.
    _objActionLink = ObjectActionLinkData::create(in.get("objActionLink"));
    _objAction = ObjectActionData::create(in.get("objAction"));
    _objActionLink2 = ObjectActionLinkData::create(in.get("objActionLink2"));
    return true;
}

}  // namespace zerv::data
