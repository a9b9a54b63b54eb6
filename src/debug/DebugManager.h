#pragma once

#include <array>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "data/InputMapping.h"
#include "debug/DebugDeviceController.h"
#include "debug/DebugDisplayData.h"
#include "debug/DebugExecuteLogWindow.h"
#include "debug/DebugKeyNameTable.h"
#include "debug/DebugObjectInfoWindow.h"
#include "debug/DebugPerformanceAndSpeedSettingsWindow.h"
#include "debug/DebugResourcesCommonWindow.h"
#include "debug/DebugSoundData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "presentation/PrimitiveNode.h"

class GameScene;

namespace zerv {

class Object;

// The settings and debug menu drawn with Dear ImGui over the game: the menu
// bar, the pages it opens, the debug windows and the Action Log Console
// that the whole runtime writes to. Per frame it handles F1 (menu bar) and
// Escape (full screen), follows the gamepads for the settings pages and
// shows or removes the tile grid.
//
// Made and initialised on the first getInstance, released by purge. A game
// scene installs it with showDebugWindow; one draw callback and one update
// exist at a time.
//
// The pages the menu bar opens (Sound, Operation settings, Game screen and
// the Game Data popup) apply their changes at once, store them with OK into
// the settings file and put the stored values back with Cancel.
class DebugManager : public engine::Ref {
public:
    using InputMappingList = engine::OrderedMap<int64_t, engine::RefPtr<data::InputMapping>>;
    using GridLineList = std::vector<engine::RefPtr<PrimitiveNode>>;
    using DeviceControllerList = std::vector<engine::RefPtr<DebugDeviceController>>;
    using ObjectInfoWindowList = std::vector<engine::RefPtr<DebugObjectInfoWindow>>;

    static constexpr const char* DRAW_CALLBACK_ID = "DebugWindowId";
    static constexpr const char* CHECK_IMGUI_KEY = "checkImGUI";
    static constexpr int UPDATE_PRIORITY = 3;
    static constexpr int GRID_Z_ORDER = 1090;
    static constexpr int DEVICE_CONTROLLER_COUNT = 16;
    static constexpr float FONT_SIZE = 16.0f;
    // The debug switches: nothing in the player turns them on.
    static constexpr int DEBUG_SWITCH_COUNT = 17;

    static DebugManager* getInstance();
    static bool hasInstance();
    // Uninstalls the menu and releases the manager.
    static void purge();

    ~DebugManager() override;
    virtual bool init();

    // --- installation -------------------------------------------------------------
    // Into a game scene: the draw callback, the ImGui layer check and the
    // per-frame update (priority 3); a former installation goes first.
    void showDebugWindow(GameScene* scene);
    // Adds the ImGui layer to the running scene when it has none (then stops
    // checking).
    void checkImGUI(float dt);
    void hideDebugWindow();
    bool isInstalled() const { return _installed; }

    // --- per frame -----------------------------------------------------------------
    // The ImGui callback, once per drawn frame.
    void drawDebugWindow();
    void drawMenuBar();
    void drawFrameRateWindow();
    void drawObjectInformationWindow();
    void drawObjectInfoWindows();
    // F1 flips the menu bar, Escape toggles full screen, the gamepads are
    // followed and the grid is shown or removed.
    void update(float dt);

    // --- window operations ----------------------------------------------------------
    // The menu font: "fonts/<name>.ttf" ("fonts/ARIALUNI.TTF" until set).
    static void setFontName(const std::string& name);
    static const std::string& getFontName();
    // The files the menu draws its text with: the primary font, and a font
    // merged into it for the glyphs the primary lacks ("" for none). The
    // named menu font alone when it exists; else the system's Latin font
    // with its CJK font merged in. An empty primary font with a merged one
    // stands for ImGui's own letters.
    struct MenuFontFiles {
        std::string primary;
        std::string merged;
        bool operator==(const MenuFontFiles&) const = default;
    };
    static MenuFontFiles getMenuFontFiles();
    // Adds the menu font (of getMenuFontFiles, or the files given) to
    // ImGui's atlas and builds it.
    bool loadFont();
    bool loadFont(const MenuFontFiles& files);
    // Full screen, or back to a window of the project's screen size at its
    // magnification. Nothing without a window.
    void setFullScreen(bool fullScreen);
    // The window frame becomes width x height at zoom; the design resolution
    // becomes width x height (show all) and the content scale 1.
    void setWindowMagnify(float zoom, float width, float height);
    // A new display record from the project's screen settings.
    void initDisplayData();
    // The window at the magnification (magnify) or unmagnified, unless the
    // view's zoom is that already.
    void applyMagnification(bool magnify, int magnification);
    // The name the Game screen page shows for a locale code ("en_US" is
    // "English"); null for a code it has no name for.
    static const char* getLanguageName(const std::string& code);

