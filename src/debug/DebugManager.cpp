/*
 * Runs the debug menu: one shared manager owns the windows and page states and hooks them into
 * ImGui and the scheduler. showDebugWindow registers the draw callback, the update and a check
 * that adds the ImGui layer once a scene runs; hideDebugWindow and purge take them out again.
 * update handles the keys, the menu font, the gamepads and the grid before the frame draws, and
 * drawDebugWindow then draws the pages and reacts to clicks. The menu font and the averaged frame
 * time are kept outside the manager and outlive it.
 */
#include "debug/DebugManager.h"

#include <cmath>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/InputMappingData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/SoundSettingData.h"
#include "debug/DebugWindowFit.h"
#include "debug/JapaneseGlyphRanges.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/imgui/CCIMGUI.h"
#include "engine/imgui/IMGUIGLViewImpl.h"
#include "engine/imgui/ImGuiCompat.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/text/FontLibrary.h"
#include "imgui.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "presentation/AudioManager.h"
#include "presentation/PrimitiveManager.h"
#include "presentation/PrimitiveNode.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// The scene the menu's scene index starts at: "１面" (stage 1).
constexpr const char* FIRST_STAGE_NAME = "\xEF\xBC\x91\xE9\x9D\xA2";
// Blue at 70% opacity, so the scene shows through the lines.
const engine::Color4F GRID_COLOR(0.0f, 0.0f, 1.0f, 0.7f);

// Made on first use, so it does not depend on the order in which static objects of different files
// are set up.
engine::RefPtr<DebugManager>& instanceSlot() {
    static engine::RefPtr<DebugManager> instance;
    return instance;
}

// Kept apart from the manager, so a font name that was set still holds for a manager made after a
// purge.
std::string& fontPath() {
    static std::string path = "fonts/ARIALUNI.TTF";
    return path;
}

// The menu font last added to ImGui's atlas: a manager made again reuses it
// instead of adding the same glyphs once more.
struct LoadedFont {
    // The context, files and ranges are what loadFont compares before it reuses the font.
    ImGuiContext* context = nullptr;
    DebugManager::MenuFontFiles files;
    const ImWchar* ranges = nullptr;
    ImFont* font = nullptr;
    // The context the menu font was last asked for by a showing window
    // (loadFont is not tried again every frame when it finds no font).
    ImGuiContext* wantedIn = nullptr;
};
LoadedFont& loadedFont() {
    static LoadedFont loaded;
    return loaded;
}

// Starts at 0.016 s, about 62 fps, so the first readings are plausible and do not climb from zero.
float& averageFrameTime() {
    static float average = 0.016f;
    return average;
}

// Whether the menu or one of its windows shows. The menu font is built
// only then: its Japanese glyphs make a large atlas that a game played
// without the menu never needs.
bool showsWindow(const DebugManager& menu) {
    const DebugPerformanceAndSpeedSettingsWindow* performance = menu.getDebugPerformanceAndSpeedSettingsWindow();
    const DebugResourcesCommonWindow* resources = menu.getDebugResourcesCommonWindow();
    // The sound, operation and screen pages need no test of their own, because they are drawn only
    // while the menu bar shows.
    return menu.getMenuBarShown() || menu.isGameDataOpen() || menu.getShowExecuteLogWindow() ||
           menu.getShowFrameRate() || menu.getObjectInformationShown() || !menu.getObjectInfoWindows().empty() ||
           (performance && performance->getShown()) || (resources && resources->getShown());
}

const char* tr(const char* text) {
    return GameManager::tr(text, "");
}

// Null without a game manager as well as without a project, so callers have one test for both.
const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

Scene* currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

// The size on the display: a frame of 640 by 480 at zoom 2 gives 1280 by 960. Without a view it is
// zero.
engine::Size viewFrameSize() {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return engine::Size(0.0f, 0.0f);
    const engine::Size frame = view->getFrameSize();
    return engine::Size(frame.width * view->getFrameZoomFactor(), frame.height * view->getFrameZoomFactor());
}

