#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A picture an animation's frames are cut from: a project image (image true,
// imageId its id in the image list) or an animation-only resource (image
// false, imageId that resource's id), cut into hdivCount x vdivCount equal
// cells.
class ResourceInfoData : public engine::Ref {
public:
    // Every member is read without a presence test: absent ones read as 0.
    static engine::RefPtr<ResourceInfoData> create(const rapidjson::Value& json);

    // Whether other names a different source: true when other is null, when
    // exactly one of the two is a project image, or when neither is and their
    // ids differ. Two project images count as the same source whatever their
    // ids.
    bool compareImage(const ResourceInfoData* other) const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    bool getImage() const { return _image; }
    void setImage(bool image) { _image = image; }
    int getImageId() const { return _imageId; }
    void setImageId(int id) { _imageId = id; }
    uint32_t getHDivCount() const { return _hdivCount; }
    void setHDivCount(uint32_t count) { _hdivCount = count; }
    uint32_t getVDivCount() const { return _vdivCount; }
    void setVDivCount(uint32_t count) { _vdivCount = count; }

private:
    ResourceInfoData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    bool _image = false;
    int _imageId = 0;
    uint32_t _hdivCount = 0;
    uint32_t _vdivCount = 0;
};

}  // namespace zerv::data
