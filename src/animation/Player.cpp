/*
 * Plays an object's animation through a chain of nodes. Playing builds the image, GIF or
 * SpriteStudio player that the direction's resource calls for and keeps it until a direction needs
 * another resource. The chain runs from the origin node through the auto-generation and centre
 * nodes to the control node and the concrete player; rotation, mirroring and the motion's own
 * movement each act on a different link. A render texture beside the chain carries the shaders and
 * the SpriteStudio canvas. Each update advances the children, then the texture, and last the
 * cached matrices that turn timeline areas into layer space.
 */
#include "animation/Player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "animation/AnimationDirection.h"
#include "animation/AnimationFrame.h"
#include "animation/AnimationMotion.h"
#include "animation/GifPlayer.h"
#include "animation/ImagePlayer.h"
#include "animation/PlayerSprite.h"
#include "animation/spritestudio/SSPlayer.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/AnimationOnlyData.h"
#include "data/DirectionData.h"
#include "data/ImageData.h"
#include "data/MotionData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "data/TimelineInfoData.h"
#include "engine/render/RenderTexture.h"
#include "object/Object.h"
#include "presentation/RenderTextureCtrl.h"
#include "scene/Scene.h"
#include "scene/SceneBudget.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Null both without a game manager and without a project, so callers need a single test.
const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

// Without a project the answer is 0, so rotation and mirroring then follow the rules of game type
// 0.
int gameType() {
    const data::ProjectData* project = projectData();
    return project ? static_cast<int>(project->getGameType()) : 0;
}

// Degrees into [0, 360); a negative multiple of 360 gives 360.
float normalizeDegrees(float v) {
    // -90 gives 360 - 90 = 270 and -450 gives 360 - 90 = 270 as well, while 450 gives 90.
    return v >= 0.0f ? std::fmod(v, 360.0f) : 360.0f - std::fmod(-v, 360.0f);
}

// The side of the square render texture: the largest frame side, raised to
// a power of two (0 stays 0).
float renderTextureSide(int largest) {
    if (largest <= 0) return 0.0f;
    if ((largest & (largest - 1)) == 0) return static_cast<float>(largest);
    // Powers of two have left above, so the loop ends on the next one up: 300 gives 512, while 256
    // stayed 256. The bound at 2^30 keeps the shift from overflowing an int.
    int side = 1;
    while (side <= largest && side < (1 << 30)) side <<= 1;
    return static_cast<float>(side);
}

bool hasAreas(const AnimationTimeline& timeline) {
    const data::TimelineInfoData* info = timeline.getTimelineInfoData();
    return info && !info->getAreaList().empty();
}

// Reads the timeline's info without a null test: call it only after hasAreas has said yes, as both
// callers do.
int kindOf(const AnimationTimeline& timeline) {
    return static_cast<int>(timeline.getTimelineInfoData()->getTimelineType());
}

// The kinds a list selector names: 0-3 one kind, 4 all, 5 all but connect.
// A view of fixed storage: the wall queries ask for it on every object.
std::span<const int> kindsOf(int selector) {
    // Selector 2 gives {2} and 5 gives {0, 1, 2}, which works because connect is the last kind in
    // the array. Any other number gives an empty view, so the loops over it do nothing.
    static constexpr std::array<int, 4> kinds{0, 1, 2, 3};
    if (selector == 4) return {kinds.data(), 4};
    if (selector == 5) return {kinds.data(), 3};
    if (selector >= 0 && selector <= 3) return {kinds.data() + selector, 1};
    return {};
}

// Calls f on every descendant of node, depth first in child order, except
// render textures and what hangs under them. The children are copied before
// the walk, and the walk stops early when a child's update took children
// away.
template <class F>
void forEachUpdatedDescendant(engine::Node& node, F&& f) {
    // The copy holds a reference to each child, so a child that removes itself during its own
    // update stays alive until the walk is done with it.
    const std::vector<engine::RefPtr<engine::Node>> children = node.getChildren();
    // The live count is read again at each step. With children A, B and C, when A removes itself
    // the count falls to 2: B is still visited at index 1, and the walk ends before C.
    for (size_t i = 0; i < children.size() && i < node.getChildrenCount(); ++i) {
        engine::Node* child = children[i].get();
        if (dynamic_cast<RenderTextureCtrl*>(child) || dynamic_cast<engine::RenderTexture*>(child)) continue;
        f(*child);
        forEachUpdatedDescendant(*child, f);
    }
}

}  // namespace

Player::Player() = default;

// Tears down through the same path as a change of resource, because the callbacks given to the
// concrete player point at nodes of this one and must be cleared before those nodes go.
Player::~Player() {
    removeBasePlayer();
}

engine::RefPtr<Player> Player::create(data::AnimationData* animationData) {
    engine::RefPtr<Player> player(new Player());
    return player->init(animationData) ? player : nullptr;
}

// Builds the fixed part of the chain from the inside out and adds it to the player last. The
// transform node is made here but left unattached: createBasePlayer hangs it under each concrete
// player in turn. A node that cannot be made fails the whole init.
bool Player::init(data::AnimationData* animationData) {
    if (!engine::Node::init()) return false;
    _animationData = animationData;
    _originNode = engine::Node::create();
    _autoGenerationCenterNode = engine::Node::create();
    _autoGenerationNode = engine::Node::create();
    _centerNode = engine::Node::create();
    _visibleCtrlNode = engine::Node::create();
    _transformNode = engine::Node::create();
    if (!_originNode || !_autoGenerationCenterNode || !_autoGenerationNode || !_centerNode || !_visibleCtrlNode ||
        !_transformNode)
        return false;
    _centerNode->addChild(_visibleCtrlNode.get());
    _autoGenerationNode->addChild(_centerNode.get());
    _autoGenerationCenterNode->addChild(_autoGenerationNode.get());
    _originNode->addChild(_autoGenerationCenterNode.get());
    addChild(_originNode.get());
    return true;
}