engine::Vec2 objectListPosition(const Object& object) {
    const data::ObjectData* definition = object.getObjectData();
    const data::ObjectPhysicsSettingData* physics = definition ? definition->getPhysicsSetting() : nullptr;
    const engine::Node* node = object.getFrontPhysicsNode();
    if (node && definition->getPhysicsSettingFlag() && physics && physics->getFollowConnectedPhysics())
        return node->getPosition();
    return object.getDispPosition();
}

}  // namespace

// --- life cycle ----------------------------------------------------------------------------------------

DebugManager* DebugManager::getInstance() {
    engine::RefPtr<DebugManager>& instance = instanceSlot();
    if (!instance) {
        engine::RefPtr<DebugManager> manager(new DebugManager());
        // The slot is filled before init runs, so a getInstance call made during init gets this
        // manager and does not start a second one. A failed init is only logged; the manager stays
        // in the slot.
        instance = manager;
        if (!manager->init()) engine::Log::warning("DebugManager: init failed");
    }
    return instance.get();
}

bool DebugManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void DebugManager::purge() {
    // This local reference keeps the manager alive through the steps below and lets go of it on
    // return.
    engine::RefPtr<DebugManager> manager = std::move(instanceSlot());
    if (!manager) return;
    // Nothing may call a released manager: its draw callback, update and
    // layer check go with it.
    manager->hideDebugWindow();
    // hideDebugWindow takes out only the update. This also drops a layer check that is still
    // waiting for a running scene.
    if (engine::Director::hasInstance())
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(manager.get());
    // The lines hang in the scene's layer and not under the manager, so they would stay on the
    // screen without this.
    manager->removeGridLines();
}

DebugManager::~DebugManager() = default;

bool DebugManager::init() {
    // The menu font is added when a window first shows (update); a manager
    // made again looks at the font files anew then.
    loadedFont().wantedIn = nullptr;
    createSoundData();
    for (int id = 0; id < DEVICE_CONTROLLER_COUNT; ++id) {
        engine::RefPtr<DebugDeviceController> controller = DebugDeviceController::create(id);
        if (!controller) return false;
        _deviceControllers.push_back(controller);
    }
    copyInitialInputMappings();
    _objectInfoWindows.clear();
    _executeLogWindow = DebugExecuteLogWindow::create();
    // -1 when there is no project or it has no scene of that name.
    _sceneIndex = getSceneIndexByName(FIRST_STAGE_NAME);
    _gridLines.clear();
    _resourcesCommonWindow = DebugResourcesCommonWindow::create();
    _performanceWindow = DebugPerformanceAndSpeedSettingsWindow::create();
    // getInstance keeps the manager even when this fails, so the draw code tests its windows for
    // null.
    if (!_soundData || !_executeLogWindow || !_resourcesCommonWindow || !_performanceWindow) return false;
    if (const data::ProjectData* project = projectData()) _menuBarShown = project->getDisplayMenuBar();
    return true;
}

void DebugManager::createSoundData() {
    // Without an audio manager the volumes count as full: 1.0 becomes 100 below.
    float bgm = 1.0f;
    float se = 1.0f;
    float voice = 1.0f;
    if (AudioManager::hasInstance()) {
        // The audio manager answers 0 while muted.
        const AudioManager* audio = AudioManager::getInstance();
        bgm = audio->getBgmVolume();
        se = audio->getSeVolume();
        voice = audio->getVoiceVolume();
    }
    const data::ProjectData* project = projectData();
    const data::SoundSettingData* sound = project ? project->getSoundSetting() : nullptr;
    // The project's initial volumes are percentages already; only the audio manager's, which are
    // fractions of 1, go through percent.
    const float defaultBgm = sound ? static_cast<float>(sound->getInitBgmVolume()) : 100.0f;
    const float defaultSe = sound ? static_cast<float>(sound->getInitSeVolume()) : 100.0f;
    const float defaultVoice = sound ? static_cast<float>(sound->getInitVoiceVolume()) : 100.0f;
    // A master volume of 80% reads back as 0.79999995: round the float
    // noise away, or OK would truncate an untouched 80 to 79.
    const auto percent = [](float volume) { return std::round(volume * 100000.0f) / 1000.0f; };
    // For 0.79999995 the product with 100000 rounds to 80000, and dividing by 1000 gives 80. Three
    // decimals of a percentage survive, so 79.5 stays 79.5.
    _soundData = DebugSoundData::create(defaultBgm, defaultSe, defaultVoice, percent(bgm), percent(se),
                                        percent(voice));
}

