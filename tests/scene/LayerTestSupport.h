#pragma once

// A project of placed objects of every appear and reappear condition, a
// fake object factory installed in the object's factory pointers, a camera
// with a settable view, and objects that keep what the layer gives them, for
// the scene-layer tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "animation/Player.h"
#include "data/ObjectReappearData.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "data/SceneChangeJson.h"
#include "engine/base/Rect.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectAfterImage.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace layertest {

using zerv::data::EnumProjectSystemVariable;

// Definitions by what they do.
enum ObjectIds : int {
    HERO = 1,
    HEROINE = 4,  // blinks for two seconds after damage
    TEST_HERO = 5,
    ALWAYS = 10,         // appears always; reappears when its place comes back into view
    WATCHER = 11,        // appears in view (1 tile margin); reappears when back in view
    NEVER = 12,          // never appears by itself
    RETURNER = 13,       // appears always; reappears on the next build of its scene
    SUMMONED = 14,       // appears always; reappears by command
    GONE = 15,           // appears always; never reappears
    TEST_ONLY = 16,      // test-play only
    VIEW_RETURNER = 17,  // appears in view; reappears on the next build of its scene
    FLEETING = 18,       // disappears out of view (1 tile margin) and at HP 0
    PLAIN = 30,          // display priority 0
    RAISED = 31,         // display priority 1
};

// Placed parts of scene 1, layer 1.
enum PartIds : uint32_t {
    START_A = 100,
    START_B = 101,
    START_GROUP_1 = 102,
    START_EVERYONE = 103,  // group 2, players 1 to 6
    PART_ALWAYS = 20,
    PART_WATCHER = 21,
    PART_NEVER = 22,
    PART_RETURNER = 23,
    PART_SUMMONED = 24,
    PART_GONE = 25,
    PART_TEST_ONLY = 26,
    PART_VIEW_RETURNER = 27,
};

inline std::string objectJson(int id, const std::string& name, const std::string& members) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "folder": false)" +
           (members.empty() ? "" : ", " + members) + "}";
}

inline std::string placedJson(uint32_t id, int layerIndex, int objectId, int x, int y,
                              const std::string& members = "") {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "p)" + std::to_string(id) +
           R"(", "folder": false, "partType": 0, "layerIndex": )" + std::to_string(layerIndex) +
           R"(, "visible": true, "locked": false, "priority": 1, "objectId": )" + std::to_string(objectId) +
           R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "scalingX": 100,
           "scalingY": 100)" +
           (members.empty() ? "" : ", " + members) + "}";
}

inline std::string startPointJson(uint32_t id, int group, int playerBits, int x) {
    return placedJson(id, 0, zerv::data::ScenePartObjectData::START_POINT_OBJECT_ID, x, 100,
                      R"("startPointGroupIndex": )" + std::to_string(group) + R"(, "startPointPlayerBit": )" +
                          std::to_string(playerBits));
}

