/*
 * Loads a project from a fixture file, from short inline JSON and from the demo game, then checks
 * what ProjectData made of it. Creation gives null when a required member is absent; other members
 * fall back to defaults, some of them with a warning that the tests read through a log capture.
 * The project path given to create ends up in front of the file names taken from the project. The
 * last tests cover who holds the project in the GameManager singleton and how ProjectPath derives
 * the folder and joins names to it.
 */
#include "data/ProjectData.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "app/GameManager.h"
#include "data/JsonReader.h"
#include "data/ProjectPath.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using test::readFixture;

// The parsed document is destroyed on return, so the tests also rely on the project owning what it
// read. The path ends in a slash because names are appended to it directly, and an empty language
// leaves the choice to the project.
engine::RefPtr<ProjectData> loadFixture(const std::string& projectPath = "game/",
                                        std::string_view language = {}) {
    const rapidjson::Document doc = parseJson(readFixture("data/project.json"));
    return ProjectData::create(doc, projectPath, language);
}

// The least a project file needs.
const char* kMinimal =
    R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})";

TEST(ProjectData, ReadsTheGameWideSettings) {
    const auto project = loadFixture();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getGameIcon(), "icon.png");
    EXPECT_EQ(project->getGameType(), EnumGameType{2});
    EXPECT_EQ(project->getPlayerCount(), 2);
    EXPECT_EQ(project->getTileSize(), engine::Size(32, 24));
    EXPECT_EQ(project->getScreenSize(), engine::Size(640, 480));
    EXPECT_EQ(project->getScreenSettings(), 1);
    EXPECT_TRUE(project->getMagnifyWindow());
    EXPECT_EQ(project->getWindowMagnification(), 2);
    EXPECT_TRUE(project->getDisplayMenuBar());
    EXPECT_FALSE(project->getDisplayMousePointer());
    EXPECT_EQ(project->getLoadingSceneId(), 7);
    EXPECT_EQ(project->getGameInformation()->getTitle(), "Fixture");
    EXPECT_EQ(project->getSoundSetting()->getSeVolume(), 70);
    EXPECT_EQ(project->getActionProgramSetting()->getMemo(), "actions");
    EXPECT_EQ(project->getObjectActionProgramSettings()->getMemo(), "objects");
    EXPECT_TRUE(project->getObjectActionProgramSettings()->getActionIconHide());
    EXPECT_EQ(project->getObjectGroup(), (std::vector<std::string>{"Player", "Enemy", "Item"}));
    EXPECT_EQ(project->getPlayerCharacterData()->getPlayerCharacterLine(0),
              (std::array<int, 4>{5, 7, -1, -1}));

    // Settings change the current values only.
    project->setScreenSettings(0);
    project->setWindowMagnification(3);
    project->setMagnifyWindow(false);
    // The values set above all differ from the loaded 1, 2 and true, so an initial copy that
    // shared its field with the current value would show up here.
    EXPECT_EQ(project->getInitScreenSettings(), 1);
    EXPECT_EQ(project->getInitWindowMagnification(), 2);
    EXPECT_TRUE(project->getInitMagnifyWindow());
}

TEST(ProjectData, OptionalMembersTakeTheirDefaultsAndTheInitialCopiesFollow) {
    const auto project = ProjectData::create(parseJson(kMinimal), "");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getPlayerCount(), 1);
    // A defaulted setting is copied to its initial counterpart as well, so the two agree even when
    // the project file names neither.
    EXPECT_FALSE(project->getMagnifyWindow());
    EXPECT_FALSE(project->getInitMagnifyWindow());
    EXPECT_EQ(project->getWindowMagnification(), 1);
    EXPECT_EQ(project->getInitWindowMagnification(), 1);
    EXPECT_TRUE(project->getDisplayMousePointer());
    EXPECT_EQ(project->getLoadingSceneId(), -1);
    // Members read without a presence test read as zero.
    EXPECT_EQ(project->getScreenSize(), engine::Size(0, 0));
    EXPECT_FALSE(project->getDisplayMenuBar());
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 0);
    EXPECT_EQ(project->getGameInformation()->getMainLanguage(), "en_US");
    EXPECT_TRUE(project->getVariableList().empty());
    EXPECT_TRUE(project->getTextList().empty());
    EXPECT_TRUE(project->getObjectGroup().empty());
    EXPECT_EQ(project->getScreenEffectCount(), 0);
    // The built-in particle images are present without any list in the project.
    EXPECT_EQ(project->getAnimParticleImageList().size(), 31u);
}

