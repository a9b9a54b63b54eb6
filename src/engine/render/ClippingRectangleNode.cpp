#include "engine/render/ClippingRectangleNode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// The scissor state a clipping node found when it began (restored at its end).
struct SavedScissor {
    GLboolean enabled = GL_FALSE;
    GLint box[4] = {0, 0, 0, 0};
};

// A rectangle in design points as a scissor box of the current target.
void scissorBoxFor(const Rect& rect, Renderer* renderer, GLint box[4]) {
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (renderer->getFramebuffer() == 0 && view) {
        // The window: design points to the letterboxed viewport's pixels.
        const Size& design = view->getDesignResolutionSize();
        const GLint* vp = renderer->getViewport();
        if (design.width > 0.0f && design.height > 0.0f) {
            sx = static_cast<float>(vp[2]) / design.width;
            sy = static_cast<float>(vp[3]) / design.height;
            ox = static_cast<float>(vp[0]);
            oy = static_cast<float>(vp[1]);
        }
    }
    const float x0 = ox + rect.getMinX() * sx, x1 = ox + rect.getMaxX() * sx;
    const float y0 = oy + rect.getMinY() * sy, y1 = oy + rect.getMaxY() * sy;
    box[0] = static_cast<GLint>(std::lround(std::min(x0, x1)));
    box[1] = static_cast<GLint>(std::lround(std::min(y0, y1)));
    box[2] = std::max<GLint>(0, static_cast<GLint>(std::lround(std::max(x0, x1))) - box[0]);
    box[3] = std::max<GLint>(0, static_cast<GLint>(std::lround(std::max(y0, y1))) - box[1]);
}

}  // namespace

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
    RefPtr<ClippingRectangleNode> node(new ClippingRectangleNode());
    return node->init() ? node : nullptr;
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
    RefPtr<ClippingRectangleNode> node = create();
    if (node) node->setClippingRegion(clippingRegion);
    return node;
}

Rect ClippingRectangleNode::getWorldClippingRect() const {
    float scaleX = getScaleX(), scaleY = getScaleY();
    for (const Node* p = getParent(); p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    const Vec2 origin = convertToWorldSpace(_clippingRegion.origin);
    Rect rect(origin.x, origin.y, _clippingRegion.size.width * scaleX, _clippingRegion.size.height * scaleY);
    // A negative size (a flipped ancestor) covers the same area the other way.
    if (rect.size.width < 0.0f) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0.0f) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!_clippingEnabled || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const Rect world = getWorldClippingRect();
    auto saved = std::make_shared<SavedScissor>();
    renderer->addCustomCommand(getGlobalZOrder(), [saved, world, renderer] {
        saved->enabled = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, saved->box);
        GLint box[4];
        scissorBoxFor(world, renderer, box);
        if (saved->enabled) {
            // Inside another clipping rectangle: the overlap of both.
            const GLint x0 = std::max(box[0], saved->box[0]);
            const GLint y0 = std::max(box[1], saved->box[1]);
            const GLint x1 = std::min(box[0] + box[2], saved->box[0] + saved->box[2]);
            const GLint y1 = std::min(box[1] + box[3], saved->box[1] + saved->box[3]);
            box[0] = x0;
            box[1] = y0;
            box[2] = std::max<GLint>(0, x1 - x0);
            box[3] = std::max<GLint>(0, y1 - y0);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
    });
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->addCustomCommand(getGlobalZOrder(), [saved] {
        glScissor(saved->box[0], saved->box[1], saved->box[2], saved->box[3]);
        if (saved->enabled)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    });
}

}  // namespace engine
