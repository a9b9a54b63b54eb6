/*
 * Reads one picture record from JSON and tells whether two records draw on different sources; the
 * private constructor makes create the way to obtain one.
 */
#include "data/ResourceInfoData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ResourceInfoData> ResourceInfoData::create(const rapidjson::Value& json) {
    engine::RefPtr<ResourceInfoData> record(new ResourceInfoData());
    return record->init(json) ? record : nullptr;
}

bool ResourceInfoData::init(const rapidjson::Value& json) {
    JsonReader in(json, "resource info");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _image = in.getBool("image");
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _hdivCount = in.getUint(NumberKind::Count, "hdivCount");
    _vdivCount = in.getUint(NumberKind::Count, "vdivCount");
    return true;
}

bool ResourceInfoData::compareImage(const ResourceInfoData* other) const {
    if (!other) return true;
    if (_image != other->_image) return true;
    // Ids count only between two animation-only resources: 3 and 5 differ there, while two project
    // images with ids 3 and 5 give false.
    return !_image && _imageId != other->_imageId;
}

}  // namespace zerv::data
