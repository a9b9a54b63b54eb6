#pragma once

// Stand-ins for the running scene, its objects and their animation players,
// for the play-state tests.

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"
#include "engine/base/RefPtr.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv::data::test {

// An object definition with the given extra members.
inline engine::RefPtr<ObjectData> objectData(int id, const std::string& members = "") {
    const std::string text = R"({"id": )" + std::to_string(id) + R"(, "name": "Object)" + std::to_string(id) +
                             R"(", "folder": false)" + (members.empty() ? "" : ", " + members) + "}";
    return ObjectData::create(parseJson(text));
}

class FakeSceneLayer : public SceneLayer {
public:
    explicit FakeSceneLayer(EnumType type) : type(type) {}
    EnumType getType() const override { return type; }
    EnumType type;
};

class FakeObjectAction : public ObjectAction {
public:
    ObjectActionData* getObjectActionData() const override { return actionData.get(); }
    engine::RefPtr<ObjectActionData> actionData;
};

class FakePlayer : public Player {
public:
    FakePlayer() { engine::Node::init(); }
    BasePlayer* getBasePlayer() const override { return basePlayer; }
    BasePlayer* basePlayer = nullptr;
};

// A real object with the state a test gives it. Its player, when a test
// gives one, is the one others see: the object keeps its own position and
// scale.
class FakeObject : public Object {
public:
    FakeObject() { engine::Node::init(); }

    Player* getPlayer() const override { return player.get(); }

    engine::RefPtr<FakePlayer> player;
};

// A scene of one scene layer and one menu layer, answering the object
// queries the way the scene runtime does.
class FakeScene : public Scene {
public:
    FakeScene()
        : sceneLayer(engine::makeRef<FakeSceneLayer>(SceneLayer::EnumType::Scene)),
          menuLayer(engine::makeRef<FakeSceneLayer>(SceneLayer::EnumType::Menu)) {}

    // An instance of the definition on the layer, with its own play state.
    FakeObject* add(ObjectData* definition, SceneLayer::EnumType kind, int instanceId) {
        auto object = engine::makeRef<FakeObject>();
        object->setObjectData(definition);
        object->setSceneLayer(kind == SceneLayer::EnumType::Menu ? menuLayer.get() : sceneLayer.get());
        auto play = PlayObjectData::create(definition);
        play->setObjectId(definition->getId());
        play->setInstanceId(instanceId);
        object->setPlayObjectData(play.get());
        objects.push_back(object);
        return object.get();
    }

    Object* getObjectInstance(int objectId, int instanceId, SceneLayer::EnumType kind) const override {
        for (const auto& object : getObjectAll(objectId, kind, -1)) {
            if (instanceId < 0 || object->getInstanceId() == instanceId) return object.get();
        }
        return nullptr;
    }

    std::vector<engine::RefPtr<Object>> getObjectAll(int objectId, SceneLayer::EnumType kind,
                                                     int /*layerId*/) const override {
        std::vector<engine::RefPtr<Object>> out;
        for (const auto layerType : {SceneLayer::EnumType::Scene, SceneLayer::EnumType::Menu}) {
            if (kind != SceneLayer::EnumType::SceneAndMenu && kind != layerType) continue;
            for (const auto& object : objects) {
                if (object->getSceneLayer()->getType() != layerType) continue;
                if (objectId >= 0 && static_cast<int>(object->getObjectData()->getId()) != objectId) continue;
                out.push_back(object);
            }
        }
        return out;
    }

    engine::RefPtr<FakeSceneLayer> sceneLayer;
    engine::RefPtr<FakeSceneLayer> menuLayer;
    std::vector<engine::RefPtr<FakeObject>> objects;
};

// Installs a play data and a scene as the running game's for one test.
class PlayEnvironment {
public:
    PlayEnvironment(PlayData* playData, Scene* scene) {
        _previousPlayData = PlayObjectData::playDataSource;
        _previousScene = PlayObjectData::currentSceneSource;
        currentPlayData() = playData;
        currentScene() = scene;
        PlayObjectData::playDataSource = [] { return currentPlayData(); };
        PlayObjectData::currentSceneSource = [] { return currentScene(); };
    }
    ~PlayEnvironment() {
        PlayObjectData::playDataSource = _previousPlayData;
        PlayObjectData::currentSceneSource = _previousScene;
        currentPlayData() = nullptr;
        currentScene() = nullptr;
    }
    PlayEnvironment(const PlayEnvironment&) = delete;
    PlayEnvironment& operator=(const PlayEnvironment&) = delete;

private:
    static PlayData*& currentPlayData() {
        static PlayData* playData = nullptr;
        return playData;
    }
    static Scene*& currentScene() {
        static Scene* scene = nullptr;
        return scene;
    }

    PlayObjectData::PlayDataSource _previousPlayData;
    PlayObjectData::SceneSource _previousScene;
};

}  // namespace zerv::data::test
