// Pictures shown by the show-image command: how long they last, closing by
// OK and by action change, the game-stop rule shared with movies, where
// they appear and what they hold while shown.
#include "OverlayTestSupport.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using overlaytest::LogCapture;
using ShowData = zerv::data::ObjectCommandImageShowData;
using zerv::Object;

// The tests drive ImageManager directly, one update per frame, and mostly leave the scene's own
// update out, so the number of frames a picture has seen is known exactly.
class ImageManagerTest : public overlaytest::OverlayFixture {
protected:
    // Builds a command for the red picture at its own size and without a time limit. The edit runs
    // last, so a test can override the defaults; an empty edit is skipped because calling an empty
    // std::function throws.
    static RefPtr<ShowData> picture(const std::function<void(ShowData&)>& edit = {}) {
        return command<ShowData>([&](ShowData& data) {
            data.setImageId(overlaytest::IMAGE_RED);
            data.setDefaultSize(true);
            data.setDurationUnlimited(true);
            if (edit) edit(data);
        });
    }
    static ImageManager* images() { return ImageManager::getInstance(); }
    static size_t shown() { return images()->getImageList().size(); }
    // Manager updates until the list empties; -1 when it does not within limit.
    static int updatesUntilGone(int limit) {
        // Counting starts at 1 and the list is checked after the update, so the result is the
        // number of the update that removed the last picture. A list that is empty beforehand also
        // gives 1.
        for (int n = 1; n <= limit; ++n) {
            images()->update(overlaytest::kFrame);
            if (shown() == 0) return n;
        }
        return -1;
    }
};

// A duration of 300 is one second, or sixty frames of 1/60. With a slack of 1 the first row
// accepts 60 to 62, as rounding in the summed steps may end the timer one update early. The
// unlimited row also carries 300, which shows that the flag wins over the duration.
TEST_F(ImageManagerTest, DisplayTimeCountsUpdatedFrames) {
    const struct {
        const char* name;
        int duration300;
        bool unlimited;
        int updates;  // the update in which the picture goes; -1 it stays
        int slack;    // sixty float steps of 1/60 may fall just short of a second
    } cases[] = {
        {"one second: shown through sixty updates", 300, false, 61, 1},
        {"zero goes at the first update", 0, false, 1, 0},
        {"unlimited has no timer", 300, true, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        images()->addImage(hero, picture([&](ShowData& d) {
                                     d.setDuration300(c.duration300);
                                     d.setDurationUnlimited(c.unlimited);
                                 }).get());
        ASSERT_EQ(shown(), 1u);
        // A plain pointer, used only before the updates below, which may release the picture.
        zerv::Image* image = images()->getImageList().front().get();
        EXPECT_EQ(image->getEventTimer() == nullptr, c.unlimited);
        // The limit of 200 is well past the 61 updates of the longest timed row, so -1 really
        // means that the picture stays.
        const int updates = updatesUntilGone(200);
        EXPECT_NEAR(updates, c.updates, c.slack);
        // Clears the unlimited picture, so that the next row starts from an empty list.
        images()->removeImage(hero);
    }
}

// Each step is one input frame followed by one manager update, in that order, because the close
// test reads the key state of the current frame.
TEST_F(ImageManagerTest, OkClosesOnlyAfterTheOpeningFrame) {
    mapOkKey();
    // OK is down in the frame the picture opens: the first close test skips it.
    inputFrame(true);
    images()->addImage(hero, picture([](ShowData& d) { d.setCloseByOk(true); }).get());
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 1u) << "the opening press does not close it";
    // The release in between makes the next key-down a new press rather than the one that was held
    // at opening.
    inputFrame(false);
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 1u);
    inputFrame(true);
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 0u) << "a later press closes it";

    // Without closeByOk the key does nothing.
    images()->addImage(hero, picture().get());
    // Two frames with the key down, because the first close test after opening is skipped anyway
    // and would prove nothing about the flag.
    inputFrame(true);
    images()->update(overlaytest::kFrame);
    inputFrame(true);
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 1u);
}