void DebugManager::copyInitialInputMappings() {
    _initialInputMappings.clear();
    // The operation page's mappings are dropped too; opening the page fills them again.
    _openedInputMappings.clear();
    const data::ProjectData* project = projectData();
    const data::InputMappingData* initial = project ? project->getInitInputMapping() : nullptr;
    if (!initial) return;
    // Each entry gets a mapping of its own under the same key, so later changes to the project's
    // mapping objects do not replace it. One that cannot be created is left out.
    for (const auto& [key, mapping] : initial->getInputMappingList())
        if (auto copy = data::InputMapping::create(mapping.get())) _initialInputMappings.set(key, copy);
}

// --- installation ----------------------------------------------------------------------------------------

void DebugManager::setGameScene(GameScene* scene) {
    _gameScene = scene;
}

void DebugManager::showDebugWindow(GameScene* scene) {
    // An earlier installation goes first, so a repeated call does not leave two callbacks or
    // updates behind.
    if (_installed) hideDebugWindow();
    // The callback holds a plain pointer to the manager, so it must be removed under this id
    // before the manager is released.
    engine::CCIMGUI::getInstance()->addImGUI([this] { drawDebugWindow(); }, DRAW_CALLBACK_ID);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // With an interval of 0 the check runs every frame until it takes itself out.
    scheduler->schedule([this](float dt) { checkImGUI(dt); }, this, 0.0f, false, CHECK_IMGUI_KEY);
    scheduler->scheduleUpdate(this, UPDATE_PRIORITY, false);
    setGameScene(scene);
    _installed = true;
}

void DebugManager::checkImGUI(float) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    // With no running scene yet, or with the layer already there, the check stays scheduled and
    // looks again in the next frame.
    if (!running || running->getChildByName(engine::ImGuiLayer::LAYER_NAME)) return;
    engine::ImGuiLayer::addToScene(running);
    // The layer is in place, so the check ends here; the next showDebugWindow starts it again.
    director->getScheduler()->unschedule(CHECK_IMGUI_KEY, this);
}

void DebugManager::hideDebugWindow() {
    // purge calls this whatever the state, so without an installation it has to do nothing.
    if (!_installed) return;
    // During shutdown the director or ImGui may already be gone, so each is used only if it still
    // exists.
    if (engine::Director::hasInstance()) {
        engine::Director* director = engine::Director::getInstance();
        if (engine::Scene* running = director->getRunningScene())
            running->removeChildByName(engine::ImGuiLayer::LAYER_NAME);
        director->getScheduler()->unscheduleUpdate(this);
    }
    if (engine::CCIMGUI* imgui = engine::CCIMGUI::peekInstance()) imgui->removeImGUI(DRAW_CALLBACK_ID);
    _installed = false;
}

// --- drawing ------------------------------------------------------------------------------------------------

void DebugManager::drawDebugWindow() {
    // Windows are filled at 80% while the menu draws; the last line of this function sets 1.0
    // again, so nothing drawn later inherits the value.
    ImGui::SetWindowFillAlphaDefault(0.8f);
    // Popups can be closed only while ImGui builds a frame, so the wish waits in a flag. Clearing
    // it makes the request act once.
    if (_closePopupRequest) {
        ImGui::ForcedClosePopup();
        _closePopupRequest = false;
    }
    if (_menuBarShown) {
        drawMenuBar();
        // The flag is tested anew before each page: when one of them turns the menu off, the pages
        // after it are not drawn in that frame.
        if (_menuBarShown) drawSoundWindow();
        if (_menuBarShown) drawOperationSettingsWindow();
        if (_menuBarShown) drawGameScreenWindow();
    }
    drawGameDataPopup();
    // This window and those after it do not hang on the menu bar and stay up when F1 hides it.
    // Switch 4 is the console's open flag, which its close box clears through the pointer.
    if (_debugSwitches[4] && _executeLogWindow) _executeLogWindow->draw(&_debugSwitches[4]);
    drawFrameRateWindow();
    if (_performanceWindow) _performanceWindow->draw();
    drawObjectInformationWindow();
    drawObjectInfoWindows();
    if (_resourcesCommonWindow) _resourcesCommonWindow->draw();
    ImGui::SetWindowFillAlphaDefault(1.0f);
}

