#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

class Sprite;

// A node whose children are sprites of one texture, drawn together.
//
// Its sprites (children and their sprite descendants) draw with the
// texture of the node's texture atlas; swapping that texture
// (getTextureAtlas()->setTexture, or setTexture) gives every sprite the new
// one at the next draw, keeping their rectangles. Because they share texture,
// program and blend function, the renderer draws consecutive sprites in one
// call. Only sprites may be added; other nodes are refused with a log line.
// A program state given to the batch node (Node::setGLProgramState) is
// given to its sprites the same way. There is no fixed limit on the number of children (16,384 and more draw).
class SpriteBatchNode : public Node {
public:
    static constexpr size_t DEFAULT_CAPACITY = 29;

    static RefPtr<SpriteBatchNode> create(const std::string& fileImage, size_t capacity = DEFAULT_CAPACITY);
    static RefPtr<SpriteBatchNode> createWithTexture(Texture2D* texture, size_t capacity = DEFAULT_CAPACITY);

    virtual bool initWithTexture(Texture2D* texture, size_t capacity = DEFAULT_CAPACITY);
    // False (and a log line) when the image cannot be loaded.
    virtual bool initWithFile(const std::string& fileImage, size_t capacity = DEFAULT_CAPACITY);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas.get(); }
    void setTextureAtlas(TextureAtlas* atlas);
    Texture2D* getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }
    void setTexture(Texture2D* texture);
    // Given to every sprite of the batch.
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    SpriteBatchNode() = default;

private:
    bool acceptChild(Node* child);
    // Gives the atlas texture (and an explicit blend function) to the sprites
    // of a subtree.
    void adoptSubtree(Node* node);

    RefPtr<TextureAtlas> _textureAtlas;
    uint32_t _appliedVersion = 0;
    const TextureAtlas* _appliedAtlas = nullptr;
    const GLProgramState* _appliedState = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendFuncSet = false;
};

}  // namespace engine