// Screens of 640 x 480, tiles of 32 x 16, two players. Scene 1 is 2 x 1
// screens with layer 1 (start points, a placed object of each condition
// and end A of portal 7) and layer 2 (a slope, a loop course, an object of
// ALWAYS). The menu scene's layer 1 holds an ALWAYS and a start point.
inline std::string layerProject(int gameType = 0, int playerCount = 2) {
    using zerv::data::test::portalText;
    return R"({
  "transitionFlow": {}, "transitionPortalList": [)" +
           portalText(7, "Gate", 1, 0, 2, 0) + R"(], "playerCharacter": [[1], [4], [], []],
  "playerCount": )" +
           std::to_string(playerCount) + R"(, "gameType": )" + std::to_string(gameType) + R"(,
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [)" +
           objectJson(HERO, "Hero", R"("group": 0, "operatable": true, "appearCondition": 1)") + "," +
           objectJson(HEROINE, "Heroine",
                      R"("group": 0, "operatable": true, "appearCondition": 1, "invincibleOnDamaged": true,
                         "invincibleDuration300": 600, "winkWhenInvincible": true, "winkInterval300": 30)") +
           "," +
           objectJson(TEST_HERO, "TestHero", R"("group": 0, "testplayOnly": true)") + "," +
           objectJson(ALWAYS, "Always", R"("group": 1, "appearCondition": 1, "reappearCondition": 0)") + "," +
           objectJson(WATCHER, "Watcher",
                      R"("group": 1, "appearCondition": 0, "appearConditionTileCount": 1,
                         "reappearCondition": 0, "reappearConditionTileCount": 1)") +
           "," + objectJson(NEVER, "Never", R"("group": 1, "appearCondition": 2)") + "," +
           objectJson(RETURNER, "Returner", R"("group": 1, "appearCondition": 1, "reappearCondition": 1)") +
           "," +
           objectJson(SUMMONED, "Summoned", R"("group": 1, "appearCondition": 1, "reappearCondition": 2)") +
           "," + objectJson(GONE, "Gone", R"("group": 1, "appearCondition": 1, "reappearCondition": 3)") +
           "," +
           objectJson(TEST_ONLY, "TestOnly", R"("group": 1, "appearCondition": 1, "testplayOnly": true)") +
           "," +
           objectJson(VIEW_RETURNER, "ViewReturner",
                      R"("group": 1, "appearCondition": 0, "reappearCondition": 1)") +
           "," +
           objectJson(FLEETING, "Fleeting",
                      R"("group": 1, "appearCondition": 1, "disappearWhenOutOfCamera": true,
                         "disappearCameraMarginTileCount": 1, "disappearWhenHp0": true, "hp": 5)") +
           "," + objectJson(PLAIN, "Plain", R"("group": 1, "dispPriority": 0)") + "," +
           objectJson(RAISED, "Raised", R"("group": 1, "dispPriority": 1)") + R"(],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
     "initialMenuLayerId": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}},
     "scenePartList": [)" +
           startPointJson(START_A, 0, 3, 100) + "," + startPointJson(START_B, 0, 3, 200) + "," +
           startPointJson(START_GROUP_1, 1, 1, 300) + "," + startPointJson(START_EVERYONE, 2, 63, 400) + "," +
           placedJson(PART_ALWAYS, 0, ALWAYS, 50, 60) + "," + placedJson(PART_WATCHER, 0, WATCHER, 800, 300) +
           "," + placedJson(PART_NEVER, 0, NEVER, 10, 10) + "," +
           placedJson(PART_RETURNER, 0, RETURNER, 20, 20) + "," +
           placedJson(PART_SUMMONED, 0, SUMMONED, 30, 30) + "," + placedJson(PART_GONE, 0, GONE, 40, 40) +
           "," + placedJson(PART_TEST_ONLY, 0, TEST_ONLY, 50, 50) + "," +
           placedJson(PART_VIEW_RETURNER, 0, VIEW_RETURNER, 800, 300) + "," +
           placedJson(30, 1, ALWAYS, 70, 70) + R"(,
       {"id": 60, "name": "slope", "folder": false, "partType": 2, "layerIndex": 1, "visible": true,
        "locked": false, "priority": 0, "othersType": 4,
        "slope": {"startX": 0, "startY": 100, "endX": 100, "endY": 50}},
       {"id": 61, "name": "slope2", "folder": false, "partType": 2, "layerIndex": 1, "visible": true,
        "locked": false, "priority": 0, "othersType": 4,
        "slope": {"startX": 100, "startY": 50, "endX": 200, "endY": 50}},
       {"id": 62, "name": "loop", "folder": false, "partType": 2, "layerIndex": 1, "visible": true,
        "locked": false, "priority": 0, "othersType": 5, "loop": {"x": 300, "y": 200, "radius": 64}}
     ]},
    {"id": 2, "name": "Other", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "menu", "tile": {}},
     "scenePartList": [)" +
           placedJson(40, 0, ALWAYS, 10, 10) + "," + startPointJson(41, 0, 1, 20) + R"(]}
  ]
})";
}

