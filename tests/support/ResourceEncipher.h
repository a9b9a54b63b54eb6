#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/FileUtilsRuntime.h"

namespace testsupport {

// Makes enciphered resource files and info.json keys the way the game tool
// exports them, so tests can build fixtures; the player itself only
// deciphers. It runs the player's Twofish key schedule forwards.
//
//   const std::string file = testsupport::ResourceEncipher::encipherFile(text, "key", iv);
//   const std::string info = testsupport::ResourceEncipher::infoJson("key", startupKey, iv);
class ResourceEncipher {
public:
    using Iv = engine::FileUtilsRuntime::Iv;

    // Twofish-CBC enciphering of whole 16-byte blocks under a key of 1 to 32
    // bytes, sized as the player sizes it. Empty for a key of another length
    // or a partial block.
    static std::vector<uint8_t> encryptTwofishCbc(std::string_view key, std::span<const uint8_t> plain,
                                                  const Iv& iv);

    // An enciphered resource: "enc", the padding count, then the content
    // padded with `padByte` to whole blocks and enciphered under the
    // working key of resourceKey for the content's length.
    static std::string encipherFile(std::string_view content, std::string_view resourceKey, const Iv& iv,
                                    uint8_t padByte = 0);

    // The Base64 "key" of info.json: the resource key, padded with zeros to
    // whole blocks, enciphered under the start-up key.
    static std::string infoJsonKey(std::string_view resourceKey, std::string_view startupKey, const Iv& iv);
    // {"key": "<infoJsonKey>"}
    static std::string infoJson(std::string_view resourceKey, std::string_view startupKey, const Iv& iv);

    // Enciphers the file at inputPath into outputPath; false when either
    // cannot be used.
    static bool encipherFileAt(const std::string& inputPath, const std::string& outputPath,
                               std::string_view resourceKey, const Iv& iv);

    // The start-up key and vector of a resource cipher settings file (the
    // player's own is resources/resource_cipher.json); false when the file
    // cannot be read or lacks either.
    static bool readCipherSettings(const std::string& path, std::string& startupKey, Iv& iv);
    // The text of such a file.
    static std::string cipherSettingsJson(std::string_view startupKey, const Iv& iv);
};

}  // namespace testsupport
