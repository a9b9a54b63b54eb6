// Movies played by the show-movie command through libVLC: a movie that
// plays to its end while it stops the game, the pause rule shared with
// pictures, files that cannot be played, and the decoded picture on screen.
#include "../engine/render/RenderTestUtil.h"
#include "OverlayTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "presentation/VideoSprite.h"
#include "support/GLTestWindow.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using overlaytest::kFrame;
using overlaytest::LogCapture;
using overlaytest::waitUntil;
using ShowData = zerv::data::ObjectCommandMovieShowData;
using zerv::Movie;
using zerv::VideoSprite;

// Movies are decoded by libVLC on its own threads and in real time, so these tests wait for
// conditions where playback matters instead of counting frames.
class MovieManagerTest : public overlaytest::OverlayFixture {
protected:
    // Builds a command at the movie's own size and full volume. The edit runs after the defaults
    // and can replace them; an empty one is skipped.
    static RefPtr<ShowData> movie(int movieId, const std::function<void(ShowData&)>& edit = {}) {
        return command<ShowData>([&](ShowData& data) {
            data.setMovieId(movieId);
            data.setDefaultSize(true);
            data.setVolume(100);
            if (edit) edit(data);
        });
    }
    static MovieManager* movies() { return MovieManager::getInstance(); }
    static size_t playing() { return movies()->getMovieList().size(); }
    // The scene's frames until the movies are gone.
    bool runUntilNoMovie() {
        // Runs the whole scene and not just the manager, so this also shows that a stopped scene
        // still updates its movies; otherwise a movie that stops the game could not end.
        return waitUntil([] { return playing() == 0; }, [this] { scene->update(kFrame); });
    }
};

// Follows one movie from its opening through its natural end, and checks that everything it put in
// place is taken back: both waits, the sprite, the black plate and the plate's entry in the shape
// list.
TEST_F(MovieManagerTest, AMovieStopsTheGameUntilItsEnd) {
    LogCapture log(LogCapture::Filter::WarningsAndErrors);
    movies()->addMovie(hero, movie(overlaytest::MOVIE_RED, [](ShowData& d) {
                                 d.setVolume(50);
                                 d.setStopGame(true);
                                 d.setStopObject(true);
                                 d.setFillBlack(true);
                             }).get());
    ASSERT_EQ(playing(), 1u) << log.all();
    // Counted references keep the movie, its sprite and its plate alive after the manager drops
    // them, so that they can be examined once the movie is over.
    const RefPtr<Movie> shown = movies()->getMovieList().front();
    const RefPtr<VideoSprite> sprite(shown->getVideoSprite());
    const RefPtr<PrimitiveNode> plate(shown->getFillBlackNode());
    ASSERT_TRUE(plate);
    EXPECT_EQ(sceneWait(), -1);
    EXPECT_EQ(objectWait(crate), -1);
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(plate->getParent(), layer);
    const auto& children = layer->getChildren();
    // Gives the position among the layer's children, and the number of children if the node is not
    // there. The parent checks above come first because a missing sprite would otherwise pass the
    // comparison below.
    const auto indexOf = [&](const engine::Node* node) {
        return std::find_if(children.begin(), children.end(),
                            [&](const auto& c) { return c.get() == node; }) -
               children.begin();
    };
    EXPECT_LT(indexOf(plate.get()), indexOf(sprite.get())) << "the plate is drawn under the picture";
    // The plate fills the 640 x 480 screen, while the movie keeps its own 16 x 8.
    EXPECT_EQ(plate->getContentSize(), engine::Size(640, 480));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(16, 8));
    EXPECT_EQ(sprite->getState(), VideoSprite::EnumState::Playing);

    // The volume is read after one scene update, which lets the manager apply the mixed value.
    scene->update(kFrame);
    // Both volumes are percentages: 80 x 50 / 100 = 40.
    EXPECT_FLOAT_EQ(sprite->getVolume(), 40.0f) << "data volume 80 x show volume 50";

    ASSERT_TRUE(runUntilNoMovie()) << "the movie reaches its end";
    EXPECT_TRUE(sprite->hasShownPicture());
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(plate->getParent(), nullptr);
    // The plate is registered with PrimitiveManager as well as with the layer, so leaving the
    // parent alone would not prove that it is gone.
    const auto& shapes = PrimitiveManager::getInstance()->getPrimList();
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), plate), 0) << "the plate leaves the shape list";
    EXPECT_EQ(sceneWait(), 0);
    EXPECT_EQ(objectWait(crate), 0);
    // The whole run, opening and closing included, must pass without a warning.
    EXPECT_EQ(log.all(), "");
}

