#pragma once

#include "engine/base/Ref.h"

// The project's fonts and the labels made from them. Made on the first
// getInstance and released by purge. It holds no fonts yet.
class FontManager : public engine::Ref {
public:
    static FontManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~FontManager() override;

private:
    FontManager() = default;
};
