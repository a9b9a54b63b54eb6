/*
 * Turns a data file's path into a key, reads and checks the file, and keeps the result with its
 * caches in one lazily made registry. Registration runs from the key through reading and
 * SsbpData's check to building the caches, and the set enters the map only after that. The same
 * path analysis yields both the key and the root folder for images, so the two agree on whether a
 * file belongs to the project.
 */
#include "animation/spritestudio/ResourceManager.h"

#include <string_view>

#include "animation/spritestudio/SsRenderPlatform.h"
#include "app/GameManager.h"
#include "data/ProjectPath.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace ss {
namespace {

std::unique_ptr<ResourceManager>& instance() {
    // Sets release their texture slots and cached textures when destroyed:
    // those singletons are made first so that, at exit, they outlive a
    // registry nobody purged.
    [[maybe_unused]] static const bool madeBefore =
        (engine::TextureCache::getInstance(), SsRenderPlatform::getInstance(), true);
    static std::unique_ptr<ResourceManager> manager;
    return manager;
}

size_t lastSeparator(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash != std::string_view::npos ? slash : path.rfind('\\');
}

// Only a dot after the last separator counts: "chara/hero.ssbp" becomes "chara/hero", while
// "v1.2/hero" stays whole.
std::string withoutExtension(std::string_view path) {
    const size_t separator = lastSeparator(path);
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
        return std::string(path);
    return std::string(path.substr(0, dot));
}

// The folder part of a path, with its last separator; "" without one.
std::string folderOf(std::string_view path) {
    const size_t separator = lastSeparator(path);
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

// Where a data file lies: the folder its images must stay inside and the
// file's path from there. A file of the project is relative to the project
// folder; any other file is kept to its own folder.
struct Location {
    std::string root;
    std::string relative;
    bool inProject = false;
};

// The path must not be empty, since front() is called on it; getDataKey returns early for one, and
// loadDataFile gets here only after a successful read.
Location locate(const std::string& path) {
    const std::string project = ResourceManager::getProjectFolder();
    const bool underProject = project.empty()
                                  ? !engine::FileUtils::isAbsolutePath(path) && path.front() != '\\'
                                  : path.starts_with(project);
    if (underProject) {
        std::string relative = path.substr(project.size());
        // Matching the prefix is not enough: a remainder that isInside rejects falls through and
        // is handled as a file outside the project.
        if (zerv::data::ProjectPath::isInside(relative)) return {project, std::move(relative), true};
    }
    const size_t separator = lastSeparator(path);
    if (separator == std::string::npos) return {std::string(), path, false};
    return {path.substr(0, separator + 1), path.substr(separator + 1), false};
}

}  // namespace

ResourceManager* ResourceManager::getInstance() {
    auto& manager = instance();
    if (!manager) manager.reset(new ResourceManager());
    return manager.get();
}

void ResourceManager::purge() {
    // Pointers from getInstance and getData dangle after this; the next getInstance starts an
    // empty registry.
    instance().reset();
}

std::string ResourceManager::getProjectFolder() {
    if (!GameManager::hasInstance()) return {};
    return zerv::data::ProjectPath::folderOf(GameManager::getInstance()->getProjectFilePath());
}

std::string ResourceManager::getDataKey(const std::string& path) {
    if (path.empty()) return {};
    const Location location = locate(path);
    return withoutExtension(location.inProject ? location.relative : path);
}

std::string ResourceManager::registerData(const std::string& path) {
    const std::string key = getDataKey(path);
    // An empty result also covers a key that is already present, so callers can't take it as a
    // failed load.
    if (key.empty() || isDataKeyExists(key)) return {};
    return loadDataFile(key, path);
}

std::string ResourceManager::loadDataFile(const std::string& key, const std::string& path) {
    std::string bytes;
    if (!ssReadFile(path, bytes)) {
        ssDebugPrint("Can't load project data > %s", path.c_str());
        return {};
    }
    std::unique_ptr<SsbpData> data = SsbpData::create(std::move(bytes), path);
    if (!data) return {};
    const Location location = locate(path);
    const std::string_view header = data->getImageFolder();
    // The header's folder wins; otherwise "chara/hero.ssbp" in the project looks for its images in
    // "chara/".
    std::string folder = header.empty() ? folderOf(location.relative) : std::string(header);
    addDataSet(key, std::move(data), location.root, std::move(folder));
    return key;
}

ResourceSet* ResourceManager::addDataSet(const std::string& key, std::unique_ptr<SsbpData> data,
                                         const std::string& root, std::string imageFolder) {
    if (!data) return nullptr;
    if (imageFolder.empty()) imageFolder = std::string(data->getImageFolder());
    std::unique_ptr<SsCellCache> cells = SsCellCache::create(*data, root, imageFolder);
    // Effects are built from the cell cache, so the cells must come first.
    std::unique_ptr<SsEffectCache> effects = SsEffectCache::create(*data, *cells);
    std::unique_ptr<SsAnimeCache> animations = SsAnimeCache::create(*data);
    // Moved only now, because the three caches are built from *data; moving the pointer leaves the
    // object at its address.
    auto set = std::make_unique<ResourceSet>(std::move(data), std::move(cells), std::move(animations),
                                             std::move(effects));
    ResourceSet* result = set.get();
    // An existing set under this key is destroyed here, which invalidates pointers getData gave
    // out for it.
    _sets.insert_or_assign(key, std::move(set));
    return result;
}

ResourceSet* ResourceManager::getData(const std::string& key) const {
    const auto it = _sets.find(key);
    return it == _sets.end() ? nullptr : it->second.get();
}

bool ssReadFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    return !path.empty() &&
           engine::FileUtils::getInstance()->getContents(path, bytes) == engine::FileUtils::Status::OK;
}

}  // namespace ss
