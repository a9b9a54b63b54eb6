#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <cstdint>
#include <functional>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Loads parts of a save slot: the project's common variables and switches,
// the scene that ran when the slot was saved, and the states of that scene's
// objects. The four flags make the load mask that the save-and-load service
// receives; a command with no flag set loads nothing.
class ObjectCommandFileLoadData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::FileLoad;

    // Bits of the load mask.
    static constexpr int32_t LOAD_COMMON_VARIABLES = 1;
    static constexpr int32_t LOAD_COMMON_SWITCHES = 2;
    static constexpr int32_t LOAD_SCENE = 4;
    static constexpr int32_t LOAD_OBJECT_STATES = 8;

    static engine::RefPtr<ObjectCommandFileLoadData> create(const rapidjson::Value& json);
    // From a script object: each flag given as a boolean or number (not 0
    // is true); absent flags stay false.
    static engine::RefPtr<ObjectCommandFileLoadData> create(JSContext* cx, JS::HandleObject object);

    ObjectCommandFileLoadData(const ObjectCommandFileLoadData&) = delete;
    ObjectCommandFileLoadData& operator=(const ObjectCommandFileLoadData&) = delete;

    // Reads the member "loadFile": each flag is true only for JSON true and
    // stays false when absent.
    bool init(const rapidjson::Value& json) override;

    // Load the project's common variables.
    bool getProjectCommonVariables() const { return _projectCommonVariables; }
    void setProjectCommonVariables(bool value) { _projectCommonVariables = value; }
    // Load the project's common switches.
    bool getProjectCommonSwitches() const { return _projectCommonSwitches; }
    void setProjectCommonSwitches(bool value) { _projectCommonSwitches = value; }
    // Change to the scene that was running when the slot was saved.
    bool getSceneAtTimeOfSave() const { return _sceneAtTimeOfSave; }
    void setSceneAtTimeOfSave(bool value) { _sceneAtTimeOfSave = value; }
    // Restore the objects' states of that scene.
    bool getObjectsStatesInSceneAtTimeOfSave() const { return _objectsStatesInSceneAtTimeOfSave; }
    void setObjectsStatesInSceneAtTimeOfSave(bool value) { _objectsStatesInSceneAtTimeOfSave = value; }

    // The flags as the load mask: bits 1, 2, 4 and 8 in the order above.
    int32_t getLoadMask() const;

private:
    // One flag: how it is read from the project file and from a script.
    struct LoadOption {
        std::function<void(const rapidjson::Value& loadFile)> fromJson;
        std::function<void(JSContext* cx, JS::HandleObject object)> fromScript;
    };

    ObjectCommandFileLoadData();
    bool init(JSContext* cx, JS::HandleObject object);

    bool _projectCommonVariables = false;
    bool _projectCommonSwitches = false;
    bool _sceneAtTimeOfSave = false;
    bool _objectsStatesInSceneAtTimeOfSave = false;
    // Refers to the flags of this record, so records are not copied.
    std::array<LoadOption, 4> _loadOptions;
};

}  // namespace zerv::data
