// The demo's doors played on keys, at 60 and at 20 frames a second: the
// hero comes through every door with its one sword in its hand, and the
// door it came out of takes it back only once it has moved inside that
// door in one of the door's return directions, or has left the door.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DemoFixture.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "object/ConnectObject.h"
#include "object/ObjectMovement.h"

namespace {

using namespace e2etest;

constexpr engine::Color4B BLADE{210, 220, 235, 255};
constexpr engine::Color4B SKIN{250, 210, 170, 255};

// The points of one window picture (rows from the bottom) that show a
// colour, as view points (x right, y down).
struct Spot {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

Spot find(const std::vector<engine::Color4B>& window, engine::Color4B colour) {
    Spot spot;
    for (int y = 0; y < demo::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < demo::SCREEN_WIDTH; ++x) {
            const engine::Color4B& c =
                window[static_cast<size_t>(demo::SCREEN_HEIGHT - 1 - y) * demo::SCREEN_WIDTH + x];
            if (std::abs(c.r - colour.r) > 3 || std::abs(c.g - colour.g) > 3 || std::abs(c.b - colour.b) > 3)
                continue;
            if (spot.count++ == 0) {
                spot.left = spot.right = x;
                spot.top = spot.bottom = y;
            }
            spot.left = std::min(spot.left, x);
            spot.right = std::max(spot.right, x);
            spot.top = std::min(spot.top, y);
            spot.bottom = std::max(spot.bottom, y);
        }
    }
    return spot;
}

// The demo's project with its door (portal 1, between the field and the
// garden) changed: every `from` in the door's record becomes `to`.
std::string withDoorChanged(std::vector<std::pair<std::string, std::string>> changes) {
    std::string json = demoProjectJson();
    const size_t begin = json.find("\"name\": \"Door\"");
    const size_t end = json.find("\"id\": 400", begin);
    if (begin == std::string::npos || end == std::string::npos) return json;
    std::string door = json.substr(begin, end - begin);
    for (const auto& [from, to] : changes) {
        for (size_t at = door.find(from); at != std::string::npos; at = door.find(from, at + to.size()))
            door.replace(at, from.size(), to);
    }
    return json.replace(begin, end - begin, door);
}

// The demo played at a frame rate of its case from the field on, with the
// frame step and the game's own frame rate set as the Performance window
// sets them.
class DoorFixture : public DemoFixture {
protected:
    explicit DoorFixture(std::string projectJson = demoProjectJson()) : DemoFixture(std::move(projectJson)) {}

