// How physics parts look: a coloured shape, or an image placed in one of
// four ways and cut to the part's shape, drawn into the window and read back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/TestEnvironment.h"
#include "SceneTestSupport.h"
#include "data/PhysicsDiskData.h"
#include "data/PhysicsPartData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "scene/PhysicsDisk.h"
#include "scene/PhysicsPicture.h"
#include "scene/PhysicsPin.h"
#include "scene/PhysicsRectangle.h"
#include "support/GLTestWindow.h"
#include "support/PngFile.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;
using Placement = zerv::data::PhysicsBaseData::EnumPlacement;

const Color4B RED{255, 0, 0, 255};
const Color4B GREEN{0, 255, 0, 255};
const Color4B BLUE{0, 0, 255, 255};
const Color4B YELLOW{255, 255, 0, 255};
// Black stands for a probe where the part should leave the window undrawn.
const Color4B EMPTY{0, 0, 0, 255};
// Parts stand at (100, 100) in the window: a 40 x 40 part's corner is at (80, 80).
constexpr int CORNER = 80;

// Each channel may differ by up to 3, so 200 matches 203 but not 204, which leaves room for
// rounding in drawing and reading back. Alpha is not compared: two colours match on red, green and
// blue alone.
bool same(const Color4B& a, const Color4B& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}
std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The number in "type" and the key of the inner object are chosen together: 0 gives "disk", 1
// "rectangle" and other values "pin". The text before members ends in a comma, so members must be
// a non-empty list without a comma at either end. With y counted down from the top of a 480 high
// screen, y 380 means 100 from the bottom.
RefPtr<zerv::data::PhysicsPartData> solidRecord(int type, const std::string& members) {
    const std::string text =
        R"({"id": 4, "partType": 1, "layerIndex": 0, "name": "p", "priority": 0, "type": )" +
        std::to_string(type) + R"(, ")" +
        (type == 0   ? "disk"
         : type == 1 ? "rectangle"
                     : "pin") +
        R"(": {"a": 255, "r": 200, "g": 40, "b": 40, "placementX": 0, "placementY": 0,
        "invisible": false, "x": 100, "y": 380, "width": 40, "height": 40, "rotation": 0, "density": 1, "mass": 1,
        "friction": 0.5, "repulsion": 0.5, "upperId": 1, "upperX": 0, "upperY": 0, "lowerId": 2, "lowerX": 0,
        "lowerY": 0, )" +
        members + "}}";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    // The checks are EXPECT and not ASSERT, because an ASSERT cannot stand in a function that
    // returns a value. After a failed check the record still goes back to the caller.
    EXPECT_FALSE(doc.HasParseError()) << text;
    auto made = zerv::data::PhysicsPartData::create(doc);
    EXPECT_TRUE(made && made->getPhysicsData()) << text;
    return made;
}

// std::to_string writes the scaling with six decimals, so 1.5 becomes 1.500000, which JSON reads
// as the same number.
std::string imageMembers(int imageId, Placement placement, double scaling = 1.0) {
    return R"("coloring": false, "imageId": )" + std::to_string(imageId) + R"(, "placementType": )" +
           std::to_string(static_cast<int>(placement)) + R"(, "scaling": )" + std::to_string(scaling);
}

// y runs upwards while the image's rows run downwards: in a part 40 high, y 35 lies 5 below the
// top edge.
struct Probe {
    int x, y;  // from the part's lower-left corner
    Color4B colour;
};
struct PlacementCase {
    const char* name;
    int type;  // 0 disk, 1 rectangle
    std::string members;
    std::vector<Probe> probes;
    int offsetX = 0, offsetY = 0;  // image offset, right and down
};

