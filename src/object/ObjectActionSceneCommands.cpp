// ObjectAction: layer move, attack, disappear and disable commands; filter and screen effects, gravity, rotation,
// camera and shake.

#include <array>
#include <string>
#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/FilterEffect.h"
#include "data/ImageData.h"
#include "data/ObjectCommandAttackSettingData.h"
#include "data/ObjectCommandCameraAreaChangeData.h"
#include "data/ObjectCommandDisableObjectEnableData.h"
#include "data/ObjectCommandDisappearObjectRecoverData.h"
#include "data/ObjectCommandLayerMoveData.h"
#include "data/ObjectCommandObjectFilterEffectData.h"
#include "data/ObjectCommandObjectFilterEffectRemoveData.h"
#include "data/ObjectCommandSceneEffectData.h"
#include "data/ObjectCommandSceneEffectRemoveData.h"
#include "data/ObjectCommandSceneGravityChangeData.h"
#include "data/ObjectCommandSceneRotateFlipData.h"
#include "data/ObjectCommandSceneShakeData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "presentation/ParticleManager.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "scene/Camera.h"
#include "scene/ImageMaskPass.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneGravity.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"
#include "scene/SceneTopMost.h"

namespace zerv {

namespace {

using data::FilterEffect;

constexpr float UNITS_PER_SECOND = 300.0f;
// Effect types are also bit positions in the removal commands. Types 0 to 7 have a shader in the
// table below; image and fill, 8 and 9, are handled on their own and must never be used as an
// index into it.
constexpr int IMAGE_EFFECT = 8;
constexpr int FILL_EFFECT = 9;
constexpr int DARKNESS_EFFECT = 7;
// Placement of an image effect that shows the image as a scene sprite.
constexpr int SPRITE_PLACEMENT = 4;

// Divides as a float, so short durations survive: 75 units give 0.25 seconds, where whole numbers
// would give 0.
float seconds(int duration300) {
    return static_cast<float>(duration300) / UNITS_PER_SECOND;
}

// The filter effects in the order of their removal bits: bit 1 << i for
// effect type i.
constexpr int EFFECT_TYPE_COUNT = 10;
constexpr std::array<Shader::ShaderKind, 8> kEffectShader = {
    Shader::Noisy,     Shader::Mosaic,    Shader::ColorGray, Shader::ColorSepia,
    Shader::ColorNega, Shader::Blur,      Shader::ColorChromaticAberration, Shader::ColorDark,
};

// The strength (percent) of the effect types drawn by one shader.
int strengthOf(const FilterEffect& effect, int type) {
    // Callers divide the result by 100 before it reaches a shader, so a setting of 40 becomes 0.4.
    // Each case has to match the shader at the same index of the table.
    switch (type) {
        case 0: return effect.getNoise();
        case 1: return effect.getMosaic();
        case 2: return effect.getMonochrome();
        case 3: return effect.getSepia();
        case 4: return effect.getNegaPosiReverse();
        case 5: return effect.getDefocus();
        case 6: return effect.getChromaticAberration();
        case 7: return effect.getDarkness();
        default: return 0;
    }
}

engine::Color4B fillColour(const FilterEffect& effect) {
    // Limits before narrowing. A plain cast to eight bits would turn 300 into 44, while here it
    // becomes 255, and a negative value becomes 0.
    const auto channel = [](int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); };
    return {channel(effect.getFillR()), channel(effect.getFillG()), channel(effect.getFillB()),
            channel(effect.getFillA())};
}

int imageOpacity(const FilterEffect& effect) {
    // Turns transparency in percent into opacity from 0 to 255. A transparency of 30 gives 70 *
    // 255 / 100 = 178, rounded down. The multiplication comes first, because 70 / 100 in whole
    // numbers would be 0.
    return (100 - effect.getImageTransparency()) * 255 / 100;
}

// Layer moves and screen effects act on the game manager's current scene; the other scene commands
// below ask the action itself through getScene().
Scene* currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

// --- filter effects on the object ----------------------------------------------------------------

// Whether a render texture of the player's size may be made at all: a
// frame larger than any texture may be is never tried (a SpriteStudio
// canvas is drawn smaller to fit instead). One that may be made can still
// find no room in the render textures' budget.
bool mayHaveRenderTexture(const Player& player) {
    // A player that already has a texture needs no new one. A player without a node player passes
    // too, and the executor then ends quietly when it gets no shader.
    if (player.getRenderTexture() || !player.getNodePlayer() ||
        player.getType() == BasePlayer::Type::SpriteStudio)
        return true;
    const engine::Size& size = player.getRenderTextureSize();
    return engine::Image::isSizeAcceptable(static_cast<int64_t>(size.width),
                                           static_cast<int64_t>(size.height));
}

// Tells, once for the command however often the object's actions apply it
// again, why its filter is not drawn.
void tellFilterNotDrawn(const Object* object, data::ObjectCommandObjectFilterEffectData& filter,
                        const std::string& why) {
    // Taking the refusal uses it up, so this test has to stay first and must be made just when a
    // message is really due.
    if (!filter.takeRefusalToTell()) return;
    // A missing object or definition still gets its message, with an empty name and the id -1.
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    engine::Log::warning(
        "object \"%s\" (%d): the filter effect of command %u is not drawn: %s; not told again for "
        "this command",
        definition ? definition->getName().c_str() : "",
        definition ? static_cast<int>(definition->getId()) : -1, filter.getId(), why.c_str());
}

// --- screen effects ------------------------------------------------------------------------------

bool isScreenTarget(int target) {
    // The background counts as a screen target here too. Whatever is left is treated as the id of
    // a scene layer.
    return target == Scene::SHADER_TARGET_BACKGROUND || target == Scene::SHADER_TARGET_SCREEN ||
           target == Scene::SHADER_TARGET_SCREEN_WITH_MENU;
}

// The shader targets a screen-effect command names: -1 the background and
// every scene layer (layers first when removing), -2 the background, -3 and
// -4 the screen without and with menus, n >= 0 the scene layer n + 1.
std::vector<int> screenTargets(const Scene& scene, int layerIndex, bool removing) {
    switch (layerIndex) {
        case -1: {
            std::vector<int> targets;
            // With scene layers 1 and 2, showing goes background, 1, 2 and removing goes 1, 2,
            // background.
            if (!removing) targets.push_back(Scene::SHADER_TARGET_BACKGROUND);
            for (const auto& entry : scene.getSceneLayerList())
                if (entry.second) targets.push_back(entry.second->getLayerId());
            if (removing) targets.push_back(Scene::SHADER_TARGET_BACKGROUND);
            return targets;
        }
        case -2: return {Scene::SHADER_TARGET_BACKGROUND};
        case -3: return {Scene::SHADER_TARGET_SCREEN};
        case -4: return {Scene::SHADER_TARGET_SCREEN_WITH_MENU};
        // Indexes from the command count from 0 and layer ids from 1, so index 0 means layer 1.
        // Values below -4 name no target, and the command then does nothing.
        default: return layerIndex >= 0 ? std::vector<int>{layerIndex + 1} : std::vector<int>{};
    }
}

Shader::ShaderKind darknessKind(int target) {
    // Scene layers get the masked kind of darkness. Showing and removing both ask this function,
    // so the shader taken away is the kind that was set; a kind chosen separately in one place
    // would leave the effect standing.
    return isScreenTarget(target) ? Shader::ColorDark : Shader::ColorDarkMask;
}

// The target's chain that draws its image effect; made for the background
// and the screens when missing, never for a scene layer.
RenderTextureCtrl* imageChainOf(const Scene& scene, int target) {
    if (target == Scene::SHADER_TARGET_BACKGROUND) {
        SceneBackground* background = scene.getSceneBackground();
        if (!background) return nullptr;
        // The chain is read again after the attempt to make it, and it may still be null. Callers
        // have to test the result.
        if (!background->getRenderTexture()) background->createObjectCommandRenderTexture();
        return background->getRenderTexture();
    }
    SceneTopMost* topMost = scene.getSceneTopMost();
    if (target == Scene::SHADER_TARGET_SCREEN) {
        if (!topMost) return nullptr;
        if (!topMost->getRenderTexture()) topMost->createObjectCommandRenderTexture();
        return topMost->getRenderTexture();
    }
    if (target == Scene::SHADER_TARGET_SCREEN_WITH_MENU) {
        if (!topMost) return nullptr;
        // The screen with menus has a chain of its own, separate from the one without, so both can
        // carry an image effect at the same time.
        if (!topMost->getWithMenuRenderTexture()) topMost->createObjectCommandWithMenuRenderTexture();
        return topMost->getWithMenuRenderTexture();
    }
    SceneLayer* layer = scene.getSceneLayer(target);
    return layer ? layer->getRenderTexture() : nullptr;
}

bool hasImageChain(const Scene& scene, int target) {
    // Answers whether the chain was there before an image effect was tried. It has to be asked
    // before imageChainOf(), which may make the chain and would turn the answer into yes.
    const SceneTopMost* topMost = scene.getSceneTopMost();
    if (target == Scene::SHADER_TARGET_BACKGROUND)
        return scene.getSceneBackground() && scene.getSceneBackground()->getRenderTexture();
    if (target == Scene::SHADER_TARGET_SCREEN) return topMost && topMost->getRenderTexture();
    if (target == Scene::SHADER_TARGET_SCREEN_WITH_MENU) return topMost && topMost->getWithMenuRenderTexture();
    return true;  // a scene layer's chain is never made here
}

void dropImageChain(const Scene& scene, int target) {
    if (target == Scene::SHADER_TARGET_BACKGROUND) {
        if (SceneBackground* background = scene.getSceneBackground()) background->removeRenderTexture();
    } else if (SceneTopMost* topMost = scene.getSceneTopMost()) {
        if (target == Scene::SHADER_TARGET_SCREEN) topMost->removeRenderTexture();
        if (target == Scene::SHADER_TARGET_SCREEN_WITH_MENU) topMost->removeWithMenuRenderTexture();
    }
}

// The target's shader of the kind, looked up as the target's own chain
// does; null when the target has no chain.
Shader* targetShader(const Scene& scene, int target, Shader::ShaderKind kind) {
    // Used after a shader has been set, to reach it for settings that setShader() does not take,
    // such as the fill colour.
    if (target == Scene::SHADER_TARGET_BACKGROUND) {
        SceneBackground* background = scene.getSceneBackground();
        return background ? background->getShader(kind) : nullptr;
    }
    SceneTopMost* topMost = scene.getSceneTopMost();
    if (target == Scene::SHADER_TARGET_SCREEN) return topMost ? topMost->getShader(kind) : nullptr;
    if (target == Scene::SHADER_TARGET_SCREEN_WITH_MENU) return topMost ? topMost->getWithMenuShader(kind) : nullptr;
    SceneLayer* layer = scene.getSceneLayer(target);
    return layer ? layer->getShader(kind) : nullptr;
}

// The image the effect names, when the project has it; logs otherwise.
bool hasImage(const FilterEffect& effect) {
    // A negative id means that no image was chosen. That is not worth a message, unlike an id the
    // project does not know.
    if (effect.getImageId() < 0) return false;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    if (project && project->getImageData(static_cast<uint32_t>(effect.getImageId()))) return true;
    engine::Log::warning("screen effect: the project has no image %d; the image effect is left out",
                         effect.getImageId());
    return false;
}

void showImageEffect(const Scene& scene, int target, FilterEffect& effect, const engine::Vec2& centre,
                     const engine::Size& sceneSize, float fade) {
    const int imageId = effect.getImageId();
    // There are two ways to draw the image: as a sprite in the scene, centred on the owner, or as
    // a shader in the target's render texture chain. The sprite way returns early and makes no
    // chain.
    if (static_cast<int>(effect.getImagePlacement()) == SPRITE_PLACEMENT) {
        const int opacity = imageOpacity(effect);
        if (target == Scene::SHADER_TARGET_BACKGROUND) {
            if (SceneBackground* background = scene.getSceneBackground())
                background->createSceneSprite(imageId, opacity, centre, fade);
        } else if (isScreenTarget(target)) {
            // The screen with menus and the one without share the sprite of the topmost node.
            if (SceneTopMost* topMost = scene.getSceneTopMost())
                topMost->createSceneSprite(imageId, opacity, centre, fade);
        } else if (SceneLayer* layer = scene.getSceneLayer(target); layer && imageId >= 0) {
            layer->createSceneSprite(imageId, opacity, centre, fade);
        }
        return;
    }
    // A missing image would leave an empty chain behind (or a pass dividing
    // by an empty size): nothing is made for it.
    if (!hasImage(effect)) return;
    // Remembered before the chain is fetched, so that a failed image takes down just a chain made
    // for it. A chain that was there earlier may be drawing other effects and stays.
    const bool hadChain = hasImageChain(scene, target);
    RenderTextureCtrl* chain = imageChainOf(scene, target);
    if (!chain) return;
    if (Shader* shader = ImageMaskPass::add(chain, effect, sceneSize, fade)) {
        // The shader receives the address of the command's own effect data, not a copy, which is
        // why the effect arrives here as a reference that can be changed.
        shader->setUserData(&effect);
    } else if (!hadChain) {
        // The image did not load: the chain made for it goes again.
        dropImageChain(scene, target);
    }
}

void applyScreenEffect(Scene& scene, int target, FilterEffect& effect, const engine::Vec2& centre,
                       const engine::Size& sceneSize) {
    const float fade = seconds(effect.getDuration300());
    const int type = static_cast<int>(effect.getEffectType());
    // Types 0 to 6 go straight through the table. With type 1, strength 50 and duration 150, the
    // mosaic shader is set to 0.5 over half a second. Types outside 0 to 9 match no branch and do
    // nothing.
    if (type >= 0 && type < DARKNESS_EFFECT) {
        scene.setShader(target, kEffectShader[static_cast<size_t>(type)],
                        static_cast<float>(strengthOf(effect, type)) / 100.0f, fade);
    } else if (type == DARKNESS_EFFECT) {
        scene.setShader(target, darknessKind(target), static_cast<float>(effect.getDarkness()) / 100.0f, fade);
    } else if (type == IMAGE_EFFECT) {
        showImageEffect(scene, target, effect, centre, sceneSize, fade);
    } else if (type == FILL_EFFECT) {
        // The fill shader is set at full strength and then looked up again for its colour, since
        // how strongly it covers comes from the colour's alpha. A target without a chain has no
        // such shader, and the colour is skipped.
        scene.setShader(target, Shader::ColorRgba, 1.0f, fade);
        if (Shader* fill = targetShader(scene, target, Shader::ColorRgba)) fill->setShaderRgbaColor(fillColour(effect));
    }
}

void removeScreenEffects(Scene& scene, int target, int removeBit, float fade) {
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        // Each set bit takes away one effect type. A value of 257, which is 256 + 1, removes types
        // 8 and 0: the image and the noise.
        if ((removeBit & (1 << type)) == 0) continue;
        if (type < DARKNESS_EFFECT) {
            scene.removeShader(target, kEffectShader[static_cast<size_t>(type)], fade);
        } else if (type == DARKNESS_EFFECT) {
            scene.removeShader(target, darknessKind(target), fade);
        } else if (type == IMAGE_EFFECT) {
            // The removal command does not say how the image was placed, so both forms are taken
            // away: the sprite here and the image shader after it.
            if (target == Scene::SHADER_TARGET_BACKGROUND) {
                if (SceneBackground* background = scene.getSceneBackground()) background->removeSceneSprite(fade);
            } else if (isScreenTarget(target)) {
                if (SceneTopMost* topMost = scene.getSceneTopMost()) topMost->removeSceneSprite(fade);
            } else if (SceneLayer* layer = scene.getSceneLayer(target)) {
                layer->removeSceneSprite(fade);
            }
            scene.removeShader(target, Shader::Image, fade);
        } else {
            scene.removeShader(target, Shader::ColorRgba, fade);
        }
    }
}