void Player::setAnimationData(data::AnimationData* animationData) {
    _animationData = animationData;
}

// --- the concrete player ----------------------------------------------------------------------

void Player::createBasePlayer(data::ResourceInfoData* resourceInfo) {
    // Makes the concrete player for a resource and wires it to the chain. A return before
    // attachBasePlayer leaves _basePlayer null, which play takes as nothing to play; every path
    // that gets past the branches below has attached one. The old player must be gone first, since
    // this method removes nothing.
    if (!resourceInfo || !_visibleCtrlNode) return;
    const data::ProjectData* project = projectData();
    int largest = 0;
    if (resourceInfo->getImage()) {
        engine::RefPtr<ImagePlayer> player = ImagePlayer::createWithAnimationData(_animationData.get(), resourceInfo);
        if (!player) return;
        attachBasePlayer(player.get(), player.get(), BasePlayer::Type::Image);
        const data::ImageData* image =
            project && resourceInfo->getImageId() >= 0
                ? project->getImageData(static_cast<uint32_t>(resourceInfo->getImageId()))
                : nullptr;
        if (image) {
            // A grid count below 1 counts as 1.
            const engine::Size cell =
                AnimationFrame::calcCellSize(image->getTexWidth(), image->getTexHeight(), resourceInfo);
            // The larger cell side sets the render texture's size further down: a cell of 100 x 60
            // asks for a side of 128. For an unknown image it stays 0.
            largest = static_cast<int>(std::max(cell.width, cell.height));
            _visibleCtrlNode->setContentSize(cell);
        }
    } else {
        const data::AnimationOnlyData* only =
            project && resourceInfo->getImageId() >= 0
                ? project->getAnimationOnlyData(static_cast<uint32_t>(resourceInfo->getImageId()))
                : nullptr;
        if (!only) return;
        for (const auto& info : only->getAnimationInfoList()) {
            // The texture has to hold the frames of every animation in the resource, so the
            // largest side over all of them counts, not that of the one about to play.
            if (info) largest = std::max({largest, info->getImageWidth(), info->getImageHeight()});
        }
        if (only->getDataType() == data::AnimationOnlyData::DataType::Gif) {
            engine::RefPtr<GifPlayer> player = GifPlayer::create(_animationData.get(), resourceInfo);
            if (!player) return;
            attachBasePlayer(player.get(), player.get(), BasePlayer::Type::Gif);
        } else if (only->getDataType() == data::AnimationOnlyData::DataType::SpriteStudio) {
            // The render texture made below clips the player to its canvas
            // at once, so it goes straight under the control node.
            engine::RefPtr<SSPlayer> player = SSPlayer::create(_animationData.get(), resourceInfo);
            if (!player) return;
            attachBasePlayer(player.get(), player.get(), BasePlayer::Type::SpriteStudio);
        } else {
            return;  // a JSON atlas makes no player
        }
    }

    // The object is looked up once, here: a player that is not yet under its Object when this runs
    // gets no object node from this method.
    if (auto* object = dynamic_cast<Object*>(getParent())) _basePlayer->setObjectNode(object);
    const float side = renderTextureSide(largest);
    _renderTextureSize = engine::Size(side, side);
    // Reads the size and type set just before. The other types get their render texture when a
    // first shader is set on them.
    if (_type == BasePlayer::Type::SpriteStudio) createRenderTexture();

    engine::Node* centre = _centerNode.get();
    engine::Node* control = _visibleCtrlNode.get();
    // The callbacks capture bare node pointers, not references, so removeBasePlayer has to clear
    // them. Positions lose their fraction towards zero: 10.7 becomes 10 and -10.7 becomes -10.
    // Scale and rotation go to the control node inside the centre node, so they leave the motion's
    // offset as it is.
    _basePlayer->setPositionCallback(
        [centre](float x, float y) { centre->engine::Node::setPosition(std::trunc(x), std::trunc(y)); });
    _basePlayer->setScaleCallback([control](float x, float y) { control->engine::Node::setScale(x, y); });
    _basePlayer->setRotationCallback([control](float r) { control->engine::Node::setRotation(r); });
    _basePlayer->setControlNode(control);

    // As the innermost node, the transform node's matrix up to this player takes in the whole
    // chain, the concrete player included; refreshTransformCaches reads it for the areas.
    _nodePlayer->addChild(_transformNode.get());
    invalidateCaches();
    refreshTransformCaches();
}

// Node and basePlayer are the same object seen through its two base classes. They are set together
// here and cleared together in removeBasePlayer; _type tells spriteStudioPlayer what it may cast
// to, so it must match.
void Player::attachBasePlayer(engine::Node* node, BasePlayer* basePlayer, BasePlayer::Type type) {
    _visibleCtrlNode->addChild(node);
    _nodePlayer = node;
    _basePlayer = basePlayer;
    _type = type;
}

