#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/FolderTree.h"
#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The record shared by the three kinds of sound of the project: BGM
// ("bgmList"), sound effects ("seList") and voices ("voiceList"). They have
// the same members; each kind is its own class (T) so that its folders hold
// only its own kind. T names itself for log lines with T::KIND.
template <class T>
class SoundResourceData : public engine::Ref {
public:
    // projectPath is the project folder path ("" or ending in '/'); a folder
    // hands it to its children.
    static engine::RefPtr<T> create(const rapidjson::Value& json, const std::string& projectPath) {
        engine::RefPtr<T> record(new T());
        return record->init(json, projectPath) ? record : nullptr;
    }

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
    // Audio playback divides the pan by 50 for the engine's pan.
    int getPan() const { return _pan; }
    void setPan(int pan) { _pan = pan; }
    // Audio playback turns the pitch into a play rate.
    int getPitch() const { return _pitch; }
    void setPitch(int pitch) { _pitch = pitch; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // The loop flag recorded with the source file, as read.
    bool getSrcLoop() const { return _srcLoop; }
    void setSrcLoop(bool loop) { _srcLoop = loop; }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<T>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<T>> children) { _children = std::move(children); }

    // The volume as a factor (80 gives 0.8).
    float getVolumeNormalize() const { return static_cast<float>(_volume) * 0.01f; }

protected:
    SoundResourceData() = default;

private:
    bool init(const rapidjson::Value& json, const std::string& projectPath) {
        JsonReader in(json, T::KIND);
        _id = in.getUint(NumberKind::Id, "id");
        in.setRecordId(_id);
        _name = in.getString("name");
        _folder = in.getBool("folder");
        if (_folder) {
            _children = FolderTree::readChildren<T>(in, T::KIND, projectPath);
            return true;
        }
        _filename = ProjectPath::join(projectPath, in.getStringView("filename"), T::KIND);
        _srcFilename = in.getString("srcFilename");
        _volume = in.getInt(NumberKind::Percent, "volume");
        _pan = in.getInt(NumberKind::Percent, "pan");
        _pitch = in.getInt(NumberKind::Percent, "pitch");
        _loop = in.getBool("loop");
        _srcLoop = in.getBool("srcLoop");
        return true;
    }

    uint32_t _id = 0;
    std::string _name;
    std::string _filename;
    std::string _srcFilename;
    int _volume = 100;
    int _pan = 0;
    int _pitch = 0;
    bool _loop = false;
    bool _srcLoop = false;
    bool _folder = false;
    std::unique_ptr<IdTable<T>> _children;
};

}  // namespace zerv::data