// The area an image effect covers: the screens of the owner's scene.
engine::Size ownerSceneSize(const Object& owner) {
    const data::SceneData* sceneData = owner.getSceneData();
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // Without scene or project data the size is empty. hasImage() guards against a missing image,
    // not against this case.
    if (!sceneData || !project) return {};
    // A scene of 3 by 1 screens in a project of 960 by 640 gives 1920 + 960 = 2880 by 640.
    return {static_cast<float>(sceneData->getHorzScreenCount() * project->getScreenWidth()),
            static_cast<float>(sceneData->getVertScreenCount() * project->getScreenHeight())};
}

// --- rotation ------------------------------------------------------------------------------------

bool idle(const CameraRotation& rotation) {
    return rotation.getState() == EventTimer::EnumState::Idle;
}

// Turns about the view's centre from now on.
void centre(engine::Camera* camera) {
    if (camera) camera->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
}

void flip(CameraRotation& rotation, engine::Camera* camera, float fade) {
    // A flip in progress is left to finish. Without this test, a command repeated during the turn
    // would see a value between 0 and 180 and send the view back.
    if (!idle(rotation)) return;
    centre(camera);
    // The rotation itself records whether the view is flipped: 0 goes to 180, and any other value
    // goes back to 0, so two commands cancel each other out.
    rotation.setValue(rotation.getValue() == 0.0f ? 180.0f : 0.0f, fade);
}

}  // namespace

