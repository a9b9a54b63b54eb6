// The object's physics body, its attached physics parts and the view cut
// into what covers the object (a silhouette copy or a transparent mask).
#include <cmath>
#include <vector>

#include "animation/BasePlayer.h"
#include "data/ObjectAroundCharacterViewSettingData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/render/DrawNode.h"
#include "object/Object.h"
#include "object/ObjectPhysicsAnchors.h"
#include "scene/PhysicsBase.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// A body of infinite mass.
constexpr float AFFECTING_MASS = 2147483648.0f;
// Finite, so shapeMaterial leaves it as it is, unlike the infinite density of a body that neither
// pushes nor is pushed.
constexpr float AFFECTING_DENSITY = 1000.0f;
constexpr float FOLLOWING_MASS = 0.01f;
// Group numbers of the bodies: objects that push or are pushed, and
// bodies that never collide with each other's group.
constexpr int GROUP_PUSHING = 1;
constexpr int GROUP_PASSIVE = 4;
constexpr int CONTACT_TEST_ALL = 0x7fffffff;
constexpr int ELLIPSE_POINTS = 360;

// 1.23456 becomes 1.2346, so smaller differences in the simulated position do not reach the
// object.
float roundToTenThousandth(float value) {
    return std::round(value * 10000.0f) / 10000.0f;
}

// Chipmunk takes no infinite density; the body's mass is set directly, so
// such shapes carry none.
engine::PhysicsMaterial shapeMaterial(engine::PhysicsMaterial material) {
    if (!std::isfinite(material.density)) material.density = 0.0f;
    return material;
}

}  // namespace

// --- the body -----------------------------------------------------------------------------------------

void Object::addWallBoxes(engine::PhysicsBody& body, bool logRefused) const {
    // Without a player there are no wall areas to read, and the body gets no boxes here.
    if (!_player) return;
    std::vector<Vertex4> quads;
    getTimelineList(0, quads);
    const engine::PhysicsMaterial material = shapeMaterial(_physicsMaterial);
    for (const Vertex4& quad : quads) {
        const engine::Rect r = quad.getRect();
        // The negated comparison refuses NaN as well as zero and negative sizes.
        if (!(r.size.width > 0.0f) || !(r.size.height > 0.0f)) {
            // makePhysicsBody asks for the warning; the repeated rebuild in setupPhysicsBody does
            // not, or one bad area would fill the log.
            if (logRefused)
                engine::Log::warning("Object %d: a wall area of size %g x %g makes no physics box",
                                     _objectData ? static_cast<int>(_objectData->getId()) : -1, r.size.width,
                                     r.size.height);
            continue;
        }
        // Box offsets count from the node, which stands at the player's position: an area at (12,
        // 10) of size 4 x 2 with the player at (10, 10) gives (4, 1).
        const engine::Vec2 offset = r.origin + engine::Vec2(r.size.width, r.size.height) / 2.0f -
                                    _player->getPosition();
        if (engine::RefPtr<engine::PhysicsShapeBox> box = engine::PhysicsShapeBox::create(r.size, material, offset))
            body.addShape(box.get(), false);
    }
}