void DebugManager::drawMenuBar() {
    // Unlike End for a window, EndMainMenuBar and EndMenu may be called only when their Begin
    // answered true.
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu(tr("Settings"))) {
        if (ImGui::MenuItem(tr("Sound"), nullptr, _soundOpen)) toggleSoundPage();
        // No check mark here, unlike its neighbours: a click only opens this page and never closes
        // it.
        if (ImGui::MenuItem(tr("Operation settings"))) openOperationSettingsPage();
        if (ImGui::MenuItem(tr("Game Screen"), nullptr, _screenOpen)) toggleGameScreenPage();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu(tr("Game Data"))) {
        if (ImGui::MenuItem(tr("Game Data"), nullptr, _gameDataOpen)) toggleGameDataPopup();
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

void DebugManager::toggleSoundPage() {
    _soundOpen = !_soundOpen;
    if (!_soundData) return;
    // The edit values start from the stored volumes at each opening, so trials from an earlier
    // visit do not come back.
    if (_soundOpen) {
        _soundData->setEditBgm(_soundData->getBgm());
        _soundData->setEditSe(_soundData->getSe());
        _soundData->setEditVoice(_soundData->getVoice());
    } else if (AudioManager::hasInstance()) {
        // What the page tried out goes back to the stored volumes.
        AudioManager* audio = AudioManager::getInstance();
        // The stored volumes are percentages and the audio manager takes fractions: 80 * 0.01
        // gives 0.8.
        audio->setBgmVolume(_soundData->getBgm() * 0.01f, 0.0f);
        audio->setSeVolume(_soundData->getSe() * 0.01f, 0.0f);
        audio->setVoiceVolume(_soundData->getVoice() * 0.01f, 0.0f);
    }
}

void DebugManager::openOperationSettingsPage() {
    _operationOpen = true;
    // Each opening starts on the first device and rebuilds the mappings from the project's current
    // ones, so whatever an earlier visit left in them is gone.
    _deviceIndex = 0;
    _openedInputMappings.clear();
    const data::ProjectData* project = projectData();
    const data::InputMappingData* current = project ? project->getInputMapping() : nullptr;
    // The page opens all the same, with an empty mapping list.
    if (!current) return;
    for (const auto& [key, mapping] : current->getInputMappingList())
        if (auto copy = data::InputMapping::create(mapping.get())) _openedInputMappings.set(key, copy);
}

void DebugManager::toggleGameScreenPage() {
    _screenOpen = !_screenOpen;
    // Without a running scene there is no record to start the page from.
    if (_screenOpen && _displayData) _displayData->setEdit(_displayData->getCurrent());
}

void DebugManager::toggleGameDataPopup() {
    _gameDataOpen = !_gameDataOpen;
}

float DebugManager::getAverageFrameTime() {
    return averageFrameTime();
}

void DebugManager::drawFrameRateWindow() {
    float& average = averageFrameTime();
    // A moving average in which the newest frame counts for a tenth. From 0.016 s, one slow frame
    // of 0.1 s gives 0.0144 + 0.01 = 0.0244 s, so the display dips to about 41 fps and not to 10.
    // It is computed before the test of the switch, so the value is up to date when the window
    // opens.
    average = average * 0.9f + engine::Director::getInstance()->getDeltaTime() * 0.1f;
    if (!_debugSwitches[7]) return;
    const engine::Size frame = viewFrameSize();
    // Centred near the top: in a view 1280 wide, the window of 80 starts at x = 600. It is set
    // every frame, so it follows a change of the view's size.
    ImGui::SetNextWindowPos(ImVec2((frame.width - 80.0f) * 0.5f, 25.0f));
    ImGui::SetNextWindowSize(ImVec2(80.0f, 30.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(tr("Frame Rate"), &_debugSwitches[7], ImVec2(0.0f, 0.0f), 0.5f, flags)) {
        ImGui::SameLine(24.0f);
        // The average is a time per frame, so its inverse is the rate; the test avoids dividing by
        // zero.
        ImGui::Text("%.1f fps", average > 0.0f ? 1.0 / static_cast<double>(average) : 0.0);
    }
    // Stands outside the if because End is due whatever Begin answered.
    ImGui::End();
}

void DebugManager::drawObjectInformationWindow() {
    if (!_objectInformationShown) return;
    const char* title = tr("Object Information");
    fitNextWindow(title, ImVec2(400.0f, 400.0f));
    if (ImGui::Begin(title, &_objectInformationShown)) {
        if (Scene* scene = currentScene()) {
            // The list is fetched anew each frame, so objects that come and go need no notice to
            // this window.
            const auto objects = scene->getObjectAll(SceneLayer::EnumType::SceneAndMenu);
            ImGui::Text(tr("Object Count: %d"), static_cast<int>(objects.size()));
            ImGui::Separator();
            ImGui::BeginChild("##object list");
            int k = 0;
            for (const auto& object : objects) {
                if (!object) continue;
                const std::string name = DebugObjectInfoWindow::getObjectName(object.get());
                // Objects may share a name, so a running number keeps their ImGui ids apart: two
                // objects named Enemy give ##Enemy0 and ##Enemy1.
                const std::string id = "##" + name + std::to_string(k++);
                ImGui::BeginChild(id.c_str(), ImVec2(0.0f, 128.0f));
                ImGui::Text(tr("Name: %s"), name.c_str());
                // An object without a current action, or whose action has no data, simply shows no
                // action line.
                const ObjectAction* action = object->getCurrentObjectAction();
                if (const data::ObjectActionData* data = action ? action->getObjectActionData() : nullptr)
                    ImGui::Text(tr("Action Name: %s"), data->getName().c_str());
                const engine::Vec2 position = objectListPosition(*object);
                ImGui::Text(tr("Position: (%4.2f, %4.2f)"), position.x, position.y);
                ImGui::Text(tr("Layer: %d"), object->getLayerId());
                ImGui::Text(tr("Instance ID: %d"), object->getInstanceId());
                // The buttons share one label but do not clash, since each lies in a child window
                // with an id of its own. For an object that has a window already, the click shows
                // that one again.
                if (ImGui::Button(tr("Details"))) addObjectInfoWindow(object.get(), engine::Vec2::ZERO);
                ImGui::EndChild();
                ImGui::Separator();
            }
            ImGui::EndChild();
        }
    }
    ImGui::End();
}

void DebugManager::drawObjectInfoWindows() {
    // A window may be taken out of the list while the others draw.
    const ObjectInfoWindowList windows = _objectInfoWindows;
    // The copied list also holds a reference to each window, so one that is taken out meanwhile
    // lives until its draw returns.
    for (const auto& window : windows) window->draw();
}

// --- per frame ------------------------------------------------------------------------------------------------

void DebugManager::update(float) {
    // Without an input manager only the keys are skipped; the font, gamepad and grid steps still
    // run.
    if (InputManager::hasInstance()) {
        const InputManager* input = InputManager::getInstance();
        if (input->isTriggeredKeyboard(InputKeyboardData::KEY_F1)) _menuBarShown = !_menuBarShown;
        if (input->isTriggeredKeyboard(InputKeyboardData::KEY_ESCAPE)) checkFullScreenKey();
    }
    // Before the frame draws: fonts cannot be added while ImGui draws one.
    if (showsWindow(*this)) {
        LoadedFont& loaded = loadedFont();
        ImGuiContext* context = engine::CCIMGUI::getInstance()->getContext();
        // GetIO answers for the current context, so the menu's own must be current before its
        // atlas is looked at.
        ImGui::SetCurrentContext(context);
        // A font loaded into an atlas that is gone (a context made again at
        // the same address) is loaded anew.
        const bool lost = loaded.font && !ImGui::GetIO().Fonts->Fonts.contains(loaded.font);
        if (loaded.wantedIn != context || lost) {
            loaded.wantedIn = context;
            loadFont();
        }
    }
    // Done even while the menu is hidden, so a pad pulled out in the meantime is noticed.
    for (const auto& controller : _deviceControllers) controller->refresh();
    // The lines that exist tell whether the grid is up, so it is built once and not every frame.
    // While there is no scene to draw in, the list stays empty and the next frame tries again.
    if (_gridShown && _gridLines.empty())
        createGridLines();
    else if (!_gridShown && !_gridLines.empty())
        removeGridLines();
}

void DebugManager::checkFullScreenKey() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Switches both ways: Escape also leads from a window into full screen.
    setFullScreen(!view->isFullscreen());
    const data::ProjectData* project = projectData();
    // The view is asked again after the switch. In full screen there is nothing more to do; the
    // rest restores the window.
    if (view->isFullscreen() || !project) return;
    // Back in a window: the project's screen at its magnification.
    const float width = static_cast<float>(project->getScreenWidth());
    const float height = static_cast<float>(project->getScreenHeight());
    // Without the magnify setting the zoom is 1, whatever magnification is stored.
    const float zoom = project->getMagnifyWindow() ? static_cast<float>(project->getWindowMagnification()) : 1.0f;
    const engine::Size design = view->getDesignResolutionSize();
    const engine::Size frame = view->getFrameSize();
    // A window that already has the right sizes and zoom is left alone. The frame size is compared
    // without the zoom, as setWindowMagnify sets it.
    if (design.width != width || design.height != height || frame.width != width || frame.height != height ||
        view->getFrameZoomFactor() != zoom)
        setWindowMagnify(zoom, width, height);
}

// --- window operations --------------------------------------------------------------------------------------

void DebugManager::setFontName(const std::string& name) {
    // The name comes without folder and extension: menu gives fonts/menu.ttf. This only stores the
    // path; a font already loaded stays in use until loadFont runs again.
    fontPath() = "fonts/" + name + ".ttf";
}

const std::string& DebugManager::getFontName() {
    // Answers the whole path with folder and extension, not the bare name given to setFontName.
    return fontPath();
}

DebugManager::MenuFontFiles DebugManager::getMenuFontFiles() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string named = files->fullPathForFilename(fontPath());
    // A menu font that is found is used alone, with nothing merged into it.
    if (!named.empty() && files->isFileExist(named)) return MenuFontFiles{named, ""};
    // The player ships no menu font. The system's CJK font (Droid Sans
    // Fallback) has no Latin letters at all: alone it would leave every
    // label blank, so the letters come from the Latin font and the CJK font
    // adds what that one lacks.
    engine::FontLibrary* library = engine::FontLibrary::getInstance();
    // Either path may be empty. loadFont then takes ImGui's own letters for the first, or leaves
    // out the merge for the second.
    MenuFontFiles fallback{library->getDefaultFontPath(), library->getCjkFontPath()};
    static bool reported = false;
    // The files are looked up again at each load, so this flag keeps the message to one per run.
    if (!reported) {
        reported = true;
        engine::Log::info("DebugManager: menu font \"%s\" not found; the menu uses \"%s\" with \"%s\"",
                          fontPath().c_str(), fallback.primary.empty() ? "ImGui's own font" : fallback.primary.c_str(),
                          fallback.merged.empty() ? "no CJK font" : fallback.merged.c_str());
    }
    return fallback;
}

