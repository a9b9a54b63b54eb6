/*
 * Runs FileUtils against real files in a new temporary folder: lookup through search paths, cached
 * lookups, type and size limits, writes, and reads from several threads. The fixture replaces the
 * singleton before each test and destroys it afterwards, so a test starts without the search paths
 * of the one before. Test files are mostly created with the standard library instead of FileUtils,
 * so its lookup cache isn't told about them, and the cache tests depend on that. Expected failures
 * show up as return values, emptied buffers or captured log lines.
 */
#include "engine/files/FileUtils.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Creates missing parent folders first, since an ofstream would not. The stream is a temporary, so
// the file is flushed and closed when the statement ends and can be read back at once.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an
    // empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zerv-files-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a mutable
        // string, and root is taken from that string only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        oldCwd = fs::current_path();
        // Destroying first makes getInstance build a new object. The pointer in files holds only
        // until the instance is replaced, so tests that install a delegate or destroy the instance
        // call getInstance again instead.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
    }
    void TearDown() override {
        // A test may have made root the working folder. Leaving it before the removal gives the
        // next test a working folder that still exists.
        fs::current_path(oldCwd);
        FileUtils::destroyInstance();
        // With an error code, a cleanup that fails does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }

    fs::path root;
    fs::path oldCwd;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    writeFile(root / "a/both.txt", "A");
    writeFile(root / "b/both.txt", "B");
    writeFile(root / "b/only-b.txt", "only B");

    files->addSearchPath(path("a"));
    files->addSearchPath(path("b"));
    files->addSearchPath(path("a"));  // already there: ignored
    // Paths are stored with a trailing slash, and a repeated path keeps its first position: adding
    // a, b, a gives a/, b/.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{path("a") + "/", path("b") + "/"}));
    EXPECT_EQ(files->fullPathForFilename("both.txt"), path("a") + "/both.txt");
    EXPECT_EQ(files->getStringFromFile("only-b.txt"), "only B");
    // A name found nowhere gives an empty string, not the name itself.
    EXPECT_EQ(files->fullPathForFilename("none.txt"), "");

    // Replaces the whole list. The lookup above has already resolved both.txt to folder a, so
    // reading B also shows that the old result is not reused.
    files->setSearchPaths({path("b"), path("a")});
    EXPECT_EQ(files->getStringFromFile("both.txt"), "B");

    files->addSearchPath(path("a"), true);  // already present: not moved to the front
    EXPECT_EQ(files->getStringFromFile("both.txt"), "B");
    // With a no longer in the list, adding it with the front flag does put it before b, and its
    // copy is the one read.
    files->setSearchPaths({path("b")});
    files->addSearchPath(path("a"), true);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "A");
}

TEST_F(FileUtilsTest, RelativeSearchPathsAndTheCurrentFolderComeFromTheWorkingFolder) {
    writeFile(root / "Resources/data/project.json", "{\"in\":\"resources\"}");
    writeFile(root / "data/project.json", "{\"in\":\"root\"}");
    writeFile(root / "games/demo/data/project.json", "{\"in\":\"demo\"}");
    // Relative paths now resolve against root. TearDown restores the former folder.
    fs::current_path(root);

    files->addSearchPath("Resources");
    // The result stays relative: the search path, a slash and the name, with no working folder put
    // in front.
    EXPECT_EQ(files->fullPathForFilename("data/project.json"), "Resources/data/project.json");
    // A file outside every search path is still found from the current
    // folder, as a relative path given on the command line must be.
    EXPECT_EQ(files->getStringFromFile("games/demo/data/project.json"), "{\"in\":\"demo\"}");

    // With no search paths left, only the working folder is tried, so the copy directly under root
    // is read and not the one in Resources.
    files->setSearchPaths({});
    EXPECT_EQ(files->getStringFromFile("data/project.json"), "{\"in\":\"root\"}");
}

