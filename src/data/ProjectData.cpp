#include "data/ProjectData.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

std::string particleFileName(const char* format, int number) {
    char name[48];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

// A list member; one of another type reads as empty, with a warning, since a
// project without its variables or texts would otherwise fail silently later.
std::span<const rapidjson::Value> listMember(const JsonReader& in, const char* key) {
    const rapidjson::Value* member = in.find(key);
    if (member && !member->IsArray())
        engine::Log::warning("project file: \"%s\" is not a list; read as empty", key);
    return JsonReader::toArray(member);
}

// A nested record's member; one that is absent or not an object reads every
// member of the record as absent.
const rapidjson::Value& objectMember(const JsonReader& in, const char* key) {
    const rapidjson::Value& member = in.get(key);
    if (!member.IsObject()) engine::Log::warning("project file: \"%s\" is missing or not an object", key);
    return member;
}

// The members whose absence makes the project unloadable.
bool requireMember(const JsonReader& in, const char* key) {
    if (in.has(key)) return true;
    engine::Log::warning("project file has no \"%s\"; the project cannot be loaded", key);
    return false;
}

}  // namespace

engine::RefPtr<ProjectData> ProjectData::create(const rapidjson::Value& json, const std::string& projectPath,
                                                std::string_view currentLanguage) {
    engine::RefPtr<ProjectData> record(new ProjectData());
    return record->init(json, projectPath, currentLanguage) ? record : nullptr;
}

bool ProjectData::init(const rapidjson::Value& json, const std::string& projectPath,
                       std::string_view currentLanguage) {
    // Members are read in the order of the project file's definition; each
    // later kind of record takes its place in this sequence.
    const JsonReader in(json);
    _gameIcon = in.getString("gameIcon");
    _gameType = static_cast<EnumGameType>(in.getInt("gameType"));
    _playerCount = in.getInt("playerCount", 1);
    _tileWidth = in.getInt("tileWidth");
    _tileHeight = in.getInt("tileHeight");
    _screenWidth = in.getInt("screenWidth");
    _screenHeight = in.getInt("screenHeight");
    _screenSettings = in.getInt("screenSettings");
    _initScreenSettings = _screenSettings;
    _magnifyWindow = in.getBool("magnifyWindow", false);
    _initMagnifyWindow = _magnifyWindow;
    _windowMagnification = in.getInt("windowMagnification", 1);
    _initWindowMagnification = _windowMagnification;
    _displayMenuBar = in.getBool("displayMenuBar");
    _displayMousePointer = in.getBool("displayMousePointer", true);
    _loadingSceneId = in.getInt("loadingSceneId", -1);
    _screenEffectValueList = in.getDoubleArray("screenEffectValueList");
    _screenEffectFlagList = in.getBoolArray("screenEffectFlagList");

    _gameInformation = GameInformationData::create(objectMember(in, "gameInformation"), currentLanguage);
    _soundSetting = SoundSettingData::create(objectMember(in, "soundSetting"));
    _actionProgramSetting = ActionProgramSettingData::create(objectMember(in, "actionProgramSetting"));

    // Absent, the mapping has no rows and the built-in operation keys.
    _inputMapping = InputMappingData::create(in.get("inputMapping"));
    _initInputMapping = InputMappingData::create(*_inputMapping);
    _sceneList = FolderTree::readTable<SceneData>(listMember(in, "sceneList"), "scene", getTileSize());
    _tilesetList = FolderTree::readTable<TilesetData>(listMember(in, "tilesetList"), "tileset");
    _fontList = FolderTree::readTable<FontData>(listMember(in, "fontList"), "font");
    _imageList = FolderTree::readTable<ImageData>(listMember(in, "imageList"), "image", projectPath);
    _movieList = FolderTree::readTable<MovieData>(listMember(in, "movieList"), "movie", projectPath);
    _bgmList = FolderTree::readTable<BgmData>(listMember(in, "bgmList"), BgmData::KIND, projectPath);
    _seList = FolderTree::readTable<SeData>(listMember(in, "seList"), SeData::KIND, projectPath);
    _voiceList = FolderTree::readTable<VoiceData>(listMember(in, "voiceList"), VoiceData::KIND, projectPath);

    _variableList = FolderTree::readTable<VariableData>(listMember(in, "variableList"), "variable");
    _switchList = FolderTree::readTable<SwitchData>(listMember(in, "switchList"), "switch");
    _textList = FolderTree::readTable<TextData>(listMember(in, "textList"), "text",
                                                _gameInformation->getLanguageList());

    // A resource whose separate animation file is missing or broken is left
    // out of the table with a warning.
    _animationOnlyList = FolderTree::readTable<AnimationOnlyData>(listMember(in, "animationOnlyList"),
                                                                  "animation-only resource", projectPath);
    _objectList = FolderTree::readTable<ObjectData>(listMember(in, "objectList"), "object");
    _animationList = FolderTree::readTable<AnimationData>(listMember(in, "animationList"), "animation");

    _objectActionProgramSettings =
        ObjectActionProgramSettingsData::create(objectMember(in, "objectActionProgramSettings"));
    readParticleImages(listMember(in, "animParticleImageList"), projectPath);

    // The three members a project cannot do without, tested in this order;
    // nothing after a missing one is read.
    if (!requireMember(in, "transitionFlow")) return false;
    _transitionFlow = TransitionFlowData::create(objectMember(in, "transitionFlow"));
    if (!requireMember(in, "transitionPortalList")) return false;
    readTransitionPortals(listMember(in, "transitionPortalList"));
    if (!requireMember(in, "playerCharacter")) return false;
    _playerCharacterData = PlayerCharacterData::create(in.get("playerCharacter"));

    _pluginList = FolderTree::readTable<PluginData>(listMember(in, "pluginList"), "plugin", projectPath);

    _objectGroup = in.getStringArray("objectGroup");
    return true;
}

