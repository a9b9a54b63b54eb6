#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/FileUtils.h"

namespace engine {

// The resource file layer: the engine's file utility with reads that
// decipher enciphered resources. Once a resource key is set, a file whose
// first three bytes are "enc" is taken as
//
//   offset 0  "enc"
//   offset 3  P, the count of padding bytes after the content (0 to 255)
//   offset 4  content and P padding bytes, Twofish-CBC, whole 16-byte blocks
//
// and deciphered with a working key made from the resource key and the
// content length L = file size - 4 - P. Any other file, and an "enc" file
// that cannot be deciphered (logged with its name), is read as it is.
// Writing is untouched: the player writes plain files only.
//
// The resource key comes from the "key" member of the info.json beside the
// project file: Base64 text of the key enciphered under the start-up key.
// The start-up key and the initialisation vector (shared by every file and
// by the key preparation) are the player's own settings, read from its
// resource file "resource_cipher.json":
//   {"startupKey": "<1 to 32 characters>", "iv": "<32 hexadecimal digits>"}
//
// Keys are never written to a log. The key is set at start-up, before any
// other thread reads files; reads keep their working state per call, so
// they are safe from any thread.
class FileUtilsRuntime : public FileUtils {
public:
    static constexpr const char* CIPHER_SETTINGS_FILE = "resource_cipher.json";
    static constexpr const char* INFO_FILE = "info.json";
    static constexpr size_t MAX_KEY_LENGTH = 32;
    static constexpr size_t HEADER_SIZE = 4;
    static constexpr size_t BLOCK_SIZE = 16;
    using Iv = std::array<uint8_t, BLOCK_SIZE>;

    FileUtilsRuntime() = default;
    ~FileUtilsRuntime() override;

    // Makes a FileUtilsRuntime the engine's file utility, with the search
    // paths of the one it replaces, and returns it (owned by the engine).
    static FileUtilsRuntime* install();

    // Reads a whole file, deciphering an enciphered resource (see above).
    Status getContents(const std::string& filename, std::string& buffer) const override;
    // Whether data starts like an enciphered resource ("enc" and a padding
    // count): what a read without the key gives for one.
    static bool isEnciphered(std::string_view data);

    // --- keys -------------------------------------------------------------------------
    // The resource key: the key's bytes up to its first zero byte, at most
    // 32 of them. An empty key leaves every file as it is.
    void setKey(std::string_view key);
    bool hasKey() const { return !_key.empty(); }
    void setIv(const Iv& iv) { _iv = iv; }
    const Iv& getIv() const { return _iv; }
    bool hasIv() const { return _hasIv; }
    void setStartupKey(std::string_view key);
    bool hasStartupKey() const { return !_startupKey.empty(); }

    // Reads the start-up key and the vector from the settings file (found
    // through the search paths). False, with the reason logged, when the
    // file is missing or its members are not as above; nothing is changed
    // then.
    bool loadCipherSettings(const std::string& filename = CIPHER_SETTINGS_FILE);

    // Prepares the resource key from the info.json beside the project file.
    // True when a key was set. No info.json, or one without "key", sets
    // none silently; a file that does not parse, a "key" that is not Base64
    // text, is empty or cannot be deciphered sets none and is logged.
    bool prepareKey(const std::string& projectFilePath);
    // The project file's folder followed by "info.json" (only "info.json"
    // for a project file without a folder).
    static std::string infoJsonPathFor(const std::string& projectFilePath);

    // --- cipher -----------------------------------------------------------------------
    // The per-file working key: the first 32 bytes of the resource key with
    // one byte mixed for each significant byte of contentLength, lowest
    // first. A key byte k becomes k XOR d (1 when that is 0); a byte past the
    // key's end becomes d (1 when d is 0 or 1). No byte of the result is 0.
    static std::string makeWorkingKey(std::string_view resourceKey, uint64_t contentLength);

    // Twofish-CBC deciphering under a key of 1 to 32 bytes (padded with
    // zeros to 64, 128, 192 or 256 bits; a key of up to 8 bytes runs no
    // rounds). The output is the input's length rounded up to whole blocks;
    // a last partial block is completed with zeros. False (and an empty
    // output) for a key of another length.
    static bool decryptTwofishCbc(std::string_view key, std::span<const uint8_t> input, const Iv& iv,
                                  std::vector<uint8_t>& output);

private:
    static void wipe(std::string& secret);

    std::string _key;
    std::string _startupKey;
    Iv _iv{};
    bool _hasIv = false;
};

}  // namespace engine