// --- layer, attack, existence --------------------------------------------------------------------

void ObjectAction::execActionLayerMove(data::ObjectCommandData* command) {
    const auto* move = dynamic_cast<const data::ObjectCommandLayerMoveData*>(command);
    // An index of -1 means that no layer was chosen. Other indexes are turned into layer ids by
    // adding 1, as in screenTargets().
    if (!move || !_object || move->getLayerIndex() == -1) return;
    const int layerId = move->getLayerIndex() + 1;
    // Moving to the same layer would take the owner out and put it back for nothing, changing its
    // place among the layer's objects.
    if (_object->getLayerId() == layerId) return;
    Scene* scene = currentScene();
    // The target is found before the owner leaves: a layer the scene lacks
    // leaves the owner where it is.
    SceneLayer* target = scene ? scene->getSceneLayer(layerId) : nullptr;
    if (!target) {
        engine::Log::warning("layer move: the scene has no layer %d; the object stays on layer %d", layerId,
                             _object->getLayerId());
        return;
    }
    // The owner and this action stay alive while the owner is off every
    // layer.
    const engine::RefPtr<Object> owner(_object);
    const engine::RefPtr<ObjectAction> self(this);
    SceneLayer* old = owner->getSceneLayer();
    // Without an old layer the target's own position is used, so the correction further down comes
    // out as zero.
    const engine::Vec2 oldLayerPosition = old ? old->getPosition() : target->getPosition();
    Camera* camera = scene->getCamera();
    // The camera goes on following the owner; it does not leave the object
    // it follows for the one that moved.
    const bool followed = camera && camera->getTargetType() == Camera::CameraTargetType::Object &&
                          (camera->getTargetObject() == owner.get() || !camera->getTargetObject());

    // The flag is up just while removeSelf() runs, marking this removal as part of a move. It must
    // be down again before the owner joins the new layer, or a later real removal would be taken
    // for a move.
    owner->setRemoveLayerMoveFlag(true);
    owner->removeSelf(false, true);
    owner->setRemoveLayerMoveFlag(false);

    // The new layer is entered after the owner has left, so that the removal above still works
    // with the old one.
    owner->setLayerId(layerId);
    owner->setSceneLayer(target);
    target->addCollisionDetaction(owner.get());
    // Keeps the owner at the same place on the screen although the layers may be scrolled
    // differently. With the old layer at x 100 and the target at x 40, 60 is added: an owner at 10
    // goes to 70, and both add up to 110.
    owner->addPosition(oldLayerPosition - target->getPosition());
    target->addObject(owner.get());

    data::PlayObjectData* play = owner->getPlayObjectData();
    // Asked again once the owner has joined, because this is the id the scene now knows it by. The
    // owner's play data and its children's link to their parent both have to follow it.
    const int instanceId = scene->getObjectInstanceId(owner.get());
    if (play) play->setInstanceId(instanceId);
    // Leaving counted the owner out of its kind; it is back in the scene.
    if (const data::ObjectData* definition = owner->getObjectData()) {
        const int objectId = static_cast<int>(definition->getId());
        // Counts the instances afresh instead of adding one, so the number is right whatever the
        // removal did to it. The update after it passes the new count on to the objects.
        scene->setObjectInstanceCount(
            objectId, static_cast<int>(scene->getObjectAll(objectId, target->getType(), -1).size()));
        scene->updateObjectInstanceCount(objectId);
    }

    // Goes over a copy of the list, so that changes to the owner's children inside the loop cannot
    // upset it.
    for (const engine::RefPtr<Object>& child : Object::ObjectList(owner->getChildrenObjectList())) {
        if (!child) continue;
        // Drawing order between owner and connected object is set up again just for those on the
        // new layer. The parent's instance id, in contrast, is renewed for every child with play
        // data.
        if (auto* connected = dynamic_cast<ConnectObject*>(child.get()); connected && connected->getLayerId() == layerId) {
            const data::ObjectConnectSettingData* setting = connected->getObjectConnectSettingData();
            owner->addConnectObjectDispPriority(connected, setting && setting->getLowerPriority());
        }
        if (data::PlayObjectData* childPlay = child->getPlayObjectData())
            childPlay->setParentObjectInstanceId(instanceId);
    }

    // Done last, when the owner is on its new layer at its corrected position. The update with
    // zero time lets the camera take up the target at once.
    if (followed) {
        camera->setTargetObject(owner.get(), true);
        camera->update(0.0f);
    }
}

