#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "../data/SceneChangeJson.h"
#include "ScriptTestSupport.h"
#include "script/DllPluginManager.h"
#include "script/DllPluginManagerLinux.h"
#include "support/PngFile.h"

namespace {

using scripttest::ZervFixture;
namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True while a shared library of that path is mapped into the process.
bool isMapped(const std::string& path) {
    struct Search {
        const std::string* path;
        bool found;
    } search{&path, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && *s->path == info->dlpi_name) s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

// The JSON text with some members replaced (each value given as JSON text).
std::string withMembers(const std::string& json,
                        std::initializer_list<std::pair<const char*, std::string>> members) {
    rapidjson::Document doc = zerv::data::test::parseJson(json);
    for (const auto& [key, value] : members) zerv::data::test::setMember(doc, key, value);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Text as a JSON string.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A variable assignment: from a script (value type 3) unless another value
// type is given; a switch assignment when swtch is set.
std::string assign(const std::string& script, int valueType = 3, bool swtch = false) {
    return withMembers(zerv::data::test::kAssignJson, {{"swtch", swtch ? "true" : "false"},
                                                       {"variableAssignValueType", std::to_string(valueType)},
                                                       {"assignScript", jsonString(script)}});
}

// A script link condition.
std::string scriptCondition(int id, const std::string& script) {
    return R"({"id": )" + std::to_string(id) + R"(, "type": 24, "condAnd": false, "script": {"script": )" +
           jsonString(script) + "}}";
}

// The console's lines without their numbers that start with prefix.
std::vector<std::string> consoleLinesStartingWith(const std::vector<std::string>& console,
                                                  const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : console)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// The plugin start and stop of the game manager, with the demo game's
// start-up scripts and the recorder libraries built beside the tests.
class PluginStartTest : public ZervFixture {
protected:
    void TearDown() override {
        // The libraries are finalised while the host still runs.
        GameManager::getInstance()->finalPlugins();
        DllPluginManager::purge();
        ZervFixture::TearDown();
    }

    // The demo game's start-up pair, with script text run before and after.
    void useDemoStartup(const std::string& beforePrepare = "", const std::string& afterInit = "") {
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        writeFile("plugins/prepare.js", beforePrepare + "\n" + readText(demo + "prepare.js"));
        writeFile("plugins/init.js", readText(demo + "init.js") + "\n" + afterInit);
    }

    // A recorder library (a, b, noupdate, nofinalize, refuses) as
    // plugins/linux/<name>.
    void addNative(const std::string& form, const std::string& name) {
        fs::create_directories(folder + "plugins/linux");
        fs::copy_file(std::string(ZERV_TEST_PLUGIN_DIR) + "/" + form + ".so",
                      folder + "plugins/linux/" + name, fs::copy_options::overwrite_existing);
    }
    std::string nativePath(const std::string& name) const { return folder + "plugins/linux/" + name; }

    // Gives the game manager a project of the temporary folder with these
    // members (JSON text ending with a comma, or empty); an empty flow and
    // no portals unless they are given.
    void loadGame(std::string members) {
        if (members.find("\"transitionFlow\"") == std::string::npos) members += R"("transitionFlow": {},)";
        if (members.find("\"transitionPortalList\"") == std::string::npos)
            members += R"("transitionPortalList": [],)";
        const std::string json = "{" + members + R"(
            "playerCharacter": [[], [], [], []], "screenWidth": 320, "screenHeight": 180, "tileWidth": 32,
            "tileHeight": 32, "actionProgramSetting": {}, "objectActionProgramSettings": {},
            "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
            "gameInformation": {"title": "Plugins", "language": ["en_US"], "mainLanguage": "en_US"}})";
        rapidjson::Document doc = zerv::data::test::parseJson(json);
        auto project = zerv::data::ProjectData::create(doc, folder);
        ASSERT_TRUE(project);
        GameManager::getInstance()->setProjectData(project);
        GameManager::getInstance()->setProjectFilePath(folder + "data/project.json");
    }
    static void initPlugins() { GameManager::getInstance()->initPlugins(); }
};

// Records the start: "prepare:<typeof Zerv>", "init:<typeof Zerv.version>",
// then the libraries, the plugins and the snippets of the condition table.
constexpr const char* kRecordBeforePrepare = "var record = ['prepare:' + typeof Zerv];";
constexpr const char* kRecordAfterInit = R"(
record.push('init:' + typeof Zerv.version);
Object.keys(Zerv.scriptFunctions).forEach(function (name) {
  var table = Zerv.scriptFunctions[name];
  if (typeof table === 'function') return;
  Zerv.scriptFunctions[name] = new Proxy(table, {
    set: function (t, key, value) { record.push(name + ' ' + key); t[key] = value; return true; }
  });
});
)";

// Object 2 (in folder 1) whose link 5 has the script condition 7.
const std::string kObjectWithCondition =
    R"("objectList": [{"id": 1, "name": "dir", "folder": true, "children": [
    {"id": 2, "name": "Lamp", "folder": false, "actionList": [{"id": 1, "name": "Off"}, {"id": 2, "name": "On"}],
     "actionLinkList": [{"id": 5, "actionIdPair": [1, 2], "linkConditionList": [)" +
    scriptCondition(7, "true") + "]}]}]}],";

TEST_F(PluginStartTest, NativeLibrariesLoadInNameOrderAndTheUnfitOnesAreLoggedAndTheirFunctionsOutliveThem) {
    for (const char* form : {"refuses", "noupdate", "nofinalize", "b", "a"})
        addNative(form, std::string(form) + ".so");
    writeFile("plugins/linux/junk.so", "not a library\n");
    fs::create_directories(folder + "plugins/linux/x.so");
    writeFile("plugins/linux/readme.txt", "a b\n");
    loadGame("");
    run("var record = [];");

    engine::RefPtr<DllPluginManagerLinux> manager = DllPluginManagerLinux::create();
    EXPECT_FALSE(manager->load());
    // The library without "finalize" is never initialised.
    EXPECT_EQ(eval("record"),
              R"(["a initialize","b initialize","noupdate initialize","refuses initialize"])");
    EXPECT_EQ(manager->getLoadedCount(), 3u);
    // The folder named like a library is told as the folder is read.
    const std::vector<std::string> lines = consoleLinesStartingWith(console(), "Native plugin ");
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Native plugin x.so is not loaded: it is a folder.");
    EXPECT_EQ(lines[1].rfind("Native plugin junk.so is not loaded: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "Native plugin nofinalize.so is not loaded: it does not export \"finalize\".");
    EXPECT_EQ(lines[3], "Native plugin refuses.so is not loaded: its \"initialize\" returned false.");
    EXPECT_TRUE(isMapped(nativePath("a.so")));
    // Never initialised, the library is freed; the refusing one ran its code
    // and defined its function, which stays callable.
    EXPECT_FALSE(isMapped(nativePath("nofinalize.so")));
    EXPECT_TRUE(isMapped(nativePath("refuses.so")));
    EXPECT_EQ(eval("native_refuses()"), R"("refuses answers")");

    run("record = [];");
    manager->update(0.5f);
    EXPECT_EQ(eval("record"), R"(["a update","b update"])");

    run("record = [];");
    manager->unload();
    EXPECT_EQ(eval("record"), R"(["a finalize","b finalize","noupdate finalize"])");
    EXPECT_EQ(manager->getLoadedCount(), 0u);
    // The functions the libraries defined outlive their finalize.
    EXPECT_TRUE(isMapped(nativePath("a.so")));
    EXPECT_EQ(eval("native_a() + ', ' + native_b()"), R"("a answers, b answers")");
}

// Every entry named like a library that is no library file of the game
// folder is told by name and passed over; a link to a library inside the
// folder loads it.
TEST_F(PluginStartTest, EntriesThatAreNoLibraryFileOfTheGameFolderAreEachToldAndAnEmptyFolderLoadsNothing) {
    loadGame("");
    engine::RefPtr<DllPluginManagerLinux> manager = DllPluginManagerLinux::create();
    // No folder at all.
    EXPECT_TRUE(manager->load());

    fs::create_directories(folder + "plugins/linux");
    const std::string outside =
        fs::temp_directory_path().string() + "/zerv-outside-" + std::to_string(::getpid()) + ".so";
    fs::copy_file(std::string(ZERV_TEST_PLUGIN_DIR) + "/a.so", outside, fs::copy_options::overwrite_existing);
    fs::create_symlink(outside, nativePath("out.so"));
    fs::create_symlink(folder + "plugins/linux/missing", nativePath("dangling.so"));
    ASSERT_EQ(::mkfifo(nativePath("pipe.so").c_str(), 0600), 0);
    fs::create_directories(nativePath("dir.so"));
    fs::create_directories(folder + "lib");
    fs::copy_file(std::string(ZERV_TEST_PLUGIN_DIR) + "/b.so", folder + "lib/b.so");
    fs::create_symlink(folder + "lib/b.so", nativePath("inside.so"));

    run("var record = [];");
    EXPECT_TRUE(manager->load());
    EXPECT_EQ(eval("record"), R"(["b initialize"])");
    EXPECT_EQ(consoleLinesStartingWith(console(), "Native plugin "),
              (std::vector<std::string>{"Native plugin dangling.so is not loaded: it is a link that leads nowhere.",
                                        "Native plugin dir.so is not loaded: it is a folder.",
                                        "Native plugin out.so is not loaded: it lies outside the game folder.",
                                        "Native plugin pipe.so is not loaded: it is a FIFO."}));
    manager->unload();
    fs::remove(outside);
}

TEST_F(PluginStartTest, EachStartInitialisesTheLibrariesAgainAndAStopWithoutTheHostFinalisesNone) {
    addNative("a", "a.so");
    loadGame("");
    const std::string recordFile = folder + "native.txt";
    run("var nativeRecordFile = '" + recordFile + "';");

    engine::RefPtr<DllPluginManagerLinux> manager = DllPluginManagerLinux::create();
    EXPECT_TRUE(manager->load());
    // A start while they run stops them first: never two initialize calls
    // without a finalize between.
    EXPECT_TRUE(manager->load());
    manager->unload();
    EXPECT_TRUE(manager->load());
    EXPECT_EQ(readText(recordFile), "a initialize\na finalize\na initialize\na finalize\na initialize\n");

    engine::ScriptingCore::cleanup();
    manager->unload();
    EXPECT_EQ(manager->getLoadedCount(), 0u);
    EXPECT_EQ(readText(recordFile), "a initialize\na finalize\na initialize\na finalize\na initialize\n");
}

TEST_F(PluginStartTest, TheStartRunsInItsOrderAFrameUpdatesTheLibrariesFirstAndTheStopRemovesZerv) {
    useDemoStartup(kRecordBeforePrepare, kRecordAfterInit);
    addNative("b", "b.so");
    addNative("a", "a.so");
    writeFile("plugins/p.js", R"(({
        load: function (id) { record.push('plugin ' + id); },
        update: function () { record.push('plugin update'); },
        unload: function () { record.push('plugin unload'); }
    }))");
    loadGame(kObjectWithCondition + R"("pluginList": [{"id": 4, "name": "p", "folder": false,
        "filename": "plugins/p.js", "enabled": true}],)");

    initPlugins();
    EXPECT_EQ(eval("record"),
              R"(["prepare:undefined","init:string","a initialize","b initialize","plugin 4",)"
              R"("objectLinkConditionScript 2,5,7"])");
    // The libraries find Zerv in place: their lines reach the console.
    const std::vector<std::string> starts = consoleLinesStartingWith(console(), "a: initialize");
    EXPECT_EQ(starts, std::vector<std::string>{"a: initialize (Zerv Player 1.2.3)"});

    run("record.length = 0;");
    GameManager::getInstance()->update(1.0f / 60.0f);
    EXPECT_EQ(eval("record"), R"(["a update","b update","plugin update"])");

    run("record.length = 0;");
    GameManager::getInstance()->finalPlugins();
    EXPECT_EQ(eval("record"), R"(["plugin unload","a finalize","b finalize"])");
    EXPECT_EQ(eval("typeof Zerv"), "\"object\"");
    EXPECT_EQ(eval("Zerv"), "null");
    EXPECT_EQ(console().back(), "Zerv: [object Object]");

    // A restart runs the whole start again.
    initPlugins();
    EXPECT_EQ(eval("record"), R"(["prepare:object","init:string","a initialize","b initialize","plugin 4",)"
                              R"("objectLinkConditionScript 2,5,7"])");
}

