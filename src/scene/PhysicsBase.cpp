/*
 * Holds what the physics parts share: their identity and layer, the drawing of a shape or a
 * clipped image, the setup of a body, the lookup of switches and the moving of followers. A
 * derived part runs init, then initCommon, and sets its content size before drawPart, as the image
 * code measures against that size. attachBody in turn relies on the layer and scene ids stored
 * earlier. References to objects, bodies and followers are held until clear, which the destructor
 * also runs.
 */
#include "scene/PhysicsBase.h"

#include <cmath>

#include "app/GameManager.h"
#include "data/ImageData.h"
#include "data/PhysicsPartData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "object/Object.h"
#include "scene/LayerPhysicsBitmask.h"
#include "scene/PhysicsPicture.h"

namespace zerv {

namespace {

constexpr float DRAW_LINE_WIDTH = 2.0f;
// Every bit but the sign bit.
constexpr int CONTACT_TEST_ALL = 0x7fffffff;
// The width of the mask. Groups that differ by a multiple of it share a bit, so 1 and 33 count as
// the same group.
constexpr int GROUP_BITS = 32;
// 180 / pi; dividing by it converts degrees back to radians.
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// The switch object id that names the part's own (root) object.
constexpr int OWN_OBJECT_ID = -2;

// A sprite of the file, top-left at (0, h), drawn without smoothing.
engine::RefPtr<engine::Sprite> imageSprite(const std::string& file, float h) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
    sprite->setPosition(0.0f, h);
    // This is a setting of the texture, not of the sprite, so it holds for whatever else draws
    // with the same texture.
    if (engine::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    return sprite;
}

// The image tiled over w x h from the top-left corner: one sprite whose
// texture repeats, however many tiles that is.
engine::RefPtr<engine::Node> tiledImage(const std::string& file, float w, float h) {
    engine::RefPtr<engine::Sprite> sprite = imageSprite(file, h);
    engine::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture) return nullptr;
    // Starting from the current parameters changes the wrapping alone and leaves the filtering
    // chosen in imageSprite.
    engine::Texture2D::TexParams params = texture->getTexParameters();
    params.wrapS = GL_REPEAT;
    params.wrapT = GL_REPEAT;
    texture->setTexParameters(params);
    // A rectangle larger than the texture makes it repeat: a 32 x 32 image over 96 x 64 shows
    // three tiles across and two down.
    sprite->setTextureRect(engine::Rect(0.0f, 0.0f, w, h));
    return sprite;
}

}  // namespace

engine::RefPtr<PhysicsBase::ForceData> PhysicsBase::ForceData::create(int layerId) {
    return engine::RefPtr<ForceData>(new ForceData(layerId));
}

PhysicsBase::PhysicsBase() = default;

PhysicsBase::~PhysicsBase() {
    // Inside a destructor this call reaches PhysicsBase::clear, not an override; what a derived
    // class holds is released by its own members.
    clear();
}

engine::RefPtr<PhysicsBase> PhysicsBase::create(data::SceneData* sceneData) {
    engine::RefPtr<PhysicsBase> part(new PhysicsBase());
    return part->init(sceneData) ? part : nullptr;
}

// The scene data is not read here; initCommon takes the scene id from it later.
bool PhysicsBase::init(data::SceneData*) {
    return engine::Node::init();
}

// The part must not be null, so callers check it first. A null scene is accepted and gives scene
// id 0.
void PhysicsBase::initCommon(const char* name, const data::PhysicsPartData* part,
                             const data::SceneData* sceneData, int layerId, int parentScenePartId) {
    setName(name);
    _scenePartsId = part->getId();
    _parentScenePartId = parentScenePartId;
    _priority = part->getPriority();
    _dispPriority = part->getDispPriority();
    _layerId = layerId;
    _sceneId = sceneData ? sceneData->getId() : 0;
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
}

// Ids, priorities and the layer stay as they were; only the references go.
void PhysicsBase::clear() {
    _rootObject = nullptr;
    _followObject = nullptr;
    _followerPhysicsBody = nullptr;
    _connectToBaseList.clear();
}