// A real object, not made by a factory, whose removal, display position,
// corner and size a test sets and records; Base is zerv::Object or a kind
// of it.
template <class Base>
class BasicLayerObject : public Base {
public:
    BasicLayerObject() { engine::Node::init(); }

    // --- what the layer's removal calls, recorded ---
    void finalize() override { ++finalized; }
    void unconnectAllConnectObject() override { ++unconnected; }
    void removeConnectObjectDispPriority(zerv::Object* object) override { droppedRecords.push_back(object); }
    // --- geometry a test sets ---
    engine::Vec2 getDispPosition() const override { return dispPosition; }
    engine::Vec2 getLeftDownPosition() const override { return leftDown; }
    const engine::Size& getContentSize() const override { return engine::Node::getContentSize(); }

    // A connection drawn behind (lowerPriority) or in front of this object.
    void connect(zerv::Object* other, bool lowerPriority) {
        this->addConnectObjectDispPriority(other, lowerPriority);
    }

    int finalized = 0;
    int unconnected = 0;
    std::vector<zerv::Object*> droppedRecords;
    engine::Vec2 dispPosition;
    engine::Vec2 leftDown;
};

using LayerObject = BasicLayerObject<zerv::Object>;

class LayerConnectObject : public BasicLayerObject<zerv::ConnectObject> {
public:
    int getConnectionId() const override { return connectionId; }
    int connectionId = -1;
};

// A player whose timelines with the listed ids lie on the back side.
class BacksidePlayer : public zerv::Player {
public:
    BacksidePlayer() { engine::Node::init(); }
    bool getTimelineBackside(int id) const override {
        return std::find(backside.begin(), backside.end(), id) != backside.end();
    }
    std::vector<int> backside;
};

// What the factories made, in order; cleared by the fixture.
struct Made {
    LayerObject* object;
    std::string how;  // "placement", "create" or "reappear"
};
inline std::vector<Made>& made() {
    static std::vector<Made> list;
    return list;
}

inline engine::RefPtr<LayerObject> newObject(zerv::SceneLayer* layer, int objectId,
                                             zerv::data::ScenePartObjectData* placement) {
    zerv::data::ObjectData* definition =
        GameManager::getInstance()->getProjectData()->getObjectData(static_cast<uint32_t>(objectId));
    if (!definition) return nullptr;
    auto object = engine::makeRef<LayerObject>();
    object->setObjectData(definition);
    object->setSceneLayer(layer);
    object->setSceneData(layer->getSceneData());
    object->setScenePartObjectData(placement);
    auto play = zerv::data::PlayObjectData::create(definition);
    play->setObjectId(definition->getId());
    play->setInstanceId(placement ? static_cast<int>(placement->getId()) : 0);
    object->setPlayObjectData(play.get());
    // What the object keeps to be made again once deleted.
    auto reappear = zerv::data::ObjectReappearData::create();
    reappear->setObjectId(objectId);
    reappear->setSceneId(layer->getSceneData()->getId());
    reappear->setSceneLayerId(layer->getLayerId());
    if (placement) {
        reappear->setScenePartsId(placement->getId());
        reappear->setInitialPosition(
            engine::Vec2(static_cast<float>(placement->getX()), static_cast<float>(placement->getY())));
    }
    object->setObjectReappearData(reappear.get());
    return object;
}

inline engine::RefPtr<zerv::Object> makeFromPlacement(zerv::SceneLayer* layer,
                                                      zerv::data::ScenePartObjectData* placement,
                                                      int objectId) {
    auto object = newObject(layer, objectId >= 0 ? objectId : placement->getObjectId(), placement);
    if (object) made().push_back({object.get(), "placement"});
    return object;
}

inline engine::RefPtr<zerv::Object> makeFromArguments(zerv::SceneLayer* layer, int objectId, int,
                                                      const engine::Vec2&, const engine::Vec2&, float, int,
                                                      int, int, int motionId) {
    auto object = newObject(layer, objectId, nullptr);
    if (!object) return nullptr;
    object->setTakeOverAnimMotionId(motionId);
    made().push_back({object.get(), "create"});
    return object;
}