// Parts with images placed each way, and what shows where.
std::vector<PlacementCase> placementCases() {
    // How the probes follow from the 20 x 20 image: unscaled it covers x 0 to 20 and y 20 to 40,
    // so (30, 10) is bare. Tiled, (25, 35) lies 5 into the second tile and is red again. At 1.5 it
    // covers 30 x 30, and (22, 17) lies 22 right and 23 down, which is about (15, 15) in the
    // image, yellow. Moved, it covers x 10 to 30 and y 15 to 35. On a disk of radius 20, the
    // corner (2, 38) is about 25 from the centre and cut.
    return {
        {"coloured disk",
         0,
         R"("coloring": true, "imageId": -1, "placementType": 0, "scaling": 1)",
         {{20, 20, Color4B{200, 40, 40, 255}}, {2, 2, EMPTY}, {38, 38, EMPTY}}},
        {"as it is, from the top left",
         1,
         imageMembers(1, Placement::Original),
         {{5, 35, RED}, {15, 35, GREEN}, {5, 25, BLUE}, {15, 25, YELLOW}, {30, 10, EMPTY}}},
        {"stretched to the part",
         1,
         imageMembers(1, Placement::Stretch),
         {{5, 35, RED}, {35, 35, GREEN}, {5, 5, BLUE}, {35, 5, YELLOW}}},
        {"tiled",
         1,
         imageMembers(1, Placement::Tile),
         {{5, 35, RED}, {25, 35, RED}, {15, 25, YELLOW}, {35, 5, YELLOW}, {5, 5, BLUE}}},
        {"scaled by 1.5",
         1,
         imageMembers(1, Placement::Scale, 1.5),
         {{5, 35, RED}, {22, 17, YELLOW}, {35, 5, EMPTY}}},
        {"moved right 10 and down 5",
         1,
         imageMembers(1, Placement::Original),
         {{15, 30, RED}, {5, 35, EMPTY}, {25, 20, YELLOW}},
         10,
         5},
        {"stretched over a disk: the corners are cut",
         0,
         imageMembers(1, Placement::Stretch),
         {{12, 28, RED}, {28, 12, YELLOW}, {2, 38, EMPTY}, {38, 2, EMPTY}}},
    };
}

// A project of one 640 x 480 screen whose image 1 is a 20 x 20 picture of
// four quarters (red, green / blue, yellow from the top); image 2's file is
// missing. The player's own images are found as the player finds them.
class PhysicsPartsDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Manager and texture cache start empty, so nothing an earlier test loaded can answer for
        // this project's images.
        GameManager::purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        std::filesystem::create_directories(folder / "img");
        std::vector<Color4B> pixels(20 * 20);
        // Rows are filled from the top: pixel (15, 5) has y below 10 and x from 10 up, so it is
        // green, and (5, 15) is blue.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                pixels[y * 20 + x] = y < 10 ? (x < 10 ? RED : GREEN) : (x < 10 ? BLUE : YELLOW);
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/quarters.png", 20, 20, pixels));
        rapidjson::Document doc;
        doc.Parse(R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
            "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
            "imageList": [{"id": 1, "name": "quarters", "folder": false, "filename": "img/quarters.png"},
                          {"id": 2, "name": "gone", "folder": false, "filename": "img/gone.png"}],
            "sceneList": [{"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1,
                           "vertScreenCount": 1}]})");
        {
            scenetest::LogCapture quiet;  // the small project lacks optional members
            project = zerv::data::ProjectData::create(doc, folder.path() + "/");
        }
        ASSERT_TRUE(project);
        GameManager::getInstance()->setProjectData(project);
        // Saved before the extra path goes in and before the skip below, because TearDown puts
        // this list back and runs after a skip too.
        searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // The test of the player's own image needs this path: img/pin_tex.png is looked up under
        // it.
        engine::FileUtils::getInstance()->addSearchPath(std::string(ZERV_SOURCE_DIR) + "/resources/");
        // A skip in SetUp keeps the test body from running, so every test of the fixture needs a
        // display, even the one that reads no pixel.
        if (!testsupport::GLTestWindow::attach(640, 480, 640, 480)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        // The fixture lets go of the scene before the director is purged, so no reference of its
        // own outlasts the director.
        scene = nullptr;
        engine::Director::purge();
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
        engine::TextureCache::getInstance()->removeAllTextures();
        GameManager::purge();
    }

    // The part alone at (100, 100), one frame drawn.
    void show(zerv::PhysicsBase* part) {
        // The part of the case before is taken out first; otherwise its pixels would show around
        // or under the new one.
        scene->removeAllChildren();
        part->setPosition(Vec2(100, 100));
        scene->addChild(part);
        engine::Director::getInstance()->mainLoop();
    }
    // Adds the corner to a place inside the part: at(5, 35) reads window pixel (85, 115). This
    // holds for a 40 x 40 part centred on (100, 100), where show() puts it.
    static Color4B at(int x, int y) { return testsupport::GLTestWindow::readPixel(CORNER + x, CORNER + y); }

    // The offsets are written into the record before the part is made from it. Type 0 makes a disk
    // and any other type a rectangle, so a pin cannot be made here.
    RefPtr<zerv::PhysicsBase> make(const PlacementCase& c) const {
        RefPtr<zerv::data::PhysicsPartData> record = solidRecord(c.type, c.members);
        record->getPhysicsDataAs<zerv::data::PhysicsBaseData>()->setPlacementX(c.offsetX);
        record->getPhysicsDataAs<zerv::data::PhysicsBaseData>()->setPlacementY(c.offsetY);
        if (c.type == 0) return zerv::PhysicsDisk::create(record.get(), project->getSceneData(1), 1, -1);
        return zerv::PhysicsRectangle::create(record.get(), project->getSceneData(1), 1, -1);
    }
    static void probe(const PlacementCase& c) {
        // The second read of the pixel is for the message and happens just when the comparison
        // fails.
        for (const Probe& p : c.probes)
            EXPECT_PRED2(same, at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y << ": " << str(at(p.x, p.y));
    }
    // Looks at direct children and returns the first picture, or null for a part drawn as a
    // coloured shape. The pointer is borrowed from the part and must not be used once the part has
    // dropped that child.
    static const zerv::PhysicsPicture* pictureOf(const zerv::PhysicsBase& part) {
        for (const auto& child : part.getChildren())
            if (const auto* picture = dynamic_cast<const zerv::PhysicsPicture*>(child.get())) return picture;
        return nullptr;
    }

    // Declared first and so destroyed last, after the project and the scene.
    platform_test::TempFolder folder;
    RefPtr<zerv::data::ProjectData> project;
    std::vector<std::string> searchPaths;
    RefPtr<engine::Scene> scene;
};