void Player::removeBasePlayer() {
    // The shader lets go of the mask texture before the SpriteStudio player releases it, and both
    // happen while the render texture that holds the shader still exists.
    if (SSPlayer* ssPlayer = spriteStudioPlayer()) {
        if (Shader* mask = getShader(ShaderKind::AlphaMask)) mask->resetMaskTexture();
        ssPlayer->releaseMaskTexture();
    }
    removeAllShader();
    // Removing a shader only starts its fade; this takes out the ones whose fade has already
    // reported its end, before the texture goes.
    removeListedShaders();
    // The texture goes with its player, because the next one may need another side or none at all.
    if (_renderTexture) {
        removeChild(_renderTexture.get(), true);
        _renderTexture = nullptr;
    }
    // With no concrete player there is nothing left to undo, so a second call, or one from the
    // destructor after play(-1, ...), is harmless.
    if (!_nodePlayer) return;
    // Taken out before its parent goes, so that createBasePlayer can hang the same node under the
    // next player.
    if (_transformNode) _nodePlayer->removeChild(_transformNode.get(), true);
    // The motions may outlive the player: they must not move its nodes.
    _basePlayer->setPositionCallback({});
    _basePlayer->setScaleCallback({});
    _basePlayer->setRotationCallback({});
    _basePlayer->setControlNode(nullptr);
    if (engine::Node* parent = _nodePlayer->getParent()) parent->removeChild(_nodePlayer.get(), true);
    _nodePlayer = nullptr;
    _basePlayer = nullptr;
}

// _type keeps its last value after a player is removed; the cast then yields null because
// _basePlayer is null, so testing the result is enough.
SSPlayer* Player::spriteStudioPlayer() const {
    return _type == BasePlayer::Type::SpriteStudio ? static_cast<SSPlayer*>(_basePlayer) : nullptr;
}

// The canvas side the animation would ask for before a budget shrinks it: the largest over its
// SpriteStudio resources. Frames of at most 300 x 200 give 512. Image and GIF resources do not
// count, and without a project or such a resource the answer is 0.
int Player::canvasSideOf(const data::AnimationData& animation) {
    const data::ProjectData* project = projectData();
    if (!project) return 0;
    int side = 0;
    for (const auto& [id, info] : animation.getResourceInfoList()) {
        if (!info || info->getImage() || info->getImageId() < 0) continue;
        const data::AnimationOnlyData* only = project->getAnimationOnlyData(static_cast<uint32_t>(info->getImageId()));
        if (!only || only->getDataType() != data::AnimationOnlyData::DataType::SpriteStudio) continue;
        int largest = 0;
        for (const auto& frame : only->getAnimationInfoList()) {
            if (frame) largest = std::max({largest, frame->getImageWidth(), frame->getImageHeight()});
        }
        side = std::max(side, static_cast<int>(renderTextureSide(largest)));
    }
    return side;
}

void Player::createRenderTexture() {
    // Can be called again at no cost: an existing texture is kept. setShader and setRotation rely
    // on this and call it without a test of their own.
    if (_renderTexture || !_nodePlayer) return;
    SSPlayer* ssPlayer = spriteStudioPlayer();
    // A SpriteStudio canvas past the render textures' budget is drawn
    // smaller and shown at its size; one that finds no room at all is
    // drawn without its canvas.
    const int side = static_cast<int>(_renderTextureSize.width);
    int made = side;
    if (ssPlayer && side > 0) {
        // Where a scene shows the player, its budget decides the side; elsewhere the side is
        // fitted without one.
        SceneBudget* budget = Scene::budgetShownIn(this);
        made = budget ? budget->takeCanvasSide(side)
                      : SceneBudget::fittingCanvasSide(side, std::numeric_limits<int>::max());
        if (made <= 0) return;
    }
    // A side of 1024 that was given only 512 makes the scale 0.5. The same factor goes into the
    // canvas matrix in update and into the mask texture below, so that drawing and mask cover the
    // same pixels.
    _canvasScale = side > 0 && made < side ? static_cast<float>(made) / static_cast<float>(side) : 1.0f;
    const engine::Size size = made < side ? engine::Size(static_cast<float>(made), static_cast<float>(made))
                                          : _renderTextureSize;
    _renderTexture = RenderTextureCtrl::create(_nodePlayer.get(), size, 0, ssPlayer != nullptr);
    if (!_renderTexture) return;
    addChild(_renderTexture.get());
    // A SpriteStudio player shows only its canvas: the alpha mask keeps the
    // pixels its mask texture covers.
    if (!ssPlayer) return;
    // setShader calls this method again; that call returns at once because _renderTexture is
    // already set, so the assignment above has to come first.
    Shader* mask = setShader(ShaderKind::AlphaMask, 1.0f, 0.0f);
    if (mask && ssPlayer->createMaskTexture(static_cast<int>(size.width), static_cast<int>(size.height),
                                            _canvasScale))
        mask->setMaskTexture(ssPlayer->getMaskTexture());
}

// --- playing ----------------------------------------------------------------------------------

