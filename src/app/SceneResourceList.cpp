/*
 * Works out which image files and sound effects a scene needs by walking the project's data.
 * Images come from tiles and from the definitions of placed objects, and the search goes on
 * through the objects those definitions' commands name, as listed by objectsNamedBy(). Sound
 * effects come from the scene's tiles and the placed objects' own definitions, without following
 * the objects these name. Both searches fill their lists through addOnce(), so a value keeps the
 * place where it was first found. Null entries and ids the project does not know are skipped
 * without a report.
 */
#include "app/SceneResourceList.h"

#include <algorithm>

#include "data/AnimationData.h"
#include "data/DirectionData.h"
#include "data/FrameData.h"
#include "data/ImageData.h"
#include "data/LayerData.h"
#include "data/MotionData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectCommandBulletFireData.h"
#include "data/ObjectCommandObjectChangeData.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ObjectCommandSoundPlayData.h"
#include "data/ObjectData.h"
#include "data/ObjectFireBulletSettingData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"
#include "data/Tile.h"
#include "data/TileData.h"
#include "data/TilesetData.h"

namespace {

using zerv::data::ObjectCommandData;
using CommandType = ObjectCommandData::EnumObjCommandType;

// Searches the whole list before appending, which keeps the order of first finding: adding 4, 7, 4
// leaves 4, 7. The cost grows with the length of the list.
template <class T>
void addOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

template <class T>
bool contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Calls visit for every command of every action of the definition that is
// not switched off.
template <class Visit>
void forEachCommand(const zerv::data::ObjectData& object, Visit&& visit) {
    // An action or command entry may be null, so both levels are tested before use. Objects named
    // or sounds played by a switched-off command therefore reach neither result through it.
    for (const auto& [actionId, action] : object.getActionList()) {
        if (!action) continue;
        for (const auto& [commandId, command] : action->getObjCommandList()) {
            if (command && !command->getIgnored()) visit(*command);
        }
    }
}

// Calls visit for every direction of every motion of the animation.
template <class Visit>
void forEachDirection(const zerv::data::AnimationData& animation, Visit&& visit) {
    for (const auto& [motionId, motion] : animation.getMotionList()) {
        if (!motion) continue;
        for (const auto& [directionId, direction] : motion->getDirectionList()) {
            if (direction) visit(*direction);
        }
    }
}

}  // namespace

// Both arguments are kept as references, so the project and the scene have to outlive this object.
// Nothing is gathered here: each collect call walks the data anew.
SceneResourceList::SceneResourceList(const zerv::data::ProjectData& project,
                                     const zerv::data::SceneData& scene)
    : _project(project), _scene(scene) {}

std::vector<std::string> SceneResourceList::collectImages(bool withMenu) const {
    std::vector<std::string> images;
    // Without withMenu, or when the project has no menu scene, both pointers stay null and the two
    // menu passes below are skipped. Later uses of menuScene rely on menuLayerIds being set only
    // when menuScene is.
    const zerv::data::SceneData* menuScene = withMenu ? _project.getMenuSceneData() : nullptr;
    const std::vector<int>* menuLayerIds = menuScene ? _scene.getPreloadMenuLayerIdList() : nullptr;

    if (menuLayerIds) {
        for (const int layerId : *menuLayerIds) addTileImages(*menuScene, layerId, images);
    }
    for (const auto& [layerId, layer] : _scene.getLayerList()) {
        if (layer) addTileImages(_scene, static_cast<int>(layerId), images);
    }

    // One list serves the scene's objects and the menu's, so an object named by definitions on
    // both sides is not followed a second time.
    std::vector<int> handled;
    for (const auto& [partId, placed] : _scene.getScenePartObjectList()) {
        if (placed) addObjectImages(placed->getObjectId(), handled, images);
    }
    // The layer ids drive the outer loop, so images come in the order of the preload list, at the
    // price of one pass over the menu scene's objects for each id.
    if (menuLayerIds) {
        for (const int layerId : *menuLayerIds) {
            for (const auto& [partId, placed] : menuScene->getScenePartObjectList()) {
                // The layer index is one less than the layer id: an object with index 2 belongs to
                // layer id 3. Hidden menu objects are left out, while the scene's own objects
                // above are taken whether visible or not.
                if (placed && placed->getVisible() && placed->getLayerIndex() + 1 == layerId)
                    addObjectImages(placed->getObjectId(), handled, images);
            }
        }
    }
    return images;
}

void SceneResourceList::addTileImages(const zerv::data::SceneData& scene, int layerId,
                                      std::vector<std::string>& out) const {
    const zerv::data::LayerData* layer = scene.getLayer(layerId);
    if (!layer) return;
    for (const auto& tile : layer->getTileList()) {
        const zerv::data::TilesetData* tileset =
            tile ? _project.getTilesetData(tile->getTilesetId()) : nullptr;
        // A negative image id means the tileset has no image. It has to be ruled out before the
        // cast below, which would turn -1 into 4294967295.
        if (!tileset || tileset->getImageId() < 0) continue;
        const zerv::data::ImageData* image =
            _project.getImageData(static_cast<uint32_t>(tileset->getImageId()));
        if (image && !image->getFilename().empty()) addOnce(out, image->getFilename());
    }
}