inline engine::RefPtr<zerv::Object> makeFromReappearData(zerv::SceneLayer* layer,
                                                         zerv::data::ObjectReappearData* data) {
    auto object = newObject(layer, data->getObjectId(), nullptr);
    if (object) made().push_back({object.get(), "reappear"});
    return object;
}

// A camera that sees a rectangle of the scene (scene coordinates).
class ViewCamera : public zerv::Camera {
public:
    static engine::RefPtr<ViewCamera> create(zerv::Scene* scene, const engine::Rect& view) {
        auto camera = engine::makeRef<ViewCamera>();
        camera->init(scene);
        camera->view = view;
        return camera;
    }
    bool isPositionScreenWithinCamera(const engine::Rect& rect, const engine::Vec2& margin) const override {
        const engine::Rect widened(view.origin.x - margin.x, view.origin.y - margin.y,
                                   view.size.width + 2 * margin.x, view.size.height + 2 * margin.y);
        for (const engine::Vec2& corner :
             {rect.origin, engine::Vec2(rect.getMaxX(), rect.getMinY()),
              engine::Vec2(rect.getMinX(), rect.getMaxY()), engine::Vec2(rect.getMaxX(), rect.getMaxY())}) {
            if (widened.containsPoint(corner)) return true;
        }
        return false;
    }
    engine::Rect view;
};

// The layer project loaded into the game manager, with the fake factories
// installed and the C generator seeded the same way each test.
class LayerFixture : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        useProject(layerProject());
        if (HasFatalFailure()) return;
        zerv::Object::setCreate(&makeFromArguments);
        zerv::Object::setCreateWithSceneDataAndScenePartObjectData(&makeFromPlacement);
        zerv::Object::setCreateReappearData(&makeFromReappearData);
        made().clear();
        std::srand(1);
    }
    // The project in the game manager, with a fresh play state.
    void useProject(const std::string& json) {
        project = scenetest::makeProject(json);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
    }
    void TearDown() override {
        // Back to the built-in creators.
        zerv::Object::setCreate(nullptr);
        zerv::Object::setCreateWithSceneDataAndScenePartObjectData(nullptr);
        zerv::Object::setCreateReappearData(nullptr);
        made().clear();
        SceneFixture::TearDown();
    }

    // The scene built without start points, current, with a camera that
    // sees the first screen.
    engine::RefPtr<zerv::Scene> currentScene(const engine::Rect& view = engine::Rect(0, 0, 640, 480)) {
        engine::RefPtr<zerv::Scene> scene = makeScene(1);
        camera = ViewCamera::create(scene.get(), view);
        scene->setCamera(camera.get());
        manager->setCurrentScene(scene.get());
        return scene;
    }

    engine::RefPtr<zerv::SceneLayer> buildLayer(zerv::Scene* scene, int layerId = 1, int startGroup = 0,
                                                bool portalMove = false) {
        return zerv::SceneLayer::create(scene, sceneData(1), layerId, portalMove, false, startGroup);
    }

    zerv::data::PlayVariableData* commonVariable(EnumProjectSystemVariable id) const {
        return playData->getCommonVariableData(static_cast<int>(id));
    }

    static LayerObject* asLayerObject(zerv::Object* object) { return dynamic_cast<LayerObject*>(object); }

    // The object of the layer placed by that part; null for none.
    static LayerObject* placedBy(const zerv::SceneLayer& layer, uint32_t partId) {
        for (const auto& object : layer.getObjectList()) {
            if (object->getScenePartsId() == partId) return asLayerObject(object.get());
        }
        return nullptr;
    }

    static std::vector<uint32_t> uncreatedParts(const zerv::SceneLayer& layer) {
        std::vector<uint32_t> ids;
        for (const auto& part : layer.getUncreateObjectList()) ids.push_back(part->getId());
        return ids;
    }

    engine::RefPtr<ViewCamera> camera;
};

}  // namespace layertest