void Player::play(int motionId, int directionId, bool keepTime, bool ignoredSound) {
    // Shows a motion in a direction, rebuilding the concrete player only when the resource
    // differs. A negative motion id removes the player and shows nothing, even while another
    // animation is being held.
    if (motionId < 0) {
        removeBasePlayer();
        return;
    }
    // While the current animation is held, the request is only noted; a later one overwrites it.
    // keepTime and ignoredSound are not noted: stopAnimeContinuePlaying plays the request with
    // both false.
    if (_continuePlaying) {
        _pendingActionNo = motionId;
        _pendingDirectionNo = directionId;
        return;
    }
    if (compareResourceInfo(motionId, directionId)) {
        removeBasePlayer();
        if (_animationData)
            createBasePlayer(_animationData->getResourceInfoData(getResourceInfoId(motionId, directionId)));
    }
    const bool played = _basePlayer != nullptr;
    if (played) {
        // The noted request is dropped once something plays, so a later stopAnimeContinuePlaying
        // does not play it again.
        _pendingActionNo = _pendingDirectionNo = -1;
        float seconds = 0.0f;
        bool reverse = false;
        const AnimationMotion* current = _basePlayer->getCurrentAnimationMotion();
        // The time carries over only within one motion: a walk 0.5 s into its run that turns to
        // another direction goes on at 0.5 s, with its reversing state. Another motion starts at
        // 0.
        if (keepTime && current && current->getMotionData() &&
            static_cast<int>(current->getMotionData()->getId()) == motionId) {
            seconds = current->getElapsedTime();
            reverse = current->getReversing();
        }
        _basePlayer->play(motionId, directionId, seconds, ignoredSound, reverse);
        // toEngineSpace measures areas down from the top of this height, so it has to follow the
        // frame just shown.
        setContentSize(_nodePlayer->getContentSize());
    }
    // Runs without a player too: the lists are then emptied, so areas of the animation shown
    // before do not linger.
    createAnimationTimelineList();
    // A step of zero seconds brings the children, the render texture and the cached matrices in
    // line with the new motion at once, not a frame later.
    if (played) update(0.0f);
}

void Player::stopAnimeContinuePlaying() {
    // Cleared before the call: otherwise play would only note the request again.
    _continuePlaying = false;
    if (_pendingActionNo >= 0 && _pendingDirectionNo >= 0) play(_pendingActionNo, _pendingDirectionNo, false, false);
}

void Player::update(float dt) {
    // A SpriteStudio player draws into the render texture: its parts get
    // the transform that puts its canvas in the texture's bottom-left
    // corner, the animation's origin at the canvas origin.
    engine::Mat4 canvasTransform;
    if (SSPlayer* ssPlayer = spriteStudioPlayer()) {
        ssPlayer->setUseCustomMatrix(false);
        if (_renderTexture) {
            const engine::Rect& canvas = ssPlayer->getCanvasRect();
            // Drawn smaller, the canvas is scaled down into the texture
            // (whose sprite the chain scales back up).
            canvasTransform = engine::Mat4::createScale(_canvasScale, _canvasScale, 1.0f) *
                              engine::Mat4::createTranslation(canvas.origin.x,
                                                              canvas.size.height - canvas.origin.y, 0.0f);
            ssPlayer->setCustomMatrix(canvasTransform * ssPlayer->getNodeToParentTransform());
        }
    }
    // The render texture is left out of this walk, since it needs the matrix worked out here and
    // gets its own update below.
    forEachUpdatedDescendant(*this, [dt](engine::Node& node) { node.update(dt); });
    removeListedShaders();
    // A new frame may have another size, and the areas are measured from this height, so it is
    // copied before the caches are refreshed.
    if (_nodePlayer) setContentSize(_nodePlayer->getContentSize());
    updateExecActionSprites(dt);
    if (_renderTexture) {
        engine::Mat4 transform = canvasTransform;
        // Centres the frame in the larger square. A frame of 100 x 60 with its anchor at (0.5,
        // 0.5) in a 128 x 128 texture moves to 50 + 14 = 64 and 30 + 34 = 64. The truncation keeps
        // it on whole pixels.
        if (_type != BasePlayer::Type::SpriteStudio && _nodePlayer) {
            const engine::Size& size = _nodePlayer->getContentSize();
            const engine::Size& target = _renderTexture->getContentSize();
            const engine::Vec2& anchor = _nodePlayer->getAnchorPoint();
            transform.translate(std::trunc(anchor.x * size.width + (target.width - size.width) * 0.5f),
                                std::trunc(anchor.y * size.height + (target.height - size.height) * 0.5f), 0.0f);
        }
        _renderTexture->update(dt, &transform, nullptr);
    }
    // Runs last, after everything that can move the chain. Areas are marked stale on every update,
    // even when nothing moved, since the frame may have switched timelines.
    invalidateCaches();
    refreshTransformCaches();
}

void Player::updateExecActionSprites(float dt) {
    // Each sprite's fade runs twice a frame: in the walk above and here.
    for (size_t i = 0; i < _execActionSpriteList.size(); ++i) {
        PlayerSprite* sprite = _execActionSpriteList[i].get();
        sprite->update(dt);
        const PlayerSprite::OpacityTimer* timer = sprite->getOpacityTimer();
        // A sprite leaves when its timer is at rest on 0, or when it has none. One that faded to
        // some other opacity stays until removeExecActionSprite sends it to 0.
        const bool still = !timer || timer->getState() == EventTimer::EnumState::Idle ||
                           timer->getState() == EventTimer::EnumState::End;
        if (still && (!timer || timer->getValue() == 0)) {
            // This reference keeps the sprite alive between its leaving the list and its leaving
            // the node.
            engine::RefPtr<PlayerSprite> keep = _execActionSpriteList[i];
            _execActionSpriteList.erase(_execActionSpriteList.begin() + static_cast<std::ptrdiff_t>(i));
            if (_originNode) _originNode->removeChild(keep.get(), true);
            return;  // at most one leaves per frame
        }
    }
}

// --- what is shown ----------------------------------------------------------------------------

int Player::getResourceInfoId(int motionId, int directionId) const {
    const data::DirectionData* direction =
        _animationData ? _animationData->getDirectionData(motionId, directionId) : nullptr;
    return direction ? direction->getResourceInfoId() : -1;
}

data::DirectionData* Player::getCurrentDirectionData() const {
    const AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    return direction ? direction->getDirectionData() : nullptr;
}

