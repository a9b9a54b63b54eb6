#include "data/ProjectData.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "data/GroupBit.h"
#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "data/RunningGameTextVariables.h"
#include "data/TextTagExpander.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// The first ']' or backslash at or after from (the text's size when there
// is none). Searched in short steps, so that it reads little past the one
// it finds.
size_t findBracketOrBackslash(std::string_view text, size_t from) {
    constexpr size_t STEP = 64;
    const char* const data = text.data();
    for (size_t at = from; at < text.size(); at += STEP) {
        const size_t length = std::min(STEP, text.size() - at);
        const void* bracket = std::memchr(data + at, ']', length);
        const void* backslash = std::memchr(data + at, '\\', length);
        if (!bracket && !backslash) continue;
        const char* first = static_cast<const char*>(!bracket     ? backslash
                                                     : !backslash ? bracket
                                                                  : std::min(bracket, backslash));
        return static_cast<size_t>(first - data);
    }
    return text.size();
}

// What trying a tag at a backslash before a V, T or O finds.
struct TagAttempt {
    bool found = false;
    size_t end = 0;   // past the tag's ']'
    size_t next = 0;  // where the search goes on when there is none
    // No tag, but only because of the backslash at `next`: a replacement
    // of what starts there may still complete one.
    bool waits = false;
};

// Tries the tag that the backslash at p may start, knowing that the bytes
// from its '[' + 1 up to `known` hold no ']' and no backslash (so they are
// not read again).
TagAttempt tryTag(std::string_view text, size_t p, size_t known) {
    const size_t size = text.size();
    TagAttempt attempt;
    if (p + 2 >= size) {
        attempt.next = size;
        return attempt;
    }
    if (text[p + 2] != '[') {
        attempt.next = p + 2;
        attempt.waits = text[p + 2] == '\\';
        return attempt;
    }
    const size_t open = p + 3;
    const size_t stop = findBracketOrBackslash(text, std::max(open, known));
    if (stop < size && text[stop] == ']' && stop > open) {
        attempt.found = true;
        attempt.end = stop + 1;
        return attempt;
    }
    // Not a tag; the search goes on inside the brackets, where nothing
    // before `stop` can start one.
    attempt.next = stop;
    attempt.waits = stop < size && text[stop] == '\\';
    return attempt;
}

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
    return in.toArray(member, key);
}

// The largest scene the runtime plays. Along either axis a scene is at most
// MAX_SCENE_PIXELS (positions in it stay exact in float to an eighth of a
// pixel), and one layer's tile grids, sized by the scene, hold at most
// MAX_SCENE_CELLS cells (16 bytes each: 64 MB a layer).
constexpr int64_t MAX_SCENE_PIXELS = int64_t{1} << 20;
constexpr int64_t MAX_SCENE_CELLS = int64_t{1} << 22;

// Whether a scene's screen counts give a size within the bounds; one that
// does not is named with its member. The grids count their columns in tile
// widths and their rows in tile heights, as the layers make them (and are
// empty without a whole tile size).
bool sceneSizeFits(const SceneData& scene, int screenWidth, int screenHeight, int tileWidth, int tileHeight) {
    const struct {
        const char* member;
        int count;
        int screen;
        int tile;
    } axes[] = {{"horzScreenCount", scene.getHorzScreenCount(), screenWidth, tileWidth},
                {"vertScreenCount", scene.getVertScreenCount(), screenHeight, tileHeight}};
    const bool gridded = tileWidth > 0 && tileHeight > 0;
    double cells = gridded ? 1.0 : 0.0;
    for (const auto& axis : axes) {
        if (axis.count < 0) {
            engine::Log::warning("project.json: scene %d: \"%s\" is %d; the scene is refused", scene.getId(),
                                 axis.member, axis.count);
            return false;
        }
        const double pixels = static_cast<double>(axis.count) * std::max(0, axis.screen);
        if (pixels > static_cast<double>(MAX_SCENE_PIXELS)) {
            engine::Log::warning(
                "project.json: scene %d: \"%s\" %d gives the scene %.0f pixels, more than %lld; the scene is "
                "refused",
                scene.getId(), axis.member, axis.count, pixels, static_cast<long long>(MAX_SCENE_PIXELS));
            return false;
        }
        if (gridded) cells *= std::ceil(pixels / axis.tile);
    }
    if (cells > static_cast<double>(MAX_SCENE_CELLS)) {
        engine::Log::warning(
            "project.json: scene %d: \"horzScreenCount\" %d and \"vertScreenCount\" %d make %.0f tile cells a "
            "layer, more than %lld; the scene is refused",
            scene.getId(), scene.getHorzScreenCount(), scene.getVertScreenCount(), cells,
            static_cast<long long>(MAX_SCENE_CELLS));
        return false;
    }
    return true;
}

