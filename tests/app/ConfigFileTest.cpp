/*
 * Exercises the saving and loading of the settings JSON, and below it the writer that replaces a
 * file in one step, against real files in a temporary folder that each test makes for itself. The
 * settings tests write through ConfigFile and compare the bytes on disk, the parsed document and
 * the captured log lines. The writer tests look at what stands beside the target: links, leftover
 * temporary files and one that is locked. One test swaps the process-wide file layer for a keyed
 * one and has to put the plain layer and its search paths back before it ends.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "FileTestSupport.h"
#include "app/AtomicFileWriter.h"
#include "app/ConfigFile.h"
#include "app/FileUtilsRuntime.h"
#include "support/ResourceEncipher.h"

namespace {

// Parsed anew on each call, so a test can compare what it read with a second call's result instead
// of keeping the first document.
rapidjson::Document sampleSettings() {
    rapidjson::Document document;
    document.Parse(R"({"displayData": {"screenSettings": 1, "magnifyWindow": true, "windowMagnification": 2,
                       "language": 0},
                       "soundData": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
                       "inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 3,
                       "custom1Input": 0, "custom2Input": 0, "diInput": 4, "pcInput": 97}]}})");
    return document;
}

TEST(ConfigFile, WritesPrettyJsonWithFourSpacesAndReadsItBack) {
    apptest::TempDir dir;
    const std::string path = dir.path() + "config.json";
    const rapidjson::Document settings = sampleSettings();
    ASSERT_TRUE(ConfigFile::write(path, settings));

    const std::string text = apptest::readFile(path);
    // rfind with start position 0 can match at the beginning alone, so this is a starts-with
    // check. It pins the line breaks and the four and eight spaces of the first two levels.
    EXPECT_EQ(text.rfind("{\n    \"displayData\": {\n        \"screenSettings\": 1,", 0), 0u) << text;
    // Members keep their order.
    EXPECT_LT(text.find("\"displayData\""), text.find("\"soundData\""));
    EXPECT_LT(text.find("\"soundData\""), text.find("\"inputMapping\""));

    rapidjson::Document read;
    ASSERT_TRUE(ConfigFile::read(path, read));
    // Compares parsed values, so layout plays no part here; the text check above covers that.
    EXPECT_TRUE(read == settings);
    EXPECT_EQ(apptest::temporaryFilesIn(dir.path()), 0);
}

TEST(ConfigFile, ASaveReplacesTheOldFileWhole) {
    apptest::TempDir dir;
    const std::string path = dir.path() + "config.json";
    // The old file is 10013 bytes, far longer than the new text. Had the save written over it in
    // place without cutting it, the old tail would still follow the new JSON and the comparison
    // below would fail.
    apptest::writeFile(path, std::string(10000, ' ') + "{\"old\": true}");
    rapidjson::Document small;
    small.Parse("{\"soundData\": {}}");
    ASSERT_TRUE(ConfigFile::write(path, small));
    EXPECT_EQ(apptest::readFile(path), ConfigFile::toText(small));
}

TEST(ConfigFile, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    apptest::TempDir dir;
    const rapidjson::Document settings = sampleSettings();
    {
        // The folder is missing: nothing can be written.
        apptest::LogCapture log;
        EXPECT_FALSE(ConfigFile::write(dir.path() + "missing/config.json", settings));
        EXPECT_TRUE(
            log.contains("The settings file " + dir.path() + "missing/config.json could not be saved"));
    }
    {
        // The target cannot be replaced (a folder holding a file stands
        // there): it stays, and the temporary file goes.
        const std::string path = dir.path() + "config.json";
        // Writing keep.txt below config.json makes config.json itself a folder. A folder that
        // holds something cannot be replaced by a file, so the save gets as far as its last step
        // and fails there.
        apptest::writeFile(path + "/keep.txt", "kept");
        apptest::LogCapture log;
        EXPECT_FALSE(ConfigFile::write(path, settings));
        EXPECT_TRUE(log.contains("could not be saved"));
        EXPECT_EQ(apptest::readFile(path + "/keep.txt"), "kept");
        // A failed replacement has to clean up after itself, or each failed save would leave one
        // more temporary file in the settings folder.
        EXPECT_EQ(apptest::temporaryFilesIn(dir.path()), 0);
    }
}

TEST(ConfigFile, FilesThatCannotBeUsedAreRefused) {
    apptest::TempDir dir;
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* logged;
    };
    // A null logged text means that nothing may be logged: a missing file is refused silently,
    // while a file that exists but cannot be used is reported with its reason and path. The last
    // two texts are valid JSON and are refused for their root, which is not an object.
    const Case cases[] = {
        {"missing.json", nullptr, nullptr},
        {"empty.json", "", "is empty"},
        {"broken.json", "{\"displayData\": {", "JSON parse error"},
        {"array.json", "[1, 2]", "not a JSON object"},
        {"number.json", "12", "not a JSON object"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.path() + c.name;
        if (c.text) apptest::writeFile(path, c.text);
        apptest::LogCapture log;
        rapidjson::Document document;
        // The document starts as an object so that the null check below proves that a refused read
        // resets it. A caller therefore finds no stale members after a failure.
        document.SetObject();
        EXPECT_FALSE(ConfigFile::read(path, document)) << c.name;
        EXPECT_TRUE(document.IsNull()) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
            EXPECT_TRUE(log.contains(path)) << c.name;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
}

TEST(ConfigFile, AnOutsizeFileIsRefusedUnreadAndLeftAsItIs) {
    apptest::TempDir dir;
    const std::string path = dir.path() + "config.json";
    const std::string text = ConfigFile::toText(sampleSettings());
    apptest::writeFile(path, text);
    // Past the limit by the size alone (a sparse tail).
    std::filesystem::resize_file(path, ConfigFile::MAX_FILE_SIZE + 1);
    apptest::LogCapture log;
    rapidjson::Document document;
    EXPECT_FALSE(ConfigFile::read(path, document));
    EXPECT_TRUE(document.IsNull());
    // Exactly one line: the size is the whole reason, and no parse error follows it, which would
    // show that the contents had been read.
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_TRUE(log.contains(path + " is " + std::to_string(ConfigFile::MAX_FILE_SIZE + 1) + " bytes"))
        << log.all();
    // The refused file keeps its full size and, as the next check shows, its leading text.
    // Refusing a file must not cut it, rewrite it or remove it.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(ConfigFile::MAX_FILE_SIZE + 1));
    EXPECT_EQ(apptest::readFile(path).substr(0, text.size()), text);
}

TEST(ConfigFile, AnEncipheredFileIsReadThroughTheResourceLayer) {
    apptest::TempDir dir;
    const engine::FileUtilsRuntime::Iv iv{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Taken before install, because the search paths belong to the process-wide layer that other
    // tests use too.
    const std::vector<std::string> saved = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtilsRuntime* files = engine::FileUtilsRuntime::install();
    files->setIv(iv);
    files->setKey("settings key");
    const std::string text = ConfigFile::toText(sampleSettings());
    apptest::writeFile(dir.path() + "config.json",
                       testsupport::ResourceEncipher::encipherFile(text, "settings key", iv));
    rapidjson::Document document;
    // EXPECT and not ASSERT: a fatal failure would return from the test here and leave the keyed
    // layer installed for whatever runs next.
    EXPECT_TRUE(ConfigFile::read(dir.path() + "config.json", document));
    EXPECT_TRUE(document == sampleSettings());
    // The delegate goes first, since getInstance then returns the layer later tests will use, and
    // that is the one which needs the saved paths.
    engine::FileUtils::setDelegate(nullptr);
    engine::FileUtils::getInstance()->setSearchPaths(saved);
}

TEST(AtomicFileWriter, WritesExactBytes) {
    apptest::TempDir dir;
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 6 + 1 + 4 + 1 = 12 bytes.
    const std::string data("binary\0data\xFF", 12);
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::write(dir.path() + "f.bin", data, &error)) << error;
    EXPECT_EQ(apptest::readFile(dir.path() + "f.bin"), data);
    // Empty data is a valid write, not an error: it leaves an empty file where 12 bytes stood
    // before.
    ASSERT_TRUE(AtomicFileWriter::write(dir.path() + "f.bin", "", &error)) << error;
    EXPECT_EQ(apptest::readFile(dir.path() + "f.bin"), "");
    EXPECT_FALSE(AtomicFileWriter::write(dir.path() + "no/such/folder/f.bin", data, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST(AtomicFileWriter, NeverWritesThroughALinkAndNamesEachTemporaryFileAnew) {
    apptest::TempDir dir;
    const std::string victim = dir.path() + "victim.txt";
    apptest::writeFile(victim, "precious");
    const std::string path = dir.path() + "play_1.json";
    // Links planted where a guessed temporary file would be.
    std::filesystem::create_symlink(victim, path + ".tmp");
    std::filesystem::create_symlink(victim, path + ".tmp.00000000");
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::write(path, "{}", &error)) << error;
    // The second write meets an existing target, so it covers replacement as well as creation.
    ASSERT_TRUE(AtomicFileWriter::write(path, "{\"v\": 2}", &error)) << error;
    EXPECT_EQ(apptest::readFile(path), "{\"v\": 2}");
    EXPECT_EQ(apptest::readFile(victim), "precious");
    // The target must be a regular file of its own. Were one of the links used as the temporary
    // file, its renaming would have put a link here and the text into the victim.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    // The planted link ending in .tmp.00000000 has the form of the writer's own names, so a count
    // of zero also means that a write has taken it away.
    EXPECT_EQ(apptest::temporaryFilesIn(dir.path()), 0);
}

TEST(AtomicFileWriter, AWriteRemovesOnlyTheLeftoversOfKilledWritesOfItsOwnFile) {
    apptest::TempDir dir;
    const std::string path = dir.path() + "play_2.json";
    struct Case {
        const char* name;
        bool removed;
    };
    // A name counts as this file's leftover when it is exactly the target's name, then .tmp. and
    // eight lower-case hexadecimal digits. Each false row breaks one part of that: another target,
    // extra text before or after, a character that is no hex digit, capitals, or no digits at all.
    const Case cases[] = {
        {"play_2.json.tmp.0badc0de", true},    // left by a killed save of this slot
        {"play_2.json.tmp.00000000", true},
        {"play_1.json.tmp.0badc0de", false},   // another slot's: its own next save takes it
        {"config.json.tmp.12345678", false},   // the settings file's
        {"notes.txt.tmp.12345678", false},     // another program's file of the same form
        {"xplay_2.json.tmp.12345678", false},  // another file ending in the name
        {"play_2.json.tmp.12345678.tmp.abcdef01", false},
        {"play_2.json.tmp.notmine1", false},   // not of the writer's form
        {"play_2.json.tmp.0BADC0DE", false},
        {"play_2.json.tmp", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases) apptest::writeFile(dir.path() + c.name, "left");
    // A write of this slot that is still at work holds its lock.
    const std::string live = dir.path() + "play_2.json.tmp.aaaaaaaa";
    apptest::writeFile(live, "half");
    // A flock lock belongs to the open file description, not to the process. The writer's own open
    // of this file therefore conflicts with the lock held here, although both run in the same
    // process.
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A link of this slot's form is no writer's; the file it points to stays.
    const std::string victim = dir.path() + "victim.txt";
    apptest::writeFile(victim, "precious");
    std::filesystem::create_symlink(victim, path + ".tmp.0000beef");

    std::string error;
    ASSERT_TRUE(AtomicFileWriter::write(path, "{}", &error)) << error;
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.path() + c.name), !c.removed) << c.name;
    // The link itself is removed as a leftover, and the victim's text below shows that the removal
    // did not follow it.
    EXPECT_FALSE(std::filesystem::is_symlink(path + ".tmp.0000beef"));
    EXPECT_EQ(apptest::readFile(victim), "precious");
    EXPECT_EQ(apptest::readFile(live), "half");
    ::close(held);
    // Once its writer is gone, the next clean-up of this slot takes it.
    EXPECT_EQ(AtomicFileWriter::removeStaleTemporaryFiles(path), 1);
    // Closing the descriptor released the lock. The count of 1 above is this file alone, as the
    // write had already taken the other leftovers of this target.
    EXPECT_FALSE(std::filesystem::exists(live));
    EXPECT_EQ(apptest::readFile(path), "{}");
    // Another file's clean-up leaves this folder's other leftovers alone.
    EXPECT_EQ(AtomicFileWriter::removeStaleTemporaryFiles(dir.path() + "other.json"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "play_1.json.tmp.0badc0de"));
    // The leftover spared by both play_2.json and other.json goes once its own target is cleaned
    // up.
    EXPECT_EQ(AtomicFileWriter::removeStaleTemporaryFiles(dir.path() + "play_1.json"), 1);
}

}  // namespace
