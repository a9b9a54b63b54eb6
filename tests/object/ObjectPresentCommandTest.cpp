// The commands that hand work to the presentation services, run on a small
// project with the real managers: sounds played, stopped and their position
// remembered, message windows, effects, particles, pictures, and menu
// layers shown and hidden.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "app/AppTestSupport.h"
#include "app/TimerFloat.h"
#include "app/TimerVec2.h"
#include "data/ObjectCommandEffectRemoveData.h"
#include "data/ObjectCommandEffectShowData.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/ObjectCommandMenuHideData.h"
#include "data/ObjectCommandMenuShowData.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandParticleRemoveData.h"
#include "data/ObjectCommandParticleShowData.h"
#include "data/ObjectCommandScrollMessageShowData.h"
#include "data/ObjectCommandSoundPlayData.h"
#include "data/ObjectCommandSoundPositionRememberData.h"
#include "data/ObjectCommandSoundStopData.h"
#include "data/Vertex4.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "object/ObjectAction.h"
#include "presentation/ActionCommandMessageTextUi.h"
#include "presentation/AudioInfo.h"
#include "presentation/AudioManager.h"
#include "presentation/FontManager.h"
#include "presentation/MessageWindowNode.h"
#include "presentation/ParticleGroup.h"

namespace objecttest {
namespace {

using engine::RefPtr;
using engine::Vec2;
using Sound = zerv::data::ObjectCommandSoundPlayData::EnumSound;

// These ids belong to different lists of the project: MAKER and CRATE are objects, MOTION, SPARKLE
// and SMOKE animations, POSITION and REMEMBERED variables, PICTURE an image. Each must match the
// "id" in its list. The animation's "type" matters to the effect tests: 0 for MOTION, 1 for
// SPARKLE, 2 for SMOKE.
enum Ids : int {
    MAKER = 1,      // animated, connection point 5 at (4, 2) of its 16 x 8 frame
    CRATE = 3,      // no animation
    MOTION = 10,    // the maker's animation (not an effect)
    SPARKLE = 30,   // an effect animation
    SMOKE = 40,     // a particle animation
    POSITION = 100,    // common variable, 0.5
    REMEMBERED = 101,  // common variable
    PICTURE = 2,    // an image whose file is missing
};

// SE 1 and voice 1 are 1.5 s sounds, BGM 1 a 2 s sound. The menu scene has layers 1
// (the scene's initial menu layer), 2 and 3.
const char* const kPresentProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "gameInformation": {"title": "present", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 100, "seVolume": 100, "voiceVolume": 100},
  "bgmList": [{"id": 1, "name": "Wave", "folder": false, "filename": "loop.wav", "volume": 100}],
  "seList": [{"id": 1, "name": "Beep", "folder": false, "filename": "tone.mp3", "volume": 100}],
  "voiceList": [{"id": 1, "name": "Hello", "folder": false, "filename": "tone.mp3", "volume": 100}],
  "fontList": [{"id": 4, "name": "Sans", "folder": false, "imageFontFlag": false, "fontName": "ProjectSans",
                "fontSize": 20}],
  "textList": [{"id": 1, "name": "hello", "folder": false, "fontId": 4, "letterSpacing": 0, "lineSpacing": 0,
                "text": {"en_US": "Hi"}}],
  "imageList": [{"id": 2, "name": "gone", "folder": false, "filename": "img/gone.png",
                 "texWidth": 8, "texHeight": 8}],
  "variableList": [
    {"id": 100, "name": "position", "folder": false, "initialValue": 0.5},
    {"id": 101, "name": "remembered", "folder": false, "initialValue": 7}],
  "animationList": [
    {"id": 10, "name": "maker", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]},
         {"id": 5, "name": "muzzle", "timelineType": 3, "areaList": [
           {"frame": 0, "x": 4, "y": 2, "width": 1, "height": 1, "valid": true}]}]}]}]},
    {"id": 30, "name": "sparkle", "folder": false, "type": 1, "frameCount300": 60, "infiniteLoop": true,
     "frameList": [{"id": 1, "frameCount300": 30}, {"id": 2, "frameCount300": 30}],
     "resourceInfo": {"id": 1, "image": true, "imageId": 1}},
    {"id": 40, "name": "smoke", "folder": false, "type": 2,
     "particleList": [{"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true}]}],
  "objectList": [
    {"id": 1, "name": "Maker", "folder": false, "group": 1, "appearCondition": 1,
     "animationId": 10, "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]},
    {"id": 3, "name": "Crate", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "initialMenuLayerId": 1, "layer1": {"name": "front", "tile": {}}, "scenePartList": []},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "status", "tile": {}}, "layer2": {"name": "items", "tile": {}},
     "layer3": {"name": "map", "tile": {}}, "scenePartList": []}
  ]
})";