// With create set this builds the body and stops. Otherwise it brings node and object into line,
// then rebuilds the boxes; the physics-affected setting decides which of the two leads.
void Object::setupPhysicsBody(bool create) {
    if (!hasPhysicsSetting()) return;
    const data::ObjectPhysicsSettingData& setting = *_objectData->getPhysicsSetting();
    const bool affected = setting.getPhysicsAffected();
    const bool affect = setting.getAffectPhysics();
    const bool follow = setting.getFollowConnectedPhysics();
    if (create) {
        makePhysicsBody(setting);
        return;
    }
    // A following body is left to the simulation and keeps the single box it was made with.
    if (!_physicsNode || follow) return;
    auto* body = _physicsNode->getPhysicsBody<engine::PhysicsBody>();
    if (!body) return;

    if (!affected) {
        // The object drives the body.
        if (_player) {
            _physicsNode->setPosition(_player->getPosition());
            _physicsNode->setRotation(_player->getRotation());
        } else {
            _physicsNode->setPosition(toEngine(getPosition()));
            _physicsNode->setRotation(0.0f);
        }
    } else {
        // The body drives the object.
        _physicsNode->setPosition(_physicsNode->getPosition() + _collisionPushBackVec);
        // The push-back is now part of the node's position; kept, it would move the body again on
        // the next call.
        _collisionPushBackVec = engine::Vec2::ZERO;
        const engine::Vec2 node = _physicsNode->getPosition();
        const engine::Vec2 position(roundToTenThousandth(node.x), roundToTenThousandth(node.y));
        if (_player) {
            _player->setPosition(position.x, position.y, false);
            // A player-group object with the move direction display setting keeps its own
            // rotation; others with a player take the body's.
            const bool keepsRotation = _objectData->getGroup() == data::ObjectData::EnumObjGroup::Player &&
                                       _objectData->getMoveDispDirectionSettingFlag();
            if (!keepsRotation) _player->setCenterRotation(_physicsNode->getRotation());
        } else {
            setPosition(toScene(position));
        }
        // Old and current position agree after this, so the shift made by the simulation does not
        // show as a difference between them.
        setOldPosition(getPosition());
    }

    // The wall areas change with the frame: the boxes are made again.
    const int exclusion = body->getTag();
    // Tag, masks and mass are read before the shapes go and written back once the new boxes are
    // in, so that values such as the masks from setPhyiscBitMask survive the rebuild.
    const int category = body->getCategoryBitmask();
    const int collision = body->getCollisionBitmask();
    const float mass = body->getMass();
    body->removeAllShapes(false);
    addWallBoxes(*body, false);
    body->setMass(mass);
    body->setGroup(affect || affected ? GROUP_PUSHING : GROUP_PASSIVE);
    body->setContactTestBitmask(CONTACT_TEST_ALL);
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(collision);
    body->setTag(exclusion);
    // The object sets this body's place directly; forces left over from the simulation would push
    // it away again.
    if (!affected) body->resetForces();
}

// An affected object takes mass and material from its setting, one that only affects others gets a
// huge mass, and one that does neither an infinite mass. Following replaces the wall boxes with
// one tiny box and a light mass.
void Object::makePhysicsBody(const data::ObjectPhysicsSettingData& setting) {
    const bool affected = setting.getPhysicsAffected();
    const bool affect = setting.getAffectPhysics();
    const bool follow = setting.getFollowConnectedPhysics();
    const int objectId = static_cast<int>(_objectData->getId());

    float mass = engine::PHYSICS_INFINITY;
    engine::PhysicsMaterial material(engine::PHYSICS_INFINITY, 0.5f, 1.0f);
    if (affected) {
        material = engine::PhysicsMaterial(static_cast<float>(setting.getDensity()),
                                           static_cast<float>(setting.getRepulsion()),
                                           static_cast<float>(setting.getFriction()));
        mass = static_cast<float>(setting.getMass());
        // Chipmunk aborts on such values: they never reach it.
        if (!(mass > 0.0f) || !std::isfinite(mass) || !(material.density > 0.0f) ||
            !std::isfinite(material.density)) {
            engine::Log::warning("Object %d: physics mass %g and density %g must be positive; no body is made",
                                 objectId, setting.getMass(), setting.getDensity());
            // Leaves before anything is replaced, so an earlier body and material stay in use.
            return;
        }
    } else if (affect) {
        mass = AFFECTING_MASS;
        material.density = AFFECTING_DENSITY;
    }
    // Has to come before addWallBoxes, which takes its material from _physicsMaterial.
    setPhysicsMaterial(material);

    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::create();
    if (!body) return;
    if (!follow) {
        addWallBoxes(*body, true);
        body->setMass(mass);
    } else {
        // Shifts the unit box so that its corner, not its centre, lies on the player's position.
        const engine::Vec2 offset = _player ? engine::Vec2(0.5f, 0.5f) : engine::Vec2::ZERO;
        if (engine::RefPtr<engine::PhysicsShapeBox> box =
                engine::PhysicsShapeBox::create(engine::Size(1.0f, 1.0f), shapeMaterial(material), offset))
            body->addShape(box.get(), false);
        body->setMass(FOLLOWING_MASS);
    }
    body->setDynamic(true);
    // The simulation's gravity and turning apply to following bodies alone; an affected object's
    // body gets neither here.
    body->setGravityEnable(follow);
    body->setRotationEnable(follow);
    body->setGroup(follow || (!affected && !affect) ? GROUP_PASSIVE : GROUP_PUSHING);
    // With both masks 0 the body collides with nothing until setPhyiscBitMask gives it a mask.
    body->setCategoryBitmask(0);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(CONTACT_TEST_ALL);
    // The tag carries the non-collision mask, which is why setupPhysicsBody saves and restores it.
    body->setTag(PhysicsBase::getNonCollisionMask(setting.getNonCollisionGroup()));

    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPhysicsBody(body.get());
    if (_player) {
        node->setPosition(_player->getPosition());
        node->setContentSize(_player->getContentSize());
    } else {
        node->setPosition(toEngine(getPosition()));
        node->setContentSize(engine::Size::ZERO);
    }
    // The old node must leave its parent before the member is overwritten, or it would stay on as
    // a second child.
    if (_physicsNode) _physicsNode->removeFromParent();
    setphysicsNode(node.get());
    addChild(node.get());
    setScenePartsId(DEFAULT_SCENE_PARTS_ID);
}

