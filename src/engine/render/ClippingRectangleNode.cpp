/*
 * Limits the drawing of a subtree to a pixel rectangle by changing the renderer's scissor around
 * it. visit works out the region in world space at once, but converts it to pixels only inside a
 * queued command, when the projection and viewport in use are the ones being drawn with. That
 * command also saves the scissor it finds and narrows the new box to it, and a second command
 * after the children restores the saved one. Nested nodes therefore shrink the area step by step
 * and unwind in reverse order.
 */
#include "engine/render/ClippingRectangleNode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Director.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A rectangle in world space as a scissor box of the current target: its
// corners through the projection being drawn with, then the viewport. A
// corner behind a perspective camera leaves the whole viewport.
Renderer::ScissorState scissorFor(const Rect& rect, const Renderer& renderer) {
    const GLint* vp = renderer.getViewport();
    Renderer::ScissorState box{true, vp[0], vp[1], vp[2], vp[3]};
    const Mat4& p = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const float* m = p.m;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    const float xs[2] = {rect.getMinX(), rect.getMaxX()}, ys[2] = {rect.getMinY(), rect.getMaxY()};
    for (float x : xs) {
        for (float y : ys) {
            // The matrix is column-major and the rectangle lies at z = 0, so the third column
            // drops out of these sums.
            const float w = m[3] * x + m[7] * y + m[15];
            // Written as a negation so that a NaN also takes this way out.
            if (!(w > 0.0f)) return box;
            const float nx = (m[0] * x + m[4] * y + m[12]) / w;
            const float ny = (m[1] * x + m[5] * y + m[13]) / w;
            // Maps -1..1 onto the viewport: nx = -0.5 in a viewport starting at 0 and 800 wide
            // gives 0.5 * 0.5 * 800 = 200.
            const float px = static_cast<float>(vp[0]) + (nx + 1.0f) * 0.5f * static_cast<float>(vp[2]);
            const float py = static_cast<float>(vp[1]) + (ny + 1.0f) * 0.5f * static_cast<float>(vp[3]);
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        }
    }
    box.x = static_cast<GLint>(std::lround(minX));
    box.y = static_cast<GLint>(std::lround(minY));
    // The edges are rounded, not the size: 10.4 to 20.6 becomes 10 to 21, a width of 11. The clamp
    // matters because GL rejects a negative scissor size.
    box.width = std::max<GLsizei>(0, static_cast<GLsizei>(std::lround(maxX)) - box.x);
    box.height = std::max<GLsizei>(0, static_cast<GLsizei>(std::lround(maxY)) - box.y);
    return box;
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
        // An origin of 100 with a width of -40 becomes 60 with a width of 40.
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
    auto saved = std::make_shared<Renderer::ScissorState>();
    renderer->addCustomCommand(getGlobalZOrder(), [saved, world, renderer] {
        *saved = renderer->getScissor();
        Renderer::ScissorState box = scissorFor(world, *renderer);
        if (saved->enabled) {
            // Inside another clipping rectangle: the overlap of both.
            const GLint x0 = std::max(box.x, saved->x);
            const GLint y0 = std::max(box.y, saved->y);
            const GLint x1 = std::min(box.x + box.width, saved->x + saved->width);
            const GLint y1 = std::min(box.y + box.height, saved->y + saved->height);
            box.x = x0;
            box.y = y0;
            // Boxes spanning 0..100 and 60..160 give x = 60 and width 40. Boxes that do not meet
            // give a size of 0, so nothing is drawn.
            box.width = std::max<GLint>(0, x1 - x0);
            box.height = std::max<GLint>(0, y1 - y0);
        }
        renderer->setScissor(box);
    });
    Node::visit(renderer, parentTransform, parentFlags);
    // The saved state is shared with the first command, which fills it when it runs; copying it
    // here would capture an unset value.
    renderer->addCustomCommand(getGlobalZOrder(), [saved, renderer] { renderer->setScissor(*saved); });
}

}  // namespace engine
