/*
 * Reads and writes a settings document within a size limit. A read passes through existence, size,
 * contents, parsing and an object check; it stops at the first that fails and returns false, so
 * the caller keeps its present settings.
 */
#include "app/ConfigFile.h"

#include "app/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

bool ConfigFile::read(const std::string& path, rapidjson::Document& document) {
    document.SetNull();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return false;

    const int64_t size = files->getFileSize(path);
    if (size > MAX_FILE_SIZE) {
        engine::Log::warning(
            "The settings file %s is %lld bytes, more than a settings file may be (%lld); "
            "the project's settings stay",
            path.c_str(), static_cast<long long>(size), static_cast<long long>(MAX_FILE_SIZE));
        return false;
    }
    std::string text;
    // The text is measured too, since its length can differ from the size asked for before the
    // read.
    if (files->getContents(path, text) != engine::FileUtils::Status::OK ||
        static_cast<int64_t>(text.size()) > MAX_FILE_SIZE) {
        engine::Log::warning("The settings file %s cannot be read; the project's settings stay",
                             path.c_str());
        return false;
    }
    if (text.empty()) {
        engine::Log::warning("The settings file %s is empty; the project's settings stay", path.c_str());
        return false;
    }
    if (!JsonFile::parse(text, document, path)) return false;
    // Valid JSON such as an array or a number still holds no named settings.
    if (!document.IsObject()) {
        engine::Log::warning("The settings file %s is not a JSON object; the project's settings stay",
                             path.c_str());
        document.SetNull();
        return false;
    }
    return true;
}

std::string ConfigFile::toText(const rapidjson::Value& document) {
    std::string text;
    JsonFile::toText(document, text);
    return text;
}

bool ConfigFile::write(const std::string& path, const rapidjson::Value& document) {
    std::string error;
    // Uses the limit that read enforces, so a file saved here is not refused later for its size.
    if (JsonFile::write(path, document, &error, static_cast<size_t>(MAX_FILE_SIZE))) return true;
    engine::Log::warning("The settings file %s could not be saved: %s", path.c_str(), error.c_str());
    return false;
}
