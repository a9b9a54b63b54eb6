/*
 * Builds, runs and takes apart one game scene with its layers, menu layers, camera parts, courses,
 * variable timers and render textures. Building starts with the scene's size and a memory plan,
 * because the plan decides which layers are made at all. Starting makes the scene the game
 * manager's current one; each frame is then either a waiting frame, which keeps little more than
 * pictures and the camera going, or a running frame with a fixed order of steps. The object
 * lookups walk the same layer lists as the frame steps, and the coordinate helpers mirror y at the
 * scene's height.
 */
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "app/BaseLayer.h"
#include "app/GameManager.h"
#include "animation/Player.h"
#include "data/AnimationData.h"
#include "data/ObjectData.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/OthersCameraData.h"
#include "data/OthersCircleCourseData.h"
#include "data/OthersCurveCourseData.h"
#include "data/OthersLineCourseData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "data/ScenePartObjectData.h"
#include "data/SceneFilterEffectData.h"
#include "data/ScenePartOthersData.h"
#include "data/Vertex4.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTexture.h"
#include "input/InputController.h"
#include "input/InputManager.h"
#include "object/BulletManager.h"
#include "object/ObjectCourseMove.h"
#include "object/OthersCircleCourse.h"
#include "object/OthersCurveCourse.h"
#include "object/OthersLineCourse.h"
#include "presentation/EffectManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/PrimitiveManager.h"
#include "scene/SceneInputAccess.h"