// True means the resources differ, so play must build another player. Both sides use -1 for none:
// with no motion current, a direction without a resource counts as equal; with resource 4 shown,
// an unknown direction counts as different and the player is let go.
bool Player::compareResourceInfo(int motionId, int directionId) const {
    const int wanted = getResourceInfoId(motionId, directionId);
    const AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    if (!motion) return wanted != -1;
    const data::DirectionData* current = getCurrentDirectionData();
    return wanted != (current ? current->getResourceInfoId() : -1);
}

int Player::getCurrentResourceInfoId() const {
    const data::DirectionData* current = getCurrentDirectionData();
    return current ? current->getResourceInfoId() : -1;
}

int Player::getCurrentActionNo() const {
    const AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    return motion && motion->getMotionData() ? static_cast<int>(motion->getMotionData()->getId()) : -1;
}

int Player::getCurrentDirectionNo() const {
    const data::DirectionData* current = getCurrentDirectionData();
    return current ? static_cast<int>(current->getId()) : -1;
}

// --- position, rotation, scale ----------------------------------------------------------------

void Player::setPosition(float x, float y, bool keepNode) {
    // _realPosition keeps the fraction while the node stands on whole pixels, so small steps add
    // up: four moves of 0.25 from 10 bring the node to 11. With keepNode only the real position
    // changes and the node stays where it was.
    std::lock_guard guard(_mutex);
    const bool moved = _realPosition != engine::Vec2(x, y);
    _realPosition = engine::Vec2(x, y);
    if (!keepNode) engine::Node::setPosition(std::trunc(x), std::trunc(y));
    // Setting the same position again leaves the cached areas valid. The node's own change mark
    // can be cleared because every cache is stale already.
    if (moved) {
        _updateVertListCacheFlag = true;
        std::fill(std::begin(_cacheStale), std::end(_cacheStale), true);
        _nodeTransformChanged = false;
    }
}

// Works on the real position, not the node's truncated one, and gives back the position before the
// move so that a caller can return to it.
engine::Vec2 Player::addPosition(const engine::Vec2& d) {
    const engine::Vec2 before = _realPosition;
    setPosition(before.x + d.x, before.y + d.y, false);
    return before;
}

engine::Vec2 Player::getCenterNodePosition() const {
    return _realPosition + (_centerNode ? _centerNode->engine::Node::getPosition() : engine::Vec2::ZERO);
}

void Player::setRotation(float rotation) {
    if (!_originNode) return;
    // A turned SpriteStudio player is drawn through its render texture.
    if (rotation != 0.0f && _type == BasePlayer::Type::SpriteStudio) createRenderTexture();
    _originNode->setRotation(rotation);
    refreshTransformCaches();
}

float Player::getRotation() const {
    return _originNode ? _originNode->getRotation() : 0.0f;
}

float Player::addRotation(float d) {
    const float before = getRotation();
    setRotation(before + d);
    return before;
}

float Player::directionRotationOffset() const {
    const data::DirectionData* direction = getCurrentDirectionData();
    if (!direction || !direction->getAutoGeneration()) return 0.0f;
    return gameType() == 0 ? -90.0f : -180.0f;
}

void Player::setCenterRotation(float rotation) {
    if (!_autoGenerationNode) return;
    const float offset = directionRotationOffset();
    const float turned = normalizeDegrees(rotation + offset);
    const float current = getCenterRotation();
    // Both sides are normalized the same way before the comparison. Asking for the current angle
    // again keeps the older one, which setScale needs to tell from which side the player turned.
    if (normalizeDegrees(turned - offset) != current) _centerRotationOld = current;
    _autoGenerationNode->setRotation(turned);
    refreshTransformCaches();
}

float Player::getCenterRotation() const {
    if (!_autoGenerationNode) return 0.0f;
    return normalizeDegrees(_autoGenerationNode->getRotation() - directionRotationOffset());
}

float Player::getAutoGenerationRotation() const {
    return _autoGenerationNode ? _autoGenerationNode->getRotation() : 0.0f;
}

bool Player::isAutoGeneration() const {
    const data::DirectionData* direction = _basePlayer ? getCurrentDirectionData() : nullptr;
    return direction && direction->getAutoGeneration();
}

bool Player::isFlipY() const {
    const data::DirectionData* direction = _basePlayer ? getCurrentDirectionData() : nullptr;
    return direction && direction->getYFlip();
}

void Player::setScale(float scaleX, float scaleY) {
    if (_autoGenerationNode) {
        const float rotation = getCenterRotation();
        const bool mirrored = isAutoGeneration() && isFlipY();
        float x = scaleX;
        float y = scaleY;
        if (gameType() != 0) {
            if (mirrored && rotation >= 0.0f && rotation <= 180.0f) x = -x;
        } else if (_centerRotationOld > 0.0f && _centerRotationOld < 180.0f) {
            if (mirrored && rotation >= 225.0f && rotation <= 315.0f) y = -y;
        } else if (mirrored && (rotation <= 0.0f || rotation >= 180.0f)) {
            y = -y;
        }
        _autoGenerationNode->setScale(x, y);
        refreshTransformCaches();
    }
    // The scale as asked for, without the mirroring.
    _playerScale = engine::Vec2(scaleX, scaleY);
}

// --- shaders ----------------------------------------------------------------------------------

Shader* Player::setShader(ShaderKind kind, float value, float seconds) {
    // Gives null when there is nothing to draw, no render texture can be made, or the shader
    // cannot be made. A kind already present is reused, so setting it twice changes its intensity
    // and adds no second shader.
    if (!_nodePlayer) return nullptr;
    createRenderTexture();
    if (!_renderTexture) return nullptr;
    Shader* shader = _renderTexture->getShader(kind);
    if (!shader) shader = _renderTexture->addShader(kind, _renderTexture->getRenderTextureSize(), value, 0.0f);
    if (!shader) return nullptr;
    shader->setIntensity(value, seconds);
    if (shader->getIgnored()) {
        // A shader that was being ignored is woken and its intensity brought up to date at once.
        shader->setIgnored(false);
        shader->updateIntensity();
    }
    return shader;
}

