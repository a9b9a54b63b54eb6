/*
 * Builds what a scene shows behind its layers, then moves and redraws it once a frame. create runs
 * init, which makes the colour plate first and then, if the scene data asks for it, loads the
 * image and fills _spriteBackgroundList, whose first sprite is the reference for scrolling. update
 * finishes shader removals, advances the GIF and scrolls, while updateRenderer decides between the
 * render texture and the plain node. The shader methods pass their work to ScreenShaderChain and
 * share _renderTexture, which is made on demand and dropped in update.
 */
#include "scene/SceneBackground.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"
#include "data/TextureFromImage.h"
#include "engine/base/Log.h"
#include "presentation/PrimitiveManager.h"
#include "engine/core/Director.h"
#include "scene/Scene.h"
#include "scene/ScreenShaderChain.h"

namespace zerv {
namespace {

// The smallest whole number of images that covers the length (at least one).
float coveringMultiple(float image, float length) {
    // An image 300 wide over a length of 800 gives ceil(2.67) = 3 images, so 900; an image 1000
    // wide gives one image, so 1000. The image length must be above zero, which createImage checks
    // before it calls this.
    const float count = std::max(1.0f, std::ceil(length / image));
    return image * count;
}

}  // namespace

// The reference is held before init runs, so a background whose init fails is released on return
// and the caller gets null.
engine::RefPtr<SceneBackground> SceneBackground::create(Scene* scene) {
    engine::RefPtr<SceneBackground> background(new SceneBackground());
    return background->init(scene) ? background : nullptr;
}

SceneBackground::~SceneBackground() {
    // The plate is registered with the manager as well as being a child here, so it has to be
    // taken out there too. Without a manager there is nothing to take it from.
    if (!PrimitiveManager::hasInstance()) return;
    PrimitiveManager* primitives = PrimitiveManager::getInstance();
    // The loop walks a copy of the list, so a remove that changes the manager's own list cannot
    // break the iteration.
    for (const engine::RefPtr<PrimitiveNode>& node : PrimitiveManager::PrimList(primitives->getPrimList())) {
        // Plates of other backgrounds carry the same name, so the parent is compared as well.
        if (node && node->getParent() == this && node->getName() == PLATE_NAME) primitives->remove(node.get());
    }
}

bool SceneBackground::init(Scene* scene) {
    if (!engine::Node::init() || !scene) return false;
    _scene = scene;
    // Scene data may be null; the background is then a black plate without an image.
    _sceneData = scene->getSceneData();
    _sceneSize = engine::Size(scene->getSceneSize().x, scene->getSceneSize().y);
    // The covered area equals the scene until createImage has loaded an image and knows its size.
    _sceneBackgroundSize = _sceneSize;
    if (!createPlate()) return false;
    if (_sceneData && _sceneData->getSetBgImageFlag()) createImage();
    return true;
}

bool SceneBackground::createPlate() {
    // Colour channels run from 0 to 255 here and from 0 to 1 in Color4F, so 51 becomes 0.2. Alpha
    // is fixed at 1, which keeps the plate opaque.
    const engine::Color3B colour = _sceneData ? _sceneData->getBgColor() : engine::Color3B(0, 0, 0);
    PrimitiveNode* plate = PrimitiveManager::getInstance()->createPlate(
        0.0f, 0.0f, _sceneSize.width, _sceneSize.height,
        engine::Color4F(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f));
    if (!plate) return false;
    plate->setAnchorPoint(engine::Vec2::ZERO);
    plate->setPosition(engine::Vec2::ZERO);
    // The destructor finds the plate again by this name.
    addChild(plate, 0, PLATE_NAME);
    return true;
}

// A background image that cannot be shown leaves the colour plate alone on
// the background, with a log line naming the image.
void SceneBackground::createImage() {
    // _sceneData is used unchecked here, as init calls this method only when it is set.
    const int imageId = _sceneData->getBgImageId();
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // The sign is tested before the cast, since -1 as an unsigned id would become a huge number.
    // An id without image data ends the method quietly; the warning below is for an image that is
    // known but gives no usable texture.
    const data::ImageData* image = project && imageId >= 0 ? project->getImageData(static_cast<uint32_t>(imageId)) : nullptr;
    if (!image) return;
    const int placement = static_cast<int>(_sceneData->getBgImagePlacement());
    float w = 0.0f;
    float h = 0.0f;
    engine::RefPtr<engine::Texture2D> texture = loadTexture(image->getFilename(), placement, w, h);
    // A zero width or height must stop here, because the covering multiple and the scales in
    // createSpriteBackground divide by the image size.
    if (!texture || w <= 0.0f || h <= 0.0f) {
        engine::Log::warning("scene %d: background image \"%s\" cannot be shown; only the colour shows",
                             _sceneData->getId(), image->getName().c_str());
        // Without sprites to show it, the animation would still be advanced by every update.
        _gifAnimation = nullptr;
        return;
    }
    // This must come before the first sprite is made, as the tiled case takes its texture
    // rectangle from it. Stretched and Cover replace the value in createSpriteBackground.
    _sceneBackgroundSize = engine::Size(coveringMultiple(w, _sceneSize.width), coveringMultiple(h, _sceneSize.height));

    engine::RefPtr<SceneBackgroundSprite> first = createSpriteBackground(texture.get(), placement);
    if (!first) return;
    addChild(first.get());
    _spriteBackgroundList.push_back(first);
    if (placement == Tiled) {
        // The shader is made for the first sprite only; addSprite hands its program state to the
        // copies, so it has to exist before they are added.
        _shader = Shader::createShaderKind(first.get(), _sceneBackgroundSize, Shader::TextureRepeat, 1);
        if (_shader) {
            _shader->setIgnored(false);
            _shader->setIntensity(1.0f, 0.0f);
            // The repeat program wraps texture coordinates at Resolution /
            // TexSize: the image's share of the padded texture.
            _shader->setShaderTextureRepeat(texture->getContentSize(), engine::Size(w, h));
        }
        // The covered area starts at the scene's top.
        first->setPosition(0.0f, _sceneSize.height - _sceneBackgroundSize.height);
    }
    // Taken after the tiled shift, so that copies and scrolling measure from where the first
    // sprite really stands. With a scene 600 high and an image 250 high, the covered height is 750
    // and the base y is 600 - 750 = -150.
    _basePosition = first->getPosition();

    // A still image needs one sprite. A moving one gets copies to the right, above, and diagonally
    // between them; none is needed on the left or below, as scroll keeps the block's offset at or
    // under zero on both axes.
    if (_sceneData->getBgImageMoveSpeed() != 0.0) {
        const float width = _sceneBackgroundSize.width;
        const float height = _sceneBackgroundSize.height;
        for (const engine::Vec2& offset : {engine::Vec2(width, 0.0f), engine::Vec2(width, height),
                                          engine::Vec2(0.0f, height)}) {
            addSprite(texture.get(), _basePosition + offset);
        }
    }
}

// Returns the texture and writes the picture's own size to w and h. When a GIF cannot be opened
// they keep the caller's values, which are zero in createImage.
engine::RefPtr<engine::Texture2D> SceneBackground::loadTexture(const std::string& file, int placement, float& w,
                                                               float& h) {
    if (file.find(".gif") != std::string::npos) {
        _gifAnimation = GifAnimation::create(file);
        if (!_gifAnimation) return nullptr;
        // gifTexture returns the texture of the current frame, so the frame is chosen before it is
        // asked for.
        _gifAnimation->setFrame(0);
        engine::RefPtr<engine::Texture2D> texture = gifTexture();
        w = texture ? texture->getContentSize().width : 0.0f;
        h = texture ? texture->getContentSize().height : 0.0f;
        return texture;
    }
    // The picture size comes from the loader and not from the texture, since the texture of a
    // tiled image may be padded and so larger than the picture.
    engine::RefPtr<engine::Texture2D> texture =
        createTextureFromImageFile(file, placement == Tiled, &_paddedImage, &w, &h);
    // Alias parameters select nearest-texel sampling, so pixels stay sharp when the image is
    // scaled.
    if (texture) texture->setAliasTexParameters();
    return texture;
}

// The texture of the GIF's current frame, shared with all that show that
// frame of the file with the same sampling. Every frame is sampled as a
// texture made from a picture is by default, the first as the later ones.
engine::RefPtr<engine::Texture2D> SceneBackground::gifTexture() const {
    return _gifAnimation ? _gifAnimation->getCurrentTexture(engine::Texture2D::TexParams{}) : nullptr;
}

// Makes one sprite placed and scaled for the placement. It also sets _sceneBackgroundSize for
// Stretched and Cover; the calls made for the scrolling copies work out the same values again, so
// repeating it changes nothing.
engine::RefPtr<SceneBackgroundSprite> SceneBackground::createSpriteBackground(engine::Texture2D* texture,
                                                                             int placement) {
    engine::RefPtr<SceneBackgroundSprite> sprite = SceneBackgroundSprite::createWithTexture(texture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    const float sw = _sceneSize.width;
    const float sh = _sceneSize.height;
    const float w = sprite->getContentSize().width;
    const float h = sprite->getContentSize().height;
    sprite->setPosition(0.0f, 0.0f);
    switch (placement) {
        case Centred:
            // In a scene 800 wide, an image 300 wide starts at 250, and one 1000 wide starts at
            // -100, losing 100 on either side.
            sprite->setPosition((sw - w) / 2.0f, (sh - h) / 2.0f);
            break;
        case Stretched:
            sprite->setScale(sw / w, sh / h);
            _sceneBackgroundSize = _sceneSize;
            break;
        case Tiled:
            // The rectangle can be larger than one image; the repeat shader set up in createImage
            // fills it with further images.
            sprite->setTextureRect(engine::Rect(0.0f, 0.0f, _sceneBackgroundSize.width, _sceneBackgroundSize.height));
            break;
        case Cover: {
            // The larger ratio wins, so neither axis leaves a gap. For a scene of 800 x 600 and an
            // image of 400 x 200 the ratios are 2 and 3, so the scale is 3, the covered area is
            // 1200 x 600 and x becomes -(1200 - 800) / 2 = -200.
            const float s = std::max(sw / w, sh / h);
            sprite->setScale(s);
            _sceneBackgroundSize = engine::Size(w * s, h * s);
            // Centred and cropped equally on the long side.
            if (sw / w > sh / h) {
                sprite->setPosition(0.0f, -(h * s - sh) / 2.0f);
            } else {
                sprite->setPosition(-(w * s - sw) / 2.0f, 0.0f);
            }
            break;
        }
        // An unknown placement leaves the image unscaled at the origin.
        default:
            break;
    }
    return sprite;
}

void SceneBackground::addSprite(engine::Texture2D* texture, const engine::Vec2& position) {
    const int placement = static_cast<int>(_sceneData->getBgImagePlacement());
    engine::RefPtr<SceneBackgroundSprite> sprite = createSpriteBackground(texture, placement);
    if (!sprite) return;
    // This replaces the position that the placement gave; scale and texture rectangle stay as
    // createSpriteBackground set them.
    sprite->setPosition(position);
    if (_shader) sprite->setGLProgramState(_shader->getProgramState());
    addChild(sprite.get());
    _spriteBackgroundList.push_back(sprite);
}

void SceneBackground::update(float dt) {
    // Shaders whose fade has ended wait in the shared list and are taken off here, and the render
    // texture goes when removeListed reports true.
    if (ScreenShaderChain::removeListed(_renderTexture.get(), *_removeShaderList)) removeRenderTexture();
    if (_gifAnimation && _gifAnimation->update(dt)) {
        if (engine::RefPtr<engine::Texture2D> texture = gifTexture()) {
            // The copies of a scrolling image show one picture together, so a new frame is set on
            // all of them at once.
            for (const engine::RefPtr<SceneBackgroundSprite>& sprite : _spriteBackgroundList)
                sprite->setTexture(texture.get());
        }
    }
    // scroll reads the scene data without a check of its own, so the test for null belongs here.
    if (_sceneData && _sceneData->getSetBgImageFlag() && _sceneData->getBgImageMoveSpeed() != 0.0) scroll();
    // The copied list keeps the sprites alive and the loop valid even if an update changes the
    // original list.
    for (const engine::RefPtr<SceneBackgroundSprite>& sprite : SpriteList(_spriteBackgroundList)) sprite->update(dt);
    SceneSprite::updateAll(_sceneSpriteList, dt);
}

// Moves the block by one frame's step (not scaled by the time step); when the
// first sprite has gone a whole covered width (or height) past its base, or
// has passed it moving right (or up), the block goes back by that width, so
// the offset stays in (-W, 0] on each axis and the picture never jumps.
void SceneBackground::scroll() {
    // The list is empty when the image could not be shown, and front() needs at least one sprite.
    if (_spriteBackgroundList.empty()) return;
    const engine::Vec2 v = getVectorFromDegree(_sceneData->getBgImageMoveDirection()) *
                           static_cast<float>(_sceneData->getBgImageMoveSpeed());
    for (const engine::RefPtr<SceneBackgroundSprite>& sprite : _spriteBackgroundList)
        sprite->setPosition(sprite->getPosition() + v);

    // getPosition gives the exact position, not the truncated one the sprite is drawn at, so
    // fractions of a pixel count here. One sprite is enough to measure, since all of them move by
    // the same step.
    const engine::Vec2 p = _spriteBackgroundList.front()->getPosition() - _basePosition;
    const auto back = [](float offset, float length) {
        if (offset <= -length) return -offset;
        if (offset > 0.0f) return -length;
        return 0.0f;
    };
    const engine::Vec2 d(back(p.x, _sceneBackgroundSize.width), back(p.y, _sceneBackgroundSize.height));
    if (d.x == 0.0f && d.y == 0.0f) return;
    // All sprites get the same correction, which keeps their distances within the block.
    for (const engine::RefPtr<SceneBackgroundSprite>& sprite : _spriteBackgroundList)
        sprite->setPosition(sprite->getPosition() + d);
}

void SceneBackground::updateRenderer(float dt, const engine::Mat4* view) {
    if (_renderTexture) {
        _renderTexture->update(dt, view, nullptr);
    } else {
        // setRenderTexture can clear the render texture without touching visibility, so the node
        // is shown again on each pass that has none.
        setVisible(true);
    }
}

// --- shaders ------------------------------------------------------------------------------------

namespace {

// A filter effect names its target by layer index; only these two values concern the background.
constexpr int TARGET_EVERY_LAYER = -1;
constexpr int TARGET_BACKGROUND = -2;

bool aimedAtBackground(const data::SceneFilterEffectData& filter) {
    return filter.getLayerIndex() == TARGET_EVERY_LAYER || filter.getLayerIndex() == TARGET_BACKGROUND;
}

// Without a loaded project the window size stands in for the project's screen size.
engine::Size screenSize() {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    return project ? project->getScreenSize() : engine::Director::getInstance()->getWinSize();
}

}  // namespace

void SceneBackground::createShader(engine::Layer* layer) {
    // The render texture costs memory, so it is made only if at least one enabled effect is aimed
    // at the background. One that already exists, perhaps from a shader command, is used as it is.
    if (!_renderTexture) {
        bool needed = false;
        if (_sceneData) {
            for (const auto& entry : _sceneData->getSceneFilterEffectList())
                needed = needed || (entry.second && !entry.second->getDisabled() && aimedAtBackground(*entry.second));
        }
        if (!needed) return;
        createRenderTexture();
        if (!_renderTexture) return;
    }
    // Set before the check for scene data, so that an existing render texture also follows the
    // layer given here.
    _renderTexture->setLayer(layer);
    if (!_sceneData) return;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const engine::Size size = project ? project->getSceneSize(*_sceneData) : _sceneSize;
    // The shared effect code reaches the shaders through these two functions, and so through this
    // class's virtual methods.
    const auto set = [this](Shader::ShaderKind kind, float value, float seconds) { setShader(kind, value, seconds); };
    const auto get = [this](Shader::ShaderKind kind) { return getShader(kind); };
    for (const auto& entry : _sceneData->getSceneFilterEffectList()) {
        if (entry.second && aimedAtBackground(*entry.second))
            ScreenShaderChain::applyFilterEffect(*entry.second, _renderTexture.get(), size, set, get);
    }
}

void SceneBackground::setShader(Shader::ShaderKind kind, float value, float seconds) {
    // createShader has made the render texture before its effects arrive here, so this case serves
    // a shader set directly, such as by an object command.
    if (!_renderTexture) createObjectCommandRenderTexture();
    ScreenShaderChain::setShader(_renderTexture.get(), getShader(kind), kind, value, seconds);
}

Shader* SceneBackground::getShader(Shader::ShaderKind kind) const {
    return ScreenShaderChain::getShader(_renderTexture.get(), kind);
}

void SceneBackground::removeShader(Shader::ShaderKind kind, float seconds) {
    // This only begins the removal over the given seconds. The shader leaves the render texture in
    // a later update, by way of the list.
    ScreenShaderChain::removeShader(getShader(kind), _removeShaderList, seconds);
}

engine::RefPtr<RenderTextureCtrl> SceneBackground::makeRenderTexture(bool onBaseLayer) {
    engine::RefPtr<RenderTextureCtrl> ctrl = RenderTextureCtrl::createForSceneBackground(this, screenSize(), 0);
    if (!ctrl) {
        engine::Log::error("scene background: its render texture cannot be made; no background shader shows");
        return nullptr;
    }
    // Off the base layer no layer is passed, as createShader supplies one afterwards with
    // setLayer. On the base layer the scene's current layer and the stored z-order are used at
    // once.
    ScreenShaderChain::attachRenderTexture(*ctrl, *this, onBaseLayer && _scene ? _scene->getLayer() : nullptr,
                                           onBaseLayer, _baseLayerZOrder);
    return ctrl;
}

void SceneBackground::createRenderTexture() {
    _renderTexture = makeRenderTexture(false);
}

void SceneBackground::createObjectCommandRenderTexture() {
    _renderTexture = makeRenderTexture(true);
}

bool SceneBackground::isRemoveRenderTexture() const {
    return _renderTexture && _renderTexture->getShaderList().empty();
}

void SceneBackground::removeRenderTexture() {
    setVisible(true);
    if (_renderTexture) {
        // The first texture can hang directly on the scene's layer instead of under the
        // controller, so it is detached by itself, while the controller can still name it.
        if (RenderTexture* first = _renderTexture->getFirstRenderTexture()) first->removeFromParentAndCleanup(true);
        _renderTexture->removeFromParentAndCleanup(true);
        _renderTexture = nullptr;
    }
    // The list is emptied and not replaced, because running fades hold the same list. A leftover
    // entry would otherwise be handled against a later render texture.
    _removeShaderList->clear();
}

// --- scene sprites ------------------------------------------------------------------------------

void SceneBackground::createSceneSprite(int imageId, int opacity, const engine::Vec2& position, float seconds) {
    // The sprites go into _sceneSpriteList, which update advances and removeSceneSprite fades out.
    SceneSprite::addTo(this, _sceneSpriteList, imageId, opacity, position, seconds);
}

void SceneBackground::removeSceneSprite(float seconds) {
    SceneSprite::fadeOutAll(_sceneSpriteList, seconds);
}

}  // namespace zerv
