#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "input/InputEventListener.h"

// The first layer the player shows, in a plain engine scene, before the game
// canvas replaces it. It shows the player's logo (drawn from coloured
// blocks), waits a second, fades out and hands over to the game canvas; any
// held operation key on any controller skips to a short fade. Made with the
// interface language ("en_US", "ja_JP" or "zh_CN").
class LogoScene : public engine::Layer, public InputEventListener {
public:
    static constexpr float SHOW_SECONDS = 1.0f;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr float SKIP_FADE_SECONDS = 0.25f;
    static constexpr int UPDATE_PRIORITY = 2;

    static engine::RefPtr<LogoScene> create(const std::string& language);

    const std::string& getLanguage() const { return _language; }
    bool isSkipped() const { return _skipped; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Builds the game canvas and makes it the running scene.
    void startGameCanvas();

protected:
    LogoScene() = default;
    bool init(const std::string& language);

private:
    void addLogo();

    std::string _language;
    bool _skipped = false;
};