    void startOnTheFieldAt(int framesASecond) {
        startOnTheField();
        if (HasFatalFailure()) return;
        _step = 1.0f / static_cast<float>(framesASecond);
        GameManager::getInstance()->setFrameRate(framesASecond);
        engine::Director::getInstance()->setAnimationInterval(_step);
    }
    void TearDown() override {
        engine::Director::getInstance()->setAnimationInterval(FRAME);
        DemoFixture::TearDown();
    }
    void frames(int count) const {
        for (int frame = 0; frame < count; ++frame) engine::Director::getInstance()->mainLoop(_step);
    }
    template <typename Predicate>
    int framesUntil(int limit, Predicate holds) const {
        for (int frame = 1; frame <= limit; ++frame) {
            frames(1);
            if (holds()) return frame;
        }
        return -1;
    }
    void tapAtTheRate(int glfwKey) {
        press(glfwKey);
        frames(1);
        release(glfwKey);
    }
    // The window's picture of the next frame, rows from the bottom.
    std::vector<engine::Color4B> picture() const {
        std::vector<engine::Color4B> pixels(static_cast<size_t>(demo::SCREEN_WIDTH) * demo::SCREEN_HEIGHT);
        engine::Director::getInstance()->setDrawHook([&pixels](engine::Scene& scene) {
            engine::Renderer::getInstance()->drawScene(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
        });
        frames(1);
        engine::Director::getInstance()->setDrawHook(nullptr);
        return pixels;
    }
    // The hero standing on the floor of the field's door.
    zerv::Object* heroInTheFieldDoor() {
        zerv::Object* h = hero();
        if (!h) return nullptr;
        place(h, demo::DOOR_X + 16.0f, demo::GROUND_TOP);
        if (framesUntil(60, [h] { return h->getOnFloor(); }) < 0) return nullptr;
        frames(3);
        return h;
    }
    // Up held for `held` frames and let go; the frames then run until no
    // change is going on and the hero stands. The scene it ends in.
    int pressUp(int held) {
        press(GLFW_KEY_UP);
        frames(held);
        release(GLFW_KEY_UP);
        framesUntil(200, [] { return !changing() && hero() && hero()->getOnFloor(); });
        frames(3);
        return currentSceneId();
    }
    // The one sword is the hero's connected object and child, held at the
    // hand on the side it faces.
    static void expectOneSwordInTheHand(const std::string& where) {
        zerv::Object* h = hero();
        ASSERT_NE(h, nullptr) << where;
        const std::vector<zerv::Object*> swords = objectsOf(demo::SWORD);
        ASSERT_EQ(swords.size(), 1u) << where;
        auto* sword = dynamic_cast<zerv::ConnectObject*>(swords.front());
        ASSERT_NE(sword, nullptr) << where << ": made by the hero's connect setting";
        EXPECT_TRUE(sword->getIsConnecting()) << where;
        EXPECT_EQ(sword->getConnectBaseObject(), h) << where;
        EXPECT_EQ(sword->getOwnParentObject(), h) << where;
        ASSERT_EQ(h->getConnectObjectList().size(), 1u) << where;
        EXPECT_EQ(h->getConnectObjectList().front().get(), sword) << where;
        EXPECT_EQ(h->getChildrenObjectList().size(), 1u) << where;
        const float side = h->getDispDirection() == 4 ? -1.0f : 1.0f;
        const engine::Vec2 centre = h->getCenterPosition();
        EXPECT_EQ(feet(sword),
                  engine::Vec2(centre.x + side * demo::SWORD_ADJUST_X, centre.y + demo::SWORD_ADJUST_Y))
            << where;
        EXPECT_TRUE(sword->isVisible()) << where;
    }
    // A picture of the window in which the hero shows (not blinking).
    std::vector<engine::Color4B> pictureWithTheHero() {
        std::vector<engine::Color4B> window;
        for (int attempt = 0; attempt < 30; ++attempt) {
            window = picture();
            if (find(window, SKIN).count > 0) break;
        }
        return window;
    }

private:
    float _step = FRAME;
};

class DemoDoorTest : public DoorFixture, public ::testing::WithParamInterface<int> {
protected:
    void startOnTheFieldAtTheRate() { startOnTheFieldAt(GetParam()); }
};

TEST_P(DemoDoorTest, TheHeroComesThroughEveryDoorWithItsOneSwordInItsHand) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAtTheRate());
    ASSERT_NE(heroInTheFieldDoor(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectOneSwordInTheHand("in the field"));
    const std::vector<engine::Color4B> field = pictureWithTheHero();
    const Spot fieldFace = find(field, SKIN);
    const Spot fieldBlade = find(field, BLADE);
    ASSERT_GT(fieldBlade.count, 10) << "the blade shows";

    // The window, with the hero facing right as in the field, shows one
    // blade, beside the face as there.
    const auto expectOneBladeBesideTheFace = [&](const std::string& where) {
        const std::vector<engine::Color4B> window = pictureWithTheHero();
        const Spot face = find(window, SKIN);
        const Spot blade = find(window, BLADE);
        EXPECT_EQ(face.count, fieldFace.count) << where;
        EXPECT_EQ(blade.count, fieldBlade.count) << where << ": one sword's blade";
        EXPECT_EQ(blade.left - face.left, fieldBlade.left - fieldFace.left) << where;
        EXPECT_EQ(blade.top - face.top, fieldBlade.top - fieldFace.top) << where;
        EXPECT_EQ(blade.right - blade.left, fieldBlade.right - fieldBlade.left) << where;
        EXPECT_EQ(blade.bottom - blade.top, fieldBlade.bottom - fieldBlade.top)
            << where << ": none across the face";
    };

    // Twelve trips, every other one facing left (a step inside the door
    // turns the hero): after each, one sword, in the hand.
    int scene = demo::FIELD;
    int facingLeft = 0;
    for (int trip = 1; trip <= 12; ++trip) {
        const std::string where = "after trip " + std::to_string(trip);
        tapAtTheRate(trip % 2 == 0 ? GLFW_KEY_LEFT : GLFW_KEY_RIGHT);
        frames(5);
        const int next = scene == demo::FIELD ? demo::GARDEN : demo::FIELD;
        ASSERT_EQ(pressUp(3), next) << where;
        scene = next;
        if (hero()->getDispDirection() == 4)
            ++facingLeft;
        else
            expectOneBladeBesideTheFace(where);
        ASSERT_NO_FATAL_FAILURE(expectOneSwordInTheHand(where));
    }
    EXPECT_EQ(facingLeft, 6) << "the turned hero comes out facing left";
}

// The demo's door takes the hero back moving any way inside it. The hero
// comes out in the middle of the door, above its floor, marked as just come
// through: the first frame of its drop is a move inside the door, so the
// mark goes then, and Up, held all along, takes it straight back. With Up
// held the hero goes to and fro, each trip as many frames as the last.
TEST_P(DemoDoorTest, UpHeldTakesTheHeroBackInTheFrameItsDropClearsItsMark) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAtTheRate());
    ASSERT_NE(heroInTheFieldDoor(), nullptr);
    press(GLFW_KEY_UP);
    struct Arrival {
        int frame;        // the frame in which the hero came out
        int cleared;      // the frame in which its mark went
        int leaving;      // the frame in which the next change started
        engine::Vec2 at;  // where it came out
    };
    std::vector<Arrival> arrivals;
    int scene = currentSceneId();
    for (int frame = 1; frame <= 60; ++frame) {
        const bool wasChanging = changing();
        frames(1);
        zerv::Object* h = hero();
        ASSERT_NE(h, nullptr) << "frame " << frame;
        if (currentSceneId() != scene) {
            scene = currentSceneId();
            EXPECT_TRUE(h->getIsPortalWarped()) << "frame " << frame;
            arrivals.push_back({frame, -1, -1, feet(h)});
            continue;
        }
        if (arrivals.empty()) continue;
        Arrival& last = arrivals.back();
        if (last.cleared < 0 && !h->getIsPortalWarped()) {
            last.cleared = frame;
            // Moved down, from where it came out, inside the door.
            EXPECT_EQ(feet(h).x, last.at.x) << "frame " << frame;
            EXPECT_GT(feet(h).y, last.at.y) << "frame " << frame;
            EXPECT_FALSE(h->getOnFloor()) << "frame " << frame;
        }
        if (last.leaving < 0 && changing() && !wasChanging) last.leaving = frame;
        // Until the drop the mark holds, however long Up is held.
        if (last.cleared < 0) {
            EXPECT_EQ(feet(h), last.at) << "frame " << frame;
        }
    }
    release(GLFW_KEY_UP);
    ASSERT_GE(arrivals.size(), 5u);
    const int period = arrivals[1].frame - arrivals[0].frame;
    for (size_t trip = 0; trip + 1 < arrivals.size(); ++trip) {
        const Arrival& a = arrivals[trip];
        const std::string where = "arrival " + std::to_string(trip + 1);
        const float doorX = a.at.x < demo::DOOR_X ? demo::GARDEN_DOOR_X : demo::DOOR_X;
        EXPECT_EQ(a.at, engine::Vec2(doorX + 16.0f, demo::GROUND_TOP - 32.0f)) << where;
        ASSERT_GT(a.cleared, a.frame) << where;
        EXPECT_EQ(a.leaving, a.cleared + 1) << where << ": Up takes it in the frame after";
        EXPECT_EQ(arrivals[trip + 1].frame - a.frame, period) << where;
    }
}