void ObjectAction::execActionAttackSetting(data::ObjectCommandData* command) {
    const auto* attack = dynamic_cast<const data::ObjectCommandAttackSettingData*>(command);
    if (!attack || !_object) return;
    // The rate is set on the object itself, so it takes effect even when there is no play data for
    // the settings below.
    _object->setVariableAttackRate(attack->getAttackChange());
    data::PlayObjectData* play = _object->getPlayObjectData();
    if (!play) return;
    // The two flags work differently. Without the object flag the groups hit so far stay as they
    // are; without the tile flag the tile groups are cleared to 0.
    if (attack->getHitObjectFlag()) play->setHitObjectGroupBit(attack->getObjectGroupBit());
    play->setHitTileGroupBit(attack->getHitTileFlag() ? attack->getTileGroupBit() : 0);
    const int type = attack->getAttributeType();
    // Type 0 leaves the attack attribute unchanged. Type 1 takes a preset, and any other type
    // takes the value entered in the command.
    if (type == 0) return;
    play->setAttackAttribute(type == 1 ? attack->getAttributePresetId() : attack->getAttributeValue());
}

void ObjectAction::execActionDisappear(data::ObjectCommandData*) {
    // Marks the owner instead of removing it here, since its own action is still running.
    if (_object) _object->setLateRemove(true);
}

