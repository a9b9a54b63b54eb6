/*
 * Keeps the changing state of a running game: common switches, common variables and one record per
 * object, in three tables keyed by id. The built-in entries are made first from two fixed tables,
 * then the project's definitions are laid over them and the records are reset. Lookups go to the
 * common tables or to one object's record, depending on the object id. Saving writes the three
 * tables out as JSON arrays; loading puts saved state back into entries found by id, so it belongs
 * after setup, when those entries have their definitions.
 */
#include "data/PlayData.h"

#include <climits>

#include <span>

#include "data/JsonReader.h"
#include "data/ProjectData.h"
#include "data/WholeNumber.h"
#include "engine/base/Log.h"

namespace zerv::data {

namespace {

// One built-in variable; init hands the fields to VariableData::create in this order.
struct CommonVariableRow {
    EnumProjectSystemVariable id;
    const char* name;
    double initialValue;
    bool toBeSaved;
    const char* memo;
};

// The start value is -1 for objects, instances, controllers and the mouse, 0 for the count, time
// and slots, and 100 for volumes. Instance and controller rows are the ones not marked for saving.
constexpr CommonVariableRow kCommonVariables[] = {
    {EnumProjectSystemVariable::PlayerCount, "Player count", 0, true, "Players taking part"},
    {EnumProjectSystemVariable::_1PObject, "1P character", -1, true, "Object id of player 1's character"},
    {EnumProjectSystemVariable::_2PObject, "2P character", -1, true, "Object id of player 2's character"},
    {EnumProjectSystemVariable::_3PObject, "3P character", -1, true, "Object id of player 3's character"},
    {EnumProjectSystemVariable::_4PObject, "4P character", -1, true, "Object id of player 4's character"},
    {EnumProjectSystemVariable::_1PInstance, "1P instance", -1, false, "Instance id of player 1's character"},
    {EnumProjectSystemVariable::_2PInstance, "2P instance", -1, false, "Instance id of player 2's character"},
    {EnumProjectSystemVariable::_3PInstance, "3P instance", -1, false, "Instance id of player 3's character"},
    {EnumProjectSystemVariable::_4PInstance, "4P instance", -1, false, "Instance id of player 4's character"},
    {EnumProjectSystemVariable::_1PController, "1P controller", -1, false, "Controller of player 1"},
    {EnumProjectSystemVariable::_2PController, "2P controller", -1, false, "Controller of player 2"},
    {EnumProjectSystemVariable::_3PController, "3P controller", -1, false, "Controller of player 3"},
    {EnumProjectSystemVariable::_4PController, "4P controller", -1, false, "Controller of player 4"},
    {EnumProjectSystemVariable::PortalMoveStartTime, "Portal move start time", 0, true,
     "When the last portal move started"},
    {EnumProjectSystemVariable::FileSlot, "File slot", 0, true, "Slot to save, load or delete"},
    {EnumProjectSystemVariable::CopyDestinationFileSlot, "Copy destination file slot", 0, true,
     "Slot a copy goes to"},
    {EnumProjectSystemVariable::MouseX, "Mouse X", -1, true, "Mouse position, horizontal"},
    {EnumProjectSystemVariable::MouseY, "Mouse Y", -1, true, "Mouse position, vertical"},
    {EnumProjectSystemVariable::BgmVolume, "BGM Volume Adjust", 100, true, "BGM volume (%)"},
    {EnumProjectSystemVariable::SeVolume, "SE Volume Adjust", 100, true, "Sound effect volume (%)"},
    {EnumProjectSystemVariable::VoiceVolume, "Voice Volume Adjust", 100, true, "Voice volume (%)"},
};

struct CommonSwitchRow {
    EnumProjectSystemSwitch id;
    const char* name;
    bool initialValue;
    bool toBeSaved;
    const char* memo;
};

// InitialCamera and LoadingScene are the two switches that start on, and also the two marked for
// saving.
constexpr CommonSwitchRow kCommonSwitches[] = {
    {EnumProjectSystemSwitch::Init, "Init", false, false, "Initialises the play state"},
    {EnumProjectSystemSwitch::SaveFile, "Save file", false, false, "Saves to the file slot"},
    {EnumProjectSystemSwitch::LoadFile, "Load file", false, false, "Loads the file slot"},
    {EnumProjectSystemSwitch::CopyFile, "Copy file", false, false, "Copies the file slot"},
    {EnumProjectSystemSwitch::DeleteFile, "Delete file", false, false, "Deletes the file slot"},
    {EnumProjectSystemSwitch::InitialCamera, "Initial camera", true, true, "Uses the scene's first camera"},
    {EnumProjectSystemSwitch::LoadingScene, "Loading scene", true, true, "Shows the loading scene"},
    {EnumProjectSystemSwitch::QuitTheGame, "Quit the game", false, false, "Ends the game"},
    {EnumProjectSystemSwitch::FileExists, "File Exists", false, false, "The file slot holds a save"},
};

// Tests an inclusive range, so the four controller enumerators must stay together: an id put
// between _1PController and _4PController would also count as a controller, and its saved value
// would be skipped on load.
bool isControllerVariable(uint32_t id) {
    return id >= static_cast<uint32_t>(EnumProjectSystemVariable::_1PController) &&
           id <= static_cast<uint32_t>(EnumProjectSystemVariable::_4PController);
}

// Also a range test: whatever id lies between the first and last volume gets clamped to 0 to 100.
bool isVolumeVariable(uint32_t id) {
    return id >= static_cast<uint32_t>(EnumProjectSystemVariable::BgmVolume) &&
           id <= static_cast<uint32_t>(EnumProjectSystemVariable::VoiceVolume);
}

// A list of the save form, checked: a missing or non-array member gives
// nothing, with a warning.
std::span<const rapidjson::Value> listOf(const JsonReader& in, const char* key) {
    const rapidjson::Value* list = in.find(key);
    if (!list || !list->IsArray()) {
        engine::Log::warning("save data: \"playData\".\"%s\" is %s; not loaded", key,
                             list ? "not an array" : "missing");
        // An empty span makes the caller's loop run zero times, so one bad list does not stop the
        // others from loading.
        return {};
    }
    return in.toArray(list, key);
}

// The kept record takes the state of the one read from a save (value, type,
// read-only flag) and drops its pending value and request, as that record
// has none; its definition stays. Whatever refers to the kept record (a
// timer counting it) goes on with the loaded value.
template <class Record>
void takeLoadedState(Record& kept, const Record& loaded) {
    // Goes first, so that it cannot undo the loaded type, value and flag written after it.
    kept.reset();
    kept.setType(loaded.getType());
    kept.initValue(loaded.getValue());
    kept.setReadOnly(loaded.getReadOnly());
}

// An object with a whole-number "id" within 0 to INT_MAX: any other id would
// take the place of an unrelated entry (a NaN or a missing id reading as 0).
bool isRecord(const rapidjson::Value& element, const char* key, size_t index) {
    if (!element.IsObject()) {
        engine::Log::warning("save data: \"%s\" element %zu is not an object; skipped", key, index);
        return false;
    }
    // Checked here because the loading loops later cast the id to int for the table key; up to
    // INT_MAX that cast keeps the value.
    if (!JsonReader(element).getWhole(SAVED_RECORD_ID, "id")) {
        engine::Log::warning("save data: \"%s\" element %zu has no whole-number \"id\" from 0 to %d; skipped",
                             key, index, INT_MAX);
        return false;
    }
    return true;
}

}  // namespace

// projectData may be null; the result then holds the built-in entries alone.
engine::RefPtr<PlayData> PlayData::create(const ProjectData* projectData) {
    engine::RefPtr<PlayData> playData(new PlayData());
    return playData->init(projectData) ? playData : nullptr;
}

PlayData::~PlayData() = default;

// Stores the pointer and nothing more; it does not rebuild the tables, which is the work of setup.
void PlayData::setProjectData(const ProjectData* projectData) {
    _projectData = projectData;
}

// Each built-in entry starts as a definition made from its row, is wrapped in a play record and is
// filed under its enum value, not the row's position.
bool PlayData::init(const ProjectData* projectData) {
    for (const CommonSwitchRow& row : kCommonSwitches) {
        const auto id = static_cast<uint32_t>(row.id);
        const auto definition = SwitchData::create(id, row.name, row.initialValue, row.toBeSaved, row.memo);
        _commonSwitchList.set(static_cast<int>(id), PlaySwitchData::create(definition.get()));
    }
    for (const CommonVariableRow& row : kCommonVariables) {
        const auto id = static_cast<uint32_t>(row.id);
        const auto definition = VariableData::create(id, row.name, row.initialValue, row.toBeSaved, row.memo);
        _commonVariableList.set(static_cast<int>(id), PlayVariableData::create(definition.get()));
    }
    // Needs the loops above: these lookups are used without a null test, so both ids must have a
    // row in the tables.
    getCommonVariableData(static_cast<int>(EnumProjectSystemVariable::PlayerCount))->setReadOnly(true);
    getCommonSwitchData(static_cast<int>(EnumProjectSystemSwitch::FileExists))->setReadOnly(true);

    // Either branch ends in reset(false), as setup calls it itself, so the records are reset after
    // their definitions are in place.
    if (projectData) {
        setup(projectData);
    } else {
        reset(false);
    }
    return true;
}

// Can be run again: an entry already present keeps its record and gets the new definition, and one
// the project does not mention is left in the table. With null it returns at once, without the
// reset.
void PlayData::setup(const ProjectData* projectData) {
    if (!projectData) return;
    // A project definition of a built-in id takes over that record (its
    // read-only flag and type stay).
    for (const auto& definition : projectData->getSwitchArray()) {
        if (PlaySwitchData* record = getCommonSwitchData(static_cast<int>(definition->getId()))) {
            record->setSwitchData(definition.get());
        } else {
            _commonSwitchList.set(static_cast<int>(definition->getId()),
                                  PlaySwitchData::create(definition.get()));
        }
    }
    for (const auto& definition : projectData->getVariableArray()) {
        if (PlayVariableData* record = getCommonVariableData(static_cast<int>(definition->getId()))) {
            record->setVariableData(definition.get());
        } else {
            _commonVariableList.set(static_cast<int>(definition->getId()),
                                    PlayVariableData::create(definition.get()));
        }
    }
    for (const auto& objectData : projectData->getObjectArray()) {
        if (PlayObjectData* record = getObjectData(static_cast<int>(objectData->getId()))) {
            record->setup(objectData.get());
        } else if (auto created = PlayObjectData::create(objectData.get())) {
            _objectList.set(static_cast<int>(created->getId()), created);
        }
    }
    // Last, so that the reset works on the new definitions and not the previous ones.
    reset(false);
}

// COMMON_PLAY_DATA_ID selects the common table; any other object id goes through that object's
// record. An unknown object gives null, so the caller must test the result.
PlaySwitchData* PlayData::getSwitchData(int objectId, int id) const {
    if (objectId == COMMON_PLAY_DATA_ID) return getCommonSwitchData(id);
    const PlayObjectData* record = getObjectData(objectId);
    return record ? record->getSwitchData(id) : nullptr;
}

PlayVariableData* PlayData::getVariableData(int objectId, int id) const {
    if (objectId == COMMON_PLAY_DATA_ID) return getCommonVariableData(id);
    const PlayObjectData* record = getObjectData(objectId);
    return record ? record->getVariableData(id) : nullptr;
}

// The flag concerns object records only; the common tables, with the variables for the players'
// instance ids, are reset whatever it says.
void PlayData::reset(bool keepInstanceIds) {
    for (const auto& entry : _commonSwitchList) entry.second->reset();
    for (const auto& entry : _commonVariableList) entry.second->reset();
    for (const auto& entry : _objectList) entry.second->reset(keepInstanceIds);
}

// Objects go first, so a common switch or variable changed during an object's update still gets
// its own update in the same call.
void PlayData::update(float dt) {
    for (const auto& entry : _objectList) entry.second->update(dt);
    for (const auto& entry : _commonSwitchList) entry.second->update(dt);
    for (const auto& entry : _commonVariableList) entry.second->update(dt);
}

// Clamps the volume variables to 0 to 100 and ignores null and other ids: 130 becomes 100, -5
// becomes 0, 40 stays.
void PlayData::adjustCommonVariableData(PlayVariableData* variable) {
    if (!variable || !isVolumeVariable(variable->getId())) return;
    double volume = variable->getValue();
    if (volume > 100) volume = 100;
    if (volume < 0) volume = 0;
    // Written also when unchanged, so the previous value then equals it.
    variable->setValue(volume);
}

// For variables that belong to an object, whose record does the adjusting. An object id without a
// record is logged and changes nothing.
void PlayData::adjustVariableData(int objectId, PlayVariableData* variable) {
    PlayObjectData* record = getObjectData(objectId);
    if (!record) {
        engine::Log::warning("play data: object %d has no play state to adjust", objectId);
        return;
    }
    record->adjustVariableData(variable);
}

void PlayData::adjustData() {
    for (const auto& entry : _objectList) entry.second->adjustData();
    for (const auto& entry : _commonVariableList) adjustCommonVariableData(entry.second.get());
}

// Memory comes from the given allocator, which must outlive the returned value; use the allocator
// of the document the result is added to. Each record writes its own JSON, and the toBeSaved mark
// is not looked at here.
rapidjson::Value PlayData::saveData(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value out(rapidjson::kObjectType);
    rapidjson::Value switches(rapidjson::kArrayType);
    for (const auto& entry : _commonSwitchList) switches.PushBack(entry.second->json(allocator), allocator);
    // AddMember moves the array and leaves switches null, so it must be filled before this point.
    // The literal key is referenced, not copied.
    out.AddMember("switchList", switches, allocator);
    rapidjson::Value variables(rapidjson::kArrayType);
    for (const auto& entry : _commonVariableList)
        variables.PushBack(entry.second->json(allocator), allocator);
    out.AddMember("variableList", variables, allocator);
    rapidjson::Value objects(rapidjson::kArrayType);
    for (const auto& entry : _objectList) objects.PushBack(entry.second->json(allocator), allocator);
    out.AddMember("objectList", objects, allocator);
    return out;
}

// Each flag loads one list independently. False is returned only when playData is not an object; a
// missing list or a skipped element still gives true. Entries the save does not mention are left
// as they are, and if an id occurs twice the later element wins.
bool PlayData::loadData(const rapidjson::Value& playData, bool loadSwitches, bool loadVariables,
                        bool loadObjects) {
    if (!playData.IsObject()) {
        engine::Log::warning("save data: \"playData\" is not an object; nothing loaded");
        return false;
    }
    const JsonReader in(playData, "playData", "save data");
    if (loadSwitches) {
        const auto list = listOf(in, "switchList");
        for (size_t i = 0; i < list.size(); ++i) {
            if (!isRecord(list[i], "switchList", i)) continue;
            engine::RefPtr<PlaySwitchData> record = PlaySwitchData::create(list[i]);
            // A kept entry takes the loaded state: whatever refers to it
            // goes on with the loaded value.
            if (PlaySwitchData* old = getCommonSwitchData(static_cast<int>(record->getId()))) {
                takeLoadedState(*old, *record);
                continue;
            }
            // Reached for ids the table does not hold, such as a switch the project no longer
            // defines; the record then comes from the save alone.
            _commonSwitchList.set(static_cast<int>(record->getId()), record);
        }
    }
    if (loadVariables) {
        const auto list = listOf(in, "variableList");
        for (size_t i = 0; i < list.size(); ++i) {
            if (!isRecord(list[i], "variableList", i)) continue;
            // The players' controllers stay as they are now.
            if (isControllerVariable(JsonReader(list[i]).getUint(NumberKind::Id, "id"))) continue;
            engine::RefPtr<PlayVariableData> record = PlayVariableData::create(list[i]);
            // Kept too: a timer counting the variable goes on counting it.
            if (PlayVariableData* old = getCommonVariableData(static_cast<int>(record->getId()))) {
                takeLoadedState(*old, *record);
                continue;
            }
            _commonVariableList.set(static_cast<int>(record->getId()), record);
        }
    }
    if (loadObjects) {
        const auto list = listOf(in, "objectList");
        for (size_t i = 0; i < list.size(); ++i) {
            if (!isRecord(list[i], "objectList", i)) continue;
            engine::RefPtr<PlayObjectData> record = PlayObjectData::create(list[i]);
            if (!record) continue;
            // Unlike switches and variables, an object's record is replaced, not updated in place.
            // The definition is taken over from the old record first, because the set below may
            // release it. Pointers fetched before loading refer to the replaced record, so look
            // them up again afterwards.
            if (const PlayObjectData* old = getObjectData(static_cast<int>(record->getId()))) {
                if (old->getObjectData()) record->setup(old->getObjectData());
            }
            _objectList.set(static_cast<int>(record->getId()), record);
        }
    }
    return true;
}

}  // namespace zerv::data