bool DebugManager::loadFont() {
    return loadFont(getMenuFontFiles());
}

bool DebugManager::loadFont(const MenuFontFiles& files) {
    engine::CCIMGUI* imgui = engine::CCIMGUI::getInstance();
    ImGui::SetCurrentContext(imgui->getContext());
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const bool chinese = GameManager::hasInstance() && GameManager::getInstance()->getEditorLocale() == "zh_CN";
    // ImGui keeps the pointer and does not copy the ranges, so the table behind it must last until
    // the atlas is built. The address also serves below to tell whether the glyph set has changed.
    const ImWchar* ranges =
        chinese ? atlas->GetGlyphRangesChineseSimplifiedCommon() : JapaneseGlyphRanges::get().data();

    LoadedFont& loaded = loadedFont();
    const bool same = loaded.context == imgui->getContext() && loaded.files == files && loaded.ranges == ranges;
    // Matching files are not enough: the atlas must still hold the font, or the remembered pointer
    // would lead nowhere.
    if (same && loaded.font && atlas->Fonts.contains(loaded.font)) {
        ImGui::GetIO().FontDefault = loaded.font;
        return true;
    }
    // Nothing to load counts as success; ImGui goes on with the font it has.
    if (files.primary.empty() && files.merged.empty()) return true;

    ImFontConfig config;
    // Without oversampling each glyph takes less room in the atlas, which counts with thousands of
    // characters. Snapping to whole pixels keeps them sharp.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    ImFont* font = nullptr;
    if (!files.primary.empty()) {
        font = imgui->addFontFromFileTTF(files.primary, FONT_SIZE, &config, ranges);
    } else {
        // No Latin font installed: ImGui's own letters.
        ImFontConfig own;
        // The same size as the glyphs merged in below, so letters and CJK characters fit on one
        // line.
        own.SizePixels = FONT_SIZE;
        font = atlas->AddFontDefault(&own);
    }
    // Without a first font there is nothing to merge into, and the record of the last loaded font
    // stays as it was.
    if (!font) return true;
    if (!files.merged.empty()) {
        // Glyphs the first file has keep its drawing.
        config.MergeMode = true;
        // Merging adds to the font added last, so no other font may be added in between. The
        // result is not needed, because the glyphs end up in font.
        imgui->addFontFromFileTTF(files.merged, FONT_SIZE, &config, ranges);
    }
    // Built only now, when both files are in, so that one atlas holds the glyphs of both.
    imgui->buildFontAtlas();
    ImGui::GetIO().FontDefault = font;
    loaded = LoadedFont{imgui->getContext(), files, ranges, font};
    return true;
}

