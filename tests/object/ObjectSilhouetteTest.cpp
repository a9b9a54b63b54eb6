// An object's silhouette as the tile pass draws it: the object's picture in
// the fill colour, laid over or multiplied into what is behind, while the
// target keeps its alpha.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFixture.h"

namespace objecttest {
namespace {

enum SilhouetteIds : int {
    COVER = 1,     // green fill laid over what is behind
    MULTIPLY = 2,  // cyan fill multiplied into what is behind
};

std::string silhouetteProject() {
    return std::string(R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32, )") +
           pictureImageList() + R"(,
  "animationList": [)" +
           pictureObjectAnimation(10) + R"(],
  "objectList": [
    {"id": 1, "name": "Cover", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "aroundCharacterViewSettingFlag": true,
     "aroundCharacterViewSetting": {"tileOn": true, "viewType": 0, "fillR": 0, "fillG": 255, "fillB": 0,
                                    "fillA": 255}},
    {"id": 2, "name": "Multiply", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "aroundCharacterViewSettingFlag": true,
     "aroundCharacterViewSetting": {"tileOn": true, "viewType": 0, "multiplyFill": true, "fillR": 0,
                                    "fillG": 255, "fillB": 255, "fillA": 255}}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";
}

class ObjectSilhouetteTest : public PictureFixture {
protected:
    const char* projectText() const override {
        static const std::string text = silhouetteProject();
        return text.c_str();
    }
};

TEST_F(ObjectSilhouetteTest, TheSilhouetteWritesItsColourButLeavesTheTargetsAlpha) {
    if (!attachWindow()) GTEST_SKIP() << "no display for GL tests";
    // Grey at a quarter of full alpha.
    const engine::Color4F behind(0.5f, 0.5f, 0.5f, 0.25f);
    const engine::Color4B untouched{128, 128, 128, 64};
    struct Case {
        const char* name;
        int objectId;
        int overlap;  // the object's overlap bits
        engine::Color4B inside;
        int insideCount;
    };
    const Case cases[] = {
        {"laid over", COVER, 1, {0, 255, 0, 64}, kPictureSide * kPictureSide},
        {"multiplied", MULTIPLY, 1, {0, 128, 128, 64}, kPictureSide * kPictureSide},
        {"not under a tile: nothing drawn", COVER, 0, {0, 255, 0, 64}, 0},
    };
    const int total = kTargetWidth * kTargetHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* object = make(c.objectId, engine::Vec2(200, 200));
        ASSERT_TRUE(object && object->getSilhouetteNode());
        object->objectUpdateAfter(kFrame);
        object->setOverlapFlag(false, 3);
        if (c.overlap) object->setOverlapFlag(true, c.overlap);
        const std::vector<engine::Color4B> pixels = drawnOver(behind, [object](engine::Renderer* renderer) {
            object->drawSilhouette(renderer, engine::Mat4::IDENTITY, 1);
        });
        ASSERT_EQ(static_cast<int>(pixels.size()), total);
        EXPECT_EQ(count(pixels, c.inside), c.insideCount);
        EXPECT_EQ(count(pixels, untouched), total - c.insideCount);
        // The copy shows only while the pass draws it.
        EXPECT_FALSE(object->getSilhouetteNode()->getPlayer()->isVisible());
        object->removeSelf(false, true);
    }
}

}  // namespace
}  // namespace objecttest