    // --- scenes and the grid ----------------------------------------------------------
    // Position in the project's scene list of the first scene of that name
    // or id; -1 for none.
    int getSceneIndexByName(const std::string& name) const;
    int getSceneIndexById(int id) const;
    // Grid lines over the current scene's tiles, on the current layer.
    void createGridLines();
    void removeGridLines();
    // Walks the tile maps of the current scene's layers; changes nothing.
    void updateTileMapInfo();

    // --- object windows ---------------------------------------------------------------
    void addObjectInfoWindow(Object* object, const engine::Vec2& position);
    // Every window of the object goes (the object is finalised).
    void removeObjectInfoWindow(Object* object);
    DebugObjectInfoWindow* getObjectInfoWindow(Object* object) const;
    // An object changed into another: while Object Information is shown,
    // the old object's window becomes one of the new object at its place.
    void replaceObjectInfoWindow(Object* oldObject, Object* newObject);

    // --- accessors ---------------------------------------------------------------------
    virtual GameScene* getGameScene() const { return _gameScene.get(); }
    virtual void setGameScene(GameScene* scene);
    virtual DebugSoundData* getDebugSoundData() const { return _soundData.get(); }
    virtual void setDebugSoundData(DebugSoundData* data) { _soundData = data; }
    virtual DebugDisplayData* getDebugDisplayData() const { return _displayData.get(); }
    virtual void setDebugDisplayData(DebugDisplayData* data) { _displayData = data; }
    virtual bool getMenuBarShown() const { return _menuBarShown; }
    virtual void setMenuBarShown(bool shown) { _menuBarShown = shown; }
    virtual bool getObjectInformationShown() const { return _objectInformationShown; }
    virtual bool getGridShown() const { return _gridShown; }
    virtual void setGridShown(bool shown) { _gridShown = shown; }
    virtual const InputMappingList& getInitialInputMappings() const { return _initialInputMappings; }
    virtual void setInitialInputMappings(InputMappingList list) { _initialInputMappings = std::move(list); }
    virtual const InputMappingList& getOpenedInputMappings() const { return _openedInputMappings; }
    virtual void setOpenedInputMappings(InputMappingList list) { _openedInputMappings = std::move(list); }

    // The debug switches, in their order (1 to 17).
    bool getDebugSwitch1() const { return _debugSwitches[0]; }
    bool getDebugSwitch2() const { return _debugSwitches[1]; }
    bool getDebugSwitch3() const { return _debugSwitches[2]; }
    bool getDebugSwitch4() const { return _debugSwitches[3]; }
    // The Action Log Console window is drawn.
    bool getShowExecuteLogWindow() const { return _debugSwitches[4]; }
    // Objects move freely, through walls.
    bool getFreeMove() const { return _debugSwitches[5]; }
    // Objects take no damage.
    bool getNoDamage() const { return _debugSwitches[6]; }
    // The Frame Rate window is drawn.
    bool getShowFrameRate() const { return _debugSwitches[7]; }
    // The game scene's camera steps are held.
    bool getHoldCamera() const { return _debugSwitches[8]; }
    // The areas of moved and created objects are outlined.
    bool getShowObjectArea() const { return _debugSwitches[9]; }
    bool getDebugSwitch11() const { return _debugSwitches[10]; }
    // Read by portal set-up; nothing depends on it.
    bool getPortalDebug() const { return _debugSwitches[11]; }
    // A starting scene walks its tile maps (updateTileMapInfo).
    bool getUpdateTileMapInfo() const { return _debugSwitches[12]; }
    bool getDebugSwitch14() const { return _debugSwitches[13]; }
    bool getDebugSwitch15() const { return _debugSwitches[14]; }
    bool getDebugSwitch16() const { return _debugSwitches[15]; }
    // A scene change shows the loading scene for at least 2 s.
    bool getForceLoadingDisplay() const { return _debugSwitches[16]; }
    void setForceLoadingDisplay(bool force) { _debugSwitches[16] = force; }

    // Stored only.
    virtual bool getDebugFlag() const { return _debugFlag; }
    virtual void setDebugFlag(bool flag) { _debugFlag = flag; }
    virtual bool getSkipSceneSettle() const { return _skipSceneSettle; }
    virtual void setSkipSceneSettle(bool skip) { _skipSceneSettle = skip; }
    virtual bool getStoredFlag() const { return _storedFlag; }
    virtual void setStoredFlag(bool flag) { _storedFlag = flag; }
    virtual bool getStoredFlagOn() const { return _storedFlagOn; }
    virtual void setStoredFlagOn(bool flag) { _storedFlagOn = flag; }