void PhysicsBase::setRootObject(Object* object) {
    _rootObject = object;
}

void PhysicsBase::setFollowObject(Object* object) {
    _followObject = object;
}

void PhysicsBase::setFollowerPhysicsBody(engine::PhysicsBody* body) {
    _followerPhysicsBody = body;
}

void PhysicsBase::update(float) {}

void PhysicsBase::updateFollowers() {
    for (const ConnectToBase& link : _connectToBaseList) {
        if (!link.anchorNode || !link.follower) continue;
        // The anchor's position is in this part's space, so converting it makes the follower
        // circle with the part as it turns, not just move along with it.
        link.follower->setPosition(convertToWorldSpace(link.anchorNode->getPosition()));
        link.follower->setRotation(getRotation());
    }
}

void PhysicsBase::setRotationFromTwoVec(const engine::Vec2& a, const engine::Vec2& b) {
    const float angle = std::atan2(b.y - a.y, b.x - a.x) * RADIANS_TO_DEGREES;
    // Half a turn reverses the direction, from a-to-b into b-to-a. Which way it is added depends
    // on the sign, and both ways give the same direction.
    const float x = angle < 0.0f ? angle - 180.0f : angle + 180.0f;
    // Node rotation runs clockwise from the y axis, atan2 anticlockwise from the x axis, hence the
    // subtraction from 90. With a at (0, 0) and b at (10, 0) the angle is 0, x is 180 and the
    // rotation is -90, so local y points left, towards a. Equal points also give -90.
    setRotation(90.0f - x);
}

int PhysicsBase::getNonCollisionMask(const std::vector<int>& groups) {
    uint32_t mask = 0;
    for (int group : groups) {
        int bit = group % GROUP_BITS;
        // The remainder keeps the sign of the group in C++, and a negative shift is undefined:
        // group -1 gives -1, which becomes bit 31.
        if (bit < 0) bit += GROUP_BITS;
        mask |= uint32_t{1} << bit;
    }
    // Groups 1, 3 and 33 give bits 1, 3 and 1 again, a mask of 10. With bit 31 set the result is
    // negative, so it is to be read as bits, not as a number.
    return static_cast<int>(mask);
}

void PhysicsBase::attachBody(engine::PhysicsBody* body, const data::PhysicsBaseData& record) {
    // Uses the stored layer and scene ids, so they must be set before a body is attached. The same
    // bits serve as category and collision mask, which pairs the body with those it shares a bit
    // with.
    const int bits = getLayerPhysicsBitmask(_layerId, _sceneId);
    body->setCategoryBitmask(bits);
    body->setCollisionBitmask(bits);
    body->setContactTestBitmask(CONTACT_TEST_ALL);
    body->setTag(getNonCollisionMask(record.getNonCollisionGroup()));
    setPhysicsBody(body);
    unscheduleUpdate();
}

// Null entries are passed over, and a reference that finds no switch counts as off.
bool PhysicsBase::anySwitchOn(int switchId, int objectId, int qualifierId) const {
    for (const auto& entry : gatherSwitches(switchId, objectId, qualifierId)) {
        if (entry && entry->getValue()) return true;
    }
    return false;
}

// Does the work of initCommon without a part record, so both priorities keep their default of 0.
void PhysicsBase::setupUnlistedPart(const char* name, const data::SceneData* sceneData, int layerId,
                                    int parentScenePartId) {
    setName(name);
    setScenePartsId(-1);
    setParentScenePartId(parentScenePartId);
    setLayerId(layerId);
    setSceneId(sceneData ? sceneData->getId() : 0);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    setPosition(engine::Vec2::ZERO);
}

