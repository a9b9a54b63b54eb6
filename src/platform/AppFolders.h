#pragma once

#include <string>

namespace platform {

// The folders the player writes to for one game. The application folder,
// ${XDG_DATA_HOME:-~/.local/share}/zerv-player/<game folder name>/, holds the
// logs and crash reports; its "save/" subfolder holds the save slots and the
// settings file. Neither is made until asked for.
class AppFolders {
public:
    // dataHome: the base folder (XDG data home); gameName: the game's folder
    // name. Both as given; the paths end with '/'.
    AppFolders(std::string dataHome, std::string gameName);

    // The folders of the game whose project file is projectFile (relative
    // paths are taken from the current folder), under the environment's
    // data home.
    static AppFolders forProject(const std::string& projectFile);

    // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share
    // (the account's home folder when HOME is unset).
    static std::string dataHome();

    // The name of the folder the game was exported to: the folder holding
    // "data/project.json" (and "Resources/" when the data sits in it), so
    // /g/MyGame/data/project.json and /g/MyGame/Resources/data/project.json
    // both name "MyGame". A project file outside a "data" folder names its
    // own folder. An empty path stands for "data/project.json"; "game" when
    // no name can be derived.
    static std::string gameFolderName(const std::string& projectFile);

    const std::string& gameName() const { return _gameName; }
    const std::string& applicationFolder() const { return _applicationFolder; }
    const std::string& saveFolder() const { return _saveFolder; }

    // Make the folder (and its parents) when it does not exist. On failure
    // the reason is stored in *error when given.
    bool ensureApplicationFolder(std::string* error = nullptr) const;
    bool ensureSaveFolder(std::string* error = nullptr) const;

private:
    std::string _gameName;
    std::string _applicationFolder;
    std::string _saveFolder;
};

}  // namespace platform