// Two pictures on the same object differ only in the flag, so the one that remains shows that the
// flag decides and not the object.
TEST_F(ImageManagerTest, ActionChangeClosesWhenAsked) {
    images()->addImage(hero, picture([](ShowData& d) { d.setHideOnObjectActionChange(true); }).get());
    images()->addImage(hero, picture().get());
    // An ordinary update first: both pictures survive it, which leaves the action change as the
    // only cause of the later removal.
    images()->update(overlaytest::kFrame);
    ASSERT_EQ(shown(), 2u);
    // Puts the hero into action 2; the manager notices the change in its next update, not during
    // this call.
    hero->setup(2, -1, -1, false);
    images()->update(overlaytest::kFrame);
    ASSERT_EQ(shown(), 1u);
    EXPECT_FALSE(images()->getImageList().front()->getImageShowData()->getHideOnObjectActionChange());
}

// Traces the timers through 13 updates: six for the first picture, six for the second, one for the
// third. While a picture that stops the game is shown, the timers of the others stand still and
// lose nothing.
TEST_F(ImageManagerTest, OnlyTheFirstGameStopPictureRuns) {
    const auto stopping = [](int duration300) {
        return picture([=](ShowData& d) {
            d.setStopGame(true);
            d.setDurationUnlimited(false);
            d.setDuration300(duration300);
        });
    };
    // 30/300 second is 0.1 second, which is six frames at 60 per second.
    images()->addImage(hero, stopping(30).get());   // 6 frames
    images()->addImage(crate, stopping(30).get());  // waits for the first
    images()->addImage(crate, picture([](ShowData& d) {
                                  d.setDurationUnlimited(false);
                                  // 5/300 second is a single frame, so this picture would be gone
                                  // after the first updates if it were not held.
                                  d.setDuration300(5);
                              }).get());
    // -1 is the open-ended wait of a stopped scene, and 0 means it runs.
    EXPECT_EQ(sceneWait(), -1);
    for (int i = 0; i < 6; ++i) images()->update(overlaytest::kFrame);
    ASSERT_EQ(shown(), 2u) << "the first went; the others held";
    EXPECT_EQ(images()->getImageList().front()->getObject(), crate);
    EXPECT_EQ(sceneWait(), 0) << "the removal lifts the game stop, although the second still asks for it";
    // The second still needs a full six updates, so no time was taken from it while it waited. The
    // third is held again meanwhile, although it does not stop the game itself.
    for (int i = 0; i < 6; ++i) images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 1u) << "the second ran its own six frames";
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 0u);
}

// The movie holds the timer only; the test for the OK key runs in a held picture as well, so a
// player can still dismiss it.
TEST_F(ImageManagerTest, AGameStopMovieHoldsPicturesButOkStillCloses) {
    mapOkKey();
    RefPtr<zerv::data::ObjectCommandMovieShowData> movie =
        command<zerv::data::ObjectCommandMovieShowData>([](zerv::data::ObjectCommandMovieShowData& d) {
            d.setMovieId(overlaytest::MOVIE_LONG);
            d.setDefaultSize(true);
            // Looping keeps the movie from ending by itself, which would release the timer in the
            // middle of the test.
            d.setLoop(true);
            d.setStopGame(true);
        });
    MovieManager::getInstance()->addMovie(hero, movie.get());
    ASSERT_EQ(MovieManager::getInstance()->getMovieList().size(), 1u);

    images()->addImage(hero, picture([](ShowData& d) {
                                 d.setDurationUnlimited(false);
                                 d.setDuration300(5);
                                 d.setCloseByOk(true);
                             }).get());
    // Ten updates against a duration of one frame leave no doubt that the timer is held and not
    // merely slow.
    for (int i = 0; i < 10; ++i) images()->update(overlaytest::kFrame);
    ASSERT_EQ(shown(), 1u) << "its timer holds while the movie stops the game";
    inputFrame(true);
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(shown(), 0u) << "OK closes it all the same";
    MovieManager::getInstance()->removeMovie(hero);
}