// A tap of Up makes one trip: the hero drops in the door it came out of,
// its mark going with the first frame of the drop, lands, and stays there
// without a key; the next press, even of one frame, takes it back.
TEST_P(DemoDoorTest, ATapMakesOneTripAndTheNextPressAfterTheDropGoesBack) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAtTheRate());
    ASSERT_NE(heroInTheFieldDoor(), nullptr);
    tapAtTheRate(GLFW_KEY_UP);
    ASSERT_GT(framesUntil(30, [] { return currentSceneId() == demo::GARDEN; }), 0);
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    const engine::Vec2 arrival(demo::GARDEN_DOOR_X + 16.0f, demo::GROUND_TOP - 32.0f);
    EXPECT_EQ(feet(h), arrival);
    EXPECT_TRUE(h->getIsPortalWarped());
    EXPECT_EQ(h->getWarpedTransitionPortalId(), 1);
    ASSERT_GT(framesUntil(60, [h] { return !h->getIsPortalWarped(); }), 0);
    EXPECT_FALSE(h->getOnFloor());
    EXPECT_GT(feet(h).y, arrival.y);
    EXPECT_EQ(h->getWarpedTransitionPortalId(), -1);
    ASSERT_GT(framesUntil(60, [h] { return h->getOnFloor(); }), 0);
    frames(60);
    EXPECT_EQ(currentSceneId(), demo::GARDEN);
    EXPECT_EQ(hero(), h);
    EXPECT_EQ(feet(h), engine::Vec2(arrival.x, demo::GROUND_TOP));
    tapAtTheRate(GLFW_KEY_UP);
    EXPECT_GT(framesUntil(30, [] { return currentSceneId() == demo::FIELD; }), 0);
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, DemoDoorTest, ::testing::Values(60, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

// The door's other end put in the field itself, left of the platform: the
// hero is moved, not copied, and its sword goes with it.
constexpr float FIELD_END_X = 608.0f;

class DemoSameSceneDoorTest : public DoorFixture, public ::testing::WithParamInterface<int> {
protected:
    DemoSameSceneDoorTest()
        : DoorFixture(withDoorChanged({{"\"sceneId\": 2,\n     \"layerIndex\": 0,\n     \"x\": 64,",
                                        "\"sceneId\": 1,\n     \"layerIndex\": 0,\n     \"x\": " +
                                            std::to_string(static_cast<int>(FIELD_END_X)) + ","}})) {}
};

TEST_P(DemoSameSceneDoorTest, TheHeroAndItsOneSwordAreMovedToTheOtherEndAndBack) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAt(GetParam()));
    zerv::Object* h = heroInTheFieldDoor();
    ASSERT_NE(h, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectOneSwordInTheHand("before"));
    const engine::RefPtr<zerv::Object> sword(objectsOf(demo::SWORD).front());
    for (int trip = 1; trip <= 4; ++trip) {
        const std::string where = "after trip " + std::to_string(trip);
        const float from = feet(h).x;
        EXPECT_EQ(pressUp(3), demo::FIELD) << where;
        EXPECT_EQ(hero(), h) << where << ": the same hero";
        // It keeps its floor flag from before the move until its drop.
        ASSERT_GT(framesUntil(60, [h] { return !h->getIsPortalWarped() && h->getOnFloor(); }), 0) << where;
        frames(3);
        const float doorX = trip % 2 == 1 ? FIELD_END_X : demo::DOOR_X;
        EXPECT_NE(feet(h).x, from) << where;
        EXPECT_EQ(feet(h), engine::Vec2(doorX + 16.0f, demo::GROUND_TOP)) << where;
        ASSERT_NO_FATAL_FAILURE(expectOneSwordInTheHand(where));
        EXPECT_EQ(objectsOf(demo::SWORD).front(), sword.get()) << where << ": the same sword";
    }
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, DemoSameSceneDoorTest, ::testing::Values(60, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

// The door moved down by a tile, so that its middle, where a hero comes out,
// is the floor: the hero comes out standing, as it stands after a landing.
// Its return directions are those of the case.
struct FloorDoorCase {
    const char* name;
    int returnDirections;  // keypad direction d as bit 1 << d
    int stepKey;           // the step taken inside the door
    bool stepReturns;      // whether that step lets the door take the hero back
};

constexpr int ANY_WAY = 990;  // 1 to 4 and 6 to 9
constexpr int RIGHT_ONLY = 1 << 6;

class DemoFloorDoorTest : public DoorFixture,
                          public ::testing::WithParamInterface<std::tuple<int, FloorDoorCase>> {
protected:
    DemoFloorDoorTest()
        : DoorFixture(withDoorChanged(
              {{"\"y\": 224,", "\"y\": 256,"},
               {"\"rePortalDirectionBit\": 990",
                "\"rePortalDirectionBit\": " + std::to_string(std::get<1>(GetParam()).returnDirections)}})) {}
};

TEST_P(DemoFloorDoorTest, AHeroJustComeOutOfADoorGoesBackOnlyAfterAStepInAReturnDirectionOrOutAndIn) {
    const auto& [rate, step] = GetParam();
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAt(rate));
    ASSERT_NE(heroInTheFieldDoor(), nullptr);
    // Up held from the field on: the hero comes out standing and, not
    // moving, stays however long Up is held.
    press(GLFW_KEY_UP);
    ASSERT_GT(framesUntil(30, [] { return currentSceneId() == demo::GARDEN; }), 0);
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    const engine::Vec2 arrival(demo::GARDEN_DOOR_X + 16.0f, demo::GROUND_TOP);
    frames(90);
    release(GLFW_KEY_UP);
    EXPECT_EQ(currentSceneId(), demo::GARDEN);
    EXPECT_EQ(hero(), h);
    EXPECT_EQ(feet(h), arrival);
    EXPECT_TRUE(h->getIsPortalWarped());

    // Standing where it came out, a new press of Up is refused, again and
    // again.
    for (int press = 0; press < 3; ++press) {
        EXPECT_EQ(pressUp(3), demo::GARDEN) << "press " << press;
        EXPECT_EQ(feet(h), arrival) << "press " << press;
        EXPECT_TRUE(h->getIsPortalWarped()) << "press " << press;
    }

    // One step inside the door.
    tapAtTheRate(step.stepKey);
    framesUntil(30, [h] { return h->getOnFloor(); });
    frames(3);
    ASSERT_NE(feet(h).x, arrival.x);
    ASSERT_GT(feet(h).x, demo::GARDEN_DOOR_X);
    ASSERT_LT(feet(h).x, demo::GARDEN_DOOR_X + 32.0f);
    EXPECT_EQ(h->getIsPortalWarped(), !step.stepReturns);
    if (step.stepReturns) {
        EXPECT_EQ(pressUp(3), demo::FIELD);
        return;
    }
    EXPECT_EQ(pressUp(3), demo::GARDEN);

    // Out of the door to the left, the mark is gone; back in, Up takes it.
    press(GLFW_KEY_LEFT);
    ASSERT_GT(framesUntil(60, [h] { return feet(h).x < demo::GARDEN_DOOR_X - 8.0f; }), 0);
    release(GLFW_KEY_LEFT);
    EXPECT_FALSE(h->getIsPortalWarped());
    press(GLFW_KEY_RIGHT);
    ASSERT_GT(framesUntil(60, [h] { return feet(h).x > demo::GARDEN_DOOR_X + 8.0f; }), 0);
    release(GLFW_KEY_RIGHT);
    EXPECT_EQ(pressUp(3), demo::FIELD);
}

