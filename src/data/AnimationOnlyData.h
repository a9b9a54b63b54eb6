#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// An animation file made outside the editor ("animationOnlyList"): a
// SpriteStudio project, a GIF animation or a JSON animation with an atlas,
// with the list of the animations inside it. The list sits in the project
// file, or, when the record has none, in "animations/%03d.json" (the id) under
// the project folder, together with the file names.
class AnimationOnlyData : public engine::Ref {
public:
    // Kind of animation file, decided from the file's name.
    enum class DataType : int32_t {
        None = 0,
        Gif = 1,
        Json = 2,
        SpriteStudio = 3,
    };

    // One animation inside the file.
    class AnimationInfoData : public engine::Ref {
    public:
        static engine::RefPtr<AnimationInfoData> create(const rapidjson::Value& json);

        const std::string& getName() const { return _name; }
        void setName(std::string name) { _name = std::move(name); }
        int getTotalFrameCount() const { return _totalFrameCount; }
        void setTotalFrameCount(int count) { _totalFrameCount = count; }
        // Frame numbers of the key frames, in file order.
        const std::vector<int>& getKeyframeList() const { return _keyframeList; }
        void setKeyframeList(std::vector<int> frames) { _keyframeList = std::move(frames); }
        // Size and origin of the animation's picture in pixels.
        int getImageWidth() const { return _imageWidth; }
        void setImageWidth(int width) { _imageWidth = width; }
        int getImageHeight() const { return _imageHeight; }
        void setImageHeight(int height) { _imageHeight = height; }
        int getOriginX() const { return _originX; }
        void setOriginX(int x) { _originX = x; }
        int getOriginY() const { return _originY; }
        void setOriginY(int y) { _originY = y; }

    private:
        AnimationInfoData() = default;
        bool init(const rapidjson::Value& json);

        std::string _name;
        int _totalFrameCount = 0;
        std::vector<int> _keyframeList;
        int _imageWidth = 512;
        int _imageHeight = 512;
        int _originX = 0;
        int _originY = 0;
    };

    // projectPath is the project folder path ("" or ending in '/'); a folder
    // hands it to its children. Null (with a warning) when the list has to
    // come from the separate file and that file is missing, empty or not a
    // JSON object.
    static engine::RefPtr<AnimationOnlyData> create(const rapidjson::Value& json,
                                                    const std::string& projectPath);

    // The separate file of a record: projectPath + "animations/" + the id as
    // "%03d" + ".json".
    static std::string animationFilePath(uint32_t id, const std::string& projectPath);
    // The kind of a file, from its name (the part after the last '/' or
    // '\'), so folder names never count: ".sspj"/".SSPJ" SpriteStudio, else
    // ".gif"/".GIF" GIF, else ".json"/".JSON" JSON, else none.
    static DataType dataTypeOf(std::string_view filename);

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
    const std::vector<engine::RefPtr<AnimationInfoData>>& getAnimationInfoList() const {
        return _animationInfoList;
    }
    void setAnimationInfoList(std::vector<engine::RefPtr<AnimationInfoData>> list) {
        _animationInfoList = std::move(list);
    }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<AnimationOnlyData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<AnimationOnlyData>> children) {
        _children = std::move(children);
    }
    DataType getDataType() const { return _dataType; }
    // SpriteStudio: the animation data file beside the project file
    // (extension "ssbp").
    const std::string& getBinFilename() const { return _binFilename; }
    void setBinFilename(std::string filename) { _binFilename = std::move(filename); }
    // JSON: the atlas beside the animation file (extension "atlas").
    const std::string& getAtlasFilename() const { return _atlasFilename; }
    void setAtlasFilename(std::string filename) { _atlasFilename = std::move(filename); }

    // The entry at index; null (with a warning) when the index is outside the
    // list.
    AnimationInfoData* getAnimationInfoData(int index) const;
    // The first entry whose name equals name byte for byte; null when none.
    AnimationInfoData* getAnimationInfoData(const std::string& name) const;

private:
    AnimationOnlyData() = default;
    bool init(const rapidjson::Value& json, const std::string& projectPath);
    bool loadJson(const std::string& path, const std::string& projectPath);
    // Reads "filename", "srcFilename" and "animationInfoList" of the record
    // or of its separate file. False when an entry cannot be made.
    bool readFileMembers(const rapidjson::Value& json, const std::string& projectPath);
    void deriveKind(std::string_view jsonFilename);

    uint32_t _id = 0;
    std::string _name;
    std::string _filename;
    std::string _srcFilename;
    std::vector<engine::RefPtr<AnimationInfoData>> _animationInfoList;
    bool _folder = false;
    std::unique_ptr<IdTable<AnimationOnlyData>> _children;
    DataType _dataType = DataType::None;
    std::string _binFilename;
    std::string _atlasFilename;
};

}  // namespace zerv::data
