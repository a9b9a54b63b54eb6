#include "data/MovieData.h"

#include "data/JsonReader.h"
#include "data/ProjectPath.h"

namespace zerv::data {

engine::RefPtr<MovieData> MovieData::create(const rapidjson::Value& json, const std::string& projectPath) {
    engine::RefPtr<MovieData> record(new MovieData());
    return record->init(json, projectPath) ? record : nullptr;
}

bool MovieData::init(const rapidjson::Value& json, const std::string& projectPath) {
    JsonReader in(json, "movie");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    if (_folder) {
        _children = FolderTree::readChildren<MovieData>(in, "movie", projectPath);
        return true;
    }
    _filename = ProjectPath::join(projectPath, in.getStringView("filename"), "movie");
    _srcFilename = in.getString("srcFilename");
    _volume = in.getInt(NumberKind::Percent, "volume");
    // Any whole number: a movie whose frame no texture holds is not played,
    // and the line says so naming the movie and the size it asks for.
    _width = in.getInt(NumberKind::Whole, "width");
    _height = in.getInt(NumberKind::Whole, "height");
    return true;
}

}  // namespace zerv::data