INSTANTIATE_TEST_SUITE_P(
    FramesASecond, DemoFloorDoorTest,
    ::testing::Combine(
        ::testing::Values(60, 20),
        ::testing::Values(FloorDoorCase{"AnyWayStepLeft", ANY_WAY, GLFW_KEY_LEFT, true},
                          FloorDoorCase{"AnyWayStepRight", ANY_WAY, GLFW_KEY_RIGHT, true},
                          FloorDoorCase{"RightOnlyStepRight", RIGHT_ONLY, GLFW_KEY_RIGHT, true},
                          FloorDoorCase{"RightOnlyStepLeft", RIGHT_ONLY, GLFW_KEY_LEFT, false})),
    [](const ::testing::TestParamInfo<std::tuple<int, FloorDoorCase>>& info) {
        return std::string(std::get<1>(info.param).name) + "At" + std::to_string(std::get<0>(info.param));
    });

// The door taking whoever touches it, without a key, one way: from the
// field into the garden.
class DemoOpenDoorTest : public DoorFixture {
protected:
    DemoOpenDoorTest()
        : DoorFixture(withDoorChanged({{"\"preMoveKeyInput\": true", "\"preMoveKeyInput\": false"},
                                       {"true,\n    true", "true,\n    false"}})) {}

    // Right held from a standing start at x and the jump key pressed: the
    // hero's rise, the vertical step of each frame in which it rose, until
    // it stops rising or its frame budget runs out; the frames in which
    // it did not move are left out.
    std::vector<float> jumpRightFrom(float x) {
        zerv::Object* h = hero();
        place(h, x, demo::GROUND_TOP);
        framesUntil(60, [h] { return h->getOnFloor(); });
        frames(3);
        std::vector<float> rise;
        const auto rose = [&rise](float dy) {
            if (dy < 0.0f) rise.push_back(dy);
            return dy <= 0.0f;
        };
        press(GLFW_KEY_RIGHT);
        press(GLFW_KEY_Z);
        // The hero that jumped, up to the frame in which it is carried away
        // (its last move happens in that frame), then the one that comes out
        // of the garden's door, from its place there.
        engine::RefPtr<zerv::Object> followed(h);
        float lastY = feet(h).y;
        bool rising = true;
        for (int frame = 0; frame < 200 && rising; ++frame) {
            frames(1);
            zerv::Object* now = hero();
            if (followed) {
                rising = rose(feet(followed.get()).y - lastY);
                lastY = feet(followed.get()).y;
                if (now != followed.get()) followed = nullptr;
            } else if (now && !now->getDisabled()) {
                EXPECT_EQ(now->getDispDirection(), 6) << "it still faces right";
                followed = now;
                rising = rose(feet(now).y - (demo::GROUND_TOP - 32.0f));
                lastY = feet(now).y;
            }
            if (followed && rising) {
                EXPECT_EQ(actionOf(followed.get()), 3) << "the Jump action, frame " << frame;
            }
        }
        release(GLFW_KEY_Z);
        release(GLFW_KEY_RIGHT);
        return rise;
    }
};

