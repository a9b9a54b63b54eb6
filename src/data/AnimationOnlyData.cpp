/*
 * Loads the description of an externally made animation: its file name, its kind, a companion file
 * name and the animations inside. After the head, init either builds a folder's children, reads
 * the rest from the same JSON, or goes through loadJson to a separate file; both reading routes
 * end in readFileMembers and fill the same members. A failure travels up as false, and create
 * turns it into null.
 */
#include "data/AnimationOnlyData.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace zerv::data {
namespace {

// Matches anywhere in the text and in these two spellings only, so "run.gif.bak" matches ".gif"
// while "run.Gif" does not.
bool containsEither(std::string_view text, std::string_view lower, std::string_view upper) {
    return text.find(lower) != std::string_view::npos || text.find(upper) != std::string_view::npos;
}

// path up to and including its last '.', followed by extension.
std::string withExtension(const std::string& path, const char* extension) {
    // The dot itself is kept by the + 1: "p/run.sspj" with "ssbp" gives "p/run.ssbp". A path
    // without a dot gives an empty string.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    return path.substr(0, dot + 1) + extension;
}

}  // namespace

// --- AnimationInfoData ---------------------------------------------------------------------------

engine::RefPtr<AnimationOnlyData::AnimationInfoData> AnimationOnlyData::AnimationInfoData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<AnimationInfoData> record(new AnimationInfoData());
    return record->init(json) ? record : nullptr;
}

bool AnimationOnlyData::AnimationInfoData::init(const rapidjson::Value& json) {
    JsonReader in(json, "animation only");
    _name = in.getString("name");
    _totalFrameCount = in.getInt(NumberKind::Frames, "totalFrameCount");
    // The fallback of 512 equals the member's initial value in the header, so an absent size and
    // an unread one agree.
    _imageWidth = in.getInt(NumberKind::Extent, "imageWidth", 512);
    _imageHeight = in.getInt(NumberKind::Extent, "imageHeight", 512);
    _originX = in.getInt(NumberKind::Coordinate, "originX", 0);
    _originY = in.getInt(NumberKind::Coordinate, "originY", 0);
    _keyframeList = in.getIntArray(NumberKind::Frames, "keyframeList");
    return true;
}

// --- AnimationOnlyData ---------------------------------------------------------------------------

engine::RefPtr<AnimationOnlyData> AnimationOnlyData::create(const rapidjson::Value& json,
                                                            const std::string& projectPath) {
    engine::RefPtr<AnimationOnlyData> record(new AnimationOnlyData());
    return record->init(json, projectPath) ? record : nullptr;
}

std::string AnimationOnlyData::animationFilePath(uint32_t id, const std::string& projectPath) {
    char number[16];
    // The width pads but never cuts: 7 gives "007" and 1234 gives "1234". Sixteen bytes hold the
    // longest int, eleven characters with its sign, and the terminator.
    std::snprintf(number, sizeof(number), "%03d", static_cast<int>(id));
    return projectPath + "animations/" + number + ".json";
}

AnimationOnlyData::DataType AnimationOnlyData::dataTypeOf(std::string_view filename) {
    const size_t slash = filename.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? filename : filename.substr(slash + 1);
    // The first match wins, so the order of the tests counts: "walk.gif.json" is a GIF, not JSON.
    if (containsEither(name, ".sspj", ".SSPJ")) return DataType::SpriteStudio;
    if (containsEither(name, ".gif", ".GIF")) return DataType::Gif;
    if (containsEither(name, ".json", ".JSON")) return DataType::Json;
    return DataType::None;
}

bool AnimationOnlyData::init(const rapidjson::Value& json, const std::string& projectPath) {
    JsonReader in(json, "animation only");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder returns before any file is looked for, so its file names, kind and animation list
    // stay at their defaults.
    if (_folder) {
        _children = FolderTree::readChildren<AnimationOnlyData>(in, "animation-only resource", projectPath);
        return true;
    }
    // The path is built from _id, which must therefore be read by now. Id, name and folder flag
    // stay those of the record, as readFileMembers does not touch them.
    if (!in.has("animationInfoList")) return loadJson(animationFilePath(_id, projectPath), projectPath);
    return readFileMembers(json, projectPath);
}

bool AnimationOnlyData::loadJson(const std::string& path, const std::string& projectPath) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        engine::Log::warning("animation-only resource %u \"%s\": \"%s\" is missing or empty", _id,
                             _name.c_str(), path.c_str());
        return false;
    }
    rapidjson::Document document;
    if (!JsonReader::parse(text, document, path)) return false;
    // Valid JSON can also be an array or a bare number, which has no members to read, so the root
    // is checked after parsing.
    if (!document.IsObject()) {
        engine::Log::warning("animation-only resource %u \"%s\": \"%s\" is not a JSON object", _id,
                             _name.c_str(), path.c_str());
        return false;
    }
    return readFileMembers(document, projectPath);
}

bool AnimationOnlyData::readFileMembers(const rapidjson::Value& json, const std::string& projectPath) {
    JsonReader in(json, "animation only");
    // A view into the JSON's own text, good only while json lives; it is used within this call and
    // not stored.
    const std::string_view filename = in.getStringView("filename");
    _filename = ProjectPath::join(projectPath, filename, "animation-only resource");
    _srcFilename = in.getString("srcFilename");
    // Has to follow the assignment of _filename, from which the companion names are cut.
    deriveKind(filename);
    // Clearing first makes a repeated read replace the list instead of adding to it.
    _animationInfoList.clear();
    for (const rapidjson::Value& element : in.getArray("animationInfoList")) {
        engine::RefPtr<AnimationInfoData> info = AnimationInfoData::create(element);
        // One entry that cannot be made fails the whole record, not just that entry.
        if (!info) return false;
        _animationInfoList.push_back(std::move(info));
    }
    return true;
}

void AnimationOnlyData::deriveKind(std::string_view jsonFilename) {
    // Decided from the file's own name: a folder called "x.gif" must not
    // make every file in it a GIF. The derived names keep the project folder
    // path, being cut from the joined name.
    _dataType = dataTypeOf(jsonFilename);
    // Without a joined name there is nothing to cut, so the companion names stay empty although
    // the kind is already set. A GIF gets no companion in either case.
    if (_filename.empty()) return;
    if (_dataType == DataType::SpriteStudio) _binFilename = withExtension(_filename, "ssbp");
    if (_dataType == DataType::Json) _atlasFilename = withExtension(_filename, "atlas");
}

AnimationOnlyData::AnimationInfoData* AnimationOnlyData::getAnimationInfoData(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned value. An index
    // equal to the size is already outside: with three entries, 2 is the last one.
    if (index < 0 || static_cast<size_t>(index) >= _animationInfoList.size()) {
        engine::Log::warning("animation-only resource %u: no animation at index %d (%zu in the list)", _id,
                             index, _animationInfoList.size());
        return nullptr;
    }
    return _animationInfoList[static_cast<size_t>(index)].get();
}

AnimationOnlyData::AnimationInfoData* AnimationOnlyData::getAnimationInfoData(const std::string& name) const {
    // Scans in file order, so of two entries with the same name the later is reachable only by
    // index. Unlike the lookup by index, a miss is not logged.
    for (const auto& info : _animationInfoList) {
        if (info->getName() == name) return info.get();
    }
    return nullptr;
}

}  // namespace zerv::data
