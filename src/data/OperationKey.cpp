/*
 * Builds operation keys from an id and a name, from another key or from JSON, where the JSON form
 * reads both members and hands them to the first overload.
 */
#include "data/OperationKey.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<OperationKey> OperationKey::create(uint32_t id, std::string name) {
    engine::RefPtr<OperationKey> key(new OperationKey());
    key->_id = id;
    key->_name = std::move(name);
    return key;
}

engine::RefPtr<OperationKey> OperationKey::create(const OperationKey* other) {
    if (!other) return nullptr;
    engine::RefPtr<OperationKey> key(new OperationKey());
    key->copy(*other);
    return key;
}

engine::RefPtr<OperationKey> OperationKey::create(const rapidjson::Value& json) {
    JsonReader in(json, "operation key");
    return create(in.getUint(NumberKind::Id, "id"), in.getString("name"));
}

// The name is copied as text, so later changes to either key leave the other alone.
void OperationKey::copy(const OperationKey& other) {
    _id = other._id;
    _name = other._name;
}

}  // namespace zerv::data
