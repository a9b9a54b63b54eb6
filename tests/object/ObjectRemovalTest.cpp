// Taking an object out of the scene: the kind's single-instance id passes to
// the lowest remaining instance, the instance count follows, and the camera
// lets go of the object.

#include <gtest/gtest.h>

#include <vector>

#include "ObjectTestSupport.h"
#include "scene/Camera.h"

using namespace objecttest;
using zerv::Object;

namespace {

// Checks what taking an object out of a scene leaves behind, by calling removeSelf and reading the
// shared state back. The first case adds three crates to the one the scene places and takes them
// out one at a time, watching two variables kept per object kind. The second makes the camera
// follow a crate and then removes it. kindVariable reads the kind's variables from the play data,
// without going through an instance.
class ObjectRemovalTest : public ObjectFixture {
protected:
    zerv::data::PlayVariableData* kindVariable(EnumObjectSystemVariable id) const {
        return manager->getPlayData()->getVariableData(CRATE, static_cast<int>(id));
    }
};

TEST_F(ObjectRemovalTest, SingleInstanceIdPassesToTheLowestRemaining) {
    // The scene's own crate comes first; three more join it.
    std::vector<Object*> crates;
    for (const auto& object : layer->getObjectList()) {
        if (object->getObjectData()->getId() == CRATE) crates.push_back(object.get());
    }
    ASSERT_EQ(crates.size(), 1u);
    Object* placed = crates.front();
    Object* first = make(CRATE);
    Object* second = make(CRATE);
    Object* third = make(CRATE);
    // Ids must rise in order of creation, since the successor expected below is the lowest id
    // left.
    ASSERT_LT(placed->getInstanceId(), first->getInstanceId());
    ASSERT_LT(first->getInstanceId(), second->getInstanceId());
    ASSERT_LT(second->getInstanceId(), third->getInstanceId());
    zerv::data::PlayVariableData* single = kindVariable(EnumObjectSystemVariable::SingleInstanceID);
    zerv::data::PlayVariableData* count = kindVariable(EnumObjectSystemVariable::InstanceCount);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(count, nullptr);
    const int placedId = placed->getInstanceId();
    const int firstId = first->getInstanceId();

    // Set by hand so that the crate removed next is the holder; four crates less one gives the
    // count of 3.
    single->setValue(placedId);
    placed->removeSelf(false, true);
    EXPECT_EQ(single->getValue(), firstId);
    EXPECT_EQ(count->getValue(), 3);
    EXPECT_EQ(variable(first, EnumObjectSystemVariable::InstanceCount)->getValue(), 3);

    third->removeSelf(false, true);  // not the holder: left alone
    EXPECT_EQ(single->getValue(), firstId);
    EXPECT_EQ(count->getValue(), 2);

    first->removeSelf(false, true);
    EXPECT_EQ(single->getValue(), second->getInstanceId());
    second->removeSelf(false, true);
    // With no crate left there is no successor, and the id falls to 0.
    EXPECT_EQ(single->getValue(), 0);
    EXPECT_EQ(count->getValue(), 0);
}

TEST_F(ObjectRemovalTest, RemovalReleasesTheCameraTarget) {
    Object* followed = make(CRATE);
    zerv::Camera* camera = scene->getCamera();
    ASSERT_NE(camera, nullptr);
    camera->setTargetObject(followed);
    ASSERT_EQ(camera->getTargetObject(), followed);
    followed->removeSelf(false, true);
    EXPECT_EQ(camera->getTargetObject(), nullptr);
}

}  // namespace
