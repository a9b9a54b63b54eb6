#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "app/SaveSlotCache.h"

namespace {

constexpr int64_t SECOND = 1'000'000'000;
constexpr int64_t MILLISECOND = 1'000'000;

// A slot file and a cache whose reads of it are counted; the file "holds a
// save" when it starts with '{'.
class SaveSlotCacheTest : public ::testing::Test {
protected:
    // clockAhead: how far the cache's clock is ahead of the real one (ten
    // seconds: files just written are old enough to trust, on coarse file
    // systems too).
    explicit SaveSlotCacheTest(int64_t clockAhead = 10 * SECOND)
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

TEST_F(RacySaveSlotCacheTest, AFileChangedJustBeforeItWasStampedIsCheckedByItsContentsOnceAFrame) {
    apptest::writeFile(path, "{}");
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_TRUE(ask());
        EXPECT_TRUE(ask());
        EXPECT_EQ(cache.getContentCheckCount(), static_cast<uint64_t>(frame));
        cache.nextFrame();
    }
    EXPECT_EQ(reads, 1);
}

// Sets the modification time of the file at path (nanoseconds since the
// epoch), as another program (touch, an unpacker, a copy) can.
void setModified(const std::string& path, int64_t nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {nanoseconds / SECOND, nanoseconds % SECOND}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A file as a file system with one time per file (FAT keeps its change time
// with its modification time) shows it, in ticks of tick nanoseconds.
std::optional<SaveSlotCache::FileStamp> viewedIn(int64_t tick, const std::string& path) {
    std::optional<SaveSlotCache::FileStamp> stamp = SaveSlotCache::stampOf(path);
    if (!stamp) return stamp;
    stamp->modifiedNanoseconds -= stamp->modifiedNanoseconds % tick;
    stamp->changedNanoseconds = stamp->modifiedNanoseconds;
    return stamp;
}

// The file's times and the clock set case by case, relative to a whole
// second T0: a save is written at `written`, asked for at `asked` over
// four frames, then (when `rewritten`) replaced in place by a file of the
// same size that holds no save and given its time back, as a rewrite
// within one tick leaves it; the clock then moves on to `later` for four
// frames more. The answer follows the file throughout; the contents are
// parsed once per version, and hashed only while the stamp is too recent
// to settle the answer.
TEST(SaveSlotCacheTicks, EachStampIsTrustedOnlyOnceItIsOldEnoughAndAFutureOneOnceItIsRead) {
    constexpr int64_t T0 = int64_t{1'700'000'000} * SECOND;
    struct Case {
        const char* name;
        int64_t tick;  // of the file times as the file system shows them
        int64_t written;
        int64_t asked;
        bool rewritten;
        int64_t later;
        int contentChecks;  // by the end
    };
    const Case cases[] = {
        {"an old stamp", 1, 0, 10 * SECOND, false, 20 * SECOND, 0},
        {"a stamp an hour ahead", 1, 3600 * SECOND + 7, 0, false, 10 * SECOND, 0},
        {"a whole-second stamp an hour ahead", SECOND, 3600 * SECOND, 0, false, 10 * SECOND, 0},
        {"a stamp just ahead of the clock, rewritten", 1, 20 * MILLISECOND + 7, 0, true, 10 * SECOND, 6},
        {"a fine stamp rewritten within its tick", 1, 123 * MILLISECOND + 7, 130 * MILLISECOND, true, SECOND, 6},
        {"a one-second stamp rewritten within its tick", SECOND, 300 * MILLISECOND, 900 * MILLISECOND, true,
         3 * SECOND, 6},
        {"a two-second stamp rewritten within its tick", 2 * SECOND, 1500 * MILLISECOND, 1900 * MILLISECOND, true,
         4 * SECOND, 6},
        {"a one-second stamp asked for within its tick, then settled", SECOND, 300 * MILLISECOND,
         900 * MILLISECOND, false, 3 * SECOND, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::TempDir dir;
        const std::string path = dir.path() + "play_1.json";
        int64_t now = T0 + c.asked;
        SaveSlotCache cache([&now] { return now; },
                            [tick = c.tick](const std::string& file) { return viewedIn(tick, file); });
        int reads = 0;
        const auto ask = [&] {
            return cache.holdsSave(path, [&] {
                ++reads;
                return apptest::readFile(path).starts_with('{');
            });
        };
        const auto frames = [&](int count, bool holds) {
            for (int frame = 0; frame < count; ++frame) {
                cache.nextFrame();
                EXPECT_EQ(ask(), holds) << "frame " << frame;
            }
        };

        apptest::writeFile(path, "{\"save\": 1}");
        setModified(path, T0 + c.written);
        EXPECT_TRUE(ask());
        frames(3, true);
        EXPECT_EQ(reads, 1);
        if (c.rewritten) {
            apptest::writeFile(path, "[\"save\": 1]");
            setModified(path, T0 + c.written);
            frames(1, false);
            EXPECT_EQ(reads, 2);
        }
        now = T0 + c.later;
        frames(4, !c.rewritten);
        EXPECT_EQ(reads, c.rewritten ? 2 : 1);
        EXPECT_EQ(cache.getContentCheckCount(), static_cast<uint64_t>(c.contentChecks));
    }
}

TEST(SaveSlotCacheTicks, OnlyTimesWithinTheirTickOfTheClockAreTooRecent) {
    constexpr int64_t NOW = int64_t{1'700'000'000} * SECOND + 500 * MILLISECOND;
    struct Case {
        const char* name;
        int64_t modified;  // from NOW
        int64_t changed;
        bool tooRecent;
    };
    const Case cases[] = {
        {"both old", -SECOND + 1, -SECOND + 3, false},
        {"changed just now", -SECOND + 1, -10 * MILLISECOND, true},
        {"modified just now", -10 * MILLISECOND, -SECOND + 1, true},
        {"a fine time just past its tick", -60 * MILLISECOND, -70 * MILLISECOND, false},
        {"a whole second half a second ago", -500 * MILLISECOND, -SECOND + 1, true},
        {"a whole second two and a half seconds ago", -2500 * MILLISECOND, -SECOND + 1, false},
        {"just ahead", 10 * MILLISECOND, -SECOND + 1, true},
        {"far ahead", 3600 * SECOND + 1, 3600 * SECOND + 1, false},
        {"far ahead, changed just now", 3600 * SECOND + 1, -10 * MILLISECOND, true},
    };
    for (const Case& c : cases) {
        SaveSlotCache::FileStamp stamp;
        stamp.modifiedNanoseconds = NOW + c.modified;
        stamp.changedNanoseconds = NOW + c.changed;
        EXPECT_EQ(SaveSlotCache::isTooRecent(stamp, NOW), c.tooRecent) << c.name;
    }
}

TEST(SaveSlotCacheStamp, TheContentHashFollowsTheBytesAndRefusesWhatIsNoRegularFileOrTooLarge) {
    apptest::TempDir dir;
    const std::string path = dir.path() + "play_1.json";
    EXPECT_EQ(SaveSlotCache::contentHashOf(path), std::nullopt);
    apptest::writeFile(path, "{\"a\": 1}");
    const std::optional<uint64_t> first = SaveSlotCache::contentHashOf(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(SaveSlotCache::contentHashOf(path), first);
    apptest::writeFile(path, "{\"a\": 2}");
    EXPECT_NE(SaveSlotCache::contentHashOf(path), first);
    // Past one read chunk: a byte changed deep inside shows.
    std::string large(200'000, 'x');
    apptest::writeFile(path, large);
    const std::optional<uint64_t> big = SaveSlotCache::contentHashOf(path);
    large[150'000] = 'y';
    apptest::writeFile(path, large);
    EXPECT_NE(SaveSlotCache::contentHashOf(path), big);
    EXPECT_EQ(SaveSlotCache::contentHashOf(dir.path()), std::nullopt);
    std::filesystem::resize_file(path, static_cast<uintmax_t>(SaveSlotCache::MAX_HASHED_BYTES) + 1);
    EXPECT_EQ(SaveSlotCache::contentHashOf(path), std::nullopt);
    ASSERT_EQ(::mkfifo((dir.path() + "fifo").c_str(), 0600), 0);
    EXPECT_EQ(SaveSlotCache::contentHashOf(dir.path() + "fifo"), std::nullopt);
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
