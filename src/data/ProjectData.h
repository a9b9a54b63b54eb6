#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/ActionProgramSettingData.h"
#include "data/AnimParticleImageData.h"
#include "data/AnimationData.h"
#include "data/AnimationOnlyData.h"
#include "data/BgmData.h"
#include "data/FolderTree.h"
#include "data/FontData.h"
#include "data/GameInformationData.h"
#include "data/ImageData.h"
#include "data/InputMappingData.h"
#include "data/MovieData.h"
#include "data/ObjectActionProgramSettingsData.h"
#include "data/ObjectData.h"
#include "data/PlayerCharacterData.h"
#include "data/PluginData.h"
#include "data/SceneData.h"
#include "data/SeData.h"
#include "data/SoundSettingData.h"
#include "data/SwitchData.h"
#include "data/TextData.h"
#include "data/TilesetData.h"
#include "data/TransitionFlowData.h"
#include "data/TransitionPortalData.h"
#include "data/VariableData.h"
#include "data/VoiceData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

namespace zerv::data {

class TextVariableSource;

// Kind of game, stored as read and not interpreted here.
enum class EnumGameType : int32_t {};

// The root of the project definition read from data/project.json: game-wide
// settings, the settings records, and one id table per kind of definition
// record. GameManager holds the one instance while a project is loaded.
//
// Read-only after load, except the current settings that the settings file
// and the settings menu change (screen mode, window magnification, main
// language, volumes, input mapping); the init* copies keep the project's own.
class ProjectData : public engine::Ref {
public:
    // projectPath is the project folder path (ProjectPath::folderOf of the
    // project file), prefixed directly to the file names records read.
    // currentLanguage is the engine's current language short name (see
    // GameInformationData). Null when the document lacks "transitionFlow",
    // "transitionPortalList" or "playerCharacter".
    static engine::RefPtr<ProjectData> create(const rapidjson::Value& json, const std::string& projectPath,
                                              std::string_view currentLanguage = {});

    const std::string& getGameIcon() const { return _gameIcon; }
    EnumGameType getGameType() const { return _gameType; }
    int getPlayerCount() const { return _playerCount; }
    int getTileWidth() const { return _tileWidth; }
    int getTileHeight() const { return _tileHeight; }
    int getScreenWidth() const { return _screenWidth; }
    int getScreenHeight() const { return _screenHeight; }
    // 0 windowed, any other value full screen.
    int getScreenSettings() const { return _screenSettings; }
    void setScreenSettings(int settings) { _screenSettings = settings; }
    int getInitScreenSettings() const { return _initScreenSettings; }
    bool getMagnifyWindow() const { return _magnifyWindow; }
    void setMagnifyWindow(bool magnify) { _magnifyWindow = magnify; }
    bool getInitMagnifyWindow() const { return _initMagnifyWindow; }
    int getWindowMagnification() const { return _windowMagnification; }
    void setWindowMagnification(int magnification) { _windowMagnification = magnification; }
    int getInitWindowMagnification() const { return _initWindowMagnification; }
    bool getDisplayMenuBar() const { return _displayMenuBar; }
    void setDisplayMenuBar(bool display) { _displayMenuBar = display; }
    bool getDisplayMousePointer() const { return _displayMousePointer; }
    // -1 for none.
    int getLoadingSceneId() const { return _loadingSceneId; }

    // Never null once the project is loaded.
    GameInformationData* getGameInformation() const { return _gameInformation; }
    SoundSettingData* getSoundSetting() const { return _soundSetting; }
    ActionProgramSettingData* getActionProgramSetting() const { return _actionProgramSetting; }
    ObjectActionProgramSettingsData* getObjectActionProgramSettings() const {
        return _objectActionProgramSettings;
    }
    PlayerCharacterData* getPlayerCharacterData() const { return _playerCharacterData; }

