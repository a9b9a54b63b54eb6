#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"

// The first layer the player shows, in a plain engine scene, before the game
// canvas replaces it. Made with the interface language ("en_US", "ja_JP" or
// "zh_CN"), which may choose its picture.
//
// So far it is an empty layer: it shows no logo, does not fade and does not
// hand over to the game canvas yet.
class LogoScene : public engine::Layer {
public:
    static engine::RefPtr<LogoScene> create(const std::string& language);

    const std::string& getLanguage() const { return _language; }

protected:
    LogoScene() = default;
    bool init(const std::string& language);

private:
    std::string _language;
};