// One mask serves as both category and filter, so as far as masks go two such bodies collide when
// they share a bit: 6 and 4 do, 2 and 4 do not. Without a body the call does nothing.
void Object::setPhyiscBitMask(int mask) {
    auto* body = _physicsNode ? _physicsNode->getPhysicsBody<engine::PhysicsBody>() : nullptr;
    if (!body) return;
    body->setCategoryBitmask(mask);
    body->setCollisionBitmask(mask);
}

void Object::removeAllPhysicsParts() {
    removeAttachedPhysicsParts();
    // The loop runs over the members' addresses so that each member itself becomes null, not a
    // copy of it.
    for (engine::RefPtr<engine::Node>* node : {&_frontPhysicsNode, &_backPhysicsNode, &_physicsNode}) {
        if (!*node) continue;
        (*node)->removeFromParent();
        *node = nullptr;
    }
}

void Object::removeAttachedPhysicsParts() {
    if (!_physicsPartsList.empty()) {
        for (const engine::RefPtr<PhysicsBase>& part : _physicsPartsList) {
            if (!part) continue;
            if (_sceneLayer) {
                // This list is a copy: erasing from it changes nothing in the layer until it is
                // set back.
                SceneLayer::PhysicsObjectList parts = _sceneLayer->getPhysicsObjectList();
                std::erase(parts, part);
                _sceneLayer->setPhysicsObjectList(std::move(parts));
            }
            part->removeFromParent();
        }
        // Cleared after the loop, because the references held here keep each part alive while it
        // is being removed.
        _physicsPartsList.clear();
    }
    if (ObjectPhysicsAnchors* anchors = ObjectPhysicsAnchors::find(*this)) anchors->removeAll();
}

// --- the view around the object ------------------------------------------------------------------------

