/*
 * Builds the background of a message as child nodes around this node's origin. Both init overloads
 * read type, template, image, transparency and size from their command data and pass them to
 * createBackground, which chooses between the rectangle and the image drawing. The size it returns
 * becomes the node's content size. No case is treated as a failure: init returns true throughout,
 * and an image that cannot be shown costs only the background.
 */
#include "presentation/MessageWindowNode.h"

#include "app/GameManager.h"
#include "data/ImageData.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandScrollMessageShowData.h"
#include "data/ProjectData.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/base/Vec2.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// The result of init needs no check because it is true in every case. Null data gives a node
// without children whose size is not set here, not a null pointer.
engine::RefPtr<MessageWindowNode> MessageWindowNode::create(const data::ObjectCommandScrollMessageShowData* data) {
    engine::RefPtr<MessageWindowNode> node(new MessageWindowNode());
    node->init(data);
    return node;
}

engine::RefPtr<MessageWindowNode> MessageWindowNode::create(const data::ObjectCommandMessageShowData* data) {
    engine::RefPtr<MessageWindowNode> node(new MessageWindowNode());
    node->init(data);
    return node;
}

bool MessageWindowNode::init(const data::ObjectCommandScrollMessageShowData* data) {
    if (!data) return true;
    const int type = static_cast<int>(data->getBackgroundType());
    // An image background without an image keeps its size and shows nothing.
    if (type == TYPE_IMAGE && data->getImageId() < 0) {
        setContentSize(engine::Size(static_cast<float>(data->getBackgroundWidth()),
                                    static_cast<float>(data->getBackgroundHeight())));
        return true;
    }
    setContentSize(createBackground(type, static_cast<int>(data->getTemplateId()), data->getImageId(),
                                    data->getBackgroundTransparency(), data->getBackgroundWidth(),
                                    data->getBackgroundHeight()));
    return true;
}

// An image window without an image needs no test of its own here: createImage returns the full
// size for a negative id and logs nothing.
bool MessageWindowNode::init(const data::ObjectCommandMessageShowData* data) {
    if (!data) return true;
    setContentSize(createBackground(static_cast<int>(data->getWindowType()), static_cast<int>(data->getTemplateId()),
                                    data->getImageId(), data->getWindowTransparency(), data->getWindowWidth(),
                                    data->getWindowHeight()));
    return true;
}

// Type -1 with 400 x 120 returns 400 x 120 and adds no child. A type outside the three constants
// returns 0 x 0, so the node ends up without an extent.
engine::Size MessageWindowNode::createBackground(int type, int templateId, int imageId, int transparency, int width,
                                                 int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    switch (type) {
        case TYPE_NONE:
            return engine::Size(w, h);
        case TYPE_TEMPLATE:
            return createTemplate(w, h, transparency, templateId);
        case TYPE_IMAGE:
            return createImage(w, h, imageId, transparency);
        default:
            return engine::Size(0, 0);
    }
}

engine::Size MessageWindowNode::createTemplate(float width, float height, int transparency, int templateId) {
    // The corners lie half a size either side of the origin: 400 x 120 runs from (-200, 60) to
    // (200, -60).
    const engine::Vec2 topLeft(-width / 2, height / 2);
    const engine::Vec2 bottomRight(width / 2, -height / 2);
    // Transparency is a percentage, the reverse of alpha: 30 gives 0.7.
    const float alpha = static_cast<float>(100 - transparency) * 0.01f;
    // Templates 0 and 1 are black; any other id gives white.
    const float shade = templateId == 0 || templateId == 1 ? 0.0f : 1.0f;
    const engine::Color4F color(shade, shade, shade, alpha);

    engine::RefPtr<engine::DrawNode> fill = engine::DrawNode::create(2.0f);
    fill->drawSolidRect(topLeft, bottomRight, color);
    addChild(fill.get());
    // Only template 0 gets the outline. It is a second node added after the fill and uses the same
    // alpha, so both fade together.
    if (templateId == 0) {
        engine::RefPtr<engine::DrawNode> outline = engine::DrawNode::create(2.0f);
        outline->drawRect(topLeft, bottomRight, engine::Color4F(1.0f, 1.0f, 1.0f, alpha));
        addChild(outline.get());
    }
    return engine::Size(width, height);
}

// A negative id means that no image was chosen and passes silently, while an id that leads to no
// loadable file is logged. Both return the requested size.
engine::Size MessageWindowNode::createImage(float width, float height, int imageId, int transparency) {
    if (imageId < 0) return engine::Size(width, height);
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const data::ImageData* image = project ? project->getImageData(static_cast<uint32_t>(imageId)) : nullptr;
    engine::RefPtr<engine::Sprite> sprite =
        image && !image->getFilename().empty() ? engine::Sprite::create(image->getFilename()) : nullptr;
    if (!sprite) {
        // The window keeps its size and shows its text without a background.
        engine::Log::warning("message window: image %d cannot be shown; the window has no background", imageId);
        return engine::Size(width, height);
    }
    if (engine::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    // The middle anchor centres the image on the origin, as the template rectangle is.
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The cast cuts off the fraction: transparency 0 gives 255, 50 gives 127 and 100 gives 0.
    const int opacity = static_cast<int>(static_cast<float>(100 - transparency) * 0.01f * 255.0f);
    sprite->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
    // The image is stretched to the window size; its own proportions are not kept.
    sprite->setContentSize(engine::Size(width, height));
    addChild(sprite.get());
    return engine::Size(width, height);
}

}  // namespace zerv
