/*
 * Installs itself as the engine's file utility and turns enciphered resources back into their
 * content while they are read. The order of set-up matters: loadCipherSettings supplies the
 * start-up key and the vector, prepareKey uses both to obtain the project's resource key, and from
 * then on getContents deciphers files that carry the marker. Each such file gets a working key
 * derived from the resource key and its content length. A file that cannot be deciphered is handed
 * on unchanged.
 */
#include "app/FileUtilsRuntime.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/Base64.h"
#include "app/Twofish.h"
#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr char HEADER[] = {'e', 'n', 'c'};

// Wipes a buffer through a volatile pointer, so the stores stay.
void wipeBytes(void* data, size_t size) {
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// Gives 0 to 15 for a digit and -1 for anything else, which parseIv uses to refuse the text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<FileUtilsRuntime::Iv> parseIv(std::string_view hex) {
    FileUtilsRuntime::Iv iv{};
    // Two digits make one byte, the high one first: "1f" gives 1 * 16 + 15 = 31. A shorter or
    // longer text is refused before any digit is read, so the indexing below stays inside it.
    if (hex.size() != iv.size() * 2) return std::nullopt;
    for (size_t i = 0; i < iv.size(); ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        iv[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return iv;
}

// The key up to its first zero byte.
std::string_view untilZero(std::string_view key) {
    const size_t zero = key.find('\0');
    return zero == std::string_view::npos ? key : key.substr(0, zero);
}

}  // namespace

FileUtilsRuntime::~FileUtilsRuntime() {
    wipe(_key);
    wipe(_startupKey);
}

void FileUtilsRuntime::wipe(std::string& secret) {
    // Overwritten before clear, which only resets the length and can leave the old characters in
    // the buffer.
    wipeBytes(secret.data(), secret.size());
    secret.clear();
}

FileUtilsRuntime* FileUtilsRuntime::install() {
    // The paths are copied before setDelegate replaces the instance they come from. The raw
    // pointer below is likewise taken before the move empties runtime.
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    std::unique_ptr<FileUtilsRuntime> runtime(new FileUtilsRuntime());
    runtime->setSearchPaths(searchPaths);
    FileUtilsRuntime* installed = runtime.get();
    FileUtils::setDelegate(std::move(runtime));
    return installed;
}

// --- reading -------------------------------------------------------------------------------

bool FileUtilsRuntime::isEnciphered(std::string_view data) {
    // The size test comes first, so the comparison does not run past the end of short data.
    return data.size() >= HEADER_SIZE && std::memcmp(data.data(), HEADER, sizeof(HEADER)) == 0;
}

FileUtils::Status FileUtilsRuntime::getContents(const std::string& filename, std::string& buffer) const {
    if (_key.empty()) return FileUtils::getContents(filename, buffer);

    std::string data;
    const Status status = FileUtils::getContents(filename, data);
    if (status != Status::OK || !isEnciphered(data)) {
        buffer = std::move(data);
        return status;
    }

    // The padding count and the length come from the file: a file that
    // cannot be an enciphered resource is used as it is.
    const size_t cipherLength = data.size() - HEADER_SIZE;
    // Converted through uint8_t because char may be signed: a count of 200 would otherwise turn
    // negative and then into a huge size_t.
    const size_t padding = static_cast<uint8_t>(data[3]);
    const char* problem = nullptr;
    if (cipherLength % BLOCK_SIZE != 0) {
        problem = "its enciphered part is not whole 16-byte blocks";
    } else if (padding > cipherLength) {
        problem = "its padding count is larger than its enciphered part";
    }
    if (problem) {
        Log::warning(
            "The enciphered resource %s cannot be deciphered: %s (%zu bytes, padding %zu); read as it is",
            filename.c_str(), problem, data.size(), padding);
        buffer = std::move(data);
        return Status::OK;
    }

    // A 36-byte file with a padding count of 5 has 32 enciphered bytes and 27 bytes of content.
    // The 27 also goes into the working key, so it has to be known before deciphering.
    const size_t contentLength = cipherLength - padding;
    std::string workingKey = makeWorkingKey(_key, contentLength);
    std::vector<uint8_t> plain;
    const bool deciphered = decryptTwofishCbc(
        workingKey, std::span(reinterpret_cast<const uint8_t*>(data.data()) + HEADER_SIZE, cipherLength), _iv,
        plain);
    wipe(workingKey);
    if (!deciphered || plain.size() < contentLength) {
        Log::warning("The enciphered resource %s cannot be deciphered; read as it is", filename.c_str());
        buffer = std::move(data);
        return Status::OK;
    }
    // Taking only contentLength bytes leaves the padding behind.
    buffer.assign(reinterpret_cast<const char*>(plain.data()), contentLength);
    return Status::OK;
}

// --- keys ------------------------------------------------------------------------------------

void FileUtilsRuntime::setKey(std::string_view key) {
    // The old key is overwritten before the new one is read, so key must not be a view into _key
    // itself.
    wipe(_key);
    const std::string_view held = untilZero(key);
    // The key is held to 32 bytes: the working key never takes more.
    _key.assign(held.substr(0, std::min(held.size(), MAX_KEY_LENGTH)));
}

void FileUtilsRuntime::setStartupKey(std::string_view key) {
    wipe(_startupKey);
    const std::string_view held = untilZero(key);
    _startupKey.assign(held.substr(0, std::min(held.size(), MAX_KEY_LENGTH)));
}

bool FileUtilsRuntime::loadCipherSettings(const std::string& filename) {
    std::string text;
    // Calls the base class's read directly, so these settings are read as plain text even while a
    // resource key is set.
    if (FileUtils::getContents(filename, text) != Status::OK) {
        Log::warning("The resource cipher settings %s cannot be read; enciphered resources stay unread",
                     filename.c_str());
        return false;
    }
    rapidjson::Document document;
    if (!zerv::data::JsonReader::parse(text, document, filename)) return false;
    wipe(text);

    const zerv::data::JsonReader reader(document);
    const rapidjson::Value* startupKey = reader.find("startupKey");
    const rapidjson::Value* ivText = reader.find("iv");
    const char* problem = nullptr;
    std::optional<Iv> iv;
    // A zero byte inside the text is refused because setStartupKey would cut the key there and go
    // on with a shorter one.
    if (!startupKey || !startupKey->IsString() || startupKey->GetStringLength() == 0 ||
        startupKey->GetStringLength() > MAX_KEY_LENGTH ||
        std::memchr(startupKey->GetString(), 0, startupKey->GetStringLength()) != nullptr) {
        problem = "\"startupKey\" is not a text of 1 to 32 characters";
    } else if (!ivText || !ivText->IsString() ||
               !(iv = parseIv(std::string_view(ivText->GetString(), ivText->GetStringLength())))) {
        problem = "\"iv\" is not a text of 32 hexadecimal digits";
    }
    if (problem) {
        Log::warning("The resource cipher settings %s are not usable: %s", filename.c_str(), problem);
        return false;
    }
    // Reached only after both members have passed their checks, so an unusable file leaves the
    // earlier key and vector as they were.
    setStartupKey(std::string_view(startupKey->GetString(), startupKey->GetStringLength()));
    setIv(*iv);
    _hasIv = true;
    // The document's copy of the start-up key goes with it.
    wipeBytes(const_cast<char*>(startupKey->GetString()), startupKey->GetStringLength());
    return true;
}

std::string FileUtilsRuntime::infoJsonPathFor(const std::string& projectFilePath) {
    // "game/project.json" gives "game/info.json"; the slash is kept by the + 1.
    const size_t slash = projectFilePath.rfind('/');
    if (slash == std::string::npos) return INFO_FILE;
    return projectFilePath.substr(0, slash + 1) + INFO_FILE;
}

bool FileUtilsRuntime::prepareKey(const std::string& projectFilePath) {
    const std::string path = infoJsonPathFor(projectFilePath);
    std::string text;
    // No info.json: a project of plain files.
    if (getContents(path, text) != Status::OK) return false;

    rapidjson::Document document;
    if (!zerv::data::JsonReader::parse(text, document, path)) return false;
    const rapidjson::Value* keyText = zerv::data::JsonReader(document).find("key");
    if (!keyText) return false;
    if (!keyText->IsString()) {
        Log::warning("%s: \"key\" is not a text; no resource key is set", path.c_str());
        return false;
    }
    // Tested after the "key" member was found, so a project without one does not log a warning
    // about missing settings.
    if (!_hasIv || _startupKey.empty()) {
        Log::warning("%s: the player's resource cipher settings are missing; no resource key is set",
                     path.c_str());
        return false;
    }

    std::optional<std::vector<uint8_t>> enciphered =
        Base64::decode(std::string_view(keyText->GetString(), keyText->GetStringLength()));
    if (!enciphered) {
        Log::warning("%s: \"key\" is not Base64 text; no resource key is set", path.c_str());
        return false;
    }
    if (enciphered->empty()) {
        Log::warning("%s: \"key\" is empty; no resource key is set", path.c_str());
        return false;
    }

    std::vector<uint8_t> plain;
    const bool deciphered = decryptTwofishCbc(_startupKey, *enciphered, _iv, plain);
    wipeBytes(enciphered->data(), enciphered->size());
    if (!deciphered) {
        Log::warning("%s: \"key\" cannot be deciphered; no resource key is set", path.c_str());
        return false;
    }
    // The deciphered bytes fill whole blocks; setKey cuts them at the first zero byte and at 32
    // bytes. If the very first byte is zero, the key ends up empty and is refused below.
    setKey(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    wipeBytes(plain.data(), plain.size());
    if (_key.empty()) {
        Log::warning("%s: \"key\" deciphers to an empty key; no resource key is set", path.c_str());
        return false;
    }
    return true;
}

// --- cipher ----------------------------------------------------------------------------------

std::string FileUtilsRuntime::makeWorkingKey(std::string_view resourceKey, uint64_t contentLength) {
    // The length limit also keeps the copy below within the 32-byte array.
    const std::string_view key = untilZero(resourceKey).substr(0, MAX_KEY_LENGTH);
    std::array<uint8_t, MAX_KEY_LENGTH> bytes{};
    std::memcpy(bytes.data(), key.data(), key.size());

    size_t mixed = 0;
    // The lowest byte of the length is mixed first. A length of 300 is 0x012C: the key bytes 0x41
    // 0x42 become 0x41 ^ 0x2C = 0x6D and 0x42 ^ 0x01 = 0x43. A length of 0 changes nothing.
    for (uint64_t rest = contentLength; rest != 0 && mixed < bytes.size(); rest >>= 8, ++mixed) {
        const uint8_t d = static_cast<uint8_t>(rest & 0xFF);
        uint8_t& k = bytes[mixed];
        if (k != 0) {
            k ^= d;
            if (k == 0) k = 1;
        } else {
            k = d <= 1 ? 1 : d;
        }
    }

    // A length with more bytes than the key makes the working key longer: a one-byte key and a
    // length of 300 give two bytes.
    std::string working(reinterpret_cast<const char*>(bytes.data()), std::max(key.size(), mixed));
    wipeBytes(bytes.data(), bytes.size());
    return working;
}

bool FileUtilsRuntime::decryptTwofishCbc(std::string_view key, std::span<const uint8_t> input, const Iv& iv,
                                         std::vector<uint8_t>& output) {
    output.clear();
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return false;
    Twofish cipher;
    if (!cipher.setKey(std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()))) return false;

    // Rounds up to whole blocks: 20 bytes need two. Empty input gives no blocks, and the call
    // still succeeds with an empty output.
    const size_t blocks = (input.size() + BLOCK_SIZE - 1) / BLOCK_SIZE;
    output.resize(blocks * BLOCK_SIZE);
    std::array<uint8_t, BLOCK_SIZE> previous = iv;
    std::array<uint8_t, BLOCK_SIZE> block{};
    for (size_t b = 0; b < blocks; ++b) {
        // A last partial block is completed with zeros; nothing past the
        // input is read.
        const size_t offset = b * BLOCK_SIZE;
        const size_t available = std::min(BLOCK_SIZE, input.size() - offset);
        block.fill(0);
        std::memcpy(block.data(), input.data() + offset, available);
        uint8_t* out = output.data() + offset;
        cipher.decryptBlock(block.data(), out);
        for (size_t i = 0; i < BLOCK_SIZE; ++i) out[i] ^= previous[i];
        // Chaining needs the enciphered block, not the plain one, which is why the input was
        // copied to block first.
        previous = block;
    }
    return true;
}

}  // namespace engine
