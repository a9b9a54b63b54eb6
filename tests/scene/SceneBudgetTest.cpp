// What one scene may allocate in layers, after-images and particles: each
// budget at its edge (a request that just fits is granted in full, one just
// past it is cut down or refused with one line naming the scene), the line
// told once, and what a share holds given back when it goes.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "data/ObjectData.h"
#include "engine/render/RenderTexture.h"
#include "scene/SceneBudget.h"
#include "support/LogCapture.h"

namespace {

using zerv::SceneBudget;

constexpr int64_t MIB = int64_t{1} << 20;

engine::RefPtr<zerv::data::ObjectData> kind(int id, const char* name) {
    rapidjson::Document doc;
    const std::string text = R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "folder": false})";
    doc.Parse(text.c_str());
    return zerv::data::ObjectData::create(doc);
}

engine::RefPtr<SceneBudget> budget() {
    return SceneBudget::create(nullptr);
}

TEST(SceneBudgetTest, LayersArePlannedFromTheFrontWithinTheBudget) {
    struct Case {
        const char* name;
        int count;
        SceneBudget::LayerCost cost;
        int64_t reserved;
        int built;
        const char* line;  // empty: no line
    };
    const int64_t all = SceneBudget::LAYER_BYTES;
    const Case cases[] = {
        {"four layers filling the budget", 4, {all / 4}, 0, 4, ""},
        {"the menu's share set aside first", 4, {all / 4 - 2}, 8, 4, ""},
        {"a byte of menu past: the back layer is not made", 4, {all / 4}, 1, 3,
         "scene 0: layer 4 is not made: a layer takes"},
        {"layers past the budget are not made", 10, {all / 4}, 0, 4, "scene 0: layers 5 to 10 are not made"},
        {"one layer past", 5, {all / 4}, 0, 4, "scene 0: layer 5 is not made"},
        {"a menu taking everything", 2, {1}, all, 0, "scene 0: layers 1 to 2 are not made"},
        {"no layers", 0, {all}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WarningCapture log;
        engine::RefPtr<SceneBudget> plan = budget();
        plan->planLayers(c.count, c.cost, c.reserved);
        EXPECT_EQ(plan->getBuiltLayerCount(), c.built);
        EXPECT_EQ(plan->getTexturedLayerCount(), c.built);
        EXPECT_LE(plan->getLayerBytes() + c.reserved, all);
        for (int id = 1; id <= c.count; ++id) {
            EXPECT_EQ(plan->isLayerBuilt(id), id <= c.built) << id;
            // The built layers' render textures are cut by their own plan
            // (planRenderTextures) only.
            EXPECT_EQ(plan->layerHasRenderTexture(id), id <= c.built) << id;
        }
        if (*c.line) {
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_NE(log.lines.front().find(c.line), std::string::npos) << log.lines.front();
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        }
    }
}

// The render textures of a scene at set-up against the room left: all
// that fit are kept; past it the back layers give up their chains first,
// as many as the canvases at their size need; canvases that pass the room
// alone are drawn at the largest halved side at which all fit, and the
// front layers keep the chains that fit beside them. One line each.
TEST(SceneBudgetTest, RenderTexturesGiveWayFromTheBackLayersThenTheCanvases) {
    const int64_t canvas1024 = SceneBudget::canvasBytes(1024);
    ASSERT_EQ(canvas1024, 16 * MIB);
    struct Case {
        const char* name;
        int64_t room;
        std::vector<int> canvases;
        int textured;  // layers 1 to this keep their chains (of 3, 10 MiB each)
        int canvasLimit;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"everything fits exactly", 30 * MIB + 2 * canvas1024, {1024, 1024}, 3, std::numeric_limits<int>::max(), {}},
        {"one byte past: the back layer goes",
         30 * MIB + 2 * canvas1024 - 1,
         {1024, 1024},
         2,
         std::numeric_limits<int>::max(),
         {"scene 0: layer 3 is drawn without render textures (so without filter effects and shader passes)"}},
        {"room for the canvases alone",
         2 * canvas1024,
         {1024, 1024},
         0,
         std::numeric_limits<int>::max(),
         {"scene 0: layers 1 to 3 are drawn without render textures"}},
        {"canvases past the room: halved, the front layers back",
         2 * canvas1024 - 1,
         {1024, 1024},
         2,
         512,
         {"scene 0: layer 3 is drawn without render textures",
          "scene 0: 2 of its 2 SpriteStudio canvases are drawn at 512 x 512"}},
        {"nothing left: the smallest canvases",
         0,
         {2048, 64},
         0,
         SceneBudget::MIN_CANVAS_SIDE,
         {"scene 0: layers 1 to 3 are drawn without render textures",
          "scene 0: 1 of its 2 SpriteStudio canvases are drawn at 64 x 64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WarningCapture log;
        engine::RefPtr<SceneBudget> plan = budget();
        plan->planLayers(3, {1}, 0);
        plan->planRenderTextures({c.room, {{1, 10 * MIB}, {2, 10 * MIB}, {3, 10 * MIB}}, c.canvases});
        EXPECT_EQ(plan->getBuiltLayerCount(), 3) << "every layer is built";
        EXPECT_EQ(plan->getTexturedLayerCount(), c.textured);
        EXPECT_EQ(plan->getCanvasSideLimit(), c.canvasLimit);
        ASSERT_EQ(log.lines.size(), c.lines.size()) << log.all();
        for (const std::string& line : c.lines) EXPECT_EQ(log.count(line), 1) << log.all();
    }
}

TEST(SceneBudgetTest, WithoutAPlanEveryLayerIsBuiltWithItsTextures) {
    engine::RefPtr<SceneBudget> plan = budget();
    EXPECT_TRUE(plan->isLayerBuilt(1000));
    EXPECT_TRUE(plan->layerHasRenderTexture(1000));
}

// The placed tiles of a scene's layers within the room the layers leave
// (here all of it: 262,144 tiles of 2 KiB): all that fit are made; past it
// the loop copies go first, then the layers with the most keep an equal
// count of their first tiles, a layer with few keeping all; one line.
TEST(SceneBudgetTest, PlacedTilesPastTheRoomAreCutFromTheCopiesThenFromTheLargestLayers) {
    const int64_t fit = SceneBudget::LAYER_BYTES / SceneBudget::TILE_BYTES;
    ASSERT_EQ(fit, 262144);
    const auto text = [](int64_t n) { return std::to_string(n); };
    struct Case {
        const char* name;
        std::map<int, int64_t> tiles;
        int maps;
        bool copies;
        std::map<int, int64_t> limits;  // of the layers cut
        std::string line;
    };
    const Case cases[] = {
        {"one layer filling the room", {{1, fit}}, 1, true, {}, ""},
        {"one tile past",
         {{1, fit + 1}},
         1,
         true,
         {{1, fit}},
         "layers 1 (" + text(fit + 1) + " tiles) keep only their first " + text(fit) + " tiles each"},
        {"three layers filling it", {{1, 10}, {2, fit / 2 - 5}, {3, fit / 2 - 5}}, 1, true, {}, ""},
        {"three layers past it",
         {{1, 10}, {2, fit}, {3, fit}},
         1,
         true,
         {{2, fit / 2 - 5}, {3, fit / 2 - 5}},
         "layers 2 (" + text(fit) + " tiles), 3 (" + text(fit) + " tiles) keep only their first " +
             text(fit / 2 - 5) + " tiles each"},
        {"a looping scene filling it", {{1, fit / 9}}, 9, true, {}, ""},
        {"a looping scene past it: no tiles in the copies",
         {{1, fit / 9 + 1}},
         9,
         false,
         {},
         "the hidden copies around the looping scene show no tiles"},
        {"a looping scene past it even without copies",
         {{1, fit + 1}},
         9,
         false,
         {{1, fit}},
         "the hidden copies around the looping scene show no tiles, and layers 1 (" + text(fit + 1) +
             " tiles) keep only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WarningCapture log;
        engine::RefPtr<SceneBudget> plan = budget();
        plan->planTiles(c.tiles, c.maps);
        EXPECT_EQ(plan->getCopiesHaveTiles(), c.copies);
        for (const auto& [layerId, count] : c.tiles) {
            const auto limit = c.limits.find(layerId);
            EXPECT_EQ(std::min(count, plan->getTileLimit(layerId)),
                      limit == c.limits.end() ? count : limit->second)
                << layerId;
        }
        EXPECT_LE(plan->getTileBytes(), SceneBudget::LAYER_BYTES);
        if (!c.line.empty()) {
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_NE(log.lines.front().find(c.line), std::string::npos) << log.lines.front();
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        }
    }
}

TEST(SceneBudgetTest, AnObjectKindKeepsTheAfterImagesItsBudgetHolds) {
    const int64_t record = 3 * MIB;
    const int64_t fit = SceneBudget::AFTER_IMAGE_KIND_BYTES / record;  // 21 of 3 MiB in 64 MiB
    auto hero = kind(1, "Hero");
    testsupport::WarningCapture log;
    engine::RefPtr<SceneBudget> scene = budget();

    // Just inside: every record, no line.
    int64_t granted = -1;
    SceneBudget::Share inside = scene->takeAfterImages(*hero, fit, record, granted);
    EXPECT_EQ(granted, fit);
    EXPECT_EQ(inside.getAmount(), fit * record);
    EXPECT_TRUE(log.lines.empty()) << log.all();
    inside.release();
    EXPECT_EQ(scene->getAfterImageBytes(), 0);

    // Just past: one fewer, one line naming the object.
    SceneBudget::Share past = scene->takeAfterImages(*hero, fit + 1, record, granted);
    EXPECT_EQ(granted, fit);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines.front().find("scene 0: object 1 \"Hero\": 22 after-images of 3 MiB each are more than an "
                                     "object kind may take in after-images (64 MiB; 256 MiB for all objects of a "
                                     "scene); it keeps 21"),
              std::string::npos)
        << log.lines.front();

    // Another object of the kind finds the kind's budget spent, told already.
    SceneBudget::Share second = scene->takeAfterImages(*hero, 2000000000, record, granted);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(second.getAmount(), 0);
    EXPECT_EQ(log.lines.size(), 1u);

    // Once the first object goes, its records are free for the next one.
    past.release();
    SceneBudget::Share third = scene->takeAfterImages(*hero, 5, record, granted);
    EXPECT_EQ(granted, 5);
    EXPECT_EQ(scene->getAfterImageBytes(1), 5 * record);
}

TEST(SceneBudgetTest, TheScenesAfterImagesHaveABudgetOfTheirOwn) {
    const int64_t kindBytes = SceneBudget::AFTER_IMAGE_KIND_BYTES;
    const int64_t kinds = SceneBudget::AFTER_IMAGE_SCENE_BYTES / kindBytes;  // 4 kinds fill the scene's
    std::vector<engine::RefPtr<zerv::data::ObjectData>> full;
    for (int id = 1; id <= kinds; ++id) full.push_back(kind(id, "Full"));
    const auto late = kind(99, "Late");
    testsupport::WarningCapture log;
    engine::RefPtr<SceneBudget> scene = budget();
    std::vector<SceneBudget::Share> shares;
    int64_t granted = 0;
    for (const auto& each : full) {
        shares.push_back(scene->takeAfterImages(*each, 1, kindBytes, granted));
        EXPECT_EQ(granted, 1) << each->getId();
    }
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_EQ(scene->getAfterImageBytes(), SceneBudget::AFTER_IMAGE_SCENE_BYTES);

    SceneBudget::Share refused = scene->takeAfterImages(*late, 1, 1, granted);
    EXPECT_EQ(granted, 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines.front().find("object 99 \"Late\": 1 after-images of 1 bytes each"), std::string::npos);

    // A share moved keeps its bytes held until the last holder goes.
    SceneBudget::Share moved = std::move(shares.front());
    shares.clear();
    EXPECT_EQ(scene->getAfterImageBytes(), kindBytes);
    moved = SceneBudget::Share();
    EXPECT_EQ(scene->getAfterImageBytes(), 0);
}

TEST(SceneBudgetTest, EmittersPastTheScenesParticlesAreRefusedWithOneLine) {
    const int64_t most = SceneBudget::PARTICLES - SceneBudget::EMITTER_PARTICLES;
    testsupport::WarningCapture log;
    engine::RefPtr<SceneBudget> scene = budget();

    // Just inside: one emitter holding the whole budget.
    SceneBudget::Share full = scene->takeParticles(most, 5, 1);
    EXPECT_EQ(full.getAmount(), SceneBudget::PARTICLES);
    EXPECT_EQ(scene->getParticles(), SceneBudget::PARTICLES);
    EXPECT_TRUE(log.lines.empty()) << log.all();

    // Just past: even an emitter of no particles counts for itself.
    SceneBudget::Share none = scene->takeParticles(0, 5, 2);
    EXPECT_EQ(none.getAmount(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines.front().find("scene 0: emitter 2 of particle effect 5 (0 particles) is not made, nor any "
                                     "further one while the scene's emitters would hold more than 524288 particles"),
              std::string::npos)
        << log.lines.front();
    EXPECT_EQ(scene->takeParticles(1, 6, 1).getAmount(), 0);
    EXPECT_EQ(log.lines.size(), 1u) << "told once a scene";

    // The emitters that go give their particles back.
    full.release();
    EXPECT_EQ(scene->getParticles(), 0);
    SceneBudget::Share again = scene->takeParticles(most - 1, 7, 1);
    SceneBudget::Share small = scene->takeParticles(0, 7, 2);
    EXPECT_EQ(again.getAmount(), SceneBudget::PARTICLES - 1);
    EXPECT_EQ(small.getAmount(), 0) << "the emitter's own count does not fit in the one left";
}

// What is drawn through render textures after the plan takes the room the
// plan left: what its layers and canvases do not take, never less than the
// reserve kept out of their reach. A texture that just fits is made, one a
// byte past it is not, and what a share held comes back when it goes.
TEST(SceneBudgetTest, TexturesDrawnAfterThePlanTakeTheRoomItLeftThemAndAtLeastTheReserve) {
    struct Case {
        const char* name;
        int64_t room;
        int textured;     // layers 1 to this keep their chains (of 3, 10 MiB each)
        int64_t lateRoom;
    };
    const int64_t reserve = 8 * MIB;
    const Case cases[] = {
        {"far within the budget", 100 * MIB, 3, 70 * MIB},
        {"the layers and the reserve just fit", 38 * MIB, 3, 8 * MIB},
        {"a byte short: the back layer goes, the reserve stays", 38 * MIB - 1, 2, 18 * MIB - 1},
        {"less than the reserve: every layer goes", 7 * MIB, 0, 7 * MIB},
        {"nothing left", -MIB, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WarningCapture log;
        engine::RefPtr<SceneBudget> plan = budget();
        plan->planLayers(3, {1}, 0);
        plan->planRenderTextures({c.room, {{1, 10 * MIB}, {2, 10 * MIB}, {3, 10 * MIB}}, {}, reserve});
        EXPECT_EQ(plan->getTexturedLayerCount(), c.textured);
        EXPECT_EQ(plan->getLateRoom(), c.lateRoom);

        SceneBudget::Share most;
        SceneBudget::Share more;
        if (c.lateRoom > 0) {
            ASSERT_TRUE(plan->takeLateTexture(c.lateRoom - 1, most));
            EXPECT_TRUE(plan->takeLateTexture(1, more)) << "the last byte";
        }
        SceneBudget::Share past;
        EXPECT_FALSE(plan->takeLateTexture(1, past)) << "a byte past";
        EXPECT_EQ(past.getAmount(), 0);
        EXPECT_EQ(plan->getLateBytes(), c.lateRoom);
        more.release();
        EXPECT_EQ(plan->getLateBytes(), std::max<int64_t>(c.lateRoom - 1, 0));
        EXPECT_TRUE(plan->takeLateTexture(c.lateRoom > 0 ? 1 : 0, past)) << "given back";
    }
}

// Before a plan (and without a scene) only the render textures' own budget
// bounds them.
TEST(SceneBudgetTest, WithoutAPlanTexturesDrawnLaterTakeWhatTheRenderTexturesBudgetHolds) {
    const int64_t left = engine::RenderTexture::getBudgetBytes() - engine::RenderTexture::getAllocatedBytes();
    engine::RefPtr<SceneBudget> plan = budget();
    SceneBudget::Share share;
    EXPECT_FALSE(plan->takeLateTexture(left + 1, share));
    EXPECT_TRUE(plan->takeLateTexture(left, share));
    EXPECT_EQ(plan->getLateBytes(), left);
    share.release();
    EXPECT_EQ(plan->getLateBytes(), 0);
    EXPECT_FALSE(SceneBudget::lateTextureFits(nullptr, left + 1, share));
    EXPECT_TRUE(SceneBudget::lateTextureFits(nullptr, left, share));
    EXPECT_EQ(share.getAmount(), 0) << "nothing to hold without a scene";
}

TEST(SceneBudgetTest, WhatIsDrawnStraightIsToldOnceAKindAScene) {
    testsupport::WarningCapture log;
    engine::RefPtr<SceneBudget> scene = budget();
    scene->planRenderTextures({40 * MIB, {}, {}, 8 * MIB});
    for (int i = 0; i < 2; ++i) {
        scene->tellDrawnStraight(SceneBudget::LateTexture::MessageText, "a message window's text \"Hi\"", 150000);
        scene->tellDrawnStraight(SceneBudget::LateTexture::PhysicsPicture, "the picture of physics part 4 (Disk)",
                                 MIB);
    }
    ASSERT_EQ(log.lines.size(), 2u) << log.all();
    EXPECT_EQ(log.count("scene 0: a message window's text \"Hi\" is drawn without its render texture (its lines "
                        "drawn straight, cut at its box), and so is any further message window that finds no "
                        "room: it takes 146.5 KiB; render textures take "),
              1)
        << log.all();
    EXPECT_EQ(log.count("and what is drawn after the scene's plan 0 bytes of the 40 MiB it left"), 2) << log.all();
    EXPECT_EQ(log.count("scene 0: the picture of physics part 4 (Disk) is drawn without its render texture (drawn "
                        "straight every frame), and so is any further physics part picture that finds no room: it "
                        "takes 1 MiB"),
              1)
        << log.all();
    // Another scene tells again.
    testsupport::WarningCapture next;
    budget()->tellDrawnStraight(SceneBudget::LateTexture::MessageText, "a message window's text \"Hi\"", 1);
    EXPECT_EQ(next.lines.size(), 1u);
}

}  // namespace