void ObjectAction::execActionDisappearObjectRecover(data::ObjectCommandData* command) {
    const auto* recover = dynamic_cast<const data::ObjectCommandDisappearObjectRecoverData*>(command);
    Scene* scene = getScene();
    if (!recover || !scene || recover->getObjectId() == -1) return;
    // Each scene layer is asked to bring back its objects of this definition; menu layers are not
    // part of the list. The loop runs over a copy, because returning objects may change the scene.
    for (const auto& entry : Scene::LayerList(scene->getSceneLayerList()))
        if (entry.second) entry.second->reappearObjectByAction(recover->getObjectId());
}

void ObjectAction::execActionDisable(data::ObjectCommandData*) {
    if (!_object) return;
    // Disabling has three parts: the switch in the play data, the visibility, and the particles
    // that follow the object. Particles are managed apart from the object, so hiding it alone
    // would leave them on the screen.
    if (data::PlayObjectData* play = _object->getPlayObjectData())
        play->setSystemSwitchData(data::EnumObjectSystemSwitch::Disabled, true);
    _object->setVisible(false);
    ParticleManager::getInstance()->removeParticlesOfFollowed(_object, ParticleManager::ANY_PARTICLE_ID);
}

void ObjectAction::execActionDisableObjectEnable(data::ObjectCommandData* command) {
    const auto* enable = dynamic_cast<const data::ObjectCommandDisableObjectEnableData*>(command);
    Scene* scene = getScene();
    if (!enable || !scene || enable->getObjectId() == -1) return;
    // The disabled object cannot run this itself, so another object's action names it by
    // definition id and each scene layer looks for it.
    for (const auto& entry : Scene::LayerList(scene->getSceneLayerList()))
        if (entry.second) entry.second->enableObjectByAction(enable->getObjectId());
}

