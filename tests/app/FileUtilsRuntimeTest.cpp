/*
 * Tests the file layer that deciphers resources while reading, from the inside out: the working
 * key mixed from key and length, the Twofish-CBC step, whole files with their header, and the key
 * taken from info.json. ResourceEncipher produces the enciphered input, and fixtures made by
 * another implementation keep the two from merely agreeing with each other. An enciphered file is
 * "enc", one padding count byte P, then whole 16-byte blocks whose last P bytes are dropped. A
 * file that does not fit this is returned byte for byte. Most tests use a FileUtilsRuntime of
 * their own; the install test replaces the process-wide one and restores it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Base64.h"
#include "app/FileUtilsRuntime.h"
#include "support/ResourceEncipher.h"

namespace {

using engine::FileUtils;
using engine::FileUtilsRuntime;
using testsupport::ResourceEncipher;

const FileUtilsRuntime::Iv TEST_IV = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87,
                                      0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
// Wraps the resource key inside info.json; it does not encipher the resource files themselves.
const std::string TEST_STARTUP_KEY = "k9#";

std::string fixture(const std::string& name) {
    return apptest::readFile(std::string(ZERV_FIXTURES_DIR) + "/app/" + name);
}

// --- working key -------------------------------------------------------------------------------

TEST(ResourceWorkingKey, MixesOneByteForEachSignificantByteOfTheLength) {
    struct Case {
        const char* what;
        std::string key;
        uint64_t length;
        std::string expected;
    };
    // Byte i of the length, lowest first, is XORed into key byte i, and a result of zero is stored
    // as 1. Past the end of the key the length's byte is appended as it is, again with zero turned
    // into 1. So "a" with 0x030201 grows to three bytes: 'a' ^ 1, 2, 3. Bytes above the highest
    // non-zero one of the length add nothing.
    const Case cases[] = {
        // 258 = 0x0102: the first byte meets 0x02, the second 0x01.
        {"L = 258", "ABCD", 258, std::string{'A' ^ 2, 'B' ^ 1, 'C', 'D'}},
        {"a key byte equal to L's byte becomes 1", std::string{2, 1, 'x'}, 258, std::string{1, 1, 'x'}},
        {"L = 0 leaves the key", "ABCD", 0, "ABCD"},
        {"one significant byte", "ABCD", 0x41, std::string{1, 'B', 'C', 'D'}},
        {"bytes past the key take L's bytes", "a", 0x030201, std::string{'a' ^ 1, 2, 3}},
        {"a zero or one byte of L past the key becomes 1", "a", 0x01000105, std::string{'a' ^ 5, 1, 1, 1}},
        {"a zero byte of L inside the key leaves it", "abc", 0x010005, std::string{'a' ^ 5, 'b', 'c' ^ 1}},
        {"four significant bytes", "ab", 0x04030207, std::string{'a' ^ 7, 'b' ^ 2, 3, 4}},
        {"the key ends at its first zero byte", std::string("ab\0cd", 5), 0x10, std::string{'a' ^ 0x10, 'b'}},
        {"only 32 key bytes count", std::string(40, 'z'), 0, std::string(32, 'z')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilsRuntime::makeWorkingKey(c.key, c.length), c.expected) << c.what;
}

TEST(ResourceWorkingKey, NeverHoldsAZeroByte) {
    // A fixed seed gives the same 500 keys and lengths on every run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 500; ++i) {
        std::string key(1 + random() % 32, '\0');
        // Key bytes are drawn from 1 to 255. A zero would end the key early, and the size
        // comparison below would then measure against the wrong length.
        for (char& c : key) c = static_cast<char>(1 + random() % 255);
        // About a third of the lengths stay below 300 and so have at most two significant bytes;
        // the others use up to four. Both the short and the long mixing paths are met.
        const uint64_t length = random() % 3 == 0 ? random() % 300 : random();
        const std::string working = FileUtilsRuntime::makeWorkingKey(key, length);
        EXPECT_EQ(working.find('\0'), std::string::npos);
        // Mixing can lengthen a short key, by at most the bytes of the length, but does not
        // shorten it, and 32 bytes stay the upper limit.
        EXPECT_GE(working.size(), key.size());
        EXPECT_LE(working.size(), 32u);
    }
}

// --- deciphering -------------------------------------------------------------------------------

TEST(ResourceDecipher, RefusesKeysOutsideOneToThirtyTwoBytesAndClearsTheOutput) {
    const std::vector<uint8_t> input(32, 7);
    // 0 and 33 are the values just outside the accepted range of 1 to 32.
    for (size_t length : {size_t{0}, size_t{33}, size_t{64}}) {
        // Filled beforehand, so that an empty output shows it was cleared and not just left alone.
        // A caller cannot mistake old bytes for deciphered ones.
        std::vector<uint8_t> output(5, 1);
        EXPECT_FALSE(FileUtilsRuntime::decryptTwofishCbc(std::string(length, 'k'), input, TEST_IV, output));
        EXPECT_TRUE(output.empty()) << length;
    }
}

TEST(ResourceDecipher, ALastPartialBlockIsCompletedWithZerosWithoutReadingPastTheInput) {
    const std::vector<uint8_t> plain(32, 0x5A);
    const std::vector<uint8_t> cipher =
        ResourceEncipher::encryptTwofishCbc("sixteen byte key", plain, TEST_IV);
    // 20 bytes: one whole block and four bytes of the next, on the heap
    // exactly, so a sanitizer build sees any read past them.
    const auto partial = std::make_unique<uint8_t[]>(20);
    std::copy(cipher.begin(), cipher.begin() + 20, partial.get());
    std::vector<uint8_t> output;
    ASSERT_TRUE(FileUtilsRuntime::decryptTwofishCbc("sixteen byte key", std::span(partial.get(), 20), TEST_IV,
                                                    output));
    // 20 bytes round up to two blocks, so 32 come out.
    ASSERT_EQ(output.size(), 32u);
    // The first block depends on the first 16 cipher bytes and the vector alone, so it is exact.
    // The second was completed with 12 zeros and deciphers to something else, which is why it is
    // not compared.
    EXPECT_TRUE(std::equal(output.begin(), output.begin() + 16, plain.begin()));

    std::vector<uint8_t> empty;
    // No input is no error: the call succeeds and gives no bytes.
    EXPECT_TRUE(FileUtilsRuntime::decryptTwofishCbc("k", {}, TEST_IV, empty));
    EXPECT_TRUE(empty.empty());
}

// --- reading files ------------------------------------------------------------------------------

class ResourceFiles : public ::testing::Test {
protected:
    std::string put(const std::string& name, const std::string& bytes) {
        apptest::writeFile(dir.path() + name, bytes);
        return dir.path() + name;
    }
    // The buffer starts with old text, so content that was appended, or a buffer left untouched by
    // a failed read, shows up in the comparison. A missing file is expected to give an empty
    // buffer.
    std::string read(const std::string& name, FileUtils::Status expected = FileUtils::Status::OK) {
        std::string buffer = "left over";
        EXPECT_EQ(files.getContents(dir.path() + name, buffer), expected) << name;
        return buffer;
    }

    apptest::TempDir dir;
    FileUtilsRuntime files;
};

TEST_F(ResourceFiles, WithoutAKeyEveryFileIsReadByteForByte) {
    const std::string enciphered = ResourceEncipher::encipherFile("content", "key", TEST_IV);
    put("enc.bin", enciphered);
    put("plain.txt", "plain text");
    EXPECT_EQ(read("enc.bin"), enciphered);
    EXPECT_EQ(read("plain.txt"), "plain text");
    // The second way of reading has to give the same bytes as getContents.
    EXPECT_EQ(files.getStringFromFile(dir.path() + "enc.bin"), enciphered);
}

TEST_F(ResourceFiles, EncipheredFilesRoundTripUnderShortMiddleAndLongKeys) {
    std::mt19937 random(5);
    // 3, 16 and 32 bytes: a short key, a middle one and the longest that counts in full.
    const std::string keys[] = {"zQ7", "0123456789abcdef", "Zerv fixture key of 32 bytes!!.."};
    // Lengths around the block size, and ones whose length has one, two
    // and three significant bytes.
    const size_t lengths[] = {1, 11, 15, 16, 17, 255, 258, 4096, 70001};
    for (const std::string& key : keys) {
        files.setKey(key);
        files.setIv(TEST_IV);
        for (size_t length : lengths) {
            std::string content(length, '\0');
            // Any byte value may occur, zeros included, so the content must be handled by its
            // length and not as a C string.
            for (char& c : content) c = static_cast<char>(random());
            put("file.bin", ResourceEncipher::encipherFile(content, key, TEST_IV, 0xEE));
            EXPECT_EQ(read("file.bin"), content) << key.size() << "-byte key, " << length << " bytes";
            EXPECT_EQ(files.getDataFromFile(dir.path() + "file.bin"),
                      std::vector<uint8_t>(content.begin(), content.end()));
        }
        // Plain files beside them are read as they are.
        put("plain.json", "{\"a\": 1}");
        // The key is still set here. What decides is the "enc" header, so games can mix plain and
        // enciphered files.
        EXPECT_EQ(read("plain.json"), "{\"a\": 1}");
    }
}

// The fixtures were enciphered by an independent Twofish-CBC implementation
// under the working keys of their 16- and 32-byte resource keys.
TEST_F(ResourceFiles, FixturesEncipheredElsewhereDecipher) {
    const std::string plain = fixture("enciphered_plain.json");
    // An empty expected text could match a read that gave nothing, so the test stops here rather
    // than pass on that.
    ASSERT_FALSE(plain.empty());
    files.setIv(TEST_IV);
    files.setKey("0123456789abcdef");
    std::string buffer;
    ASSERT_EQ(files.getContents(std::string(ZERV_FIXTURES_DIR) + "/app/enciphered_key16.json", buffer),
              FileUtils::Status::OK);
    EXPECT_EQ(buffer, plain);
    // The key is changed on the same object, and the next read has to use the new one.
    files.setKey("Zerv fixture key of 32 bytes!!..");
    EXPECT_EQ(files.getStringFromFile(std::string(ZERV_FIXTURES_DIR) + "/app/enciphered_key32.json"), plain);
}

TEST_F(ResourceFiles, HeaderEdgeCases) {
    files.setKey("key");
    files.setIv(TEST_IV);
    // Exactly "enc": too short to be enciphered.
    put("three.bin", "enc");
    // Three bytes leave no room for the padding count, so this is ordinary content that happens to
    // read "enc".
    EXPECT_EQ(read("three.bin"), "enc");
    // The header with no cipher text and P = 0: empty content.
    put("empty.bin", std::string("enc\0", 4));
    EXPECT_EQ(read("empty.bin"), "");
    // P = 5 and one block: 11 content bytes.
    const std::string eleven = ResourceEncipher::encipherFile("eleven byte", "key", TEST_IV);
    // 3 header bytes + 1 count byte + one 16-byte block = 20, and the count is 16 - 11 = 5.
    ASSERT_EQ(eleven.size(), 20u);
    ASSERT_EQ(eleven[3], 5);
    put("eleven.bin", eleven);
    EXPECT_EQ(read("eleven.bin"), "eleven byte");
    // "Enc" or "en" are not the header.
    put("other.bin", "Enc\x05 plain");
    // The header comparison is case-sensitive; a file that misses it keeps its first bytes and its
    // \x05.
    EXPECT_EQ(read("other.bin"), "Enc\x05 plain");
    // A missing file keeps the read's status.
    EXPECT_EQ(read("missing.bin", FileUtils::Status::NotExists), "");
}

// Truncated and corrupted files: what the file states is checked against
// what it holds; a file that cannot be deciphered is logged by name and read
// as it is, and nothing is read or written outside the data.
TEST_F(ResourceFiles, TruncatedAndBrokenFilesAreReadAsTheyAreAndLogged) {
    const std::string key = "0123456789abcdef";
    files.setKey(key);
    files.setIv(TEST_IV);
    const std::string content(100, 'c');  // P = 12, 112 cipher bytes
    const std::string good = ResourceEncipher::encipherFile(content, key, TEST_IV);
    // 4 bytes of header and count + 112 cipher bytes. The offsets used below count from the start
    // of the file, so the first block begins at 4.
    ASSERT_EQ(good.size(), 116u);

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Worked sizes: 116 - 5 leaves 107 cipher bytes, which is 6 blocks and 11 bytes over; the
    // 5-byte file has a single cipher byte. \xC8 claims 200 padding bytes with 16 present, and
    // \x01 claims one with none present. The count must be held against the data, or the content
    // length would fall below zero.
    const Case cases[] = {
        {"cut_mid_block.bin", good.substr(0, good.size() - 5), "not whole 16-byte blocks"},
        {"cut_header.bin", good.substr(0, 5), "not whole 16-byte blocks"},
        {"padding_past_data.bin", std::string("enc\xC8", 4) + good.substr(4, 16), "padding count is larger"},
        {"padding_no_data.bin", std::string("enc\x01", 4), "padding count is larger"},
    };
    for (const Case& c : cases) {
        apptest::LogCapture log;
        put(c.name, c.bytes);
        // The whole file comes back, header included, not a half-deciphered part of it.
        EXPECT_EQ(read(c.name), c.bytes) << c.name;
        EXPECT_TRUE(log.contains(dir.path() + c.name)) << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name;
        for (const std::string& line : log.lines) EXPECT_EQ(line.find(key), std::string::npos) << line;
    }

    // A file cut by a whole block, or with a changed byte, still has a
    // consistent shape: it deciphers to bytes of the stated length that are
    // not the content (a cipher cannot tell).
    put("cut_block.bin", good.substr(0, good.size() - 16));
    const std::string cut = read("cut_block.bin");
    // 100 bytes remain, 96 of them cipher text, and P is still 12: 96 - 12 = 84.
    EXPECT_EQ(cut.size(), 84u);
    std::string corrupted = good;
    // Offset 40 is cipher byte 36, in the third block (32 to 47). CBC garbles that block and flips
    // one bit in the next (48 to 63), so content before 32 and from 64 on must be unchanged.
    corrupted[40] = static_cast<char>(corrupted[40] ^ 0x80);
    put("corrupted.bin", corrupted);
    const std::string changed = read("corrupted.bin");
    ASSERT_EQ(changed.size(), content.size());
    EXPECT_NE(changed, content);
    // CBC: only the changed block and the next one differ.
    EXPECT_EQ(changed.substr(0, 32), content.substr(0, 32));
    EXPECT_EQ(changed.substr(64), content.substr(64));
}

TEST_F(ResourceFiles, AWrongKeyGivesBytesOfTheRightLength) {
    put("file.bin", ResourceEncipher::encipherFile("some content here", "right key", TEST_IV));
    files.setIv(TEST_IV);
    files.setKey("wrong key");
    const std::string text = read("file.bin");
    // The length comes from the file's shape and not from the key: two blocks less a padding count
    // of 15 give 17.
    EXPECT_EQ(text.size(), 17u);
    EXPECT_NE(text, "some content here");
}

TEST_F(ResourceFiles, KeysEndAtTheirFirstZeroByteAndKeepAtMostThirtyTwoBytes) {
    const std::string content = "content";
    put("short.bin", ResourceEncipher::encipherFile(content, "abc", TEST_IV));
    files.setIv(TEST_IV);
    // The explicit length of 7 carries the zero byte into setKey. The key that counts is "abc",
    // the one the file was made with.
    files.setKey(std::string("abc\0def", 7));
    EXPECT_EQ(read("short.bin"), content);

    const std::string longKey(40, 'L');
    put("long.bin", ResourceEncipher::encipherFile(content, longKey.substr(0, 32), TEST_IV));
    // Enciphered under the first 32 characters, set with all 40: the last 8 must make no
    // difference.
    files.setKey(longKey);
    EXPECT_EQ(read("long.bin"), content);

    files.setKey(std::string("\0abc", 4));
    // A key that starts with a zero byte is empty. It also replaces the usable key set before, so
    // the object is left with none.
    EXPECT_FALSE(files.hasKey());
}

TEST(ResourceFileInstall, TheInstalledLayerServesEveryReadAndKeepsTheSearchPaths) {
    apptest::TempDir dir;
    const std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    // Set before install, so that finding the same list on the new layer proves that install
    // carried it over.
    FileUtils::getInstance()->setSearchPaths({dir.path()});

    FileUtilsRuntime* runtime = FileUtilsRuntime::install();
    EXPECT_EQ(FileUtils::getInstance(), runtime);
    EXPECT_EQ(runtime->getSearchPaths(), std::vector<std::string>{dir.path()});
    runtime->setIv(TEST_IV);
    runtime->setKey("key");
    apptest::writeFile(dir.path() + "data/a.json",
                       ResourceEncipher::encipherFile("{\"x\": 1}", "key", TEST_IV));
    // The relative name is found through the carried-over search path and deciphered on the way,
    // by a caller that knows nothing of the cipher.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("data/a.json"), "{\"x\": 1}");

    // The delegate is removed first, because getInstance then returns the layer on which the saved
    // paths have to be set.
    FileUtils::setDelegate(nullptr);
    FileUtils::getInstance()->setSearchPaths(saved);
}

// --- the key from info.json ----------------------------------------------------------------------

class ResourceKeyPreparation : public ::testing::Test {
protected:
    // prepareKey needs the start-up key and vector to open the key in info.json, so the settings
    // are loaded first. info.json is left out here; each test puts the one it needs.
    void SetUp() override {
        apptest::writeFile(dir.path() + "resource_cipher.json",
                           ResourceEncipher::cipherSettingsJson(TEST_STARTUP_KEY, TEST_IV));
        ASSERT_TRUE(files.loadCipherSettings(dir.path() + "resource_cipher.json"));
        apptest::writeFile(projectFile(), "{}");
    }
    std::string projectFile() const { return dir.path() + "game/data/project.json"; }
    void putInfo(const std::string& text) { apptest::writeFile(dir.path() + "game/data/info.json", text); }
    // Takes the exact bytes that the key member should decipher to, so a test can put a zero
    // inside the key, leave out the ending zero or go past 32 bytes. The callers pass whole blocks
    // of 16.
    std::string infoWithKey(const std::vector<uint8_t>& keyPlain) {
        const std::vector<uint8_t> cipher =
            ResourceEncipher::encryptTwofishCbc(TEST_STARTUP_KEY, keyPlain, TEST_IV);
        return "{\"key\": \"" + engine::Base64::encode(cipher) + "\"}";
    }

    apptest::TempDir dir;
    FileUtilsRuntime files;
};

TEST_F(ResourceKeyPreparation, AKeyFromInfoJsonDeciphersTheProjectsFiles) {
    const std::string key = "resource key 123";
    putInfo(ResourceEncipher::infoJson(key, TEST_STARTUP_KEY, TEST_IV));
    apptest::LogCapture log;
    ASSERT_TRUE(files.prepareKey(projectFile()));
    EXPECT_TRUE(files.hasKey());
    // Written again in enciphered form after the key is set; SetUp left plain JSON here, which
    // would be readable without a key.
    apptest::writeFile(projectFile(), ResourceEncipher::encipherFile("{\"title\": 1}", key, TEST_IV));
    EXPECT_EQ(files.getStringFromFile(projectFile()), "{\"title\": 1}");
    // A key that was prepared without trouble leaves no trace in the log.
    EXPECT_TRUE(log.lines.empty());
}

TEST(ResourceKeyPath, InfoJsonSitsBesideTheProjectFile) {
    EXPECT_EQ(FileUtilsRuntime::infoJsonPathFor("/g/game/data/project.json"), "/g/game/data/info.json");
    EXPECT_EQ(FileUtilsRuntime::infoJsonPathFor("data/project.json"), "data/info.json");
    // With no folder in the project path the result has none either, and stays relative.
    EXPECT_EQ(FileUtilsRuntime::infoJsonPathFor("project.json"), "info.json");
}

TEST_F(ResourceKeyPreparation, KeysOfEveryLengthAndOnesEndingAtAZeroByte) {
    struct Case {
        std::vector<uint8_t> plain;
        std::string expectedKey;
    };
    const Case cases[] = {
        {{'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "abc"},
        // A zero byte inside the deciphered key ends it there.
        {{'a', 'b', 0, 'c', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "ab"},
        // Sixteen bytes without a zero: all of them.
        {std::vector<uint8_t>(16, 'q'), std::string(16, 'q')},
        // Forty-eight bytes: the first 32 are the key.
        {std::vector<uint8_t>(48, 'w'), std::string(32, 'w')},
    };
    for (const Case& c : cases) {
        putInfo(infoWithKey(c.plain));
        ASSERT_TRUE(files.prepareKey(projectFile()));
        apptest::writeFile(dir.path() + "probe.bin",
                           ResourceEncipher::encipherFile("probe", c.expectedKey, TEST_IV));
        // Whether the right key was taken can be seen from outside by its effect: the probe was
        // enciphered under the expected key, and any other would give different text.
        EXPECT_EQ(files.getStringFromFile(dir.path() + "probe.bin"), "probe") << c.expectedKey;
    }
}

TEST_F(ResourceKeyPreparation, BadOrMissingKeysSetNoKey) {
    struct Case {
        const char* what;
        std::optional<std::string> info;  // nullopt: no info.json
        const char* logged;               // nullptr: nothing logged
    };
    // The first two rows log nothing: a game without a key is an ordinary one. A key that is
    // present but unusable is reported with its reason. In the last row the deciphered bytes start
    // with a zero, so the key ends before its first character.
    const Case cases[] = {
        {"no info.json", std::nullopt, nullptr},
        {"no key member", std::string("{\"title\": \"x\"}"), nullptr},
        {"not JSON", std::string("{\"key\": "), "JSON parse error"},
        {"key not a text", std::string("{\"key\": 12}"), "\"key\" is not a text"},
        {"key not Base64", std::string("{\"key\": \"#not base64#\"}"), "not Base64"},
        {"key empty", std::string("{\"key\": \"\"}"), "\"key\" is empty"},
        {"key deciphers to nothing", infoWithKey(std::vector<uint8_t>(16, 0)), "deciphers to an empty key"},
    };
    for (const Case& c : cases) {
        // Takes away the previous case's info.json, so that a case without one really has none.
        // Removing a file that is not there is no error.
        std::filesystem::remove(dir.path() + "game/data/info.json");
        if (c.info) putInfo(*c.info);
        apptest::LogCapture log;
        EXPECT_FALSE(files.prepareKey(projectFile())) << c.what;
        // A refused key leaves the object without any, so later reads fall back to plain bytes
        // instead of deciphering with something half prepared.
        EXPECT_FALSE(files.hasKey()) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.what;
        }
    }
    // Without a key an enciphered file is read as it is.
    const std::string enciphered = ResourceEncipher::encipherFile("x", "abc", TEST_IV);
    apptest::writeFile(dir.path() + "enc.bin", enciphered);
    EXPECT_EQ(files.getStringFromFile(dir.path() + "enc.bin"), enciphered);
}

TEST_F(ResourceKeyPreparation, TheKeyNeverReachesTheLog) {
    const std::string key = "Secret-Key-Text";
    // A key made under another start-up key deciphers to something else;
    // a good one is set silently. Neither shows the key or its Base64 form.
    const std::string info = ResourceEncipher::infoJson(key, TEST_STARTUP_KEY, TEST_IV);
    apptest::LogCapture log;
    putInfo(info);
    ASSERT_TRUE(files.prepareKey(projectFile()));
    // Seven bytes after the header are no whole block, so reading this file must log a complaint
    // while the key is set.
    apptest::writeFile(dir.path() + "broken.bin", "enc\x03" + std::string(7, 'x'));
    files.getStringFromFile(dir.path() + "broken.bin");
    // Guards the loop below, which would pass without checking anything if no line had been
    // logged.
    ASSERT_FALSE(log.lines.empty());
    const std::string base64 = ResourceEncipher::infoJsonKey(key, TEST_STARTUP_KEY, TEST_IV);
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find(base64), std::string::npos) << line;
        // The start-up key is covered as well, since whoever has it can open the key in info.json.
        EXPECT_EQ(line.find(TEST_STARTUP_KEY), std::string::npos) << line;
    }
}

TEST(ResourceCipherSettings, BrokenSettingsAreRefusedWithTheReason) {
    apptest::TempDir dir;
    struct Case {
        const char* text;
        const char* reason;
    };
    // The reason names the member at fault. The vector must be a text of 32 hexadecimal digits,
    // two for each of its 16 bytes: "0011" gives two bytes, and the row ending in G has the right
    // length but a character that is no digit. A root that is no object is reported as a missing
    // start-up key.
    const Case cases[] = {
        {"{\"iv\": \"00112233445566778899AABBCCDDEEFF\"}", "\"startupKey\""},
        {"{\"startupKey\": \"\", \"iv\": \"00112233445566778899AABBCCDDEEFF\"}", "\"startupKey\""},
        {"{\"startupKey\": \"abc\", \"iv\": \"0011\"}", "\"iv\""},
        {"{\"startupKey\": \"abc\", \"iv\": \"00112233445566778899AABBCCDDEEFG\"}", "\"iv\""},
        {"{\"startupKey\": \"abc\", \"iv\": 5}", "\"iv\""},
        {"[1, 2]", "\"startupKey\""},
    };
    for (const Case& c : cases) {
        apptest::writeFile(dir.path() + "cipher.json", c.text);
        // A new object for each case, so nothing loaded by an earlier one can be taken for this
        // one's result.
        FileUtilsRuntime files;
        apptest::LogCapture log;
        EXPECT_FALSE(files.loadCipherSettings(dir.path() + "cipher.json")) << c.text;
        EXPECT_TRUE(log.contains(c.reason)) << c.text;
        EXPECT_FALSE(files.hasStartupKey());
        // Nothing is kept by halves: in the rows with a bad vector the start-up key is valid, yet
        // it is not stored either.
        EXPECT_FALSE(files.hasIv());
    }
    FileUtilsRuntime files;
    apptest::LogCapture log;
    EXPECT_FALSE(files.loadCipherSettings(dir.path() + "missing.json"));
    EXPECT_TRUE(log.contains("missing.json"));

    // Without settings an info.json key cannot be prepared.
    apptest::writeFile(dir.path() + "data/project.json", "{}");
    // "AAAA" is valid Base64, so the refusal below comes from the missing settings and not from
    // the text of the key.
    apptest::writeFile(dir.path() + "data/info.json", "{\"key\": \"AAAA\"}");
    EXPECT_FALSE(files.prepareKey(dir.path() + "data/project.json"));
    EXPECT_TRUE(log.contains("cipher settings are missing"));
}

// The player's own settings file holds a three-character start-up key and a
// 16-byte vector, and a key enciphered for them is prepared.
TEST(ResourceCipherSettings, ThePlayersOwnSettingsPrepareAKey) {
    const std::string path =
        std::string(ZERV_SOURCE_DIR) + "/resources/" + FileUtilsRuntime::CIPHER_SETTINGS_FILE;
    std::string startupKey;
    FileUtilsRuntime::Iv iv{};
    // The test helper and the class read the same file separately, so comparing their vectors
    // checks one reader against the other.
    ASSERT_TRUE(ResourceEncipher::readCipherSettings(path, startupKey, iv));
    EXPECT_EQ(startupKey.size(), 3u);

    FileUtilsRuntime files;
    ASSERT_TRUE(files.loadCipherSettings(path));
    EXPECT_EQ(files.getIv(), iv);

    apptest::TempDir dir;
    apptest::writeFile(dir.path() + "data/info.json", ResourceEncipher::infoJson("game key", startupKey, iv));
    // The project file does not exist yet. prepareKey uses its path just to find info.json beside
    // it.
    ASSERT_TRUE(files.prepareKey(dir.path() + "data/project.json"));
    apptest::writeFile(dir.path() + "data/project.json",
                       ResourceEncipher::encipherFile("{}", "game key", iv));
    EXPECT_EQ(files.getStringFromFile(dir.path() + "data/project.json"), "{}");
}

// --- Base64 -------------------------------------------------------------------------------------

TEST(Base64, DecodesStandardTextAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // Missing padding and line breaks are accepted; wrong padding, text after the padding and
    // characters outside the standard alphabet are not. "+/+/" is 62, 63, 62, 63 in six bits each,
    // which regroup to FB FF BF. A lone "Z" carries 6 bits, too few for a byte. Empty text is a
    // success with no bytes, distinct from a refusal.
    const Case cases[] = {
        {"", std::string()},
        {"Zg==", std::string("f")},
        {"Zm8=", std::string("fo")},
        {"Zm9v", std::string("foo")},
        {"Zm9vYg", std::string("foob")},
        {"Zm9v\r\nYmFy", std::string("foobar")},
        {"+/+/", std::string("\xFB\xFF\xBF")},
        {"Zm9v!", std::nullopt},
        {"Z", std::nullopt},
        {"Zg=", std::nullopt},
        {"Zg==Zg==", std::nullopt},
        {"Zm9-", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<uint8_t>> decoded = engine::Base64::decode(c.text);
        // Fatal on a mismatch, because the comparison below reads c.bytes, which a refused row
        // leaves empty.
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value()) << c.text;
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes) << c.text;
        }
    }
    std::mt19937 random(9);
    // Lengths 0 to 39 meet each remainder of division by 3 many times, and so texts ending with
    // no, one and two padding characters.
    for (size_t length = 0; length < 40; ++length) {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        EXPECT_EQ(engine::Base64::decode(engine::Base64::encode(bytes)), bytes) << length;
    }
}

}  // namespace
