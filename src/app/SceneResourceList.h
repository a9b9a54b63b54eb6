#pragma once

#include <string>
#include <vector>

namespace zerv::data {
class ObjectData;
class ProjectData;
class SceneData;
}  // namespace zerv::data

// What a scene will draw and play, found through its tiles, its placed
// objects and the object definitions those lead to (objects they create,
// change into or fire as bullets). Each definition is walked once, so
// objects that create each other end the walk.
class SceneResourceList {
public:
    SceneResourceList(const zerv::data::ProjectData& project, const zerv::data::SceneData& scene);

    // Image file names, each once, in the order found: with withMenu the
    // tiles of the scene's preloaded menu layers first; then the tiles of
    // the scene's own layers; the images of the placed objects'
    // definitions; with withMenu last those of the menu scene's visible
    // objects on the preloaded menu layers.
    std::vector<std::string> collectImages(bool withMenu) const;
    // Sound-effect ids above 0, each once, in the order found: tiles that
    // play one, then for each placed object the frames of its animation and
    // its sound-effect commands that are not switched off.
    std::vector<int> collectSoundEffects() const;

private:
    void addTileImages(const zerv::data::SceneData& scene, int layerId, std::vector<std::string>& out) const;
    void addObjectImages(int objectId, std::vector<int>& handled, std::vector<std::string>& out) const;
    void addObjectSoundEffects(const zerv::data::ObjectData& object, std::vector<int>& out) const;
    // The ids of the objects a command list leads to.
    std::vector<int> objectsNamedBy(const zerv::data::ObjectData& object) const;

    const zerv::data::ProjectData& _project;
    const zerv::data::SceneData& _scene;
};
