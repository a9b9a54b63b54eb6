/*
 * Enciphers bytes with a forward Twofish in CBC mode and wraps the result as resource files and
 * JSON texts. encryptTwofishCbc is the core: it takes the subkeys and the g function from
 * engine::Twofish and chains encryptBlock over the blocks. encipherFile calls it under a working
 * key made from the resource key and the content length, infoJsonKey under the start-up key. The
 * settings functions stand apart: readCipherSettings reads back the hex vector that
 * cipherSettingsJson writes.
 */
#include "ResourceEncipher.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <rapidjson/document.h>

#include "app/Base64.h"
#include "app/Twofish.h"

namespace testsupport {

namespace {

constexpr size_t BLOCK = engine::Twofish::BLOCK_SIZE;

// n must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the rounds use 1 and 8.
uint32_t rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
uint32_t ror(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Builds the word by shifts, so the host's byte order does not matter: 01 02 03 04 gives
// 0x04030201.
uint32_t loadWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void storeWord(uint32_t word, uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

// The forward direction of the player's decryptBlock.
void encryptBlock(const engine::Twofish& cipher, const uint8_t* in, uint8_t* out) {
    uint32_t x[4];
    // Subkeys 0 to 3 whiten the input and 4 to 7 the output; round r uses 8 + 2r and 9 + 2r.
    for (int i = 0; i < 4; ++i) x[i] = loadWord(in + 4 * i) ^ cipher.subkey(i);
    const int rounds = cipher.rounds();
    for (int r = 0; r < rounds; ++r) {
        const uint32_t t0 = cipher.g(x[0]);
        const uint32_t t1 = cipher.g(rol(x[1], 8));
        // x[3] turns before its xor and x[2] after it; decryption undoes exactly this order.
        x[3] = rol(x[3], 1);
        x[2] ^= t0 + t1 + cipher.subkey(8 + 2 * r);
        x[3] ^= t0 + 2 * t1 + cipher.subkey(8 + 2 * r + 1);
        x[2] = ror(x[2], 1);
        // The last round does not swap, so the words already stand in output order for the final
        // whitening.
        if (r < rounds - 1) {
            std::swap(x[0], x[2]);
            std::swap(x[1], x[3]);
        }
    }
    for (int i = 0; i < 4; ++i) storeWord(x[i] ^ cipher.subkey(4 + i), out + 4 * i);
}

// ok tells whether the file opened, so an empty file gives an empty string with ok true.
std::string readWhole(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<uint8_t> ResourceEncipher::encryptTwofishCbc(std::string_view key, std::span<const uint8_t> plain,
                                                         const Iv& iv) {
    engine::Twofish cipher;
    if (plain.size() % BLOCK != 0 ||
        !cipher.setKey(std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size())))
        return {};
    std::vector<uint8_t> out(plain.size());
    std::array<uint8_t, BLOCK> previous = iv;
    for (size_t offset = 0; offset < plain.size(); offset += BLOCK) {
        std::array<uint8_t, BLOCK> block;
        // Each block is mixed with the cipher block before it, the first with iv, so equal plain
        // blocks come out different.
        for (size_t i = 0; i < BLOCK; ++i) block[i] = plain[offset + i] ^ previous[i];
        encryptBlock(cipher, block.data(), out.data() + offset);
        std::memcpy(previous.data(), out.data() + offset, BLOCK);
    }
    return out;
}

std::string ResourceEncipher::encipherFile(std::string_view content, std::string_view resourceKey,
                                           const Iv& iv, uint8_t padByte) {
    // The outer modulo turns a full block of padding into none: 20 bytes need 12, 32 bytes need 0.
    const size_t padding = (BLOCK - content.size() % BLOCK) % BLOCK;
    std::vector<uint8_t> plain(content.begin(), content.end());
    plain.resize(content.size() + padding, padByte);
    // The key depends on the length before padding, which a reader gets back by taking the padding
    // count off.
    const std::string workingKey = engine::FileUtilsRuntime::makeWorkingKey(resourceKey, content.size());
    const std::vector<uint8_t> cipher = encryptTwofishCbc(workingKey, plain, iv);
    std::string file = "enc";
    // The count is one raw byte from 0 to 15, not a digit.
    file += static_cast<char>(padding);
    file.append(cipher.begin(), cipher.end());
    return file;
}

std::string ResourceEncipher::infoJsonKey(std::string_view resourceKey, std::string_view startupKey,
                                          const Iv& iv) {
    std::vector<uint8_t> plain(resourceKey.begin(), resourceKey.end());
    // Rounds up to whole blocks: 5 bytes become 16, while 16 stay 16 and an empty key stays empty.
    plain.resize((plain.size() + BLOCK - 1) / BLOCK * BLOCK, 0);
    return engine::Base64::encode(encryptTwofishCbc(startupKey, plain, iv));
}

std::string ResourceEncipher::infoJson(std::string_view resourceKey, std::string_view startupKey,
                                       const Iv& iv) {
    return "{\"key\": \"" + infoJsonKey(resourceKey, startupKey, iv) + "\"}\n";
}

bool ResourceEncipher::encipherFileAt(const std::string& inputPath, const std::string& outputPath,
                                      std::string_view resourceKey, const Iv& iv) {
    bool ok = false;
    // The input is read whole before the output is truncated, so both paths may name the same
    // file, and an unreadable input leaves the output untouched.
    const std::string content = readWhole(inputPath, &ok);
    if (!ok) return false;
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    const std::string file = encipherFile(content, resourceKey, iv);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool ResourceEncipher::readCipherSettings(const std::string& path, std::string& startupKey, Iv& iv) {
    bool ok = false;
    const std::string text = readWhole(path, &ok);
    rapidjson::Document document;
    if (!ok || document.Parse(text.data(), text.size()).HasParseError() || !document.IsObject()) return false;
    const auto key = document.FindMember("startupKey");
    const auto vector = document.FindMember("iv");
    // The vector needs two hex digits for each byte, 32 for 16 bytes. Both members are checked
    // before either result is assigned, so a false return leaves startupKey and iv as they were.
    if (key == document.MemberEnd() || !key->value.IsString() || vector == document.MemberEnd() ||
        !vector->value.IsString() || vector->value.GetStringLength() != 2 * iv.size())
        return false;
    for (size_t i = 0; i < iv.size(); ++i)
        iv[i] =
            static_cast<uint8_t>(std::stoi(std::string(vector->value.GetString() + 2 * i, 2), nullptr, 16));
    startupKey.assign(key->value.GetString(), key->value.GetStringLength());
    return true;
}

std::string ResourceEncipher::cipherSettingsJson(std::string_view startupKey, const Iv& iv) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : iv) {
        // The high digit comes first and small bytes keep their zero, so 10 gives "0A" and the
        // length that readCipherSettings demands holds.
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0x0F];
    }
    return "{\"startupKey\": \"" + std::string(startupKey) + "\", \"iv\": \"" + hex + "\"}\n";
}

}  // namespace testsupport