// While a movie stops the game, the others are paused, whether they ask for a stop or not. The
// looping long movie is used so that none of them ends by itself and changes who is first.
TEST_F(MovieManagerTest, OnlyTheFirstGameStopMoviePlays) {
    const auto looping = [](bool stopGame) {
        return movie(overlaytest::MOVIE_LONG, [=](ShowData& d) {
            d.setLoop(true);
            d.setStopGame(stopGame);
        });
    };
    movies()->addMovie(hero, looping(true).get());
    movies()->addMovie(crate, looping(true).get());
    movies()->addMovie(crate, looping(false).get());
    ASSERT_EQ(playing(), 3u);
    // Held by reference, since the test removes movies and the list positions shift with each
    // removal.
    const RefPtr<Movie> first = movies()->getMovieList()[0];
    const RefPtr<Movie> second = movies()->getMovieList()[1];
    const RefPtr<Movie> third = movies()->getMovieList()[2];
    for (int i = 0; i < 3; ++i) scene->update(kFrame);
    EXPECT_FALSE(first->isPause());
    EXPECT_TRUE(second->isPause());
    EXPECT_TRUE(third->isPause());

    // A looping movie never ends: the game stays stopped until its object goes.
    EXPECT_EQ(sceneWait(), -1);
    // This form takes the object and removes its movies; the call further down takes a single
    // movie, because the crate owns two and one has to stay.
    movies()->removeMovie(hero);
    EXPECT_EQ(sceneWait(), 0) << "the removal lifts the game stop, although the second still asks for it";
    // Who may play is decided in the update, so the pause states are read only after a frame has
    // run.
    scene->update(kFrame);
    EXPECT_FALSE(second->isPause()) << "the second is now the one that plays";
    EXPECT_TRUE(third->isPause());
    // With the second gone, no movie that stops the game is left, and the third may play.
    movies()->removeMovie(second.get());

    // A picture that stops the game pauses every movie until it goes.
    scene->update(kFrame);
    EXPECT_FALSE(third->isPause());
    RefPtr<zerv::data::ObjectCommandImageShowData> picture =
        command<zerv::data::ObjectCommandImageShowData>([](zerv::data::ObjectCommandImageShowData& d) {
            d.setImageId(overlaytest::IMAGE_RED);
            d.setDefaultSize(true);
            // 10/300 second is two frames at 60 per second. The four scene updates below cover
            // that, with room for rounding.
            d.setDuration300(10);
            d.setStopGame(true);
        });
    ImageManager::getInstance()->addImage(hero, picture.get());
    // The scene update drives both managers, so one frame is enough for the picture to pause the
    // movie.
    scene->update(kFrame);
    EXPECT_TRUE(third->isPause());
    for (int i = 0; i < 3; ++i) scene->update(kFrame);
    EXPECT_TRUE(ImageManager::getInstance()->getImageList().empty());
    EXPECT_FALSE(third->isPause()) << "the movies resume when the picture goes";
}

// Only the movie placed at its object moves with the hero; the one placed on the screen stays at
// its centre, (320, 240), half of 640 x 480.
TEST_F(MovieManagerTest, AMovieAtItsObjectFollowsIt) {
    movies()->addMovie(hero, movie(overlaytest::MOVIE_LONG, [](ShowData& d) { d.setLoop(true); }).get());
    movies()->addMovie(hero, movie(overlaytest::MOVIE_LONG, [](ShowData& d) {
                                 d.setLoop(true);
                                 d.setPositionType(ShowData::EnumPosition{2});
                                 d.setHorzAlign(ShowData::EnumHorzAlign{0});  // centred
                                 d.setVertAlign(ShowData::EnumVertAlign{0});
                             }).get());
    ASSERT_EQ(playing(), 2u);
    VideoSprite* follower = movies()->getMovieList()[0]->getVideoSprite();
    VideoSprite* fixed = movies()->getMovieList()[1]->getVideoSprite();
    EXPECT_EQ(follower->getPosition(), zerv::Scene::getPositionCocos2dFromScene(hero->getCenterPosition()));
    EXPECT_EQ(fixed->getPosition(), Vec2(320, 240));
    const Vec2 before = follower->getPosition();
    hero->addPosition(Vec2(-12, 6));
    // Updates the manager alone, so nothing else in the scene can move the hero between the two
    // readings.
    movies()->update(kFrame);
    EXPECT_EQ(follower->getPosition(), before + Vec2(-12, 6));
    EXPECT_EQ(fixed->getPosition(), Vec2(320, 240));
    // The movie fixed to the screen still belongs to the hero, since ownership does not depend on
    // placement.
    EXPECT_EQ(movies()->getMovieArray(hero).size(), 2u);
}