// A command record of the kind with its default values.
template <class T>
RefPtr<T> command() {
    // The text has to be an empty object: a default rapidjson document is a null value, in which
    // members cannot be looked up. With no key present the record falls back to its defaults, and
    // each test sets just the fields it is about.
    rapidjson::Document doc;
    doc.Parse("{}");
    return T::create(doc);
}

// The instances of the id in a sound list.
const AudioManager::AudioInfoList* instancesOf(const AudioManager::SoundList& list, int id) {
    // A sound list pairs an id with a pointer to that id's instances. The first match is returned,
    // still owned by the list, so the result must not be kept beyond it; null means that the id
    // has no entry.
    for (const auto& [soundId, entry] : list) {
        if (soundId == id) return entry.get();
    }
    return nullptr;
}

// An id without an entry and an id with an empty one both count as 0.
size_t instances(const AudioManager::SoundList& list, int id) {
    const AudioManager::AudioInfoList* found = instancesOf(list, id);
    return found ? found->size() : 0;
}

// The instances of the id an object keeps that the manager still plays.
size_t playing(const AudioManager::SoundList& own, const AudioManager::SoundList& all, int id) {
    // Matching goes by audio id, which tells instances of the same sound apart. An object's own
    // list alone does not say that a sound is still running, so an instance counts only when the
    // manager's list has it as well.
    const AudioManager::AudioInfoList* kept = instancesOf(own, id);
    const AudioManager::AudioInfoList* live = instancesOf(all, id);
    size_t count = 0;
    if (!kept || !live) return 0;
    for (const auto& [audioId, info] : *kept) {
        for (const auto& [liveId, liveInfo] : *live) count += liveId == audioId;
    }
    return count;
}

// Puts real audio, font and file services under the object fixture. These are process-wide
// singletons, so SetUp clears what an earlier test may have left and TearDown puts the settings
// back.
class ObjectPresentCommandTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kPresentProject; }
    // The bare file names in the project, loop.wav and tone.mp3, are found in this folder.
    std::string projectFolder() const override { return std::string(ZERV_FIXTURES_DIR) + "/audio/"; }

    void SetUp() override {
        // The message windows' font: a copy of DejaVu Sans under the
        // project's font name, when it is installed.
        const std::string dejaVu = engine::FontLibrary::getInstance()->getDefaultFontPath();
        // The default font's path was copied into a string first, since it is asked of the very
        // instance destroyed here.
        engine::FontLibrary::destroyInstance();
        // Without the font the fixture still works; the tests that open message windows look at
        // this flag and skip themselves.
        hasFont = !dejaVu.empty();
        if (hasFont) {
            std::filesystem::create_directories(dir.path() + "fonts");
            // The file name must match the project's "fontName", ProjectSans. copy_file fails if
            // the target exists, which cannot happen here because each test has its own temporary
            // folder.
            std::filesystem::copy_file(dejaVu, dir.path() + "fonts/ProjectSans.ttf");
        }
        // The paths are kept as they were for TearDown. The temporary folder is appended to a
        // copy, so the existing folders are still searched before it.
        searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        std::vector<std::string> paths = searchPaths;
        paths.push_back(dir.path());
        engine::FileUtils::getInstance()->setSearchPaths(paths);

        // The manager goes before the engine it plays through, and the engine is ended before its
        // output mode changes, so no sound of an earlier test runs on in the new mode.
        AudioManager::purge();
        engine::AudioEngine::end();
        engine::AudioEngine::setOutputMode(engine::AudioEngine::OutputMode::Clock);
        ObjectFixture::SetUp();
        audio = AudioManager::getInstance();
        // The sound settings come from the project, so this has to follow the base SetUp that
        // loads it.
        ASSERT_TRUE(audio->init(project->getSoundSetting()));
    }
    void TearDown() override {
        // The base fixture is taken down first, while the managers its objects worked with still
        // exist.
        ObjectFixture::TearDown();
        AudioManager::purge();
        engine::AudioEngine::end();
        engine::AudioEngine::setOutputMode(engine::AudioEngine::OutputMode::Auto);
        FontManager::purge();
        engine::setFontFilePathFunc(nullptr);
        // Search paths are shared by the whole process; left changed, they would lead later tests
        // to this test's temporary folder.
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
        engine::FontLibrary::destroyInstance();
        engine::FontAtlasCache::removeUnusedFontAtlases();
        engine::TextureCache::destroyInstance();
    }

    // Moves sound time on, the manager before the engine in each frame. Tests that stop a sound
    // run two frames before they count or start again.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            audio->update(kFrame);
            engine::AudioEngine::update(kFrame);
        }
    }
    static zerv::ObjectAction* action(zerv::Object* object) { return object->getCurrentObjectAction(); }
    // Each object locks on to by the owner.
    static void lockAll(const zerv::Object& owner, const std::vector<zerv::Object*>& objects) {
        // The lock is stored on the locked object, under the owner's instance id. It outlasts a
        // loop turn, so tests that reuse the fixture for several cases remove it again with the
        // same id.
        for (zerv::Object* object : objects) object->getPlayObjectData()->addLocking(owner.getInstanceId());
    }
    // Reads through the variable's record without a null check, so the id must be in the project's
    // variableList.
    double common(int id) const { return manager->getPlayData()->getCommonVariableData(id)->getValue(); }

    // All three ids are set to 1, and each of the project's sound lists has an entry 1; the sound
    // type alone then decides what plays.
    static RefPtr<zerv::data::ObjectCommandSoundPlayData> playCommand(Sound type) {
        auto play = command<zerv::data::ObjectCommandSoundPlayData>();
        play->setSoundType(type);
        play->setSeId(1);
        play->setVoiceId(1);
        play->setBgmId(1);
        play->setVolume(100);
        return play;
    }

    AudioManager* audio = nullptr;
    bool hasFont = false;
    apptest::TempDir dir;
    std::vector<std::string> searchPaths;
};

