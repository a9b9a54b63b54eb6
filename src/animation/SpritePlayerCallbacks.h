#pragma once

#include "animation/AnimationMotion.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteFrame.h"

namespace zerv {

// The motion callbacks of a player that is a sprite and a BasePlayer (image
// and GIF players): flips, opacity and colour go to the sprite; scale,
// rotation, offset and centre to the BasePlayer layout. With withCell the
// frame's cell of the sheet is shown too (a GIF player shows whole
// pictures instead).
template <class SpritePlayer>
void installSpritePlayerCallbacks(SpritePlayer& player, AnimationMotion& motion, bool withCell) {
    AnimationMotion::Callbacks callbacks;
    if (withCell) {
        callbacks.spriteFrameFunc = [&player](engine::SpriteFrame* frame, const engine::Rect& rect) {
            if (frame) player.setSpriteFrame(frame);
            player.setTextureRect(rect);
        };
    }
    callbacks.flipXFunc = [&player](bool flip) { player.setFlippedX(flip); };
    callbacks.flipYFunc = [&player](bool flip) { player.setFlippedY(flip); };
    callbacks.alphaFunc = [&player](unsigned char alpha) { player.setOpacity(alpha); };
    callbacks.colorFunc = [&player](unsigned char r, unsigned char g, unsigned char b) {
        player.setColor(engine::Color3B(r, g, b));
    };
    callbacks.scaleFunc = [&player](float x, float y) { player.setInnerScale(x, y); };
    callbacks.rotationFunc = [&player](float rotation) { player.setInnerRotation(rotation); };
    callbacks.offsetFunc = [&player](float x, float y) { player.setOffset(x, y); };
    callbacks.centerFunc = [&player](float x, float y) {
        if (engine::Node* control = player.getControlNode()) {
            // A frame without a cell has no size to divide by: its pivot
            // stays at the corner.
            const engine::Size& size = player.getContentSize();
            control->setAnchorPoint(engine::Vec2(size.width != 0.0f ? x / size.width : 0.0f,
                                                 size.height != 0.0f ? -y / size.height : 0.0f));
        }
        player.setCenter(x, y);
    };
    motion.setCallbacks(std::move(callbacks));
}

}  // namespace zerv
