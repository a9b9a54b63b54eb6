/*
 * Keeps the pictures of the running scene and decides at each update which of them advance and
 * which go. addImage creates the pictures for all targets first, then hangs each sprite on a node
 * chosen by layer and appends the picture to _imageList. update advances the pictures and passes
 * the finished ones to removeImage, which undoes the adding: sprite off its parent, stops lifted,
 * entry dropped. MovieManager is consulted too, since a movie that stops the game also holds the
 * pictures still.
 */
#include "presentation/ImageManager.h"

#include <algorithm>
#include <utility>

#include "animation/Player.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/PlayObjectData.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "presentation/MovieManager.h"
#include "presentation/OverlayPlacement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

// The slot is a local static, built on first use, so it does not depend on the order in which
// other statics are set up. Returning a reference lets purge and setInstance replace the content.
engine::RefPtr<ImageManager>& instanceSlot() {
    static engine::RefPtr<ImageManager> instance;
    return instance;
}

using zerv::OverlayPlacement;

}  // namespace

ImageManager* ImageManager::getInstance() {
    engine::RefPtr<ImageManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<ImageManager>(new ImageManager());
    return instance.get();
}

bool ImageManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void ImageManager::purge() {
    instanceSlot() = nullptr;
}

void ImageManager::setInstance(engine::RefPtr<ImageManager> manager) {
    instanceSlot() = std::move(manager);
}

ImageManager::~ImageManager() = default;

// A negative image id is ignored without a log line. A target whose picture cannot be created is
// skipped, and the other targets still get theirs.
void ImageManager::addImage(zerv::Object* object, zerv::data::ObjectCommandImageShowData* showData) {
    if (!object || !showData || showData->getImageId() < 0) return;
    const OverlayPlacement::Request request = OverlayPlacement::requestOf(*showData);
    ImageList added;
    for (zerv::Object* target : OverlayPlacement::targetsOf(*object, request)) {
        if (engine::RefPtr<zerv::Image> image = zerv::Image::create(target, showData)) added.push_back(std::move(image));
    }

    for (size_t i = 0; i < added.size(); ++i) {
        zerv::Image& image = *added[i];
        // The backside flag comes from the commanding object's player, even when the picture
        // belongs to a locked object.
        if (const zerv::Player* player = object->getPlayer())
            image.setObjectBackside(player->getTimelineBackside(request.connectId));
        // Image::init has already placed the stops of every picture in added, so those that never
        // reach the list must give them back here. With three pictures and a failure at the
        // second, the first stays shown and the second and third are released.
        if (!attach(image, *object)) {
            // This picture and the ones after it are dropped: the stops they
            // asked for go with them.
            for (size_t j = i; j < added.size(); ++j)
                OverlayPlacement::applyStops(*added[j]->getObject(), request, 0);
            return;
        }
        _imageList.push_back(added[i]);
    }
}

// The commander's layer decides whether the menu case applies, but the sprite then becomes a child
// of the picture's own object. Each false return comes before any addChild, so the caller has no
// sprite to detach.
bool ImageManager::attach(zerv::Image& image, const zerv::Object& commander) {
    engine::Sprite* sprite = image.getSprite();
    const int z = image.getObjectBackside() ? OverlayPlacement::Z_BACKSIDE : OverlayPlacement::Z_FRONT;
    // A picture of an object on a menu layer rides on its object.
    if (OverlayPlacement::layerKind(commander) == zerv::SceneLayer::EnumType::Menu) {
        image.getObject()->addChild(sprite, z);
        return true;
    }
    const int layerId = image.getLayerId();
    if (layerId < 0) return false;
    zerv::Scene* scene = OverlayPlacement::currentScene();
    if (!scene) return false;
    engine::Node* parent = nullptr;
    int localZ = z;
    if (layerId == OverlayPlacement::LAYER_BACKGROUND) {
        parent = scene->getSceneBackground();
        // On the background the front or back choice is not used; the sprite goes in at z 0.
        localZ = 0;
    } else if (layerId == OverlayPlacement::LAYER_MENU) {
        parent = scene->getMenuLayer(OverlayPlacement::LAYER_MENU);
        localZ = OverlayPlacement::Z_MENU_LAYER;
    } else {
        // A menu layer gives the sprite and its children the menu camera.
        parent = scene->getSceneLayer(layerId);
    }
    if (!parent) {
        engine::Log::warning("image %u: the scene has no layer %d to show it on",
                             image.getImageData()->getId(), layerId);
        return false;
    }
    parent->addChild(sprite, localZ);
    return true;
}

void ImageManager::update(float dt) {
    // If a picture stops the game, it alone advances, even when a later one asks for the stop too.
    // If only a movie does, stopImage is null and no picture advances.
    zerv::Image* stopImage = getImageCheckGameStop();
    const bool gameStopped = stopImage || MovieManager::getInstance()->getMovieCheckGameStop();
    // The loop runs over a copy, so a change to _imageList during an update cannot invalidate the
    // iteration, and the copy's references keep each picture alive.
    const ImageList images = _imageList;
    for (const auto& image : images) {
        if (!gameStopped || image.get() == stopImage) image->update(dt);
    }
    // One removal a pass, from the start again each time; the close test
    // runs on every examined picture, updated or not.
    while (zerv::Image* closing = OverlayPlacement::firstWhere(
               _imageList, [](zerv::Image& image) { return image.isStop() || image.isClose(); }))
        removeImage(closing);
}

// A picture that is not in the list is left alone, stops included, so a second removal does not
// lift them twice.
void ImageManager::removeImage(zerv::Image* image) {
    auto found =
        std::find_if(_imageList.begin(), _imageList.end(),
                     [image](const engine::RefPtr<zerv::Image>& entry) { return entry.get() == image; });
    if (found == _imageList.end()) return;
    // This reference holds the picture until the function returns, so it is not destroyed in the
    // middle of the erase.
    const engine::RefPtr<zerv::Image> keep = *found;
    if (engine::Sprite* sprite = image->getSprite()) sprite->removeFromParent();
    OverlayPlacement::applyStops(*image->getObject(), OverlayPlacement::requestOf(*image->getImageShowData()),
                                 0);
    _imageList.erase(found);
}

void ImageManager::removeImage(zerv::Object* object) {
    while (zerv::Image* image = OverlayPlacement::firstOf(_imageList, object)) removeImage(image);
}

// The result is a separate list with its own references, so it stays valid while pictures are
// removed from the manager.
ImageManager::ImageList ImageManager::getImageArray(const zerv::Object* object) const {
    return OverlayPlacement::entriesOf(_imageList, object);
}

zerv::Image* ImageManager::getImageCheckGameStop() const {
    return OverlayPlacement::firstWhere(
        _imageList, [](const zerv::Image& image) { return image.getImageShowData()->getStopGame(); });
}
