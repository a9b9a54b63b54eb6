// The save slots of GameManager: writing the running game into a slot file,
// reading, copying and checking slots, and putting a slot's play state back.
// Putting the rest of a slot into the running scene is in LoadData.cpp.

#include <rapidjson/document.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/GameManager.h"
#include "app/JsonFile.h"
#include "app/SaveDataFormat.h"
#include "app/SaveSlotCache.h"
#include "data/JsonReader.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "scene/Scene.h"
#include "script/JsPlugins.h"

namespace {

constexpr int FILE_SLOT_VARIABLE = static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot);
constexpr int COPY_DESTINATION_VARIABLE =
    static_cast<int>(zerv::data::EnumProjectSystemVariable::CopyDestinationFileSlot);

// The plugins keep in a save at most what a slot holds.
static_assert(MAX_PLUGIN_INTERNALS_BYTES == static_cast<size_t>(savedata::MAX_FILE_SIZE));

// One line of the save code's own ("the save ..."): to the engine log, the
// action log and the console.
void tellSaveLine(const std::string& line) {
    engine::Log::warning("GameManager: %s", line.c_str());
    std::string sentence = line + ".";
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    GameManager::actionLog(true, "%s", sentence.c_str());
    if (zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow())
        console->addLog("%s", sentence.c_str());
}

// The line of a save whose plugins gave no data now: what it keeps instead.
std::string keptInternalsLine(const std::string& path, const JsPluginInternals& internals) {
    using Source = JsPluginInternals::Source;
    if (internals.source == Source::None) {
        return "the save " + path + " holds no plugin data: " + internals.failure +
               ", and the plugins have given none since they were loaded";
    }
    return "the save " + path + " keeps the plugins' internal data of the last " +
           (internals.source == Source::LastSave ? "save" : "load") + ": " + internals.failure;
}

}  // namespace

GameManager::SaveSlotState GameManager::readSaveSlot(int slot, rapidjson::Document& document,
                                                     bool logBroken) const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = getSaveFilePath(slot);
    if (!files->isFileExist(path)) return SaveSlotState::Missing;
    const auto tooLarge = [&](int64_t size) {
        if (size <= savedata::MAX_FILE_SIZE) return false;
        if (logBroken) {
            engine::Log::warning("GameManager: the save %s is %lld bytes, more than a save may be (%lld); not read",
                                 path.c_str(), static_cast<long long>(size),
                                 static_cast<long long>(savedata::MAX_FILE_SIZE));
        }
        return true;
    };
    // Checked before the file is read, and again in case it grew meanwhile.
    if (tooLarge(files->getFileSize(path))) return SaveSlotState::Broken;
    std::string text;
    if (files->getContents(path, text) != engine::FileUtils::Status::OK || text.empty()) {
        if (logBroken) engine::Log::warning("GameManager: the save %s is empty or unreadable", path.c_str());
        return text.empty() ? SaveSlotState::Missing : SaveSlotState::Broken;
    }
    if (tooLarge(static_cast<int64_t>(text.size()))) return SaveSlotState::Broken;
    rapidjson::Document parsed;
    // The parser logs what it refused, naming the file.
    if (!JsonFile::parse(text, parsed, path)) return SaveSlotState::Broken;
    if (const char* missing = savedata::missingMember(parsed)) {
        if (logBroken) engine::Log::warning("GameManager: the save %s holds no save: %s", path.c_str(), missing);
        return SaveSlotState::Broken;
    }
    document.Swap(parsed);
    return SaveSlotState::Valid;
}

bool GameManager::getSaveDataFile(rapidjson::Document& document) const {
    const std::optional<int> slot = slotFromVariable(FILE_SLOT_VARIABLE);
    return slot && readSaveSlot(*slot, document, true) == SaveSlotState::Valid;
}

namespace {

// The scene a checked save was made in.
int savedSceneId(const rapidjson::Value& save) {
    const zerv::data::JsonReader in(save, "save", "save data");
    const savedata::SavedNumber& sceneId = savedata::savedNumber(savedata::SavedRecord::Scene, "sceneId");
    return in.member("sceneData").getInt(sceneId.kind, sceneId.name, -1);
}

}  // namespace

bool GameManager::isExistsSaveData() {
    rapidjson::Document document;
    return getSaveDataFile(document);
}

int GameManager::getSceneIdFromSaveDataFile() const {
    rapidjson::Document scratch;
    const rapidjson::Document* document = saveForLoad(scratch);
    return document ? savedSceneId(*document) : -1;
}

bool GameManager::readSaveForLoad() {
    _saveSlotCache->dropLoadDocument();
    auto document = std::make_unique<rapidjson::Document>();
    if (!getSaveDataFile(*document)) return false;
    _saveSlotCache->keepLoadDocument(std::move(document));
    return true;
}