// --- sounds ------------------------------------------------------------------------------------------------

TEST_F(ObjectPresentCommandTest, SoundPlayStartsWhereItsVariableSaysAndTheOwnerKeepsTheSound) {
    // The variable gives the start in seconds: 0.5 starts the 2 s BGM a quarter of the way in. A
    // variable that does not exist is no reason for silence; the sound starts from 0.
    struct Case {
        const char* name;
        bool specify;
        int variableId;
        float start;
    };
    const Case cases[] = {
        {"from the start", false, 0, 0.0f},
        {"from a common variable", true, POSITION, 0.5f},
        {"from a variable that does not exist", true, 999, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* maker = make(MAKER);
        ASSERT_NE(maker, nullptr);
        auto play = playCommand(Sound::Bgm);
        play->setSpecifyAudioPosition(c.specify);
        // Variable object id 0 selects the common variables, where POSITION is defined with 0.5.
        play->setAudioPositionVariableObjectId(0);
        play->setAudioPositionVariableId(c.variableId);
        action(maker)->execActionSoundPlay(play.get());
        EXPECT_EQ(instances(maker->getBgmList(), 1), 1u);
        // No frame has run since the start, so the time read is the starting point itself, within
        // 0.02 s.
        EXPECT_NEAR(audio->getBgmCurrentTime(1), c.start, 0.02f);
        // The BGM is stopped and two frames pass, so the next case's start time is not read from a
        // sound still playing.
        audio->stopAllBgm(0.0f);
        frames(2);
    }

    // Scripts' actions have no owner to keep a sound: nothing plays.
    RefPtr<zerv::ObjectAction> ownerless = zerv::ObjectAction::createForScript();
    ownerless->execActionSoundPlay(playCommand(Sound::Se).get());
    // The beep is a valid sound, so it is the missing owner that keeps it from playing.
    EXPECT_FALSE(audio->isPlayingSe(1));
}

TEST_F(ObjectPresentCommandTest, SoundStopReachesTheOwnersOwnSoundsOrEverySound) {
    // Voices, as two objects can sound one at the same time.
    using Stop = zerv::data::ObjectCommandSoundStopData;
    // Voice id -1 stands for every id. The two flags narrow separately: with onlyThisObject the
    // other object's voice survives even when the id matches, and id 2, which nobody plays, leaves
    // both voices running.
    struct Case {
        const char* name;
        bool onlyThisObject;
        int voiceId;
        size_t ownerLeft;
        size_t otherLeft;
    };
    const Case cases[] = {
        {"the owner's, every id", true, -1, 0, 1},
        {"the owner's, that id", true, 1, 0, 1},
        {"the owner's, another id", true, 2, 1, 1},
        {"everywhere, every id", false, -1, 0, 0},
        {"everywhere, that id", false, 1, 0, 0},
        {"everywhere, another id", false, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* owner = make(MAKER);
        zerv::Object* other = make(MAKER, Vec2(300, 100));
        ASSERT_TRUE(owner && other);
        action(owner)->execActionSoundPlay(playCommand(Sound::Voice).get());
        action(other)->execActionSoundPlay(playCommand(Sound::Voice).get());
        frames(1);
        // Both voices must be heard to begin with, otherwise the zeros expected after the stop
        // would hold without any stop.
        ASSERT_EQ(playing(owner->getVoiceList(), audio->getVoiceList(), 1), 1u);
        ASSERT_EQ(playing(other->getVoiceList(), audio->getVoiceList(), 1), 1u);

        auto stop = command<Stop>();
        stop->setSoundType(Stop::EnumSound::Voice);
        stop->setVoiceId(c.voiceId);
        stop->setStopOnlySoundByThisObject(c.onlyThisObject);
        action(owner)->execActionSoundStop(stop.get());
        frames(2);
        EXPECT_EQ(playing(owner->getVoiceList(), audio->getVoiceList(), 1), c.ownerLeft);
        EXPECT_EQ(playing(other->getVoiceList(), audio->getVoiceList(), 1), c.otherLeft);
        // Some cases leave voices running; they are stopped here so that the next case counts only
        // its own.
        audio->stopAllVoice(0.0f);
        frames(2);
    }
}

TEST_F(ObjectPresentCommandTest, RememberedPositionIsThePlayingSoundsTimeOrMinusOne) {
    using Remember = zerv::data::ObjectCommandSoundPositionRememberData;
    zerv::Object* maker = make(MAKER);
    ASSERT_NE(maker, nullptr);
    auto remember = command<Remember>();
    // Object id 0 again means a common variable, so the result can be read back with common().
    remember->setVariableObjectId(0);
    remember->setVariableId(REMEMBERED);

    remember->setSoundType(Remember::EnumSound::Bgm);
    action(maker)->execActionSoundPositionRemember(remember.get());
    // The variable starts at 7, so -1 can only have been written by the command. Having no sound
    // to ask is recorded, not passed over.
    EXPECT_EQ(common(REMEMBERED), -1.0) << "no BGM plays";

    auto play = playCommand(Sound::Bgm);
    // Starting at 0.5 makes the remembered time differ clearly from both 0 and -1.
    play->setSpecifyAudioPosition(true);
    play->setAudioPositionVariableId(POSITION);
    action(maker)->execActionSoundPlay(play.get());
    frames(30);
    action(maker)->execActionSoundPositionRemember(remember.get());
    EXPECT_GE(common(REMEMBERED), 0.5);
    // The variable holds a double and the manager reports a float, so both are compared as floats.
    EXPECT_FLOAT_EQ(static_cast<float>(common(REMEMBERED)), audio->getBgmCurrentTime(1));

    // The BGM is still playing. Asking for the SE kind nevertheless gives -1, which shows that the
    // kinds are looked up separately and that the earlier time is overwritten.
    remember->setSoundType(Remember::EnumSound::Se);
    action(maker)->execActionSoundPositionRemember(remember.get());
    EXPECT_EQ(common(REMEMBERED), -1.0) << "no SE plays";
}

// --- message windows ---------------------------------------------------------------------------------------

RefPtr<zerv::data::ObjectCommandMessageShowData> messageCommand() {
    // Text 1 and font 4 are the project's "Hi" and ProjectSans entries. The position is left to
    // the caller, as that is what the message tests vary.
    auto message = command<zerv::data::ObjectCommandMessageShowData>();
    message->setTextFlag(true);
    message->setTextId(1);
    message->setFontId(4);
    message->setWindowWidth(100);
    message->setWindowHeight(40);
    message->setDuration300(300);
    return message;
}

TEST_F(ObjectPresentCommandTest, MessagesOpenOneWindowForTheOwnerOrOnePerLockedObject) {
    if (!hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
    using Position = zerv::data::ObjectCommandMessageShowData::EnumPosition;
    using ScrollPosition = zerv::data::ObjectCommandScrollMessageShowData::EnumPosition;
    // In the locked cases the number of windows is the number of locked objects. With none locked
    // that is 0: the message does not fall back to the owner.
    struct Case {
        const char* name;
        bool locked;
        bool scroll;
        int lockedCount;
        size_t windows;
    };
    const Case cases[] = {
        {"over the owner", false, false, 0, 1},
        {"three locked objects", true, false, 3, 3},
        {"no locked object", true, false, 0, 0},
        {"scrolling, two locked objects", true, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window list is shared, so it is purged for each case; otherwise the counts would
        // include the windows of the case before.
        GuiManager::purge();
        zerv::Object* owner = make(MAKER);
        ASSERT_NE(owner, nullptr);
        std::vector<zerv::Object*> locked;
        // The crates stand side by side at x = 50, 100 and 150 for three, which gives each window
        // a place of its own.
        for (int i = 0; i < c.lockedCount; ++i) locked.push_back(make(CRATE, Vec2(50.0f * (i + 1), 300)));
        lockAll(*owner, locked);
        // Plain and scrolling messages have separate record classes, each with its own position
        // enum, so the same choice has to be made once for each.
        if (c.scroll) {
            auto scroll = command<zerv::data::ObjectCommandScrollMessageShowData>();
            scroll->setTextId(1);
            scroll->setBackgroundWidth(100);
            scroll->setBackgroundHeight(200);
            scroll->setPositionType(c.locked ? ScrollPosition::LockedObjects : ScrollPosition::Object);
            action(owner)->execActionScrollMessageShow(scroll.get());
        } else {
            auto message = messageCommand();
            message->setPositionType(c.locked ? Position::LockedObjects : Position::Object);
            action(owner)->execActionMessageShow(message.get());
        }
        EXPECT_EQ(GuiManager::getInstance()->getGuiList().size(), c.windows);
        // Locks of one case do not reach the next.
        for (zerv::Object* object : locked) object->getPlayObjectData()->removeLocking(owner->getInstanceId());
    }
}

TEST_F(ObjectPresentCommandTest, AMessageAtAConnectionPointSitsOnItAndHidesWithoutIt) {
    if (!hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
    zerv::Object* owner = make(MAKER, Vec2(200, 100));
    ASSERT_NE(owner, nullptr);
    zerv::Vertex4 point;
    // Asks for the timeline of type 3 with id 5, the maker's connection point, and fills in its
    // corners. This gives the test the expected place without going through the message code.
    ASSERT_TRUE(owner->getTimeline(3, 5, point));

    // Point 5 is in the maker's animation and 6 is not. A missing point does not prevent the
    // window: one is listed in both cases, but for 6 it stays hidden.
    for (const int connectId : {5, 6}) {
        SCOPED_TRACE(connectId);
        GuiManager::purge();
        auto message = messageCommand();
        message->setUseConnect(true);
        message->setConnectId(connectId);
        action(owner)->execActionMessageShow(message.get());
        ASSERT_EQ(GuiManager::getInstance()->getGuiList().size(), 1u);
        auto* window = dynamic_cast<zerv::ActionCommandMessageTextUi*>(GuiManager::getInstance()->getGuiList()[0].get());
        ASSERT_NE(window, nullptr);
        // Visibility and place are read after one update of the manager, in which the window looks
        // up its connection point.
        GuiManager::getInstance()->update(kFrame);
        EXPECT_EQ(window->isVisible(), connectId == 5);
        if (connectId == 5) {
            ASSERT_NE(window->getMessageWindowNode(), nullptr);
            // The window sits on whole coordinates: the point's fractions are cut towards zero,
            // not rounded.
            EXPECT_EQ(window->getMessageWindowNode()->getPosition(),
                      Vec2(std::trunc(point[0].x), std::trunc(point[0].y)));
        }
    }
}

// --- effects and particles ---------------------------------------------------------------------------------

TEST_F(ObjectPresentCommandTest, EffectShowNeedsAnEffectAnimationAndGoesToTheOwnerOrItsLockedObjects) {
    using Position = zerv::data::ObjectCommandEffectShowData::EnumPosition;
    // The animation has to exist and be an effect: MOTION exists but has type 0, so nothing is
    // shown and no other object receives it. For locked objects the owner gets nothing itself,
    // while each crate gets one effect.
    struct Case {
        const char* name;
        int effectId;
        Position position;
        size_t onOwner;
        size_t onEachLocked;
    };
    const Case cases[] = {
        {"an effect animation", SPARKLE, Position::Object, 1, 0},
        {"a motion animation", MOTION, Position::Object, 0, 0},
        {"no effect", -1, Position::Object, 0, 0},
        {"the locked objects", SPARKLE, Position::LockedObjects, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectManager::purge();
        zerv::Object* owner = make(MAKER);
        zerv::Object* crate = make(CRATE);
        zerv::Object* other = make(CRATE);
        ASSERT_TRUE(owner && crate && other);
        // The crates are locked in every case, so the cases placed on the owner also show that a
        // lock alone draws no effect to a crate.
        lockAll(*owner, {crate, other});
        auto show = command<zerv::data::ObjectCommandEffectShowData>();
        show->setEffectId(c.effectId);
        show->setPositionType(c.position);
        // An effect without an end cannot run out before the arrays are counted.
        show->setDurationUnlimited(true);
        action(owner)->execActionEffectShow(show.get());
        EffectManager* effects = EffectManager::getInstance();
        EXPECT_EQ(effects->getEffectArray(owner).size(), c.onOwner);
        EXPECT_EQ(effects->getEffectArray(crate).size(), c.onEachLocked);
        EXPECT_EQ(effects->getEffectArray(other).size(), c.onEachLocked);
        for (zerv::Object* object : {crate, other})
            object->getPlayObjectData()->removeLocking(owner->getInstanceId());
    }
}

TEST_F(ObjectPresentCommandTest, EffectRemovalReachesItsTargetsOnly) {
    using Targetting = zerv::data::ObjectCommandEffectRemoveData::EnumTargettingType;
    // Negative numbers are selectors. For the effect, -2 means every one and -1 none; for the
    // object, -2 is the owner and -3 all others; for the group, -1 is every group. Other numbers
    // are plain ids: CRATE matches by definition, and group 2 is the crate's group while the
    // maker's is 1.
    struct Case {
        const char* name;
        int effectId;
        Targetting targetting;
        int objectId;
        int group;
        bool ownerKeeps;
        bool crateKeeps;
    };
    const Case cases[] = {
        {"every object but the owner", -2, Targetting::Object, -3, 0, true, false},
        {"the owner", SPARKLE, Targetting::Object, -2, 0, false, true},
        {"by definition", -2, Targetting::Object, CRATE, 0, true, false},
        {"by group", -2, Targetting::ObjectGroup, 0, 2, true, false},
        {"every group", -2, Targetting::ObjectGroup, 0, -1, false, false},
        {"every object", -2, Targetting::All, 0, 0, false, false},
        {"another animation", 99, Targetting::All, 0, 0, true, true},
        {"no effect", -1, Targetting::All, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Purging drops the effects of earlier cases' objects, so each case starts with nothing
        // but the two added below.
        EffectManager::purge();
        EffectManager* effects = EffectManager::getInstance();
        zerv::Object* owner = make(MAKER);
        zerv::Object* crate = make(CRATE);
        ASSERT_TRUE(owner && crate);
        // The effects are added through the manager and not by the show command, so a fault in
        // showing cannot disturb what is checked about removal.
        for (zerv::Object* object : {owner, crate})
            effects->addEffectAnimation(object, Vec2(), -1, project->getAnimationData(SPARKLE), false);

        auto remove = command<zerv::data::ObjectCommandEffectRemoveData>();
        remove->setEffectId(c.effectId);
        remove->setTargettingType(c.targetting);
        remove->setTargetObjectId(c.objectId);
        remove->setTargetObjectGroup(c.group);
        action(owner)->execActionEffectRemove(remove.get());
        // Both objects are checked in each case, because a removal that reaches too far would go
        // unnoticed if only its target were looked at.
        EXPECT_EQ(effects->getEffectArray(owner).size(), c.ownerKeeps ? 1u : 0u);
        EXPECT_EQ(effects->getEffectArray(crate).size(), c.crateKeeps ? 1u : 0u);
    }
}

TEST_F(ObjectPresentCommandTest, ParticlesFollowTheOwnerItsConnectionPointOrItsLockedObjects) {
    // Position type 0 is the owner and 1 its locked objects. A connection point the owner lacks
    // means no particle at all, with no fallback to the centre. For locked objects the connection
    // settings are passed over: the last case asks for point 5 and still gets a group on the
    // crate.
    struct Case {
        const char* name;
        int particleId;
        int positionType;
        bool useConnect;
        int connectId;
        size_t onOwner;
        size_t onLocked;
    };
    const Case cases[] = {
        {"at the owner's centre", SMOKE, 0, false, 0, 1, 0},
        {"at a connection point it has", SMOKE, 0, true, 5, 1, 0},
        {"at a connection point it lacks", SMOKE, 0, true, 6, 0, 0},
        {"no particle", -1, 0, false, 0, 0, 0},
        {"at the locked object", SMOKE, 1, true, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleManager::purge();
        zerv::Object* owner = make(MAKER, Vec2(200, 100));
        zerv::Object* crate = make(CRATE, Vec2(400, 300));
        ASSERT_TRUE(owner && crate);
        lockAll(*owner, {crate});
        auto show = command<zerv::data::ObjectCommandParticleShowData>();
        show->setParticleId(c.particleId);
        show->setPositionType(c.positionType);
        show->setUseConnect(c.useConnect);
        show->setConnectId(c.connectId);
        // The two adjustments differ in size and sign, so swapped axes or a lost sign would show
        // in the offset.
        show->setAdjustX(3);
        show->setAdjustY(-2);
        show->setDurationUnlimited(true);
        action(owner)->execActionParticleShow(show.get());

        ParticleManager* particles = ParticleManager::getInstance();
        const auto onOwner = particles->getParticleArray(owner);
        EXPECT_EQ(onOwner.size(), c.onOwner);
        EXPECT_EQ(particles->getParticleArray(crate).size(), c.onLocked);
        // Where nothing was shown the loop has no group to look at; the counts above cover those
        // cases.
        for (const auto& group : particles->getParticleGroupList()) {
            EXPECT_EQ(group->getPositionOffset(), Vec2(3, -2));
            // A group keeps the connection id only when it follows the owner's point; otherwise it
            // holds -1, also for the locked object although a point was asked for.
            EXPECT_EQ(group->getConnectionId(), c.positionType == 0 && c.useConnect ? c.connectId : -1);
        }
        // The follow offset is compared only for a group at the centre, since one at a connection
        // point takes its place from the timeline.
        if (onOwner.size() == 1 && !c.useConnect) {
            // The offset from the object's position to its centre, adjusted.
            EXPECT_EQ(onOwner[0]->getFollowAdjustPos(),
                      owner->getCenterPosition() + Vec2(3, -2) - owner->getPosition());
        }
        crate->getPlayObjectData()->removeLocking(owner->getInstanceId());
    }
}

// Owner and crate start with the same endless particle, so what tells them apart afterwards is the
// target alone.
TEST_F(ObjectPresentCommandTest, ParticleRemovalStopsTheTargetsEffectsOnly) {
    zerv::Object* owner = make(MAKER);
    zerv::Object* crate = make(CRATE);
    ASSERT_TRUE(owner && crate);
    ParticleManager* particles = ParticleManager::getInstance();
    for (zerv::Object* object : {owner, crate}) {
        particles->addParticle(object, 1, 1, SMOKE, Vec2(), -1, 300, true,
                               project->getAnimationData(SMOKE)->getParticleList(), false, object);
    }
    auto remove = command<zerv::data::ObjectCommandParticleRemoveData>();
    // The selectors are those of the effect removal: -2 takes every particle, and target -3 takes
    // every object but the one running the command.
    remove->setParticleId(-2);
    remove->setTargettingType(zerv::data::ObjectCommandParticleRemoveData::EnumTargettingType::Object);
    remove->setTargetObjectId(-3);
    action(owner)->execActionParticleRemove(remove.get());
    // One update lies between the command and the counts, so they show the state after the stopped
    // group has had a frame to leave the list.
    particles->update(0.1f);
    EXPECT_EQ(particles->getParticleArray(owner).size(), 1u);
    EXPECT_TRUE(particles->getParticleArray(crate).empty());
}

TEST_F(ObjectPresentCommandTest, APictureTheProjectLacksOrCannotLoadShowsNothing) {
    zerv::Object* owner = make(MAKER);
    ASSERT_NE(owner, nullptr);
    // These are two separate failures: image 99 is not in the project's list, while PICTURE is
    // listed but its file is missing. Each has its own message, so the log tells which of them
    // happened.
    const struct {
        int imageId;
        const char* logged;
    } cases[] = {{99, "no image 99"}, {PICTURE, "cannot be shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageId);
        // A capture for each case keeps the counts apart; exactly one message is expected, so a
        // failure reported twice would be noticed too.
        LogCapture log;
        auto show = command<zerv::data::ObjectCommandImageShowData>();
        show->setImageId(c.imageId);
        show->setDefaultSize(true);
        show->setDurationUnlimited(true);
        action(owner)->execActionImageShow(show.get());
        EXPECT_TRUE(ImageManager::getInstance()->getImageList().empty());
        EXPECT_EQ(log.count(c.logged), 1) << log.all();
    }
}

// --- menu layers -------------------------------------------------------------------------------------------

class MenuCommandTest : public ObjectPresentCommandTest {
protected:
    void SetUp() override {
        ObjectPresentCommandTest::SetUp();
        owner = make(CRATE);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(scene->getMenuLayer(1), nullptr) << "the scene's initial menu layer";
    }
    void show(int layerId, bool slide = false, int effectType = 0, bool fade = false) {
        // Inside this method the local record hides the method's own name. The effect type is
        // passed on even without a slide, and the duration is the same for slide and fade.
        auto show = command<zerv::data::ObjectCommandMenuShowData>();
        show->setLayerId(layerId);
        show->setUseEffect(slide);
        show->setEffectType(effectType);
        show->setFadein(fade);
        show->setDuration300(300);
        action(owner)->execActionMenuShow(show.get());
    }
    void hide(bool exceptInitial, bool slide = false, int effectType = 0, bool fade = false, bool disable = false) {
        // With exceptInitial false one layer is hidden, the last shown; with true the initial
        // layer alone stays. As in show(), the local record hides the method's name.
        auto hide = command<zerv::data::ObjectCommandMenuHideData>();
        hide->setHideExceptInitial(exceptInitial);
        hide->setUseEffect(slide);
        hide->setEffectType(effectType);
        hide->setFadeout(fade);
        hide->setDuration300(300);
        hide->setDisableObjects(disable);
        action(owner)->execActionMenuHide(hide.get());
    }
    // One frame of the menu layers' slides and fades.
    void settle() {
        for (const auto& entry : scene->getMenuLayerList()) entry.second->update(kFrame);
    }
    // Both readers use the layer without a null check, so the layer must have been shown before.
    // Alpha runs from 0 to 255, and an offset of zero is the layer's place at rest.
    float alpha(int layerId) const { return scene->getMenuLayer(layerId)->getAlphaValue()->getValue(); }
    Vec2 offset(int layerId) const { return scene->getMenuLayer(layerId)->getPositionValue()->getValue(); }

    zerv::Object* owner = nullptr;
};

// The same pointer and the same count show that the layer is neither rebuilt nor added twice, and
// the idle timers that no slide or fade has been started on it.
TEST_F(MenuCommandTest, ShowingAShownLayerChangesNothing) {
    zerv::SceneLayer* initial = scene->getMenuLayer(1);
    const size_t layers = scene->getMenuLayerList().size();
    show(1);
    EXPECT_EQ(scene->getMenuLayer(1), initial);
    EXPECT_EQ(scene->getMenuLayerList().size(), layers);
    EXPECT_FALSE(initial->getAlphaValue()->isProcessing());
    EXPECT_FALSE(initial->getPositionValue()->isProcessing());
    EXPECT_EQ(alpha(1), 255.0f);
    EXPECT_EQ(offset(1), Vec2::ZERO);
}

TEST_F(MenuCommandTest, ShownLayersSlideInFromTheSideTheirTypeNamesAndFadeIn) {
    // The start is one screen away from rest: type 0 uses the height, (0, -480), and type 2 the
    // width, (640, 0), of the project's 640 x 480 screen. The target is zero for both.
    struct Case {
        int layerId;
        int effectType;
        Vec2 start;
    };
    const Case cases[] = {{2, 0, Vec2(0, -480)}, {3, 2, Vec2(640, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerId);
        show(c.layerId, true, c.effectType, true);
        zerv::SceneLayer* layer = scene->getMenuLayer(c.layerId);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getType(), zerv::SceneLayer::EnumType::Menu);
        EXPECT_EQ(layer->getPosition(), c.start);
        EXPECT_EQ(layer->getPositionValue()->getTargetValue(), Vec2::ZERO);
        // The fade starts from 0 at once, so the layer does not flash up at full strength before
        // its first update.
        EXPECT_EQ(layer->getAlphaValue()->getValue(), 0.0f);
        EXPECT_EQ(layer->getAlphaValue()->getTargetValue(), 255.0f);
        // Seventy frames outlast the duration of 300, so slide and fade must have ended on their
        // exact targets.
        for (int i = 0; i < 70; ++i) layer->update(kFrame);
        EXPECT_EQ(offset(c.layerId), Vec2::ZERO);
        EXPECT_EQ(alpha(c.layerId), 255.0f);
    }
    EXPECT_GT(scene->getMenuLayer(3)->getLocalZOrder(), scene->getMenuLayer(2)->getLocalZOrder())
        << "a new layer goes above the others";
}

TEST_F(MenuCommandTest, ALayerTheMenuSceneLacksIsNotShown) {
    // The menu scene defines layers 1 to 3. Asking for 7 leaves the list as it was and is logged
    // once.
    const size_t layers = scene->getMenuLayerList().size();
    LogCapture log;
    show(7);
    EXPECT_EQ(scene->getMenuLayerList().size(), layers);
    EXPECT_EQ(log.count("no layer 7"), 1) << log.all();
}

TEST_F(MenuCommandTest, HidingTakesTheLastShownLayerOrAllButTheInitialOne) {
    // The cases run on one scene, so the second starts with layer 3 hidden by the first; its
    // show(3) has to bring that layer back before it can be hidden again. Layer 3's margin stays
    // -1 when objects are left enabled and becomes 2 when the hide disables them.
    struct Case {
        const char* name;
        bool exceptInitial;
        bool disable;
        float alpha1, alpha2, alpha3;
        int margin;
    };
    const Case cases[] = {
        {"the last shown layer", false, false, 255, 255, 0, -1},
        {"all but the initial layer", true, true, 255, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(2);
        show(3);
        // The layers get a frame between showing and hiding, as they would between two commands in
        // play.
        settle();
        hide(c.exceptInitial, false, 0, false, c.disable);
        // The alphas are read straight after the command with no further frame: without a slide or
        // fade, a hidden layer is at 0 immediately.
        EXPECT_EQ(alpha(1), c.alpha1);
        EXPECT_EQ(alpha(2), c.alpha2);
        EXPECT_EQ(alpha(3), c.alpha3);
        EXPECT_EQ(scene->getMenuLayer(3)->getMenuWorkMargin(), c.margin);
    }
}

TEST_F(MenuCommandTest, ASlidingLayerIsNotHiddenAgainAndTypeMinusOneHidesAtOnce) {
    show(2);
    hide(false, true, 1, true);  // slides layer 2 down and fades it
    // One frame starts the slide without finishing it, which leaves layer 2 in the state the
    // second hide has to deal with.
    settle();
    EXPECT_EQ(scene->getMenuLayer(2)->getPositionValue()->getTargetValue(), Vec2(0, -480));
    EXPECT_TRUE(scene->getMenuLayer(2)->getAlphaValue()->isProcessing());

    // The margin is noted before the second hide. That hide does not disable objects, so the value
    // must come out unchanged.
    const int margin = scene->getMenuLayer(1)->getMenuWorkMargin();
    // Layer 2 is already leaving, so this takes the next one down, layer 1, which is open to it
    // because exceptInitial is false. Type -1 overrides the slide and fade flags: alpha drops to 0
    // at once and the offset does not move.
    hide(false, true, -1, true);
    EXPECT_NE(alpha(2), 0.0f) << "layer 2 is still on its way out";
    EXPECT_EQ(alpha(1), 0.0f) << "the layer below is hidden at once";
    EXPECT_EQ(offset(1), Vec2::ZERO);
    EXPECT_EQ(scene->getMenuLayer(1)->getMenuWorkMargin(), margin);
}

}  // namespace
}  // namespace objecttest