    const std::vector<double>& getScreenEffectValueList() const { return _screenEffectValueList; }
    const std::vector<bool>& getScreenEffectFlagList() const { return _screenEffectFlagList; }
    const IdTable<VariableData>& getVariableList() const { return _variableList; }
    const IdTable<SwitchData>& getSwitchList() const { return _switchList; }
    const IdTable<TextData>& getTextList() const { return _textList; }
    const IdTable<AnimParticleImageData>& getAnimParticleImageList() const { return _animParticleImageList; }
    const IdTable<ObjectData>& getObjectList() const { return _objectList; }
    const IdTable<SceneData>& getSceneList() const { return _sceneList; }
    // Object group names in file order.
    const std::vector<std::string>& getObjectGroup() const { return _objectGroup; }

    engine::Size getTileSize() const;
    engine::Size getScreenSize() const;
    // The screen size times the scene's screen counts.
    engine::Size getSceneSize(const SceneData& scene) const;

    // Whether screen effect `index` is on; when value is not null it receives
    // the effect's value. An index beyond either list reads as off / 0, with
    // a warning.
    bool getScreenEffect(int index, float* value = nullptr) const;
    // The number of effects that are on.
    int getScreenEffectCount() const;

    // Depth-first lookups through the folder trees (folders match too); null
    // when nothing matches.
    TextData* getTextData(uint32_t id) const { return FolderTree::findById(&_textList, id); }
    TextData* getTextDataByName(std::string_view name) const {
        return FolderTree::findByName(&_textList, name);
    }
    VariableData* getVariableData(uint32_t id) const { return FolderTree::findById(&_variableList, id); }
    SwitchData* getSwitchData(uint32_t id) const { return FolderTree::findById(&_switchList, id); }
    ObjectData* getObjectData(uint32_t id) const { return FolderTree::findById(&_objectList, id); }
    ObjectData* getObjectDataByName(std::string_view name) const {
        return FolderTree::findByName(&_objectList, name);
    }
    SceneData* getSceneData(int id) const { return FolderTree::findById(&_sceneList, id); }
    SceneData* getSceneDataByName(std::string_view name) const {
        return FolderTree::findByName(&_sceneList, name);
    }
    SceneData* getMenuSceneData() const { return getSceneData(SceneData::MENU_SCENE_ID); }
    // The table's own entries only: particle images have no folders.
    AnimParticleImageData* getParticleImageData(int id) const;

    // Every non-folder record, a folder's contents at the folder's place.
    std::vector<engine::RefPtr<VariableData>> getVariableArray() const {
        return FolderTree::flatten(&_variableList);
    }
    std::vector<engine::RefPtr<SwitchData>> getSwitchArray() const {
        return FolderTree::flatten(&_switchList);
    }
    std::vector<engine::RefPtr<ObjectData>> getObjectArray() const {
        return FolderTree::flatten(&_objectList);
    }

    // The scene flow; never null once the project is loaded.
    TransitionFlowData* getTransitionFlow() const { return _transitionFlow; }
    // Portals and portal folders in file order.
    const std::vector<engine::RefPtr<TransitionPortalData>>& getTransitionPortalList() const {
        return _transitionPortalList;
    }
    // The list's top level only: portals inside portal folders are not found.
    TransitionPortalData* getTransitionPortalData(int id) const;
    TransitionPortalData* getTransitionPortalDataByName(std::string_view name) const;
    // Appends to out each portal of `portals`, walking into folders, that has
    // an area on scene sceneId and layer layerId (layer index plus 1); a
    // portal enters once, at its first matching area.
    static void getPortalDataList(std::span<const engine::RefPtr<TransitionPortalData>> portals, int sceneId,
                                  int layerId, std::vector<engine::RefPtr<TransitionPortalData>>& out);

    // --- settings file ----------------------------------------------------------
    // The settings document ("displayData", "soundData", "inputMapping") of
    // the current settings.
    rapidjson::Document serializeConfig() const;
    // Applies a settings document to the current settings; the project's
    // own (initial) settings stay. The file is outside input: a member that
    // is absent keeps the current value, one of another type is logged and
    // keeps it too, a window magnification below 1, a volume outside 0 to
    // 100 and a language index outside the project's list (-1 is written
    // for a main language not in the list) keep the current value. Bad
    // input mapping rows are refused (InputMappingData::deserializeSettings).
    // Whether the magnification fits the screen is the start-up's check.
    void deserializeConfig(const rapidjson::Value& config);