TEST_F(PhysicsPartsDrawTest, ImagesArePlacedFourWaysAndCutToThePartsShape) {
    for (const PlacementCase& c : placementCases()) {
        SCOPED_TRACE(c.name);
        RefPtr<zerv::PhysicsBase> part = make(c);
        ASSERT_TRUE(part);
        show(part.get());
        probe(c);
        // The cleared part is still in the scene here; show() takes it out when the next case
        // comes.
        part->clear();
    }
}

// Past the render textures' budget a part's picture is drawn straight every
// frame: it shows the same (cut to the shape here, where the window has a
// stencil buffer); with room for its texture it is baked into one.
TEST_F(PhysicsPartsDrawTest, PastTheBudgetPicturesAreDrawnStraightAndShowTheSame) {
    // The budget is shared by the whole process, so a destructor puts it back even when a failed
    // ASSERT leaves the test early.
    struct BudgetBack {
        ~BudgetBack() { engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES); }
    } back;
    const int64_t picture = zerv::PhysicsPicture::bytesOf(engine::Size(40, 40));
    for (const bool spent : {false, true}) {
        for (const PlacementCase& c : placementCases()) {
            SCOPED_TRACE(std::string(spent ? "a byte short: " : "room for the picture: ") + c.name);
            RefPtr<zerv::PhysicsBase> part = make(c);
            ASSERT_TRUE(part);
            // The limit is set from what is allocated at this moment, after the part is made and
            // before its first frame. With A bytes allocated, a limit of A + picture just fits the
            // 40 x 40 picture, and A + picture - 1 does not.
            engine::RenderTexture::setBudgetBytes(engine::RenderTexture::getAllocatedBytes() + picture -
                                                  (spent ? 1 : 0));
            show(part.get());
            // The coloured disk has no picture, so for that case the pixels alone are checked.
            if (const zerv::PhysicsPicture* shown = pictureOf(*part)) {
                // One comparison serves both rounds: no baked texture when a byte short, a baked
                // one when there is room.
                EXPECT_EQ(shown->getBaked() == nullptr, spent);
            }
            probe(c);
            part->clear();
            // Taken out now and not in the next show(): by then the next limit is already worked
            // out, and memory freed after that could give the picture that is a byte short its
            // room.
            scene->removeAllChildren();
            engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        }
    }
}

