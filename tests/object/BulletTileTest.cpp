// Bullets and the tiles they fly over: a column of death tiles takes a
// bullet off the layer, and a column of hurting tiles takes its HP, on
// either road of the layer's update.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PictureFixture.h"
#include "object/Bullet.h"

namespace objecttest {
namespace {

using zerv::Bullet;

enum TileBulletIds : int {
    SHOOTER = 1,  // fires one bullet to the right when its action starts
    SHOT = 2,     // the picture, 4 px a frame, HP 10
};

// Column 10 (x 320 to 352) of 32 x 32 tiles, every row, is gimmick tile
// 0 of tileset 1 with the given settings.
std::string tileProject(const std::string& gimmick, bool pushedBack) {
    std::string tiles;
    for (int row = 0; row < 15; ++row) {
        tiles += (tiles.empty() ? "" : ", ") + std::string("\"10,") + std::to_string(row) +
                 R"(": {"tilesetId": 1, "x": 0, "y": 0})";
    }
    return std::string(R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32, )") +
           pictureImageList() + R"(,
  "tilesetList": [{"id": 1, "name": "gimmick", "folder": false, "tilesetType": 1, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0],
                   "tileData": {"0": {)" +
           gimmick + R"(, "objectGroupBit": 255, "gimmickObjectGroupBit": 255,
                     "playerMoveType": 0, "changeTileType": 1}}}],
  "animationList": [)" +
           pictureObjectAnimation(10) + R"(],
  "objectList": [
    {"id": 1, "name": "Shooter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Fire", "objCommandList": [
       {"id": 1, "commandType": 9, "bulletFire": {"bulletId": 1, "connectId": -1}}]}],
     "fireBulletSettingList": [
       {"id": 1, "name": "one", "bulletObjectId": 2, "fireBulletCount": 1, "bulletInterval300": 0,
        "dispBulletUnlimited": true, "initialBulletLocus": 3, "nextBulletLocus": 0,
        "oneDirectionAngle": 90}]},
    {"id": 2, "name": "Shot", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "horizontalMove": 4, "verticalMove": 4, "collideWithTileGroupBit": 255,
     "pushedbackByObject": )" +
           (pushedBack ? "true" : "false") + R"(, "hp": 10, "maxHp": 10,
     "actionList": [{"id": 1, "name": "Fly", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {)" +
           tiles + R"(}}, "scenePartList": []}
  ]
})";
}

struct TileCase {
    const char* name;
    std::string gimmick;
    bool pushedBack;  // false: the bullet runs the layer's one-piece update
    bool removed;
    double hpLeft;
};

class BulletTileTest : public PictureFixture, public ::testing::WithParamInterface<TileCase> {
protected:
    const char* projectText() const override {
        text = tileProject(GetParam().gimmick, GetParam().pushedBack);
        return text.c_str();
    }
    void SetUp() override {
        PictureFixture::SetUp();
        scene->getGravity()->setGravity(engine::Vec2::ZERO);
    }
    void frame() {
        layer->update(kFrame);
        BulletManager::getInstance()->update(kFrame);
        layer->lateUpdate(kFrame);
    }
    std::vector<Bullet*> flying() const {
        std::vector<Bullet*> list;
        for (const auto& object : layer->getObjectList()) {
            if (auto* bullet = dynamic_cast<Bullet*>(object.get())) list.push_back(bullet);
        }
        return list;
    }

    mutable std::string text;
};

TEST_P(BulletTileTest, TheTilesABulletFliesOverReachIt) {
    const TileCase& c = GetParam();
    ASSERT_NE(make(SHOOTER, engine::Vec2(100, 240)), nullptr);
    frame();
    ASSERT_EQ(flying().size(), 1u);
    const engine::RefPtr<Bullet> bullet(flying().front());
    // 4 px a frame from x 100: over the column from about frame 55 to 63.
    for (int i = 0; i < 70; ++i) frame();
    const std::vector<Bullet*> left = flying();
    EXPECT_EQ(std::find(left.begin(), left.end(), bullet.get()) == left.end(), c.removed);
    if (!c.removed) {
        EXPECT_GT(bullet->getPosition().x, 352.0f);
        EXPECT_DOUBLE_EQ(bullet->getPlayObjectData()->getHp(), c.hpLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gimmicks, BulletTileTest,
    ::testing::Values(
        TileCase{"deathWhole", R"("conditionType": 1, "getDead": true)", false, true, 0},
        TileCase{"deathInPhases", R"("conditionType": 1, "getDead": true)", true, true, 0},
        TileCase{"hurtWhole", R"("conditionType": 1, "hpChanged": true, "hpChange": -1)", false, false, 1},
        TileCase{"plainWhole", R"("conditionType": 1)", false, false, 10}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace objecttest