void ProjectData::readParticleImages(std::span<const rapidjson::Value> elements,
                                     const std::string& projectPath) {
    // The player's own images come first; the names resolve through the
    // engine's search paths, not the project folder.
    for (int n = AnimParticleImageData::BUILT_IN_PARTICLE_ID_START;
         n <= AnimParticleImageData::BUILT_IN_PARTICLE_ID_MAX; ++n) {
        engine::RefPtr<AnimParticleImageData> image = AnimParticleImageData::create(-n);
        image->setFilename(particleFileName("img/particle%02d.png", n));
        _animParticleImageList.set(-n, std::move(image));
    }
    // The project's images are named by id under the project folder, whatever
    // "filename" they carry; ids -1 to -31 replace a built-in image.
    for (size_t i = 0; i < elements.size(); ++i) {
        engine::RefPtr<AnimParticleImageData> image = AnimParticleImageData::create(elements[i]);
        if (!image) {
            engine::Log::warning("particle image (element %zu) failed to load; left out", i);
            continue;
        }
        const int id = image->getId();
        image->setFilename(
            ProjectPath::join(projectPath, particleFileName("img/particle%03d.png", id), "particle image"));
        _animParticleImageList.set(id, std::move(image));
    }
}

void ProjectData::readTransitionPortals(std::span<const rapidjson::Value> elements) {
    _transitionPortalList.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        if (engine::RefPtr<TransitionPortalData> portal = TransitionPortalData::create(elements[i])) {
            _transitionPortalList.push_back(std::move(portal));
        } else {
            engine::Log::warning("portal (element %zu) failed to load; left out", i);
        }
    }
}

TransitionPortalData* ProjectData::getTransitionPortalData(int id) const {
    for (const auto& portal : _transitionPortalList) {
        if (portal->getId() == id) return portal.get();
    }
    return nullptr;
}

TransitionPortalData* ProjectData::getTransitionPortalDataByName(std::string_view name) const {
    for (const auto& portal : _transitionPortalList) {
        if (portal->getName() == name) return portal.get();
    }
    return nullptr;
}

void ProjectData::getPortalDataList(std::span<const engine::RefPtr<TransitionPortalData>> portals,
                                    int sceneId, int layerId,
                                    std::vector<engine::RefPtr<TransitionPortalData>>& out) {
    for (const auto& portal : portals) {
        if (portal->getFolder()) {
            getPortalDataList(portal->getChildren(), sceneId, layerId, out);
            continue;
        }
        for (const auto& area : portal->getAreaSettingList()) {
            // In 64 bits: a layer index from a broken file cannot overflow.
            if (area->getSceneId() == sceneId && int64_t{area->getLayerIndex()} + 1 == layerId) {
                out.push_back(portal);
                break;
            }
        }
    }
}

engine::Size ProjectData::getTileSize() const {
    return {static_cast<float>(_tileWidth), static_cast<float>(_tileHeight)};
}

engine::Size ProjectData::getScreenSize() const {
    return {static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
}

engine::Size ProjectData::getSceneSize(const SceneData& scene) const {
    // In 64 bits: counts and sizes from a broken file cannot overflow.
    const int64_t width = int64_t{_screenWidth} * scene.getHorzScreenCount();
    const int64_t height = int64_t{_screenHeight} * scene.getVertScreenCount();
    return {static_cast<float>(width), static_cast<float>(height)};
}

bool ProjectData::getScreenEffect(int index, float* value) const {
    const auto i = static_cast<size_t>(index);
    const bool hasFlag = index >= 0 && i < _screenEffectFlagList.size();
    const bool hasValue = index >= 0 && i < _screenEffectValueList.size();
    if (!hasFlag || (value && !hasValue)) {
        engine::Log::warning("screen effect %d is beyond the project's lists (%zu flags, %zu values)", index,
                             _screenEffectFlagList.size(), _screenEffectValueList.size());
    }
    if (value) {
        // Narrowed to float, kept finite.
        *value =
            hasValue
                ? static_cast<float>(std::clamp(_screenEffectValueList[i], -double{FLT_MAX}, double{FLT_MAX}))
                : 0.0f;
    }
    return hasFlag && _screenEffectFlagList[i];
}

int ProjectData::getScreenEffectCount() const {
    int count = 0;
    for (bool on : _screenEffectFlagList) count += on ? 1 : 0;
    return count;
}

AnimParticleImageData* ProjectData::getParticleImageData(int id) const {
    const engine::RefPtr<AnimParticleImageData>* image = _animParticleImageList.find(id);
    return image ? image->get() : nullptr;
}

}  // namespace zerv::data