// Leaves the scenes that do not fit out of the table, in folders too,
// before anything sized by a scene is made.
void refuseOutsizeScenes(IdTable<SceneData>& scenes, int screenWidth, int screenHeight, int tileWidth,
                         int tileHeight) {
    std::vector<int64_t> refused;
    for (const auto& entry : scenes) {
        SceneData* scene = entry.second.get();
        if (!scene->getFolder()) {
            if (!sceneSizeFits(*scene, screenWidth, screenHeight, tileWidth, tileHeight))
                refused.push_back(entry.first);
            continue;
        }
        if (const IdTable<SceneData>* children = scene->getChildren()) {
            auto kept = std::make_unique<IdTable<SceneData>>(*children);
            refuseOutsizeScenes(*kept, screenWidth, screenHeight, tileWidth, tileHeight);
            scene->setChildren(std::move(kept));
        }
    }
    for (const int64_t id : refused) scenes.erase(id);
}

// A nested record's member; one that is absent or not an object reads every
// member of the record as absent.
const rapidjson::Value& objectMember(const JsonReader& in, const char* key) {
    const rapidjson::Value& member = in.get(key);
    if (!member.IsObject()) engine::Log::warning("project file: \"%s\" is missing or not an object", key);
    return member;
}

// The largest tile side taken.
constexpr NumberKind TILE_SIDE{"tile side", 1.0, 4096.0};
constexpr NumberKind PLAYER_COUNT{"player count", 1.0, PlayerCharacterData::PLAYER_COUNT};
// A window is at least its design size; how large it may grow is the
// display's to say, and the start-up check says it naming the member.
constexpr NumberKind WINDOW_MAGNIFICATION{"window magnification", 1.0, 2147483647.0};
// Refusals of the settings file name it so.
constexpr const char* SETTINGS_FILE = "config.json";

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
    const JsonReader in(json, "project");
    _gameIcon = in.getString("gameIcon");
    _gameType = static_cast<EnumGameType>(in.getInt(NumberKind::Selector, "gameType"));
    // Sizes the window, the grids and the render targets can hold; a size
    // refused reads as an absent one.
    _playerCount = in.getInt(PLAYER_COUNT, "playerCount", 1);
    _tileWidth = in.getInt(TILE_SIDE, "tileWidth");
    _tileHeight = in.getInt(TILE_SIDE, "tileHeight");
    // Any whole number: start-up refuses a screen no window can hold and
    // stops, naming the member, rather than playing at a size made up here.
    _screenWidth = in.getInt(NumberKind::Whole, "screenWidth");
    _screenHeight = in.getInt(NumberKind::Whole, "screenHeight");
    _screenSettings = in.getInt(NumberKind::Selector, "screenSettings");
    _initScreenSettings = _screenSettings;
    _magnifyWindow = in.getBool("magnifyWindow", false);
    _initMagnifyWindow = _magnifyWindow;
    _windowMagnification = in.getInt(WINDOW_MAGNIFICATION, "windowMagnification", 1);
    _initWindowMagnification = _windowMagnification;
    _displayMenuBar = in.getBool("displayMenuBar");
    _displayMousePointer = in.getBool("displayMousePointer", true);
    _loadingSceneId = in.getInt(NumberKind::Id, "loadingSceneId", -1);
    _screenEffectValueList = in.getDoubleArray(NumberKind::Percent, "screenEffectValueList");
    _screenEffectFlagList = in.getBoolArray("screenEffectFlagList");

    _gameInformation = GameInformationData::create(objectMember(in, "gameInformation"), currentLanguage);
    _soundSetting = SoundSettingData::create(objectMember(in, "soundSetting"));
    _actionProgramSetting = ActionProgramSettingData::create(objectMember(in, "actionProgramSetting"));

    // Absent, the mapping has no rows and the built-in operation keys.
    _inputMapping = InputMappingData::create(in.get("inputMapping"));
    _initInputMapping = InputMappingData::create(*_inputMapping);
    _sceneList = FolderTree::readTable<SceneData>(listMember(in, "sceneList"), "scene", getTileSize());
    // A screen larger than any scene stops the start-up naming its member;
    // its scenes are not told one by one.
    if (_screenWidth <= MAX_SCENE_PIXELS && _screenHeight <= MAX_SCENE_PIXELS)
        refuseOutsizeScenes(_sceneList, _screenWidth, _screenHeight, _tileWidth, _tileHeight);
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
    if (_objectGroup.size() > static_cast<size_t>(GROUP_BIT_COUNT)) {
        engine::Log::warning(
            "project.json: \"objectGroup\" lists %zu groups; group masks name only the first %d, so no object "
            "collides with or hits objects of the others",
            _objectGroup.size(), GROUP_BIT_COUNT);
    }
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

