/*
 * Keeps a subtree of sprites on one texture, one program state and, once it has been set
 * explicitly, one blend function. A child is checked and adopted before it joins the tree, so it
 * already carries the shared values when the base class attaches it. Later changes to the atlas,
 * its texture or the program state are not pushed at once: visit compares them with the values it
 * last applied and adopts all children again when one differs. A blend function is the exception
 * and goes out immediately.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<SpriteBatchNode> SpriteBatchNode::create(const std::string& fileImage, size_t capacity) {
    RefPtr<SpriteBatchNode> node(new SpriteBatchNode());
    return node->initWithFile(fileImage, capacity) ? node : nullptr;
}

RefPtr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    RefPtr<SpriteBatchNode> node(new SpriteBatchNode());
    return node->initWithTexture(texture, capacity) ? node : nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!Node::init()) return false;
    if (!texture) {
        Log::warning("SpriteBatchNode: no texture given");
        return false;
    }
    // A capacity of 0 counts as not given and becomes DEFAULT_CAPACITY, 29.
    _textureAtlas = TextureAtlas::createWithTexture(texture, capacity == 0 ? DEFAULT_CAPACITY : capacity);
    // Children get the texture one by one as they are added, so recording this atlas and version
    // as applied gives the first visit no reason to hand it out again.
    _appliedAtlas = _textureAtlas.get();
    _appliedVersion = _textureAtlas->getTextureVersion();
    // This default follows the texture's alpha but is not handed to the sprites, since
    // _blendFuncSet stays false until setBlendFunc is called.
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                  : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, size_t capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileImage);
    if (!texture) {
        Log::warning("SpriteBatchNode: no batch made from \"%s\"", fileImage.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    // A null atlas is ignored and the current one stays. For a new one, the next visit sees the
    // changed pointer and adopts the children again.
    if (!atlas) return;
    _textureAtlas = atlas;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture && _textureAtlas) _textureAtlas->setTexture(texture);
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    _blendFuncSet = true;
    for (const RefPtr<Node>& child : getChildren()) adoptSubtree(child.get());
}

bool SpriteBatchNode::acceptChild(Node* child) {
    if (!child) return false;
    if (!dynamic_cast<Sprite*>(child)) {
        Log::warning("SpriteBatchNode: only sprites can be added; a node was refused");
        return false;
    }
    // Adoption comes before the caller's Node::addChild, and a refused child is left untouched
    // because both checks return first.
    adoptSubtree(child);
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (acceptChild(child)) Node::addChild(child, localZOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (acceptChild(child)) Node::addChild(child, localZOrder, name);
}

void SpriteBatchNode::adoptSubtree(Node* node) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (Texture2D* texture = getTexture(); texture && sprite->getTexture() != texture)
            sprite->setTexture(texture);
        if (_blendFuncSet) sprite->setBlendFunc(_blendFunc);
        // A state given to the batch (a shader) reaches all its sprites.
        if (GLProgramState* state = getGLProgramState()) sprite->setGLProgramState(state);
    }
    // The recursion also runs through nodes that are not sprites, so a sprite below a plain node
    // is still reached.
    for (const RefPtr<Node>& child : node->getChildren()) adoptSubtree(child.get());
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // The atlas pointer catches a replaced atlas, and the version catches a new texture inside the
    // same atlas. Both are checked before Node::visit, so the children are visited with the new
    // values in this same pass.
    if ((_textureAtlas &&
         (_appliedAtlas != _textureAtlas.get() || _appliedVersion != _textureAtlas->getTextureVersion())) ||
        _appliedState != getGLProgramState()) {
        _appliedState = getGLProgramState();
        _appliedAtlas = _textureAtlas.get();
        _appliedVersion = _textureAtlas->getTextureVersion();
        for (const RefPtr<Node>& child : getChildren()) adoptSubtree(child.get());
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine
