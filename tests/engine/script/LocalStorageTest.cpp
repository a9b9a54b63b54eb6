/*
 * Checks that sys.localStorage keeps text items in a SQLite file in the writable folder, beyond
 * the life of a script context or host. The tests work through script calls and look at the file
 * itself only where its presence or content matters. Two of them shut the host down and start it
 * again, since a new host has to read its items back from disk.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptTestFixture.h"
#include "engine/base/Log.h"

namespace {

using script_test::ScriptTest;

// Opened in binary so that the comparison is byte for byte. A file that cannot be opened reads as
// an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ScriptTest, LocalStorageKeepsItemsInTheWritableFolder) {
    EXPECT_EQ(eval("sys.localStorage.getItem('missing')"), "null");
    // The second write to 'name' must replace the first, and the number 12 comes back as the
    // string "12".
    run("sys.localStorage.setItem('name', 'hero'); sys.localStorage.setItem('level', 12);"
        "sys.localStorage.setItem('name', 'heroine');");
    EXPECT_EQ(eval("sys.localStorage.getItem('name')"), "\"heroine\"");
    EXPECT_EQ(eval("sys.localStorage.getItem('level')"), "\"12\"");  // values are text
    run("sys.localStorage.removeItem('name');");
    EXPECT_EQ(eval("sys.localStorage.getItem('name')"), "null");
    EXPECT_EQ(eval("sys.localStorage.getItem('level')"), "\"12\"");
    run("sys.localStorage.clear();");
    EXPECT_EQ(eval("sys.localStorage.getItem('level')"), "null");
    // clear() removes the items but leaves the database file in place.
    EXPECT_TRUE(std::filesystem::exists(folder + "writable/jsb.sqlite"));
    EXPECT_EQ(
        eval("(function(){ try { sys.localStorage.setItem('x'); } catch (e) { return e.message; } })()"),
        "\"sys.localStorage.setItem : wrong number of arguments: 1, was expecting 2\"");
}

TEST_F(ScriptTest, LocalStoragePersistsAcrossRestartAndNewHost) {
    run("sys.localStorage.setItem('score', '100'); sys.localStorage.setItem('名前', '勇者');");
    ASSERT_TRUE(core()->restart());
    EXPECT_EQ(eval("sys.localStorage.getItem('score')"), "\"100\"");
    // A restart keeps the same host, so a full cleanup and a new host follow to show that the data
    // was really stored.
    engine::ScriptingCore::cleanup();
    startHost();
    EXPECT_EQ(eval("sys.localStorage.getItem('名前')"), "\"勇者\"");
}

TEST_F(ScriptTest, LocalStorageKeysAreDataNotSql) {
    // The quote and bracket would end the statement if the key were pasted into SQL text; as data
    // it is an ordinary key, and the second item stays readable.
    const char* key = "'); DROP TABLE data; --";
    run(std::string("sys.localStorage.setItem(\"") + key +
        "\", 'v1'); sys.localStorage.setItem('other', 'v2');");
    EXPECT_EQ(eval(std::string("sys.localStorage.getItem(\"") + key + "\")"), "\"v1\"");
    EXPECT_EQ(eval("sys.localStorage.getItem('other')"), "\"v2\"");
    // The doubled backslash leaves the escape to the script parser. The key must keep its full
    // length: cut at the NUL it would be 'a', which has to stay absent.
    run("sys.localStorage.setItem('a\\u0000b', 'nul'); ");
    EXPECT_EQ(eval("sys.localStorage.getItem('a\\u0000b')"), "\"nul\"");
    EXPECT_EQ(eval("sys.localStorage.getItem('a')"), "null");
}

TEST_F(ScriptTest, BrokenStorageFileIsLeftAloneAndScriptsGoOn) {
    // The host is shut down first, so the bad file is already there when the next one opens its
    // storage.
    engine::ScriptingCore::cleanup();
    std::filesystem::create_directories(folder + "writable");
    const std::string garbage(4096, 'x');
    std::ofstream(folder + "writable/jsb.sqlite", std::ios::binary) << garbage;
    std::vector<std::string> logged;
    // Installed before startHost so that messages logged during start-up are caught too.
    auto previous =
        engine::Log::setSink([&](engine::LogLevel, const std::string& m) { logged.push_back(m); });
    startHost();
    run("sys.localStorage.setItem('k', 'v');");
    EXPECT_EQ(eval("sys.localStorage.getItem('k')"), "null");
    engine::Log::setSink(previous);
    EXPECT_FALSE(logged.empty());
    // The file must not be repaired, replaced or truncated, even after a setItem.
    EXPECT_EQ(readFile(folder + "writable/jsb.sqlite"), garbage);
}

}  // namespace