TEST_F(FileUtilsTest, AbsolutePathsBypassTheSearchPaths) {
    writeFile(root / "x/file.txt", "abs");
    // This folder is never created. A search path need not exist, and here it must not affect the
    // absolute lookups.
    files->addSearchPath(path("elsewhere"));
    EXPECT_TRUE(FileUtils::isAbsolutePath(path("x/file.txt")));
    EXPECT_FALSE(FileUtils::isAbsolutePath("x/file.txt"));
    EXPECT_EQ(files->fullPathForFilename(path("x/file.txt")), path("x/file.txt"));
    // A missing absolute path is reported like a missing relative one. The empty name below also
    // gives an empty string, not the path of a search folder.
    EXPECT_EQ(files->fullPathForFilename(path("x/missing.txt")), "");
    EXPECT_EQ(files->fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, FoundPathsAreCachedUntilPurged) {
    writeFile(root / "b/f.txt", "B");
    files->setSearchPaths({path("a"), path("b")});
    EXPECT_EQ(files->getStringFromFile("f.txt"), "B");

    // A file appearing earlier in the search order is not seen while the
    // lookup is cached...
    writeFile(root / "a/f.txt", "A");
    EXPECT_EQ(files->getStringFromFile("f.txt"), "B");
    // ...and is after the cache is cleared.
    files->purgeCachedEntries();
    EXPECT_EQ(files->getStringFromFile("f.txt"), "A");

    // Removing or renaming through FileUtils clears the cache itself.
    EXPECT_TRUE(files->removeFile(path("a/f.txt")));
    // The cached path named the file just removed. Only a new lookup can fall through to the copy
    // in b.
    EXPECT_EQ(files->getStringFromFile("f.txt"), "B");
    writeFile(root / "a/g.txt", "G");
    // This read caches the copy in b again, so the G read after the rename proves that renameFile
    // itself cleared the cache.
    EXPECT_EQ(files->getStringFromFile("f.txt"), "B");
    EXPECT_TRUE(files->renameFile(path("a/g.txt"), path("a/f.txt")));
    EXPECT_EQ(files->getStringFromFile("f.txt"), "G");

    // A missing file is not remembered as missing.
    EXPECT_FALSE(files->isFileExist("late.txt"));
    writeFile(root / "b/late.txt", "late");
    EXPECT_TRUE(files->isFileExist("late.txt"));
}

// A resource layer: every read goes through getContents.
class ShiftingFileUtils : public FileUtils {
public:
    Status getContents(const std::string& filename, std::string& buffer) const override {
        // Counted before the read, so failed reads count too.
        ++calls;
        // The qualified call runs the base lookup and read; an unqualified one would recurse into
        // this override. The bytes are changed only on success.
        const Status status = FileUtils::getContents(filename, buffer);
        if (status == Status::OK)
            for (char& c : buffer) c = static_cast<char>(c + 1);
        return status;
    }
    // Mutable because getContents is const, and atomic so that reads from several threads would
    // not lose counts.
    mutable std::atomic<int> calls{0};
};

// Reports a failure but leaves text in the buffer. A caller that ignored the status would hand
// back "partial", which the test would notice.
class FailingFileUtils : public FileUtils {
public:
    Status getContents(const std::string&, std::string& buffer) const override {
        buffer = "partial";
        return Status::ReadFailed;
    }
};

TEST_F(FileUtilsTest, AnInstalledGetContentsOverrideSeesEveryRead) {
    writeFile(root / "r/text.txt", "abc");
    auto layer = std::make_unique<ShiftingFileUtils>();
    // The raw pointer is taken before the move because setDelegate takes over ownership. It is
    // used only until the next setDelegate call replaces the layer.
    ShiftingFileUtils* installed = layer.get();
    FileUtils::setDelegate(std::move(layer));
    ASSERT_EQ(FileUtils::getInstance(), installed);
    FileUtils::getInstance()->addSearchPath(path("r"));

    // Each byte is raised by one, so "abc" on disk arrives as "bcd" whichever read function is
    // used.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("text.txt"), "bcd");
    EXPECT_EQ(FileUtils::getInstance()->getDataFromFile("text.txt"), (std::vector<uint8_t>{'b', 'c', 'd'}));
    std::string buffer;
    EXPECT_EQ(FileUtils::getInstance()->getContents(path("r/text.txt"), buffer), FileUtils::Status::OK);
    EXPECT_EQ(buffer, "bcd");
    // One call each for the string, the data and the direct read. A lower count would mean a read
    // went around the override, a higher one that a file was read twice.
    EXPECT_EQ(installed->calls.load(), 3);

    // Reads that fail in the layer give empty results, not partial data.
    FileUtils::setDelegate(std::make_unique<FailingFileUtils>());
    FileUtils::getInstance()->addSearchPath(path("r"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("text.txt"), "");
    EXPECT_TRUE(FileUtils::getInstance()->getDataFromFile("text.txt").empty());

    // Null restores a plain instance.
    FileUtils::setDelegate(nullptr);
    FileUtils::getInstance()->addSearchPath(path("r"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("text.txt"), "abc");
}

TEST_F(FileUtilsTest, ReadFailuresAreReported) {
    // The old text shows that a failed read empties the buffer instead of leaving it untouched.
    std::string buffer = "stale";
    EXPECT_EQ(files->getContents(path("missing.txt"), buffer), FileUtils::Status::NotExists);
    EXPECT_TRUE(buffer.empty());
}

// Only regular files are read, and only up to their kind's limit: a FIFO
// would block the read for ever, a link to /dev/zero would fill the memory.
// Nothing else is read, and the refusal names the file.
TEST_F(FileUtilsTest, OnlyRegularFilesWithinTheirKindsLimitAreRead) {
    // The folder has an image extension, so the name alone must not be enough to get it read.
    fs::create_directories(root / "folder.png");
    ASSERT_EQ(mkfifo(path("fifo.json").c_str(), 0600), 0);
    // Links are judged by their target: this one is refused as a device, while the link to a
    // regular file below is read normally.
    fs::create_symlink("/dev/zero", root / "zero.png");
    writeFile(root / "real.json", "{}");
    fs::create_symlink(root / "real.json", root / "link.json");
    // Sparse: as large as claimed without taking the disk space.
    const auto sparse = [&](const std::string& name, int64_t size) {
        // The file is created empty and then extended, which leaves a hole instead of written
        // data. Returning the name lets the table below create its files in place.
        writeFile(root / name, "");
        fs::resize_file(root / name, static_cast<uintmax_t>(size));
        return name;
    };
    struct Case {
        std::string name;
        FileUtils::Status status;
        const char* logged;  // null: nothing
    };
    // Each oversized file is one byte over its limit, the smallest size that must be refused. For
    // data files that is 268435457 bytes against 268435456 allowed. The text is a fragment to look
    // for in the log line, not the whole line.
    const Case cases[] = {
        {"folder.png", FileUtils::Status::NotAFile, "is a folder; only regular files are read"},
        {"fifo.json", FileUtils::Status::NotAFile, "is a FIFO; only regular files are read"},
        {"zero.png", FileUtils::Status::NotAFile, "is a device; only regular files are read"},
        {"link.json", FileUtils::Status::OK, nullptr},
        {sparse("huge.json", FileUtils::MAX_DATA_FILE_SIZE + 1), FileUtils::Status::TooLarge,
         "is larger than the 268435456 bytes allowed for data files"},
        {sparse("huge.PNG", FileUtils::MAX_IMAGE_FILE_SIZE + 1), FileUtils::Status::TooLarge,
         "allowed for image files"},
        {sparse("huge.js", FileUtils::MAX_SCRIPT_FILE_SIZE + 1), FileUtils::Status::TooLarge,
         "allowed for script files"},
        {sparse("huge.bin", FileUtils::MAX_OTHER_FILE_SIZE + 1), FileUtils::Status::TooLarge,
         "allowed for other files"},
        {sparse("huge.ssbp", FileUtils::maxFileSizeFor("huge.ssbp") + 1), FileUtils::Status::TooLarge,
         "is larger than the 67108864 bytes allowed for SpriteStudio files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // The sink refers to the local list of lines, so the previous sink must be back before
        // this pass of the loop ends.
        auto previous =
            engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
        std::string buffer = "stale";
        EXPECT_EQ(files->getContents(path(c.name), buffer), c.status);
        // Restored before the checks, because the ASSERT below can leave the test early.
        engine::Log::setSink(previous);
        if (c.status != FileUtils::Status::OK) {
            EXPECT_TRUE(buffer.empty());
        }
        if (!c.logged) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Exactly one line per refusal. This is an ASSERT because the next checks index the first
        // line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\"" + path(c.name) + "\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

// A plain TEST, since the limit is worked out from the name alone and needs neither an instance
// nor a file.
TEST(FileUtilsLimits, EachKindOfFileHasItsLimitByExtension) {
    struct Case {
        const char* name;
        int64_t limit;
        const char* kind;
    };
    // Extensions are matched without regard to case, and only in the last part of the path:
    // "a.json/noextension" has its dot in the folder name and so falls under other. The
    // SpriteStudio limit, 64 shifted left by 20, is the 67108864 that the log line above quotes.
    const Case cases[] = {
        {"data/project.json", FileUtils::MAX_DATA_FILE_SIZE, "data"},
        {"anim/chara.sspj", FileUtils::MAX_DATA_FILE_SIZE, "data"},
        {"anim/chara.SSBP", int64_t{64} << 20, "SpriteStudio"},
        {"img/a.PNG", FileUtils::MAX_IMAGE_FILE_SIZE, "image"},
        {"img/a.jpeg", FileUtils::MAX_IMAGE_FILE_SIZE, "image"},
        {"anim/b.gif", FileUtils::MAX_IMAGE_FILE_SIZE, "image"},
        {"plugins/p.js", FileUtils::MAX_SCRIPT_FILE_SIZE, "script"},
        {"fonts/f.ttf", FileUtils::MAX_FONT_FILE_SIZE, "font"},
        {"audio/bgm.ogg", FileUtils::MAX_SOUND_FILE_SIZE, "sound"},
        {"audio/se.wav", FileUtils::MAX_SOUND_FILE_SIZE, "sound"},
        {"movie/m.mp4", FileUtils::MAX_OTHER_FILE_SIZE, "other"},
        {"a.json/noextension", FileUtils::MAX_OTHER_FILE_SIZE, "other"},
        {"", FileUtils::MAX_OTHER_FILE_SIZE, "other"},
    };
    for (const Case& c : cases) {
        // Starts as null so that a kind left unset fails the comparison.
        const char* kind = nullptr;
        EXPECT_EQ(FileUtils::maxFileSizeFor(c.name, &kind), c.limit) << c.name;
        EXPECT_STREQ(kind, c.kind) << c.name;
    }
}

TEST_F(FileUtilsTest, WritesAppendsRenamesAndRemoves) {
    const std::string file = path("out/log.txt");
    // The folder has to be made first: writing into a missing folder fails, as the next test
    // expects.
    ASSERT_TRUE(files->createDirectory(path("out/")));
    EXPECT_TRUE(files->writeStringToFile("one\n", file));
    EXPECT_TRUE(files->addStringToFile("two\n", file));
    EXPECT_TRUE(files->addDataToFile({'3', '\n'}, file));
    EXPECT_EQ(readFile(file), "one\ntwo\n3\n");
    EXPECT_TRUE(files->writeStringToFile("new", file));  // truncates
    EXPECT_EQ(readFile(file), "new");
    EXPECT_TRUE(files->addStringToFile("x", path("out/fresh.txt")));  // append creates
    EXPECT_EQ(readFile(path("out/fresh.txt")), "x");

    // Zero bytes, a line feed and a carriage return would be lost or changed by C string or text
    // mode handling. All six bytes must come back.
    const std::vector<uint8_t> binary{0, 1, 0, 255, 10, 13};
    EXPECT_TRUE(files->writeDataToFile(binary, path("out/bin.dat")));
    EXPECT_EQ(files->getDataFromFile(path("out/bin.dat")), binary);
    EXPECT_EQ(files->getFileSize(path("out/bin.dat")), 6);

    // Write aside, then rename over the old file.
    EXPECT_TRUE(files->writeStringToFile("{\"v\":2}", path("out/play_1.json.tmp")));
    EXPECT_TRUE(files->writeStringToFile("{\"v\":1}", path("out/play_1.json")));
    // This form takes the folder once and two names inside it. The target already exists and must
    // be replaced, so version 2 is what remains.
    EXPECT_TRUE(files->renameFile(path("out"), "play_1.json.tmp", "play_1.json"));
    EXPECT_EQ(readFile(path("out/play_1.json")), "{\"v\":2}");
    EXPECT_FALSE(fs::exists(path("out/play_1.json.tmp")));

    EXPECT_FALSE(files->renameFile(path("out/none"), path("out/other")));
    EXPECT_TRUE(files->removeFile(path("out/play_1.json")));
    // Removing a file that is already gone returns false.
    EXPECT_FALSE(files->removeFile(path("out/play_1.json")));
    EXPECT_FALSE(files->isFileExist(path("out/play_1.json")));

    auto listed = files->listFiles(path("out"));
    // The listing order is not relied on, hence the sort. Entries come back as full paths.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{path("out/bin.dat"), path("out/fresh.txt"), path("out/log.txt")}));

    // The folder still holds the three files listed above, so the removal has to include its
    // contents.
    EXPECT_TRUE(files->removeDirectory(path("out")));
    EXPECT_FALSE(files->isDirectoryExist(path("out")));
}

TEST_F(FileUtilsTest, FailedWritesReturnFalseWithALogLine) {
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(files->writeStringToFile("x", path("no/such/folder/f.txt")));
    EXPECT_FALSE(files->addStringToFile("x", path("no/such/folder/f.txt")));
    engine::Log::setSink(old);
    // One line for each of the two failed writes.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no/such/folder/f.txt"), std::string::npos);
}

TEST_F(FileUtilsTest, CreatesNestedFoldersAndTellsFilesFromFolders) {
    EXPECT_TRUE(files->createDirectory(path("a/b/c/")));
    EXPECT_TRUE(files->createDirectory(path("a/b/c")));  // exists already
    EXPECT_TRUE(files->isDirectoryExist(path("a/b/c")));
    EXPECT_FALSE(files->isFileExist(path("a/b/c")));
    writeFile(root / "a/file", "f");
    EXPECT_TRUE(files->isFileExist(path("a/file")));
    EXPECT_FALSE(files->isDirectoryExist(path("a/file")));
    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    EXPECT_FALSE(files->createDirectory(path("a/file/sub")));
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(files->getFileSize(path("a/missing")), -1);
}

TEST_F(FileUtilsTest, WritablePathDefaultsUnderTheDataHomeAndIsMadeOnUse) {
    const char* old = getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The optional keeps an unset
    // variable apart from an empty one, so each is restored as it was.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    // A new instance is needed for the default path to be worked out from the changed variable.
    // The fixture's files pointer must not be used from here on.
    FileUtils::destroyInstance();
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(writable, path("xdg") + "/zerv-player/");
    EXPECT_TRUE(fs::is_directory(writable));

    // Given without a trailing slash, returned with one. The folder exists after the path has been
    // asked for.
    FileUtils::getInstance()->setWritablePath(path("w/game"));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path("w/game") + "/");
    EXPECT_TRUE(fs::is_directory(path("w/game")));
}

TEST_F(FileUtilsTest, ConcurrentReadsAndPurgesAgree) {
    // Each file holds its own number, so a lookup mixed up between threads gives a wrong text.
    for (int i = 0; i < 8; ++i) writeFile(root / ("d/f" + std::to_string(i)), std::to_string(i));
    files->addSearchPath(path("d"));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; n < 300; ++n) {
                // Threads start at different files and wrap around: thread 2 at step 7 reads file
                // (7 + 2) % 8 = 1.
                const int i = (n + t) % 8;
                if (files->getStringFromFile("f" + std::to_string(i)) != std::to_string(i)) ++wrong;
                // Purges at steps 0, 50 and so on up to 250, six per thread, while the other
                // threads may be in the middle of a lookup.
                if (n % 50 == 0) files->purgeCachedEntries();
            }
        });
    // All threads must be done before the count is read and before TearDown destroys the instance
    // they use.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
