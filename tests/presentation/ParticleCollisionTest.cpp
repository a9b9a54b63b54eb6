// Particles meeting the walls of the object tests' scene: the hero's wall
// area and slopes of either passable side. One particle falls or rises
// under gravity from where the test puts it. No window needed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>

#include "../object/ObjectTestSupport.h"
#include "collision/Geometry.h"
#include "collision/Slope.h"
#include "engine/render/TextureCache.h"
#include "presentation/Particle.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using objecttest::kFrame;
using zerv::Particle;

class ParticleCollisionTest : public objecttest::ObjectFixture {
protected:
    void TearDown() override {
        emitter = nullptr;
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }

    // One still particle of size 8 at the engine position, pulled down
    // (gravityDirection 180) or up (0), on layer layerId of scene 1.
    Particle& emit(const Vec2& at, const std::string& members, int layerId = 1) {
        rapidjson::Document doc;
        const std::string json = R"({"id": 1, "emitVolume": 1, "lifetime300": 30000, "check": true,
            "startSize": 8, "endSize": 8, "gravity": 600)" +
                                 (members.empty() ? "" : ", " + members) + "}";
        doc.Parse(json.c_str());
        definition = zerv::data::AnimeParticleData::create(doc);
        emitter = Particle::create(7, definition.get(), images, nullptr);
        emitter->setRandomSource([] { return 0.0f; });
        emitter->setSceneId(1);
        emitter->setSceneLayerId(layerId);
        emitter->setPosition(at);
        emitter->addParticles(1);
        return *emitter;
    }
    // The particle's engine position; the lowest and highest y it reached.
    Vec2 where() const {
        const auto& d = emitter->getParticleData();
        return Vec2(d.posx[0] + d.startPosX[0], d.posy[0] + d.startPosY[0]);
    }
    void run(int frames) {
        for (int i = 0; i < frames && emitter->getParticleCount() > 0; ++i) {
            emitter->update(kFrame);
            if (emitter->getParticleCount() == 0) break;
            lowest = std::min(lowest, where().y);
            highest = std::max(highest, where().y);
        }
    }
    // The top of the hero's wall area (engine y) and its middle x.
    Vec2 heroTop() {
        zerv::Object* hero = placedBy(*layer, objecttest::PART_HERO);
        engine::RefPtr<engine::Node> area = hero ? hero->getAreaNode(0) : nullptr;
        if (!area) return Vec2(-1, -1);
        const zerv::RectCorners corners = zerv::calcNodeRotatedCorners(*area);
        return Vec2(corners[zerv::CENTER].x, corners[zerv::UPPER_LEFT].y);
    }

    RefPtr<zerv::data::AnimeParticleData> definition;
    Particle::ImageList images;
    RefPtr<Particle> emitter;
    float lowest = 1e9f;
    float highest = -1e9f;
};

TEST_F(ParticleCollisionTest, ABouncingParticleComesBackUpFromTheObjectsWall) {
    const Vec2 top = heroTop();
    ASSERT_GT(top.y, 0.0f);
    emit(top + Vec2(0, 60), R"("gravityDirection": 180, "touchBound": true, "repulsion": 0.5)");
    for (int i = 0; i < 120 && emitter->getParticleData().touchCount[0] == 0; ++i) emitter->update(kFrame);
    ASSERT_EQ(emitter->getParticleData().touchCount[0], -1);
    const Vec2 bounced = where();
    EXPECT_NEAR(bounced.y, top.y + 4.0f, 0.01f);  // set off from the wall by its radius
    EXPECT_GT(emitter->getParticleData().dirY[0], 0.0f);
    for (int i = 0; i < 5; ++i) emitter->update(kFrame);
    EXPECT_GT(where().y, bounced.y + 1.0f);
}

TEST_F(ParticleCollisionTest, WithoutBounceAParticleRestsOnTheWallAndGravityStillPullsIt) {
    const Vec2 top = heroTop();
    emit(top + Vec2(0, 40), R"("gravityDirection": 180, "touchBound": false, "repulsion": 1)");
    run(120);
    EXPECT_NEAR(where().y, top.y + 4.0f, 0.5f);
    EXPECT_NEAR(where().x, top.x, 0.01f);
    EXPECT_LT(emitter->getParticleData().touchCount[0], -5);  // it keeps touching as gravity pulls it down
    EXPECT_LE(emitter->getParticleData().dirY[0], 0.0f);
}

TEST_F(ParticleCollisionTest, TouchesWearAParticleOutAtTheDisappearCount) {
    const Vec2 top = heroTop();
    struct Case {
        int count;
        bool alive;
    };
    for (const Case c : {Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(c.count);
        emit(top + Vec2(0, 30), R"("gravityDirection": 180, "touchBound": true, "repulsion": 0.6,
                                   "touchDisappear": true, "disappearCount": )" +
                                    std::to_string(c.count));
        run(240);
        EXPECT_EQ(emitter->getParticleCount(), c.alive ? 1 : 0);
    }
}

TEST_F(ParticleCollisionTest, SlopesLetParticlesThroughFromTheirPassableSide) {
    // A level slope across the scene at scene y 300 (engine y 180).
    struct Case {
        const char* name;
        bool passableFromUpper, passableFromLower;
        bool falling;  // from above; else rising from below
        bool through;
    };
    const Case cases[] = {
        {"falling onto a solid slope", false, false, true, false},
        {"falling onto a slope passable from above", true, false, true, true},
        {"rising into a slope passable from above", true, false, false, false},
        {"rising into a slope passable from below", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setSlopeList(
            {zerv::Slope::create(Vec2(100, 300), Vec2(500, 300), c.passableFromUpper, c.passableFromLower)});
        lowest = 1e9f;
        highest = -1e9f;
        emit(Vec2(200, c.falling ? 240 : 120),
             std::string(R"("touchBound": true, "repulsion": 0.5, "gravityDirection": )") + (c.falling ? "180" : "0"));
        run(90);
        if (c.falling)
            EXPECT_EQ(lowest < 176.0f, c.through) << lowest;
        else
            EXPECT_EQ(highest > 184.0f, c.through) << highest;
    }
}

TEST_F(ParticleCollisionTest, WithoutItsLayerAParticleMovesFreely) {
    const Vec2 top = heroTop();
    emit(top + Vec2(0, 40), R"("gravityDirection": 180, "touchBound": true)", 9);
    run(60);
    EXPECT_LT(lowest, top.y - 20.0f);
    EXPECT_EQ(emitter->getParticleData().touchCount[0], 0);
}

}  // namespace