// Each movie asks to stop the game, so a failed one that stayed in the list would leave the game
// standing. It has to remove itself, lift the stop and report its failure a single time.
TEST_F(MovieManagerTest, AFileThatCannotBePlayedIsLoggedOnceAndTheGameGoesOn) {
    const struct {
        const char* name;
        int movieId;
        // Only the start of the message is given for the size errors, because the upper bound that
        // follows depends on the GL implementation.
        const char* logged;  // names the movie
        // A looping movie starts again at its end; with a file that cannot be played, that must
        // not become an endless retry with a log line each time.
        bool loop;
    } cases[] = {
        {"missing", overlaytest::MOVIE_MISSING, "movie 2 \"missing\"", false},
        {"enciphered", overlaytest::MOVIE_CIPHERED, "movie 5 \"ciphered\"", false},
        {"no movie inside", overlaytest::MOVIE_GARBAGE, "movie 3 \"garbage\"", false},
        {"no movie inside, looping", overlaytest::MOVIE_GARBAGE, "movie 3 \"garbage\"", true},
        // Sizes no frame buffer is allocated for (the GL limit is below 20000).
        {"a negative width", overlaytest::MOVIE_NEGATIVE, "movie 6 \"negative\": frame size -1 x 8 is outside 1 ..",
         false},
        {"wider than a texture", overlaytest::MOVIE_VAST,
         "movie 7 \"vast\": frame size 20000 x 20000 is outside 1 ..", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(LogCapture::Filter::WarningsAndErrors);
        movies()->addMovie(hero, movie(c.movieId, [&](ShowData& d) {
                                     d.setStopGame(true);
                                     d.setLoop(c.loop);
                                 }).get());
        ASSERT_TRUE(runUntilNoMovie());
        EXPECT_EQ(sceneWait(), 0) << "the scene keeps updating";
        // The first count shows that the expected message came once, the second that no other
        // warning or error came with it.
        EXPECT_EQ(log.count(c.logged), 1) << log.all();
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
    }
}

// A plain test without the game fixture: it sets up its own window, director and scene, and reads
// pixels before and after the first decoded picture.
TEST(VideoSpriteRenderTest, TheDecodedPictureReachesTheScreen) {
    if (!testsupport::GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    // Declared before the sprite, so it is destroyed after it and the file stays in place while
    // libVLC may still read it.
    platform_test::TempFolder folder;
    const std::string path = folder / "red.y4m";
    ASSERT_TRUE(overlaytest::writeRedMovie(path, 25));
    const RefPtr<VideoSprite> sprite = VideoSprite::createWithFilename(path, engine::Size(16, 8), false);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexWidth(), 16u);
    EXPECT_EQ(sprite->getTexHeight(), 8u);
    // Stretches the 16 x 8 picture to 64 x 32. Centred on (160, 120), it covers x from 128 to 192
    // and y from 104 to 136.
    sprite->setContentSize(engine::Size(64, 32));
    sprite->setPosition(Vec2(160, 120));
    RefPtr<engine::Scene> root = engine::Scene::create();
    root->addChild(sprite.get());
    engine::Director::getInstance()->runWithScene(root.get());
    // Draws one frame before playback starts, so the sprite is on screen with no picture decoded.
    engine::Director::getInstance()->mainLoop();
    const engine::Color4B black{0, 0, 0, 255};
    EXPECT_PRED2(rendertest::same, testsupport::GLTestWindow::readPixel(160, 120), black)
        << "nothing decoded yet: the zeroed buffer is clear";

    sprite->play(100.0f);
    // The step between checks is empty because decoding goes on in libVLC's threads and needs no
    // frames from here.
    ASSERT_TRUE(waitUntil([&] { return sprite->hasShownPicture(); }, [] {}));
    // Another frame has to be drawn before the pixels are read, as the screen still holds the
    // earlier one.
    engine::Director::getInstance()->mainLoop();
    // Red of the fixture, through libVLC's colour conversion.
    const engine::Color4B red{252, 0, 0, 255};
    // The centre and two points 2 pixels inside opposite corners, so a picture that is too small
    // or shifted is noticed. The tolerance of 6 allows for rounding in the colour conversion.
    for (const Vec2& at : {Vec2(160, 120), Vec2(130, 106), Vec2(190, 134)}) {
        const engine::Color4B pixel = testsupport::GLTestWindow::readPixel(int(at.x), int(at.y));
        EXPECT_PRED3(rendertest::near, pixel, red, 6) << rendertest::str(pixel);
    }
    // x = 120 is 8 pixels left of the sprite's edge at 128, so the background must show there.
    EXPECT_PRED2(rendertest::same, testsupport::GLTestWindow::readPixel(120, 120), black)
        << "outside the sprite";
    // No fixture cleans up here, so the test itself discards the director that is running its
    // scene.
    engine::Director::purge();
}

}  // namespace