std::vector<engine::RefPtr<data::PlaySwitchData>> PhysicsBase::gatherSwitches(int switchId, int objectId,
                                                                              int qualifierId) const {
    GameManager::SwitchDataList switches;
    Object* root = getRootObject();
    // Without a root object even the own-object id goes to the game-wide lookup.
    if (root && objectId == OWN_OBJECT_ID) {
        const data::PlayObjectData* play = root->getPlayObjectData();
        // Missing play data or an unknown switch leaves the list empty, and it is the caller that
        // decides what an empty list means.
        if (data::PlaySwitchData* own = play ? play->getSwitchData(switchId) : nullptr)
            switches.emplace_back(own);
    } else {
        GameManager::getInstance()->getSwitchVariableDataList(qualifierId, objectId, switchId, switches);
    }
    return switches;
}

void PhysicsBase::refuseBody(const char* what) const {
    engine::Log::warning("%s %d: %s; the part gets no body", getName().c_str(), _scenePartsId, what);
}

// Also hands back the colour to draw with: the record's 0 to 255 channels scaled to 0 to 1, or
// opaque white when the shape will only serve as a stencil.
engine::RefPtr<engine::DrawNode> PhysicsBase::newShapeNode(const data::PhysicsBaseData& record,
                                                           const engine::Vec2& position,
                                                           engine::Color4F* color) const {
    engine::RefPtr<engine::DrawNode> drawNode = engine::DrawNode::create(DRAW_LINE_WIDTH);
    drawNode->setPosition(position);
    *color = record.getColoring() ? engine::Color4F(static_cast<float>(record.getColorR()) / 255.0f,
                                                    static_cast<float>(record.getColorG()) / 255.0f,
                                                    static_cast<float>(record.getColorB()) / 255.0f,
                                                    static_cast<float>(record.getColorA()) / 255.0f)
                                  : engine::Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    return drawNode;
}

void PhysicsBase::addShapeNode(engine::DrawNode* drawNode, const data::PhysicsBaseData& record,
                               const char* defaultFile) {
    // A coloured shape is itself what is shown. Otherwise it becomes the stencil of an image, and
    // if that image cannot be made the part shows nothing.
    if (record.getColoring()) {
        addChild(drawNode);
        return;
    }
    engine::RefPtr<engine::Node> image = createImageNode(
        record.getImageId(), drawNode, record.getPlacementType(), static_cast<float>(record.getScaling()),
        engine::Vec2(static_cast<float>(record.getPlacementX()), static_cast<float>(record.getPlacementY())),
        defaultFile);
    if (image) addChild(image.get());
}

engine::RefPtr<engine::Node> PhysicsBase::createImageNode(int imageId, engine::Node* stencil,
                                                          data::PhysicsBaseData::EnumPlacement placement,
                                                          float scaling, const engine::Vec2& offset,
                                                          const char* defaultFile) {
    using Placement = data::PhysicsBaseData::EnumPlacement;
    std::string file = defaultFile ? defaultFile : "";
    // Id 0 is a real image; a negative id means none was chosen and leaves the default file in
    // place. A chosen image that has no file does not fall back to the default.
    if (imageId >= 0) {
        const data::ProjectData* project = GameManager::getInstance()->getProjectData();
        const data::ImageData* image =
            project ? project->getImageData(static_cast<uint32_t>(imageId)) : nullptr;
        file = image ? image->getFilename() : "";
        if (file.empty()) {
            engine::Log::warning("%s %d: image %d has no file; no image is shown", getName().c_str(),
                                 _scenePartsId, imageId);
            return nullptr;
        }
    }
    // No image chosen and no default is a normal case, so it ends without a warning.
    if (file.empty()) return nullptr;

    const float w = getContentSize().width;
    const float h = getContentSize().height;
    engine::RefPtr<engine::Sprite> sprite = imageSprite(file, h);
    if (!sprite) {
        engine::Log::warning("%s %d: image %d (\"%s\") cannot be read; no image is shown", getName().c_str(),
                             _scenePartsId, imageId, file.c_str());
        return nullptr;
    }
    const engine::Size spriteSize = sprite->getContentSize();
    // Tiling puts another node in place of this sprite, so what gets clipped is tracked apart from
    // it.
    engine::RefPtr<engine::Node> content = sprite;
    switch (placement) {
        case Placement::Original:
            break;
        case Placement::Stretch:
            // Guards the divisions below. A 64 x 32 image on a 128 x 128 part is scaled by 2
            // across and 4 down.
            if (spriteSize.width > 0.0f && spriteSize.height > 0.0f)
                sprite->setScale(w / spriteSize.width, h / spriteSize.height);
            break;
        case Placement::Tile:
            // A tiled image is built as a new sprite from the same file; an image without area has
            // nothing to repeat and is dropped.
            content = spriteSize.width > 0.0f && spriteSize.height > 0.0f ? tiledImage(file, w, h)
                                                                          : nullptr;
            break;
        case Placement::Scale:
            sprite->setScale(scaling);
            break;
        default:
            // Not a placement of the project data: nothing is shown.
            content = nullptr;
            break;
    }
    if (!content) return nullptr;

    engine::RefPtr<engine::ClippingNode> clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(1.0f);
    clip->addChild(content.get());

    // The clipped image is drawn once into a texture that the part shows
    // from then on, or straight past the render textures' budget.
    engine::RefPtr<PhysicsPicture> picture =
        PhysicsPicture::create(clip.get(), engine::Size(w, h),
                               engine::Log::format("the picture of physics part %d (%s)", _scenePartsId,
                                                   getName().c_str()));
    if (!picture) return nullptr;
    // The record's y offset counts downwards while node y points up, so a placement of (5, 10)
    // moves the picture 5 right and 10 down. The picture moves as a whole, clipped edge included.
    picture->setPosition(offset.x, -offset.y);
    return picture;
}