    // The Action Log Console, where the runtime writes its lines.
    virtual DebugExecuteLogWindow* getDebugExecuteLogWindow() const { return _executeLogWindow.get(); }
    virtual void setDebugExecuteLogWindow(DebugExecuteLogWindow* window) { _executeLogWindow = window; }
    virtual const GridLineList& getGridLines() const { return _gridLines; }
    virtual void setGridLines(GridLineList lines) { _gridLines = std::move(lines); }
    virtual const DeviceControllerList& getDeviceControllers() const { return _deviceControllers; }
    virtual void setDeviceControllers(DeviceControllerList controllers) {
        _deviceControllers = std::move(controllers);
    }
    virtual const ObjectInfoWindowList& getObjectInfoWindows() const { return _objectInfoWindows; }
    virtual void setObjectInfoWindows(ObjectInfoWindowList windows) { _objectInfoWindows = std::move(windows); }
    virtual DebugResourcesCommonWindow* getDebugResourcesCommonWindow() const {
        return _resourcesCommonWindow.get();
    }
    virtual void setDebugResourcesCommonWindow(DebugResourcesCommonWindow* window) {
        _resourcesCommonWindow = window;
    }
    virtual DebugPerformanceAndSpeedSettingsWindow* getDebugPerformanceAndSpeedSettingsWindow() const {
        return _performanceWindow.get();
    }
    virtual void setDebugPerformanceAndSpeedSettingsWindow(DebugPerformanceAndSpeedSettingsWindow* window) {
        _performanceWindow = window;
    }
    virtual int getSceneIndex() const { return _sceneIndex; }
    virtual void setSceneIndex(int index) { _sceneIndex = index; }

    // Which page is open (the pages are drawn by their own code).
    bool isSoundOpen() const { return _soundOpen; }
    bool isOperationOpen() const { return _operationOpen; }
    bool isScreenOpen() const { return _screenOpen; }
    bool isGameDataOpen() const { return _gameDataOpen; }

    // The menu bar's items, as a click on them acts.
    void toggleSoundPage();
    void openOperationSettingsPage();
    void toggleGameScreenPage();
    void toggleGameDataPopup();

    // State of the Operation settings page and its Key settings popup.
    int getDeviceIndex() const { return _deviceIndex; }
    int64_t getSelectedKey() const { return _selectedKey; }
    bool isKeyPopupOpen() const { return _keyPopupOpen; }
    int getKeyMode() const { return _keyMode; }
    int getTemplateIndex() const { return _templateIndex; }
    int getPendingCode() const { return _pendingCode; }
    // The named inputs of a device kind (0 to 3), made on first use.
    const DebugKeyNameTable& getKeyNameTable(int kind);

    // The average frame time the Frame Rate window shows (seconds).
    static float getAverageFrameTime();

protected:
    DebugManager() = default;

private:
    // Tests turn the debug switches on through this (the player never does).
    friend struct DebugSwitchSeam;

    void drawSoundWindow();
    void drawOperationSettingsWindow();
    void drawGameScreenWindow();
    void drawGameDataPopup();
    // One frame of the Key settings popup; false once it has closed.
    bool drawKeySettingsPopup();
    // A combo over a list whose items keep their ids whatever their text;
    // true when an item was chosen (also the one already shown).
    static bool drawCombo(const char* label, int* index, const std::vector<std::string>& items);
    void applyVolumes(float bgm, float se, float voice);
    // The main language becomes the project's language at that position.
    void setMainLanguageAt(int position);
    // The connected gamepads of the device list, in id order.
    std::vector<DebugDeviceController*> connectedControllers() const;
    // 3 for the keyboard, else the pad kind of the designated gamepad.
    int designatedKind() const;
    void followDesignatedDevice();
    void captureGamepadInput(int kind);
    void captureKeyboardInput();
    void checkFullScreenKey();
    void createSoundData();
    void copyInitialInputMappings();

    engine::RefPtr<GameScene> _gameScene;
    engine::RefPtr<DebugSoundData> _soundData;
    engine::RefPtr<DebugDisplayData> _displayData;
    bool _menuBarShown = false;
    bool _objectInformationShown = false;
    bool _gridShown = false;
    InputMappingList _initialInputMappings;
    InputMappingList _openedInputMappings;
    std::array<bool, DEBUG_SWITCH_COUNT> _debugSwitches{};
    bool _debugFlag = false;
    engine::RefPtr<DebugExecuteLogWindow> _executeLogWindow;
    GridLineList _gridLines;
    DeviceControllerList _deviceControllers;
    ObjectInfoWindowList _objectInfoWindows;
    engine::RefPtr<DebugResourcesCommonWindow> _resourcesCommonWindow;
    engine::RefPtr<DebugPerformanceAndSpeedSettingsWindow> _performanceWindow;
    int _sceneIndex = 0;
    bool _skipSceneSettle = false;
    bool _storedFlag = false;
    bool _storedFlagOn = true;

    bool _soundOpen = false;
    bool _operationOpen = false;
    bool _keyPopupOpen = false;
    bool _screenOpen = false;
    bool _gameDataOpen = false;
    bool _closePopupRequest = false;
    bool _installed = false;
    int _deviceIndex = 0;
    int _keyMode = 0;
    int _templateIndex = -1;
    // The gamepad id the device list designates (-1: none).
    int _designatedDeviceId = -1;
    int64_t _selectedKey = -1;
    int _pendingCode = -1;
    std::optional<std::string> _pendingName;
    std::array<std::unique_ptr<DebugKeyNameTable>, 4> _keyNameTables;
};

}  // namespace zerv