// Compares a picture placed at its object with one placed on the screen. Both hang on the hero's
// layer and take its opacity, but only the first one moves.
TEST_F(ImageManagerTest, PicturesFollowTheirObjectAndFadeWithTheLayer) {
    images()->addImage(hero, picture().get());
    images()->addImage(hero, picture([](ShowData& d) {
                                 d.setPositionType(ShowData::EnumPosition{2});
                                 // 1 puts it at the left and top edges.
                                 d.setHorzAlign(ShowData::EnumHorzAlign{1});
                                 d.setVertAlign(ShowData::EnumVertAlign{1});
                             }).get());
    ASSERT_EQ(shown(), 2u);
    // Plain pointers, valid as long as the two pictures stay in the manager's list, which they do
    // throughout this test.
    engine::Sprite* follower = images()->getImageList()[0]->getSprite();
    engine::Sprite* fixed = images()->getImageList()[1]->getSprite();
    EXPECT_EQ(follower->getParent(), layer);
    EXPECT_EQ(follower->getContentSize(), engine::Size(8, 4));
    const Vec2 centre = hero->getCenterPosition();
    EXPECT_EQ(follower->getPosition(), zerv::Scene::getPositionCocos2dFromScene(centre));
    // Screen placement, aligned at the top-left: the scene is 640 x 480.
    EXPECT_EQ(fixed->getPosition(), Vec2(4, 480 - 2));

    const Vec2 before = follower->getPosition();
    hero->addPosition(Vec2(10, -20));                // engine direction: right and down
    // A time of 0 reaches the value at once, so the single update on the next line is enough to
    // make the layer's alpha 100.
    layer->getAlphaValue()->setValue(100.0f, 0.0f);  // the layer fades
    layer->getAlphaValue()->update(overlaytest::kFrame);
    // Position and opacity are carried over to the sprites in the manager's update, so nothing is
    // compared before it.
    images()->update(overlaytest::kFrame);
    EXPECT_EQ(follower->getPosition(), before + Vec2(10, -20));
    EXPECT_EQ(fixed->getPosition(), Vec2(4, 478)) << "a screen picture stays";
    EXPECT_EQ(follower->getOpacity(), 100);
    EXPECT_EQ(fixed->getOpacity(), 100);
}

// The scene is made twice as wide and high as the 640 x 480 screen; at equal sizes a mix-up of the
// two would go unseen.
TEST_F(ImageManagerTest, ScreenPlacementAndLayersByPriority) {
    // A scene larger than the screen shows where each size is used.
    scene->setSceneSize(Vec2(1280, 960));
    zerv::SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_NE(menu, nullptr);
    Object* icon = placedBy(*menu, objecttest::PART_MENU);
    ASSERT_NE(icon, nullptr);
    const auto bottomRight = [](ShowData& d) {
        d.setPositionType(ShowData::EnumPosition{2});
        d.setHorzAlign(ShowData::EnumHorzAlign{2});  // right
        d.setVertAlign(ShowData::EnumVertAlign{2});  // bottom
        // One pixel to the left, so the expected x is the right edge minus half the width minus 1.
        d.setAdjustX(-1);
    };
    // The checks below use list positions 0 to 2, which follow the order of these three calls.
    images()->addImage(icon, picture(bottomRight).get());
    images()->addImage(hero, picture(bottomRight).get());
    images()->addImage(hero, picture([](ShowData& d) {
                                 d.setPriority(true);
                                 d.setPriorityType(0);
                             }).get());
    ASSERT_EQ(shown(), 3u);
    const auto& list = images()->getImageList();
    // The menu object's picture: the 640 x 480 screen, flipped against its height.
    EXPECT_EQ(list[0]->getSprite()->getPosition(), Vec2(640 - 4 - 1, 2));
    EXPECT_EQ(list[0]->getSprite()->getParent(), icon) << "it rides on its menu object";
    EXPECT_EQ(list[0]->getSprite()->getLocalZOrder(), 3);
    // The scene object's picture: the whole scene.
    EXPECT_EQ(list[1]->getSprite()->getPosition(), Vec2(1280 - 4 - 1, 2));
    // Priority type 0 takes the picture off the hero's own layer and hangs it on the scene
    // background.
    EXPECT_EQ(list[2]->getLayerId(), 0);
    EXPECT_EQ(list[2]->getSprite()->getParent(), scene->getSceneBackground());
}

