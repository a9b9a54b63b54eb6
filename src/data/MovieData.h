#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A movie of the project ("movieList"). The file is opened only by movie
// playback.
class MovieData : public engine::Ref {
public:
    // projectPath is the project folder path ("" or ending in '/'); a folder
    // hands it to its children.
    static engine::RefPtr<MovieData> create(const rapidjson::Value& json, const std::string& projectPath);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The project folder path followed by the file's name; "" when the name
    // would leave the project folder.
    const std::string& getFilename() const { return _filename; }
    void setFilename(std::string filename) { _filename = std::move(filename); }
    const std::string& getSrcFilename() const { return _srcFilename; }
    void setSrcFilename(std::string filename) { _srcFilename = std::move(filename); }
    // Play volume in percent.
    int getVolume() const { return _volume; }
    void setVolume(int volume) { _volume = volume; }
    // The movie's own frame size in pixels.
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<MovieData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<MovieData>> children) { _children = std::move(children); }

private:
    MovieData() = default;
    bool init(const rapidjson::Value& json, const std::string& projectPath);

    uint32_t _id = 0;
    std::string _name;
    std::string _filename;
    std::string _srcFilename;
    int _volume = 100;
    int _width = 1;
    int _height = 1;
    bool _folder = false;
    std::unique_ptr<IdTable<MovieData>> _children;
};

}  // namespace zerv::data