void DebugManager::setFullScreen(bool fullScreen) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const data::ProjectData* project = projectData();
    const int width = project ? project->getScreenWidth() : 0;
    const int height = project ? project->getScreenHeight() : 0;
    // The project's size is passed in both directions, or 0 by 0 when there is no project.
    engine::IMGUIGLViewImpl::setFullScreen(view, fullScreen, width, height);
}

void DebugManager::setWindowMagnify(float zoom, float width, float height) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) return;
    // Width and height are meant without the zoom: 640 by 480 at zoom 2 fills 1280 by 960 on the
    // display, while the game goes on working in 640 by 480.
    view->setFrameSize(width, height);
    view->setFrameZoomFactor(zoom);
    view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::SHOW_ALL);
    director->setContentScaleFactor(1.0f);
}

void DebugManager::initDisplayData() {
    // Replaces the whole record. It becomes null when no scene runs, which is why
    // toggleGameScreenPage tests it.
    _displayData = DebugDisplayData::create(projectData());
}

// --- scenes and the grid -------------------------------------------------------------------------------------

int DebugManager::getSceneIndexByName(const std::string& name) const {
    const data::ProjectData* project = projectData();
    if (!project) return -1;
    int index = 0;
    for (const auto& [id, scene] : project->getSceneList()) {
        if (scene && scene->getName() == name) return index;
        // Empty entries count too, so the index stays the position in the project's scene list.
        ++index;
    }
    return -1;
}