// However many tiles a tiled picture has, it is one sprite whose texture
// repeats: a picture of one pixel over 2000 x 2000.
TEST_F(PhysicsPartsDrawTest, ATiledPictureIsOneSpriteHoweverManyTiles) {
    // Image 1 becomes one green pixel.
    ASSERT_TRUE(testsupport::writePngFile(folder / "img/quarters.png", 1, 1, {GREEN}));
    // The file keeps its name, so a texture cached from the old 20 x 20 picture would hide the new
    // one.
    engine::TextureCache::getInstance()->removeAllTextures();
    RefPtr<zerv::data::PhysicsPartData> record = solidRecord(1, imageMembers(1, Placement::Tile));
    // Rectangles keep their size in the same record class as disks.
    auto& rectangle = *record->getPhysicsDataAs<zerv::data::PhysicsDiskData>();
    rectangle.setWidth(2000);
    rectangle.setHeight(2000);
    RefPtr<zerv::PhysicsRectangle> part =
        zerv::PhysicsRectangle::create(record.get(), project->getSceneData(1), 1, -1);
    ASSERT_TRUE(part);
    const zerv::PhysicsPicture* shown = pictureOf(*part);
    ASSERT_NE(shown, nullptr);
    // Separate one-pixel tiles would be 4,000,000 children here.
    ASSERT_EQ(shown->getClip()->getChildrenCount(), 1u);
    const auto* tiles = dynamic_cast<const engine::Sprite*>(shown->getClip()->getChildren().front().get());
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getContentSize(), engine::Size(2000, 2000));
    // Centred on (100, 100), the part reaches from -900 to 1100 both ways and covers the window,
    // so two pixels far apart must both be green.
    part->setPosition(Vec2(100, 100));
    scene->addChild(part.get());
    engine::Director::getInstance()->mainLoop();
    EXPECT_PRED2(same, testsupport::GLTestWindow::readPixel(100, 100), GREEN);
    EXPECT_PRED2(same, testsupport::GLTestWindow::readPixel(600, 460), GREEN);
    part->clear();
}

TEST_F(PhysicsPartsDrawTest, APartWithoutItsOwnImageShowsThePlayersOne) {
    RefPtr<zerv::data::PhysicsPartData> record = solidRecord(2, imageMembers(-1, Placement::Original));
    auto& pinData = *record->getPhysicsDataAs<zerv::data::PhysicsBaseData>();
    // A coloured pin would draw a shape and never reach for an image, so the record's setting is
    // checked first.
    ASSERT_FALSE(pinData.getColoring());
    RefPtr<zerv::PhysicsPin> pin = zerv::PhysicsPin::create(record.get(), project->getSceneData(1), 1, -1);
    ASSERT_TRUE(pin);
    ASSERT_EQ(pin->getChildrenCount(), 1u) << "img/pin_tex.png";
    show(pin.get());
    // The 16 x 16 picture at the pin's top left: the middle of its stud is grey.
    EXPECT_PRED2(same, at(8, 32), (Color4B{140, 140, 150, 255})) << str(at(8, 32));
    // The picture ends at x 16 and y 24, so a colour here would mean it was stretched or repeated.
    EXPECT_PRED2(same, at(30, 10), EMPTY) << str(at(30, 10));
}

TEST_F(PhysicsPartsDrawTest, AnImageWithoutAFileShowsNothingAndIsLogged) {
    struct Case {
        int imageId;
        const char* logged;
    };
    // Image 9 is not in the project's list; image 2 is listed, but nothing was written at its
    // path. The second text stops at the opening quote, so it matches whatever name follows.
    for (const Case& c : {Case{9, "image 9 has no file"}, Case{2, "image 2 (\""}}) {
        SCOPED_TRACE(c.imageId);
        scenetest::LogCapture log;
        RefPtr<zerv::PhysicsRectangle> part =
            zerv::PhysicsRectangle::create(solidRecord(1, imageMembers(c.imageId, Placement::Stretch)).get(),
                                           project->getSceneData(1), 1, -1);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->getChildrenCount(), 0u);
        // An image that can't be loaded costs the part its drawing, not its body.
        EXPECT_NE(part->getPhysicsBody(), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.back());
    }
}

}  // namespace