    // --- text tags ----------------------------------------------------------------
    // The text with its \V[, \T[ and \O[ tags replaced by the running game's
    // values (TextTagExpander). locale is the language of inserted texts,
    // null for the main language; usedTextIds holds the texts not to insert
    // (the one being shown) and keeps the ids the call inserts.
    std::string getExpandedText(const char* locale, const std::string& text,
                                std::list<int>& usedTextIds) const;
    // The same with the variables of the given source.
    std::string getExpandedText(const char* locale, const std::string& text, std::list<int>& usedTextIds,
                                const TextVariableSource& variables) const;
    // The same, cut at maxLength bytes (at a character's start): the tags
    // past it are not expanded. cut (may be null) tells whether it was.
    std::string getExpandedText(const char* locale, const std::string& text, std::list<int>& usedTextIds,
                                size_t maxLength, bool* cut) const;
    std::string getExpandedText(const char* locale, const std::string& text, std::list<int>& usedTextIds,
                                const TextVariableSource& variables, size_t maxLength, bool* cut) const;
    // Finds the leftmost tag: a backslash, V, T or O, '[', one or more bytes
    // that are neither ']' nor a backslash, and ']'. A doubled backslash
    // never starts one. False, outputs untouched, when there is none.
    static bool splitTextByTag(const std::string& text, std::string& before, std::string& tag,
                               std::string& after);
    // The same search from position from, which the search from the start
    // passes through: the tag is [begin, end). waiting (empty for a new
    // search) holds, in order, the backslashes before a V, T or O passed on
    // the way that start no tag only because of the next backslash the
    // search met: each waits on the one after it, and the last on the
    // backslash at begin. When that tag is replaced, a search from begin
    // tries the last one again first, reading only what follows begin, so
    // the searches of a whole expansion read the text about once.
    static bool findTextTag(std::string_view text, size_t from, std::vector<size_t>& waiting, size_t& begin,
                            size_t& end);
    // A decimal int without sign, blanks or leading zeros ("0" alone is
    // one). value (may be null) receives the digits read, also on failure.
    // Numbers beyond int are refused.
    static bool isNumber(std::string_view text, int* value);
    // Hexadecimal digits only, no prefix; accumulated in 32 bits.
    static bool isHexNumber(std::string_view text, int* value);
    // The pieces between separators, empty ones included, except that an
    // empty last piece is dropped: "a,,b" gives a, "", b; "a," gives a.
    static std::vector<std::string> stringSplit(const std::string& text, char separator);

    // The input mapping in force (the settings file and the settings menu
    // change it) and the project's own, kept apart for resetting.
    InputMappingData* getInputMapping() const { return _inputMapping; }
    InputMappingData* getInitInputMapping() const { return _initInputMapping; }

    const IdTable<TilesetData>& getTilesetList() const { return _tilesetList; }
    const IdTable<FontData>& getFontList() const { return _fontList; }
    const IdTable<ImageData>& getImageList() const { return _imageList; }
    const IdTable<MovieData>& getMovieList() const { return _movieList; }
    const IdTable<BgmData>& getBgmList() const { return _bgmList; }
    const IdTable<SeData>& getSeList() const { return _seList; }
    const IdTable<VoiceData>& getVoiceList() const { return _voiceList; }
    const IdTable<AnimationOnlyData>& getAnimationOnlyList() const { return _animationOnlyList; }
    const IdTable<AnimationData>& getAnimationList() const { return _animationList; }
    const IdTable<PluginData>& getPluginList() const { return _pluginList; }