int DebugManager::getSceneIndexById(int id) const {
    const data::ProjectData* project = projectData();
    if (!project) return -1;
    int index = 0;
    for (const auto& [key, scene] : project->getSceneList()) {
        // Compares the scene's own id and not the key it is stored under.
        if (scene && scene->getId() == id) return index;
        ++index;
    }
    return -1;
}

void DebugManager::createGridLines() {
    // Lines from an earlier call go first, so a second call does not lay one grid over another.
    removeGridLines();
    Scene* scene = currentScene();
    const data::ProjectData* project = projectData();
    const data::SceneData* sceneData = scene ? scene->getSceneData() : nullptr;
    engine::Layer* layer = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentLayer() : nullptr;
    if (!sceneData || !project || !layer) return;
    const int tileWidth = project->getTileWidth();
    const int tileHeight = project->getTileHeight();
    // The counts below divide by the tile size, so zero must not get through.
    if (tileWidth <= 0 || tileHeight <= 0) {
        engine::Log::warning("DebugManager: no grid for a tile size of %dx%d", tileWidth, tileHeight);
        return;
    }
    // Whole tiles only: two screens of 640 with tiles 48 wide give 1280 / 48 = 26 columns, and the
    // remaining 32 pixels get no further line.
    const int columns = project->getScreenWidth() * sceneData->getHorzScreenCount() / tileWidth;
    const int rows = project->getScreenHeight() * sceneData->getVertScreenCount() / tileHeight;

    PrimitiveManager* primitives = PrimitiveManager::getInstance();
    const auto addLine = [&](float x1, float y1, float x2, float y2) {
        PrimitiveNode* line = primitives->createLine(x1, y1, x2, y2, GRID_COLOR);
        // A line that cannot be made is left out and the others are still added.
        if (!line) return;
        layer->addChild(line, GRID_Z_ORDER);
        // The layer draws the line; the reference kept here is what removeGridLines later finds it
        // by.
        _gridLines.emplace_back(line);
    };
    // Runs up to and including columns, because 26 columns have 27 borders.
    for (int i = 0; i <= columns; ++i) {
        const engine::Vec2 size = scene->getSceneSize();
        const float x = static_cast<float>(tileWidth * i);
        addLine(x, 0.0f, x, size.y);
    }
    for (int j = 0; j <= rows; ++j) {
        const engine::Vec2 size = scene->getSceneSize();
        const float y = size.y - static_cast<float>(tileHeight * j);
        addLine(0.0f, y, size.x, y);
    }
}