TEST_F(DemoOpenDoorTest, AHeroCarriedInTheMiddleOfAJumpRisesOnAsItWouldHaveRisen) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAt(60));
    // The same jump in the open, and into the door: a few frames after the
    // take-off it is in the door and comes out in the garden's, where it
    // goes on rising by the same steps.
    const std::vector<float> open = jumpRightFrom(100.0f);
    ASSERT_GE(open.size(), 20u);
    EXPECT_EQ(currentSceneId(), demo::FIELD);
    const std::vector<float> carried = jumpRightFrom(demo::DOOR_X - 6.0f);
    EXPECT_EQ(currentSceneId(), demo::GARDEN);
    EXPECT_EQ(carried, open);
}

// Through the player's own scene change: the hero that comes out of the
// garden's door has the velocities the jumping hero had when it touched
// the field's.
TEST_F(DemoOpenDoorTest, AHeroCarriedInTheMiddleOfAJumpKeepsItsVelocities) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAt(60));
    zerv::Object* h = hero();
    place(h, demo::DOOR_X - 6.0f, demo::GROUND_TOP);
    ASSERT_GT(framesUntil(60, [h] { return h->getOnFloor(); }), 0);
    frames(3);
    press(GLFW_KEY_RIGHT);
    press(GLFW_KEY_Z);
    const engine::RefPtr<zerv::Object> source(h);
    const int carriedAt = framesUntil(60, [&source] { return hero() != source.get(); });
    release(GLFW_KEY_Z);
    release(GLFW_KEY_RIGHT);
    ASSERT_GT(carriedAt, 0);
    EXPECT_EQ(currentSceneId(), demo::GARDEN);
    // What the source had in the frame it touched the door (its last).
    const zerv::ObjectMovement* last = source->getObjectMovement();
    ASSERT_NE(last, nullptr);
    const engine::Vec2 move = last->getMoveVelocity();
    const engine::Vec2 vert = last->getVertVelocity();
    EXPECT_GT(move.x, 0.0f) << "it walked right";
    EXPECT_NE(vert, engine::Vec2::ZERO) << "it was in a jump";
    zerv::Object* copy = hero();
    ASSERT_NE(copy, nullptr);
    const zerv::ObjectMovement* carried = copy->getObjectMovement();
    ASSERT_NE(carried, nullptr);
    EXPECT_NE(carried, last) << "a part of its own";
    EXPECT_EQ(carried->getMoveVelocity(), move);
    EXPECT_EQ(carried->getVertVelocity(), vert);
    EXPECT_EQ(copy->getJumpActionFlag(), source->getJumpActionFlag());
}

