#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace engine {

class GLProgramState;

// Clips its children to the shape of a stencil node with the stencil
// buffer: the stencil is drawn into one stencil bit (no colour), then the
// children are drawn where that bit is set (or, inverted, where it is not).
//
// The stencil node is not a child: it is drawn with this node's transform
// and never shown. With an alpha threshold below 1, sprites of the stencil
// write the stencil only where their texture's alpha is above the threshold
// (their program is switched to an alpha-test one); at 1, the default, every
// fragment they cover counts. Clipping nodes nest up to the 8 stencil bits
// of the target; deeper ones draw their children unclipped, with a log
// line. The target needs a stencil buffer (the window has one, render
// textures when made with a depth-stencil format).
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingNode() = default;

private:
    void applyAlphaTest();

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _alphaTestApplied = false;
};

}  // namespace engine