void DebugManager::removeGridLines() {
    // The primitive manager is not created just to remove lines from it.
    PrimitiveManager* primitives = PrimitiveManager::hasInstance() ? PrimitiveManager::getInstance() : nullptr;
    for (const engine::RefPtr<PrimitiveNode>& line : _gridLines) {
        // The layer may have let go of its children already, so only a line that still has a
        // parent is taken out of it.
        if (line->getParent()) line->removeFromParentAndCleanup(true);
        if (primitives) primitives->remove(line.get());
    }
    // Comes last, because these references keep the lines valid during the loop.
    _gridLines.clear();
}

void DebugManager::updateTileMapInfo() {
    // The tile-map information has no window to show it in: nothing to
    // refresh.
}

// --- object windows ------------------------------------------------------------------------------------------

void DebugManager::addObjectInfoWindow(Object* object, const engine::Vec2& position) {
    if (!object) return;
    // One window per object: an existing one is shown again where it stands, and the position
    // passed in is not used.
    if (DebugObjectInfoWindow* window = getObjectInfoWindow(object)) {
        window->setShown(true);
        return;
    }
    if (auto window = DebugObjectInfoWindow::create(object, position)) _objectInfoWindows.push_back(window);
}

void DebugManager::removeObjectInfoWindow(Object* object) {
    // An object without a window changes nothing.
    std::erase_if(_objectInfoWindows, [object](const auto& window) { return window->getObject() == object; });
}

DebugObjectInfoWindow* DebugManager::getObjectInfoWindow(Object* object) const {
    for (const auto& window : _objectInfoWindows)
        if (window->getObject() == object) return window.get();
    return nullptr;
}

void DebugManager::replaceObjectInfoWindow(Object* oldObject, Object* newObject) {
    // Windows are carried over to a new object only while the object list is showing.
    if (!_objectInformationShown) return;
    DebugObjectInfoWindow* window = getObjectInfoWindow(oldObject);
    if (!window) return;
    // Read before the removal, which may release the window.
    const engine::Vec2 position = window->getPosition();
    removeObjectInfoWindow(oldObject);
    // The new window opens where the old one stood. If the new object already has one, that window
    // keeps its own place; with a null object the old window is just gone.
    addObjectInfoWindow(newObject, position);
}

}  // namespace zerv