void Object::setUpArroundCharacterView() {
    // Reset first so that each early return leaves the view off: with no target bit,
    // aroundViewPassApplies refuses every pass.
    _aroundViewTargetMask = 0;
    _silhouetteOn = false;
    _transparentMaskOn = false;
    const data::ObjectAroundCharacterViewSettingData* setting =
        _objectData && _objectData->getAroundCharacterViewSettingFlag()
            ? _objectData->getAroundCharacterViewSetting()
            : nullptr;
    if (!setting) return;
    _aroundViewTargetMask = (setting->getTileOn() ? OVERLAP_EFFECT_TARGET_TILE : 0) |
                            (setting->getObjectOn() ? OVERLAP_EFFECT_TARGET_OBJ : 0);
    if (_aroundViewTargetMask == 0) return;

    using ViewType = data::ObjectAroundCharacterViewSettingData::EnumViewType;
    // Type 0 makes a silhouette, type 2 a rectangular mask, and any other value an elliptical
    // mask.
    if (setting->getViewType() == ViewType{0}) {
        setSilhouetteNode(ObjectSilhouetteImage::create(this).get());
        _silhouetteOn = true;
        return;
    }
    const engine::Size size(static_cast<float>(setting->getWidth()), static_cast<float>(setting->getHeight()));
    engine::RefPtr<engine::DrawNode> mask = engine::DrawNode::create(2.0f);
    // A transparency of 30 gives an alpha of 0.7, and the blend set below multiplies what is
    // already drawn by it, leaving 70 percent.
    const engine::Color4F colour(0.0f, 0.0f, 0.0f, 1.0f - static_cast<float>(setting->getTransparency()) / 100.0f);
    if (setting->getViewType() == ViewType{2}) {
        mask->drawSolidRect(engine::Vec2(-size.width / 2.0f, -size.height / 2.0f),
                            engine::Vec2(size.width / 2.0f, size.height / 2.0f), colour);
    } else {
        // The object's scale at set-up is built into the ellipse.
        std::vector<engine::Vec2> points(ELLIPSE_POINTS);
        for (int i = 0; i < ELLIPSE_POINTS; ++i) {
            const float radians = static_cast<float>(i) * static_cast<float>(M_PI) / 180.0f;
            points[i] = engine::Vec2(std::cos(radians) * getScaleX() * size.width / 2.0f,
                                     std::sin(radians) * getScaleY() * size.height / 2.0f);
        }
        mask->drawPolygon(points.data(), ELLIPSE_POINTS, colour, 0.0f, colour);
    }
    // Stays hidden outside its own pass; drawTransparentMaskNode shows it for a single visit.
    mask->setVisible(false);
    mask->setPosition(engine::Vec2::ZERO);
    // Darkens what lies under it by its alpha.
    mask->setBlendFunc(engine::BlendFunc{GL_ZERO, GL_SRC_ALPHA});
    setTransparentMaskNode(mask.get());
    _transparentMaskOn = true;
}

// A pass needs the target's bit twice: in the setting's mask and in the current overlap flags. An
// object set up for tiles alone gets no pass for an overlapping object.
bool Object::aroundViewPassApplies(int target) const {
    return isVisible() && isVisitableByVisitingCamera() && (_aroundViewTargetMask & target) != 0 &&
           (_overlapFlag & target) != 0;
}

void Object::drawTransparentMaskNode(engine::Renderer* renderer, const engine::Mat4& transform, int target) {
    if (!_transparentMaskNode || !_player || !aroundViewPassApplies(target)) return;
    const engine::Vec2 origin = _basePlayer ? _basePlayer->getOrigin() : engine::Vec2::ZERO;
    const engine::Size& size = getContentSize();
    // Goes from the top left corner to the centre: an engine position of (100, 200), an origin of
    // 0 and a size of 40 x 60 give (120, 170).
    _transparentMaskNode->setPosition(toEngine(getPosition()) + origin +
                                      engine::Vec2(size.width / 2.0f, -size.height / 2.0f));
    _transparentMaskNode->setVisible(true);
    _transparentMaskNode->visit(renderer, transform, 0);
    _transparentMaskNode->setVisible(false);
}

void Object::drawSilhouette(engine::Renderer* renderer, const engine::Mat4& transform, int target) {
    if (!_silhouetteOn || !_silhouetteNode || !aroundViewPassApplies(target)) return;
    Player* copy = _silhouetteNode->getPlayer();
    if (!copy) return;
    // The copy is visible just for this visit and hidden again after it, so it does not show up in
    // other drawing.
    copy->setVisible(true);
    _silhouetteNode->visit(renderer, transform, 0);
    copy->setVisible(false);
}

// Tells whether a mask or silhouette is due for the target. It repeats the node and flag tests of
// the two draw methods above, so a change to their conditions must be made here too.
bool Object::isTransparentMaskSilhouette(int target) const {
    return aroundViewPassApplies(target) &&
           ((_transparentMaskNode && _player) || (_silhouetteOn && _silhouetteNode));
}

}  // namespace zerv
