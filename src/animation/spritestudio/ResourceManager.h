#pragma once

#include <map>
#include <memory>
#include <string>

#include "animation/spritestudio/ResourceSet.h"

namespace ss {

// The registry of loaded SpriteStudio data files, one for the run: each
// ssbp file is read once (through the engine's file layer, so enciphered
// files work), checked, and kept under its data key with its caches until
// the registry is purged.
//
// The data key of a file is its path relative to the project folder,
// without its extension ("chara/hero.ssbp" in the project gives
// "chara/hero"), so files of the same name in different folders are
// different sets; the players select data by the same key (getDataKey).
// Cell-map images resolve against the ssbp file's folder, or against the
// header's image folder taken inside the project folder, and may not leave
// the project folder.
class ResourceManager {
public:
    static ResourceManager* getInstance();
    // Destroys every set (releasing their texture slots).
    static void purge();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The folder of the running project ("" or ending in '/').
    static std::string getProjectFolder();
    // The data key of an ssbp path (see above). A path outside the project
    // folder keys by the whole path without its extension.
    static std::string getDataKey(const std::string& path);

    // Loads the file when no set has its key yet and returns the key; ""
    // when it was already registered or cannot be loaded (logged; nothing
    // is registered then).
    std::string registerData(const std::string& path);
    // Reads, checks and registers the file under key; "" on failure.
    std::string loadDataFile(const std::string& key, const std::string& path);
    // Builds the caches of a checked image (loading its cell-map images)
    // and registers the set under key. root is the folder images must stay
    // inside; imageFolder is relative to it (the header's image folder when
    // this one is empty and the header has one).
    ResourceSet* addDataSet(const std::string& key, std::unique_ptr<SsbpData> data, const std::string& root,
                            std::string imageFolder);

    // The set registered under key; null (silently) when there is none.
    ResourceSet* getData(const std::string& key) const;
    bool isDataKeyExists(const std::string& key) const { return _sets.count(key) != 0; }
    size_t getDataSetCount() const { return _sets.size(); }

private:
    ResourceManager() = default;

    std::map<std::string, std::unique_ptr<ResourceSet>> _sets;
};

// Reads a whole data file through the engine's file layer (search paths,
// enciphered resources); false when it cannot be read.
bool ssReadFile(const std::string& path, std::string& bytes);

}  // namespace ss