// --- filter and screen effects -------------------------------------------------------------------

void ObjectAction::execActionObjectFilterEffect(data::ObjectCommandData* command) {
    auto* filter = dynamic_cast<data::ObjectCommandObjectFilterEffectData*>(command);
    if (!filter) return;
    // Kept even without a player: the object applies it again when its
    // player or action changes.
    setObjectFilterEffectCommandData(filter);
    Player* player = _object ? _object->getPlayer() : nullptr;
    const FilterEffect* effect = filter->getFilterEffect();
    if (!player || !effect) return;
    const float fade = seconds(effect->getDuration300());
    const int type = static_cast<int>(effect->getEffectType());
    // The image is drawn by a sprite of the player and not by a shader, so it is handled before
    // the questions about render textures and is never refused for its size.
    if (type == IMAGE_EFFECT) {
        if (effect->getImageId() >= 0) player->setExecActionSprite(effect->getImageId(), imageOpacity(*effect), fade);
        return;
    }
    // Darkness takes the plain kind from the table here. The masked kind belongs to scene layers.
    const bool shaded = type >= 0 && type <= DARKNESS_EFFECT;
    if (!shaded && type != FILL_EFFECT) return;
    // Tested before a shader is asked for, so a frame that is too large gets its own message and
    // is not mistaken for a full budget.
    if (!mayHaveRenderTexture(*player)) {
        const engine::Size& size = player->getRenderTextureSize();
        tellFilterNotDrawn(
            _object, *filter,
            engine::Log::format("a render texture of %d x %d is larger than any texture may be",
                                static_cast<int>(size.width), static_cast<int>(size.height)));
        return;
    }
    // Tried at each application: the budget may have room by then.
    Shader* shader = shaded ? player->setShader(kEffectShader[static_cast<size_t>(type)],
                                                static_cast<float>(strengthOf(*effect, type)) / 100.0f, fade)
                            : player->setShader(Shader::ColorRgba, 1.0f, fade);
    if (!shader) {
        // Without a node player there is nothing to draw yet, so the missing shader is no refusal
        // and the one message is saved for a real one.
        if (player->getNodePlayer())
            tellFilterNotDrawn(_object, *filter,
                               "the render textures' budget has no room for its render texture");
        return;
    }
    // Set after the shader exists, since setShader() takes a strength but no colour. The other
    // types have their strength and need nothing more.
    if (!shaded) shader->setShaderRgbaColor(fillColour(*effect));
}