void Player::removeShader(ShaderKind kind, float seconds) {
    Shader* shader = _renderTexture ? _renderTexture->getShader(kind) : nullptr;
    if (!shader) return;
    // The shader owns the callback, so it is alive when the callback runs; a
    // reference held by the callback would keep the shader (its program and
    // textures) alive for good when the fade never ends, as when the player
    // goes first.
    shader->setIntensity(0.0f, seconds, [this, raw = shader] {
        const engine::RefPtr<Shader> kept(raw);
        // The same shader can end more than one fade before the list is worked off; it is listed
        // once. The callback only notes it, and removeListedShaders does the removal outside the
        // shader's own call.
        if (std::find(_removeShaderList.begin(), _removeShaderList.end(), kept) == _removeShaderList.end())
            _removeShaderList.push_back(kept);
    });
}

void Player::removeAllShader() {
    if (!_renderTexture) return;
    for (int kind = 0; kind < Shader::KIND_COUNT; ++kind) removeShader(static_cast<ShaderKind>(kind), 0.0f);
}

void Player::removeListedShaders() {
    if (_renderTexture) {
        for (const auto& shader : _removeShaderList) {
            // Looked up by kind, since the texture may no longer have a shader of that kind;
            // nothing is removed then.
            if (Shader* found = _renderTexture->getShader(shader->getKind())) _renderTexture->removeShader(found);
        }
    }
    // Cleared even without a render texture, so that the list does not hold shaders back.
    _removeShaderList.clear();
}

Shader* Player::getShader(ShaderKind kind) const {
    return _renderTexture ? _renderTexture->getShader(kind) : nullptr;
}

// True for a SpriteStudio canvas only: an image or GIF player that has a texture for its shaders
// gives false.
bool Player::isRenderTexture() const {
    return _renderTexture && _type == BasePlayer::Type::SpriteStudio;
}

// --- execute-action sprites -------------------------------------------------------------------

void Player::setExecActionSprite(int imageId, int opacity, float seconds) {
    if (!_originNode) return;
    // One sprite per image: a second call for the same image changes neither its opacity nor its
    // time. This also holds while the sprite fades out, as it stays listed until
    // updateExecActionSprites drops it.
    for (const auto& sprite : _execActionSpriteList) {
        if (sprite->getImageId() == imageId) return;
    }
    engine::RefPtr<PlayerSprite> sprite = PlayerSprite::create(imageId, opacity, seconds);
    if (!sprite) return;
    _execActionSpriteList.push_back(sprite);
    _originNode->addChild(sprite.get());
}

void Player::removeExecActionSprite(float seconds) {
    // Only starts the fade to 0; the sprites leave the list in updateExecActionSprites, one per
    // update.
    for (const auto& sprite : _execActionSpriteList) {
        if (PlayerSprite::OpacityTimer* timer = sprite->getOpacityTimer()) timer->restart(0, seconds);
    }
}

// --- drawing ----------------------------------------------------------------------------------

void Player::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The node stands on whole pixels while it is drawn, even when it was
    // placed with keepNode.
    const engine::Vec2 stored = _position;
    const engine::Vec2 whole(std::trunc(stored.x), std::trunc(stored.y));
    if (whole != stored) {
        // _position is changed directly, past setPosition, so the matrix has to be marked dirty by
        // hand, both here and when the stored value is put back.
        _position = whole;
        markTransformDirty();
    }
    engine::Node::visit(renderer, parentTransform, parentFlags);
    if (whole != stored) {
        _position = stored;
        markTransformDirty();
    }
}

const engine::Mat4& Player::getNodeToParentTransform() const {
    // Noted before the base class rebuilds the matrix, while the dirty mark can still be read.
    // isUpdateTimelineVertListCache then reports the areas stale although nobody called
    // setPosition.
    if (_transformDirty || _useAdditionalTransform) _nodeTransformChanged = true;
    return engine::Node::getNodeToParentTransform();
}

// --- areas ------------------------------------------------------------------------------------

int Player::cacheIndex(int kind) {
    // Numbers differ from the selectors of kindsOf: here 5 shares slot 3 with connect, and
    // whatever is not listed, 4 included, falls to the wall slot.
    switch (kind) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
    case 5:
        return 3;
    default:
        return 0;
    }
}

void Player::createAnimationTimelineList() {
    // Sorts the timelines of the current direction by kind, so that area queries need not search
    // them. Those without areas are left out. The lists are emptied first and stay empty when no
    // direction plays.
    for (auto& list : _timelineLists) list.clear();
    const AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    if (!direction) return;
    for (const auto& [id, timeline] : direction->getAnimationTimelineList()) {
        if (!timeline || !hasAreas(*timeline)) continue;
        const int kind = kindOf(*timeline);
        if (kind >= 0 && kind <= 3) _timelineLists[kind].push_back(timeline);
    }
}

AnimationTimeline* Player::findTimeline(int id) const {
    if (id < 0) return nullptr;
    const AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    if (!direction) return nullptr;
    const engine::RefPtr<AnimationTimeline>* found = direction->getAnimationTimelineList().find(id);
    return found ? found->get() : nullptr;
}

