/*
 * Checks how a game's name is taken from the path of its project file, and where that game's data
 * folders are placed and made. A table covers absolute paths, while relative paths and symbolic
 * links are tried on real folders inside a TempFolder, since they only resolve against the file
 * system. The data home is steered through XDG_DATA_HOME and HOME, held by ScopedEnv objects for
 * one block or test. The last two tests go on to create the folders, once with success and once
 * against an obstacle.
 */
#include "platform/AppFolders.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::AppFolders;

// One row of the name table. No row creates its path on disk, so the name has to come from the
// path text.
struct NameCase {
    const char* projectFile;
    const char* name;
};

class GameFolderNameTable : public testing::TestWithParam<NameCase> {};

TEST_P(GameFolderNameTable, NamesTheFolderTheGameWasExportedTo) {
    EXPECT_EQ(AppFolders::gameFolderName(GetParam().projectFile), GetParam().name) << GetParam().projectFile;
}

// The parts "data" and "Resources" above the project file are passed over and the next folder
// gives the name. "/games/A/b/../data/project.json" first shortens to
// "/games/A/data/project.json", hence "A". When no folder is left, as in "/data/project.json", the
// name falls back to "game".
INSTANTIATE_TEST_SUITE_P(Cases, GameFolderNameTable,
                         testing::Values(NameCase{"/games/MyGame/data/project.json", "MyGame"},
                                         NameCase{"/games/MyGame/Resources/data/project.json", "MyGame"},
                                         NameCase{"/games/Other/project.json", "Other"},
                                         NameCase{"/games/A/b/../data/project.json", "A"},
                                         NameCase{"/games/My Game 2/data/project.json", "My Game 2"},
                                         NameCase{"/data/project.json", "game"},
                                         NameCase{"/project.json", "game"}));

TEST(AppFolders, RelativeProjectPathsAreTakenFromTheCurrentFolder) {
    platform_test::TempFolder temp;
    fs::create_directories(temp / "Shooter/data");
    // The current folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const fs::path old = fs::current_path();
    fs::current_path(temp.path());
    EXPECT_EQ(AppFolders::gameFolderName("Shooter/data/project.json"), "Shooter");
    // The folder above "data" is now the temporary folder itself, so the expected name is read
    // from its path.
    EXPECT_EQ(AppFolders::gameFolderName("data/project.json"), fs::path(temp.path()).filename().string());
    fs::current_path(temp / "Shooter");
    EXPECT_EQ(AppFolders::gameFolderName("data/project.json"), "Shooter");
    fs::current_path(old);
}

TEST(AppFolders, FollowsSymbolicLinksToTheRealGameFolder) {
    platform_test::TempFolder temp;
    fs::create_directories(temp / "Real/data");
    fs::create_directory_symlink(temp / "Real", temp / "Link");
    EXPECT_EQ(AppFolders::gameFolderName(temp / "Link/data/project.json"), "Real");
}

TEST(AppFolders, DataHomeComesFromXdgThenHome) {
    {
        platform_test::ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        platform_test::ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(AppFolders::dataHome(), "/x/data");
    }
    for (const char* value : {"", "relative/dir"}) {  // empty or relative: ignored
        platform_test::ScopedEnv xdg("XDG_DATA_HOME", std::string(value));
        platform_test::ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(AppFolders::dataHome(), "/home/u/.local/share") << value;
    }
    {
        // With both variables unset the home folder depends on who runs the test, so only the
        // shape is checked: an absolute path ending in "/.local/share", which is 13 characters
        // long.
        platform_test::ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        platform_test::ScopedEnv home("HOME", std::nullopt);
        const std::string dataHome = AppFolders::dataHome();
        EXPECT_EQ(dataHome.rfind("/.local/share"), dataHome.size() - 13) << dataHome;
        EXPECT_EQ(dataHome[0], '/');
    }
}

TEST(AppFolders, FoldersLieUnderTheDataHomeAndAreMadeOnDemand) {
    platform_test::TempFolder temp;
    platform_test::ScopedEnv xdg("XDG_DATA_HOME", temp.path());
    const AppFolders folders = AppFolders::forProject("/games/MyGame/data/project.json");
    EXPECT_EQ(folders.gameName(), "MyGame");
    EXPECT_EQ(folders.applicationFolder(), temp.path() + "/zerv-player/MyGame/");
    EXPECT_EQ(folders.saveFolder(), temp.path() + "/zerv-player/MyGame/save/");
    // Working out the paths must leave the disk alone; only the ensure calls below create folders.
    EXPECT_FALSE(fs::exists(folders.applicationFolder()));

    std::string error;
    EXPECT_TRUE(folders.ensureSaveFolder(&error)) << error;
    EXPECT_TRUE(fs::is_directory(folders.saveFolder()));
    EXPECT_TRUE(folders.ensureSaveFolder(&error)) << error;  // a second run finds it
    // The application folder already exists here as the parent of the save folder, so this too is
    // a call on a folder that is present.
    EXPECT_TRUE(folders.ensureApplicationFolder(&error)) << error;
}

TEST(AppFolders, ReportsAFolderThatCannotBeMade) {
    platform_test::TempFolder temp;
    // A file where the tool's folder should be.
    { std::FILE* f = std::fopen((temp / "zerv-player").c_str(), "w"); std::fclose(f); }
    // Built from a data home and a game name directly, so no environment variable takes part. The
    // save folder would lie beneath "zerv-player", which is a plain file here, so making it fails
    // and the message must name the save folder.
    const AppFolders folders(temp.path(), "G");
    std::string error;
    EXPECT_FALSE(folders.ensureSaveFolder(&error));
    EXPECT_NE(error.find(folders.saveFolder()), std::string::npos) << error;
}

}  // namespace