// --- settings file --------------------------------------------------------------------------------------

rapidjson::Document ProjectData::serializeConfig() const {
    rapidjson::Document config(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = config.GetAllocator();
    rapidjson::Value display(rapidjson::kObjectType);
    display.AddMember("screenSettings", _screenSettings, allocator);
    display.AddMember("magnifyWindow", _magnifyWindow, allocator);
    display.AddMember("windowMagnification", _windowMagnification, allocator);
    display.AddMember("language", _gameInformation ? _gameInformation->getMainLanguageId() : -1, allocator);
    config.AddMember("displayData", display, allocator);
    if (_soundSetting) config.AddMember("soundData", _soundSetting->serialize(allocator), allocator);
    if (_inputMapping) config.AddMember("inputMapping", _inputMapping->serialize(allocator), allocator);
    return config;
}

namespace {

// A settings member of the expected type, or null. Absent members are quietly
// null; members of another type are logged.
const rapidjson::Value* configMember(const JsonReader& in, const char* section, const char* key,
                                     bool (rapidjson::Value::*isType)() const, const char* typeName) {
    const rapidjson::Value* member = in.find(key);
    if (member && !(member->*isType)()) {
        engine::Log::warning("settings file: \"%s\".\"%s\" is not %s; the current value stays", section, key,
                             typeName);
        return nullptr;
    }
    return member;
}

}  // namespace

void ProjectData::deserializeConfig(const rapidjson::Value& config) {
    const JsonReader in(config, "settings", SETTINGS_FILE);
    if (!in.isObject()) {
        engine::Log::warning("settings file is not an object; the current settings stay");
        return;
    }
    if (const rapidjson::Value* display =
            configMember(in, "settings", "displayData", &rapidjson::Value::IsObject, "an object")) {
        const JsonReader displayData(*display, "displayData", SETTINGS_FILE);
        if (configMember(displayData, "displayData", "screenSettings", &rapidjson::Value::IsInt, "an integer"))
            _screenSettings = displayData.getInt(NumberKind::Selector, "screenSettings", _screenSettings);
        if (const rapidjson::Value* v = configMember(displayData, "displayData", "magnifyWindow",
                                                     &rapidjson::Value::IsBool, "a boolean"))
            _magnifyWindow = v->GetBool();
        if (configMember(displayData, "displayData", "windowMagnification", &rapidjson::Value::IsInt,
                         "an integer"))
            _windowMagnification =
                displayData.getInt(WINDOW_MAGNIFICATION, "windowMagnification", _windowMagnification);
        if (configMember(displayData, "displayData", "language", &rapidjson::Value::IsInt, "an integer"))
            applyConfigLanguage(displayData.getInt(NumberKind::Selector, "language", -1));
    }
    if (const rapidjson::Value* sound =
            configMember(in, "settings", "soundData", &rapidjson::Value::IsObject, "an object")) {
        // Absent or non-numeric volumes keep the current ones.
        if (_soundSetting) _soundSetting->deserialize(*sound);
    }
    if (const rapidjson::Value* mapping =
            configMember(in, "settings", "inputMapping", &rapidjson::Value::IsObject, "an object")) {
        // Without a row list the assignment in force stays; an empty list
        // clears it. Keys whose rows the file damaged keep the project's.
        if (_inputMapping && _initInputMapping &&
            configMember(JsonReader(*mapping), "inputMapping", "inputMappingList", &rapidjson::Value::IsArray,
                         "a list"))
            _inputMapping->deserializeSettings(*mapping, *_initInputMapping);
    }
}

void ProjectData::applyConfigLanguage(int index) {
    if (!_gameInformation) return;
    if (index >= 0 && index < _gameInformation->getLanguageCount()) {
        _gameInformation->setMainLanguage(_gameInformation->getLanguage(index));
        return;
    }
    // -1 is what a project without the main language in its list writes.
    if (index != -1) {
        engine::Log::warning("settings file: language %d is not one of the project's %d; %s stays", index,
                             _gameInformation->getLanguageCount(),
                             _gameInformation->getMainLanguage().c_str());
    }
}

// --- text tags ------------------------------------------------------------------------------------------

std::string ProjectData::getExpandedText(const char* locale, const std::string& text,
                                         std::list<int>& usedTextIds) const {
    return getExpandedText(locale, text, usedTextIds, RunningGameTextVariables());
}

std::string ProjectData::getExpandedText(const char* locale, const std::string& text,
                                         std::list<int>& usedTextIds,
                                         const TextVariableSource& variables) const {
    return TextTagExpander(*this, variables, locale).expand(text, usedTextIds);
}

std::string ProjectData::getExpandedText(const char* locale, const std::string& text, std::list<int>& usedTextIds,
                                         size_t maxLength, bool* cut) const {
    return getExpandedText(locale, text, usedTextIds, RunningGameTextVariables(), maxLength, cut);
}

std::string ProjectData::getExpandedText(const char* locale, const std::string& text, std::list<int>& usedTextIds,
                                         const TextVariableSource& variables, size_t maxLength,
                                         bool* cut) const {
    const TextTagExpander expander(*this, variables, locale, maxLength);
    std::string expanded = expander.expand(text, usedTextIds);
    if (cut) *cut = expander.wasCut();
    return expanded;
}

bool ProjectData::splitTextByTag(const std::string& text, std::string& before, std::string& tag,
                                 std::string& after) {
    std::vector<size_t> passed;
    size_t begin = 0, end = 0;
    if (!findTextTag(text, 0, passed, begin, end)) return false;
    before = text.substr(0, begin);
    tag = text.substr(begin, end - begin);
    after = text.substr(end);
    return true;
}

bool ProjectData::findTextTag(std::string_view text, size_t from, std::vector<size_t>& waiting, size_t& begin,
                              size_t& end) {
    const size_t size = text.size();
    const char* const data = text.data();
    // The last one waiting was stopped by the backslash at from, which a
    // replacement has changed: it is tried first, from there on.
    if (!waiting.empty()) {
        const size_t last = waiting.back();
        const TagAttempt attempt = tryTag(text, last, from);
        if (attempt.found) {
            waiting.pop_back();
            begin = last;
            end = attempt.end;
            return true;
        }
        // Still waiting, now on the first backslash the search meets.
        if (!attempt.waits) waiting.clear();
    }
    for (size_t p = from; p < size;) {
        if (text[p] != '\\') {
            // Only a backslash can start anything.
            const void* next = std::memchr(data + p, '\\', size - p);
            if (!next) return false;
            p = static_cast<size_t>(static_cast<const char*>(next) - data);
            continue;
        }
        const char letter = p + 1 < size ? text[p + 1] : '\0';
        if (letter != 'V' && letter != 'T' && letter != 'O') {
            // This backslash stays whatever is replaced later, and so does
            // the fate of every one waiting on it.
            waiting.clear();
            p += letter == '\\' ? 2 : 1;  // a doubled backslash is text
            continue;
        }
        const TagAttempt attempt = tryTag(text, p, p + 3);
        if (attempt.found) {
            begin = p;
            end = attempt.end;
            return true;
        }
        if (attempt.waits) {
            waiting.push_back(p);
        } else {
            waiting.clear();
        }
        p = attempt.next;
    }
    return false;
}

bool ProjectData::isNumber(std::string_view text, int* value) {
    int64_t number = 0;
    bool valid = !text.empty() && (text == "0" || (text[0] >= '1' && text[0] <= '9'));
    if (valid && text != "0") {
        for (const char c : text) {
            if (c < '0' || c > '9' || number * 10 + (c - '0') > INT_MAX) {
                valid = false;
                break;
            }
            number = number * 10 + (c - '0');
        }
    }
    if (value) *value = static_cast<int>(number);
    return valid;
}

bool ProjectData::isHexNumber(std::string_view text, int* value) {
    // Unsigned, so that eight digits wrap as 32-bit arithmetic does
    // ("FFFFFFFF" is -1) without overflowing.
    uint32_t number = 0;
    bool valid = !text.empty();
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) {
            valid = false;
            break;
        }
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    if (value) *value = static_cast<int>(number);
    return valid;
}

std::vector<std::string> ProjectData::stringSplit(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace zerv::data
