#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "app/SaveSlotCache.h"

namespace {

constexpr int64_t SECOND = 1'000'000'000;

// A slot file and a cache whose reads of it are counted; the file "holds a
// save" when it starts with '{'.
class SaveSlotCacheTest : public ::testing::Test {
protected:
    // clockAhead: how far the cache's clock is ahead of the real one (a
    // second: files just written are not racy).
    explicit SaveSlotCacheTest(int64_t clockAhead = SECOND)
        : cache([clockAhead] { return SaveSlotCache::nowNanoseconds() + clockAhead; }) {}

    bool ask() { return ask(path); }
    bool ask(const std::string& file) {
        return cache.holdsSave(file, [this, file] {
            ++reads;
            return apptest::readFile(file).starts_with('{');
        });
    }

    apptest::TempDir dir;
    const std::string path = dir.path() + "play_1.json";
    SaveSlotCache cache;
    int reads = 0;
};

TEST_F(SaveSlotCacheTest, AFileIsReadAgainOnlyAfterItChangedAndFromTheNextFrameOn) {
    apptest::writeFile(path, "{\"save\": 1}");
    EXPECT_TRUE(ask());
    EXPECT_TRUE(ask());
    cache.nextFrame();
    EXPECT_TRUE(ask());
    EXPECT_EQ(reads, 1);

    struct Change {
        const char* name;
        std::function<void(const std::string&)> make;
        bool holds;
        int reads;  // of the file, once the change is seen
    };
    const Change changes[] = {
        {"written in place at another size", [](const std::string& p) { apptest::writeFile(p, "[broken"); },
         false, 1},
        {"replaced by rename at the same size",
         [](const std::string& p) {
             apptest::writeFile(p + ".new", "{\"save\":");
             std::filesystem::rename(p + ".new", p);
         },
         true, 1},
        {"its time set back",
         [](const std::string& p) {
             std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
         },
         true, 1},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false, 0},
        {"written again", [](const std::string& p) { apptest::writeFile(p, "{\"save\": 2}"); }, true, 1},
    };
    bool before = true;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        reads = 0;
        change.make(path);
        // Within the frame the answer stands; the next frame sees the change.
        EXPECT_EQ(ask(), before);
        EXPECT_EQ(reads, 0);
        cache.nextFrame();
        EXPECT_EQ(ask(), change.holds);
        cache.nextFrame();
        EXPECT_EQ(ask(), change.holds);
        EXPECT_EQ(reads, change.reads);
        before = change.holds;
    }
}

TEST_F(SaveSlotCacheTest, EachFileKeepsItsAnswerUpToTheLimitAndAForgottenAnswerIsReadAtOnce) {
    apptest::writeFile(path, "{}");
    EXPECT_TRUE(ask());
    // Slots without a file: no reads.
    for (size_t slot = 2; slot <= SaveSlotCache::MAX_ANSWERS; ++slot)
        EXPECT_FALSE(ask(dir.path() + "play_" + std::to_string(slot) + ".json"));
    cache.nextFrame();
    EXPECT_TRUE(ask());
    EXPECT_EQ(reads, 1);
    // One file more: the answers start again.
    EXPECT_FALSE(ask(dir.path() + "play_99.json"));
    EXPECT_TRUE(ask());
    EXPECT_EQ(reads, 2);
    // As after the manager's own save.
    apptest::writeFile(path, "x");
    cache.forgetSave();
    EXPECT_FALSE(ask());
    EXPECT_EQ(reads, 3);
}

// The cache's clock stands where the file was written.
class RacySaveSlotCacheTest : public SaveSlotCacheTest {
protected:
    RacySaveSlotCacheTest() : SaveSlotCacheTest(0) {}
};

TEST_F(RacySaveSlotCacheTest, AFileChangedJustBeforeItWasStampedIsReadOnceAFrame) {
    apptest::writeFile(path, "{}");
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_TRUE(ask());
        EXPECT_TRUE(ask());
        EXPECT_EQ(reads, frame);
        cache.nextFrame();
    }
}

TEST(SaveSlotCacheStamp, AFileReplacedByRenameHasAnotherStampAndAMissingFileHasNone) {
    apptest::TempDir dir;
    const std::string path = dir.path() + "play_1.json";
    EXPECT_EQ(SaveSlotCache::stampOf(path), std::nullopt);
    apptest::writeFile(path, "{\"a\": 1}");
    const std::optional<SaveSlotCache::FileStamp> first = SaveSlotCache::stampOf(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 8);
    EXPECT_EQ(SaveSlotCache::stampOf(path), first);
    // As a save replaces a slot: written aside, renamed over it, same size.
    apptest::writeFile(path + ".new", "{\"b\": 2}");
    std::filesystem::rename(path + ".new", path);
    const std::optional<SaveSlotCache::FileStamp> second = SaveSlotCache::stampOf(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size, 8);
}

}  // namespace