    TilesetData* getTilesetData(int id) const { return FolderTree::findById(&_tilesetList, id); }
    TilesetData* getTilesetDataByName(std::string_view name) const {
        return FolderTree::findByName(&_tilesetList, name);
    }
    FontData* getFontData(uint32_t id) const { return FolderTree::findById(&_fontList, id); }
    FontData* getFontDataByName(std::string_view name) const { return FolderTree::findByName(&_fontList, name); }
    ImageData* getImageData(uint32_t id) const { return FolderTree::findById(&_imageList, id); }
    ImageData* getImageDataByName(std::string_view name) const {
        return FolderTree::findByName(&_imageList, name);
    }
    MovieData* getMovieData(uint32_t id) const { return FolderTree::findById(&_movieList, id); }
    MovieData* getMovieDataByName(std::string_view name) const {
        return FolderTree::findByName(&_movieList, name);
    }
    BgmData* getBgmData(uint32_t id) const { return FolderTree::findById(&_bgmList, id); }
    BgmData* getBgmDataByName(std::string_view name) const { return FolderTree::findByName(&_bgmList, name); }
    SeData* getSeData(uint32_t id) const { return FolderTree::findById(&_seList, id); }
    SeData* getSeDataByName(std::string_view name) const { return FolderTree::findByName(&_seList, name); }
    VoiceData* getVoiceData(uint32_t id) const { return FolderTree::findById(&_voiceList, id); }
    VoiceData* getVoiceDataByName(std::string_view name) const {
        return FolderTree::findByName(&_voiceList, name);
    }
    AnimationData* getAnimationData(uint32_t id) const { return FolderTree::findById(&_animationList, id); }
    AnimationData* getAnimationDataByName(std::string_view name) const {
        return FolderTree::findByName(&_animationList, name);
    }
    AnimationOnlyData* getAnimationOnlyData(uint32_t id) const {
        return FolderTree::findById(&_animationOnlyList, id);
    }
    PluginData* getPluginData(uint32_t id) const { return FolderTree::findById(&_pluginList, id); }
    // Every plugin, a folder's contents at the folder's place: the plugin
    // host's list.
    std::vector<engine::RefPtr<PluginData>> getPluginArray() const { return FolderTree::flatten(&_pluginList); }
    // Ids of every animation, folders included, each before its children.
    std::vector<uint32_t> getAnimationDataAllKeys() const { return FolderTree::collectIds(&_animationList); }

private:
    ProjectData() = default;
    bool init(const rapidjson::Value& json, const std::string& projectPath, std::string_view currentLanguage);
    void readParticleImages(std::span<const rapidjson::Value> elements, const std::string& projectPath);
    void readTransitionPortals(std::span<const rapidjson::Value> elements);
    void applyConfigLanguage(int index);

    std::string _gameIcon;
    EnumGameType _gameType{};
    int _playerCount = 1;
    int _tileWidth = 0;
    int _tileHeight = 0;
    int _screenWidth = 0;
    int _screenHeight = 0;
    int _screenSettings = 0;
    int _initScreenSettings = 0;
    bool _magnifyWindow = false;
    bool _initMagnifyWindow = false;
    int _windowMagnification = 1;
    int _initWindowMagnification = 1;
    bool _displayMenuBar = false;
    bool _displayMousePointer = true;
    int _loadingSceneId = -1;
    engine::RefPtr<GameInformationData> _gameInformation;
    engine::RefPtr<SoundSettingData> _soundSetting;
    engine::RefPtr<ActionProgramSettingData> _actionProgramSetting;
    std::vector<double> _screenEffectValueList;
    std::vector<bool> _screenEffectFlagList;
    IdTable<SceneData> _sceneList;
    IdTable<VariableData> _variableList;
    IdTable<SwitchData> _switchList;
    IdTable<TextData> _textList;
    IdTable<ObjectData> _objectList;
    engine::RefPtr<InputMappingData> _inputMapping;
    engine::RefPtr<InputMappingData> _initInputMapping;
    IdTable<TilesetData> _tilesetList;
    IdTable<FontData> _fontList;
    IdTable<ImageData> _imageList;
    IdTable<MovieData> _movieList;
    IdTable<BgmData> _bgmList;
    IdTable<SeData> _seList;
    IdTable<VoiceData> _voiceList;
    IdTable<AnimationOnlyData> _animationOnlyList;
    IdTable<AnimationData> _animationList;
    IdTable<PluginData> _pluginList;
    engine::RefPtr<ObjectActionProgramSettingsData> _objectActionProgramSettings;
    IdTable<AnimParticleImageData> _animParticleImageList;
    engine::RefPtr<TransitionFlowData> _transitionFlow;
    std::vector<engine::RefPtr<TransitionPortalData>> _transitionPortalList;
    engine::RefPtr<PlayerCharacterData> _playerCharacterData;
    std::vector<std::string> _objectGroup;
};

}  // namespace zerv::data
