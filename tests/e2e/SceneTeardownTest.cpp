// A scene the game leaves is freed with its layers and objects: the scene
// and menu layers of the scene left and the objects on them go with it,
// whether a START, a door or a restart ends it (an object carried into the
// next scene excepted). Each carries a marker as its user object; a node
// releases its user object only when it is destroyed, so the marker's end
// is the node's.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace {

using e2etest::DemoFixture;
namespace demo = e2etest::demo;

// Counts its own end into a counter that outlives it.
class EndMarker : public engine::Ref {
public:
    explicit EndMarker(std::shared_ptr<int> ended) : _ended(std::move(ended)) {}
    ~EndMarker() override { ++*_ended; }

    std::shared_ptr<int> _ended;
};

class SceneTeardownTest : public DemoFixture {
protected:
    // Every scene and menu layer of the current scene and every object on
    // them.
    static std::vector<engine::Node*> nodesOfTheScene() {
        std::vector<engine::Node*> nodes;
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        if (!scene) return nodes;
        for (const zerv::Scene::LayerList* list : {&scene->getSceneLayerList(), &scene->getMenuLayerList()}) {
            for (const auto& [id, layer] : *list) {
                nodes.push_back(layer.get());
                for (const auto& object : layer->getObjectList()) nodes.push_back(object.get());
            }
        }
        return nodes;
    }
    // Marks the layers and objects of the current scene; the number marked.
    int markTheScene() {
        const std::vector<engine::Node*> nodes = nodesOfTheScene();
        for (engine::Node* node : nodes) node->setUserObject(engine::makeRef<EndMarker>(_ended).get());
        return static_cast<int>(nodes.size());
    }
    // Marked nodes of the current scene: objects carried into it.
    static int markedHere() {
        int found = 0;
        for (const engine::Node* node : nodesOfTheScene())
            if (dynamic_cast<const EndMarker*>(node->getUserObject())) ++found;
        return found;
    }

    std::shared_ptr<int> _ended = std::make_shared<int>(0);
};

TEST_F(SceneTeardownTest, TheLayersAndObjectsOfTheSceneLeftAreFreed) {
    struct Case {
        const char* what;
        int from;
        int to;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"START on the title", demo::TITLE, demo::FIELD,
         [this] {
             tap(GLFW_KEY_ENTER);
             runUntil(200, [] { return currentSceneId() == demo::FIELD && !changing(); });
             tap(GLFW_KEY_DOWN);  // player 1 takes the keyboard with a key the hero does not use
         }},
        {"the field's door", demo::FIELD, demo::GARDEN, [this] { takeTheFieldDoor(); }},
        {"F5 in the garden", demo::GARDEN, demo::TITLE,
         [this] {
             tap(GLFW_KEY_F5);
             runUntil(200, [] { return currentSceneId() == demo::TITLE && !changing(); });
         }},
    };
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    for (const Case& c : cases) {
        ASSERT_EQ(currentSceneId(), c.from) << c.what;
        runFrames(30);
        *_ended = 0;
        const int marked = markTheScene();
        ASSERT_GT(marked, 0) << c.what;
        ASSERT_NO_FATAL_FAILURE(c.leave());
        ASSERT_EQ(currentSceneId(), c.to) << c.what;
        runFrames(30);
        const int carried = markedHere();
        EXPECT_EQ(*_ended, marked - carried)
            << c.what << ": every layer and object of the scene left is freed";
        // A carried object's marker goes here and counts no more.
        for (engine::Node* node : nodesOfTheScene()) node->setUserObject(nullptr);
    }
}

}  // namespace