TEST_F(PluginStartTest, WithoutPrepareScriptTheStartIsLoggedAndZervIsStillBuilt) {
    useDemoStartup();
    fs::remove(folder + "plugins/prepare.js");
    loadGame(kObjectWithCondition);
    initPlugins();
    const std::vector<std::string> lines = console();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Runtime error in plugins/prepare.js"), lines.end());
    EXPECT_EQ(eval("typeof Zerv.version + ' ' + typeof Zerv.plugins"), "\"string object\"");
    // Without the prepare script there are no snippet tables.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "Failed to compile condition script: script(objectId: 2, linkId: 5, conditionId: 7, "
              "script: true).");
    EXPECT_EQ(lines[lines.size() - 2],
              "objectLinkConditionScript['2,5,7']:1:TypeError: Zerv.scriptFunctions is not an object\n");
}

TEST_F(PluginStartTest, EverySnippetIsCompiledUnderItsKeyAndNothingOfItRunsAtTheStart) {
    useDemoStartup("var record = [];", kRecordAfterInit);
    fs::create_directories(folder + "img");
    ASSERT_TRUE(
        testsupport::writePngFile(folder + "img/tiles.png", 100, 64, std::vector<engine::Color4B>(100 * 64)));

    auto command31 = [](int id, const std::string& assignJson) {
        return R"({"id": )" + std::to_string(id) + R"(, "commandType": 31, "switchVariableChange": )" +
               assignJson + "}";
    };
    auto command50 = [](int id, const std::string& script) {
        return R"({"id": )" + std::to_string(id) + R"(, "commandType": 50, "scriptEvaluate": )" +
               R"({"script": )" + jsonString(script) + "}}";
    };
    const std::string objects =
        R"("objectList": [{"id": 1, "name": "dir", "folder": true, "children": [
        {"id": 2, "name": "Lamp", "folder": false,
         "actionList": [{"id": 1, "name": "Off", "objCommandList": [)" +
        command31(1, assign("1", 3, true)) + "," + command31(2, assign("objectId * 100 + instanceId")) + "," +
        command31(3, assign("5", 0)) + "," +
        command50(4, "return actionId + commandId; // ends in a comment") + "," + command50(5, "if (") +
        R"(]}, {"id": 2, "name": "On"}],
         "actionLinkList": [{"id": 5, "actionIdPair": [1, 2], "linkConditionList": [)" +
        scriptCondition(7, "1); globalThis.hit = 1; (1") + "," + scriptCondition(8, "") + R"(]}]}]},
        {"id": 3, "name": "Bell", "folder": false, "actionList": [{"id": 1, "name": "Still"}],
         "actionLinkList": [{"id": 6, "actionIdPair": [1, 1], "linkConditionList": [)" +
        scriptCondition(1, "false") + "]}]}],";

    const std::string point0 = R"({"id": 1, "move": 1, "switchVariableAssignList": [)" +
                               assign("2", 3, true) + "," + assign("sceneId + pointIndex") + "]}";
    const std::string point1 = R"({"id": 2, "move": 1, "switchVariableAssignList": [)" + assign("7") + "]}";
    auto course = [&](int partId) {
        return R"({"id": )" + std::to_string(partId) + R"(, "name": "c", "folder": false, "partType": 2,
            "layerIndex": 0, "visible": true, "locked": false, "priority": 0, "othersType": 1,
            "lineCourse": {"pointList": [)" +
               point0 + "," + point1 + "]}}";
    };
    auto scene = [&](int id, int partId) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": "s", "folder": false, "horzScreenCount": 1,
            "vertScreenCount": 1, "layer1": {"name": "front", "tile": {}}, "scenePartList": [)" +
               course(partId) + "]}";
    };
    const std::string scenes = R"("sceneList": [)" + scene(10, 30) +
                               R"(, {"id": 11, "name": "dir", "folder": true, "children": [)" +
                               scene(12, 31) + "]}],";

    const std::string tiles = R"("imageList": [{"id": 6, "name": "tiles", "folder": false,
            "filename": "img/tiles.png"}],
        "tilesetList": [{"id": 4, "name": "t", "folder": false, "tilesetType": 1, "imageId": 6, "memo": "",
            "horzTileCount": 3, "vertTileCount": 2, "tileData": {"9": {"switchVariableAssign": true,
            "switchVariableAssignList": [)" +
                              assign("3", 0) + "," + assign("tileX * 10 + tileY") + "]}}}],";

    const std::string linkWithout =
        withMembers(zerv::data::test::flowLinkText(8, R"("screenIdPair": [1, 2])"),
                    {{"postMoveChangeSwitchVariable", "false"},
                     {"postMoveSwitchVariableAssignList", "[" + assign("8") + "]"}});
    const std::string linkWith =
        withMembers(zerv::data::test::flowLinkText(7, R"("screenIdPair": [1, 2])"),
                    {{"postMoveSwitchVariableAssignList", "[" + assign("index") + "]"}});
    const std::string flow = R"("transitionFlow": {"flowScreenList": [)" +
                             zerv::data::test::screenText(1, -1) + "," + zerv::data::test::screenText(2, 10) +
                             R"(], "flowLinkList": [)" + linkWith + "," + linkWithout + "]},";

    std::string setting;
    {
        rapidjson::Document doc = zerv::data::test::moveSettingJson();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        setting = buffer.GetString();
    }
    // End A: only the post-move flag; end B: only the pre-move flag.
    const std::string endA = withMembers(
        setting,
        {{"preMoveChangeSwitchVariable", "false"},
         {"preMoveSwitchVariableAssignList", "[" + assign("1") + "]"},
         {"postMoveChangeSwitchVariable", "true"},
         {"postMoveSwitchVariableAssignList", "[" + assign("1", 3, true) + "," + assign("abId") + "]"}});
    const std::string endB =
        withMembers(setting, {{"preMoveChangeSwitchVariable", "true"},
                              {"preMoveSwitchVariableAssignList", "[" + assign("portalId") + "]"},
                              {"postMoveChangeSwitchVariable", "false"},
                              {"postMoveSwitchVariableAssignList", "[" + assign("2") + "]"}});
    const std::string portals = R"("transitionPortalList": [{"id": 3, "name": "Gate", "folder": false,
        "reverseMoveSettingSame": false, "areaSettingList": [)" +
                                zerv::data::test::areaText(10, 0) + "," + zerv::data::test::areaText(10, 0) +
                                R"(], "movableList": [true, true], "moveSettingList": [)" + endA + "," +
                                endB + "]}],";

    loadGame(objects + scenes + tiles + flow + portals);
    initPlugins();

    EXPECT_EQ(eval("record"), R"(["init:string","objectActionComamndSwitchVariableChange 2,1,2",)"
                              R"("objectActionComamndScriptEvaluate 2,1,4",)"
                              R"("objectLinkConditionScript 2,5,7",)"
                              R"("objectLinkConditionScript 3,6,1",)"
                              R"("sceneCourseSwitchVariableChange 10,30,0,1",)"
                              R"("sceneCourseSwitchVariableChange 10,30,1,0",)"
                              R"("tilesetTileGimmickSwitchVariableChange 4,1,2,1",)"
                              R"("transitionLinkPostMoveSwitchVariableChange 7,0",)"
                              R"("portalPostMoveSwitchVariableChange 3,0,1",)"
                              R"("portalPreMoveSwitchVariableChange 3,1,0"])");
    // Nothing ran: a snippet cannot close its function.
    EXPECT_EQ(eval("typeof hit"), "\"undefined\"");

    // The executors find each function by its key; the instance id is an
    // argument only.
    struct Call {
        const char* expression;
        const char* result;
    };
    const Call calls[] = {
        {"execObjectActionCommandSwitchVariableChange(2, 9, 1, 2)", "209"},
        {"execObjectActionCommandSwitchVariableChange(2, 4, 1, 2)", "204"},
        {"execObjectActionCommandScriptEvaluate(2, 9, 1, 4)", "5"},
        {"execObjectLinkConditionScript(2, 9, 5, 7)", "1"},
        {"execObjectLinkConditionScript(3, 9, 6, 1)", "false"},
        {"execSceneCourseSwitchVariableChange(10, 30, 1, 0)", "7"},
        {"execTilesetTileGimmickSwitchVariableChange(4, 1, 2, 1)", "12"},
        {"execTransitionLinkPostMoveSwitchVariableChange(7, 0)", "0"},
        {"execPortalPostMoveSwitchVariableChange(3, 0, 1)", "0"},
        {"execPortalPreMoveSwitchVariableChange(3, 1, 0)", "3"},
        // No function under the key.
        {"execObjectActionCommandScriptEvaluate(2, 9, 1, 5)", "undefined"},
    };
    for (const Call& call : calls)
        EXPECT_EQ(eval(std::string("Zerv.scriptFunctions.") + call.expression), call.result)
            << call.expression;
    EXPECT_EQ(eval("typeof hit"), "\"undefined\"");

    const std::vector<std::string> lines = consoleLinesStartingWith(console(), "Failed to compile");
    EXPECT_EQ(lines, std::vector<std::string>{"Failed to compile command script: scriptEvaluate(objectId: 2, "
                                              "actionId: 1, commandId: 5, script: if ()."});
    const std::vector<std::string> errors = consoleLinesStartingWith(console(), "objectActionComamnd");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("objectActionComamndScriptEvaluate['2,1,5']:", 0), 0u) << errors[0];
}

}  // namespace
