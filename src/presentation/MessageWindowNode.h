#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"

namespace zerv {
namespace data {
class ObjectCommandMessageShowData;
class ObjectCommandScrollMessageShowData;
}  // namespace data

// The background of a message window or a scrolling message: nothing, a
// template rectangle (black with a white outline, black, or white) or a
// project image, centred on the node's origin. Its content size is the
// window size.
class MessageWindowNode : public engine::Node {
public:
    static engine::RefPtr<MessageWindowNode> create(const data::ObjectCommandScrollMessageShowData* data);
    static engine::RefPtr<MessageWindowNode> create(const data::ObjectCommandMessageShowData* data);

    // Window types.
    static constexpr int TYPE_NONE = -1;
    static constexpr int TYPE_TEMPLATE = 0;
    static constexpr int TYPE_IMAGE = 1;

protected:
    MessageWindowNode() = default;
    virtual bool init(const data::ObjectCommandScrollMessageShowData* data);
    virtual bool init(const data::ObjectCommandMessageShowData* data);

private:
    // Draws the background of the type and returns its size.
    engine::Size createBackground(int type, int templateId, int imageId, int transparency, int width, int height);
    engine::Size createTemplate(float width, float height, int transparency, int templateId);
    engine::Size createImage(float width, float height, int imageId, int transparency);
};

}  // namespace zerv