void GameManager::dropSaveForLoad() {
    _saveSlotCache->dropLoadDocument();
}

const rapidjson::Document* GameManager::saveForLoad(rapidjson::Document& scratch) const {
    if (const rapidjson::Document* kept = _saveSlotCache->loadDocument()) return kept;
    return getSaveDataFile(scratch) ? &scratch : nullptr;
}

bool GameManager::save(const rapidjson::Value& document, int slot) {
    createAndGetSaveDir();
    const std::string path = getSaveFilePath(slot);
    std::string error;
    // Whatever happens, the file is checked anew.
    _saveSlotCache->forgetSave();
    if (JsonFile::write(path, document, &error, static_cast<size_t>(savedata::MAX_FILE_SIZE))) return true;
    tellSaveLine("the save " + path + " could not be written: " + error);
    return false;
}

void GameManager::saveData() {
    zerv::Scene* scene = _currentScene.get();
    if (!scene || !_playData) {
        engine::Log::warning("GameManager: no scene is running; nothing is saved");
        return;
    }
    const std::optional<int> slot = slotFromVariable(FILE_SLOT_VARIABLE);
    if (!slot) return;

    // A save is written whole or not at all: without the plugins' data the
    // game would load a state its plugins never had. The slot then keeps
    // what it held, and FileExists tells the game what that is. When the
    // plugins give no data now, the save keeps what they last had.
    const JsPluginInternals internals = getJsPluginInternals();
    const std::string path = getSaveFilePath(*slot);
    if (internals.source == JsPluginInternals::Source::TooLarge) {
        tellSaveLine(
            engine::Log::format("the save %s is not written: the plugins' internal data of %zu characters "
                                "is more than a save holds (%zu bytes)",
                                path.c_str(), internals.length, MAX_PLUGIN_INTERNALS_BYTES));
        updateFileExistSwitch();
        return;
    }
    if (!internals.failure.empty()) tellSaveLine(keptInternalsLine(path, internals));
    rapidjson::Document document(rapidjson::kObjectType);
    savedata::writeSave(document, *scene, *_playData, _sceneEndTakeoverStatesObjectList, *internals.text);
    save(document, *slot);
    updateFileExistSwitch();
}

void GameManager::loadData() {
    rapidjson::Document scratch;
    const rapidjson::Document* save = saveForLoad(scratch);
    if (!save) return;
    const rapidjson::Document& document = *save;
    const bool sceneBit = (_loadBit & 4) != 0;
    const int sceneId = savedSceneId(document);
    // Named before the save's own variables replace the slot variable.
    const int slot = slotFromVariable(FILE_SLOT_VARIABLE).value_or(0);
    // A save of a scene the project no longer has cannot be loaded: refused
    // before anything changes.
    if (sceneBit && (!_projectData || !_projectData->getSceneData(sceneId))) {
        engine::Log::warning("GameManager: the save of slot %d is of scene %d, which the project does not have; "
                             "not loaded",
                             slot, sceneId);
        dropSaveForLoad();
        return;
    }
    if (_playData)
        _playData->loadData(document["playData"], (_loadBit & 2) != 0, (_loadBit & 1) != 0, (_loadBit & 8) != 0);
    updateFileExistSwitch();
    if (sceneBit) setLoadSceneId(sceneId);
    // A save without plugin data hands them an empty object. Data that is
    // no text (a file this player did not write) is not handed at all: the
    // plugins keep theirs, and what they last had stays for the next save.
    const rapidjson::Value* internals = zerv::data::JsonReader(document).find("scriptPluginInternals");
    if (!internals) {
        setJsPluginInternals("{}");
    } else if (internals->IsString()) {
        setJsPluginInternals(std::string(internals->GetString(), internals->GetStringLength()));
    } else {
        tellSaveLine("the save " + getSaveFilePath(slot) +
                     " holds plugin data that is not a text; the plugins keep theirs");
    }
}

void GameManager::copyData() {
    rapidjson::Document document;
    if (!getSaveDataFile(document)) {
        engine::Log::warning("GameManager: the slot of variable %d holds no save; nothing is copied",
                             FILE_SLOT_VARIABLE);
        return;
    }
    const std::optional<int> target = slotFromVariable(COPY_DESTINATION_VARIABLE);
    if (!target) return;
    engine::RefPtr<zerv::data::PlayData> copy = zerv::data::PlayData::create(_projectData.get());
    if (!copy) return;
    copy->loadData(document["playData"], true, true, true);
    if (zerv::data::PlayVariableData* slot = copy->getCommonVariableData(FILE_SLOT_VARIABLE))
        slot->setValue(static_cast<double>(*target));
    // Kept the last member.
    document.RemoveMember("playData");
    document.AddMember("playData", copy->saveData(document.GetAllocator()), document.GetAllocator());
    save(document, *target);
}