// The sword that comes out of the garden's door with the hero is the sword
// that went in: its hit points and its turn, as any carried object's.
TEST_F(DoorFixture, TheCarriedSwordKeepsItsHitPointsAndItsTurn) {
    ASSERT_NO_FATAL_FAILURE(startOnTheFieldAt(60));
    ASSERT_NE(heroInTheFieldDoor(), nullptr);
    ASSERT_EQ(objectsOf(demo::SWORD).size(), 1u);
    const engine::RefPtr<zerv::Object> sword(objectsOf(demo::SWORD).front());
    const auto hp = static_cast<int>(zerv::data::EnumObjectSystemVariable::HP);
    sword->getPlayObjectData()->getVariableData(hp)->setValue(37);
    sword->setRotation(30.0f);
    const int motion = sword->getCurrentAnimMotionId();
    ASSERT_EQ(pressUp(3), demo::GARDEN);
    ASSERT_NO_FATAL_FAILURE(expectOneSwordInTheHand("in the garden"));
    zerv::Object* carried = objectsOf(demo::SWORD).front();
    EXPECT_NE(carried, sword.get()) << "a copy in the new scene";
    EXPECT_EQ(carried->getPlayObjectData()->getVariableData(hp)->getValue(), 37.0);
    EXPECT_EQ(carried->getRotation(), 30.0f);
    EXPECT_EQ(carried->getCurrentAnimMotionId(), motion);
}

}  // namespace