bool Player::getTimelineValid(int id) const {
    const AnimationTimeline* timeline = findTimeline(id);
    return timeline && timeline->getValid();
}

bool Player::getTimelineBackside(int id) const {
    const AnimationTimeline* timeline = findTimeline(id);
    return timeline && timeline->getBackSide();
}

// Only marks the caches; the quads stay in place until VertListCacheClear, so a reader that skips
// the stale test still gets the earlier ones.
void Player::invalidateCaches() {
    _updateVertListCacheFlag = true;
    _nodeTransformChanged = false;
    std::fill(std::begin(_cacheStale), std::end(_cacheStale), true);
}

void Player::refreshTransformCaches() {
    const engine::Node* parent = getParent();
    const engine::Mat4 parentWorld = parent ? parent->getNodeToWorldTransform() : engine::Mat4::IDENTITY;
    const engine::Mat4 chain = _transformNode && _transformNode->getParent()
                                   ? _transformNode->getNodeToParentTransform(this)
                                   : engine::Mat4::IDENTITY;
    const auto* object = dynamic_cast<const Object*>(parent);
    const engine::Node* layer = object ? object->getSceneLayer() : nullptr;
    // Only the layer's position is taken back out of world space, not a turn or scale of it. With
    // the layer at x = -300, a point at world x = 50 is at 50 + 300 = 350 in the layer.
    const engine::Vec3 at = layer ? layer->getPosition3D() : engine::Vec3();
    const engine::Mat4 layerTranslation = engine::Mat4::createTranslation(-at.x, -at.y, -at.z);
    // A turn, scale or move of anything above the areas makes every cache
    // stale.
    auto same = [](const engine::Mat4& a, const engine::Mat4& b) { return std::equal(a.m, a.m + 16, b.m); };
    if (!same(parentWorld, _parentWorldCache) || !same(chain, _chainTransformCache) ||
        !same(layerTranslation, _layerTranslationCache)) {
        _updateVertListCacheFlag = true;
        std::fill(std::begin(_cacheStale), std::end(_cacheStale), true);
    }
    _parentWorldCache = parentWorld;
    _chainTransformCache = chain;
    _layerTranslationCache = layerTranslation;
}

// Parents and chain come from the last refreshTransformCaches; the player's own node is worked out
// fresh, so a setPosition since then shows at once, while a change above or below it waits for the
// next refresh.
Player::LayerTransform Player::currentTransform() const {
    // The player's own node from its fields, not from its cached matrix:
    // on a worker the cache must not be written.
    return {_parentWorldCache * computeNodeToParentTransform() * _chainTransformCache, _layerTranslationCache};
}

engine::Vec2 Player::toEngineSpace(const engine::Vec2& point) const {
    const engine::Vec2 origin = _basePlayer ? _basePlayer->getOriginOffset() : engine::Vec2::ZERO;
    // Areas count y downwards from the top-left, nodes upwards from the bottom. With a height of
    // 64 and no origin offset, the point (10, 20) becomes (10, 44).
    return engine::Vec2(origin.x + point.x, getContentSize().height - (origin.y + point.y));
}

engine::Vec2 Player::convertToLayerSpacePosition(const engine::Vec2& point, bool) const {
    const LayerTransform t = currentTransform();
    return t.layer.transformPoint(t.world.transformPoint(toEngineSpace(point)));
}

// Turns a timeline's rectangle into a quad in layer space, each side named in bits pushed outwards
// by amount. Callers must set _worldTransformCache first. On false, out is left as it was.
bool Player::convertToWorldSpaceTimelineVertex4(const AnimationTimeline& timeline, Vertex4& out, int bits,
                                                int amount) {
    if (!hasAreas(timeline)) return false;
    const engine::Rect& r = timeline.getRect();
    const float w = r.size.width;
    const float h = r.size.height;
    const int kind = kindOf(timeline);
    // An area without any extent gives no quad, except for kind 3, which is a point. One with a
    // single zero side still counts.
    if (w == 0.0f && h == 0.0f && kind != 3) return false;

    const float a = static_cast<float>(amount);
    const float left = (bits & Left) ? -a : 0.0f;
    const float right = (bits & Right) ? a : 0.0f;
    const float top = (bits & Up) ? a : 0.0f;
    const float bottom = (bits & Down) ? -a : 0.0f;
    const engine::Vec2 p = toEngineSpace(r.origin);  // the area's top-left
    const engine::Mat4 toLayer = _layerTranslationCache * _worldTransformCache;

    if (kind == 0) {
        // Walls stay axis-aligned: only the chain's scale applies.
        const engine::Vec2 centre = toLayer.transformPoint(p + engine::Vec2(w / 2.0f, -h / 2.0f));
        const float* m = _worldTransformCache.m;
        // The length of a matrix column is the scale along that axis whatever the turn: turned by
        // 90 degrees at scale 2, m[0] is 0 and m[1] is 2, which gives 2.
        const float hw = w * std::hypot(m[0], m[1]) / 2.0f;
        const float hh = h * std::hypot(m[4], m[5]) / 2.0f;
        // The margin is added after scaling, in layer units: 32 wide at scale 2 with 1 on both
        // sides reaches from -33 to 33 around the centre. Corners start at the bottom-left.
        out = Vertex4(centre + engine::Vec2(-hw + left, -hh + bottom), centre + engine::Vec2(hw + right, -hh + bottom),
                      centre + engine::Vec2(hw + right, hh + top), centre + engine::Vec2(-hw + left, hh + top));
    } else if (kind == 3) {
        const engine::Vec2 point = toLayer.transformPoint(p);
        out = Vertex4(point, point, point, point);
    } else {
        // Here the margin is added before the transform, so it turns and scales with the area.
        // Corners start at the top-left, unlike those of walls.
        out = Vertex4(toLayer.transformPoint(p + engine::Vec2(left, top)),
                      toLayer.transformPoint(p + engine::Vec2(w + right, top)),
                      toLayer.transformPoint(p + engine::Vec2(w + right, -h + bottom)),
                      toLayer.transformPoint(p + engine::Vec2(left, -h + bottom)));
    }
    return true;
}

