#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// An image of the project ("imageList"). Its pixel size is learnt while the
// project loads by decoding the file once through the file layer (so an
// enciphered file is deciphered first); a file that is missing, refused or
// not decodable has size 0 x 0, with a warning.
class ImageData : public engine::Ref {
public:
    // projectPath is the project folder path ("" or ending in '/'); a folder
    // hands it to its children.
    static engine::RefPtr<ImageData> create(const rapidjson::Value& json, const std::string& projectPath);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The project folder path followed by the file's name; "" when the name
    // would leave the project folder.
    const std::string& getFilename() const { return _filename; }
    void setFilename(std::string filename) { _filename = std::move(filename); }
    // The name the image was imported from, as read.
    const std::string& getSrcFilename() const { return _srcFilename; }
    void setSrcFilename(std::string filename) { _srcFilename = std::move(filename); }
    // Cell grid of sprite sheets.
    int getHorzDivCount() const { return _horzDivCount; }
    void setHorzDivCount(int count) { _horzDivCount = count; }
    int getVertDivCount() const { return _vertDivCount; }
    void setVertDivCount(int count) { _vertDivCount = count; }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<ImageData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<ImageData>> children) { _children = std::move(children); }
    // Pixel size of the file, measured at load.
    int getTexWidth() const { return _texWidth; }
    void setTexWidth(int width) { _texWidth = width; }
    int getTexHeight() const { return _texHeight; }
    void setTexHeight(int height) { _texHeight = height; }

private:
    ImageData() = default;
    bool init(const rapidjson::Value& json, const std::string& projectPath);
    void measure();

    uint32_t _id = 0;
    std::string _name;
    std::string _filename;
    std::string _srcFilename;
    int _horzDivCount = 0;
    int _vertDivCount = 0;
    bool _folder = false;
    std::unique_ptr<IdTable<ImageData>> _children;
    int _texWidth = 0;
    int _texHeight = 0;
};

}  // namespace zerv::data
