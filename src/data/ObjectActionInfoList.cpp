#include "data/ObjectActionInfoList.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionInfoList> ObjectActionInfoList::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionInfoList> record(new ObjectActionInfoList());
    return record->init(json) ? record : nullptr;
}

bool ObjectActionInfoList::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getInt("id");
    _actionId = in.getInt("actionId");
    _disabled = in.getBool("disabled");
    return true;
}

}  // namespace zerv::data