bool Player::convertToLayerSpaceTimelineVertex4(int id, Vertex4& out, int bits, int amount) {
    const AnimationTimeline* timeline = findTimeline(id);
    if (!timeline || !hasAreas(*timeline)) return false;
    // The matrix is worked out for each call, so the quad follows the player's present position
    // without touching the stale marks.
    _worldTransformCache = currentTransform().world;
    convertToWorldSpaceTimelineVertex4(*timeline, out, bits, amount);
    return true;
}

void Player::convertToLayerSpaceTimelineRect(int id, engine::Rect& out) {
    Vertex4 quad;
    convertToLayerSpaceTimelineVertex4(id, quad, 0, 0);
    out = quad.getRect();
}

void Player::convertToLayerSpaceTimelineVertex4List(int kind, std::vector<Vertex4>& out, int bits, int amount) {
    // One matrix serves all quads of the call. The results are appended, so out keeps what it
    // already held.
    _worldTransformCache = currentTransform().world;
    for (const int k : kindsOf(kind)) {
        for (const auto& timeline : _timelineLists[k]) {
            Vertex4 quad;
            if (convertToWorldSpaceTimelineVertex4(*timeline, quad, bits, amount)) out.push_back(quad);
        }
    }
}

void Player::convertToLayerSpaceTimelineRectList(int kind, std::vector<engine::Rect>& out) {
    std::vector<Vertex4> quads;
    convertToLayerSpaceTimelineVertex4List(kind, quads, 0, 0);
    for (const Vertex4& quad : quads) out.push_back(quad.getRect());
}

// Adds the quads of one kind to a cache, its own or, with intoAttack, the attack one. It appends,
// so several kinds can share the attack cache, and VertListCacheClear has to come first or old
// quads stay in.
void Player::updateTimelineVertListCache(int kind, bool intoAttack, int bits, int amount) {
    if (kind < 0 || kind > 3) return;
    // Walls are converted on every query: they follow the player as the
    // wall pass moves it.
    if (kind == 0 || _updateVertListCacheFlag) {
        _worldTransformCache = currentTransform().world;
        _updateVertListCacheFlag = false;
    }
    const int target = intoAttack ? 2 : kind;
    std::vector<Vertex4>& cache = _vertListCaches[target];
    for (const auto& timeline : _timelineLists[kind]) {
        Vertex4 quad;
        if (convertToWorldSpaceTimelineVertex4(*timeline, quad, bits, amount)) cache.push_back(quad);
    }
    // The rectangle spans the whole cache, including quads added by earlier calls. With no quads
    // it keeps its value, which is zero after a clear.
    if (!cache.empty()) _vertRectCaches[target] = Vertex4::getRectMerge(cache);
    // The mark belongs to the kind converted, not to the cache its quads went to.
    _cacheStale[kind] = false;
}

void Player::VertListCacheClear(int kind) {
    // Empties the quads and their rectangle together, so that the two agree. The stale mark is
    // untouched: updateTimelineVertListCache clears it once the cache is filled again.
    const int index = cacheIndex(kind);
    _vertListCaches[index].clear();
    _vertRectCaches[index] = engine::Rect::ZERO;
}

bool Player::isUpdateTimelineVertListCache(int kind) const {
    // Any one reason is enough: walls count as stale on every call, the flag covers a change to
    // all kinds, the node's mark a move past setPosition, and the last a kind not yet converted
    // since.
    return kind == 0 || _updateVertListCacheFlag || _nodeTransformChanged || _cacheStale[cacheIndex(kind)];
}

void Player::getTimelineVertListCache(int kind, std::vector<Vertex4>& out, int, int) const {
    // Copies what the caches hold and converts nothing, so they have to be brought up to date
    // beforehand. The quads are appended to out.
    for (const int k : kindsOf(kind)) {
        const std::vector<Vertex4>& cache = getTimelineVertList(k);
        out.insert(out.end(), cache.begin(), cache.end());
    }
}

const std::vector<Vertex4>& Player::getTimelineVertList(int kind) const {
    switch (cacheIndex(kind)) {
    case 1:
        return getHitVertListCache();
    case 2:
        return getAttackVertListCache();
    case 3:
        return getConnectVertListCache();
    default:
        return getWallVertListCache();
    }
}

const engine::Rect& Player::getTimelineRectList(int kind) const {
    return _vertRectCaches[cacheIndex(kind)];
}

const Player::AnimationTimelineList* Player::getAnimeTimelineList(int kind) const {
    // Takes the four kinds themselves, not the selectors 4 and 5 of kindsOf; those give null here
    // and a count of 0 below.
    return kind >= 0 && kind <= 3 ? &_timelineLists[kind] : nullptr;
}

int Player::getTimelineCountMax(int kind) const {
    return kind >= 0 && kind <= 3 ? static_cast<int>(_timelineLists[kind].size()) : 0;
}

void Player::lock() {
    // Takes the mutex that setPosition also takes: until unlock is called, a setPosition on
    // another thread waits.
    if (!_mutex.try_lock()) _mutex.lock();
}

void Player::unlock() {
    _mutex.unlock();
}

}  // namespace zerv