void ObjectAction::execActionObjectFilterEffectRemove(data::ObjectCommandData* command) {
    const auto* remove = dynamic_cast<const data::ObjectCommandObjectFilterEffectRemoveData*>(command);
    if (!remove) return;
    // Cleared before anything else, and even without a player. Otherwise the object would put the
    // effect back at its next change of player or action.
    setObjectFilterEffectCommandData(nullptr);
    Player* player = _object ? _object->getPlayer() : nullptr;
    if (!player) return;
    const float fade = seconds(remove->getDuration300());
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if ((remove->getRemoveBit() & (1 << type)) == 0) continue;
        // Includes darkness, whose table entry is the same one the show command used for an
        // object, so no separate branch is needed as in removeScreenEffects().
        if (type <= DARKNESS_EFFECT) {
            player->removeShader(kEffectShader[static_cast<size_t>(type)], fade);
        } else if (type == IMAGE_EFFECT) {
            player->removeExecActionSprite(fade);
        } else {
            player->removeShader(Shader::ColorRgba, fade);
        }
    }
}

void ObjectAction::execActionSceneEffect(data::ObjectCommandData* command) {
    const auto* effect = dynamic_cast<const data::ObjectCommandSceneEffectData*>(command);
    Scene* scene = currentScene();
    FilterEffect* filter = effect ? effect->getFilterEffect() : nullptr;
    if (!filter || !scene) return;
    // Holds the scene until all targets are done, as the loop works on a reference to it.
    const engine::RefPtr<Scene> keep(scene);
    // Image sprites are centred on the owner, in converted coordinates. Without an owner the
    // centre is zero and the area below is empty.
    const engine::Vec2 centre =
        _object ? Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), scene) : engine::Vec2::ZERO;
    const engine::Size size = _object ? ownerSceneSize(*_object) : engine::Size();
    for (const int target : screenTargets(*scene, effect->getLayerIndex(), false))
        applyScreenEffect(*scene, target, *filter, centre, size);
}