// Stopping objects and stopping the game are separate waits: the first leaves the scene at 0 while
// objects are at -1. Neither is counted per picture, so one removal lifts the wait for all.
TEST_F(ImageManagerTest, StopsAreHeldWhileShownAndLiftedByRemoval) {
    images()->addImage(hero, picture([](ShowData& d) { d.setStopObject(true); }).get());
    images()->addImage(hero, picture([](ShowData& d) { d.setStopObject(true); }).get());
    EXPECT_EQ(objectWait(hero), -1);
    // The crate waits too, although both pictures belong to the hero.
    EXPECT_EQ(objectWait(crate), -1);
    EXPECT_EQ(sceneWait(), 0);
    images()->removeImage(images()->getImageList().front().get());
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(objectWait(crate), 0) << "one removal releases every waiting object";

    // A layer id below 0 drops the picture and lifts what it asked for.
    const RefPtr<ShowData> dropped = picture([](ShowData& d) {
        // Both stops are asked for, so that the checks below cover the lifting of either one.
        d.setStopGame(true);
        d.setStopObject(true);
    });
    hero->setLayerId(-1);
    images()->addImage(hero, dropped.get());
    // The one left is the second picture from above, not the dropped one.
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(sceneWait(), 0) << "the game goes on";
    EXPECT_EQ(objectWait(hero), 0);
    hero->setLayerId(1);
}

// With this position type the command makes pictures for the objects that the hero has locked, and
// the hero itself gets none.
TEST_F(ImageManagerTest, LockedObjectsEachGetAPicture) {
    const auto locked =
        picture([](ShowData& d) { d.setPositionType(ShowData::EnumPosition::LockedObjects); });
    images()->addImage(hero, locked.get());
    EXPECT_EQ(shown(), 0u) << "nothing is locked";
    // The lock is recorded on the target: the crate's play data holds the instance id of the
    // object that locked it.
    crate->getPlayObjectData()->addLocking(hero->getInstanceId());
    images()->addImage(hero, locked.get());
    ASSERT_EQ(shown(), 1u);
    EXPECT_EQ(images()->getImageList().front()->getObject(), crate);
    EXPECT_EQ(images()->getImageList().front()->getSprite()->getPosition(),
              zerv::Scene::getPositionCocos2dFromScene(crate->getCenterPosition()));
    EXPECT_EQ(images()->getImageArray(crate).size(), 1u);
    EXPECT_TRUE(images()->getImageArray(hero).empty());
}

// Commands that yield no picture must leave the list empty and the game running.
TEST_F(ImageManagerTest, WhatCannotBeShownShowsNothing) {
    const struct {
        const char* name;
        std::function<void(ShowData&)> edit;
        int logLines;
    } cases[] = {
        {"negative id", [](ShowData& d) { d.setImageId(-1); }, 0},
        {"unknown id", [](ShowData& d) { d.setImageId(overlaytest::IMAGE_UNKNOWN); }, 0},
        {"missing connection point",
         [](ShowData& d) {
             d.setUseConnect(true);
             d.setConnectId(0);
             // Asks for a game stop as well, because a stop without a picture would have nothing
             // to end it.
             d.setStopGame(true);
         },
         0},
        {"file that is no picture", [](ShowData& d) { d.setImageId(overlaytest::IMAGE_BROKEN); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each row, so lines from an earlier row are not counted again.
        LogCapture log;
        images()->addImage(hero, picture(c.edit).get());
        EXPECT_EQ(shown(), 0u);
        EXPECT_EQ(sceneWait(), 0);
        // The text names the broken picture only; for the other rows it shows that this line is
        // absent, not that the log is empty.
        EXPECT_EQ(log.count("image 6 \"broken\""), c.logLines) << log.all();
    }
}

}  // namespace
