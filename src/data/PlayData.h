#pragma once

#include <rapidjson/document.h>

#include <cstdint>

#include "data/FolderTree.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

class ProjectData;

// The built-in project-common variables, by id.
enum class EnumProjectSystemVariable : int32_t {
    PlayerCount = 6,
    _1PObject = 7,
    _2PObject = 8,
    _3PObject = 9,
    _4PObject = 10,
    PortalMoveStartTime = 11,
    FileSlot = 12,
    CopyDestinationFileSlot = 13,
    _1PInstance = 14,
    _2PInstance = 15,
    _3PInstance = 16,
    _4PInstance = 17,
    _1PController = 18,
    _2PController = 19,
    _3PController = 20,
    _4PController = 21,
    MouseX = 22,
    MouseY = 23,
    BgmVolume = 24,
    SeVolume = 25,
    VoiceVolume = 26,
};

// The built-in project-common switches, by id.
enum class EnumProjectSystemSwitch : int32_t {
    Init = 1,
    SaveFile = 6,
    LoadFile = 7,
    CopyFile = 8,
    DeleteFile = 9,
    InitialCamera = 10,
    LoadingScene = 11,
    QuitTheGame = 12,
    FileExists = 13,
};

// The play state of a game: the project-common switches and variables
// (built-in ones first, then the project's) and one PlayObjectData per
// object kind. The game manager builds it once the project has loaded,
// resets it on restart and on the initialise switch, updates it once a
// frame, and writes it to and reads it from the save slots as the
// "playData" member.
class PlayData : public engine::Ref {
public:
    // The object id that names the common lists in getSwitchData and
    // getVariableData.
    static constexpr int COMMON_PLAY_DATA_ID = 0;

    using SwitchList = IdTable<PlaySwitchData>;
    using VariableList = IdTable<PlayVariableData>;
    using ObjectList = IdTable<PlayObjectData>;

    // The play state of the project. Without a project it holds the
    // built-in common switches and variables only.
    static engine::RefPtr<PlayData> create(const ProjectData* projectData);

    ~PlayData() override;

    // Binds the project's common definitions and object kinds (new ones
    // added, known ones bound again), then resets everything.
    void setup(const ProjectData* projectData);

    const SwitchList& getCommonSwitchList() const { return _commonSwitchList; }
    SwitchList& getCommonSwitchList() { return _commonSwitchList; }
    const VariableList& getCommonVariableList() const { return _commonVariableList; }
    VariableList& getCommonVariableList() { return _commonVariableList; }
    const ObjectList& getObjectList() const { return _objectList; }
    ObjectList& getObjectList() { return _objectList; }
    // Kept for the owner; building the play state does not set it.
    const ProjectData* getProjectData() const { return _projectData.get(); }
    void setProjectData(const ProjectData* projectData);

    // Null when absent.
    PlaySwitchData* getCommonSwitchData(int id) const { return _commonSwitchList.get(id).get(); }
    PlayVariableData* getCommonVariableData(int id) const { return _commonVariableList.get(id).get(); }
    PlayObjectData* getObjectData(int objectId) const { return _objectList.get(objectId).get(); }
    // Object id 0 names the common lists; any other the kind's record.
    PlaySwitchData* getSwitchData(int objectId, int id) const;
    PlayVariableData* getVariableData(int objectId, int id) const;

    // Every switch and variable back to its initial value; with
    // keepInstanceIds the kinds keep InstanceID and SingleInstanceID.
    void reset(bool keepInstanceIds);
    // Advances the delayed requests: object kinds, common switches, common
    // variables.
    void update(float dt);

    // Clamps the volumes (24 to 26) to 0..100.
    void adjustCommonVariableData(PlayVariableData* variable);
    void adjustCommonSwitchData(PlaySwitchData* /*switchData*/) {}
    void adjustSwitchData(int /*objectId*/, PlaySwitchData* /*switchData*/) {}
    void adjustVariableData(int objectId, PlayVariableData* variable);
    void adjustData();

    // The save form: "switchList", "variableList" and "objectList", each
    // always written.
    rapidjson::Value saveData(rapidjson::Document::AllocatorType& allocator) const;
    // Reads a save form back, the parts chosen by the flags. Loaded records
    // replace the ones of their id (taking over their definitions) and move
    // to the end of the order; records the save does not name stay; the
    // players' controller variables (18 to 21) are never loaded. A save is
    // outside input: when playData is not an object nothing is loaded and
    // false returned; a missing or malformed list or element is skipped with
    // a warning.
    bool loadData(const rapidjson::Value& playData, bool loadSwitches, bool loadVariables, bool loadObjects);

private:
    PlayData() = default;
    bool init(const ProjectData* projectData);

    SwitchList _commonSwitchList;
    VariableList _commonVariableList;
    ObjectList _objectList;
    engine::RefPtr<const ProjectData> _projectData;
};

}  // namespace zerv::data