void SceneResourceList::addObjectImages(int objectId, std::vector<int>& handled,
                                        std::vector<std::string>& out) const {
    // Depth first, as a recursion over the objects each definition names
    // would go, with the pending names kept here instead of on the stack.
    struct Frame {
        // The ids named by one definition, with next as the position of the first one not yet
        // looked at. A frame is finished when next reaches the size of named.
        std::vector<int> named;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](int id) {
        const zerv::data::ObjectData* object =
            id >= 0 ? _project.getObjectData(static_cast<uint32_t>(id)) : nullptr;
        if (!object) return;
        // Marked before the named objects are followed, which is what ends cycles. If 5 creates 7
        // and 7 creates 5, entering 5 and then 7 leaves both in handled, so the 5 named by 7 is
        // skipped and both frames are popped.
        handled.push_back(id);
        const zerv::data::AnimationData* animation =
            object->getAnimationId() >= 0
                ? _project.getAnimationData(static_cast<uint32_t>(object->getAnimationId()))
                : nullptr;
        if (animation) {
            forEachDirection(*animation, [&](const zerv::data::DirectionData& direction) {
                const zerv::data::ResourceInfoData* info =
                    animation->getResourceInfoData(direction.getResourceInfoId());
                // A direction contributes an image only when its resource info exists, is flagged
                // as an image and has an id of 0 or more.
                if (!info || !info->getImage() || info->getImageId() < 0) return;
                const zerv::data::ImageData* image =
                    _project.getImageData(static_cast<uint32_t>(info->getImageId()));
                if (image && !image->getFilename().empty()) addOnce(out, image->getFilename());
            });
        }
        stack.push_back(Frame{objectsNamedBy(*object), 0});
        // The definition's own id never leads back to it.
        std::erase(stack.back().named, id);
    };

    enter(objectId);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.named.size()) {
            stack.pop_back();
            continue;
        }
        // The id is copied and next advanced before enter() runs, because enter() may push onto
        // the stack and move its frames, leaving the frame reference dangling. It must not be used
        // after that call.
        const int next = frame.named[frame.next++];
        if (!contains(handled, next)) enter(next);
    }
}

// Returns ids in command order, possibly repeated or negative; addObjectImages() filters them
// through handled and the checks in enter().
std::vector<int> SceneResourceList::objectsNamedBy(const zerv::data::ObjectData& object) const {
    std::vector<int> named;
    forEachCommand(object, [&](const ObjectCommandData& command) {
        switch (command.getCommandType()) {
            case CommandType::ObjectCreate:
                if (auto* create = dynamic_cast<const zerv::data::ObjectCommandObjectCreateData*>(&command))
                    named.push_back(create->getObjectId());
                break;
            case CommandType::ObjectChange:
                if (auto* change = dynamic_cast<const zerv::data::ObjectCommandObjectChangeData*>(&command))
                    named.push_back(change->getObjectId());
                break;
            case CommandType::BulletFire:
                if (auto* fire = dynamic_cast<const zerv::data::ObjectCommandBulletFireData*>(&command)) {
                    // A fire command holds only a bullet id. The object to follow is found through
                    // the setting with that id in the same definition, and a bullet without a
                    // setting names nothing.
                    const auto& settings = object.getFireBulletSettingList();
                    if (const auto& setting = settings.get(fire->getBulletId()))
                        named.push_back(setting->getBulletObjectId());
                }
                break;
            default:
                break;
        }
    });
    return named;
}

std::vector<int> SceneResourceList::collectSoundEffects() const {
    std::vector<int> ids;
    for (const auto& [layerId, layer] : _scene.getLayerList()) {
        if (!layer) continue;
        for (const auto& tile : layer->getTileList()) {
            const zerv::data::TilesetData* tileset =
                tile ? _project.getTilesetData(tile->getTilesetId()) : nullptr;
            if (!tileset) continue;
            // The tile's coordinates give the key of its entry in the tileset's tile data. A tile
            // whose key has no entry there plays nothing.
            const int key = tileset->getTileIndex(tile->getX(), tile->getY());
            const auto& tileData = tileset->getTileDataList().get(key);
            if (tileData && tileData->getPlaySe() && tileData->getPlaySeId() > 0)
                addOnce(ids, tileData->getPlaySeId());
        }
    }
    // Several placed objects may share a definition, which is then walked for each of them;
    // addOnce() keeps the ids from repeating.
    for (const auto& [partId, placed] : _scene.getScenePartObjectList()) {
        const int objectId = placed ? placed->getObjectId() : -1;
        const zerv::data::ObjectData* object =
            objectId >= 0 ? _project.getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
        if (object) addObjectSoundEffects(*object, ids);
    }
    return ids;
}

void SceneResourceList::addObjectSoundEffects(const zerv::data::ObjectData& object,
                                              std::vector<int>& out) const {
    const zerv::data::AnimationData* animation =
        object.getAnimationId() >= 0
            ? _project.getAnimationData(static_cast<uint32_t>(object.getAnimationId()))
            : nullptr;
    if (animation) {
        forEachDirection(*animation, [&](const zerv::data::DirectionData& direction) {
            for (const auto& [frameId, frame] : direction.getFrameList()) {
                // The flag and the id must both be set: a frame with an id but its flag off adds
                // nothing, nor does one with the flag on and id 0.
                if (frame && frame->getPlaySe() && frame->getPlaySeId() > 0)
                    addOnce(out, frame->getPlaySeId());
            }
        });
    }
    forEachCommand(object, [&](const ObjectCommandData& command) {
        if (command.getCommandType() != CommandType::SoundPlay) return;
        auto* sound = dynamic_cast<const zerv::data::ObjectCommandSoundPlayData*>(&command);
        // Sound commands of a type other than Se are passed over, so their ids do not mix with
        // sound-effect ids.
        if (sound && sound->getSoundType() == zerv::data::ObjectCommandSoundPlayData::EnumSound::Se &&
            sound->getSeId() > 0)
            addOnce(out, sound->getSeId());
    });
}
