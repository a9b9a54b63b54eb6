#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/FileUtilsRuntime.h"
#include "app/Twofish.h"
#include "support/ResourceEncipher.h"

namespace {

std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<uint8_t> decryptBlock(const std::vector<uint8_t>& key, const std::vector<uint8_t>& block) {
    engine::Twofish cipher;
    EXPECT_TRUE(cipher.setKey(key));
    std::vector<uint8_t> out(16);
    cipher.decryptBlock(block.data(), out.data());
    return out;
}

// The published known-answer vectors of the cipher's designers: the three
// key sizes on a zero block, and the last entry of the iterated 128-bit
// table.
TEST(Twofish, DeciphersThePublishedKnownAnswerVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000",
         "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {"0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
         "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
        {"BCA724A54533C6987E14AA827952F921", "6B459286F3FFD28D49F15B1581B08E42",
         "5D9D4EEFFA9151575524F115815A12E0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decryptBlock(fromHex(c.key), fromHex(c.cipher)), fromHex(c.plain)) << c.key;

        // The test tool's forward direction gives the published cipher text.
        const std::vector<uint8_t> key = fromHex(c.key);
        const engine::FileUtilsRuntime::Iv zero{};
        EXPECT_EQ(testsupport::ResourceEncipher::encryptTwofishCbc(std::string(key.begin(), key.end()),
                                                                   fromHex(c.plain), zero),
                  fromHex(c.cipher))
            << c.key;
    }
}

TEST(Twofish, KeySizingAndRoundsFollowTheKeyLength) {
    struct Case {
        size_t keyLength;
        bool accepted;
        size_t keySize;
        int rounds;
    };
    const Case cases[] = {{0, false, 0, 0},   {1, true, 8, 0},    {3, true, 8, 0},    {8, true, 8, 0},
                          {9, true, 16, 16},  {16, true, 16, 16}, {17, true, 24, 16}, {24, true, 24, 16},
                          {25, true, 32, 16}, {32, true, 32, 16}, {33, false, 0, 0}};
    for (const Case& c : cases) {
        engine::Twofish cipher;
        const std::vector<uint8_t> key(c.keyLength, 0x41);
        EXPECT_EQ(cipher.setKey(key), c.accepted) << c.keyLength;
        EXPECT_EQ(cipher.hasKey(), c.accepted) << c.keyLength;
        EXPECT_EQ(cipher.keySize(), c.keySize) << c.keyLength;
        EXPECT_EQ(cipher.rounds(), c.rounds) << c.keyLength;
    }
}

TEST(Twofish, KeysArePaddedWithZerosToTheirSize) {
    // A 10-byte key is the 16-byte key with six zero bytes after it.
    const std::vector<uint8_t> shortKey = fromHex("00112233445566778899");
    const std::vector<uint8_t> padded = fromHex("00112233445566778899000000000000");
    const std::vector<uint8_t> block = fromHex("000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(decryptBlock(shortKey, block), decryptBlock(padded, block));
}

// A key of up to 8 bytes runs no rounds: a block only meets the whitening
// subkeys, so deciphering is a XOR with one key-dependent constant. The
// pinned value keeps files made for today's schedule readable.
TEST(Twofish, ShortKeysOnlyWhiten) {
    const std::vector<uint8_t> key = {'z', 'Q', '7'};
    const std::vector<uint8_t> zero(16, 0);
    const std::vector<uint8_t> constant = decryptBlock(key, zero);
    EXPECT_NE(constant, zero);

    std::mt19937 random(7);
    for (int i = 0; i < 8; ++i) {
        std::vector<uint8_t> block(16);
        for (uint8_t& b : block) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> expected(16);
        for (size_t j = 0; j < 16; ++j) expected[j] = block[j] ^ constant[j];
        EXPECT_EQ(decryptBlock(key, block), expected);
    }

    engine::Twofish cipher;
    ASSERT_TRUE(cipher.setKey(key));
    EXPECT_EQ(cipher.rounds(), 0);
    // Only the eight whitening subkeys exist.
    EXPECT_EQ(cipher.subkey(8), 0u);
    // Different short keys give different whitening.
    EXPECT_NE(decryptBlock({'z', 'Q', '8'}, zero), constant);
    EXPECT_NE(decryptBlock({'z', 'Q', '7', 0, 0, 0, 0, 1}, zero), constant);
}

TEST(Twofish, ShortKeyScheduleIsPinned) {
    const std::vector<uint8_t> constant = decryptBlock({'z', 'Q', '7'}, std::vector<uint8_t>(16, 0));
    std::string hex;
    for (uint8_t b : constant) {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        hex += DIGITS[b >> 4];
        hex += DIGITS[b & 15];
    }
    EXPECT_EQ(hex, "A4C6F591EAF1DB0C53F4B28D97FA29B3");
}

// Every key length round-trips through the test tool's forward direction.
TEST(Twofish, TheTestToolIsTheInverseForEveryKeyLength) {
    std::mt19937 random(11);
    engine::FileUtilsRuntime::Iv iv{};
    for (uint8_t& b : iv) b = static_cast<uint8_t>(random());
    for (size_t length = 1; length <= 32; ++length) {
        std::string key(length, '\0');
        for (char& c : key) c = static_cast<char>(1 + random() % 255);
        std::vector<uint8_t> plain(64);
        for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
        const std::vector<uint8_t> cipher = testsupport::ResourceEncipher::encryptTwofishCbc(key, plain, iv);
        ASSERT_EQ(cipher.size(), plain.size());
        EXPECT_NE(cipher, plain);
        std::vector<uint8_t> back;
        ASSERT_TRUE(engine::FileUtilsRuntime::decryptTwofishCbc(key, cipher, iv, back)) << length;
        EXPECT_EQ(back, plain) << length;
    }
}

}  // namespace