void ObjectAction::execActionSceneEffectRemove(data::ObjectCommandData* command) {
    const auto* remove = dynamic_cast<const data::ObjectCommandSceneEffectRemoveData*>(command);
    Scene* scene = currentScene();
    if (!remove || !scene) return;
    const engine::RefPtr<Scene> keep(scene);
    // One fade time applies to every effect and every target of the command.
    const float fade = seconds(remove->getDuration300());
    for (const int target : screenTargets(*scene, remove->getLayerIndex(), true))
        removeScreenEffects(*scene, target, remove->getRemoveBit(), fade);
}

// --- gravity, view and shake ---------------------------------------------------------------------

void ObjectAction::execActionSceneGravityChange(data::ObjectCommandData* command) {
    const auto* change = dynamic_cast<const data::ObjectCommandSceneGravityChangeData*>(command);
    Scene* scene = getScene();
    SceneGravity* gravity = scene ? scene->getGravity() : nullptr;
    if (!change || !gravity) return;
    // The duration is passed in 1/300 second units, not through seconds(), together with a
    // separate flag for a change without end.
    gravity->set(static_cast<float>(change->getGravity()), static_cast<float>(change->getDirection()),
                 change->getDuration300(), change->getDurationUnlimited(), true);
}

void ObjectAction::execActionSceneRotateFlip(data::ObjectCommandData* command) {
    const auto* turn = dynamic_cast<const data::ObjectCommandSceneRotateFlipData*>(command);
    Scene* scene = getScene();
    Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!turn || !camera) return;
    // The engine camera may not exist before the first update, so one with zero time is run. It
    // can still be missing afterwards, which centre() allows for.
    if (!camera->getCamera()) camera->update(0.0f);
    engine::Camera* view = camera->getCamera();
    const float fade = seconds(turn->getDuration300());
    CameraRotation* aboutZ = camera->getCameraRotationZ();
    CameraRotation* aboutY = camera->getCameraRotationY();
    CameraRotation* aboutX = camera->getCameraRotationX();
    // Type 0 turns the view back to normal on all three axes. It does not wait for a rotation in
    // progress, so it can cut one short, and it skips axes that are already at 0.
    if (turn->getType() == 0) {
        for (CameraRotation* rotation : {aboutZ, aboutY, aboutX}) {
            if (!rotation || rotation->getValue() == 0.0f) continue;
            centre(view);
            rotation->setValue(0.0f, fade);
        }
        return;
    }
    // A new turn is refused while the last one is running, so relative turns build on a finished
    // angle and not on one in between.
    if (turn->getRotationFlag() && aboutZ && idle(*aboutZ)) {
        centre(view);
        // The sign is reversed for the camera: a command of 90 gives -90. As an absolute turn it
        // ends at -90; as a relative one, starting from -90, it ends at -180.
        const float degrees = -static_cast<float>(turn->getRotation());
        if (turn->getAbsoluteRotation()) {
            aboutZ->setValue(degrees, fade);
        } else {
            aboutZ->addValue(degrees, fade);
        }
    }
    // A horizontal flip is a half turn about the vertical axis, and a vertical flip one about the
    // horizontal axis, which is why X and Y change places here.
    if (turn->getFlipX() && aboutY) flip(*aboutY, view, fade);
    if (turn->getFlipY() && aboutX) flip(*aboutX, view, fade);
}

void ObjectAction::execActionCameraAreaChange(data::ObjectCommandData* command) {
    const auto* area = dynamic_cast<const data::ObjectCommandCameraAreaChangeData*>(command);
    Scene* scene = getScene();
    Camera* camera = scene ? scene->getCamera() : nullptr;
    CameraVec2* scale = camera ? camera->getCommandScale() : nullptr;
    if (!area || !scale) return;
    const engine::Vec2 rate(static_cast<float>(area->getXRate()), static_cast<float>(area->getYRate()));
    // A command repeated with the scale already reached is ignored, so an action that runs it
    // again and again does not keep restarting the change.
    if (scale->getValue() != rate) scale->setValue(rate, seconds(area->getDuration300()));
}

void ObjectAction::execActionSceneShake(data::ObjectCommandData* command) {
    auto* shake = dynamic_cast<data::ObjectCommandSceneShakeData*>(command);
    Scene* scene = getScene();
    // The shake receives the command itself and reads its settings from there; a scene without a
    // shake object ignores the command.
    if (shake && scene && scene->getShake()) scene->getShake()->start(shake);
}

}  // namespace zerv
