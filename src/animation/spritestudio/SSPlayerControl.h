#pragma once

#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

namespace ss {

class SsAnimePlayer;

// The engine node of a SpriteStudio animation: a sprite that owns one data
// player, gives it its world transform and displayed opacity on every
// update, and draws it through a custom render command at its global z.
// The node draws no quad of its own.
//
//   auto node = SSPlayerControl::create();
//   SsAnimePlayer* player = node->getPlayerInstance();
//   player->selectData("chara/hero");
//   player->play("hero/run");
//   node->update(dt);  // whoever shows the node drives it
class SSPlayerControl : public engine::Sprite {
public:
    static engine::RefPtr<SSPlayerControl> create();
    ~SSPlayerControl() override;

    bool init() override;

    // The owned data player, made on first use with the registry.
    SsAnimePlayer* getPlayerInstance();
    // Makes the part programs not made yet; the node's program becomes the
    // default part program when none is recorded.
    void initShaders();

    // A move to another place applies the frame again at once (update(0)),
    // so the parts follow the node within the frame.
    void setPosition(float x, float y) override;
    void setPosition(const engine::Vec2& position) override { setPosition(position.x, position.y); }
    void update(float dt) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    SSPlayerControl();

    // The custom command's body: the world transform at drawing time, the
    // node's program, then the parts.
    void drawParts();

private:
    std::unique_ptr<SsAnimePlayer> _player;
    engine::Vec2 _lastPosition;
};

}  // namespace ss
