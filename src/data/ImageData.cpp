/*
 * Fills an image record from JSON and learns the pixel size from the image file itself. A folder
 * reads its children, passing the project path down, and stops there. For other records init
 * builds the full path first and then calls measure, which depends on it.
 */
#include "data/ImageData.h"

#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace zerv::data {

engine::RefPtr<ImageData> ImageData::create(const rapidjson::Value& json, const std::string& projectPath) {
    engine::RefPtr<ImageData> record(new ImageData());
    return record->init(json, projectPath) ? record : nullptr;
}

bool ImageData::init(const rapidjson::Value& json, const std::string& projectPath) {
    JsonReader in(json, "image");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder returns before measure, so its path stays empty, its size stays 0 x 0 and no
    // warning is logged.
    if (_folder) {
        _children = FolderTree::readChildren<ImageData>(in, "image", projectPath);
        return true;
    }
    _filename = ProjectPath::join(projectPath, in.getStringView("filename"), "image");
    _srcFilename = in.getString("srcFilename");
    _horzDivCount = in.getInt(NumberKind::Count, "horzDivCount");
    _vertDivCount = in.getInt(NumberKind::Count, "vertDivCount");
    measure();
    return true;
}

void ImageData::measure() {
    // The pixels are only decoded to learn the size and dropped at once.
    _texWidth = 0;
    _texHeight = 0;
    // An empty path and a failed decode both fall through to the warning below, with the size
    // already reset to 0.
    if (!_filename.empty()) {
        const engine::RefPtr<engine::Image> image = engine::Image::create();
        if (image->initWithImageFile(_filename)) {
            _texWidth = image->getWidth();
            _texHeight = image->getHeight();
            return;
        }
    }
    engine::Log::warning("image %u \"%s\": \"%s\" cannot be decoded; its size reads as 0 x 0", _id,
                         _name.c_str(), _filename.c_str());
}

}  // namespace zerv::data