void PhysicsBase::drawDebugCircleOrFan(float startAngle, float angleRange, float radius,
                                       const engine::Color4F& color, engine::DrawNode* drawNode) const {
    if (!drawNode) return;
    // Degrees count from the fan's first edge, half the range before startAngle: with a start of
    // 90 and a range of 60, degree 0 lies at 60 and degree 59 at 119.
    const auto pointAt = [&](int degree) {
        const float radians =
            (startAngle - angleRange * 0.5f + static_cast<float>(degree)) / RADIANS_TO_DEGREES;
        return engine::Vec2(std::cos(radians) * radius, std::sin(radians) * radius);
    };
    const int range = static_cast<int>(angleRange);
    std::vector<engine::Vec2> points;
    // A solid polygon has to be convex. A fan of up to 180 degrees is, and so is a full circle;
    // anything between needs two polygons.
    if (range == 360 || range <= 180) {
        // The lower bound of 1 keeps at least one rim point when the range is below one degree.
        for (int d = 0; d < std::max(range, 1); ++d) points.push_back(pointAt(d));
        // The centre closes a fan into a wedge; in a full circle it would cut a notch.
        if (range != 360) points.push_back(engine::Vec2::ZERO);
        drawNode->drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
        return;
    }
    // A wider fan starts with a half disc, closed by the straight line between its end points.
    for (int d = 0; d < 180; ++d) points.push_back(pointAt(d));
    drawNode->drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
    points.clear();
    // Starts on the half disc's last point so that no gap shows between the two. A range of 270
    // takes degrees 0 to 179 first, then 179 to 269 and the centre.
    for (int d = 179; d < range; ++d) points.push_back(pointAt(d));
    points.push_back(engine::Vec2::ZERO);
    drawNode->drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
}

void PhysicsBase::drawDebugRectangle(const engine::Vec2& direction, float halfWidth, float length,
                                     const engine::Color4F& color, engine::DrawNode* drawNode) const {
    if (!drawNode) return;
    // The direction turned a quarter anticlockwise. It must have length 1 for halfWidth and length
    // to be true distances.
    const engine::Vec2 across = engine::Vec2(-direction.y, direction.x) * halfWidth;
    const engine::Vec2 along = direction * length;
    // The corners run round the outline, so the sides do not cross. Direction (1, 0), half width 5
    // and length 20 give (0, 5), (20, 5), (20, -5) and (0, -5).
    const engine::Vec2 corners[4] = {across, across + along, along - across, engine::Vec2::ZERO - across};
    drawNode->drawSolidPoly(corners, 4, color);
}

}  // namespace zerv