namespace zerv {

namespace {

using Kind = SceneLayer::EnumType;
using data::EnumObjectSystemVariable;
using data::EnumProjectSystemSwitch;

constexpr int toInt(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}

// The definition id of an object; -1 when it has none.
int objectIdOf(const Object& object) {
    // The -1 lets callers compare ids without a null check, since an object without a definition
    // then fails to match a real id.
    const data::ObjectData* definition = object.getObjectData();
    return definition ? static_cast<int>(definition->getId()) : -1;
}

// Calls visit for each object of the layer's list until a null entry or
// until visit answers false; false when visit stopped the walk.
template <class Visit>
bool forEachObject(const SceneLayer& layer, Visit&& visit) {
    for (const engine::RefPtr<Object>& object : layer.getObjectList()) {
        // A null entry ends this layer's walk but still answers true, so the overload below goes
        // on with the next layer.
        if (!object) break;
        if (!visit(object.get())) return false;
    }
    return true;
}

// The same over every layer of the list that passes the filter.
template <class Filter, class Visit>
bool forEachObject(const Scene::LayerList& layers, Filter&& filter, Visit&& visit) {
    for (const auto& entry : layers) {
        const SceneLayer* layer = entry.second.get();
        if (!layer || !filter(*layer)) continue;
        // A visitor that answers false ends the walk over all layers, not just over its own; the
        // searches for one object rely on this to keep the first match.
        if (!forEachObject(*layer, visit)) return false;
    }
    return true;
}

// Filter that lets hidden layers through as well; use shownLayer where hidden ones must stay out.
bool anyLayer(const SceneLayer&) {
    return true;
}

bool shownLayer(const SceneLayer& layer) {
    return layer.isDisplay();
}

// The result may be null, so each caller checks it before reading switches or variables.
data::PlayData* currentPlayData() {
    return GameManager::getInstance()->getPlayData();
}

data::ProjectData* currentProjectData() {
    return GameManager::getInstance()->getProjectData();
}

// Writes a play variable by the ordinary rule (a read-only one is left
// alone, a mirrored one records the value as pending).
void writeVariable(data::PlayVariableData* variable, double value) {
    if (variable) variable->setValue(value);
}

// The local z order a layer is drawn at: that of its render texture when it
// is drawn through one.
int drawnDepthOf(const SceneLayer& layer) {
    // A controller that has no texture yet falls through to the layer's own z order.
    if (const RenderTextureCtrl* ctrl = layer.getRenderTexture()) {
        if (const engine::RenderTexture* texture = ctrl->getFirstRenderTexture())
            return texture->getLocalZOrder();
    }
    return layer.getLocalZOrder();
}

void removeRenderTextureCtrl(RenderTextureCtrl* ctrl) {
    // Layers that are drawn directly have no controller, so null is accepted and the callers need
    // no check of their own.
    if (!ctrl) return;
    if (engine::RenderTexture* texture = ctrl->getFirstRenderTexture())
        texture->removeFromParentAndCleanup(true);
    ctrl->removeFromParentAndCleanup(true);
}

// Resets each detection but leaves it in the list; null entries are passed over.
void clearDetections(const SceneLayer::DetectionList& detections) {
    for (const engine::RefPtr<CollisionDetaction>& detection : detections) {
        if (detection) detection->reset();
    }
}

}  // namespace

// --- creation ----------------------------------------------------------------------------------------

engine::RefPtr<Scene> Scene::create(data::SceneData* sceneData, int startPointGroupIdx,
                                    EnumCreateType createType) {
    // The local reference owns the scene while init runs. If init fails, that reference drops the
    // half-built scene and the caller gets null.
    engine::RefPtr<Scene> scene(new Scene());
    return scene->init(sceneData, startPointGroupIdx, createType) ? scene : nullptr;
}

Scene::~Scene() = default;

bool Scene::init(data::SceneData* sceneData, int startPointGroupIdx, EnumCreateType createType) {
    // Without scene data nothing can be built. Failure here, or a missing camera further down, are
    // the two ways this method answers false.
    if (!engine::Node::init() || !sceneData) return false;
    setSceneData(sceneData);
    setCreateType(createType);

    GameManager* manager = GameManager::getInstance();
    manager->setAirResistance(static_cast<float>(sceneData->getAirResistance()));

    data::ProjectData* project = manager->getProjectData();
    if (project) {
        const engine::Size size = project->getSceneSize(*sceneData);
        // Must be set before anything is built: planLayers prices the layers by this size, and the
        // coordinate helpers use its height to mirror y.
        _sceneSize = engine::Vec2(size.width, size.height);
    } else {
        engine::Log::warning("Scene %d: no project is loaded; the scene has no size", sceneData->getId());
    }
    setContentSize(engine::Size(_sceneSize.x, _sceneSize.y));
    _budget = SceneBudget::create(sceneData);

    // Parent of the background, the scene layers and the menu layers, so it has to exist before
    // they are made.
    _sceneTopMost = SceneTopMost::create(this);
    addChild(_sceneTopMost.get());

    CameraObjectList cameras;
    CourseList courses;
    std::vector<engine::RefPtr<data::ScenePartOthersData>> parts;
    // createPartObjects takes a plain vector, because the menu layer later passes it a list of the
    // same form.
    for (const auto& entry : sceneData->getScenePartOthersList()) parts.push_back(entry.second);
    // Cameras and courses are gathered in local lists. The cameras are stored right away, but the
    // courses wait until createMenuLayers has appended those of the menu layer, so getOthersCourse
    // does not find them before that.
    createPartObjects(parts, &cameras, courses);
    _cameraObjectList = std::move(cameras);

    _sceneBackground = SceneBackground::create(this);
    _sceneTopMost->addChild(_sceneBackground.get());

    // Has to come before createSceneLayers, which asks the budget for each layer whether it may be
    // built.
    planLayers(project);
    createSceneLayers(startPointGroupIdx);

    _viewportLight = ViewportLight::create(this);
    _camera = Camera::create(this);
    if (!_camera) return false;
    _camera->setLayerList(_sceneLayerList);
    // updateCameraPlayers sets this value, and updateCamera advances both timers at the end of
    // each call.
    _cameraTargetPosition = ValueTimer<engine::Vec2>::create(engine::Vec2::ZERO);
    _cameraTargetPosition->setInterpolation(&ValueTimer<engine::Vec2>::linearInterpolation);
    _cameraChangeSeconds = ValueTimer<float>::create(0.0f);
    _cameraChangeSeconds->setInterpolation(&ValueTimer<float>::linearInterpolation);

    _gravity = SceneGravity::create(sceneData);
    _water = SceneWater::create(sceneData);
    _gameSpeed = SceneGameSpeed::create(sceneData);
    _shake = SceneShake::create(sceneData);

    manager->preloadSceneData(sceneData);
    // Zero lets the scene run from its first frame; see waits for positive and negative values.
    _waitDuration300 = 0;

    createMenuLayers(project, courses);
    _courseList = std::move(courses);

    // Counts the objects that the scene and menu layers hold, so both kinds of layer must have
    // been made by now.
    initInstanceVariables();
    setInstanceIdCounters();

    // Needs finished layers, because a camera part that follows the player or an object looks for
    // it among their objects. With no camera part in the scene the call does nothing.
    changeCamera(getInitialCameraObject());
    _elapsedTime = 0.0f;
    createReappearObject();
    return true;
}

// Turns camera and course parts into nodes and sorts them into the two lists. Parts of other types
// are passed over. A null cameras pointer leaves camera parts out, which is how the menu layer
// adds its courses without adding cameras.
void Scene::createPartObjects(const std::vector<engine::RefPtr<data::ScenePartOthersData>>& parts,
                              CameraObjectList* cameras, CourseList& courses) {
    using Type = data::ScenePartOthersData::OthersType;
    for (const engine::RefPtr<data::ScenePartOthersData>& part : parts) {
        if (!part) continue;
        const int id = static_cast<int>(part->getId());
        engine::RefPtr<engine::Node> made;
        switch (part->getOthersType()) {
            case Type::Camera:
                if (!cameras) break;
                if (auto camera = CameraObject::create(id, part->getPartAs<data::OthersCameraData>())) {
                    cameras->push_back(camera);
                    made = camera;
                }
                break;
            case Type::LineCourse:
                if (auto course = OthersLineCourse::create(id, part->getPartAs<data::OthersLineCourseData>(),
                                                           _sceneData.get())) {
                    courses.push_back(course);
                    made = course;
                }
                break;
            case Type::CurveCourse:
                if (auto course = OthersCurveCourse::create(
                        id, part->getPartAs<data::OthersCurveCourseData>(), _sceneData.get())) {
                    courses.push_back(course);
                    made = course;
                }
                break;
            case Type::CircleCourse:
                if (auto course = OthersCircleCourse::create(
                        id, part->getPartAs<data::OthersCircleCourseData>(), _sceneData.get())) {
                    courses.push_back(course);
                    made = course;
                }
                break;
            default:
                break;
        }
        // What was made also becomes a child of the scene. When a part was passed over or its
        // create gave null, made is still empty and nothing is added.
        if (made) addChild(made.get());
    }
}

void Scene::planLayers(const data::ProjectData* project) {
    // The menu layers are few and shown over every scene: their share is
    // set aside first, and the scene's own layers are planned from the
    // front (layer 1) back.
    int64_t menuBytes = 0;
    const data::SceneData* menuScene = project ? project->getMenuSceneData() : nullptr;
    if (menuScene) {
        const SceneBudget::LayerCost menuCost =
            SceneLayer::constructionCost(*menuScene, project->getSceneSize(*menuScene), true);
        const int initialLayerId = _sceneData->getInitialMenuLayerId();
        // Adds the cost of one menu layer for each of these ids that the menu scene has; an
        // initial id of 0 or less means that there is no such layer. With all three present,
        // menuBytes is three times buildBytes.
        for (const int layerId : {initialLayerId, data::LayerData::HUD_LAYER_ID, data::LayerData::TOPMOST_LAYER_ID}) {
            if (layerId > 0 && menuScene->getLayer(layerId)) menuBytes += menuCost.buildBytes;
        }
    }
    const SceneBudget::LayerCost cost =
        SceneLayer::constructionCost(*_sceneData, engine::Size(_sceneSize.x, _sceneSize.y), false);
    const int count = static_cast<int>(_sceneData->getLayerList().size());
    // The layers' render textures are made when needed and planned against
    // the render textures' own budget, not with what the layers build.
    _budget->planLayers(count, cost, menuBytes);
    // Plans textures just for layers that will exist. With 8 layers of which the budget builds 5,
    // the plan covers ids 1 to 5, as layers are kept from the front.
    if (project) planRenderTextures(*project, std::min(count, _budget->getBuiltLayerCount()));
    // The placed tiles of the layers built take the rest.
    std::map<int, int64_t> tiles;
    const engine::Size size(_sceneSize.x, _sceneSize.y);
    for (int layerId = 1; layerId <= count; ++layerId) {
        // A layer that is not built gets no entry, so its tiles take no share of what is left.
        if (!_budget->isLayerBuilt(layerId)) continue;
        // tilesOnGrid needs this as an output; the plan uses just the number of tiles returned.
        int64_t leftOut = 0;
        tiles[layerId] = static_cast<int64_t>(
            SceneLayer::tilesOnGrid(_sceneData->getLayer(layerId), size, leftOut).size());
    }
    _budget->planTiles(tiles, SceneLayer::tileMapCountOf(*_sceneData, false));
}

void Scene::planRenderTextures(const data::ProjectData& project, int layerCount) {
    // Bytes of one texture the size of the screen, the unit in which the passes below are counted.
    const int64_t screen = engine::RenderTexture::bytesOf(project.getScreenWidth(), project.getScreenHeight(), false);
    // Filter effects: one pass each on the chains they aim at, which take a
    // first pass of their own. Every layer (-1) takes in the background.
    constexpr int EVERY_LAYER = -1, BACKGROUND = -2, SCREEN = -3, SCREEN_WITH_MENU = -4;
    // The chain that includes the menu starts with the project's own screen effects; the scene's
    // filters are added on top of them.
    int64_t background = 0, screenPasses = 0, withMenu = project.getScreenEffectCount();
    std::map<int, int64_t> passes;
    for (const auto& entry : _sceneData->getSceneFilterEffectList()) {
        const data::SceneFilterEffectData* filter = entry.second.get();
        // Entries that are disabled or have no effect cost nothing and must not open a chain.
        if (!filter || filter->getDisabled() || !filter->getFilterEffect()) continue;
        const int target = filter->getLayerIndex();
        if (target == EVERY_LAYER) {
            ++background;
            for (int layerId = 1; layerId <= layerCount; ++layerId) ++passes[layerId];
        } else if (target == BACKGROUND) {
            ++background;
        } else if (target == SCREEN) {
            ++screenPasses;
        } else if (target == SCREEN_WITH_MENU) {
            ++withMenu;
        } else if (target >= 0 && target < layerCount) {
            // The filter stores a layer index from 0, while the plan works with layer ids from 1:
            // target 0 counts for layer 1.
            ++passes[target + 1];
        }
    }
    int64_t held = 0;
    // A chain in use needs its first pass plus one texture for each filter, an unused one needs
    // nothing. Two background filters and one screen filter hold (1 + 2) + (1 + 1) = 5 screens.
    for (const int64_t chain : {background, screenPasses, withMenu}) held += chain > 0 ? (1 + chain) * screen : 0;

    // Placed SpriteStudio players: their canvases, and a first pass on
    // their layer, which draws them in a pass of their own.
    SceneBudget::TextureNeeds needs;
    // What remains for layers and canvases once the textures already allocated and the chains
    // above are taken off. It can be negative when these exceed the budget, and is passed on as it
    // is.
    needs.room = engine::RenderTexture::getBudgetBytes() - engine::RenderTexture::getAllocatedBytes() - held;
    needs.reserve = SceneBudget::LATE_RESERVE_SCREENS * screen;
    for (int layerId = 1; layerId <= layerCount; ++layerId) {
        bool players = false;
        // The part list is asked for by layer index, hence the minus one.
        for (const engine::RefPtr<data::ScenePartObjectData>& part : _sceneData->getScenePartObjectList(layerId - 1)) {
            const data::ObjectData* object = part ? project.getObjectData(static_cast<uint32_t>(part->getObjectId())) : nullptr;
            const data::AnimationData* animation =
                object && object->getAnimationId() >= 0
                    ? project.getAnimationData(static_cast<uint32_t>(object->getAnimationId()))
                    : nullptr;
            const int side = animation ? Player::canvasSideOf(*animation) : 0;
            // Parts without an object, an animation or a canvas of their own end up with side 0
            // and need no texture.
            if (side <= 0) continue;
            needs.canvases.push_back(side);
            players = true;
        }
        const auto found = passes.find(layerId);
        const int64_t layerPasses = found == passes.end() ? 0 : found->second;
        // A layer with players and no filter needs one screen for its first pass, one with two
        // filters needs three. Layers with neither stay out of the plan.
        if (layerPasses > 0 || players) needs.layers[layerId] = (1 + layerPasses) * screen;
    }
    _budget->planRenderTextures(needs);
}

// Finds the scene a node is shown in by climbing its parents. An object answers through its layer,
// a layer through its scene, and a scene node answers for itself; an object without a layer passes
// the question on to its parent. A null or detached node falls back to the current scene, and the
// result is null when there is none.
SceneBudget* Scene::budgetShownIn(const engine::Node* node) {
    const Scene* scene = nullptr;
    for (; node && !scene; node = node->getParent()) {
        const SceneLayer* layer = nullptr;
        if (const auto* object = dynamic_cast<const Object*>(node)) {
            layer = object->getSceneLayer();
        } else {
            layer = dynamic_cast<const SceneLayer*>(node);
        }
        scene = layer ? layer->getScene() : dynamic_cast<const Scene*>(node);
    }
    if (!scene && GameManager::hasInstance()) scene = GameManager::getInstance()->getCurrentScene();
    return scene ? scene->getBudget() : nullptr;
}

void Scene::setRenderTextureCtrl(int key, RenderTextureCtrl* ctrl) {
    // A null controller is ignored and leaves an entry already stored under the key in place.
    if (ctrl) _renderTextureCtrlList.set(key, ctrl);
}

void Scene::createSceneLayers(int startPointGroupIdx) {
    engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    const int count = static_cast<int>(_sceneData->getLayerList().size());
    LayerList layers;
    RenderTextureCtrlList ctrls;
    // Walks from the rearmost layer to layer 1. Ids without data or refused by the budget are left
    // out, so the finished list can have gaps.
    for (int key = count; key >= 1; --key) {
        const data::LayerData* layerData = _sceneData->getLayer(key);
        if (!layerData || !_budget->isLayerBuilt(key)) continue;
        const int layerId = layerData->getLayerId();
        engine::RefPtr<SceneLayer> layer =
            SceneLayer::create(this, _sceneData.get(), layerId, _createType == EnumCreateType::Portal, false,
                               startPointGroupIdx);
        if (!layer) continue;
        // Each layer's bodies are simulated in the layer's own space, so
        // scrolling a layer does not move its bodies.
        if (world) world->setRootNode(layer.get());
        // Lower keys lie further in front. With three layers, keys 3, 2 and 1 give
        // SCENE_LAYER_DEPTH_BASE, then that plus 1 and plus 2, each times SCENE_LAYER_DEPTH_STEP.
        _sceneTopMost->addChild(layer.get(), (count + SCENE_LAYER_DEPTH_BASE - key) * SCENE_LAYER_DEPTH_STEP);
        layers.set(layerId, layer);
        if (RenderTextureCtrl* ctrl = layer->getRenderTexture()) ctrls.set(key, ctrl);
    }
    // Both lists are filled locally and handed over whole, so getSceneLayer does not see the new
    // layers while the loop is still making them.
    setSceneLayerList(std::move(layers));
    setRenderTextureCtrlList(std::move(ctrls));
}

void Scene::createMenuLayers(data::ProjectData* project, CourseList& courses) {
    LayerList none;
    // Emptied first, so that a project without a menu scene leaves no menu layers behind.
    setMenuLayerList(std::move(none));
    data::SceneData* menuScene = project ? project->getMenuSceneData() : nullptr;
    if (!menuScene) return;
    const engine::Size menuSize = project->getSceneSize(*menuScene);

    const int initialLayerId = _sceneData->getInitialMenuLayerId();
    if (initialLayerId > 0 && menuScene->getLayer(initialLayerId)) {
        // The menu layer's courses belong to this scene (made with its data).
        createPartObjects(menuScene->getScenePartOthersList(initialLayerId - 1), nullptr, courses);
        addMenuLayer(menuScene, menuSize, initialLayerId, INITIAL_MENU_LAYER_DEPTH);
    }
    for (const int layerId : {data::LayerData::HUD_LAYER_ID, data::LayerData::TOPMOST_LAYER_ID}) {
        // The layer id serves as the z order too, unlike the initial menu layer, which has a depth
        // of its own.
        if (menuScene->getLayer(layerId)) addMenuLayer(menuScene, menuSize, layerId, layerId);
    }
}

void Scene::addMenuLayer(data::SceneData* menuScene, const engine::Size& menuSize, int layerId, int depth) {
    engine::RefPtr<SceneLayer> layer = SceneLayer::createMenu(this, menuScene, layerId, menuSize, false);
    if (!layer) return;
    layer->setType(Kind::Menu);
    _sceneTopMost->addChild(layer.get(), depth);
    // Stored under the layer id for now; sortMenuLayers may later change the keys.
    _menuLayerList.set(layerId, layer);
}

// Brings the instance variables of the play data in line with the objects
// the layers have just made.
void Scene::initInstanceVariables() {
    data::PlayData* playData = currentPlayData();
    if (!playData) return;
    const int singleId = toInt(EnumObjectSystemVariable::SingleInstanceID);
    const int countId = toInt(EnumObjectSystemVariable::InstanceCount);

    // First step: the single instance id of each kind that has a definition goes to 0, which
    // stands for not set in the steps below.
    for (const auto& [objectId, kind] : playData->getObjectList()) {
        if (kind && kind->getObjectData())
            writeVariable(playData->getVariableData(static_cast<int>(objectId), singleId), 0.0);
    }
    // Second step: ids that the scene data names for a kind replace that 0.
    for (const auto& [objectId, instanceId] : _sceneData->getObjectSingleIdHash())
        writeVariable(playData->getVariableData(static_cast<int>(objectId), singleId), instanceId);

    for (const auto& [objectId, kind] : playData->getObjectList()) {
        if (!kind) continue;
        const int id = static_cast<int>(objectId);
        std::vector<Object*> live;
        // Collects the kind's objects on scene and menu layers, hidden layers included, both for
        // the lowest id and for the count.
        const auto collect = [&](Object* object) {
            if (objectIdOf(*object) == id) live.push_back(object);
            return true;
        };
        forEachObject(_sceneLayerList, anyLayer, collect);
        forEachObject(_menuLayerList, anyLayer, collect);

        data::PlayVariableData* single = playData->getVariableData(id, singleId);
        // Third step: a kind that has objects but still no single id takes the lowest instance id
        // among them. Objects with ids 7, 3 and 9 give 3.
        if (!live.empty() && single && data::saturatedInt(single->getValue()) == 0) {
            const Object* lowest = live.front();
            for (const Object* object : live) {
                if (object->getInstanceId() < lowest->getInstanceId()) lowest = object;
            }
            writeVariable(single, lowest->getInstanceId());
        }
        // Kinds without an object get 0 here, so that no count from an earlier scene remains.
        kind->setInstanceCount(static_cast<int>(live.size()));
    }

    // Runs after the counts above are final and copies them into the play data of the single
    // objects. The objects of menu layers are not reached by this walk.
    forEachObject(_sceneLayerList, anyLayer, [&](Object* object) {
        const data::PlayVariableData* count = playData->getVariableData(objectIdOf(*object), countId);
        data::PlayObjectData* own = object->getPlayObjectData();
        if (count && own) own->setInstanceCount(data::saturatedInt(count->getValue()));
        return true;
    });
}

// Both counters start above every placed object of the menu scene.
void Scene::setInstanceIdCounters() {
    const data::ProjectData* project = currentProjectData();
    const data::SceneData* menuScene = project ? project->getMenuSceneData() : nullptr;
    const int64_t highest = menuScene ? menuScene->getScenePartObjectDataMaxId() : 0;
    // The highest id is a 64-bit value, so it is clamped to the int range. Ids are counted up
    // before they are given out: a highest id of 120 makes 121 the first new one, and without a
    // menu scene the first is 1.
    _objectInstanceId = _menuObjectInstanceId =
        static_cast<int>(std::clamp<int64_t>(highest, 0, std::numeric_limits<int>::max()));
}

// --- life cycle --------------------------------------------------------------------------------------

void Scene::start(engine::Layer* layer, bool applyScreenSettings) {
    // The phase stays at Starting until the camera, the input access and the debug menu are set
    // up.
    _scenePhase = EnumPhase::Starting;
    if (_camera) _camera->start();
    GameManager* manager = GameManager::getInstance();
    manager->setCurrentScene(this);
    setLayer(layer);
    // Input reads the mouse and the objects of remembered presses through
    // the current scene.
    if (InputManager::hasInstance())
        InputManager::getInstance()->setSceneAccess(SceneInputAccess::create().get());

    // With the flag the window takes the project's screen settings and the menu cameras are reset.
    // Without it the window is left alone, and the play data, if there is any, is adjusted
    // instead.
    if (applyScreenSettings) {
        const data::ProjectData* project = manager->getProjectData();
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        if (project && view) {
            DebugManager* menu = DebugManager::getInstance();
            const bool fullScreen = project->getScreenSettings() != 0;
            if (fullScreen != view->isFullscreen()) menu->setFullScreen(fullScreen);
            // The project's magnification counts just when magnifying is switched on; otherwise
            // the window is shown at 1.
            const float magnification =
                project->getMagnifyWindow() ? static_cast<float>(project->getWindowMagnification()) : 1.0f;
            const float width = static_cast<float>(project->getScreenWidth());
            const float height = static_cast<float>(project->getScreenHeight());
            const engine::Size frame = view->getFrameSize();
            // In a window, the menu is called when the frame size or the zoom differs from the
            // wanted values. The mode is asked again because the line above may just have changed
            // it.
            if (!view->isFullscreen() && (frame.width != width || frame.height != height ||
                                          view->getFrameZoomFactor() != magnification))
                menu->setWindowMagnify(magnification, width, height);
        }
        if (_camera) _camera->resetMenuCameras();
    } else if (data::PlayData* playData = manager->getPlayData()) {
        playData->adjustData();
    }

    updateDebugMenu();

    // Makes the next frame's delta zero, so the time spent on building and starting the scene does
    // not advance the game.
    engine::Director::getInstance()->setNextDeltaTimeZero(true);
    _scenePhase = EnumPhase::Started;
    manager->updateObjectVariableAndSwitch();
    manager->updateFileExistSwitch();
}

// The menu learns of the starting scene: its index, a display record
// from the screen settings, and the grid when it is wanted.
void Scene::updateDebugMenu() {
    DebugManager* menu = DebugManager::getInstance();
    // Without scene data the menu is asked for id -1.
    menu->setSceneIndex(menu->getSceneIndexById(_sceneData ? _sceneData->getId() : -1));
    menu->setDebugDisplayData(DebugDisplayData::create(GameManager::getInstance()->getProjectData()).get());
    if (menu->getGridShown()) menu->createGridLines();
    if (menu->getUpdateTileMapInfo()) menu->updateTileMapInfo();
}

void Scene::stop() {
    // Clearing the current scene below can drop the last outside reference, and the object must
    // outlive the rest of this method.
    const engine::RefPtr<Scene> keepAlive(this);
    // Lighter than end: the camera is ended and the scene is no longer current, but layers, parts
    // and lists stay as they are.
    _scenePhase = EnumPhase::Stopped;
    if (_camera) _camera->end();
    if (DebugManager::hasInstance()) DebugManager::getInstance()->setDebugDisplayData(nullptr);
    GameManager* manager = GameManager::getInstance();
    // The next scene may already be the current one; it must not be cleared by the one that stops.
    if (manager->getCurrentScene() == this) manager->setCurrentScene(nullptr);
    engine::Director::getInstance()->setNextDeltaTimeZero(true);
}

void Scene::end(bool clearPhysics) {
    // Removing the scene from its layer and from the game manager may drop
    // the last outside reference while this runs.
    const engine::RefPtr<Scene> keepAlive(this);
    GameManager* manager = GameManager::getInstance();
    engine::PhysicsWorld* world = manager->getPhysicsWorld();
    // createSceneLayers made scene layers the root node of the physics world, so the world has to
    // let go of them before they are taken apart below.
    if (clearPhysics && world) world->setRootNode(nullptr);

    _objectInstanceId = 0;
    _menuObjectInstanceId = 0;
    _scenePhase = EnumPhase::Ended;

    // Saves object states while the layers still hold their objects, so it has to stay ahead of
    // endLayer. An object is recorded if it was placed by this scene's data and its definition
    // asks for it; objects made during play have no such placement.
    forEachObject(_sceneLayerList, anyLayer, [&](Object* object) {
        const data::ScenePartObjectData* placement = object->getScenePartObjectData();
        const data::ObjectData* definition = object->getObjectData();
        if (placement && _sceneData->isScenePartObject(placement) && definition &&
            definition->getTakeoverStatesAtSceneEnd()) {
            if (auto states = ObjectTakeoverStatesData::create(object))
                manager->getSceneEndTakeoverStatesObjectList().push_back(states);
        }
        return true;
    });

    if (_sceneBackground) {
        _sceneBackground->removeFromParentAndCleanup(true);
        _sceneBackground->setVisible(false);
        // The controller and its texture are detached before the background's reference to them is
        // cleared, because afterwards they could no longer be reached from here.
        removeRenderTextureCtrl(_sceneBackground->getRenderTexture());
        _sceneBackground->setRenderTexture(nullptr);
        _sceneBackground = nullptr;
    }
    // The layers are ended, but the list itself is not emptied here.
    for (const auto& entry : _sceneLayerList) endLayer(entry.second.get());
    if (_sceneTopMost) {
        _sceneTopMost->removeFromParentAndCleanup(true);
        _sceneTopMost->setVisible(false);
        removeRenderTextureCtrl(_sceneTopMost->getRenderTexture());
        _sceneTopMost->setRenderTexture(nullptr);
        removeRenderTextureCtrl(_sceneTopMost->getWithMenuRenderTexture());
        _sceneTopMost->setWithMenuRenderTexture(nullptr);
        _sceneTopMost = nullptr;
    }
    for (const auto& entry : _menuLayerList) endLayer(entry.second.get());
    // Also reaches controllers that were added through setRenderTextureCtrl and belong to no
    // layer.
    for (const auto& entry : _renderTextureCtrlList) {
        if (entry.second) entry.second->removeFromParentAndCleanup(true);
    }
    _renderTextureCtrlList.clear();

    if (_camera) _camera->end();
    for (const engine::RefPtr<CameraObject>& cameraObject : _cameraObjectList)
        cameraObject->removeFromParentAndCleanup(true);

    // The managers below outlive the scene. Particles, effects and bullets are cleared as a whole,
    // otherwise they would go on in the next scene.
    ParticleManager::getInstance()->removeAllParticles();
    GuiManager::getInstance()->clearGui(this);
    EffectManager* effects = EffectManager::getInstance();
    effects->getEffectList().clear();
    effects->getDisabledLayerIdList().clear();
    BulletManager::getInstance()->removeAllBullet();

    removeFromParentAndCleanup(true);
    // As in stop, another scene that is already current is left in place.
    if (manager->getCurrentScene() == this) manager->setCurrentScene(nullptr);
    // The shown layer holds the scene as a child; holding the layer past the
    // end would keep both alive.
    setLayer(nullptr);
    if (DebugManager::hasInstance()) DebugManager::getInstance()->setObjectInfoWindows({});
}

// Detaches one layer, its render texture and its three groups of detections, in that order, and
// ends the layer last, so the steps before still find its detections and controller. Null is
// accepted.
void Scene::endLayer(SceneLayer* layer) {
    if (!layer) return;
    layer->removeFromParentAndCleanup(true);
    removeRenderTextureCtrl(layer->getRenderTexture());
    layer->setRenderTexture(nullptr);
    clearDetections(layer->getGroupCollisionDetections());
    clearDetections(layer->getGroupRoughWallCollisionDetections());
    clearDetections(layer->getGroupWallCollisionDetections());
    layer->end();
}

// init calls this as its last step, when the layers, the id counters and the camera are in place.
// Scene layers go before menu layers.
void Scene::createReappearObject() {
    for (const auto& entry : _sceneLayerList) entry.second->createReappearObject();
    for (const auto& entry : _menuLayerList) entry.second->createReappearObject();
}

void Scene::setScale(float scaleX, float scaleY) {
    for (const auto& entry : _sceneLayerList) entry.second->setScale(scaleX, scaleY);
    if (_sceneBackground) _sceneBackground->setScale(scaleX, scaleY);
    if (_sceneTopMost) _sceneTopMost->setScale(scaleX, scaleY);
    engine::Node::setScale(scaleX, scaleY);
}

// --- per frame ---------------------------------------------------------------------------------------

void Scene::update(float dt) {
    // Counts the full frame time, also while the scene waits or a message window has stopped the
    // game.
    _elapsedTime += dt;
    const float unscaledDt = dt;
    // A message window that stops the game stops everything but itself.
    const float step = GuiManager::getInstance()->getGameStop() ? 0.0f : dt;
    // A stopped game with no wait set still takes the running branch, with a step of 0. That is
    // needed, because the message window is updated there and not in a waiting frame.
    if (waits(step)) {
        updateWaitingFrame(step);
    } else {
        updateRunningFrame(step, unscaledDt);
    }
}

bool Scene::waits(float step) {
    // A negative wait is not counted down, so the scene waits until another value is set.
    if (_waitDuration300 < 0) return true;
    // Works in whole units and drops the fraction. At 300 units a second, a wait of 150 and a step
    // of 0.1 s leave 150 - 30 = 120. A step shorter than one unit takes nothing off.
    const int rest = _waitDuration300 - static_cast<int>(step * WAIT_UNITS_PER_SECOND);
    if (rest > 0) {
        _waitDuration300 = rest;
        return true;
    }
    // The frame in which the wait runs out is already a running one and gets its whole step.
    _waitDuration300 = 0;
    return false;
}

// Keeps pictures, movies, the camera and the render textures going while layers, physics, timers
// and the GUI stand still. Shaders are paused again in each such frame.
void Scene::updateWaitingFrame(float dt) {
    pauseShader();
    ImageManager::getInstance()->update(dt);
    MovieManager::getInstance()->update(dt);
    updateCamera(dt);
    updateSceneRenderTextureList(dt, false);
}

// The order of steps is the point here: early updates, physics, ordinary updates, managers,
// camera, late updates, looping and at last rendering. The camera thus follows objects that have
// already moved in this frame, and late updates see the camera's new place.
void Scene::updateRunningFrame(float dt, float unscaledDt) {
    resumeShader();
    // Timers go first, so that the objects updated below read this frame's values.
    updateVariableTimer(dt);
    if (_gravity) _gravity->update(dt);
    if (_water) _water->update(dt);
    if (_gameSpeed) _gameSpeed->update(dt);
    if (_shake) _shake->update(dt);

    // The wall detections of a layer are registered once, on its first
    // updated frame, each under its own lock (the wall pass locks them too).
    for (const auto& entry : _sceneLayerList) {
        SceneLayer* layer = entry.second.get();
        // The flag is set further down even when the layer has no wall detections, so each layer
        // goes through this once.
        if (layer->getWallCollisionInit()) continue;
        for (const engine::RefPtr<CollisionDetaction>& detection : layer->getGroupWallCollisionDetections()) {
            if (!detection) continue;
            const std::lock_guard<std::mutex> lock(detection->getMutex());
            detection->registerAllNodesIfPairs();
        }
        layer->setWallCollisionInit(true);
    }

    for (const auto& entry : _sceneLayerList) entry.second->earlyUpdate(dt);
    for (const auto& entry : _menuLayerList) {
        // Menu layers get no early update as a whole; their objects are updated one by one.
        forEachObject(*entry.second, [&](Object* object) {
            earlyUpdateMenuObject(object, dt);
            return true;
        });
    }

    GameManager::getInstance()->updatePhysics(dt);
    if (_sceneBackground) _sceneBackground->update(dt);
    for (const auto& entry : _sceneLayerList) entry.second->update(dt);
    for (const auto& entry : _menuLayerList) entry.second->update(dt);
    if (_sceneTopMost) _sceneTopMost->update(dt);

    ParticleManager::getInstance()->update(dt);
    EffectManager::getInstance()->update(dt);
    BulletManager::getInstance()->update(dt);
    if (_viewportLight) _viewportLight->update(dt);
    ImageManager::getInstance()->update(dt);
    MovieManager::getInstance()->update(dt);
    updateCamera(dt);

    for (const auto& entry : _sceneLayerList) entry.second->lateUpdate(dt);
    for (const auto& entry : _menuLayerList) entry.second->lateUpdate(dt);
    // Stays between the late updates and the render textures, so that looped layers are drawn
    // where they ended up.
    procLoop();

    // Takes the real frame time. With the step it would stand still together with the game it has
    // stopped, and could not go on.
    GuiManager::getInstance()->update(unscaledDt);
    PrimitiveManager::getInstance()->update(dt);
    updateSceneRenderTextureList(dt, false);
    // Comes last, so that a switch turned on anywhere in this frame raises its request in the same
    // frame.
    raiseSwitchRequests();
}

// The system switches the game turns on to ask for initialise, save, delete,
// copy and load become flags that the frame driver serves right after this
// update; each switch goes off again by the ordinary rule (a read-only one
// stays on and asks again next frame).
void Scene::raiseSwitchRequests() {
    data::PlayData* playData = currentPlayData();
    if (!playData) return;
    const struct {
        EnumProjectSystemSwitch id;
        bool Scene::*flag;
    } requests[] = {
        {EnumProjectSystemSwitch::Init, &Scene::_requestSwitchInit},
        {EnumProjectSystemSwitch::SaveFile, &Scene::_requestSwitchSaveFile},
        {EnumProjectSystemSwitch::DeleteFile, &Scene::_requestSwitchDeleteFile},
        {EnumProjectSystemSwitch::CopyFile, &Scene::_requestSwitchCopyFile},
        {EnumProjectSystemSwitch::LoadFile, &Scene::_requestSwitchLoadFile},
    };
    for (const auto& request : requests) {
        data::PlaySwitchData* switchData = playData->getCommonSwitchData(static_cast<int>(request.id));
        // A switch that is off leaves its flag untouched, so a request raised earlier is not taken
        // back here.
        if (!switchData || !switchData->getValue()) continue;
        this->*request.flag = true;
        switchData->setValue(false);
    }
}

// Refreshes pictures, movies and render textures without moving the game on. The camera gets a
// time of 0: it still reacts to switches and its target, but its timed changes do not advance.
void Scene::updateVisit(float dt) {
    ImageManager::getInstance()->update(dt);
    MovieManager::getInstance()->update(dt);
    updateCamera(0.0f);
    updateSceneRenderTextureList(dt, false);
}

void Scene::procLoop() {
    if (!_sceneData) return;
    // Stays false without a current camera part or without its data; follow type 3 is what the
    // layers are told of as a fixed camera.
    bool fixedCamera = false;
    if (_currentCameraObject) {
        if (const data::OthersCameraData* camera = _currentCameraObject->getCameraData())
            fixedCamera = camera->getFollowTargetType() == data::OthersCameraData::EnumFollowTargetType{3};
    }
    // The two directions are independent, so a scene may loop both ways. Menu layers do not take
    // part.
    if (_sceneData->getVerticalLoop()) {
        for (const auto& entry : _sceneLayerList) entry.second->loopVertical(fixedCamera);
    }
    if (_sceneData->getHorizontalLoop()) {
        for (const auto& entry : _sceneLayerList) entry.second->loopHorizontal(fixedCamera);
    }
}

void Scene::earlyUpdateMenuObject(Object* object, float dt) {
    if (object) object->earlyUpdate(dt);
}

// --- variable timers ------------------------------------------------------------------------------

std::vector<engine::RefPtr<SceneVariableTimer>>::iterator Scene::findVariableTimer(
    const data::PlayVariableData* variable) {
    // Timers are matched by the address of their play variable, which lets startVariableTimer find
    // a running one and use it again instead of adding a second.
    return std::find_if(_variableTimerList.begin(), _variableTimerList.end(),
                        [&](const engine::RefPtr<SceneVariableTimer>& timer) {
                            return timer->getVariableData() == variable;
                        });
}

void Scene::startVariableTimer(data::PlayVariableData* variable, bool countUp, double value) {
    if (!variable) return;
    using Count = SceneVariableTimer::EnumCountType;
    const Count countType = countUp ? Count::CountUp : Count::CountDown;
    // The given value is used just for a restart or a new timer. If a count up stands at 12 and a
    // count down from 30 is asked for, it goes down from 12.
    if (auto found = findVariableTimer(variable); found != _variableTimerList.end()) {
        // The same direction starts again; the other one only turns the
        // running count around.
        if ((*found)->getCountType() == countType)
            (*found)->start(value);
        else
            (*found)->setCountType(countType);
        return;
    }
    engine::RefPtr<SceneVariableTimer> timer = SceneVariableTimer::create(variable, countType);
    timer->start(value);
    _variableTimerList.push_back(timer);
}

void Scene::endVariableTimer(data::PlayVariableData* variable) {
    auto found = findVariableTimer(variable);
    // Ending a variable that has no timer is allowed and does nothing.
    if (found == _variableTimerList.end()) return;
    (*found)->end();
    _variableTimerList.erase(found);
}

// Drops the timers bound to the object's own variables. Unlike endVariableTimer it does not call
// their end method; variables without a timer are passed over.
void Scene::removeObjectVariableTimer(Object* object) {
    const data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    if (!play) return;
    for (const auto& entry : play->getVariableList()) {
        if (auto found = findVariableTimer(entry.second.get()); found != _variableTimerList.end())
            _variableTimerList.erase(found);
    }
}

void Scene::updateVariableTimer(float dt) {
    // The list is walked in place, so a timer's update must not start or end a timer: adding or
    // erasing would invalidate the loop's iterators.
    for (const engine::RefPtr<SceneVariableTimer>& timer : _variableTimerList) timer->update(dt);
}

// Stops the shaders of the background, the scene layers and both top-most chains. Parts drawn
// directly have no controller, hence the null test in the helper.
void Scene::pauseShader() {
    const auto pause = [](RenderTextureCtrl* ctrl) {
        if (ctrl) ctrl->pauseShader();
    };
    if (_sceneBackground) pause(_sceneBackground->getRenderTexture());
    for (const auto& entry : _sceneLayerList) pause(entry.second->getRenderTexture());
    if (_sceneTopMost) {
        pause(_sceneTopMost->getRenderTexture());
        pause(_sceneTopMost->getWithMenuRenderTexture());
    }
}

// Counterpart of pauseShader over the same controllers; a new place with shaders has to be added
// to both. It runs in each running frame, not just after a wait.
void Scene::resumeShader() {
    const auto resume = [](RenderTextureCtrl* ctrl) {
        if (ctrl) ctrl->resumeShader();
    };
    if (_sceneBackground) resume(_sceneBackground->getRenderTexture());
    for (const auto& entry : _sceneLayerList) resume(entry.second->getRenderTexture());
    if (_sceneTopMost) {
        resume(_sceneTopMost->getRenderTexture());
        resume(_sceneTopMost->getWithMenuRenderTexture());
    }
}

// --- the render pass ------------------------------------------------------------------------------

engine::Mat4 Scene::renderView() const {
    // Without a camera the passes get the identity matrix and not a null pointer.
    const engine::Camera* camera = _camera ? _camera->getCamera() : nullptr;
    return camera ? camera->getViewMatrix() : engine::Mat4::IDENTITY;
}

void Scene::updateSceneRenderTextureList(float dt, bool flag) {
    const engine::Mat4 view = renderView();
    if (_sceneBackground) _sceneBackground->updateRenderer(dt, &view);
    SceneLayer::ObjectList renderList;
    // Walks a copy of the list, which also holds a reference to each layer, so a change to the
    // scene's list during rendering cannot upset the loop.
    for (const auto& entry : LayerList(_sceneLayerList)) entry.second->updateRenderer(dt, &view, renderList, flag);
    // The menu layers are children of the top-most node, so their masks and order must be settled
    // before that node renders.
    updateMenuLayerCameras();
    sortMenuLayers();
    if (_sceneTopMost) _sceneTopMost->updateRenderer(dt, &view);
}

// Renders the top-most node without the menu; background and layers are not refreshed here, and
// the flag has no effect.
void Scene::updateSceneRenderTextureListIgnoreMenu(float dt, bool) {
    const engine::Mat4 view = renderView();
    if (_sceneTopMost) _sceneTopMost->updateRendererIgnoreMenu(dt, &view);
}

// Renders just the menu part, with the masks and the order that updateSceneRenderTextureList last
// set.
void Scene::updateSceneRenderTextureListOnlyMenu(float dt, bool) {
    const engine::Mat4 view = renderView();
    if (_sceneTopMost) _sceneTopMost->updateRendererOnlyMenu(dt, &view);
}

void Scene::updateMenuLayerCameras() {
    // The two camera flags separate the ordinary menu layers from the top-most one, so that
    // different cameras draw them.
    constexpr unsigned short kMenuMask = static_cast<unsigned short>(engine::CameraFlag::USER1);
    constexpr unsigned short kTopMostMask = static_cast<unsigned short>(engine::CameraFlag::USER2);
    for (const auto& entry : _menuLayerList) {
        SceneLayer* layer = entry.second.get();
        if (layer->getLayerId() == data::LayerData::TOPMOST_LAYER_ID) {
            layer->setCameraMask(kTopMostMask, true);
            // The child count noted for the layer at its start serves as the limit. The top-most
            // camera is shown just while the layer has grown beyond it.
            int budget = layer->getInitChildrenCount();
            const bool grown = SceneLayer::isChildrenCountOver(layer, budget);
            if (engine::Camera* topMost = _camera ? _camera->getTopMostCamera() : nullptr)
                topMost->setVisible(grown);
        } else {
            layer->setCameraMask(kMenuMask, true);
        }
        // Set again at each call, so hiding a menu layer by its visible flag lasts no longer than
        // until the next pass.
        layer->setVisible(true);
    }
}

void Scene::sortMenuLayers() {
    // Looks for the first layer whose z order is below that of the one before it. Normally there
    // is none and the list is kept. Orders 5, 20, 10 fail at the 10 and lead to a rebuild as 5,
    // 10, 20.
    bool ordered = true;
    int previous = 0;
    bool first = true;
    for (const auto& entry : _menuLayerList) {
        const int z = entry.second->getLocalZOrder();
        if (!first && z < previous) {
            ordered = false;
            break;
        }
        previous = z;
        first = false;
    }
    if (ordered) return;
    std::vector<engine::RefPtr<SceneLayer>> layers;
    for (const auto& entry : _menuLayerList) layers.push_back(entry.second);
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    // The rebuilt list has z orders as keys and no longer layer ids. A menu layer must therefore
    // be looked up through getMenuLayer and not by key.
    LayerList sorted;
    for (const engine::RefPtr<SceneLayer>& layer : layers) sorted.set(layer->getLocalZOrder(), layer);
    _menuLayerList = std::move(sorted);
}

// --- shaders ------------------------------------------------------------------------------------------

void Scene::setShader(int targetId, Shader::ShaderKind kind, float value, float seconds) {
    // Three reserved ids stand for the background, the screen and the screen with the menu.
    // Another id is taken as a scene layer; if there is no such layer nothing happens, and menu
    // layers cannot be named.
    if (targetId == SHADER_TARGET_BACKGROUND) {
        if (_sceneBackground) _sceneBackground->setShader(kind, value, seconds);
    } else if (targetId == SHADER_TARGET_SCREEN) {
        if (_sceneTopMost) _sceneTopMost->setShader(kind, value, seconds);
    } else if (targetId == SHADER_TARGET_SCREEN_WITH_MENU) {
        if (_sceneTopMost) _sceneTopMost->setWithMenuShader(kind, value, seconds);
    } else if (SceneLayer* layer = getSceneLayer(targetId)) {
        layer->setShader(kind, value, seconds);
    }
}

// Maps the target id in the same way as setShader, so the two must be changed together.
void Scene::removeShader(int targetId, Shader::ShaderKind kind, float seconds) {
    if (targetId == SHADER_TARGET_BACKGROUND) {
        if (_sceneBackground) _sceneBackground->removeShader(kind, seconds);
    } else if (targetId == SHADER_TARGET_SCREEN) {
        if (_sceneTopMost) _sceneTopMost->removeShader(kind, seconds);
    } else if (targetId == SHADER_TARGET_SCREEN_WITH_MENU) {
        if (_sceneTopMost) _sceneTopMost->removeWithMenuShader(kind, seconds);
    } else if (SceneLayer* layer = getSceneLayer(targetId)) {
        layer->removeShader(kind, seconds);
    }
}

// --- camera parts -----------------------------------------------------------------------------------

CameraObject* Scene::getInitialCameraObject() const {
    // The lowest id wins, whatever the list order: parts 8, 3 and 5 give 3. Null when the scene
    // has no camera part.
    CameraObject* initial = nullptr;
    for (const engine::RefPtr<CameraObject>& cameraObject : _cameraObjectList) {
        if (!initial || cameraObject->getId() < initial->getId()) initial = cameraObject.get();
    }
    return initial;
}

void Scene::changeCamera(CameraObject* cameraObject) {
    // Leaving early keeps the current camera part and its target as they were.
    if (!cameraObject || !_camera) return;
    const data::OthersCameraData* cameraData = cameraObject->getCameraData();
    if (!cameraData) return;
    using Follow = data::OthersCameraData::EnumFollowTargetType;
    Object* player = getObjectPlayer();

    const float width = static_cast<float>(cameraData->getWidth());
    const float height = static_cast<float>(cameraData->getHeight());
    // By default the camera starts at the centre of the part's rectangle: x 100 and width 640 give
    // 420.
    engine::Vec2 start(static_cast<float>(cameraData->getX()) + width * 0.5f,
                       static_cast<float>(cameraData->getY()) + height * 0.5f);
    // A part that starts at the player takes the player's centre, or (0, 0) when there is no
    // player.
    if (cameraData->getInitialPlayerPosition())
        start = player ? player->getCenterPosition() : engine::Vec2::ZERO;

    _camera->setDisplaySize(engine::Size(width, height));
    _camera->setTargetPosition(start, true, true);

    const int courseId = cameraData->getCourseScenePartId();
    const int startPointId = cameraData->getStartPointId();
    switch (cameraData->getFollowTargetType()) {
        case Follow::Player:
            // Without a player the start position set above remains the target.
            if (player) _camera->setTargetObject(player, true);
            break;
        case Follow::Object: {
            // Takes the first matching object in layer order; -1 stands for every scene layer.
            const ObjectArray objects = getObjectAll(cameraData->getObjectId(), Kind::Scene, -1);
            if (!objects.empty()) _camera->setTargetObject(objects.front().get(), true);
            break;
        }
        case Follow::Course:
            // A course part needs both a course and a start point. If one is missing it behaves
            // like a fixed camera at the start position.
            if (courseId >= 0 && startPointId >= 0) {
                cameraObject->initCourse(courseId, startPointId, this);
                break;
            }
            _camera->setTargetFixedPosition(start);
            break;
        default:
            _camera->setTargetFixedPosition(start);
            break;
    }
    // Later frames work from this part: updateCameraFollow reads its follow type, and
    // checkChangeCamera its switch.
    setCurrentCameraObject(cameraObject);
}

// Reads the switch that turns a camera part on. A negative object id means no switch, so the part
// counts as on; 0 names a common switch; other ids name a switch of one object instance. A switch
// that cannot be found counts as on.
void Scene::readCameraSwitch(CameraObject& cameraObject) const {
    const data::OthersCameraData* cameraData = cameraObject.getCameraData();
    if (!cameraData) return;
    const int objectId = cameraData->getSwitchObjectId();
    const int switchId = cameraData->getSwitchId();
    if (objectId < 0) {
        cameraObject.setSwitchValue(true);
        return;
    }
    if (objectId == 0) {
        const data::PlayData* playData = currentPlayData();
        const data::PlaySwitchData* value = playData ? playData->getCommonSwitchData(switchId) : nullptr;
        cameraObject.setSwitchValue(!value || value->getValue());
        return;
    }
    int instanceId = cameraData->getSwitchQualifierId();
    // Here -1 stands for the kind's single instance, whose id is kept in a play variable. Other
    // ids of 0 or less name no instance and leave the part's value as it was.
    if (instanceId == -1) {
        const data::PlayData* playData = currentPlayData();
        const data::PlayVariableData* single =
            playData ? playData->getVariableData(objectId, toInt(EnumObjectSystemVariable::SingleInstanceID))
                     : nullptr;
        instanceId = single ? data::saturatedInt(single->getValue()) : 0;
    } else if (instanceId <= 0) {
        return;
    }
    const std::optional<ObjectArray> objects =
        GameManager::getInstance()->getTargetObjectListByObjectId(objectId);
    // If there is no list, or no object in it has the wanted instance id, the part keeps its last
    // value. An object that is gone therefore does not switch the camera.
    if (!objects) return;
    for (const engine::RefPtr<Object>& object : *objects) {
        if (!object || object->getInstanceId() != instanceId) continue;
        const data::PlayObjectData* play = object->getPlayObjectData();
        const data::PlaySwitchData* value = play ? play->getSwitchData(switchId) : nullptr;
        cameraObject.setSwitchValue(!value || value->getValue());
        return;
    }
}

bool Scene::checkChangeCamera() {
    // Every part gets its old and new value before one is chosen; otherwise an early return would
    // leave the parts not yet read with outdated old values.
    for (const engine::RefPtr<CameraObject>& cameraObject : _cameraObjectList) {
        cameraObject->setSwitchValueOld(cameraObject->getSwitchValue());
        readCameraSwitch(*cameraObject);
    }
    // A part whose switch has just come on wins, the last in the list first.
    for (auto it = _cameraObjectList.rbegin(); it != _cameraObjectList.rend(); ++it) {
        if (!(*it)->getSwitchValueOld() && (*it)->getSwitchValue()) {
            changeCamera(it->get());
            return true;
        }
    }
    // No switch has just come on, so the current part stays as long as its own switch is on, even
    // if other parts are on too.
    if (_currentCameraObject && _currentCameraObject->getSwitchValue()) return false;
    // The current part has gone off: the last part in the list that is on takes over. If none is
    // on, the old part simply stays.
    for (auto it = _cameraObjectList.rbegin(); it != _cameraObjectList.rend(); ++it) {
        if ((*it)->getSwitchValue()) {
            changeCamera(it->get());
            return true;
        }
    }
    return false;
}

void Scene::updateCamera(float dt) {
    // Remembered so that the first choice of a camera part does not count as a change that resets
    // the command zoom.
    const bool first = !_cameraUpdated;
    _cameraUpdated = true;
    const bool changed = checkChangeCamera();

    const data::OthersCameraData* cameraData =
        _currentCameraObject ? _currentCameraObject->getCameraData() : nullptr;
    // Without a camera part, or without its data, the camera just advances with the target it has.
    if (_camera && !cameraData) {
        _camera->update(dt);
    } else if (_camera) {
        // A new camera part drops the zoom of object commands.
        if (changed && !first) _camera->setCommandZoom(engine::Vec2::ONE, 0.0f);
        updateCameraFollow(*cameraData, changed, dt);
        // Has to follow updateCameraFollow: it uses the target just set as its reference and may
        // replace it. Both come before the camera's own update, so the new target takes effect in
        // this frame.
        _onePlayerInCameraFlag = updateCameraPlayers(*cameraData, changed);
        _camera->update(dt);
    }
    if (_cameraTargetPosition) _cameraTargetPosition->update(dt);
    if (_cameraChangeSeconds) _cameraChangeSeconds->update(dt);
}

void Scene::updateCameraFollow(const data::OthersCameraData& cameraData, bool changed, float dt) {
    using Follow = data::OthersCameraData::EnumFollowTargetType;
    switch (cameraData.getFollowTargetType()) {
        case Follow::Player:
            // Looked up anew each frame, so the camera passes to another player object when the
            // first one is gone. With no player the old target stays.
            if (Object* player = getObjectPlayer()) _camera->setTargetObject(player, changed);
            break;
        case Follow::Object: {
            const ObjectArray objects = getObjectAll(cameraData.getObjectId(), Kind::Scene, -1);
            // When no such object is left the camera keeps the target it has.
            if (objects.empty()) break;
            Object* next = objects.front().get();
            const Object* current = _camera->getTargetObject();
            // Stays with the object followed so far if it is still among the candidates, compared
            // by layer id and object id. Without this the camera would jump to the first of the
            // list.
            if (current && _camera->getTargetType() != Camera::CameraTargetType::Position) {
                for (const engine::RefPtr<Object>& object : objects) {
                    if (object->getLayerId() == current->getLayerId() &&
                        object->getId() == current->getId()) {
                        next = object.get();
                        break;
                    }
                }
            }
            _camera->setTargetObject(next, changed);
            break;
        }
        case Follow::Course: {
            const int courseId = cameraData.getCourseScenePartId();
            const int startPointId = cameraData.getStartPointId();
            // Makes up for a part that has no mover yet; one already under way is kept, as
            // starting the course again would send it back to its start point.
            if (!_currentCameraObject->getObjectCourseMove() && courseId >= 0 && startPointId >= 0)
                _currentCameraObject->initCourse(courseId, startPointId, this);
            if (ObjectCourseMove* move = _currentCameraObject->getObjectCourseMove()) {
                move->update(dt);
                // The course answers in engine coordinates, the camera's
                // target is a scene position. A mover that goes nowhere
                // leaves the camera where it is.
                if (move->isMoving())
                    _camera->setTargetPosition(getPositionCocos2dFromScene(move->getCurrentPos(), this), changed,
                                               false);
            }
            break;
        }
        default:
            break;
    }
}

namespace {

// A player's place in the drawing order: its layer's depth, then its own
// order on the layer.
std::pair<int, int> drawingRank(const Object& object) {
    const engine::Node* layer = object.getSceneLayer();
    // Pairs are compared by their first member first, so (5, 0) ranks above (4, 99): the layer
    // decides before the order within it.
    return {layer ? layer->getLocalZOrder() : 0, object.getLocalZOrder()};
}

bool containsCorners(const engine::Rect& view, const engine::Rect& rect) {
    // Testing the four corners is enough, since a rectangle whose corners all lie in another one
    // lies in it completely.
    return view.containsPoint(engine::Vec2(rect.getMinX(), rect.getMinY())) &&
           view.containsPoint(engine::Vec2(rect.getMaxX(), rect.getMinY())) &&
           view.containsPoint(engine::Vec2(rect.getMinX(), rect.getMaxY())) &&
           view.containsPoint(engine::Vec2(rect.getMaxX(), rect.getMaxY()));
}

}  // namespace

// Works in scene coordinates (the players' rectangles, the view and every
// target); only the zoom's centre goes to the camera in engine coordinates.
bool Scene::updateCameraPlayers(const data::OthersCameraData& cameraData, bool changed) {
    // Scroll moves the camera to the middle of the player group; scale also zooms when moving is
    // not asked for or does not suffice. The result is true just when the zoom limit was hit and
    // the camera settled on a single player.
    const bool scroll = cameraData.getScrollToShowAllPlayers();
    const bool scale = cameraData.getScaleToShowAllPlayers();
    const engine::Vec2 cameraScale = _camera->getCameraScale()->getValue();
    const bool unscaled = cameraScale == engine::Vec2::ONE;

    // The point around which the zoom goes back to 1: the centre of the followed object, or else
    // the plain target position.
    engine::Vec2 reference = _camera->getTargetPosition();
    if (_camera->getTargetType() == Camera::CameraTargetType::Object && _camera->getTargetObject())
        reference = _camera->getTargetObject()->getCenterPosition();
    const engine::Vec2 referenceOnScreen = getPositionCocos2dFromScene(reference, this);
    const auto zoomBackToOne = [&] { _camera->setZoom(referenceOnScreen, engine::Vec2::ONE, ZOOM_SECONDS); };

    const ObjectArray players = getObjectAllObjGroup(0, true, Kind::Scene);
    if (!scroll && !scale) {
        if (!unscaled) zoomBackToOne();
        return false;
    }
    // Fewer than two players need no fitting. With one left, a zoom that was made for a group is
    // taken back; with none, the zoom stays as it is.
    if (players.size() < 2) {
        if (players.size() == 1 && scale && !unscaled) zoomBackToOne();
        return false;
    }

    // The smallest rectangle around all players. The loop merges the first player with itself,
    // which changes nothing.
    engine::Rect group = players.front()->getRect();
    for (const engine::RefPtr<Object>& player : players) group.merge(player->getRect());
    const engine::Size& display = _camera->getDisplaySize();
    // The margin is taken off the whole width and height, so half of it lies on each side: 100
    // would leave 50 left and right. The size comes from the display and not from the current
    // zoom, so the factor worked out below is absolute.
    const engine::Size viewSize(display.width - VIEW_MARGIN, display.height - VIEW_MARGIN);
    const engine::Vec2 viewCentre = getPositionSceneFromCocos2d(_camera->getPosition(), this);
    const engine::Rect view(viewCentre.x - viewSize.width * 0.5f, viewCentre.y - viewSize.height * 0.5f,
                            viewSize.width, viewSize.height);
    const engine::Vec2 groupCentre(group.getMidX(), group.getMidY());

    bool fitted = false;
    bool tooWide = false;
    if (scroll) {
        // A group no larger than the view can be shown by moving the camera alone, even if some
        // players are outside the view now.
        if (containsCorners(view, group) ||
            (view.size.width >= group.size.width && view.size.height >= group.size.height)) {
            _camera->setTargetPosition(groupCentre, changed, false);
            fitted = true;
        } else {
            tooWide = true;
        }
    }

    // Ends here if scaling is not wanted or scrolling was enough. A group too large for scrolling
    // alone is shown around a controlled player instead.
    if (!scale || fitted) {
        if (!scale && !unscaled) zoomBackToOne();
        if (tooWide) _camera->setTargetPosition(controlledPlayerCentre(players, group, view), changed, false);
        return false;
    }

    engine::Vec2 centre = groupCentre;
    // The setting is a percentage: 150 becomes 1.5.
    const float maxScale = static_cast<float>(cameraData.getMaxScaling()) * 0.01f;
    // Caps the fitting limit at 1. A maximum of 150 gives a limit of 1.0, one of 80 gives 0.8, so
    // that the zoom is worked out as soon as the group takes more than 80 percent of the view.
    const float fitLimit = std::min(1.0f, maxScale);
    // Starts from the zoom in force, so a group that fits keeps it unless it lies above the
    // maximum.
    engine::Vec2 zoom = cameraScale;
    bool zoomed = false;
    // A view of no size cannot be divided by: the zoom stays as it is.
    const bool measurable = view.size.width > 0.0f && view.size.height > 0.0f;
    if (measurable &&
        (group.size.width > fitLimit * view.size.width || group.size.height > fitLimit * view.size.height)) {
        // The larger ratio is needed for both sides to fit. A group of 1800 x 600 in a view of
        // 1200 x 800 gives max(1.5, 0.75) = 1.5.
        const float k = std::max(group.size.width / view.size.width, group.size.height / view.size.height);
        zoom = engine::Vec2(k, k);
        zoomed = true;
    }
    bool onePlayer = false;
    // With a maximum of 1.2 the 1.5 from above is cut to 1.2 and the group no longer fits, so the
    // camera turns to the player drawn furthest in front. If no zoom was worked out in this frame,
    // just the old one is capped and the group's centre is kept.
    if (zoom.x > maxScale && zoom.y > maxScale) {
        zoom = engine::Vec2(maxScale, maxScale);
        const Object* front = players.front().get();
        for (const engine::RefPtr<Object>& player : players) {
            if (drawingRank(*player) > drawingRank(*front)) front = player.get();
        }
        if (zoomed) {
            centre = front->getDispPosition();
            onePlayer = true;
        }
    }
    _cameraTargetPosition->init(centre);
    _camera->setZoom(getPositionCocos2dFromScene(centre, this), zoom, ZOOM_SECONDS);
    if (cameraData.getFollowTargetType() == data::OthersCameraData::EnumFollowTargetType::Fixed)
        _camera->setTargetFixedPosition(centre, changed);
    else
        _camera->setTargetPosition(centre, changed, false);
    return onePlayer;
}

// The group's centre, moved onto the first player (by player number) that
// plays with its player's controller along each axis on which the group
// does not fit the view; (0, 0) when no player plays with one.
engine::Vec2 Scene::controlledPlayerCentre(const ObjectArray& players, const engine::Rect& group,
                                           const engine::Rect& view) const {
    const data::ProjectData* project = currentProjectData();
    if (!project || !InputManager::hasInstance()) return engine::Vec2::ZERO;
    InputManager* input = InputManager::getInstance();
    // Player numbers start at 1, and a lower number goes first. Numbers without a controller are
    // passed over.
    for (int number = 1; number <= project->getPlayerCount(); ++number) {
        const InputController* controller = input->getSelectController(number);
        if (!controller) continue;
        for (const engine::RefPtr<Object>& player : players) {
            const data::PlayObjectData* play = player->getPlayObjectData();
            if (!play || play->getControllerId() != controller->getId()) continue;
            engine::Vec2 centre(group.getMidX(), group.getMidY());
            // Each axis is decided by itself. If the group is 1800 wide and 600 high and the view
            // 1200 x 800, x comes from the player and y stays at the group's centre.
            if (group.size.width > view.size.width) centre.x = player->getPosition().x;
            if (group.size.height > view.size.height) centre.y = player->getPosition().y;
            return centre;
        }
    }
    return engine::Vec2::ZERO;
}

// --- layers ------------------------------------------------------------------------------------------

const Scene::LayerList& Scene::layersOf(SceneLayer::EnumType kind) const {
    // Any kind other than Menu gives the scene layers, SceneAndMenu too, so callers must split
    // that kind before they come here.
    return kind == Kind::Menu ? _menuLayerList : _sceneLayerList;
}

SceneLayer* Scene::getSceneLayer(int layerId) const {
    // No reference is taken: wall passes on worker threads look layers up,
    // and the count is not atomic.
    const engine::RefPtr<SceneLayer>* layer = _sceneLayerList.find(layerId);
    return layer ? layer->get() : nullptr;
}

// Compares layer ids and does not use the key, because the keys may be z orders after
// sortMenuLayers.
SceneLayer* Scene::getMenuLayer(int layerId) const {
    for (const auto& entry : _menuLayerList) {
        if (entry.second && entry.second->getLayerId() == layerId) return entry.second.get();
    }
    return nullptr;
}

// The greatest depth at which a scene layer or the initial menu layer is drawn; the HUD and
// top-most layers are left out. Scene layers at 30 and 40 and a menu layer at 90 give 90. Without
// layers the result is -1.
int Scene::getTopPrioritySceneLayer() const {
    int top = -1;
    for (const auto& entry : _sceneLayerList) top = std::max(top, drawnDepthOf(*entry.second));
    for (const auto& entry : _menuLayerList) {
        const int layerId = entry.second->getLayerId();
        if (layerId == data::LayerData::HUD_LAYER_ID || layerId == data::LayerData::TOPMOST_LAYER_ID)
            continue;
        top = std::max(top, drawnDepthOf(*entry.second));
    }
    return top;
}

RenderTextureCtrl* Scene::getRenderTextureCtrl(int key) const {
    return _renderTextureCtrlList.get(key).get();
}

BaseLayer* Scene::getBaseLayer() const {
    // Null when the scene has no layer, or one of another type.
    return dynamic_cast<BaseLayer*>(_layer.get());
}

OthersCourse* Scene::getOthersCourse(int id) const {
    if (id < 0) return nullptr;
    // The scene's own courses stand before those of the initial menu layer, so with equal ids the
    // scene's course is found.
    for (const engine::RefPtr<OthersCourse>& course : _courseList) {
        if (course->getId() == id) return course.get();
    }
    return nullptr;
}

// --- objects -----------------------------------------------------------------------------------------

Scene::ObjectArray Scene::getObjectAll(SceneLayer::EnumType kind) const {
    ObjectArray out;
    const auto add = [&](Object* object) {
        out.emplace_back(object);
        return true;
    };
    // Scene objects come from hidden layers too, menu objects just from menu layers that are
    // displayed. The result holds references, so it stays valid if an object leaves its layer.
    if (kind != Kind::Menu) forEachObject(_sceneLayerList, anyLayer, add);
    if (kind != Kind::Scene) forEachObject(_menuLayerList, shownLayer, add);
    return out;
}

// Same selection as raw pointers without references: they are good only as long as something else,
// such as the layer, holds the objects.
std::vector<Object*> Scene::getObjectAllNrArray(SceneLayer::EnumType kind) const {
    std::vector<Object*> out;
    for (const engine::RefPtr<Object>& object : getObjectAll(kind)) out.push_back(object.get());
    return out;
}

Scene::ObjectArray Scene::getObjectAll(int objectId, SceneLayer::EnumType kind, int layerId) const {
    // Both lists are searched in full for this kind; the layer id is not applied.
    if (kind == Kind::SceneAndMenu) {
        ObjectArray out = getObjectAll(objectId, Kind::Scene, -1);
        ObjectArray menu = getObjectAll(objectId, Kind::Menu, -1);
        out.insert(out.end(), menu.begin(), menu.end());
        return out;
    }
    ObjectArray out;
    forEachObject(
        layersOf(kind),
        [&](const SceneLayer& layer) { return layerId == -1 || layer.getLayerId() == layerId; },
        [&](Object* object) {
            if (objectIdOf(*object) == objectId) out.emplace_back(object);
            return true;
        });
    return out;
}

Scene::ObjectArray Scene::getObjectAll(const engine::Rect& rect, SceneLayer::EnumType kind,
                                       int layerId) const {
    // As above, the layer id counts just when a single kind is asked for.
    if (kind == Kind::SceneAndMenu) {
        ObjectArray out = getObjectAll(rect, Kind::Scene, -1);
        ObjectArray menu = getObjectAll(rect, Kind::Menu, -1);
        out.insert(out.end(), menu.begin(), menu.end());
        return out;
    }
    ObjectArray out;
    std::vector<Vertex4> areas;
    forEachObject(
        layersOf(kind),
        [&](const SceneLayer& layer) { return layerId == -1 || layer.getLayerId() == layerId; },
        [&](Object* object) {
            // One buffer serves all objects, so it must be emptied before each or the areas of the
            // previous object would be tested again.
            areas.clear();
            object->getTimelineList(0, areas);
            for (const Vertex4& area : areas) {
                // Tests area by area, so an object with several areas that meet the rectangle is
                // listed once for each.
                if (area.getRect().intersectsRect(rect)) out.emplace_back(object);
            }
            return true;
        });
    return out;
}

Scene::ObjectArray Scene::getObjectAllObjGroup(int group, bool operatableOnly,
                                               SceneLayer::EnumType kind) const {
    ObjectArray out;
    const auto collect = [&](Object* object) {
        const data::ObjectData* definition = object->getObjectData();
        // Answering true just goes on with the walk; it does not mean that the object was taken.
        if (!definition || static_cast<int>(definition->getGroup()) != group) return true;
        if (operatableOnly && !definition->getOperatable()) return true;
        // Keeps the result free of duplicates, which matters to callers that count it, such as
        // updateCameraPlayers.
        if (std::find(out.begin(), out.end(), object) == out.end()) out.emplace_back(object);
        return true;
    };
    if (kind != Kind::Menu) forEachObject(_sceneLayerList, anyLayer, collect);
    if (kind != Kind::Scene) forEachObject(_menuLayerList, anyLayer, collect);
    return out;
}

Scene::ObjectArray Scene::getObjectAllLocked(int instanceId, SceneLayer::EnumType kind) const {
    ObjectArray out;
    const auto collect = [&](Object* object) {
        const data::PlayObjectData* play = object->getPlayObjectData();
        // Objects without play data cannot match. Menu layers are searched even when they are not
        // displayed, unlike in getObjectAll.
        if (play && play->isLocked(instanceId)) out.emplace_back(object);
        return true;
    };
    if (kind != Kind::Menu) forEachObject(_sceneLayerList, anyLayer, collect);
    if (kind != Kind::Scene) forEachObject(_menuLayerList, anyLayer, collect);
    return out;
}

// In front means a smaller layer id, and the given layer itself is left out: for 3, the layers 1
// and 2. Menu layers must also be displayed.
Scene::ObjectArray Scene::getObjectAllFront(SceneLayer::EnumType kind, int layerId) const {
    ObjectArray out;
    const auto add = [&](Object* object) {
        out.emplace_back(object);
        return true;
    };
    if (kind != Kind::Menu)
        forEachObject(
            _sceneLayerList, [&](const SceneLayer& layer) { return layer.getLayerId() < layerId; }, add);
    if (kind != Kind::Scene) {
        forEachObject(
            _menuLayerList,
            [&](const SceneLayer& layer) { return layer.getLayerId() < layerId && layer.isDisplay(); }, add);
    }
    return out;
}

Object* Scene::getObjectInstance(int objectId, int instanceId, SceneLayer::EnumType kind) const {
    // The scene layers are searched first, so an object there hides a menu object with the same
    // ids.
    if (kind == Kind::SceneAndMenu) {
        if (Object* found = getObjectInstance(objectId, instanceId, Kind::Scene)) return found;
        return getObjectInstance(objectId, instanceId, Kind::Menu);
    }
    Object* found = nullptr;
    forEachObject(layersOf(kind), anyLayer, [&](Object* object) {
        // A negative object id or instance id matches anything; with both negative the first
        // object is returned.
        if (objectId >= 0 && objectIdOf(*object) != objectId) return true;
        if (instanceId >= 0 && object->getInstanceId() != instanceId) return true;
        found = object;
        return false;
    });
    return found;
}

Object* Scene::getObjectInstanceByName(int objectId, const std::string& name) const {
    const auto ofKind = [objectId](const Object& object) {
        return objectId < 0 || objectIdOf(object) == objectId;
    };
    // Each layer is walked twice: first for placed objects by the name of their placement, then
    // for objects without one by the name of their definition. An object made during play on an
    // earlier layer thus wins over a placed one on a later layer. Menu layers are not searched.
    for (const auto& entry : _sceneLayerList) {
        Object* found = nullptr;
        forEachObject(*entry.second, [&](Object* object) {
            const data::ScenePartObjectData* placement = object->getScenePartObjectData();
            if (placement && ofKind(*object) && placement->getName() == name) found = object;
            return found == nullptr;
        });
        if (found) return found;
        forEachObject(*entry.second, [&](Object* object) {
            const data::ObjectData* definition = object->getObjectData();
            if (!object->getScenePartObjectData() && ofKind(*object) && definition &&
                definition->getName() == name)
                found = object;
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

Object* Scene::getObjectLocked(int instanceId) const {
    // Keeps the first object in layer order that is locked to the instance; the visitor's answer
    // stops the walk there.
    Object* found = nullptr;
    forEachObject(_sceneLayerList, anyLayer, [&](Object* object) {
        const data::PlayObjectData* play = object->getPlayObjectData();
        if (play && play->isLocked(instanceId)) found = object;
        return found == nullptr;
    });
    if (found && found->getObjectData())
        engine::Log::info("ロックドオブジェクト: %s", found->getObjectData()->getName().c_str());
    return found;
}

Object* Scene::getObjectPlayer() const {
    // The first operatable object of the player group in layer order, hidden layers included; null
    // when there is none. The camera follows this one.
    Object* found = nullptr;
    forEachObject(_sceneLayerList, anyLayer, [&](Object* object) {
        const data::ObjectData* definition = object->getObjectData();
        if (definition && definition->getGroup() == data::ObjectData::EnumObjGroup::Player &&
            definition->getOperatable())
            found = object;
        return found == nullptr;
    });
    return found;
}

// --- instance ids and counts ----------------------------------------------------------------------------

int Scene::getObjectInstanceId(int objectId, bool menu) {
    // Scene and menu ids are counted separately, so the same number can occur once in each.
    int& counter = menu ? _menuObjectInstanceId : _objectInstanceId;
    // The counter never runs past the int range: once at its end, the last
    // id is given again (told once, when it is reached).
    if (counter == std::numeric_limits<int>::max()) return counter;
    const int id = ++counter;
    if (id == std::numeric_limits<int>::max())
        engine::Log::warning("Scene: instance id %d is the last one; objects made from now on share it", id);
    if (data::PlayData* playData = currentPlayData()) {
        data::PlayVariableData* single =
            playData->getVariableData(objectId, toInt(EnumObjectSystemVariable::SingleInstanceID));
        // The first object made while its kind has no single instance id becomes that instance. A
        // read-only variable and one already set are left alone.
        if (single && !single->getReadOnly() && data::saturatedInt(single->getValue()) == 0) single->setValue(id);
    }
    return id;
}

int Scene::getObjectInstanceId(const Object* object) {
    if (!object) {
        engine::Log::warning("Scene: an instance id was asked for no object");
        return getObjectInstanceId(false);
    }
    const data::SceneData* sceneData = object->getSceneData();
    // Decided by the scene data the object belongs to, not by the layer it stands on.
    const bool menu = sceneData && sceneData->getId() == MENU_SCENE_ID;
    return getObjectInstanceId(objectIdOf(*object), menu);
}

void Scene::forceUpdateObjectInstanceId(int id, bool menu) {
    int& counter = menu ? _menuObjectInstanceId : _objectInstanceId;
    // Raises the counter and does not lower it. From 50, an id of 30 leaves 50, while 80 makes 81
    // the next one given.
    counter = std::max(counter, id);
}

int Scene::getObjectInstanceCount(int objectId) const {
    const data::PlayData* playData = currentPlayData();
    const data::PlayVariableData* count =
        playData ? playData->getVariableData(objectId, toInt(EnumObjectSystemVariable::InstanceCount))
                 : nullptr;
    // A kind without play data or without this variable counts as having no objects.
    return count ? data::saturatedInt(count->getValue()) : 0;
}

int Scene::setObjectInstanceCount(int objectId, int count) {
    const data::PlayData* playData = currentPlayData();
    data::PlayObjectData* kind = playData ? playData->getObjectData(objectId) : nullptr;
    if (!kind) {
        engine::Log::warning("Scene: object %d has no play data; its instance count stays unset", objectId);
        return 0;
    }
    return kind->setInstanceCount(count);
}

int Scene::incrementObjectInstanceCount(int objectId) {
    const int count = getObjectInstanceCount(objectId);
    // At the top of the int range the count stays where it is, as one more would overflow.
    setObjectInstanceCount(objectId, count < std::numeric_limits<int>::max() ? count + 1 : count);
    // Read back from the variable, so the caller learns the count that is really stored, not the
    // one asked for.
    return getObjectInstanceCount(objectId);
}

int Scene::decrementObjectInstanceCount(int objectId) {
    const int count = getObjectInstanceCount(objectId);
    // Mirrors the increment, with a guard at the lower end of the int range.
    setObjectInstanceCount(objectId, count > std::numeric_limits<int>::min() ? count - 1 : count);
    return getObjectInstanceCount(objectId);
}

// Copies the kind's count into the play data of each scene object of that kind; objects on menu
// layers are not reached.
void Scene::updateObjectInstanceCount(int objectId) {
    const int count = getObjectInstanceCount(objectId);
    forEachObject(_sceneLayerList, anyLayer, [&](Object* object) {
        data::PlayObjectData* own = object->getPlayObjectData();
        if (own && objectIdOf(*object) == objectId) own->setInstanceCount(count);
        return true;
    });
}

// --- coordinates -------------------------------------------------------------------------------------

float Scene::sceneHeightOf(const Scene* scene, bool* known) {
    // Null stands for the current scene. If there is none either, known tells the callers, who
    // then return a fixed value and do not mirror at height 0.
    if (!scene && GameManager::hasInstance()) scene = GameManager::getInstance()->getCurrentScene();
    *known = scene != nullptr;
    return scene ? scene->getSceneSize().y : 0.0f;
}

// Scene positions count y from the top, engine positions from the bottom. In a scene 720 high, y
// 100 becomes 620; x is the same in both.
engine::Vec2 Scene::getPositionCocos2dFromScene(const engine::Vec2& position, const Scene* scene) {
    bool known = false;
    const float height = sceneHeightOf(scene, &known);
    return known ? engine::Vec2(position.x, height - position.y) : engine::Vec2::ZERO;
}

engine::Vec2 Scene::getPositionSceneFromCocos2d(const engine::Vec2& position, const Scene* scene) {
    // Mirroring twice gives the first value again, 720 - 620 = 100, so one formula serves both
    // directions.
    return getPositionCocos2dFromScene(position, scene);
}

engine::Vec2 Scene::getPositionCocos2dFromScene(const engine::Vec2& position,
                                                const data::SceneData* sceneData) {
    const data::ProjectData* project = GameManager::hasInstance() ? currentProjectData() : nullptr;
    if (!sceneData || !project) return engine::Vec2::ZERO;
    // Works from data alone, so the scene need not be built: two screens of 720 make a height of
    // 1440, and y 100 becomes 1340.
    const float height = static_cast<float>(sceneData->getVertScreenCount()) * project->getScreenHeight();
    return engine::Vec2(position.x, height - position.y);
}

engine::Vec2 Scene::getPositionSceneFromCocos2d(const engine::Vec2& position,
                                                const data::SceneData* sceneData) {
    return getPositionCocos2dFromScene(position, sceneData);
}

engine::Rect Scene::getRectCocos2dFromScene(const engine::Rect& rect, const Scene* scene) {
    bool known = false;
    const float height = sceneHeightOf(scene, &known);
    // With no scene to measure against, the size is kept and the origin goes to (0, 0).
    if (!known) return engine::Rect(0.0f, 0.0f, rect.size.width, rect.size.height);
    // The origin changes from the top left to the bottom left corner, so the rectangle's own
    // height is taken off too. In a scene 720 high, y 100 and height 50 give 570.
    return engine::Rect(rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width,
                        rect.size.height);
}

engine::Rect Scene::getRectSceneFromCocos2d(const engine::Rect& rect, const Scene* scene) {
    // The same formula leads back: 720 - 570 - 50 = 100.
    return getRectCocos2dFromScene(rect, scene);
}

}  // namespace zerv
