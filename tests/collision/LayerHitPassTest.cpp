// The hit pass in a layer's frame: the broad phase finds the pair, the hit
// pass reports it to both objects every frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollisionTestSupport.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallIntersect.h"
#include "scene/LayerTestSupport.h"

namespace {

using engine::Rect;
using zerv::SceneLayer;

enum Ids : int {
    ATTACKER = 60,  // group 1, attacks group 0
    TARGET = 61,    // group 0
};

// Adds the two groups and the two object definitions to the JSON of the common layer project by
// inserting text around the start of its object list.
std::string projectWithGroups() {
    std::string json = layertest::layerProject();
    const std::string anchor = R"("objectList": [)";
    // Goes in front of the object list as a member of its own. The position in the array is the
    // group number, so Players is 0 and Enemies is 1.
    json.insert(json.find(anchor), R"("objectGroup": ["Players", "Enemies"], )");
    const std::string extras = layertest::objectJson(ATTACKER, "Attacker", R"("group": 1)") + "," +
                               layertest::objectJson(TARGET, "Target", R"("group": 0)") + ",";
    // The anchor is searched for again because the first insertion moved it. The new objects go
    // right behind the opening bracket, and their last comma joins them to the entries already
    // there.
    json.insert(json.find(anchor) + anchor.size(), extras);
    return json;
}

// An object whose own phases do nothing; its areas are set by the test and
// it counts the attacks that damage it.
class AreaObject : public layertest::LayerObject {
public:
    void update(float) override {}
    void objectUpdateBefore(float) override {}
    void objectUpdateWallCollision(float) override {}
    void objectUpdateAfter(float) override {}
    void damaged(zerv::Object* attacker) override { attackers.push_back(attacker); }
    std::vector<zerv::Object*> attackers;
};

class LayerHitPassTest : public layertest::LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        useProject(projectWithGroups());
        // A fatal failure inside useProject() only returns from that function, so it has to be
        // checked here before the scene is built on the project.
        if (HasFatalFailure()) return;
        scene = currentScene();
        layer = SceneLayer::create(scene.get(), sceneData(2), 1, false, false, 0);
        ASSERT_TRUE(layer);
    }
    // Taken down in the reverse order of the setup: the objects first, then the layer, the scene
    // and finally the base fixture.
    void TearDown() override {
        for (const auto& object : objects) object->removeAllComponents();
        objects.clear();
        layer = nullptr;
        scene = nullptr;
        LayerFixture::TearDown();
    }

    // Builds an object of the given definition, which also decides its group, with a single area
    // of one kind (1 is hit, 2 is attack), and adds it to the layer.
    AreaObject* add(int objectId, int area, const Rect& rect) {
        auto object = engine::makeRef<AreaObject>();
        zerv::data::ObjectData* definition = project->getObjectData(static_cast<uint32_t>(objectId));
        object->setObjectData(definition);
        object->setSceneLayer(layer.get());
        object->setSceneData(layer->getSceneData());
        object->setPlayObjectData(zerv::data::PlayObjectData::create(definition).get());
        object->setObjectCollision(zerv::ObjectCollision::create(object.get()).get());
        object->setId(layer->publishObjectId());
        auto player = collisiontest::AreaPlayer::create();
        player->setArea(area, rect);
        object->setPlayer(player.get());
        layer->addObject(object.get());
        // This reference keeps the object alive until TearDown(), so the returned raw pointer can
        // be used throughout the test.
        objects.push_back(object);
        return object.get();
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<SceneLayer> layer;
    std::vector<engine::RefPtr<AreaObject>> objects;
};

// Gives -1 unless there is exactly one contact, so a doubled report fails as clearly as a missing
// one.
int sidesOf(const zerv::Object::ContactList& list) {
    return list.size() == 1 ? zerv::ObjectWallIntersect::getWallBit(&list[0]->getIntersectList()) : -1;
}

TEST_F(LayerHitPassTest, AnAttackOverAHitAreaIsReportedToBothEveryFrame) {
    // The attack covers x 100 to 120 and the hit area x 110 to 130 at the same height, an overlap
    // 10 wide.
    AreaObject* attacker = add(ATTACKER, 2, Rect(100, 100, 20, 20));
    AreaObject* target = add(TARGET, 1, Rect(110, 100, 20, 20));
    attacker->getPlayObjectData()->setHitObjectGroupBit(1);
    layer->onEnter();
    // Both objects are registered for collision by hand, after the layer has been entered and
    // before its first update().
    for (AreaObject* object : {attacker, target}) layer->addCollisionDetaction(object);

    size_t damage = 0;
    // Repeating the frame shows that the reports are rebuilt and not piled up: both lists hold one
    // entry each time, even in the first frame with its two passes.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        layer->update(1.0f / 60);
        // The attacker touched with its right side, the target on its left.
        ASSERT_EQ(attacker->getCollisionAttackHitList().size(), 1u);
        EXPECT_EQ(attacker->getCollisionAttackHitList()[0]->getObject(), target);
        EXPECT_EQ(sidesOf(attacker->getCollisionAttackHitList()), 4);
        ASSERT_EQ(target->getCollisionHitAttackList().size(), 1u);
        EXPECT_EQ(target->getCollisionHitAttackList()[0]->getObject(), attacker);
        EXPECT_EQ(sidesOf(target->getCollisionHitAttackList()), 2);
        EXPECT_EQ(attacker->getAttackObjectList().size(), 1u);
        EXPECT_TRUE(attacker->getHitThisFrame());
        EXPECT_FALSE(target->getHitThisFrame());
        EXPECT_TRUE(target->getCollisionAttackHitList().empty());
        // One damage per hit pass (the first frame runs two).
        EXPECT_EQ(target->attackers.size(), damage + (frame == 0 ? 2 : 1));
        damage = target->attackers.size();
    }

    // Apart, nothing is reported.
    static_cast<collisiontest::AreaPlayer*>(target->getPlayer())->setArea(1, Rect(300, 300, 20, 20));
    layer->update(1.0f / 60);
    EXPECT_TRUE(attacker->getCollisionAttackHitList().empty());
    EXPECT_TRUE(target->getCollisionHitAttackList().empty());
    // The count is compared with the one after the last touching frame, so any further damage
    // would show.
    EXPECT_EQ(target->attackers.size(), damage);
    layer->onExit();
}

}  // namespace
