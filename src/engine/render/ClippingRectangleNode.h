#pragma once

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace engine {

// Clips its children to an axis-aligned rectangle with the scissor test.
//
// The clipping region is given in this node's space: its origin is taken to
// world space (convertToWorldSpace, through the node's parents) and its size
// is multiplied by the scales of this node and all its ancestors; rotations
// are not followed. When drawn, the world rectangle goes through the
// projection it is drawn with (the visiting camera's view, or a render
// texture's) onto the target's viewport, so the region stays on the picture
// under a moved or zoomed camera. With the default camera it is in design
// points: on the window it is mapped through the letterboxed viewport
// (design resolution and window zoom), inside a render texture one point is
// one texture pixel. A clipping node inside another one clips to the overlap
// of both.
class ClippingRectangleNode : public Node {
public:
    static RefPtr<ClippingRectangleNode> create();
    static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return _clippingRegion; }
    void setClippingRegion(const Rect& clippingRegion) { _clippingRegion = clippingRegion; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

    // The region in world space as the next draw will use it.
    Rect getWorldClippingRect() const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingRectangleNode() = default;

private:
    Rect _clippingRegion;
    bool _clippingEnabled = true;
};

}  // namespace engine
