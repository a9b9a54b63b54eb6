#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A textured quad: a rectangle of a texture (pixels, origin at the texture's
// top-left) drawn over the node's content size. A rotated rectangle (a
// frame packed a quarter turn clockwise, see SpriteFrame) is drawn upright.
//
// The content size follows the texture rectangle; setting another content
// size stretches the picture over it (setStretchEnabled(false) keeps the
// rectangle's size). Flips mirror the picture inside its rectangle. The
// vertex colour is the displayed colour and opacity; with a premultiplied
// texture the colour is multiplied by the opacity and the blend function is
// (ONE, ONE_MINUS_SRC_ALPHA), else (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). A sprite
// without a texture draws its rectangle in its colour (a white texture).
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& filename);
    static RefPtr<Sprite> create(const std::string& filename, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // --- texture and rectangle ----------------------------------------------
    virtual void setTexture(Texture2D* texture);
    // From the texture cache; a file that cannot be loaded leaves the sprite
    // without texture.
    virtual void setTexture(const std::string& filename);
    virtual Texture2D* getTexture() const { return _texture.get(); }
    // Sets the rectangle and the content size to its size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    virtual void setSpriteFrame(SpriteFrame* frame);
    // The frame last set, or a frame of the current texture and rectangle.
    virtual SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // --- look ----------------------------------------------------------------------
    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    virtual void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setStretchEnabled(bool enabled);
    bool isStretchEnabled() const { return _stretchEnabled; }

    // The program state used to draw is the node's (Node::setGLProgramState;
    // the shared default unless one is set).
    // The shared state of the program.
    virtual void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const {
        GLProgramState* state = getGLProgramState();
        return state ? state->getGLProgram() : nullptr;
    }

    // The quad in node space with the colours it is drawn with.
    const V3F_C4B_T2F_Quad& getQuad() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite() = default;

    // Queues the quad with the renderer (sprites that prepare their texture
    // first, such as video frames, call it from their own draw).
    void addQuadCommand(Renderer* renderer, const Mat4& transform);
    void updateBlendFunc();
    void updateStretchFactor();
    void markQuadDirty() { _quadDirty = true; }

private:
    void updateQuad() const;
    void updateQuadColors() const;

    RefPtr<Texture2D> _texture;
    mutable RefPtr<SpriteFrame> _spriteFrame;
    Rect _rect;
    Size _originalContentSize;        // the untrimmed size of the rectangle
    Vec2 _unflippedOffsetFromCenter;  // trimmed frames
    Vec2 _stretchFactor{1.0f, 1.0f};
    bool _stretchEnabled = true;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _rectRotated = false;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    mutable V3F_C4B_T2F_Quad _quad;
    mutable bool _quadDirty = true;
};

}  // namespace engine