TEST(ProjectData, WrongTypesOfOptionalMembersTakeTheirDefaults) {
    // A value of the wrong type counts as absent and is not converted: the text "2" gives one
    // player and the number 1 gives false. An empty playerCharacter list still meets the
    // requirement, since the member is there.
    const auto project =
        ProjectData::create(parseJson(R"({"playerCount": "2", "magnifyWindow": 1, "windowMagnification": null,
                      "displayMousePointer": "no", "loadingSceneId": [], "transitionFlow": {},
                      "transitionPortalList": [], "playerCharacter": []})"),
                            "");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getPlayerCount(), 1);
    EXPECT_FALSE(project->getMagnifyWindow());
    EXPECT_EQ(project->getWindowMagnification(), 1);
    EXPECT_TRUE(project->getDisplayMousePointer());
    EXPECT_EQ(project->getLoadingSceneId(), -1);
}

TEST(ProjectData, ListsAndRecordsOfAnotherTypeReadAsEmptyWithAWarning) {
    // Installed before create, because the warnings are logged while the project is being read.
    LogCapture log;
    const auto project = ProjectData::create(
        parseJson(R"({"variableList": {"id": 1}, "textList": "none", "gameInformation": [],
                      "soundSetting": 5, "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": []})"),
        "");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->getVariableList().empty());
    EXPECT_TRUE(project->getTextList().empty());
    // A record of the wrong type is replaced by one with default values and not by null, so
    // callers can use the result without a test.
    EXPECT_EQ(project->getGameInformation()->getMainLanguage(), "en_US");
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 0);
    EXPECT_TRUE(log.contains("\"variableList\" is not a list"));
    EXPECT_TRUE(log.contains("\"textList\" is not a list"));
    EXPECT_TRUE(log.contains("\"gameInformation\" is missing or not an object"));
    EXPECT_TRUE(log.contains("\"soundSetting\" is missing or not an object"));
    EXPECT_FALSE(log.contains("\"switchList\""));  // absent lists are simply empty
}

TEST(ProjectData, EachTestedMemberIsRequired) {
    for (const char* member : {"transitionFlow", "transitionPortalList", "playerCharacter"}) {
        SCOPED_TRACE(member);
        // Parsed again in each round, since RemoveMember changes the document and the next round
        // must lack just its own member.
        rapidjson::Document doc = parseJson(readFixture("data/project.json"));
        doc.RemoveMember(member);
        LogCapture log;
        EXPECT_EQ(ProjectData::create(doc, ""), nullptr);
        EXPECT_TRUE(log.contains(std::string("project file has no \"") + member + "\""));
    }
    // The other members are not required.
    EXPECT_NE(ProjectData::create(parseJson(kMinimal), ""), nullptr);
}

TEST(ProjectData, BuiltInParticleImagesAndProjectOverrides) {
    // The arithmetic is 31 built-in images plus ids 3 and 12, which makes 33. Id -31 takes the
    // place of a built-in one and adds nothing.
    const auto project = loadFixture("game/");
    // 31 built-in, plus 3 and 12; -31 replaces a built-in image.
    EXPECT_EQ(project->getAnimParticleImageList().size(), 33u);
    struct Case {
        int id;
        const char* file;
    };
    // Built-in files keep their path as it is, while files that come from the project carry the
    // "game/" prefix, including the one that replaces -31.
    for (const Case& c : {Case{-1, "img/particle01.png"}, Case{-30, "img/particle30.png"},
                          Case{-31, "game/img/particle-31.png"}, Case{3, "game/img/particle003.png"},
                          Case{12, "game/img/particle012.png"}}) {
        SCOPED_TRACE(c.id);
        const AnimParticleImageData* image = project->getParticleImageData(c.id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getId(), c.id);
        EXPECT_EQ(image->getFilename(), c.file);
    }
    // Ids 0 and -32 lie just outside the built-in range of -1 to -31, and no project image uses
    // them.
    EXPECT_EQ(project->getParticleImageData(0), nullptr);
    EXPECT_EQ(project->getParticleImageData(-32), nullptr);
    // A replaced built-in image moves to the end of the table.
    EXPECT_EQ(project->getAnimParticleImageList().begin()->first, -1);
    EXPECT_EQ(std::prev(project->getAnimParticleImageList().end())->first, -31);
}

TEST(ProjectData, ScreenEffectsAreBoundChecked) {
    const auto project = loadFixture();
    // The count is 2, yet index 2 below still answers true, so it must not be taken as an
    // exclusive upper limit for the index.
    EXPECT_EQ(project->getScreenEffectCount(), 2);
    // A start value that differs from the expected results shows that the call really writes
    // through the pointer.
    float value = -1.0f;
    EXPECT_TRUE(project->getScreenEffect(0, &value));
    EXPECT_EQ(value, 0.5f);
    // The return value is the flag and not a sign of success: this effect is off, but its value
    // 1.0 is delivered.
    EXPECT_FALSE(project->getScreenEffect(1, &value));
    EXPECT_EQ(value, 1.0f);
    // The pointer may be left out when only the flag is of interest.
    EXPECT_TRUE(project->getScreenEffect(2));
    // One past the last valid index, a negative one and a very large one. Each gives false, writes
    // 0 to the value and logs a warning.
    for (int index : {3, -1, 1 << 30}) {
        LogCapture log;
        value = -1.0f;
        EXPECT_FALSE(project->getScreenEffect(index, &value)) << index;
        EXPECT_EQ(value, 0.0f);
        EXPECT_TRUE(log.contains("screen effect")) << index;
    }

    // A value list shorter than the flag list.
    const auto shortValues = ProjectData::create(
        parseJson(R"({"screenEffectValueList": [1.5], "screenEffectFlagList": [true, true],
                      "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": []})"),
        "");
    // Starts after create, so the warning must come from the lookup. Index 1 has a flag but no
    // value: the flag is still returned, and the value reads as 0.
    LogCapture log;
    value = -1.0f;
    EXPECT_TRUE(shortValues->getScreenEffect(1, &value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(log.contains("screen effect 1"));
}

TEST(ProjectData, LooksUpAndListsVariablesSwitchesAndTexts) {
    const auto project = loadFixture();
    EXPECT_EQ(project->getVariableData(3)->getInitialValue(), 2.5);
    EXPECT_EQ(project->getVariableData(101)->getName(), "Boss");
    EXPECT_EQ(project->getVariableData(999), nullptr);
    EXPECT_FALSE(project->getSwitchData(2)->getInitialValue());
    EXPECT_TRUE(project->getSwitchData(1)->getInitialValue());

    std::vector<uint32_t> variables;
    for (const auto& v : project->getVariableArray()) variables.push_back(v->getId());
    // Id 101 was found by lookup above but is not listed here, so the lookup table holds more than
    // this array does.
    EXPECT_EQ(variables, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    std::vector<uint32_t> switches;
    for (const auto& s : project->getSwitchArray()) switches.push_back(s->getId());
    EXPECT_EQ(switches, (std::vector<uint32_t>{1, 2}));

    const TextData* hello = project->getTextDataByName("Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->getFontId(), 3u);
    EXPECT_STREQ(hello->getText("ja_JP"), "Konnichiwa");
    EXPECT_STREQ(hello->getText("fr_FR"), "");  // not a project language
    // The result is an empty string and not null here too, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(project->getTextData(2)->getText("ja_JP"), "");
    EXPECT_EQ(project->getTextData(10)->getName(), "Messages");
    // Lookup by name is case-sensitive.
    EXPECT_EQ(project->getTextDataByName("hello"), nullptr);
}

TEST(ProjectData, EngineLanguageReachesTheGameInformation) {
    // The engine language is adopted for ja_JP, while de_DE leaves the project with en_US.
    EXPECT_EQ(loadFixture("", "ja_JP")->getGameInformation()->getMainLanguage(), "ja_JP");
    EXPECT_EQ(loadFixture("", "de_DE")->getGameInformation()->getMainLanguage(), "en_US");
}

TEST(ProjectData, DemoGameLoads) {
    const std::string projectFile = std::string(ZERV_SOURCE_DIR) + "/games/demo/data/project.json";
    // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
    // ends.
    std::ifstream in(projectFile, std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    // In place before parsing, so that a warning from either the parser or the project fails the
    // test.
    LogCapture log;
    ASSERT_TRUE(JsonReader::parse(text, doc, projectFile));
    const auto project = ProjectData::create(doc, ProjectPath::folderOf(projectFile));
    ASSERT_NE(project, nullptr);
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_GT(project->getScreenWidth(), 0);
    EXPECT_GT(project->getScreenHeight(), 0);
    EXPECT_FALSE(project->getGameInformation()->getTitle().empty());
    EXPECT_NE(project->getGameInformation()->getMainLanguageId(), -1);

    std::ifstream info(std::string(ZERV_SOURCE_DIR) + "/games/demo/data/info.json", std::ios::binary);
    ASSERT_TRUE(info.good());
    const std::string infoText((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
    rapidjson::Document infoDoc;
    // Parsing must succeed before the absence of a member means anything, since an empty document
    // would lack it too.
    ASSERT_TRUE(JsonReader::parse(infoText, infoDoc, "info.json"));
    EXPECT_FALSE(JsonReader(infoDoc).has("key"));
}

// The manager is one object shared by the whole process, so it is purged after each test; a
// project left in it would break the check for null at the start of the next.
class GameManagerProject : public ::testing::Test {
protected:
    void TearDown() override { GameManager::purge(); }
};

TEST_F(GameManagerProject, HoldsTheProjectUntilReplacedOrPurged) {
    GameManager* manager = GameManager::getInstance();
    EXPECT_EQ(manager, GameManager::getInstance());
    EXPECT_EQ(manager->getProjectData(), nullptr);

    engine::RefPtr<ProjectData> project = loadFixture();
    manager->setProjectData(project);
    EXPECT_EQ(manager->getProjectData(), project.get());
    // One reference is held by the local pointer and one by the manager. Setting null gives the
    // manager's reference back.
    EXPECT_EQ(project->getReferenceCount(), 2u);
    manager->setProjectData(nullptr);
    EXPECT_EQ(project->getReferenceCount(), 1u);

    manager->setProjectData(project);
    // Purging destroys the manager and releases its project, so the pointer fetched above must not
    // be used from here on. The next getInstance makes a new manager without a project.
    GameManager::purge();
    EXPECT_EQ(project->getReferenceCount(), 1u);
    EXPECT_EQ(GameManager::getInstance()->getProjectData(), nullptr);
    // With no project to look in, tr hands back the text it was given.
    EXPECT_STREQ(GameManager::tr("Jump", ""), "Jump");
}

// The folder is found by dropping the file name and the directory above it. Where there are not
// two levels to drop, as in the last two paths, the result is empty.
TEST(ProjectPath, FolderOfTheProjectFile) {
    EXPECT_EQ(ProjectPath::folderOf("games/demo/data/project.json"), "games/demo/");
    EXPECT_EQ(ProjectPath::folderOf("/abs/game/data/project.json"), "/abs/game/");
    EXPECT_EQ(ProjectPath::folderOf("data/project.json"), "");
    EXPECT_EQ(ProjectPath::folderOf("project.json"), "");
    EXPECT_EQ(ProjectPath::folderOf("/project.json"), "");
}

TEST(ProjectPath, FileNamesStayInsideTheProjectFolder) {
    struct Case {
        const char* name;
        bool inside;
    };
    // What counts is whether the path rises above its start at some point. "img/.." goes down one
    // and back up, which is allowed, while "img/../../a.png" goes one higher than that. Absolute
    // paths and drive letters are refused, and a backslash separates like a slash.
    for (const Case& c :
         {Case{"img/a.png", true}, Case{"a.png", true}, Case{"img/../a.png", true},
          Case{"./img/./a.png", true}, Case{"", true}, Case{"img/..", true}, Case{"../a.png", false},
          Case{"img/../../a.png", false}, Case{"/etc/passwd", false}, Case{"C:/game/a.png", false},
          Case{"..\\a.png", false}, Case{"\\\\server\\a", false}, Case{"a/b/../../..", false}}) {
        EXPECT_EQ(ProjectPath::isInside(c.name), c.inside) << c.name;
    }
    EXPECT_EQ(ProjectPath::join("game/", "img/a.png", "image"), "game/img/a.png");
    LogCapture log;
    // A refused name gives an empty path, and the third argument is used just to identify the
    // record in the log.
    EXPECT_EQ(ProjectPath::join("game/", "../../secret", "image 4"), "");
    EXPECT_TRUE(log.contains("image 4: file name \"../../secret\" leaves the project folder"));
}

}  // namespace
}  // namespace zerv::data
